// The grading computation: the control-line moves one point at a time, the
// eased weights along a crossing curve, the graded value records, and a
// small piece graded from base size 3 into sizes 2 and 4 whose graded
// positions are worked out by hand (see graded_piece.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <map>
#include <tuple>
#include <vector>

#include "display/tests/display_test_support.h"
#include "files/size_settings.h"
#include "geometry/primitives.h"
#include "grading/tests/point_record.h"
#include "grading/run/control_lines.h"
#include "grading/run/graded_records.h"
#include "grading/run/grading_run.h"
#include "grading/grading_settings.h"
#include "grading/tests/check_item_test_support.h"
#include "grading/tests/graded_piece.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using grading::GradingControlEntry;

GradingControlEntry Line(int16_t type, std::vector<PointF> positions, std::vector<float> amounts,
                         PointF base, std::vector<int16_t> keys = {1}) {
  GradingControlEntry e;
  e.type = type;
  e.positionCount = static_cast<int16_t>(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) e.positions[i] = positions[i];
  e.rowCount = static_cast<int16_t>(amounts.size());
  for (size_t r = 0; r < amounts.size(); ++r) {
    e.amounts[r] = amounts[r];
    e.keys[r] = keys[r];
  }
  e.side = geometry::PolylineNearestSegment(e.positions, e.positionCount, base);
  return e;
}

TEST(ControlLineMoves, PointsMoveAcrossTheLineOnly) {
  // An x line x = 10 running up, base point (0, 0) on its left: a point
  // across it moves away from the base point by the amount along x.
  const GradingControlEntry x = Line(1, {{10, 0}, {10, 20}}, {2}, {0, 0});
  const GradingControlEntry twoRows = Line(1, {{10, 0}, {10, 20}}, {1, 3}, {0, 0}, {1, 2});
  const GradingControlEntry small = Line(1, {{10, 0}, {10, 20}}, {0.01f}, {0, 0});
  // A y line of any slant moves along y only.
  const GradingControlEntry y = Line(2, {{0, 10}, {20, 14}}, {1.5f}, {10, 0});
  struct Case {
    const char* what;
    const GradingControlEntry* line;
    PointF p, expected;
    int16_t answer;
  } cases[] = {
      {"across", &x, {15, 5}, {17, 5}, 0},
      {"base side", &x, {5, 5}, {5, 5}, 1},
      {"on the line", &x, {10, 5}, {10, 5}, 1},
      {"amounts 0.01 or less", &small, {15, 5}, {15, 5}, 1},
      {"foot halfway: the mean", &twoRows, {15, 10}, {17, 10}, 0},
      {"foot beyond the last anchor", &twoRows, {15, 30}, {18, 30}, 0},
      {"foot before the first anchor", &twoRows, {15, -6}, {16, -6}, 0},
      {"y line moves y only", &y, {5, 20}, {5, 21.5f}, 0},
  };
  for (const Case& c : cases) {
    PointF p = c.p;
    EXPECT_EQ(grading::GradingPointMove(*c.line, p, grading::kMoveAcross, 1.0f), c.answer)
        << c.what;
    EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.what;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5) << c.what;
  }
}

TEST(ControlLineMoves, EaseWeights) {
  EXPECT_NEAR(grading::GradingEaseWeight(1.0f, 1, 0, -3.0f), 1.0f, 1e-6);
  EXPECT_NEAR(grading::GradingEaseWeight(0.5f, 1, 1, 1.0f), 0.5f, 1e-6);
  // l = (sin(pi (t - 0.5)) + 1) / 2, corrected by |l - 0.5| (1 - 2 |l - 0.5|),
  // halved above 0.5 for a negative sum.
  EXPECT_NEAR(grading::GradingEaseWeight(0.6f, 1, 0, 1.0f), 0.7612712f, 1e-6);
  EXPECT_NEAR(grading::GradingEaseWeight(0.6f, 1, 0, -1.0f), 0.7078899f, 1e-6);
  EXPECT_NEAR(grading::GradingEaseWeight(0.2f, -1, 0, 1.0f), -0.0568644f, 1e-6);
}

