#!/usr/bin/env python3
"""The bare-mode count on small trees made by each test."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_modes  # noqa: E402


class CheckModesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.ceiling = os.path.join(self.root, "ceiling.txt")
        self.write("display/views/view.h",
                   "#pragma once\n"
                   "inline constexpr int16_t kRedrawAll = 1;\n"
                   "int16_t ViewRedraw(int16_t mode, int16_t window, float* box, float factor);\n"
                   "void ElementDraw(int16_t window, int16_t kind);\n"
                   "int16_t ShapeSet(int16_t type = 0);\n")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def run_check(self, ceiling):
        self.write("ceiling.txt", "# the most bare mode numbers allowed\n%d\n" % ceiling)
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_modes.main(["check_modes.py", self.root, self.ceiling])
        return code, out.getvalue()

    def count(self, text):
        self.write("shell/startup.cpp", text)
        code, out = self.run_check(100)
        self.assertEqual(code, 0, out)
        return int(out.split(":")[1].split("(")[0])

    def test_what_counts_as_a_bare_mode_number(self):
        cases = [
            ("ViewRedraw(1, 0, nullptr, 0.0f);", 1, "a literal at the mode"),
            ("ViewRedraw(-2, 0, nullptr, 0.0f);", 1, "a negative literal"),
            ("display::ViewRedraw(3, 0, nullptr, 0.0f);", 1, "a qualified call"),
            ("ElementDraw(4, 2); ShapeSet(7);", 2, "parameters named kind and type"),
            ("ViewRedraw(kRedrawAll, 5, nullptr, 2.0f);", 0, "a named mode; numbers elsewhere"),
            ("ViewRedraw(a.mode, 0, nullptr, 0.0f); ShapeSet();", 0, "an expression; a default"),
            ("// ViewRedraw(1, 0, nullptr, 0.0f);\nconst char* s = \"ViewRedraw(1, 0)\";", 0,
             "comments and strings"),
            ("int16_t ViewRedraw(int16_t mode, int16_t window, float* b, float f) { return 0; }", 0,
             "a definition"),
            ("x = f(ViewRedraw(2, 0, g(1, 2), 0.0f), 3);", 1, "nested calls"),
        ]
        for text, expected, what in cases:
            with self.subTest(what=what):
                self.assertEqual(self.count(text), expected, text)

    def test_calls_in_tests_and_outside_the_modules_do_not_count(self):
        self.write("display/tests/view_test.cpp", "ViewRedraw(1, 0, nullptr, 0.0f);\n")
        self.write("tools/wfdump/main.cpp", "ViewRedraw(1, 0, nullptr, 0.0f);\n")
        self.assertEqual(self.count(""), 0)

    def test_the_count_may_not_rise_above_the_ceiling(self):
        self.write("display/views/view.cpp", "void F() { ViewRedraw(1, 0, nullptr, 0.0f); ShapeSet(2); }\n")
        for ceiling, code, message in [(1, 1, "FAILED: 2 bare mode numbers"), (2, 0, "(ceiling 2)"),
                                       (5, 0, "can come down to 2")]:
            with self.subTest(ceiling=ceiling):
                got, out = self.run_check(ceiling)
                self.assertEqual(got, code, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
