#!/usr/bin/env python3
"""Draws the older material list's sample picture "aaa" into resources/ (run
once; plain shapes, no outside artwork): a document card with three lines."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import box, outline, png, shape, union  # noqa: E402

BLUE = (91, 141, 239)


def main(folder):
    out = Path(folder)
    png(out / "aaa@2x.png", 120, 120,
        shape(union(outline(16, 8, 104, 112, 4), box(32, 32, 88, 38), box(32, 54, 88, 60), box(32, 76, 70, 82)),
              BLUE))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
