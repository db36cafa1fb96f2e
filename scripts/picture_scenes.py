"""The larger pictures of scripts/pictures: first-run pages, backgrounds,
banners, overlays, placeholders and the sandbox's sample photographs, each a
small vector composition in points (the caller has scaled the context). A
scene takes (cr, row, glyphs); row.width/height is its size in points and
row.colour its colours from the table."""
import math

TEAL = (71 / 255, 202 / 255, 189 / 255, 1)
WHITE = (1, 1, 1, 1)


def rgb(hex_text, alpha=1.0):
    return (int(hex_text[0:2], 16) / 255, int(hex_text[2:4], 16) / 255, int(hex_text[4:6], 16) / 255, alpha)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def vertical(cr, w, h, top, bottom, y0=0.0, y1=None):
    y1 = h if y1 is None else y1
    g = __import__("cairo").LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *top)
    g.add_color_stop_rgba(1, *bottom)
    cr.rectangle(0, y0, w, y1 - y0)
    cr.set_source(g)
    cr.fill()


def rounded(cr, x, y, w, h, r, colour, fill=True, line=1.0):
    r = min(r, w / 2, h / 2)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()
    cr.set_source_rgba(*colour)
    if fill:
        cr.fill()
    else:
        cr.set_line_width(line)
        cr.stroke()


def disc(cr, x, y, r, colour):
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.set_source_rgba(*colour)
    cr.fill()


def box(cr, x, y, w, h, colour):
    cr.rectangle(x, y, w, h)
    cr.set_source_rgba(*colour)
    cr.fill()


def skyline(cr, w, base, scale, colour, seed=3):
    """A row of towers standing on y = base."""
    x, i = 0.0, seed
    while x < w:
        i = (i * 7 + 5) % 11
        tw = (14 + i * 2) * scale
        th = (30 + i * 9) * scale
        box(cr, x, base - th, tw - 2 * scale, th, colour)
        x += tw
    return x


def windows(cr, x, y, w, h, colour, step=6):
    for yy in range(int(y + 4), int(y + h - 4), step):
        for xx in range(int(x + 3), int(x + w - 5), step):
            box(cr, xx, yy, 2.5, 3, colour)


def cloud(cr, x, y, s, colour):
    # Drawn whole, then laid on at the colour's alpha, so the puffs do not
    # darken where they overlap.
    cr.push_group()
    for dx, dy, r in ((0, 0, 10), (12, -6, 13), (26, 0, 10), (13, 4, 10)):
        disc(cr, x + dx * s, y + dy * s, r * s, (*colour[:3], 1))
    cr.pop_group_to_source()
    cr.paint_with_alpha(colour[3])


def sun(cr, x, y, r, colour):
    disc(cr, x, y, r, colour)
    cr.set_line_width(r * 0.18)
    for k in range(8):
        a = k * math.pi / 4
        cr.move_to(x + math.cos(a) * r * 1.35, y + math.sin(a) * r * 1.35)
        cr.line_to(x + math.cos(a) * r * 1.75, y + math.sin(a) * r * 1.75)
    cr.stroke()


def person(cr, x, y, s, body, head):
    """A standing figure whose feet are at (x, y)."""
    disc(cr, x, y - 34 * s, 6 * s, head)
    rounded(cr, x - 8 * s, y - 27 * s, 16 * s, 20 * s, 6 * s, body)
    box(cr, x - 6 * s, y - 9 * s, 4.5 * s, 9 * s, body)
    box(cr, x + 1.5 * s, y - 9 * s, 4.5 * s, 9 * s, body)


def phone_frame(cr, x, y, w, h, colour, screen):
    rounded(cr, x, y, w, h, w * 0.14, colour)
    rounded(cr, x + w * 0.08, y + h * 0.1, w * 0.84, h * 0.78, w * 0.04, screen)


def text_lines(cr, x, y, w, count, colour, gap=9, thickness=3.5):
    for i in range(count):
        width = w * (0.6 if i == count - 1 else 1.0)
        rounded(cr, x, y + i * gap, width, thickness, thickness / 2, colour)


# --- backgrounds and pages ---------------------------------------------------

def city_background(cr, w, h, top, bottom, towers):
    vertical(cr, w, h, top, bottom)
    skyline(cr, w, h, h / 568, towers)


