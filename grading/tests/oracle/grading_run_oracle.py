#!/usr/bin/python3
"""Recomputes the copies a grading run made, from the run's input alone.

Reads (stdin) the area's base point, the option that lets control lines move
reference points, the grading points of the area (type, positions, row keys
and the control lines' end points as found), their amounts in every graded
size, the base elements (lines, curves, points and notch marks, as prepared
for the run), the arcs as they were before the run, and the copies the run
stored. Works every copy out again: point and area moves, the order of the
control lines, the point move with its anchors and amounts, the curve move
with its eased weights, the lines carried along by each move, and the arcs
turned into curves. Prints "OK <copies>" or one line per disagreement.
"""
import math
import sys

import numpy as np

FAR = 9999.0
TOL = 1e-4
LINE, CURVE, POINT, NOTCH = 2, 7, 1, 20


def point_in_box(p, a, b, band=0.002):
    lo = np.minimum(a, b)
    hi = np.maximum(a, b)
    if np.any(p < lo - band) or np.any(p > hi + band):
        return 0
    if np.any(p < lo + band) or np.any(p > hi - band):
        return 2
    return 1


def line_side(a, b, p):
    d = b - a
    length = math.hypot(d[0], d[1])
    if length < 1e-4:
        return 0
    u = d / length
    v = length * (u[0] * (p[1] - a[1]) - u[1] * (p[0] - a[0]))
    return 1 if v > 1e-4 else (0 if v >= -1e-4 else -1)


def foot(a, u, p):
    return a + u * np.dot(p - a, u)


def nearest_segment(pts, p):
    n = len(pts)
    if n == 2:
        return 0, 1
    best, iv = 9999.9, 0
    for i, q in enumerate(pts):
        d = np.linalg.norm(q - p)
        if d <= best:
            best, iv = d, i
    chosen, chosen_d = None, None
    for j in range(n - 1):
        d = pts[j + 1] - pts[j]
        length = np.linalg.norm(d)
        if length < 1e-4:
            continue
        u = d / length
        f = foot(pts[j], u, p)
        dist = np.linalg.norm(p - f)
        if point_in_box(f, pts[j], pts[j + 1]) != 0 and dist <= best:
            if chosen is None or dist <= chosen_d:
                chosen, chosen_d = (j, j + 1), dist
    if chosen is not None:
        return chosen
    if iv == 0:
        return 0, 1
    if iv == n - 1:
        return n - 2, n - 1

    def line_dist(a, b):
        d = b - a
        u = d / np.linalg.norm(d)
        return np.linalg.norm(p - foot(a, u, p))

    if line_dist(pts[iv - 1], pts[iv]) <= line_dist(pts[iv], pts[iv + 1]):
        return iv, iv + 1
    return iv - 1, iv


def polyline_side(pts, p):
    a, b = nearest_segment(pts, p)
    return line_side(pts[a], pts[b], p)


class Entry:
    def __init__(self, kind, positions, keys, ends):
        self.type = kind
        self.saved = [np.array(q) for q in positions]
        self.saved_ends = [np.array(e) for e in ends]
        self.keys = keys
        self.amounts = [0.0] * 5
        self.side = 0
        self.restore()

    def restore(self):
        self.pos = [q.copy() for q in self.saved]
        self.ends = [e.copy() for e in self.saved_ends]

    def end_set(self, k):
        return self.ends[k][0] != FAR

    def direction(self):
        p1, pn = self.pos[0], self.pos[-1]
        if self.type == 1:
            return np.array([0.0, -1.0]) if p1[1] >= pn[1] else np.array([0.0, 1.0])
        if self.type == 2:
            return np.array([-1.0, 0.0]) if p1[0] >= pn[0] else np.array([1.0, 0.0])
        return self.line_unit()

    def line(self):
        """The line from the end points when both are set and apart, else
        from the first to the last position."""
        if self.end_set(0) and self.end_set(1) and np.linalg.norm(self.ends[1] - self.ends[0]) >= 0.001:
            return self.ends[0], self.ends[1]
        return self.pos[0], self.pos[-1]

    def line_unit(self):
        a, b = self.line()
        d = b - a
        length = np.linalg.norm(d)
        return d / length if length > 0 else np.array([1.0, 0.0])


