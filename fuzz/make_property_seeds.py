#!/usr/bin/env python3
"""Writes the seeds of fuzz_property_block: property-set blocks laid out as the model access
library writes them (little-endian, no padding), plus a foreign section and a dictionary without
the section's own entry. Run from the repository root: fuzz/make_property_seeds.py fuzz/seeds"""
import os
import struct
import sys

OWN = b"VB Control Standard Property Set"


def fmt(last):
    return struct.pack("<IHH", 0xFC9DEBE0, 0xF357, 0x101B) + bytes(
        [0x81, 0xD4, 0x00, 0x00, 0xC0, 0x1C, 0xA9, last])


def value(vt, raw):
    if vt in (8, 65):
        return struct.pack("<II", vt, len(raw)) + raw
    return struct.pack("<I", vt) + raw


def section(names, props, first_id=0):
    """names: [(id, text)], oldest first; props: [(id, vt, raw)] in pair order."""
    head = 16 + 8 * len(props)
    dictionary = struct.pack("<I", len(names)) + b"".join(
        struct.pack("<II", i, len(t) + 1) + t + b"\0" for i, t in names)
    values = [value(vt, raw) for _, vt, raw in props]
    offsets, at = [], head + len(dictionary)
    for v in values:
        offsets.append(at)
        at += len(v)
    pairs = struct.pack("<II", first_id, head) + b"".join(
        struct.pack("<II", p[0], o) for p, o in zip(props, offsets))
    body = pairs + dictionary + b"".join(values)
    return struct.pack("<II", 8 + len(body), len(props)) + body


def block(sections, class_id=bytes(16)):
    header = struct.pack("<HHI", 0xFFFE, 0, 4) + class_id + struct.pack("<I", len(sections))
    at = len(header) + 20 * len(sections)
    locators, bodies = b"", b""
    for f, s in sections:
        locators += f + struct.pack("<I", at)
        bodies += s
        at += len(s)
    return header + locators + bodies


def main(root):
    folder = os.path.join(root, "fuzz_property_block")
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "empty_set": block([]),
        "empty_section": block([(fmt(0x92), section([], []))]),
        "entity": block([(fmt(0x92), section(
            [(0, OWN), (3, b"PHYSICAL_NAME"), (4, b"DEFINITION")],
            [(3, 8, b"CUSTOMER\0"), (4, 8, b"A buyer\0")]))]),
        "every_type": block([
            (fmt(0x93), section([(0, OWN), (3, b"Scale")], [
                (3, 3, struct.pack("<i", 2)), (4, 2, struct.pack("<h", -5)),
                (5, 11, struct.pack("<h", -1)), (6, 17, b"\x07"), (7, 19, struct.pack("<I", 4000000000)),
                (8, 4, struct.pack("<f", 3.7)), (9, 5, struct.pack("<d", 2.5)),
                (10, 72, bytes(range(16))), (11, 65, b"\x01\x00\x02"), (12, 6, b"")])),
            (fmt(0x8D), section([(0, OWN), (3, b"CD_PLB")], [(3, 8, b"Label\0")])),
        ], class_id=fmt(0x8C)),
        "foreign_section": block([(fmt(0x92), section([], [(3, 3, struct.pack("<i", 1))], first_id=3))]),
        "dictionary_without_own_entry": block([(fmt(0x92), section(
            [(3, b"N")], [(3, 3, struct.pack("<i", 77))]))]),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "fuzz/seeds")
