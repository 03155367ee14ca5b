// End-to-end runs of the grading-point commands of the Grading menu on a
// pattern made here: a line of size 43 and four grading points made in
// advance (an x control line, an area with its two rows, a y control line
// and a point), with the view showing (-5, -5) to (126, 84) and every size.
// The scripts of grading/tests/e2e click at measured pixels (world (x, y)
// lies at about pixel (78.5 + 5.3 x, 597.5 - 5.3 y)). What the runs leave
// is read with the store library, and the stored kind-4 records again by
// Python's struct from the layout as written down
// (grading/tests/oracle/records_reader.py).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "geometry/records.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/points/grading_point.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "grading/tests/check_item_test_support.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace grading_points_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

struct Point4 {
  int16_t number = 0, size = 0;
  std::vector<int16_t> counts;  // the count part as stored
  std::vector<float> coords;    // the coordinate part as stored
  grading::GradingPointRecord record;
};

class GradingPointsEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradingPointsEndToEnd() : ProgramRunTest("gradepts") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    PatternMake();
  }

  static int16_t PointMake(int16_t type, std::vector<PointF> p, std::vector<float> rows) {
    int16_t k = 0, pitch = 0, flags[2] = {type, 0};
    grading::GradingPointRecord record;
    grading::GradingRecordAccess(record, grading::kAccessInit, &k, nullptr, nullptr, flags,
                                 p.data(), static_cast<int16_t>(p.size()), &pitch);
    record.valuesPerRow = 100;
    char texts[80];
    std::memset(texts, ' ', sizeof texts);
    for (size_t r = 0; r < rows.size(); ++r) {
      float amounts[200] = {};
      amounts[43] = rows[r];
      amounts[41] = -rows[r];
      int16_t key = static_cast<int16_t>(r + 1);
      int16_t f[2] = {0, 0};
      grading::GradingRecordAccess(record, grading::kAccessInsert, &key, amounts, texts, f, nullptr,
                                   0, &pitch);
    }
    return grading::GradingPointStoreNew(record);
  }

  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::DrawAttrsCurrent().size = 43;
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers b;
    b.rec[0] = 10, b.rec[1] = 10, b.rec[2] = 40, b.rec[3] = 10;
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, b.rec, b.aux, &n), 0);
    line_ = n;
    attrs[0] = 44;
    b.rec[0] = 10, b.rec[1] = 12, b.rec[2] = 40, b.rec[3] = 12;
    ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, b.rec, b.aux, &n), 0);
    copy_ = n;
    xLine_ = PointMake(grading::kGradingXLine, {{10, 30}, {20, 32}, {30, 30}}, {});
    area_ = PointMake(grading::kGradingArea, {{50, 30}, {50, 20}, {60, 20}, {60, 30}, {50, 30}},
                      {1.0f, 0.5f});
    yLine_ = PointMake(grading::kGradingYLine, {{10, 50}, {10, 70}}, {});
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "grade", previous_);
  }

  // The default amounts of "$$grsryo.par": x 0.5 in size 44 and -0.5 in 42,
  // y 0.25 in size 44.
  void DefaultsWrite() {
    fs::create_directories(programrun::SettingsFolderOf(home_));
    float amounts[200] = {};
    amounts[43] = 0.5f;
    amounts[41] = -0.5f;
    amounts[143] = 0.25f;
    float increments[2] = {};
    int16_t marks[100] = {};
    const std::string path = programrun::SettingsFolderOf(home_) + "/$$grsryo.par";
    ASSERT_EQ(store::ParFileReadWrite(2, path.c_str(), amounts, 200, increments, 2, 4, marks, 100),
              0);
  }

  // The check sheet the formulas read ("$$temp.grn" in the data folder):
  // item W, 60 + 2 (s - 1) in every size s; and amounts shown as
  // differences at detail 2 ("$$gsasun.par").
  void SheetAndDetailWrite() {
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    t.itemCount = 1;
    t.sizeCount = 100;
    std::memcpy(t.tags[0], "W       ", 8);
    t.computeFlags[0] = 1;
    for (int s = 0; s < 100; ++s) {
      t.sizeFlags[s] = 1;
      t.values[0][s] = 60.0f + 2.0f * static_cast<float>(s);
    }
    const std::string data = programrun::DefaultDataFolderOf(programrun::DataHomeOf(home_));
    fs::create_directories(data);
    ASSERT_EQ(grading::CheckSheetFileIo(grading::kSheetWrite, grading::kSheetGrading, data.c_str(),
                                        "$$temp"),
              0);
    grading::CheckSheetClear(grading::kGradingSheet);
    fs::create_directories(programrun::SettingsFolderOf(home_));
    int16_t settings[2] = {2, 2};
    const std::string path = programrun::SettingsFolderOf(home_) + "/$$gsasun.par";
    ASSERT_EQ(store::ParFileReadWrite(2, path.c_str(), nullptr, 0, nullptr, 0, 0, settings, 2), 0);
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/grade.pan"}, 120);
  }

  std::vector<Point4> Points() {
    std::vector<Point4> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind != store::kKindValueLabel) return;
      Point4 p;
      p.number = n;
      p.size = sc.attrs[store::kAttrSize];
      const int rows = std::max<int16_t>(sc.aux[4], 0);
      int texts = 0;
      for (int r = 0; r < rows; ++r) texts += sc.aux[6 + 2 * rows + r];
      p.counts.assign(sc.aux, sc.aux + 6 + 3 * rows + (texts + 1) / 2);
      p.coords.assign(sc.rec, sc.rec + 2 * sc.aux[0] + rows * sc.aux[5]);
      display::ValueLabelDecode(1, sc.rec, sc.aux, &p.record);
      // Framed for the Python reader: the two parts with their lengths.
      const int countBytes = 12 + 6 * rows + texts;
      const int coordBytes = 4 * static_cast<int>(p.coords.size());
      std::ofstream f(home_ + "/point" + std::to_string(n) + ".bin", std::ios::binary);
      const uint16_t c = static_cast<uint16_t>(countBytes), d = static_cast<uint16_t>(coordBytes);
      f.write(reinterpret_cast<const char*>(&c), 2);
      f.write(reinterpret_cast<const char*>(sc.aux), countBytes);
      f.write(reinterpret_cast<const char*>(&d), 2);
      f.write(reinterpret_cast<const char*>(sc.rec), coordBytes);
      out.push_back(p);
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  std::vector<std::string> PythonPoint(int16_t n) {
    const std::string command = std::string("/usr/bin/python3 ") + kGrading.string() +
                                "/oracle/records_reader.py point " + home_ + "/point" +
                                std::to_string(n) + ".bin";
    return itemtest::CommandLines(command);
  }

  const Point4* Find(const std::vector<Point4>& all, int16_t number) {
    for (const Point4& p : all)
      if (p.number == number) return &p;
    return nullptr;
  }

  std::string home_;
  int16_t line_ = 0, copy_ = 0, xLine_ = 0, area_ = 0, yLine_ = 0;
};

