#!/usr/bin/env python3
"""Writes the small 16-colour bitmaps of the drawing tests (run from this folder)."""
import struct

# The 16 colours of the standard palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
GREY, BLACK = 7, 0


def write_bmp(path, rows):
    """rows: palette indexes, top row first."""
    width, height = len(rows[0]), len(rows)
    stride = (width * 4 + 31) // 32 * 4
    bits = b""
    for row in reversed(rows):  # bottom-up
        packed = bytearray(stride)
        for x, index in enumerate(row):
            packed[x // 2] |= index << (4 if x % 2 == 0 else 0)
        bits += bytes(packed)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 0, 0, 16, 0)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + table + bits)


# An 8 x 6 tool image: light grey with a black 2 x 2 block at (3, 2).
tool = [[GREY] * 8 for _ in range(6)]
for y in (2, 3):
    for x in (3, 4):
        tool[y][x] = BLACK
write_bmp("tool.bmp", tool)
