#!/usr/bin/python3
"""The cut-copy corner shape between records of opposite turning sense, in
sympy.

Input lines: id f
  The leader is the counter-clockwise rectangle (0,0) (10f,0) (10f,6f)
  (0,6f); its corner (10f,0) is cut by the corner line (10f+0.5,-1)
  (10f+1,-0.5). The follower is the clockwise piece (20,0) (20,6f)
  (20+10f,6f) (20+10f,-f), its seam lines 1 outside (to the left of its
  edges); its corner is (20+10f,-f), where its right edge ends and its
  bottom edge starts.
  The overlay: the leader's edge direction from its corner along its
  bottom edge (5 long) is turned onto the follower's along its bottom
  edge, the corner moved onto the follower's; the turning senses differ,
  so nothing is mirrored. The leader's corner line, so laid over, crosses
  the follower's bottom seam line at I and its right seam line at J: the
  follower's new corner line runs from I to J.
Output: id Ix Iy Jx Jy
Exit code 77 when sympy is missing.
"""
import sys

from sympy_common import num, sp


def offset_left(a, b):
    d = b - a
    n = sp.sqrt(d.x ** 2 + d.y ** 2)
    o = sp.Point(-d.y / n, d.x / n)
    return sp.Line(a + o, b + o)


def main():
    for raw in open(sys.argv[1]):
        fields = raw.split()
        if len(fields) != 2:
            continue
        ident, f = fields[0], num(fields[1])
        c0 = sp.Point(10 * f, 0)
        q0 = sp.Point(10 * f - 5, 0)
        k0 = (sp.Point(10 * f + sp.Rational(1, 2), -1), sp.Point(10 * f + 1, -sp.Rational(1, 2)))
        corners = [sp.Point(20, 0), sp.Point(20, 6 * f), sp.Point(20 + 10 * f, 6 * f),
                   sp.Point(20 + 10 * f, -f)]
        c1 = corners[3]
        along = corners[0] - c1
        q1 = c1 + along / sp.sqrt(along.x ** 2 + along.y ** 2) * 5
        own = sp.atan2(q0.y - c0.y, q0.x - c0.x)
        partner = sp.atan2(q1.y - c1.y, q1.x - c1.x)
        turn = partner - own
        laid = [(p - c0).rotate(turn) + c1 for p in k0]
        k = sp.Line(*laid)
        bottom = offset_left(corners[3], corners[0])
        right = offset_left(corners[2], corners[3])
        i = k.intersection(bottom)[0]
        j = k.intersection(right)[0]
        print(ident, *[sp.N(v, 15) for v in (i.x, i.y, j.x, j.y)])


main()
