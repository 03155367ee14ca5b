#!/usr/bin/env python3
"""The message-key checker on small trees made by each test."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import check_message_keys  # noqa: E402

MESSAGES = """# keys
[messages 8]
qgen1
> General one
qgen2 lines=2
> General two
> Title
[messages 13]
qview1
> View one
[messages 14]
di_read1
> The file ended early.
"""

# A helper with a fixed category, one that passes its caller's category on
# with a default, a helper of a helper, and a file-local helper.
HELPERS_H = """#pragma once
#include <string>
std::string ExchangeLine(const char* key, int n);
std::string AnyLine(const char* key, int n, int16_t category = 13);
"""
HELPERS_CPP = """#include "lib/helpers.h"
std::string ExchangeLine(const char* key, int n) {
  char lines[10][43] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, &lines[0][0], 43, 10);
  return lines[n - 1];
}
std::string AnyLine(const char* key, int n, int16_t category) {
  return messages::MessageLine(category, key, n, 40);
}
"""
LOCAL_CPP = """#include "lib/helpers.h"
namespace {
constexpr int16_t kTexts = 8;
std::string Prompt(const std::string& key) { return AnyLine(key.c_str(), 1, kTexts); }
}  // namespace
void Run(bool two) {
  Show(Prompt("qgen1"));
  Show(Prompt(two ? "qgen2" : "qgen1"));
  Show(AnyLine("qview1", 1));
  Show(ExchangeLine("di_read1", 1));
}
"""


class CheckMessageKeysTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.write("resources/messages.txt", MESSAGES)
        self.write("lib/helpers.h", HELPERS_H)
        self.write("lib/helpers.cpp", HELPERS_CPP)
        self.write("app/local.cpp", LOCAL_CPP)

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
            code = check_message_keys.main(["check_message_keys.py", self.root, *extra])
        return code, out.getvalue()

    def test_keys_through_helpers_are_found_in_their_categories(self):
        code, out = self.run_check("--list")
        self.assertEqual(code, 0, out)
        for line in ("8 qgen1 app/local.cpp:7", "8 qgen2 app/local.cpp:8",
                     "13 qview1 app/local.cpp:9", "14 di_read1 app/local.cpp:10"):
            self.assertIn(line, out)
        self.assertIn("message keys: 4 looked up, 0 missing", out)

    def test_each_missing_or_misfiled_key_fails_and_is_named(self):
        cases = [
            # (a call added to the tree, what the report says)
            ('void A() { messages::MessageTextGet(8, "qgone1"); }',
             "key qgone1 of category 8 is not in the message file"),
            ('void A() { Show(ExchangeLine("qgen1", 1)); }',
             "key qgen1 of category 14 is not in the message file (it stands in 8)"),
            ('void A(bool b) { Show(AnyLine(b ? "qview1" : "qview2", 1)); }',
             "key qview2 of category 13 is not in the message file"),
            ('const char* kKeys[] = {"qgen1", "qlost3"};\n'
             'void A(int n) { messages::MessageLinesGet(8, kKeys[n], nullptr, 40); }',
             "key qlost3 of category 8 is not in the message file"),
            ('#include "lib/helpers.h"\n'
             'void A() { Show(AnyLine("di_read1", 1, messages::kCategoryGeneral)); }',
             "key di_read1 of category 8 is not in the message file (it stands in 14)"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                self.write("app/extra.cpp", text)
                code, out = self.run_check()
                self.assertEqual(code, 1, out)
                self.assertIn("app/extra.cpp:", out)
                self.assertIn(message, out)
                os.remove(os.path.join(self.root, "app/extra.cpp"))

    def test_a_file_local_helper_of_another_file_is_not_taken(self):
        # Another file's Prompt reads category 8; this file's own Prompt is no lookup.
        self.write("app/other.cpp", 'std::string Prompt(const char* text) { return text; }\n'
                                    'void B() { Show(Prompt("not a key")); }\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)

    def test_tests_and_comments_are_not_read(self):
        self.write("app/tests/a_test.cpp", 'void T() { messages::MessageTextGet(8, "qtest9"); }\n')
        self.write("app/commented.cpp", '// messages::MessageTextGet(8, "qold1");\n'
                                        '/* messages::MessageTextGet(8, "qold2"); */\n')
        code, out = self.run_check()
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