TEST(ControlLineMoves, CurvesAcrossALine) {
  const GradingControlEntry x = Line(1, {{10, -5}, {10, 40}}, {1}, {0, 0});
  // Wholly on the base side: unchanged; wholly across: moved whole.
  std::vector<PointF> near = {{0, 0}, {3, 4}, {6, 5}};
  grading::GradingCurveMove(x, near.data(), 3);
  EXPECT_FLOAT_EQ(near[2].x, 6.0f);
  std::vector<PointF> far = {{12, 0}, {13, 4}, {16, 5}};
  grading::GradingCurveMove(x, far.data(), 3);
  EXPECT_FLOAT_EQ(far[0].x, 13.0f);
  EXPECT_FLOAT_EQ(far[2].x, 17.0f);
  // Crossing once: near end stays, far end moves in full, the points
  // between by the eased weights (crossing at index 4, ratios 0.5).
  std::vector<PointF> c = {{0, 10}, {5, 11}, {8, 12}, {12, 13}, {15, 14}, {20, 15}};
  grading::GradingCurveMove(x, c.data(), 6);
  const float expected[] = {0, 5.0568644f, 8.2921101f, 12.7612712f, 15.9817627f, 21};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[i].x, expected[i], 1e-5) << i;
  // Two neighbouring points on the line give 0 / 0 crossing ratios: no
  // coordinate may come out non-finite.
  std::vector<PointF> on = {{0, 0}, {10, 1}, {10, 2}, {20, 3}};
  grading::GradingCurveMove(x, on.data(), 4);
  for (const PointF& p : on) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

class GradingRunTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayStateReset();
    grading::GradingSettingsReset();
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 5;
    store::DrawAttrsCurrent().size = 3;
    input_.messageBox = [this](const char*, const char* title, unsigned) {
      boxes_.push_back(title);
      return 1;
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::GradingSettingsReset();
    WorkValueTest::TearDown();
  }

  // The copies of element `base`: size -> element.
  static std::map<int16_t, std::vector<int16_t>> Copies(int16_t base) {
    std::map<int16_t, std::vector<int16_t>> out;
    for (int16_t e = 1; e <= store::WorkFileSlot(1).elementCount; ++e) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(e, &kind, &size, &master) != 0 || e == base) continue;
      if (master == base) out[size].push_back(e);
    }
    return out;
  }
  static std::vector<float> Geometry(int16_t n, int16_t& kind, int16_t& count) {
    store::ElementScratchBuffers s;
    store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    count = s.aux[0];
    const int floats = kind == store::kKindLine    ? 4
                       : kind == store::kKindCurve ? 2 * count
                       : kind == store::kKindArc   ? 5
                                                   : 2;
    return std::vector<float>(s.rec, s.rec + floats);
  }
  grading::GradingAreaTable& Table() {
    grading::GradingAreaTable& t = table_;
    t = grading::GradingAreaTable{};
    t.baseSize = 3;
    t.marks[2] = t.marks[4] = 1;
    t.options.values[grading::kOptionLinesMoveEnds] = 0;
    t.areas.push_back({{-10, -30}, {80, 70}, {0, 0}, {}});
    return t;
  }

  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
  grading::GradingAreaTable table_;
};

TEST_F(GradingRunTest, SmallPieceGradedIntoTwoSizes) {
  const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild();
  ASSERT_EQ(grading::GradingCompute(Table()), 0);

  struct Expect {
    const char* what;
    int16_t base;
    int16_t size;
    std::vector<float> geometry;
  } cases[] = {
      {"L1 far end across x", p.l1, 4, {0, 0, 21, 0}},
      {"L1 size 2", p.l1, 2, {0, 0, 19, 0}},
      {"L2 by x then y", p.l2, 4, {21, 0, 21, 32}},
      {"L2 size 2", p.l2, 2, {19, 0, 19, 28}},
      {"L3 start on the point grading point", p.l3, 4, {-0.5f, 31, 21, 32}},
      {"L3 size 2", p.l3, 2, {0.5f, 29, 19, 28}},
      {"curve eased across x",
       p.curve,
       4,
       {0, 10, 5.0568644f, 11, 8.2921101f, 12, 12.7612712f, 13, 15.9817627f, 14, 21, 15}},
      {"curve size 2 (negative sum halves)",
       p.curve,
       2,
       {0, 10, 4.9431356f, 11, 7.7078899f, 12, 11.2921101f, 13, 14.0568644f, 14, 19, 15}},
      {"point in the area", p.point, 4, {41, 31}},
      {"point in the area, size 2", p.point, 2, {39, 29}},
      {"point across x and the oblique line", p.farPoint, 4, {73.1213203f, -22.1213203f}},
      {"point size 2: oblique amount 0", p.farPoint, 2, {69, -20}},
  };
  for (const Expect& c : cases) {
    const auto copies = Copies(c.base);
    ASSERT_EQ(copies.count(c.size), 1u) << c.what;
    ASSERT_EQ(copies.at(c.size).size(), 1u) << c.what;
    int16_t kind = 0, count = 0;
    const std::vector<float> g = Geometry(copies.at(c.size)[0], kind, count);
    ASSERT_EQ(g.size(), c.geometry.size()) << c.what;
    for (size_t i = 0; i < g.size(); ++i)
      EXPECT_NEAR(g[i], c.geometry[i], 1e-4) << c.what << " " << i;
  }
  // The half circle became a 15-point curve under the arc's number, copied
  // whole across the x line.
  int16_t kind = 0, count = 0;
  const std::vector<float> arc = Geometry(p.arc, kind, count);
  ASSERT_EQ(kind, store::kKindCurve);
  ASSERT_EQ(count, 15);
  for (int k = 0; k < 15; ++k) {
    const double a = std::acos(-1.0) * k / 14.0;
    EXPECT_NEAR(arc[2 * k], 40 + 5 * std::cos(a), 1e-4);
    EXPECT_NEAR(arc[2 * k + 1], 5 * std::sin(a), 1e-4);
  }
  const auto arcCopies = Copies(p.arc);
  ASSERT_EQ(arcCopies.count(4), 1u);
  const std::vector<float> moved = Geometry(arcCopies.at(4)[0], kind, count);
  ASSERT_EQ(moved.size(), arc.size());
  for (size_t i = 0; i < arc.size(); i += 2) EXPECT_NEAR(moved[i], arc[i] + 1, 1e-4);
  // The base elements carry their own number as grading group; nothing was
  // graded into the base size or into sizes not asked for.
  int16_t k = 0, size = 0, master = 0;
  store::ElementKindOf(p.l1, &k, &size, &master);
  EXPECT_EQ(master, p.l1);
  for (int16_t base : {p.l1, p.l2, p.l3, p.curve, p.arc, p.point, p.farPoint}) {
    const auto copies = Copies(base);
    EXPECT_EQ(copies.size(), 2u) << base;
    EXPECT_EQ(copies.count(3), 0u) << base;
  }
}

