#!/usr/bin/env python3
"""Naming a function's bare modes at its call sites, on small trees made by each test."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import name_modes  # noqa: E402


class NameModesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.write("display/views/view.h",
                   "#pragma once\n"
                   "namespace display {\n"
                   "int16_t ViewRedraw(int16_t mode, int16_t window, float* box, float factor);\n"
                   "}  // namespace display\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def read(self, rel):
        with open(os.path.join(self.root, rel), encoding="utf-8") as f:
            return f.read()

    def apply(self, *names):
        with redirect_stdout(io.StringIO()):
            return name_modes.main(["name_modes.py", self.root, "apply", "ViewRedraw",
                                    "display/draw/redraw_modes.h", "display"] + list(names))

    def test_only_the_literal_changes_and_the_name_is_qualified_where_needed(self):
        self.write("display/views/view.cpp",
                   '#include "display/views/view.h"\n'
                   "\n"
                   "namespace display {\n"
                   "// ViewRedraw(1, 0, nullptr, 0.0f) in a comment stays\n"
                   'const char* s = "ViewRedraw(1, 0)";\n'
                   "void F() { ViewRedraw(1, 0, nullptr, 0.0f); ViewRedraw(- 2, 1, g(1, 2), 0); }\n"
                   "}  // namespace display\n")
        self.write("shell/page.cpp",
                   "#include <cstdint>\n"
                   '#include "display/views/view.h"\n'
                   '#include "store/files/bytes.h"\n'
                   "\n"
                   "namespace shell {\n"
                   "void G() { display::ViewRedraw(1, 0, nullptr, 0.0f); ViewRedraw(7, 0, 0, 0); }\n"
                   "}  // namespace shell\n")
        self.assertEqual(self.apply("1=kRedrawAsIs", "-2=kRedrawToBox"), 0)
        self.assertEqual(
            self.read("display/views/view.cpp"),
            '#include "display/views/view.h"\n'
            '#include "display/draw/redraw_modes.h"\n'
            "\n"
            "namespace display {\n"
            "// ViewRedraw(1, 0, nullptr, 0.0f) in a comment stays\n"
            'const char* s = "ViewRedraw(1, 0)";\n'
            "void F() { ViewRedraw(kRedrawAsIs, 0, nullptr, 0.0f); "
            "ViewRedraw(kRedrawToBox, 1, g(1, 2), 0); }\n"
            "}  // namespace display\n")
        # A value without a name stays bare; the include follows the last quoted one.
        self.assertEqual(
            self.read("shell/page.cpp"),
            "#include <cstdint>\n"
            '#include "display/views/view.h"\n'
            '#include "store/files/bytes.h"\n'
            '#include "display/draw/redraw_modes.h"\n'
            "\n"
            "namespace shell {\n"
            "void G() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); "
            "ViewRedraw(7, 0, 0, 0); }\n"
            "}  // namespace shell\n")

    def test_a_file_without_a_named_call_is_left_alone(self):
        text = '#include "display/views/view.h"\nvoid H() { display::ViewRedraw(k, 0, 0, 0); }\n'
        self.write("editing/h.cpp", text)
        self.assertEqual(self.apply("1=kRedrawAsIs"), 0)
        self.assertEqual(self.read("editing/h.cpp"), text)


if __name__ == "__main__":
    unittest.main()
