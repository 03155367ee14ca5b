// The graded sizes of an export piece following the base size: matching by
// grading group (turned contours, mismatches, special-line order, joint
// points), point-count equalisation and the AAMA notch alignment, with the
// counts of the grading-mismatch check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/piece_table.h"
#include "exchange/export/size_correspond.h"
#include "exchange/export_params.h"
#include "exchange/tests/exchange_test_support.h"
#include "geometry/outlines/piece_outline.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace exchange {
namespace {

using geometry::PointF;

class SizeCorrespondTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    run.options = ExportOptionsFrom(kFlavourAama, ExportSettingDefaults(kFlavourAama), 1.0f,
                                    DxfExportOptions{});
    run.baseSize = 1;
    store::ViewWorkFileAccessorSet([](int16_t mode, int16_t, int16_t row) -> int16_t {
      if (mode == 4) return row >= 1 ? 1 : 0;
      return mode == 5 ? 1 : 0;
    });
    store::Environment().joinTolerance = 0.2f;
    geometry::PieceJoinToleranceRefresh();
    settings.flavour = kFlavourAama;
    settings.unit = 1.0f;
  }
  void TearDown() override {
    store::ViewWorkFileAccessorSet(nullptr);
    ExchangeStoreTest::TearDown();
  }
  int16_t Store(int16_t size, int16_t kind, std::vector<float> rec, int16_t group) {
    rec.resize(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {};
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux, &made), 0);
    store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoMaster, &group);
    return made;
  }
  // A regular polygon of n lines around (cx, cy), radius r, its line i in
  // grading group groups[i].
  std::vector<int16_t> Polygon(int16_t size, int n, float r, const std::vector<int16_t>& groups) {
    std::vector<int16_t> out;
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
      out.push_back(Store(
          size, store::kKindLine,
          {static_cast<float>(50 + r * std::cos(a0)), static_cast<float>(50 + r * std::sin(a0)),
           static_cast<float>(50 + r * std::cos(a1)), static_cast<float>(50 + r * std::sin(a1))},
          groups[static_cast<size_t>(i)]));
    }
    return out;
  }
  void Build(int16_t size, std::vector<int16_t> elements) {
    ASSERT_TRUE(DxfSizeRecordBuild(run, kFlavourAama, settings, piece, false, size, elements));
  }
  std::vector<int16_t> OuterGroups(const DxfExportSizeRecord& r) {
    std::vector<int16_t> out;
    for (const int16_t n : r.contours.outer.elements) {
      int16_t master = 0;
      store::ElementInfoIo(1, store::kInfoRead, static_cast<int16_t>(std::abs(n)),
                           store::kInfoMaster, &master);
      out.push_back(master);
    }
    return out;
  }

  ExportRun run;
  PointListSettings settings;
  DxfExportPiece piece;
};

// Hand-made records of straight elements (element number 0).
DxfContourEntry Straight(std::vector<PointF> points) {
  DxfContourEntry e;
  e.count = static_cast<int32_t>(points.size());
  for (size_t i = 0; i < points.size(); ++i) e.points[i] = points[i];
  return e;
}

DxfNotchRecord Notch(int16_t group, int element, int point, float distance, PointF at) {
  DxfNotchRecord n;
  n.group = group;
  n.kind = 1;
  n.element = element;
  n.pointIndex = point;
  n.distance = distance;
  n.point = at;
  return n;
}

// A contour of `count` elements along the x axis, element i from x = 10 i
// to 10 (i + 1) with the given number of evenly spaced points.
DxfExportSizeRecord Row(int16_t size, int count, int points) {
  DxfExportSizeRecord r;
  r.size = size;
  r.contours.outerStatus = 0;
  r.contours.innerStatus = 1;
  for (int i = 0; i < count; ++i) {
    std::vector<PointF> pts;
    for (int k = 0; k < points; ++k) pts.push_back(PointF{10.0f * i + 10.0f * k / (points - 1), 0});
    r.contours.outer.elements.push_back(0);
    r.contours.outer.entries.push_back(Straight(pts));
  }
  return r;
}