TEST_F(GradingRunTest, RunningAgainReplacesTheCopies) {
  const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild();
  ASSERT_EQ(grading::GradingCompute(Table()), 0);
  ASSERT_EQ(grading::GradingCompute(Table()), 0);
  for (int16_t base : {p.l1, p.l2, p.l3, p.curve, p.arc, p.point, p.farPoint}) {
    const auto copies = Copies(base);
    ASSERT_EQ(copies.size(), 2u) << base;
    for (const auto& [s, list] : copies) EXPECT_EQ(list.size(), 1u) << base << " size " << s;
  }
}

TEST_F(GradingRunTest, AreaWithoutGradingPointsOrElementsGradesNothing) {
  gradingtest::GradedPieceBuild();
  grading::GradingAreaTable& t = Table();
  t.areas[0] = {{200, 200}, {300, 300}, {250, 250}, {}};
  const int16_t before = store::WorkFileSlot(1).elementCount;
  EXPECT_EQ(grading::GradingCompute(t), 0);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before);
}

TEST_F(GradingRunTest, ALaterAreaFindsWhatAnEarlierAreaStored) {
  // The same box given twice: the second area deletes the copies the first
  // made and the seam line its follow-up stored into each size, then grades
  // the piece again. Each graded size ends with one copy of each of the
  // seven elements and one seam line: eight live elements.
  const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild();
  grading::GradingFollowUps f;
  f.seamRecordsOfEdges = [](const std::vector<int16_t>&, grading::SeamRecordsKnown&) {
    return std::vector<int16_t>{99};
  };
  f.seamLinesGenerate = [](int16_t, int16_t size) { gradingtest::Line(1, 60, 2, 60, size); };
  grading::GradingFollowUpsSet(f);
  grading::GradingAreaTable& t = Table();
  t.options.values[grading::kOptionSeams] = 1;
  t.areas.push_back(t.areas[0]);
  EXPECT_EQ(grading::GradingCompute(t), 0);
  grading::GradingFollowUpsSet({});
  for (int16_t base : {p.l1, p.l2, p.l3, p.curve, p.arc, p.point, p.farPoint}) {
    const auto copies = Copies(base);
    ASSERT_EQ(copies.size(), 2u) << base;
    for (const auto& [s, list] : copies) EXPECT_EQ(list.size(), 1u) << base << " size " << s;
  }
  std::map<int16_t, int> live;
  for (int16_t e = 1; e <= store::WorkFileSlot(1).elementCount; ++e) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(e, &kind, &size, &master) == 0) ++live[size];
  }
  EXPECT_EQ(live[2], 8);
  EXPECT_EQ(live[4], 8);
}

