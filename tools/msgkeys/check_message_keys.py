#!/usr/bin/env python3
"""Checks that every message key the code looks up is in the message file.

The lookups are `MessageLinesGet`, `MessageTextGet` and `MessageLine`
(category, key, ...), and every helper that hands one of its parameters to a
lookup as the key: `ExchangeLine(key, n)` of the exchange, `ScreenMessageLine`
of the menu screens, the one-line `Prompt(key)` helpers of a file. The checker
finds those helpers itself, helpers of helpers too, with the category each
one reads (a number, a named category, a constant of the file, or a parameter
of its own). At every call with a literal key (or a choice of literals, or a
name of the file that stands for literals, `const char* kKeys[] = {...}`) the
key must stand in `resources/messages.txt` under `[messages N]` of the
category the call reads. A call whose category cannot be told is listed and
not counted.

    check_message_keys.py ROOT [--list]

--list prints every key found with its category and the first place asking.
"""
import os
import re
import sys

LOOKUPS = {
    # name: (category argument, key argument)
    "MessageLinesGet": (0, 1),
    "MessageTextGet": (0, 1),
    "MessageLine": (0, 1),
}
NAMED = {
    "kCategoryGeneral": 8,
    "kCategoryNotches": 9,
    "kCategoryQuestions": 10,
    "kCategorySizeCheck": 11,
    "kCategorySizePanel": 12,
    "kCategoryViews": 13,
    "kCategoryExchange": 14,
    "kCategoryFiles": 15,
}
# Tests and the fuzz entries look keys up to drive the program, not to show them.
SKIPPED_FOLDERS = {"tests", "fuzz", "third_party"}
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
IDENT = re.compile(r"[A-Za-z_]\w*")
CONSTANT = re.compile(
    r"\b(?:constexpr|const)\s+(?:int16_t|int|short|auto|int32_t)\s+(\w+)\s*=\s*([^;]+);")
KEY_NAMES = re.compile(r"\b(\w+)\s*(?:\[[^\]]*\]\s*)*=\s*(\{[^;{}]*\}|[^;{}]*);")
DEFINITION = re.compile(r"(?<![\w.>:])(?:\w+::)*(\w+)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)\s*"
                        r"(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?\{")
KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "sizeof", "else", "do"}


TOKENS = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/', re.S)


def strip_comments(text):
    """The text with comments blanked out; strings and line numbers stay."""
    def blank(m):
        t = m.group(0)
        if t.startswith("//"):
            return ""
        if t.startswith("/*"):
            return "\n" * t.count("\n")
        return t
    return TOKENS.sub(blank, text)


def matching(text, start, open_char, close_char):
    """Index just after the bracket that closes the one at start."""
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            i = m.end() if m else i + 1
            continue
        if c == open_char:
            depth += 1
        elif c == close_char:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def split_arguments(text):
    """The top-level comma-separated pieces of an argument list."""
    pieces, depth, current, i = [], 0, [], 0
    while i < len(text):
        c = text[i]
        if c == '"':
            m = STRING.match(text, i)
            end = m.end() if m else i + 1
            current.append(text[i:end])
            i = end
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            pieces.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    if current or pieces:
        pieces.append("".join(current).strip())
    return pieces


def parameter_names(text):
    """[(name, default expression or None)] of a parameter list."""
    names = []
    for piece in split_arguments(text):
        head, _, default = piece.partition("=")
        found = IDENT.findall(re.sub(r"\[[^\]]*\]", "", head.strip()))
        names.append((found[-1] if found else "", default.strip() or None))
    return names


