#!/usr/bin/env python3
"""Draws the pictures of the hall's materials, document library and handling
record into resources/ (run once; plain shapes, no outside artwork): the
add-picture item, the clock of my applications, the timeline's downward
arrow, the choice menu's radio buttons and its close cross."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 201, 188)
GREEN = (31, 160, 80)
GREY = (170, 170, 170)


def main(folder):
    out = Path(folder)
    # A dashed-looking frame with a plus in the middle.
    png(out / "addpic@2x.png", 120, 120,
        shape(union(outline(6, 6, 114, 114, 3), box(57, 30, 63, 90), box(30, 57, 90, 63)), GREY))
    png(out / "time_icon@2x.png", 40, 40,
        shape(union(ring(20, 20, 15, 3), segment(20, 20, 20, 10, 3), segment(20, 20, 27, 24, 3)), GREY))
    png(out / "downgreen@2x.png", 70, 70,
        shape(union(box(31, 6, 39, 44), segment(35, 62, 14, 38, 7), segment(35, 62, 56, 38, 7)), GREEN))
    png(out / "radiobt@2x.png", 40, 40, shape(ring(20, 20, 16, 3), GREY))
    png(out / "radiobt_pressed@2x.png", 40, 40,
        shape(union(ring(20, 20, 16, 3), lambda x, y: math.hypot(x - 20, y - 20) <= 9), TEAL))
    png(out / "close@2x.png", 60, 60, shape(union(segment(14, 14, 46, 46, 4), segment(46, 14, 14, 46, 4)), GREY))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
