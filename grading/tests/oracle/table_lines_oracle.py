#!/usr/bin/python3
"""Grading lines generated from a size table, worked out with numpy from the
written rules (guide-point codes, the constructions of the four kinds, the
amount formulas of families 1 to 6, the floor and sign rules and the
storing rules), for the pieces of the tests: straight lines only.

Reads from the standard input, one fact a line:
  kind K piece P layout L unit U current C reference R
  options C1 C2 C3 C4
  extra X Y                      the extra point (kinds 1, 3, 4)
  element X1 Y1 X2 Y2 PX PY      kind 2's extra element of a pass (a line
                                 picked at (PX, PY)), in pass order
  line X1 Y1 X2 Y2               an element of the piece
  mark S                         a marked size
  value S K V                    column K of size S (others 0)
Prints one stored line a line:
  stored TYPE AX AY MX MY BX BY
  row KEY V1 ... V100
"""
import math
import sys

import numpy as np

PI = 3.1415927


def seg_point(a, b, d):
    """The point at distance d from a towards b (a when closer than 0.001)."""
    v = b - a
    n = np.linalg.norm(v)
    if n < 0.001:
        return a.copy()
    return a + v / n * d


def frac(a, b, t):
    if np.linalg.norm(b - a) < 0.001:
        return a.copy()
    return a + t * (b - a)


def mid(a, b):
    return frac(a, b, 0.5)


def crossing(a, b, c, d):
    """Crossing of line ab and line cd; None when parallel."""
    r = b - a
    s = d - c
    if np.linalg.norm(r) < 0.0001 or np.linalg.norm(s) < 0.0001:
        return None
    # Normalised equations as the program's line equations.
    n1 = np.array([-r[1], r[0]]) / np.linalg.norm(r)
    n2 = np.array([-s[1], s[0]]) / np.linalg.norm(s)
    m = np.array([n1, n2])
    det = np.linalg.det(m)
    if abs(det) < 0.001:
        return None
    return np.linalg.solve(m, np.array([n1 @ a, n2 @ c]))


def angle(p1, p2):
    d = p2 - p1
    if d[0] == 0 and d[1] == 0:
        return PI / 2
    a = math.atan2(d[1], d[0])
    return a + 2 * math.pi if a < 0 else a


def in_box(p, a, b):
    band = 0.002
    return (min(a[0], b[0]) - band <= p[0] <= max(a[0], b[0]) + band and
            min(a[1], b[1]) - band <= p[1] <= max(a[1], b[1]) + band)


def floor(v):
    return v if abs(v) >= 0.001 else 0.001


class Piece:
    def __init__(self, lines):
        self.cands = []
        pts = []
        for x1, y1, x2, y2 in lines:
            for p in (np.array([x1, y1]), np.array([x2, y2])):
                pts.append(p)
                if all(np.linalg.norm(p - q) >= 0.001 for q in self.cands):
                    self.cands.append(p)
        a = np.array(pts)
        self.lo = a.min(axis=0)
        self.hi = a.max(axis=0)

    def find(self, cx, cy):
        g = np.array([self.lo[0] + (self.hi[0] - self.lo[0]) / 6 * (abs(cx) - 1),
                      self.lo[1] + (self.hi[1] - self.lo[1]) / 6 * (abs(cy) - 1)])
        out = np.zeros(2)
        if cx >= 0 or cy >= 0:
            best = 9999.9
            for q in self.cands:
                d = np.linalg.norm(q - g)
                if d <= best:
                    best = d
                    out = q.copy()
        if cx < 0:
            out[0] = g[0]
        if cy < 0:
            out[1] = g[1]
        return out


