#!/usr/bin/python3
"""Reads a compound file with olefile, which refuses any defect it can see, and prints every
element: "storage <path>" or "stream <path> <size> <crc32>", sorted. It also checks each
storage's directory tree: a binary search tree in the format's name order, with no red entry
under a red one and the same number of black entries on every path."""
import sys
import zlib

import olefile


def order_key(name):
    return (len(name), name.upper())


def check_tree(ole, sid, seen):
    """Returns the black height of the subtree at sid and its names in order."""
    if sid == olefile.NOSTREAM:
        return 1, []
    if sid in seen:
        raise SystemExit("tree loops at %d" % sid)
    seen.add(sid)
    entry = ole.direntries[sid]
    left_height, left_names = check_tree(ole, entry.sid_left, seen)
    right_height, right_names = check_tree(ole, entry.sid_right, seen)
    if left_height != right_height:
        raise SystemExit("black heights differ under %r" % entry.name)
    red = entry.color == 0
    for child in (entry.sid_left, entry.sid_right):
        if red and child != olefile.NOSTREAM and ole.direntries[child].color == 0:
            raise SystemExit("red under red at %r" % entry.name)
    names = left_names + [entry.name] + right_names
    return left_height + (0 if red else 1), names


def check_storage(ole, entry):
    names = check_tree(ole, entry.sid_child, set())[1]
    keys = [order_key(n) for n in names]
    if keys != sorted(keys) or len(set(keys)) != len(keys):
        raise SystemExit("children of %r out of order: %r" % (entry.name, names))
    for kid in entry.kids:
        if kid.entry_type == olefile.STGTY_STORAGE:
            check_storage(ole, kid)


def main():
    ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
    check_storage(ole, ole.root)
    lines = []
    for path in ole.listdir(streams=True, storages=True):
        name = "/".join(path)
        if ole.get_type(path) == olefile.STGTY_STORAGE:
            lines.append("storage %s" % name)
        else:
            data = ole.openstream(path).read()
            lines.append("stream %s %d %08x" % (name, len(data), zlib.crc32(data) & 0xFFFFFFFF))
    for line in sorted(lines):
        print(line)


main()
