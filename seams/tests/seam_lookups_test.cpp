// The seam record lookups on two pieces made by the test, a rectangle and
// an L, each graded into sizes 2 and 3 (the rectangle's second edge in size
// 3 drawn against its base).
#include "seams/records/seam_lookups.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/values/value_access.h"
#include "grading/run/graded_copies.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace {

using geometry::PointF;
using seamtest::Near;
using seamtest::Piece;

class SeamLookupsTest : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    rect_ = Rectangle(0, 0, {1, 2, 3}, {{3, 1}});
    l_ = LShape(30, 0, {1, 2, 3});
    ASSERT_GT(rect_.record, 0);
    ASSERT_GT(l_.record, rect_.record);
  }
  static int16_t ElementOf(store::ValueHandle v) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(v, 1, 1), file, element);
    return element;
  }
  static PointF PickOf(store::ValueHandle v) {
    PointF p{-999, -999};
    geometry::ValuePointGet(geometry::ValuePickPoint(v), p);
    return p;
  }
  // Writes corner items into a stored record.
  template <typename Change>
  static void RecordChange(int16_t record, Change change) {
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    change(r);
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  static void Follows(seams::SeamCornerItem& c, int16_t record, int16_t entry) {
    c.shapeFlag = seams::kShapeJoined;
    c.linkRole = seams::kLinkFollows;
    c.partnerRecord = record;
    c.partnerEntry = entry;
    c.ownSide = 2;
    c.shape = 4;
  }

  Piece rect_, l_;
};

TEST_F(SeamLookupsTest, EntryNeighboursInEverySize) {
  ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
  for (int16_t size : {int16_t{1}, int16_t{2}, int16_t{3}}) {
    SCOPED_TRACE(size);
    const std::vector<int16_t>& edges = rect_.edges.at(size);
    const std::vector<int16_t>& seamLines = rect_.seamLines.at(size);
    seams::SeamNeighbours nb;
    EXPECT_EQ(seams::SeamEntryNeighbours(size, 0, seams::kNeighboursFind, nb), 0);
    EXPECT_EQ(nb.previousEdge, edges[3]) << "entry 0 follows the last entry";
    EXPECT_EQ(nb.edge, edges[0]);
    EXPECT_EQ(nb.previousSeamLine, seamLines[3]);
    EXPECT_EQ(nb.seamLine, seamLines[0]);
    EXPECT_EQ(ElementOf(nb.previousSeamLineValue), seamLines[3]);
    EXPECT_TRUE(store::ValueIsEmpty(nb.cornerLineValue));
    EXPECT_EQ(seams::SeamEntryNeighbours(size, 2, seams::kNeighboursFind, nb), 0);
    EXPECT_EQ(nb.previousEdge, edges[1]);
    EXPECT_EQ(nb.seamLine, seamLines[2]);
  }
  seams::SeamNeighbours nb;
  EXPECT_EQ(seams::SeamEntryNeighbours(5, 1, seams::kNeighboursFind, nb), 1) << "no copies there";
  EXPECT_EQ(nb.edge, 0);
  EXPECT_EQ(seams::SeamEntryNeighbours(1, 4, seams::kNeighboursFind, nb), 1) << "no such entry";

  // A missing seam line is reported, the elements found are given.
  seams::SeamWork().record.seamLine[1] = 0;
  EXPECT_EQ(seams::SeamEntryNeighbours(2, 1, seams::kNeighboursFind, nb), 1);
  EXPECT_EQ(nb.edge, rect_.edges.at(2)[1]);
  EXPECT_EQ(nb.previousSeamLine, rect_.seamLines.at(2)[0]);
  EXPECT_EQ(nb.seamLine, 0);
}

TEST_F(SeamLookupsTest, TheNearestCopyWinsTheFirstOnATie) {
  const int16_t base = rect_.edges.at(1)[0];  // (0,0)-(10,0), mid point (5, 0)
  // The size-2 copy (0,0)-(11,0) lies 0.5 off; a far one does not win, a
  // nearer one does, and a second one as near does not replace it.
  const int16_t far = Line({0, 3}, {10, 3}, 2, base);
  const int16_t nearer = Line({0, 0}, {10.2f, 0}, 2, base);
  const int16_t tie = Line({10.2f, 0}, {0, 0}, 2, base);
  ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
  seams::SeamNeighbours nb;
  seams::SeamEntryNeighbours(2, 0, seams::kNeighboursFind, nb);
  EXPECT_NE(nb.edge, far);
  EXPECT_EQ(nb.edge, nearer);
  EXPECT_NE(nb.edge, tie);
  EXPECT_EQ(nb.previousEdge, rect_.edges.at(2)[3]);
}

