#!/usr/bin/python3
"""The halfway corner shape of two folded (code 2) corners, in sympy.

Input lines: id f lean
  The leader is the rectangle (0,0) (10f,0) (10f,6f) (0,6f), its corner
  (10f,0), the follower the piece (20,0) (20+10f,0) (20+10f,6f)
  (20+lean f,6f), its corner (20,0); both allowances 1 wide outside. Each
  corner folds the seam line along its shaped edge over the line of the
  bottom edge and runs it to the bottom seam line (y = -1).
  The leader's corner is laid onto the follower's: mirrored across its
  bottom edge line, moved from (10f,0) onto (20,0) and turned by the
  difference of the two edge directions (towards the far end of each
  bottom edge from its corner). The two ends of the corner lines on the
  bottom seam lines then meet halfway between where they were.
Output: id r0x r0y r1x r1y, the leader's end (in its own place) and the
follower's end after the shape.
Exit code 77 when sympy is missing.
"""
import sys

from sympy_common import num, sp


def offset_line(a, b, width):
    # The line a-b moved by width to its right (outside of a
    # counter-clockwise piece).
    d = (b[0] - a[0], b[1] - a[1])
    n = sp.sqrt(d[0] ** 2 + d[1] ** 2)
    o = (d[1] / n * width, -d[0] / n * width)
    return sp.Line(sp.Point(a[0] + o[0], a[1] + o[1]), sp.Point(b[0] + o[0], b[1] + o[1]))


def folded_end(seam):
    # The seam line folded over y = 0, run to y = -1.
    bottom_edge = sp.Line(sp.Point(0, 0), sp.Point(1, 0))
    mirrored = seam.reflect(bottom_edge)
    cross = mirrored.intersection(sp.Line(sp.Point(0, -1), sp.Point(1, -1)))
    return cross[0]


def main():
    for raw in open(sys.argv[1]):
        fields = raw.split()
        if len(fields) != 3:
            continue
        ident, f, lean = fields[0], num(fields[1]), num(fields[2])
        # The leader's right side (10f,0)-(10f,6f); the follower's left
        # side (20+lean f,6f)-(20,0).
        r0 = folded_end(offset_line((10 * f, 0), (10 * f, 6 * f), 1))
        r1 = folded_end(offset_line((20 + lean * f, 6 * f), (20, 0), 1))
        # The overlay: mirror across y = 0, then C0 -> C1, turned by
        # 0 - 180 degrees.
        c0, c1 = sp.Point(10 * f, 0), sp.Point(20, 0)
        turn = sp.pi

        def lay(p):
            m = sp.Point(p.x, -p.y)
            return (m - c0).rotate(turn) + c1

        def unlay(p):
            m = (p - c1).rotate(-turn) + c0
            return sp.Point(m.x, -m.y)

        meet = (lay(r0) + r1) / 2
        back = unlay(meet)
        print(ident, *[sp.N(v, 15) for v in (back.x, back.y, meet.x, meet.y)])


main()
