#!/usr/bin/python3
"""Reads an AAMA DXF file with ezdxf, an independent reader, and prints what
the tests check, one fact a line ("key value ..."):

  loaded 1                    the file loaded in strict mode
  audit_errors N              errors of ezdxf's audit
  layers 1 2 ... 14           the layer table's names, in file order
  header_text TEXT            each TEXT of the ENTITIES section, in order
  insert NAME LAYER X Y ANGLE each INSERT, in order
  block NAME                  each block of the file (not *Model_Space etc.)
  poly NAME LAYER COUNT       each POLYLINE of a block with its vertex count
  vertex NAME LAYER I X Y     each vertex of a block's polylines
  inner_notch NAME I          each POINT on layer 4 with the vertex index of
                              the block's first layer-8 polyline (the inner
                              contour) it stands on (-1 none)
  point NAME LAYER X Y        each POINT
  text NAME LAYER TEXT        each TEXT of a block
  line NAME LAYER X1 Y1 X2 Y2 each LINE of a block
Exit status 2 when the file does not load.
"""
import sys

import ezdxf


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # the strict reader refused it
        print("loaded 0 %s" % type(e).__name__)
        return 2
    print("loaded 1")
    auditor = doc.audit()
    print("audit_errors %d" % len(auditor.errors))
    print("layers " + " ".join(layer.dxf.name for layer in doc.layers))
    msp = doc.modelspace()
    for e in msp:
        if e.dxftype() == "TEXT":
            print("header_text %s" % e.dxf.text)
        elif e.dxftype() == "INSERT":
            p = e.dxf.insert
            print("insert %s %s %.4f %.4f %.4f" % (e.dxf.name, e.dxf.layer, p[0], p[1],
                                                   e.dxf.get("rotation", 0.0)))
    for block in doc.blocks:
        name = block.name
        if name.startswith("*"):
            continue
        print("block %s" % name)
        inner = []
        for e in block:
            t = e.dxftype()
            if t == "POLYLINE":
                vs = [v.dxf.location for v in e.vertices]
                print("poly %s %s %d" % (name, e.dxf.layer, len(vs)))
                for i, v in enumerate(vs):
                    print("vertex %s %s %d %.4f %.4f" % (name, e.dxf.layer, i, v[0], v[1]))
                if e.dxf.layer == "8" and not inner:
                    inner = vs
            elif t == "POINT":
                p = e.dxf.location
                print("point %s %s %.4f %.4f" % (name, e.dxf.layer, p[0], p[1]))
                if e.dxf.layer == "4":
                    index = -1
                    for i, v in enumerate(inner):
                        if abs(v[0] - p[0]) < 1e-3 and abs(v[1] - p[1]) < 1e-3:
                            index = i
                            break
                    print("inner_notch %s %d" % (name, index))
            elif t == "TEXT":
                print("text %s %s %s" % (name, e.dxf.layer, e.dxf.text))
            elif t == "LINE":
                a, b = e.dxf.start, e.dxf.end
                print("line %s %s %.4f %.4f %.4f %.4f" % (name, e.dxf.layer, a[0], a[1], b[0],
                                                         b[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