// The copy lookups measure every candidate's mid point; with the value
// heap full (a long generation in many sizes) they must still find copies,
// so mid points are read without making values.
TEST_F(SeamLookupsTest, CopiesAreFoundWithTheValueHeapFull) {
  const int16_t base = rect_.edges.at(1)[0];  // (0,0)-(10,0)
  const int16_t copy = Line({0, 0}, {10.2f, 0}, 2, base);
  ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
  store::ValueHeapControl(store::kHeapMarkPush);
  const store::ValueRecord point = store::ValueRecordFromPoint(1.0f, 2.0f);
  int appended = 0;
  while (!store::ValueIsEmpty(store::ValueAppend(store::kValuePoint, 0, 1, point.data(), 1)) &&
         appended < 70000)
    ++appended;
  ASSERT_TRUE(store::ValueIsEmpty(geometry::PointValueMake(1.0f, 2.0f)));

  const seams::SeamMidPoint mid = seams::SeamMidPointOf(copy);
  EXPECT_TRUE(mid.has);
  EXPECT_FLOAT_EQ(mid.at.x, 5.1f);
  EXPECT_FLOAT_EQ(mid.at.y, 0.0f);
  seams::SeamNeighbours nb;
  seams::SeamEntryNeighbours(2, 0, seams::kNeighboursFind, nb);
  EXPECT_EQ(nb.edge, copy);
  store::ValueHeapControl(store::kHeapMarkPop);
}

TEST_F(SeamLookupsTest, CornerLinesOfAnEntry) {
  // Corner lines of entry 1 in every size.
  const int16_t c1 = Line({11, -1}, {11.5f, -0.5f});
  const int16_t c2 = Line({11.5f, -0.5f}, {11, 0});
  const int16_t c1Size2 = Line({12, -1}, {12.5f, -0.5f}, 2, c1);
  const int16_t c2Size3 = Line({13, -1}, {13.5f, -0.5f}, 3, c2);
  ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
  seams::SeamWork().record.cornerLine[1] = c1;
  seams::SeamWork().record.cornerLine2[1] = c2;
  seams::SeamNeighbours nb;
  seams::SeamEntryNeighbours(2, 1, seams::kNeighboursFind, nb);
  EXPECT_EQ(ElementOf(nb.cornerLineValue), c1Size2);
  seams::SeamEntryNeighbours(3, 1, seams::kNeighboursFind, nb);
  EXPECT_TRUE(store::ValueIsEmpty(nb.cornerLineValue)) << "only the first corner line counts";

  // Dropping them in another size than the record's does nothing; in the
  // record's size it takes every copy of every corner line, in all sizes.
  seams::SeamEntryNeighbours(2, 1, seams::kNeighboursDropCornerLines, nb);
  EXPECT_TRUE(Live(c1Size2));
  EXPECT_EQ(seams::SeamEntryNeighbours(1, 1, seams::kNeighboursDropCornerLines, nb), 0);
  EXPECT_TRUE(store::ValueIsEmpty(nb.cornerLineValue));
  for (int16_t n : {c1, c2, c1Size2, c2Size3}) EXPECT_FALSE(Live(n)) << n;
  EXPECT_TRUE(Live(rect_.edges.at(2)[1]));
}

