// The release of fitted corners: which corner a pick names, and how the
// partners of a released corner are kept consistent.
#include <gtest/gtest.h>

#include <vector>

#include "seams/corners/seam_fit_release.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"

namespace {

using geometry::PointF;
using seamtest::Piece;

// Fitted corners are written straight into the records here, without running a fit, so a record
// holds just the links and flags a test gave it. Each test then picks a point on a line, calls the
// release and reads the flags back.
class SeamFitRelease : public seamtest::SeamTest {
 protected:
  static store::ValueHandle PickAt(int16_t e, PointF at) {
    return geometry::ElementRefValueMake(1, 0, e, at.x, at.y);
  }

  // A point of line `e` at fraction t from its start.
  static store::ValueHandle PickAlong(int16_t e, float t) {
    // The point is interpolated between the line's ends: on a line from (0, 0) to (10, 0), t = 0.9
    // gives (9, 0).
    const auto [a, b] = LineEnds(e);
    return PickAt(e, PointF{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
  }

  // Writes one item of a fitted pair as the fit corners do.
  static void Item(int16_t record, int16_t corner, int16_t partner, int16_t partnerCorner,
                   int16_t role, int16_t flag = seams::kShapeJoined) {
    // The whole record is read, changed at one corner and written back, so corners set by earlier
    // calls survive. A failed ASSERT leaves only this helper; the test itself goes on.
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    seams::SeamCornerItem& it = r.corner[corner];
    it.shapeFlag = flag;
    it.shape = 2;
    it.partnerRecord = partner;
    // Despite its name, partnerEntry takes the corner number within the partner's record.
    it.partnerEntry = partnerCorner;
    it.linkRole = role;
    it.referenceLength = 0.5f;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value.
  static int16_t Flag(int16_t record, int16_t corner) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(record, r));
    return r.corner[corner].shapeFlag;
  }

  // Leader `a` corner 1 followed by corner 2 of `b` and corner 3 of `c`.
  void ThreePieces() {
    a_ = Rectangle(0, 0, {1, 2, 3});
    b_ = Rectangle(20, 0, {1, 2, 3});
    c_ = Rectangle(40, 0, {1, 2, 3});
    // The leader's item has room for one partner and names b. The tie to c stands only in c's own
    // item, so c can be found only by looking for items that follow this corner.
    Item(a_.record, 1, b_.record, 2, 0);
    Item(b_.record, 2, a_.record, 1, seams::kLinkFollows);
    Item(c_.record, 3, a_.record, 1, seams::kLinkFollows);
  }

  Piece a_, b_, c_;
};

TEST_F(SeamFitRelease, ThePickNamesTheCorner) {
  // Corner released for a pick on entry `line` at fraction `t` (or on the
  // edge), in a four-entry record with every corner fitted.
  struct Case {
    const char* what;
    int line;
    float t;
    bool edge;
    int corner;
  } cases[] = {
      {"near an entry's start: its own corner", 2, 0.1f, false, 2},
      {"near its end: the next corner", 1, 0.9f, false, 2},
      {"near the last entry's end: corner 0", 3, 0.9f, false, 0},
      {"a pattern edge near its start works like its seam line", 2, 0.1f, true, 2},
      {"a pattern edge near its end", 0, 0.9f, true, 1},
  };
  const Piece p = Rectangle(0, 0, {1, 2});
  const Piece q = Rectangle(20, 0, {1, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four corners are joined anew for each case, since the case before left one of them
    // released.
    for (int16_t k = 0; k < 4; ++k) Item(p.record, k, q.record, k, 0);
    const int16_t e = c.edge ? p.edges.at(1)[c.line] : p.seamLines.at(1)[c.line];
    EXPECT_EQ(seams::SeamCornerFitRelease(0, PickAlong(e, c.t)), 0);
    for (int16_t k = 0; k < 4; ++k)
      EXPECT_EQ(Flag(p.record, k), k == c.corner ? seams::kShapeReleased : seams::kShapeJoined)
          << "corner " << k;
  }
}

// The pick is on a size 3 line, yet the corner released is the one in the piece's record, the same
// that a size 1 pick reaches.
TEST_F(SeamFitRelease, AGradedSeamLineNamesItsMastersRecord) {
  const Piece p = Rectangle(0, 0, {1, 2, 3});
  const Piece q = Rectangle(20, 0, {1, 2, 3});
  Item(p.record, 2, q.record, 0, 0);
  EXPECT_EQ(seams::SeamCornerFitRelease(0, PickAlong(p.seamLines.at(3)[2], 0.05f)), 0);
  EXPECT_EQ(Flag(p.record, 2), seams::kShapeReleased);
}

TEST_F(SeamFitRelease, ALeadingCornerTakesItsFollowersWithIt) {
  ThreePieces();
  EXPECT_EQ(seams::SeamCornerFitRelease(0, PickAlong(a_.seamLines.at(1)[1], 0.1f)), 0);
  EXPECT_EQ(Flag(a_.record, 1), seams::kShapeReleased);
  EXPECT_EQ(Flag(b_.record, 2), seams::kShapeReleased);
  EXPECT_EQ(Flag(c_.record, 3), seams::kShapeReleased);
  // The followers keep their links.
  seams::SeamAllowanceRecord r;
  // Only the flag of a follower changes; its item still names the leader's record and corner.
  ASSERT_TRUE(seams::SeamRecordRead(b_.record, r));
  EXPECT_EQ(r.corner[2].partnerRecord, a_.record);
  EXPECT_EQ(r.corner[2].partnerEntry, 1);
}

// Releasing a follower leaves the leader joined while another corner still follows it. When the
// last one goes, the leader's flag becomes 0, not kShapeReleased as for a corner that was picked.
TEST_F(SeamFitRelease, TheLeaderGoesWithItsLastFollower) {
  ThreePieces();
  EXPECT_EQ(seams::SeamCornerFitRelease(0, PickAlong(b_.seamLines.at(1)[2], 0.1f)), 0);
  EXPECT_EQ(Flag(b_.record, 2), seams::kShapeReleased);
  EXPECT_EQ(Flag(a_.record, 1), seams::kShapeJoined) << "one follower is left";
  EXPECT_EQ(Flag(c_.record, 3), seams::kShapeJoined);
  EXPECT_EQ(seams::SeamCornerFitRelease(0, PickAlong(c_.seamLines.at(1)[3], 0.1f)), 0);
  EXPECT_EQ(Flag(c_.record, 3), seams::kShapeReleased);
  EXPECT_EQ(Flag(a_.record, 1), 0) << "the last follower went";
}

TEST_F(SeamFitRelease, WhatIsNotReleased) {
  ThreePieces();
  // Both extra corners carry full links to a and differ only in their flag, so the refusal has to
  // come from the flag and not from a lacking partner.
  Item(b_.record, 0, a_.record, 0, seams::kLinkFollows, 0);
  Item(b_.record, 1, a_.record, 0, seams::kLinkFollows, seams::kShapeReleased);
  const Piece plain = Rectangle(60, 0);
  seams::SeamAllowanceRecord before;
  ASSERT_TRUE(seams::SeamRecordRead(b_.record, before));
  struct Case {
    const char* what;
    store::ValueHandle pick;
  } cases[] = {
      {"nothing picked", store::ValueEmpty()},
      {"a corner without shape", PickAlong(b_.seamLines.at(1)[0], 0.1f)},
      {"a released corner", PickAlong(b_.seamLines.at(1)[1], 0.1f)},
      {"a piece without fitted corners", PickAlong(plain.seamLines.at(1)[0], 0.1f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is 1 when nothing was released, against 0 after a release.
    EXPECT_EQ(seams::SeamCornerFitRelease(0, c.pick), 1);
  }
  seams::SeamAllowanceRecord after;
  ASSERT_TRUE(seams::SeamRecordRead(b_.record, after));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(after.corner[k].shapeFlag, before.corner[k].shapeFlag);
  // The leader keeps its joined flag too: a refused pick on b must not count as the loss of a
  // follower.
  EXPECT_EQ(Flag(a_.record, 1), seams::kShapeJoined);
}

}  // namespace
