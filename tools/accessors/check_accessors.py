#!/usr/bin/env python3
"""The ratchet on module-wide mutable records.

A function that takes nothing and hands out a mutable reference
(`Record& Name();`, or its definition `Record& Name() {`) parks state where
every caller can change it. Such state is fine for what belongs to the whole
program (the open pattern, the settings, the views), but a command's working
record is handed from call to call instead. This check counts, per module
(top folder), the distinct names of such accessors in the program's sources
(tests, fuzz entries, benchmarks and tools aside) and fails when a module holds more than
its figure in baseline.txt. When a count falls, lower the figure with
`--update`, so that the ratchet only turns one way.

    check_accessors.py ROOT            check against ROOT/tools/accessors/baseline.txt
    check_accessors.py ROOT --update   write the current counts as the baseline
    check_accessors.py ROOT --list M   print module M's accessors
"""
import os
import re
import sys

ACCESSOR = re.compile(
    r"^\s*(?:static\s+|inline\s+)*([A-Za-z_][A-Za-z_:<>0-9, *]*?)\s*&\s*([A-Za-z_]\w*)\(\)\s*(?:;|\{)")
# The return type may be a pointer (`std::FILE*& OutputFile()`): a pointer
# handed out by reference is a record its callers reseat, parked the same way.
# An indented declaration without `static` is a member function of a class:
# it hands out a part of its own object (a matrix's cell, a record's field),
# which lives wherever the object does, so it parks nothing module-wide. A
# static member is one record for the whole program and counts.
MEMBER = re.compile(r"^\s+(?=\S)(?!(?:inline\s+)*static\b)")
SKIPPED_TOP = {"bench", "fuzz", "tools", "build", "packaging", "resources", "docs", "scripts", "cmake"}
BASELINE = os.path.join("tools", "accessors", "baseline.txt")


def accessors_of(text):
    """The accessor names a source text declares or defines."""
    names = set()
    for line in text.splitlines():
        m = ACCESSOR.match(line)
        if not m or "operator" in line or MEMBER.match(line):
            continue
        kind = m.group(1).split()
        if "const" in kind or kind[0] in ("return", "else", "case", "delete", "new"):
            continue
        names.add(m.group(2))
    return names


def counts(root):
    """{module: set of accessor names} for every module folder under root."""
    found = {}
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top.startswith(".") or top in SKIPPED_TOP or not os.path.isdir(path):
            continue
        if top.startswith("build"):
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = [d for d in dirs if d != "tests"]
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    names = accessors_of(f.read())
                if names:
                    found.setdefault(top, set()).update(names)
    return found


def baseline_read(path):
    figures = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                module, figure = line.split()
                figures[module] = int(figure)
    return figures


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    found = counts(root)
    if "--list" in argv:
        module = argv[argv.index("--list") + 1]
        for name in sorted(found.get(module, ())):
            print(name)
        return 0
    path = os.path.join(root, BASELINE)
    if "--update" in argv:
        with open(path, "w", encoding="utf-8") as f:
            f.write("# Module-wide mutable accessors per module: the most each may hold.\n")
            f.write("# Lowered with check_accessors.py ROOT --update; never raised.\n")
            for module in sorted(found):
                f.write(f"{module} {len(found[module])}\n")
        print(f"{sum(len(v) for v in found.values())} accessors written to {path}")
        return 0
    figures = baseline_read(path)
    failed = False
    for module in sorted(found):
        have, allowed = len(found[module]), figures.get(module, 0)
        if have > allowed:
            failed = True
            print(f"{module}: {have} module-wide mutable accessors, at most {allowed}: "
                  f"hand the command's record on as an argument instead "
                  f"(check_accessors.py {root} --list {module})")
    total = sum(len(v) for v in found.values())
    print(f"{total} module-wide mutable accessors in all")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
