// Pair intersection against sympy, trim to corner in the store, and the
// size follow-up of seam records and notch definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "notch_records/notch_groups.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "notch_records/notch_def_block.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_pair.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "shape/tests/oracle_run.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"

namespace {

using geometry::PointF;

// Builds free values for the pair operations and turns their answers back into text or plain
// points. The intersection tests work on values alone; the trim test stores real lines and reads
// them back afterwards, since the trim changes the elements themselves.
class SeamPairTest : public seamtest::SeamTest {
 protected:
  static store::ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static store::ValueHandle Circle(float cx, float cy, float r) {
    return geometry::CircleValueMake(1, P(cx, cy), store::ValueEmpty(), r);
  }
  // Takes the points by value, so the extra zero point appended here stays out of the caller's
  // list. The count passed on leaves that point out: three points make an array of four with a
  // count of 3.
  static store::ValueHandle Curve(std::vector<PointF> points) {
    points.push_back(PointF{});
    return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(points.size() - 1),
                                     points.data());
  }
  // The element as the oracle reads it.
  static std::string Describe(store::ValueHandle v) {
    std::ostringstream s;
    // Nine significant digits tell any two floats apart, so the oracle works on the same
    // coordinates as the code under test.
    s.precision(9);
    const geometry::ValueGeom g = geometry::ValueGeomGet(v);
    if (g.kind == store::kValueLine) {
      const auto l = g.line();
      // The record holds a start, a unit direction and a length, so the far end is worked out:
      // start (0, 0), direction (1, 0) and length 10 give "L 0 0 10 0".
      s << "L " << l.x << ' ' << l.y << ' ' << l.x + l.ux * l.length << ' '
        << l.y + l.uy * l.length;
    } else if (g.kind == store::kValueArc) {
      // Only centre and radius are sent, so the oracle sees a full circle whatever part of it the
      // arc covers.
      s << "C " << g.arc().cx << ' ' << g.arc().cy << ' ' << g.arc().radius;
    } else {
      const std::vector<PointF> e = Expanded(v);
      // The count goes first because the number of points varies from curve to curve.
      s << "P " << e.size();
      for (const PointF& p : e) s << ' ' << p.x << ' ' << p.y;
    }
    return s.str();
  }
  static PointF PointOf(store::ValueHandle v) {
    // The result of the read is not checked. The start value lies far from every point expected
    // here, so a value that leaves it untouched fails the comparison that follows.
    PointF p{-999, -999};
    geometry::ValuePointGet(v, p);
    return p;
  }
};

