#!/usr/bin/env python3
"""Draws the message centre's images into resources/ (run once; plain
shapes, no outside artwork): the icon of each kind of status message and
the empty-state picture. (The notice detail's reply, creator and time marks
are the list rows', drawn by make_notice_icons.py.) Shares the drawing
helpers of make_account_icons.py and make_community_icons.py."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import WHITE, box, outline, png, segment, union  # noqa: E402
from make_community_icons import disc, layered, triangle  # noqa: E402

TEAL = (71, 202, 187)


def kind_marks():
    """80 × 80 pixels (40 points at 2x): one white mark on a coloured disc per kind."""
    return {
        # social insurance: a shield
        "1": ((60, 140, 220), union(box(26, 22, 54, 42), triangle(26, 42, 54, 42, 40, 60))),
        # housing fund: a house
        "2": ((240, 150, 60), union(triangle(20, 40, 60, 40, 40, 20), box(27, 40, 53, 60))),
        # water: a drop
        "3": ((70, 160, 230), union(disc(40, 48, 12), triangle(29, 44, 51, 44, 40, 18))),
        # electricity: a bolt
        "4": ((245, 190, 40), union(triangle(44, 16, 28, 44, 42, 44), triangle(38, 36, 52, 36, 36, 64))),
        # gas: a flame
        "5": ((235, 100, 70), union(disc(40, 50, 11), triangle(29, 48, 51, 48, 42, 18))),
        # cable television: a screen
        "6": ((140, 110, 200), union(outline(20, 24, 60, 52, 4), segment(32, 60, 48, 60, 4))),
        # registration: a cross
        "7": ((230, 80, 100), union(box(35, 20, 45, 60), box(20, 35, 60, 45))),
        # medical report: a sheet with lines
        "8": ((90, 180, 120), union(outline(24, 18, 56, 62, 4), box(30, 30, 50, 33), box(30, 40, 50, 43), box(30, 50, 44, 53))),
        # new notices: a bell
        "54": (TEAL, union(disc(40, 38, 14), box(26, 38, 54, 52), box(20, 50, 60, 54), disc(40, 58, 4))),
        # replies to posts: a speech bubble
        "100": ((250, 130, 60), union(disc(40, 38, 18), triangle(26, 48, 36, 54, 24, 64))),
    }


def main(folder):
    out = Path(folder)
    for kind, (colour, mark) in kind_marks().items():
        png(out / f"state_icon_{kind}@2x.png", 80, 80, layered((disc(40, 40, 40), colour), (mark, WHITE)))
    # The empty state: an empty tray (160 × 140 pixels).
    tray = union(segment(30, 80, 130, 80, 5), segment(30, 80, 45, 40, 5), segment(130, 80, 115, 40, 5),
                 segment(45, 40, 115, 40, 5), box(30, 80, 130, 110))
    png(out / "state_none@2x.png", 160, 140, layered((tray, (200, 200, 200)), (box(60, 88, 100, 96), WHITE)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