def first_run_page(cr, row, glyphs, pictogram, caption, seed):
    """A first-run page: the colour field, a large pictogram on a card, a
    skyline and a caption line."""
    w, h = row.width, row.height
    top, bottom = row.colour[0], row.colour[1] if len(row.colour) > 1 else WHITE
    vertical(cr, w, h, top, bottom)
    for k, (cx, cy, s) in enumerate(((60, 80, 1.2), (240, 130, 0.9), (150, 40, 0.7))):
        cloud(cr, cx * w / 320, cy * h / 568, s, (1, 1, 1, 0.55))
    skyline(cr, w, h, h / 568 * 1.4, (1, 1, 1, 0.35), seed)
    side = w * 0.5
    cx, cy = w / 2, h * 0.42
    disc(cr, cx, cy, side / 2, (1, 1, 1, 0.95))
    glyphs.draw(cr, pictogram, (cx - side * 0.3, cy - side * 0.3, side * 0.6, side * 0.6), top)
    glyphs.text(cr, caption, (cx, h * 0.7), w * 0.075, WHITE, bold=True)


def guide_card(cr, row, glyphs, marks):
    """An instruction overlay: a white outlined card with arrows and lines."""
    w, h = row.width, row.height
    line = w / 80
    rounded(cr, line * 2, line * 2, w - line * 4, h - line * 4, line * 3, WHITE, fill=False, line=line * 1.5)
    for (x, y, dx, dy) in marks:
        x, y = x * w, y * h
        cr.set_source_rgba(*WHITE)
        cr.set_line_width(line * 1.6)
        cr.move_to(x, y)
        cr.line_to(x + dx * w, y + dy * h)
        cr.stroke()
        # The arrow's head at its end.
        ex, ey = x + dx * w, y + dy * h
        a = math.atan2(dy * h, dx * w)
        for turn in (2.6, -2.6):
            cr.move_to(ex, ey)
            cr.line_to(ex + math.cos(a + turn) * line * 6, ey + math.sin(a + turn) * line * 6)
        cr.stroke()
    glyphs.draw(cr, "touch_app", (w * 0.38, h * 0.36, w * 0.24, w * 0.24), WHITE)
    text_lines(cr, w * 0.15, h * 0.62, w * 0.7, 3, (1, 1, 1, 0.9), gap=h * 0.05, thickness=line * 2)


def banner(cr, row, glyphs, pictogram):
    """A wide banner: a colour field fading down, a building or a pictogram and
    a skyline."""
    w, h = row.width, row.height
    top = row.colour[0]
    bottom = row.colour[1] if len(row.colour) > 1 else mix(top, WHITE, 0.7)
    vertical(cr, w, h, top, bottom)
    skyline(cr, w, h, h / 200, (1, 1, 1, 0.3), 5)
    cloud(cr, w * 0.15, h * 0.3, h / 120, (1, 1, 1, 0.6))
    cloud(cr, w * 0.8, h * 0.22, h / 160, (1, 1, 1, 0.6))
    glyphs.draw(cr, pictogram, (w / 2 - h * 0.35, h * 0.12, h * 0.7, h * 0.7), WHITE)


def wallet_banner(cr, row, glyphs):
    """The wallet home's banner: the colour field and skyline with a wallet in
    its lower part, which stays clear of the navigation bar it slides under."""
    w, h = row.width, row.height
    top = row.colour[0]
    vertical(cr, w, h, top, mix(top, WHITE, 0.7))
    skyline(cr, w, h, h / 200, (1, 1, 1, 0.3), 5)
    cloud(cr, w * 0.15, h * 0.45, h / 160, (1, 1, 1, 0.6))
    cloud(cr, w * 0.82, h * 0.5, h / 200, (1, 1, 1, 0.6))
    glyphs.draw(cr, "account_balance_wallet", (w / 2 - h * 0.28, h * 0.36, h * 0.56, h * 0.56), WHITE)


def card_background(cr, row, glyphs):
    """A home-page card: white, rounded, with a coloured band on top."""
    w, h = row.width, row.height
    rounded(cr, 0, 0, w, h, 8, WHITE)
    cr.save()
    cr.rectangle(0, 0, w, 34)
    cr.clip()
    rounded(cr, 0, 0, w, h, 8, row.colour[0])
    cr.restore()
    rounded(cr, 0.5, 0.5, w - 1, h - 1, 8, rgb("dddddd"), fill=False)


