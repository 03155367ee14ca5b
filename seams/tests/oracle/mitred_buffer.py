#!/usr/bin/python3
"""Shapely's mitred buffer of a polygon, and checks on a joined outline.

Input lines: id op w x1 y1 x2 y2 ... With op 0: the polygon's buffer by w
(join style 2, mitre limit 100); output: id, then the vertices of its
exterior ring without the closing repeat. With op 1: the points are an
outline; output: id, 1 when it is a simple ring, 1 when its polygon
contains the polygon given after it (w counts the outline's points), and
the Hausdorff distance between the outline and the mitred buffer by the
last number of the line, each ring's vertices measured to the other ring
(shapely's own measure takes vertex to vertex only, which rings sampled
apart do not share). With op 2: the points are an open chain; output: id,
then the vertices of its parallel offset by w to the right (join style 2,
mitre limit 100), from the end at the chain's start. Exit code 77 when
shapely is missing.
"""
import sys

try:
    from shapely.geometry import LinearRing, LineString, Point, Polygon
except ImportError:
    sys.exit(77)


def pts(values):
    return [(values[k], values[k + 1]) for k in range(0, len(values) - 1, 2)]


def hausdorff(a, b):
    return max(max(b.distance(Point(p)) for p in a.coords),
               max(a.distance(Point(p)) for p in b.coords))


def main():
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        cid, op = int(f[0]), int(f[1])
        v = [float(x) for x in f[2:]]
        if op == 2:
            chain = pts(v[1:])
            line = LineString(chain).parallel_offset(v[0], 'right', join_style=2,
                                                     mitre_limit=100.0)
            out = list(line.coords)
            # Some versions give the right side from the chain's end.
            if Point(out[-1]).distance(Point(chain[0])) < Point(out[0]).distance(Point(chain[0])):
                out.reverse()
            print(' '.join([str(cid)] + ['%.9f %.9f' % c for c in out]))
        elif op == 0:
            w, piece = v[0], Polygon(pts(v[1:]))
            ring = list(piece.buffer(w, join_style=2, mitre_limit=100.0).exterior.coords)[:-1]
            print(' '.join([str(cid)] + ['%.9f %.9f' % c for c in ring]))
        else:
            n = int(v[0])
            outline = pts(v[1:1 + 2 * n])
            rest = v[1 + 2 * n:]
            w = rest[-1]
            piece = Polygon(pts(rest[:-1]))
            ring = LinearRing(outline)
            poly = Polygon(outline)
            buf = piece.buffer(w, join_style=2, mitre_limit=100.0)
            print(cid, 1 if ring.is_simple else 0, 1 if poly.contains(piece) else 0,
                  '%.9f' % hausdorff(poly.exterior, buf.exterior))


main()
