// End-to-end runs of the pitch files and grading files of the Grading menu
// on a pattern made here: a square piece of size 43 from (10, 10) to (40,
// 40) with a text, a point-type grading point at its corner (40, 10), a
// pitch base point at (25, 25), and a second grading point at (100, 70)
// with no outline about it; the other half of the piece from (80, 10) to
// (110, 40) beyond the centre line x = 60; the view shows (-5, -5) to (126, 84). The
// scripts of grading/tests/e2e/files-*.txt click at measured pixels (world
// (x, y) lies at about pixel (78.5 + 5.3 x, 597.5 - 5.3 y)). The files the
// runs write are read by Python's struct from the layouts as written down
// (grading/tests/oracle/records_reader.py), the elements through the store
// library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "grading/points/grading_point.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "grading/tests/check_item_test_support.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace grading_files_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

std::vector<std::string> PythonRead(const std::string& what, const std::string& path) {
  const std::string command = std::string("/usr/bin/python3 ") + kGrading.string() +
                              "/oracle/records_reader.py " + what + " '" + path + "'";
  return itemtest::CommandLines(command);
}

class GradingFilesEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradingFilesEndToEnd() : ProgramRunTest("gradefiles") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    PatternMake();
  }

  static int16_t Line(float x1, float y1, float x2, float y2) {
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers b;
    b.rec[0] = x1, b.rec[1] = y1, b.rec[2] = x2, b.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, b.rec, b.aux, &n), 0);
    return n;
  }
  static int16_t GradingPoint(PointF at, float x44, float y44) {
    int16_t k = 0, pitch = 0, flags[2] = {grading::kGradingPoint, 0};
    grading::GradingPointRecord record;
    grading::GradingRecordAccess(record, grading::kAccessInit, &k, nullptr, nullptr, flags, &at, 1,
                                 &pitch);
    grading::GradingPointRecord& r = record;
    r.valuesPerRow = 100;
    r.rowCount = 2;
    r.rowPoint[0] = 1;
    r.rowPoint[1] = 2;
    r.values[0][43] = x44;
    r.values[1][43] = y44;
    return grading::GradingPointStoreNew(record);
  }

  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::DrawAttrsCurrent().size = 43;
    Line(10, 10, 40, 10);
    Line(40, 10, 40, 40);
    Line(40, 40, 10, 40);
    Line(10, 40, 10, 10);
    // The other half of the piece beyond the centre line x = 60.
    Line(80, 10, 110, 10);
    Line(110, 10, 110, 40);
    Line(110, 40, 80, 40);
    Line(80, 40, 80, 10);
    Line(60, 0, 60, 50);
    corner_ = GradingPoint({40, 10}, 0.5f, -0.25f);
    int16_t attrs[store::kAttrCount] = {200, 5, 11, 1, 0, 0};
    store::ElementScratchBuffers b;
    b.rec[0] = 25, b.rec[1] = 25;
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindPoint, attrs, b.rec, b.aux, &n), 0);
    GradingPoint({100, 70}, 1.0f, 1.0f);
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "grade", previous_);
  }

  // Menu-bar entries stand in the scripts as "{page group item}".
  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::MenuIdsPut(
        folders_.home, programrun::ScriptTextRead(kGrading / "e2e" / script));
    return ScriptTextRun(script, text, {home_ + "/patterns/grade.pan"}, 120);
  }

  std::string Data() const {
    return programrun::DefaultDataFolderOf(programrun::DataHomeOf(home_));
  }

  // The grading points of the pattern left open, in store order.
  std::vector<grading::GradingPointRecord> MarksRead() {
    std::vector<grading::GradingPointRecord> marks;
    if (!programrun::WorkFileLeftOpen(home_)) return marks;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind != store::kKindValueLabel) return;
      grading::GradingPointRecord r;
      display::ValueLabelDecode(1, sc.rec, sc.aux, &r);
      marks.push_back(r);
    });
    programrun::WorkFileLeftClose(home_);
    return marks;
  }

  // The piece saved as "front" and its marks placed onto the other half by
  // a script that zooms the view on the fitting panel after fit all: four
  // marks, the corner mark on (110, 10), the view zoomed.
  void PlacedOntoTheOtherHalfAndZoomed(const std::string& script) {
    Run("files-save.txt");
    Run(script);
    const std::vector<grading::GradingPointRecord> marks = MarksRead();
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_NEAR(marks[2].points[0].x, 110.0f, 1e-3);
    EXPECT_NEAR(marks[2].points[0].y, 10.0f, 1e-3);
    EXPECT_GT(ShotsDiffer("fitted.png", "fit-zoomed.png", {10, 90, 790, 640}), 500);
  }

  // The pixels of a rectangle that differ between two screenshots of the
  // run (-1 when they cannot be compared).
  int ShotsDiffer(const std::string& first, const std::string& second,
                  const platform::ui::Rect& area) const {
    const std::string work = programrun::WorkFolderOf(home_);
    const picturetest::Pixels a = picturetest::Crop(picturetest::Load(work + "/" + first), area);
    const picturetest::Pixels b = picturetest::Crop(picturetest::Load(work + "/" + second), area);
    if (a.at.size() != b.at.size()) return -1;
    int changed = 0;
    for (size_t i = 0; i < a.at.size(); ++i) changed += a.at[i] != b.at[i];
    return changed;
  }

  std::string home_;
  int16_t corner_ = 0;
};

