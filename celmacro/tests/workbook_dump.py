#!/usr/bin/python3
"""Reads workbooks with independent programs and prints what they find, for
celmacro's end-to-end tests: openpyxl for the cells, formats, columns, rows,
page set-up and pictures, and (with --csv) LibreOffice's conversion of each
workbook to CSV for the cell texts.

    workbook_dump.py [--csv SCRATCH] BOOK.xlsx...

One line per fact: "<folder>/<book name>:<key>\t<value>" (the books of a
test often share a name, in folders of their own).  With --csv, LibreOffice
runs headless from an argument vector with SCRATCH as its home and profile,
under a time limit.
"""
import csv
import os
import shutil
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils import get_column_letter

SOFFICE = "/usr/bin/soffice"
SOFFICE_TIME_LIMIT_S = 240
EMU_PER_PIXEL = 9525


def label(path):
    return os.path.basename(os.path.dirname(os.path.abspath(path))) + "/" + os.path.basename(path)


def out(book, key, value):
    text = str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")
    print("%s:%s\t%s" % (book, key, text))


def colour(c):
    if c is None:
        return "none"
    if c.type == "rgb":
        return c.rgb
    if c.type == "indexed":
        return "indexed:%d" % c.indexed
    if c.type == "theme":
        return "theme:%d" % c.theme
    return "auto"


def column_chars(stored):
    """The width in characters that a stored column width shows as."""
    px = int(round(stored * 7))
    return px / 12.0 if px < 12 else (px - 5) / 7.0


def dump_cells(book, ws):
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            ref = cell.coordinate
            out(book, ref + ".type", cell.data_type)
            out(book, ref + ".value", "" if cell.value is None else cell.value)
            f = cell.font
            out(book, ref + ".font", "%s|%s|b%d|i%d|u%s|%s" % (
                f.name, f.sz, bool(f.b), bool(f.i), f.u or "none", colour(f.color)))
            a = cell.alignment
            out(book, ref + ".align", "%s|%s|wrap%d|shrink%d" % (
                a.horizontal or "general", a.vertical or "bottom",
                bool(a.wrap_text), bool(a.shrink_to_fit)))
            fill = cell.fill
            out(book, ref + ".fill", "%s|%s|%s" % (
                fill.fill_type or "none", colour(fill.fgColor), colour(fill.bgColor)))
            b = cell.border
            out(book, ref + ".border", "|".join(
                side.style or "none" for side in (b.left, b.top, b.bottom, b.right)))
            out(book, ref + ".numfmt", cell.number_format)


def dump_drawing_sizes(book, path):
    """Picture sizes as displayed, from the drawing part itself."""
    ns = {"xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
          "a": "http://schemas.openxmlformats.org/drawingml/2006/main"}
    with zipfile.ZipFile(path) as z:
        names = sorted(n for n in z.namelist() if n.startswith("xl/drawings/drawing"))
        for name in names:
            root = ET.fromstring(z.read(name))
            for i, anchor in enumerate(root):
                ext = anchor.find(".//xdr:pic/xdr:spPr/a:xfrm/a:ext", ns)
                if ext is not None:
                    out(book, "picture.%d.size" % i, "%dx%d" % (
                        round(int(ext.get("cx")) / EMU_PER_PIXEL),
                        round(int(ext.get("cy")) / EMU_PER_PIXEL)))
                out(book, "picture.%d.editAs" % i, anchor.get("editAs") or "twoCell")


def dump_book(path):
    book = label(path)
    wb = openpyxl.load_workbook(path)
    out(book, "sheets", len(wb.worksheets))
    ws = wb.worksheets[0]
    out(book, "title", ws.title)
    dump_cells(book, ws)
    for key, dim in sorted(ws.column_dimensions.items()):
        if dim.width is not None and dim.customWidth:
            for col in range(dim.min or 1, (dim.max or dim.min or 1) + 1):
                out(book, "col.%s.width" % get_column_letter(col), "%.2f" % column_chars(dim.width))
    for r, dim in sorted(ws.row_dimensions.items()):
        if dim.height is not None:
            out(book, "row.%d.height" % r, "%g" % dim.height)
    ps = ws.page_setup
    out(book, "page.orientation", ps.orientation or "default")
    pr = ws.sheet_properties.pageSetUpPr
    out(book, "page.fitToPage", bool(pr is not None and pr.fitToPage))
    out(book, "page.fitToWidth", ps.fitToWidth if ps.fitToWidth is not None else 1)
    out(book, "page.fitToHeight", ps.fitToHeight if ps.fitToHeight is not None else 1)
    for i, image in enumerate(ws._images):
        f = image.anchor._from
        out(book, "picture.%d.from" % i, "%s%d+%d+%d" % (
            get_column_letter(f.col + 1), f.row + 1, f.colOff // EMU_PER_PIXEL,
            f.rowOff // EMU_PER_PIXEL))
        out(book, "picture.%d.pixels" % i, "%dx%d" % (image.width, image.height))
    out(book, "pictures", len(ws._images))
    dump_drawing_sizes(book, path)


def dump_csv(paths, scratch):
    # Copies under names of their own, since LibreOffice names each CSV after
    # its workbook.
    indir = os.path.join(scratch, "in")
    outdir = os.path.join(scratch, "csv")
    os.makedirs(indir, exist_ok=True)
    os.makedirs(outdir, exist_ok=True)
    copies = []
    for n, path in enumerate(paths):
        copy = os.path.join(indir, "book%d.xlsx" % n)
        shutil.copyfile(path, copy)
        copies.append(copy)
    env = dict(os.environ, HOME=scratch)
    argv = [SOFFICE, "-env:UserInstallation=file://" + os.path.join(scratch, "profile"),
            "--headless", "--norestore", "--convert-to",
            "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", outdir] + copies
    subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=SOFFICE_TIME_LIMIT_S, check=False)
    for n, path in enumerate(paths):
        book = label(path)
        converted = os.path.join(outdir, "book%d.csv" % n)
        if not os.path.exists(converted):
            out(book, "csv", "missing")
            continue
        out(book, "csv", "converted")
        with open(converted, encoding="utf-8", newline="") as f:
            for r, row in enumerate(csv.reader(f), start=1):
                for c, text in enumerate(row, start=1):
                    if text != "":
                        out(book, "csv.%s%d" % (get_column_letter(c), r), text)


def main(args):
    scratch = None
    if len(args) >= 2 and args[0] == "--csv":
        scratch, args = args[1], args[2:]
    for path in args:
        dump_book(path)
    if scratch is not None:
        dump_csv(args, scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