TEST_F(SizeCorrespondTest, SizesAreTurnedToTheBaseStartAndFlaggedByGroup) {
  // Base: a hexagon, groups 11..16 in walking order. Size 2: the same
  // groups, the base's first three elements later. Size 3: a heptagon.
  Build(1, Polygon(1, 6, 10, {11, 12, 13, 14, 15, 16}));
  Build(2, Polygon(2, 6, 11, {11, 12, 13, 14, 15, 16}));
  Build(3, Polygon(3, 7, 12, {11, 12, 13, 14, 15, 16, 17}));
  ASSERT_EQ(piece.sizes.size(), 3u);
  // The tracer decides where each contour starts: the groups of size 2 are
  // set so that its position 3 holds the base's first group.
  const std::vector<int16_t> baseOrder = OuterGroups(piece.sizes[0]);
  std::vector<int16_t>& second = piece.sizes[1].contours.outer.elements;
  ASSERT_EQ(second.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    int16_t g = baseOrder[i];
    store::ElementInfoIo(1, store::kInfoWrite, static_cast<int16_t>(std::abs(second[(i + 3) % 6])),
                         store::kInfoMaster, &g);
  }
  const std::vector<int16_t> before = second;
  // A notch on its element 4 (becomes 1) and one on element 1 (becomes 4).
  piece.sizes[1].contours.outerNotches = {
      Notch(7, 1, 0, 0, piece.sizes[1].contours.outer.entries[1].points[0]),
      Notch(8, 4, 0, 0, piece.sizes[1].contours.outer.entries[4].points[0])};
  piece.sizes[0].contours.outerNotches = piece.sizes[1].contours.outerNotches;
  DxfSizesMatch(run, settings, piece);
  const std::vector<int16_t>& after = piece.sizes[1].contours.outer.elements;
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(after[i], before[(i + 3) % 6]) << i;
  EXPECT_EQ(OuterGroups(piece.sizes[1]), baseOrder);
  // Sorted along the contour again: element 4 - 3 = 1 and 1 - 3 + 6 = 4.
  ASSERT_EQ(piece.sizes[1].contours.outerNotches.size(), 2u);
  EXPECT_EQ(piece.sizes[1].contours.outerNotches[0].element, 1);
  EXPECT_EQ(piece.sizes[1].contours.outerNotches[0].group, 8);
  EXPECT_EQ(piece.sizes[1].contours.outerNotches[1].element, 4);
  EXPECT_EQ(piece.sizes[1].outerMismatch, 0);
  // Groups differ at a position but both are lines: accepted; one element
  // more: an outer mismatch.
  EXPECT_EQ(piece.sizes[2].outerMismatch, 1);
  // Size 3 has no notches where the base has two.
  EXPECT_EQ(piece.sizes[2].outerNotchMismatch, 1);
  EXPECT_EQ(run.gradeCheck.outerLineMismatches, 1);
  EXPECT_EQ(run.gradeCheck.outerNotchMismatches, 1);
}

TEST_F(SizeCorrespondTest, InnerContoursAndNotchesAreCompared) {
  struct Case {
    int32_t baseInner, sizeInner;  // statuses
    size_t baseNotches, sizeNotches;
    int32_t innerMismatch, innerNotchMismatch;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 1, 0},  // the base has an inner contour, the size none
      {1, 1, 1, 0, 0, 1},  // neither, inner notch counts differ
      {1, 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    run.gradeCheck = DxfExportGradeCheck{};
    DxfExportPiece p;
    p.sizes = {Row(1, 2, 2), Row(2, 2, 2)};
    p.sizes[0].contours.innerStatus = c.baseInner;
    p.sizes[1].contours.innerStatus = c.sizeInner;
    p.sizes[0].contours.innerNotches.resize(c.baseNotches);
    p.sizes[1].contours.innerNotches.resize(c.sizeNotches);
    DxfSizesMatch(run, settings, p);
    EXPECT_EQ(p.sizes[1].innerMismatch, c.innerMismatch);
    EXPECT_EQ(p.sizes[1].innerNotchMismatch, c.innerNotchMismatch);
    EXPECT_EQ(run.gradeCheck.innerLineMismatches, c.innerMismatch);
    EXPECT_EQ(run.gradeCheck.innerNotchMismatches, c.innerNotchMismatch);
  }
}

