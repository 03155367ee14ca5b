#!/usr/bin/python3
"""An independent oracle of the formula language, run against the tool
formula_eval: random expression trees over numbers, check-sheet items and
formula variables, "^", "*", "/", "+", "-", signs, parentheses and the ten
math functions are printed in the language's syntax and worked out from the
tree by Python's arithmetic. Every result is kept as numpy.float32, as the
language keeps 32-bit reals, with degrees through the same 0.017453292.
Status and value must agree (relative 1e-6).

    formula_oracle.py FORMULA_EVAL [EXAMPLES]

FORMULA_ORACLE_SEED replays a seed; the seed is printed on failure.
Exit code 77 (skipped) when hypothesis or numpy is missing.
"""
import math
import os
import random
import subprocess
import sys

try:
    import numpy as np
    from hypothesis import HealthCheck, given, seed, settings
    from hypothesis import strategies as st
except ImportError as missing:
    print("skipped: %s" % missing)
    sys.exit(77)

F32 = np.float32
FLT_MAX = float(np.finfo(np.float32).max)
DEG = float(F32(0.017453292))


class Fails(Exception):
    """The formula cannot be worked out."""


def real(value):
    """A computed double kept as the language keeps it: a finite 32-bit real."""
    if not math.isfinite(value) or abs(value) > FLT_MAX:
        raise Fails()
    return float(F32(value))


# ---- the check sheet and the variables the formulas read ----

SIZE = 3          # --size: plain item names
GRADING_SIZE = 7  # --grading-size: "$" names
ITEMS = {
    # code: values in sizes 1 to 10
    "W": [60.5 + 2 * i for i in range(10)],
    "HIP": [88.25 + 1.5 * i for i in range(10)],
    "LEN": [-3.75 + 0.5 * i for i in range(10)],
    "ZERO": [0.0] * 10,
}
VARIABLES = {"U": 2.5, "V": -0.75}
PREAMBLE = ["U=2.5", "V=-0.75"]


def name_value(name):
    if name in VARIABLES:
        return VARIABLES[name]
    if name.startswith("$"):
        return float(F32(ITEMS[name[1:]][GRADING_SIZE - 1]))
    return float(F32(ITEMS[name][SIZE - 1]))


# ---- trees ----
# ("num", text) ("name", text) ("bin", op, left, right) ("sign", op, child)
# ("group", child) ("call", name, [args])

PRIORITY = {"^": 4, "*": 3, "/": 3, "+": 2, "-": 2}
ONE_ARGUMENT = ["SIN", "COS", "TAN", "SQRT", "ABS"]
TWO_ARGUMENTS = ["ASIN", "ACOS", "ATAN"]
MANY_ARGUMENTS = ["MAX", "MIN"]


def priority(node):
    kind = node[0]
    if kind == "bin":
        return PRIORITY[node[1]]
    if kind == "sign":
        return 2
    return 5  # numbers, names, groups and calls


def show(node, least, at_start):
    """The text of the node where an operand of priority `least` or more can
    stand; at_start when only nothing, "(" or "," stands before it (where a
    sign may stand)."""
    kind = node[0]
    if kind in ("num", "name"):
        return node[1]
    if kind == "group":
        return "(" + show(node[1], 0, True) + ")"
    if kind == "call":
        return node[1] + "(" + ",".join(show(a, 0, True) for a in node[2]) + ")"
    if priority(node) < least or (kind == "sign" and not at_start):
        return "(" + show(node, 0, True) + ")"
    if kind == "sign":
        # The sign applies to everything of a higher priority after it.
        return node[1] + show(node[2], 3, False)
    p = PRIORITY[node[1]]
    # Equal priorities apply from the left: a right operand of the same
    # priority needs its parentheses.
    return show(node[2], p, at_start) + node[1] + show(node[3], p + 1, False)


def value(node):
    kind = node[0]
    if kind == "num":
        return float(F32(float(node[1])))
    if kind == "name":
        return name_value(node[1])
    if kind == "group":
        return value(node[1])
    if kind == "sign":
        v = value(node[2])
        return real(-v) if node[1] == "-" else v
    if kind == "bin":
        a, b = value(node[2]), value(node[3])
        op = node[1]
        if op == "^":
            try:
                return real(math.pow(a, b))
            except (ValueError, OverflowError, ZeroDivisionError):
                raise Fails()
        if op == "*":
            return real(a * b)
        if op == "/":
            if b == 0.0:
                raise Fails()
            return real(a / b)
        return real(a + b if op == "+" else a - b)
    name, args = node[1], [value(a) for a in node[2]]
    try:
        return real(function(name, args))
    except (ValueError, ZeroDivisionError, OverflowError):
        raise Fails()


