#!/usr/bin/env python3
"""Writes the small 16-colour bitmaps of the picture-list tests (run from this folder): the four
radio buttons a program supplies to check lists, and line pictures for the bitmap lists."""

import os
import sys

# The shared bitmap writer lives in scripts/ at the top of the tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from bmpwriter import write_bmp  # noqa: E402

BLACK, GREY, DARK, RED, YELLOW, BLUE, MAGENTA, WHITE = 0, 7, 8, 9, 11, 12, 13, 15




def radio(inside, dot):
    """A 12 x 12 radio button on the button face: a ring shaded dark above and left, white
    below and right, filled with `inside`, with a 4 x 4 dot of `dot` (None: no dot) in the
    middle (pixels 4 to 7)."""
    rows = []
    for y in range(12):
        row = []
        for x in range(12):
            d = (x - 5.5) ** 2 + (y - 5.5) ** 2
            if d > 30:
                row.append(GREY)
            elif d > 20:
                row.append(DARK if x + y < 11 else WHITE)
            elif dot is not None and 4 <= x <= 7 and 4 <= y <= 7 and d < 5:
                row.append(dot)
            else:
                row.append(inside)
        rows.append(row)
    return rows


write_bmp("radio_on.bmp", radio(WHITE, BLACK))
write_bmp("radio_off.bmp", radio(WHITE, None))
write_bmp("radio_on_dis.bmp", radio(GREY, DARK))
write_bmp("radio_off_dis.bmp", radio(GREY, None))


def picture(body):
    """A 12 x 12 line picture: magenta background (the top-left pixel, drawn transparent) with
    a block of `body` from (2, 2) to (9, 9) and a black edge."""
    rows = [[MAGENTA] * 12 for _ in range(12)]
    for y in range(2, 10):
        for x in range(2, 10):
            edge = x in (2, 9) or y in (2, 9)
            rows[y][x] = BLACK if edge else body
    return rows


write_bmp("pic_yellow.bmp", picture(YELLOW))
write_bmp("pic_blue.bmp", picture(BLUE))
write_bmp("pic_red.bmp", picture(RED))