class Source:
    def __init__(self, root, rel):
        self.rel = rel
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            self.text = strip_comments(f.read())
        self.constants = {m.group(1): m.group(2).strip() for m in CONSTANT.finditer(self.text)}
        self.includes = set(re.findall(r'#include\s+"([^"]+)"', self.text))
        self.shared = {}  # the constants of the headers, filled in once all are read
        self.functions = []  # (name, parameters, body start, body end)
        for m in DEFINITION.finditer(self.text):
            if m.group(1) in KEYWORDS:
                continue
            end = matching(self.text, m.end() - 1, "{", "}")
            self.functions.append((m.group(1), parameter_names(m.group(2)), m.end(), end))

    def line_of(self, offset):
        return self.text.count("\n", 0, offset) + 1

    def category(self, expression, depth=0):
        """The category number an expression names, or None."""
        e = expression.strip()
        e = re.sub(r"^static_cast<\w+>\((.*)\)$", r"\1", e).strip()
        qualified = re.match(r"^(?:messages|shell)::", e) is not None
        e = re.sub(r"^(?:messages|shell)::", "", e)
        if re.fullmatch(r"\d+", e):
            return int(e)
        if not qualified and depth < 3 and e in self.constants:
            return self.category(self.constants[e], depth + 1)
        if not qualified and depth < 3 and e in self.shared:
            return self.category(self.shared[e], depth + 1)
        if e in NAMED:
            return NAMED[e]
        return None

    def enclosing(self, offset):
        """(parameters, body start, body end, name) of the innermost function around an offset."""
        best = None
        for name, parameters, start, end in self.functions:
            if start <= offset < end and (best is None or start > best[1]):
                best = (parameters, start, end, name)
        return best

    def literals(self, expression, offset):
        """The keys an argument can be: its literals, or those a name of the function (or a
        k-constant of the file) is given."""
        e = expression.strip()
        e = re.sub(r"\.c_str\(\)$", "", e)
        if "(" in e and not re.search(r"\?", e):
            return []
        found = STRING.findall(e)
        if found and not re.search(r"\w+\s*\(", e):
            return [k for k in found if k]
        name = re.match(r"^(\w+)(?:\[[^\]]*\])*$", e)
        if name and not found:
            around = self.enclosing(offset)
            if around and name.group(1) in [p for p, _ in around[0]]:
                return []
            if around and re.search(r"\b" + name.group(1) + r"\b[^;]*=", self.text[around[1]:around[2]]):
                text = self.text[around[1]:around[2]]
            elif re.match(r"k[A-Z]", name.group(1)):
                text = self.text
            else:
                return []
            for m in KEY_NAMES.finditer(text):
                if m.group(1) == name.group(1):
                    value = m.group(2)
                    keys = [k for k in STRING.findall(value) if k]
                    rest = STRING.sub("", value)
                    if keys and not re.search(r"\w+\s*\(", rest):
                        return keys
        return []


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build")
                         and d not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                yield os.path.relpath(os.path.join(folder, name), root)


PATTERNS = {}


def calls(text, names):
    """(name, arguments, offset) of every call of one of the names."""
    if not names:
        return
    wanted = tuple(sorted(names))
    if wanted not in PATTERNS:
        PATTERNS[wanted] = re.compile(r"(?<![\w])(?:[\w]+::)*(" + "|".join(map(re.escape, wanted)) +
                                      r")\s*\(")
    for m in PATTERNS[wanted].finditer(text):
        start = m.end() - 1
        end = matching(text, start, "(", ")")
        yield m.group(1), split_arguments(text[start + 1:end - 1]), m.start()


def argument(arguments, index, helper):
    """The expression a call passes at index, or the helper's default for it."""
    if index < len(arguments):
        return arguments[index].strip()
    defaults = helper[3] if len(helper) > 3 else []
    return defaults[index] if index < len(defaults) else None


