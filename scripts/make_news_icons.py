#!/usr/bin/env python3
"""Draws the posting and headline icons into resources/ (run once; plain
shapes, no outside artwork): the composer's picture and position buttons, the
empty picture slot and its delete mark, the position picker's pin, the view
count's eye and the picture placeholder "302". Shares the drawing helpers of
make_account_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import GREY, WHITE, box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 202, 189)
RED = (226, 64, 52)
LIGHT = (205, 205, 205)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def pin(cx, top, r):
    """A map pin: a disc with a point below it and a hole in the middle."""
    tip = top + 2.6 * r
    def inside(x, y):
        if math.hypot(x - cx, y - top - r) <= r:
            return math.hypot(x - cx, y - top - r) > r * 0.4
        if top + r <= y <= tip:
            return abs(x - cx) <= r * (tip - y) / (tip - top - r)
        return False
    return inside


def main(folder):
    out = Path(folder)
    picture = union(outline(6, 10, 38, 34, 3), segment(9, 31, 18, 21, 3), segment(18, 21, 25, 28, 3),
                    segment(24, 27, 29, 22, 3), segment(29, 22, 35, 29, 3), disc(30, 16, 3))
    png(out / "icon_pic@2x.png", 44, 44, shape(picture, GREY))
    png(out / "icon_location@2x.png", 32, 32, shape(pin(16, 3, 9), TEAL))
    plus = union(outline(2, 2, 118, 118, 3), segment(60, 36, 60, 84, 5), segment(36, 60, 84, 60, 5))
    png(out / "icon_add_image@2x.png", 120, 120, shape(plus, LIGHT))
    cross = lambda x, y: disc(30, 30, 24)(x, y) and not (segment(20, 20, 40, 40, 5)(x, y) or segment(40, 20, 20, 40, 5)(x, y))
    png(out / "delete@2x.png", 60, 60, shape(cross, RED))
    # The tip touches the bottom edge, where the point it marks is.
    png(out / "icon_redPin_lift@2x.png", 48, 56, shape(pin(24, 1, 20.5), RED))
    eye = lambda x, y: ((abs(y - 10) <= 8.5 - abs(x - 14) * 0.6) and not disc(14, 10, 5.5)(x, y)) or disc(14, 10, 3)(x, y)
    png(out / "icon_over@2x.png", 28, 20, shape(eye, GREY))
    def placeholder(x, y):
        if picture(x * 44 / 160 + 0, (y - 20) * 44 / 160 * 1.0 + 4):
            return (*WHITE, 255)
        return (*LIGHT, 255)
    png(out / "302@2x.png", 160, 120, placeholder)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
