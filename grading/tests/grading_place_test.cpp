// Placing a grading file: the mapping of marks into the target box, the
// fitting tables, the target box and its side point, mirroring grading
// points and making control lines symmetric, and the file placed at a
// point or onto picked elements, with the test input answering as the
// user would. The numbers are worked out by hand from the rules.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/input/drag_input.h"
#include "display/value_codes.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/tests/point_record.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/files/grading_file.h"
#include "grading/files/grading_file_screens.h"
#include "grading/files/grading_place.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;
using geometry::PointF;
using grading::GradingPointRecord;
using store::ValueHandle;

class GradingPlaceTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    files::DeviceFolderSet(files::kSystemFolder, fs::current_path().string());
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 5;
    store::DrawAttrsCurrent().size = 3;
    grading::GradingFileClear(w_);
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return platform::ui::IDOK;
    };
    input_.Install();
  }
  void TearDown() override {
    display::DragInputSourceSet(nullptr);
    store::MacroState().mode = store::kMacroOff;
    input_.Uninstall();
    grading::GradingFileClear(w_);
    grading::CheckSheetClear(grading::kGradingSheet);
    files::DeviceFolderSet(files::kSystemFolder, "");
    WorkValueTest::TearDown();
  }
  // The grading file "half": one group "half" with the box 0..10 x 0..20,
  // element 1 as its outline and the marks given.
  void HalfFileWrite(const std::vector<int16_t>& marks) {
    grading::GradingFileSet& w = w_;
    w.groupCount = 1;
    const float box[4] = {0, 0, 10, 20};
    std::copy(box, box + 4, w.box);
    std::copy(box, box + 4, w.groups[0].box);
    std::memcpy(w.groups[0].name, "half", 4);
    w.elements[0] = {1};
    w.marks[0] = marks;
    ASSERT_EQ(
        grading::GradingFileIo(w_, grading::kGradingFileWrite, files::DataFolder().c_str(), "half"),
        0);
  }
  static int16_t Store(int16_t kind, int16_t size, std::vector<float> rec,
                       std::vector<int16_t> aux = {}, int16_t pen = 1) {
    int16_t attrs[store::kAttrCount] = {size, 2, pen, 1, 0, 0};
    rec.resize(store::kElementRecFloats);
    aux.resize(store::kElementAuxShorts);
    int16_t number = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &number), 0);
    return number;
  }
  // A grading point of the type at the positions with rows (key, x-or-only
  // amounts 1..5 times the factor, or a formula text when given).
  struct Row {
    int16_t key;
    float factor;
    const char* formula;
  };
  static int16_t Point(int16_t type, const std::vector<PointF>& at, const std::vector<Row>& rows) {
    int16_t k = 1, pitch = 0, flags[2] = {type, 0};
    grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInit, &k, nullptr,
                                 nullptr, flags, at.data(), static_cast<int16_t>(at.size()),
                                 &pitch);
    GradingPointRecord& r = gradingtest::PointRecord();
    r.rowCount = static_cast<int16_t>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      r.rowPoint[i] = rows[i].key;
      if (rows[i].formula != nullptr) {
        r.rowFlag[i] = 1;
        r.rowTextLength[i] = static_cast<int16_t>(std::strlen(rows[i].formula));
        std::memcpy(r.rowText[i], rows[i].formula, std::strlen(rows[i].formula));
      }
      for (int s = 0; s < 5; ++s) r.values[i][s] = rows[i].factor * static_cast<float>(s + 1);
    }
    return grading::GradingPointStoreNew(gradingtest::PointRecord());
  }
  static GradingPointRecord Load(int16_t element) {
    EXPECT_EQ(grading::GradingPointLoad(element, gradingtest::PointRecord()), grading::kPointRead);
    return gradingtest::PointRecord();
  }
  static std::vector<int16_t> Live(int16_t kind) {
    std::vector<int16_t> out;
    for (int16_t e = 1; e <= store::WorkFileSlot(1).elementCount; ++e) {
      int16_t k = 0, size = 0, master = 0;
      if (store::ElementKindOf(e, &k, &size, &master) == 0 && k == kind) out.push_back(e);
    }
    return out;
  }
  static grading::ReferenceLine Line(PointF a, PointF b, PointF side) {
    grading::ReferenceLine l;
    l.set = true;
    l.a = a;
    l.b = b;
    l.side = side;
    return l;
  }
  static ValueHandle Points(const std::vector<PointF>& points) {
    ValueHandle list{};
    for (const PointF& p : points)
      list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
    return list;
  }

  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
  // The grading file a test writes, reads and places.
  grading::GradingFileSet w_;
  // The fitting of the group a test places by hand.
  grading::GradingFitTables fit_;
};

