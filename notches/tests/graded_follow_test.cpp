// The follow-up of seam records after graded splits and curves, on the
// 10 x 6 rectangle graded into sizes 1 to 3 (size f = 1, 1.1, 1.2 times as
// large, size 1 the reference): the sizes are changed one after the other,
// size 1 last, and each size's pass changes only that size's seam lines
// and edges until the reference pass rebuilds the record once.
#include "notches/followups/graded_follow.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_points.h"
#include "notches/followups/edit_followup.h"
#include "notches/snapshot_modes.h"
#include "notches/tests/notch_fixture.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using notches::ElementRefEntry;
using seamtest::Near;
using seamtest::Piece;

class GradedFollowTest : public notchtest::NotchTest {
 protected:
  Piece piece;
  // The graded command's picks the follow-up works with, reference size 1.
  grading::GradedPicks picks;
  // The command's snapshot, taken before each size's change.
  notches::EditSnapshot snapshot;
  void SetUp() override {
    NotchTest::SetUp();
    picks.referenceSize = 1;
    piece = Rectangle(0, 0, {1, 2, 3});
  }
  static float F(int16_t size) { return 1.0f + 0.1f * static_cast<float>(size - 1); }
  static seams::SeamAllowanceRecord Record(int16_t n) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(n, r)) << n;
    return r;
  }
  std::vector<int16_t> RowElements(int row, int size) const {
    std::vector<int16_t> out;
    for (store::ValueHandle v : store::ValueListHandles(grading::GradedPickAt(picks, row, size)))
      out.push_back(seams::SeamElementOf(v));
    return out;
  }
  // The bottom edge of a size split at x = at·f (part 1 from the start),
  // or, with a gap, into [0, at - 1] and [at + 1, 10] (times f).
  int16_t SplitPass(int16_t size, float at, float gap = 0) {
    picks.followUpSize = size;
    const float f = F(size);
    const int16_t edge = piece.edges.at(size)[0];
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, List({edge}));
    LineSet(edge, {0, 0}, {(at - gap) * f, 0});
    const int16_t rest = Line({(at + gap) * f, 0}, {10 * f, 0}, size, 0);
    return notches::GradedSplitFollowUp(picks, snapshot, notches::kGradedFollowSplit,
                                        List({edge, rest}));
  }
};

// Sizes 2 and 3 split their own seam lines under the split point and keep
// both parts in row 3; the record is untouched until the reference pass,
// which gives it the two parts of the edge and of the seam line.
TEST_F(GradedFollowTest, SplitEdgeFollowedInEverySizeRecordRebuiltLast) {
  const int16_t record = piece.record;
  for (const int16_t size : {int16_t{2}, int16_t{3}}) {
    EXPECT_EQ(SplitPass(size, 4), 1);
    const std::vector<int16_t> parts = RowElements(3, size);
    ASSERT_EQ(parts.size(), 2u) << size;
    EXPECT_EQ(parts[0], piece.seamLines.at(size)[0]);
    EXPECT_EQ(Keys(parts[1]).size, size) << "the new part lies in the size it was split in";
    const auto [a0, b0] = LineEnds(parts[0]);
    const auto [a1, b1] = LineEnds(parts[1]);
    EXPECT_TRUE(Near(b0, {4 * F(size), -1}, 0.01f)) << size << ": " << b0.x << "," << b0.y;
    EXPECT_TRUE(Near(a1, {4 * F(size), -1}, 0.01f)) << size << ": " << a1.x << "," << a1.y;
    EXPECT_TRUE(Near(b1, {10 * F(size) + 1, -1}, 0.01f)) << size;
    EXPECT_EQ(Record(record).count, 4) << "a pass before the reference size keeps the record";
  }
  EXPECT_EQ(SplitPass(1, 4), 1);
  const seams::SeamAllowanceRecord r = Record(record);
  ASSERT_EQ(r.count, 5);
  const std::vector<int16_t> parts = RowElements(3, 1);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(r.edge[0], piece.edges.at(1)[0]);
  EXPECT_EQ(r.seamLine[0], parts[0]);
  EXPECT_EQ(r.seamLine[1], parts[1]);
  EXPECT_EQ(r.edge[2], piece.edges.at(1)[1]);
  EXPECT_TRUE(RowElements(3, 4).empty());
}

