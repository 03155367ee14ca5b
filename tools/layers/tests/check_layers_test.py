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
        self.write("img/picture.cpp", '#include "img/picture.h"\n#include "platform/files.h"\n')
        self.write("seams/seam_record.cpp", '#include "notch_records/ref_index.h"\n')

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

    def assert_each_fails(self, cases):
        """cases: (file, text written to it, what the report says); each alone in the tree."""
        for rel, text, message in cases:
            with self.subTest(file=rel, text=text):
                self.write(rel, text)
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)
                os.remove(os.path.join(self.root, rel))

    def assert_each_include_fails(self, cases):
        """cases: (file, header): the file including the header fails and is named."""
        self.assert_each_fails([(rel, f'#include "{header}"\n', f"{rel}: includes {header}")
                                for rel, header in cases])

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
            ("files/pattern_load.cpp", "notch_records/ref_index.h"),
        ]
        self.assert_each_include_fails(cases)

    def test_every_form_of_up_include_fails(self):
        cases = [
            ("store/element_ops.cpp", '#include <display/view.h>\n', "display/view.h"),
            ("store/tests/undo_test.cpp", '#include "../../shell/startup.h"\n', "shell/startup.h"),
            ("store/element_ops.cpp", '#include "../display/view.h"\n', "display/view.h"),
            ("geometry/chain.cpp", '  #  include "files/pattern_load.h"\n', "files/pattern_load.h"),
        ]
        self.assert_each_fails([(rel, text, f"{rel}: includes {header}")
                                for rel, text, header in cases])

    def test_a_higher_namespace_named_in_a_lower_module_fails(self):
        cases = {
            "forward declared": ("store/element_ops.cpp",
                                 "namespace display {\nint16_t ViewRedraw(int16_t);\n}\n"
                                 "void Redraw() { display::ViewRedraw(1); }\n", "display"),
            "qualified call": ("geometry/chain.cpp",
                               "void Pick() { shell::InputStepPick(0, 1, nullptr); }\n", "shell"),
            "operations against the order": ("drafting/outline_offset.cpp",
                                             "void F() { editing::DragMoveRun(3); }\n", "editing"),
            "records above the seams": ("notch_records/ref_index.cpp",
                                        "void F() { seams::SeamRecordLoad(1); }\n", "seams"),
        }
        self.assert_each_fails([(rel, text, f"{rel}: names {space}::")
                                for rel, text, space in cases.values()])

    def test_a_higher_namespace_in_comments_strings_or_below_passes(self):
        self.write("store/element_ops.cpp",
                   "// the display (display::StoreEventHandle) draws it\n"
                   "/* shell::HandlersRegister registers it */\n"
                   'const char* kName = "shell::Main";\n')
        self.write("seams/seam_command.cpp", "void F() { notches::RefIndexRebuild(); }\n")
        self.write("editing/move.cpp", "namespace editing {\nvoid F() { drafting::DesignInput(); }\n}\n")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_operation_modules_include_only_down_their_order(self):
        failing = [
            ("seams/seam_modify.cpp", "notches/followups/edit_followup.h"),
            ("notch_records/ref_index.cpp", "seams/seam_record.h"),
            ("notch_records/ref_index.cpp", "notches/notch_mark.h"),
            ("drafting/outline_offset.cpp", "editing/mouse_drag.h"),
            ("notches/notch_copy.cpp", "drafting/design_cut.h"),
            ("macros/variables/var_panel.cpp", "grading/label_values_standin.h"),  # siblings
            ("grading/tests/graded_copies_test.cpp", "seams/tests/seam_fixture.h"),
        ]
        self.assert_each_include_fails(failing)

    def test_includes_down_the_order_pass(self):
        self.write("notches/ref_index_use.cpp", '  #  include "plot/decor_line.h"\n')
        self.write("geometry/chain.cpp", '#include "store/value_heap.h"\n#include "messages/message_text.h"\n')
        self.write("notches/notch_copy.cpp", '#include "seams/seam_record.h"\n#include "notch_records/ref_index.h"\n')
        self.write("editing/move_along.cpp", '#include "drafting/design_cut.h"\n#include "notches/followups/edit_followup.h"\n')
        self.write("notch_records/ref_index.cpp", '#include "ref_index.h"\n#include "geometry/chain.h"\n')
        self.write("display/draw.cpp", '#include <fringel/fringel.h>\n#include <vector>\n')
        self.write("seams/tests/seam_test.cpp", '#include "shape/tests/oracle_run.h"\n')
        self.write("rastrum/histogram.cpp", '#include "img/image.h"\n#include "coordix/matrix.h"\n')
        self.write("bench/seams/seam_bench.cpp", '#include "shell/startup.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_the_separate_libraries_never_include_the_main_program_nor_up_their_family(self):
        failing = [
            ("img/picture.cpp", "shell/startup.h"),
            ("coordix/matrix.cpp", "store/value_heap.h"),
            ("photrace/main.cpp", "display/view.h"),
            ("shape/line.cpp", "img/image.h"),
            ("img/picture.cpp", "data/manager.h"),
            ("tonepad/dialog.cpp", "photrace/scan_texts.h"),  # siblings
            ("fringel/fringel.cpp", "display/dev_draw.h"),
            ("celmacro/sheet.cpp", "celvert/launch.h"),
            ("corvel/mail.cpp", "img/image.h"),
        ]
        self.assert_each_include_fails(failing)

    def test_link_lists_name_only_lower_modules_and_walk_no_cycle(self):
        self.write("notch_records/CMakeLists.txt",
                   "quelmar_module(notch_records USES geometry LINK platform)\n")
        self.write("seams/CMakeLists.txt",
                   "quelmar_module(seams USES display notch_records macros\n  LINK platform)\n")
        code, out = self.run_check()
        self.assertEqual(code, 0, out)
        cases = {
            "up the order": ("seams/CMakeLists.txt",
                             "quelmar_module(seams USES display notches LINK platform)\n",
                             "seams uses notches, which is not below it"),
            "records above": ("notch_records/CMakeLists.txt",
                              "quelmar_module(notch_records USES seams)\n",
                              "notch_records uses seams, which is not below it"),
            "tests linking up": ("grading/CMakeLists.txt",
                                 "quelmar_module(grading USES display LINK platform TEST_LINK seams)\n",
                                 "grading uses seams, which is not below it"),
            "cycle walk": ("notches/CMakeLists.txt",
                           "quelmar_module(notches USES seams)\n"
                           "set_property(TARGET notches PROPERTY LINK_INTERFACE_MULTIPLICITY 3)\n",
                           "LINK_INTERFACE_MULTIPLICITY"),
        }
        self.assert_each_fails(list(cases.values()))

    def test_a_folder_of_code_without_a_rank_fails(self):
        self.write("newthing/run.cpp", '#include "platform/files.h"\n')
        code, out = self.run_check()
        self.assertEqual(code, 1, out)
        self.assertIn("newthing/: holds C++ code but has no place in the module order", out)

    def test_qt_outside_the_platform_layer_fails(self):
        self.assert_each_fails([
            ("tonepad/tests/tonepad_test.cpp", "#include <QImage>\n",  # a deliverable's test
             "tonepad/tests/tonepad_test.cpp: includes <QImage>"),
            ("display/view.cpp", "#include <QtGui/qpainter.h>\n",
             "display/view.cpp: includes <QtGui/qpainter.h>"),
            ("bench/store/bench.cpp", "#include <QString>\n", "bench/store/bench.cpp: includes <QString>"),
        ])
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
