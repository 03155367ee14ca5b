#!/usr/bin/python3
"""Clusters of boxes checked with shapely.

Input: a first line with the growth g, then one box per line: x0 y0 x1 y1.
Every box is grown by g on all sides, the boxes are united, and the bounds
of each connected part of the union are written, shrunk by g again, one
part a line (x0 y0 x1 y1), sorted.
Exit code 77 when shapely is missing.
"""
import sys

try:
    from shapely.geometry import box
    from shapely.ops import unary_union
except ImportError:
    sys.exit(77)


def main():
    with open(sys.argv[1]) as f:
        lines = [line.split() for line in f if line.strip()]
    grow = float(lines[0][0])
    boxes = [box(*(float(v) for v in fields)).buffer(grow, join_style=2)
             for fields in lines[1:]]
    union = unary_union(boxes)
    parts = list(union.geoms) if hasattr(union, "geoms") else [union]
    out = sorted(tuple(p.bounds) for p in parts)
    for x0, y0, x1, y1 in out:
        print(f"{x0 + grow:.6f} {y0 + grow:.6f} {x1 - grow:.6f} {y1 - grow:.6f}")


main()
