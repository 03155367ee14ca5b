#!/usr/bin/python3
"""Reads the variable tools' files field by field with struct, apart from
the program's own code, and prints one fact a line:

  var_files.py vau FILE   size, the tail (marker, count, title) and per
                          template: kind, name, registered, list, mark,
                          reference names and choices, formula, modifications
  var_files.py vmd FILE   size, point count, choices, factors, distribution,
                          size count and numbers, targets and point values
"""
import struct
import sys


def text(raw):
    return raw.split(b"\0")[0].decode("latin-1").rstrip()


def vau(data):
    print("size %d" % len(data))
    marker, count = struct.unpack_from("<hh", data, 21200)
    print("marker %d" % marker)
    print("count %d" % count)
    print("title %s" % text(data[21204:21268]))
    for i in range(max(0, min(count, 200))):
        rec = data[i * 106:(i + 1) * 106]
        kind, = struct.unpack_from("<h", rec, 0)
        name = text(rec[2:10])
        registered, lst = struct.unpack_from("<hh", rec, 12)
        fields = ["t%d kind=%d" % (i + 1, kind), "name=%s" % name,
                  "registered=%d" % registered, "list=%d" % lst]
        if kind == 7:
            fields.append("formula=%s" % text(rec[26:56]))
        else:
            mark, = struct.unpack_from("<h", rec, 26)
            fields.append("mark=%d" % mark)
            refs = [text(rec[28 + 10 * k:36 + 10 * k]) for k in range(6)]
            fields.append("refs=%s" % ",".join(refs))
        fields.append("choices=%s" % ",".join(str(v) for v in struct.unpack_from("<6h", rec, 88)))
        fields.append("modify=%s" % ",".join(str(v) for v in struct.unpack_from("<3h", rec, 100)))
        print(" ".join(fields))
    rest = data[106 * max(0, min(count, 200)):21200]
    print("zeros_after %d" % (1 if rest.count(0) == len(rest) else 0))


def vmd(data):
    print("size %d" % len(data))
    points, = struct.unpack_from("<h", data, 0)
    print("points %d" % points)
    n = max(0, min(points, 6))
    print("choice1 %s" % ",".join(str(v) for v in struct.unpack_from("<10h", data, 2)[:n]))
    print("choice2 %s" % ",".join(str(v) for v in struct.unpack_from("<10h", data, 22)[:n]))
    print("factors %s" % ",".join("%g" % v for v in struct.unpack_from("<10f", data, 42)[:n]))
    distribution, = struct.unpack_from("<h", data, 4882)
    sizes, = struct.unpack_from("<h", data, 5084)
    print("distribution %d" % distribution)
    print("sizes %d" % sizes)
    s = max(0, min(sizes, 100))
    print("numbers %s" % ",".join(str(v) for v in struct.unpack_from("<100h", data, 4884)[:s]))
    print("targets %s" % ",".join("%g" % v for v in struct.unpack_from("<100f", data, 82)[:s]))
    for p in range(n):
        values = struct.unpack_from("<100f", data, 482 + 400 * p)[:s]
        print("point%d %s" % (p + 1, ",".join("%g" % v for v in values)))
    print("unused_zero %d" % (1 if data[3882:4882].count(0) == 1000 else 0))


if __name__ == "__main__":
    with open(sys.argv[2], "rb") as f:
        {"vau": vau, "vmd": vmd}[sys.argv[1]](f.read())