TEST_F(SizeCorrespondTest, SpecialLinesTakeOnePassAndChainsGetJointPoints) {
  DxfExportPiece p;
  p.sizes = {Row(1, 2, 2), Row(2, 2, 2)};
  p.sizes[1].contours.outerStatus = 1;  // not compared
  p.sizes[0].specialLines = {101, 102, 103};
  p.sizes[0].specialCodes = {12, 11, 4};
  // Two chains of two lines: ends 0.004 and 0.005 apart.
  DxfExportSizeRecord& b = p.sizes[0];
  for (const float gap : {0.004f, 0.005f}) {
    const auto first = static_cast<int32_t>(b.innerLines.elements.size());
    b.innerLines.elements.push_back(200);
    b.innerLines.entries.push_back(Straight({{-5, 10}, {0, 10}}));
    b.innerLines.elements.push_back(201);
    b.innerLines.entries.push_back(Straight({{gap, 10}, {4, 10}}));
    b.chains.Add(first, first + 2, 0);
  }
  DxfSizesMatch(run, settings, p);
  EXPECT_EQ(b.specialCodes, (std::vector<int16_t>{11, 4, 12}));
  EXPECT_EQ(b.specialLines, (std::vector<int16_t>{102, 103, 101}));
  ASSERT_EQ(b.innerLines.entries.size(), 4u);
  EXPECT_EQ(b.innerLines.entries[1].count, 2);
  ASSERT_EQ(b.innerLines.entries[3].count, 3);
  EXPECT_FLOAT_EQ(b.innerLines.entries[3].points[0].x, 0.0f);
}

TEST_F(SizeCorrespondTest, PointCountsAreRaisedAtTheLongestSegments) {
  // A line padded to 4: its midpoint, then the midpoint of the later half.
  const int16_t line = Store(1, store::kKindLine, {0, 0, 8, 0}, 1);
  DxfExportSizeRecord r = Row(1, 1, 2);
  r.contours.outer.elements = {line};
  r.contours.outer.entries = {Straight({{0, 0}, {8, 0}})};
  // Notches on segment 0 at distance 3 (stays) and 5 (moves on, less 4).
  r.contours.outerNotches = {Notch(1, 0, 0, 3, {3, 0}), Notch(2, 0, 0, 5, {5, 0})};
  DxfEntryPointsRaise(kRaiseOuter, 0, 4, r);
  const DxfContourEntry& e = r.contours.outer.entries[0];
  ASSERT_EQ(e.count, 4);
  const float xs[4] = {0, 4, 6, 8};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(e.points[i].x, xs[i]) << i;
  EXPECT_EQ(r.contours.outerNotches[0].pointIndex, 0);
  EXPECT_FLOAT_EQ(r.contours.outerNotches[0].distance, 3);
  EXPECT_EQ(r.contours.outerNotches[1].pointIndex, 1);
  EXPECT_FLOAT_EQ(r.contours.outerNotches[1].distance, 1);
  // The target not above the count: nothing.
  DxfEntryPointsRaise(kRaiseOuter, 0, 3, r);
  EXPECT_EQ(e.count, 4);
}

