#!/usr/bin/env python3
"""Writes test.ico: one 32 x 32 image of 4 bits per pixel whose quarters are red (painted),
green (painted), transparent (mask set, black) and inverting (mask set, white)."""
import struct

W = H = 32
palette = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (255, 255, 255)] + [(0, 0, 0)] * 12


def quarter(x, y):
    top = y < H // 2  # y counts from the top here
    left = x < W // 2
    return {(True, True): (1, 0), (True, False): (2, 0), (False, True): (0, 1),
            (False, False): (3, 1)}[(top, left)]


xor_rows, and_rows = [], []
for y in range(H):
    xor = bytearray()
    mask_bits = 0
    for x in range(0, W, 2):
        a, _ = quarter(x, y)
        b, _ = quarter(x + 1, y)
        xor.append((a << 4) | b)
    for x in range(W):
        mask_bits = (mask_bits << 1) | quarter(x, y)[1]
    xor_rows.append(bytes(xor))
    and_rows.append(struct.pack(">I", mask_bits))
# Rows are stored bottom-up.
image = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 4, 0, 0, 0, 0, 16, 0)
image += b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
image += b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", W, H, 16, 0, 1, 4, len(image), 6 + 16)
with open("test.ico", "wb") as f:
    f.write(header + entry + image)
