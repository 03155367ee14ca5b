"""Writes DXF files for the AAMA import tests with ezdxf.

aama_write.py KIND DXF RECORD

KIND graded: a graded garment written as other pattern systems write AAMA:
R12 without handles, one BLOCK per piece and size (after the empty model and
paper space blocks of R12 writers) with its "PIECE NAME:", "SIZE:",
"CATEGORY:" and "QUANTITY:" texts, the cut line a POLYLINE on layer 1 with
turn points (layer 2) and curve points (layer 3) as POINTs at its vertices,
notches as POINTs on layer 4 with depth (38) and angle (50), the grain line
on 7, the mirror line on 6, internal lines on 8, drill holes on 13 and the
sew line on 14; the "STYLE NAME:", "SAMPLE SIZE:", "UNITS:" texts and one
INSERT per block in ENTITIES. RECORD gets what was written, one item a
line: "block NAME PIECE SIZE PERIMETER POINTS", then its "corner X Y",
"notch X Y DEPTH ANGLE", "line LAYER X1 Y1 X2 Y2" and "drill X Y" lines.
KIND jacket: the same layout for a jacket of 36 pieces in 5 sizes (the
benchmark's file). KIND jacket2013: that jacket written by ezdxf's own R2013
writer, the cut lines LWPOLYLINEs (the benchmark's later-release file).
KIND handles: an R12 file of ezdxf's own writer (with handles).
KIND r2000: an R2000 file with an LWPOLYLINE piece.
KIND tags: an R2000 drawing of assorted entities with an empty handle value;
RECORD gets the (code, value) tags of ezdxf's low-level loader, one
"code<TAB>value" line each.
Exit 77 when ezdxf is missing.
"""
import math
import sys

try:
    import ezdxf
    from ezdxf.lldxf import tagger
    from ezdxf.lldxf.tagwriter import TagWriter
except ImportError:
    sys.exit(77)

SIZES = [("S", 0.95), ("M", 1.0), ("L", 1.05)]
SAMPLE = "M"


def front(k):
    """Outline of the front in size factor k: vertices with their roles."""
    pts = []  # (x, y, role, notch) role: turn / curve / plain
    pts.append((0.0, 0.0, "turn", None))
    pts.append((200 * k, 0.0, "plain", (6.0, 90.0)))
    pts.append((400 * k, 0.0, "turn", None))
    pts.append((400 * k, 500 * k, "turn", None))
    # The shoulder: an arc bulging up between (400k, 500k) and (0, 500k).
    half, sag = 200 * k, 60 * k
    radius = (half * half + sag * sag) / (2 * sag)
    cx, cy = 200 * k, 500 * k + sag - radius
    a0 = math.atan2(500 * k - cy, 400 * k - cx)
    a1 = math.atan2(500 * k - cy, 0 - cx)
    for i in range(1, 13):
        a = a0 + (a1 - a0) * i / 13
        pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a), "curve",
                    (6.0, 270.0) if i == 6 else None))
    pts.append((0.0, 500 * k, "turn", None))
    return pts


def back(k):
    return [(0.0, 0.0, "turn", None), (380 * k, 0.0, "turn", None),
            (360 * k, 550 * k, "turn", None), (190 * k, 550 * k, "plain", (5.0, 270.0)),
            (20 * k, 550 * k, "turn", None)]


PIECES = {
    "FRONT": dict(outline=front, grain=((200, 100), (200, 400)), mirror=((0, 0), (0, 500)),
                  internal=[((100, 300), (300, 300))], sew=[((10, 10), (390, 10))],
                  drills=[(150, 200), (250, 200)], category="SHELL", quantity="2"),
    "BACK": dict(outline=back, grain=((190, 100), (190, 450)), mirror=None, internal=[],
                 sew=[((30, 20), (350, 20))], drills=[(190, 300)], category="SHELL",
                 quantity="1"),
}


def scaled(p, k):
    return (p[0] * k, p[1] * k)


