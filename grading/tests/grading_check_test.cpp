// The duplicate-point and sewing check's pair tests on lines of one size
// and the next, with the findings worked out by hand.
#include "grading/checks/grading_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "geometry/outlines/contour.h"
#include "grading/tests/graded_piece.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

using grading::GradedVariantEntry;

class GradingCheckTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    input_.messageBox = [this](const char*, const char*, unsigned) {
      ++boxes_;
      return 1;
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::GradingModifyStateReset();
    WorkValueTest::TearDown();
  }
  static std::vector<GradedVariantEntry> Findings(int16_t type) {
    std::vector<GradedVariantEntry> out;
    GradedVariantEntry f;
    for (int32_t n = 1; grading::GradingFindingGet(n, f); ++n)
      if (f.state == type) out.push_back(f);
    return out;
  }
  storetest::InputDouble input_;
  int boxes_ = 0;
  grading::GradingCheckCounts counts_;  // what the last check run counted
};

constexpr float kTolerance = 0.25f;

TEST_F(GradingCheckTest, OverlapsAndOpenJoints) {
  using gradingtest::Line;
  // Three identical lines: three pairs, one group; a short line on a long
  // one elsewhere: a second group over the short one's length.
  const int16_t l1 = Line(0, 0, 10, 0, 1), l2 = Line(0, 0, 10, 0, 1);
  Line(0, 0, 10, 0, 1);
  const int16_t longer = Line(0, 20, 10, 20, 1), shorter = Line(6, 20, 2, 20, 1);
  // A gap of exactly the tolerance, and one within 0.001.
  const int16_t gapA = Line(20, 0, 30, 0, 1), gapB = Line(30.25f, 0, 40, 0, 1);
  Line(50, 0, 60, 0, 1);
  Line(60.0005f, 0, 60, 7, 1);
  // Ends meeting, their other ends 0.2 apart.
  Line(70, 0, 80, 0, 1);
  Line(80, 0, 70, 0.2f, 1);
  // Full circles with a line whose end lies 0.1 from the circle's ends,
  // before the circle and after it.
  Line(105, 30.1f, 105, 40, 1);
  gradingtest::Arc(100, 30, 5, 0, 360, 1);
  gradingtest::Arc(100, 60, 5, 0, 360, 1);
  Line(105.1f, 60, 115, 60, 1);
  // The same lines as l1 and the gap in size 2 only once: no pair.
  Line(0, 0, 10, 0, 2);
  Line(20, 0, 30, 0, 2);

  ASSERT_EQ(grading::GradingCheckRun(kTolerance, {}, {}, counts_), 0);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
  const std::vector<GradedVariantEntry> overlaps = Findings(grading::kFindingOverlap);
  ASSERT_EQ(overlaps.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].group2, 1) << i;
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].detail1, 3) << i;
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].detail2, 3) << i;
    EXPECT_EQ(overlaps[static_cast<size_t>(i)].style, 1) << "the size";
  }
  EXPECT_EQ(overlaps[0].element, l1);
  EXPECT_EQ(overlaps[0].group, l2);
  const GradedVariantEntry& s = overlaps[3];
  EXPECT_EQ(s.group2, 2);
  EXPECT_EQ(s.element, longer);
  EXPECT_EQ(s.group, shorter);
  EXPECT_EQ(s.detail1, 0) << "no end of the long line lies on the short one";
  EXPECT_EQ(s.detail2, -3) << "both ends of the short one, which runs the other way";
  EXPECT_NEAR(s.start.x, 2.0f, 1e-4);
  EXPECT_NEAR(s.end.x, 6.0f, 1e-4);

  const std::vector<GradedVariantEntry> joints = Findings(grading::kFindingOpenJoint);
  ASSERT_EQ(joints.size(), 1u);
  EXPECT_EQ(joints[0].element, gapA);
  EXPECT_EQ(joints[0].group, gapB);
  EXPECT_EQ(joints[0].detail1, 2);
  EXPECT_EQ(joints[0].detail2, 1);
  EXPECT_FLOAT_EQ(joints[0].start.x, 30.0f);
  EXPECT_FLOAT_EQ(joints[0].end.x, 30.25f);

  const grading::GradingCheckCounts& c = counts_;
  EXPECT_EQ(c.count[1], 2) << "overlap groups";
  EXPECT_EQ(c.count[2], 1);
  EXPECT_FALSE(c.full);
  EXPECT_EQ(boxes_, 0);

  // The area filter round the gap: only its joint is left.
  ASSERT_EQ(grading::GradingCheckRun(kTolerance, {true, {19, -1, 41, 1}}, {}, counts_), 0);
  EXPECT_TRUE(Findings(grading::kFindingOverlap).empty());
  EXPECT_EQ(Findings(grading::kFindingOpenJoint).size(), 1u);
}

