#!/usr/bin/env python3
"""Builds the exchange files the tests read, byte by byte from the published layout, without the
libraries' code.

    make_fixtures.py OUT_DIR            the test fixtures
    make_fixtures.py --seeds FUZZ_DIR   the seed inputs of the two fuzz targets

".zlx" (process to data; little-endian): 7-byte magic, u16 version, 68-byte header (ten u32
slots, then the i32 counts of activities, arrows, first, second and third associations,
entities, entity-attributes), counted header text, then activities (16 bytes each) with their
texts, arrows (16), entities (32), entity-attributes (64), and the three association arrays
(8 bytes each). A counted text is a u16 length that counts its zero byte, then the bytes and
the zero. Only present records (present byte nonzero) have texts, for their nonzero slots.

For each input the script also writes what the data modeller writes back: magic "KDtoZL" (or
"AOtoZL"), the header slots and the text slots of present records 0 or 1 (1 for a header item
that is there, and for a text that follows), the text slots of records that are not present as
they were read, the marks (bit 7 of the present byte of activities and arrows) cleared, the high usage nibble of
second-array records cleared, that of third-array records filled from the second-array record
with the same arrow, activity, role letter and owning entity.

".eax" (data to process): magic "EAtoZL" or "AAtoZL", u16 version 0, u32 entity and attribute
counts, then records: tag byte (0 entity, 1 attribute), body (text slots 1 or 0, then i32
values), counted texts of the given slots.
"""
import os
import struct
import sys

STALE = 0x00401000  # an address the process modeller left in a slot


def counted(text):
    data = text.encode("cp1252")
    return struct.pack("<H", len(data) + 1) + data + b"\0"


class Rec:
    def __init__(self, texts, present=1, stale=False, **fields):
        self.texts = list(texts)
        self.present = present
        self.stale = stale  # nonzero slots although the record is not present
        self.f = fields


# ---- the orders model -------------------------------------------------------------------------

ACTIVITIES = [
    Rec(["Process Order", "po"], present=0x81, parent=-1, extra=b"\xa0\xa1\xa2\xa3\xa4"),
    Rec(["Check Credit", None], parent=0),
    Rec(["Ship Goods", None], parent=0),
    Rec(["Pack Box", None], parent=2),
    Rec([None, None], present=0, stale=True, parent=-1),
    Rec(["Invoice Customer", None], parent=-1),
]
ARROWS = [
    Rec(["Order", "the order"]),
    Rec(["Order Line", None], extra=b"\x11" * 7),
    Rec(["Invoice", None], present=0x81),
    Rec([None, None], present=0, stale=True),
]
NEW = 0x40000000
EXCLUDED = 0x80000000
ENTITIES = [
    Rec(["Customer", "cust"], id=100, alt=0, v1=0, v2=0, extra=bytes(range(0x21, 0x2C))),
    Rec(["Order", None], id=101, alt=0, v1=0, v2=0),
    Rec(["Shipment", "new one"], id=NEW | 5, alt=0, v1=0, v2=0),
    Rec(["Secret", None], id=EXCLUDED | 7, alt=0, v1=0, v2=0),
    Rec(["Order Line", None], id=102, alt=0, v1=0, v2=0),
    Rec([None, None], present=0, stale=True, id=103, alt=0, v1=0, v2=0),
]
ATTRIBUTES = [
    Rec(["CustNo", "Number", "pk"], id=200, owner=0),
    Rec([None, "Name", None], id=201, owner=0),
    Rec(["OrderNo", "Number", None], id=NEW | 9, owner=1),
    Rec(["Code", "Code", None], id=202, owner=3),
    Rec(["Date", "Date", None], id=203, owner=2),
    Rec(["ShipNo", "Number", "k"], id=NEW | 11, owner=2),
    Rec(["Hidden", "Hidden", None], id=EXCLUDED | 1, owner=0),
    Rec([None, None, None], present=0, stale=True, id=204, owner=4),
    Rec(["", "LineNo", None], id=205, owner=4),
]
# (arrow, entity, entity-attribute)
FIRST = [(0, 1, 2), (2, 0, -1), (-1, 0, 0), (1, 4, -1), (1, 4, 8), (2, 2, 4), (0, 0, 1), (1, 1, -1)]
# (arrow, activity, entity, usage byte, role letter)
SECOND = [(0, 0, 1, 0xA3, "I"), (1, 2, 4, 0x05, "O"), (0, 1, 0, 0x02, "C"), (-1, 0, 0, 0x5F, "I"),
          (2, 3, 2, 0x01, "M"), (0, 5, 1, 0x04, "O")]
