#!/usr/bin/env python3
"""Draws the notices' images into resources/ (run once; plain shapes, no
outside artwork): the list rows' sender, time and reply icons and read
marks, the tab switcher's slider, the composer's attachment clip and the
voice recorder's buttons. Shares the drawing helpers of
make_account_icons.py and make_community_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import GREY, WHITE, box, png, ring, segment, union  # noqa: E402
from make_community_icons import TEAL, LIGHT, disc, layered, triangle  # noqa: E402

ORANGE = (250, 140, 40)
RED = (230, 70, 60)


def main(folder):
    out = Path(folder)
    # Rows: 12-point icons, 16-point marks (pixels at scale 2).
    person = union(disc(12, 8, 5), lambda x, y: math.hypot(x - 12, y - 24) <= 10 and y <= 22)
    png(out / "ico_createuser@2x.png", 24, 24, layered((person, TEAL)))
    clock = union(ring(12, 12, 9, 2.5), segment(12, 12, 12, 6, 2.5), segment(12, 12, 16, 14, 2.5))
    png(out / "ico_createtime@2x.png", 24, 24, layered((clock, GREY)))
    bubble = union(box(2, 4, 22, 17), triangle(6, 16, 13, 16, 6, 22))
    png(out / "ico_reply@2x.png", 24, 24, layered((bubble, GREY), (box(6, 9, 18, 11), WHITE)))
    png(out / "iconunread@2x.png", 32, 32, layered((disc(16, 16, 9), ORANGE)))
    tick = union(segment(7, 17, 13, 23, 3.5), segment(13, 23, 25, 9, 3.5))
    png(out / "iconread@2x.png", 32, 32, layered((tick, LIGHT)))
    # The slider: a 2-point teal line along the bottom of the 44-point strip.
    png(out / "red_line_and_shadow@2x.png", 120, 88, layered((box(0, 84, 120, 88), TEAL)))
    # The composer.
    clip = union(ring(16, 12, 6, 3), ring(16, 30, 6, 3), segment(10, 12, 10, 30, 3), segment(22, 12, 22, 30, 3))
    png(out / "attachment@2x.png", 32, 44, layered((clip, GREY)))
    mic = union(box(24, 14, 36, 34), disc(30, 14, 6), disc(30, 34, 6))
    arc = ring(30, 32, 13, 3)

    def mic_stand(x, y):
        return (arc(x, y) and y >= 32) or segment(30, 45, 30, 50, 3)(x, y) or segment(22, 50, 38, 50, 3)(x, y)

    png(out / "btn_audio_recording@2x.png", 60, 60, layered((mic, TEAL), (mic_stand, TEAL)))
    png(out / "recording_button@2x.png", 60, 60, layered((box(18, 18, 42, 42), RED)))
    png(out / "btn_audio_play@2x.png", 60, 60, layered((triangle(22, 14, 22, 46, 48, 30), TEAL)))
    png(out / "btn_audio_pause@2x.png", 60, 60, layered((union(box(18, 15, 26, 45), box(34, 15, 42, 45)), TEAL)))
    png(out / "btn_bg_normal@2x.png", 120, 120, layered((disc(60, 60, 59), LIGHT), (disc(60, 60, 55), WHITE)))
    png(out / "btn_bg_press@2x.png", 120, 120, layered((disc(60, 60, 59), TEAL), (disc(60, 60, 55), (225, 245, 242))))
    cross = union(segment(13, 13, 27, 27, 3), segment(27, 13, 13, 27, 3))
    png(out / "btn_del_normal@2x.png", 40, 40, layered((disc(20, 20, 19), LIGHT), (cross, WHITE)))
    png(out / "btn_del_press@2x.png", 40, 40, layered((disc(20, 20, 19), GREY), (cross, WHITE)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
