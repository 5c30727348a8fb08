#!/usr/bin/env python3
"""Writes the bitmap files of the GDI tests (run from this folder; the files are committed).

Each picture follows a formula that the tests compute again, so a test can check every pixel of
a loaded bitmap. The corrupt_*.bmp files are deliberately malformed."""
import struct


def bmp(width, height, bpp, palette, rows, compression=0, header_size=40, used=None,
        raw_bits=None):
    """A BMP file: file header, information header, colour table, bits (rows stored in order)."""
    stride = ((width * bpp + 31) // 32) * 4
    bits = raw_bits if raw_bits is not None else b''.join(r.ljust(stride, b'\0') for r in rows)
    count = len(palette) if used is None else used
    header = struct.pack('<IiiHHIIiiII', header_size, width, height, 1, bpp, compression,
                         len(bits), 3780, 3780, count, 0)
    header += b'\0' * (header_size - 40)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    body = header + table + bits
    return b'BM' + struct.pack('<IHHI', 14 + len(body), 0, 0, 14 + len(header) + len(table)) + body


def pack_indices(indices, bpp):
    out = bytearray()
    per_byte = 8 // bpp
    for i in range(0, len(indices), per_byte):
        byte = 0
        for k, v in enumerate(indices[i:i + per_byte]):
            byte |= v << (8 - bpp * (k + 1))
        out.append(byte)
    return bytes(out)


def bottom_up(rows):
    return list(reversed(rows))


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


# mono.bmp: 10 x 4, black and white; white where (x + y) % 3 == 0.
rows = [pack_indices([1 if (x + y) % 3 == 0 else 0 for x in range(10)], 1) for y in range(4)]
write('mono.bmp', bmp(10, 4, 1, [(0, 0, 0), (255, 255, 255)], bottom_up(rows)))

# duo.bmp: 3 x 2, two colours that are not black and white: index (x + y) % 2.
rows = [pack_indices([(x + y) % 2 for x in range(3)], 1) for y in range(2)]
write('duo.bmp', bmp(3, 2, 1, [(200, 0, 0), (0, 0, 150)], bottom_up(rows)))

# four.bmp: 5 x 3, 16 colours (16 * i, 255 - 16 * i, 7 * i); index (x + 2 * y) % 16.
palette16 = [(16 * i, 255 - 16 * i, 7 * i) for i in range(16)]
rows = [pack_indices([(x + 2 * y) % 16 for x in range(5)], 4) for y in range(3)]
write('four.bmp', bmp(5, 3, 4, palette16, bottom_up(rows)))

# eight.bmp: 7 x 5, 256 colours (i, 255 - i, i // 2); index (13 * x + 7 * y) % 256.
palette256 = [(i, 255 - i, i // 2) for i in range(256)]
rows = [bytes([(13 * x + 7 * y) % 256 for x in range(7)]) for y in range(5)]
write('eight.bmp', bmp(7, 5, 8, palette256, bottom_up(rows)))

# rgb24.bmp: 3 x 3 (rows padded), (80 * x, 80 * y, 40 + x + y).
rows = [b''.join(struct.pack('<BBB', 40 + x + y, 80 * y, 80 * x) for x in range(3))
        for y in range(3)]
write('rgb24.bmp', bmp(3, 3, 24, [], bottom_up(rows)))

# topdown24.bmp: the same picture stored top row first (negative height).
write('topdown24.bmp', bmp(3, -3, 24, [], rows))

# rle8.bmp: 7 x 2 run-length encoded, palette of eight.bmp. Bottom row: 4 x index 9, then the
# literal run 1 2 3; top row: 7 x index 200.
rle = bytes([4, 9, 0, 3, 1, 2, 3, 0, 0, 0, 7, 200, 0, 1])
write('rle8.bmp', bmp(7, 2, 8, palette256, [], compression=1, raw_bits=rle))

# Malformed bitmaps.
good = bmp(10, 4, 1, [(0, 0, 0), (255, 255, 255)],
           bottom_up([pack_indices([0] * 10, 1)] * 4))
bad = bytearray(good)
struct.pack_into('<H', bad, 14 + 14, 7)  # 7 bits a pixel
write('corrupt_bpp.bmp', bytes(bad))
write('corrupt_short.bmp', good[:-5])  # bits cut short
bad = bytearray(good)
struct.pack_into('<i', bad, 14 + 4, 100000)  # far wider than the bits
struct.pack_into('<i', bad, 14 + 8, 100000)
write('corrupt_size.bmp', bytes(bad))
bad = bytearray(good)
struct.pack_into('<I', bad, 14 + 32, 5000)  # colour table longer than the file
write('corrupt_colors.bmp', bytes(bad))
bad = bytearray(good)
struct.pack_into('<I', bad, 14, 4000)  # header longer than the file
write('corrupt_header.bmp', bytes(bad))
# A run-length encoded bitmap whose literal run reaches past the end.
write('corrupt_rle.bmp', bmp(6, 2, 8, palette256, [], compression=1,
                             raw_bits=bytes([0, 40, 1, 2, 3])))
