#!/usr/bin/python3
"""Independent oracles of the easy-order rule language, run against the tool
eorule.

Arithmetic: random expression trees over numbers and rule values ("^",
"*", "/", "+", "-", signs, parentheses, the ten mathematical functions and
RAT), alone or assigned to a rule value, are printed in the language and
worked out from the tree with every stored value a numpy.float32 (the
language stores 32-bit reals and works in double). Status and value must
agree.

Geometry: grading points are moved at random (by point rules) and the point
functions are asked where a point goes; circles and lines are crossed with
shapely (DSH, DSV, PCC, PTR), outlines are followed with shapely's project,
interpolate, intersection and offset_curve (ONL, ELN, ILL, INT, ONPL), and
PRO, ROT, VEC, PER and WDT are worked out with numpy, and AIJ and AIR
(a straight piece carried along an outline it crosses, with the point q
placed) with shapely's intersection, project and interpolate and numpy;
all within 1e-4.

    eorule_oracle.py EORULE [EXAMPLES]

EORULE_ORACLE_SEED replays a seed; the seed is printed first.
Exit code 77 (skipped) when hypothesis, numpy or shapely is missing.
"""
import math
import os
import random
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from hypothesis import HealthCheck, given, seed, settings
    from hypothesis import strategies as st
    from shapely.geometry import LineString, Point
except ImportError as missing:
    print("skipped: %s" % missing)
    sys.exit(77)

F32 = np.float32
FLT_MAX = float(np.finfo(np.float32).max)
DEG = 0.017453292
TOLERANCE = 1e-4


class Fails(Exception):
    """The line cannot be worked out."""


def real(value):
    """A computed double stored as the language stores it."""
    if not math.isfinite(value) or abs(value) > FLT_MAX:
        raise Fails()
    return float(F32(value))


# ---- the fixture ----

POINTS = {1: (0, 0), 2: (40, 0), 8: (80, 0), 3: (40, 30), 4: (0, 30), 5: (20, -10),
          6: (10, 40), 7: (60, 5), 9: (25, 25)}
LINES = [(1, 2), (2, 8), (2, 3), (4, 3), (6, 5)]
ITEMS = {"B2": 3.0, "W": -1.5, "HIP": 94.25}
FIXTURE = "".join(["point %d %r %r\n" % (n, x, y) for n, (x, y) in POINTS.items()] +
                  ["line %d %d\n" % l for l in LINES] +
                  ["item %s %r\n" % i for i in ITEMS.items()])