// One control line of each type through the form, then a point
// grading point on the line (code 41) with the default amounts stored.
TEST_F(GradingPointsEndToEnd, ControlLinesAreaAndAPointOnALine) {
  DefaultsWrite();
  Run("points-make.txt");
  const std::vector<Point4> all = Points();
  std::vector<const Point4*> made;
  for (const Point4& p : all)
    if (p.number > yLine_) made.push_back(&p);
  ASSERT_EQ(made.size(), 5u);
  const int16_t types[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(made[static_cast<size_t>(i)]->record.kind, types[i]) << i;
    EXPECT_EQ(made[static_cast<size_t>(i)]->size, 200) << i;
  }
  EXPECT_EQ(made[0]->record.pointCount, 2);
  // The area's five corners from (70,20) and (85,5): top left first, closed.
  const grading::GradingPointRecord& area = made[3]->record;
  ASSERT_EQ(area.pointCount, 5);
  const PointF corners[5] = {{70, 20}, {70, 5}, {85, 5}, {85, 20}, {70, 20}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(area.points[i].x, corners[i].x, 0.2) << i;
    EXPECT_NEAR(area.points[i].y, corners[i].y, 0.2) << i;
  }
  EXPECT_EQ(area.rowCount, 0);
  const Point4& point = *made[4];
  EXPECT_EQ(point.record.pointCount, 1);
  EXPECT_NEAR(point.record.points[0].y, 10.0f, 1e-4) << "on the line";
  const std::vector<std::string> py = PythonPoint(point.number);
  ASSERT_GE(py.size(), 6u);
  EXPECT_EQ(py[0], "counts 1 5 0 0 2 100");
  EXPECT_EQ(py[1], "countlength 24 24");
  EXPECT_EQ(py[2], "row 1 key 1 flag 0 text []");
  EXPECT_EQ(py[3], "row 2 key 2 flag 0 text []");
  ASSERT_GE(py.size(), 8u);
  std::istringstream x(py[5].substr(10)), y(py[6].substr(10));
  std::vector<float> xs, ys;
  for (float v; x >> v;) xs.push_back(v);
  for (float v; y >> v;) ys.push_back(v);
  ASSERT_EQ(xs.size(), 100u);
  EXPECT_EQ(xs[43], 0.5f);
  EXPECT_EQ(xs[41], -0.5f);
  EXPECT_EQ(ys[43], 0.25f);
  EXPECT_EQ(py[7], "coordlength 808 808");
  // What the user saw: the value screen over the marks as it opened for the
  // new point (the default amounts of the first page), and the marks of
  // every type once the command ended, each with its row marks.
  for (const char* shot : {"make-screen.png", "make-done.png"}) {
    const picturetest::Pixels whole =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/" + shot);
    const picturetest::Pixels views = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
    EXPECT_GT(picturetest::Drawn(views), 1000) << shot;
    picturetest::ExpectLikeReference(views, std::string("grading_points_") + shot, 200);
  }
}

