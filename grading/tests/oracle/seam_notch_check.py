#!/usr/bin/python3
"""Seam lines against their edges and notches against their seam, by shapely.

Input lines:
  w x1 y1 x2 y2 w0 w1 sx1 sy1 sx2 sy2   an edge from its chain start (x1, y1)
                                        to its chain end, its start and end
                                        widths and a seam line's two ends
  n d x1 y1 x2 y2 ... ; px py           a seam's points, a notch's seam
                                        point and the distance d along the
                                        seam it should lie at
Output: one line a case, the largest deviation: for a seam line, of each
end's distance from the edge's line (the edge extended far both ways, by
shapely's distance) from the width laid there, linear along the edge by
shapely's projection; for a notch, of its distance from the seam and of
shapely's projection onto the seam from d. Exit code 77 without shapely.
"""
import sys

try:
    from shapely.geometry import LineString, Point
except ImportError:
    sys.exit(77)


def seam_line(v):
    x1, y1, x2, y2, w0, w1, sx1, sy1, sx2, sy2 = v
    dx, dy = x2 - x1, y2 - y1
    length = (dx * dx + dy * dy) ** 0.5
    far = 1000.0 / length
    line = LineString([(x1 - far * dx, y1 - far * dy), (x2 + far * dx, y2 + far * dy)])
    worst = 0.0
    for px, py in ((sx1, sy1), (sx2, sy2)):
        p = Point(px, py)
        t = (line.project(p) - far * length) / length
        worst = max(worst, abs(line.distance(p) - (w0 + (w1 - w0) * t)))
    return worst


def notch(v):
    d = v[0]
    points = v[1:-2]
    seam = LineString(list(zip(points[0::2], points[1::2])))
    p = Point(v[-2], v[-1])
    return max(seam.distance(p), abs(seam.project(p) - d))


for raw in sys.stdin:
    words = raw.replace(";", " ").split()
    if not words:
        continue
    values = [float(w) for w in words[1:]]
    print("%.9f" % (seam_line(values) if words[0] == "w" else notch(values)))
