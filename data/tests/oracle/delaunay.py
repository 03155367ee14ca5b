"""Independent Delaunay triangles of a point set: Qhull through scipy.

Input file: first line n, then n lines "x y". Output: one line per
triangle of scipy.spatial.Delaunay, its three point indices ascending.
Exit code 77 when numpy or scipy is missing.
"""
import sys

try:
    import numpy as np
    from scipy.spatial import Delaunay
except ImportError:
    sys.exit(77)

with open(sys.argv[1]) as f:
    n = int(f.readline())
    pts = np.array([[float(v) for v in f.readline().split()] for _ in range(n)])

for simplex in Delaunay(pts).simplices:
    print(' '.join(str(i) for i in sorted(simplex)))
