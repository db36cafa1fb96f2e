#!/usr/bin/env python3
"""Draws the pictures of affair tracking and the older hall entry into
resources/ (run once; plain shapes, no outside artwork): the QR button of the
tracking screen and the four head-row icons of the older entry."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 201, 188)
WHITE = (255, 255, 255)


def qr(s):
    """Three finder squares and a few modules in an s × s square."""
    k = s / 44
    finder = lambda x, y: union(outline(x * k, y * k, (x + 14) * k, (y + 14) * k, 2.5 * k),
                                box((x + 5) * k, (y + 5) * k, (x + 9) * k, (y + 9) * k))
    return union(finder(4, 4), finder(26, 4), finder(4, 26), box(28 * k, 28 * k, 32 * k, 32 * k),
                 box(34 * k, 34 * k, 40 * k, 40 * k), box(26 * k, 36 * k, 30 * k, 40 * k))


def main(folder):
    out = Path(folder)
    png(out / "ofm_qrcode_icon@2x.png", 44, 44, shape(qr(44), WHITE))
    # News: a page with lines; query: a magnifier; affairs: a briefcase; tracking: a clock.
    png(out / "yw@2x.png", 90, 90, shape(union(outline(20, 12, 70, 78, 4), box(30, 28, 60, 32), box(30, 42, 60, 46),
                                                 box(30, 56, 50, 60)), TEAL))
    png(out / "gk@2x.png", 90, 90, shape(union(ring(40, 40, 20, 5), segment(54, 54, 74, 74, 7)), TEAL))
    png(out / "bs@2x.png", 90, 90, shape(union(outline(14, 30, 76, 74, 4), outline(34, 18, 56, 32, 4),
                                                 box(14, 48, 76, 52)), TEAL))
    png(out / "wode@2x.png", 90, 90, shape(union(ring(45, 45, 30, 5), segment(45, 45, 45, 25, 5),
                                                   segment(45, 45, 60, 52, 5)), TEAL))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