// Default amounts at both ends of a control line (code 21), and a row
// delete on an area (code 84), which takes both of its rows.
TEST_F(GradingPointsEndToEnd, DefaultAmountsAtBothEndsAndAnAreaRowDeleted) {
  DefaultsWrite();
  Run("points-amounts.txt");
  const std::vector<Point4> all = Points();
  const Point4* line = Find(all, xLine_);
  ASSERT_NE(line, nullptr);
  const grading::GradingPointRecord& r = line->record;
  ASSERT_EQ(r.rowCount, 2);
  EXPECT_EQ(r.rowPoint[0], 1) << "first position";
  EXPECT_EQ(r.rowPoint[1], 3) << "last position";
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(r.values[row][43], 0.5f) << row;
    EXPECT_EQ(r.values[row][41], -0.5f) << row;
    EXPECT_EQ(r.values[row][42], 0.0f) << row;
  }
  const std::vector<std::string> py = PythonPoint(xLine_);
  ASSERT_GE(py.size(), 4u);
  EXPECT_EQ(py[2], "row 1 key 1 flag 0 text []");
  EXPECT_EQ(py[3], "row 2 key 3 flag 0 text []");
  const Point4* area = Find(all, area_);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->record.rowCount, 0) << "both rows of the area gone";
  EXPECT_EQ(area->record.pointCount, 5);
  const Point4* y = Find(all, yLine_);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->record.rowCount, 0) << "not picked";
}

// A value screen left with the right button leaves the picks as they were:
// the next pick of the same command and the first pick of the next command
// find their grading points.
TEST_F(GradingPointsEndToEnd, PicksAfterTheValueScreenWasLeftWithTheRightButton) {
  DefaultsWrite();
  Run("points-after-screen.txt");
  const std::vector<Point4> all = Points();
  for (const int16_t line : {xLine_, yLine_}) {
    const Point4* p = Find(all, line);
    ASSERT_NE(p, nullptr) << line;
    ASSERT_EQ(p->record.rowCount, 2) << "both ends of " << line;
    EXPECT_EQ(p->record.values[0][43], 0.5f) << line;
  }
  const Point4* area = Find(all, area_);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->record.rowCount, 0) << "the next command's pick found the area";
}

// Marks deleted at a point (code 83) and in a box (code 82), each ended by
// the right button, and "no" to deleting every mark (code 81); the marks
// elsewhere and the pattern stay.
TEST_F(GradingPointsEndToEnd, MarksDeletedAtAPointAndInABox) {
  Run("points-delete.txt");
  const std::vector<Point4> all = Points();
  EXPECT_EQ(Find(all, yLine_), nullptr) << "deleted at its point";
  EXPECT_EQ(Find(all, xLine_), nullptr) << "deleted in the box";
  ASSERT_NE(Find(all, area_), nullptr);
  EXPECT_EQ(all.size(), 1u);
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int16_t kind = 0, size = 0, master = 0;
  EXPECT_EQ(store::ElementKindOf(line_, &kind, &size, &master), 0) << "the pattern stays";
  programrun::WorkFileLeftClose(home_);
}