// Works out every row first and collects the input text alongside, then asks the oracle once for
// all of them. The row number k, written at the head of each input line, ties an answer back to
// its result.
TEST_F(SeamPairTest, IntersectionsOfKindPairsFollowSympy) {
  struct Row {
    int16_t mode;
    store::ValueHandle a, b;
    // Chooses between crossings when the pair has more than one.
    PointF near;
  };
  const store::ValueHandle hill = Curve({{0, 0}, {3, 3}, {6, 0}});
  // The hill mirrored about y = 1.5, so the two cross once on either side of x = 3 and the near
  // point has a real choice to make.
  const store::ValueHandle valley = Curve({{0, 3}, {3, 0}, {6, 3}});
  // Some answers by hand: the lines along y = 4x/3 and x + y = 7 meet at (3, 4). The line y = 1
  // cuts the circle of radius 5 at x = ±4.899, and when it ends at x = 0 the right-hand crossing
  // lies on its extension. The line y = 7 misses that circle. The two circles meet at (3, 4) and
  // (3, -4).
  const std::vector<Row> rows = {
      // Lines: on both, and on the first's extension only (mode 1 drops it).
      {0,
       geometry::LineValueFromCoords(0, 0, 10, 0),
       geometry::LineValueFromCoords(5, -5, 5, 5),
       {0, 0}},
      {0,
       geometry::LineValueFromCoords(0, 0, 2, 0),
       geometry::LineValueFromCoords(5, -5, 5, 5),
       {0, 0}},
      {1,
       geometry::LineValueFromCoords(0, 0, 2, 0),
       geometry::LineValueFromCoords(5, -5, 5, 5),
       {0, 0}},
      {2,
       geometry::LineValueFromCoords(0, 0, 2, 0),
       geometry::LineValueFromCoords(5, -5, 5, 5),
       {0, 0}},
      {0,
       geometry::LineValueFromCoords(-3, -4, 6, 8),
       geometry::LineValueFromCoords(0, 7, 7, 0),
       {0, 0}},
      // Line and circle: the nearer of two crossings; mode 1 with a line
      // that ends before the second.
      {0, geometry::LineValueFromCoords(-10, 1, 10, 1), Circle(0, 0, 5), {4, 1}},
      {0, geometry::LineValueFromCoords(-10, 1, 10, 1), Circle(0, 0, 5), {-4, 1}},
      {0, geometry::LineValueFromCoords(-10, 1, 0, 1), Circle(0, 0, 5), {6, 1}},
      {1, geometry::LineValueFromCoords(-10, 1, 0, 1), Circle(0, 0, 5), {6, 1}},
      {0, Circle(0, 0, 5), geometry::LineValueFromCoords(2, -9, 2, 9), {3, -3}},
      {0, Circle(0, 0, 5), geometry::LineValueFromCoords(-9, 7, 9, 7), {0, 7}},
      // Circles.
      {0, Circle(0, 0, 5), Circle(6, 0, 5), {3, 5}},
      {0, Circle(0, 0, 5), Circle(6, 0, 5), {3, -5}},
      // Curves against lines, circles and curves.
      {0, hill, geometry::LineValueFromCoords(0, 1, 6, 1), {1, 1}},
      {0, hill, geometry::LineValueFromCoords(0, 1, 6, 1), {5, 1}},
      {0, geometry::LineValueFromCoords(0, 1, 6, 1), hill, {5, 1}},
      {0, hill, valley, {1, 1}},
      {0, hill, valley, {5, 2}},
  };
  std::ostringstream in;
  std::vector<store::ValueHandle> got;
  for (size_t k = 0; k < rows.size(); ++k) {
    const Row& r = rows[k];
    got.push_back(seams::EntityPairIntersect(r.mode, r.a, r.b, P(r.near.x, r.near.y)));
    in << k << ' ' << r.mode << ' ' << r.near.x << ' ' << r.near.y << ' ' << Describe(r.a) << ' '
       << Describe(r.b) << '\n';
  }
  const oracle::Result ref = oracle::Run("pair_crossings.py", in.str());
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with sympy is not installed";
  ASSERT_EQ(ref.status, 0);
  // Without this check a row the oracle left unanswered would go uncompared and the test would
  // still pass.
  ASSERT_EQ(ref.rows.size(), rows.size());
  for (const std::vector<double>& r : ref.rows) {
    const size_t k = static_cast<size_t>(r[0]);
    // An answer holding just the row number means no crossing, and the result must then be an
    // empty value. Otherwise x and y follow the number.
    if (r.size() == 1) {
      EXPECT_TRUE(store::ValueIsEmpty(got[k])) << "row " << k;
      continue;
    }
    const PointF p = PointOf(got[k]);
    EXPECT_NEAR(p.x, r[1], 1e-3) << "row " << k;
    EXPECT_NEAR(p.y, r[2], 1e-3) << "row " << k;
  }
}