TEST_F(GradingRunTest, SeamLinesDropTheirOwnerRecordAndAreHandedOn) {
  const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild();
  // L2 stands as a seam line of record 99 (owner code 21), L1 as a line of
  // owner code 4 with owner 7: only the seam line's copies drop the owner.
  int16_t code = 21, owner = 99;
  store::ElementInfoIo(1, store::kInfoWrite, p.l2, store::kInfoOwnerCode, &code);
  store::ElementInfoIo(1, store::kInfoWrite, p.l2, store::kInfoOwner, &owner);
  code = 4;
  owner = 7;
  store::ElementInfoIo(1, store::kInfoWrite, p.l1, store::kInfoOwnerCode, &code);
  store::ElementInfoIo(1, store::kInfoWrite, p.l1, store::kInfoOwner, &owner);
  std::vector<int16_t> handed;
  grading::GradingFollowUps f;
  f.seamAllowanceUpdate = [&](const std::vector<int16_t>& lines) { handed = lines; };
  grading::GradingFollowUpsSet(f);
  grading::GradingAreaTable& t = Table();
  t.options.values[grading::kOptionSeams] = 1;
  EXPECT_EQ(grading::GradingCompute(t), 0);
  grading::GradingFollowUpsSet({});
  EXPECT_EQ(handed, (std::vector<int16_t>{p.l2}));
  for (const auto& [base, expectCode, expectOwner] :
       {std::tuple<int16_t, int16_t, int16_t>{p.l2, 21, 0}, {p.l1, 4, 7}}) {
    const auto copies = Copies(base);
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& [size, list] : copies) {
      int16_t c = 0, o = -1;
      store::ElementInfoIo(1, store::kInfoRead, list[0], store::kInfoOwnerCode, &c);
      store::ElementInfoIo(1, store::kInfoRead, list[0], store::kInfoOwner, &o);
      EXPECT_EQ(c, expectCode) << base << " size " << size;
      EXPECT_EQ(o, expectOwner) << base << " size " << size;
    }
  }
}

// A copy's entry takes its base element's links whole: owner code (byte 7),
// owner (10-11, dropped for seam lines and notch marks) and bytes 20-31
// (hundredths, four bytes, name), with its grading group (18-19) naming the
// base, which names itself; a second run leaves the same entries.
TEST_F(GradingRunTest, CopiesTakeTheirBaseElementsLinks) {
  const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild();
  struct Case {
    int16_t element;
    int16_t ownerCode, owner, group;
    const char* name;
    int16_t copyOwner;
  } cases[] = {
      {p.l1, 4, 7, 0, "FRONT1", 7},
      {p.l2, 21, 99, 0, "SEAM  ", 0},
      {p.point, 33, 12, 250, "NOTCH ", 0},
      {p.l3, 0, 0, 0, "\0\0\0\0\0\0", 0},
  };
  const uint8_t four[4] = {0x11, 0x22, 0x33, 0x44};
  for (const Case& c : cases) {
    int16_t code = c.ownerCode, owner = c.owner, group = c.group;
    store::ElementInfoIo(1, store::kInfoWrite, c.element, store::kInfoOwnerCode, &code);
    store::ElementInfoIo(1, store::kInfoWrite, c.element, store::kInfoOwner, &owner);
    store::ElementInfoIo(1, store::kInfoWrite, c.element, store::kInfoMaster, &group);
    char name[6];
    std::memcpy(name, c.name, 6);
    store::ElementInfoIo(1, store::kInfoWrite, c.element, store::kInfoName, name);
    uint8_t b[4];
    std::memcpy(b, four, 4);
    store::ElementInfoIo(1, store::kInfoWrite, c.element, store::kInfoFourBytes, b);
  }
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(grading::GradingCompute(Table()), 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.element);
      uint8_t e[store::kEntrySize];
      int16_t kind = 0;
      ASSERT_EQ(store::ElementEntryRawIo(1, store::kEntryRead, c.element, &kind, e), 0);
      EXPECT_EQ(e[7], c.ownerCode);
      EXPECT_EQ(store::LeShortGet(e + 18), c.element) << "the base heads its own group";
      const auto copies = Copies(c.element);
      ASSERT_EQ(copies.size(), 2u);
      for (const auto& [size, list] : copies) {
        ASSERT_EQ(list.size(), 1u);
        uint8_t ce[store::kEntrySize];
        ASSERT_EQ(store::ElementEntryRawIo(1, store::kEntryRead, list[0], &kind, ce), 0);
        EXPECT_EQ(ce[2], size);
        EXPECT_EQ(ce[7], c.ownerCode);
        EXPECT_EQ(store::LeShortGet(ce + 10), c.copyOwner);
        EXPECT_EQ(store::LeShortGet(ce + 18), c.element);
        EXPECT_EQ(std::memcmp(ce + 22, four, 4), 0);
        EXPECT_EQ(std::memcmp(ce + 26, c.name, 6), 0);
      }
    }
  }
}

