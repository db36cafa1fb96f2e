#!/usr/bin/env python3
"""Draws the group screens' icons into resources/ (run once; plain shapes, no
outside artwork): the member tile's delete badge, a red disc with a white bar,
and the group details' add and remove tiles (a grey frame with a plus or a
minus, darker while pressed).
Shares the drawing helpers of make_account_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import png  # noqa: E402

RED = (230, 70, 70)


def badge(x, y):
    hits_disc = hits_bar = 0
    for i in range(4):
        for j in range(4):
            sx, sy = x + (i + 0.5) / 4, y + (j + 0.5) / 4
            if math.hypot(sx - 22, sy - 22) <= 18:
                hits_disc += 1
                if 12 <= sx <= 32 and 19.5 <= sy <= 24.5:
                    hits_bar += 1
    if hits_disc == 0:
        return (0, 0, 0, 0)
    t = hits_bar / max(hits_disc, 1)
    rgb = tuple(round(c * (1 - t) + 255 * t) for c in RED)
    return (*rgb, round(255 * hits_disc / 16))


def tile(sign, shade):
    """A 100-pixel tile: a rounded frame and a plus (or a minus) in its grey."""
    grey = shade

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        inside = 4 <= cx <= 96 and 4 <= cy <= 96
        frame = inside and not (8 <= cx <= 92 and 8 <= cy <= 92)
        bar = 26 <= cx <= 74 and 47 <= cy <= 53
        post = sign == "+" and 47 <= cx <= 53 and 26 <= cy <= 74
        if frame or bar or post:
            return (grey, grey, grey, 255)
        if inside:
            return (255, 255, 255, 255)
        return (0, 0, 0, 0)

    return pixel


def main(folder):
    folder = Path(folder)
    png(folder / "group_invitee_delete@2x.png", 44, 44, badge)
    for name, sign in (("AddGroupMemberBtn", "+"), ("RemoveGroupMemberBtn", "-")):
        png(folder / f"{name}@2x.png", 100, 100, tile(sign, 190))
        png(folder / f"{name}HL@2x.png", 100, 100, tile(sign, 120))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources")