// The value screen editing an area's rows (code 31), as the user sees it;
// left with the right button, it changes nothing.
TEST_F(GradingPointsEndToEnd, TheValueScreenEditsAnAreasRows) {
  Run("points-edit-area.txt");
  const std::vector<Point4> all = Points();
  const Point4* area = Find(all, area_);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->record.rowCount, 2);
  EXPECT_EQ(area->record.values[0][43], 1.0f);
  EXPECT_EQ(area->record.values[0][41], -1.0f);
  EXPECT_EQ(area->record.values[1][43], 0.5f);
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/edit-area.png");
  const picturetest::Pixels views = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
  picturetest::ExpectLikeReference(views, "grading_points_edit_area.png", 200);
}

// A formula row "W/2" at both ends of the x control line (code 22), read
// from the check sheet's item W and drawn per size as differences at
// detail 2; default amounts on the y and a new oblique control line, a
// point grading point on the line: labelled marks of every type.
TEST_F(GradingPointsEndToEnd, FormulaRowsAndLabelledMarksOfEveryType) {
  DefaultsWrite();
  SheetAndDetailWrite();
  Run("points-formula.txt");
  const std::vector<Point4> all = Points();
  const Point4* x = Find(all, xLine_);
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->record.rowCount, 2);
  EXPECT_EQ(x->record.rowPoint[0], 1);
  EXPECT_EQ(x->record.rowPoint[1], 3);
  const std::vector<std::string> py = PythonPoint(xLine_);
  ASSERT_GE(py.size(), 4u);
  EXPECT_EQ(py[2], "row 1 key 1 flag 1 text [W/2]");
  EXPECT_EQ(py[3], "row 2 key 3 flag 1 text [W/2]");
  const Point4* y = Find(all, yLine_);
  ASSERT_NE(y, nullptr);
  ASSERT_EQ(y->record.rowCount, 2);
  EXPECT_EQ(y->record.values[0][43], 0.5f);
  std::vector<int16_t> types;
  for (const Point4& p : all)
    if (p.number > yLine_) types.push_back(p.record.kind);
  EXPECT_EQ(types, (std::vector<int16_t>{3, 5})) << "the oblique line, then the point";
  for (const Point4& p : all) {
    if (p.number > yLine_) {
      EXPECT_EQ(p.record.rowCount, 2) << p.number;
    }
  }
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/formula-labels.png");
  // Detail 2 works the formula out for each of the 100 sizes: a column of
  // 100 amounts down the window beside the line's first position, where
  // detail 1 would write the formula once.
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(whole, platform::ui::Rect{100, 110, 128, 700})),
            400);
  const picturetest::Pixels views = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
  picturetest::ExpectLikeReference(views, "grading_points_labels.png", 200);
}

// The value screen's upward fill (code 31 on the area): paged on to sizes
// 38 to 46, size 44 unmarked and 46 marked, an x increment of 0.5: sizes
// 44 to 46 take 0.5, 1.0 and 1.5, the current size and those beyond the
// mark 0; the lower side and the y row stay.
TEST_F(GradingPointsEndToEnd, TheValueScreenFillsARowUpward) {
  Run("points-fill.txt");
  const std::vector<Point4> all = Points();
  const Point4* area = Find(all, area_);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->record.rowCount, 2);
  std::vector<float> expected(100, 0.0f);
  expected[41] = -1.0f;
  expected[43] = 0.5f;
  expected[44] = 1.0f;
  expected[45] = 1.5f;
  EXPECT_EQ(std::vector<float>(area->record.values[0], area->record.values[0] + 100), expected);
  EXPECT_EQ(area->record.values[1][43], 0.5f);
  EXPECT_EQ(area->record.values[1][41], -0.5f);
  const std::vector<std::string> py = PythonPoint(area_);
  const std::string row1 = "amounts 1 ";
  const auto line = std::find_if(py.begin(), py.end(), [&](const std::string& l) {
    return l.compare(0, row1.size(), row1) == 0;
  });
  ASSERT_NE(line, py.end());
  std::istringstream in(line->substr(row1.size()));
  std::vector<float> read;
  for (float v; in >> v;) read.push_back(v);
  EXPECT_EQ(read, expected);
}