def point_move(e, p, mode, weight):
    """The move of p by control line e, or None when it does not move."""
    if not any(abs(a) > 0.01 for a in e.amounts):
        return None
    tau = polyline_side(e.pos, p)
    if mode == 0 and not tau * e.side < 0:
        return None
    if mode == 1 and tau == 0 and e.side == 0:
        return None
    u = e.direction()
    k = len(e.keys)
    origin = e.pos[0]
    anchors = []
    for r in range(k):
        if r == 0 and e.end_set(0):
            a = e.ends[0]
        elif r == k - 1 and e.end_set(1):
            a = e.ends[1]
        else:
            a = e.pos[e.keys[r] - 1]
        anchors.append(foot(origin, u, a))
    f = foot(origin, u, p)
    amounts = e.amounts[:k]
    m = None
    if k >= 2:
        for r in range(k - 1):
            if point_in_box(f, anchors[r], anchors[r + 1]) != 0:
                d0 = np.linalg.norm(f - anchors[r])
                d1 = np.linalg.norm(f - anchors[r + 1])
                if d0 + d1 < 0.001:
                    m = (amounts[r] + amounts[r + 1]) / 2
                else:
                    m = amounts[r] + (amounts[r + 1] - amounts[r]) * d0 / (d0 + d1)
                break
    if m is None:
        m = amounts[k - 1] if np.linalg.norm(f - anchors[0]) >= np.linalg.norm(f - anchors[k - 1]) else amounts[0]
    if mode == 1:
        m = m * abs(weight) if tau != 0 else m * weight
    n = np.array([-u[1], u[0]]) if e.side <= 0 else np.array([u[1], -u[0]])
    return m * n


def moved(e, p, mode=0, weight=1.0):
    d = point_move(e, p, mode, weight)
    return p if d is None else p + d


def ease(t, sign, phi, total):
    ell = (math.sin(math.acos(-1.0) * (t - 0.5)) + 1) / 2
    c = 0.0 if (phi == 1 and total > 0) else abs(ell - 0.5) * (1 - 2 * abs(ell - 0.5))
    if ell > 0.5:
        if phi == 0 and total < 0:
            c /= 2
        return (ell + c) * sign
    return (ell - c / 2) * sign


def projection_ratio(d, onto=None):
    length = np.linalg.norm(d)
    if length < 0.001:
        return 0.999
    if onto is None:
        return abs(d[1]) / length
    return abs(np.dot(d, onto)) / length


def curve_move(e, c):
    n = len(c)
    if not any(abs(a) > 0.0001 for a in e.amounts):
        return c
    a, b = e.line()
    ratio = projection_ratio(b - a)
    if (e.type == 1 and ratio < 0.5) or (e.type == 2 and ratio > 0.866):
        m0 = moved(e, c[0]) - c[0]
        m1 = moved(e, c[-1]) - c[-1]
        out = [q.copy() for q in c]
        if np.linalg.norm(m0) >= np.linalg.norm(m1):
            order, shift = list(range(n)), m0
        else:
            order, shift = list(range(n - 1, -1, -1)), m1
        for j, i in enumerate(order):
            out[i] = c[i] + shift * (n - 1 - j) / (n - 1)
        return out
    sides = [polyline_side(e.pos, q) for q in c]
    crossings = []
    for i in range(1, n):
        if (0 < i < n - 1 and sides[i] == 0) or sides[i - 1] * sides[i] < 0:
            crossings.append(i + 1)  # 1-based index of the point after the change
    lam = sides[0] * e.side
    if not crossings:
        if lam >= 0:
            return c
        return [moved(e, q) for q in c]
    u = e.line_unit()

    def dist(i):
        q = c[i - 1]
        return np.linalg.norm(q - foot(a, u, q))

    F = crossings[0]
    r0 = dist(F) / (dist(F) + dist(F - 1))
    r1 = dist(F - 1) / (dist(F) + dist(F - 1))
    two = len(crossings) >= 2
    phi = 0
    if two:
        E = crossings[1]
        r2 = dist(E) / (dist(E) + dist(E - 1))
        r3 = dist(E - 1) / (dist(E) + dist(E - 1))
        C, far = F, -1.0
        for i in range(F, E):
            if dist(i) > far:
                C, far = i, dist(i)
    else:
        seg = c[1] - c[0] if lam < 0 else c[-1] - c[-2]
        ratio = projection_ratio(seg, u if e.type == 3 else None)
        phi = 1 if ((e.type in (1, 3) and ratio > 0.6) or (e.type == 2 and ratio < 0.8)) else 0
    total = sum(e.amounts[: len(e.keys)])

    def w(i):
        if not two:
            if lam < 0:
                if i == 1:
                    return 1.0
                if i == n:
                    return 0.0
                if i < F:
                    return ease((F - 1 - i + r1) / (F - 2 + r1) * 0.5 + 0.5, 1, phi, total)
                return ease(0.5 - (i - F + r0) / (n - F + r0) * 0.5, -1, phi, total)
            if i == 1:
                return 0.0
            if i == n:
                return 1.0
            if i < F:
                return ease(0.5 - (F - 1 - i + r1) / (F - 2 + r1) * 0.5, -1, phi, total)
            return ease((i - F + r0) / (n - F + r0) * 0.5 + 0.5, 1, phi, total)
        if lam < 0:
            if i in (1, n):
                return 1.0
            if i < F:
                return ease((F - 1 - i + r1) / (F - 2 + r1) * 0.5 + 0.5, 1, 0, total)
            if i < E:
                if i < C:
                    return ease(0.5 - (i - F + r0) / (C - F + r0) * 0.5, -1, 0, total)
                if i > C:
                    return ease(0.5 - (E - 1 - i + r3) / (E - C - 1 + r3) * 0.5, -1, 0, total)
                return 0.0
            return ease((i - E + r2) / (n - E + r2) * 0.5 + 0.5, 1, 0, total)
        if i in (1, n):
            return 0.0
        if i < F:
            return ease(0.5 - (F - 1 - i + r1) / (F - 2 + r1) * 0.5, -1, 0, total)
        if i < E:
            if i < C:
                return ease((i - F + r0) / (C - F + r0) * 0.5 + 0.5, 1, 0, total)
            if i > C:
                return ease((E - 1 - i + r3) / (E - C - 1 + r3) * 0.5 + 0.5, 1, 0, total)
            return 1.0
        return ease(0.5 - (i - E + r2) / (n - E + r2) * 0.5, -1, 0, total)

    return [moved(e, c[i - 1], 1, w(i)) for i in range(1, n + 1)]