TEST_F(GradingPlaceTest, MarksAreMappedIntoTheTargetBoxAndOutsidersKeepTheirDistance) {
  const float group[4] = {0, 0, 10, 10}, target[4] = {100, 0, 120, 5};
  struct Case {
    PointF from, to;
  };
  const Case cases[] = {
      {{5, 5}, {110, 2.5f}},  // inside: scaled by 2 in x, 0.5 in y
      {{10, 10}, {120, 5}},   // on the edge: on the target's edge
      {{0, 4}, {100, 2}},     // on the left edge
      {{12, -1}, {122, -1}},  // outside right and below: 2 and 1 beyond
      {{-3, 14}, {97, 9}},    // outside left and above: 3 and 4 beyond
  };
  for (const Case& c : cases) {
    const PointF p = grading::GroupPointMap(c.from, group, target);
    EXPECT_FLOAT_EQ(p.x, c.to.x) << c.from.x << "," << c.from.y;
    EXPECT_FLOAT_EQ(p.y, c.to.y) << c.from.x << "," << c.from.y;
  }
}

TEST_F(GradingPlaceTest, FittingTablesRefuseNearPointsAndTheFirstOfEqualDistancesWins) {
  PointF p{0, 0}, q{0.04f, 0}, r{4, 0}, s{-4, 0}, t{3.5f, 0};
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &p), 1);
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &q), -1);
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &r), 2);
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &s), 3);
  // (0, 0) is 4 from both r and s: r was added first.
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitNearest, grading::kFitCandidates, 0, &p),
            1);
  PointF mid{0, 3};
  EXPECT_EQ(
      grading::GradingFitPoints(fit_, grading::kFitNearWithin, grading::kFitCandidates, 0, &mid),
      1);
  PointF far{0, 3.1f};
  EXPECT_EQ(
      grading::GradingFitPoints(fit_, grading::kFitNearWithin, grading::kFitCandidates, 0, &far),
      0);
  PointF tie{0, 4};  // 4 from p, 5.66 from r and s
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitNearest, grading::kFitCandidates, 0, &tie),
            1);
  PointF between{0, 0};
  grading::GradingFitPoints(fit_, grading::kFitEmpty, 0, 0, nullptr);
  grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &r);
  grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &s);
  EXPECT_EQ(
      grading::GradingFitPoints(fit_, grading::kFitNearest, grading::kFitCandidates, 0, &between),
      1);
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitGet, grading::kFitCandidates, 3, &t), -1);
  // At most 200 points.
  grading::GradingFitPoints(fit_, grading::kFitEmpty, 0, 0, nullptr);
  for (int i = 0; i < 200; ++i) {
    PointF n{static_cast<float>(i), 0};
    ASSERT_EQ(grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &n),
              i + 1);
  }
  PointF extra{0, 50};
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &extra),
            -1);
}

