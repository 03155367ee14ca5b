"""Writes pattern pieces as DXF files of every release with ezdxf, for the
import tests, and records what ezdxf reads back of each file.

dxf_releases.py FOLDER

For every release R12, R2000, R2004, R2007, R2010 and R2013 two files:
  flat_REL.dxf  a plain drawing: two closed outlines on layer CUT in model
                space, one with bulged segments (an arc of each sign), one
                of straight sides; LWPOLYLINE from R2000 on (with a
                constant elevation, group 38), a 2D POLYLINE in R12.
  aama_REL.dxf  the AAMA layout: one BLOCK per piece in size M with its
                "PIECE NAME:", "SIZE:", "CATEGORY:" and "QUANTITY:" texts,
                the cut line on layer 1 (LWPOLYLINE from R2000 on, POLYLINE
                in R12), turn points (2) at its corners, curve points (3)
                along a curved edge, notches (4) and the grain line (7);
                "STYLE NAME:", "SAMPLE SIZE:" and "UNITS:" texts and an
                INSERT per block in model space.
Entities carry true colours (group 420) where the release has them, and
from R2000 on an empty handle value (a group 341 without a value in the
BLOCK_RECORD table) is put in, as some writers leave one.
FOLDER/NAME.txt gets what ezdxf's readfile finds, one item a line:
  piece PERIMETER AREA   each closed outline (bulges followed as arcs)
  notch N                the POINTs on layer 4
  grain N                the LINEs on layer 7
Exit 77 when ezdxf is missing.
"""
import math
import os
import sys

try:
    import ezdxf
    from ezdxf import path as zpath
except ImportError:
    sys.exit(77)

RELEASES = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013"]

# (x, y, bulge): the bulge belongs to the segment to the next vertex.
BULGED = [(0, 0, 0), (120, 0, 0), (120, 80, 0.3), (0, 80, -0.2)]
STRAIGHT = [(200, 0, 0), (300, 0, 0), (320, 50, 0), (250, 110, 0), (180, 50, 0)]


def curved(k):
    """An AAMA outline: (x, y, role, notch); a shoulder of curve points."""
    pts = [(0.0, 0.0, "turn", False), (200 * k, 0.0, "plain", True),
           (400 * k, 0.0, "turn", False), (400 * k, 300 * k, "turn", False)]
    # An arc of radius 200 from (400, 300) back to (0, 300), 2 degrees a step.
    cx, cy, r = 200 * k, 300 * k, 200 * k
    for i in range(1, 90):
        a = math.radians(2 * i)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a), "curve", i == 45))
    pts.append((0.0, 300 * k, "turn", False))
    return pts


def polygon(k):
    return [(0.0, 0.0, "turn", False), (300 * k, 0.0, "turn", False),
            (330 * k, 200 * k, "turn", False), (150 * k, 260 * k, "turn", True),
            (-20 * k, 200 * k, "turn", False)]


PIECES = [("FRONT", curved, ((200, 50), (200, 350))),
          ("BACK", polygon, ((150, 40), (150, 220)))]


def colour(version, rgb):
    return {"true_color": rgb} if version >= "R2004" else {}


def outline_add(layout, version, points, layer, rgb, elevation):
    attribs = {"layer": layer}
    attribs.update(colour(version, rgb))
    if version == "R12":
        layout.add_polyline2d(points, format="xyb", close=True, dxfattribs=attribs)
    else:
        if elevation:
            attribs["elevation"] = elevation
        layout.add_lwpolyline(points, format="xyb", close=True, dxfattribs=attribs)


def flat(version):
    doc = ezdxf.new(version)
    doc.layers.add("CUT")
    msp = doc.modelspace()
    outline_add(msp, version, BULGED, "CUT", 0xFF8000, 2.5)
    outline_add(msp, version, STRAIGHT, "CUT", 0x0080FF, 0)
    return doc


def aama(version):
    doc = ezdxf.new(version)
    for layer in ("1", "2", "3", "4", "7"):
        doc.layers.add(layer)
    msp = doc.modelspace()
    for n, (piece, shape, grain) in enumerate(PIECES):
        name = piece + "_M"
        block = doc.blocks.new(name=name)
        pts = shape(1.0)
        outline_add(block, version, [(x, y, 0) for x, y, _, _ in pts], "1", 0x00A000, 0)
        for x, y, role, notch in pts:
            if role in ("turn", "curve"):
                block.add_point((x, y), dxfattribs={"layer": "2" if role == "turn" else "3"})
            if notch:
                block.add_point((x, y), dxfattribs={"layer": "4", "angle": 90.0})
        block.add_line(grain[0], grain[1], dxfattribs={"layer": "7"})
        for text in ("PIECE NAME: " + piece, "SIZE: M", "CATEGORY: SHELL", "QUANTITY: 1"):
            block.add_text(text, dxfattribs={"layer": "1", "height": 5,
                                             **colour(version, 0x202020)})
        msp.add_blockref(name, (600 * n, 0), dxfattribs={"layer": "1"})
    for text in ("STYLE NAME: RELEASES", "SAMPLE SIZE: M", "UNITS: METRIC"):
        msp.add_text(text, dxfattribs={"layer": "1", "height": 5})
    return doc


def empty_handle(path):
    with open(path, "rb") as f:
        data = f.read()
    marker = b"100\nAcDbBlockTableRecord\n"
    if marker in data:
        data = data.replace(marker, marker + b"341\n\n", 1)
    else:
        marker = marker.replace(b"\n", b"\r\n")
        data = data.replace(marker, marker + b"341\r\n\r\n", 1)
    with open(path, "wb") as f:
        f.write(data)


def measured(entity):
    """Perimeter and area of a closed outline, its arcs flattened finely."""
    pts = list(zpath.make_path(entity).flattening(0.0001))
    if pts[0].isclose(pts[-1]):
        pts = pts[:-1]
    perimeter = sum(math.dist(pts[i - 1], pts[i]) for i in range(len(pts)))
    area = abs(sum(pts[i - 1].x * pts[i].y - pts[i].x * pts[i - 1].y
                   for i in range(len(pts)))) / 2
    return perimeter, area


def record(path):
    doc = ezdxf.readfile(path)
    out = []
    notches = grains = 0
    layouts = [doc.modelspace()] + [b for b in doc.blocks if not b.name.startswith("*")
                                    and not b.name.startswith("$")]
    for layout in layouts:
        for e in layout:
            kind = e.dxftype()
            if kind in ("LWPOLYLINE", "POLYLINE") and e.dxf.layer in ("CUT", "1"):
                out.append("piece %.6f %.6f" % measured(e))
            elif kind == "POINT" and e.dxf.layer == "4":
                notches += 1
            elif kind == "LINE" and e.dxf.layer == "7":
                grains += 1
    out.append("notch %d" % notches)
    out.append("grain %d" % grains)
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1]
    for version in RELEASES:
        for kind, make in (("flat", flat), ("aama", aama)):
            name = "%s_%s" % (kind, version.lower())
            path = os.path.join(folder, name + ".dxf")
            make(version).saveas(path)
            if version != "R12":
                empty_handle(path)
            with open(os.path.join(folder, name + ".txt"), "w") as f:
                f.write(record(path))


main()
