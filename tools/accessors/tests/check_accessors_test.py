#!/usr/bin/env python3
"""The accessor ratchet on small trees made by each test."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_accessors  # noqa: E402

HEADER = """#pragma once
namespace seams {
struct Work {};
Work& SeamWork();                 // counted
const Work& SeamWorkShown();      // a read-only view: not counted
Work& SeamWorkOf(int piece);      // takes its subject: not counted
static inline Work& Scratch() { static Work w; return w; }  // counted
Work*& Sink();                    // a pointer its callers reseat: counted
struct Matrix {
  float& Cell() { return v; }     // a value's own part: not counted
  static Matrix& Identity();      // one for the whole program: counted
  float v;
};
}
"""
SOURCE = """#include "seams/work.h"
namespace seams {
Work& SeamWork() {                // the definition of the one above
  static Work w;
  return w;
}
}
"""
TEST = """Work& FixtureWork();\n"""


class Ratchet(unittest.TestCase):
    def tree(self, baseline):
        root = tempfile.mkdtemp()
        os.makedirs(os.path.join(root, "seams", "tests"))
        os.makedirs(os.path.join(root, "tools", "accessors"))
        for path, text in (("seams/work.h", HEADER), ("seams/work.cpp", SOURCE),
                           ("seams/tests/fixture.h", TEST),
                           ("tools/accessors/baseline.txt", baseline)):
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    def run_check(self, root, *extra):
        out = io.StringIO()
        with redirect_stdout(out):
            rc = check_accessors.main(["check_accessors.py", root, *extra])
        return rc, out.getvalue()

    def test_counts_each_mutable_parameterless_name_once(self):
        root = self.tree("seams 4\n")
        self.assertEqual(check_accessors.counts(root), {"seams": {"SeamWork", "Scratch", "Identity", "Sink"}})
        self.assertEqual(self.run_check(root)[0], 0)

    def test_a_module_over_its_figure_fails_and_names_itself(self):
        rc, out = self.run_check(self.tree("# figures\nseams 1\n"))
        self.assertEqual(rc, 1)
        self.assertIn("seams: 4 module-wide mutable accessors, at most 1", out)

    def test_a_module_missing_from_the_baseline_may_hold_none(self):
        self.assertEqual(self.run_check(self.tree("other 5\n"))[0], 1)

    def test_update_writes_the_current_figures(self):
        root = self.tree("seams 9\n")
        self.assertEqual(self.run_check(root, "--update")[0], 0)
        self.assertEqual(check_accessors.baseline_read(
            os.path.join(root, "tools", "accessors", "baseline.txt")), {"seams": 4})


if __name__ == "__main__":
    unittest.main()
