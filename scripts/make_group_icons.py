#!/usr/bin/env python3
"""Draws the group screens' icons into resources/ (run once; plain shapes, no
outside artwork): the member tile's delete badge, a red disc with a white bar.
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


def main(folder):
    png(Path(folder) / "group_invitee_delete@2x.png", 44, 44, badge)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources")