TEST_F(SeamPairTest, EndsTiesPointsAndMarks) {
  // Collinear lines whose ends lie 0.0005 apart meet at the first's end;
  // 0.002 apart they do not.
  const store::ValueHandle a = geometry::LineValueFromCoords(0, 0, 5, 0);
  // The tolerance of 1e-5 is far below the gap of 0.0005, so the answer has to be the first line's
  // end at 5 and not the second's start at 5.0005.
  EXPECT_TRUE(seamtest::Near(PointOf(seams::EntityPairIntersect(
                                 1, a, geometry::LineValueFromCoords(5.0005f, 0, 9, 0), P(0, 0))),
                             PointF{5, 0}, 1e-5f));
  EXPECT_TRUE(store::ValueIsEmpty(
      seams::EntityPairIntersect(1, a, geometry::LineValueFromCoords(5.002f, 0, 9, 0), P(0, 0))));
  // Two crossings equally near: the later of the two wins (the crossing
  // ahead along the line comes first).
  const store::ValueHandle circle = Circle(0, 0, 5);
  // Both crossings, (5, 0) and (-5, 0), are 5 away from the near point. Running towards +x, (5, 0)
  // comes first and so (-5, 0) wins; the reversed line below swaps the two.
  EXPECT_TRUE(seamtest::Near(PointOf(seams::EntityPairIntersect(
                                 0, geometry::LineValueFromCoords(-10, 0, 10, 0), circle, P(0, 0))),
                             PointF{-5, 0}));
  EXPECT_TRUE(seamtest::Near(PointOf(seams::EntityPairIntersect(
                                 0, geometry::LineValueFromCoords(10, 0, -10, 0), circle, P(0, 0))),
                             PointF{5, 0}));
  // A point as second element is the answer without any test; a first
  // element of a kind without crossings is itself.
  const store::ValueHandle far = P(40, 40);
  // Comparing handles shows that the very value passed in comes back. The point (40, 40) is
  // nowhere near the line, and even mode 1 does not drop it.
  EXPECT_EQ(seams::EntityPairIntersect(1, a, far, P(0, 0)).first, far.first);
  EXPECT_EQ(seams::EntityPairIntersect(0, far, a, P(0, 0)).first, far.first);
  // A notch mark counts as its bar.
  const PointF bar[5] = {{3, -2}, {3, 2}, {0, 0}, {0, 0}, {0, 0}};
  // The first two points are the ends of the bar, an upright from (3, -2) to (3, 2), which crosses
  // the line y = 0 at (3, 0).
  const store::ValueHandle notch = geometry::ValueFromArrays(store::kValueNotchMark, 5, bar);
  EXPECT_TRUE(
      seamtest::Near(PointOf(seams::EntityPairIntersect(1, a, notch, P(0, 0))), PointF{3, 0}));
  // Values of other kinds give nothing.
  EXPECT_TRUE(
      store::ValueIsEmpty(seams::EntityPairIntersect(0, a, store::ValueNumberMake(3), P(0, 0))));
}