// Element n becomes a graded copy of `master`.
void Tie(int16_t n, int16_t master) {
  store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
}

int16_t Mark(float x1, float y1, float x2, float y2, int16_t size) {
  return gradingtest::StoreElement(store::kKindNotchMark, size, {x1, y1, x2, y2});
}

TEST_F(GradingCheckTest, NotchMarksAgainstTheirChain) {
  using gradingtest::Line;
  // A seam chain of two lines along y = 0 in sizes 1 and 2 (size 2 a copy).
  const int16_t c1 = Line(0, 0, 10, 0, 1), c2 = Line(10, 0, 20, 0, 1);
  Tie(Line(0, 0, 10, 0, 2), c1);
  Tie(Line(10, 0, 20, 0, 2), c2);
  // Marks: one crossing, one ending 0.04 short of the chain (good thanks to
  // the lengthening and the tolerance), one far off; in size 2 the copy of
  // the crossing one lies far off.
  const int16_t crossing = Mark(5, -1, 5, 1, 1), shortOne = Mark(15, 0.04f, 15, 1, 1);
  const int16_t farOff = Mark(12, 3, 12, 4, 1);
  const int16_t moved = Mark(5, 2, 5, 3, 2);
  Tie(moved, crossing);
  grading::GradingCheckSources sources;
  sources.notchBlocks = [=] {
    grading::CheckNotchBlock b;
    b.definition = 99;
    b.block = 1;
    b.chainCount = 2;
    b.forwardCount = 2;
    b.backwardCount = 1;
    b.chain = {c1, c2};
    b.marks = {crossing, shortOne, farOff};
    grading::CheckNotchBlock tooLong = b;
    tooLong.block = 2;
    tooLong.forwardCount = 11;
    return std::vector<grading::CheckNotchBlock>{b, tooLong};
  };
  grading::GradingCheckSourcesSet(sources);
  ASSERT_EQ(grading::GradingCheckRun(kTolerance, {}, {}, counts_), 0);
  const std::vector<GradedVariantEntry> notches = Findings(grading::kFindingNotch);
  ASSERT_EQ(notches.size(), 2u) << "the far mark in size 1 and the moved copy in size 2";
  EXPECT_EQ(notches[0].element, farOff);
  EXPECT_EQ(notches[0].style, 1);
  EXPECT_EQ(notches[0].detail1, 99);
  EXPECT_EQ(notches[0].detail2, 1);
  EXPECT_FLOAT_EQ(notches[0].start.y, 3.0f);
  EXPECT_EQ(notches[1].element, moved);
  EXPECT_EQ(notches[1].style, 2);
  EXPECT_EQ(counts_.count[3], 2);
  grading::GradingCheckSourcesSet({});
}

