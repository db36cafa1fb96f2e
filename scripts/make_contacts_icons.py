#!/usr/bin/env python3
"""Draws the people screens' icons into resources/ (run once; plain shapes,
no outside artwork): the contact card's settings button and the new-friends
screen's address-book row and the address-book friends' row button. Shares the drawing helpers of
make_account_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import WHITE, box, outline, png, ring, shape, union  # noqa: E402

TEAL = (71, 202, 189)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def main(folder):
    out = Path(folder)
    dots = union(disc(10, 22, 3.5), disc(22, 22, 3.5), disc(34, 22, 3.5))
    png(out / "more@2x.png", 44, 44, shape(dots, WHITE))
    # An address-book card with a person on it.
    card = union(outline(18, 10, 82, 90, 4), box(10, 24, 18, 30), box(10, 46, 18, 52), box(10, 68, 18, 74),
                 ring(50, 40, 11, 4), lambda x, y: y >= 60 and ring(50, 80, 20, 4)(x, y) and y <= 78)
    png(out / "NewFriend_Contacts_icon@2x.png", 100, 100, shape(card, TEAL))
    # The row button's frame: a thin rounded outline, 65 x 30 points.
    def rounded(x, y, x0=1, y0=1, x1=129, y1=59, r=10):
        cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r
    frame = lambda x, y: rounded(x, y) and not rounded(x, y, 3, 3, 127, 57, 8)
    png(out / "button2@2x.png", 130, 60, shape(frame, (190, 190, 190)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
