#!/usr/bin/python3
"""Stitch lines of open chains of lines checked with shapely.

Input, one case a line: case number, distance d, the side point (x y), the
count and points of the polyline, the count and corner points of the
offset made by the program. The polyline is offset by d with mitred
corners to the side of the point (left when the point lies left of the
segment nearest it); the largest distance between a corner of either
offset and the nearest corner of the other is written with the case
number.
Exit code 77 when shapely is missing.
"""
import math
import sys

try:
    from shapely.geometry import LineString, Point
except ImportError:
    sys.exit(77)


def side_of(points, p):
    """+1 when p lies left of the segment nearest it, else -1."""
    best = None
    for a, b in zip(points, points[1:]):
        seg = LineString([a, b])
        dist = seg.distance(Point(p))
        if best is None or dist < best[0]:
            cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
            best = (dist, 1 if cross > 0 else -1)
    return best[1]


def offset(line, d):
    if hasattr(line, "offset_curve"):
        return line.offset_curve(d, join_style=2, mitre_limit=100.0)
    return line.parallel_offset(abs(d), "left" if d > 0 else "right", join_style=2,
                                mitre_limit=100.0)


def main():
    with open(sys.argv[1]) as f:
        for row in f:
            v = [float(x) for x in row.split()]
            if not v:
                continue
            case, d, sx, sy = v[0], v[1], v[2], v[3]
            n = int(v[4])
            pts = [(v[5 + 2 * i], v[6 + 2 * i]) for i in range(n)]
            at = 5 + 2 * n
            m = int(v[at])
            ours = [(v[at + 1 + 2 * i], v[at + 2 + 2 * i]) for i in range(m)]
            ref = list(offset(LineString(pts), d * side_of(pts, (sx, sy))).coords)

            def gap(xs, ys):
                return max(min(math.dist(x, y) for y in ys) for x in xs)

            worst = max(gap(ours, ref), gap(ref, ours)) if len(ref) == len(ours) else 1e9
            print(f"{int(case)} {worst:.6f}")


main()
