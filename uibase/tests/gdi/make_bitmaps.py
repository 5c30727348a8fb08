#!/usr/bin/env python3
"""Writes the small 16-colour bitmaps of the drawing tests (run from this folder)."""

import os
import sys

# The shared bitmap writer lives in scripts/ at the top of the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from bmpwriter import write_bmp  # noqa: E402

GREY, BLACK = 7, 0




# An 8 x 6 tool image: light grey with a black 2 x 2 block at (3, 2).
tool = [[GREY] * 8 for _ in range(6)]
for y in (2, 3):
    for x in (3, 4):
        tool[y][x] = BLACK
write_bmp("tool.bmp", tool)