def tab_strip(cr, row, glyphs, which):
    """The tab strip's line: grey, with the chosen third in colour."""
    w, h = row.width, row.height
    box(cr, 0, h * 0.5, w, h * 0.5, rgb("dddddd"))
    box(cr, which * w / 3, 0, w / 3, h, row.colour[0])


def slider(cr, row, glyphs):
    """The sliding mark under a tab: a 2-point line along the bottom with a
    soft shade above it."""
    w, h = row.width, row.height
    vertical(cr, w, h, (*row.colour[0][:3], 0), (*row.colour[0][:3], 0.18), h * 0.6, h - 2)
    box(cr, 0, h - 2, w, 2, row.colour[0])


def button_frame(cr, row, glyphs):
    """A button's frame behind its title: a thin rounded outline on white."""
    w, h = row.width, row.height
    rounded(cr, 0.5, 0.5, w - 1, h - 1, 5, WHITE)
    rounded(cr, 0.5, 0.5, w - 1, h - 1, 5, row.colour[0], fill=False, line=1)


def picture_placeholder(cr, row, glyphs):
    """A photograph not loaded yet: a pale frame with a landscape pictogram."""
    w, h = row.width, row.height
    box(cr, 0, 0, w, h, row.colour[0])
    side = min(w, h) * 0.55
    glyphs.draw(cr, "image", ((w - side) / 2, (h - side) / 2, side, side), row.colour[1])


def failed_page(cr, row, glyphs):
    """A page that did not load: a leaf beside a broken cloud."""
    w, h = row.width, row.height
    cx, cy = w / 2, h * 0.45
    glyphs.draw(cr, "cloud_off", (cx - w * 0.32, cy - w * 0.32, w * 0.64, w * 0.64), row.colour[0])
    glyphs.draw(cr, "eco", (cx + w * 0.12, cy + w * 0.12, w * 0.3, w * 0.3), row.colour[1])
    text_lines(cr, w * 0.2, h * 0.85, w * 0.6, 2, row.colour[0], gap=h * 0.05, thickness=h * 0.02)


def neighbours(cr, row, glyphs):
    """Neighbours: houses along a street with people in front."""
    w, h = row.width, row.height
    vertical(cr, w, h, rgb("bfeee8"), WHITE)
    sun(cr, w * 0.8, h * 0.12, w * 0.06, rgb("f7c948"))
    for i, colour in enumerate((rgb("f29e4c"), rgb("5bb8f0"), rgb("e5734f"), rgb("8bc34a"))):
        x = w * (0.05 + i * 0.24)
        bw = w * 0.2
        base = h * 0.62
        box(cr, x, base - bw, bw, bw, colour)
        cr.move_to(x - 3, base - bw)
        cr.line_to(x + bw / 2, base - bw * 1.6)
        cr.line_to(x + bw + 3, base - bw)
        cr.close_path()
        cr.set_source_rgba(*mix(colour, (0, 0, 0, 1), 0.25))
        cr.fill()
        box(cr, x + bw * 0.38, base - bw * 0.45, bw * 0.24, bw * 0.45, WHITE)
    box(cr, 0, h * 0.62, w, h * 0.1, rgb("9e9e9e"))
    for i in range(6):
        box(cr, w * (0.04 + i * 0.17), h * 0.665, w * 0.08, h * 0.008, WHITE)
    for i, colour in enumerate((rgb("47cabd"), rgb("e5734f"), rgb("5b7bd5"))):
        person(cr, w * (0.25 + i * 0.25), h * 0.9, w / 220, colour, rgb("f5c6a5"))


