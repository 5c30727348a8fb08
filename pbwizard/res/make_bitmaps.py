#!/usr/bin/env python3
"""Writes the arrow buttons' bitmaps (run from this folder; the files are committed).

Each is 20 x 13 pixels on white (the transparent colour) with one or two black filled triangles,
6 pixels wide and 11 high (rows 1 to 11), whose point lies on row 6."""

import os
import sys

# The shared bitmap writer lives in scripts/ at the top of the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from bmpwriter import write_bmp  # noqa: E402

BLACK, WHITE, WIDTH, HEIGHT, POINT_ROW = 0, 15, 20, 13, 6


def arrows(first_columns, pointing_left):
    rows = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    for first in first_columns:
        for step in range(6):
            # Pointing left the point is the first column, pointing right the last.
            column = first + step
            reach = step if pointing_left else 5 - step
            for row in range(POINT_ROW - reach, POINT_ROW + reach + 1):
                rows[row][column] = BLACK
    return rows


write_bmp("remove.bmp", arrows([6], True))          # "<"
write_bmp("add.bmp", arrows([8], False))            # ">"
write_bmp("remove_all.bmp", arrows([2, 11], True))  # "<<"
write_bmp("add_all.bmp", arrows([3, 12], False))    # ">>"
