"""Prints a table as python3-dbf reads it, in the normalised form of normalise.py."""
import sys

import dbf

from normalise import emit

table = dbf.Table(sys.argv[1], codepage="cp1252")
table.open(dbf.READ_ONLY)
names = table.field_names
fields = []
for name in names:
    info = table.field_info(name)
    fields.append((name.upper(), chr(info.field_type) if isinstance(info.field_type, int) else str(info.field_type), info.length, info.decimal))
records = []
for record in table:
    row = []
    for name in names:
        value = record[name]
        if isinstance(value, dbf.Date):
            value = value._date if value else None
        elif isinstance(value, dbf.Logical):
            value = None if value is dbf.Unknown else bool(value)
        row.append(value)
    records.append(row)
table.close()
emit(fields, records)
