#!/usr/bin/python3
"""Shapely's offset of a two-segment chain, at its joint.

Input lines: id join_style x1 y1 px py x2 y2 w (the chain A-P-B, offset w to
its right; join style 2 mitre, 3 bevel). Output per line: id and the
vertices of the offset other than its two far ends, in the order from A's
side to B's side. Exit code 77 when shapely is missing.
"""
import sys

try:
    from shapely.geometry import LineString
except ImportError:
    sys.exit(77)


def main():
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        cid, style = int(f[0]), int(f[1])
        x1, y1, px, py, x2, y2, w = (float(v) for v in f[2:])
        chain = LineString([(x1, y1), (px, py), (x2, y2)])
        off = chain.parallel_offset(w, 'right', join_style=style, mitre_limit=100.0)
        coords = list(off.coords)
        # Shapely gives a right-hand offset from B's side to A's side.
        if (coords[0][0] - x2) ** 2 + (coords[0][1] - y2) ** 2 < (coords[0][0] - x1) ** 2 + (coords[0][1] - y1) ** 2:
            coords.reverse()
        inner = coords[1:-1]
        print(' '.join([str(cid)] + ['%.9f %.9f' % c for c in inner]))


main()
