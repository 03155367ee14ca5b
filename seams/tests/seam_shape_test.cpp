// Applying corner shapes: which corners a leading or following corner
// rebuilds, with which partner, what the builders see of the work record,
// and the links that name no corner. The builders are replaced by a
// recording one.
#include <gtest/gtest.h>

#include <vector>

#include "seams/seam_record.h"
#include "seams/seam_shape.h"
#include "seams/tests/seam_fixture.h"

namespace {

using seamtest::Piece;

struct Call {
  int16_t mode, size, entry, record;
  int16_t partnerRecord, partnerEntry, partnerSide, shape;
};

class SeamShape : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    for (int16_t shape = 1; shape <= seams::kSeamShapesMax; ++shape)
      *seams::SeamShapeBuilderOf(shape) = [this](int16_t mode, int16_t size, int16_t entry,
                                                 int16_t record) {
        seams::SeamAllowanceRecord& w = seams::SeamWork().record;
        const seams::SeamCornerItem& item = w.corner[entry];
        calls_.push_back({mode, size, entry, record, item.partnerRecord, item.partnerEntry,
                          item.partnerSide, item.shape});
        // A builder changes the work record; the next one must not see it.
        w.colour = 99;
        const int16_t answer = answers_.empty() ? int16_t{0} : answers_.front();
        if (!answers_.empty()) answers_.erase(answers_.begin());
        return answer;
      };
  }
  void TearDown() override {
    seams::SeamShapeBuildersReset();
    SeamTest::TearDown();
  }

  // Links corner `entry` of `follower` to corner `leadEntry` of `leader` by
  // `shape`, as the fit commands write both items.
  static void Link(int16_t leader, int16_t leadEntry, int16_t follower, int16_t entry,
                   int16_t shape, int16_t hold = 0) {
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(leader, r));
    seams::SeamCornerItem& lead = r.corner[leadEntry];
    lead.shapeFlag = seams::kShapeJoined;
    lead.shape = shape;
    lead.partnerRecord = follower;
    lead.partnerEntry = entry;
    lead.ownSide = 0;
    lead.partnerSide = 1;
    lead.linkRole = 0;
    ASSERT_TRUE(seams::SeamRecordWrite(leader, r));
    ASSERT_TRUE(seams::SeamRecordRead(follower, r));
    seams::SeamCornerItem& follow = r.corner[entry];
    follow.shapeFlag = seams::kShapeJoined;
    follow.shape = shape;
    follow.partnerRecord = leader;
    follow.partnerEntry = leadEntry;
    follow.ownSide = 1;
    follow.partnerSide = 0;
    follow.linkRole = seams::kLinkFollows;
    follow.hold = hold;
    ASSERT_TRUE(seams::SeamRecordWrite(follower, r));
  }

  int16_t Apply(int16_t mode, int16_t record, int16_t entry, int16_t size = 1) {
    EXPECT_TRUE(seams::SeamRecordLoad(record));
    const seams::SeamAllowanceRecord before = seams::SeamWork().record;
    const int16_t answer = seams::SeamCornerShapeApply(mode, size, entry, record);
    EXPECT_EQ(seams::SeamWork().record.colour, before.colour) << "the work record is restored";
    EXPECT_EQ(seams::SeamWork().record.edge[0], before.edge[0]);
    return answer;
  }

  std::vector<Call> calls_;
  std::vector<int16_t> answers_;
};

