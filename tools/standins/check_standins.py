#!/usr/bin/env python3
"""Checks that docs/stand-ins.md points at the stand-ins it describes.

Every row of the table names its files in its first column (a path in
backquotes, `folder/name.{h,cpp}` for both) and the code names the stand-in
answers for, in backquotes anywhere in the row. A named file that does not
exist fails, and so does a named file that holds none of the row's code
names: the row would send a reader to the wrong place.

    check_standins.py ROOT
"""
import os
import re
import sys

TICKED = re.compile(r"`([^`]+)`")
BRACES = re.compile(r"^(.*)\{([^}]*)\}(.*)$")
CODE_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def expand(path):
    """`a/b.{h,cpp}` as its two paths; any other path as itself."""
    match = BRACES.match(path)
    if not match:
        return [path]
    head, choices, tail = match.groups()
    return [head + choice + tail for choice in choices.split(",")]


def rows(text):
    """(line number, first column, whole row) of each table row but the head."""
    for number, line in enumerate(text.splitlines(), 1):
        if not line.startswith("|") or line.startswith("|---") or line.startswith("| where"):
            continue
        cells = line.split("|")
        if len(cells) < 3:
            continue
        yield number, cells[1], line


def problems(root):
    path = os.path.join(root, "docs", "stand-ins.md")
    with open(path, encoding="utf-8") as doc:
        text = doc.read()
    found = []
    for number, first, row in rows(text):
        files = []
        for ticked in TICKED.findall(first):
            if "/" in ticked:
                files.extend(expand(ticked))
        names = [t for t in TICKED.findall(row) if CODE_NAME.match(t)]
        for rel in files:
            full = os.path.join(root, rel)
            if not os.path.isfile(full):
                found.append(f"docs/stand-ins.md:{number}: {rel} does not exist")
                continue
            if not names:
                continue
            with open(full, encoding="utf-8", errors="replace") as source:
                body = source.read()
            if not any(re.search(r"\b" + re.escape(n) + r"\b", body) for n in names):
                found.append(f"docs/stand-ins.md:{number}: {rel} holds none of "
                             f"{', '.join(names)}")
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    found = problems(argv[1])
    for line in found:
        print(line)
    print(f"stand-ins: {len(found)} problems")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
