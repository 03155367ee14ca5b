"""Checks the projected outlines of cylinders against their surfaces.

Reads cases of a pinhole camera, a cylinder and the two outline lines
a x + b y + c = 0 computed for it, projects a dense grid of points of the
cylinder's surface with numpy, and prints for each outline: the smallest
and largest signed distance of the projected points from it, in pixels. An
outline is right when all points lie on one side of it and the nearest
touches it.

Input file, five lines a case, one value list per line:
  f cx cy            focal length and principal point
  R (9, row-major)   rotation, X_cam = R X + t
  t (3)
  base (3) V (3) U (3) radius start end   cylinder: axis points base + s V,
                                          s in [start, end], U across V
  a0 b0 c0 a1 b1 c1  the two outlines
Exit code 77 when numpy is missing.
"""
import sys

try:
    import numpy as np
except ImportError:
    sys.exit(77)

with open(sys.argv[1]) as f:
    rows = [np.array([float(v) for v in line.split()]) for line in f if line.strip()]

# Around the axis a step of 2 pi / 4000 leaves the grid point nearest a
# tangent line well under 0.01 pixel from it at these sizes.
phi = np.linspace(0.0, 2.0 * np.pi, 4000, endpoint=False)
for case in range(len(rows) // 5):
    cam, rot, trans, cyl, lines = rows[5 * case:5 * case + 5]
    f_, cx, cy = cam
    R = rot.reshape(3, 3)
    base, V, U = cyl[0:3], cyl[3:6], cyl[6:9]
    radius, start, end = cyl[9:12]
    E = np.cross(V, U)
    S, P = np.meshgrid(np.linspace(start, end, 41), phi)
    X = (base + S[..., None] * V + radius * (np.cos(P)[..., None] * U +
                                             np.sin(P)[..., None] * E)).reshape(-1, 3)
    Xc = X @ R.T + trans
    x = f_ * Xc[:, 0] / Xc[:, 2] + cx
    y = f_ * Xc[:, 1] / Xc[:, 2] + cy
    for a, b, c in lines.reshape(2, 3):
        d = (a * x + b * y + c) / np.hypot(a, b)
        print(f"{d.min()!r} {d.max()!r}")
