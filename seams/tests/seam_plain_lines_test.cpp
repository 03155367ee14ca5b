// The seam lines worked in plain points against the value operations they
// stand in for: for random lines, free and stored, the crossing picked near
// a point, the part between two points and the write into an element give
// the same floats, bit for bit, and fail where the values fail; so does the
// offset of a line edge turned either way.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_store_modes.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_size_run.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_refs.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(PointF a, PointF b) { return Same(a.x, b.x) && Same(a.y, b.y); }

class SeamPlainLinesTest : public seamtest::SeamTest {
 protected:
  std::mt19937 random{20261218};

  float Coord(float range) { return std::uniform_real_distribution<float>(-range, range)(random); }
  PointF RandomPoint(float range = 30.0f) { return PointF{Coord(range), Coord(range)}; }

  // A line as a generation step holds it: stored (a reference) or free.
  ValueHandle LineValue(PointF a, PointF b, bool stored) {
    if (!stored) return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
    return geometry::ElementRefValueMake(1, 0, Line(a, b), 0.0f, 0.0f);
  }

  // The second line of a pair: crossing the first, parallel to it, sharing
  // one of its ends, or anywhere.
  std::pair<PointF, PointF> Partner(PointF a, PointF b, int shape) {
    switch (shape) {
      case 0: return {a, RandomPoint()};
      case 1: return {RandomPoint(), b};
      case 2: {
        const PointF d = RandomPoint(2.0f);
        return {PointF{a.x + d.x, a.y + d.y}, PointF{b.x + d.x, b.y + d.y}};
      }
      default: return {RandomPoint(), RandomPoint()};
    }
  }

  static void ExpectSameLine(ValueHandle value, const geometry::LineEnds& plain) {
    ValueHandle s, e;
    PointF ends[2];
    geometry::ValueEndPoints(value, s, e, ends[0], ends[1]);
    const geometry::LineRec rec = geometry::ValueGeomGet(value).line();
    EXPECT_TRUE(Same(ends[0], plain.ends[0]) && Same(ends[1], plain.ends[1]));
    EXPECT_TRUE(Same(rec.x, plain.rec.x) && Same(rec.y, plain.rec.y) &&
                Same(rec.ux, plain.rec.ux) && Same(rec.uy, plain.rec.uy) &&
                Same(rec.length, plain.rec.length));
  }
};

TEST_F(SeamPlainLinesTest, CrossingPickedNearAPointIsTheValuesCrossing) {
  int crossings = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    const PointF a1 = RandomPoint(), a2 = RandomPoint();
    const auto [b1, b2] = Partner(a1, a2, round % 5);
    // Picks at the shared ends, at the lines' own ends, and anywhere (some
    // farther than the pick reaches).
    const PointF picks[] = {a1, a2, b1, b2, RandomPoint(40.0f)};
    for (bool stored : {false, true}) {
      const ValueHandle a = LineValue(a1, a2, stored), b = LineValue(b1, b2, !stored);
      geometry::LineEnds la, lb;
      ASSERT_TRUE(seams::SeamLineRead(a, la) && seams::SeamLineRead(b, lb));
      for (PointF near : picks) {
        PointF plain;
        const bool found = geometry::LineIntersectionPick(la, lb, near, plain);
        const ValueHandle value =
            geometry::ElementIntersectionPick(a, b, geometry::PointValueMake(near.x, near.y));
        PointF expected;
        ASSERT_EQ(found, geometry::ValuePointGet(value, expected)) << round;
        if (found) {
          EXPECT_TRUE(Same(plain, expected)) << round;
        }
        (found ? crossings : refused) += 1;
      }
    }
  }
  // Both answers were met often.
  EXPECT_GT(crossings, 1000);
  EXPECT_GT(refused, 200);
}

TEST_F(SeamPlainLinesTest, PartBetweenTwoPointsIsTheValuesPart) {
  int parts = 0, emptied = 0;
  for (int round = 0; round < 400; ++round) {
    const PointF a = RandomPoint(), b = RandomPoint();
    PointF p1 = RandomPoint(), p2 = RandomPoint();
    if (round % 4 == 0) p2 = p1;  // feet that meet
    if (round % 4 == 1) p2 = PointF{p1.x + 0.0004f, p1.y};
    for (bool stored : {false, true}) {
      ValueHandle value = LineValue(a, b, stored);
      geometry::LineEnds plain;
      ASSERT_TRUE(seams::SeamLineRead(value, plain));
      const bool kept = seams::SeamLinePartBetween(plain, p1, p2);
      seams::SeamEdgePartBetween(value, geometry::PointValueMake(p1.x, p1.y),
                                 geometry::PointValueMake(p2.x, p2.y));
      ASSERT_EQ(kept, !store::ValueIsEmpty(value)) << round;
      if (kept) {
        ExpectSameLine(value, plain);
      }
      (kept ? parts : emptied) += 1;
    }
  }
  EXPECT_GT(parts, 300);
  EXPECT_GT(emptied, 200);
}