TEST_F(SeamLookupsTest, SeamLineOfAnEdgeOrItsCopy) {
  const struct {
    const char* name;
    int16_t size;
    PointF point;
    PointF pick;  // the seam line's end picked
  } cases[] = {
      {"base edge near its end", 1, {9, 0.5f}, {11, -1}},
      {"base edge near its start", 1, {1, 0.5f}, {-1, -1}},
      {"graded copy near its end", 2, {10.9f, 0}, {11, -1}},
      {"graded copy near its start", 3, {0.5f, 0}, {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int entry = 0;
    const int16_t edge = rect_.edges.at(c.size)[entry];
    store::ValueHandle out;
    ASSERT_EQ(seams::SeamLineOfEdge(Ref(edge), geometry::PointValueMake(c.point.x, c.point.y), out),
              0);
    EXPECT_EQ(ElementOf(out), rect_.seamLines.at(1)[entry]) << "the base seam line";
    EXPECT_TRUE(Near(PickOf(out), c.pick)) << PickOf(out).x << " " << PickOf(out).y;
  }
  store::ValueHandle out;
  EXPECT_EQ(seams::SeamLineOfEdge(Ref(l_.edges.at(2)[4]), geometry::PointValueMake(0, 0), out), 0);
  EXPECT_EQ(ElementOf(out), l_.seamLines.at(1)[4]);
  EXPECT_EQ(seams::SeamWork().record.edge[0], l_.edges.at(1)[0]) << "the work record is loaded";
  const int16_t loose = Line({50, 50}, {60, 50});
  EXPECT_EQ(seams::SeamLineOfEdge(Ref(loose), geometry::PointValueMake(50, 50), out), 1);
  EXPECT_TRUE(store::ValueIsEmpty(out));
}

TEST_F(SeamLookupsTest, GradedSizesAndCopies) {
  const int16_t base = rect_.edges.at(1)[2];
  int16_t sizes[100];
  ASSERT_EQ(seams::SeamGradedSizesList(seams::kSizesAll, base, sizes, 100), 3);
  EXPECT_EQ(std::vector<int16_t>(sizes, sizes + 3), (std::vector<int16_t>{1, 2, 3}));
  ASSERT_EQ(seams::SeamGradedSizesList(seams::kSizesOtherThanOwn, rect_.edges.at(2)[2], sizes, 100),
            2);
  EXPECT_EQ(std::vector<int16_t>(sizes, sizes + 2), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(seams::SeamGradedSizesList(seams::kSizesAll, base, sizes, 2), 2) << "the caller's room";

  const int16_t alone = Line({0, 20}, {5, 20}, 4, 0);
  for (int16_t mode : {seams::kSizesAll, seams::kSizesOtherThanOwn}) {
    ASSERT_EQ(seams::SeamGradedSizesList(mode, alone, sizes, 100), 1) << mode;
    EXPECT_EQ(sizes[0], 4);
  }

  const struct {
    const char* name;
    int16_t size, element, copy;
  } cases[] = {
      {"base to size 2", 2, base, rect_.edges.at(2)[2]},
      {"copy to size 3", 3, rect_.edges.at(2)[2], rect_.edges.at(3)[2]},
      {"copy to the base size", 1, rect_.edges.at(3)[2], base},
      {"already there", 2, rect_.edges.at(2)[2], rect_.edges.at(2)[2]},
      {"no copy in size 5", 5, base, 0},
      {"an element without master in another size", 1, alone, 0},
      {"a record is no pattern element", 1, rect_.record, 0},
  };
  for (const auto& c : cases) {
    int16_t out = -1;
    seams::SeamSizeOfElement(c.size, c.element, out);
    EXPECT_EQ(out, c.copy) << c.name;
  }
}

TEST_F(SeamLookupsTest, CopiesAreTurnedToRunWithTheirBase) {
  const std::vector<int16_t>& edges = rect_.edges.at(1);
  const int16_t against = rect_.edges.at(3)[1];
  ASSERT_TRUE(Near(LineEnds(against).first, {12, 7.2f}));
  const int16_t sizes[3] = {1, 2, 3};
  EXPECT_EQ(seams::SeamEdgesMapToSizes(edges.data(), 4, sizes, 3), 0);
  EXPECT_TRUE(Near(LineEnds(against).first, {12, 0})) << "reversed";
  EXPECT_TRUE(Near(LineEnds(against).second, {12, 7.2f}));
  for (int16_t size : {int16_t{2}, int16_t{3}})
    for (int i : {0, 2, 3})
      EXPECT_TRUE(Near(LineEnds(rect_.edges.at(size)[i]).first,
                       LineEnds(rect_.edges.at(size)[static_cast<size_t>((i + 3) % 4)]).second))
          << "unchanged: the chain still closes, size " << size << " edge " << i;
  EXPECT_EQ(seams::SeamEdgesMapToSizes(edges.data(), 0, sizes, 3), 1);
}

TEST_F(SeamLookupsTest, TurningSenseOfARecord) {
  EXPECT_EQ(seams::SeamRecordOrientation(rect_.record), -1) << "counter-clockwise";
  EXPECT_EQ(seams::SeamRecordOrientation(l_.record), -1);
  const Piece clockwise = MakePiece({{0, 40}, {0, 46}, {10, 46}, {10, 40}});
  EXPECT_EQ(seams::SeamRecordOrientation(clockwise.record), 1);
  EXPECT_EQ(seams::SeamRecordOrientation(rect_.edges.at(1)[0]), 0) << "no record";
  // Walked against its direction flags, the chain turns the other way.
  RecordChange(rect_.record, [](seams::SeamAllowanceRecord& r) {
    std::reverse(r.edge, r.edge + 4);
    for (int i = 0; i < 4; ++i) r.direction[i] = -1;
  });
  EXPECT_EQ(seams::SeamRecordOrientation(rect_.record), 1);
}

TEST_F(SeamLookupsTest, PartnersOfShapedCorners) {
  const int16_t a = rect_.record, b = l_.record;
  RecordChange(b, [&](seams::SeamAllowanceRecord& r) {
    Follows(r.corner[1], a, 2);
    Follows(r.corner[3], a, 2);
    Follows(r.corner[5], a, 2);
    r.corner[5].hold = 1;  // held: no partner
    Follows(r.corner[4], a, 1);
  });
  seams::SeamCornerPartner partners[seams::kSeamPartnersMax];
  ASSERT_EQ(seams::SeamCornerPartnersFind(2, a, partners, seams::kSeamPartnersMax), 2);
  EXPECT_EQ(partners[0].entry, 1);
  EXPECT_EQ(partners[0].record, b);
  EXPECT_EQ(partners[0].side, 2);
  EXPECT_EQ(partners[0].shape, 4);
  EXPECT_EQ(partners[1].entry, 3);
  EXPECT_EQ(seams::SeamCornerPartnersFind(2, a, partners, 1), 1) << "the caller's room";
  EXPECT_EQ(seams::SeamCornerPartnersFind(0, a, partners, seams::kSeamPartnersMax), 0);

  // More followers than the callers' room: bounded.
  const Piece many = MakePiece(
      {{0, 60},  {2, 60},  {4, 60},  {6, 60},  {8, 60},  {10, 60}, {12, 60}, {14, 60}, {16, 60},
       {18, 60}, {20, 60}, {22, 60}, {24, 60}, {26, 60}, {26, 70}, {20, 70}, {14, 70}, {8, 70},
       {4, 70},  {2, 70},  {1, 70},  {0, 70},  {0, 68},  {0, 66},  {0, 64}});
  RecordChange(many.record, [&](seams::SeamAllowanceRecord& r) {
    for (int i = 0; i < r.count; ++i) Follows(r.corner[i], a, 3);
  });
  EXPECT_EQ(seams::SeamCornerPartnersFind(3, a, partners, seams::kSeamPartnersMax),
            seams::kSeamPartnersMax);
}

TEST_F(SeamLookupsTest, ReleasingAShapedCornerReachesItsPartners) {
  const int16_t a = rect_.record, b = l_.record;
  RecordChange(a, [&](seams::SeamAllowanceRecord& r) {
    r.corner[2].shapeFlag = seams::kShapeJoined;
    r.corner[2].partnerRecord = b;
    r.corner[2].partnerEntry = 1;
  });
  RecordChange(b, [&](seams::SeamAllowanceRecord& r) {
    Follows(r.corner[1], a, 2);
    Follows(r.corner[3], a, 2);
  });

  // The leading corner: its followers in other records.
  ASSERT_TRUE(seams::SeamRecordLoad(a));
  seams::SeamWork().record.colour = 9;  // what the caller holds stays
  EXPECT_EQ(seams::SeamEntryFlagSet(2, a, 77), 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(b, r));
  EXPECT_EQ(r.corner[1].partnerRecord, 77);
  EXPECT_EQ(r.corner[3].partnerRecord, 77);
  EXPECT_EQ(seams::SeamWork().record.colour, 9);
  RecordChange(b, [&](seams::SeamAllowanceRecord& rb) {
    rb.corner[1].partnerRecord = a;
    rb.corner[3].partnerRecord = a;
  });
  EXPECT_EQ(seams::SeamEntryFlagSet(2, a, 0), 0);
  ASSERT_TRUE(seams::SeamRecordRead(b, r));
  EXPECT_EQ(r.corner[1].shapeFlag, seams::kShapeReleased);
  EXPECT_EQ(r.corner[3].shapeFlag, seams::kShapeReleased);

  // A following corner: the corner it follows.
  RecordChange(b, [&](seams::SeamAllowanceRecord& rb) { Follows(rb.corner[1], a, 2); });
  ASSERT_TRUE(seams::SeamRecordLoad(b));
  EXPECT_EQ(seams::SeamEntryFlagSet(1, b, 0), 0);
  ASSERT_TRUE(seams::SeamRecordRead(a, r));
  EXPECT_EQ(r.corner[2].shapeFlag, seams::kShapeReleased);

  // A partner entry the partner does not have names nothing.
  RecordChange(b, [&](seams::SeamAllowanceRecord& rb) { Follows(rb.corner[2], a, 40); });
  ASSERT_TRUE(seams::SeamRecordLoad(b));
  RecordChange(a, [&](seams::SeamAllowanceRecord& ra) { ra.corner[2].shapeFlag = 1; });
  EXPECT_EQ(seams::SeamEntryFlagSet(2, b, 0), 0);
  ASSERT_TRUE(seams::SeamRecordRead(a, r));
  EXPECT_EQ(r.corner[2].shapeFlag, 1);
  EXPECT_EQ(seams::SeamEntryFlagSet(0, b, 0), 0) << "no shape at that corner";
}

// Inside a lookup scope the mid points and decoded geometry read once are
// kept; every way the store changes an element's geometry gives its new
// mid point and geometry at once, the same as a read outside any scope.
TEST_F(SeamLookupsTest, KeptMidPointsFollowEveryChangeOfTheElement) {
  const int16_t edge = rect_.edges.at(1)[0];
  store::ElementScratchBuffers line;
  auto place = [&](float x1, float y1, float x2, float y2) {
    line.rec[0] = x1;
    line.rec[1] = y1;
    line.rec[2] = x2;
    line.rec[3] = y2;
  };
  seams::SeamCopyIndex scope;
  auto expectMid = [&](PointF want, const char* step) {
    SCOPED_TRACE(step);
    const seams::SeamMidPoint kept = seams::SeamMidPointOf(edge, nullptr, &scope);
    PointF read{};
    ASSERT_TRUE(grading::GradingElementMidPointGet(edge, read));
    ASSERT_TRUE(kept.has);
    EXPECT_TRUE(Near(kept.at, want)) << kept.at.x << "," << kept.at.y;
    EXPECT_TRUE(Near(read, want)) << read.x << "," << read.y;
    // The decoded geometry the scope keeps follows the same changes: read
    // twice, the second time from what was kept.
    for (int pass = 0; pass < 2; ++pass) {
      const geometry::ValueGeom g = geometry::ValueGeomGet(Ref(edge));
      ASSERT_EQ(g.kind, store::kValueLine);
      const geometry::LineRec l = g.line();
      const PointF mid{l.x + l.ux * l.length / 2, l.y + l.uy * l.length / 2};
      EXPECT_TRUE(Near(mid, want)) << "decoded, pass " << pass << ": " << mid.x << "," << mid.y;
    }
  };
  expectMid({5, 0}, "the rectangle's first edge, (0, 0) to (10, 0)");
  expectMid({5, 0}, "read again from what was kept");

  place(0, 2, 4, 2);
  int16_t n = edge;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, line.rec, line.aux), 0);
  expectMid({2, 2}, "moved in place");

  place(20, 4, 20, 8);
  store::ElementGeometry item{edge, line.rec, line.aux};
  ASSERT_EQ(store::ElementsGeometryUpdateInRuns(1, &item, 1), 0);
  expectMid({20, 6}, "moved in a run of updates announced together");

  store::UndoControl(store::kUndoLevelsSet, 5);
  store::UndoControl(store::kUndoCommandBegin, 0);
  place(6, 1, 6, 5);
  n = edge;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, line.rec, line.aux), 0);
  store::UndoControl(store::kUndoLevelsSet, -1);
  expectMid({6, 3}, "exchanged for a new copy, undo on");

  store::ElementDelete(1, edge);
  const seams::SeamMidPoint gone = seams::SeamMidPointOf(edge, nullptr, &scope);
  PointF read{};
  EXPECT_EQ(gone.has, grading::GradingElementMidPointGet(edge, read)) << "deleted";
  if (gone.has) {
    EXPECT_TRUE(Near(gone.at, read));
  }
}