// A square piece of four edges with seam lines 1 outside, width 1, in
// sizes 1 and 2; in size 2 the seam line of the top edge is missing and
// the right seam line lies three widths out, joined to nothing.
TEST_F(GradingCheckTest, SeamEntriesThatStrayOrAreMissing) {
  using gradingtest::Line;
  struct Side {
    float x1, y1, x2, y2, sx1, sy1, sx2, sy2;
  };
  const Side sides[4] = {{0, 0, 10, 0, -1, -1, 11, -1},
                         {10, 0, 10, 10, 11, -1, 11, 11},
                         {10, 10, 0, 10, 11, 11, -1, 11},
                         {0, 10, 0, 0, -1, 11, -1, -1}};
  grading::CheckSeamRecord record;
  record.element = 500;
  std::vector<int16_t> rightSeam(3);
  for (int k = 0; k < 4; ++k) {
    const Side& d = sides[k];
    grading::CheckSeamEntry e;
    e.edge = Line(d.x1, d.y1, d.x2, d.y2, 1);
    e.seamLine = Line(d.sx1, d.sy1, d.sx2, d.sy2, 1);
    e.width[0] = e.width[1] = 1.0f;
    Tie(Line(d.x1, d.y1, d.x2, d.y2, 2), e.edge);
    if (k == 1)
      Tie(Line(13, 3, 13, 7, 2), e.seamLine);
    else if (k != 2)
      Tie(Line(d.sx1, d.sy1, d.sx2, d.sy2, 2), e.seamLine);
    record.entries.push_back(e);
  }
  grading::GradingCheckSources sources;
  sources.seamRecords = [=] { return std::vector<grading::CheckSeamRecord>{record}; };
  grading::GradingCheckSourcesSet(sources);
  ASSERT_EQ(grading::GradingCheckRun(kTolerance, {}, {}, counts_), 0);
  const std::vector<GradedVariantEntry> seams = Findings(grading::kFindingSeam);
  // Size 2: the right entry's seam line (its edge joins its neighbours) and
  // the top entry's edge, which has no seam line there.
  ASSERT_EQ(seams.size(), 2u);
  for (const GradedVariantEntry& f : seams) {
    EXPECT_EQ(f.style, 2);
    EXPECT_EQ(f.group, 500);
  }
  EXPECT_EQ(seams[0].detail1, 2);
  EXPECT_FLOAT_EQ(seams[0].start.x, 13.0f);
  EXPECT_EQ(seams[1].detail1, 3);
  EXPECT_FLOAT_EQ(seams[1].start.y, 10.0f) << "the edge";
  grading::GradingCheckSourcesSet({});
}

TEST_F(GradingCheckTest, DuplicateSeamRecords) {
  using gradingtest::Line;
  const int16_t e1 = Line(0, 0, 10, 0, 1), e2 = Line(10, 0, 10, 10, 1);
  const int16_t s1 = Line(0, -1, 10, -1, 1), s2 = Line(11, 0, 11, 10, 1);
  const int16_t far1 = Line(50, 0, 60, 0, 1), farSeam = Line(50, -1, 60, -1, 1);
  // Stand-in record elements to be deleted.
  auto recordElement = [] { return Line(200, 200, 201, 200, 1); };
  auto rec = [](int16_t element, std::vector<std::pair<int16_t, int16_t>> entries) {
    grading::CheckSeamRecord r;
    r.element = element;
    for (auto [edge, seam] : entries) r.entries.push_back({edge, seam, 1, {1.0f, 1.0f}});
    return r;
  };
  auto live = [](int16_t n) {
    int16_t kind = 0, size = 0, master = 0;
    return store::ElementKindOf(n, &kind, &size, &master) == 0 && kind >= 1 &&
           kind < store::kKindRetired;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<std::pair<int16_t, int16_t>>> records;
    std::vector<bool> kept;
    std::vector<geometry::BoundBox> areas;
  };
  const Case cases[] = {
      {"more empty slots go", {{{e1, s1}, {e2, 0}}, {{e1, s1}, {e2, s2}}}, {false, true}, {}},
      {"equal: the later goes", {{{e1, 0}, {e2, s2}}, {{e1, s1}, {e2, 0}}}, {true, false}, {}},
      {"no shared element", {{{e1, 0}}, {{far1, farSeam}}}, {true, true}, {}},
      {"full: the one outside every area goes",
       {{{e1, s1}, {e2, s2}}, {{e1, s1}, {far1, farSeam}}},
       {true, false},
       {{-2, -2, 12, 12}}},
      {"full, both in areas: both stay",
       {{{e1, s1}, {e2, s2}}, {{e1, s1}, {far1, farSeam}}},
       {true, true},
       {{-2, -2, 70, 12}}},
  };
  for (const Case& c : cases) {
    std::vector<grading::CheckSeamRecord> records;
    std::vector<int16_t> elements;
    for (const auto& entries : c.records) {
      elements.push_back(recordElement());
      records.push_back(rec(elements.back(), entries));
    }
    grading::GradingSeamRecordsDedupe(records, c.areas);
    size_t k = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(live(elements[i]), c.kept[i]) << c.name << " record " << i;
      if (c.kept[i]) {
        ASSERT_LT(k, records.size()) << c.name;
        EXPECT_EQ(records[k++].element, elements[i]) << c.name;
      }
    }
    EXPECT_EQ(k, records.size()) << c.name;
  }
}

