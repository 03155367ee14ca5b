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

#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "platform/tests/picture_compare.h"
#include "shell/commands/command_table.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace graded_e2e_cases {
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

  // Saves the pattern made in process under the name, current size 1 and
  // the first view showing (-5,-5)-(126,84), and leaves the process clean
  // for the run.
  void PatternSave(const char* name) {
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(folders_.home, name, previous_);
  }

  // A pattern of three graded sizes saved as "graded": the master
  // (0,10)-(10,10) in size 1 and its copies (0,14)-(12,14) in size 2 and
  // (0,18)-(14,18) in size 3, each closed by a left and a right side line
  // of its size.
  void GradedPatternSave() {
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    const auto line = [](Line l, int16_t size, int16_t master) {
      store::ElementScratchBuffers sc;
      std::fill(sc.rec, sc.rec + 10, 0.0f);
      sc.rec[0] = l.x1;
      sc.rec[1] = l.y1;
      sc.rec[2] = l.x2;
      sc.rec[3] = l.y2;
      sc.aux[0] = 0;
      const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
      int16_t n = 0;
      EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
      int16_t link = master < 0 ? n : master;
      if (master != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
      return n;
    };
    const int16_t master = line({0, 10, 10, 10}, 1, -1);
    line({0, 14, 12, 14}, 2, master);
    line({0, 18, 14, 18}, 3, master);
    for (int16_t size = 1; size <= 3; ++size) {
      const float top = 6.0f + 4.0f * size, right = 8.0f + 2.0f * size;
      line({0, 0, 0, top}, size, 0);
      line({right, 0, right, top}, size, 0);
    }
    PatternSave("graded");
  }

  // The lines the run of the script left, the pattern "graded" opened.
  std::vector<Line> GradedRun(const char* name) {
    const std::string home = folders_.home;
    const std::string script = home + "/" + name;
    fs::copy_file(kScripts / name, script, fs::copy_options::overwrite_existing);
    const programrun::RunOutput out =
        programrun::ProgramRun(home, folders_.runtime, script, {home + "/patterns/graded.pan"}, 60);
    EXPECT_EQ(out.exitCode, 0) << out.errors << out.log;
    std::vector<Line> lines;
    if (!programrun::WorkFileLeftOpen(home)) return lines;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine)
        lines.push_back(Line{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    });
    programrun::WorkFileLeftClose(home);
    return lines;
  }

  std::vector<Line> Lines(const std::string& script) {
    std::vector<Line> lines;
    ScriptRunVisit(kScripts / script, [&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine)
        lines.push_back(Line{sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    });
    return lines;
  }
};

bool Has(const std::vector<Line>& lines, Line want, float tolerance = 0.01f) {
  const auto near = [tolerance](float a, float b) { return std::fabs(a - b) < tolerance; };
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
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    std::copy(m, m + 6, sc.rec);
    sc.aux[0] = 0;
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindNotchMark, attrs, sc.rec, sc.aux, &n), 0);
  }
  PatternSave("marks");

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

// A pattern of three graded sizes: the master (0,10)-(10,10) in size 1 and
// its copies (0,14)-(12,14) in size 2 and (0,18)-(14,18) in size 3, each
// closed by a left and a right side line of its size. The offset by 2
// upwards raises every copy by 2 and stretches its side lines up to it.
TEST_F(GradedEndToEnd, GradedOffsetShiftsThreeSizesWithTheirNeighbours) {
  GradedPatternSave();

  const std::vector<Line> lines = GradedRun("graded_offset.txt");
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_TRUE(Has(lines, {0, 12, 10, 12})) << "size 1";
  EXPECT_TRUE(Has(lines, {0, 16, 12, 16})) << "size 2";
  EXPECT_TRUE(Has(lines, {0, 20, 14, 20})) << "size 3";
  for (int16_t size = 1; size <= 3; ++size) {
    const float top = 8.0f + 4.0f * size, right = 8.0f + 2.0f * size;
    EXPECT_TRUE(Has(lines, {0, 0, 0, top})) << "left side of size " << size;
    EXPECT_TRUE(Has(lines, {right, 0, right, top})) << "right side of size " << size;
  }
}

