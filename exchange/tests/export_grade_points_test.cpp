// The grade points of the export: where a notch mark gives one on a contour
// (within its reach, once at the contour's closing point, in the order along
// a segment), the merge with a near corner, the thinning of a curve's
// points, and the match of the sizes with the shorter stretches padded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/export/export_run.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/tests/exchange_test_support.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using geometry::PointF;

class GradePointsTest : public exchangetest::ExchangeStoreTest {
 public:
  struct V {
    int16_t kind;
    int16_t notch;
    float x, y;
  };

 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    DxfExportParams p;
    p.gradeContour = kGradeOnOuter;
    DxfExportParamsApply(run.work, p);
    storetest::InputDouble& input = storetest::TestInputFresh();
    input.messageBox = [this](const char* text, const char*, unsigned) {
      told.push_back(text);
      return 1;
    };
  }
  void TearDown() override {
    DxfExportCollectReset(run);
    storetest::TestInputRemove();
    ExchangeStoreTest::TearDown();
  }
  // A chain of lines through the points, one element per segment.
  static DxfChain Lines(const std::vector<PointF>& points) {
    DxfChain c;
    c.points = points;
    c.segmentKinds.assign(points.size(), kVertexLineEnd);
    c.styles.assign(points.size(), 0);
    for (size_t i = 0; i < points.size(); ++i) c.ends.push_back(static_cast<int>(i + 1));
    return c;
  }
  void Notch(PointF p, PointF q) {
    DxfNotchEntry e;
    e.p = p;
    e.q = q;
    run.notches.push_back(e);
  }
  std::vector<V> Vertices() const {
    std::vector<V> out;
    for (const DxfPointRecord& r : run.vertices) out.push_back({r.kind, r.notch, r.x, r.y});
    return out;
  }
  ExportRun run;
  std::vector<std::string> told;
};

void ExpectVertices(const std::vector<GradePointsTest::V>& got,
                    const std::vector<GradePointsTest::V>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << what << " vertex " << i;
    EXPECT_EQ(got[i].notch, want[i].notch) << what << " vertex " << i;
    EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << " vertex " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << " vertex " << i;
  }
}

TEST_F(GradePointsTest, SegmentPointLocation) {
  const PointF a{0, 0}, b{10, 0};
  const struct {
    PointF x;
    int16_t where;
  } cases[] = {
      {{5, 0}, 1},    {{0.005f, 0}, 2}, {{9.995f, 0}, 3}, {{11, 0}, 0},
      {{-1, 0}, 0},   {{5, 0.001f}, 1},  // a difference below 0.002 counts as none
      {{5, 0.5f}, 0}, {{5, -0.5f}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SegmentPointLocate(c.x, a, b), c.where) << c.x.x << "," << c.x.y;
}

TEST_F(GradePointsTest, ANotchGivesAGradePointWithinItsReach) {
  const float u = store::UnitScale();
  const DxfChain chain = Lines({{0, 0}, {10 * u, 0}});
  // Short of the line by 0.2 (less than the reach 0.3): a grade point at
  // the crossing, its angle turned to the segment's other side (270).
  Notch({5 * u, 0.2f * u}, {5 * u, 1.0f * u});
  ASSERT_EQ(DxfGradePointsPlace(run, kContourOuter, chain), 0);
  ExpectVertices(Vertices(), {{3, 0, 0, 0}, {2, 1, 5 * u, 0}, {3, 0, 10 * u, 0}}, "within");
  EXPECT_NEAR(run.vertices[1].angle, 270.0f, 1e-3);
  EXPECT_EQ(run.notches[0].placed, 1);
  EXPECT_TRUE(told.empty());
  // Short by 0.5: no grade point, and the notch is counted.
  DxfExportCollectReset(run);
  Notch({5 * u, 0.5f * u}, {5 * u, 1.0f * u});
  ASSERT_EQ(DxfGradePointsPlace(run, kContourOuter, chain), 0);
  EXPECT_EQ(Vertices().size(), 2u);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("1 of 1"), std::string::npos) << told[0];
}

TEST_F(GradePointsTest, WherePlacedGradePointsStand) {
  const float u = store::UnitScale();
  struct Case {
    const char* what;
    std::vector<PointF> contour;
    std::vector<std::pair<PointF, PointF>> notches;
    std::vector<V> vertices;
  };
  const std::vector<Case> cases = {
      // Crossing at the contour's first point: once, at the end of the last
      // segment, which it merges with (taking the line end's kind).
      {"at the first point",
       {{0, 0}, {10 * u, 0}, {10 * u, 10 * u}, {0, 10 * u}, {0, 0}},
       {{{0, 0}, {0.5f * u, 0.5f * u}}},
       {{3, 0, 0, 0}, {3, 0, 10 * u, 0}, {3, 0, 10 * u, 10 * u}, {3, 0, 0, 10 * u}, {3, 1, 0, 0}}},
      // Two notches on one segment: in the order of their distance from its
      // first point, not in list order.
      {"two on a segment",
       {{0, 0}, {10 * u, 0}},
       {{{7 * u, -0.5f * u}, {7 * u, 0.5f * u}}, {{3 * u, -0.5f * u}, {3 * u, 0.5f * u}}},
       {{3, 0, 0, 0}, {2, 2, 3 * u, 0}, {2, 1, 7 * u, 0}, {3, 0, 10 * u, 0}}},
      // A grade point 0.05 after a corner takes the corner's kind; the corner
      // is dropped.
      {"after a corner",
       {{0, 0}, {10 * u, 0}, {10 * u, 10 * u}},
       {{{9.5f * u, 0.05f * u}, {10.5f * u, 0.05f * u}}},
       {{3, 0, 0, 0}, {3, 1, 10 * u, 0.05f * u}, {3, 0, 10 * u, 10 * u}}},
  };
  for (const Case& c : cases) {
    DxfExportCollectReset(run);
    for (const auto& [p, q] : c.notches) Notch(p, q);
    ASSERT_EQ(DxfGradePointsPlace(run, kContourOuter, Lines(c.contour)), 0) << c.what;
    ExpectVertices(Vertices(), c.vertices, c.what);
  }
}

