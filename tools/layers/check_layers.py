#!/usr/bin/env python3
"""Checks that every module includes and calls only downwards, and that
nothing outside platform/ includes Qt.

Every folder of the repository that holds C++ code is a module with a rank
(MODULES below, lowest first; a subfolder listed on its own is a module of
its own). A file may include its own module
and the modules below it in its family; the main program may also include
the separate libraries' headers, which never include the main program. Two
modules on one level never include each other. Checked for every file, its
module's tests included:

  - every #include, quoted or in angle brackets, given from the root
    ("seams/records/seam_record.h") or relative to the file ("../seam_record.h");
  - every namespace of a module declared or qualified in a module that may
    not include it (a forward-declared `display::ViewRedraw` called from the
    store reaches up just as an include does). A namespace that several
    modules share (the records of notch_records keep `notches`) counts as its
    lowest module's.

An up-include or up-call fails unless the allow-list names that exact line
(file and included header, or file and `namespace:<name>`). The allow-list
only ever shrinks: an entry that no longer matches fails too, so that it is
removed as soon as its include goes. A folder with C++ code that has no rank
fails as well: a new module takes its place in LEVELS first.

The CMake lists keep the same order: a module's `quelmar_module(... USES ...)`
names only modules it may include, so the static libraries link without
cycles, and no list asks the linker to walk a cycle again
(LINK_INTERFACE_MULTIPLICITY).

    check_layers.py ROOT ALLOW_LIST            check, print the entries left
    check_layers.py ROOT ALLOW_LIST --write    rewrite the list from the tree,
                                               keeping the reasons it has

Allow-list lines: `<file> <included header> -- <reason>`; `#` starts a comment.
"""
import os
import re
import sys

# The modules, lowest first: (level, family). Modules on one level are
# siblings: neither includes the other.
#   base      below everything, usable by every family
#   side      the main program's shared libraries beside it
#   photo     the photo digitizer and its class libraries
#   sheet     the spreadsheet converters
#   main      the main program, klov3
#   consumer  tools, benchmarks and end-to-end tests: may use anything,
#             used by nothing
LEVELS = [
    (["platform"], "base"),
    (["resources"], "base"),
    (["fringel", "corvel", "dexlan"], "side"),
    (["coordix"], "photo"),
    (["shape"], "photo"),
    (["img"], "photo"),
    (["data"], "photo"),
    (["rastrum"], "photo"),
    (["photrace", "tonepad"], "photo"),
    (["celmacro"], "sheet"),
    (["celvert"], "sheet"),
    (["quarnel"], "main"),
    (["messages"], "main"),
    (["store"], "main"),
    # The formula language and the block file cache: they call the store and
    # the messages only; grading, macros and easy-order grading call them.
    (["formula"], "main"),
    (["geometry"], "main"),
    (["files"], "main"),
    (["display"], "main"),
    # The operation modules, in the order of their calls: the services the
    # operations share, the records seams and notches share, then each
    # operation over those it uses.
    (["macros", "grading", "plot", "exchange", "digitize", "sleeve"], "main"),
    (["notch_records"], "main"),
    (["seams"], "main"),
    (["notches"], "main"),
    # Easy-order grading reads the seam records and notch groups of the
    # pieces it marks; the views reach its marks through a handler.
    (["easyorder"], "main"),
    (["drafting"], "main"),
    (["editing"], "main"),
    (["shell"], "main"),
    (["tools", "bench", "tests", "fuzz"], "consumer"),
]
# Folders without C++ modules of their own.
NOT_MODULES = {"cmake", "docs", "scripts", "build", "Testing"}


def not_module(folder):
    """Folders that hold no module: the fixed ones and every build folder
    (build, build-sanitize, ...), which ./test.sh makes in the tree."""
    return folder in NOT_MODULES or folder.startswith("build")

# Which families a family may include besides its own.
FAMILY_USES = {
    "base": {"base"},
    "side": {"base"},
    "photo": {"base"},
    "sheet": {"base"},
    "main": {"base", "side", "photo", "sheet"},
    "consumer": {"base", "side", "photo", "sheet", "main", "consumer"},
}

RANK = {m: level for level, (mods, _) in enumerate(LEVELS) for m in mods}
FAMILY = {m: fam for mods, fam in LEVELS for m in mods}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
NAMESPACE_DECL = re.compile(r"\bnamespace\s+([A-Za-z_]\w*)\s*(?:\{|=|::)")
QUALIFIED = re.compile(r"(?<![\w:])([A-Za-z_]\w*)\s*::")
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inc")
# A toolkit header: Qt's own (<QImage>, <QtCore/qstring.h>).
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*<(Q[A-Za-z][^>]*)>')
# Folders of the tree that are no source of ours, or the one that may use Qt.
NOT_CHECKED_FOR_QT = {"platform", "build", "Testing"}


def module_of(path):
    """The module a repository-relative path sits in (longest listed prefix), or None."""
    parts = path.split("/")
    for n in range(len(parts) - 1, 0, -1):
        prefix = "/".join(parts[:n])
        if prefix in RANK:
            return prefix
    return None