// The seam query of each area gets the records the run listed at its first
// query, unless something the run cannot follow was written in between (a
// seam line made afresh).
TEST_F(GradingRunTest, TheSeamRecordsListedOnceAreHandedToTheNextArea) {
  gradingtest::GradedPieceBuild();
  for (const bool generateWrites : {false, true}) {
    SCOPED_TRACE(generateWrites);
    std::vector<bool> listedAtCall;
    grading::GradingFollowUps f;
    f.seamRecordsOfEdges = [&](const std::vector<int16_t>&, grading::SeamRecordsKnown& known) {
      listedAtCall.push_back(known.listed);
      if (known.listed) {
        EXPECT_EQ(known.records, (std::vector<int16_t>{99}));
      }
      known = {true, {99}};
      return std::vector<int16_t>{99};
    };
    f.seamLinesGenerate = [&](int16_t, int16_t size) {
      if (generateWrites) gradingtest::Line(1, 60, 2, 60, size);
    };
    grading::GradingFollowUpsSet(f);
    grading::GradingAreaTable& t = Table();
    t.options.values[grading::kOptionSeams] = 1;
    t.areas.push_back(t.areas[0]);
    t.areas.push_back(t.areas[0]);
    EXPECT_EQ(grading::GradingCompute(t), 0);
    grading::GradingFollowUpsSet({});
    EXPECT_EQ(listedAtCall, (std::vector<bool>{false, !generateWrites, !generateWrites}));
  }
}

TEST_F(GradingRunTest, LinePairsKeptLayTheShortLineOntoItsPartner) {
  // L1 (0,0)-(20,0) and a short line B (15,-1)-(15,2) across it, both
  // construction lines (owner code 4). Without the option B is moved whole
  // across the x line (+1 in size 4, -1 in size 2); with it, B stands on
  // L1's copy three quarters along, a third of B below it.
  struct Case {
    int16_t kept;
    float x4, x2;
  } cases[] = {{0, 16.0f, 14.0f}, {1, 15.75f, 14.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild();
    const int16_t b = gradingtest::Line(15, -1, 15, 2);
    int16_t code = 4;
    for (int16_t n : {p.l1, b})
      store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &code);
    grading::GradingAreaTable& t = Table();
    t.options.values[grading::kOptionLinePairs] = c.kept;
    ASSERT_EQ(grading::GradingCompute(t), 0);
    for (const auto& [size, x] : {std::pair<int16_t, float>{4, c.x4}, {2, c.x2}}) {
      const auto copies = Copies(b);
      ASSERT_EQ(copies.count(size), 1u) << size;
      int16_t kind = 0, count = 0;
      const std::vector<float> g = Geometry(copies.at(size)[0], kind, count);
      const std::vector<float> expected{x, -1, x, 2};
      for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(g[i], expected[i], 1e-4) << size << " " << i;
    }
    // L1's copies run as L1 does: left as graded.
    const auto l1 = Copies(p.l1);
    int16_t kind = 0, count = 0;
    const std::vector<float> g = Geometry(l1.at(4)[0], kind, count);
    EXPECT_NEAR(g[2], 21.0f, 1e-4);
    EXPECT_NEAR(g[3], 0.0f, 1e-4);
    for (int16_t e = store::WorkFileSlot(1).elementCount; e >= 1; --e) store::ElementDelete(1, e);
  }
}

TEST_F(GradingRunTest, NamedAreasHoldingThePieceGrowToHoldItsSizes) {
  gradingtest::GradedPieceBuild();
  // The base elements span (0,-20)-(70,30). Named areas: "1" holds them
  // within the margin, "before" holds them too but never changes, "2" lies
  // elsewhere.
  store::AreaTable& named = store::AreaTableMain();
  named = store::AreaTable{};
  named.count = 3;
  const char* names[] = {"1", "before", "2"};
  const float boxes[3][4] = {{1, -18, 68, 29}, {1, -18, 68, 29}, {200, 200, 260, 260}};
  for (int i = 0; i < 3; ++i) {
    std::memset(named.names[i], ' ', 12);
    std::memcpy(named.names[i], names[i], std::strlen(names[i]));
    std::copy(boxes[i], boxes[i] + 4, named.boxes[i]);
  }
  ASSERT_EQ(grading::GradingCompute(Table()), 0);
  // Sizes 2 and 4 reach from x -0.5 (L3 in size 4) to 73.1213 (the far
  // point in size 4) and from y -22.1213 to 32; grown by 3 on every side.
  const float expected[4] = {-3.5f, -25.1213203f, 76.1213203f, 35.0f};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(named.boxes[0][k], expected[k], 1e-3) << k;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(named.boxes[1][k], boxes[1][k]) << "before " << k;
    EXPECT_EQ(named.boxes[2][k], boxes[2][k]) << "2 " << k;
  }
  named = store::AreaTable{};
}

