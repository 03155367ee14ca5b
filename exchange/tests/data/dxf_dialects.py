"""Writes one plain DXF drawing in many dialects with ezdxf, for the generic
DXF import's tests, and records what ezdxf reads back of each file.

dxf_dialects.py FOLDER

Writes FOLDER/NAME.dxf for every dialect and FOLDER/NAME.txt with what
ezdxf's readfile finds in it, one item a line:
  layer NAME                 (every LAYER table entry, in table order)
  block NAME                 (every BLOCK, in file order)
  count WHERE KIND N         (entities of a kind read in a block or "*ENTITIES")
  left KIND N                (entities of kinds the import does not read)
  lines MINX MINY MAXX MAXY  (the LINEs of the drawing, INSERTs expanded)
  inserted N MINX MINY MAXX MAXY  (the LINEs that the INSERTs place)
Names are written hexadecimal (their bytes in the file's encoding).
Dialects: R12 with handles and without, R2000, R2004, R2007, R2010 and
R2013, the R2000 file with CR LF and with CR line ends, an R2000 file with
Shift-JIS names under ANSI_932. An LWPOLYLINE is counted as the POLYLINE it
is read as.
The drawing: a frame of LINEs around everything, arcs, circles, points,
texts, 2D polylines with a bulge, nested INSERTs turned and moved, a block
inserted twice, and (R2000 on) LWPOLYLINE, SPLINE and ELLIPSE.
Exit 77 when ezdxf is missing.
"""
import os
import sys

try:
    import ezdxf
    from ezdxf import bbox, disassemble
except ImportError:
    sys.exit(77)

READ = ("ARC", "CIRCLE", "INSERT", "LINE", "POINT", "POLYLINE", "TEXT")


def drawing(version, names, encoding=None):
    doc = ezdxf.new(version)
    if encoding:
        doc.header["$DWGCODEPAGE"] = encoding
    for n in names:
        doc.layers.add(n)
    leaf = doc.blocks.new(name=names[2])
    leaf.add_line((0, 0), (4, 0), dxfattribs={"layer": "0"})
    leaf.add_arc((2, 2), 1, 0, 90, dxfattribs={"layer": names[0]})
    leaf.add_point((1, 1), dxfattribs={"layer": "0"})
    mid = doc.blocks.new(name="MID")
    mid.add_line((0, 0), (0, 6), dxfattribs={"layer": names[1]})
    mid.add_blockref(names[2], (3, 1), dxfattribs={"rotation": 30, "layer": "0"})
    top = doc.blocks.new(name="TOP")
    top.add_circle((1, 1), 0.5)
    top.add_blockref("MID", (10, 5), dxfattribs={"rotation": 45, "layer": "0"})
    top.add_text("inside", dxfattribs={"layer": names[1], "height": 0.5}).set_placement((2, 2))
    msp = doc.modelspace()
    for a, b in (((-50, -40), (150, -40)), ((150, -40), (150, 120)),
                 ((150, 120), (-50, 120)), ((-50, 120), (-50, -40))):
        msp.add_line(a, b, dxfattribs={"layer": names[0]})
    msp.add_blockref("TOP", (20, 10), dxfattribs={"rotation": 90, "layer": names[1]})
    msp.add_blockref("TOP", (60, 30), dxfattribs={"rotation": -20, "layer": names[0]})
    msp.add_blockref("MID", (0, 0), dxfattribs={"layer": names[3]})
    msp.add_arc((30, 30), 5, 10, 200, dxfattribs={"layer": names[3]})
    msp.add_circle((80, 80), 3, dxfattribs={"layer": names[1]})
    msp.add_point((5, 5), dxfattribs={"layer": names[0]})
    msp.add_text("TEXT", dxfattribs={"layer": names[0], "height": 2}).set_placement((7, 7))
    msp.add_polyline2d([(0, 0, 0, 0, 0.5), (10, 0), (10, 10), (0, 10)], format="xyseb",
                       close=True, dxfattribs={"layer": names[1]})
    if version != "R12":
        msp.add_lwpolyline([(0, 0), (5, 5), (9, 1)], dxfattribs={"layer": names[2]})
        msp.add_spline([(0, 0), (3, 4), (6, 2), (9, 8)], dxfattribs={"layer": names[2]})
        msp.add_ellipse((40, 40), major_axis=(5, 0), ratio=0.5, dxfattribs={"layer": names[2]})
    return doc


