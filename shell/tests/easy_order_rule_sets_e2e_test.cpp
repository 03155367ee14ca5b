// End-to-end rule files and rule sets of easy-order grading from the window
// (easyorder/tests/e2e/easy_order_rule_sets.txt): the work saved through the
// save form, two rule files written by the Python writer of the rule-file
// check chosen from the list of previews, reordered, kept as a set file,
// loaded back and applied; a template fitted through the template chooser,
// the templates laid out, and a second apply that clears everything. The
// files are decoded with Python's struct (the saved rule file, the set
// file, the work kept before the last command); the pictures show the
// choosers with their drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace easy_order_rule_sets_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kEasyOrder =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

// The standard output of a command.
std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
  return out;
}

class EasyOrderRuleSetsEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderRuleSetsEndToEnd() : ProgramRunTest("easyorderrulesets") {}

  std::string Prepared(const std::string& name) {
    const std::string text = programrun::MenuIdsPut(
        folders_.home, programrun::ScriptTextRead(kEasyOrder / "e2e" / name));
    fs::current_path(previous_);
    return text;
  }
  std::string Work() const { return programrun::WorkFolderOf(folders_.home); }
  static std::string Check(const std::string& args) {
    return Output("/usr/bin/python3 '" + (kEasyOrder / "oracle" / "rule_files_check.py").string() +
                  "' " + args);
  }
  // The pixels of a saved picture inside a rectangle that differ from the
  // background of the form (its most common colour there).
  static int Drawn(const picturetest::Pixels& p, int left, int top, int right, int bottom) {
    const picturetest::Pixels c =
        picturetest::Crop(p, platform::ui::Rect{left, top, right, bottom});
    if (c.at.empty()) return 0;
    std::map<uint32_t, int> counts;
    for (const auto& px : c.at) ++counts[static_cast<uint32_t>(px)];
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    const int n = static_cast<int>(c.at.size()) - most;
    return n;
  }
};

TEST_F(EasyOrderRuleSetsEndToEnd, RuleFilesSavedChosenKeptAsASetAppliedFittedAndLaidOut) {
  if (IsSkipped()) return;
  fs::create_directories(Work());
  ASSERT_EQ(Check("--eru '" + Work() + "/front.eru' front 0"), "");
  ASSERT_EQ(Check("--eru '" + Work() + "/back.eru' back 40"), "");
  const programrun::RunOutput out =
      ScriptTextRun("easy_order_rule_sets.txt", Prepared("easy_order_rule_sets.txt"), {}, 180);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            (std::vector<std::string>{
                "Rule file: A piece holds no element (or no piece).",
                "Part library: The part was saved as " + Work() + "\\mine.eru",
                "Rule set: The rules were applied already.", "Quit: The pattern has changed."}))
      << out.log;
  // The list is handed to the viewer as one path.
  EXPECT_NE(out.log.find("shell\t" + Work() + "/front.lst\t"), std::string::npos) << out.log;
  std::vector<std::string> prompts;
  std::istringstream shown(out.prompts);
  for (std::string line; std::getline(shown, line);)
    if (line.find("Names") != std::string::npos || line.find("template") != std::string::npos ||
        line.find("print-out") != std::string::npos || line.find("Text size") != std::string::npos)
      prompts.push_back(line);
  EXPECT_EQ(prompts,
            (std::vector<std::string>{
                ">Names beginning with (Enter: all):", ">Names beginning with (Enter: all):",
                ">Click the template to fit", ">Lower left corner of the templates:",
                ">Names beginning with (Enter: all):", ">Lower left corner of the print-out",
                ">Text size (Enter: 0.7)"}));

  // The saved work: no piece, the two numbered points.
  EXPECT_EQ(Check("--decode '" + Work() + "/mine.eru'"),
            "pieces \nlines \nelements 0\npoints 1 2\n");
  // The set file: back put before front, each with its folder.
  const std::string data = programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home));
  EXPECT_EQ(Check("--egp '" + data + "/jacket.egp'"),
            "2\n" + Work() + "|back\n" + Work() + "|front\n");
  // The rule list of front: CR LF lines, the end mark.
  EXPECT_EQ(Check("--lst '" + Work() + "/front.lst'"),
            "Rule lines\n   1: p3=p3+1,0\nMeasurement items\n"
            "   1: Waist         W           0.00    0.00 \n<<END>>\n");

  // Through the store: the two lines drawn, the two templates laid out
  // (four lines each) and the print-out of front (its four lines, a frame
  // of four, its name, its four numbered points with their labels).
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  int lines = 0, points = 0, texts = 0;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers&) {
    lines += kind == store::kKindLine;
    points += kind == store::kKindPoint;
    texts += kind == store::kKindText;
  });
  programrun::WorkFileLeftClose(folders_.home);
  EXPECT_EQ(lines, 2 + 8 + 8);
  EXPECT_EQ(points, 4);
  EXPECT_EQ(texts, 5);

  // The choosers show their files and templates drawn in their cells.
  const picturetest::Pixels list = picturetest::Load(Work() + "/eglst.png");
  ASSERT_GT(list.width, 0);
  // "mine" holds no element: its cell shows the empty view alone.
  const int empty = Drawn(list, 508, 194, 634, 364);
  EXPECT_GT(Drawn(list, 196, 194, 322, 364), empty + 20) << "back drawn in its cell";
  EXPECT_GT(Drawn(list, 352, 194, 478, 364), empty + 20) << "front drawn in its cell";
  const picturetest::Pixels templates = picturetest::Load(Work() + "/egrf.png");
  EXPECT_GT(Drawn(templates, 28, 376, 116, 461), 20) << "the first template drawn";
  EXPECT_GT(Drawn(templates, 136, 376, 224, 461), 20) << "the second template drawn";
}

// The name typed straight into the field (which has the keys) or after a
// click on it, each ended with Enter, stays in the field and is the name the
// set is saved as.
TEST_F(EasyOrderRuleSetsEndToEnd, ANameEndedWithEnterIsTheNameTheSetIsSavedAs) {
  if (IsSkipped()) return;
  fs::create_directories(Work());
  ASSERT_EQ(Check("--eru '" + Work() + "/front.eru' front 0"), "");
  const std::string data = programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home));
  for (const char* script :
       {"easy_order_rule_set_name_enter.txt", "easy_order_rule_set_name_clicked.txt"}) {
    SCOPED_TRACE(script);
    std::error_code ec;
    fs::remove(data + "/jacket.egp", ec);
    fs::remove(Work() + "/named.png", ec);
    const programrun::RunOutput out = ScriptTextRun(script, Prepared(script), {}, 120);
    ASSERT_EQ(out.exitCode, 0) << out.log;
    EXPECT_EQ(Check("--egp '" + data + "/jacket.egp'"), "1\n" + Work() + "|front\n") << out.log;
    // After Enter the form still shows the name in its field.
    const picturetest::Pixels named = picturetest::Load(Work() + "/named.png");
    ASSERT_GT(named.width, 0);
    EXPECT_GT(Drawn(named, 240, 746, 460, 760), 20) << "the name drawn in the field";
  }
}

}  // namespace
}  // namespace easy_order_rule_sets_e2e_cases
}  // namespace shell