TEST_F(GradingPlaceTest, FitAllMovesMarksHomeThenOntoTheNearestCandidateWithinThree) {
  const int16_t a = Point(grading::kGradingPoint, {{10, 10}}, {{1, 1, nullptr}, {2, 1, nullptr}});
  const int16_t b = Point(grading::kGradingPoint, {{30, 10}}, {{1, 1, nullptr}, {2, 1, nullptr}});
  PointF ha{10, 10}, hb{30, 10};
  grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitMarks, 0, &ha, a);
  grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitMarks, 0, &hb, b);
  PointF c1{12, 11}, c2{40, 10};
  grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &c1);
  grading::GradingFitPoints(fit_, grading::kFitAdd, grading::kFitCandidates, 0, &c2);
  grading::GradingFitAll(fit_, true);
  // a is 2.24 from (12, 11): moved there; b is 10 from (40, 10): stays home.
  EXPECT_FLOAT_EQ(Load(a).points[0].x, 12.0f);
  EXPECT_FLOAT_EQ(Load(a).points[0].y, 11.0f);
  EXPECT_FLOAT_EQ(Load(b).points[0].x, 30.0f);
  grading::GradingFitOne(fit_, 2, 2);
  EXPECT_FLOAT_EQ(Load(b).points[0].x, 40.0f);
  grading::GradingFitAll(fit_, false);
  EXPECT_FLOAT_EQ(Load(a).points[0].x, 10.0f);
  EXPECT_FLOAT_EQ(Load(b).points[0].x, 30.0f);
}

TEST_F(GradingPlaceTest, APointMirroredNegatesTheRowAcrossTheLine) {
  const grading::ReferenceLine vertical = Line({50, 0}, {50, 20}, {60, 5});
  const grading::ReferenceLine horizontal = Line({0, 50}, {20, 50}, {5, 60});
  // Vertical line: the x row changes sign; a formula is wrapped.
  GradingPointRecord out;
  const int16_t amounts =
      Point(grading::kGradingPoint, {{40, 10}}, {{1, 1, nullptr}, {2, 2, nullptr}});
  ASSERT_EQ(grading::GradingPointMirror(amounts, vertical, out), grading::kMirrorNew);
  EXPECT_FLOAT_EQ(out.points[0].x, 60.0f);
  EXPECT_FLOAT_EQ(out.points[0].y, 10.0f);
  EXPECT_FLOAT_EQ(out.values[0][2], -3.0f);
  EXPECT_FLOAT_EQ(out.values[1][2], 6.0f);
  const int16_t formula =
      Point(grading::kGradingPoint, {{40, 10}}, {{1, 1, "W1*2"}, {2, 2, nullptr}});
  ASSERT_EQ(grading::GradingPointMirror(formula, vertical, out), grading::kMirrorNew);
  EXPECT_EQ(std::string(out.rowText[0], static_cast<size_t>(out.rowTextLength[0])), "-(W1*2)");
  EXPECT_FLOAT_EQ(out.values[1][2], 6.0f);
  // Horizontal line: the y row.
  ASSERT_EQ(grading::GradingPointMirror(amounts, horizontal, out), grading::kMirrorNew);
  EXPECT_FLOAT_EQ(out.points[0].y, 90.0f);
  EXPECT_FLOAT_EQ(out.values[0][2], 3.0f);
  EXPECT_FLOAT_EQ(out.values[1][2], -6.0f);
  // A formula of 38 characters cannot take the brackets: left unmirrored
  // and the user told.
  const std::string long38(38, 'A');
  const int16_t longer =
      Point(grading::kGradingPoint, {{40, 10}}, {{1, 1, long38.c_str()}, {2, 2, nullptr}});
  EXPECT_EQ(grading::GradingPointMirror(longer, vertical, out), grading::kMirrorNone);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find(long38), std::string::npos);
  const std::string long37(37, 'B');
  const int16_t fits =
      Point(grading::kGradingPoint, {{40, 10}}, {{1, 1, long37.c_str()}, {2, 2, nullptr}});
  ASSERT_EQ(grading::GradingPointMirror(fits, vertical, out), grading::kMirrorNew);
  EXPECT_EQ(out.rowTextLength[0], 40);
}