// The ends the graded copies' edge direction reads, kept for a line inside
// a lookup scope, follow a change of the line at once.
TEST_F(SeamLookupsTest, KeptEdgeEndsFollowAChangeOfTheLine) {
  const int16_t edge = rect_.edges.at(1)[0];  // (0,0)-(10,0)
  seams::SeamCopyIndex scope;
  auto expectEnds = [&](PointF first, PointF second, const char* step) {
    SCOPED_TRACE(step);
    // Read twice: the second time from what was kept.
    for (int pass = 0; pass < 2; ++pass) {
      PointF ends[2];
      seams::SeamEdgeEndsOf(edge, ends, &scope);
      EXPECT_TRUE(Near(ends[0], first)) << pass << ": " << ends[0].x << "," << ends[0].y;
      EXPECT_TRUE(Near(ends[1], second)) << pass << ": " << ends[1].x << "," << ends[1].y;
    }
  };
  expectEnds({0, 0}, {10, 0}, "as drawn");
  store::ElementScratchBuffers line;
  line.rec[0] = 4;
  line.rec[1] = 2;
  line.rec[2] = 0;
  line.rec[3] = 2;
  int16_t n = edge;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, line.rec, line.aux), 0);
  expectEnds({4, 2}, {0, 2}, "turned round and moved");
}

