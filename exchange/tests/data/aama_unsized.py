"""An AAMA file that names no sizes, and the comparison of its pieces with
those of a file exported from it, both read with ezdxf.

aama_unsized.py write DXF
  writes an R12 AAMA file of four pieces (polygon outlines of turn points,
  a grain line each) with "PIECE NAME:" and "QUANTITY:" texts but no
  "SIZE:" text and no "SAMPLE SIZE:" header text.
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
except ImportError:
    sys.exit(77)

# Outlines in millimetres: a rectangle, a trapezoid, a pentagon and an L.
PIECES = {
    "FRONT": [(0, 0), (400, 0), (400, 500), (0, 500)],
    "BACK": [(0, 0), (380, 0), (360, 550), (20, 550)],
    "YOKE": [(0, 0), (300, 0), (300, 80), (150, 120.5), (0, 80)],
    "CUFF": [(0, 0), (250, 0), (250, 60), (100, 60), (100, 90.25), (0, 90.25)],
}


def write(path):
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    x = 0.0
    for name, outline in PIECES.items():
        block = doc.blocks.new(name=name)
        block.add_polyline2d(outline, close=True, dxfattribs={"layer": "1"})
        for p in outline:
            block.add_point(p, dxfattribs={"layer": "2"})
        width = max(p[0] for p in outline)
        height = max(p[1] for p in outline)
        block.add_line((width / 2, height * 0.2), (width / 2, height * 0.7),
                       dxfattribs={"layer": "7"})
        block.add_text("PIECE NAME: %s" % name, dxfattribs={"layer": "1", "height": 5,
                                                             "insert": (10, 10)})
        block.add_text("QUANTITY: 1", dxfattribs={"layer": "1", "height": 5, "insert": (10, 20)})
        msp.add_blockref(name, (x, 0), dxfattribs={"layer": "1"})
        x += width + 100
    for i, text in enumerate(("STYLE NAME: UNSIZED", "AUTHOR: PATTERN ROOM", "UNITS: METRIC")):
        msp.add_text(text, dxfattribs={"layer": "1", "height": 5, "insert": (0, -50 - 10 * i)})
    doc.saveas(path)
    return 0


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
    if sys.argv[1] == "write":
        sys.exit(write(sys.argv[2]))
    sys.exit(compare(sys.argv[2], sys.argv[3]))
