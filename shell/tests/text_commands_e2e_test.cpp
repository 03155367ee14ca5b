// End-to-end runs of the text commands: each script of
// editing/tests/e2e/text_*.txt types its commands by name, answers the memo
// dialog, fills the text-file and text-block forms by clicks at measured
// pixels (5.99 pixels a unit, the origin at (38,624)), and quits without
// saving. The work file it left is read with the store library; the text
// file by its bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"

namespace shell {
namespace text_commands_e2e_cases {
namespace {

namespace fs = std::filesystem;

// Plays one scripted session per case and judges the program by what it leaves behind. RunScript
// copies the text elements of the work file, and the bytes of one side file, into a TextRun; the
// parameterised test hands that to the check of its ScriptCase. The checks look texts up by their
// full content, so element numbers and order don't matter to them. The help test goes another way:
// it starts the program itself under a PATH of its own and searches the log.
const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

struct Text {
  int16_t number = 0;
  float x = 0, y = 0, height = 0, pitch = 0;
  std::string text;
};

// Holds copies, so the checks can run after the visit of the work file has ended. A pointer from
// Find points into texts and is good only while the run lives and texts is unchanged.
struct TextRun {
  std::vector<Text> texts;
  std::vector<uint8_t> side;

  // Compares the whole string, line breaks included, and gives the first match in visit order, or
  // null; hence the ASSERT_NE before most uses.
  const Text* Find(const std::string& text) const {
    for (const Text& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const Text& t : texts) n += t.text == text;
    return n;
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const Text& t : texts)
      out << "#" << t.number << " \"" << t.text << "\" at " << t.x << "," << t.y << " height "
          << t.height << " pitch " << t.pitch << "\n";
    return out.str();
  }
};

class TextCommandsEndToEnd : public programrun::ProgramRunTest {
 protected:
  TextCommandsEndToEnd() : ProgramRunTest("textcmd") {}

  // The callback fills run.texts while ScriptRunVisit is still working; the side file's bytes are
  // its return value.
  TextRun RunScript(const std::string& script, const std::string& sideFile = "") {
    TextRun run;
    run.side = ScriptRunVisit(
        kScripts / script,
        [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
          // Elements of other kinds are passed over, so texts.size() counts texts alone.
          if (kind != store::kKindText) return;
          Text t;
          t.number = n;
          t.x = sc.rec[0];
          t.y = sc.rec[1];
          t.height = sc.rec[2];
          t.pitch = sc.rec[4];
          // aux[4] is the length in characters and the characters start at the next entry. A
          // negative length is raised to 0 first, as the cast to size_t would turn it into a huge
          // count.
          t.text.assign(reinterpret_cast<const char*>(sc.aux + 5),
                        static_cast<size_t>(std::max<int16_t>(sc.aux[4], 0)));
          run.texts.push_back(t);
        },
        sideFile);
    return run;
  }
};

// The check returns void because the ASSERT macros leave their function by a plain return; a
// failed one ends the check, not the whole program.
struct ScriptCase {
  const char* script;
  const char* sideFile;
  std::function<void(const TextRun&)> check;
};

class TextScript : public TextCommandsEndToEnd, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(TextScript, LeavesTheTextsTheCommandsSay) {
  const TextRun run = RunScript(GetParam().script, GetParam().sideFile);
  // Set before the check, so that a failure inside the lambda also prints the texts found.
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

// Turn a clicked pixel into drawing units: Wx(218) is 180 / 5.99, about 30.05. Pixel rows count
// downwards and y upwards, so Wy subtracts from the origin: Wy(504) is about 20.03.
float Wx(int x) { return (x - 38) / 5.99f; }
float Wy(int y) { return (624 - y) / 5.99f; }

const ScriptCase kCases[] = {
    {"text_memo.txt", "",
     [](const TextRun& r) {
       const Text* ab = r.Find("AB");
       ASSERT_NE(ab, nullptr) << "the memo by two corners";
       EXPECT_NEAR(ab->height, 4.0f, 1e-4) << "two characters in 20 by 4";
       const Text* dialog = r.Find("One\nTwo");
       ASSERT_NE(dialog, nullptr) << "the dialog's two lines at the point";
       EXPECT_NEAR(dialog->x, 40.0f, 1e-4);
       EXPECT_NEAR(dialog->y, 10.0f, 1e-4);
       EXPECT_EQ(r.Find("L1\nL2\nL3"), nullptr) << "the three-line memo was broken up";
       const Text* l1 = r.Find("L1");
       const Text* l3 = r.Find("L3");
       ASSERT_NE(l1, nullptr);
       ASSERT_NE(r.Find("L2"), nullptr);
       ASSERT_NE(l3, nullptr);
       EXPECT_NEAR(l1->y - l3->y, 10.0f, 1e-3) << "two line pitches of 5 apart";
     }},
    {"text_edit.txt", "",
     [](const TextRun& r) {
       // Count matches whole texts with their case, so "ABC" and "ab" don't add to the count of
       // "AB".
       EXPECT_EQ(r.Count("XYZ"), 2) << "both exact \"AB\" replaced";
       EXPECT_EQ(r.Count("AB"), 0);
       EXPECT_EQ(r.Count("ABC"), 1) << "a longer text stays";
       EXPECT_EQ(r.Count("ab"), 1) << "case matters";
       const Text* q = r.Find("QQQ");
       ASSERT_NE(q, nullptr) << "the new text";
       EXPECT_NEAR(q->height, 2.0f * r.Find("ABC")->height, 1e-4) << "scaled by 2";
       EXPECT_NEAR(q->x, 50.0f, 1e-4) << "the anchor stays";
     }},
    {"text_file.txt", "notes.moj",
     [](const TextRun& r) {
       ASSERT_EQ(r.Count("NO5"), 3) << "one answer, three copies";
       // Goes over all texts in the work file, so a stray one beside the three copies must meet
       // the same values.
       for (const Text& t : r.texts) {
         EXPECT_NEAR(t.y, 10.0f, 1e-4);
         EXPECT_NEAR(t.pitch, 1.2f, 1e-5) << "a pitch of 1 under 1.2 heights becomes 1.2";
       }
       // 45 * 4 + 16 * 26 + 45 * 2 = 180 + 416 + 90 = 686. The records therefore begin at byte 180
       // and the shorts at 596.
       ASSERT_EQ(r.side.size(), 686u) << "45 floats, 16 records of 26, 45 shorts";
       EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.side.data()) + 180, 4), "NO? ");
       EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.side.data()) + 180 + 15 * 26, 6),
                 "notes ")
           << "record 16 keeps the name";
       EXPECT_EQ(store::LeFloatGet(r.side.data() + 4 * 30), 3.0f) << "copies of line 1";
       EXPECT_EQ(store::LeShortGet(r.side.data() + 596), 1) << "line 1 selected";
     }},
    {"text_block.txt", "blk.kny",
     [](const TextRun& r) {
       ASSERT_EQ(r.texts.size(), 4u) << "two lines at the cursor, two in the box";
       const Text* ab = r.Find("AB");
       const Text* cd = r.Find("CD");
       ASSERT_NE(ab, nullptr);
       ASSERT_NE(cd, nullptr) << "the \"?\" answered at the cursor";
       EXPECT_NEAR(ab->y - cd->y, 1.2f, 1e-4) << "size 1 and the gap 0.2";
       // The mean of the two y values is the middle of the block. The tolerance of 0.6 units is
       // about 3.6 pixels, room for a click that falls on whole pixels.
       EXPECT_NEAR((ab->y + cd->y) / 2, Wy(504), 0.6f) << "put down at the click";
       EXPECT_NEAR(ab->x + 1.0f, Wx(218), 0.6f);
       const Text* ce = r.Find("CE");
       ASSERT_NE(ce, nullptr) << "the \"?\" answered for the box";
       const float size = std::min(20.0f / 2, 10.0f / (2 * 1.2f));
       EXPECT_NEAR(ce->height, size, 1e-4);
       EXPECT_NEAR(ce->x, 0.0f, 1e-4);
       EXPECT_NEAR(ce->y, 10.0f - size / 2 - 1.2f * size, 1e-4) << "1.2 sizes below line 1";
       // 36 + 416 + 18 = 470, so the second record starts at 36 + 26.
       ASSERT_EQ(r.side.size(), 470u) << "9 floats, 16 records of 26, 9 shorts";
       // The record keeps its "?", although the drawing got the answered texts "CD" and "CE".
       EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.side.data()) + 36 + 26, 2), "C?");
     }},
};

