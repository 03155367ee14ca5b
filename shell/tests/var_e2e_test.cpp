// End-to-end runs of the pattern variables: each script of
// macros/tests/e2e/var_*.txt defines and edits variables from the window;
// the lists the run left are read from the work file's environment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_records.h"
#include "store/environment/var_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace var_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

struct Left {
  store::VarListControl control;
  std::vector<store::VarRecord> list1;
};

class VariableRun : public programrun::ProgramRunTest {
 protected:
  VariableRun() : ProgramRunTest("var") {}

  // Runs the script and reads the variable lists of the work file it left.
  Left Run(const char* script) {
    Left left;
    ScriptRunVisit(kScripts / script, [](int16_t, int16_t, store::ElementScratchBuffers&) {});
    if (!programrun::WorkFileLeftOpen(folders_.home)) return left;
    EXPECT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
    left.control = store::VarListControlRead(store::VarTablesGet().header);
    for (int i = 1; i <= left.control.count[0]; ++i)
      left.list1.push_back(store::VarRecordRead(1, i));
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }
  static std::string Name(const store::VarRecord& r) {
    const std::string s(r.name, sizeof r.name);
    return s.substr(0, s.find(' '));
  }
};

TEST_F(VariableRun, LinesPickedAtOnceBecomeLengthsThatFollowDeletionSaveAndLoad) {
  const Left left = Run("var_lengths.txt");
  EXPECT_EQ(left.control.mark, 10001);
  EXPECT_EQ(left.control.current, 1);
  ASSERT_EQ(left.list1.size(), 2u) << "the deleted line took its variable along";
  EXPECT_EQ(Name(left.list1[0]), "zl1");
  EXPECT_EQ(Name(left.list1[1]), "zl3");
  EXPECT_EQ(left.list1[0].kind, store::kVarLength);
  EXPECT_EQ(left.list1[0].baseValue, 10.0f);
  EXPECT_EQ(left.list1[1].baseValue, 14.0f);
  EXPECT_EQ(left.list1[0].markState, 1);
  EXPECT_EQ(left.list1[0].links[0], 1);
  EXPECT_EQ(left.list1[1].links[0], 2) << "renumbered with the elements of the loaded pattern";
  EXPECT_EQ(left.control.count[1], 0);
  EXPECT_EQ(left.control.count[2], 0);
}

TEST_F(VariableRun, PanelRowsAreSelectedReorderedAndMovedToAnotherList) {
  const Left left = Run("var_panel.txt");
  EXPECT_EQ(left.control.current, 2) << "the tab that took the row";
  EXPECT_EQ(left.control.panelShown, 1);
  EXPECT_EQ(left.control.count[0], 2);
  EXPECT_EQ(left.control.count[1], 1);
  ASSERT_EQ(left.list1.size(), 2u);
  EXPECT_EQ(Name(left.list1[0]), "zl2") << "zl3 and zl2 were put first, then zl3 moved";
  EXPECT_EQ(Name(left.list1[1]), "zl1");
  // The settings form left with Escape wrote nothing: the file holds the
  // defaults written at start (six rows on an 800-pixel window).
  const fs::path settings =
      fs::path(programrun::SettingsFolderOf(folders_.home)) / "$$varparam.par";
  ASSERT_EQ(fs::file_size(settings), 42u);
  // The panel with two rows selected and the mark of the first line.
  const fs::path shot = fs::path(programrun::WorkFolderOf(folders_.home)) / "panel.png";
  const picturetest::Pixels pixels = picturetest::Load(shot.string());
  ASSERT_GT(pixels.width, 0) << shot;
  picturetest::ExpectLikeReference(picturetest::Crop(pixels, {0, 260, 240, 640}), "var_panel.png",
                                   40);
}

TEST_F(VariableRun, AVariableClickedAnswersTheNumberAsked) {
  // The circle's radius is asked for first: the variable zl1 (the line's
  // length, 10) clicked in the panel answers it.
  std::vector<std::vector<float>> arcs;
  ScriptRunVisit(kScripts / "var_answer.txt",
                 [&arcs](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
                   if (kind == store::kKindArc) arcs.push_back({sc.rec[0], sc.rec[1], sc.rec[2]});
                 });
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0][0], 30.0f, 1e-4);
  EXPECT_NEAR(arcs[0][1], 30.0f, 1e-4);
  EXPECT_NEAR(arcs[0][2], 10.0f, 1e-4);
}

