#!/usr/bin/python3
"""Measures taken with numpy on elements a run wrote into the pattern (curves
handed in as the kernel's expansion of their through-points, n x1 y1 ..).

  width n x1 y1 .. m x1 y1 .. h
      the distance between the first crossings of the two polylines with the
      horizontal at h
  marked n x1 y1 .. ax ay bx by cx cy dx dy
      the length along the polyline between the places where the two mark
      segments A-B and C-D cross it
Several requests go in one run separated by "/"; one line of numbers each.
"""
import sys

import numpy as np


def take(words, at):
    n = int(words[at])
    pts = np.array([float(w) for w in words[at + 1:at + 1 + 2 * n]]).reshape(n, 2)
    return pts, at + 1 + 2 * n


def crossing_x(path, h):
    for a, b in zip(path[:-1], path[1:]):
        da, db = a[1] - h, b[1] - h
        if da * db > 0 or da == db:
            continue
        t = da / (da - db)
        return a[0] + t * (b[0] - a[0])
    raise ValueError("the polyline does not reach the height")


def run_lengths(path):
    seg = np.diff(path, axis=0)
    return np.concatenate([[0.0], np.cumsum(np.hypot(seg[:, 0], seg[:, 1]))])


def where_crossed(path, run, p, q):
    """The length from the polyline's start to where segment p-q crosses it."""
    d = q - p
    for i, (a, b) in enumerate(zip(path[:-1], path[1:])):
        e = b - a
        m = np.array([[d[0], -e[0]], [d[1], -e[1]]])
        if abs(np.linalg.det(m)) < 1e-12:
            continue
        s, t = np.linalg.solve(m, a - p)
        if -1e-9 <= s <= 1 + 1e-9 and -1e-9 <= t <= 1 + 1e-9:
            return run[i] + t * (run[i + 1] - run[i])
    raise ValueError("the mark does not cross the polyline")


def answer(words):
    kind = words[0]
    if kind == "width":
        a, at = take(words, 1)
        b, at = take(words, at)
        h = float(words[at])
        return [abs(crossing_x(a, h) - crossing_x(b, h))]
    if kind == "marked":
        path, at = take(words, 1)
        m = np.array([float(w) for w in words[at:at + 8]]).reshape(4, 2)
        run = run_lengths(path)
        return [abs(where_crossed(path, run, m[2], m[3]) - where_crossed(path, run, m[0], m[1]))]
    raise ValueError("unknown request " + kind)


def main(argv):
    request = []
    for word in argv[1:] + ["/"]:
        if word != "/":
            request.append(word)
            continue
        if request:
            print(" ".join("%.9f" % v for v in answer(request)))
        request = []
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
