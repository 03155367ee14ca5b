"""What the sympy oracles beside this file share: sympy itself (exit code
77, the tests' skip, when it is missing) and numbers at thirty digits.
The tests run each oracle as a script from this folder, so Python finds
this module beside it.
"""
import sys

try:
    import sympy as sp
except ImportError:
    sys.exit(77)

# Thirty significant digits: far beyond the float results they check, and
# fast where exact radicals would grow with every step.
DIGITS = 30


def num(x):
    return sp.Float(x, DIGITS)


def point(x, y):
    """A point as a column matrix of two thirty-digit numbers."""
    return sp.Matrix([num(x), num(y)])


def unit(v):
    return v / sp.sqrt(v.dot(v))
