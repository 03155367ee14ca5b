#!/usr/bin/python3
"""Constructions of seam corners, step by step, for straight edges, in
sympy at thirty digits.

Input: one case a line: id code side mode core, E1 (x1 y1 x2 y2), E2, S1, S2, then
the item's parameters p4 p8 p12 p20 and the seam width w. The corner point
is E1's end (= E2's start); the seam lines are the edges moved w to their
right. Output per case: id, S1's two ends, S2's two ends, 1 and C's two ends
(or 0 and four zeros), the result code; for curve corners (codes 20 and 23)
a second line "id 9 x y ..." with the curve's through-points.
Exit code 77 when sympy is missing.
"""
import sys

from sympy_common import num, sp, unit
from sympy_common import point as P

R = sp.Rational


def dist(a, b):
    d = a - b
    return sp.sqrt(d.dot(d))


def perp_left(v):
    return sp.Matrix([-v[1], v[0]])


def cross(a1, a2, b1, b2):
    """Crossing of the infinite lines a1-a2 and b1-b2, or None."""
    da, db = a2 - a1, b2 - b1
    den = da[0] * db[1] - da[1] * db[0]
    if abs(den) < num('1e-20'):
        return None
    t = ((b1 - a1)[0] * db[1] - (b1 - a1)[1] * db[0]) / den
    return a1 + t * da


def foot(p, a, b):
    u = unit(b - a)
    return a + (p - a).dot(u) * u


def along(seg, d, q):
    a, b = seg
    e, o = (a, b) if dist(a, q) <= dist(b, q) else (b, a)
    return e + d * unit(o - e)


def square_point(seg, p, d, q):
    """The point d from p square to seg's line, on q's side."""
    n = unit(perp_left(seg[1] - seg[0]))
    side = (q - p).dot(n)
    return p + (d if side >= 0 else -d) * n


def mirror(p, a, b):
    f = foot(p, a, b)
    return 2 * f - p


class Joint:
    def __init__(s, e1, e2, side, w):
        s.e1, s.e2, s.side = e1, e2, side
        s.p = e1[1]

        def right(e):
            n = -unit(perp_left(e[1] - e[0])) * w
            return (e[0] + n, e[1] + n)
        s.s1, s.s2 = right(e1), right(e2)
        s.ref = e2 if side == 1 else e1
        s.x0 = along(s.ref, 0, s.p)
        s.d, s.f = s.s1
        s.g, s.h = s.s2
        s.c = None

    def K(s):
        return s.s2 if s.side == 1 else s.s1

    def M(s):
        return s.s1 if s.side == 1 else s.s2

    def cut_s1(s, z):
        s.s1 = (s.d, foot(z, *s.s1))

    def cut_s2(s, z):
        s.s2 = (foot(z, *s.s2), s.h)

    def cut_k(s, z):
        s.cut_s2(z) if s.side == 1 else s.cut_s1(z)

    def cut_m(s, z):
        s.cut_s1(z) if s.side == 1 else s.cut_s2(z)


def square_family(code, j):
    ref = j.ref
    z = sp.Min(dist(*ref) / 10, R(1, 2))
    t = along(ref, z, j.x0)
    w = cross(*j.M(), j.x0, t)
    if w is None:
        return 0
    j.cut_m(w)
    u = unit(t - j.x0)
    if code == 2:
        m = j.M()
        a = cross(mirror(m[0], j.x0, t), mirror(m[1], j.x0, t), *j.K())
    else:
        a = cross(w, w + perp_left(u), *j.K())
        tilt = {4: 10, 5: 20, 6: 30, 7: 45}.get(code)
        if tilt is not None:
            shift = dist(w, a) * sp.tan(sp.Float(tilt) * sp.Float('3.141592') / 180)
            a2 = a - shift * u
            a = cross(w, a2, *j.K())
    if a is None:
        return 0
    j.c = (w, a)
    j.cut_k(a)
    return 0


def axis(j):
    x0 = j.x0
    w = cross(*j.K(), x0, x0 + P(-1, 0))
    if w is None:
        return 0
    a = cross(w, w + P(0, 1), *j.M())
    if a is None:
        return 0
    j.c = (w, a)
    j.cut_k(w)
    j.cut_m(a)
    return 0


def square_cut(j):
    q = square_point(j.ref, j.x0, 1, j.f)
    w = cross(*j.K(), j.x0, q)
    if w is None:
        return 0
    if j.side == 0:
        j.cut_s1(w)
        j.s2 = (w, j.h)
    else:
        j.cut_s2(w)
        j.s1 = (j.d, w)
    return 0


