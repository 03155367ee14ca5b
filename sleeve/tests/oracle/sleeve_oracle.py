#!/usr/bin/python3
"""Exact values for the sleeve tool's geometry tests, worked out with sympy.

  bezier ax ay kx ky bx by   length of the quadratic curve A-K-B
  crossing cx cy r x         the upper y where the vertical x meets the circle
  mirrored cx cy r x bx by   the arc of the circle from that crossing down to
                             its point b, mirrored about the vertical x: the
                             image of b and of the arc's middle
  reflect cx cy r ux uy      u reflected through its foot on the circle
  arc r a0 a1                length of the arc of radius r from a0 to a1 degrees
Several requests go in one run separated by "/"; one result line each (x
and y on one line for a point).
"""
import sys

import sympy as sp


def main(argv, answer_fn=None):
    """Runs the requests of argv through answer_fn (this oracle's answer)."""
    answer_fn = answer_fn or answer
    request = []
    for word in argv[1:] + ["/"]:
        if word != "/":
            request.append(word)
            continue
        if request and answer_fn(request[0], [sp.Rational(a) for a in request[1:]]) != 0:
            return 2
        request = []
    return 0


def answer(what, args):
    t = sp.symbols("t", real=True)
    if what == "bezier":
        a, k, b = sp.Matrix(args[0:2]), sp.Matrix(args[2:4]), sp.Matrix(args[4:6])
        p = (1 - t) ** 2 * a + 2 * t * (1 - t) * k + t ** 2 * b
        speed = sp.sqrt(sp.diff(p[0], t) ** 2 + sp.diff(p[1], t) ** 2)
        print(sp.N(sp.Integral(speed, (t, 0, 1)), 15))
    elif what == "crossing":
        cx, cy, r, x = args
        y = sp.symbols("y", real=True)
        roots = sp.solve(sp.Eq((x - cx) ** 2 + (y - cy) ** 2, r ** 2), y)
        print(sp.N(max(roots), 15))
    elif what == "mirrored":
        cx, cy, r, x, bx, by = args
        y = sp.symbols("y", real=True)
        top = max(sp.solve(sp.Eq((x - cx) ** 2 + (y - cy) ** 2, r ** 2), y))
        a0 = sp.atan2(top - cy, x - cx)
        a1 = sp.atan2(by - cy, bx - cx)
        am = (a0 + a1) / 2
        mid = (cx + r * sp.cos(am), cy + r * sp.sin(am))
        print(sp.N(2 * x - bx, 15), sp.N(by, 15), sp.N(2 * x - mid[0], 15), sp.N(mid[1], 15))
    elif what == "reflect":
        cx, cy, r, ux, uy = args
        c, u = sp.Matrix([cx, cy]), sp.Matrix([ux, uy])
        w = c + r * (u - c) / sp.sqrt((u - c).dot(u - c))
        q = w + (w - u)
        print(sp.N(q[0], 15), sp.N(q[1], 15))
    elif what == "arc":
        r, a0, a1 = args
        p = sp.Matrix([r * sp.cos(t), r * sp.sin(t)])
        speed = sp.sqrt(sp.simplify(sp.diff(p[0], t) ** 2 + sp.diff(p[1], t) ** 2))
        print(sp.N(sp.integrate(speed, (t, a0 * sp.pi / 180, a1 * sp.pi / 180)), 15))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
