#!/usr/bin/env python3
"""The layering checker on small trees made by each test."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_layers  # noqa: E402


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.allow = os.path.join(self.root, "allowed.txt")
        # A tree that keeps the order: shell over display over store.
        self.write("store/element_ops.cpp", '#include "store/element_ops.h"\n#include <vector>\n')
        self.write("store/element_ops.h", '#include "platform/files.h"\n')
        self.write("display/view.cpp", '#include "store/element_ops.h"\n')
        self.write("shell/startup.cpp", '#include "display/view.h"\n#include "store/work_file.h"\n')
        self.write("macros/var_standin.cpp", '#include "display/view.h"\n')
        self.write("img/picture.cpp", '#include "shell/startup.h"\n')  # not a module folder

    def tearDown(self):
        self.dir.cleanup()

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)

    def run_check(self, *extra):
        out = io.StringIO()
        with redirect_stdout(out):
            code = check_layers.main(["check_layers.py", self.root, self.allow, *extra])
        return code, out.getvalue()

    def test_a_tree_that_keeps_the_order_passes_with_an_empty_list(self):
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("0 allow-list entries remain", out)

    def test_an_added_up_include_fails_and_names_the_line(self):
        cases = [
            ("store/element_ops.cpp", "display/element_draw.h"),   # store reaching display
            ("store/tests/element_ops_test.cpp", "shell/highlight.h"),  # tests count too
            ("geometry/contour.cpp", "shell/pick_box.h"),
            ("display/panels.cpp", "macros/macro_answers_standin.h"),  # stand-in: its folder
            ("messages/message_text.cpp", "store/par_file.h"),
            ("files/pattern_load.cpp", "notches/ref_index_rebuild.h"),
        ]
        for rel, header in cases:
            with self.subTest(file=rel, header=header):
                self.write(rel, f'#include "{header}"\n')
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn(f"{rel}: includes {header}", out)
                os.remove(os.path.join(self.root, rel))

    def test_includes_within_a_level_and_downwards_pass(self):
        self.write("macros/var_panel.cpp", '#include "grading/label_values_standin.h"\n')
        self.write("notches/ref_index.cpp", '  #  include "plot/decor_line.h"\n')
        self.write("geometry/chain.cpp", '#include "store/value_heap.h"\n#include "messages/message_text.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_qt_outside_the_platform_layer_fails(self):
        cases = [
            ("tonepad/tests/tonepad_test.cpp", "QImage"),  # a deliverable's test
            ("display/view.cpp", "QtGui/qpainter.h"),
            ("bench/store/bench.cpp", "QString"),
        ]
        for rel, header in cases:
            with self.subTest(file=rel):
                self.write(rel, f"#include <{header}>\n")
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn(f"{rel}: includes <{header}>", out)
                os.remove(os.path.join(self.root, rel))
        # The platform layer is where Qt belongs; a header of our own named
        # with a Q passes too when quoted.
        self.write("platform/qt/app.cpp", "#include <QApplication>\n")
        self.write("store/quarter.cpp", '#include "store/Quarter.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_an_allowed_line_passes_and_is_counted(self):
        self.write("store/element_ops.cpp", '#include "display/pick.h"\n')
        with open(self.allow, "w", encoding="utf-8") as out:
            out.write("# comment\nstore/element_ops.cpp display/pick.h -- extents until the hook\n")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        self.assertIn("1 allow-list entries remain", out)

    def test_a_stale_or_unreasoned_entry_fails(self):
        cases = {
            "stale": "store/element_ops.cpp display/pick.h -- gone already\n",
            "no reason": "display/view.cpp shell/skin.h\n",
            "empty reason": "display/view.cpp shell/skin.h -- \n",
            "reason still to write": "display/view.cpp shell/skin.h -- TODO: say why\n",
        }
        self.write("display/view.cpp", '#include "shell/skin.h"\n')
        for label, text in cases.items():
            with self.subTest(label):
                with open(self.allow, "w", encoding="utf-8") as out:
                    out.write(text)
                code, out = self.run_check()
                self.assertEqual(code, 1, out)

    def test_write_keeps_reasons_and_drops_what_went(self):
        self.write("store/element_ops.cpp", '#include "display/pick.h"\n#include "shell/skin.h"\n')
        with open(self.allow, "w", encoding="utf-8") as out:
            out.write("store/element_ops.cpp display/pick.h -- kept reason\n"
                      "store/gone.cpp display/view.h -- went\n")
        code, _ = self.run_check("--write")
        self.assertEqual(code, 0)
        with open(self.allow, encoding="utf-8") as written:
            text = written.read()
        self.assertIn("store/element_ops.cpp display/pick.h -- kept reason", text)
        self.assertIn("store/element_ops.cpp shell/skin.h -- TODO", text)
        self.assertNotIn("store/gone.cpp", text)


if __name__ == "__main__":
    unittest.main()
