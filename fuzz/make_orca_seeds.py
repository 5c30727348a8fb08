#!/usr/bin/env python3
"""Writes the seeds of fuzz_orca_library and fuzz_orca_source into fuzz/seeds/ (run from the
repository root): library files written by this independent writer of the format in
outside/orca/README.md, some damaged, and DataWindow sources, one sound and some broken."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")


def entry(kind, name, created, comment, source, obj):
    return (struct.pack("<BB", kind, len(name)) + name + struct.pack("<IH", created, len(comment))
            + comment + struct.pack("<I", len(source)) + source + struct.pack("<I", len(obj)) + obj)


def library(comment, entries):
    return (b"KDLB" + struct.pack("<HHH", 1, 0, len(comment)) + comment
            + struct.pack("<I", len(entries)) + b"".join(entries))


SOURCE = (
    b'release 6;\n'
    b'datawindow(units=1 color=16777215  processing=0)\n'
    b'table(column=(type=long update=yes name=ID dbname="EMP.ID"    )\n'
    b'column=(type=char(20) update=yes name=NAME dbname="EMP.NAME"  initial= " " '
    b'validationmsg= "Say ~"who~" ~~" values= "Ann\tA/Bob\tB/"   )\n'
    b'retrieve="PBSELECT(TABLE(NAME=~"EMP~") COLUMN(NAME=~"EMP.ID~") COLUMN(NAME=~"EMP.NAME~") )"'
    b'  update="EMP" updatewhere=1 updatekeyinplace=no )\n'
    b'text( band= header alignment= "1" text= "Id" border= "0" color="0" x= "10" y= "10" '
    b'height= "20" width= "40"  font.face="Arial" font.height="-10" background.mode="1")\n'
    b'column( band= detail id= 1 alignment= "1" tabsequence= 10 border= "0" color="0" x= "10" '
    b'y= "10" height= "17" width= "40"   format= "[general]" name=ID   edit.autoselect= yes '
    b'edit.case= any background.mode= "1")\n'
    b'text( band= header alignment= "0" text= "Name" border= "0" color="0" x= "60" y= "10" '
    b'height= "20" width= "140"  background.mode="1")\n'
    b'column( band= detail id= 2 alignment= "0" tabsequence= 20 border= "0" color="0" x= "60" '
    b'y= "10" height= "17" width= "140"   format= "[general]" name=NAME   ddlb.limit= 20 '
    b'ddlb.case= upper background.mode= "1")\n'
    b'detail (height= 37)\n'
    b'header (height= 40)\n')


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    libs = os.path.join(ROOT, "fuzz_orca_library")
    app = entry(0, b"kadmoapp", 100, b"", b"application kadmoapp\nend application\n",
                b"application kadmoapp\n")
    dw = entry(1, b"d_emp", 200, b"{{Harnwick generated Entry}} staff", SOURCE,
               b"release 6\ndatawindow\n")
    write(libs, "empty.pbl", library(b"{{Kadmo created dodudo}}", []))
    write(libs, "application.doz", library(b"Application library", [app]))
    write(libs, "two_entries.pbl", library(b"", [app, dw]))
    write(libs, "same_name_other_type.pbl",
          library(b"", [app, entry(1, b"KADMOAPP", 1, b"", b"x", b"")]))
    whole = library(b"", [app, dw])
    write(libs, "cut.pbl", whole[:len(whole) // 2])
    write(libs, "duplicate.pbl", library(b"", [app, app]))
    # Two names that differ only in the case of accented letters, one name twice; and many
    # entries whose names are all different.
    write(libs, "accented_duplicate.pbl",
          library(b"", [entry(1, b"d_\xc9t\xe9", 1, b"", b"", b""),
                        entry(1, b"D_\xe9T\xc9", 2, b"", b"", b"")]))
    write(libs, "many_entries.pbl",
          library(b"", [entry(i % 2, b"e_%d" % i, i, b"", b"s", b"o") for i in range(300)]))
    write(libs, "long_source_length.pbl", whole[:30] + b"\xff\xff\xff\x7f" + whole[34:])

    sources = os.path.join(ROOT, "fuzz_orca_source")
    write(sources, "tabular.srd", SOURCE)
    write(sources, "unclosed_quote.srd", SOURCE[:-60])
    write(sources, "bad_escape.srd", SOURCE.replace(b"~~", b"~x"))
    write(sources, "no_release.srd", SOURCE[SOURCE.index(b"\n") + 1:])
    write(sources, "wrong_id.srd", SOURCE.replace(b"id= 2", b"id= 9"))


if __name__ == "__main__":
    main()
