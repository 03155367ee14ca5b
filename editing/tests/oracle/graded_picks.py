#!/usr/bin/python3
"""Picks carried to the graded copies of a line, checked with shapely.

Input, one row per (case, copy): case number, the picked line's ends
(sx sy ex ey), the pick (px py), the copy's ends (cx1 cy1 cx2 cy2) and the
point the program carried to the copy (tx ty).

The pick's distance t from the picked line's start is the length up to the
pick's foot (0.01 when the foot lies within 0.01 of the start, L - 0.01
when within 0.01 of the end). The copy is measured from the end that
corresponds to the start: with same = |S C1| + |E C2| and crossed =
|S C2| + |E C1|, from C2 when same >= crossed, else from C1; when the sums
lie within 0.01 of each other, from C1 only when ||S C1| - |E C2|| is the
smaller difference. The expected point lies t / L x L' along the copy
from that end.

Output per row: the case number, the distance between the program's point
and the expected one, and 1 when the program's point lies on the same side
of the copy's middle as the pick lies of the picked line's middle (the
side measured from the copy end nearest in space to the picked line's
start), else 0.
Exit code 77 when shapely is missing.
"""
import sys

try:
    from shapely.geometry import LineString, Point
except ImportError:
    sys.exit(77)


def main(path):
    with open(path) as f:
        for line in f:
            v = [float(x) for x in line.split()]
            if not v:
                continue
            case = int(v[0])
            s, e, p = Point(v[1], v[2]), Point(v[3], v[4]), Point(v[5], v[6])
            c1, c2, t_got = Point(v[7], v[8]), Point(v[9], v[10]), Point(v[11], v[12])
            picked = LineString([s, e])
            length = picked.length
            foot = picked.interpolate(picked.project(p))
            if s.distance(foot) < 0.01:
                t = 0.01
            elif e.distance(foot) >= 0.01:
                t = picked.project(p)
            else:
                t = length - 0.01
            same = s.distance(c1) + e.distance(c2)
            crossed = s.distance(c2) + e.distance(c1)
            if abs(same - crossed) >= 0.01:
                from_start = not same >= crossed
            else:
                from_start = abs(s.distance(c1) - e.distance(c2)) < abs(
                    s.distance(c2) - e.distance(c1))
            copy = LineString([c1, c2] if from_start else [c2, c1])
            expected = copy.interpolate(t / length * copy.length)
            # The side: which half of the copy, seen from the copy end
            # nearest in space to the picked start.
            near = LineString([c1, c2] if s.distance(c1) <= s.distance(c2) else [c2, c1])
            got_half = near.project(t_got) < near.length / 2
            pick_half = t < length / 2
            print(case, expected.distance(t_got), 1 if got_half == pick_half else 0)


if __name__ == "__main__":
    main(sys.argv[1])