TEST_F(SeamShape, LeadingCornerRebuildsEachFollowerFromTheSameLeader) {
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0), c = Rectangle(40, 0);
  Link(a.record, 1, b.record, 2, 4);
  Link(a.record, 1, c.record, 3, 6);
  answers_ = {0, 1};
  EXPECT_EQ(Apply(0, a.record, 1), 1) << "the second builder's answer";
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].partnerRecord, b.record);
  EXPECT_EQ(calls_[0].partnerEntry, 2);
  EXPECT_EQ(calls_[0].shape, 4) << "the shape from the follower's item";
  EXPECT_EQ(calls_[0].partnerSide, 1) << "its own side selector";
  EXPECT_EQ(calls_[1].partnerRecord, c.record);
  EXPECT_EQ(calls_[1].shape, 6);
  for (const Call& call : calls_) {
    EXPECT_EQ(call.entry, 1);
    EXPECT_EQ(call.record, a.record) << "the own record comes from the caller";
    EXPECT_EQ(call.mode, 0);
  }
}

TEST_F(SeamShape, WhichCornersAreRebuilt) {
  struct Case {
    const char* what;
    int16_t mode;
    bool applyToFollower;
    int16_t flag;
    int16_t hold;
    size_t calls;
    int16_t answer;
  };
  const Case cases[] = {
      {"leading corner, mode 0", 0, false, 1, 0, 1, 0},
      {"leading corner, mode 1: the partner it holds", 1, false, 1, 0, 1, 0},
      {"following corner, mode 0: itself from its leader", 0, true, 1, 0, 1, 0},
      {"following corner, mode 1: nothing built", 1, true, 1, 0, 0, 1},
      {"shape flag cleared", 0, false, -1, 0, 0, 1},
      {"held follower: not listed", 0, false, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls_.clear();
    const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
    Link(a.record, 1, b.record, 2, 2, c.hold);
    if (c.flag != 1) {
      seams::SeamAllowanceRecord r;
      ASSERT_TRUE(seams::SeamRecordRead(a.record, r));
      r.corner[1].shapeFlag = c.flag;
      ASSERT_TRUE(seams::SeamRecordWrite(a.record, r));
    }
    const int16_t answer =
        c.applyToFollower ? Apply(c.mode, b.record, 2) : Apply(c.mode, a.record, 1);
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(calls_.size(), c.calls);
    if (c.calls == 1) {
      EXPECT_EQ(calls_[0].record, a.record) << "built on the leading corner";
      EXPECT_EQ(calls_[0].entry, 1);
      EXPECT_EQ(calls_[0].partnerRecord, b.record);
      EXPECT_EQ(calls_[0].partnerEntry, 2);
    }
  }
}

TEST_F(SeamShape, AFollowerOnlyRebuildsItself) {
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0), c = Rectangle(40, 0);
  Link(a.record, 1, b.record, 2, 4);
  Link(a.record, 1, c.record, 3, 4);
  EXPECT_EQ(Apply(0, c.record, 3), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].partnerRecord, c.record);
  EXPECT_EQ(calls_[0].partnerEntry, 3);
}

TEST_F(SeamShape, LinksNamingNoCornerAreNoPartner) {
  struct Case {
    const char* what;
    int16_t partnerRecord, partnerEntry;
  };
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
  const int16_t notARecord = a.edges.at(1)[0];
  const Case cases[] = {
      {"not a seam-allowance record", notARecord, 0},
      {"no element at all", 30000, 0},
      {"an entry beyond the count", b.record, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls_.clear();
    Link(a.record, 1, b.record, 2, 2);
    // The follower's link, and in mode 1 the leader's, point nowhere.
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
    r.corner[2].partnerRecord = c.partnerRecord;
    r.corner[2].partnerEntry = c.partnerEntry;
    ASSERT_TRUE(seams::SeamRecordWrite(b.record, r));
    EXPECT_EQ(Apply(0, b.record, 2), 1);
    ASSERT_TRUE(seams::SeamRecordRead(a.record, r));
    r.corner[1].partnerRecord = c.partnerRecord;
    r.corner[1].partnerEntry = c.partnerEntry;
    ASSERT_TRUE(seams::SeamRecordWrite(a.record, r));
    EXPECT_EQ(Apply(1, a.record, 1), 1);
    EXPECT_TRUE(calls_.empty());
  }
}

}  // namespace