TEST_F(SizeCorrespondTest, EqualisationFollowsTheLargestCountOfEachElement) {
  DxfExportPiece p;
  p.sizes = {Row(1, 2, 5), Row(2, 2, 3), Row(3, 2, 2)};
  // Inner lines: the base and size 2 have one, size 3 two (left alone).
  for (int k = 0; k < 3; ++k) {
    p.sizes[static_cast<size_t>(k)].innerLines.elements.assign(k == 2 ? 2 : 1, 0);
    p.sizes[static_cast<size_t>(k)].innerLines.entries.assign(
        k == 2 ? 2 : 1, Straight(k == 1 ? std::vector<PointF>{{0, 5}, {1, 5}, {2, 5}, {3, 5}}
                                        : std::vector<PointF>{{0, 5}, {3, 5}}));
  }
  DxfExportPiece tiip = p;
  settings.flavour = kFlavourAama;
  DxfPointCountsEqualise(run, settings, p);
  for (const DxfExportSizeRecord& r : p.sizes)
    for (const DxfContourEntry& e : r.contours.outer.entries) EXPECT_EQ(e.count, 5) << r.size;
  EXPECT_EQ(p.sizes[0].innerLines.entries[0].count, 4);
  EXPECT_EQ(p.sizes[2].innerLines.entries[0].count, 2);
  // TIIP: the same counts, no notch alignment (a notch stays where it is).
  tiip.sizes[0].contours.outerNotches = {Notch(3, 1, 1, 0, {12.5f, 0})};
  tiip.sizes[1].contours.outerNotches = {Notch(3, 1, 0, 0, {10, 0})};
  settings.flavour = kFlavourTiip;
  DxfPointCountsEqualise(run, settings, tiip);
  EXPECT_EQ(tiip.sizes[1].contours.outer.entries.size(), 2u);
  EXPECT_EQ(tiip.sizes[1].contours.outerNotches[0].element, 1);
  EXPECT_EQ(tiip.sizes[1].contours.outerNotches[0].pointIndex, 0);
}

// Notch alignment on three-point elements of a row of five.
struct AlignCase {
  const char* what;
  int baseE, baseP;
  float baseD;
  int sizeE, sizeP;
  float sizeD;
  int elements;        // element count of each size afterwards
  int notchE, notchP;  // where notch 0 stands afterwards in the size
  int32_t sizeFlag;    // notch mismatch of the size
  int32_t counted;     // outer-notch count of the check
};

TEST_F(SizeCorrespondTest, NotchesAreAlignedOrFlagged) {
  const AlignCase cases[] = {
      {"same vertex", 2, 1, 0, 2, 1, 0, 5, 2, 1, 0, 0},
      {"last point of 2 / first of 3", 2, 2, 0, 3, 0, 0, 5, 3, 0, 0, 0},
      {"element 1 / element 3", 1, 1, 0, 3, 1, 0, 5, 3, 1, 1, 1},
      {"points 0 and 1 of one element", 2, 1, 0, 2, 0, 0.3f, 6, 3, 0, 0, 0},
      // The base at the joint of 1 and 2, the size on element 1 near its
      // start: 2 x 0.06 x 2 = 0.24.
      {"0.1 from the first point, K = 2", 2, 0, 0, 1, 0, 0.1f, 7, 3, 0, 1, 1},
      {"0.3 from the first point, K = 2", 2, 0, 0, 1, 0, 0.3f, 7, 3, 0, 0, 0},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(c.what);
    run.gradeCheck = DxfExportGradeCheck{};
    DxfExportPiece p;
    p.sizes = {Row(1, 5, 3), Row(2, 5, 3)};
    auto at = [&](int e, int pt, float d) { return PointF{10.0f * e + 5.0f * pt + d, 0}; };
    // A second notch on element 4 keeps the contour start out of it.
    p.sizes[0].contours.outerNotches = {
        Notch(5, c.baseE, c.baseP, c.baseD, at(c.baseE, c.baseP, c.baseD)),
        Notch(6, 4, 1, 0, at(4, 1, 0))};
    p.sizes[1].contours.outerNotches = {
        Notch(5, c.sizeE, c.sizeP, c.sizeD, at(c.sizeE, c.sizeP, c.sizeD)),
        Notch(6, 4, 1, 0, at(4, 1, 0))};
    DxfNotchesAlign(run, settings, kAlignOuter, 0, p);
    const DxfExportSizeRecord& s = p.sizes[1];
    EXPECT_EQ(s.contours.outer.entries.size(), static_cast<size_t>(c.elements));
    EXPECT_EQ(s.outerNotchMismatch, c.sizeFlag);
    EXPECT_EQ(run.gradeCheck.outerNotchMismatches, c.counted);
    if (c.sizeFlag == 0) {
      EXPECT_EQ(s.contours.outerNotches[0].element, c.notchE);
      EXPECT_EQ(s.contours.outerNotches[0].pointIndex, c.notchP);
      EXPECT_EQ(p.sizes[0].contours.outerNotches[0].element, c.notchE);
      EXPECT_EQ(p.sizes[0].contours.outerNotches[0].pointIndex, c.notchP);
      // Every element has the same count in both sizes, and the notch
      // stands on the vertex it names.
      for (size_t k = 0; k < s.contours.outer.entries.size(); ++k)
        EXPECT_EQ(s.contours.outer.entries[k].count, p.sizes[0].contours.outer.entries[k].count)
            << k;
      for (const DxfExportSizeRecord& r : p.sizes) {
        const DxfNotchRecord& n = r.contours.outerNotches[0];
        const PointF v =
            r.contours.outer.entries[static_cast<size_t>(n.element)].points[n.pointIndex];
        EXPECT_NEAR(v.x, n.point.x, 1e-4) << r.size;
      }
      EXPECT_EQ(s.contours.outerNotches[1].element, p.sizes[0].contours.outerNotches[1].element);
    }
  }
}