def hotspot(cr, row, glyphs):
    """The free wifi point: a city square under a large wifi sign."""
    w, h = row.width, row.height
    vertical(cr, w, h, row.colour[0], WHITE)
    skyline(cr, w, h * 0.82, h / 400, (1, 1, 1, 0.45), 7)
    disc(cr, w / 2, h * 0.36, w * 0.3, (1, 1, 1, 0.95))
    glyphs.draw(cr, "wifi", (w * 0.3, h * 0.36 - w * 0.2, w * 0.4, w * 0.4), row.colour[0])
    glyphs.text(cr, "Vimbo点", (w / 2, h * 0.6), w * 0.09, WHITE, bold=True)
    text_lines(cr, w * 0.25, h * 0.66, w * 0.5, 2, (1, 1, 1, 0.8), gap=14, thickness=4)
    box(cr, 0, h * 0.82, w, h * 0.18, rgb("e0f4f1"))


def call_background(cr, row, glyphs):
    """The call screen: a dark field with soft rings around the middle."""
    w, h = row.width, row.height
    vertical(cr, w, h, rgb("1f3b4d"), rgb("0b1620"))
    for k in range(4):
        cr.arc(w / 2, h * 0.3, w * (0.18 + k * 0.1), 0, 2 * math.pi)
        cr.set_source_rgba(1, 1, 1, 0.08 - k * 0.015)
        cr.set_line_width(2)
        cr.stroke()


def top_background(cr, row, glyphs):
    """The older main page's head: sky, sun and the city."""
    w, h = row.width, row.height
    vertical(cr, w, h, row.colour[0], mix(row.colour[0], WHITE, 0.55))
    sun(cr, w * 0.82, h * 0.25, h * 0.09, (1, 0.92, 0.55, 1))
    cloud(cr, w * 0.2, h * 0.3, h / 140, (1, 1, 1, 0.7))
    skyline(cr, w, h, h / 150, (1, 1, 1, 0.4), 2)


def flooded_crossing(cr, row, glyphs):
    """A crossing under water: buildings, a traffic light, a car in a flood."""
    w, h = row.width, row.height
    vertical(cr, w, h, rgb("8fa6b8"), rgb("c9d6df"))
    for i in range(5):
        cr.move_to(w * (0.1 + i * 0.2), h * 0.05)
        cr.line_to(w * (0.06 + i * 0.2), h * 0.25)
        cr.set_source_rgba(1, 1, 1, 0.6)
        cr.set_line_width(1.2)
        cr.stroke()
    skyline(cr, w, h * 0.6, h / 200, rgb("6d7f8d"), 4)
    box(cr, w * 0.12, h * 0.2, w * 0.025, h * 0.45, rgb("444444"))
    rounded(cr, w * 0.09, h * 0.18, w * 0.08, h * 0.2, 3, rgb("333333"))
    for k, c in enumerate(("e53935", "fbc02d", "43a047")):
        disc(cr, w * 0.13, h * (0.22 + k * 0.055), w * 0.018, rgb(c))
    rounded(cr, w * 0.45, h * 0.52, w * 0.3, h * 0.12, 6, rgb("e5734f"))
    rounded(cr, w * 0.5, h * 0.45, w * 0.18, h * 0.1, 5, rgb("e5734f"))
    box(cr, w * 0.52, h * 0.47, w * 0.06, h * 0.06, rgb("cfe8f5"))
    box(cr, w * 0.6, h * 0.47, w * 0.06, h * 0.06, rgb("cfe8f5"))
    vertical(cr, w, h, rgb("4f8fbf", 0.85), rgb("2f6f9f", 0.95), h * 0.6, h)
    for i in range(6):
        cr.move_to(w * i / 6, h * 0.7 + (i % 2) * h * 0.08)
        cr.curve_to(w * (i + 0.3) / 6, h * 0.66, w * (i + 0.6) / 6, h * 0.74, w * (i + 1) / 6, h * 0.7)
        cr.set_source_rgba(1, 1, 1, 0.5)
        cr.set_line_width(1.5)
        cr.stroke()


