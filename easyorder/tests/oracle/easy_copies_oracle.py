#!/usr/bin/python3
"""The copies an easy-order run made, checked with numpy.

Input (stdin), JSON: the base size, the run sizes, the seam width, the
numbered corners 1 to 8 (two rectangles, counter-clockwise), the rules
("pN = dx, dy", each moving point N by (dx, dy)) and every element left in
the work file (number, kind, size, owner code, grading group, first four
floats of the record, a notch mark's point on its seam).

Worked out here, independently of the program:
- every corner's position in a run size: its base position plus its moves;
- each base edge's copy in a run size: the two-point transform (scale, turn
  and move, as complex numbers) taking the edge's base ends onto their
  moved positions, applied to the edge's base points;
- the seam lines of the seamed piece in a run size: each moved edge offset
  by the width to the side the base seam lines lie on, ended where it
  meets its neighbours' offsets;
- each notch mark in a run size: at the same distance along the moved
  bottom edge of the notched piece as in the base size.

Output, one "name value" a line: the largest deviations (copies_off,
seams_off, notches_off) and counts that must be 0 (copies_missing,
copies_extra, groups_wrong, seams_missing, seams_extra, notches_missing,
notches_extra, base_copies). Exit code 77 without numpy.
"""
import json
import re
import sys

try:
    import numpy as np
except ImportError:
    sys.exit(77)

LINE, NOTCH_MARK, SEAM_OWNER = 2, 20, 21


def two_point(points, a1, a2, b1, b2):
    """Scale, turn and move `points` so that a1 goes to b1 and a2 to b2."""
    a1, a2, b1, b2 = (complex(*p) for p in (a1, a2, b1, b2))
    z = np.array([complex(*p) for p in points])
    if abs(a2 - a1) < 1e-5 or abs(b2 - b1) < 1e-5:
        return np.array(points, dtype=float)
    w = b1 + (z - a1) * (b2 - b1) / (a2 - a1)
    return np.column_stack([w.real, w.imag])


def intersect(p, d, q, e):
    """The meeting point of the lines p + t d and q + u e."""
    t = np.linalg.solve(np.column_stack([d, -e]), q - p)[0]
    return p + t * d


def seam_polygon(corners, width, outward_sign):
    n = len(corners)
    lines = []
    for i in range(n):
        a, b = corners[i], corners[(i + 1) % n]
        d = b - a
        normal = np.array([-d[1], d[0]]) / np.linalg.norm(d)
        lines.append((a + outward_sign * width * normal, d))
    ends = [intersect(*lines[i - 1], *lines[i]) for i in range(n)]
    return [(ends[i], ends[(i + 1) % n]) for i in range(n)]


def segment_off(s, t):
    """The distance between two segments taken as unordered end pairs."""
    (a, b), (c, d) = s, t
    same = max(np.linalg.norm(a - c), np.linalg.norm(b - d))
    swapped = max(np.linalg.norm(a - d), np.linalg.norm(b - c))
    return min(same, swapped)


def match(expected, found):
    """Greedy one-to-one match: worst deviation, unmatched on each side."""
    left = list(found)
    worst = 0.0
    missing = 0
    for s in expected:
        if not left:
            missing += 1
            continue
        offs = [segment_off(s, t) for t in left]
        k = int(np.argmin(offs))
        worst = max(worst, offs[k])
        left.pop(k)
    return worst, missing, len(left)


def main():
    data = json.load(sys.stdin)
    base, sizes, width = data["base"], data["sizes"], data["width"]
    corners = np.array(data["corners"], dtype=float)
    moves = np.zeros_like(corners)
    for rule in data["rules"]:
        m = re.fullmatch(r"\s*p(\d+)\s*=\s*(-?[\d.]+)\s*,\s*(-?[\d.]+)\s*", rule)
        moves[int(m.group(1)) - 1] += (float(m.group(2)), float(m.group(3)))
    moved = corners + moves
    elements = data["elements"]

    def ends(e):
        return np.array(e["rec"][:2]), np.array(e["rec"][2:4])

    def corner_of(p):
        k = int(np.argmin(np.linalg.norm(corners - p, axis=1)))
        return k if np.linalg.norm(corners[k] - p) < 1e-4 else -1

    edges = [e for e in elements
             if e["size"] == base and e["kind"] == LINE and e["owner_code"] == 0]
    out = dict(copies_off=0.0, copies_missing=0, copies_extra=0, groups_wrong=0,
               seams_off=0.0, seams_missing=0, seams_extra=0,
               notches_off=0.0, notches_missing=0, notches_extra=0, base_copies=0)
    edge_numbers = {e["n"] for e in edges}
    # Copies: in the base size, nothing but the edges themselves is a copy.
    for e in elements:
        if e["size"] == base and e["kind"] == LINE and e["owner_code"] == 0 \
                and e["group"] not in (0, e["n"]) and e["group"] in edge_numbers:
            out["base_copies"] += 1
    for size in sizes:
        copies = [e for e in elements
                  if e["size"] == size and e["kind"] == LINE and e["owner_code"] == 0]
        for edge in edges:
            s, t = ends(edge)
            i, j = corner_of(s), corner_of(t)
            want = two_point([s, t], corners[i], corners[j], moved[i], moved[j])
            mine = [c for c in copies if c["group"] == edge["n"]]
            if not mine:
                out["copies_missing"] += 1
                continue
            out["copies_extra"] += len(mine) - 1
            got = ends(mine[0])
            out["copies_off"] = max(out["copies_off"],
                                    float(np.max(np.abs(np.array(got) - want))))
        out["groups_wrong"] += sum(1 for c in copies if c["group"] not in edge_numbers)

    # Seam lines: the side of the base seam lines, then each size's offsets.
    seam_base = [ends(e) for e in elements
                 if e["size"] == base and e["kind"] == LINE and e["owner_code"] == SEAM_OWNER]
    piece = corners[:4]
    # The side: the one whose base polygon the stored base seam lines match.
    off_plus = match(seam_polygon(piece, width, 1.0), seam_base)[0]
    off_minus = match(seam_polygon(piece, width, -1.0), seam_base)[0]
    outward = 1.0 if off_plus <= off_minus else -1.0
    for size in [base] + sizes:
        found = [ends(e) for e in elements
                 if e["size"] == size and e["kind"] == LINE and e["owner_code"] == SEAM_OWNER]
        place = corners[:4] if size == base else moved[:4]
        worst, missing, extra = match(seam_polygon(place, width, outward), found)
        out["seams_off"] = max(out["seams_off"], worst)
        out["seams_missing"] += missing
        out["seams_extra"] += extra

    # Notch marks on the notched piece's bottom edge (corners 5 to 6).
    def marks(size):
        return [np.array(e["seam"]) for e in elements
                if e["size"] == size and e["kind"] == NOTCH_MARK and len(e["seam"]) == 2]

    a, b = corners[4], corners[5]
    unit = (b - a) / np.linalg.norm(b - a)
    along = sorted(float(np.dot(p - a, unit)) for p in marks(base))
    for size in sizes:
        a2, b2 = moved[4], moved[5]
        unit2 = (b2 - a2) / np.linalg.norm(b2 - a2)
        want = [(a2 + d * unit2, a2 + d * unit2) for d in along]
        got = [(p, p) for p in marks(size)]
        worst, missing, extra = match(want, got)
        out["notches_off"] = max(out["notches_off"], worst)
        out["notches_missing"] += missing
        out["notches_extra"] += extra
    if not along:
        out["notches_missing"] += 1
    for name, value in out.items():
        print(name, "%.9f" % value if isinstance(value, float) else value)


main()