TEST_F(GradePointsTest, NotchesOnlyOnTheGradeContourAndInternalLines) {
  const float u = store::UnitScale();
  const DxfChain chain = Lines({{0, 0}, {10 * u, 0}});
  Notch({5 * u, -0.5f * u}, {5 * u, 0.5f * u});
  // The inner contour while the grade points go on the outer: no grade
  // point, no count either.
  ASSERT_EQ(DxfGradePointsPlace(run, kContourInner, chain), 0);
  EXPECT_EQ(Vertices().size(), 2u);
  EXPECT_TRUE(told.empty());
  run.vertices.clear();
  ASSERT_EQ(DxfGradePointsPlace(run, kContourInternal, chain), 0);
  EXPECT_EQ(Vertices().size(), 3u);
}

TEST_F(GradePointsTest, ACurvesPointsAreThinnedAlongTheirRun) {
  const float u = store::UnitScale();
  // Eleven points of a straight run between two curve ends: the thinning
  // keeps the ends and at most ((11 + 1) / 2 + 1) = 7 with the finer option.
  DxfChain c;
  for (int i = 0; i <= 10; ++i) c.points.push_back({static_cast<float>(i) * u, 0});
  c.segmentKinds.assign(c.points.size(), kVertexPoint);
  c.styles.assign(c.points.size(), 0);
  c.ends = {1, 11};
  ASSERT_EQ(DxfGradePointsPlace(run, kContourOuter, c), 0);
  const auto v = Vertices();
  ASSERT_GE(v.size(), 2u);
  EXPECT_LE(v.size(), 7u);
  EXPECT_EQ(v.front().kind, kVertexCurveEnd);
  EXPECT_EQ(v.back().kind, kVertexCurveEnd);
  EXPECT_NEAR(v.back().x, 10 * u, 1e-4);
}

// A size's table of one outer contour: its vertices (kind, notch, x).
void SizeTable(ExportRun& run, int16_t size, int16_t code,
               const std::vector<std::pair<int16_t, int16_t>>& v) {
  auto& t = DxfSizePoints(run, size);
  t.clear();
  DxfPointRecord h;
  h.kind = code;
  h.notch = static_cast<int16_t>(v.size());
  t.push_back(h);
  float x = 0;
  for (const auto& [kind, notch] : v) {
    DxfPointRecord r;
    r.kind = kind;
    r.notch = notch;
    r.x = x;
    x += 1.0f;
    t.push_back(r);
  }
  t.push_back(DxfPointRecord{0, 0, 0, 0, 0, 0, 0, 0, {}});
}

TEST_F(GradePointsTest, SizesAreMatchedAndPadded) {
  // M has 3 points between its two grade points, L has 5: M gets two
  // midpoints before its second grade point, between (4, 0) and (5, 0).
  SizeTable(run, 2, 104, {{3, 0}, {2, 1}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {3, 0}});
  SizeTable(run, 3, 104, {{3, 0}, {2, 1}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {3, 0}});
  ASSERT_EQ(DxfGradePointsMatch(run, {2, 3}), kMatchDone);
  const auto& m = DxfSizePoints(run, 2);
  EXPECT_EQ(m[0].notch, 9);
  EXPECT_EQ(DxfSizePoints(run, 3)[0].notch, 9);
  ASSERT_EQ(m.size(), 11u);
  EXPECT_FLOAT_EQ(m[6].x, 4.5f);
  EXPECT_FLOAT_EQ(m[7].x, 4.75f);
  EXPECT_EQ(m[8].notch, 2);
  EXPECT_EQ(DxfSizePoints(run, 3)[8].notch, 2);
  // The tails after the last grade point end together as well.
  SizeTable(run, 2, 104, {{3, 0}, {2, 1}, {2, 0}, {3, 0}});
  SizeTable(run, 3, 104, {{3, 0}, {2, 1}, {2, 0}, {2, 0}, {2, 0}, {3, 0}});
  ASSERT_EQ(DxfGradePointsMatch(run, {2, 3}), kMatchDone);
  EXPECT_EQ(DxfSizePoints(run, 2)[0].notch, DxfSizePoints(run, 3)[0].notch);

  const struct {
    const char* what;
    int16_t codeL;
    std::vector<std::pair<int16_t, int16_t>> l;
    int16_t result;
  } mismatches[] = {
      {"grade point against an element end",
       104,
       {{3, 0}, {1, 0}, {2, 0}, {3, 0}},
       kMatchGradePoints},
      {"other element count", 105, {{3, 0}, {2, 1}, {2, 0}, {3, 0}}, kMatchContours},
      {"other class", 204, {{3, 0}, {2, 1}, {2, 0}, {3, 0}}, kMatchContours},
  };
  for (const auto& c : mismatches) {
    SizeTable(run, 2, 104, {{3, 0}, {2, 1}, {2, 0}, {3, 0}});
    SizeTable(run, 3, c.codeL, c.l);
    EXPECT_EQ(DxfGradePointsMatch(run, {2, 3}), c.result) << c.what;
  }
}

}  // namespace
}  // namespace exchange
