"""Independent samples of the cubic B-splines of a traced curve.

Reads pass points, a sample count and a mode, gives the points chord-length
parameters (the last one 0.999999999) and prints the curve's points at
i / (count - 1) for i < count - 1:
  mode 1  scipy's interpolating spline (make_interp_spline) through the
          points with zero second derivative at both ends, on the clamped
          knot vector whose interior knots are the interior parameters;
  mode 0  the least-squares spline of M control points whose first and
          last control points are the first and last pass points, on the
          clamped knot vector averaging the parameters, solved with numpy's
          lstsq over scipy's B-spline design matrix.

Input file: first line "N S mode M", then N lines "x y". Output: one "x y"
line per sample. Exit code 77 when numpy or scipy is missing.
"""
import sys

try:
    import numpy as np
    from scipy.interpolate import BSpline, make_interp_spline
except ImportError:
    sys.exit(77)

with open(sys.argv[1]) as f:
    n, count, mode, m = (int(v) for v in f.readline().split())
    pts = np.array([[float(v) for v in f.readline().split()] for _ in range(n)])

k = 3
chords = np.hypot(*np.diff(pts, axis=0).T)
u = np.r_[0.0, np.cumsum(chords) / chords.sum()]
u[-1] = 0.999999999
params = np.arange(count - 1) / (count - 1)

if mode == 1:
    knots = np.r_[[0.0] * (k + 1), u[1:-1], [1.0] * (k + 1)]
    curve = make_interp_spline(u, pts, k=k, t=knots, bc_type="natural")
else:
    spans = m - k
    step = n / spans
    inner = []
    for i in range(1, spans):
        j = int(i * step)
        a = i * step - j
        inner.append((1 - a) * u[j - 1] + a * u[j])
    knots = np.r_[[0.0] * (k + 1), inner, [1.0] * (k + 1)]
    B = BSpline.design_matrix(u[1:-1], knots, k).toarray()
    rhs = pts[1:-1] - np.outer(B[:, 0], pts[0]) - np.outer(B[:, -1], pts[-1])
    inner_ctrl = np.linalg.lstsq(B[:, 1:-1], rhs, rcond=None)[0]
    curve = BSpline(knots, np.vstack([pts[0], inner_ctrl, pts[-1]]), k)

for x, y in curve(params):
    print(f"{x!r} {y!r}")
