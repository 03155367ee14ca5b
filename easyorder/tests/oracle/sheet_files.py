#!/usr/bin/python3
"""Reads what the easy-order measurement sheet leaves behind, with Python's
own readers rather than the program's codec, and prints one fact a line:

  sheet_files.py tan FILE    a data set (".tan") decoded with struct from
                             its byte table: little-endian shorts and
                             floats, names of 12 and codes of 8 bytes
      name TEXT / counts ITEMS VALUES CURRENT / flags POSITION...
      item N KIND MARK NAME CODE BASE PITCH / value N POSITION VALUE
      (values other than 0 only) / end CLOSING
  sheet_files.py book FILE   the exported workbook read with openpyxl
      cell REF VALUE (numbers as %g, trailing blanks cut)

Exits 77 when openpyxl is not installed (the book is then not read), 1 for
a file shorter than its counts say.
"""
import struct
import sys


def tan(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 0

    def take(fmt):
        nonlocal at
        size = struct.calcsize(fmt)
        if at + size > len(data):
            print("short at %d" % at)
            sys.exit(1)
        values = struct.unpack_from(fmt, data, at)
        at += size
        return values

    (marker,) = take("<h")
    (name,) = take("<12s")
    items, per, current = take("<3h")
    print("marker %d" % marker)
    print("name %s" % name.decode("latin-1").rstrip())
    print("counts %d %d %d" % (items, per, current))
    flags = take("<%dh" % per)
    print("flags %s" % " ".join(str(i + 1) for i, f in enumerate(flags) if f))
    kinds = take("<%dh" % items)
    marks = take("<%dh" % items)
    names = [take("<12s")[0] for _ in range(items)]
    codes = [take("<8s")[0] for _ in range(items)]
    bases = take("<%df" % items)
    pitches = take("<%df" % items)
    record = {2: 22, 3: 42, 4: 32, 5: 138, 6: 736}
    for i in range(items):
        print("item %d %d %d %s %s %g %g" % (
            i + 1, kinds[i], marks[i], names[i].decode("latin-1").rstrip(),
            codes[i].decode("latin-1").rstrip(), bases[i], pitches[i]))
        values = take("<%df" % per)
        for p, v in enumerate(values):
            if v != 0:
                print("value %d %d %g" % (i + 1, p + 1, v))
        take("<%ds" % record.get(kinds[i], 0))
    (closing,) = take("<h")
    print("end %d" % closing)


def book(path):
    try:
        import openpyxl
        from openpyxl.utils import get_column_letter
    except ImportError:
        sys.exit(77)
    ws = openpyxl.load_workbook(path).active
    for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            if isinstance(value, float):
                value = "%g" % value
            print("cell %s%d %s" % (get_column_letter(cell.column), cell.row,
                                    str(value).rstrip()))


if __name__ == "__main__":
    {"tan": tan, "book": book}[sys.argv[1]](sys.argv[2])
