"""An AAMA file that names no sizes, and the comparison of its pieces with
those of a file exported from it, both read with ezdxf.

aama_unsized.py write DXF
  writes an R12 AAMA file (no handles) of four pieces (polygon outlines of
  turn points, a grain line each) with "PIECE NAME:" and "QUANTITY:" texts but no
  "SIZE:" text and no "SAMPLE SIZE:" header text.
aama_unsized.py open DXF
  the same with every outline left open (its last edge missing).
aama_unsized.py compare SOURCE EXPORTED
  prints "pieces N" (outlines of SOURCE), "blocks M" (blocks of EXPORTED)
  and "matched K": the source outlines that one exported block's cut line
  (its layer-1 polyline) gives again within 0.01 mm, each outline taken
  relative to its own lowest left corner, a closing vertex that repeats
  the first dropped, and the vertices compared as sets.
Exit 77 when ezdxf is missing, 2 when a file does not load.
"""
import sys

try:
    import ezdxf
    from ezdxf.lldxf.tagwriter import TagWriter
except ImportError:
    sys.exit(77)

# Outlines in millimetres: a rectangle, a trapezoid, a pentagon and an L.
PIECES = {
    "FRONT": [(0, 0), (400, 0), (400, 500), (0, 500)],
    "BACK": [(0, 0), (380, 0), (360, 550), (20, 550)],
    "YOKE": [(0, 0), (300, 0), (300, 80), (150, 120.5), (0, 80)],
    "CUFF": [(0, 0), (250, 0), (250, 60), (100, 60), (100, 90.25), (0, 90.25)],
}


def write(path, closed=True):
    # Written tag by tag as other pattern systems write R12 AAMA files (no
    # handles), after the empty model and paper space blocks of R12 writers.
    with open(path, "w", newline="\r\n") as out:
        w = TagWriter(out, dxfversion="AC1009", write_handles=False)
        w.write_str("  0\nSECTION\n  2\nHEADER\n")
        w.write_tag2(9, "$ACADVER")
        w.write_tag2(1, "AC1009")
        w.write_str("  0\nENDSEC\n")
        w.write_str("  0\nSECTION\n  2\nBLOCKS\n")
        for empty in ("$MODEL_SPACE", "$PAPER_SPACE"):
            block_begin(w, empty, "0")
            w.write_tag2(0, "ENDBLK")
            w.write_tag2(8, "0")
        x = 0.0
        inserts = []
        for name, outline in PIECES.items():
            block_begin(w, name, "1")
            w.write_tag2(0, "POLYLINE")
            w.write_tag2(8, "1")
            w.write_tag2(66, 1)
            w.write_vertex(10, (0, 0, 0))
            w.write_tag2(70, 1 if closed else 0)
            for p in outline:
                w.write_tag2(0, "VERTEX")
                w.write_tag2(8, "1")
                w.write_vertex(10, (p[0], p[1], 0))
            w.write_tag2(0, "SEQEND")
            w.write_tag2(8, "1")
            for p in outline:
                w.write_tag2(0, "POINT")
                w.write_tag2(8, "2")
                w.write_vertex(10, (p[0], p[1], 0))
            width = max(p[0] for p in outline)
            height = max(p[1] for p in outline)
            w.write_tag2(0, "LINE")
            w.write_tag2(8, "7")
            w.write_vertex(10, (width / 2, height * 0.2, 0))
            w.write_vertex(11, (width / 2, height * 0.7, 0))
            for text in ("PIECE NAME: %s" % name, "QUANTITY: 1"):
                w.write_tag2(0, "TEXT")
                w.write_tag2(8, "1")
                w.write_vertex(10, (10, 10, 0))
                w.write_tag2(40, 5.0)
                w.write_tag2(1, text)
            w.write_tag2(0, "ENDBLK")
            w.write_tag2(8, "1")
            inserts.append((name, x))
            x += width + 100
        w.write_str("  0\nENDSEC\n")
        w.write_str("  0\nSECTION\n  2\nENTITIES\n")
        for text in ("STYLE NAME: UNSIZED", "AUTHOR: PATTERN ROOM", "UNITS: METRIC"):
            w.write_tag2(0, "TEXT")
            w.write_tag2(8, "1")
            w.write_vertex(10, (0, -50, 0))
            w.write_tag2(40, 5.0)
            w.write_tag2(1, text)
        for name, at in inserts:
            w.write_tag2(0, "INSERT")
            w.write_tag2(8, "1")
            w.write_tag2(2, name)
            w.write_vertex(10, (at, 0, 0))
        w.write_str("  0\nENDSEC\n  0\nEOF\n")
    return 0


def block_begin(w, name, layer):
    w.write_tag2(0, "BLOCK")
    w.write_tag2(8, layer)
    w.write_tag2(2, name)
    w.write_tag2(70, 0)
    w.write_vertex(10, (0, 0, 0))
    w.write_tag2(3, name)
    w.write_tag2(1, "")


def normalised(points):
    pts = [(p[0], p[1]) for p in points]
    if len(pts) > 1 and abs(pts[0][0] - pts[-1][0]) < 1e-6 and abs(pts[0][1] - pts[-1][1]) < 1e-6:
        pts = pts[:-1]
    x0 = min(p[0] for p in pts)
    y0 = min(p[1] for p in pts)
    return [(p[0] - x0, p[1] - y0) for p in pts]


def same(a, b):
    if len(a) != len(b):
        return False
    for p in a:
        if not any(abs(p[0] - q[0]) <= 0.01 and abs(p[1] - q[1]) <= 0.01 for q in b):
            return False
    return True


def outlines(doc, layer):
    out = []
    for block in doc.blocks:
        if block.name.startswith("*"):
            continue
        for e in block:
            if e.dxftype() == "POLYLINE" and e.dxf.layer == layer:
                out.append((block.name, normalised([v.dxf.location for v in e.vertices])))
                break
    return out


def compare(source, exported):
    try:
        a = ezdxf.readfile(source)
        b = ezdxf.readfile(exported)
    except Exception as e:
        print("loaded 0 %s" % type(e).__name__)
        return 2
    pieces = outlines(a, "1")
    blocks = outlines(b, "1")
    print("pieces %d" % len(pieces))
    print("blocks %d" % len(blocks))
    left = list(blocks)
    matched = 0
    for name, outline in pieces:
        for k, (_, other) in enumerate(left):
            if same(outline, other):
                matched += 1
                del left[k]
                break
        else:
            print("unmatched %s %s" % (name, outline))
    for name, other in left:
        print("extra %s %s" % (name, other))
    print("matched %d" % matched)
    return 0


if __name__ == "__main__":
    if sys.argv[1] in ("write", "open"):
        sys.exit(write(sys.argv[2], sys.argv[1] == "write"))
    sys.exit(compare(sys.argv[2], sys.argv[3]))
