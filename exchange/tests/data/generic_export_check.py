#!/usr/bin/python3
"""Reads a TIIP or AAMA file of the generic DXF export and prints what the
tests check, one fact a line ("key value ..."). ezdxf, an independent reader,
loads the file strictly and audits it and gives the blocks and inserts; the
vertex comments of TIIP (group 999, which ezdxf drops) are read from the
file's own group pairs.

  loaded 1                       the file loaded in strict mode
  audit_errors N                 errors of ezdxf's audit
  sections NAME ...              the sections in file order
  layers NAME ...                the layer table (AAMA)
  header_text TEXT               each TEXT of the ENTITIES section
  insert NAME LAYER X Y          each INSERT
  block NAME                     each block (not *Model_Space etc.)
  text BLOCK LAYER ANGLE HEIGHT TEXT   each TEXT of a block
  poly BLOCK ROLE COUNT FLAGS N1,N2..  each POLYLINE: role (TIIP: the first
                                 attribute of its comment; AAMA: its layer),
                                 vertex count, group 70, the notch vertex
                                 indexes (TIIP: the notch field of the vertex
                                 comments; AAMA: vertices that a layer-4 POINT
                                 of the block stands on)
  line BLOCK ROLE                each LINE of a block
  point BLOCK LAYER              each POINT of a block
  group6 ENTITY                  each LINE or POLYLINE that carries group 6
Exit status 2 when the file does not load.
"""
import sys

import ezdxf


def pairs(path):
    with open(path, "rb") as f:
        lines = f.read().decode("cp932", "replace").split("\r\n")
    out = []
    for i in range(0, len(lines) - 1, 2):
        try:
            out.append((int(lines[i].strip()), lines[i + 1]))
        except ValueError:
            break
    return out


def entities(groups):
    """Each entity as (type, [(code, value)...]) with its section and block."""
    section, block = None, None
    current = None
    for code, value in groups:
        if code == 0:
            if current is not None:
                yield current
            current = None
            if value == "SECTION":
                section = "?"
                continue
            if value in ("ENDSEC", "EOF"):
                section = None
                continue
            if value == "ENDBLK":
                block = None
                continue
            current = [value, [], section, block]
            continue
        if code == 2 and section == "?":
            section = value
            print_sections.append(value)
            continue
        if current is not None:
            current[1].append((code, value))
            if current[0] == "BLOCK" and code == 2:
                block = value
                current[3] = value
    if current is not None:
        yield current


print_sections = []


def attrs(text):
    return text.split(",")


def main(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # the strict reader refused it
        print("loaded 0 %s" % type(e).__name__)
        return 2
    print("loaded 1")
    print("audit_errors %d" % len(doc.audit().errors))
    for e in doc.modelspace():
        if e.dxftype() == "INSERT":
            p = e.dxf.insert
            print("insert %s %s %.4f %.4f" % (e.dxf.name, e.dxf.layer, p[0], p[1]))
        elif e.dxftype() == "TEXT":
            print("header_text %s" % e.dxf.text)
    for b in doc.blocks:
        if not b.name.startswith("*"):
            print("block %s" % b.name)
    ents = list(entities(pairs(path)))
    print("sections " + " ".join(print_sections))
    layers = [dict(g).get(2) for t, g, s, b in ents if t == "LAYER" and s == "TABLES"]
    if layers:
        print("layers " + " ".join(layers))
    # Polylines with their vertices, per block.
    i = 0
    while i < len(ents):
        t, g, s, b = ents[i]
        d = dict(g)
        if t in ("LINE", "POLYLINE") and 6 in d:
            print("group6 %s" % t)
        if s == "BLOCKS" and b is not None:
            if t == "TEXT":
                print("text %s %s %s %s %s" % (b, d.get(8, "").strip(), d.get(50, "").strip(),
                                               d.get(40, "").strip(), d.get(1, "")))
            elif t == "LINE":
                role = attrs(d[999])[0] if 999 in d else d.get(8, "").strip()
                print("line %s %s" % (b, role))
            elif t == "POINT":
                print("point %s %s" % (b, d.get(8, "").strip()))
            elif t == "POLYLINE":
                role = attrs(d[999])[0] if 999 in d else d.get(8, "").strip()
                flags = d.get(70, "0").strip()
                vertices = []
                j = i + 1
                while j < len(ents) and ents[j][0] == "VERTEX":
                    vertices.append(dict(ents[j][1]))
                    j += 1
                notches = []
                if 999 in d:
                    for k, v in enumerate(vertices):
                        a = attrs(v.get(999, ""))
                        if len(a) >= 3 and a[2] not in ("", "0"):
                            notches.append(k)
                else:
                    marks = [(float(dict(e[1])[10]), float(dict(e[1])[20]))
                             for e in ents if e[0] == "POINT" and e[3] == b and
                             dict(e[1]).get(8, "").strip() == "4"]
                    for k, v in enumerate(vertices):
                        x, y = float(v[10]), float(v[20])
                        if any(abs(x - p) < 1e-4 and abs(y - q) < 1e-4 for p, q in marks):
                            notches.append(k)
                print("poly %s %s %d %s %s" % (b, role, len(vertices), flags,
                                               ",".join(str(n) for n in notches) or "-"))
                i = j
                continue
        i += 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
