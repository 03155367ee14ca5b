#!/usr/bin/python3
"""Reads grading's byte records with Python's struct, from the layouts as
written down (not from the program's code), and prints what it found one
fact a line.

  records_reader.py sheet PATH   a check-sheet data set
  records_reader.py sheetexact PATH   the same, values to nine digits
  records_reader.py notebook PATH   an item notebook: its header and the
                                 records each page counts
  records_reader.py grn PATH     a grading file: the data set's length, the
                                 group count, box, table and every entry
  records_reader.py pitch PATH   a pitch file: its header and every record
                                 that is not empty
  records_reader.py point PATH   a grading point's stored parts, framed as
                                 u16 count-part length, the count part,
                                 u16 coordinate-part length, the coordinate
                                 part
"""
import struct
import sys

HEAD_BYTES = {2: 22, 3: 42, 4: 32, 5: 138, 6: 736}


def sheet(path, number="%g"):
    data = open(path, "rb").read()
    print("length %d" % len(data))
    flag, = struct.unpack_from("<h", data, 0)
    title = data[2:14]
    n, m, reserved = struct.unpack_from("<hhh", data, 14)
    print("head %d %s %d %d %d" % (flag, title.hex(), n, m, reserved))
    at = 20
    flags = struct.unpack_from("<%dh" % m, data, at)
    at += 2 * m
    print("sizeflags %s" % " ".join(str(v) for v in flags))
    kinds = struct.unpack_from("<%dh" % n, data, at)
    compute = struct.unpack_from("<%dh" % n, data, at + 2 * n)
    names_at = at + 4 * n
    tags_at = at + 16 * n
    bases = struct.unpack_from("<%df" % n, data, at + 24 * n)
    steps = struct.unpack_from("<%df" % n, data, at + 28 * n)
    at += 32 * n
    for r in range(n):
        name = data[names_at + 12 * r:names_at + 12 * r + 12]
        tag = data[tags_at + 8 * r:tags_at + 8 * r + 8]
        values = struct.unpack_from("<%df" % m, data, at)
        at += 4 * m
        head = HEAD_BYTES.get(kinds[r], 0)
        record = data[at:at + head]
        at += head
        print("row %d %d %d %s %s %g %g %s %d %s" % (
            r + 1, kinds[r], compute[r], name.hex(), tag.hex(), bases[r], steps[r],
            ",".join(number % v for v in values), head, record.hex()))
    groups, = struct.unpack_from("<h", data, at)
    at += 2
    print("groups %d" % groups)
    print("stream %d" % at)


def point(path):
    data = open(path, "rb").read()
    count_len, = struct.unpack_from("<H", data, 0)
    counts = data[2:2 + count_len]
    coord_len, = struct.unpack_from("<H", data, 2 + count_len)
    coords = data[4 + count_len:4 + count_len + coord_len]
    positions, kind, reserved, pitch, n, m = struct.unpack_from("<6h", counts, 0)
    keys = struct.unpack_from("<%dh" % n, counts, 12)
    flags = struct.unpack_from("<%dh" % n, counts, 12 + 2 * n)
    lengths = struct.unpack_from("<%dh" % n, counts, 12 + 4 * n)
    at = 12 + 6 * n
    texts = []
    for length in lengths:
        texts.append(counts[at:at + length].decode("latin-1"))
        at += length
    print("counts %d %d %d %d %d %d" % (positions, kind, reserved, pitch, n, m))
    print("countlength %d %d" % (count_len, at))
    for r in range(n):
        print("row %d key %d flag %d text [%s]" % (r + 1, keys[r], flags[r], texts[r]))
    xy = struct.unpack_from("<%df" % (2 * positions), coords, 0)
    print("positions %s" % " ".join("%g" % v for v in xy))
    at = 8 * positions
    for r in range(n):
        amounts = struct.unpack_from("<%df" % m, coords, at)
        at += 4 * m
        print("amounts %d %s" % (r + 1, " ".join("%g" % v for v in amounts)))
    print("coordlength %d %d" % (coord_len, at))


def notebook(path):
    """Header of 300 bytes: page count, current page, first row shown, 14
    zero bytes, 20 record counts at 20, 20 titles of 12 bytes at 60; record
    n of page g (name 12, tag 8) at 300 + 600 (g - 1) + 20 (n - 1)."""
    data = open(path, "rb").read()
    print("length %d" % len(data))
    pages, current, first = struct.unpack_from("<3h", data, 0)
    print("head %d %d %d zero %d" % (pages, current, first,
                                     int(data[6:20] == bytes(14))))
    counts = struct.unpack_from("<20h", data, 20)
    for g in range(1, pages + 1):
        title = data[60 + 12 * (g - 1):60 + 12 * g]
        print("page %d %d %s" % (g, counts[g - 1], title.hex()))
        for n in range(1, counts[g - 1] + 1):
            at = 300 + 600 * (g - 1) + 20 * (n - 1)
            name, tag = struct.unpack_from("<12s8s", data, at)
            print("record %d %d %s %s" % (g, n, name.hex(), tag.hex()))


def sheet_end(data):
    """The offset of the group count behind a check-sheet data set."""
    n, m = struct.unpack_from("<hh", data, 14)
    kinds = struct.unpack_from("<%dh" % n, data, 20 + 2 * m)
    at = 20 + 2 * m + 32 * n
    for r in range(n):
        at += 4 * m + HEAD_BYTES.get(kinds[r], 0)
    return at


