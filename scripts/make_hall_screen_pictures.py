#!/usr/bin/env python3
"""Draws the hall screen's pictures into resources/ (run once; plain shapes,
no outside artwork): the hall picture over the chat, the instruction
overlay's card and the four head-row icons."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 201, 188)


def hall_picture(width, height):
    """A teal sky fading to white behind a columned hall with steps."""
    building = union(box(200, 70, 440, 86),                     # roof beam
                     *[box(216 + 44 * i, 90, 240 + 44 * i, 190) for i in range(5)],  # columns
                     box(190, 190, 450, 200), box(176, 200, 464, 212))  # steps
    pediment = lambda x, y: 40 <= y <= 70 and abs(x - 320) <= (y - 40) * 4

    def pixel(x, y):
        if building(x, y) or pediment(x, y):
            return (255, 255, 255, 255)
        t = y / height
        return (round(71 + (230 - 71) * t), round(201 + (245 - 201) * t), round(188 + (242 - 188) * t), 255)
    return pixel


def card(width, height):
    """The instruction card: a white panel pointing at the head row and the input bar."""
    panel = outline(8, 8, width - 8, height - 8, 6)
    arrows = union(segment(120, 160, 120, 60, 10), segment(120, 60, 96, 90, 10), segment(120, 60, 144, 90, 10),
                   segment(360, 480, 360, 580, 10), segment(360, 580, 336, 550, 10), segment(360, 580, 384, 550, 10))
    lines = union(*[box(60, 240 + 44 * i, width - 60, 256 + 44 * i) for i in range(4)])
    draw = shape(union(panel, arrows, lines), (255, 255, 255))
    return draw


def main(folder):
    out = Path(folder)
    png(out / "zhengwuting_main_icon@2x.png", 640, 240, hall_picture(640, 240))
    png(out / "WZX@2x.png", 480, 640, card(480, 640))
    # News: a page with lines; query: a magnifier; online affairs: a briefcase; tracking: a clock.
    png(out / "zwt_zwyw@2x.png", 90, 90, shape(union(outline(20, 12, 70, 78, 4), box(30, 28, 60, 32),
                                                      box(30, 42, 60, 46), box(30, 56, 50, 60)), TEAL))
    png(out / "zwt_zwcx@2x.png", 90, 90, shape(union(ring(40, 40, 20, 5), segment(54, 54, 74, 74, 7)), TEAL))
    png(out / "zwt_wsbs@2x.png", 90, 90, shape(union(outline(14, 30, 76, 74, 4), outline(34, 18, 56, 32, 4),
                                                      box(14, 48, 76, 52)), TEAL))
    png(out / "zwt_blzz@2x.png", 90, 90, shape(union(ring(45, 45, 30, 5), segment(45, 45, 45, 25, 5),
                                                      segment(45, 45, 60, 52, 5)), TEAL))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
