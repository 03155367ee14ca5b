#!/usr/bin/python3
"""Property checks of a dxfpieces table against the elements of the pattern.

    dxfpieces_check.py ELEMENTS.json TABLE.txt

ELEMENTS.json maps element numbers to {"kind": "line"|"arc"|"curve"|"mark",
"rec": [...]}. For every contour entry and inner line of every size:
  - each point other than the two ends lies on its element within 0.01
    (lines and arcs; curves are checked against their through-point hull
    only loosely and are skipped here);
  - consecutive entries of a contour share their joint exactly;
  - each notch vertex lies on a notch mark line stretched by the check
    length (0.1).
Exit 0 when every check holds; the failures are printed otherwise.
"""
import json
import re
import sys

import numpy as np

CHECK = 0.1
ON = 0.01


def seg_distance(p, a, b):
    p, a, b = map(np.asarray, (p, a, b))
    d = b - a
    t = 0.0 if not d.any() else float(np.clip(np.dot(p - a, d) / np.dot(d, d), 0, 1))
    return float(np.linalg.norm(a + t * d - p))


def on_element(p, e):
    r = e["rec"]
    if e["kind"] == "line":
        return seg_distance(p, r[0:2], r[2:4]) <= ON
    if e["kind"] == "arc":
        cx, cy, rad, s, t = r[:5]
        d = np.hypot(p[0] - cx, p[1] - cy)
        if abs(d - rad) > ON:
            return False
        ang = np.degrees(np.arctan2(p[1] - cy, p[0] - cx)) % 360
        t = t + 360 if t <= s else t
        a = ang if ang >= s - 1e-3 else ang + 360
        return a <= t + 1e-3
    return True


def parse(path):
    entries = []  # (size key, contour, index, element, points)
    notches = []  # (size key, contour, entry, vertex, point)
    size = None
    for line in open(path):
        m = re.match(r"\s+size (\d+)", line)
        if m:
            size = (len(entries), m.group(1))
            continue
        m = re.match(r"\s+(outer|inner|inner line) (\d+) element (-?\d+) .* points \d+:(.*)", line)
        if m:
            pts = [tuple(map(float, q)) for q in re.findall(r"\(([-\d.]+), ([-\d.]+)\)", m.group(4))]
            entries.append((size, m.group(1), int(m.group(2)), int(m.group(3)), pts))
            continue
        m = re.match(r"\s+(outer|inner) notch entry (\d+) vertex (\d+) .* at \(([-\d.]+), ([-\d.]+)\)",
                     line)
        if m:
            notches.append((size, m.group(1), int(m.group(2)), int(m.group(3)),
                            (float(m.group(4)), float(m.group(5)))))
    return entries, notches


def main():
    elements = {int(k): v for k, v in json.load(open(sys.argv[1])).items()}
    entries, notches = parse(sys.argv[2])
    failures = []
    for size, contour, index, element, pts in entries:
        e = elements.get(abs(element))
        if e is None:
            failures.append(f"{size} {contour} {index}: element {element} unknown")
            continue
        for k, p in enumerate(pts[1:-1], 1):
            if not on_element(p, e):
                failures.append(f"{size} {contour} {index} point {k} {p} off element {element}")
    groups = {}
    for size, contour, index, element, pts in entries:
        if contour != "inner line":
            groups.setdefault((size, contour), []).append(pts)
    for key, lists in groups.items():
        for k in range(len(lists)):
            a, b = lists[k], lists[(k + 1) % len(lists)]
            if a and b and a[-1] != b[0]:
                failures.append(f"{key} joint {k + 1}: {a[-1]} != {b[0]}")
    marks = [e["rec"] for e in elements.values() if e["kind"] == "mark"]
    for size, contour, entry, vertex, at in notches:
        lists = groups.get((size, contour), [])
        if entry - 1 >= len(lists) or vertex >= len(lists[entry - 1]):
            failures.append(f"{size} {contour} notch entry {entry} vertex {vertex} missing")
            continue
        v = lists[entry - 1][vertex]
        if np.hypot(v[0] - at[0], v[1] - at[1]) > 1e-4:
            failures.append(f"{size} {contour} notch {at} is not its vertex {v}")
        ok = False
        for r in marks:
            a, b = np.array(r[0:2]), np.array(r[2:4])
            u = (b - a) / np.linalg.norm(b - a)
            if seg_distance(v, a - CHECK * u, b + CHECK * u) <= 0.002:
                ok = True
        if not ok:
            failures.append(f"{size} {contour} notch vertex {v} on no mark line")
    for f in failures:
        print(f)
    print(f"{len(entries)} entries, {len(notches)} notches, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
