#!/usr/bin/python3
"""The run-out corner shape rebuilding two following corners, in sympy.

Input lines: id f x0 lean ownGap p1x p1y p2x p2y ...
  The follower is the piece (x0,0) (x0+10f,0) (x0+(10-lean)f,6f) (x0,6f)
  with its seam lines 1 outside (each corner where the offsets of its two
  edges cross); its corner (x0+10f,0) follows a leader whose gap there is
  ownGap. The run-out length is 3. The points after ownGap are the
  rebuilt shaped seam line as the program left it.
  The follower's gap: the foot of its corner on its bottom seam line,
  square to the bottom edge, to that line's end. The bottom seam line is
  set to end at the point (its length + ownGap - gap) from its far end, G;
  the right seam line runs out from the point Pa, 3 along it from its
  corner end H, towards T (3 from Pa back towards H) and ends at G:
  R(t) = Pa + t (T - Pa) + t^2 (G - T), then on along the seam line to
  its far end.
Output: id Gx Gy Fx Fy d, with F the far end of the right seam line and d
the largest distance of a given point from R (0 <= t <= 1) and the rest of
the seam line.
Exit code 77 when sympy is missing.
"""
import sys

from sympy_common import num, sp


def offset(a, b):
    # The line a-b moved 1 to its right (outside of a counter-clockwise piece).
    d = b - a
    n = sp.sqrt(d.x ** 2 + d.y ** 2)
    o = sp.Point(d.y / n, -d.x / n)
    return sp.Line(a + o, b + o)


def outside(corners):
    n = len(corners)
    lines = [offset(corners[i], corners[(i + 1) % n]) for i in range(n)]
    return [lines[i - 1].intersection(lines[i])[0] for i in range(n)]


def distance_to_curve(p, a, b, c):
    # Nearest distance from p to a + b t + c t^2, 0 <= t <= 1.
    t = sp.symbols('t', real=True)
    q = a + b * t + c * t ** 2
    d2 = sp.expand(((q.x - p.x) ** 2 + (q.y - p.y) ** 2).evalf(30))
    candidates = [sp.Float(0), sp.Float(1)]
    for r in sp.Poly(sp.diff(d2, t), t).nroots(n=30):
        if abs(sp.im(r)) < 1e-20 and 0 <= sp.re(r) <= 1:
            candidates.append(sp.re(r))
    return min(sp.sqrt(sp.Max(d2.subs(t, v), 0)) for v in candidates)


def main():
    for raw in open(sys.argv[1]):
        fields = raw.split()
        if len(fields) < 5:
            continue
        ident = fields[0]
        f, x0, lean, own_gap = (num(v) for v in fields[1:5])
        given = [sp.Point(num(fields[i]), num(fields[i + 1])) for i in range(5, len(fields) - 1, 2)]
        corners = [sp.Point(x0, 0), sp.Point(x0 + 10 * f, 0), sp.Point(x0 + (10 - lean) * f, 6 * f),
                   sp.Point(x0, 6 * f)]
        seam = outside(corners)
        c = corners[1]
        bottom_start, bottom_end = seam[0], seam[1]
        foot = sp.Point(c.x, bottom_end.y)
        gap = foot.distance(bottom_end)
        length = bottom_start.distance(bottom_end)
        along = (bottom_end - bottom_start) / length
        g = bottom_start + along * (length + own_gap - gap)
        h, far = seam[1], seam[2]
        u = (far - h) / h.distance(far)
        pa = (h + u * 3).evalf(30)
        pb = (h + u * sp.Float('2.8', 30)).evalf(30)
        t_guide = (pa + (pb - pa) / pa.distance(pb) * 3).evalf(30)
        g = g.evalf(30)
        worst = sp.Integer(0)
        rest = sp.Segment(pa, far)
        for p in given:
            d = min(distance_to_curve(p, pa, t_guide - pa, g - t_guide), rest.distance(p))
            worst = max(worst, d)
        print(ident, *[sp.N(v, 15) for v in (g.x, g.y, far.x, far.y, worst)])


main()