// Split pieces that do not touch: the seam line is split at the foot of part 1's
// start, here (0, -1).
TEST_F(GradedFollowTest, PartsApartSplitTheSeamLineUnderPartOnesStart) {
  EXPECT_EQ(SplitPass(2, 5, 1), 1);
  const std::vector<int16_t> parts = RowElements(3, 2);
  ASSERT_EQ(parts.size(), 2u);
  const auto [a0, b0] = LineEnds(parts[0]);
  const auto [a1, b1] = LineEnds(parts[1]);
  const bool meetAtZero = (Near(b0, {0, -1}, 0.01f) && Near(a1, {0, -1}, 0.01f)) ||
                          (Near(a0, {0, -1}, 0.01f) && Near(b1, {0, -1}, 0.01f));
  EXPECT_TRUE(meetAtZero) << a0.x << " " << b0.x << " / " << a1.x << " " << b1.x;
}

// Bottom and right edge made one curve in every size: each size's two seam
// lines become one (the second deleted) along the new edge; the record
// loses the entry only in the reference pass.
TEST_F(GradedFollowTest, CurveOverTwoEdgesMergesEachSizesSeamLines) {
  const int16_t record = piece.record;
  for (const int16_t size : {int16_t{2}, int16_t{3}, int16_t{1}}) {
    picks.followUpSize = size;
    const store::ValueHandle list = List({piece.edges.at(size)[0], piece.edges.at(size)[1]});
    notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, list);
    store::ValueHandle curve;
    ASSERT_EQ(geometry::ChainEqualDivide(list, 5, curve), 0);
    const store::ValueHandle made = geometry::ElementGeometryReplace(1, list, curve);
    EXPECT_EQ(notches::GradedSplitFollowUp(picks, snapshot, notches::kGradedFollowCurve, made), 1)
        << size;
    EXPECT_TRUE(Live(piece.seamLines.at(size)[0])) << size;
    EXPECT_FALSE(Live(piece.seamLines.at(size)[1])) << size;
    EXPECT_TRUE(Live(piece.seamLines.at(size)[2])) << size;
    EXPECT_EQ(Record(record).count, size == 1 ? 3 : 4) << size;
  }
  const seams::SeamAllowanceRecord r = Record(record);
  EXPECT_EQ(r.edge[0], piece.edges.at(1)[0]);
  EXPECT_EQ(r.seamLine[0], piece.seamLines.at(1)[0]);
}

// Seam lines merged from entry 2 forward over three rows take the edges of
// entries 2, 3 and then 0, going round the record's end; the edge of entry
// 1 stays.
TEST_F(GradedFollowTest, SeamLinesMergedForwardPastTheLastEntryWrapRound) {
  picks.followUpSize = 2;
  const int16_t record = piece.record;
  const std::vector<int16_t>& lines = piece.seamLines.at(1);
  const ElementRefEntry rows[] = {{notches::kRefSeamLine, lines[2], record},
                                  {notches::kRefSeamLine, lines[3], record},
                                  {notches::kRefSeamLine, lines[0], record}};
  const int16_t fresh = Line({-1, 7.6f}, {-1, -1}, 2, 0);
  EXPECT_EQ(notches::GradedSeamListBReplace(picks, snapshot, 3, rows, List({fresh})), 1);
  const std::vector<int16_t>& edges = piece.edges.at(2);
  EXPECT_TRUE(Live(edges[2]));
  EXPECT_FALSE(Live(edges[3]));
  EXPECT_FALSE(Live(edges[0]));
  EXPECT_TRUE(Live(edges[1]));
  EXPECT_EQ(Record(record).count, 4) << "a pass before the reference size keeps the record";
}

// When the changed elements are both seam edges and generated lines of one
// record, only the seam edges are followed.
TEST_F(GradedFollowTest, SeamEdgesFollowedBeforeGeneratedLines) {
  picks.followUpSize = 1;
  const int16_t record = piece.record;
  const std::vector<int16_t>& edges = piece.edges.at(1);
  const int16_t extra = Line({20, 0}, {21, 0});
  const store::ValueHandle list = List({edges[0], edges[1]});
  notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, list);
  store::ValueHandle curve;
  ASSERT_EQ(geometry::ChainEqualDivide(list, 5, curve), 0);
  const store::ValueHandle made = geometry::ElementGeometryReplace(1, list, curve);
  const ElementRefEntry rows[] = {{notches::kRefSeamEdge, edges[0], record},
                                  {notches::kRefSeamCornerLine, extra, record},
                                  {notches::kRefSeamEdge, edges[1], record}};
  EXPECT_EQ(notches::GradedGroupFollowDispatch(picks, snapshot, 3, rows, made), 1);
  const seams::SeamAllowanceRecord r = Record(record);
  EXPECT_EQ(r.count, 3);
  for (int i = 0; i < r.count; ++i) {
    EXPECT_NE(r.cornerLine[i], edges[0]);
    EXPECT_NE(r.cornerLine2[i], edges[0]);
    EXPECT_NE(r.cornerLine3[i], edges[0]);
  }
}

}  // namespace
