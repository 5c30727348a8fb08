#!/usr/bin/env python3
"""Writes the valid seeds of fuzz_report_file into seeds/fuzz_report_file/: report files of
versions 1, 2 and 3, a report block and report images. The first byte chooses the reader:
0 a report file, 1 a report block, 2 an image (then the class byte and the revision byte)."""
import hashlib
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "seeds", "fuzz_report_file")
os.makedirs(out, exist_ok=True)


def d(v):
    return struct.pack("<I", v)


def w(v):
    return struct.pack("<H", v)


def s(text):
    b = text.encode("cp1252")
    return bytes([len(b)]) + b if len(b) < 255 else b"\xff" + w(len(b)) + b


def flag(i, on):
    return d(4) + d(i) + d(0) + w(1 if on else 0)


def column(i):
    return d(1) + d(i) + d(0)


def group(kind, i, instance=True):
    return d(kind) + d(i) + (d(0) if instance else b"")


entity3 = d(3) + d(4) + group(6, 79) + flag(275, True) + flag(276, False) + d(0) + column(1) + \
    group(2, 95) + group(6, 78) + d(5) + d(234) + d(0) + d(0) + column(3) + d(0) + d(0)
relationship2 = d(15) + group(2, 83, False) + column(61) + d(0) + column(32) + d(0)
attribute3 = d(3) + d(5) + group(6, 79) + flag(5, True) + flag(6, False) + flag(231, True) + d(0) + \
    group(3, 112) + column(1) + d(0) + column(216) + d(0)

seeds = {
    "file_v3": b"\x00" + w(3) + s("Entities") + d(3) + d(4) + s("All") + s("") + d(len(entity3)) + entity3 +
    s("Attributes") + d(3) + d(5) + s("") + s("note") + d(len(attribute3)) + attribute3 + s(""),
    "file_v2": b"\x00" + w(2) + s("Links") + d(15) + s("") + s("") + d(len(relationship2)) + relationship2 + s(""),
    "file_v1": b"\x00" + w(1) + s("Old") + d(15) + s("d") + s("n") + group(2, 83, False) + column(59) + d(0) + d(0) +
    s(""),
    "block": b"\x01" + w(3) + d(3) + d(4) + s("") + s("") + d(len(entity3)) + entity3,
    "image_entity": b"\x02" + bytes([4, 1]) + entity3,
    "image_relationship_rev2": b"\x02" + bytes([15, 0]) + relationship2,
}
for name, data in seeds.items():
    with open(os.path.join(out, hashlib.sha1(data).hexdigest()), "wb") as f:
        f.write(data)