TEST_F(SizeCorrespondTest, AContourStartsAtANotchEverySizeHasAtAnEnd) {
  // The base has notch 9 first at the contour's start (element 0, point 1);
  // the other size has it as its last notch, inside its last element.
  DxfExportPiece p;
  p.sizes = {Row(1, 4, 3), Row(2, 4, 3)};
  p.sizes[0].contours.outerNotches = {Notch(9, 0, 1, 0, {5, 0}), Notch(4, 2, 1, 0, {25, 0})};
  p.sizes[1].contours.outerNotches = {Notch(4, 2, 1, 0, {25, 0}), Notch(9, 3, 1, 0, {35, 0})};
  ASSERT_EQ(DxfContourStartAlign(run, settings, kAlignOuter, 0, p), 0);
  for (const DxfExportSizeRecord& r : p.sizes) {
    SCOPED_TRACE(r.size);
    ASSERT_EQ(r.contours.outer.entries.size(), 6u);
    const DxfNotchRecord& first = r.contours.outerNotches[0];
    EXPECT_EQ(first.group, 9);
    EXPECT_EQ(first.element, 1);
    EXPECT_EQ(first.pointIndex, 0);
    EXPECT_FLOAT_EQ(r.contours.outer.entries[1].points[0].x, first.point.x);
    EXPECT_EQ(r.contours.outerNotches[1].group, 4);
    EXPECT_EQ(r.contours.outerNotches[1].element, 4);
  }
  // Every size with it first already: nothing changes.
  DxfExportPiece same;
  same.sizes = {Row(1, 4, 3), Row(2, 4, 3)};
  for (DxfExportSizeRecord& r : same.sizes)
    r.contours.outerNotches = {Notch(9, 0, 1, 0, {5, 0}), Notch(4, 2, 1, 0, {25, 0})};
  ASSERT_EQ(DxfContourStartAlign(run, settings, kAlignOuter, 0, same), 0);
  EXPECT_EQ(same.sizes[1].contours.outer.entries.size(), 4u);
}

TEST_F(SizeCorrespondTest, InsertionHelpersKeepToTheirLists) {
  DxfExportSizeRecord r = Row(1, 2, 2);
  EXPECT_EQ(DxfContourEntriesInsert(kAlignOuter, -1, 1, r), -1);
  EXPECT_EQ(DxfContourEntriesInsert(kAlignOuter, 0, 0, r), -1);
  EXPECT_EQ(DxfContourEntriesInsert(kAlignOuter, 3, 1, r), -1);
  ASSERT_EQ(DxfContourEntriesInsert(kAlignOuter, 1, 2, r), 0);
  ASSERT_EQ(r.contours.outer.entries.size(), 4u);
  EXPECT_EQ(r.contours.outer.elements[1], 0);
  EXPECT_FLOAT_EQ(r.contours.outer.entries[3].points[0].x, 10.0f);
  // A straight midpoint; never more than 128 points.
  EXPECT_FLOAT_EQ(PathMidpointNearest(0, {0, 0}, {4, 2}).x, 2.0f);
  DxfContourEntry e = Straight({{0, 0}, {1, 0}});
  PolylinePointsInsert(e, 500, 0, 0);
  EXPECT_EQ(e.count, kEntryPointMax);
}