def function(name, args):
    a = args[0]
    if name == "SIN":
        return math.sin(a * DEG)
    if name == "COS":
        return math.cos(a * DEG)
    if name == "TAN":
        if abs(a - 90.0) <= 0.0001 or abs(a - 270.0) <= 0.0001:
            raise Fails()
        return math.tan(a * DEG)
    if name == "SQRT":
        if a < 0:
            raise Fails()
        return math.sqrt(a)
    if name == "ABS":
        return abs(a)
    if name == "MAX":
        m = -99999.0
        for v in args:
            if v > m:
                m = v
        return m
    if name == "MIN":
        m = 99999.0
        for v in args:
            if v < m:
                m = v
        return m
    b = args[1]
    if name in ("ASIN", "ACOS"):
        if abs(a) > abs(b):
            raise Fails()
        return (math.asin(a / b) if name == "ASIN" else math.acos(a / b)) / DEG
    # ATAN: from -90 to 90, the sign of b not used.
    return math.asin(a / math.sqrt(b * b + a * a)) / DEG


# ---- strategies ----

numbers = st.one_of(
    st.integers(0, 2000).map(str),
    st.tuples(st.integers(0, 500), st.integers(0, 999)).map(lambda t: "%d.%d" % t),
    st.integers(0, 99).map(lambda d: ".%d" % d),
    st.integers(0, 400).map(lambda i: "%d." % i),
    st.sampled_from(["90", "270", "45", "0", "1", "2", "0.5"]),
).map(lambda text: ("num", text))
names = st.sampled_from(["W", "HIP", "LEN", "ZERO", "$W", "$HIP", "U", "V"]).map(
    lambda n: ("name", n))


def extend(children):
    return st.one_of(
        st.tuples(st.just("bin"), st.sampled_from(list(PRIORITY)), children, children),
        st.tuples(st.just("sign"), st.sampled_from(["+", "-"]), children),
        st.tuples(st.just("group"), children),
        st.tuples(st.just("call"), st.sampled_from(ONE_ARGUMENT),
                  st.lists(children, min_size=1, max_size=1)),
        st.tuples(st.just("call"), st.sampled_from(TWO_ARGUMENTS),
                  st.lists(children, min_size=2, max_size=2)),
        st.tuples(st.just("call"), st.sampled_from(MANY_ARGUMENTS),
                  st.lists(children, min_size=1, max_size=4)),
    )


# Few enough leaves that no tree passes the two stacks of 50 entries.
trees = st.recursive(st.one_of(numbers, names), extend, max_leaves=12)


class Tool:
    """One formula_eval for the whole run: a formula in, its "status value"
    line out (variables kept from line to line, as in the program)."""

    def __init__(self, path):
        args = [path, "--mode", "0", "--size", str(SIZE), "--grading-size", str(GRADING_SIZE)]
        for code, values in ITEMS.items():
            args += ["--item", ",".join([code, "0", "1"] + ["%r" % v for v in values])]
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1,
                                        env=env)

    def evaluate(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()
        status, shown = self.process.stdout.readline().split()
        return int(status), float(shown)

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def check(tool, tree, counted):
    text = show(tree, 0, True)
    status, got = tool.evaluate(text)
    try:
        want, want_status = value(tree), 0
    except Fails:
        want, want_status = None, 1
    assert status == want_status, "%s: status %d, the tree says %d" % (text, status, want_status)
    if want_status == 0:
        assert math.isclose(got, want, rel_tol=1e-6, abs_tol=0.0), \
            "%s: %r, the tree says %r" % (text, got, want)
    counted[want_status] += 1


def main(argv):
    tool = Tool(argv[1])
    examples = int(argv[2]) if len(argv) > 2 else 3000
    chosen = int(os.environ.get("FORMULA_ORACLE_SEED", random.randrange(1 << 32)))
    counted = [0, 0]
    for line in PREAMBLE:
        assert tool.evaluate(line)[0] == 0, line

    @seed(chosen)
    @settings(max_examples=examples, deadline=None, database=None,
              suppress_health_check=list(HealthCheck))
    @given(trees)
    def agrees(tree):
        check(tool, tree, counted)

    try:
        agrees()
    except BaseException:
        print("FORMULA_ORACLE_SEED=%d" % chosen)
        raise
    finally:
        tool.close()
    print("seed %d: %d formulas worked out, %d refused by both" % (chosen, counted[0],
                                                                    counted[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