def kind_move(e, kind, pts):
    if kind == LINE:
        return [moved(e, pts[0]), moved(e, pts[1])]
    if kind == CURVE:
        return curve_move(e, pts)
    if kind == NOTCH:
        d = point_move(e, pts[2], 0, 1.0)
        return pts if d is None else [q + d for q in pts]
    return [moved(e, pts[0])] + pts[1:]


def reference_points(kind, pts):
    if kind in (LINE, CURVE):
        return [pts[0], pts[-1]]
    if kind == NOTCH:
        return [pts[2]]
    return [pts[0]]


def rebuild(kind, pts, before, after):
    if kind == LINE:
        return [after[0], after[1]]
    if kind == CURVE:
        o, nw = before[1] - before[0], after[1] - after[0]
        l2 = np.dot(o, o)
        if l2 < 1e-12:
            return [q + (after[0] - before[0]) for q in pts]
        cs = np.dot(o, nw) / l2
        sn = (o[0] * nw[1] - o[1] * nw[0]) / l2
        rot = np.array([[cs, -sn], [sn, cs]])
        return [after[0] + rot @ (q - before[0]) for q in pts]
    d = after[0] - before[0]
    return [q + d for q in pts]


def lines_order(entries, base):
    def distance(e):
        # Only control lines move by the order: a single position needs none.
        if len(e.pos) < 2:
            return 0.0
        a, b = nearest_segment(e.pos, base)
        d = e.pos[b] - e.pos[a]
        length = math.hypot(d[0], d[1])
        if length < 1e-4:
            return 0.0
        return abs((d[0] * (base[1] - e.pos[a][1]) - d[1] * (base[0] - e.pos[a][0])) / length)

    return sorted(range(len(entries)), key=lambda i: (entries[i].type, distance(entries[i])))


def cascade(entries, order, k):
    cur = entries[order[k]]
    for j in order[k + 1:]:
        e = entries[j]
        if e.type not in (1, 2, 3):
            continue
        e.pos = [moved(cur, q) for q in e.pos]
        for t in range(2):
            if e.end_set(t):
                e.ends[t] = moved(cur, e.ends[t])


