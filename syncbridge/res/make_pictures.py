#!/usr/bin/env python3
"""Draws the synchronizer's pictures and icon (run from this folder): the repository-map picture
of a process model (12 x 12: three boxes joined by arrows), its folder picture (20 x 16: the same
on a folder) and the program icon (32 x 32: a process box and a table joined by two arrows)."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from bmpwriter import PALETTE, write_bmp  # noqa: E402

BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, MAGENTA, AQUA, WHITE = range(8, 16)


def model(width=12, height=12, back=SILVER):
    rows = [[back] * width for _ in range(height)]
    for x0, y0 in ((0, 0), (7, 0), (3, 7)):
        for y in range(y0, y0 + 5):
            for x in range(x0, x0 + 5):
                rows[y][x] = BLACK if y in (y0, y0 + 4) or x in (x0, x0 + 4) else YELLOW
    for x in range(5, 7):
        rows[2][x] = BLUE
    rows[5][4] = rows[6][4] = BLUE
    return rows


def model_folder():
    rows = [[SILVER] * 20 for _ in range(16)]
    for y in range(3, 15):
        for x in range(0, 20):
            rows[y][x] = BLACK if y in (3, 14) or x in (0, 19) else OLIVE
    for x in range(1, 8):
        rows[2][x] = BLACK
    inner = model()
    for y in range(12):
        for x in range(12):
            if inner[y][x] != SILVER:
                rows[3 + y][4 + x] = inner[y][x]
    return rows


def icon():
    rows = [[None] * 32 for _ in range(32)]
    for y in range(4, 14):
        for x in range(3, 15):
            rows[y][x] = BLACK if y in (4, 13) or x in (3, 14) else YELLOW
    for y in range(18, 29):
        for x in range(17, 30):
            rows[y][x] = BLACK if y in (18, 28) or x in (17, 29) or y == 21 else WHITE
    for k in range(9):
        rows[9][15 + k] = BLUE
        rows[10 + k][23] = BLUE
        rows[23][8 + k] = RED
        rows[14 + k][8] = RED
    return rows


def write_icon_file(path, pixels):
    width = height = 32
    xor = b""
    and_bits = b""
    for row in reversed(pixels):
        packed = bytearray(16)
        mask = bytearray(4)
        for x, index in enumerate(row):
            if index is None:
                mask[x // 8] |= 0x80 >> (x % 8)
                index = 0
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += bytes(packed)
        and_bits += bytes(mask)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(and_bits),
                       0, 0, 16, 0)
    image = info + table + xor + and_bits
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + image)


def main():
    write_bmp("model.bmp", model())
    write_bmp("model_folder.bmp", model_folder())
    write_icon_file("program.ico", icon())


if __name__ == "__main__":
    main()