# A namespace named after a top folder belongs to the lowest module in it.
NAMESPACE_MODULE = {}
for _level, (_mods, _fam) in enumerate(LEVELS):
    for _m in _mods:
        NAMESPACE_MODULE.setdefault(_m.split("/")[0], _m)
# The records seams and notches share keep the namespace `notches` of the
# commands above them: the namespace counts as the lower module's.
NAMESPACE_MODULE["notches"] = "notch_records"
OWN_NAMESPACE = {"notch_records": "notches"}


def may_use(source, target):
    """Whether module `source` may include or call module `target`."""
    if source == target:
        return True
    fam_s, fam_t = FAMILY[source], FAMILY[target]
    if fam_t != fam_s and fam_t not in FAMILY_USES[fam_s]:
        return False
    if fam_s == "consumer":
        return True
    return RANK[target] < RANK[source]


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked (lines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            k = text.find("(", i)
            delim = text[i + 2:k]
            j = text.find(")" + delim + '"', k)
            j = n if j < 0 else j + len(delim) + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" ")
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def include_target(root, rel_dir, bracket, name):
    """The repository-relative path an include names, or None when outside the tree."""
    if name.startswith("../") or name.startswith("./"):
        path = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")
        return None if path.startswith("..") else path
    if module_of(name) is not None or not_module(name.split("/")[0]):
        return name
    if bracket == '"':
        local = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")
        if os.path.exists(os.path.join(root, local)):
            return local
    return None


def source_files(root):
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        rel_base = os.path.relpath(base, root).replace(os.sep, "/")
        if rel_base == ".":
            dirs[:] = [d for d in dirs if not not_module(d)]
            continue
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield f"{rel_base}/{name}"


def scan(root):
    """(problems, unranked): up-includes and up-calls as (file, target), sorted;
    top folders with C++ code and no rank."""
    found, unranked = [], set()
    for rel in source_files(root):
        source = module_of(rel)
        if source is None:
            unranked.add(rel.split("/")[0])
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        rel_dir = os.path.dirname(rel)
        for line in text.splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            path = include_target(root, rel_dir, match.group(1), match.group(2))
            target = module_of(path) if path else None
            if target is not None and not may_use(source, target):
                found.append((rel, path))
        seen = set()
        code = strip_comments_and_strings(text)
        for pattern in (NAMESPACE_DECL, QUALIFIED):
            for match in pattern.finditer(code):
                target = NAMESPACE_MODULE.get(match.group(1))
                if target is None or target in seen or may_use(source, target):
                    continue
                own = OWN_NAMESPACE.get(source, source.split("/")[0])
                if match.group(1) == own:
                    continue  # a module's own namespace, shared with a lower part
                seen.add(target)
                found.append((rel, "namespace:" + match.group(1)))
    return sorted(set(found)), sorted(unranked)


# CMake targets whose name is not their folder's.
TARGET_MODULE = {}
MODULE_CALL = re.compile(r"quelmar_module\(\s*(\w+)([^)]*)\)", re.S)


def cmake_problems(root):
    """Link lists that name a module above their own, and cycle walks, as texts."""
    problems = []
    for base, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not not_module(d))
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(os.path.join(base, "CMakeLists.txt"), root).replace(os.sep, "/")
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = "\n".join(line.split("#", 1)[0] for line in f.read().splitlines())
        if "LINK_INTERFACE_MULTIPLICITY" in text:
            problems.append(f"{rel}: LINK_INTERFACE_MULTIPLICITY walks a link cycle: "
                            "break the cycle instead")
        for match in MODULE_CALL.finditer(text):
            name = match.group(1)
            module = TARGET_MODULE.get(name, name)
            if module not in RANK:
                continue
            words = match.group(2).split()
            uses, listing = [], False
            for word in words:
                if word in ("USES", "LINK", "TEST_LINK"):
                    listing = word != "LINK"  # LINK: libraries outside the modules
                elif listing:
                    uses.append(word)
            for used in uses:
                target = TARGET_MODULE.get(used, used)
                if target in RANK and not may_use(module, target):
                    problems.append(f"{rel}: {name} uses {used}, which is not below it")
    return problems


def up_includes(root):
    """(file, header) of every include or call that goes up the module order, sorted."""
    return scan(root)[0]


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
# registers a handler (store/elements/element_events.h and the like) instead.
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
    found, unranked = scan(root)
    allowed, bad = read_allow_list(allow_path)
    if len(argv) > 3 and argv[3] == "--write":
        write_allow_list(allow_path, found, allowed)
        print(f"{len(found)} entries written to {allow_path}")
        return 0

    present = set(found)
    failures = list(bad) + cmake_problems(root)
    for folder in unranked:
        failures.append(f"{folder}/: holds C++ code but has no place in the module order "
                        "(add it to LEVELS in tools/layers/check_layers.py)")
    for key in found:
        if key in allowed:
            continue
        if key[1].startswith("namespace:"):
            failures.append(f"{key[0]}: names {key[1][len('namespace:'):]}::, a module it may not "
                            "call (register a handler in the lower module instead)")
        else:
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
