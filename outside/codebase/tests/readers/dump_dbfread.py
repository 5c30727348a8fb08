"""Prints a table as python3-dbfread reads it, in the normalised form of normalise.py."""
import sys

from dbfread import DBF

from normalise import emit

table = DBF(sys.argv[1], encoding="cp1252", char_decode_errors="strict", load=True)
fields = [(f.name, f.type, f.length, f.decimal_count) for f in table.fields]
emit(fields, [[record[f[0]] for f in fields] for record in table.records])