# (arrow, activity, entity-attribute, usage byte, role letter)
THIRD = [(0, 0, 2, 0xF4, "I"), (0, 1, 0, 0x01, "C"), (0, 1, 1, 0x06, "C"), (-1, 1, 0, 0x77, "I"),
         (2, 3, 5, 0x97, "O"), (0, 0, 0, 0x02, "O"), (1, 2, 3, 0x01, "I"), (1, 2, 6, 0x01, "O")]
# What the tests assign: entity index -> (alt id, value 1, value 2); attribute index ->
# (value, alt id, 16-bit value).
ASSIGNED_ENTITIES = {2: (500, 7, 8)}
ASSIGNED_ATTRIBUTES = {2: (4242, 600, 9), 5: (1, 700, 2)}


class Model:
    def __init__(self, magic, header_text, activities, arrows, entities, attributes, first,
                 second, third, version=1):
        self.magic, self.version, self.header_text = magic, version, header_text
        self.activities, self.arrows = activities, arrows
        self.entities, self.attributes = entities, attributes
        self.first, self.second, self.third = first, second, third


def slots(rec, count, written):
    """The record's text slots as the file holds them."""
    out = []
    for t in range(count):
        text = rec.texts[t]
        if written and rec.present:
            out.append(1 if text is not None else 0)
        elif rec.present:
            out.append(STALE + 16 * t if text is not None else 0)
        else:
            out.append(STALE + 16 * t if rec.stale else 0)
    return out


def texts_of(records, written):
    out = b""
    for rec in records:
        if rec.present:
            for text in rec.texts:
                if text is not None:
                    out += counted(text)
    return out


def activity(rec, written):
    present = rec.present & 0x7F if written else rec.present
    extra = rec.f.get("extra", b"\0" * 5)
    return struct.pack("<IIhB", *slots(rec, 2, written), rec.f["parent"], present) + extra


def arrow(rec, written):
    present = rec.present & 0x7F if written else rec.present
    return struct.pack("<IIB", *slots(rec, 2, written), present) + rec.f.get("extra", b"\0" * 7)


def entity(rec, written, assigned):
    alt, v1, v2 = assigned or (rec.f["alt"], rec.f["v1"], rec.f["v2"])
    return (struct.pack("<IIIihhB", *slots(rec, 2, written), rec.f["id"], alt, v1, v2, rec.present)
            + rec.f.get("extra", b"\0" * 11))


def attribute(rec, written, assigned):
    value, alt, v16 = assigned or (0, 0, 0)
    body = struct.pack("<III", *slots(rec, 3, written)) + b"\xee" * 8
    body += struct.pack("<IiihhB", rec.f["id"], value, alt, rec.f["owner"], v16, rec.present)
    return body + b"\x5a" * (64 - len(body))


def usages(model):
    """The usage bytes of the second and third arrays once the association list is built."""
    second = [s[3] & 0x0F for s in model.second]
    third = [t[3] & 0x0F for t in model.third]
    for s_arrow, s_act, s_ent, s_byte, s_letter in model.second:
        if s_arrow == -1:
            continue
        s_usage = s_byte & 0x0F
        for i, (t_arrow, t_act, t_attr, _, t_letter) in enumerate(model.third):
            if (t_arrow == s_arrow and t_act == s_act and t_letter == s_letter and t_attr != -1
                    and model.attributes[t_attr].f["owner"] == s_ent):
                third[i] = (third[i] & 0x0F) | (s_usage << 4)
    return second, third


def assoc_list_length(model):
    """How many entries the association list gets (only whether it is empty matters here)."""
    return sum(1 for t in model.third if t[0] != -1) + sum(1 for s in model.second if s[0] != -1) \
        + sum(1 for f in model.first if f[0] != -1)


