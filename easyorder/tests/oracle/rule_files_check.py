#!/usr/bin/env python3
"""Rule files and old data files against byte tables of their own.

The files are written and decoded here with struct, independently of the
program's codec: a rule file (".eru") the program writes (eorule --save) is
decoded block by block from its header's positions; rule files and old
easy-grading data files (".egd", versions 5 and 6) written here are read by
the program (eorule --load), which prints what it added: template pieces,
elements, points, rule lines and items. Damaged files must be refused with
exit code 1.

usage: rule_files_check.py EORULE
       rule_files_check.py --egd5 FILE   (writes the version 5 fixture)
       rule_files_check.py --eru FILE NAME X   (writes a rule file of one
           piece NAME: a 20 x 10 frame at x = X, its outline of four lines
           with the corners numbered 1 to 4, one rule line, the item W)
       rule_files_check.py --egp FILE    (prints a set file: the count, then
           "folder|name" per entry; exit 1 unless it is 1,782 bytes)
       rule_files_check.py --lst FILE    (prints a rule list's lines; exit 1
           unless every line ends in CR LF and the last is "<<END>>")
       rule_files_check.py --decode FILE (prints a rule file's pieces, lines,
           element count and point numbers)
"""
import os
import struct
import subprocess
import sys
import tempfile

PAGE = 512