// The pitch-file screen ("gpf", code 43): a new record of amounts stored
// from the value screen under the first free number 1, a second new record
// cancelled, the screen closed. The temporary pitch file of the data folder
// holds record 1 alone, stored in the current size 43.
TEST_F(GradingFilesEndToEnd, PitchScreenStoresANewRecord) {
  Run("files-pitch.txt");
  const std::string temp = Data() + "/$gptemp.gpt";
  ASSERT_TRUE(fs::exists(temp));
  const std::vector<std::string> py = PythonRead("pitch", temp);
  ASSERT_EQ(py.size(), 4u);
  EXPECT_EQ(py[0], "length 402804");
  EXPECT_EQ(py[1], "header 1 Pitch file 500 1 1");
  EXPECT_EQ(py[3].substr(0, 26), "record 1 amounts size 43 x");
  // What the user saw: the list with record 1, its amounts and size name.
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/pitch-list.png");
  const picturetest::Pixels screen = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
  EXPECT_GT(picturetest::Drawn(screen), 1000);
  picturetest::ExpectLikeReference(screen, "grading_files_pitch_list.png", 200);
}

// Saving ("ggsv", code 91): the piece boxed and named "front", a second box
// about the grading point with no outline (no group, still one of the 20
// attempts), the right button ends; the save form takes the name "front"
// and the title "Coat 2026" and writes "front.grn" into the data folder.
// Then the file is placed at (60, 10) in the same pattern ("ggpl", code 93):
// the four lines come again moved by (50, 0), the two marks too.
TEST_F(GradingFilesEndToEnd, SaveAGroupAndPlaceItAtAPoint) {
  const programrun::RunOutput saved = Run("files-save.txt");
  const std::string grn = Data() + "/front.grn";
  ASSERT_TRUE(fs::exists(grn)) << "no grading file";
  // The box names the file by its native path, not the drive form the
  // folder is kept in.
  EXPECT_NE(saved.log.find("box\tGrading file\tGrading file saved: " + grn + "\tOK"),
            std::string::npos)
      << saved.log;
  const std::vector<std::string> py = PythonRead("grn", grn);
  ASSERT_GE(py.size(), 5u);
  EXPECT_EQ(py[1], "flag 1");
  EXPECT_EQ(py[2].substr(0, 8), "groups 1");
  EXPECT_EQ(py[4].substr(0, 17), "group 1 [front] b");
  int lines = 0, gpoints = 0, points = 0;
  for (const std::string& l : py) {
    lines += l.rfind("  line 2 43,", 0) == 0 ? 1 : 0;
    gpoints += l.rfind("  gpoint 4 200,", 0) == 0 ? 1 : 0;
    points += l.rfind("  point 1 200,", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(gpoints, 1);
  EXPECT_EQ(points, 1);
  Run("files-place.txt");
  // What the user saw: the list with the drawing of "front" and its name
  // and title below it.
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/list.png");
  const picturetest::Pixels list = picturetest::Crop(whole, platform::ui::Rect{0, 90, 800, 700});
  EXPECT_GT(picturetest::Drawn(list), 1000);
  picturetest::ExpectLikeReference(list, "grading_files_list.png", 200);
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int placedLines = 0, moved = 0, marks = 0;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindLine) ++placedLines;
    // The piece's lines moved by (49.9, 0.1) from the click: x 59.9 or 89.9.
    if (kind == store::kKindLine && std::fabs(sc.rec[1] - 10.09f) < 0.1f && sc.rec[1] != 10.0f)
      ++moved;
    if ((kind == store::kKindValueLabel || kind == store::kKindPoint) &&
        sc.attrs[store::kAttrSize] == 200 && sc.rec[0] >= 59.5f && sc.rec[0] < 95.0f)
      ++marks;
  });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(placedLines, 13);
  EXPECT_GE(moved, 2);
  EXPECT_EQ(marks, 2);
}

