#!/usr/bin/python3
"""Edge offsets: lines and arcs constructed in sympy, curves by shapely.

Input lines:
  id 2 x1 y1 x2 y2 w0 w1            a line; output: id and the two moved ends
  id 3 x1 y1 x2 y2 x3 y3 w0 w1      an arc through its first end, second end
                                    and a third point; output: id, the moved
                                    first end, second end, centre, radius
  id 7 w n x y ... m x y ...        a curve's dense points and its offset's;
                                    output: id and the Hausdorff distance
                                    between shapely's offset of the first by
                                    w to the left and the second
Each end moves by its own width square to the line, to the left of the
running direction for a positive width; an arc's points move along their
radius by the width signed by the arc's sense (inwards for a positive
distance), its third point by the mean. Exit code 77 when sympy or shapely
is missing.
"""
import sys

from sympy_common import num, sp, unit
from sympy_common import point as pt

try:
    from shapely.geometry import LineString
except ImportError:
    sys.exit(77)


def left(v):
    return sp.Matrix([-v[1], v[0]])


def circle(a, b, c):
    """Centre and radius of the circle through three points."""
    # 2 (b - a) . z = |b|^2 - |a|^2, likewise for c.
    m = sp.Matrix([[2 * (b - a)[0], 2 * (b - a)[1]], [2 * (c - a)[0], 2 * (c - a)[1]]])
    rhs = sp.Matrix([b.dot(b) - a.dot(a), c.dot(c) - a.dot(a)])
    centre = m.LUsolve(rhs)
    return centre, sp.sqrt((a - centre).dot(a - centre))


def fmt(values):
    return ' '.join('%.9f' % float(v) for v in values)


def main():
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        cid, kind = f[0], int(f[1])
        if kind == 2:
            a, b = pt(f[2], f[3]), pt(f[4], f[5])
            w0, w1 = num(f[6]), num(f[7])
            n = unit(left(b - a))
            print(cid, fmt([*(a + w0 * n), *(b + w1 * n)]))
        elif kind == 3:
            r1, r2, r3 = pt(f[2], f[3]), pt(f[4], f[5]), pt(f[6], f[7])
            w0, w1 = num(f[8]), num(f[9])
            c, _ = circle(r1, r2, r3)
            # Counter-clockwise from the first end when the third point lies
            # to the left of the chord from the first to the second end.
            chord = r2 - r1
            s = 1 if chord[0] * (r3 - r1)[1] - chord[1] * (r3 - r1)[0] < 0 else -1
            # A counter-clockwise arc bulges to the right of its chord.
            moved = [p + d * unit(c - p) for p, d in ((r1, s * w0), (r2, s * w1), (r3, s * (w0 + w1) / 2))]
            c2, rad = circle(*moved)
            print(cid, fmt([*moved[0], *moved[1], *c2, rad]))
        elif kind == 7:
            w = float(f[2])
            n = int(f[3])
            first = [(float(f[4 + 2 * k]), float(f[5 + 2 * k])) for k in range(n)]
            m = int(f[4 + 2 * n])
            second = [(float(f[5 + 2 * n + 2 * k]), float(f[6 + 2 * n + 2 * k])) for k in range(m)]
            off = LineString(first).parallel_offset(w, 'left', join_style=2)
            print(cid, '%.9f' % off.hausdorff_distance(LineString(second)))


main()
