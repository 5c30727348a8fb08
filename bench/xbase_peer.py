"""The peer of bench_xbase: writes and reads the benchmark table with python3-dbf.

Usage: xbase_peer.py TYPE PATH ROWS, TYPE one of fp, db3, clp. Prints the digest line that
xbase_bench_worker prints for the same work: rows read, and the FNV-1a hash of every value read
back ("name|qty|memo|day" per row, name without trailing blanks)."""
import sys

import dbf

table_type, path, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])


def row(i):
    name = "name %06d" % i
    qty = (i * 7919) % 1000000
    memo = ("memo %d " % i) * (1 + i % 4)
    day = "%04d%02d%02d" % (1950 + i % 70, 1 + i % 12, 1 + i % 28)
    return name, qty, memo, day


table = dbf.Table(path, "NAME C(20); QTY N(10,0); NOTE M; DAY C(8)", dbf_type=table_type, codepage="cp1252")
table.open(dbf.READ_WRITE)
for i in range(rows):
    table.append(row(i))
table.close()

table = dbf.Table(path, codepage="cp1252")
table.open(dbf.READ_ONLY)
digest = 0xCBF29CE484222325
count = 0
for record in table:
    text = "%s|%d|%s|%s\n" % (record.name.rstrip(), int(record.qty), record.note, record.day)
    for byte in text.encode("cp1252"):
        digest = ((digest ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    count += 1
table.close()
print("%d %016x" % (count, digest))