def grn_entry(data, at, mark):
    kind, = struct.unpack_from("<h", data, at)
    attrs = struct.unpack_from("<6h", data, at + 2)
    at += 14
    head = "%d %s" % (kind, ",".join(str(a) for a in attrs))
    def floats(k):
        return ",".join("%g" % v for v in struct.unpack_from("<%df" % k, data, at))
    if not mark and kind == 2:
        return at + 16, "line %s %s" % (head, floats(4))
    if not mark and kind == 3:
        return at + 20, "arc %s %s" % (head, floats(5))
    if not mark and kind == 7:
        n, = struct.unpack_from("<h", data, at)
        at += 2
        return at + 8 * n + 8, "curve %s n=%d %s" % (head, n, floats(2 * n + 2))
    if not mark and kind == 32:
        settings = struct.unpack_from("<5h", data, at)
        at += 10
        text = data[at:at + settings[4]].decode("latin-1")
        at += settings[4]
        return at + 36, "text %s %s [%s] %s" % (
            head, ",".join(str(v) for v in settings), text, floats(9))
    if mark and kind == 1:
        return at + 8, "point %s %s" % (head, floats(2))
    if mark and kind == 4:
        p, typ, res, pitch, n, m = struct.unpack_from("<6h", data, at)
        at += 12
        keys = struct.unpack_from("<%dh" % n, data, at)
        flags = struct.unpack_from("<%dh" % n, data, at + 2 * n)
        lengths = struct.unpack_from("<%dh" % n, data, at + 4 * n)
        at += 6 * n
        texts = []
        for k in lengths:
            texts.append(data[at:at + k].decode("latin-1"))
            at += k
        positions = struct.unpack_from("<%df" % (2 * p), data, at)
        at += 8 * p
        amounts = struct.unpack_from("<%df" % (n * m), data, at)
        at += 4 * n * m
        return at, "gpoint %s p=%d type=%d pitch=%d rows=%d sizes=%d keys=%s flags=%s texts=%s pos=%s amounts=%s" % (
            head, p, typ, pitch, n, m, keys, flags, texts,
            ",".join("%g" % v for v in positions), ",".join("%g" % v for v in amounts))
    return at, "bare %s" % head


def grn(path):
    data = open(path, "rb").read()
    print("length %d pages %d" % (len(data), len(data) // 512))
    print("flag %d" % struct.unpack_from("<h", data, 0))
    at = sheet_end(data)
    count, = struct.unpack_from("<h", data, at)
    print("groups %d at %d" % (count, at))
    if count <= 0:
        return
    box = struct.unpack_from("<4f", data, at + 2)
    print("box %s" % ",".join("%g" % v for v in box))
    table = at + 18
    for g in range(count):
        rec = data[table + 36 * g:table + 36 * (g + 1)]
        name = rec[0:8].rstrip(b"\0").decode("latin-1")
        gbox = struct.unpack_from("<4f", rec, 8)
        ne, nm, ep, eb, mp, mb = struct.unpack_from("<6h", rec, 24)
        print("group %d [%s] box %s elements %d at %d marks %d at %d" % (
            g + 1, name, ",".join("%g" % v for v in gbox), ne, (ep - 1) * 512 + eb - 1,
            nm, (mp - 1) * 512 + mb - 1))
        pos = (ep - 1) * 512 + eb - 1
        for _ in range(ne):
            pos, text = grn_entry(data, pos, False)
            print("  " + text)
        pos = (mp - 1) * 512 + mb - 1
        for _ in range(nm):
            pos, text = grn_entry(data, pos, True)
            print("  " + text)


def pitch(path):
    """Fixed records of 804 bytes, record n at n * 804; record 0 the
    header (format, 12-byte title, capacity, last used, first listed)."""
    data = open(path, "rb").read()
    print("length %d" % len(data))
    fmt, = struct.unpack_from("<h", data, 0)
    title = data[2:14]
    capacity, last, first = struct.unpack_from("<hhh", data, 14)
    print("header %d %s %d %d %d" % (fmt, title.rstrip(b" \0").decode("latin-1"),
                                     capacity, last, first))
    print("headrest %s" % ("zero" if not any(data[20:804]) else "set"))
    for n in range(1, len(data) // 804):
        rec = data[n * 804:(n + 1) * 804]
        kind, size = struct.unpack_from("<hh", rec, 0)
        if kind == 0:
            if any(rec):
                print("record %d empty-kind-with-bytes" % n)
            continue
        if kind == 1:
            values = struct.unpack_from("<200f", rec, 4)
            print("record %d amounts size %d x %s y %s" % (
                n, size, ",".join("%g" % v for v in values[:100] if v != 0),
                ",".join("%g" % v for v in values[100:] if v != 0)))
        elif kind == 2:
            xl, yl = struct.unpack_from("<hh", rec, 4)
            x = rec[8:48]
            y = rec[48:88]
            print("record %d formulas size %d %d %d [%s] [%s] rest %s" % (
                n, size, xl, yl, x.decode("latin-1"), y.decode("latin-1"),
                "zero" if not any(rec[88:]) else "set"))
        else:
            print("record %d kind %d" % (n, kind))


if __name__ == "__main__":
    {"sheet": sheet, "point": point, "notebook": notebook,
     "sheetexact": lambda path: sheet(path, "%.9g"),
     "pitch": pitch, "grn": grn}[sys.argv[1]](sys.argv[2])
