#!/usr/bin/env python3
"""Replaces the bare numbers at one function's mode positions with named constants.

The calls are found as check_modes.py finds them (module code, tests aside).
Only the literal changes at each call; the header that names the constants is
included once in every file that gained a name.

Usage:
  name_modes.py <root> list <Function>
      prints each bare number used at the function's mode positions, with its
      count and the files it appears in
  name_modes.py <root> apply <Function> <header> <namespace> <value>=<name> ...
      replaces each listed value with its name; values not listed stay bare
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_modes  # noqa: E402


def blank_comments_and_strings(text):
    """The text with comments and literals blanked, every offset kept."""
    out = list(text)

    def blank(m):
        for i in range(m.start(), m.end()):
            if out[i] != "\n":
                out[i] = " "
        return ""

    pattern = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)
    for m in pattern.finditer(text):
        blank(m)
    return "".join(out)


def split_spans(text, start, end):
    """(start, end) of each top-level argument between start and end."""
    spans, depth, begin = [], 0, start
    for i in range(start, end):
        ch = text[i]
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif ch == "," and depth == 0:
            spans.append((begin, i))
            begin = i + 1
    spans.append((begin, end))
    return spans


def bare_sites(root, function, indexes):
    """[(path, start, end, value)] of the bare numbers at the mode positions."""
    call = re.compile(r"(?<![\w.])((?:\w+::)*)(\w+)\s*\(")
    sites = []
    for path in check_modes.sources(root):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        clean = blank_comments_and_strings(text)
        for m in call.finditer(clean):
            if m.group(2) != function:
                continue
            before = clean[max(0, m.start() - 40):m.start()]
            if re.search(r"(?:int16_t|int|void|bool|float|auto|ValueHandle|\w+&?)\s+$", before) and \
                    not re.search(r"(?:return|=|\(|,|!|&&|\|\||\?|:)\s*$", before):
                continue
            close = check_modes.matching_paren(clean, m.end() - 1)
            if close < 0:
                continue
            spans = split_spans(clean, m.end(), close)
            for i in indexes:
                if i >= len(spans):
                    continue
                s, e = spans[i]
                arg = clean[s:e]
                if not check_modes.BARE.match(arg.strip()):
                    continue
                lead = len(arg) - len(arg.lstrip())
                trail = len(arg) - len(arg.rstrip())
                value = int(re.sub(r"\s", "", arg))
                sites.append((path, s + lead, e - trail, value, m.group(1)))
    return sites


def add_include(text, header):
    line = '#include "%s"\n' % header
    if line in text:
        return text
    lines = text.splitlines(keepends=True)
    at = None
    for i, l in enumerate(lines):
        if l.startswith('#include "'):
            at = i
    if at is None:
        for i, l in enumerate(lines):
            if l.startswith("#include"):
                at = i
    if at is None:
        raise SystemExit("no include block in file")
    lines.insert(at + 1, line)
    return "".join(lines)


def in_namespace(text, namespace):
    return re.search(r"^namespace\s+%s\s*\{" % re.escape(namespace), text, re.M) is not None


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    root, action, function = argv[1], argv[2], argv[3]
    positions = check_modes.mode_positions(root)
    if function not in positions:
        print("%s takes no mode" % function)
        return 1
    sites = bare_sites(root, function, sorted(positions[function]))
    if action == "list":
        values = {}
        for path, _, _, value, _ in sites:
            values.setdefault(value, []).append(os.path.relpath(path, root))
        for value in sorted(values):
            files = sorted(set(values[value]))
            print("%4d x%-4d %s" % (value, len(values[value]), " ".join(files)))
        return 0
    header, namespace = argv[4], argv[5]
    names = dict((int(k), v) for k, v in (a.split("=", 1) for a in argv[6:]))
    by_file = {}
    for site in sites:
        if site[3] in names:
            by_file.setdefault(site[0], []).append(site)
    for path, file_sites in by_file.items():
        with open(path, encoding="utf-8") as f:
            text = f.read()
        inside = in_namespace(text, namespace)
        for _, start, end, value, qualifier in sorted(file_sites, key=lambda s: -s[1]):
            name = names[value]
            if qualifier:
                name = qualifier + name
            elif not inside:
                name = namespace + "::" + name
            text = text[:start] + name + text[end:]
        if os.path.relpath(path, root) != header:
            text = add_include(text, header)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        print("%3d  %s" % (len(file_sites), os.path.relpath(path, root)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