def end_cut(code, j, offset):
    p = j.p
    if code == 10:
        q = p + (P(1, 0) if j.g[0] < p[0] else P(-1, 0))
    elif code == 11:
        q = p + (P(0, 1) if j.g[1] < p[1] else P(0, -1))
    else:
        far = j.g if dist(j.g, p) > dist(j.f, p) else j.f
        q = square_point(j.ref, p, 5, far)
    c = (q, p)
    if offset != 0:
        mid = (lambda s: (s[0] + s[1]) / 2)(j.s2 if offset > 0 else j.s1)
        n = unit(perp_left(q - p))
        n = n if (mid - p).dot(n) >= 0 else -n
        c = (q + abs(offset) * n, p + abs(offset) * n)
    a1 = cross(*j.s1, *c)
    a2 = cross(*j.s2, *c)
    if a1 is None or a2 is None:
        return 0
    j.cut_s1(a1)
    j.cut_s2(a2)
    j.c = (a1, a2)
    return 0


def cut_off(j, z, mode, core):
    if core and mode not in (1, 2, 3, 4):
        mode = 1
    if mode == 1:
        v = cross(*j.s1, *j.s2)
        if v is None or dist(v, j.x0) > 30:
            return 1 if core else 0
        u = unit(v - j.x0)
        t = j.x0 + abs(z) * u if (z > 0 or abs(z) < R(1, 1000)) else v - abs(z) * u
        n = perp_left(u)
        a1 = cross(*j.s1, t, t + n)
        a2 = cross(*j.s2, t, t + n)
        j.cut_s1(a1)
        j.cut_s2(a2)
        j.c = (a1, a2)
        return 0
    if mode in (2, 3):
        if mode == 2:
            a1 = cross(*j.s1, *j.e2)
            a2 = cross(*j.s2, *j.e1)
            d = a2 - a1
            n = unit(perp_left(d))
            n = n if (j.x0 - a1).dot(n) < 0 else -n  # away from X0
            c = (a1 + z * n, a2 + z * n)
        else:
            q = square_point(j.ref, j.x0, 1, j.d)
            mid = (j.ref[0] + j.ref[1]) / 2
            n = unit(q - j.x0)
            u = unit(perp_left(n))
            u = u if (mid - j.x0).dot(u) < 0 else -u  # away from the edge's middle
            c = (j.x0 + z * u, q + z * u)
        a1 = cross(*j.s1, *c)
        a2 = cross(*j.s2, *c)
        j.cut_s1(a1)
        j.cut_s2(a2)
        j.c = (a1, a2)
        return 0
    if mode == 4:
        v = cross(*j.s1, *j.s2)
        if v is None or dist(v, j.x0) > 30 or abs(z) < R(1, 100):
            return 1
        in1, in2 = j.s1, j.s2
        j.cut_s1(v)
        j.cut_s2(v)
        off = dist(j.x0, v)
        if (off < R(1, 100)) if core else (off <= R(1, 100)):
            return 0
        w = along(j.s1 if core else in1, abs(z), v)
        a = along(j.s2 if core else in2, abs(z), v)
        j.c = (w, a)
        j.cut_s1(w)
        j.cut_s2(a)
        return 0
    return 0


def inner_line(j, w):
    k = j.K()
    mid = (k[0] + k[1]) / 2
    n = unit(perp_left(j.ref[1] - j.ref[0]))
    n = n if (mid - j.ref[0]).dot(n) < 0 else -n  # away from K
    return (j.ref[0] + w * n, j.ref[1] + w * n)


def square_toward_k(j, y):
    k = j.K()
    return (y, square_point(j.ref, y, 10, (k[0] + k[1]) / 2))


def far_end(j):
    return j.h if j.side == 1 else j.d


def fold(j):
    """Codes 14 and 15: M cut at the fold chord, its mirror up to K."""
    chord = (j.x0, along(j.ref, R(1, 10), j.x0))
    r2 = cross(*j.M(), *chord)
    j.cut_m(r2)
    m = j.M()
    mm = (mirror(m[0], *chord), mirror(m[1], *chord))
    a2 = cross(*mm, *j.K())
    return r2, a2


def k_to_length(j, length):
    fe = far_end(j)
    k = j.K()
    other = k[1] if dist(k[0], fe) < dist(k[1], fe) else k[0]
    z = fe + length * unit(other - fe)
    j.cut_k(z)
    return z


