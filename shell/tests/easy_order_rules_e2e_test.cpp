// End-to-end rule data of easy-order grading from the window
// (easyorder/tests/e2e/easy_order_rules.txt): an old data file written by
// the Python writer of the rule-file check into the work folder, converted
// from the menu (chosen from the list of data files), its template laid out as a piece and its numbers matched.
// The work kept before the match ("gradtemp.eru") holds the laid-out piece
// with its elements and numbered points; the picture shows the new piece.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "easyorder/rules/easy_grade_rule_file.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kEasyOrder =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "easyorder" / "tests";

class EasyOrderRulesEndToEnd : public programrun::ProgramRunTest {
 protected:
  EasyOrderRulesEndToEnd() : ProgramRunTest("easyorderrules") {}

  std::string Prepared(const std::string& name) {
    const std::string text = programrun::MenuIdsPut(
        folders_.home, programrun::ScriptTextRead(kEasyOrder / "e2e" / name));
    fs::current_path(previous_);
    return text;
  }
  std::string Work() const { return programrun::WorkFolderOf(folders_.home); }
  void Converted(const std::string& script, int others);
  static int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.at.size() && i < b.at.size(); ++i) n += a.at[i] != b.at[i];
    return n;
  }
};

// The data file "old5" converted, laid out and matched; `others` more data
// files whose names sort before it fill the list's first page, so that the
// script turns to the next page for it.
void EasyOrderRulesEndToEnd::Converted(const std::string& script, int others) {
  fs::create_directories(Work());
  const std::string writer = "/usr/bin/python3 '" +
                             (kEasyOrder / "oracle" / "rule_files_check.py").string() +
                             "' --egd5 '" + Work() + "/old5.egd'";
  ASSERT_EQ(std::system(writer.c_str()), 0) << writer;
  // Not data files at all: taking one of them instead would end in a box
  // the script does not answer.
  for (int k = 0; k < others; ++k)
    std::ofstream(Work() + "/a0" + std::to_string(k) + ".egd") << "not rule data";
  const programrun::RunOutput out = ScriptTextRun(script, Prepared(script), {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_EQ(programrun::LogBoxes(out.log),
            std::vector<std::string>{"Quit: The pattern has changed."})
      << out.log;
  std::vector<std::string> prompts;
  std::istringstream shown(out.prompts);
  for (std::string line; std::getline(shown, line);) prompts.push_back(line);
  EXPECT_EQ(prompts, (std::vector<std::string>{">Names beginning with (Enter: all):",
                                               ">Lower left corner of the templates:"}));

  std::ifstream in(Work() + "/gradtemp.eru", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  easyorder::RuleFileContent kept;
  ASSERT_EQ(easyorder::RuleFileParse(bytes, &kept), "");
  ASSERT_EQ(kept.pieces.size(), 1u) << "the laid-out template";
  EXPECT_EQ(std::string(kept.pieces[0].name), "FRONT");
  EXPECT_EQ(kept.elementCounts, std::vector<int16_t>{2});
  ASSERT_EQ(kept.points.size(), 3u);
  std::vector<int> numbers;
  for (const easyorder::EasyGradePoint& p : kept.points) numbers.push_back(std::abs(p.number));
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3})) << "the numbers carried to the new points";
  EXPECT_EQ(kept.lines, (std::vector<std::string>{"abcdef", " ", "p9001=ill(p3,p4)"}));

  const picturetest::Pixels start = picturetest::Load(Work() + "/start.png");
  const picturetest::Pixels laid = picturetest::Load(Work() + "/laid.png");
  ASSERT_GT(start.width, 0);
  EXPECT_GT(Differing(laid, start), 100) << "the new piece is drawn";
}

TEST_F(EasyOrderRulesEndToEnd, AnOldDataFileConvertedLaidOutAndMatched) {
  if (IsSkipped()) return;
  Converted("easy_order_rules.txt", 0);
}

// Ten other data files fill the first page; "old5" is chosen on the second.
TEST_F(EasyOrderRulesEndToEnd, TheDataFileIsChosenFromTheListsSecondPage) {
  if (IsSkipped()) return;
  Converted("easy_order_rules_paged.txt", 10);
}

}  // namespace
}  // namespace shell