TEST_F(GradingRunTest, TheThreeHundredthGradingPointIsNotTaken) {
  gradingtest::Line(0, 0, 10, 0);
  for (int i = 0; i < 300; ++i)
    gradingtest::GradingPoint(grading::kGradingPoint,
                              {{static_cast<float>(i % 30), static_cast<float>(i / 30)}},
                              {{4, {1, 0}}});
  std::vector<grading::GradingControlEntry> table;
  std::vector<grading::GradingPointRecord> records;
  const grading::GradingArea area{{-1, -1}, {40, 20}, {0, 0}, {}};
  EXPECT_TRUE(grading::GradingControlTableBuild(area, {}, table, records));
  EXPECT_EQ(table.size(), 299u);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Grading");
}

TEST_F(GradingRunTest, AFailingFormulaStopsTheRun) {
  const int16_t line = gradingtest::Line(20, 0, 20, 10);
  // An x control line whose row is a formula that cannot be worked out.
  int16_t k = 0, pitch = 0, flags[2] = {grading::kGradingXLine, 0};
  const PointF at[2] = {{10, -5}, {10, 20}};
  grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInit, &k, nullptr,
                               nullptr, flags, at, 2, &pitch);
  gradingtest::PointRecord().valuesPerRow = grading::kGradingSizes;
  float amounts[2 * grading::kGradingSizes] = {};
  char texts[80];
  std::memset(texts, ' ', sizeof texts);
  std::memcpy(texts, "1/", 2);
  int16_t rowFlags[2] = {1, 0};
  k = 1;
  grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessPut, &k, amounts, texts,
                               rowFlags, nullptr, 0, &pitch);
  grading::GradingPointStoreNew(gradingtest::PointRecord());
  grading::GradingAreaTable& t = Table();
  platform::ui::ScriptReset();
  platform::ui::ScriptAppend("box OK\nbox OK\n");
  EXPECT_EQ(grading::GradingCompute(t), 1);
  EXPECT_TRUE(Copies(line).empty()) << "no size graded with the amounts of another";
  bool formulaBox = false;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box" && e.title == "Formula error") formulaBox = true;
  EXPECT_TRUE(formulaBox) << "the formula's own box tells why";
}

TEST_F(GradingRunTest, ArcsBecomeCurvesByTheirSweep) {
  struct Case {
    float start, end;
    int16_t points;
  } cases[] = {{0, 180, 15}, {10, 40, 5}, {0, 10, 3}, {350, 0, 3}, {0, 100, 12}, {0, 0, 0}};
  for (const Case& c : cases) {
    const int16_t arc = gradingtest::Arc(0, 0, 5, c.start, c.end);
    gradingtest::GradingPoint(grading::kGradingXLine, {{-20, -20}, {-20, 20}}, {{4, {1, 0}}});
    grading::GradingAreaTable& t = Table();
    t.areas[0] = {{-30, -30}, {30, 30}, {0, 0}, {}};
    ASSERT_EQ(grading::GradingCompute(t), 0);
    int16_t kind = 0, count = 0;
    Geometry(arc, kind, count);
    if (c.points == 0) {
      EXPECT_EQ(kind, store::kKindArc) << "a full circle stays a circle";
    } else {
      EXPECT_EQ(kind, store::kKindCurve) << c.start;
      EXPECT_EQ(count, c.points) << c.start << "-" << c.end;
    }
    store::ElementDelete(1, arc);
    for (const auto& [s, list] : Copies(arc))
      for (int16_t e : list) store::ElementDelete(1, e);
  }
}