def hem(code, j, w):
    inner = inner_line(j, w)
    if code == 14:
        y = (j.ref[0] + j.ref[1]) / 2
        n = square_toward_k(j, y)
        r = cross(*inner, *n)
        o = cross(*j.K(), *n)
        a = cross(*inner, *j.M())
        l1 = dist(r, a)
        r2, a2 = fold(j)
        k = j.K()
        near = k[0] if dist(k[0], a2) <= dist(k[1], a2) else k[1]
        l2 = dist(near, o)
        end = k_to_length(j, l1 + dist(*j.K()) - l2)
    elif code == 15:
        o = cross(*j.M(), *inner)
        far = inner[0] if dist(inner[0], o) > dist(inner[1], o) else inner[1]
        ll = dist(far, o)
        r2, a2 = fold(j)
        end = k_to_length(j, ll)
    else:
        r = cross(*j.M(), *inner)
        n = square_toward_k(j, r)
        o = cross(*n, *j.K())
        j.c = (r, o)
        j.cut_k(o)
        j.cut_m(r)
        return 0
    j.c = (r2, end)
    return 0


def beyond(j, z):
    if z < 0:
        return 1
    r0 = along(j.ref, -z, j.x0)
    n = square_toward_k(j, r0)
    a1 = cross(*j.s1, *n)
    a2 = cross(*j.s2, *n)
    j.c = (a1, a2)
    j.cut_s1(a1)
    j.cut_s2(a2)
    return 0


def end_points_22(j, p4, p8):
    far = j.g if dist(j.g, j.x0) > dist(j.f, j.x0) else j.f
    q = square_point(j.ref, j.x0, 5, far)
    r = cross(*j.s1, j.x0, q)
    o = cross(*j.s2, j.x0, q)
    j.cut_s1(r)
    j.cut_s2(o)
    r1 = along(j.s1, p4, r)
    o1 = along(j.s2, p8, o)
    j.cut_s1(r1)
    j.cut_s2(o1)
    return r1, o1


def smooth(j, p4, p8):
    v = cross(*j.s1, *j.s2)
    j.cut_s1(v)
    j.cut_s2(v)
    d1 = max(abs(p4), R(1, 100))
    d2 = max(abs(p8), R(1, 100))
    a = along(j.s1, d1, v if p4 > 0 else j.d)
    b = along(j.s2, d2, v if p8 > 0 else j.h)
    f1, f2 = foot(a, *j.s1), foot(b, *j.s2)
    pts = [(1 - t) ** 2 * f1 + 2 * t * (1 - t) * v + t ** 2 * f2 for t in [R(k, 8) for k in range(9)]]
    j.c = (f1, f2)
    j.cut_s1(f1)
    j.cut_s2(f2)
    return pts


def main():
    out = []
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        cid, code, side, mode, core = (int(x) for x in f[:5])
        v = [num(x) for x in f[5:]]
        e1 = (P(v[0], v[1]), P(v[2], v[3]))
        e2 = (P(v[4], v[5]), P(v[6], v[7]))
        p4, p8, p12, p20, w = v[16:21]  # v[8:16]: the seam lines the test made
        j = Joint(e1, e2, side, w)
        res, curve = 0, None
        if code in (0, 2, 3, 4, 5, 6, 7) or (code == 13):
            res = square_family(2 if code == 13 else code, j)
        elif code == 1:
            vv = cross(*j.K(), *j.M())
            j.cut_s1(vv)
            j.cut_s2(vv)
        elif code == 8:
            res = axis(j)
        elif code == 9:
            res = square_cut(j)
        elif code in (10, 11, 12):
            res = end_cut(code, j, p12)
        elif code in (14, 15, 16):
            res = hem(code, j, w)
        elif code == 17:
            res = cut_off(j, p20, mode, core == 1)
        elif code == 19:
            res = beyond(j, p20)
        elif code == 20:
            curve = smooth(j, p4, p8)
        elif code == 22:
            j.c = end_points_22(j, p4, p8)
        row = [cid]
        for pt in (j.s1[0], j.s1[1], j.s2[0], j.s2[1]):
            row += [pt[0], pt[1]]
        if j.c is None:
            row += [0, 0, 0, 0, 0]
        else:
            row += [1, j.c[0][0], j.c[0][1], j.c[1][0], j.c[1][1]]
        row.append(res)
        out.append(' '.join('%.9f' % float(sp.N(x, 30)) for x in row))
        if curve is not None:
            out.append(' '.join(['%d' % cid, '9'] + ['%.9f %.9f' % (float(sp.N(p[0], 30)), float(sp.N(p[1], 30))) for p in curve]))
    print('\n'.join(out))


main()
