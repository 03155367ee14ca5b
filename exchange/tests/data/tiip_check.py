#!/usr/bin/python3
"""Reads a TIIP DXF file and prints what the tests check, one fact a line.
ezdxf, an independent reader, loads it strictly and audits it; ezdxf keeps
no 999 comments, so the groups are also walked here, pair by pair:

  loaded 1                       the file loaded in strict mode
  audit_errors N                 errors of ezdxf's audit
  first CODE VALUE               the first two groups
  section NAME                   each section, in order
  block NAME                     each block, in order
  layer BLOCK TYPE LAYER         each entity of a block or of the ENTITIES
                                 section (BLOCK "-") not on layer 1 (SEQEND
                                 carries no layer)
  attr BLOCK TYPE TEXT           the 999 text of each POLYLINE, VERTEX, LINE
                                 and POINT ("-" none)
  linetype BLOCK TYPE VALUE      each group 6
  vertex BLOCK POLY I X Y ATTR   each vertex (POLY counts a block's polylines)
  line BLOCK X1 Y1 X2 Y2 ATTR    each LINE
  point BLOCK X Y ATTR           each POINT
  text BLOCK TEXT                each TEXT of a block
  header_text TEXT               each TEXT of the ENTITIES section
  insert NAME X Y ANGLE          each INSERT
Exit status 2 when the file does not load.
"""
import sys

import ezdxf


def groups(path):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").split("\r\n")
    for k in range(0, len(lines) - 1, 2):
        yield int(lines[k]), lines[k + 1]


def entities(path):
    """(section, block, type, [(code, value), ...]) for every entity."""
    section = block = None
    current = None
    expect_section = False
    for code, value in groups(path):
        if code == 0:
            if current is not None:
                yield current
            current = None
            if value == "SECTION":
                expect_section = True
            elif value in ("ENDSEC", "EOF"):
                section = None
            elif value == "BLOCK":
                current = (section, "?", "BLOCK", [])
            elif value == "ENDBLK":
                block = None
            else:
                current = (section, block, value, [])
            continue
        if expect_section and code == 2:
            section = value
            expect_section = False
            print("section %s" % value)
            continue
        if current is not None:
            if current[2] == "BLOCK" and code == 2:
                block = value
                current = (section, value, "BLOCK", current[3])
            current[3].append((code, value))
    if current is not None:
        yield current


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # the strict reader refused it
        print("loaded 0 %s" % type(e).__name__)
        return 2
    print("loaded 1")
    print("audit_errors %d" % len(doc.audit().errors))
    first = list(zip(range(2), groups(path)))
    for _, (code, value) in first:
        print("first %d %s" % (code, value))
    polys = {}
    for section, block, kind, tags in entities(path):
        if kind == "BLOCK":
            print("block %s" % block)
            continue
        values = {}
        for code, value in tags:
            values.setdefault(code, value)
        where = block if block is not None else "-"
        if kind != "SEQEND" and values.get(8) != "1":
            print("layer %s %s %s" % (where, kind, values.get(8)))
        attr = values.get(999, "-")
        if kind in ("POLYLINE", "VERTEX", "LINE", "POINT"):
            print("attr %s %s %s" % (where, kind, attr))
        if 6 in values:
            print("linetype %s %s %s" % (where, kind, values[6]))
        xy = lambda c: (float(values.get(c, 0)), float(values.get(c + 10, 0)))
        if kind == "POLYLINE":
            polys[where] = polys.get(where, 0) + 1
            index = 0
        elif kind == "VERTEX":
            x, y = xy(10)
            print("vertex %s %d %d %.4f %.4f %s" % (where, polys[where], index, x, y, attr))
            index += 1
        elif kind == "LINE":
            (x1, y1), (x2, y2) = xy(10), xy(11)
            print("line %s %.4f %.4f %.4f %.4f %s" % (where, x1, y1, x2, y2, attr))
        elif kind == "POINT":
            x, y = xy(10)
            print("point %s %.4f %.4f %s" % (where, x, y, attr))
        elif kind == "TEXT":
            print("%s %s" % ("text " + where if block is not None else "header_text",
                             values.get(1, "")))
        elif kind == "INSERT":
            x, y = xy(10)
            print("insert %s %.4f %.4f %.4f" % (values.get(2), x, y, float(values.get(50, 0))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
