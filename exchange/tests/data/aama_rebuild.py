#!/usr/bin/python3
"""Times ezdxf making and saving the blocks and entities of an AAMA file
written by the export: the file is read first (not timed), then a new R12
document gets the same layers, blocks with their POLYLINEs, POINTs, LINEs
and TEXTs, the header TEXTs and INSERTs, and is saved. Prints the seconds
the making and saving took.

usage: aama_rebuild.py IN.dxf OUT.dxf
"""
import sys
import time

import ezdxf


def main(source, target):
    old = ezdxf.readfile(source)
    blocks = []
    for block in old.blocks:
        if block.name.startswith("*"):
            continue
        blocks.append((block.name, list(block)))
    top = list(old.modelspace())
    start = time.perf_counter()
    doc = ezdxf.new("R12")
    for n in range(1, 15):
        doc.layers.add(str(n))
    for name, entities in blocks:
        b = doc.blocks.new(name=name)
        for e in entities:
            t = e.dxftype()
            layer = e.dxf.layer
            if t == "POLYLINE":
                b.add_polyline2d([v.dxf.location for v in e.vertices],
                                 dxfattribs={"layer": layer})
            elif t == "POINT":
                b.add_point(e.dxf.location, dxfattribs={"layer": layer})
            elif t == "LINE":
                b.add_line(e.dxf.start, e.dxf.end, dxfattribs={"layer": layer})
            elif t == "TEXT":
                b.add_text(e.dxf.text, dxfattribs={"layer": layer, "height": e.dxf.height,
                                                   "insert": e.dxf.insert})
    msp = doc.modelspace()
    for e in top:
        if e.dxftype() == "TEXT":
            msp.add_text(e.dxf.text, dxfattribs={"layer": e.dxf.layer, "height": e.dxf.height,
                                                 "insert": e.dxf.insert})
        elif e.dxftype() == "INSERT":
            msp.add_blockref(e.dxf.name, (0, 0), dxfattribs={"layer": e.dxf.layer})
    doc.saveas(target)
    print(time.perf_counter() - start)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
