#!/usr/bin/env python3
"""Draws the residential community's images into resources/ (run once; plain
shapes, no outside artwork): the community mark, the default-house switch,
the selector chevron, the position pin, the no-result plane, the call button
and the neighbours page's picture. Shares the drawing helpers of
make_account_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import GREY, WHITE, box, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 202, 187)
LIGHT = (210, 210, 210)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def triangle(ax, ay, bx, by, cx, cy):
    def inside(x, y):
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside


def pill(w, h):
    r = h / 2
    return union(box(r, 0, w - r, h), disc(r, r, r), disc(w - r, r, r))


def layered(*layers):
    """Paints (inside, colour) layers in order, later ones on top."""
    def pixel(x, y):
        out = (0, 0, 0, 0)
        for inside, colour in layers:
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
            if hits:
                a = hits / 16
                out = tuple(round(c * a + o * (1 - a)) for c, o in zip(colour, out[:3])) + (max(out[3], round(255 * a)),)
        return out
    return pixel


def neighbours(x, y):
    """320 × 504: a sky, a row of houses with windows, trees and residents."""
    if y < 260:
        t = y / 260
        sky = (round(120 + 100 * t), round(200 + 40 * t), round(235 + 15 * t), 255)
        if math.hypot(x - 260, y - 60) < 28:
            return (255, 214, 90, 255)
        return sky
    for i, (left, colour) in enumerate([(20, (238, 170, 120)), (120, (240, 220, 150)), (220, (170, 200, 230))]):
        right = left + 80
        if left <= x <= right and 330 <= y <= 420:
            if (x - left) % 26 in range(8, 20) and (y - 330) % 30 in range(8, 20):
                return (255, 250, 220, 255)
            return (*colour, 255)
        if triangle(left - 8, 330, right + 8, 330, (left + right) / 2, 280)(x, y):
            return (190, 80, 70, 255) if i != 1 else (120, 90, 160, 255)
    for tx in (105, 210):
        if math.hypot(x - tx, y - 380) < 14:
            return (60, 150, 80, 255)
        if tx - 2 <= x <= tx + 2 and 380 <= y <= 420:
            return (120, 80, 50, 255)
    for px, colour in [(60, (240, 120, 120)), (160, (100, 140, 220)), (250, (250, 180, 60))]:
        if math.hypot(x - px, y - 448) < 8:
            return (245, 205, 170, 255)
        if px - 9 <= x <= px + 9 and 456 <= y <= 484:
            return (*colour, 255)
    return (120, 190, 120, 255)


def main(folder):
    out = Path(folder)
    chevron = union(segment(5, 4, 12, 13, 3), segment(12, 13, 5, 22, 3))
    png(out / "cm_more@2x.png", 16, 26, shape(chevron, GREY))
    house = union(triangle(18, 42, 62, 42, 40, 20), box(24, 42, 56, 62))
    png(out / "sample@2x.png", 80, 80, layered((disc(40, 40, 40), TEAL), (house, WHITE), (box(36, 50, 44, 62), TEAL)))
    png(out / "on-button@2x.png", 100, 60, layered((pill(100, 60), TEAL), (disc(70, 30, 25), WHITE)))
    png(out / "off-button@2x.png", 100, 60, layered((pill(100, 60), LIGHT), (disc(30, 30, 25), WHITE)))
    pin = union(disc(10, 10, 9), triangle(2, 14, 18, 14, 10, 27))
    png(out / "position@2x.png", 20, 28, layered((pin, TEAL), (disc(10, 10, 4), WHITE)))
    plane = union(triangle(10, 60, 110, 20, 50, 75), triangle(50, 75, 110, 20, 70, 100))
    png(out / "flykit@2x.png", 120, 120, layered((plane, LIGHT), (segment(50, 75, 110, 20, 2), GREY)))
    handset = union(segment(20, 18, 40, 42, 8), disc(20, 18, 6), disc(40, 42, 6))
    png(out / "call-button@2x.png", 60, 60, layered((disc(30, 30, 29), TEAL), (handset, WHITE)))
    png(out / "neighber.png", 320, 504, neighbours)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
