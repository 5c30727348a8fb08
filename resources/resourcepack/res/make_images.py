#!/usr/bin/env python3
"""Draws the resource pack's bitmaps, cursors and icons into this folder.

Every picture is drawn on a grid of colour indices of the 16-colour palette (or of black and
white) with a few primitives and a 5 x 7 letter font, then written as a Windows bitmap (.bmp),
icon (.ico) or cursor (.cur) file, which the resource compiler takes as it is. Run it again after
changing a picture; the files are kept in the repository.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours of the standard palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, \
    FUCHSIA, AQUA, WHITE = range(16)

FONT = {  # 5 x 7 capitals and digits, one string of five characters per row
    'A': [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    'B': ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    'C': [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    'D': ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    'E': ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    'F': ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    'G': [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    'H': ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    'I': [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    'K': ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    'L': ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    'M': ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    'N': ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    'O': [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    'P': ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    'Q': [" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"],
    'R': ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    'S': [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    'T': ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    'U': ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    'X': ["#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"],
    '1': ["  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    '2': [" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"],
    '+': ["     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "],
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]
        self.mask = [[False] * width for _ in range(height)]  # True: transparent (cursors, icons)

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c
            self.mask[y][x] = False

    def clear(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.mask[y][x] = True

    def rect(self, x0, y0, x1, y1, c):  # filled, inclusive
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c, dash=0):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            if dash and (i // dash) % 2:
                continue
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def ellipse(self, cx, cy, rx, ry, c, filled=False):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                d = ((x - cx) / max(rx, 0.5)) ** 2 + ((y - cy) / max(ry, 0.5)) ** 2
                if (filled and d <= 1.0) or (not filled and 0.6 <= d <= 1.15):
                    self.set(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            glyph = FONT.get(ch)
            if glyph:
                for gy, row in enumerate(glyph):
                    for gx, bit in enumerate(row):
                        if bit == '#':
                            self.rect(x + gx * scale, y + gy * scale,
                                      x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += 6 * scale

    def clear_all(self):
        for y in range(self.height):
            for x in range(self.width):
                self.mask[y][x] = True

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                self.set(ox + x, oy + y, other.px[y][x])


def text_width(s, scale=1):
    return (6 * len(s) - 1) * scale


# ---- Encoders -------------------------------------------------------------------------------

def rows_4bpp(canvas):
    out = b""
    for y in reversed(range(canvas.height)):
        row = bytearray()
        for x in range(0, canvas.width, 2):
            hi = canvas.px[y][x]
            lo = canvas.px[y][x + 1] if x + 1 < canvas.width else 0
            row.append((hi << 4) | lo)
        while len(row) % 4:
            row.append(0)
        out += bytes(row)
    return out


def rows_1bpp(bits, width, height):
    """bits(x, y) -> 0 or 1, bottom-up rows padded to 32 bits."""
    out = b""
    for y in reversed(range(height)):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if bits(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        while len(row) % 4:
            row.append(0)
        out += bytes(row)
    return out


def palette_bytes(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def info_header(width, height, bpp, colours, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, 0, image_size, 0, 0, colours, 0)


def write_bmp(name, canvas, mono=False):
    if mono:
        bits = rows_1bpp(lambda x, y: canvas.px[y][x] != BLACK, canvas.width, canvas.height)
        body = info_header(canvas.width, canvas.height, 1, 2, len(bits)) + \
            palette_bytes([(0, 0, 0), (255, 255, 255)]) + bits
    else:
        bits = rows_4bpp(canvas)
        body = info_header(canvas.width, canvas.height, 4, 16, len(bits)) + \
            palette_bytes(PALETTE) + bits
    offset = 14 + len(body) - len(bits)
    data = struct.pack("<2sIHHI", b"BM", 14 + len(body), 0, 0, offset) + body
    with open(os.path.join(HERE, name + ".bmp"), "wb") as f:
        f.write(data)


def icon_image(canvas, mono=False):
    """The image of an icon or cursor entry: header (height doubled), palette, XOR, AND mask."""
    w, h = canvas.width, canvas.height
    mask = rows_1bpp(lambda x, y: canvas.mask[y][x], w, h)
    if mono:
        xor = rows_1bpp(lambda x, y: not canvas.mask[y][x] and canvas.px[y][x] != BLACK, w, h)
        head = info_header(w, 2 * h, 1, 2, len(xor) + len(mask)) + \
            palette_bytes([(0, 0, 0), (255, 255, 255)])
        return head + xor + mask, 2, 1
    xor = rows_4bpp(canvas)
    head = info_header(w, 2 * h, 4, 16, len(xor) + len(mask)) + palette_bytes(PALETTE)
    return head + xor + mask, 16, 4


def write_icon(name, images):
    """images: list of (canvas, mono)."""
    encoded = [icon_image(c, mono) for c, mono in images]
    data = struct.pack("<HHH", 0, 1, len(encoded))
    offset = 6 + 16 * len(encoded)
    for (c, _), (img, colours, bpp) in zip(images, encoded):
        data += struct.pack("<BBBBHHII", c.width % 256, c.height % 256, colours % 256, 0, 1, bpp,
                            len(img), offset)
        offset += len(img)
    for img, _, _ in encoded:
        data += img
    with open(os.path.join(HERE, name + ".ico"), "wb") as f:
        f.write(data)


def write_cursor(name, canvas, hot):
    img, _, _ = icon_image(canvas, mono=True)
    data = struct.pack("<HHH", 0, 2, 1)
    data += struct.pack("<BBBBHHII", canvas.width, canvas.height, 2, 0, hot[0], hot[1], len(img), 22)
    data += img
    with open(os.path.join(HERE, name + ".cur"), "wb") as f:
        f.write(data)


# ---- Pictures -------------------------------------------------------------------------------

def table(c, x0, y0, x1, y1, head, letter=None):
    """A table: a framed box with a coloured header band and row lines."""
    c.rect(x0, y0, x1, y1, WHITE)
    c.rect(x0, y0, x1, y0 + 5, head)
    c.frame(x0, y0, x1, y1, BLACK)
    for y in range(y0 + 9, y1 - 1, 4):
        c.line(x0 + 2, y, x1 - 2, y, GRAY)
    if letter:
        c.text((x0 + x1) // 2 - 2, y1 - 9, letter, head)


def cylinder(c, x0, y0, x1, y1, body):
    cx, rx = (x0 + x1) // 2, (x1 - x0) // 2
    c.rect(x0, y0 + 3, x1, y1 - 3, body)
    c.ellipse(cx, y1 - 3, rx, 3, body, filled=True)
    c.ellipse(cx, y0 + 3, rx, 3, WHITE, filled=True)
    c.ellipse(cx, y0 + 3, rx, 3, BLACK)
    c.line(x0, y0 + 3, x0, y1 - 3, BLACK)
    c.line(x1, y0 + 3, x1, y1 - 3, BLACK)
    c.ellipse(cx, y1 - 3, rx, 3, BLACK)


def tool(kind, grey=False):
    """A 16 x 15 tool image on the button face."""
    c = Canvas(16, 15, SILVER)
    ink = GRAY if grey else BLACK
    fill = SILVER if grey else WHITE
    if kind == "select":
        for i in range(8):  # the pointer's head, filled
            c.line(4, 2 + i, 4 + i, 2 + i, ink)
        c.line(6, 10, 8, 13, ink)
        c.line(7, 10, 9, 13, ink)
    elif kind == "entity":
        c.rect(2, 3, 13, 11, fill)
        c.frame(2, 3, 13, 11, ink)
        c.line(2, 6, 13, 6, ink)
    elif kind == "identifying":
        c.line(1, 7, 12, 7, ink)
        c.ellipse(13, 7, 1, 1, ink, filled=True)
    elif kind == "nonidentifying":
        c.line(1, 7, 12, 7, ink, dash=2)
        c.ellipse(13, 7, 1, 1, ink, filled=True)
    elif kind == "manytomany":
        c.line(3, 7, 12, 7, ink)
        c.ellipse(2, 7, 1, 1, ink, filled=True)
        c.ellipse(13, 7, 1, 1, ink, filled=True)
    elif kind == "subtype":
        c.ellipse(7, 5, 3, 3, ink)
        c.line(3, 9, 11, 9, ink)
        c.line(3, 11, 11, 11, ink)
        c.line(7, 1, 7, 2, ink)
    elif kind == "text":
        c.text(5, 4, "T", ink)
        c.frame(2, 2, 13, 12, ink)
    elif kind == "zoom":
        c.ellipse(6, 6, 4, 4, ink)
        c.line(9, 9, 13, 13, ink)
        c.line(10, 9, 14, 13, ink)
    return c


TOOLS = ["select", "entity", "identifying", "nonidentifying", "manytomany", "subtype", "text",
         "zoom"]


def arrow(c, x, y, ink=BLACK, outline=WHITE):
    """The standard pointer with its tip at (x, y)."""
    shape = ["X", "XX", "X.X", "X..X", "X...X", "X....X", "X.....X", "X......X", "X.......X",
             "X....XXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      XX"]
    for dy, row in enumerate(shape):
        for dx, ch in enumerate(row):
            if ch == "X":
                c.set(x + dx, y + dy, ink)
            elif ch == ".":
                c.set(x + dx, y + dy, outline)


def cursor_canvas():
    c = Canvas(32, 32, WHITE)
    c.clear_all()
    return c


def badge(c, label, x=12, y=18):
    """A small white label box with black letters below and right of the pointer."""
    w = text_width(label) + 4
    c.rect(x, y, x + w - 1, y + 10, WHITE)
    c.frame(x, y, x + w - 1, y + 10, BLACK)
    c.text(x + 2, y + 2, label, BLACK)


CURSORS = {
    # name: (badge text or None, hot spot)
    "CDRAGDROPLISTBOXCURSOR": ("L", (0, 0)),
    "COMP": ("C", (0, 0)),
    "COPYATTRIBUTES": ("+A", (0, 0)),
    "COPYENTITY": ("+E", (0, 0)),
    "DECURSOR": ("E", (0, 0)),
    "DEPENT": ("D", (0, 0)),
    "DRCURSOR": ("R", (0, 0)),
    "IEMM": ("IM", (0, 0)),
    "IEREL1": ("I1", (0, 0)),
    "IEREL2": ("I2", (0, 0)),
    "IESUBEX": ("IX", (0, 0)),
    "IESUBIN": ("IS", (0, 0)),
    "INCOMP": ("IC", (0, 0)),
    "INDEPENT": ("IE", (0, 0)),
    "MM": ("MM", (0, 0)),
    "MOVE": (None, (15, 15)),
    "MOVEATTRIBUTES": ("A", (0, 0)),
    "MOVEENTITY": ("M", (0, 0)),
    "REL1": ("R1", (0, 0)),
    "REL2": ("R2", (0, 0)),
    "SELECT": (None, (0, 0)),
    "TN": ("TN", (0, 0)),
}


def move_cross(c):
    for d in range(-12, 13):
        c.set(15 + d, 15, BLACK)
        c.set(15, 15 + d, BLACK)
    for i in range(4):
        for s in (-1, 1):
            c.line(15 + s * (12 - i), 15 - i, 15 + s * (12 - i), 15 + i, BLACK)
            c.line(15 - i, 15 + s * (12 - i), 15 + i, 15 + s * (12 - i), BLACK)


def icon_picture(name, size):
    c = Canvas(size, size, WHITE)
    c.clear_all()
    s = size / 32.0

    def p(v):
        return int(round(v * s))
    if name == "SELECT":
        arrow(c, p(8), p(4))
    elif name == "MOVE":
        for d in range(-p(12), p(12) + 1):
            c.set(p(16) + d, p(16), NAVY)
            c.set(p(16), p(16) + d, NAVY)
    elif name in ("DEPENT", "INDEPENT"):
        c.rect(p(4), p(8), p(27), p(24), WHITE)
        c.frame(p(4), p(8), p(27), p(24), NAVY)
        c.line(p(4), p(13), p(27), p(13), NAVY)
        if name == "DEPENT":  # rounded corners
            for x, y in ((p(4), p(8)), (p(27), p(8)), (p(4), p(24)), (p(27), p(24))):
                c.clear(x, y)
    elif name in ("COMP", "INCOMP"):
        c.ellipse(p(16), p(12), p(7), p(7), NAVY)
        c.line(p(6), p(22), p(26), p(22), NAVY)
        if name == "COMP":
            c.line(p(6), p(25), p(26), p(25), NAVY)
    elif name in ("REL1", "REL2", "MM"):
        dash = 2 if name == "REL2" else 0
        c.line(p(3), p(16), p(26), p(16), NAVY, dash=dash)
        c.ellipse(p(27), p(16), max(p(3), 1), max(p(3), 1), NAVY, filled=True)
        if name == "MM":
            c.ellipse(p(4), p(16), max(p(3), 1), max(p(3), 1), NAVY, filled=True)
    elif name == "TN":
        c.frame(p(4), p(4), p(27), p(27), NAVY)
        c.text(p(16) - 2, p(16) - 3, "T", NAVY)
    return c


def splash():
    c = Canvas(240, 120, NAVY)
    for y in range(120):  # bands of blue towards the bottom
        if y % 8 < (y // 15):
            for x in range(240):
                c.set(x, y, BLUE)
    c.text(20, 20, "KADMO", WHITE, scale=4)
    c.rect(20, 56, 132, 57, YELLOW)
    # A small diagram: two tables and a relationship.
    table(c, 150, 16, 190, 50, TEAL)
    table(c, 190, 70, 228, 104, MAROON)
    c.line(170, 50, 170, 87, WHITE)
    c.line(170, 87, 189, 87, WHITE)
    c.ellipse(188, 87, 2, 2, WHITE, filled=True)
    c.text(20, 70, "DATA MODELLER", AQUA)
    return c


def main():
    # Bitmaps.
    for name, head, letter in (("DIMBMP", TEAL, "D"), ("FACTBMP", MAROON, "F"),
                               ("OUTGBMP", OLIVE, "O")):
        c = Canvas(32, 32, SILVER)
        table(c, 3, 3, 28, 28, head, letter)
        write_bmp(name, c)
    for name, body, label in (("EXINF", TEAL, "INF"), ("EXING", GREEN, "ING"),
                              ("EXORC", RED, "ORA"), ("EXRDB", MAROON, "RDB"),
                              ("EXSQS", BLUE, "SQS")):
        c = Canvas(32, 32, SILVER)
        cylinder(c, 7, 1, 24, 21, body)
        c.text(16 - text_width(label) // 2, 24, label, BLACK)
        write_bmp(name, c)
    c = Canvas(32, 32, SILVER)
    for (x, y), colour in zip(((3, 3), (17, 3), (3, 17), (17, 17)), (RED, LIME, BLUE, YELLOW)):
        c.rect(x, y, x + 11, y + 11, colour)
        c.frame(x, y, x + 11, y + 11, BLACK)
    write_bmp("HN4", c)
    c = Canvas(32, 32, BLACK)
    c.text(4, 9, "HN", WHITE, scale=2)
    write_bmp("HNMONO", c, mono=True)
    write_bmp("HNSPLASH", splash())
    strip = Canvas(16 * len(TOOLS), 15, SILVER)
    grey = Canvas(16 * len(TOOLS), 15, SILVER)
    for i, kind in enumerate(TOOLS):
        strip.blit(tool(kind), 16 * i, 0)
        grey.blit(tool(kind, grey=True), 16 * i, 0)
        write_bmp("tool%d" % (4300 + i), tool(kind))
    write_bmp("tools", strip)
    write_bmp("tools_disabled", grey)

    # Cursors.
    for name, (label, hot) in CURSORS.items():
        c = cursor_canvas()
        if name == "MOVE":
            move_cross(c)
        else:
            arrow(c, 0, 0)
            if label:
                badge(c, label)
        write_cursor(name, c, hot)

    # Icons: a 32 x 32 and a 16 x 16 image each; SELECT also in black and white.
    for name in ("COMP", "DEPENT", "INCOMP", "INDEPENT", "MM", "MOVE", "REL1", "REL2", "SELECT",
                 "TN"):
        images = [(icon_picture(name, 32), False), (icon_picture(name, 16), False)]
        if name == "SELECT":
            images.append((icon_picture(name, 32), True))
        write_icon("icon_" + name, images)


if __name__ == "__main__":
    main()