// The last two numbers of each reference are the picked point, and the part of the line on that
// side of the crossing is kept. Here the lines cross at (8, 0): the pick at (2, 0) keeps x from 0
// to 8, and the pick at (8, 4) drops the piece below y = 0.
TEST_F(SeamPairTest, TrimToCornerLeavesACleanCorner) {
  const int16_t a = Line({0, 0}, {10, 0});
  const int16_t b = Line({8, -3}, {8, 5});
  EXPECT_EQ(seams::ElementPairTrimToCorner(geometry::ElementRefValueMake(1, 0, a, 2, 0),
                                           geometry::ElementRefValueMake(1, 0, b, 8, 4)),
            0);
  auto [a1, a2] = LineEnds(a);
  auto [b1, b2] = LineEnds(b);
  EXPECT_TRUE(seamtest::Near(a1, {0, 0}) && seamtest::Near(a2, {8, 0})) << a2.x << " " << a2.y;
  EXPECT_TRUE(seamtest::Near(b1, {8, 0}) && seamtest::Near(b2, {8, 5})) << b1.x << " " << b1.y;
  // Picked near the cut, on the side to keep all the same.
  const int16_t c = Line({0, 10}, {10, 10});
  const int16_t d = Line({4, 7}, {4, 15});
  EXPECT_EQ(seams::ElementPairTrimToCorner(geometry::ElementRefValueMake(1, 0, c, 4.5f, 10),
                                           geometry::ElementRefValueMake(1, 0, d, 4, 9)),
            0);
  // The crossing is (4, 10) and the pick at x = 4.5 is just half a unit to its right, so the
  // right-hand part stays although the pick is close to the cut.
  EXPECT_TRUE(seamtest::Near(LineEnds(c).first, {4, 10}) &&
              seamtest::Near(LineEnds(c).second, {10, 10}));
  EXPECT_TRUE(seamtest::Near(LineEnds(d).first, {4, 7}) &&
              seamtest::Near(LineEnds(d).second, {4, 10}));
  // Parallel lines do not meet and stay as they were.
  const int16_t e = Line({0, 20}, {10, 20});
  const int16_t f = Line({0, 22}, {10, 22});
  EXPECT_EQ(seams::ElementPairTrimToCorner(geometry::ElementRefValueMake(1, 0, e, 2, 20),
                                           geometry::ElementRefValueMake(1, 0, f, 2, 22)),
            1);
  EXPECT_TRUE(seamtest::Near(LineEnds(e).second, {10, 20}));
  EXPECT_TRUE(seamtest::Near(LineEnds(f).first, {0, 22}));
}

class SeamSizeSetTest : public seamtest::SeamTest {
 protected:
  // A notch definition on `edge` whose first forward mark is a point
  // element owned by it (owner code 33).
  static std::pair<int16_t, int16_t> NotchOn(int16_t edge) {
    // The mark is stored before the definition because the definition's block has to hold its
    // number.
    store::ElementScratchBuffers sc;
    sc.rec[0] = 1;
    sc.rec[1] = 1;
    const int16_t mark = Stored(store::kKindPoint, 1, -1, sc);
    std::vector<uint8_t> data(store::kElementRecBytes);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    notches::NotchDefBlock b;
    // The smallest complete definition: block 1 of 1, a chain of one edge and a single forward
    // mark.
    b.blockCount = 1;
    b.blockNumber = 1;
    b.chainCount = 1;
    b.chain[0] = edge;
    b.forwardCount = 1;
    b.forward[0] = mark;
    b.subtype = 1;
    notches::NotchDefBlockEncode(b, data.data());
    aux[0] = 1;
    const int16_t attrs[store::kAttrCount] = {1, 3, 1, 1, 0, 0};
    int16_t def = 0;
    EXPECT_EQ(store::ElementStore(1, notches::kNotchDefKind, attrs, data.data(), aux.data(), &def),
              0);
    // The owner can be written only now, as the definition gets its number from the store above.
    // From here on the two name each other: the block lists the mark and the mark's owner is the
    // definition.
    seams::EntryOwnerWrite(mark, notches::kOwnerCodeNotch, def, -1);
    return {def, mark};
  }
  static int16_t RecordSize(int16_t record) {
    seams::SeamAllowanceRecord r;
    // A failed read is reported but does not stop the test, so the size returned after such a
    // failure means nothing.
    EXPECT_TRUE(seams::SeamRecordRead(record, r));
    return r.size;
  }
};