def zlx(model, written=False, assigned_entities=None, assigned_attributes=None):
    assigned_entities = assigned_entities or {}
    assigned_attributes = assigned_attributes or {}
    if written:
        magic = {"ZLtoKD": "KDtoZL", "ZLtoAO": "AOtoZL"}[model.magic]
    else:
        magic = model.magic
    out = magic.encode("ascii")[:6].ljust(6, b"\0") + b"\0" + struct.pack("<H", model.version)
    arrays = [model.activities, model.arrows, model.first, model.second, model.third,
              model.entities, model.attributes]
    if written:
        header_slots = [1 if a else 0 for a in arrays] + [1, 1, 1 if any(
            r[0] != -1 for r in model.first + model.second + model.third) else 0]
    else:
        header_slots = [STALE + 0x100 * i for i in range(10)]
    out += struct.pack("<10I", *header_slots) + struct.pack("<7i", *(len(a) for a in arrays))
    out += counted(model.header_text)
    out += b"".join(activity(r, written) for r in model.activities) + texts_of(model.activities, written)
    out += b"".join(arrow(r, written) for r in model.arrows) + texts_of(model.arrows, written)
    out += b"".join(entity(r, written, assigned_entities.get(i))
                    for i, r in enumerate(model.entities)) + texts_of(model.entities, written)
    out += b"".join(attribute(r, written, assigned_attributes.get(i))
                    for i, r in enumerate(model.attributes)) + texts_of(model.attributes, written)
    out += b"".join(struct.pack("<hhh", *f) + b"\x99\x98" for f in model.first)
    second_usage, third_usage = usages(model) if written else (
        [s[3] for s in model.second], [t[3] for t in model.third])
    out += b"".join(struct.pack("<hhhBc", s[0], s[1], s[2], u, s[4].encode())
                    for s, u in zip(model.second, second_usage))
    out += b"".join(struct.pack("<hhhBc", t[0], t[1], t[2], u, t[4].encode())
                    for t, u in zip(model.third, third_usage))
    return out


def orders(magic="ZLtoKD"):
    return Model(magic, "Orders model", ACTIVITIES, ARROWS, ENTITIES, ATTRIBUTES, FIRST, SECOND,
                 THIRD)


def plain(magic="ZLtoAO", version=1):
    return Model(magic, "h", [], [], [], [], [], [], [], version=version)


# ---- damaged files ----------------------------------------------------------------------------

HEADER_AT = 9
COUNTS_AT = HEADER_AT + 40
TEXT_AT = HEADER_AT + 68


def patched(data, at, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, at, value)
    return bytes(data)


def record_offsets(model):
    """Where each array of the input file starts."""
    at = TEXT_AT + len(counted(model.header_text))
    starts = {}
    for name, records, size in (("activities", model.activities, 16), ("arrows", model.arrows, 16),
                                ("entities", model.entities, 32),
                                ("attributes", model.attributes, 64)):
        starts[name] = at
        at += size * len(records) + len(texts_of(records, False))
    for name, records in (("first", model.first), ("second", model.second),
                          ("third", model.third)):
        starts[name] = at
        at += 8 * len(records)
    return starts


def corrupt_files():
    model = orders()
    good = zlx(model)
    at = record_offsets(model)
    count = lambda i: COUNTS_AT + 4 * i
    yield "count_beyond_file", patched(good, count(0), "<i", 0x7FFFFFFF)
    yield "count_negative", patched(good, count(6), "<i", -1)
    yield "count_one_too_many", patched(good, count(4), "<i", len(THIRD) + 1)
    yield "header_text_empty_count", patched(good, TEXT_AT, "<H", 0)
    yield "header_text_beyond_file", patched(good, TEXT_AT, "<H", 0xFFFF)
    yield "header_text_unterminated", patched(good, TEXT_AT + len(counted("Orders model")) - 1,
                                              "<B", ord("!"))
    yield "activity_parent_past_end", patched(good, at["activities"] + 16 * 3 + 8, "<h", 6)
    yield "activity_parent_below_none", patched(good, at["activities"] + 8, "<h", -2)
    yield "attribute_owner_past_end", patched(good, at["attributes"] + 64 * 1 + 32, "<h", 6)
    for name, fields in (("first", ((0, 4), (2, 6), (4, 9))),
                         ("second", ((0, 4), (2, 6), (4, 6))),
                         ("third", ((0, 4), (2, 6), (4, 9)))):
        for offset, value in fields:
            yield f"{name}_field{offset}_past_end", patched(good, at[name] + 8 + offset, "<h", value)
    # A text slot that promises a text the file does not hold.
    yield "text_missing", good[:-8 * (len(FIRST) + len(SECOND) + len(THIRD))][:-3]