// The whole run against the numeric oracle (tests/oracle/grading_run_oracle.py,
// numpy): the piece graded from size 3 into sizes 1, 2, 4 and 5 with every
// size's amounts, once with control lines moving the geometry and once
// with them moving the reference points. The test writes the area's base
// point, the grading points (with the control lines' end points as the run
// found them), the amounts of each size, the prepared base elements, the
// arc as drawn and every copy; the oracle works every copy out again.
TEST_F(GradingRunTest, CopiesAgreeWithTheNumericOracle) {
  const gradingtest::GradedPiece p = gradingtest::GradedPieceBuild(3, {0, 0}, true);
  const std::vector<int16_t> bases = {p.l1, p.l2, p.l3, p.curve, p.arc, p.point, p.farPoint};
  // Each grading point's amounts in size s, as the fixture spread them.
  auto amounts = [&p](int16_t element, int s) -> std::vector<float> {
    const auto k = static_cast<float>(s - 3);
    if (element == p.xLine) return {k};
    if (element == p.yLine) return {2 * k};
    if (element == p.slant) return {3 * k};
    if (element == p.gradingPoint) return {-0.5f * k, k};
    if (element == p.area) return {k, k};
    return {};
  };
  for (const int16_t linesMoveEnds : {0, 1}) {
    grading::GradingAreaTable& t = Table();
    t.marks[1] = t.marks[5] = 1;
    t.options.values[grading::kOptionLinesMoveEnds] = linesMoveEnds;
    ASSERT_EQ(grading::GradingCompute(t), 0) << linesMoveEnds;
    std::ostringstream in;
    in << std::setprecision(9);
    in << "base " << t.areas[0].base.x << " " << t.areas[0].base.y << "\n";
    in << "option " << linesMoveEnds << "\n";
    in << "arc " << p.arc << " 40 0 5 0 180\n";
    std::vector<grading::PreparedElement> prepared;
    for (int16_t n : bases) {
      int16_t kind = 0, count = 0;
      const std::vector<float> g = Geometry(n, kind, count);
      in << "element " << n << " " << kind;
      for (float v : g) in << " " << v;
      in << "\n";
      grading::PreparedElement e;
      e.number = n;
      e.kind = kind;
      e.count = count;
      if (kind == store::kKindLine) {
        geometry::LineRec l;
        geometry::LineRecMake({g[0], g[1]}, {g[2], g[3]}, l);
        e.geometry = {l.x, l.y, l.ux, l.uy, l.length};
      } else {
        e.geometry = g;
        if (kind == store::kKindCurve) e.geometry.insert(e.geometry.end(), {0.0f, 0.0f});
      }
      prepared.push_back(e);
    }
    std::vector<grading::GradingControlEntry> table;
    std::vector<grading::GradingPointRecord> records;
    ASSERT_TRUE(grading::GradingControlTableBuild(t.areas[0], prepared, table, records));
    ASSERT_EQ(table.size(), 5u);
    for (const grading::GradingControlEntry& e : table) {
      in << "entry " << e.type << " " << e.positionCount;
      for (int i = 0; i < e.positionCount; ++i)
        in << " " << e.positions[i].x << " " << e.positions[i].y;
      in << " " << e.rowCount;
      for (int r = 0; r < e.rowCount; ++r) in << " " << e.keys[r];
      for (const PointF& end : e.savedEnds) in << " " << end.x << " " << end.y;
      in << "\n";
    }
    int copies = 0;
    for (int s : {1, 2, 4, 5}) {
      for (size_t i = 0; i < table.size(); ++i) {
        std::vector<float> a = amounts(table[i].element, s);
        ASSERT_EQ(a.size(), static_cast<size_t>(table[i].rowCount)) << table[i].element;
        a.resize(5, 0.0f);
        in << "amounts " << s << " " << i;
        for (float v : a) in << " " << v;
        in << "\n";
      }
      for (int16_t n : bases) {
        const auto found = Copies(n);
        ASSERT_EQ(found.count(static_cast<int16_t>(s)), 1u) << n << " size " << s;
        ASSERT_EQ(found.at(static_cast<int16_t>(s)).size(), 1u) << n << " size " << s;
        int16_t kind = 0, count = 0;
        const std::vector<float> g = Geometry(found.at(static_cast<int16_t>(s))[0], kind, count);
        in << "copy " << n << " " << s << " " << kind;
        for (float v : g) in << " " << v;
        in << "\n";
        ++copies;
      }
    }
    EXPECT_EQ(copies, 4 * 7);
    const std::string input = ::testing::TempDir() + "grading_run_oracle.txt";
    std::ofstream(input) << in.str();
    const std::vector<std::string> out =
        itemtest::CommandLines(std::string("/usr/bin/python3 ") + GRADING_ORACLE_DIR +
                               "/grading_run_oracle.py < '" + input + "'");
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "OK 28") << "lines move ends " << linesMoveEnds << ":\n"
                               << [&out] {
                                    std::string all;
                                    for (const std::string& l : out) all += l + "\n";
                                    return all;
                                  }();
  }
}

class GradedRecordsTest : public storetest::WorkValueTest {};

