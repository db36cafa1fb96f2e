#!/usr/bin/env python3
"""Draws the account settings' icons into resources/ (run once; plain shapes,
no outside artwork): the settings and personal-centre rows, the profile's
field icons, the sex mark, the avatar step's buttons and the about page's
application icon. Shares the drawing helpers of make_account_icons.py."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_account_icons import GREY, WHITE, box, outline, png, ring, segment, shape, union  # noqa: E402

TEAL = (71, 202, 189)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def main(folder):
    out = Path(folder)
    bubble = union(outline(8, 10, 36, 30, 3), segment(14, 29, 12, 37, 3))
    key = union(ring(15, 22, 6, 3), segment(21, 22, 36, 22, 3), segment(31, 22, 31, 28, 3))
    about = union(ring(22, 22, 14, 3), box(20.5, 19, 23.5, 31), disc(22, 14, 2))
    pencil = union(segment(12, 32, 32, 12, 4), segment(8, 36, 12, 32, 2))
    qr = union(outline(8, 8, 20, 20, 3), outline(24, 8, 36, 20, 3), outline(8, 24, 20, 36, 3), box(26, 26, 34, 34))
    bind = union(outline(14, 6, 30, 38, 3), segment(18, 22, 21, 26, 3), segment(21, 26, 27, 17, 3))
    gear = union(ring(22, 22, 7, 3), *[segment(22 + 9 * math.cos(a), 22 + 9 * math.sin(a),
                                                22 + 14 * math.cos(a), 22 + 14 * math.sin(a), 4)
                                        for a in [i * math.pi / 4 for i in range(8)]])
    person = union(ring(22, 15, 6, 3), lambda x, y: y >= 26 and ring(22, 38, 12, 3)(x, y))
    double_lock = union(outline(11, 22, 33, 38, 3), lambda x, y: y <= 23 and ring(22, 18, 7, 3)(x, y),
                        segment(17, 30, 27, 30, 3))
    for name, inside in [("icon_message", bubble), ("icon_m_pass", key), ("icon_about", about),
                         ("icon_fankui", pencil), ("icon_sys", qr), ("icon_bind", bind),
                         ("icon_setting", gear), ("icon_nick", person), ("iocn_qrpassword", double_lock)]:
        png(out / f"{name}@2x.png", 44, 44, shape(inside, GREY))
    check = union(segment(6, 16, 13, 24, 3), segment(13, 24, 28, 7, 3))
    png(out / "pitch@2x.png", 32, 30, shape(check, TEAL))
    photo = union(outline(4, 8, 36, 32, 3), disc(20, 20, 6))
    camera = union(outline(4, 10, 36, 32, 3), ring(20, 21, 6, 3), box(14, 6, 26, 10))
    png(out / "icon_photo@2x.png", 40, 40, shape(photo, WHITE))
    png(out / "icon_graph@2x.png", 40, 40, shape(camera, WHITE))
    # The application icon: a teal tile with a white "V".
    def app(x, y):
        corner = 36
        inside = not any(math.hypot(x - cx, y - cy) > corner and (x - cx) * sx > 0 and (y - cy) * sy > 0
                         for cx, cy, sx, sy in [(corner, corner, -1, -1), (160 - corner, corner, 1, -1),
                                                (corner, 160 - corner, -1, 1), (160 - corner, 160 - corner, 1, 1)])
        if not inside:
            return (0, 0, 0, 0)
        v = segment(48, 44, 80, 118, 16)(x, y) or segment(112, 44, 80, 118, 16)(x, y)
        return (*WHITE, 255) if v else (*TEAL, 255)
    png(out / "app_icon@2x.png", 160, 160, app)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