class Run:
    def __init__(self, facts):
        self.table = np.zeros((102, 12))
        self.marks = set()
        self.lines = []
        self.elements = []
        self.extra = None
        for f in facts:
            w = f.split()
            if not w:
                continue
            if w[0] == "kind":
                self.kind, self.piece, self.layout = int(w[1]), int(w[3]), int(w[5])
                self.u, self.current, self.ref = float(w[7]), int(w[9]), int(w[11])
            elif w[0] == "options":
                self.c = [int(v) for v in w[1:5]]
            elif w[0] == "extra":
                self.extra = np.array([float(w[1]), float(w[2])])
            elif w[0] == "element":
                self.elements.append([float(v) for v in w[1:7]])
            elif w[0] == "line":
                self.lines.append([float(v) for v in w[1:5]])
            elif w[0] == "mark":
                self.marks.add(int(w[1]))
            elif w[0] == "value":
                self.table[int(w[1]), int(w[2])] = float(w[3])
        self.out = []

    def d(self, s, k):
        return self.table[s, k] - self.table[self.ref, k]

    def m(self, k):
        return self.table[101, k]

    # ---- amounts ----
    def amounts(self, family, line, c):
        res = np.zeros((3, 101))
        for s in range(1, 101):
            if s not in self.marks:
                continue
            x, y, z = self.formula(family, line, c, s)
            v = [x, y, z]
            big = [abs(a) > 0.0011 for a in v]
            if not any(big):
                continue
            for i in range(3):
                if big[i] and s < self.ref:
                    v[i] = -v[i]
            res[:, s] = v
        return res

    def formula(self, family, line, c, s):
        d = lambda k: self.d(s, k)
        x = y = z = 0.0
        if family in (1, 2):
            p = family
            h1, h2, h3, h4, h5 = d(1) / 2, d(2), d(3) / 2, d(4) / 2, d(4 + p)
            h7, h8, h9 = d(7), d(8) / 2, d(8 + p)
            W, L, t1, t2 = abs(self.m(1) - self.m(3)), self.m(7), self.m(9), self.m(10)
            if c[0] == 3:
                if L > W:
                    S = math.sqrt(L * L - W * W)
                    T = h7 / math.cos(t1) - math.tan(t1) * h3 if math.cos(t1) > 0.001 else 0
                    h7 = math.sqrt((W + h1 - h3) ** 2 + (S + T) ** 2) - L
                else:
                    h7 = 0
            K = math.tan(t1) * (h3 - h4) if (c[2] == 2 or c[0] == 3) else 0
            if c[0] == 1:
                R = h7 - ((h5 - K) + (h1 - h3))
            else:
                R = 0
                if L >= W:
                    S = math.sqrt(L * L - W * W)
                    X, Y = (h1 - h3) + W, L + h7
                    if Y >= X:
                        R = (math.sqrt(Y * Y - X * X) - S) - (h5 - K)
            N = math.tan(t2) * ((h2 - h5) - R) if c[3] == 2 else 0
            if line == 1:
                x = h4
            elif line == 2:
                x = h3 - h4
            elif line == 3:
                x = floor(h8 - h3) if c[3] == 1 else floor((h1 - h3) - N)
                y = z = floor(h1 - h3)
            elif line == 4:
                x, z = floor(h5), floor(h5 - K)
            elif line == 5:
                x = R / 2
            elif line == 6:
                x = h2 - (h5 + R + h9)
            elif line == 7:
                x = h9
        elif family == 3:
            Y = d(c[0])
            if line in (1, 2):
                x, y, z = floor(d(5) / 4), floor(Y / 4), floor(Y / 4)
            elif line == 3:
                x, y, z = floor(d(5) / 6), floor(Y / 6), floor(Y / 6)
            elif line == 4:
                x, y, z = floor(d(5) / 3), floor(Y / 3), floor(Y / 3)
            elif line == 5:
                x = d(4)
            elif line == 6:
                x = d(3) - (d(4) + d(7))
            elif line == 7:
                x = d(7)
        elif family in (4, 5):
            p = family - 3
            Aq = d(1) if p == 1 else d(2)
            Z8 = d(8) if p == 1 else 0
            Z9 = d(9) if p == 1 else 0
            if line == 1:
                x, y, z = floor(Aq / 2), floor(Aq / 2), floor(d(5) / 2)
            elif line == 2:
                x, y, z = floor(Aq / 2 - Z8), floor(d(3) / 2 - Z8), floor(d(5) / 2)
            elif line == 3:
                x, y, z = floor(Aq - Z8), floor(d(3) - Z8), floor(d(5))
            elif line in (4, 5):
                if c[2] == 2:
                    x = d(4)
                else:
                    x = y = d(4) + (d(3) - Aq) / 2
                    z = 0.001
            elif line == 6:
                x, y, z = Z8, Z8, 0.001
            elif line == 7:
                x = d(6) if abs(Z9) < 0.001 else Z9
            elif line == 8:
                x = 0 if abs(Z9) < 0.001 else d(6) - Z9
            elif line == 9:
                x = d(7) / min(max(c[0], 1), 10)
        elif family == 6:
            K = d(5) if c[1] == 1 else d(3) - math.tan(self.m(10)) * (d(2) - d(4)) * self.m(11)
            r2 = math.sqrt(2)
            if line == 1:
                x, y, z = floor(d(1) / 2), floor(d(3) / 2), floor(d(3) / 2)
            elif line == 2:
                x = K - d(3)
            elif line == 3:
                x = d(4)
            elif line == 4:
                x = floor(d(2) - d(4))
                z = floor((d(2) - d(4)) - math.tan(self.m(9)) * K)
            elif line == 5:
                x = d(1) / 2
            elif line == 6:
                x = d(2) / r2 - d(1) / 2
            elif line == 7:
                x = d(1) / 2 + (d(2) - d(2) / r2)
                z = d(2) - d(2) / r2
        return x, y, z

    # ---- storing ----
    def store(self, typ, a, b, m, am, e):
        am = am.copy()
        for s in self.marks:
            if am[2, s] == 0:
                am[2, s] = am[0, s]
        marked = sorted(self.marks)
        if not any(abs(am[i, s]) > 0.001 for i in range(3) for s in marked):
            return
        any_y = any(abs(am[1, s]) > 0.001 for s in marked)
        a2 = seg_point(a, b, -e)
        b2 = seg_point(b, a, -e)
        self.out.append("stored %d %.6f %.6f %.6f %.6f %.6f %.6f" %
                        (typ, a2[0], a2[1], m[0], m[1], b2[0], b2[1]))
        for key in (1, 2, 3):
            if key == 2 and not any_y:
                continue
            row = []
            for s in range(1, 101):
                v = am[key - 1, s]
                if s not in self.marks or abs(v) <= 0.001:
                    row.append(0.0)
                else:
                    row.append(-v if s < self.current else v)
            self.out.append("row %d %s" % (key, " ".join("%.6f" % v for v in row)))

    def make(self, typ, family, line, c, a, b, m=None, e=None):
        if m is None:
            m = frac(a, b, 1 / 3)
        if e is None:
            e = 3 * self.u
        self.store(typ, a, b, m, self.amounts(family, line, c), e)

    # ---- the kinds ----
    def kind1(self, pc):
        codes = {1: [(-1, -1), (1, 6), (3, -7), (7, 7), (7, 4), (7, 1)],
                 2: [(-7, -1), (7, 6), (5, -7), (1, 7), (1, 4), (1, 1)]}[self.layout]
        P = [pc.find(*k) for k in codes]
        c, u = self.c, self.u
        extra = c[1] == 2 and self.extra is not None and self.piece == 1
        if extra:
            P[1] = self.extra
        self.table[101, :] = 0
        self.table[101, 1] = abs(P[4][0] - P[0][0])
        self.table[101, 3] = abs(P[3][0] - P[1][0])
        self.table[101, 7] = np.linalg.norm(P[3] - P[4])
        a = angle(P[2], P[3])
        self.table[101, 9] = 2 * PI - a if self.layout == 1 else a - PI
        if c[3] == 2:
            b = angle(P[4], P[5])
            self.table[101, 10] = 1.5 * PI - b if self.layout == 1 else b - 1.5 * PI
        f = self.piece
        self.make(1, f, 1, c, seg_point(P[0], P[5], 1.5 * u), seg_point(P[1], P[3], 1.5 * u))
        self.make(1, f, 2, c, mid(P[0], P[5]), mid(P[2], P[3]))
        B = seg_point(P[4], P[1], 1.5 * u)
        A0 = seg_point(P[3], P[2], -0.75 * u)
        A = crossing(A0, B, P[0], P[5])
        if A is not None:
            if np.linalg.norm(A - P[5]) < 3 * u or not in_box(A, P[0], P[5]):
                A = seg_point(P[5], P[0], 3 * u)
            M = crossing(A, B, np.array([0, P[4][1]]), np.array([1, P[4][1]]))
            if M is not None:
                self.make(1, f, 3, c, A, B, M)
        A, B = seg_point(P[2], P[0], 0.5 * u), seg_point(P[3], P[4], 0.5 * u)
        self.make(2, f, 4, c, A, B, frac(A, B, 1 / 3), 1.5 * u)
        for w in (2, 4):
            B = frac(P[3], P[4], (w - 1) / 4)
            y = P[1][1] - 3 * u if w == 2 else B[1]
            if extra:
                y = P[1][1] - (w - 1) * 1.5 * u
            self.make(2, f, 5, c, np.array([P[0][0], y]), B)
        B = frac(P[4], P[5], 0.25)
        A = mid(P[0], P[1]) if extra else np.array([P[0][0], B[1]])
        self.make(2, f, 6, c, A, B)
        self.make(2, f, 7, c, seg_point(P[0], P[1], 1.5 * u), seg_point(P[5], P[4], 1.5 * u))

    def kind2(self, pc):
        codes = {1: [(-1, -1), (1, 7), (-7, 6), (7, -1), (7, 2), (-1, 6), (-1, -1), (-1, 2)],
                 2: [(-7, -1), (7, 7), (-1, 6), (1, -1), (1, 2), (-7, 6), (-7, -1), (-7, 2)],
                 3: [(-4, -1), (4, 7), (-7, 6), (7, -1), (7, 2), (-1, 6), (1, -1), (1, 2)],
                 4: [(-4, -1), (4, 7), (-1, 6), (1, -1), (1, 2), (-7, 6), (7, -1), (7, 2)]}
        P = [pc.find(*k) for k in codes[self.layout]]
        u, r = self.u, self.ref
        ts = [1 / 20, 1 / 4, 3 / 4, 19 / 20]
        for j in range(1, (2 if self.layout >= 3 else 1) + 1):
            Qa, Qb = (P[3], P[2]) if j == 1 else (P[6], P[5])
            if self.c[0] == 2:
                x1, y1, x2, y2, px, py = self.elements[j - 1]
                s, e, pick = np.array([x1, y1]), np.array([x2, y2]), np.array([px, py])
                N, Z = (s, e) if np.linalg.norm(s - pick) <= np.linalg.norm(e - pick) else (e, s)
                l = np.linalg.norm(e - s)
                dx, dy, ch = abs(N[0] - Z[0]), abs(N[1] - Z[1]), np.linalg.norm(N - Z)
                if ch < 0.1 or abs(self.table[r, j]) < 0.01:
                    return
                d0 = self.table[r, j] - l
                ref4 = self.table[r, 4]
                for sz in sorted(self.marks):
                    g = (self.table[sz, j] - d0 + self.table[sz, 8]) * ch / l
                    h = dy + (self.table[sz, 4] - ref4)
                    self.table[sz, j] = dx if h > g else math.sqrt(g * g - h * h)
                self.table[r, j] = dx
            c = list(self.c)
            c[0] = j
            for i in range(1, 5):
                A = frac(P[0], Qa, i / 8)
                B = frac(P[1], Qb, ts[i - 1])
                if i == 1:
                    A[0] = B[0]
                M = crossing(A, B, np.array([0, P[2][1]]), np.array([1, P[2][1]]))
                if M is None:
                    continue
                self.make(1, 3, i, c, A, B, M)
        B = frac(P[1], P[2], 0.25)
        A = np.array([P[5][0], B[1]])
        B[0] = P[2][0]
        self.make(2, 3, 5, self.c, A, B)
        B = frac(P[2], P[3], 0.2)
        A = np.array([P[5][0], B[1]])
        B[0] = P[2][0]
        self.make(2, 3, 6, self.c, A, B)
        A = np.array([P[6][0], P[0][1] + u])
        self.make(2, 3, 7, self.c, A, np.array([P[3][0], A[1]]))

    def kind3(self, pc):
        codes = {1: [(1, 1), (1, 5), (1, 7), (6, 7), (-7, -7), (7, 1), (7, 6)],
                 2: [(7, 1), (7, 5), (7, 7), (2, 7), (-1, -7), (1, 1), (1, 6)]}[self.layout]
        P = [pc.find(*k) for k in codes]
        c, u, r = self.c, self.u, self.ref
        c3 = c[2]
        if c3 == 3 and self.extra is not None:
            P[1] = self.extra
        P7 = np.array([P[2][0], P[0][1]]) if c3 == 2 else mid(P[0], P[5])
        R10, R11 = self.table[r, 10], self.table[r, 11]
        h = abs(P[2][1] - P[1][1])
        y0 = P[1][1] - h - 10 * u if abs(P[1][1] - P7[1]) - 10 * u < h else P7[1]
        fam = 3 + self.piece

        def xl(line, A, B):
            M = crossing(A, B, np.array([0, P[1][1]]), np.array([1, P[1][1]]))
            if M is not None:
                self.make(1, fam, line, c, A, B, M)

        if c3 == 2:
            A = seg_point(P[2], P[3], 2 * u)
            xl(3, A, np.array([A[0], y0]))
        else:
            for line, other in ((1, P[0]), (2, P[5])):
                B = seg_point(P7, other, 2 * u)
                A = np.array([B[0], P[2][1]])
                xl(line, A, np.array([B[0], y0]))
        A = seg_point(P[1], P[3], u)
        if c3 == 2:
            B = mid(P[0], P7)
        elif self.piece == 1 or c3 == 3:
            B = frac(P[0], P[5], 0.25)
        else:
            B = np.array([A[0], P[1][1] - 20 * u])
        xl(4, A, B)
        xl(6, seg_point(P[4], P[2], u), frac(P[5], P7, 1 / 3))
        self.make(2, fam, 7, c, seg_point(P[2], P[0], R10 + u), seg_point(P[3], P[5], R10 + u))
        A = seg_point(P[2], P[0], R10 + 2 * u)
        P6 = np.array([P[3][0], P[6][1]])
        B = crossing(A, np.array([P6[0], P6[1] - u]), P[4], P[5])
        if B is not None:
            self.make(2, fam, 8, c, A, B)
        n = min(max(c[0], 1), 10)
        p7y = max(P[0][1], P[5][1])
        step = 0 if n == 1 else min((P[1][1] - p7y - R11 - 6 * u) / (n - 1), 5 * u)
        y = R11 + p7y + u
        for _ in range(n):
            self.make(2, fam, 9, c, np.array([P[1][0], y]), np.array([P[4][0], y]))
            y += step

    def kind4(self, pc):
        codes = {1: [(1, 1), (1, 6), (2, 7), (7, 7), (7, 1), (-7, -1)],
                 2: [(7, 1), (7, 6), (6, 7), (1, 7), (1, 1), (-1, -1)]}[self.layout]
        c, u = self.c, self.u
        shaped = c[0] == 1 and self.extra is not None
        if shaped:
            codes = list(codes)
            codes[1] = (codes[1][0], 7)
        P = [pc.find(*k) for k in codes]
        if shaped:
            P7 = self.extra
            P6 = np.array([P[0][0], P7[1]])
            self.table[101, :] = 0
            a = angle(P[0], P[4])
            self.table[101, 9] = a if self.layout == 1 else PI - a
            d1, d2 = abs(P[0][1] - P7[1]), abs(P[4][1] - P7[1])
            self.table[101, 11] = d2 / d1 if d1 > 0.001 and d1 > d2 else 1
            if c[1] == 2:
                b = angle(P7, P[4])
                self.table[101, 10] = 1.5 * PI - b if self.layout == 1 else b - 1.5 * PI
            for w in (2, 3):
                A = frac(P[1], P[3], (w - 1) / 3)
                B = frac(P[0], P[4], (w - 1) / 4)
                M = crossing(A, B, P6, P7)
                if M is not None:
                    self.make(1, 6, 1, c, A, B, M)
            self.make(1, 6, 2, c, mid(P[4], P7), frac(P[4], P[0], 0.25))
            self.make(2, 6, 3, c, seg_point(P6, P[1], 3 * u), seg_point(P7, P[3], 3 * u))
            self.make(2, 6, 4, c, mid(P[0], P6), mid(P[4], P7))
            return
        A = seg_point(P[0], P[5], 3 * u)
        self.make(1, 6, 5, c, A, np.array([A[0], P[1][1]]))
        self.make(1, 6, 6, c, frac(P[2], P[3], 1 / 3), frac(P[0], P[5], 1 / 3))
        self.make(1, 6, 7, c, frac(P[2], P[3], 2 / 3), frac(P[5], P[0], 1 / 6))
        A = seg_point(P[3], P[5], 3 * u)
        self.make(2, 6, 5, c, A, np.array([P[2][0], A[1]]))
        self.make(2, 6, 6, c, frac(P[1], P[0], 1 / 3), frac(P[3], P[5], 1 / 3))
        self.make(2, 6, 7, c, frac(P[1], P[0], 2 / 3), frac(P[5], P[3], 1 / 6))

    def run(self):
        pc = Piece(self.lines)
        getattr(self, "kind%d" % self.kind)(pc)
        return self.out


if __name__ == "__main__":
    for line in Run(sys.stdin.read().splitlines()).run():
        print(line)
