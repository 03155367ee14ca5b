#!/usr/bin/python3
"""Reads the workbook of the variable size table back with openpyxl and
prints one fact a line:

  REF VALUE        every cell with a value (numbers as %g)
  bold REF 0|1     the font of each cell of row 3
  last ROWS COLS   the last row and column that hold anything
"""
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def main(path):
    ws = openpyxl.load_workbook(path).active
    last_row = last_column = 0
    for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
        for cell in row:
            ref = "%s%d" % (get_column_letter(cell.column), cell.row)
            if cell.value is not None:
                value = cell.value
                if isinstance(value, float):
                    value = "%g" % value
                print("%s %s" % (ref, str(value).strip()))
                last_row = max(last_row, cell.row)
                last_column = max(last_column, cell.column)
            if cell.row == 3:
                print("bold %s %d" % (ref, 1 if cell.font.b else 0))
    print("last %d %d" % (last_row, last_column))


if __name__ == "__main__":
    main(sys.argv[1])