TEST_F(VariableRun, EveryKindIsDefinedAndNamedFromTheWindow) {
  // Lines (0,0)-(10,0) and (40,10)-(52,10): the starts lie sqrt(40^2 +
  // 10^2) apart, the ends 42 across and the starts 10 up; the lengths sum
  // to 22 and the formula doubles the distance.
  const Left left = Run("var_kinds.txt");
  struct Expected {
    int16_t kind;
    const char* name;
    float value;
  };
  const Expected expected[] = {{store::kVarDistance, "dst", 41.2311f},
                               {store::kVarHorizontal, "zh1", 42.0f},
                               {store::kVarVertical, "zv1", 10.0f},
                               {store::kVarSum, "zd1", 22.0f},
                               {store::kVarFormula, "zx1", 82.4621f}};
  ASSERT_EQ(left.list1.size(), 6u);
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(left.list1[i].kind, expected[i].kind);
    EXPECT_EQ(Name(left.list1[i]), expected[i].name);
    EXPECT_NEAR(left.list1[i].baseValue, expected[i].value, 1e-3);
  }
  const std::string formula(left.list1[4].text, 5);
  EXPECT_EQ(formula, "dst*2");
  EXPECT_EQ(left.list1[5].kind, store::kVarText);
  EXPECT_EQ(std::string(left.list1[5].text, 5), "front");
  // The marks of the distance, width and height on the drawing.
  const fs::path shot = fs::path(programrun::WorkFolderOf(folders_.home)) / "kinds.png";
  const picturetest::Pixels pixels = picturetest::Load(shot.string());
  ASSERT_GT(pixels.width, 0) << shot;
  picturetest::ExpectLikeReference(picturetest::Crop(pixels, {20, 535, 360, 635}), "var_marks.png",
                                   40);
}

TEST_F(VariableRun, ChangedDistanceMovesTheLinesAlong) {
  std::vector<std::vector<float>> lines;
  ScriptRunVisit(kScripts / "var_change.txt",
                 [&lines](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
                   if (kind == store::kKindLine)
                     lines.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
                 });
  // The circle of radius 12 about the fixed start (0,0) meets the line
  // through both ends at (12,0); the second line's start followed.
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<float> first{0, 0, 12, 0}, second{12, 0, 10, 8};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(lines[0][i], first[i], 1e-4) << i;
    EXPECT_NEAR(lines[1][i], second[i], 1e-4) << i;
  }
}

TEST_F(VariableRun, NamesComeFromTheNotebookAndTheChooser) {
  const Left left = Run("var_names.txt");
  ASSERT_EQ(left.list1.size(), 2u);
  EXPECT_EQ(left.list1[0].kind, store::kVarDistance);
  EXPECT_EQ(Name(left.list1[0]), "hemline") << "the name chosen in the notebook";
  EXPECT_NEAR(left.list1[0].baseValue, 41.2311f, 1e-3);
  EXPECT_EQ(left.list1[1].kind, store::kVarFormula);
  EXPECT_EQ(std::string(left.list1[1].text, 10), "2*hemline ") << "the chosen name inserted";
  EXPECT_NEAR(left.list1[1].baseValue, 82.4621f, 1e-3);
  // The distance notebook in the data folder: one group, "Front", of two
  // names (12-byte names, 8-byte tags left blank).
  std::ifstream in(
      fs::path(programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home))) /
          "vdist.ntb",
      std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 340u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x01\x00", 4)) << "one group, current";
  EXPECT_EQ(bytes.substr(20, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(bytes.substr(60, 12), "Front       ");
  const auto padded = [](std::string text) {
    text.resize(20, ' ');
    return text;
  };
  EXPECT_EQ(bytes.substr(300, 20), padded("dart1"));
  EXPECT_EQ(bytes.substr(320, 20), padded("hemline"));
}

}  // namespace
}  // namespace var_e2e_cases
}  // namespace shell