TEST_F(SeamSizeSetTest, RecordsAndNotchDefinitionsOfPickedMastersFollow) {
  const seamtest::Piece moved = Rectangle(0, 0, {1, 2});
  // The control: same sizes and same kind of notch as the other piece, but none of its edges are
  // picked, so its record and definition must keep size 1.
  const seamtest::Piece kept = Rectangle(30, 0, {1, 2});
  const auto [movedDef, movedMark] = NotchOn(moved.edges.at(1)[0]);
  const auto [keptDef, keptMark] = NotchOn(kept.edges.at(1)[0]);
  (void)movedMark;
  (void)keptMark;
  // Only graded copies picked: no master, nothing changes.
  std::vector<store::ValueHandle> copies;
  for (int16_t e : moved.edges.at(2)) copies.push_back(Ref(e));
  EXPECT_EQ(seams::SeamRecordsSizeSet(
                5, geometry::ValueListFromRecords(copies.data(), int(copies.size()))),
            1);
  // The refused call must not have written the new size to the record before giving up.
  EXPECT_EQ(RecordSize(moved.record), 1);

  std::vector<store::ValueHandle> picked;
  for (int16_t e : moved.edges.at(1)) picked.push_back(Ref(e));
  // Three is neither the old size 1 nor the new size 5, so the check after the call shows whether
  // the current drawing size came through unchanged.
  display::DrawAttrsCurrent().size = 3;
  EXPECT_EQ(seams::SeamRecordsSizeSet(
                5, geometry::ValueListFromRecords(picked.data(), int(picked.size()))),
            0);
  EXPECT_EQ(display::DrawAttrsCurrent().size, 3);
  EXPECT_EQ(RecordSize(moved.record), 5);
  EXPECT_EQ(RecordSize(kept.record), 1);
  EXPECT_EQ(Keys(movedDef).size, 5);
  EXPECT_EQ(Keys(keptDef).size, 1);
}

// The collection names one seam line per record and the first mark of
// each notch block, and never writes past the room it was given.
TEST_F(SeamSizeSetTest, CollectionIsBoundedByItsRoom) {
  const seamtest::Piece a = Rectangle(0, 0);
  const seamtest::Piece b = Rectangle(30, 0);
  // Just the first piece gets a notch, so two picked edges should give two seam lines but one
  // mark.
  const auto [defA, markA] = NotchOn(a.edges.at(1)[2]);
  (void)defA;
  std::vector<store::ValueHandle> picked = {Ref(a.edges.at(1)[2]), Ref(b.edges.at(1)[1])};
  const store::ValueHandle list = geometry::ValueListFromRecords(picked.data(), 2);
  // One slot more than the two seam lines need, and two more than the one mark, so the entries
  // past the results can be checked as empty.
  std::vector<store::ValueHandle> seam(3), notch(3);
  EXPECT_EQ(notches::ListNotchGroupsCollect(list, seam.data(), 3, notch.data(), 3), 0);
  int16_t file = 0, element = 0;
  store::ValueElementRef(seam[0], file, element);
  // The seam line named is the one that belongs to the picked edge, at the same index, and the
  // results follow the order of the picks.
  EXPECT_EQ(element, a.seamLines.at(1)[2]);
  store::ValueElementRef(seam[1], file, element);
  EXPECT_EQ(element, b.seamLines.at(1)[1]);
  EXPECT_TRUE(store::ValueIsEmpty(seam[2]));
  store::ValueElementRef(notch[0], file, element);
  EXPECT_EQ(element, markA);
  EXPECT_TRUE(store::ValueIsEmpty(notch[1]));
  // Room for one seam line and none for marks: one is written, nothing more.
  std::vector<store::ValueHandle> one(2);
  // The array has two slots but the call is told of one, so a write past the limit would show up
  // in the second. Running out of room is no failure: the result is still 0, even with a notch on
  // the first edge and no room for its mark.
  EXPECT_EQ(notches::ListNotchGroupsCollect(list, one.data(), 1, nullptr, 0), 0);
  EXPECT_FALSE(store::ValueIsEmpty(one[0]));
  EXPECT_TRUE(store::ValueIsEmpty(one[1]));
  // An element nothing uses.
  const store::ValueHandle lone = Ref(Line({50, 50}, {60, 60}));
  // Only the return value counts here, as both arrays still hold entries from the first call.
  EXPECT_EQ(notches::ListNotchGroupsCollect(lone, seam.data(), 3, notch.data(), 3), 1);
}

}  // namespace
