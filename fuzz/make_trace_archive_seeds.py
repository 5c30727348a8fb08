#!/usr/bin/env python3
"""Writes the seeds of fuzz_trace_archive into seeds/fuzz_trace_archive/: trace archive files as
the object-model library writes them (a new file, one with entries, one whose repository name
fills its field without a terminator) and a file one byte shorter than a header."""
import os
import struct
import sys

MAGIC = b"rqx*\0"


def header(name, entries, size, first, last, created=1700000000):
    raw = name.encode("cp1252")[:256].ljust(256, b"\0")
    return MAGIC + struct.pack("<i", created) + raw + struct.pack("<iIIIii", entries, size, 0, 0,
                                                                  first, last)


def text(value):
    data = value.encode("cp1252")
    return struct.pack("<H", len(data)) + data


def entry(time, session, obj, cls, rc, operation, user, detail):
    body = struct.pack("<IIIHi", time, session, obj, cls, rc) + text(operation) + text(user) + \
        text(detail)
    return struct.pack("<I", len(body)) + body


def archive(name, rows):
    body = b"".join(entry(*r) for r in rows)
    first = rows[0][0] if rows else 0
    last = rows[-1][0] if rows else 0
    size = 289 + len(body) if rows else 0
    return header(name, len(rows), size, first, last) + body


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(__file__) or ".",
                       "seeds", "fuzz_trace_archive")
    os.makedirs(out, exist_ok=True)
    rows = [(1700000100, 3, 1004, 3, 0, "Open", "alice", ""),
            (1700000160, 3, 1004, 3, 37, "Lock", "alice", "Edit"),
            (1700000200, 4, 0, 0, 0, "Note", "bob", "nightly run")]
    files = {
        "new.qva": archive("Main", []),
        "entries.qva": archive("Main", rows),
        "unterminated.qva": archive("M" * 256, rows[:1]),
        "short.qva": archive("Main", [])[:288],
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
