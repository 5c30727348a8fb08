"""Writes the 40-row sample table of the engine tests with python3-dbf, of a given table type
(db3, clp or fp)."""
import sys

import dbf

path, table_type = sys.argv[1], sys.argv[2]
table = dbf.Table(path, "NAME C(12); QTY N(6,0); NOTE M; DAY D; OK L", dbf_type=table_type, codepage="cp1252")
table.open(dbf.READ_WRITE)
for i in range(40):
    table.append(("n%d \xe9" % i, i * 3, ("note %d " % i) * (i + 1),
                  dbf.Date(2000 + i % 20, 1 + i % 12, 1 + i % 28), i % 2 == 0))
table.close()