def graded(path, pieces=None, sizes=None):
    pieces = pieces or PIECES
    sizes = sizes or SIZES
    record = {"sample": SAMPLE, "units": "METRIC", "blocks": []}
    with open(path, "w", newline="\r\n") as out:
        w = TagWriter(out, dxfversion="AC1009", write_handles=False)
        w.write_str("  0\nSECTION\n  2\nHEADER\n")
        w.write_tag2(9, "$ACADVER")
        w.write_tag2(1, "AC1009")
        w.write_str("  0\nENDSEC\n")
        w.write_str("  0\nSECTION\n  2\nBLOCKS\n")
        for empty in ("$MODEL_SPACE", "$PAPER_SPACE"):
            w.write_tag2(0, "BLOCK")
            w.write_tag2(8, "0")
            w.write_tag2(2, empty)
            w.write_tag2(70, 0)
            w.write_vertex(10, (0, 0, 0))
            w.write_tag2(3, empty)
            w.write_tag2(1, "")
            w.write_tag2(0, "ENDBLK")
            w.write_tag2(8, "0")
        inserts = []
        for piece, spec in pieces.items():
            for size, k in sizes:
                name = f"{piece}_{size}"
                w.write_tag2(0, "BLOCK")
                w.write_tag2(8, "1")
                w.write_tag2(2, name)
                w.write_tag2(70, 0)
                w.write_vertex(10, (0, 0, 0))
                w.write_tag2(3, name)
                w.write_tag2(1, "")
                outline = spec["outline"](k)
                w.write_tag2(0, "POLYLINE")
                w.write_tag2(8, "1")
                w.write_tag2(66, 1)
                w.write_vertex(10, (0, 0, 0))
                w.write_tag2(70, 1)
                for x, y, _, _ in outline:
                    w.write_tag2(0, "VERTEX")
                    w.write_tag2(8, "1")
                    w.write_vertex(10, (x, y, 0))
                w.write_tag2(0, "SEQEND")
                w.write_tag2(8, "1")
                notches = []
                for x, y, role, notch in outline:
                    if role in ("turn", "curve"):
                        w.write_tag2(0, "POINT")
                        w.write_tag2(8, "2" if role == "turn" else "3")
                        w.write_vertex(10, (x, y, 0))
                    if notch:
                        w.write_tag2(0, "POINT")
                        w.write_tag2(8, "4")
                        w.write_vertex(10, (x, y, 0))
                        w.write_tag2(38, notch[0])
                        w.write_tag2(50, notch[1])
                        notches.append([x, y, notch[0], notch[1]])
                lines = []
                for layer, segs in (("7", [spec["grain"]]),
                                    ("6", [spec["mirror"]] if spec["mirror"] else []),
                                    ("8", spec["internal"]), ("14", spec["sew"])):
                    for a, b in segs:
                        a, b = scaled(a, k), scaled(b, k)
                        w.write_tag2(0, "LINE")
                        w.write_tag2(8, layer)
                        w.write_vertex(10, (a[0], a[1], 0))
                        w.write_vertex(11, (b[0], b[1], 0))
                        lines.append([int(layer), a[0], a[1], b[0], b[1]])
                drills = [scaled(d, k) for d in spec["drills"]]
                for x, y in drills:
                    w.write_tag2(0, "POINT")
                    w.write_tag2(8, "13")
                    w.write_vertex(10, (x, y, 0))
                for text in (f"PIECE NAME: {piece}", f"SIZE: {size}",
                             f"CATEGORY: {spec['category']}", f"QUANTITY: {spec['quantity']}"):
                    w.write_tag2(0, "TEXT")
                    w.write_tag2(8, "1")
                    w.write_vertex(10, (10, 10, 0))
                    w.write_tag2(40, 5.0)
                    w.write_tag2(1, text)
                w.write_tag2(0, "ENDBLK")
                w.write_tag2(8, "1")
                at = (1000.0 * len(inserts), 0.0)
                inserts.append((name, at))
                closed = [(x, y) for x, y, _, _ in outline] + [outline[0][:2]]
                perimeter = sum(math.dist(closed[i], closed[i + 1]) for i in range(len(closed) - 1))
                record["blocks"].append({
                    "name": name, "piece": piece, "size": size,
                    "outline": [[x, y] for x, y, _, _ in outline],
                    "corners": [[x, y] for x, y, role, _ in outline if role == "turn"],
                    "notches": notches, "lines": lines, "drills": [list(d) for d in drills],
                    "perimeter": perimeter})
        w.write_str("  0\nENDSEC\n")
        w.write_str("  0\nSECTION\n  2\nENTITIES\n")
        for text in ("STYLE NAME: JACKET 01", "CREATION DATE: 2026-12-15", "AUTHOR: PATTERN ROOM",
                     f"SAMPLE SIZE: {SAMPLE}", "GRADE RULE TABLE: JKT RULES", "UNITS: METRIC"):
            w.write_tag2(0, "TEXT")
            w.write_tag2(8, "1")
            w.write_vertex(10, (0, -50, 0))
            w.write_tag2(40, 5.0)
            w.write_tag2(1, text)
        for name, at in inserts:
            w.write_tag2(0, "INSERT")
            w.write_tag2(8, "1")
            w.write_tag2(2, name)
            w.write_vertex(10, (at[0], at[1], 0))
        w.write_str("  0\nENDSEC\n  0\nEOF\n")
    return record