TEST_F(GradedRecordsTest, CurveAndPointRecords) {
  // A 5-point curve: 12 units (48 bytes) in 6 heap records.
  float curve[12] = {0, 0, 1, 1, 2, 0, 3, 1, 4, 0, 0.25f, 0.75f};
  int16_t counts[8] = {5};
  int16_t kind = 47;
  store::ValueHandle v{};
  const uint16_t top = store::ValueHeapTop();
  ASSERT_EQ(grading::GradedValueRecordIo(grading::kGradedAppend, v, kind, curve, counts), 0);
  EXPECT_EQ(store::ValueHeapTop() - top, 6);
  EXPECT_EQ(v.kind, 47);
  EXPECT_EQ(v.count, 5);
  float back[12] = {};
  int16_t backCounts[8] = {};
  int16_t backKind = 0;
  ASSERT_EQ(grading::GradedValueRecordIo(grading::kGradedRead, v, backKind, back, backCounts), 0);
  EXPECT_EQ(backKind, 47);
  EXPECT_EQ(backCounts[0], 5);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], curve[i]) << i;
  // A point in one record; a rewrite that would not fit is refused.
  store::ValueHandle point{};
  float p[2] = {3, 4};
  int16_t one[1] = {1};
  int16_t pointKind = 41;
  const uint16_t before = store::ValueHeapTop();
  ASSERT_EQ(grading::GradedValueRecordIo(grading::kGradedAppend, point, pointKind, p, one), 0);
  EXPECT_EQ(store::ValueHeapTop() - before, 1);
  int16_t curveKind = 47;
  EXPECT_EQ(grading::GradedValueRecordIo(grading::kGradedRewrite, point, curveKind, curve, counts),
            1);
  float check[2] = {};
  ASSERT_EQ(grading::GradedValueRecordIo(grading::kGradedRead, point, pointKind, check, one), 0);
  EXPECT_EQ(check[0], 3);
  EXPECT_EQ(check[1], 4);
}

TEST_F(GradedRecordsTest, ElementBoxesFollowWhatTheyAreTold) {
  store::DrawAttrsCurrent().size = 3;
  const int16_t a = gradingtest::Line(0, 0, 5, 5);
  gradingtest::Line(0, 0, 50, 5);
  const auto size3 = [](int16_t s) { return s == 3; };
  grading::ElementBoxes boxes;
  EXPECT_EQ(boxes.InBox({-1, -1}, {6, 6}, size3), (std::vector<int16_t>{a}));
  // A line stored and one deleted after the walk, each told.
  const int16_t b = gradingtest::Line(1, 1, 2, 2);
  boxes.Reread(b);
  EXPECT_EQ(boxes.InBox({-1, -1}, {6, 6}, size3), (std::vector<int16_t>{a, b}));
  ASSERT_EQ(store::ElementDelete(1, a), 0);
  boxes.Reread(a);
  EXPECT_EQ(boxes.InBox({-1, -1}, {6, 6}, size3), (std::vector<int16_t>{b}));
  // A line stored and not told is found all the same; a line moved out of
  // the box in place is gone once the boxes forget what they read.
  const int16_t c = gradingtest::Line(3, 3, 4, 4);
  EXPECT_EQ(boxes.InBox({-1, -1}, {6, 6}, size3), (std::vector<int16_t>{b, c}));
  store::ElementScratchBuffers s;
  int16_t kind = 0, number = b;
  ASSERT_EQ(store::ElementGet(1, b, &kind, s.attrs, s.extent, s.rec, s.aux), 0);
  s.rec[0] = s.rec[1] = 40;
  s.rec[2] = s.rec[3] = 41;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, s.rec, s.aux), 0);
  boxes.Forget();
  EXPECT_EQ(boxes.InBox({-1, -1}, {6, 6}, size3), (std::vector<int16_t>{c}));
  EXPECT_EQ(boxes.InBox({39, 39}, {42, 42}, size3), (std::vector<int16_t>{number}));
}

TEST_F(GradedRecordsTest, PickInSizeLessTheExcluded) {
  store::DrawAttrsCurrent().size = 3;
  const int16_t a = gradingtest::Line(0, 0, 5, 5);
  const int16_t b = gradingtest::Line(1, 1, 2, 2);
  gradingtest::Line(0, 0, 5, 5, 4);
  gradingtest::Line(0, 0, 50, 5);
  EXPECT_EQ(grading::GradingPickInSize(3, {-1, -1}, {6, 6}, {}), (std::vector<int16_t>{a, b}));
  EXPECT_EQ(grading::GradingPickInSize(3, {-1, -1}, {6, 6}, {a}), (std::vector<int16_t>{b}));
  EXPECT_TRUE(grading::GradingPickInSize(3, {-1, -1}, {6, 6}, {a, b}).empty());
}

}  // namespace
