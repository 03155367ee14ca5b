#!/usr/bin/python3
"""Reads an exported check-sheet workbook back with openpyxl and, given a
scratch folder, with LibreOffice's conversion to CSV; prints one fact a
line:

  workbook_reader.py BOOK.xlsx [SCRATCH]

  cell REF VALUE          every cell with a value (numbers as %g)
  bold REF 0|1            the font of each cell of row 2
  halign REF NAME         the horizontal alignment of each cell of row 2
  fill REF RGB            the fill colour of each cell of row 2
  format REF TEXT         the number format of each number cell
  border REF T B L R      the border styles of every cell of the table
  csv REF TEXT            every cell LibreOffice's CSV holds (trailing blanks,
                          the padding of stored names, cut off)
"""
import csv
import os
import shutil
import subprocess
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def ref(cell):
    return "%s%d" % (get_column_letter(cell.column), cell.row)


def book(path):
    ws = openpyxl.load_workbook(path).active
    for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
        for cell in row:
            if cell.value is not None:
                value = cell.value
                if isinstance(value, float):
                    value = "%g" % value
                print("cell %s %s" % (ref(cell), str(value).rstrip()))
            if cell.row == 2 and cell.column <= ws.max_column:
                print("bold %s %d" % (ref(cell), 1 if cell.font.b else 0))
                print("halign %s %s" % (ref(cell), cell.alignment.horizontal))
                fill = cell.fill.fgColor.rgb if cell.fill.fill_type else "none"
                print("fill %s %s" % (ref(cell), fill))
            if isinstance(cell.value, (int, float)) and cell.column >= 4:
                print("format %s %s" % (ref(cell), cell.number_format))
            if cell.row >= 2:
                b = cell.border
                print("border %s %s %s %s %s" % (ref(cell), b.top.style, b.bottom.style,
                                                 b.left.style, b.right.style))


def libre(path, scratch):
    os.makedirs(scratch, exist_ok=True)
    copy = os.path.join(scratch, "book.xlsx")
    shutil.copyfile(path, copy)
    env = dict(os.environ, HOME=scratch)
    argv = ["/usr/bin/soffice", "-env:UserInstallation=file://" + os.path.join(scratch, "p"),
            "--headless", "--norestore", "--convert-to",
            "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", scratch, copy]
    subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=240, check=False)
    converted = os.path.join(scratch, "book.csv")
    if not os.path.exists(converted):
        print("csv missing")
        return
    with open(converted, encoding="utf-8", newline="") as f:
        for r, row in enumerate(csv.reader(f), start=1):
            for c, text in enumerate(row, start=1):
                if text != "":
                    print("csv %s%d %s" % (get_column_letter(c), r, text.rstrip()))


if __name__ == "__main__":
    book(sys.argv[1])
    if len(sys.argv) > 2:
        libre(sys.argv[1], sys.argv[2])