class Helpers:
    """Every lookup helper: name -> [(file, category argument or number, key argument)]."""

    def __init__(self, files):
        self.files = files
        self.known = {name: [(None, ("argument", c), k)] for name, (c, k) in LOOKUPS.items()}
        changed = True
        while changed:
            changed = False
            for source in files:
                for called, arguments, offset in calls(source.text, list(self.known)):
                    around = source.enclosing(offset)
                    if around is None or around[3] in LOOKUPS:
                        continue
                    parameters, _, _, name = around
                    for helper in self.resolve(source, called):
                        found = self.derive(source, parameters, arguments, helper)
                        if found and (source.rel, *found) not in [
                                e[:3] for e in self.known.get(name, [])]:
                            self.known.setdefault(name, []).append(
                                (source.rel, found[0], found[1],
                                 self.defaults(source.rel, name, parameters)))
                            changed = True

    @staticmethod
    def derive(source, parameters, arguments, helper):
        category, key = helper[1], helper[2]
        parameters = [p for p, _ in parameters]
        if key >= len(arguments):
            return None
        key_argument = re.sub(r"\.c_str\(\)$", "", arguments[key].strip())
        if key_argument not in parameters or not key_argument:
            return None
        if category[0] == "number":
            return (category, parameters.index(key_argument))
        expression = argument(arguments, category[1], helper)
        if expression is None:
            return None
        if expression in parameters:
            return (("argument", parameters.index(expression)), parameters.index(key_argument))
        number = source.category(expression)
        if number is None:
            return None
        return (("number", number), parameters.index(key_argument))

    def defaults(self, rel, name, parameters):
        """The default of each parameter: the definition's, else its header declaration's."""
        found = [d for _, d in parameters]
        if any(found):
            return found
        headers = {os.path.splitext(rel)[0] + ".h"}
        headers |= next((f.includes for f in self.files if f.rel == rel), set())
        for source in self.files:
            if source.rel not in headers:
                continue
            m = re.search(r"\b" + re.escape(name) + r"\s*\(", source.text)
            if m:
                end = matching(source.text, m.end() - 1, "(", ")")
                declared = parameter_names(source.text[m.end():end - 1])
                if len(declared) == len(parameters):
                    return [d for _, d in declared]
        return found

    def resolve(self, source, name):
        """The definitions of a helper a call in the source means."""
        entries = self.known.get(name, [])
        if not entries or entries[0][0] is None:
            return entries
        own = [e for e in entries if e[0] == source.rel]
        if own or any(f[0] == name for f in source.functions):
            # A function of the file's own under that name hides those of other files.
            return own
        stem = os.path.splitext(source.rel)[0]
        near = [e for e in entries
                if os.path.splitext(e[0])[0] + ".h" in source.includes or
                os.path.splitext(e[0])[0] == stem]
        if near:
            return near
        # A file-local helper of another file is not what this call means.
        return [e for e in entries if self.declared_in_header(name, e[0])]

    def declared_in_header(self, name, rel):
        header = os.path.splitext(rel)[0] + ".h"
        for source in self.files:
            if source.rel == header:
                return re.search(r"\b" + re.escape(name) + r"\s*\(", source.text) is not None
        return False


def message_file(path):
    """(category, key) of every key of the message file."""
    keys = set()
    category = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            m = re.match(r"\[messages (\d+)\]", line)
            if m:
                category = int(m.group(1))
                continue
            if line.startswith("["):
                category = None
                continue
            if category is None or not line.strip() or line.startswith(("#", ">")):
                continue
            keys.add((category, line.split()[0]))
    return keys


def used_keys(root):
    """{(category, key): first place}, [places whose category cannot be told]."""
    files = [Source(root, rel) for rel in sources(root)]
    shared = {}
    for source in files:
        if source.rel.endswith(".h"):
            for name, value in source.constants.items():
                shared.setdefault(name, value)
    for source in files:
        source.shared = shared
    helpers = Helpers(files)
    used, unknown = {}, []
    for source in files:
        for name, arguments, offset in calls(source.text, list(helpers.known)):
            definitions = helpers.resolve(source, name)
            for helper in definitions:
                category, key = helper[1], helper[2]
                if key >= len(arguments):
                    continue
                keys = source.literals(arguments[key], offset)
                if not keys:
                    continue
                place = f"{source.rel}:{source.line_of(offset)}"
                expression = (None if category[0] == "number" else
                              argument(arguments, category[1], helper))
                number = category[1] if category[0] == "number" else (
                    None if expression is None else source.category(expression))
                if number is None:
                    unknown.append(f"{place}: {name}({', '.join(arguments)})")
                    continue
                for k in keys:
                    used.setdefault((number, k), place)
    return used, unknown


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    used, unknown = used_keys(root)
    have = message_file(os.path.join(root, "resources", "messages.txt"))
    missing = sorted((place, c, k) for (c, k), place in used.items() if (c, k) not in have)
    if len(argv) == 3 and argv[2] == "--list":
        for (c, k), place in sorted(used.items()):
            print(f"{c} {k} {place}")
    for place in unknown:
        print(f"category not told: {place}")
    for place, c, k in missing:
        others = sorted(x for x, y in have if y == k)
        where = f" (it stands in {', '.join(map(str, others))})" if others else ""
        print(f"{place}: key {k} of category {c} is not in the message file{where}")
    print(f"message keys: {len(used)} looked up, {len(missing)} missing")
    return 1 if missing or not used else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