# ---- ".eax" files -----------------------------------------------------------------------------

# The records the tests append, in order: ("ent", name, second, v1, v2, v3) or
# ("ea", t1, t2, t3, t4, v1, v2, v3, v4).
EAX_RECORDS = [
    ("ent", "Customer", "Kunde", 1, 2, 3),
    ("ea", "CustNo", None, "Number", "pk", 10, -20, 30, 40),
    ("ent", "Order", None, -1, 0, 7),
    ("ea", None, None, None, None, 0, 0, 0, 0),
    ("ea", "Qty", "Quantity", None, "x", 1, 2, 3, 2147483647),
]


def eax(mode, records):
    magic = b"EAtoZL\0" if mode == 0 else b"AAtoZL\0"
    ents = sum(1 for r in records if r[0] == "ent")
    out = magic + struct.pack("<HII", 0, ents, len(records) - ents)
    for r in records:
        texts, values = (r[1:3], r[3:]) if r[0] == "ent" else (r[1:5], r[5:])
        out += struct.pack("<B", 0 if r[0] == "ent" else 1)
        out += struct.pack(f"<{len(texts)}I", *(0 if t is None else 1 for t in texts))
        out += struct.pack(f"<{len(values)}i", *values)
        out += b"".join(counted(t) for t in texts if t is not None)
    return out


def fixtures():
    yield "orders.zlx", zlx(orders())
    yield "orders.written.zlx", zlx(orders(), written=True)
    yield "orders.assigned.zlx", zlx(orders(), written=True, assigned_entities=ASSIGNED_ENTITIES,
                                     assigned_attributes=ASSIGNED_ATTRIBUTES)
    yield "plain.zlx", zlx(plain())
    yield "plain.written.zlx", zlx(plain(), written=True)
    yield "newer.zlx", zlx(plain("ZLtoKD", version=2))
    yield "older.zlx", zlx(plain("ZLtoKD", version=0))
    yield "processed.zlx", zlx(plain("KDtoZL"))
    yield "processed_alt.zlx", zlx(plain("AOtoZL"))
    yield "foreign.zlx", zlx(plain("XXtoYY"))
    for name, data in corrupt_files():
        yield f"corrupt_{name}.zlx", data
    yield "records.eax", eax(0, EAX_RECORDS)
    yield "empty_mode5.eax", eax(5, [])


# ---- fuzz seeds -------------------------------------------------------------------------------

def eax_ops(records):
    """The fuzz target's operation language: per record a tag byte (0 entity, 1 attribute), a
    byte of which texts are given (bit k: text k), then each given text as a u8 length and its
    bytes, then the values as i32."""
    out = b""
    for r in records:
        texts, values = (r[1:3], r[3:]) if r[0] == "ent" else (r[1:5], r[5:])
        out += bytes([0 if r[0] == "ent" else 1])
        out += bytes([sum(1 << k for k, t in enumerate(texts) if t is not None)])
        for t in texts:
            if t is not None:
                out += bytes([len(t)]) + t.encode("cp1252")
        out += struct.pack(f"<{len(values)}i", *values)
    return out


def seeds():
    yield "fuzz_zlx_read", "orders.zlx", zlx(orders())
    yield "fuzz_zlx_read", "orders_alt.zlx", zlx(orders("ZLtoAO"))
    yield "fuzz_zlx_read", "plain.zlx", zlx(plain())
    yield "fuzz_zlx_read", "newer.zlx", zlx(plain("ZLtoKD", version=2))
    for name, data in corrupt_files():
        yield "fuzz_zlx_read", f"corrupt_{name}.zlx", data
    yield "fuzz_eax_write", "records", b"\x00" + eax_ops(EAX_RECORDS)
    yield "fuzz_eax_write", "mode5_empty", b"\x05"


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--seeds":
        for target, name, data in seeds():
            folder = os.path.join(sys.argv[2], target)
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        return
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in fixtures():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
