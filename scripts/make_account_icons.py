#!/usr/bin/env python3
"""Draws the account screens' small icons into resources/ (run once; plain
shapes, no outside artwork): field icons, the eye of the password field, the
forward chevron of the bar buttons and the reset page's bar background."""
import math
import struct
import sys
import zlib
from pathlib import Path

def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(struct.pack("BBBB", *pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(data)

def shape(inside, colour):
    def pixel(x, y):
        # 4 × 4 samples per pixel for soft edges.
        hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
        return (*colour, round(255 * hits / 16))
    return pixel

GREY = (150, 150, 150)
WHITE = (255, 255, 255)

def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2

def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1

def outline(x0, y0, x1, y1, w):
    return lambda x, y: box(x0, y0, x1, y1)(x, y) and not box(x0 + w, y0 + w, x1 - w, y1 - w)(x, y)

def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)

def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2
    return inside

def eye(slashed):
    def inside(x, y):
        e = ((x - 22) / 16) ** 2 + ((y - 22) / 9) ** 2
        lid = 0.8 <= e <= 1.0
        pupil = math.hypot(x - 22, y - 22) <= 4.5
        slash = slashed and segment(8, 36, 36, 8, 3)(x, y)
        return lid or pupil or slash
    return inside

def main(folder):
    out = Path(folder)
    phone = union(outline(14, 6, 30, 38, 3), box(19, 32, 25, 34))
    lock = union(outline(11, 20, 33, 38, 3), lambda x, y: y <= 21 and ring(22, 17, 7, 3)(x, y))
    code = union(outline(8, 12, 36, 32, 3), segment(9, 13, 22, 24, 3), segment(35, 13, 22, 24, 3))
    for name, inside in [("icon_phone", phone), ("icon_password", lock), ("icon_yzm", code),
                         ("手机号码", phone), ("ico_pwd", lock), ("输入验证码", code),
                         ("icon_visible", eye(False)), ("icon_invisible", eye(True))]:
        png(out / f"{name}@2x.png", 44, 44, shape(inside, GREY))
    chevron = union(segment(8, 8, 18, 18, 3), segment(18, 18, 8, 28, 3))
    png(out / "forward@2x.png", 26, 36, shape(chevron, WHITE))
    png(out / "login_top.png", 320, 44, lambda x, y: (71, 202, 187, 255))

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources")