// The sums of the area's rows, picked (code 32) and boxed (code 33), and
// the x control line's row shown (code 73) change nothing; spread over two
// x control lines (code 34), the line's amounts are halved on each and the
// line itself goes.
TEST_F(GradingPointsEndToEnd, SumsShownAndALineSpreadOverTwo) {
  DefaultsWrite();
  Run("points-sum-spread.txt");
  const std::vector<Point4> all = Points();
  const Point4* area = Find(all, area_);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->record.rowCount, 2);
  EXPECT_EQ(area->record.values[0][43], 1.0f);
  EXPECT_EQ(Find(all, xLine_), nullptr) << "spread, and not among the lines picked";
  std::vector<const Point4*> lines;
  for (const Point4& p : all)
    if (p.number > yLine_) lines.push_back(&p);
  ASSERT_EQ(lines.size(), 2u);
  const float ys[2] = {60.0f, 70.0f};
  for (size_t i = 0; i < 2; ++i) {
    const grading::GradingPointRecord& r = lines[i]->record;
    EXPECT_EQ(r.kind, 1);
    ASSERT_EQ(r.pointCount, 2) << i;
    EXPECT_NEAR(r.points[0].x, 60.0f, 0.4f) << "not reversed";
    EXPECT_NEAR(r.points[0].y, ys[i], 0.4f);
    ASSERT_EQ(r.rowCount, 2);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(r.values[row][43], 0.25f) << i << row;
      EXPECT_EQ(r.values[row][41], -0.25f) << i << row;
    }
    const std::vector<std::string> py = PythonPoint(lines[i]->number);
    ASSERT_GE(py.size(), 4u);
    EXPECT_EQ(py[2], "row 1 key 1 flag 0 text []");
    EXPECT_EQ(py[3], "row 2 key 2 flag 0 text []") << "the last position's key";
  }
  // As reviewed: the sums of the area's two rows from the box (1 and -1 in
  // x, 0.5 and -0.5 in y at sizes 44 and 42), and the line's row shown
  // with "One row at both ends".
  for (const char* shot : {"sum-box.png", "show-row.png"}) {
    const picturetest::Pixels whole =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/" + shot);
    const picturetest::Pixels views = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
    picturetest::ExpectLikeReference(views, std::string("grading_points_") + shot, 200);
  }
}

// Pitch base points clicked (code 51), one moved (52) and one deleted (53);
// point grading points with the default amounts (code 40: numbers, flag 0)
// at the line ends nearest the picks, one of them deleted again (45).
TEST_F(GradingPointsEndToEnd, PitchBasePointsAndPointGradingPoints) {
  DefaultsWrite();
  Run("points-pitch.txt");
  std::vector<const Point4*> made;
  const std::vector<Point4> all = Points();
  for (const Point4& p : all)
    if (p.number > yLine_) made.push_back(&p);
  const PointF at[2] = {{10, 10}, {40, 12}};
  ASSERT_EQ(made.size(), 2u) << "the point at (40,10) deleted";
  for (size_t i = 0; i < 2; ++i) {
    const grading::GradingPointRecord& r = made[i]->record;
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(r.points[0].x, at[i].x) << i;
    EXPECT_EQ(r.points[0].y, at[i].y) << i;
    ASSERT_EQ(r.rowCount, 2);
    EXPECT_EQ(r.values[0][43], 0.5f);
    EXPECT_EQ(r.values[1][43], 0.25f);
    const std::vector<std::string> py = PythonPoint(made[i]->number);
    ASSERT_GE(py.size(), 4u);
    EXPECT_EQ(py[2], "row 1 key 1 flag 0 text []") << "numbers, not a flag of -1";
    EXPECT_EQ(py[3], "row 2 key 2 flag 0 text []");
  }
  // The pitch base points: point elements of size 200, mark kind 11,
  // colour 5; the first moved to (100,40), the second gone.
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  std::vector<PointF> bases;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind != store::kKindPoint || sc.attrs[store::kAttrSize] != 200) return;
    EXPECT_EQ(sc.attrs[store::kAttrPenKind], 11);
    EXPECT_EQ(sc.attrs[store::kAttrColour], 5);
    bases.push_back(PointF{sc.rec[0], sc.rec[1]});
  });
  programrun::WorkFileLeftClose(home_);
  ASSERT_EQ(bases.size(), 1u);
  EXPECT_NEAR(bases[0].x, 100.0f, 0.4f);
  EXPECT_NEAR(bases[0].y, 40.0f, 0.4f);
}

// Every mark deleted (code 81) for an answer beginning with "y" or "Y".
TEST_F(GradingPointsEndToEnd, EveryMarkDeletedForYes) {
  Run("points-delete-all.txt");
  EXPECT_TRUE(Points().empty());
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int16_t kind = 0, size = 0, master = 0;
  EXPECT_EQ(store::ElementKindOf(line_, &kind, &size, &master), 0) << "the pattern stays";
  EXPECT_EQ(store::ElementKindOf(copy_, &kind, &size, &master), 0);
  programrun::WorkFileLeftClose(home_);
}

