#!/usr/bin/python3
"""Seam points along a chain, measured by shapely.

Input lines:
  id n x y ... sx sy     the chain's dense points (as the kernel expands its
                         items) and a seam point
Output per line: id, the length along the chain to the point nearest the
seam point (LineString.project), the seam point's distance from the chain,
and the unit direction of the chain segment that holds that nearest point.
Exit code 77 when shapely is missing.
"""
import math
import sys

try:
    from shapely.geometry import LineString, Point
except ImportError:
    sys.exit(77)


def main(path):
    with open(path) as f:
        for line in f:
            v = line.split()
            if not v:
                continue
            ident, n = v[0], int(v[1])
            pts = [(float(v[2 + 2 * i]), float(v[3 + 2 * i])) for i in range(n)]
            s = Point(float(v[2 + 2 * n]), float(v[3 + 2 * n]))
            chain = LineString(pts)
            along = chain.project(s)
            dist = chain.distance(s)
            walked, dx, dy = 0.0, 1.0, 0.0
            for a, b in zip(pts, pts[1:]):
                d = math.dist(a, b)
                if d > 0 and walked + d >= along - 1e-9:
                    dx, dy = (b[0] - a[0]) / d, (b[1] - a[1]) / d
                    break
                walked += d
            print(ident, repr(along), repr(dist), repr(dx), repr(dy))


main(sys.argv[1])
