#!/usr/bin/env python3
"""Draws the message home's and the group lists' icons into resources/ (run
once; plain shapes, no outside artwork): the entry rows, the group headers,
the menu items, the selection marks, the bar button and the banners' marks.
Shares the drawing helpers of make_account_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import GREY, WHITE, box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 202, 189)
ORANGE = (245, 166, 35)
BLUE = (29, 173, 234)
RED = (230, 70, 70)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def tile(colour, mark):
    """A round tile of the colour with a white mark on it."""
    def pixel(x, y):
        hits_tile = sum(disc(30, 30, 29)(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        hits_mark = sum(mark(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        if hits_tile == 0:
            return (0, 0, 0, 0)
        t = hits_mark / 16
        rgb = tuple(round(c * (1 - t) + 255 * t) for c in colour)
        return (*rgb, round(255 * hits_tile / 16))
    return pixel


def main(folder):
    out = Path(folder)
    person = union(ring(30, 22, 7, 3), lambda x, y: y >= 34 and ring(30, 47, 14, 3)(x, y))
    two = union(ring(23, 23, 6, 3), lambda x, y: y >= 33 and ring(23, 45, 12, 3)(x, y),
                ring(39, 23, 6, 3), lambda x, y: y >= 33 and ring(39, 45, 12, 3)(x, y))
    plus_person = union(person, segment(42, 18, 52, 18, 3), segment(47, 13, 47, 23, 3))
    book = union(outline(18, 12, 42, 48, 3), segment(24, 22, 36, 22, 3), segment(24, 30, 36, 30, 3))
    for name, colour, mark in [("found_contacts", BLUE, book), ("newFriends", ORANGE, plus_person),
                               ("groupPrivateHeader", TEAL, two), ("groupPublicHeader", BLUE, two),
                               ("group_header", TEAL, two), ("group_creategroup", ORANGE,
                                                             union(segment(30, 18, 30, 42, 4),
                                                                   segment(18, 30, 42, 30, 4))),
                               ("icon_gg", RED, union(outline(18, 16, 42, 44, 3), segment(24, 26, 36, 26, 3))),
                               ("icon_Notice", BLUE, union(ring(30, 32, 10, 3), box(28.5, 14, 31.5, 22)))]:
        png(out / f"{name}@2x.png", 60, 60, tile(colour, mark))
    bubble = union(outline(8, 10, 36, 30, 3), segment(14, 29, 12, 37, 3))
    adduser = union(ring(18, 15, 6, 3), lambda x, y: y >= 26 and ring(18, 38, 12, 3)(x, y),
                    segment(28, 22, 40, 22, 3), segment(34, 16, 34, 28, 3))
    scan = union(outline(8, 8, 36, 36, 3), segment(6, 22, 38, 22, 2))
    for name, inside in [("iocn_chat", bubble), ("add-user", adduser), ("ico_saoyisao", scan)]:
        png(out / f"{name}@2x.png", 44, 44, shape(inside, WHITE))
    png(out / "add@2x.png", 44, 44, shape(union(segment(22, 8, 22, 36, 4), segment(8, 22, 36, 22, 4)), WHITE))
    png(out / "CellNotSelected@2x.png", 44, 44, shape(ring(22, 22, 18, 3), GREY))
    png(out / "CellGreySelected@2x.png", 44, 44,
        shape(union(disc(22, 22, 19.5), ), GREY))
    png(out / "messageSendFail@2x.png", 40, 40, shape(union(ring(20, 20, 16, 3), box(18.5, 10, 21.5, 24),
                                                          disc(20, 29, 2)), RED))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