def read_as(entity):
    kind = entity.dxftype()
    return "POLYLINE" if kind == "LWPOLYLINE" else kind


def record(path, encoding):
    doc = ezdxf.readfile(path, encoding=encoding)
    out = []
    hexed = lambda s: s.encode(encoding).hex()
    for layer in doc.layers:
        out.append("layer " + hexed(layer.dxf.name))
    left = {}
    for block in doc.blocks:
        if block.name.lower() == "*model_space":
            continue
        out.append("block " + hexed(block.name))
        counts = {}
        for e in block:
            kind = read_as(e)
            if kind in READ:
                counts[kind] = counts.get(kind, 0) + 1
            else:
                left[kind] = left.get(kind, 0) + 1
        for kind, n in sorted(counts.items()):
            out.append("count %s %s %d" % (hexed(block.name), kind, n))
    counts = {}
    for e in doc.modelspace():
        kind = read_as(e)
        if kind in READ:
            counts[kind] = counts.get(kind, 0) + 1
        else:
            left[kind] = left.get(kind, 0) + 1
    for kind, n in sorted(counts.items()):
        out.append("count *ENTITIES %s %d" % (kind, n))
    for kind, n in sorted(left.items()):
        out.append("left %s %d" % (kind, n))
    lines = [e for e in disassemble.recursive_decompose(doc.modelspace())
             if e.dxftype() == "LINE"]
    box = bbox.extents(lines)
    out.append("lines %.6f %.6f %.6f %.6f" % (box.extmin.x, box.extmin.y,
                                              box.extmax.x, box.extmax.y))
    inserts = [e for e in doc.modelspace() if e.dxftype() == "INSERT"]
    inserted = [e for e in disassemble.recursive_decompose(inserts) if e.dxftype() == "LINE"]
    box = bbox.extents(inserted)
    out.append("inserted %d %.6f %.6f %.6f %.6f" % (len(inserted), box.extmin.x, box.extmin.y,
                                                    box.extmax.x, box.extmax.y))
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1]
    plain = ["CUT", "SEW", "LEAF", "FOLD"]
    japanese = ["裁断", "縫製", "部品", "折り"]
    dialects = [
        ("r12", "R12", plain, None, None),
        ("r12_nohandles", "R12", plain, None, None),
        ("r2000", "R2000", plain, None, None),
        ("r2004", "R2004", plain, None, None),
        ("r2007", "R2007", plain, None, None),
        ("r2010", "R2010", plain, None, None),
        ("r2013", "R2013", plain, None, None),
        ("r2000_crlf", "R2000", plain, None, "\r\n"),
        ("r2000_cr", "R2000", plain, None, "\r"),
        ("r2000_sjis", "R2000", japanese, "ANSI_932", None),
    ]
    for name, version, names, encoding, end in dialects:
        path = os.path.join(folder, name + ".dxf")
        doc = drawing(version, names, encoding)
        if name == "r12_nohandles":
            doc.header["$HANDLING"] = 0
        doc.saveas(path, encoding="cp932" if encoding else None)
        data = open(path, "rb").read()
        if name == "r12_nohandles":
            # Group 5 (handles) and 105 taken out, as older writers leave them.
            lines = data.split(b"\n")
            kept = []
            i = 0
            while i + 1 < len(lines):
                if lines[i].strip() in (b"5", b"105"):
                    i += 2
                    continue
                kept += lines[i:i + 2]
                i += 2
            kept += lines[i:]
            data = b"\n".join(kept)
        if encoding:
            data = data.replace(b"ANSI_1252", encoding.encode())
        if end:
            data = data.replace(b"\r\n", b"\n").replace(b"\n", end.encode())
        with open(path, "wb") as f:
            f.write(data)
        file_encoding = "cp932" if encoding else ("utf-8" if version >= "R2007" else "cp1252")
        with open(os.path.join(folder, name + ".txt"), "w") as f:
            f.write(record(path, file_encoding))


main()
