#!/usr/bin/env python3
"""Builds the data blocks of the SQL grammar library and the resource script that holds them.

    make_tables.py <yacc> <output folder>

For each grammar (grammar/script.y, grammar/model.y) it numbers the terminals (grammar/tokens.py),
runs the given Plan 9 yacc over the grammar with those declarations in front, reads the eight
parser tables from y.tab.c (exception, action, action offsets, goto offsets, rule left-hand sides,
rule lengths, check values, default reductions), cuts each into chunks of at most CHUNK_BYTES and
writes a directory block per table. It also writes the keyword tables of the SQL dialects
(grammar/dialects.py) and of the model grammar (grammar/model_keywords.py).

Blocks: <output>/blocks/<id>.bin; the resource script: <output>/sqlgrammar.rc; a summary of the
table and chunk sizes: <output>/tables.txt.
"""
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "grammar"))

import dialects  # noqa: E402
import model_keywords  # noqa: E402
import tokens  # noqa: E402

CHUNK_BYTES = 8016  # 4008 entries
TABLES = ["yyexca", "yyact", "yypact", "yypgo", "yyr1", "yyr2", "yychk", "yydef"]
# (grammar, first directory id, chunk id of the first table, step between the tables' chunk ids)
GRAMMARS = [("script", 12015, 1, None), ("model", 12023, 100, 100)]


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def s16(v):
    assert -32768 <= v <= 32767, v
    return struct.pack("<h", v)


def header_constants():
    """The token numbers the public header states, to check them against tokens.py."""
    with open(os.path.join(HERE, "sqlgrammar.h"), encoding="ascii") as f:
        return {m.group(1): int(m.group(2))
                for m in re.finditer(r"#define (SQLTAB_\w+) (\d+)", f.read())}


def check_header():
    h = header_constants()
    assert h["SQLTAB_SCRIPT_FIRST_TOKEN"] == tokens.SCRIPT_FIRST
    assert h["SQLTAB_SCRIPT_NAME"] == tokens.SCRIPT_NAME
    assert h["SQLTAB_MODEL_FIRST_TOKEN"] == tokens.MODEL_FIRST
    assert h["SQLTAB_MODEL_NAME"] == tokens.MODEL_NAME
    for i, name in enumerate(tokens.SCRIPT_PUNCTUATION):
        if not name.startswith("SPARE") and name != "UMINUS":
            assert h["SQLTAB_TOK_" + name] == tokens.SCRIPT_FIRST + i, name
    for i, name in enumerate(tokens.MODEL_PUNCTUATION):
        if "SPARE" not in name:
            assert h["SQLTAB_TOK_" + name] == tokens.MODEL_FIRST + i, name


def run_yacc(yacc, work, grammar, declarations):
    with open(os.path.join(HERE, "grammar", grammar + ".y"), encoding="ascii") as f:
        source = f.read()
    path = os.path.join(work, grammar + ".y")
    with open(path, "w", encoding="ascii") as f:
        f.write(declarations + source)
    # Plan 9 yacc appends its parser driver, which only the tables are wanted from: a stub
    # driver under $PLAN9/yacc/yaccpar lets it finish.
    plan9 = os.path.join(work, "plan9")
    os.makedirs(os.path.join(plan9, "yacc"), exist_ok=True)
    with open(os.path.join(plan9, "yacc", "yaccpar"), "w") as f:
        f.write("/* tables only */\n")
    env = dict(os.environ, PLAN9=plan9)
    result = subprocess.run([yacc, "-v", "-o", grammar + ".tab.c", path], cwd=work, env=env,
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"yacc failed on {grammar}.y:\n{result.stdout}{result.stderr}")
    with open(os.path.join(work, grammar + ".tab.c"), encoding="ascii") as f:
        return f.read(), result.stdout + result.stderr


def read_tables(code):
    tables = {}
    for name in TABLES + ["yytok1", "yytok2", "yytok3"]:
        m = re.search(r"static\s+const\s+(?:short|long)\s+" + name + r"\[\]\s*=\s*\{([^}]*)\}", code)
        assert m, name
        tables[name] = [int(v) for v in m.group(1).replace("\n", " ").split(",") if v.strip()]
    return tables


