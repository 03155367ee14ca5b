#!/usr/bin/python3
"""Lengths along written seams worked out with numpy on dense polylines
(the kernel's expansion of the curves the tool writes, handed in as points).

  between n x1 y1 .. xn yn ax ay bx by
      the length along the polyline between the points on it nearest
      (ax, ay) and (bx, by)
Several requests go in one run separated by "/"; one number each.
"""
import sys

import numpy as np


def position(path, run, p):
    best, at = None, 0.0
    for i in range(len(path) - 1):
        a, b = path[i], path[i + 1]
        d = b - a
        ll = float(d @ d)
        t = 0.0 if ll == 0 else min(1.0, max(0.0, float((p - a) @ d) / ll))
        q = a + t * d
        dist = float(np.hypot(*(p - q)))
        if best is None or dist < best:
            best, at = dist, run[i] + t * (run[i + 1] - run[i])
    return at


def between(words):
    n = int(words[0])
    path = np.array([float(w) for w in words[1:1 + 2 * n]]).reshape(n, 2)
    a = np.array([float(w) for w in words[1 + 2 * n:3 + 2 * n]])
    b = np.array([float(w) for w in words[3 + 2 * n:5 + 2 * n]])
    seg = np.diff(path, axis=0)
    run = np.concatenate([[0.0], np.cumsum(np.hypot(seg[:, 0], seg[:, 1]))])
    return abs(position(path, run, b) - position(path, run, a))


def main():
    requests, cur = [], []
    for w in sys.argv[1:]:
        if w == "/":
            requests.append(cur)
            cur = []
        else:
            cur.append(w)
    if cur:
        requests.append(cur)
    for r in requests:
        print(repr(between(r[1:])))


if __name__ == "__main__":
    main()
