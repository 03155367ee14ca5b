// Relinking an edge and a line into a record, on pieces made by the test.
#include "seams/records/seam_relink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"

namespace {

using geometry::PointF;
using seamtest::Piece;

class SeamRelinkTest : public seamtest::SeamTest {
 protected:
  static seams::SeamAllowanceRecord Read(int16_t record) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(record, r));
    return r;
  }
  // The piece's record stored with only the listed entries (indexes into
  // its chain), in that order.
  Piece PartialPiece(const std::vector<PointF>& corners, const std::vector<int>& keep) {
    Piece p = MakePiece(corners, {1}, {}, false);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    const seams::SeamAllowanceRecord all = r;
    r.Clear();
    r.size = all.size;
    r.colour = all.colour;
    r.count = static_cast<int16_t>(keep.size());
    for (size_t j = 0; j < keep.size(); ++j) {
      r.edge[j] = all.edge[keep[j]];
      r.seamLine[j] = all.seamLine[keep[j]];
      r.direction[j] = 1;
      r.width[j][0] = r.width[j][1] = 1.0f;
      r.corner[j] = seams::SeamCornerItem::Fresh();
    }
    p.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    return p;
  }
  // A generated element owned by `record`.
  static int16_t Generated(int16_t record, PointF a, PointF b) {
    const int16_t n = Line(a, b);
    seams::EntryOwnerWrite(n, seams::kOwnerCodeSeam, record, n);
    return n;
  }
};

TEST_F(SeamRelinkTest, AnEdgeOfAnEntryTakesTheNewLine) {
  const Piece rect = Rectangle();
  // A line 2 outside the right edge (x = 10) replaces its seam line.
  const int16_t line = Line({12, 0}, {12, 6});
  ASSERT_EQ(seams::SeamRecordsRelink(Ref(rect.edges.at(1)[1]), Ref(line), rect.record), 0);
  const seams::SeamAllowanceRecord r = Read(rect.record);
  ASSERT_EQ(r.count, 4) << "nothing inserted";
  EXPECT_EQ(r.edge[1], rect.edges.at(1)[1]);
  EXPECT_EQ(r.seamLine[1], line);
  EXPECT_EQ(r.direction[1], 1);
  EXPECT_NEAR(r.width[1][0], 2.0f, 1e-3);
  EXPECT_NEAR(r.width[1][1], 2.0f, 1e-3);
  EXPECT_EQ(Keys(line).ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(Keys(line).owner, rect.record);
}

TEST_F(SeamRelinkTest, AnEdgeThatContinuesTheChainIsInsertedAndCornersReset) {
  // The rectangle's record without its second edge: entries 0, 2, 3.
  const std::vector<PointF> corners = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
  const Piece p = PartialPiece(corners, {0, 2, 3});
  const int16_t oldCorner = Generated(p.record, {11, -1}, {12, -2});
  {
    seams::SeamAllowanceRecord r = Read(p.record);
    // The corner at the start of edge 2 (entry 1) has a corner line, and
    // entry 2's corner (edge 3) follows a corner of another record.
    r.cornerLine[1] = oldCorner;
    r.corner[1].cornerCode = 5;
    r.corner[2].shapeFlag = seams::kShapeJoined;
    r.corner[2].linkRole = seams::kLinkFollows;
    r.corner[2].shape = 4;
    ASSERT_TRUE(seams::SeamRecordWrite(p.record, r));
  }
  const Piece leader = Rectangle(40, 0);
  {
    seams::SeamAllowanceRecord r = Read(p.record);
    r.corner[2].partnerRecord = leader.record;
    r.corner[2].partnerEntry = 1;
    ASSERT_TRUE(seams::SeamRecordWrite(p.record, r));
    seams::SeamAllowanceRecord l = Read(leader.record);
    l.corner[1].shapeFlag = seams::kShapeJoined;
    l.corner[1].partnerRecord = p.record;
    l.corner[1].partnerEntry = 2;
    l.corner[1].shape = 4;
    ASSERT_TRUE(seams::SeamRecordWrite(leader.record, l));
  }
  ASSERT_EQ(seams::SeamRecordsRelink(Ref(p.edges.at(1)[1]), Ref(p.seamLines.at(1)[1]), p.record),
            0);
  const seams::SeamAllowanceRecord r = Read(p.record);
  ASSERT_EQ(r.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.edge[i], p.edges.at(1)[i]) << i;
    EXPECT_EQ(r.seamLine[i], p.seamLines.at(1)[i]) << i;
  }
  // The new entry and the one after it start plain.
  for (int i : {1, 2}) {
    EXPECT_EQ(r.corner[i].cornerCode, 1) << i;
    EXPECT_EQ(r.cornerLine[i], 0) << i;
  }
  EXPECT_FALSE(Live(oldCorner));
  // The shaped corner moved from entry 2 to 3; its leader names 3 now.
  EXPECT_EQ(r.corner[3].shapeFlag, seams::kShapeJoined);
  EXPECT_EQ(Read(leader.record).corner[1].partnerEntry, 3);
}

TEST_F(SeamRelinkTest, EntriesWithoutSeamLineOrEdgeArePurged) {
  const Piece rect = Rectangle();
  {
    seams::SeamAllowanceRecord r = Read(rect.record);
    r.seamLine[3] = 0;
    ASSERT_TRUE(seams::SeamRecordWrite(rect.record, r));
  }
  store::ElementDelete(1, rect.edges.at(1)[3]);
  const int16_t line = Line({12, 0}, {12, 6});
  ASSERT_EQ(seams::SeamRecordsRelink(Ref(rect.edges.at(1)[1]), Ref(line), rect.record), 0);
  const seams::SeamAllowanceRecord r = Read(rect.record);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.seamLine[1], line);
}

TEST_F(SeamRelinkTest, APairThatFitsNowhereChangesNothing) {
  const Piece rect = Rectangle();
  const Piece l = LShape(30, 0);
  // The L's edge does not touch the rectangle: it stays in the L's record.
  EXPECT_EQ(seams::SeamRecordsRelink(Ref(l.edges.at(1)[0]), Ref(l.seamLines.at(1)[0]), rect.record),
            1);
  EXPECT_EQ(Read(l.record).edge[0], l.edges.at(1)[0]);
  EXPECT_EQ(Read(l.record).seamLine[0], l.seamLines.at(1)[0]);
  EXPECT_EQ(Read(rect.record).count, 4);
}

TEST_F(SeamRelinkTest, AFullRecordRefusesAnInsert) {
  // A polygon of 101 corners whose record holds 100 of its edges.
  std::vector<PointF> corners;
  for (int i = 0; i < 101; ++i) {
    const double a = 2 * M_PI * i / 101;
    corners.push_back({static_cast<float>(50 * std::cos(a)), static_cast<float>(50 * std::sin(a))});
  }
  std::vector<int> keep;
  for (int i = 0; i < 100; ++i) keep.push_back(i);
  const Piece p = PartialPiece(corners, keep);
  ASSERT_EQ(Read(p.record).count, 100);
  EXPECT_EQ(
      seams::SeamRecordsRelink(Ref(p.edges.at(1)[100]), Ref(p.seamLines.at(1)[100]), p.record), 1);
  EXPECT_EQ(Read(p.record).count, 100);
}

}  // namespace