TEST_F(SeamPlainLinesTest, OffsetOfATurnedLineEdgeIsTheValuesOffset) {
  for (int round = 0; round < 200; ++round) {
    const PointF a = RandomPoint(), b = RandomPoint();
    const float w0 = Coord(3.0f), w1 = round % 3 == 0 ? w0 : Coord(3.0f);
    for (bool stored : {false, true})
      for (int16_t mode : {int16_t{1}, int16_t{-1}}) {
        const ValueHandle edge = LineValue(a, b, stored);
        geometry::LineEnds plainEdge, plain;
        ASSERT_TRUE(seams::SeamLineRead(edge, plainEdge));
        seams::SeamLineOffset(plainEdge, mode, w0, w1, plain);
        ValueHandle value;
        seams::SeamEdgeOffset(seams::SeamEdgeReverse(mode, edge), w0, w1, value);
        ExpectSameLine(value, plain);
      }
  }
}

TEST_F(SeamPlainLinesTest, WrittenLinesAreTheRecordsTheValuesWrite) {
  for (int round = 0; round < 100; ++round) {
    const PointF a = RandomPoint(), b = RandomPoint();
    // A stored line read back and written unchanged, and a part of it.
    for (bool cut : {false, true}) {
      const ValueHandle source = LineValue(a, b, true);
      geometry::LineEnds plain;
      ASSERT_TRUE(seams::SeamLineRead(source, plain));
      ValueHandle value = source;
      if (cut) {
        const PointF p1 = RandomPoint(), p2 = RandomPoint();
        if (!seams::SeamLinePartBetween(plain, p1, p2)) continue;
        seams::SeamEdgePartBetween(value, geometry::PointValueMake(p1.x, p1.y),
                                   geometry::PointValueMake(p2.x, p2.y));
      }
      const int16_t byPlain = Line(PointF{}, PointF{1, 1}), byValue = Line(PointF{}, PointF{1, 1});
      seams::SeamLineWrite(geometry::ElementRefValueMake(1, 0, byPlain, 0.0f, 0.0f), plain);
      const geometry::ValueGeom g = geometry::ValueGeomGet(value);
      geometry::ValueGeometryStore(geometry::kStoreOverReference,
                                   geometry::ElementRefValueMake(1, 0, byValue, 0.0f, 0.0f), g.kind,
                                   g.info.data(), g.coords.data());
      std::vector<float> written[2];
      for (int k = 0; k < 2; ++k) {
        store::ElementScratchBuffers sc;
        int16_t kind = 0;
        ASSERT_EQ(store::ElementGet(1, k == 0 ? byPlain : byValue, &kind, sc.attrs, sc.extent,
                                    sc.rec, sc.aux),
                  0);
        written[k].assign(sc.rec, sc.rec + 4);
      }
      for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(written[0][i], written[1][i])) << round;
    }
  }
}