TEST_F(GradingPlaceTest, AControlLineAcrossTheReferenceLineIsMadeSymmetric) {
  // Reference line y = 0, side point above. Positions (1,6) (2,4) (3,2)
  // above, (4,-2) below: the run is the first three, ending nearest the
  // line; the segment (3,2)-(4,-2) crosses at (3.5, 0).
  const grading::ReferenceLine line = Line({-10, 0}, {10, 0}, {0, 10});
  const std::vector<PointF> at = {{1, 6}, {2, 4}, {3, 2}, {4, -2}};
  GradingPointRecord out;
  // Uniform: two equal rows keyed 1 and 4; the second goes to the last
  // position.
  const int16_t uniform = Point(grading::kGradingXLine, at, {{1, 1, nullptr}, {4, 1, nullptr}});
  ASSERT_EQ(grading::GradingPointMirror(uniform, line, out), grading::kMirrorRewrite);
  const std::vector<PointF> expected = {{1, 6},  {2, 4},  {3, 2}, {3.5f, 0},
                                        {3, -2}, {2, -4}, {1, -6}};
  ASSERT_EQ(out.pointCount, 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(out.points[i].x, expected[static_cast<size_t>(i)].x, 1e-4) << i;
    EXPECT_NEAR(out.points[i].y, expected[static_cast<size_t>(i)].y, 1e-4) << i;
  }
  ASSERT_EQ(out.rowCount, 2);
  EXPECT_EQ(out.rowPoint[0], 1);
  EXPECT_EQ(out.rowPoint[1], 7);
  // Not uniform: rows 1, 2 and 4; the fourth is re-keyed to the crossing
  // (4), rows 1 and 2 are copied onto their mirrors 7 and 6.
  const int16_t rows =
      Point(grading::kGradingXLine, at, {{1, 1, nullptr}, {2, 2, nullptr}, {4, 3, nullptr}});
  ASSERT_EQ(grading::GradingPointMirror(rows, line, out), grading::kMirrorRewrite);
  ASSERT_EQ(out.rowCount, 5);
  const int16_t keys[5] = {1, 2, 4, 6, 7};
  const float factors[5] = {1, 2, 3, 2, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out.rowPoint[i], keys[i]) << i;
    EXPECT_FLOAT_EQ(out.values[i][0], factors[i]) << i;
  }
  // A y line across a horizontal line is not a crossing line: it is
  // mirrored as a whole, its amounts kept.
  const int16_t yline = Point(grading::kGradingYLine, at, {{1, 1, nullptr}, {4, 1, nullptr}});
  ASSERT_EQ(grading::GradingPointMirror(yline, line, out), grading::kMirrorNew);
  EXPECT_FLOAT_EQ(out.points[0].y, -6.0f);
  EXPECT_FLOAT_EQ(out.values[0][0], 1.0f);
  // Eight positions on the side of the side point: refused.
  std::vector<PointF> eight;
  for (int i = 0; i < 8; ++i)
    eight.push_back({static_cast<float>(i), 9.0f - static_cast<float>(i)});
  eight.push_back({9, -1});
  const int16_t longRun = Point(grading::kGradingXLine, eight, {{1, 1, nullptr}, {9, 1, nullptr}});
  EXPECT_EQ(grading::GradingPointMirror(longRun, line, out), grading::kMirrorNone);
}

