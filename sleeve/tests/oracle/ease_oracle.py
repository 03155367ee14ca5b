#!/usr/bin/python3
"""Zone lengths of the sleeve eye worked out with numpy on dense polylines
(the kernel's expansion of the curves the tool stores, handed in as points).

  armhole n x1 y1 .. xn yn hu hl
      the armhole from its upper end: the lengths down to the first crossing
      with the height hu, from there to the first crossing with hl, and the rest
  cap n x1 y1 .. m x1 y1 .. hu hl
      the upper cap curve from the cap top to the side point, then the lower
      one from the sleeve bottom to the side point: the cap walked from the
      top over the side point down to the bottom, cut at hu and hl the same way
Several requests go in one run separated by "/"; one line of three lengths
each.
"""
import sys

import numpy as np


def take(words, at):
    n = int(words[at])
    pts = np.array([float(w) for w in words[at + 1:at + 1 + 2 * n]]).reshape(n, 2)
    return pts, at + 1 + 2 * n


def lengths(path, hu, hl):
    seg = np.diff(path, axis=0)
    run = np.concatenate([[0.0], np.cumsum(np.hypot(seg[:, 0], seg[:, 1]))])

    def first_crossing(h, start):
        for i in range(len(path) - 1):
            a, b = path[i, 1] - h, path[i + 1, 1] - h
            if run[i + 1] <= start or a * b > 0 or a == b:
                continue
            t = a / (a - b)
            at = run[i] + t * (run[i + 1] - run[i])
            if at >= start:
                return at
        return None

    p1 = first_crossing(hu, 0.0)
    p2 = first_crossing(hl, p1)
    total = run[-1]
    return [p1, p2 - p1, total - p2]


def answer(words):
    kind = words[0]
    if kind == "armhole":
        path, at = take(words, 1)
        if path[-1, 1] > path[0, 1]:
            path = path[::-1]
    elif kind == "cap":
        upper, at = take(words, 1)
        lower, at = take(words, at)
        path = np.vstack([upper, lower[::-1][1:]])
    else:
        return None
    hu, hl = float(words[at]), float(words[at + 1])
    return lengths(path, hu, hl)


def main(argv):
    request = []
    for word in argv[1:] + ["/"]:
        if word != "/":
            request.append(word)
            continue
        if request:
            result = answer(request)
            if result is None:
                return 2
            print(" ".join("%.9f" % v for v in result))
        request = []
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