// An index opened while another is open (a generation that makes its own
// inside its caller's run): both hear a change made while both are open,
// and the outer one still hears changes after the inner one has closed.
TEST_F(SeamLookupsTest, AnIndexOpenedInsideAnotherLeavesTheOuterOneHearing) {
  const int16_t edge = rect_.edges.at(1)[0];  // (0,0)-(10,0)
  store::ElementScratchBuffers line;
  auto move = [&](float x1, float y1, float x2, float y2) {
    line.rec[0] = x1;
    line.rec[1] = y1;
    line.rec[2] = x2;
    line.rec[3] = y2;
    int16_t n = edge;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, line.rec, line.aux), 0);
  };
  auto expectMid = [&](seams::SeamCopyIndex& index, PointF want, const char* step) {
    SCOPED_TRACE(step);
    const seams::SeamMidPoint kept = seams::SeamMidPointOf(edge, nullptr, &index);
    ASSERT_TRUE(kept.has);
    EXPECT_TRUE(Near(kept.at, want)) << kept.at.x << "," << kept.at.y;
  };
  seams::SeamCopyIndex outer;
  expectMid(outer, {5, 0}, "outer, as drawn");
  {
    seams::SeamCopyIndex inner;
    expectMid(inner, {5, 0}, "inner, as drawn");
    move(0, 2, 4, 2);
    expectMid(inner, {2, 2}, "inner, moved while both are open");
    expectMid(outer, {2, 2}, "outer, moved while both are open");
  }
  expectMid(outer, {2, 2}, "outer, kept after the inner one closed");
  move(20, 4, 20, 8);
  expectMid(outer, {20, 6}, "outer, moved after the inner one closed");
}

