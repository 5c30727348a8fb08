#!/usr/bin/env python3
"""Writes the pictures that the tree tests supply as the host program (run from this folder):
the node bitmap "ClosedFolder", the three open-button bitmaps and the cursor
"DRAG_DEFAULT_CURSOR"."""
import os
import struct
import sys

# The shared bitmap writer lives in scripts/ at the top of the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from bmpwriter import write_bmp  # noqa: E402

BLACK, DARK_YELLOW, GREY, YELLOW, MAGENTA, WHITE = 0, 3, 8, 11, 13, 15




def write_cur(path, hot_x, hot_y):
    """A 32 x 32 monochrome cursor: a black arrow-like wedge, the rest transparent."""
    size = 32
    xor = bytearray(size * 4)
    mask = bytearray(b"\xff" * (size * 4))  # 1 = transparent
    for y in range(size):  # stored bottom-up
        top_y = size - 1 - y
        for x in range(size):
            if x <= top_y < 16 and x < 12:
                mask[y * 4 + x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask),
                       0, 0, 2, 0)
    colours = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = info + colours + bytes(xor) + bytes(mask)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, hot_x, hot_y, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(head + entry + image)


# A 16 x 16 folder on a magenta ground (the top-left pixel: transparent when drawn).
folder = [[MAGENTA] * 16 for _ in range(16)]
for x in range(1, 7):
    folder[2][x] = BLACK
for y in range(3, 14):
    for x in range(1, 15):
        edge = y in (3, 13) or x in (1, 14)
        folder[y][x] = BLACK if edge else YELLOW
for x in range(2, 6):
    folder[3][x] = DARK_YELLOW
write_bmp("folder.bmp", folder)


def button(plus):
    rows = [[WHITE] * 9 for _ in range(9)]
    for i in range(9):
        rows[0][i] = rows[8][i] = rows[i][0] = rows[i][8] = GREY
    for x in range(2, 7):
        rows[4][x] = BLACK
    if plus:
        for y in range(2, 7):
            rows[y][4] = BLACK
    return rows


write_bmp("collapsed.bmp", button(True))
write_bmp("expanded.bmp", button(False))
write_bmp("empty.bmp", [[WHITE] * 9 for _ in range(9)])
write_cur("drag.cur", 1, 1)