// Seeded graded pieces: contours of straight and bent elements in 2 to 7
// sizes, each element with its own point count per size; notches near
// vertices, at joints, at the contour's start and end; in some sizes an
// extra element or a notch on another element. After equalisation and
// alignment every size that is not flagged has the base's point counts and
// each notch on the base's element and vertex; no list passes 128 points.
class GradedPieceGenerator {
 public:
  explicit GradedPieceGenerator(unsigned seed) : state_(seed * 2654435761u + 1) {}
  int Next(int below) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 8) % static_cast<unsigned>(below));
  }
  // Sizes that lost a notch are counted into `check`.
  DxfExportPiece Piece(DxfExportGradeCheck& check) {
    DxfExportPiece p;
    const int sizes = 2 + Next(6);
    const int elements = 3 + Next(6);
    std::vector<int> basePoints;
    for (int e = 0; e < elements; ++e) basePoints.push_back(2 + Next(e % 3 == 0 ? 2 : 14));
    struct Spot {
      int e, p;
      float d;
    };
    std::vector<Spot> spots;
    const int notches = Next(4);
    for (int k = 0; k < notches; ++k) spots.push_back({Next(elements), 0, 0});
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.e < b.e; });
    for (int s = 0; s < sizes; ++s) {
      DxfExportSizeRecord r;
      r.size = static_cast<int16_t>(s + 1);
      r.contours.innerStatus = 1;
      const bool extra = s > 0 && Next(12) == 0;
      const float grow = 1.0f + 0.05f * s;
      std::vector<int> counts = basePoints;
      for (int& c : counts) c = std::clamp(c + Next(3) - 1, 2, kEntryPointMax);
      if (extra) counts.push_back(2);
      float x = 0;
      for (size_t e = 0; e < counts.size(); ++e) {
        DxfContourEntry entry;
        entry.count = counts[e];
        const float length = 10 * grow;
        for (int i = 0; i < entry.count; ++i) {
          const float t = static_cast<float>(i) / static_cast<float>(entry.count - 1);
          // Bent elements: a shallow arch, uneven spacing.
          entry.points[i] = PointF{x + length * t * t, (e % 2 == 1) ? 2 * t * (1 - t) : 0.0f};
        }
        x += length;
        r.contours.outer.elements.push_back(0);
        r.contours.outer.entries.push_back(entry);
        if (e > 0) {
          DxfContourEntry& before = r.contours.outer.entries[e - 1];
          r.contours.outer.entries[e].points[0] = before.points[before.count - 1];
        }
      }
      for (size_t k = 0; k < spots.size(); ++k) {
        int e = spots[k].e;
        if (s > 0 && Next(15) == 0) e = (e + 2) % elements;  // on another element
        const DxfContourEntry& entry = r.contours.outer.entries[static_cast<size_t>(e)];
        int p = Next(entry.count);
        if (Next(4) == 0) p = 0;                // at a joint or the start
        if (Next(4) == 0) p = entry.count - 1;  // at an element's end
        // Two notches of one size never share a vertex: the piece table
        // merges such marks.
        // (a joint's two names count as one).
        auto vertex = [&](int element, int q) {
          const auto& entries = r.contours.outer.entries;
          if (q == entries[static_cast<size_t>(element)].count - 1 &&
              static_cast<size_t>(element) + 1 < entries.size())
            return std::make_pair(element + 1, 0);
          return std::make_pair(element, q);
        };
        auto taken = [&](int q) {
          for (const DxfNotchRecord& n : r.contours.outerNotches)
            if (vertex(n.element, n.pointIndex) == vertex(e, q)) return true;
          return false;
        };
        for (int tries = 0; tries < entry.count && taken(p); ++tries) p = (p + 1) % entry.count;
        if (taken(p)) continue;
        float d = 0;
        // Notches stand on vertices, as the piece table leaves them; in some
        // sizes the vertex is a point inserted near the next one.
        if (p + 1 < entry.count && Next(6) == 0) d = 0.01f * static_cast<float>(Next(30));
        PointF at = entry.points[p];
        if (d > 0) {
          const PointF q = entry.points[p + 1];
          const float len = std::hypot(q.x - at.x, q.y - at.y);
          d = std::min(d, len / 2);
          at = PointF{at.x + (q.x - at.x) * d / len, at.y + (q.y - at.y) * d / len};
          if (entry.count < kEntryPointMax) {
            DxfContourEntry& grown = r.contours.outer.entries[static_cast<size_t>(e)];
            std::copy_backward(grown.points + p + 1, grown.points + grown.count,
                               grown.points + grown.count + 1);
            grown.points[p + 1] = at;
            ++grown.count;
            for (DxfNotchRecord& n : r.contours.outerNotches)
              if (n.element == e && n.pointIndex > p) ++n.pointIndex;
            ++p;
          }
          d = 0;
        }
        r.contours.outerNotches.push_back(Notch(static_cast<int16_t>(k + 1), e, p, d, at));
      }
      std::stable_sort(r.contours.outerNotches.begin(), r.contours.outerNotches.end(),
                       [](const DxfNotchRecord& a, const DxfNotchRecord& b) {
                         if (a.element != b.element) return a.element < b.element;
                         if (a.pointIndex != b.pointIndex) return a.pointIndex < b.pointIndex;
                         return a.distance < b.distance;
                       });
      if (extra) r.outerMismatch = 1;
      // A size that lost a notch: the size matching flags and counts it.
      if (r.contours.outerNotches.size() != spots.size()) {
        r.outerNotchMismatch = 1;
        ++check.outerNotchMismatches;
      }
      p.sizes.push_back(r);
    }
    return p;
  }

 private:
  unsigned state_;
};