def pos(offset):
    return struct.pack("<hh", offset // PAGE + 1, offset % PAGE + 1)


def offset_of(page, byte):
    return (page - 1) * PAGE + (byte - 1)


def padded(data):
    return data + b"\0" * (-len(data) % PAGE)


def name_field(text, width):
    raw = text.encode("ascii")
    return raw[:width] + b"\0" * (width - len(raw[:width]))


# ---- rule files ------------------------------------------------------------------


def eru_element(kind, data):
    """kind 2 line (x1,y1,x2,y2), 3 arc (cx,cy,r,a0,a1), 7 curve (points),
    20/22 marks (10 floats), 32 text (text, 9 floats), other kinds alone."""
    out = struct.pack("<h", kind)
    if kind == 2:
        out += struct.pack("<4f", *data)
    elif kind == 3:
        out += struct.pack("<5f", *data)
    elif kind == 7:
        out += struct.pack("<h", len(data))
        for x, y in data:
            out += struct.pack("<2f", x, y)
        out += struct.pack("<2f", 0, 0)
    elif kind in (20, 22):
        out += struct.pack("<h", 40) + struct.pack("<10f", *data)
    elif kind == 32:
        text, placement = data
        raw = text.encode("ascii")
        out += struct.pack("<5h", 0, 0, 0, 0, len(raw)) + raw + struct.pack("<9f", *placement)
    return out


def eru(name, pieces, lines, points, items, base=43, flags=None):
    """pieces: (name, frame, [elements]); points: (number, x, y, piece);
    items: (name, tag, values dict size -> value)."""
    blocks = []
    blocks.append(name_field(name, 24))
    piece = struct.pack("<h", len(pieces))
    for pname, frame, _ in pieces:
        piece += struct.pack("<h", 0) + name_field(pname, 40) + struct.pack("<8f", *frame, *frame)
    piece += struct.pack("<h", sum(len(e) for _, _, e in pieces))
    for _, _, elements in pieces:
        piece += struct.pack("<h", len(elements))
    blocks.append(piece)
    rule = struct.pack("<h", len(lines))
    for line in lines:
        raw = line.encode("ascii")
        rule += struct.pack("<h", len(raw)) + raw
    blocks.append(rule)
    geometry = struct.pack("<4f", 0, 0, 100, 100)
    for _, _, elements in pieces:
        for kind, data in elements:
            geometry += eru_element(kind, data)
    blocks.append(geometry)
    point = struct.pack("<h", len(points))
    for number, x, y, p in points:
        point += struct.pack("<hffh", number, x, y, p)
    blocks.append(point)
    measure = struct.pack("<h", len(items))
    for iname, tag, _ in items:
        measure += name_field(iname, 12) + name_field(tag, 8) + struct.pack("<2f", 0, 0)
    measure += struct.pack("<hh", 100, base)
    measure += struct.pack("<100h", *(flags or [0] * 100))
    measure += struct.pack("<h", len(items))
    for _, _, values in items:
        measure += struct.pack("<100f", *[values.get(s, 0.0) for s in range(1, 101)])
    blocks.append(measure)
    at = 30
    starts = []
    for b in blocks:
        starts.append(at)
        at += len(b)
    header = struct.pack("<h", 7) + pos(at) + b"".join(pos(s) for s in starts)
    return padded(header + b"".join(blocks))


def eru_decode(data):
    """The blocks of a rule file by its header: a dict of what they hold."""
    version = struct.unpack_from("<h", data, 0)[0]
    at = [offset_of(*struct.unpack_from("<hh", data, 2 + 4 * i)) for i in range(7)]
    out = {"version": version, "positions": at}
    out["name"] = data[at[1]:at[1] + 24].split(b"\0")[0].decode("ascii")
    o = at[2]
    (n,) = struct.unpack_from("<h", data, o)
    o += 2
    pieces = []
    for _ in range(n):
        flag = struct.unpack_from("<h", data, o)[0]
        pname = data[o + 2:o + 42].split(b"\0")[0].decode("ascii")
        pick = struct.unpack_from("<4f", data, o + 42)
        frame = struct.unpack_from("<4f", data, o + 58)
        pieces.append((flag, pname, pick, frame))
        o += 74
    (total,) = struct.unpack_from("<h", data, o)
    counts = list(struct.unpack_from("<%dh" % n, data, o + 2))
    o += 2 + 2 * n
    assert o == at[3], "the rule lines follow the pieces without a gap"
    (m,) = struct.unpack_from("<h", data, o)
    o += 2
    lines = []
    for _ in range(m):
        (length,) = struct.unpack_from("<h", data, o)
        lines.append(data[o + 2:o + 2 + length].decode("ascii"))
        o += 2 + length
    assert o == at[4], "the geometry follows the lines"
    view = struct.unpack_from("<4f", data, o)
    o += 16
    elements = []
    for _ in range(total):
        (kind,) = struct.unpack_from("<h", data, o)
        o += 2
        if kind == 2:
            elements.append((kind, struct.unpack_from("<4f", data, o)))
            o += 16
        elif kind == 3:
            elements.append((kind, struct.unpack_from("<5f", data, o)))
            o += 20
        elif kind == 7:
            (k,) = struct.unpack_from("<h", data, o)
            elements.append((kind, struct.unpack_from("<%df" % (2 * k + 2), data, o + 2)))
            o += 2 + 8 * k + 8
        else:
            elements.append((kind, ()))
    assert o == at[5], "the points follow the geometry"
    (k,) = struct.unpack_from("<h", data, o)
    points = [struct.unpack_from("<hffh", data, o + 2 + 12 * i) for i in range(k)]
    o += 2 + 12 * k
    assert o == at[6], "the measurements follow the points"
    (i,) = struct.unpack_from("<h", data, o)
    o += 2 + 28 * i
    size_count, base = struct.unpack_from("<hh", data, o)
    o += 4 + 200
    (again,) = struct.unpack_from("<h", data, o)
    o += 2 + 400 * i
    assert o == at[0], "the end of data is behind the measurements"
    out.update(pieces=pieces, total=total, counts=counts, lines=lines, view=view,
               elements=elements, points=points, items=i, sizes=size_count, base=base,
               again=again)
    return out


# ---- old data files ----------------------------------------------------------------


def egd(version, title, pieces, lines, points, numbers, items, size_short, sizes, values,
        version_field=None):
    """pieces: (name, box, [elements]); items: names (padded to 15 g)."""
    limit_p, limit_s, width = (5, 9, 26) if version == 5 else (20, 100, 32)
    blocks = [name_field(title, 12)]
    block = struct.pack("<h", len(pieces))
    for pname, _, _ in pieces:
        block += name_field(pname, 40)
    blocks.append(block)
    block = struct.pack("<h", len(lines))
    for line in lines:
        raw = line.encode("ascii")
        block += raw + b" " * (width - len(raw))
    blocks.append(block)
    block = struct.pack("<h", 0)
    for p in range(limit_p):
        block += struct.pack("<hh", len(pieces[p][2]) if p < len(pieces) else 0, 0)
    block += struct.pack("<4f", 0, 0, 100, 100)
    for p in range(limit_p):
        block += struct.pack("<4f", *(pieces[p][1] if p < len(pieces) else (0, 0, 0, 0)))
    for _, _, elements in pieces:
        for kind, data in elements:
            # Old files keep no data for marks.
            block += eru_element(kind, data) if kind not in (20, 22) else struct.pack("<h", kind)
    blocks.append(block)
    block = struct.pack("<h", len(points))
    for x, y in points:
        block += struct.pack("<2f", x, y)
    block += struct.pack("<h", len(numbers)) + struct.pack("<%dh" % len(numbers), *numbers)
    blocks.append(block)
    g = (len(items) + 14) // 15
    names = items + [""] * (15 * g - len(items))
    block = struct.pack("<h", g)
    for iname in names:
        block += name_field(iname, 12)
    block += struct.pack("<h", size_short)
    block += struct.pack("<%dh" % limit_s, *(sizes + [0] * (limit_s - len(sizes))))
    for row in range(15 * g):
        vals = values[row] if row < len(values) else []
        block += struct.pack("<%df" % limit_s, *(vals + [0.0] * (limit_s - len(vals))))
    block += struct.pack("<%df" % (2 * 15 * g), *([0.0] * (2 * 15 * g)))
    blocks.append(block)
    at = 30
    starts = []
    for b in blocks:
        starts.append(at)
        at += len(b)
    header = struct.pack("<h", version_field or version) + pos(at)
    header += b"".join(pos(s) for s in starts)
    return padded(header + b"".join(blocks))


# ---- the checks ------------------------------------------------------------------------


def run(eorule, *args, stdin=""):
    return subprocess.run([eorule, *args], input=stdin, capture_output=True, text=True,
                          timeout=120)


def egd5_fixture():
    """A version 5 data file: the piece FRONT, two lines from (0, 0) to (10, 0)
    and (10, 0) to (10, 5) with their three ends numbered 1 to 3, three rule
    lines (the first continued by the second) and two items in sizes 41 to
    49, the file's current size the third of them."""
    return egd(5, "OLD5", [("FRONT", (0, 0, 10, 10), [(2, (0, 0, 10, 0)), (2, (10, 0, 10, 5))])],
               ["abc&", "def", "p12=ill(p3,p4)"], [(0, 0), (10, 0), (10, 5)], [1, 2, 3],
               ["Waist", "Hip"], 3, list(range(41, 50)), [[70.0] * 9, [90.0] * 9])


def eru_fixture(name, x):
    corners = [(x, 0), (x + 20, 0), (x + 20, 10), (x, 10)]
    lines = [(2, (*corners[k], *corners[(k + 1) % 4])) for k in range(4)]
    points = [(-(k + 1), cx, cy, 1) for k, (cx, cy) in enumerate(corners)]
    return eru(name, [(name.upper(), (x - 1, -1, x + 21, 11), lines)], ["p3=p3+1,0"], points,
               [("Waist", "W", {43: 70.0})])


def egp_decode(data):
    if len(data) != 1782:
        return None
    (count,) = struct.unpack_from("<h", data, 1780)
    entries = []
    for k in range(min(max(count, 0), 10)):
        folder = data[178 * k:178 * k + 128].split(b"\0")[0].decode("ascii")
        name = data[178 * k + 128:178 * k + 178].split(b"\0")[0].decode("ascii")
        entries.append("%s|%s" % (folder, name))
    return count, entries


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--eru":
        with open(sys.argv[2], "wb") as f:
            f.write(eru_fixture(sys.argv[3], float(sys.argv[4])))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "--egp":
        with open(sys.argv[2], "rb") as f:
            got = egp_decode(f.read())
        if got is None:
            return 1
        print(got[0])
        for e in got[1]:
            print(e)
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "--lst":
        with open(sys.argv[2], "rb") as f:
            data = f.read()
        if not data.endswith(b"\r\n"):
            return 1
        rows = data[:-2].split(b"\r\n")
        if any(b"\n" in r or b"\r" in r for r in rows) or rows[-1] != b"<<END>>":
            return 1
        for r in rows:
            print(r.decode("ascii"))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "--decode":
        with open(sys.argv[2], "rb") as f:
            d = eru_decode(f.read())
        print("pieces " + " ".join(p[1] for p in d["pieces"]))
        print("lines " + "|".join(d["lines"]))
        print("elements %d" % d["total"])
        print("points " + " ".join(str(abs(p[0])) for p in d["points"]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "--egd5":
        with open(sys.argv[2], "wb") as f:
            f.write(egd5_fixture())
        return 0
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    eorule = sys.argv[1]
    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append("%s: got %r, expected %r" % (what, got, expected))

    with tempfile.TemporaryDirectory() as folder:
        # What the program writes.
        fixture = os.path.join(folder, "work.txt")
        with open(fixture, "w") as f:
            f.write("point 1 0 0\npoint 2 10 0\npoint 3 10 5\nline 1 2\nline 2 3\n")
        saved = os.path.join(folder, "coat.eru")
        r = run(eorule, "--save", saved, "--fixture", fixture,
                stdin="a=1\ncheck(1)\nb=p9001+2\nxy\n")
        check("--save exit", r.returncode, 0)
        if r.returncode == 0:
            data = open(saved, "rb").read()
            check("whole pages", len(data) % PAGE, 0)
            d = eru_decode(data)
            check("version", d["version"], 7)
            check("name block at (1, 31)", d["positions"][1], 30)
            check("name", d["name"], "coat")
            check("pieces", [(p[0], p[1], p[3]) for p in d["pieces"]],
                  [(0, "FIXTURE", (0.0, 0.0, 10.0, 5.0))])
            check("element counts", (d["total"], d["counts"]), (2, [2]))
            check("lines without checks and the short last one", d["lines"], ["a=1", "b=p9001+2"])
            check("view box", d["view"], (0.0, 0.0, 10.0, 5.0))
            check("elements", d["elements"],
                  [(2, (0.0, 0.0, 10.0, 0.0)), (2, (10.0, 0.0, 10.0, 5.0))])
            check("points", d["points"], [(1, 0.0, 0.0, 1), (2, 10.0, 0.0, 1), (3, 10.0, 5.0, 1)])
            check("measurements", (d["items"], d["sizes"], d["again"]), (0, 100, 0))

        # What the program reads.
        rule = eru("set", [
            ("FRONT", (0, 0, 10, 10), [(2, (0, 0, 10, 0)), (3, (5, 5, 5, 0, 90)),
                                       (32, ("A", (1, 1, 0, 0, 0, 0, 0, 0, 0)))]),
            ("BACK", (20, 0, 30, 10), [(7, [(20, 0), (25, 3), (30, 0)]), (9, None),
                                       (20, tuple(range(10)))]),
        ], ["a=1", "", "p9003=ill(p1,p2)"], [(1, 0, 0, 1), (-2, 10, 0, 1), (3, 20, 0, 2),
                                              (4, 30, 0, 2)],
            [("Waist", "waist", {43: 70.0}), ("Hip", "hip", {43: 90.0})])
        cases = [
            ("rule file", "set.eru", rule, "2 5 4 3 2"),
            ("old data, version 5", "old5.egd", egd5_fixture(), "1 2 3 3 2"),
            ("old data, version 6", "old6.egd", egd(
                6, "OLD6", [("A", (0, 0, 5, 5), [(2, (0, 0, 5, 0))]),
                            ("B", (10, 0, 15, 5), [(20, None), (2, (10, 0, 15, 0))])],
                ["x=1"], [(0, 0), (5, 0)], [2], ["One"], 44, list(range(1, 101)),
                [[float(s) for s in range(1, 101)]]),
             "2 2 2 1 15"),
        ]
        for what, name, data, expected in cases:
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            r = run(eorule, "--load", path)
            check(what + " exit", (r.returncode, "is refused" in r.stderr), (0, False))
            check(what + " counts", r.stdout.strip(), expected)

        damaged = [
            ("a version 4 data file", "v4.egd", egd(
                5, "V4", [], [], [], [], [], 1, [], [], version_field=4)),
            ("a rule file cut short", "cut.eru", rule[:120]),
            ("a rule line of 129 characters", "long.eru", eru("long", [], ["x" * 129], [], [])),
            ("a piece count of 101", "many.eru", rule[:54] + struct.pack("<h", 101) + rule[56:]),
        ]
        for what, name, data in damaged:
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            r = run(eorule, "--load", path)
            check(what + " refused", r.returncode, 1)
            check(what + " says why", "is refused" in r.stderr, True)

    for failure in failures:
        print("FAIL " + failure)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