// The same pattern: size 2's end offset edited on the table screen from
// (2, 4) to (3, 4); its copy and its right side line end at (13,14), the
// other sizes stay.
TEST_F(GradedEndToEnd, GradedEndPointsMoveACopyToItsEditedOffset) {
  GradedPatternSave();
  const std::vector<Line> lines = GradedRun("graded_end_points.txt");
  // The table screen as the user saw it, against a reviewed picture: the
  // heads over the size, offset, length and change columns, and the rows
  // of sizes 2 (offset 2, 4; length 12, change 2) and 3 (4, 8; 14, 4).
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/table.png");
  picturetest::ExpectLikeReference(picturetest::Crop(shot, platform::ui::Rect{16, 16, 556, 224}),
                                   "graded_end_points_table.png", 40);
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_TRUE(Has(lines, {0, 10, 10, 10})) << "the master";
  EXPECT_TRUE(Has(lines, {0, 14, 13, 14})) << "size 2";
  EXPECT_TRUE(Has(lines, {12, 0, 13, 14})) << "size 2's side line";
  EXPECT_TRUE(Has(lines, {0, 18, 14, 18})) << "size 3";
  EXPECT_TRUE(Has(lines, {14, 0, 14, 18})) << "size 3's side line";
}

// The edit clears the coordinate-grading registry, so the registered
// points' numbers go; its undo (F2) brings the lines back and the registry
// with its numbers: the drawing as it was registered, not as edited.
TEST_F(GradedEndToEnd, GradedEndPointsUndoneBringTheRegisteredNumbersBack) {
  GradedPatternSave();
  const std::vector<Line> lines = GradedRun("graded_end_points_undo.txt");
  SCOPED_TRACE(Describe(lines));
  EXPECT_TRUE(Has(lines, {0, 14, 12, 14})) << "size 2 back";
  EXPECT_TRUE(Has(lines, {12, 0, 12, 14})) << "size 2's side line back";
  const auto view = [&](const char* file) {
    return picturetest::Crop(
        picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + file),
        platform::ui::Rect{0, 60, 800, 640});
  };
  const picturetest::Pixels registered = view("registered.png"), edited = view("edited.png"),
                            undone = view("undone.png");
  ASSERT_GT(registered.width, 0);
  ASSERT_EQ(edited.at.size(), registered.at.size());
  ASSERT_EQ(undone.at.size(), registered.at.size());
  const auto differing = [&](const picturetest::Pixels& a) {
    int n = 0;
    for (size_t i = 0; i < a.at.size(); ++i) n += a.at[i] != registered.at[i];
    return n;
  };
  EXPECT_GT(differing(edited), 200) << "the numbers go with the edit";
  // The lines are redrawn over the marks in another order: a few pixels.
  EXPECT_LT(differing(undone), 150) << "and come back with its undo";
}

// The piece laid by a guide point on A onto B, slid, flipped across B and
// copied: the copy lies on the far side of B, the piece and both
// references stay.
TEST_F(GradedEndToEnd, MoveAndTurnCopiesThePieceFlippedOntoTheSecondReference) {
  const std::vector<Line> lines = Lines("graded_move_turn.txt");
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(Has(lines, {0, 20, 0, 25})) << "the piece stays";
  EXPECT_TRUE(Has(lines, {0, 20, 10, 20})) << "A";
  EXPECT_TRUE(Has(lines, {30, 20, 30, 40})) << "B";
  EXPECT_TRUE(Has(lines, {30, 16, 35, 16})) << "the flipped copy";
}

// The lines crossing the chain at 5, 10 and 20 re-spaced in the form: the
// remainder edited, then the first spacing; the chain stays.
TEST_F(GradedEndToEnd, CrossingSpacingMovesTheCrossingsAlongTheChain) {
  const std::vector<Line> lines = Lines("graded_spacing.txt");
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(Has(lines, {0, 50, 30, 50})) << "the chain";
  EXPECT_TRUE(Has(lines, {5, 46, 5, 56})) << "the first crossing";
  EXPECT_TRUE(Has(lines, {8, 46, 8, 56})) << "the spacing edited";
  EXPECT_TRUE(Has(lines, {22, 46, 22, 56})) << "the last follows";
}

// A Shift-click on a part of the layout moves it by the drag; the line
// apart and a Ctrl-click on an empty place change nothing.
TEST_F(GradedEndToEnd, ShiftClickMovesAPartOfTheLayout) {
  const std::vector<Line> lines = Lines("graded_part_move.txt");
  SCOPED_TRACE(Describe(lines));
  ASSERT_EQ(lines.size(), 3u);
  // The drop pixel is the world point (25, 22.5) to within the view's
  // pixel: the part moves by (20, 20) to within 0.2.
  EXPECT_TRUE(Has(lines, {20, 20, 30, 20}, 0.2f)) << "moved";
  EXPECT_TRUE(Has(lines, {30, 20, 30, 25}, 0.2f)) << "moved";
  EXPECT_TRUE(Has(lines, {50, 50, 60, 50})) << "apart";
}

}  // namespace
}  // namespace graded_e2e_cases
}  // namespace shell
