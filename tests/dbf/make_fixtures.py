#!/usr/bin/python3
# Writes the golden legacy tables beside this script with an independent writer (Debian's
# python3-dbf). Run once by hand after changing it; the tests read the committed files.
#   apt-get install -y python3-dbf && /usr/bin/python3 tests/dbf/make_fixtures.py
import datetime
import os
import dbf

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
os.makedirs(HERE, exist_ok=True)


def path(name):
    return os.path.join(HERE, name)


def remove(*names):
    for name in names:
        if os.path.exists(path(name)):
            os.remove(path(name))


def dbase3(name, codepage):
    remove(name + ".dbf", name + ".dbt")
    table = dbf.Table(path(name + ".dbf"),
                      "NAME C(20); AGE N(3,0); PRICE N(8,2); BORN D; ALIVE L; NOTES M",
                      dbf_type="db3", codepage=codepage)
    table.open(dbf.READ_WRITE)
    table.append(("Jos\u00e9 M\u00fcller", 42, 1234.5, datetime.date(1980, 2, 29), True,
                  "Caf\u00e9 r\u00e9sum\u00e9\r\nsecond line"))
    table.append(("Gone", 1, 1, datetime.date(2000, 1, 1), False, "deleted"))
    table.append(("Blank", None, None, None, None, None))
    table.append(("Last", 7, -0.25, datetime.date(1999, 12, 31), False, "x" * 700))
    dbf.delete(table[1])
    table.close()


def foxpro(name, kind):
    remove(name + ".dbf", name + ".fpt")
    specs = "NAME C(20); AGE N(3,0); PRICE N(8,2); BORN D; ALIVE L; NOTES M"
    if kind == "vfp":
        # The nullable fields come first: this writer numbers null-flag bits by field position,
        # Visual FoxPro by nullable field, and only leading nullable fields agree on both.
        specs = "NICK C(10) NULL; HIRED D NULL; " + specs + "; COUNT I; COST Y; STAMP T; RATIO B"
    table = dbf.Table(path(name + ".dbf"), specs, dbf_type=kind, codepage="cp1252")
    table.open(dbf.READ_WRITE)
    first = ["Jos\u00e9 M\u00fcller", 42, 1234.5, datetime.date(1980, 2, 29), True,
             "Caf\u00e9 r\u00e9sum\u00e9"]
    second = ["Gone", 1, 1, datetime.date(2000, 1, 1), False, "deleted"]
    third = ["Blank", None, None, None, None, None]
    if kind == "vfp":
        first = ["Pepe", dbf.Null] + first + [-123456, 12.25, datetime.datetime(2001, 9, 8, 7, 6, 5), 2.5]
        second = ["x", None] + second + [1, 1, datetime.datetime(2000, 1, 1), 1.0]
        third = [dbf.Null, datetime.date(2010, 5, 6)] + third + [0, 0, None, 0.0]
    for row in (first, second, third):
        table.append(tuple(row))
    dbf.delete(table[1])
    table.close()


def group_table():
    remove("people.dbf", "people.dbt")
    table = dbf.Table(path("people.dbf"), "NAME C(30); GROUP C(20); ID N(6,0)", dbf_type="db3",
                      codepage="cp1252")
    table.open(dbf.READ_WRITE)
    for number, (name, group) in enumerate([("Ann", "Choir"), ("Bob", "Elders"), ("Cy", "")], 1):
        table.append((name, group, number))
    table.close()


dbase3("dbase3", "cp1252")
dbase3("dos437", "cp437")
dbase3("dos850", "cp850")
foxpro("foxpro", "fp")
foxpro("visualfox", "vfp")
group_table()


# ---- written byte by byte from the format description: python3-dbf cannot write dBase IV,
# and the damaged files are copies of good ones with one part spoiled.
import struct


def dbase4():
    fields = [("NAME", "C", 12, 0), ("QTY", "N", 5, 0), ("NOTE", "M", 10, 0)]
    block_size = 1024
    memos = [b"short note", ("Ni\u00f1o " * 300).encode("cp850")]
    memo = bytearray(block_size)
    struct.pack_into("<I", memo, 0, 1 + 2 + 2)
    memo[8:16] = b"DBASE4\0\0"
    struct.pack_into("<H", memo, 20, block_size)
    pointers = []
    for text in memos:
        pointers.append(len(memo) // block_size)
        block = b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text
        memo += block + bytes(-len(block) % block_size)
    rows = [(b" ", "Ni\u00f1a", "17", pointers[0]), (b"*", "Deleted", "2", 0),
            (b" ", "Empty", "", 0), (b" ", "Long", "-3", pointers[1])]
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = bytearray(struct.pack("<B3BIHH", 0x8B, 126, 12, 14, len(rows), header_length, record_length))
    out += bytes(32 - len(out))
    out[29] = 0x02  # code page 850
    for name, kind, length, decimals in fields:
        out += name.encode().ljust(11, b"\0") + kind.encode() + bytes(4) + bytes([length, decimals]) + bytes(14)
    out += b"\r"
    for mark, name, qty, pointer in rows:
        out += mark + name.encode("cp850").ljust(12) + qty.encode().rjust(5)
        out += (str(pointer).encode().rjust(10) if pointer else b" " * 10)
    out += b"\x1a"
    open(path("dbase4.dbf"), "wb").write(out)
    open(path("dbase4.dbt"), "wb").write(memo)


def damaged():
    good = bytearray(open(path("dbase3.dbf"), "rb").read())
    memo = open(path("dbase3.dbt"), "rb").read()
    header_length = struct.unpack_from("<H", good, 8)[0]
    record_length = struct.unpack_from("<H", good, 10)[0]
    notes = header_length + 1 + 20 + 3 + 8 + 8 + 1  # NOTES of the first record

    def write(name, data, with_memo=True):
        remove(name + ".dbf", name + ".dbt")
        open(path(name + ".dbf"), "wb").write(data)
        if with_memo:
            open(path(name + ".dbt"), "wb").write(memo)

    spoiled = bytearray(good); struct.pack_into("<H", spoiled, 8, 0xFFF0)
    write("header_past_end", spoiled)
    spoiled = bytearray(good); struct.pack_into("<I", spoiled, 4, 0x7FFFFFFF)
    write("count_past_end", spoiled)
    spoiled = bytearray(good); spoiled[notes:notes + 10] = b"    999999"
    write("memo_past_end", spoiled)
    write("truncated", good[:20])
    spoiled = bytearray(good); spoiled[0] = 0x99
    write("unknown_version", spoiled)
    write("memo_missing", good, with_memo=False)
    spoiled = bytearray(good); spoiled[32 + 16] = 250  # NAME longer than the record
    write("fields_past_record", spoiled)
    assert record_length > 0

    d4 = open(path("dbase4.dbf"), "rb").read()
    d4memo = bytearray(open(path("dbase4.dbt"), "rb").read())
    struct.pack_into("<I", d4memo, 1024 + 4, 0x7FFFFFF0)
    remove("memo_length_past_end.dbf", "memo_length_past_end.dbt")
    open(path("memo_length_past_end.dbf"), "wb").write(d4)
    open(path("memo_length_past_end.dbt"), "wb").write(d4memo)


dbase4()
damaged()
