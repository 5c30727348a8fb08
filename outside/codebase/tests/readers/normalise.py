"""The one output form of the reader scripts: a JSON object with the fields (name, type, width,
decimals) and the records, each value normalised so that all readers can be compared:
texts as the hex of their code page 1252 bytes without trailing blanks, numbers as text with up
to ten significant digits, dates as YYYYMMDD, logicals as "T" or "F", missing values as null."""
import datetime
import json
import sys


def normalise(value):
    if value is None:
        return None
    if isinstance(value, bool):
        return "T" if value else "F"
    if isinstance(value, (int, float)):
        return format(float(value), ".10g")
    if isinstance(value, datetime.date):
        return value.strftime("%Y%m%d")
    if isinstance(value, bytes):
        return value.rstrip(b" \0").hex()
    return str(value).encode("cp1252").rstrip(b" \0").hex()


def emit(fields, records):
    out = {
        "fields": [[str(n), str(t), int(w), int(d)] for n, t, w, d in fields],
        "records": [[normalise(v) for v in row] for row in records],
    }
    json.dump(out, sys.stdout)
    sys.stdout.write("\n")
