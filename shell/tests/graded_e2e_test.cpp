// End-to-end runs of the point edits of the editing page: each script of
// editing/tests/e2e/graded_*.txt draws a few lines by typed coordinates,
// runs one group of commands by their typed names and quits without
// saving. The work file it leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "shell/command_table.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

struct Line {
  float x1, y1, x2, y2;
};

class GradedEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradedEndToEnd() : ProgramRunTest("grd") {}

  std::vector<Line> Lines(const std::string& script) {
    std::vector<Line> lines;
    ScriptRunVisit(kScripts / script, [&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine)
        lines.push_back(Line{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    });
    return lines;
  }
};

bool Has(const std::vector<Line>& lines, Line want) {
  const auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
    return (near(l.x1, want.x1) && near(l.y1, want.y1) && near(l.x2, want.x2) &&
            near(l.y2, want.y2)) ||
           (near(l.x1, want.x2) && near(l.y1, want.y2) && near(l.x2, want.x1) &&
            near(l.y2, want.y1));
  });
}

std::string Describe(const std::vector<Line>& lines) {
  std::ostringstream out;
  for (const Line& l : lines) out << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2 << "\n";
  return out.str();
}

TEST_F(GradedEndToEnd, WindowStretchesByPointsByADirectionAndByALength) {
  const std::vector<Line> lines = Lines("graded_stretch.txt");
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(Has(lines, {0, 0, 12, 3})) << "by the two points";
  EXPECT_TRUE(Has(lines, {0, 20, 10, 25})) << "up by 5";
  EXPECT_TRUE(Has(lines, {0, 40, 13, 40})) << "3 along the two points";
}

// A pattern of three notch marks in size 1 (stroke ends A, B, seam point S):
// collapsed at A = S = (10,10) with B 0.02 away; 1.5 long from S = (20,10);
// 0.8 long from S = (30,10). The rescue with L = 1 rebuilds the first
// (told once), moves the second's seam point to 1 from A, keeps the third.
TEST_F(GradedEndToEnd, NotchRescueRepairsTheMarksOfThePattern) {
  const std::string home = folders_.home;
  ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
  const float marks[3][6] = {
      {10, 10, 10.02f, 10, 10, 10}, {20, 10, 20, 11.5f, 20, 10}, {30, 10, 30, 10.8f, 30, 10}};
  for (const auto& m : marks) {
    store::ElementScratchBuffers& sc = store::ElementScratch();
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    std::copy(m, m + 6, sc.rec);
    sc.aux[0] = 0;
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindNotchMark, attrs, sc.rec, sc.aux, &n), 0);
  }
  store::DrawAttrsCurrent().size = 1;
  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  float box[4] = {-5, -5, 126, 84}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  files::PatternInfo().sizeTableNumber = 1;
  ASSERT_EQ(files::PatternFileSave((home + "/patterns").c_str(), "marks"), 0);
  ASSERT_EQ(
      files::PatternInfoAccess(files::kInfoWrite, (home + "/patterns").c_str(), "marks", nullptr),
      0);
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", store::kSystemWorkStem);
  store::WorkFilesReset();
  CommandTableReset();
  fs::current_path(previous_);

  const std::string script = home + "/graded_rescue.txt";
  fs::copy_file(kScripts / "graded_rescue.txt", script, fs::copy_options::overwrite_existing);
  const programrun::RunOutput out =
      programrun::ProgramRun(home, folders_.runtime, script, {home + "/patterns/marks.pan"}, 60);
  ASSERT_EQ(out.exitCode, 0) << out.errors;
  EXPECT_NE(out.log.find("A notch mark was rebuilt: check it."), std::string::npos) << out.log;
  std::vector<std::vector<float>> got;
  std::vector<int16_t> colours;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home));
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind != store::kKindNotchMark) return;
    got.emplace_back(sc.rec, sc.rec + 6);
    colours.push_back(sc.attrs[store::kAttrColour]);
  });
  programrun::WorkFileLeftClose(home);
  const std::vector<std::vector<float>> want{
      {13, 10, 10, 10, 10, 10}, {20, 10, 20, 11.5f, 20, 11}, {30, 10, 30, 10.8f, 30, 10}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-4f) << i << " " << k;
  EXPECT_EQ(colours, (std::vector<int16_t>{2, 7, 7}));
}

}  // namespace
}  // namespace shell
