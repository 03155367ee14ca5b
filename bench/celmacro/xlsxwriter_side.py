#!/usr/bin/python3
"""The comparison side of the celmacro benchmark: python3-xlsxwriter writes
the cells and formats that the benchmark's script gives celmacro.

    xlsxwriter_side.py OUT.xlsx
"""
import os
import sys

import xlsxwriter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sheet_data  # noqa: E402


def main(path):
    heading, rows = sheet_data.table()
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Check sheet")
    sheet.set_landscape()
    sheet.fit_to_pages(1, 0)
    for c, width in enumerate(sheet_data.WIDTHS):
        sheet.set_column(c, c, width)
    head = book.add_format({"bold": True, "align": "center", "pattern": 1,
                            "bg_color": "#C0C0C0", "border": 1})
    text = book.add_format({"bottom": 7})
    number = book.add_format({"bottom": 7, "num_format": "0.00_ "})
    for c, title in enumerate(heading):
        sheet.write_string(1, c, title, head)
    for r, (no, name, values) in enumerate(rows, start=2):
        sheet.write_number(r, 0, no, text)
        sheet.write_string(r, 1, name, text)
        for c, v in enumerate(values, start=2):
            sheet.write_number(r, c, v, number)
    book.close()


if __name__ == "__main__":
    main(sys.argv[1])
