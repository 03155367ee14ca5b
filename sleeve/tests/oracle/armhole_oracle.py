#!/usr/bin/python3
"""Exact values for the armhole stage's tests, worked out with sympy.

An armhole side is a straight line running into a circular arc that it
touches: the arc of centre (cx, cy) and radius r from angle a0 (degrees,
where the line meets it) to a1 (its lower end), the line `len` long from the
arc's a0 end away from the arc along its tangent. The side is moved so that
its lower end lies on (ox, oy).

  side   cx cy r a0 a1 len ox oy     length, top x y, bottom x y, box x0 y0
                                     x1 y1, middle (half the length) x y
  height cx cy r a0 a1 len ox oy h   x y where the horizontal at h meets it
  along  cx cy r a0 a1 len ox oy d   x y at distance d from the top
  upto   cx cy r a0 a1 len ox oy h   the length from the top down to height h
Several requests go in one run separated by "/"; one result line each.
"""
import os
import sys

import sympy as sp


def side(args):
    cx, cy, r, a0, a1, length, ox, oy = args
    c = sp.Matrix([cx, cy])
    t0, t1 = sp.rad(a0), sp.rad(a1)
    sign = 1 if a1 > a0 else -1
    p = lambda t: c + r * sp.Matrix([sp.cos(t), sp.sin(t)])
    tangent = sign * sp.Matrix([-sp.sin(t0), sp.cos(t0)])
    joint = p(t0)
    top = joint - length * tangent
    bottom = p(t1)
    shift = sp.Matrix([ox, oy]) - bottom
    arc = r * abs(t1 - t0)

    def at(d):  # the point d along from the top
        if d <= length:
            return top + d * tangent + shift
        return p(t0 + sign * (d - length) / r) + shift

    # Box: the ends, and the arc's axis points inside its sweep.
    pts = [top + shift, bottom + shift]
    lo, hi = sorted([a0, a1])
    for q in range(-720, 721, 90):
        if lo < q < hi:
            pts.append(p(sp.rad(q)) + shift)
    return {
        "length": length + arc,
        "top": top + shift,
        "bottom": bottom + shift,
        "box": [min(q[0] for q in pts), min(q[1] for q in pts),
                max(q[0] for q in pts), max(q[1] for q in pts)],
        "at": at,
        "joint": joint + shift,
        "c": c + shift,
        "r": r,
        "t": (t0, t1, sign),
    }


def show(values):
    print(" ".join(str(sp.N(v, 15)) for v in values))


def answer(what, args):
    s = side(args[:8])
    if what == "side":
        mid = s["at"](s["length"] / 2)
        show([s["length"], *s["top"], *s["bottom"], *s["box"], *mid])
    elif what == "height":
        h = args[8]
        if h >= s["joint"][1]:  # on the line
            top, joint = s["top"], s["joint"]
            k = (h - top[1]) / (joint[1] - top[1])
            show([top[0] + k * (joint[0] - top[0]), h])
        else:
            x = sp.symbols("x", real=True)
            c, r = s["c"], s["r"]
            xs = sp.solve((x - c[0]) ** 2 + (h - c[1]) ** 2 - r ** 2, x)
            t0, t1, sign = s["t"]
            for cand in xs:
                ang = sp.atan2(h - c[1], cand - c[0])
                for k in range(-2, 3):
                    a = ang + 2 * sp.pi * k
                    if min(t0, t1) - 1e-12 <= a <= max(t0, t1) + 1e-12:
                        show([cand, h])
                        return 0
            return 1
    elif what == "upto":
        h = args[8]
        top, joint, c, r = s["top"], s["joint"], s["c"], s["r"]
        t0, t1, sign = s["t"]
        if h >= joint[1]:
            show([(top[1] - h) / (top[1] - joint[1]) * args[5]])
        else:
            # the angle on the arc whose height is h, within the sweep
            for a in [sp.asin((h - c[1]) / r), sp.pi - sp.asin((h - c[1]) / r)]:
                for k in range(-2, 3):
                    b = a + 2 * sp.pi * k
                    if min(t0, t1) - 1e-12 <= b <= max(t0, t1) + 1e-12:
                        show([args[5] + r * abs(b - t0)])
                        return 0
            return 1
    elif what == "along":
        show(list(s["at"](args[8])))
    else:
        return 1
    return 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import sleeve_oracle

    sys.exit(sleeve_oracle.main(sys.argv, answer))