// Loading onto picked elements ("gglo", code 92) with the reference-line
// option: the file's group is offered, the other half (80..110, 10..40) is
// boxed and the centre line picked. All targets lie on one side: no side
// point. The corner grading point lands on (110, 10) and its mirror across
// x = 60 on (10, 10) with its x amount negated; both are fitted.
TEST_F(GradingFilesEndToEnd, MarksOntoTheOtherHalfMirroredAndFitted) {
  Run("files-save.txt");
  Run("files-onto.txt");
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  std::vector<grading::GradingPointRecord> marks;
  std::vector<PointF> bases;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindValueLabel) {
      grading::GradingPointRecord r;
      display::ValueLabelDecode(1, sc.rec, sc.aux, &r);
      marks.push_back(r);
    }
    if (kind == store::kKindPoint && sc.attrs[store::kAttrSize] == 200)
      bases.push_back({sc.rec[0], sc.rec[1]});
  });
  programrun::WorkFileLeftClose(home_);
  // The corner point, the point without outline, the placed one fitted
  // onto the corner (110, 10) and its mirror at (10, 10).
  ASSERT_EQ(marks.size(), 4u);
  const grading::GradingPointRecord& placed = marks[2];
  EXPECT_NEAR(placed.points[0].x, 110.0f, 1e-3);
  EXPECT_NEAR(placed.points[0].y, 10.0f, 1e-3);
  EXPECT_FLOAT_EQ(placed.values[0][43], 0.5f);
  const grading::GradingPointRecord& mirrored = marks[3];
  EXPECT_NEAR(mirrored.points[0].x, 10.0f, 1e-3);
  EXPECT_NEAR(mirrored.points[0].y, 10.0f, 1e-3);
  EXPECT_FLOAT_EQ(mirrored.values[0][43], -0.5f);
  EXPECT_FLOAT_EQ(mirrored.values[1][43], -0.25f);
  // The pitch base point mapped from (25, 25) into the other half.
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_NEAR(bases[1].x, 95.0f, 1e-3);
  EXPECT_NEAR(bases[1].y, 25.0f, 1e-3);
  // What the user saw: the fitting panel over the target box with the
  // outline, the marks and the candidates.
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/fitting.png");
  const picturetest::Pixels view = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 780});
  EXPECT_GT(picturetest::Drawn(view), 1000);
  picturetest::ExpectLikeReference(view, "grading_files_fitting.png", 200);
}

// Escape while the group offered for placing follows the pointer stops the
// placing ("gglo", code 92): the group's outline is shown and goes, no box
// is asked for ("gfload1"), and the pattern keeps its two marks.
TEST_F(GradingFilesEndToEnd, EscapeAtTheOfferedGroupStopsThePlacing) {
  Run("files-save.txt");
  const programrun::RunOutput out = Run("files-onto-escape.txt");
  EXPECT_GT(ShotsDiffer("offered.png", "stopped.png", {10, 90, 790, 640}), 200);
  EXPECT_EQ(out.prompts.find("click two corners"), std::string::npos) << out.prompts;
  EXPECT_EQ(out.log.find("beep\t"), std::string::npos) << out.log;
  EXPECT_EQ(MarksRead().size(), 2u);
}