TEST_F(GradingCheckTest, PieceAreasGrowAcrossSizes) {
  store::DrawAttrsCurrent().size = 2;
  grading::GradingCheckSources sources;
  sources.pieceBoxes = [] {
    std::vector<std::vector<geometry::BoundBox>> p(101);
    p[1] = {{-1, -1, 9, 9}, {100, 0, 110, 10}};
    p[2] = {{0, 0, 10, 10}, {50, 0, 60, 10}};
    p[3] = {{1, 1, 12, 11}, {49, 0, 61, 10}};
    return p;
  };
  grading::GradingCheckSourcesSet(sources);
  const std::vector<geometry::BoundBox> a = grading::GradingPieceAreasBuild();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_FLOAT_EQ(a[0].xmin, -1.0f);
  EXPECT_FLOAT_EQ(a[0].xmax, 12.0f);
  EXPECT_FLOAT_EQ(a[0].ymax, 11.0f);
  EXPECT_FLOAT_EQ(a[1].xmin, 49.0f) << "size 1 has nothing over it; size 3 grows it";
  EXPECT_FLOAT_EQ(a[1].xmax, 61.0f);
  grading::GradingCheckSourcesSet({});
}

TEST_F(GradingCheckTest, NoSizeAndAFullList) {
  EXPECT_EQ(grading::GradingCheckRun(kTolerance, {}, {}, counts_), 1);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  gradingtest::Line(0, 0, 10, 0, 1);
  gradingtest::Line(0, 5, 10, 5, 1);
  ASSERT_EQ(grading::GradingCheckRun(kTolerance, {}, {}, counts_), 0);
  // The findings fill the block up to its capacity and no further.
  GradedVariantEntry f;
  f.state = grading::kFindingOpenJoint;
  int appended = 0;
  while (grading::GradedVariantFindingAppend(f)) ++appended;
  EXPECT_EQ(appended, grading::kCheckCapacity - 2);
}

// The contour tracer with the overlap measure grading registers: a
// rectangle walked from (0, 0) up its left side and along its top, and at
// (10, 10) a curve that runs back along the top for 3 before it turns off
// to (6, 13), where a spur ends in the open. The curve turns furthest to
// the left, but it runs along the last segment for more than a quarter of
// the shorter chord: rejected, and the walk goes round the rectangle. The
// tracer's own comparison of points sees only the shared end: it takes
// the curve and runs into the spur's open end.
TEST_F(GradingCheckTest, ContourTracerRejectsACurveRunningBackAlongTheLastSide) {
  using gradingtest::Line;
  const int16_t left = Line(0, 0, 0, 10, 1), top = Line(0, 10, 10, 10, 1),
                right = Line(10, 10, 10, 0, 1), bottom = Line(10, 0, 0, 0, 1);
  const int16_t back = gradingtest::Curve({{10, 10}, {9, 10}, {8, 10}, {7, 10}, {6, 13}}, 1);
  const int16_t spur = Line(6, 13, 6, 20, 1);
  const int16_t numbers[] = {left, top, right, bottom, back, spur};
  auto walk = [&] {
    geometry::ContourTrace trace;
    EXPECT_EQ(geometry::ContourSegmentsGather(trace, geometry::kGatherNumbers, {}, numbers, 6), 6);
    const int16_t closed = geometry::ContourWalk(trace, 0, 0, {}, nullptr);
    std::vector<int16_t> elements;
    for (int16_t code : trace.path.codes)
      elements.push_back(trace.table.segments[static_cast<size_t>(std::abs(code) - 1)].element);
    return std::make_pair(closed, elements);
  };
  geometry::ContourOverlapMeasureSet(grading::GradingContourOverlap);
  const auto measured = walk();
  EXPECT_EQ(measured.first, 0);
  EXPECT_EQ(measured.second, (std::vector<int16_t>{left, top, right, bottom}));
  geometry::ContourOverlapMeasureSet({});
  const auto own = walk();
  EXPECT_EQ(own.first, 1);
  EXPECT_EQ(own.second, (std::vector<int16_t>{left, top, back, spur}));
}

}  // namespace
