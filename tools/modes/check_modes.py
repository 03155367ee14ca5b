#!/usr/bin/env python3
"""Counts the bare numbers passed where a function takes a mode.

A mode position is a parameter named `mode`, `kind` or `type` of a function
declared in a header of the main program's modules. A call in the modules'
code (their tests aside) that passes a plain integer literal there (`1`,
`-2`) instead of a named constant counts once. The check fails when the count
rises above the ceiling recorded in the ceiling file, so that the count only
goes down; it prints the count, the ceiling and the heaviest functions.

Usage: check_modes.py <root> <ceiling file> [--report N]
"""
import os
import re
import sys

MODULES = [
    "store", "geometry", "files", "display", "macros", "grading", "plot", "exchange",
    "easyorder", "digitize", "sleeve", "seams", "notches", "drafting", "editing", "shell",
]

DECL = re.compile(
    r"^\s*(?:inline\s+|static\s+|constexpr\s+)*[\w:<>]+[\s*&]+(\w+)\s*\(([^;{]*?)\)\s*(?:const\s*)?[;{]",
    re.M | re.S)
MODE_NAME = re.compile(r"^(?:mode|kind|type)$")
BARE = re.compile(r"^[-+]?\s*\d+$")


def strip_comments_and_strings(text):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)
    text = re.sub(r"'(?:\\.|[^'\\\n])*'", "' '", text)
    return text


def split_args(text):
    args, depth, current = [], 0, []
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(ch)
    if "".join(current).strip():
        args.append("".join(current).strip())
    return args


def param_name(param):
    param = param.split("=")[0].strip()
    param = re.sub(r"\[.*\]$", "", param).strip()
    m = re.search(r"(\w+)$", param)
    return m.group(1) if m else ""


def sources(root):
    for module in MODULES:
        top = os.path.join(root, module)
        for folder, _, files in os.walk(top):
            if "/tests" in folder[len(root):].replace(os.sep, "/") + "/":
                continue
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.join(folder, name)


def mode_positions(root):
    """{function: set of argument indexes that take a mode}"""
    positions = {}
    for path in sources(root):
        if not path.endswith(".h"):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = strip_comments_and_strings(f.read())
        for m in DECL.finditer(text):
            name, params = m.group(1), m.group(2)
            if name in ("if", "for", "while", "switch", "return", "sizeof"):
                continue
            for i, p in enumerate(split_args(params)):
                if MODE_NAME.search(param_name(p)):
                    positions.setdefault(name, set()).add(i)
    return positions


def matching_paren(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def count_bare(root, positions):
    """{function: bare numbers at its mode positions}"""
    counts = {}
    call = re.compile(r"(?<![\w.])(?:\w+::)*(\w+)\s*\(")
    for path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = strip_comments_and_strings(f.read())
        for m in call.finditer(text):
            name = m.group(1)
            if name not in positions:
                continue
            # A declaration or definition names its parameters' types.
            before = text[max(0, m.start() - 40):m.start()]
            if re.search(r"(?:int16_t|int|void|bool|float|auto|ValueHandle|\w+&?)\s+$", before) and \
                    not re.search(r"(?:return|=|\(|,|!|&&|\|\||\?|:)\s*$", before):
                continue
            close = matching_paren(text, m.end() - 1)
            if close < 0:
                continue
            args = split_args(text[m.end():close])
            for i in positions[name]:
                if i < len(args) and BARE.match(args[i]):
                    counts[name] = counts.get(name, 0) + 1
    return counts


def read_ceiling(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if line:
                return int(line)
    raise ValueError("no ceiling in " + path)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    root, ceiling_file = argv[1], argv[2]
    report = int(argv[argv.index("--report") + 1]) if "--report" in argv else 12
    counts = count_bare(root, mode_positions(root))
    total = sum(counts.values())
    ceiling = read_ceiling(ceiling_file)
    heaviest = sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))[:report]
    print("bare numbers at mode positions: %d (ceiling %d)" % (total, ceiling))
    for name, n in heaviest:
        print("  %5d  %s" % (n, name))
    if total > ceiling:
        print("FAILED: %d bare mode numbers, more than the ceiling %d: name the new modes "
              "with constants" % (total, ceiling))
        return 1
    if total < ceiling:
        print("note: the ceiling can come down to %d (%s)" % (total, ceiling_file))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