// A view command chosen on the fitting panel ("gglo", code 92): after fit
// all, Page Up with the factor 2 zooms the view about the target box, the
// marks are drawn again over it and the panel's End still ends the fitting
// with the mark on the corner (110, 10).
TEST_F(GradingFilesEndToEnd, AViewCommandRunsFromTheFittingPanel) {
  PlacedOntoTheOtherHalfAndZoomed("files-onto-zoom.txt");
}

// Menu-bar choices and keys while the group's outline follows the pointer
// and on the fitting panel: "Zoom by factor" runs there as its key Page Up
// does (in and out again during the drag, in on the panel), the key Page Up
// itself zooms in and out during the drag, "Undo" is refused, and the
// placing goes on to the same end as without them: four marks, the corner
// mark fitted onto (110, 10).
TEST_F(GradingFilesEndToEnd, MenuViewCommandsRunDuringTheDragAndOnTheFittingPanel) {
  PlacedOntoTheOtherHalfAndZoomed("files-onto-menu.txt");
  EXPECT_GT(ShotsDiffer("offered.png", "offered-zoomed.png", {10, 90, 790, 640}), 500);
  EXPECT_GT(ShotsDiffer("offered.png", "offered-keyed.png", {10, 90, 790, 640}), 500);
}

// Menu-bar choices while the pitch list waits: "Zoom by factor" zooms the
// pattern's view beside the list, "Undo" is refused, and the list goes on:
// the record made after them is stored.
TEST_F(GradingFilesEndToEnd, AMenuViewCommandRunsFromThePitchList) {
  Run("files-pitch-menu.txt");
  const std::vector<std::string> py = PythonRead("pitch", Data() + "/$gptemp.gpt");
  ASSERT_EQ(py.size(), 4u);
  EXPECT_EQ(py[1], "header 1 Pitch file 500 1 1");
  EXPECT_EQ(py[3].substr(0, 26), "record 1 amounts size 43 x");
  EXPECT_GT(ShotsDiffer("menu-before.png", "menu-zoomed.png", {10, 90, 380, 640}), 500);
}

// The pitch-file screen ("gpf", code 43) from the window: a formula record
// and two records of amounts made, the formula record edited, the list
// saved as "coat.gpt", record 2 deleted, "Go to" record 3, "coat" loaded
// back, and a view command (Page Up, factor 2) run from inside the list.
// Both files are read by Python's struct: the named file holds what was
// there at the save, the temporary file what was loaded from it.
TEST_F(GradingFilesEndToEnd, PitchRecordsMadeEditedSavedDeletedAndLoaded) {
  Run("files-pitch-records.txt");
  const std::string temp = Data() + "/$gptemp.gpt";
  std::string saved;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(home_))
    if (e.path().filename() == "coat.gpt") saved = e.path().string();
  ASSERT_FALSE(saved.empty()) << "no coat.gpt";
  for (const std::string& path : {saved, temp}) {
    SCOPED_TRACE(path);
    const std::vector<std::string> py = PythonRead("pitch", path);
    ASSERT_EQ(py.size(), 6u);
    EXPECT_EQ(py[0], "length 402804");
    EXPECT_EQ(py[1], "header 1 Pitch file 500 3 1");
    EXPECT_EQ(py[3], "record 1 formulas size 43 3 3 [5/4" + std::string(37, ' ') + "] [3/4" +
                         std::string(37, ' ') + "] rest zero");
    EXPECT_EQ(py[4], "record 2 amounts size 43 x  y ");
    EXPECT_EQ(py[5], "record 3 amounts size 43 x  y ");
  }
  const std::string work = programrun::WorkFolderOf(home_);
  // What the user saw: the three records beside the pattern, and the list
  // starting at record 3 after "Go to".
  const platform::ui::Rect list{390, 90, 786, 700};
  picturetest::ExpectLikeReference(
      picturetest::Crop(picturetest::Load(work + "/records.png"), list),
      "grading_files_pitch_records.png", 200);
  picturetest::ExpectLikeReference(picturetest::Crop(picturetest::Load(work + "/goto.png"), list),
                                   "grading_files_pitch_goto.png", 200);
  // The view command changed the pattern view and left the list up.
  EXPECT_GT(ShotsDiffer("loaded.png", "zoomed.png", {10, 90, 378, 700}), 500);
  picturetest::ExpectLikeReference(picturetest::Crop(picturetest::Load(work + "/zoomed.png"), list),
                                   "grading_files_pitch_loaded.png", 200);
}

