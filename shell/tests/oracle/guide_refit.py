#!/usr/bin/python3
"""Guide copies and re-fitted points checked with shapely.

Input lines:
  id 1 d n x y ... m x y ...   an element's dense points and a copy's;
                               output: id and the Hausdorff distance between
                               shapely's offset curve of the first by d (left
                               of the running direction for a positive d)
                               and the second
  id 2 k n x y ... m x y ...   a chain's dense points in running order and k
                               fitted points; output: id and the largest
                               distance of fitted point i from the chain's
                               point at i / (m - 1) of its length
Exit code 77 when shapely is missing.
"""
import sys

try:
    from shapely.geometry import LineString, Point
except ImportError:
    sys.exit(77)


def points(fields, at):
    n = int(fields[at])
    xy = [float(v) for v in fields[at + 1:at + 1 + 2 * n]]
    return [(xy[2 * i], xy[2 * i + 1]) for i in range(n)], at + 1 + 2 * n


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            ident, kind, value = fields[0], int(fields[1]), float(fields[2])
            first, at = points(fields, 3)
            second, _ = points(fields, at)
            base = LineString(first)
            if kind == 1:
                side = "left" if value > 0 else "right"
                offset = base.parallel_offset(abs(value), side, resolution=64)
                print(ident, offset.hausdorff_distance(LineString(second)))
            else:
                m = len(second)
                worst = 0.0
                for i, p in enumerate(second):
                    q = base.interpolate(base.length * i / (m - 1))
                    worst = max(worst, q.distance(Point(p)))
                print(ident, worst)


main()