// A run that holds its seam lines reads back what it would read from the
// elements written at every step: for random lines, each held through a
// chain of cuts, the held line's record and ends, and its mid point as the
// copy lookups measure it, are those of an element written with it, bit
// for bit; the one write at the end leaves the record the writes at every
// step left, and a run that holds nothing writes at once.
TEST_F(SeamPlainLinesTest, HeldLinesReadAndWriteAsTheElementsWrittenAtEveryStep) {
  seams::SeamCopyIndex copies;
  for (int round = 0; round < 60; ++round) {
    const int16_t eager = Line(RandomPoint(), RandomPoint());
    const int16_t held = Line(PointF{}, PointF{1, 1});
    const ValueHandle eagerRef = geometry::ElementRefValueMake(1, 0, eager, 0.0f, 0.0f);
    const ValueHandle heldRef = geometry::ElementRefValueMake(1, 0, held, 0.0f, 0.0f);
    seams::SeamSizeRun run(true, &copies);
    geometry::LineEnds line;
    ASSERT_TRUE(seams::SeamLineRead(eagerRef, line));
    for (int step = 0; step < 3; ++step) {
      const PointF p1 = RandomPoint(), p2 = RandomPoint();
      if (step > 0 && !seams::SeamLinePartBetween(line, p1, p2)) continue;
      seams::SeamLineWrite(eagerRef, line);
      seams::SeamLineWrite(heldRef, line, run);
      ASSERT_TRUE(run.Any());
      // The next step reads the line back, from the element or the run.
      geometry::LineEnds fromElement, fromRun;
      ASSERT_TRUE(seams::SeamLineRead(eagerRef, fromElement));
      ASSERT_TRUE(seams::SeamLineRead(heldRef, fromRun, run));
      EXPECT_TRUE(Same(fromRun.ends[0], fromElement.ends[0]) &&
                  Same(fromRun.ends[1], fromElement.ends[1]))
          << round << " " << step;
      const geometry::LineRec& a = fromRun.rec;
      const geometry::LineRec& b = fromElement.rec;
      EXPECT_TRUE(Same(a.x, b.x) && Same(a.y, b.y) && Same(a.ux, b.ux) && Same(a.uy, b.uy) &&
                  Same(a.length, b.length))
          << round << " " << step;
      const seams::SeamMidPoint mid = seams::SeamMidPointOf(held, &run, &copies);
      const seams::SeamMidPoint written = seams::SeamMidPointOf(eager, nullptr, &copies);
      ASSERT_TRUE(mid.has && written.has);
      EXPECT_TRUE(Same(mid.at, written.at)) << round << " " << step;
      line = fromElement;
    }
    run.WriteAll();
    EXPECT_FALSE(run.Any());
    std::vector<float> records[2];
    for (int k = 0; k < 2; ++k) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      ASSERT_EQ(
          store::ElementGet(1, k == 0 ? eager : held, &kind, sc.attrs, sc.extent, sc.rec, sc.aux),
          0);
      records[k].assign(sc.rec, sc.rec + 4);
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(records[0][i], records[1][i])) << round;

    // A line just stored as new, known to the run: read from the run as
    // from the element, and left as it is when the run ends.
    PointF coords[3];
    geometry::LineRecToGeom(line.rec, coords);
    const ValueHandle storedRef = geometry::ValueGeometryStore(
        geometry::kStoreAsNew, store::ValueEmpty(), store::kValueLine, nullptr, &coords[0].x);
    const int16_t stored = seams::SeamElementOf(storedRef);
    ASSERT_GT(stored, 0);
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    ASSERT_EQ(store::ElementGet(1, stored, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    const std::vector<float> before(sc.rec, sc.rec + 4);
    seams::SeamSizeRun knows(true, &copies);
    knows.Know(stored, line);
    geometry::LineEnds fromElement, fromRun;
    ASSERT_TRUE(seams::SeamLineRead(storedRef, fromElement));
    ASSERT_TRUE(seams::SeamLineRead(storedRef, fromRun, knows));
    EXPECT_TRUE(
        Same(fromRun.ends[0], fromElement.ends[0]) && Same(fromRun.ends[1], fromElement.ends[1]) &&
        Same(fromRun.rec.length, fromElement.rec.length) &&
        Same(fromRun.rec.ux, fromElement.rec.ux) && Same(fromRun.rec.uy, fromElement.rec.uy))
        << round;
    EXPECT_TRUE(Same(seams::SeamMidPointOf(stored, &knows, &copies).at,
                     seams::SeamMidPointOf(stored, nullptr, &copies).at));
    knows.WriteAll();
    EXPECT_FALSE(knows.Any());
    ASSERT_EQ(store::ElementGet(1, stored, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Same(before[i], sc.rec[i])) << round;
  }
  // Off: written at once, nothing held.
  const int16_t element = Line(PointF{}, PointF{1, 1});
  seams::SeamSizeRun off(false);
  geometry::LineEnds line;
  ASSERT_TRUE(seams::SeamLineRead(LineValue(PointF{2, 3}, PointF{5, 7}, false), line));
  seams::SeamLineWrite(geometry::ElementRefValueMake(1, 0, element, 0.0f, 0.0f), line, off);
  EXPECT_FALSE(off.Any());
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_FLOAT_EQ(sc.rec[0], 2.0f);
  EXPECT_FLOAT_EQ(sc.rec[1], 3.0f);
  EXPECT_NEAR(sc.rec[2], 5.0f, 1e-5);
  EXPECT_NEAR(sc.rec[3], 7.0f, 1e-5);
}

}  // namespace