TEST_F(GradingPlaceTest, TargetBoxAsksASidePointOnlyWhenTheTargetsLieOnBothSides) {
  const int16_t left = Store(store::kKindLine, 3, {0, 0, 8, 20});
  const int16_t leftOn = Store(store::kKindLine, 3, {8, 0, 10, 20});
  const int16_t right = Store(store::kKindLine, 3, {20, 0, 30, 20});
  const int16_t rightOn = Store(store::kKindLine, 3, {10, 0, 12, 20});
  const int16_t arc = Store(store::kKindArc, 3, {5, 5, 1, 0, 360});
  const int16_t polyline = Store(store::kKindPolyline, 3, {1, 1, 2, 2}, {2});
  const int16_t reference = Store(store::kKindLine, 3, {10, -5, 10, 30});
  geometry::LineEq e{};
  geometry::LineEqFromPoints({10, -5}, {10, 30}, e);
  const bool leftPositive = geometry::LineEqSignedDistance({0, 0}, e) > 0.0f;
  int asked = 0;
  input_.point = [&](const char*, int16_t) {
    ++asked;
    return Points({{25, 10}});
  };
  float box[4] = {};
  grading::ReferenceLine line;
  // Both sides: the side point is asked; its side's box, extended by the
  // reference line's ends (10, -5) and (10, 30).
  ASSERT_EQ(grading::GradingFileTargetBox(fit_, "g", {left, right}, reference, box, &line), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FLOAT_EQ(box[0], 10.0f);
  EXPECT_FLOAT_EQ(box[1], -5.0f);
  EXPECT_FLOAT_EQ(box[2], 30.0f);
  EXPECT_FLOAT_EQ(box[3], 30.0f);
  EXPECT_FLOAT_EQ(line.side.x, 25.0f);
  // The positive side with corners on the line (they count positive): no
  // question; the positive box, its lower-left corner the side point.
  grading::GradingFitPoints(fit_, grading::kFitEmpty, 0, 0, nullptr);
  const std::vector<int16_t> positive =
      leftPositive ? std::vector<int16_t>{left, leftOn} : std::vector<int16_t>{right, rightOn};
  ASSERT_EQ(grading::GradingFileTargetBox(fit_, "g", positive, reference, box, &line), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FLOAT_EQ(box[0], leftPositive ? 0.0f : 10.0f);
  EXPECT_FLOAT_EQ(box[2], leftPositive ? 10.0f : 30.0f);
  EXPECT_FLOAT_EQ(line.side.x, box[0]);
  EXPECT_FLOAT_EQ(line.side.y, 0.0f);
  // The negative side only: its upper-right corner is the side point.
  const std::vector<int16_t> negative =
      leftPositive ? std::vector<int16_t>{right} : std::vector<int16_t>{left};
  ASSERT_EQ(grading::GradingFileTargetBox(fit_, "g", negative, reference, box, &line), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_FLOAT_EQ(line.side.x, box[2]);
  EXPECT_FLOAT_EQ(line.side.y, 20.0f);
  // Without a reference: the union of the extents. Candidates: a line's
  // two ends, an arc's centre; a polyline gives none.
  grading::GradingFitPoints(fit_, grading::kFitEmpty, 0, 0, nullptr);
  ASSERT_EQ(grading::GradingFileTargetBox(fit_, "g", {rightOn, arc, polyline}, 0, box, &line), 0);
  EXPECT_FALSE(line.set);
  EXPECT_FLOAT_EQ(box[0], 1.0f);
  EXPECT_FLOAT_EQ(box[2], 12.0f);
  PointF p{};
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitGet, grading::kFitCandidates, 3, &p), 0);
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_EQ(grading::GradingFitPoints(fit_, grading::kFitGet, grading::kFitCandidates, 4, &p), -1);
  // No side point given: -1.
  input_.point = [](const char*, int16_t) { return ValueHandle{}; };
  EXPECT_EQ(grading::GradingFileTargetBox(fit_, "g", {left, right}, reference, box, &line), -1);
}

TEST_F(GradingPlaceTest, PlacedAtAPointOnlyLinesArcsCurvesAndMarksAreStored) {
  Store(store::kKindLine, 3, {10, 10, 20, 10});
  Store(store::kKindArc, 3, {15, 15, 2, 0, 90});
  Store(store::kKindCurve, 3, {10, 12, 15, 14, 20, 12, 0, 1}, {3});
  std::vector<int16_t> textAux = {1, 0, 3, 0, 2};
  textAux.resize(8);
  std::memcpy(textAux.data() + 5, "AB", 2);
  Store(store::kKindText, 3, {12, 12, 1, 1, 1, 1, 0, 0, 0}, textAux);
  Store(store::kKindPolyline, 3, {10, 10, 11, 11}, {2});
  Store(store::kKindPoint, 3, {11, 11});
  Point(grading::kGradingPoint, {{20, 10}}, {{1, 1, nullptr}, {2, 1, nullptr}});
  Store(store::kKindPoint, 200, {12, 11}, {}, 11);
  grading::GradingFileSet& w = w_;
  w.groupCount = 1;
  const float box[4] = {10, 10, 20, 17};
  std::copy(box, box + 4, w.box);
  std::copy(box, box + 4, w.groups[0].box);
  std::memcpy(w.groups[0].name, "front", 5);
  w.elements[0] = {1, 2, 3, 4, 5, 6};
  w.marks[0] = {7, 8};
  ASSERT_EQ(
      grading::GradingFileIo(w_, grading::kGradingFileWrite, files::DataFolder().c_str(), "front"),
      0);
  ASSERT_EQ(
      grading::GradingFileIo(w_, grading::kGradingFileRead, files::DataFolder().c_str(), "front"),
      0);
  const int16_t before = store::WorkFileSlot(1).elementCount;
  store::DrawAttrsCurrent().size = 4;
  ASSERT_EQ(grading::GradingFilePlace(w_, grading::kLoadAt, geometry::PointValueMake(100, 200),
                                      grading::kOptionMarksOnly),
            0);
  // Line, arc, curve, then the grading point and the pitch base point.
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, before + 5);
  store::ElementScratchBuffers b;
  int16_t kind = 0;
  store::ElementGet(1, static_cast<int16_t>(before + 1), &kind, b.attrs, b.extent, b.rec, b.aux);
  EXPECT_EQ(kind, store::kKindLine);
  EXPECT_EQ(b.attrs[store::kAttrSize], 4);
  EXPECT_FLOAT_EQ(b.rec[0], 100.0f);
  EXPECT_FLOAT_EQ(b.rec[1], 200.0f);
  EXPECT_FLOAT_EQ(b.rec[2], 110.0f);
  store::ElementGet(1, static_cast<int16_t>(before + 2), &kind, b.attrs, b.extent, b.rec, b.aux);
  EXPECT_EQ(kind, store::kKindArc);
  EXPECT_FLOAT_EQ(b.rec[0], 105.0f);
  EXPECT_FLOAT_EQ(b.rec[2], 2.0f);
  store::ElementGet(1, static_cast<int16_t>(before + 3), &kind, b.attrs, b.extent, b.rec, b.aux);
  EXPECT_EQ(kind, store::kKindCurve);
  EXPECT_FLOAT_EQ(b.rec[4], 110.0f);
  EXPECT_FLOAT_EQ(b.rec[6], 0.0f);  // the trim pair stays
  EXPECT_EQ(Load(static_cast<int16_t>(before + 4)).points[0].x, 110.0f);
  store::ElementGet(1, static_cast<int16_t>(before + 5), &kind, b.attrs, b.extent, b.rec, b.aux);
  EXPECT_EQ(kind, store::kKindPoint);
  EXPECT_EQ(b.attrs[store::kAttrSize], 200);
  EXPECT_FLOAT_EQ(b.rec[0], 102.0f);
  EXPECT_FLOAT_EQ(b.rec[1], 201.0f);
}

