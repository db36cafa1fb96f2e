#!/usr/bin/env python3
"""Draws the hall's small pictures into resources/ (run once; plain shapes,
no outside artwork): the department bar's mail and phone buttons, the phone
directory's buttons, the theme placeholder, the evaluation button's
background and the department page's help overlay."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 201, 188)
WHITE = (255, 255, 255)
GREY = (200, 200, 200)


def handset(s):
    """A telephone handset in an s × s square."""
    k = s / 60
    return union(segment(18 * k, 14 * k, 42 * k, 46 * k, 9 * k), ring(14 * k, 12 * k, 5 * k, 6 * k),
                 ring(46 * k, 48 * k, 5 * k, 6 * k))


def envelope(s):
    k = s / 60
    return union(outline(8 * k, 16 * k, 52 * k, 44 * k, 3 * k), segment(9 * k, 17 * k, 30 * k, 32 * k, 3 * k),
                 segment(51 * k, 17 * k, 30 * k, 32 * k, 3 * k))


def main(folder):
    out = Path(folder)
    png(out / "mailButton@2x.png", 60, 60, shape(envelope(60), TEAL))
    png(out / "phoneButton@2x.png", 60, 60, shape(handset(60), TEAL))
    png(out / "phone@2x.png", 60, 60, shape(handset(60), WHITE))
    png(out / "phone_icon@2x.png", 60, 60, shape(handset(60), TEAL))
    png(out / "loading@2x.png", 120, 80, shape(outline(30, 10, 90, 70, 4), GREY))
    png(out / "pingjia@2x.png", 80, 80, shape(lambda x, y: math.hypot(x - 40, y - 40) <= 38 and
                                              math.hypot(x - 40, y - 40) >= 34, TEAL))
    # The help overlay: a ring around the evaluation button's corner and a
    # pointing bar, on a clear ground (the overlay's own black shows below).
    png(out / "zwcx_vm@2x.png", 320, 568, shape(union(ring(280, 188, 36, 4), box(150, 240, 270, 244)), WHITE))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