// The candidates of an entry's lookup, gathered once in a scope, follow a
// copy noted in the index and a change of the record's elements.
TEST_F(SeamLookupsTest, NeighboursInOneScopeFollowTheIndexAndTheRecord) {
  ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
  seams::SeamCopyIndex scope;
  seams::SeamNeighbours nb;
  ASSERT_EQ(seams::SeamEntryNeighbours(2, 0, seams::kNeighboursFind, nb, nullptr, &scope), 0);
  EXPECT_EQ(nb.edge, rect_.edges.at(2)[0]);

  // A nearer copy of the first edge, stored and noted after the first
  // lookup, wins the next one.
  const int16_t nearer = Line({0, 0}, {10.2f, 0}, 2, rect_.edges.at(1)[0]);
  seams::SeamCopyIndexNote(&scope, nearer, rect_.edges.at(1)[0]);
  ASSERT_EQ(seams::SeamEntryNeighbours(2, 0, seams::kNeighboursFind, nb, nullptr, &scope), 0);
  EXPECT_EQ(nb.edge, nearer);
  ASSERT_EQ(seams::SeamEntryNeighbours(3, 0, seams::kNeighboursFind, nb, nullptr, &scope), 0);
  EXPECT_EQ(nb.edge, rect_.edges.at(3)[0]) << "another size";

  // The record names another seam line before entry 0: its copies are the
  // candidates now.
  seams::SeamWork().record.seamLine[3] = rect_.seamLines.at(1)[1];
  ASSERT_EQ(seams::SeamEntryNeighbours(2, 0, seams::kNeighboursFind, nb, nullptr, &scope), 0);
  EXPECT_EQ(nb.previousSeamLine, rect_.seamLines.at(2)[1]);
}

}  // namespace
