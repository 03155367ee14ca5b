"""Independent check of the outline offset with shapely's mitre offset.

Each input line: n, the outline's n corners (x y) in counter-clockwise
order, then the distance d (positive: outwards). Each output line: the
corners of shapely's offset outline, x y pairs, without the closing repeat.
Exit 77 when shapely is missing.
"""
import sys

try:
    from shapely.geometry import Polygon
except ImportError:
    sys.exit(77)


def main(path):
    with open(path) as f:
        for line in f:
            v = [float(x) for x in line.split()]
            if not v:
                continue
            n = int(v[0])
            corners = [(v[1 + 2 * i], v[2 + 2 * i]) for i in range(n)]
            d = v[1 + 2 * n]
            shape = Polygon(corners).buffer(d, join_style=2, mitre_limit=100.0)
            coords = list(shape.exterior.coords)[:-1]
            print(" ".join("%.6f %.6f" % c for c in coords))


if __name__ == "__main__":
    main(sys.argv[1])
