#!/usr/bin/env python3
"""Writes the seed table files of fuzz_rtm_read into seeds/fuzz_rtm_read/.

A table file is a sequence of items (u16 code, u16 payload length, payload), little-endian:
a header, the table name, one item per column, one per row; the tables held by nested cells
follow their parent, each under its own table id.
"""
import os
import struct

HEADER, NAME, COLUMN, ROW = 0xAE01, 0xAE02, 0xAE03, 0xAE04
INT16, INT32, STRING, DATE, BLOB, NESTED = range(6)


def item(code, payload):
    return struct.pack("<HH", code, len(payload)) + payload


def value(kind, v):
    """Payload of one cell: None is an empty cell."""
    if v is None:
        return b""
    if kind == INT16:
        return struct.pack("<h", v)
    if kind == INT32:
        return struct.pack("<i", v)
    if kind == STRING:
        return v.encode("cp1252") + b"\0"
    if kind == DATE:
        return struct.pack("<9i", *v)
    if kind == BLOB:
        return bytes(v)
    if kind == NESTED:
        return struct.pack("<H", v)
    raise ValueError(kind)


def table(table_id, name, columns, rows, rows_in_cache=0, null_flags=None):
    """One table: columns are (type, name[, flags]), rows are lists of values in column order."""
    body = item(NAME, name.encode("cp1252"))
    for column in columns:
        kind, cname = column[0], column[1]
        flags = column[2] if len(column) > 2 else 0
        body += item(COLUMN, struct.pack("<HB", kind, flags) + cname.encode("cp1252") + b"\0")
    for r, row in enumerate(rows):
        payload = b""
        for c, ((kind, *_), v) in enumerate(zip(columns, row)):
            data = value(kind, v)
            null = 1 if null_flags and (r, c) in null_flags else 0
            payload += struct.pack("<HB", len(data), null) + data
        body += item(ROW, payload)
    size = 4 + 20 + len(body)
    header = struct.pack("<iHHiii", table_id, 1, len(columns), len(rows), rows_in_cache, size)
    return item(HEADER, header) + body


def seeds():
    # 2024-03-05 14:30:15, a Tuesday, day 64 of the year.
    date = (15, 30, 14, 5, 2, 124, 2, 64, 0)
    yield "types.rtm", table(
        1, "Orders",
        [(INT32, "Id"), (INT16, "Qty"), (STRING, "Name"), (DATE, "Due"), (BLOB, "Data", 2)],
        [[1, 3, "name-00001", date, b"\x01\x02\x03"],
         [2, -4, "name-00002", None, b""],
         [3, 0, "", date, b"\xff" * 16]],
        rows_in_cache=2, null_flags={(1, 3)})

    # A parent whose nested cells name the tables that follow it by their ids.
    parent = table(1, "Parent", [(STRING, "Name"), (NESTED, "Lines")],
                   [["first", 2], ["second", 3], ["none", None]])
    child_a = table(2, "Lines", [(INT32, "Line"), (STRING, "Text")], [[1, "a"], [2, "b"]])
    child_b = table(3, "Lines", [(INT32, "Line"), (STRING, "Text")], [[1, "c"]])
    yield "nested.rtm", parent + child_a + child_b

    yield "empty_name.rtm", table(7, "", [(INT32, "A"), (STRING, "B")], [[7, "xy"]])


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_rtm_read")
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