def graded_ezdxf(path, version, pieces, sizes):
    """The graded layout through ezdxf's own writer of a later release: the
    cut line an LWPOLYLINE, handles, subclass markers, the CLASSES and
    OBJECTS sections."""
    doc = ezdxf.new(version)
    for layer in ("1", "2", "3", "4", "7", "8", "13", "14"):
        doc.layers.add(layer)
    msp = doc.modelspace()
    n = 0
    for piece, spec in pieces.items():
        for size, k in sizes:
            name = f"{piece}_{size}"
            block = doc.blocks.new(name=name)
            outline = spec["outline"](k)
            block.add_lwpolyline([(x, y) for x, y, _, _ in outline], close=True,
                                 dxfattribs={"layer": "1"})
            for x, y, role, notch in outline:
                if role in ("turn", "curve"):
                    block.add_point((x, y), dxfattribs={"layer": "2" if role == "turn" else "3"})
                if notch:
                    block.add_point((x, y), dxfattribs={"layer": "4", "angle": notch[1]})
            a, b = scaled(spec["grain"][0], k), scaled(spec["grain"][1], k)
            block.add_line(a, b, dxfattribs={"layer": "7"})
            for a, b in spec["internal"]:
                block.add_line(scaled(a, k), scaled(b, k), dxfattribs={"layer": "8"})
            for a, b in spec["sew"]:
                block.add_line(scaled(a, k), scaled(b, k), dxfattribs={"layer": "14"})
            for d in spec["drills"]:
                block.add_point(scaled(d, k), dxfattribs={"layer": "13"})
            for text in (f"PIECE NAME: {piece}", f"SIZE: {size}",
                         f"CATEGORY: {spec['category']}", f"QUANTITY: {spec['quantity']}"):
                block.add_text(text, dxfattribs={"layer": "1", "height": 5})
            msp.add_blockref(name, (1000.0 * n, 0.0), dxfattribs={"layer": "1"})
            n += 1
    for text in ("STYLE NAME: JACKET 01", f"SAMPLE SIZE: {SAMPLE}", "UNITS: METRIC"):
        msp.add_text(text, dxfattribs={"layer": "1", "height": 5})
    doc.saveas(path)


def own_writer(path, version):
    doc = ezdxf.new(version)
    block = doc.blocks.new(name="FRONT_M")
    outline = [(x, y) for x, y, _, _ in front(1.0)]
    if version == "R12":
        block.add_polyline2d(outline, close=True, dxfattribs={"layer": "1"})
    else:
        block.add_lwpolyline(outline, close=True, dxfattribs={"layer": "1"})
    block.add_text("PIECE NAME: FRONT", dxfattribs={"layer": "1", "height": 5})
    msp = doc.modelspace()
    msp.add_text("SAMPLE SIZE: M", dxfattribs={"layer": "1"})
    msp.add_blockref("FRONT_M", (0, 0))
    doc.saveas(path)


def tags(path, record):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (12.5, -3.75), dxfattribs={"layer": "CUT"})
    msp.add_circle((5, 5), 2.25)
    msp.add_text("A text of moderate length for the reader", dxfattribs={"height": 2.5})
    msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)], close=True)
    msp.add_point((1.5e3, -40000))
    blk = doc.blocks.new(name="PART")
    blk.add_line((0, 0), (1, 1))
    msp.add_blockref("PART", (3, 4))
    doc.saveas(path)
    # An empty handle value, as some writers leave one in BLOCK_RECORD.
    with open(path, "rb") as f:
        data = f.read()
    marker = b"100\nAcDbBlockTableRecord\n"
    with open(path, "wb") as f:
        f.write(data.replace(marker, marker + b"341\n\n", 1))
    with open(path, "rt") as stream, open(record, "w") as out:
        for tag in tagger.ascii_tags_loader(stream, skip_comments=False):
            out.write(f"{tag.code}\t{tag.value}\n")


def main():
    kind, path, record = sys.argv[1], sys.argv[2], sys.argv[3]
    if kind == "graded":
        with open(record, "w") as out:
            for b in graded(path)["blocks"]:
                out.write(f"block {b['name']} {b['piece']} {b['size']} {b['perimeter']!r} "
                          f"{len(b['outline'])}\n")
                for x, y in b["corners"]:
                    out.write(f"corner {x!r} {y!r}\n")
                for x, y, depth, angle in b["notches"]:
                    out.write(f"notch {x!r} {y!r} {depth!r} {angle!r}\n")
                for layer, x1, y1, x2, y2 in b["lines"]:
                    out.write(f"line {layer} {x1!r} {y1!r} {x2!r} {y2!r}\n")
                for x, y in b["drills"]:
                    out.write(f"drill {x!r} {y!r}\n")
    elif kind == "jacket":
        pieces = {f"P{i:02d}": PIECES["FRONT" if i % 2 else "BACK"] for i in range(1, 37)}
        sizes = [("XS", 0.9), ("S", 0.95), ("M", 1.0), ("L", 1.05), ("XL", 1.1)]
        graded(path, pieces, sizes)
    elif kind == "jacket2013":
        pieces = {f"P{i:02d}": PIECES["FRONT" if i % 2 else "BACK"] for i in range(1, 37)}
        sizes = [("XS", 0.9), ("S", 0.95), ("M", 1.0), ("L", 1.05), ("XL", 1.1)]
        graded_ezdxf(path, "R2013", pieces, sizes)
    elif kind == "handles":
        own_writer(path, "R12")
    elif kind == "r2000":
        own_writer(path, "R2000")
    elif kind == "tags":
        tags(path, record)
    else:
        sys.exit(2)


main()
