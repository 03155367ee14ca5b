#!/usr/bin/env python3
"""Checks that the main program's modules include only downwards, and that
nothing outside platform/ includes Qt.

Every #include "<module>/..." of a file under a module folder (its tests
included) is compared with the module order; an include that goes up the
order fails unless the allow-list names that exact line (file and included
header). The allow-list only ever shrinks: an entry that no longer matches an
include fails too, so that it is removed as soon as its include goes.

    check_layers.py ROOT ALLOW_LIST            check, print the entries left
    check_layers.py ROOT ALLOW_LIST --write    rewrite the list from the tree,
                                               keeping the reasons it has

Allow-list lines: `<file> <included header> -- <reason>`; `#` starts a comment.
"""
import os
import re
import sys

# The module order, lowest first. Folders on one level may include each other.
LEVELS = [
    ["platform"],
    ["quarnel"],
    ["messages"],
    ["store"],
    ["geometry"],
    ["files"],
    ["display"],
    ["editing", "drafting", "notches", "seams", "grading", "easyorder", "exchange", "plot",
     "digitize", "sleeve", "macros"],
    ["shell"],
]
RANK = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# A toolkit header: Qt's own (<QImage>, <QtCore/qstring.h>).
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*<(Q[A-Za-z][^>]*)>')
# Folders of the tree that are no source of ours, or the one that may use Qt.
NOT_CHECKED_FOR_QT = {"platform", "build", "Testing"}
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def module_of(path):
    """The module folder a repository-relative path sits in, or None."""
    head = path.split("/", 1)[0]
    return head if head in RANK else None


def up_includes(root):
    """(file, header) of every include that goes up the module order, sorted."""
    found = []
    for folder in sorted(RANK):
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for base, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                full = os.path.join(base, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as source:
                    for line in source:
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = module_of(match.group(1))
                        if target is not None and RANK[target] > RANK[folder]:
                            found.append((rel, match.group(1)))
    return found


def qt_includes(root):
    """(file, header) of every Qt include outside platform/, sorted."""
    found = []
    for folder in sorted(os.listdir(root)):
        top = os.path.join(root, folder)
        if (folder in NOT_CHECKED_FOR_QT or folder.startswith(".") or folder.startswith("build")
                or not os.path.isdir(top)):
            continue
        for base, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                full = os.path.join(base, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as source:
                    for line in source:
                        match = QT_INCLUDE.match(line)
                        if match:
                            found.append((rel, match.group(1)))
    return found


def read_allow_list(path):
    """{(file, header): reason} and a list of lines that cannot be read."""
    entries, bad = {}, []
    if not os.path.exists(path):
        return entries, bad
    with open(path, encoding="utf-8") as allow:
        for number, raw in enumerate(allow, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            key, sep, reason = line.partition(" -- ")
            parts = key.split()
            if not sep or len(parts) != 2 or not reason.strip():
                bad.append(f"{path}:{number}: expected '<file> <header> -- <reason>': {line}")
                continue
            if reason.strip().startswith("TODO"):
                bad.append(f"{path}:{number}: give the entry its reason: {line}")
            entries[(parts[0], parts[1])] = reason.strip()
    return entries, bad


HEADER = """\
# Up-includes of the main program that are still tolerated, one per line:
#   <file> <included header> -- <reason>
# The layering test fails on any other include that goes up the module order
# (docs/architecture.md) and on an entry here that no longer matches an
# include. This list only shrinks: a lower module that needs a higher one
# registers a handler (store/element_events.h and the like) instead.
"""


def write_allow_list(path, found, old):
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEADER)
        for key in found:
            reason = old.get(key, "TODO: say why this include still goes up")
            out.write(f"{key[0]} {key[1]} -- {reason}\n")


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, allow_path = argv[1], argv[2]
    found = up_includes(root)
    allowed, bad = read_allow_list(allow_path)
    if len(argv) > 3 and argv[3] == "--write":
        write_allow_list(allow_path, found, allowed)
        print(f"{len(found)} entries written to {allow_path}")
        return 0

    present = set(found)
    failures = list(bad)
    for key in found:
        if key not in allowed:
            failures.append(f"{key[0]}: includes {key[1]}, which is above its module "
                            "(register a handler in the lower module instead)")
    for rel, header in qt_includes(root):
        failures.append(f"{rel}: includes <{header}>: only platform/ knows Qt "
                        "(go through the platform layer's API)")
    for key in sorted(allowed):
        if key not in present:
            failures.append(f"{allow_path}: '{key[0]} {key[1]}' no longer exists: remove the entry")
    for line in failures:
        print(line)
    print(f"layering: {len(allowed)} allow-list entries remain, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
