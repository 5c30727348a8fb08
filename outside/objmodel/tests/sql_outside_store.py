#!/usr/bin/env python3
"""Fails when a source of the library outside store/ and session/ holds SQL.

Usage: sql_outside_store.py LIBRARY_DIR

Scans the C++ sources (.cpp, .h, .in) under LIBRARY_DIR, leaving out the folders that may hold
statement texts (store/, session/) and the tests, for string literals (adjacent literals
joined, comments skipped) that contain a SQL statement keyword. Prints each finding as
"path:line: text" and exits 1 when there is one, 0 otherwise.
"""
import os
import re
import sys

ALLOWED = {"store", "session", "tests"}
SUFFIXES = (".cpp", ".h", ".in")
KEYWORDS = re.compile(
    r"\b(SELECT\s|INSERT\s+INTO\b|UPDATE\s+\w+\s+SET\b|DELETE\s+FROM\b|"
    r"(CREATE|DROP|ALTER)\s+(TABLE|INDEX|DATABASE|SCHEMA|VIEW)\b|SET\s+(LOCAL\s+)?search_path\b)"
)


def literals(text):
    """Yields (line, value) for each run of adjacent string literals, comments skipped."""
    i, n, line = 0, len(text), 1
    run, run_line = None, 0
    while i < n:
        c = text[i]
        if c.isspace():
            line += c == "\n"
            i += 1
            continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
            continue
        if c == '"' or text.startswith('R"', i):
            if c == "R":
                open_paren = text.find("(", i + 2)
                delim = text[i + 2 : open_paren]
                close = text.find(")" + delim + '"', open_paren)
                close = n if close < 0 else close
                value, end = text[open_paren + 1 : close], close + len(delim) + 2
            else:
                j = i + 1
                while j < n and text[j] != '"':
                    j += 2 if text[j] == "\\" else 1
                value, end = text[i + 1 : j], j + 1
            if run is None:
                run, run_line = value, line
            else:
                run += value
            line += text.count("\n", i, end)
            i = end
            continue
        # Any other token ends a run of literals.
        if run is not None:
            yield run_line, run
            run = None
        if c == "'":
            i += 1
            while i < n and text[i] != "'":
                i += 2 if text[i] == "\\" else 1
            i += 1
        elif c.isalnum() or c == "_":
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
        else:
            i += 1
    if run is not None:
        yield run_line, run


def findings(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            dirs[:] = sorted(d for d in dirs if d not in ALLOWED)
        else:
            dirs.sort()
        for name in sorted(files):
            if not name.endswith(SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for line, value in literals(text):
                if KEYWORDS.search(value):
                    yield os.path.relpath(path, root), line, value


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = False
    for path, line, value in findings(sys.argv[1]):
        print("%s:%d: SQL outside store/: %s" % (path, line, value[:100]))
        found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