def market_stall(cr, row, glyphs):
    """A market stall: a striped awning over crates of fruit and greens."""
    w, h = row.width, row.height
    vertical(cr, w, h, rgb("fff3d6"), rgb("ffe0a8"))
    for i in range(6):
        box(cr, w * (0.1 + i * 0.133), h * 0.12, w * 0.133, h * 0.16, rgb("e53935") if i % 2 == 0 else WHITE)
    for i in range(6):
        cr.arc(w * (0.1 + (i + 0.5) * 0.133), h * 0.28, w * 0.0665, 0, math.pi)
        cr.set_source_rgba(*(rgb("e53935") if i % 2 == 0 else WHITE))
        cr.fill()
    box(cr, w * 0.1, h * 0.28, w * 0.03, h * 0.55, rgb("8d6e63"))
    box(cr, w * 0.87, h * 0.28, w * 0.03, h * 0.55, rgb("8d6e63"))
    box(cr, w * 0.08, h * 0.62, w * 0.84, h * 0.22, rgb("a1887f"))
    for i, c in enumerate(("ff9800", "8bc34a", "e53935", "fdd835")):
        x = w * (0.15 + i * 0.19)
        for k in range(4):
            disc(cr, x + (k % 2) * w * 0.05, h * (0.56 - (k // 2) * 0.06), w * 0.03, rgb(c))
    person(cr, w * 0.5, h * 0.6, h / 180, rgb("5b7bd5"), rgb("f5c6a5"))


def document_page(cr, row, glyphs):
    """A document page: a sheet with a heading, lines and a red seal."""
    w, h = row.width, row.height
    box(cr, 0, 0, w, h, rgb("eceff1"))
    rounded(cr, w * 0.15, h * 0.08, w * 0.7, h * 0.84, 3, WHITE)
    rounded(cr, w * 0.25, h * 0.15, w * 0.5, h * 0.05, 2, rgb("37474f"))
    text_lines(cr, w * 0.22, h * 0.28, w * 0.56, 7, rgb("b0bec5"), gap=h * 0.065, thickness=h * 0.025)
    cr.arc(w * 0.66, h * 0.8, w * 0.08, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb("e53935"))
    cr.set_line_width(2)
    cr.stroke()
    glyphs.draw(cr, "star", (w * 0.61, h * 0.8 - w * 0.05, w * 0.1, w * 0.1), rgb("e53935"))


def notice_board(cr, row, glyphs):
    """A notice on a board: a pinned sheet with a bell."""
    w, h = row.width, row.height
    box(cr, 0, 0, w, h, rgb("a1887f"))
    rounded(cr, w * 0.06, h * 0.06, w * 0.88, h * 0.88, 4, rgb("d7ccc8"))
    rounded(cr, w * 0.2, h * 0.14, w * 0.6, h * 0.72, 3, WHITE)
    disc(cr, w * 0.5, h * 0.16, w * 0.03, rgb("e53935"))
    glyphs.draw(cr, "campaign", (w * 0.38, h * 0.24, w * 0.24, w * 0.24), rgb("47cabd"))
    text_lines(cr, w * 0.27, h * 0.58, w * 0.46, 3, rgb("b0bec5"), gap=h * 0.07, thickness=h * 0.03)


def park_walk(cr, row, glyphs):
    """A park with trees, a path and a bench: a friend's shared photograph."""
    w, h = row.width, row.height
    vertical(cr, w, h, rgb("9ad7f5"), rgb("e6f7ff"))
    sun(cr, w * 0.8, h * 0.2, w * 0.07, rgb("fdd835"))
    box(cr, 0, h * 0.6, w, h * 0.4, rgb("7cb342"))
    cr.move_to(w * 0.45, h)
    cr.curve_to(w * 0.5, h * 0.8, w * 0.6, h * 0.7, w * 0.55, h * 0.6)
    cr.line_to(w * 0.6, h * 0.6)
    cr.curve_to(w * 0.68, h * 0.7, w * 0.62, h * 0.85, w * 0.7, h)
    cr.close_path()
    cr.set_source_rgba(*rgb("d7ccc8"))
    cr.fill()
    for x, s in ((0.15, 1.0), (0.32, 0.8), (0.85, 0.9)):
        box(cr, w * x - w * 0.012, h * 0.45, w * 0.024, h * 0.18 * s, rgb("6d4c41"))
        disc(cr, w * x, h * 0.42, w * 0.09 * s, rgb("388e3c"))
    box(cr, w * 0.68, h * 0.7, w * 0.16, h * 0.03, rgb("8d6e63"))


def road_works(cr, row, glyphs):
    """A street under repair: cones, a barrier and a sign."""
    w, h = row.width, row.height
    vertical(cr, w, h, rgb("cfd8dc"), rgb("eceff1"))
    skyline(cr, w, h * 0.55, h / 220, rgb("90a4ae"), 6)
    box(cr, 0, h * 0.55, w, h * 0.45, rgb("616161"))
    for i in range(5):
        box(cr, w * (0.05 + i * 0.2), h * 0.76, w * 0.1, h * 0.02, WHITE)
    for x in (0.2, 0.45, 0.7):
        cr.move_to(w * x, h * 0.5)
        cr.line_to(w * (x - 0.05), h * 0.7)
        cr.line_to(w * (x + 0.05), h * 0.7)
        cr.close_path()
        cr.set_source_rgba(*rgb("ff6f00"))
        cr.fill()
        box(cr, w * (x - 0.03), h * 0.6, w * 0.06, h * 0.025, WHITE)
    for i in range(5):
        box(cr, w * (0.1 + i * 0.16), h * 0.4, w * 0.08, h * 0.06, rgb("fdd835") if i % 2 == 0 else rgb("212121"))
    glyphs.draw(cr, "construction", (w * 0.78, h * 0.08, w * 0.18, w * 0.18), rgb("ff6f00"))


def button_fill(cr, row, glyphs):
    """A filled button behind a white title: rounded, lighter at the top, with
    a thin highlight along its upper edge."""
    w, h = row.width, row.height
    base = row.colour[0]
    light = mix(base, WHITE, 0.25)
    cr.save()
    rounded(cr, 0, 0, w, h, 5, base)
    cr.restore()
    cr.save()
    cr.new_sub_path()
    r = min(5, h / 2)
    cr.arc(w - r, r, r, -math.pi / 2, 0)
    cr.line_to(w, h / 2)
    cr.line_to(0, h / 2)
    cr.arc(r, r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()
    cr.set_source_rgba(*light)
    cr.fill()
    cr.restore()
    box(cr, r, 1, w - 2 * r, 1, mix(base, WHITE, 0.5))
    box(cr, r, h - 2, w - 2 * r, 1, mix(base, (0, 0, 0, 1), 0.2))


def frame_number(cr, row, glyphs):
    """Where the frame number is: a car seen from the front with the number
    plate at the windscreen's lower corner ringed, and a vehicle licence with
    the number line marked."""
    w, h = row.width, row.height
    ink, mark = row.colour[0], row.colour[1]
    rounded(cr, 0, 0, w, h, 10, WHITE)
    side = h * 0.7
    glyphs.draw(cr, "directions_car", (w * 0.04, (h - side) / 2, side, side), ink)
    # The windscreen's lower left corner, ringed.
    cx, cy = w * 0.04 + side * 0.36, h / 2 - side * 0.02
    cr.arc(cx, cy, side * 0.14, 0, 2 * math.pi)
    cr.set_source_rgba(*mark)
    cr.set_line_width(3)
    cr.stroke()
    cr.move_to(cx + side * 0.14, cy)
    cr.line_to(w * 0.58, h * 0.3)
    cr.set_line_width(2)
    cr.stroke()
    # The licence: a card with lines, the number line in colour.
    x, y, cw, ch = w * 0.58, h * 0.2, w * 0.38, h * 0.6
    rounded(cr, x, y, cw, ch, 6, mix(ink, WHITE, 0.85))
    rounded(cr, x, y, cw, ch, 6, ink, fill=False, line=1.5)
    text_lines(cr, x + cw * 0.1, y + ch * 0.15, cw * 0.8, 2, mix(ink, WHITE, 0.4), gap=ch * 0.15, thickness=ch * 0.05)
    rounded(cr, x + cw * 0.1, y + ch * 0.5, cw * 0.8, ch * 0.12, ch * 0.04, mark)
    text_lines(cr, x + cw * 0.1, y + ch * 0.75, cw * 0.8, 1, mix(ink, WHITE, 0.4), thickness=ch * 0.05)
    glyphs.text(cr, "车架号", (x + cw / 2, y + ch + h * 0.08), h * 0.07, ink, bold=True)


def numbered_pin(cr, row, glyphs):
    """A map pin with its list number in white on the head; the number is the
    last part of the picture's name ("…_poi_12")."""
    w, h = row.width, row.height
    ink = row.colour[0]
    glyphs.draw(cr, "place", (0, 0, w, h), ink)
    # The glyph's hole filled, so the number stands on the pin's colour.
    disc(cr, w / 2, h * 0.36, w * 0.3, ink)
    number = row.name.rsplit("_", 1)[-1]
    size = h * (0.3 if len(number) < 2 else 0.24)
    glyphs.text(cr, number, (w / 2, h * 0.37), size, WHITE, bold=True)


def traffic_texture(cr, row, glyphs):
    """A route line's stroke pattern for one traffic state, laid along the line
    (its length runs down the tile): the state's colour in the middle, a darker
    edge on each side and a white chevron pointing ahead near each end, so the
    middle pixel, which a plain line takes, stays the state's colour."""
    w, h = row.width, row.height
    body, edge = row.colour[0], row.colour[1]
    rounded(cr, 0, 0, w, h, w * 0.2, edge)
    box(cr, w * 0.16, 0, w * 0.68, h, body)
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.set_line_width(w * 0.12)
    cr.set_line_cap(__import__("cairo").LINE_CAP_ROUND)
    cr.set_line_join(__import__("cairo").LINE_JOIN_ROUND)
    for y in (h * 0.12, h * 0.62):
        cr.move_to(w * 0.3, y + w * 0.26)
        cr.line_to(w * 0.5, y)
        cr.line_to(w * 0.7, y + w * 0.26)
        cr.stroke()


SCENES = {
    "first_run_city": lambda cr, row, g: first_run_page(cr, row, g, "location_city", "城市服务 一手掌握", 3),
    "first_run_chat": lambda cr, row, g: first_run_page(cr, row, g, "forum", "邻里朋友 随时畅聊", 5),
    "first_run_pay": lambda cr, row, g: first_run_page(cr, row, g, "account_balance_wallet", "出行缴费 一步到位", 7),
    "guide_background": lambda cr, row, g: city_background(cr, row.width, row.height, row.colour[0],
                                                           row.colour[1], (1, 1, 1, 0.35)),
    "hall_guide": lambda cr, row, g: guide_card(cr, row, g, [(0.25, 0.25, 0, -0.15), (0.75, 0.75, 0, 0.15)]),
    "department_guide": lambda cr, row, g: guide_card(cr, row, g, [(0.5, 0.25, 0, -0.18)]),
    "chat_guide": lambda cr, row, g: guide_card(cr, row, g, [(0.8, 0.2, 0.05, -0.12), (0.3, 0.8, -0.05, 0.12)]),
    "hall_banner": lambda cr, row, g: banner(cr, row, g, "account_balance"),
    "school_banner": lambda cr, row, g: banner(cr, row, g, "school"),
    "bus_poster": lambda cr, row, g: first_run_page(cr, row, g, "directions_bus", "平安校车 敬请期待", 4),
    "class_poster": lambda cr, row, g: first_run_page(cr, row, g, "cast_for_education", "网络课堂 敬请期待", 6),
    "record_poster": lambda cr, row, g: first_run_page(cr, row, g, "auto_stories", "成长记录 敬请期待", 8),
    "service_banner": lambda cr, row, g: banner(cr, row, g, "support_agent"),
    "wallet_banner": wallet_banner,
    "card": card_background,
    "tab_left": lambda cr, row, g: tab_strip(cr, row, g, 0),
    "tab_middle": lambda cr, row, g: tab_strip(cr, row, g, 1),
    "tab_right": lambda cr, row, g: tab_strip(cr, row, g, 2),
    "picture_placeholder": picture_placeholder,
    "slider": slider,
    "button_frame": button_frame,
    "failed_page": failed_page,
    "neighbours": neighbours,
    "hotspot": hotspot,
    "call_background": call_background,
    "top_background": top_background,
    "flooded_crossing": flooded_crossing,
    "market_stall": market_stall,
    "document_page": document_page,
    "notice_board": notice_board,
    "park_walk": park_walk,
    "road_works": road_works,
    "button_fill": button_fill,
    "frame_number": frame_number,
    "numbered_pin": numbered_pin,
    "traffic_texture": traffic_texture,
}


def draw(name, cr, row, glyphs):
    if name not in SCENES:
        raise ValueError(f"no scene {name}")
    SCENES[name](cr, row, glyphs)
