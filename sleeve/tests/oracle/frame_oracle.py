#!/usr/bin/python3
"""The sleeve's frame worked out exactly with sympy, and lengths along written
seams with numpy.

  frame x0 y0 xb yb fx fy bx by orient length cuffw drop swing shf shb
        cuffshape seammode slopemode slope
      cap top (x0, y0), sleeve bottom (xb, yb), front and back cap side
      points, body orientation and the sleeve settings; answers
      hem_y elbow_y  front cuff x y  back cuff x y  front elbow x y
      back elbow x y  underarm hem x y  cuff slope amount
  ratio x1 y1 x2 y2 table n
      the through-points of the ratio curve between the two points
  between n x1 y1 .. xn yn ax ay bx by
      with numpy: the length along the polyline (a written seam as the
      kernel expands it) between its points nearest (ax, ay) and (bx, by)
Several requests go in one run separated by "/"; one line of numbers each.
"""
import sys

import numpy as np

from sympy import Float, Rational, solve, sqrt, symbols

TABLES = {
    1: ["0", "0.0968", "0.2798", "0.50118", "0.7314", "1.0"],
    2: ["0", "0.0849", "0.2037", "0.3563", "0.5439", "0.7669", "1.0"],
    3: ["0", "0.0474", "0.1239", "0.24", "0.4654", "0.7324", "1.0"],
}
X, Y, T = symbols("X Y T", real=True)


def q(word):
    return Float(word, 40)


def dist(a, b):
    return sqrt((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2)


def towards(a, b, d):
    """The point d from a along the line towards b."""
    l = dist(a, b)
    return (a[0] + d * (b[0] - a[0]) / l, a[1] + d * (b[1] - a[1]) / l)


def on_line(a, b):
    """The equation of the infinite line through a and b."""
    return (X - a[0]) * (b[1] - a[1]) - (Y - a[1]) * (b[0] - a[0])


def cross(a, b, c, d):
    got = solve([on_line(a, b), on_line(c, d)], [X, Y], dict=True)
    return (got[0][X], got[0][Y]) if got else None


def foot(p, a, b):
    """The foot a + T (b - a) of the perpendicular from p."""
    got = solve((a[0] + T * (b[0] - a[0]) - p[0]) * (b[0] - a[0])
                + (a[1] + T * (b[1] - a[1]) - p[1]) * (b[1] - a[1]), T)[0]
    return (a[0] + got * (b[0] - a[0]), a[1] + got * (b[1] - a[1]))


def frame(w):
    x0, y0, xb, yb, fx, fy, bx, by = (q(v) for v in w[:8])
    orient = int(w[8])
    length, cuffw, drop, swing, shf, shb = (q(v) for v in w[9:15])
    cuffshape, seammode, slopemode = int(w[15]), int(w[16]), int(w[17])
    slope = q(w[18])
    hem = y0 - length
    elbow_y = y0 - length / 2 - drop
    centre_elbow = (x0, elbow_y)
    under_elbow = (xb, elbow_y)
    under_hem = (xb, hem)
    front_side, back_side = (fx, fy), (bx, by)
    sign = 1 if orient == 1 else -1
    if cuffshape == 1:
        cuff = (fx + sign * swing, hem)
    else:
        cuff = ((fx + bx) / 2 + sign * (cuffw / 2 + swing), hem)
    crossing = cross(front_side, cuff, centre_elbow, (x0 + 1, elbow_y))
    front_elbow = towards(crossing, centre_elbow, shf)
    if seammode == 1:
        # The points cuffw / 2 off the front lower line on the centre hem
        # point's side, on the circle about the underarm elbow point.
        centre_hem = (x0, hem)
        l = dist(front_elbow, cuff)
        line = on_line(front_elbow, cuff) / l
        side = line.subs({X: centre_hem[0], Y: centre_hem[1]})
        off = line - (cuffw / 2 if side > 0 else -cuffw / 2)
        r = abs(hem - elbow_y)
        meets = solve([off, (X - under_elbow[0]) ** 2 + (Y - under_elbow[1]) ** 2 - r ** 2],
                      [X, Y], dict=True)
        meets = [(m[X], m[Y]) for m in meets]
        if meets:
            under_hem = min(meets, key=lambda p: dist(p, cuff))
    if slopemode in (1, 2):
        cand = None
        if slopemode == 2:
            cand = foot(under_hem, front_elbow, cuff)
        elif seammode == 1:
            d = (under_hem[0] - under_elbow[0], under_hem[1] - under_elbow[1])
            square = (under_hem[0] - d[1], under_hem[1] + d[0])
            cand = cross(under_hem, square, front_elbow, cuff)
        if cand is not None and cand[1] > under_hem[1]:
            cuff = cand
            slope = cuff[1] - (under_hem[1] if seammode == 1 else hem)
    elif slopemode == 3:
        yy = under_hem[1] + slope
        cuff = cross(front_elbow, cuff, (0, yy), (1, yy))
    back_cuff = towards(cuff, under_hem, cuffw)
    back_crossing = cross(back_side, back_cuff, centre_elbow, crossing)
    back_elbow = towards(back_crossing, front_elbow, -shb)
    out = [hem, elbow_y, cuff[0], cuff[1], back_cuff[0], back_cuff[1], front_elbow[0],
           front_elbow[1], back_elbow[0], back_elbow[1], under_hem[0], under_hem[1], slope]
    return [float(v) for v in out]


def ratio(w):
    x1, y1, x2, y2 = (Rational(v) for v in w[:4])
    table, n = int(w[4]), int(w[5])
    out = []
    for i in range(n):
        t = Rational(TABLES[table][i])
        out += [x1 + t * (x2 - x1), y1 - i * abs(y1 - y2) / (n - 1)]
    return [float(v) for v in out]


def position(path, run, p):
    best, at = None, 0.0
    for i in range(len(path) - 1):
        a, b = path[i], path[i + 1]
        d = b - a
        ll = float(d @ d)
        t = 0.0 if ll == 0 else min(1.0, max(0.0, float((p - a) @ d) / ll))
        q = a + t * d
        dist = float(np.hypot(*(p - q)))
        if best is None or dist < best:
            best, at = dist, run[i] + t * (run[i + 1] - run[i])
    return at


def between(words):
    n = int(words[0])
    path = np.array([float(w) for w in words[1:1 + 2 * n]]).reshape(n, 2)
    a = np.array([float(w) for w in words[1 + 2 * n:3 + 2 * n]])
    b = np.array([float(w) for w in words[3 + 2 * n:5 + 2 * n]])
    seg = np.diff(path, axis=0)
    run = np.concatenate([[0.0], np.cumsum(np.hypot(seg[:, 0], seg[:, 1]))])
    return abs(position(path, run, b) - position(path, run, a))


def main():
    words = sys.argv[1:]
    requests, cur = [], []
    for w in words:
        if w == "/":
            requests.append(cur)
            cur = []
        else:
            cur.append(w)
    if cur:
        requests.append(cur)
    for r in requests:
        kind, rest = r[0], r[1:]
        if kind == "between":
            values = [between(rest)]
        else:
            values = frame(rest) if kind == "frame" else ratio(rest)
        print(" ".join(repr(v) for v in values))


if __name__ == "__main__":
    main()