// The mark level, the size-difference settings and the size colours are
// kept in their parameter files; "gdcpy" deletes every graded copy of
// another size and keeps the grading marks.
TEST_F(GradingPointsEndToEnd, LevelsDifferencesColoursAndDeletions) {
  Run("points-settings.txt");
  const std::string settings = programrun::SettingsFolderOf(home_);
  auto shorts = [&](const std::string& name) {
    std::ifstream in(settings + "/" + name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  };
  EXPECT_EQ(shorts("$$cutdsp.par"), (std::vector<int16_t>{2}));
  EXPECT_EQ(shorts("$$gsasun.par"), (std::vector<int16_t>{2, 3})) << "differences, detail 3";
  const std::vector<int16_t> colours = shorts("$$scolor.par");
  ASSERT_EQ(colours.size(), 107u);
  EXPECT_EQ(colours[0], 13);
  EXPECT_EQ(colours[42], 2) << "size 43";
  EXPECT_EQ(colours[43], 5) << "size 44";
  EXPECT_EQ(colours[99], 13);
  EXPECT_EQ(colours[106], 2) << "elements drawn in their size's colour";
  // The window after the form: the line of size 43 in size colour 2, that
  // of size 44 in size colour 5 (drawn as element colours 10 and 13).
  const picturetest::Pixels whole =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/settings-sizecolours.png");
  const picturetest::Pixels views = picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
  auto count = [&](platform::ui::ColorRef c) {
    return std::count(views.at.begin(), views.at.end(), c);
  };
  EXPECT_GT(count(display::PaletteColour(2 + 16)), 100) << "size 43's colour";
  EXPECT_GT(count(display::PaletteColour(5 + 16)), 100) << "size 44's colour";
  picturetest::ExpectLikeReference(views, "grading_points_size_colours.png", 200);
  EXPECT_EQ(Points().size(), 3u) << "the grading marks stay";
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int16_t kind = 0, size = 0, master = 0;
  EXPECT_EQ(store::ElementKindOf(line_, &kind, &size, &master), 0) << "the current size stays";
  EXPECT_NE(store::ElementKindOf(copy_, &kind, &size, &master), 0) << "size 44 deleted";
  programrun::WorkFileLeftClose(home_);
}

// A point grading point with two formulas (code 42), then moved as pitch
// data (codes 44 and 54, the new position in input mode 2) and copied
// (codes 46 and 56) onto new points at pattern elements' ends.
TEST_F(GradingPointsEndToEnd, PointFormulasMovedAndCopiedAsPitchData) {
  DefaultsWrite();
  const programrun::RunOutput out = Run("points-point-formulas.txt");
  // Input mode 2 names its point command before the prompt; a click there
  // ran it on the line, whose end became the new position.
  size_t modeTwo = 0;
  for (size_t at = out.prompts.find(">pdClick the new position"); at != std::string::npos;
       at = out.prompts.find(">pdClick the new position", at + 1))
    ++modeTwo;
  EXPECT_EQ(modeTwo, 2u) << out.prompts;
  std::vector<const Point4*> made;
  const std::vector<Point4> all = Points();
  for (const Point4& p : all)
    if (p.number > yLine_) made.push_back(&p);
  ASSERT_EQ(made.size(), 3u);
  // The moved point, then the copies at the ends of the lines of sizes 43
  // and 44.
  const PointF at[3] = {{10, 12}, {40, 10}, {40, 12}};
  for (size_t i = 0; i < 3; ++i) {
    const grading::GradingPointRecord& r = made[i]->record;
    EXPECT_EQ(r.kind, 5) << i;
    EXPECT_EQ(made[i]->size, 200) << i;
    ASSERT_EQ(r.pointCount, 1) << i;
    EXPECT_EQ(r.points[0].x, at[i].x) << i;
    EXPECT_EQ(r.points[0].y, at[i].y) << i;
    const std::vector<std::string> py = PythonPoint(made[i]->number);
    ASSERT_GE(py.size(), 4u) << i;
    EXPECT_EQ(py[2], "row 1 key 1 flag 1 text [W/2]") << i;
    EXPECT_EQ(py[3], "row 2 key 2 flag 1 text [W/4]") << i;
  }
  EXPECT_EQ(Find(all, area_)->record.rowCount, 2) << "the area keeps its rows";
}

}  // namespace
}  // namespace grading_points_e2e_cases
}  // namespace shell