// "Clear all" of the pitch screen's pull-down list, after a formula record
// and an amounts record were made: the temporary pitch file keeps its
// length and title, every record empty and none used; the list the user
// sees is empty.
TEST_F(GradingFilesEndToEnd, PitchClearAllEmptiesTheFileAndTheList) {
  Run("files-pitch-clear.txt");
  const std::vector<std::string> py = PythonRead("pitch", Data() + "/$gptemp.gpt");
  EXPECT_EQ(py, (std::vector<std::string>{"length 402804", "header 1 Pitch file 500 0 1",
                                          "headrest zero"}));
  const std::string work = programrun::WorkFolderOf(home_);
  // The two record lines went from the list.
  const platform::ui::Rect list{390, 90, 786, 700};
  EXPECT_GT(ShotsDiffer("filled.png", "cleared.png", {390, 140, 786, 220}), 200);
  picturetest::ExpectLikeReference(
      picturetest::Crop(picturetest::Load(work + "/cleared.png"), list),
      "grading_files_pitch_cleared.png", 200);
}

// Fitting one by one ("gglo", code 92, the fitting panel's second button):
// the mark placed on the corner (110, 10) is clicked, then the candidate at
// the corner (110, 40): the grading point moves there. "Reset all" after it
// puts the mark back on its home, where it was mapped to. The mirrored mark
// at (10, 10) lies outside the fitting view and stays.
TEST_F(GradingFilesEndToEnd, MarksFittedOneByOneAndReset) {
  struct Case {
    const char* script;
    PointF placed;
  };
  const Case cases[] = {{"files-onto-one.txt", {110, 40}}, {"files-onto-reset.txt", {110, 10}}};
  Run("files-save.txt");
  // Each run starts from the saved pattern: the marks of the one before are
  // not kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Run(c.script);
    const std::vector<grading::GradingPointRecord> marks = MarksRead();
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_NEAR(marks[2].points[0].x, c.placed.x, 1e-3);
    EXPECT_NEAR(marks[2].points[0].y, c.placed.y, 1e-3);
    EXPECT_FLOAT_EQ(marks[2].values[0][43], 0.5f);
    EXPECT_NEAR(marks[3].points[0].x, 10.0f, 1e-3);
    EXPECT_NEAR(marks[3].points[0].y, 10.0f, 1e-3);
  }
}

// A pitch record applied by number from the pitch-file screen ("gpf",
// "Apply"): the corner (40, 10) of the piece picked in the view beside the
// list gets a new point grading point with record 1's amounts (all 0) and
// its number as pitch number; the grading points already there keep theirs.
TEST_F(GradingFilesEndToEnd, APitchRecordIsAppliedByNumberToAPickedElement) {
  Run("files-pitch-apply.txt");
  const std::vector<grading::GradingPointRecord> marks = MarksRead();
  ASSERT_EQ(marks.size(), 3u);
  const grading::GradingPointRecord& made = marks[2];
  EXPECT_EQ(made.kind, grading::kGradingPoint);
  EXPECT_EQ(made.number, 1);
  EXPECT_NEAR(made.points[0].x, 40.0f, 1e-3);
  EXPECT_NEAR(made.points[0].y, 10.0f, 1e-3);
  EXPECT_FLOAT_EQ(made.values[0][43], 0.0f);
  EXPECT_FLOAT_EQ(made.values[1][43], 0.0f);
  EXPECT_EQ(marks[0].number, 0);
  EXPECT_FLOAT_EQ(marks[0].values[0][43], 0.5f);
}

}  // namespace
}  // namespace grading_files_e2e_cases
}  // namespace shell