TEST_F(SizeCorrespondTest, EverySizeNotFlaggedFollowsTheBase) {
  for (unsigned seed = 1; seed <= 500; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    run.gradeCheck = DxfExportGradeCheck{};
    DxfExportPiece p = GradedPieceGenerator(seed).Piece(run.gradeCheck);
    DxfPointCountsEqualise(run, settings, p);
    const DxfExportSizeRecord& base = p.sizes[0];
    int32_t flags = 0;
    std::string failed;
    auto fail = [&](const DxfExportSizeRecord& r, const std::string& what) {
      failed += "size " + std::to_string(r.size) + ": " + what + "; ";
    };
    for (const DxfExportSizeRecord& r : p.sizes) {
      flags += r.outerNotchMismatch;
      for (const DxfContourEntry& e : r.contours.outer.entries)
        if (e.count > kEntryPointMax || e.count < 1) fail(r, "count out of range");
      for (const DxfNotchRecord& n : r.contours.outerNotches)
        if (n.element < 0 || static_cast<size_t>(n.element) >= r.contours.outer.entries.size())
          fail(r, "notch outside the contour");
      if (!SideEligible(r, kAlignOuter) || !SideEligible(base, kAlignOuter)) continue;
      if (r.contours.outer.entries.size() != base.contours.outer.entries.size()) {
        fail(r, "element count");
        continue;
      }
      for (size_t k = 0; k < r.contours.outer.entries.size(); ++k)
        if (r.contours.outer.entries[k].count != base.contours.outer.entries[k].count)
          fail(r, "points of element " + std::to_string(k));
      for (size_t k = 0; k < r.contours.outerNotches.size(); ++k) {
        const DxfNotchRecord& a = r.contours.outerNotches[k];
        const DxfNotchRecord& b = base.contours.outerNotches[k];
        if (a.element != b.element || a.pointIndex != b.pointIndex)
          fail(r, "notch " + std::to_string(k) + " at (" + std::to_string(a.element) + ", " +
                      std::to_string(a.pointIndex) + "), the base's at (" +
                      std::to_string(b.element) + ", " + std::to_string(b.pointIndex) + ")");
      }
    }
    // Each count stands for at least one flag, and a flag is counted.
    const int32_t counted = run.gradeCheck.outerNotchMismatches;
    if (counted > flags || (flags > 0) != (counted > 0))
      failed += "counted " + std::to_string(counted) + " for flags " + std::to_string(flags);
    ASSERT_EQ(failed, "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace exchange