class Tool:
    """One eorule for the whole run: a line in, its answer out."""

    def __init__(self, path):
        handle, self.fixture = tempfile.mkstemp(suffix=".txt")
        with os.fdopen(handle, "w") as out:
            out.write(FIXTURE)
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        self.process = subprocess.Popen([path, "--fixture", self.fixture], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, bufsize=1, env=env)

    def run(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()
        words = self.process.stdout.readline().split()
        assert words, "%s: eorule gave no answer" % text
        return int(words[0]), [float(w) for w in words[1:]]

    def close(self):
        self.process.stdin.close()
        self.process.wait()
        os.unlink(self.fixture)


# ---- arithmetic ----

PRIORITY = {"^": 4, "*": 3, "/": 3, "+": 2, "-": 2}
ONE_ARGUMENT = ["SIN", "COS", "TAN", "SQRT", "ABS"]
TWO_ARGUMENTS = ["ASIN", "ACOS", "ATAN"]


def decimal(v):
    """A number as the language reads it: digits and a point, no exponent."""
    return np.format_float_positional(F32(v), trim="-")


def number_text(v):
    return ("(-%s)" % decimal(-v)) if math.copysign(1.0, v) < 0 else decimal(v)


def show(tree):
    kind = tree[0]
    if kind == "num":
        return number_text(tree[1])
    if kind == "name":
        return tree[1]
    if kind == "neg":
        return "(-%s)" % wrapped(tree[1])
    if kind == "op":
        _, op, a, b = tree
        left = show(a)
        if a[0] == "op" and PRIORITY[a[1]] < PRIORITY[op]:
            left = "(%s)" % left
        right = show(b)
        if b[0] == "op" and PRIORITY[b[1]] <= PRIORITY[op]:
            right = "(%s)" % right
        return "%s%s%s" % (left, op, right)
    _, name, args = tree
    return "%s(%s)" % (name, ",".join(show(a) for a in args))


def wrapped(tree):
    return show(tree) if tree[0] in ("num", "name", "call") else "(%s)" % show(tree)


def value(tree):
    kind = tree[0]
    if kind == "num":
        if len(decimal(abs(tree[1]))) > 40:  # a token holds at most 40 characters
            raise Fails()
        return float(F32(tree[1]))
    if kind == "name":
        return float(F32(ITEMS[tree[1]]))
    if kind == "neg":
        return real(-value(tree[1]))
    if kind == "op":
        _, op, a, b = tree
        x, y = value(a), value(b)
        try:
            if op == "^":
                if x == 0 and y < 0:
                    raise Fails()
                if x < 0 and y != int(y):
                    raise Fails()
                r = math.pow(x, y)
            elif op == "*":
                r = x * y
            elif op == "/":
                if y == 0:
                    raise Fails()
                r = x / y
            elif op == "+":
                r = x + y
            else:
                r = x - y
        except (OverflowError, ValueError):
            raise Fails()
        return real(r)
    _, name, args = tree
    v = [value(a) for a in args]
    a = v[0]
    if name == "SIN":
        return real(math.sin(a * DEG))
    if name == "COS":
        return real(math.cos(a * DEG))
    if name == "TAN":
        if abs(a - 90) < 0.0001 or abs(a - 270) < 0.0001:
            raise Fails()
        return real(math.tan(a * DEG))
    if name == "SQRT":
        if a < 0:
            raise Fails()
        return real(math.sqrt(a))
    if name == "ABS":
        return real(abs(a))
    if name in ("MAX", "MIN"):
        best = -99999.0 if name == "MAX" else 99999.0
        for x in v:
            if (x > best) if name == "MAX" else (x < best):
                best = x
        return real(best)
    if name == "RAT":
        if abs(v[0]) < 0.001:
            raise Fails()
        return real(v[1] * v[2] / v[0])
    b = v[1]
    if name in ("ASIN", "ACOS"):
        if abs(a) > abs(b) or (a == 0 and b == 0):
            raise Fails()
        q = max(-1.0, min(1.0, a / b))
        return real((math.asin(q) if name == "ASIN" else math.acos(q)) / DEG)
    h = math.sqrt(a * a + b * b)
    if h == 0:
        raise Fails()
    return real(math.asin(a / h) / DEG)


numbers = st.one_of(
    st.integers(-20, 20).map(float),
    st.floats(-1e4, 1e4, allow_nan=False, width=32),
    st.sampled_from([0.0, 0.5, 90.0, 270.0, -90.0, 1e-7, 1e30]))
leaves = st.one_of(numbers.map(lambda v: ("num", float(v))),
                   st.sampled_from(sorted(ITEMS)).map(lambda n: ("name", n)))


def extend(children):
    return st.one_of(
        st.tuples(st.just("op"), st.sampled_from(sorted(PRIORITY)), children, children),
        st.tuples(st.just("neg"), children),
        st.tuples(st.just("call"), st.sampled_from(ONE_ARGUMENT),
                  st.lists(children, min_size=1, max_size=1)),
        st.tuples(st.just("call"), st.sampled_from(TWO_ARGUMENTS),
                  st.lists(children, min_size=2, max_size=2)),
        st.tuples(st.just("call"), st.sampled_from(["MAX", "MIN"]),
                  st.lists(children, min_size=1, max_size=4)),
        st.tuples(st.just("call"), st.just("RAT"), st.lists(children, min_size=3, max_size=3)),
    )


trees = st.recursive(leaves, extend, max_leaves=10)


def check_arithmetic(tool, tree, assign, counted):
    text = show(tree)
    if assign:
        text = "V = " + text
    if len(text) > 255:  # the editor's lines are no longer
        return
    status, got = tool.run(text)
    try:
        want, want_status = value(tree), 0
    except Fails:
        want, want_status = None, 1
    assert status == want_status, "%s: status %d, the tree says %d" % (text, status, want_status)
    if want_status == 0:
        assert len(got) == 1 and math.isclose(got[0], want, rel_tol=2e-6, abs_tol=1e-37), \
            "%s: %r, the tree says %r" % (text, got, want)
    counted[want_status] += 1


# ---- geometry ----

def circle(centre, radius):
    return Point(centre).buffer(radius, 8192).exterior


def endless(a, b, reach=1e4):
    a, b = np.array(a, float), np.array(b, float)
    u = (b - a) / np.linalg.norm(b - a)
    return LineString([tuple(a - reach * u), tuple(b + reach * u)])


def nearest(crossing, near):
    if crossing.is_empty:
        raise Fails()
    points = [crossing] if crossing.geom_type == "Point" else \
        [g for g in getattr(crossing, "geoms", []) if g.geom_type == "Point"]
    if not points:
        raise Fails()
    best = min(points, key=lambda p: math.hypot(p.x - near[0], p.y - near[1]))
    return (best.x, best.y)


def offset(points, d):
    """The parallel of a line at d (left when positive), run the same way."""
    line = LineString(points)
    copy = line.parallel_offset(abs(d), "left" if d >= 0 else "right")
    coords = list(copy.coords)
    if dist(coords[-1], points[0]) < dist(coords[0], points[0]):
        coords.reverse()
    return coords


def turn(p, about, degrees):
    a = degrees * DEG
    dx, dy = p[0] - about[0], p[1] - about[1]
    return (about[0] + dx * math.cos(a) - dy * math.sin(a),
            about[1] + dx * math.sin(a) + dy * math.cos(a))


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def direction(a, b):
    return math.atan2(b[1] - a[1], b[0] - a[0]) / DEG


def carried(call, A, B):
    """AIJ and AIR: where p and q of the straight piece p-q go when the
    point where it crosses the outline r..s (single lines here) is carried
    along the outline."""
    name, (p, q, r, s), (d,) = call
    X = nearest(endless(A[p], A[q]).intersection(endless(A[r], A[s])),
                ((A[p][0] + A[q][0]) / 2, (A[p][1] + A[q][1]) / 2))
    base = LineString([A[r], A[s]])
    lr = base.project(Point(X))  # the part of r..s between r and X
    ahead = base.interpolate(lr + 0.5)
    angle = direction(A[p], A[q]) - direction(X, (ahead.x, ahead.y)) - 180
    dp, dq = dist(X, A[p]), dist(X, A[q])
    now = LineString([B[r], B[s]])
    s0 = lr + d if name == "AIJ" else lr * now.length / base.length + d
    u = np.subtract(B[s], B[r]) / now.length  # a line runs on beyond its ends
    at = tuple(np.add(B[r], s0 * u))
    return (turn(tuple(np.add(at, dp * u)), at, angle),
            turn(tuple(np.add(at, dq * u)), at, angle + 180))


def placed(call, A, B):
    """The points a function places besides its result."""
    if call[0] in ("AIJ", "AIR"):
        return {call[1][1]: carried(call, A, B)[1]}
    return {}


def expected(call, A, B):
    """Where the point function puts its result, from the base positions A
    and the current positions B."""
    name, pts, nums = call
    if name in ("AIJ", "AIR"):
        return carried(call, A, B)[0]
    p = pts[0] if pts else None
    q = pts[1] if len(pts) > 1 else None
    if name in ("DSH", "DSV"):
        d = nums[0]
        r = dist(A[p], A[q]) + d
        if r <= 0:
            raise Fails()
        axis = (10, 0) if name == "DSH" else (0, 10)
        line = endless(B[p], (B[p][0] + axis[0], B[p][1] + axis[1]))
        return nearest(line.intersection(circle(B[q], r)), B[p])
    if name == "PCC":
        r1, r2 = dist(A[p], A[q]) + nums[0], dist(A[p], A[pts[2]]) + nums[1]
        if r1 <= 0 or r2 <= 0 or dist(B[q], B[pts[2]]) < 1e-3:
            raise Fails()
        return nearest(circle(B[q], r1).intersection(circle(B[pts[2]], r2)), A[p])
    if name == "PTR":
        r = dist(B[p], B[q])
        if r <= 0:
            raise Fails()
        return nearest(endless(B[pts[2]], B[pts[3]]).intersection(circle(B[q], r)), A[p])
    if name == "ROT":
        return turn(B[p], B[q], nums[0])
    if name == "VEC":
        v = np.subtract(B[pts[2]], B[q])
        return tuple(np.add(B[p], nums[0] * v / np.linalg.norm(v)))
    if name == "PER":
        t = turn(A[pts[2]], A[q], -90)
        v = np.subtract(t, A[q])
        return tuple(np.add(B[p], nums[0] * v / np.linalg.norm(v)))
    if name == "PRO":
        r, s, t = pts[2], pts[3], pts[4]
        x, y = B[q][0], B[s][1]
        if abs(A[r][0] - A[q][0]) > 0.01:
            x = B[q][0] + (A[p][0] - A[q][0]) * (B[r][0] - B[q][0]) / (A[r][0] - A[q][0])
        elif abs(A[r][1] - A[q][1]) > 0.01:
            x = B[q][0] + (A[p][1] - A[q][1]) * (B[r][0] - B[q][0]) / (A[r][1] - A[q][1])
        if abs(A[t][1] - A[s][1]) > 0.01:
            y = B[s][1] + (A[p][1] - A[s][1]) * (B[t][1] - B[s][1]) / (A[t][1] - A[s][1])
        elif abs(A[t][0] - A[s][0]) > 0.01:
            y = B[s][1] + (A[p][0] - A[s][0]) * (B[t][1] - B[s][1]) / (A[t][0] - A[s][0])
        return (x, y)
    if name == "WDT":
        r = pts[2]
        dl, dw, m = nums
        u = np.subtract(A[r], A[q]) / dist(A[q], A[r])
        w0 = np.subtract(A[p], A[q])
        h = -w0[0] * u[1] + w0[1] * u[0]
        t = float(np.dot(w0, u))
        if abs(h) < 0.001:
            raise Fails()
        v = np.subtract(B[r], B[q]) / dist(B[q], B[r])
        t = t + dl if int(m) == 1 else t * dist(B[q], B[r]) / dist(A[q], A[r])
        foot = np.add(B[q], t * v)
        w = t + abs(h) + dw
        return turn(tuple(np.add(B[q], w * v)), tuple(foot), 90 if h > 0 else -90)
    if name == "ONL":  # the current outline 1..8 is the line between them
        line = LineString([B[1], B[8]])
        f = line.interpolate(line.project(Point(B[p])))
        return (f.x, f.y)
    if name == "ELN":
        line = LineString([B[1], B[8]])
        if nums[0] > line.length:
            raise Fails()  # beyond the end a line runs on; interpolate stops
        f = line.interpolate(nums[0])
        return (f.x, f.y)
    if name == "ILL":  # the lines 1..8 and 6..5 crossed as lines
        return nearest(endless(B[1], B[8]).intersection(endless(B[6], B[5])),
                       ((B[1][0] + B[8][0]) / 4 + (B[6][0] + B[5][0]) / 4,
                        (B[1][1] + B[8][1]) / 4 + (B[6][1] + B[5][1]) / 4))
    if name == "INT":  # INT(P2, P1, d1, P3, d2): the elements 1-2 and 2-3 as drawn
        d1, d2 = nums
        if d1 == 0 or d2 == 0:
            raise Fails()  # a parallel at 0 is the element itself: not compared
        a = offset([A[1], A[2]], -d1)  # starts at 1, not at p: the right
        b = offset([A[2], A[3]], -d2)  # starts at p: the right
        return nearest(endless(a[0], a[-1]).intersection(endless(b[0], b[-1])), B[2])
    raise AssertionError(name)


MOVED = [1, 2, 3, 4, 5, 6, 8]
# Moves and distances of a few decimals, as a user writes them.
shift = st.floats(-3, 3, allow_nan=False).map(lambda v: float(F32(round(v, 4))))
distance = st.floats(-5, 5, allow_nan=False).map(lambda v: float(F32(round(v, 4))))
calls = st.one_of(
    st.tuples(st.sampled_from(["DSH", "DSV"]),
              st.sampled_from([(9, 1), (9, 3), (6, 4), (5, 2)]), st.tuples(distance)),
    st.tuples(st.just("PCC"), st.sampled_from([(9, 1, 2), (6, 4, 3), (5, 1, 2)]),
              st.tuples(distance, distance)),
    st.tuples(st.just("PTR"), st.sampled_from([(9, 1, 2, 3), (6, 5, 4, 3), (3, 1, 4, 6)]),
              st.just(())),
    st.tuples(st.just("ROT"), st.sampled_from([(9, 1), (3, 2), (6, 5)]),
              st.tuples(st.floats(-360, 360, allow_nan=False).map(lambda v: float(F32(round(v, 3)))))),
    st.tuples(st.just("VEC"), st.sampled_from([(9, 1, 2), (6, 5, 3)]), st.tuples(distance)),
    st.tuples(st.just("PER"), st.sampled_from([(9, 1, 2), (6, 5, 3)]), st.tuples(distance)),
    st.tuples(st.just("PRO"), st.sampled_from([(9, 1, 2, 1, 4), (6, 2, 3, 1, 4), (9, 1, 1, 8, 8)]),
              st.just(())),
    st.tuples(st.just("WDT"), st.sampled_from([(9, 1, 2), (6, 4, 3), (3, 1, 8)]),
              st.tuples(distance, distance, st.sampled_from([0.0, 1.0, 1.5, 2.0]))),
    st.tuples(st.just("ONL"), st.sampled_from([(9,), (6,), (5,)]), st.just(())),
    st.tuples(st.just("ELN"), st.just((1,)),
              st.tuples(st.floats(0, 79, allow_nan=False).map(lambda v: float(F32(round(v, 3)))))),
    st.tuples(st.just("ILL"), st.just(()), st.just(())),
    st.tuples(st.just("INT"), st.just(()), st.tuples(distance, distance)),
    # The piece 6-5 crosses the lines 4-3 and 1-2, taken either way.
    st.tuples(st.sampled_from(["AIJ", "AIR"]),
              st.sampled_from([(6, 5, 4, 3), (6, 5, 3, 4), (6, 5, 1, 2), (5, 6, 2, 1)]),
              st.tuples(distance)),
)
SHAPES = {"ONL": lambda p: "P%d, P1, P8" % p[0], "ELN": lambda p: "P1, P8",
          "ILL": lambda p: "P1, P8, P6, P5", "INT": lambda p: None}


def call_text(call):
    name, pts, nums = call
    if name == "INT":
        return "INT(P2, P1, %s, P3, %s)" % tuple(number_text(v) for v in nums)
    if name == "PCC":
        return "PCC(P%d, P%d, %s, P%d, %s)" % (pts[0], pts[1], number_text(nums[0]), pts[2],
                                               number_text(nums[1]))
    args = SHAPES[name](pts) if name in SHAPES else ", ".join("P%d" % n for n in pts)
    if nums:
        args += ", " + ", ".join(number_text(v) for v in nums)
    return "%s(%s)" % (name, args)


def check_geometry(tool, moves, call, counted):
    A = {n: (float(F32(x)), float(F32(y))) for n, (x, y) in POINTS.items()}
    B = dict(A)
    for n, (dx, dy) in zip(MOVED, moves):
        status, _ = tool.run("P%d = %s, %s" % (n, number_text(dx), number_text(dy)))
        assert status == 0
        B[n] = (float(F32(A[n][0] + F32(dx))), float(F32(A[n][1] + F32(dy))))
    text = "P7 = " + call_text(call)
    status, got = tool.run(text)
    try:
        want, want_status = expected(call, A, B), 0
    except (Fails, ZeroDivisionError, FloatingPointError):
        want, want_status = None, 1
    where = "%s after moves %r" % (text, moves)
    if want_status == 1:
        # Tangents and near misses may meet within the tool's rounding.
        counted[1] += 1
        return
    assert status == 0, "%s: failed, the oracle says %r" % (where, want)
    assert close(got, want), "%s: %r, the oracle says %r" % (where, got, want)
    for n, at in placed(call, A, B).items():
        moved = (A[n][0] + tool.run("X(P%d)" % n)[1][0], A[n][1] + tool.run("Y(P%d)" % n)[1][0])
        assert close(moved, at), "%s: P%d placed at %r, the oracle says %r" % (where, n, moved, at)
    counted[0] += 1


def close(got, want):
    return abs(got[0] - want[0]) < TOLERANCE * max(1, abs(want[0])) and \
        abs(got[1] - want[1]) < TOLERANCE * max(1, abs(want[1]))


def check_onpl(tool, width):
    # ONPL(P4, P3, w): the element 4-3 starts at 4, so its left parallel.
    for n in (3, 4):
        assert tool.run("P%d = 0, 0" % n)[0] == 0
    assert tool.run("ONPL(P4, P3, %s)" % number_text(width))[0] == 0
    copy = offset([POINTS[4], POINTS[3]], width)
    for n, want in ((4, copy[0]), (3, copy[-1])):
        got = (POINTS[n][0] + tool.run("X(P%d)" % n)[1][0],
               POINTS[n][1] + tool.run("Y(P%d)" % n)[1][0])
        assert dist(got, want) < TOLERANCE, "ONPL %r: P%d at %r, the oracle says %r" % (
            width, n, got, want)
    assert tool.run("ONPL(P4, P3, 999)")[0] == 0


def main(argv):
    tool = Tool(argv[1])
    examples = int(argv[2]) if len(argv) > 2 else 1500
    chosen = int(os.environ.get("EORULE_ORACLE_SEED", random.randrange(1 << 32)))
    print("EORULE_ORACLE_SEED=%d" % chosen)
    counted = {"arithmetic": [0, 0], "geometry": [0, 0]}

    @seed(chosen)
    @settings(max_examples=examples, deadline=None, database=None,
              suppress_health_check=list(HealthCheck))
    @given(trees, st.booleans())
    def arithmetic(tree, assign):
        check_arithmetic(tool, tree, assign, counted["arithmetic"])

    @seed(chosen)
    @settings(max_examples=examples, deadline=None, database=None,
              suppress_health_check=list(HealthCheck))
    @given(st.lists(st.tuples(shift, shift), min_size=len(MOVED), max_size=len(MOVED)), calls)
    def geometry(moves, call):
        check_geometry(tool, moves, call, counted["geometry"])

    try:
        arithmetic()
        geometry()
        for width in (0.5, -2.0, 7.25):
            check_onpl(tool, width)
    finally:
        tool.close()
    for part, (done, refused) in counted.items():
        print("%s: %d lines agree, %d refused" % (part, done, refused))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