def grade(entries, order, lines_move_ends, kind, pts):
    for e in entries:
        e.restore()
    before = reference_points(kind, pts)
    after = [q.copy() for q in before]
    fixed = [False] * len(before)
    any_fixed = False
    for e in entries:
        if e.type != 5:
            continue
        for i, q in enumerate(before):
            if not fixed[i] and np.linalg.norm(q - e.pos[0]) <= 0.05:
                after[i] = after[i] + np.array(e.amounts[:2])
                fixed[i] = any_fixed = True
    by_area = [False] * len(before)
    for e in entries:
        if e.type != 4:
            continue
        box = np.array(e.pos[:3])
        lo, hi = box.min(axis=0), box.max(axis=0)
        for i, q in enumerate(before):
            if not fixed[i] and point_in_box(q, lo, hi) != 0:
                after[i] = after[i] + np.array(e.amounts[:2])
                by_area[i] = any_fixed = True
    fixed = [f or a for f, a in zip(fixed, by_area)]
    if any_fixed or lines_move_ends:
        for k, idx in enumerate(order):
            e = entries[idx]
            if e.type not in (1, 2, 3):
                continue
            after = [q if fixed[i] else moved(e, q) for i, q in enumerate(after)]
            cascade(entries, order, k)
        return rebuild(kind, pts, before, after)
    for k, idx in enumerate(order):
        e = entries[idx]
        if e.type not in (1, 2, 3):
            continue
        pts = kind_move(e, kind, pts)
        cascade(entries, order, k)
    return pts


def arc_curve(cx, cy, r, start, end):
    sweep = end - start
    if sweep < 0:
        sweep += 360
    if sweep < 20:
        count = 3
    elif sweep >= 140:
        count = 15
    else:
        count = int(sweep / 10) + 2
    return [np.array([cx + r * math.cos(math.radians(start + sweep * k / (count - 1))),
                      cy + r * math.sin(math.radians(start + sweep * k / (count - 1)))])
            for k in range(count)]


def points(values):
    return [np.array(values[i:i + 2]) for i in range(0, len(values), 2)]


def main():
    base = None
    lines_move_ends = False
    entries, amounts, elements, copies, arcs = [], {}, {}, [], []
    for raw in sys.stdin:
        f = raw.split()
        if not f:
            continue
        if f[0] == "base":
            base = np.array([float(f[1]), float(f[2])])
        elif f[0] == "option":
            lines_move_ends = f[1] == "1"
        elif f[0] == "entry":
            kind, npos = int(f[1]), int(f[2])
            pos = points([float(v) for v in f[3:3 + 2 * npos]])
            at = 3 + 2 * npos
            nrows = int(f[at])
            keys = [int(v) for v in f[at + 1:at + 1 + nrows]]
            ends = points([float(v) for v in f[at + 1 + nrows:at + 5 + nrows]])
            entries.append(Entry(kind, pos, keys, ends))
        elif f[0] == "amounts":
            amounts[(int(f[1]), int(f[2]))] = [float(v) for v in f[3:8]]
        elif f[0] == "element":
            elements[int(f[1])] = (int(f[2]), points([float(v) for v in f[3:]]))
        elif f[0] == "copy":
            copies.append((int(f[1]), int(f[2]), int(f[3]), points([float(v) for v in f[4:]])))
        elif f[0] == "arc":
            arcs.append((int(f[1]), [float(v) for v in f[2:7]]))
    for e in entries:
        e.side = polyline_side(e.pos, base) if e.type in (1, 2, 3) else 0
    order = lines_order(entries, base)
    bad = []
    for number, (cx, cy, r, start, end) in arcs:
        kind, pts = elements[number]
        want = arc_curve(cx, cy, r, start, end)
        if kind != CURVE or len(pts) != len(want) or any(np.linalg.norm(a - b) > TOL for a, b in zip(pts, want)):
            bad.append("arc %d: not the curve of its sweep" % number)
    for number, size, kind, got in copies:
        base_kind, pts = elements[number]
        for i, e in enumerate(entries):
            e.amounts = amounts[(size, i)]
        want = grade(entries, order, lines_move_ends, base_kind, pts)
        if kind != base_kind or len(got) != len(want):
            bad.append("element %d size %d: kind or point count differs" % (number, size))
            continue
        for i, (a, b) in enumerate(zip(got, want)):
            if not np.all(np.isfinite(a)) or np.linalg.norm(a - b) > TOL:
                bad.append("element %d size %d point %d: %s, worked out %s" % (number, size, i, a, b))
    if bad:
        print("\n".join(bad))
    else:
        print("OK %d" % len(copies))


if __name__ == "__main__":
    main()