TEST_F(GradingPlaceTest, MarksPlacedOntoAMirroredPieceWithAReferenceLine) {
  // The saved piece: a box 0..10 x 0..20 with an area grading point at its
  // top-right corner (x row 1, y row 2) and a plain point (not a pitch base
  // point) that is never placed.
  Store(store::kKindLine, 3, {0, 0, 10, 20});
  Point(grading::kGradingArea, {{5, 5}, {10, 20}}, {{1, 1, nullptr}, {2, 2, nullptr}});
  Store(store::kKindPoint, 200, {3, 3}, {}, 1);
  HalfFileWrite({2, 3});
  ASSERT_EQ(
      grading::GradingFileIo(w_, grading::kGradingFileRead, files::DataFolder().c_str(), "half"),
      0);
  // The other half: a line from (100, 0) to (90, 20) left of the centre
  // line x = 100.
  const int16_t target = Store(store::kKindLine, 3, {100, 0, 90, 20});
  const int16_t across = Store(store::kKindLine, 3, {100, 0, 102, 0});
  const int16_t centre = Store(store::kKindLine, 3, {100, -10, 100, 40});
  // The group offered at "gfload4" is taken with the left button.
  display::DragInputSourceSet([](display::DragInput& in) {
    in.kind = display::DragInput::kLeft;
    return true;
  });
  input_.point = [&](const char*, int16_t count) {
    return count == 2 ? Points({{80, -5}, {101, 25}}) : ValueHandle{};
  };
  input_.boxPick = [&](int16_t, ValueHandle, ValueHandle) {
    return store::ValueListAppend(geometry::ElementRefValueMake(1, 1, target, 95, 10),
                                  geometry::ElementRefValueMake(1, 1, across, 101, 0));
  };
  input_.pick = [&](const char*, int16_t) {
    return geometry::ElementRefValueMake(1, 1, centre, 100, 10);
  };
  const int16_t before = store::WorkFileSlot(1).elementCount;
  ASSERT_EQ(grading::GradingFilePlace(w_, grading::kLoadOnto, {}, grading::kOptionReference), 0);
  // The targets lie on both sides of the centre line (the short line
  // reaches x = 102): a side point is asked; none given skips the group.
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before);
  // With the side point on the left the target box is the left half's
  // (x 90..100; the corners at x = 100 lie on the line) extended by the
  // reference line's ends: 90..100 x -10..40. The area is mapped into it
  // and mirrored across x = 100 into a second element, its x row negated.
  input_.point = [&](const char*, int16_t count) {
    return count == 2 ? Points({{80, -5}, {101, 25}}) : Points({{95, 10}});
  };
  ASSERT_EQ(grading::GradingFilePlace(w_, grading::kLoadOnto, {}, grading::kOptionReference), 0);
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, before + 2);
  const GradingPointRecord placed = Load(static_cast<int16_t>(before + 1));
  // (5, 5) in 0..10 x 0..20 -> 90 + 5 = 95, -10 + 5 x 50 / 20 = 2.5.
  EXPECT_FLOAT_EQ(placed.points[0].x, 95.0f);
  EXPECT_FLOAT_EQ(placed.points[0].y, 2.5f);
  EXPECT_FLOAT_EQ(placed.points[1].x, 100.0f);
  EXPECT_FLOAT_EQ(placed.points[1].y, 40.0f);
  const GradingPointRecord mirrored = Load(static_cast<int16_t>(before + 2));
  EXPECT_FLOAT_EQ(mirrored.points[0].x, 105.0f);
  EXPECT_FLOAT_EQ(mirrored.values[0][0], -1.0f);
  EXPECT_FLOAT_EQ(mirrored.values[1][0], 2.0f);
}

