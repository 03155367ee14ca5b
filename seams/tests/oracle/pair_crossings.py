#!/usr/bin/python3
"""Crossings of two elements in sympy: the one nearest a point.

Input lines: id mode near_x near_y, then two elements, each as
  L x1 y1 x2 y2        a line (its infinite line crosses)
  C cx cy r            a circle
  P n x y ...          a polyline (a curve's expansion; its end segments run
                       on 500 units)
Lines cross as infinite lines, polylines along their run-on walk. Mode 1
keeps crossings within 0.05 of the first element (segment, circle,
polyline as given), mode 2 of the second. Of the crossings the one nearest
the point (the tests avoid ties, whose order is the program's own).
Output: id x y, or id alone when none.
Exit code 77 when sympy is missing.
"""
import sys

from sympy_common import num, sp

EXTEND = 500


def pt(x, y):
    return (num(x), num(y))


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def dist(a, b):
    return sp.sqrt((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2)


def line_line(a1, a2, b1, b2, bounded):
    """Crossing of line a with line b (or segment b when bounded)."""
    da, db = sub(a2, a1), sub(b2, b1)
    den = da[0] * db[1] - da[1] * db[0]
    if abs(den) < num('1e-20'):
        return []
    w = sub(b1, a1)
    t = (w[0] * db[1] - w[1] * db[0]) / den
    u = (w[0] * da[1] - w[1] * da[0]) / den
    if bounded and (u < 0 or u > 1):
        return []
    return [(a1[0] + t * da[0], a1[1] + t * da[1])]


def line_circle(a1, a2, c, r, bounded):
    d = sub(a2, a1)
    f = sub(a1, c)
    qa = d[0] ** 2 + d[1] ** 2
    qb = 2 * (f[0] * d[0] + f[1] * d[1])
    qc = f[0] ** 2 + f[1] ** 2 - r ** 2
    disc = qb ** 2 - 4 * qa * qc
    if disc < 0:
        return []
    out = []
    for t in ((-qb - sp.sqrt(disc)) / (2 * qa), (-qb + sp.sqrt(disc)) / (2 * qa)):
        if not bounded or 0 <= t <= 1:
            out.append((a1[0] + t * d[0], a1[1] + t * d[1]))
    return out


def circle_circle(c1, r1, c2, r2):
    d = dist(c1, c2)
    if d > r1 + r2 or d < abs(r1 - r2) or d == 0:
        return []
    a = (r1 ** 2 - r2 ** 2 + d ** 2) / (2 * d)
    h = sp.sqrt(max(r1 ** 2 - a ** 2, 0))
    m = (c1[0] + a * (c2[0] - c1[0]) / d, c1[1] + a * (c2[1] - c1[1]) / d)
    return [(m[0] + h * (c2[1] - c1[1]) / d, m[1] - h * (c2[0] - c1[0]) / d),
            (m[0] - h * (c2[1] - c1[1]) / d, m[1] + h * (c2[0] - c1[0]) / d)]


def seg_dist(p, a, b):
    d = sub(b, a)
    t = ((p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1]) / (d[0] ** 2 + d[1] ** 2)
    t = min(max(t, 0), 1)
    return dist(p, (a[0] + t * d[0], a[1] + t * d[1]))


def read(f, i):
    """('L', (a, b)), ('C', (c, r)) or ('P', points with the run-on ends)."""
    kind = f[i]
    if kind == 'L':
        return ('L', (pt(f[i + 1], f[i + 2]), pt(f[i + 3], f[i + 4]))), i + 5
    if kind == 'C':
        return ('C', (pt(f[i + 1], f[i + 2]), num(f[i + 3]))), i + 4
    n = int(f[i + 1])
    pts = [pt(f[i + 2 + 2 * k], f[i + 3 + 2 * k]) for k in range(n)]
    return ('P', pts), i + 2 + 2 * n


def run_on(pts):
    """The polyline with its end segments run on by 500 units."""
    def ext(a, b):
        d = dist(a, b)
        return (a[0] + (a[0] - b[0]) / d * EXTEND, a[1] + (a[1] - b[1]) / d * EXTEND)
    return [ext(pts[0], pts[1])] + pts[1:-1] + [ext(pts[-1], pts[-2])]


def crossings(a, b):
    ka, ga = a
    kb, gb = b
    if ka == 'P' or kb == 'P':
        if ka != 'P':
            a, b = b, a
            ka, ga, kb, gb = kb, gb, ka, ga
        poly = run_on(ga)
        out = []
        for k in range(len(poly) - 1):
            s1, s2 = poly[k], poly[k + 1]
            if kb == 'L':
                # Segment of the walk against the other's infinite line.
                out += [p for p in line_line(gb[0], gb[1], s1, s2, True)]
            elif kb == 'C':
                out += line_circle(s1, s2, gb[0], gb[1], True)
            else:
                other = run_on(gb)
                for m in range(len(other) - 1):
                    # Both segments bound the crossing.
                    if line_line(other[m], other[m + 1], s1, s2, True):
                        out += line_line(s1, s2, other[m], other[m + 1], True)
        return out
    if ka == 'L' and kb == 'L':
        return line_line(ga[0], ga[1], gb[0], gb[1], False)
    if ka == 'L':
        return line_circle(ga[0], ga[1], gb[0], gb[1], False)
    if kb == 'L':
        return line_circle(gb[0], gb[1], ga[0], ga[1], False)
    return circle_circle(ga[0], ga[1], gb[0], gb[1])


def on(shape, p):
    kind, g = shape
    if kind == 'P':
        return min(seg_dist(p, g[k], g[k + 1]) for k in range(len(g) - 1)) <= 0.05
    if kind == 'C':
        return abs(dist(g[0], p) - g[1]) <= 0.05
    return seg_dist(p, g[0], g[1]) <= 0.05


def main():
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        cid, mode = f[0], int(f[1])
        near = pt(f[2], f[3])
        a, i = read(f, 4)
        b, _ = read(f, i)
        found = crossings(a, b)
        if mode == 1:
            found = [p for p in found if on(a, p)]
        elif mode == 2:
            found = [p for p in found if on(b, p)]
        if not found:
            print(cid)
            continue
        best = min(found, key=lambda p: dist(p, near))
        print(cid, '%.9f %.9f' % (float(best[0]), float(best[1])))


main()