def check_translation(tables, first, last):
    """Every terminal's table symbol is its number less (first - 4)."""
    tok1, tok3 = tables["yytok1"], tables["yytok3"]
    assert tok1[0] == 1 and all(v == 0 for v in tok1[1:]), "character terminals are not used"
    pairs = dict(zip(tok3[0:-1:2], tok3[1::2]))
    for number in range(first, last + 1):
        assert pairs.get(number) == number - (first - 4), (number, pairs.get(number))


def directory(chunks):
    return b"".join(u16(cid) + u16(len(data)) for cid, data in chunks) + u16(0) + u16(0)


def keyword_table(entries, last):
    out = b""
    for word, number in sorted(entries):
        out += word.encode("cp1252") + b"\0" + u16(number)
    return out + b"\0" + u16(last)


def main():
    yacc, out = sys.argv[1], sys.argv[2]
    work = os.path.join(out, "work")
    os.makedirs(os.path.join(out, "blocks"), exist_ok=True)
    os.makedirs(work, exist_ok=True)
    check_header()
    blocks = {}
    summary = []

    def add(block_id, data):
        assert block_id not in blocks, block_id
        blocks[block_id] = data

    # Terminal numbers.
    used = set(re.findall(r"\bK_([A-Z_0-9]+)\b",
                          open(os.path.join(HERE, "grammar", "script.y")).read()))
    universe = set(used)
    for _, words, _ in dialects.DIALECTS.values():
        universe.update(words)
    script_numbers = tokens.script_numbers(universe)
    model_numbers = {word: tokens.MODEL_NAME + 1 + index for word, index in model_keywords.ALL}
    declarations = {"script": tokens.script_declarations(script_numbers),
                    "model": tokens.model_declarations(model_numbers)}
    ranges = {"script": (tokens.SCRIPT_FIRST, tokens.SCRIPT_NAME),
              "model": (tokens.MODEL_FIRST, max(model_numbers.values()))}

    for grammar, first_dir, first_chunk, step in GRAMMARS:
        code, report = run_yacc(yacc, work, grammar, declarations[grammar])
        conflicts = re.findall(r"(\d+) shift/reduce|(\d+) reduce/reduce", report)
        tables = read_tables(code)
        check_translation(tables, *ranges[grammar])
        chunk_id = first_chunk
        total = 0
        for index, name in enumerate(TABLES):
            data = b"".join(s16(v) for v in tables[name])
            pieces = [data[i:i + CHUNK_BYTES] for i in range(0, len(data), CHUNK_BYTES)] or [b""]
            if step:
                chunk_id = first_chunk + index * step
            chunks = []
            for piece in pieces:
                add(chunk_id, piece)
                chunks.append((chunk_id, piece))
                chunk_id += 1
            add(first_dir + index, directory(chunks))
            total += len(data)
            summary.append(f"{grammar} {first_dir + index} {name} {len(data)} bytes in chunks "
                           + ", ".join(f"{cid} ({len(p)})" for cid, p in chunks))
        summary.append(f"{grammar} total {total} bytes; yacc: {report.strip() or 'no conflicts'}")
        del conflicts

    for table_id, (_, words, procs) in dialects.DIALECTS.items():
        entries = [(w, script_numbers[w]) for w in words]
        entries += [(p, tokens.SCRIPT_FIRST + tokens.SCRIPT_PUNCTUATION.index("SYSPROC"))
                    for p in procs]
        add(table_id, keyword_table(entries, tokens.SCRIPT_NAME))
    add(12031, keyword_table(list(model_numbers.items()), tokens.MODEL_NAME))

    rc = ["/* Generated by make_tables.py: the data blocks of the SQL grammar library. */"]
    for block_id in sorted(blocks):
        path = os.path.join(out, "blocks", f"{block_id}.bin")
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != blocks[block_id]:
            with open(path, "wb") as f:
                f.write(blocks[block_id])
        rc.append(f'{block_id} RCDATA "blocks/{block_id}.bin"')
    with open(os.path.join(out, "sqlgrammar.rc"), "w", encoding="ascii") as f:
        f.write("\n".join(rc) + "\n")
    with open(os.path.join(out, "tables.txt"), "w", encoding="ascii") as f:
        f.write("\n".join(summary) + "\n")
    shutil.rmtree(os.path.join(work, "plan9"), ignore_errors=True)


if __name__ == "__main__":
    main()