// The wait at "gfload4" answered from the drag input: moves only carry the
// group's outline along; the right button skips the group with the
// reference-line option and takes it without; a key of a view command (F6,
// Shift+F8, Page Up) runs that command of the key chain and the wait goes
// on; Escape and Ctrl+E stop the placing, as they end every wait on the
// prompt line; any other key (F2, Home) or typed character takes the group
// as the left button does; with the macro facility on the group is taken
// without a wait. A taken group places its one area grading point.
TEST_F(GradingPlaceTest, TheOfferedGroupFollowsThePointerUntilAButtonOrKeyAnswers) {
  Store(store::kKindLine, 3, {0, 0, 10, 20});
  Point(grading::kGradingArea, {{5, 5}, {10, 20}}, {{1, 1, nullptr}, {2, 2, nullptr}});
  HalfFileWrite({2});
  const int16_t target = Store(store::kKindLine, 3, {100, 0, 90, 20});
  input_.point = [](const char*, int16_t count) {
    return count == 2 ? Points({{80, -5}, {101, 25}}) : ValueHandle{};
  };
  input_.boxPick = [&](int16_t, ValueHandle, ValueHandle) {
    return geometry::ElementRefValueMake(1, 1, target, 95, 10);
  };
  input_.pick = [](const char*, int16_t) { return ValueHandle{}; };
  // The key chain's commands as the shell runs them, by position.
  static std::vector<int16_t> ran;
  display::CommandCodeActions actions;
  actions.commandRun = [](int16_t n) { ran.push_back(n); };
  display::CommandCodeActionsSet(actions);
  using In = display::DragInput;
  struct Case {
    const char* what;
    std::vector<In> inputs;
    int16_t option;
    bool macro;
    int placed;
    std::vector<int16_t> ran;
  };
  auto key = [](int16_t position) { return In{In::kKey, 140, 90, 0, false, 0, position}; };
  auto typed = [](char c) { return In{In::kKey, 140, 90, 0, false, c, 0}; };
  const In move1{In::kMove, 100, 100}, move2{In::kMove, 140, 90}, left{In::kLeft, 140, 90},
      right{In::kRight, 140, 90}, f6 = key(6), shiftF8 = key(18), pageUp = key(24), f2 = key(2),
                                  home = key(29);
  const Case cases[] = {
      {"left after moves", {move1, move2, left}, grading::kOptionMarksOnly, false, 1, {}},
      {"right, marks only", {move1, right}, grading::kOptionMarksOnly, false, 1, {}},
      {"right, reference line", {move1, move2, right}, grading::kOptionReference, false, 0, {}},
      {"view keys, then left",
       {move1, f6, shiftF8, pageUp, move2, left},
       grading::kOptionMarksOnly,
       false,
       1,
       {6, 18, 24}},
      {"Escape stops", {move1, typed(27)}, grading::kOptionMarksOnly, false, 0, {}},
      {"Ctrl+E stops", {move1, typed(5)}, grading::kOptionReference, false, 0, {}},
      {"F2 (undo) places", {move1, f2}, grading::kOptionMarksOnly, false, 1, {}},
      {"Home places", {move1, home}, grading::kOptionMarksOnly, false, 1, {}},
      {"a typed letter places", {move1, typed('p')}, grading::kOptionMarksOnly, false, 1, {}},
      {"macro facility on", {}, grading::kOptionMarksOnly, true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ran.clear();
    ASSERT_EQ(
        grading::GradingFileIo(w_, grading::kGradingFileRead, files::DataFolder().c_str(), "half"),
        0);
    size_t next = 0;
    display::DragInputSourceSet([&](In& in) {
      if (next >= c.inputs.size()) return false;
      in = c.inputs[next++];
      return true;
    });
    store::MacroState().mode = c.macro ? store::kMacroOn : store::kMacroOff;
    const int16_t before = store::WorkFileSlot(1).elementCount;
    ASSERT_EQ(grading::GradingFilePlace(w_, grading::kLoadOnto, {}, c.option), 0);
    EXPECT_EQ(store::WorkFileSlot(1).elementCount - before, c.placed);
    EXPECT_EQ(ran, c.ran);
    // Every input was read, and none with the facility on.
    EXPECT_EQ(next, c.inputs.size());
  }
  display::CommandCodeActionsSet({});
}

}  // namespace