// GoogleTest takes only letters and digits safely in these names, so "text_memo.txt" becomes
// "textXmemo".
INSTANTIATE_TEST_SUITE_P(Texts, TextScript, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_') ch = 'X';
                           return name;
                         });

// The help command starts the viewer with the help file as its one
// argument; without a viewer the user is told.
TEST_F(TextCommandsEndToEnd, HelpStartsTheViewerOrSaysItCannot) {
  // Works on a copy because the second half of the test overwrites the script.
  const std::string script = folders_.home + "/help.txt";
  fs::copy_file(kScripts / "text_help.txt", script);
  const std::string bin = folders_.home + "/viewer";
  fs::create_directories(bin);
  {
    // The inner block closes the stream before the program runs, so the stub is fully written and
    // no longer open for writing when it is started.
    std::ofstream viewer(bin + "/xdg-open");
    viewer << "#!/bin/sh\nexit 0\n";
  }
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  programrun::RunFolders f{folders_.home, folders_.runtime, programrun::DataHomeOf(folders_.home),
                           programrun::ConfigHomeOf(folders_.home), folders_.home};
  // With this one folder as PATH, the name xdg-open leads to the stub and not to a viewer
  // installed on the machine.
  f.environment = {{"PATH", bin}};
  programrun::RunOutput out = programrun::ProgramWait(programrun::ProgramStartIn(f, script, {}));
  EXPECT_EQ(out.exitCode, 0) << out.errors;
  // The tab after the path closes the field, so a longer path or a changed ending would not match.
  EXPECT_NE(out.log.find("process\txdg-open\t" + folders_.home + "/zor.hlp\t"), std::string::npos)
      << out.log;

  // PATH still names the folder, now empty, so the second run finds no viewer. Its script must
  // answer the message box before it can close the program.
  fs::remove(bin + "/xdg-open");
  { std::ofstream(script) << "chars help\nkey ENTER\nbox OK\nclose\nbox OK\n"; }
  out = programrun::ProgramWait(programrun::ProgramStartIn(f, script, {}, "missing"));
  EXPECT_EQ(out.exitCode, 0) << out.errors;
  EXPECT_NE(out.log.find("box\tHelp\tNo text viewer could show the help.\tOK"), std::string::npos)
      << out.log;
}

}  // namespace
}  // namespace text_commands_e2e_cases
}  // namespace shell
