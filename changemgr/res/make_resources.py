#!/usr/bin/env python3
"""Draws the change-control manager's pictures, cursor and icon (run from this folder).

Operation icons are 12 x 12 pairs: a mask (black where the icon is, white where the line's
background shows) and an image. The image's shape names the operation (plus: create, cross:
delete, pencil: update, frame: graphical, slash: cancelled, bar: prohibited); its fill tells the
level: an outline for a caused operation, a solid shape for a top-level one, and a solid shape
with a white centre dot for a top-level one in a list that pairs with the other side."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from bmpwriter import write_bmp  # noqa: E402

BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, AQUA, WHITE = range(8, 16)
N = 12


def blank(colour, width=N, height=N):
    return [[colour] * width for _ in range(height)]


def shape_cells(kind):
    """The cells an operation's shape covers."""
    cells = set()
    if kind == "create":
        for i in range(1, 11):
            for t in (5, 6):
                cells.add((t, i))
                cells.add((i, t))
    elif kind == "delete":
        for i in range(1, 11):
            for d in (0, 1):
                cells.add((i, min(10, i + d)))
                cells.add((i, max(1, 11 - i - d)))
    elif kind == "update":
        for i in range(2, 10):
            for d in (0, 1, 2):
                cells.add((i + d - 1 if i + d - 1 < 11 else 10, 11 - i))
        for x in range(1, 11):
            cells.add((x, 10))
    elif kind == "graphical":
        for i in range(1, 11):
            for e in (1, 2, 9, 10):
                cells.add((i, e))
                cells.add((e, i))
    elif kind == "cancelled":
        for i in range(1, 11):
            for e in (1, 10):
                cells.add((i, e))
                cells.add((e, i))
            cells.add((i, 11 - i))
            cells.add((i, max(1, 10 - i)))
    elif kind == "prohibited":
        for y in range(2, 10):
            for x in range(1, 11):
                cells.add((x, y))
    elif kind == "executable":
        for i in range(1, 6):
            cells.add((i, 5 + i // 2))
            cells.add((i, 6 + i // 2))
        for i in range(5, 11):
            cells.add((i, 10 - i))
            cells.add((i, 11 - i))
    elif kind == "modified":
        for y in range(1, 11):
            for x in range(3, 9):
                if y in (1, 10) or x in (3, 8) or (y in (4, 7) and 4 <= x <= 7):
                    cells.add((x, y))
    return cells


def mask(kind):
    rows = blank(WHITE)
    for x, y in shape_cells(kind):
        rows[y][x] = BLACK
    return rows


def image(kind, colour, level):
    rows = blank(BLACK)
    cells = shape_cells(kind)
    for x, y in cells:
        inner = all((x + dx, y + dy) in cells for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        if level == "low":
            rows[y][x] = WHITE if inner else colour
        else:
            rows[y][x] = colour
    if level == "pairing":
        for x, y in ((5, 5), (6, 5), (5, 6), (6, 6)):
            if (x, y) in cells:
                rows[y][x] = WHITE
    return rows


OPERATIONS = {
    # kind: colour, {level: file stem}
    "create": (GREEN, {"low": "create_low", "pairing": "create_pairing", "top": "create_top"}),
    "delete": (RED, {"low": "delete_low", "pairing": "delete_pairing", "top": "delete_top"}),
    "update": (BLUE, {"low": "update_low", "pairing": "update_pairing", "top": "update_top"}),
    "graphical": (MAGENTA,
                  {"low": "graphical_low", "pairing": "graphical_pairing", "top": "graphical_top"}),
    "cancelled": (GREY, {"top": "cancelled"}),
    "prohibited": (MAROON, {"top": "prohibited"}),
    "executable": (TEAL, {"top": "executable"}),
    "modified": (OLIVE, {"top": "modified"}),
}


def heading(colour):
    """A 16 x 16 heading picture on magenta (transparent): a page with lines."""
    rows = blank(MAGENTA, 16, 16)
    for y in range(1, 15):
        for x in range(3, 13):
            rows[y][x] = WHITE if 3 < x < 12 and 1 < y < 14 else BLACK
    for y in (4, 7, 10):
        for x in range(5, 11):
            rows[y][x] = colour
    return rows


def class_picture(kind):
    rows = blank(MAGENTA, 16, 16)
    if kind == "library":
        for i, x in enumerate(range(2, 14, 3)):
            for y in range(2 + i % 2, 14):
                for dx in (0, 1):
                    rows[y][x + dx] = (NAVY, TEAL, OLIVE, MAROON)[i]
        for x in range(1, 15):
            rows[14][x] = BLACK
    else:
        for y in range(2, 14):
            for x in range(1, 15):
                edge = y in (2, 13) or x in (1, 14)
                rows[y][x] = BLACK if edge else WHITE
        for x, y in ((4, 5), (5, 5), (10, 9), (11, 9)):
            rows[y][x] = BLUE
        for x in range(5, 11):
            rows[5 + (x - 5) * 4 // 6][x] = BLUE
    return rows


def find_mark():
    rows = blank(MAGENTA, 8, 12)
    for y in range(2, 10):
        w = 4 - abs(6 - y) if y >= 3 else 1
        for x in range(1, 1 + max(1, w + 2)):
            rows[y][x] = RED
    return rows


def bar_pattern():
    return [[BLACK if (x + y) % 2 == 0 else WHITE for x in range(8)] for y in range(8)]


TOOLBAR = ["continue", "cancel", "save", "report", "toggle", "find", "find_next", "filter_text",
           "info", "details", "graphical", "conflicts"]


def toolbar():
    rows = blank(SILVER, 16 * len(TOOLBAR), 15)

    def put(i, x, y, colour):
        rows[y][16 * i + x] = colour

    for i, name in enumerate(TOOLBAR):
        if name == "continue":
            for k in range(8):
                put(i, 3 + k // 2, 4 + k, GREEN)
                put(i, 7 + k // 2, 11 - k, GREEN)
        elif name == "cancel":
            for k in range(9):
                put(i, 3 + k, 3 + k, RED)
                put(i, 11 - k, 3 + k, RED)
        elif name == "save":
            for y in range(2, 13):
                for x in range(2, 14):
                    put(i, x, y, NAVY if y in (2, 12) or x in (2, 13) else
                        (WHITE if y < 7 and 4 <= x <= 11 else SILVER))
        elif name == "report":
            for y in range(1, 14):
                for x in range(3, 12):
                    put(i, x, y, BLACK if y in (1, 13) or x in (3, 11) else WHITE)
            for y in (4, 7, 10):
                for x in range(5, 10):
                    put(i, x, y, NAVY)
        elif name == "toggle":
            for y in range(4, 11):
                for x in range(2, 14):
                    put(i, x, y, BLACK if y in (4, 10) or x in (2, 13) else
                        (GREEN if x < 8 else WHITE))
        elif name in ("find", "find_next"):
            for y in range(2, 9):
                for x in range(2, 9):
                    if 9 <= (x - 5) ** 2 + (y - 5) ** 2 <= 13:
                        put(i, x, y, BLACK)
            for k in range(4):
                put(i, 8 + k, 8 + k, BLACK)
                put(i, 9 + k, 8 + k, BLACK)
            if name == "find_next":
                for y in range(2, 7):
                    put(i, 12, y, RED)
                put(i, 11, 5, RED)
                put(i, 13, 5, RED)
        elif name == "filter_text":
            for y in range(2, 13, 3):
                for x in range(2, 14 - (y % 4)):
                    put(i, x, y, BLACK)
        elif name == "info":
            for y in range(2, 13):
                for x in range(5, 10):
                    if y == 3 and 6 <= x <= 8 or y >= 6 and 6 <= x <= 8:
                        put(i, x, y, BLUE)
        elif name == "details":
            for y in (3, 6, 9, 12):
                for x in range(2 + (3 if y in (6, 9) else 0), 14):
                    put(i, x, y, BLACK)
        elif name == "graphical":
            for y in range(3, 12):
                for x in range(2, 14):
                    if y in (3, 11) or x in (2, 13):
                        put(i, x, y, MAGENTA)
        elif name == "conflicts":
            for k in range(8):
                put(i, 2 + k, 3 + k, RED)
                put(i, 13 - k, 3 + k, BLUE)
    return rows


def about():
    rows = blank(SILVER, 32, 32)
    for y in range(4, 28):
        for x in range(4, 28):
            rows[y][x] = NAVY if y in (4, 27) or x in (4, 27) else WHITE
    for y in (9, 14, 19, 24):
        for x in range(8, 24):
            rows[y][x] = (GREEN, BLUE, RED, MAGENTA)[(y - 9) // 5]
    return rows


def write_icon_file(path, kind, pixels, hotspot=(0, 0)):
    """A 32 x 32 icon (kind 1) or cursor (kind 2): 16 colours, with an AND mask."""
    width = height = 32
    stride = 16
    xor = b""
    and_bits = b""
    for row in reversed(pixels):
        packed = bytearray(stride)
        mask = bytearray(4)
        for x, index in enumerate(row):
            if index is None:
                mask[x // 8] |= 0x80 >> (x % 8)
                index = 0
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += bytes(packed)
        and_bits += bytes(mask)
    from bmpwriter import PALETTE
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(and_bits),
                       0, 0, 16, 0)
    image = info + table + xor + and_bits
    planes, bits = (1, 4) if kind == 1 else hotspot
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, planes, bits, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, kind, 1) + entry + image)


def frame_icon():
    rows = [[None] * 32 for _ in range(32)]
    for y in range(3, 29):
        for x in range(5, 27):
            rows[y][x] = BLACK if y in (3, 28) or x in (5, 26) else WHITE
    for k, y in enumerate((8, 13, 18, 23)):
        colour = (GREEN, BLUE, RED, GREEN)[k]
        for x in range(9, 23):
            rows[y][x] = colour
            rows[y + 1][x] = colour
    return rows


def resize_cursor():
    rows = [[None] * 32 for _ in range(32)]
    for y in range(6, 26):
        rows[y][15] = BLACK
        rows[y][16] = BLACK
    for x in range(4, 28):
        rows[16][x] = BLACK
    for k in range(5):
        for y in range(16 - k, 17 + k):
            rows[y][4 + k] = BLACK
            rows[y][27 - k] = BLACK
    return rows


def link_cursor():
    # An upward arrow with a short underline: the pointer over a link.
    rows = [[None] * 32 for _ in range(32)]
    for y in range(4, 20):
        for x in range(15 - (y - 4) // 2, 17 + (y - 4) // 2):
            if y < 12 or 14 <= x <= 17:
                rows[y][x] = BLACK if x in (15 - (y - 4) // 2, 16 + (y - 4) // 2) or y == 11 else WHITE
    for x in range(8, 24):
        rows[23][x] = BLACK
    return rows


def edit_cursor():
    # An I-beam: the pointer over a value that may be edited.
    rows = [[None] * 32 for _ in range(32)]
    for y in range(7, 25):
        rows[y][16] = BLACK
    for x in range(12, 21):
        if x != 16:
            rows[6][x] = BLACK
            rows[25][x] = BLACK
    return rows


def main():
    for kind, (colour, levels) in OPERATIONS.items():
        write_bmp(f"{kind}_mask.bmp", mask(kind))
        for level, stem in levels.items():
            write_bmp(f"{stem}.bmp", image(kind, colour, level))
    write_bmp("heading_client.bmp", heading(GREEN))
    write_bmp("heading_server.bmp", heading(BLUE))
    write_bmp("class_library.bmp", class_picture("library"))
    write_bmp("class_diagram.bmp", class_picture("diagram"))
    write_bmp("find_mark.bmp", find_mark())
    write_bmp("bar_pattern.bmp", bar_pattern())
    write_bmp("toolbar.bmp", toolbar())
    write_bmp("about.bmp", about())
    write_icon_file("frame.ico", 1, frame_icon())
    write_icon_file("resize.cur", 2, resize_cursor(), hotspot=(16, 16))
    write_icon_file("link.cur", 2, link_cursor(), hotspot=(16, 4))
    write_icon_file("edit.cur", 2, edit_cursor(), hotspot=(16, 16))


if __name__ == "__main__":
    main()
