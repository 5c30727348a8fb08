#!/usr/bin/env python3
"""Draws busy.cur, the exchange libraries' own busy cursor (resource 101): a 32 x 32 monochrome
hourglass with its hot spot in the middle. Run it again after changing the drawing."""
import os
import struct

SIZE = 32


def hourglass(x, y):
    """0 transparent, 1 black outline, 2 white inside."""
    if y in (2, 3, 28, 29) and 6 <= x <= 25:
        return 1
    if 4 <= y <= 27:
        half = abs(y - 15.5)
        width = int(half * 0.8) + 1
        left, right = 16 - width, 15 + width
        if x in (left, right):
            return 1
        if left < x < right:
            sand = (y > 20) or (y < 11 and abs(x - 15.5) < half - 5)
            return 1 if sand else 2
    return 0


def main():
    xor_rows, and_rows = [], []
    for row in range(SIZE - 1, -1, -1):  # bottom-up
        xor_bits = and_bits = 0
        for x in range(SIZE):
            pixel = hourglass(x, row)
            xor_bits = (xor_bits << 1) | (1 if pixel == 2 else 0)
            and_bits = (and_bits << 1) | (1 if pixel == 0 else 0)
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = info + palette + b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, 15, 15, len(image), 6 + 16)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "busy.cur")
    with open(out, "wb") as f:
        f.write(header + entry + image)


if __name__ == "__main__":
    main()
