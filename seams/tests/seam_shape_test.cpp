// Applying corner shapes: which corners a leading or following corner
// rebuilds, with which partner, what the builders see of the work record,
// and the links that name no corner. The builders are replaced by a
// recording one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "geometry/values/value_constructors.h"
#include "platform/tests/picture_compare.h"
#include "platform/ui/test_support.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_shape.h"
#include "seams/tests/seam_fixture.h"
#include "shape/tests/oracle_run.h"

namespace {

using geometry::PointF;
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
                                                 int16_t record, const seams::SeamRunContext&) {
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

// The builders on two pieces. The run-out: two 10 x 6 rectangles, the leading one's corner
// (10,0) and the following one's corner (30,0), both on the side of the
// entry that starts there; the seam lines 1 outside, the leader's bottom
// seam line ending `ownEnd` right of its corner line.
class SeamShapeBuild : public seamtest::SeamTest {
 protected:
  void TearDown() override {
    seams::SeamShapeBuildersReset();
    SeamTest::TearDown();
  }
  static void LineSet(int16_t n, PointF a, PointF b) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    sc.rec[0] = a.x;
    sc.rec[1] = a.y;
    sc.rec[2] = b.x;
    sc.rec[3] = b.y;
    int16_t number = n;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux), 0);
  }
  static void Items(int16_t leader, int16_t follower, float runOut) {
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(leader, r));
    seams::SeamCornerItem& lead = r.corner[1];
    lead.shapeFlag = seams::kShapeJoined;
    lead.shape = 2;
    lead.partnerRecord = follower;
    lead.partnerEntry = 1;
    lead.runOutLength = runOut;
    ASSERT_TRUE(seams::SeamRecordWrite(leader, r));
    ASSERT_TRUE(seams::SeamRecordRead(follower, r));
    seams::SeamCornerItem& follow = r.corner[1];
    follow.shapeFlag = seams::kShapeJoined;
    follow.shape = 2;
    follow.partnerRecord = leader;
    follow.partnerEntry = 1;
    follow.linkRole = seams::kLinkFollows;
    follow.runOutLength = runOut;
    ASSERT_TRUE(seams::SeamRecordWrite(follower, r));
  }
  // The smooth join below, its two rectangles at (0, y) and (20, y), linked
  // and not yet applied.
  struct Joined {
    Piece a, b;
    int16_t k0 = 0, k1 = 0;
  };
  void SmoothJoinLinked(float y, Joined* j) {
    Piece &a = j->a, &b = j->b;
    a = Rectangle(0, y);
    b = Rectangle(20, y);
    j->k0 = Line({10.5f, y - 1}, {11, y - 0.5f});
    LineSet(a.seamLines.at(1)[0], {-1, y - 1}, {10.5f, y - 1});
    LineSet(a.seamLines.at(1)[1], {11, y - 0.5f}, {11, y + 7});
    j->k1 = Line({19, y - 0.5f}, {19.5f, y - 1});
    LineSet(b.seamLines.at(1)[3], {19, y + 7}, {19, y - 0.5f});
    LineSet(b.seamLines.at(1)[0], {19.5f, y - 1}, {31, y - 1});
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(a.record, r));
    r.cornerLine[1] = j->k0;
    seams::SeamCornerItem& lead = r.corner[1];
    lead.shapeFlag = seams::kShapeJoined;
    lead.shape = 1;
    lead.partnerRecord = b.record;
    lead.partnerEntry = 0;
    lead.ownSide = 0;
    lead.partnerSide = 1;
    lead.referenceLength = 5;
    const seams::SeamCornerItem leading = lead;
    ASSERT_TRUE(seams::SeamRecordWrite(a.record, r));
    ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
    r.cornerLine[0] = j->k1;
    seams::SeamCornerItem& follow = r.corner[0];
    follow = leading;
    follow.partnerRecord = a.record;
    follow.partnerEntry = 1;
    follow.ownSide = 1;
    follow.partnerSide = 0;
    follow.linkRole = seams::kLinkFollows;
    ASSERT_TRUE(seams::SeamRecordWrite(b.record, r));
  }
  struct Curve {
    int16_t kind = 0;
    std::vector<PointF> points;
  };
  static Curve Read(int16_t n) {
    store::ElementScratchBuffers sc;
    Curve c;
    store::ElementGet(1, n, &c.kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    const int count = c.kind == store::kKindCurve ? sc.aux[0] : 2;
    for (int i = 0; i < count; ++i) c.points.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
    return c;
  }
};

TEST_F(SeamShapeBuild, FollowingCornerRunsOutToTheLeadersGap) {
  struct Case {
    const char* what;
    float ownEnd;
    PointF g;
  };
  for (const Case& c : {Case{"gaps 0.5 and 1", 10.5f, {30.5f, -1}},
                        Case{"equal gaps: the corner end stays", 11, {31, -1}}}) {
    SCOPED_TRACE(c.what);
    const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
    LineSet(a.seamLines.at(1)[0], {-1, -1}, {c.ownEnd, -1});
    Items(a.record, b.record, 3);
    ASSERT_TRUE(seams::SeamRecordLoad(a.record));
    const int16_t shapedNumber = b.seamLines.at(1)[1];
    EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 0);
    const Curve adjacent = Read(b.seamLines.at(1)[0]);
    ASSERT_EQ(adjacent.kind, store::kKindLine);
    EXPECT_TRUE(seamtest::Near(adjacent.points[0], {19, -1}));
    EXPECT_TRUE(seamtest::Near(adjacent.points[1], c.g)) << adjacent.points[1].x;
    const Curve shaped = Read(shapedNumber);
    ASSERT_EQ(shaped.kind, store::kKindCurve) << "re-created under its number";
    ASSERT_EQ(shaped.points.size(), 5u) << "two points of a line and three";
    EXPECT_TRUE(seamtest::Near(shaped.points.front(), c.g, 2e-3f))
        << shaped.points.front().x << "," << shaped.points.front().y;
    EXPECT_TRUE(seamtest::Near(shaped.points.back(), {31, 7}, 2e-3f));
    // Above the run-out the curve keeps to the old seam line.
    EXPECT_NEAR(shaped.points[3].x, 31, 2e-3f);
  }
}

// The cut shift: the leader a 10 x 6 rectangle (allowance 1 at its corner
// (10,0)); the follower's corner (30,0) joins its bottom edge to an edge
// rising to the left, its seam lines cut back and joined by a corner line.
// The expectation is worked out here from the same points.
TEST_F(SeamShapeBuild, CutShiftMovesTheCornerLineToTheLeadersWidth) {
  const Piece a = Rectangle(0, 0);
  const std::vector<PointF> corners = {{20, 0}, {30, 0}, {27, 6}, {20, 6}};
  const Piece b = MakePiece(corners);
  const std::vector<PointF> out = Outside(corners);
  const double len = std::hypot(-3.0, 6.0);
  const double ux = -3.0 / len, uy = 6.0 / len;
  const PointF ps{31, -1};
  const PointF pt{static_cast<float>(out[1].x + 0.5 * ux), static_cast<float>(out[1].y + 0.5 * uy)};
  LineSet(b.seamLines.at(1)[0], out[0], ps);
  LineSet(b.seamLines.at(1)[1], pt, out[2]);
  const int16_t k1 = Line(ps, pt);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
  r.cornerLine[1] = k1;
  ASSERT_TRUE(seams::SeamRecordWrite(b.record, r));
  Items(a.record, b.record, 0);
  for (const int16_t record : {a.record, b.record}) {
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    r.corner[1].shape = 6;
    r.corner[1].referenceLength = 5;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }

  // The leader's width is 1: the follower's corner line is moved so that
  // it meets the seam line where the square to the edge line at 31 does.
  const double xx = 31.0;
  const double tx = (xx - pt.x) / ux;
  const PointF x{static_cast<float>(xx), static_cast<float>(pt.y + tx * uy)};
  const PointF shift{x.x - pt.x, x.y - pt.y};
  const PointF m0{ps.x + shift.x, ps.y + shift.y};
  const double ky = (-1.0 - m0.y) / (x.y - m0.y);
  const PointF y{static_cast<float>(m0.x + ky * (x.x - m0.x)), -1};

  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 0);
  const Curve corner = Read(k1);
  ASSERT_EQ(corner.kind, store::kKindLine);
  const bool forward = seamtest::Near(corner.points[0], y);
  EXPECT_TRUE(forward || seamtest::Near(corner.points[1], y))
      << corner.points[0].x << "," << corner.points[0].y << " want " << y.x << "," << y.y;
  EXPECT_TRUE(seamtest::Near(corner.points[forward ? 1 : 0], x));
  const Curve adjacent = Read(b.seamLines.at(1)[0]);
  EXPECT_TRUE(seamtest::Near(adjacent.points[0], out[0]));
  EXPECT_TRUE(seamtest::Near(adjacent.points[1], y));
  const Curve shaped = Read(b.seamLines.at(1)[1]);
  EXPECT_TRUE(seamtest::Near(shaped.points[0], x));
  EXPECT_TRUE(seamtest::Near(shaped.points[1], out[2]));
}

TEST_F(SeamShapeBuild, CutShiftWithoutACrossingRebuildsNothing) {
  // Square corners: the square to the follower's edge line runs along its
  // seam line and never crosses it.
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
  const int16_t k1 = Line({30.5f, -1}, {31, -0.5f});
  LineSet(b.seamLines.at(1)[0], {19, -1}, {30.5f, -1});
  LineSet(b.seamLines.at(1)[1], {31, -0.5f}, {31, 7});
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
  r.cornerLine[1] = k1;
  ASSERT_TRUE(seams::SeamRecordWrite(b.record, r));
  Items(a.record, b.record, 0);
  for (const int16_t record : {a.record, b.record}) {
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    r.corner[1].shape = 6;
    r.corner[1].referenceLength = 5;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 1);
  EXPECT_TRUE(seamtest::Near(Read(k1).points[0], {30.5f, -1}));
  EXPECT_TRUE(seamtest::Near(Read(b.seamLines.at(1)[1]).points[0], {31, -0.5f}));
}

// Run-out to match: the leader a plain 10 x 6 rectangle, its corner point
// the crossing of its continued bottom edge with its side seam line, (11,0);
// the follower the same rectangle 20 to the right with its corner cut by
// the line (30.5,-1)-(31,-0.5). Laid onto the follower, that corner point
// is (31,0): the follower's corner line moves up by 0.5 to end there, and
// its side seam line runs out to it from 3 up.
TEST_F(SeamShapeBuild, RunOutToMatchEndsOnTheLeadersCornerPoint) {
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
  const int16_t k1 = Line({30.5f, -1}, {31, -0.5f});
  LineSet(b.seamLines.at(1)[0], {19, -1}, {30.5f, -1});
  LineSet(b.seamLines.at(1)[1], {31, -0.5f}, {31, 7});
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
  r.cornerLine[1] = k1;
  ASSERT_TRUE(seams::SeamRecordWrite(b.record, r));
  Items(a.record, b.record, 3);
  for (const int16_t record : {a.record, b.record}) {
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    r.corner[1].shape = 5;
    r.corner[1].referenceLength = 5;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 0);
  const Curve corner = Read(k1);
  EXPECT_TRUE(seamtest::Near(corner.points[0], {30.5f, -0.5f}));
  EXPECT_TRUE(seamtest::Near(corner.points[1], {31, 0}));
  const Curve adjacent = Read(b.seamLines.at(1)[0]);
  EXPECT_TRUE(seamtest::Near(adjacent.points[0], {19, -1}));
  EXPECT_TRUE(seamtest::Near(adjacent.points[1], {30, -1}))
      << adjacent.points[1].x << "," << adjacent.points[1].y;
  const Curve shaped = Read(b.seamLines.at(1)[1]);
  ASSERT_EQ(shaped.kind, store::kKindCurve);
  ASSERT_EQ(shaped.points.size(), 5u);
  EXPECT_TRUE(seamtest::Near(shaped.points.front(), {31, 0}, 2e-3f))
      << shaped.points.front().x << "," << shaped.points.front().y;
  EXPECT_TRUE(seamtest::Near(shaped.points.back(), {31, 7}, 2e-3f));
}

// Curve match: the leader's corner cut by (10.5,-1)-(11,-0.5), so its
// bottom edge continued by the seam depth (the distance from its corner to
// the side seam line's start) ends at (11.118,0); laid onto the follower
// (the same rectangle 20 to the right, uncut), the corner curve runs from
// the bottom seam line at (31,-1) through (31.118,0) to 3 up the side seam
// line (its foot at 1 plus the extra length 2). A side seam line that is a
// straight line becomes a curve of 10 points.
TEST_F(SeamShapeBuild, CurveMatchThroughTheLeadersCornerDepth) {
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
  const int16_t k0 = Line({10.5f, -1}, {11, -0.5f});
  LineSet(a.seamLines.at(1)[0], {-1, -1}, {10.5f, -1});
  LineSet(a.seamLines.at(1)[1], {11, -0.5f}, {11, 7});
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(a.record, r));
  r.cornerLine[1] = k0;
  ASSERT_TRUE(seams::SeamRecordWrite(a.record, r));
  Items(a.record, b.record, 0);
  for (const int16_t record : {a.record, b.record}) {
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    r.corner[1].shape = 7;
    r.corner[1].referenceLength = 5;
    r.corner[1].extraLength = 2;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 0);
  const Curve adjacent = Read(b.seamLines.at(1)[0]);
  EXPECT_TRUE(seamtest::Near(adjacent.points[1], {31, -1}));
  const Curve shaped = Read(b.seamLines.at(1)[1]);
  ASSERT_EQ(shaped.kind, store::kKindCurve);
  ASSERT_EQ(shaped.points.size(), 10u);
  EXPECT_TRUE(seamtest::Near(shaped.points.front(), {31, -1}, 2e-3f));
  EXPECT_TRUE(seamtest::Near(shaped.points.back(), {31, 7}, 2e-3f));
  float widest = 0;
  for (const PointF p : shaped.points) widest = std::max(widest, p.x);
  EXPECT_GT(widest, 31.05f) << "bulging out through the leader's corner depth";
  EXPECT_TRUE(seamtest::Near(Read(k0).points[0], {10.5f, -1})) << "the leader is read only";
}

TEST_F(SeamShapeBuild, CurveMatchNeedsTheLeadersCornerLine) {
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
  Items(a.record, b.record, 0);
  seams::SeamAllowanceRecord r;
  for (const int16_t record : {a.record, b.record}) {
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    r.corner[1].shape = 7;
    r.corner[1].referenceLength = 5;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 1);
  EXPECT_EQ(Read(b.seamLines.at(1)[1]).kind, store::kKindLine) << "nothing rewritten";
}

// Smooth join of the lower right corner of one rectangle, (10,0), with the
// lower left corner of another, (20,0), each cut by a corner line from the
// bottom seam line half a unit in. Laid onto each other (turned half round
// about the corners) the two side seam lines run on in one line, x = 19
// seen from the follower; the join meets the follower's edge line at
// (19,0). Each corner line is moved there and turned by the angle at the
// corner from its old end to (19,0) (26.565 degrees, whose tangent is 1/2),
// and its bottom seam line follows its other end.
TEST_F(SeamShapeBuild, SmoothJoinRunsBothSideSeamsIntoOne) {
  Joined j;
  ASSERT_NO_FATAL_FAILURE(SmoothJoinLinked(0, &j));
  const Piece &a = j.a, &b = j.b;
  const int16_t k0 = j.k0, k1 = j.k1;

  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 0);
  const float dx = 0.2236f, dy = 0.6708f;  // (0.5, 0.5) turned by 26.565 degrees
  auto ends = [](const Curve& c, PointF p, PointF q) {
    const PointF s = c.points.front(), e = c.points.back();
    return (seamtest::Near(s, p, 2e-3f) && seamtest::Near(e, q, 2e-3f)) ||
           (seamtest::Near(s, q, 2e-3f) && seamtest::Near(e, p, 2e-3f));
  };
  const Curve ownShaped = Read(a.seamLines.at(1)[1]);
  EXPECT_TRUE(ends(ownShaped, {11, 0}, {11, 7}))
      << ownShaped.points.front().x << "," << ownShaped.points.front().y;
  EXPECT_TRUE(ends(Read(k0), {11, 0}, {11 - dx, -dy}));
  EXPECT_TRUE(ends(Read(a.seamLines.at(1)[0]), {-1, -1}, {11 - dx, -dy}));
  EXPECT_TRUE(ends(Read(b.seamLines.at(1)[3]), {19, 7}, {19, 0}));
  EXPECT_TRUE(ends(Read(k1), {19, 0}, {19 + dx, -dy}));
  EXPECT_TRUE(ends(Read(b.seamLines.at(1)[0]), {19 + dx, -dy}, {31, -1}));
}

// What a pattern maker sees of the two builders, drawn in a view off-screen
// and compared with a reviewed picture (tests/data/corner_shapes.png;
// QUELMAR_UPDATE_REFERENCE=1 writes it anew, to be looked at before it is
// kept). Above, the smooth join of the corner (10,12) with (20,12); below,
// the corner (30,0) run out after (10,0). Edges white, seam lines yellow,
// corner lines cyan.
TEST_F(SeamShapeBuild, SmoothJoinAndRunOutAsDrawnInAView) {
  Joined j;
  ASSERT_NO_FATAL_FAILURE(SmoothJoinLinked(12, &j));
  ASSERT_TRUE(seams::SeamRecordLoad(j.a.record));
  ASSERT_EQ(seams::SeamCornerShapeApply(1, 1, 1, j.a.record), 0);
  const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
  LineSet(a.seamLines.at(1)[0], {-1, -1}, {10.5f, -1});
  Items(a.record, b.record, 3);
  ASSERT_TRUE(seams::SeamRecordLoad(a.record));
  ASSERT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), 0);
  auto colour = [](int16_t n, int16_t c) {
    store::ElementScratchBuffers sc;
    EXPECT_EQ(store::ElementUpdate(store::kUpdateColour, 1, 0, &n, c, sc.rec, sc.aux), 0) << n;
  };
  for (const Piece* p : std::initializer_list<const Piece*>{&j.a, &j.b, &a, &b}) {
    for (int16_t e : p->edges.at(1)) colour(e, 7);
    for (int16_t s : p->seamLines.at(1)) colour(s, 3);
  }
  colour(j.k0, 6);
  colour(j.k1, 6);

  namespace ui = platform::ui;
  constexpr int kWidth = 780, kHeight = 572;
  static const bool registered =
      ui::WindowClassRegister("SeamShapeView", ui::WindowProcDefault) != 0;
  (void)registered;
  const ui::Hwnd window = ui::WindowCreate("SeamShapeView", "shapes", {0, 0, kWidth, kHeight});
  ASSERT_NE(window, 0u);
  store::ScreenWindowSet(window);
  // Without the display's answer to which work file a window shows, no
  // view shows one and the view stays empty.
  store::ViewWorkFileAccessorSet(display::ViewWorkFile);
  // The screen colours of the settings as a new installation has them.
  store::EnvironmentSettingsReset();
  display::ViewTableReset();
  display::ScreenPaletteReset();
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 1;
  t.windowSlot[1] = 1;
  t.currentSlot = t.drawSlot = 1;
  t.rect[1] = display::ViewRect{0, 0, kWidth, kHeight};
  // 26 pixels a unit, from the middle of the left pieces to past the right.
  t.world[1] = geometry::BoundBox{5, -2, 35, 20};
  t.scale[1] = 30.0f / kWidth;
  t.displayMode[1] = 1;
  display::ScreenRectFill(0, 0, kWidth, kHeight, 0);
  display::PieceExtentFlagSet();
  display::PieceExtent(1);
  display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  const std::string shot = ::testing::TempDir() + "corner_shapes.png";
  const int saved = ui::WindowBufferSave(window, shot);
  store::ViewWorkFileAccessorSet(nullptr);
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
  ASSERT_EQ(saved, 0);
  const picturetest::Pixels pixels = picturetest::Load(shot);
  std::remove(shot.c_str());
  EXPECT_GT(picturetest::Drawn(pixels), 2000) << "the pieces drawn";
  picturetest::ExpectLikeReference(pixels, "corner_shapes.png", 20);
}

TEST_F(SeamShapeBuild, ValueEndMoveToPointMovesTheNearerEnd) {
  struct Case {
    const char* what;
    PointF to, start, end;
  };
  const Case cases[] = {
      {"nearer the end", {12, 1}, {0, 0}, {12, 1}},
      {"nearer the start", {-1, 1}, {-1, 1}, {10, 0}},
      {"a tie takes the end", {5, 3}, {0, 0}, {5, 3}},
      {"within 0.001: unchanged", {10.0005f, 0}, {0, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const store::ValueHandle moved = seams::ValueEndMoveToPoint(
        geometry::LineValueFromCoords(0, 0, 10, 0), geometry::PointValueMake(c.to.x, c.to.y));
    const geometry::ValueGeom g = geometry::ValueGeomGet(moved);
    ASSERT_EQ(g.kind, store::kValueLine);
    const geometry::LineRec l = g.line();
    EXPECT_TRUE(seamtest::Near({l.x, l.y}, c.start));
    EXPECT_TRUE(seamtest::Near({l.x + l.ux * l.length, l.y + l.uy * l.length}, c.end));
  }
}

// Links corner 1 of the leader (corner line k0, the end width of its
// bottom allowance `ownEndWidth`) to corner `entry` of the follower by the
// cut copy, as the fit command would: the follower shapes the seam line
// that ends at its corner (side selector 1).
void CutCopyLink(int16_t leader, int16_t k0, int16_t follower, int16_t entry,
                 float ownEndWidth = 1.0f) {
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(leader, r));
  r.cornerLine[1] = k0;
  r.width[0][1] = ownEndWidth;
  seams::SeamCornerItem lead;
  lead.shapeFlag = seams::kShapeJoined;
  lead.shape = 4;
  lead.partnerRecord = follower;
  lead.partnerEntry = entry;
  lead.ownSide = 0;
  lead.partnerSide = 1;
  lead.referenceLength = 5;
  r.corner[1] = lead;
  ASSERT_TRUE(seams::SeamRecordWrite(leader, r));
  ASSERT_TRUE(seams::SeamRecordRead(follower, r));
  seams::SeamCornerItem follow = lead;
  follow.partnerRecord = leader;
  follow.partnerEntry = 1;
  follow.ownSide = 1;
  follow.partnerSide = 0;
  follow.linkRole = seams::kLinkFollows;
  r.corner[entry] = follow;
  ASSERT_TRUE(seams::SeamRecordWrite(follower, r));
}

// Cut copy: the leader's lower right corner (10,0) cut by
// (10.5,-1)-(11,-0.5); the follower a plain rectangle whose lower left
// corner (20,0) is laid onto it mirrored (both records turn the same way).
// The leader's corner line lands on (19.5,-1)-(19,-0.5); the follower's
// bottom and left seam lines are cut back to it and it becomes the
// follower's new corner line, entered in its record.
TEST_F(SeamShapeBuild, CutCopyGivesTheFollowerTheLeadersCornerLine) {
  struct Case {
    const char* what;
    float ownEndWidth;
    int16_t answer;
  };
  for (const Case& c : {Case{"widths alike", 1.0f, 0}, Case{"an uneven allowance", 1.2f, 1}}) {
    SCOPED_TRACE(c.what);
    const Piece a = Rectangle(0, 0), b = Rectangle(20, 0);
    const int16_t k0 = Line({10.5f, -1}, {11, -0.5f});
    LineSet(a.seamLines.at(1)[0], {-1, -1}, {10.5f, -1});
    LineSet(a.seamLines.at(1)[1], {11, -0.5f}, {11, 7});
    CutCopyLink(a.record, k0, b.record, 0, c.ownEndWidth);
    seams::SeamAllowanceRecord r;

    ASSERT_TRUE(seams::SeamRecordLoad(a.record));
    EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), c.answer);
    ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
    const Curve bottom = Read(b.seamLines.at(1)[0]);
    const Curve left = Read(b.seamLines.at(1)[3]);
    if (c.answer != 0) {
      EXPECT_EQ(r.cornerLine[0], 0);
      EXPECT_TRUE(seamtest::Near(bottom.points[0], {19, -1})) << "nothing rewritten";
      continue;
    }
    EXPECT_TRUE(seamtest::Near(bottom.points[0], {19.5f, -1}));
    EXPECT_TRUE(seamtest::Near(bottom.points[1], {31, -1}));
    EXPECT_TRUE(seamtest::Near(left.points[0], {19, 7}));
    EXPECT_TRUE(seamtest::Near(left.points[1], {19, -0.5f}));
    ASSERT_NE(r.cornerLine[0], 0) << "entered in the follower's record";
    const Curve corner = Read(r.cornerLine[0]);
    EXPECT_TRUE(seamtest::Near(corner.points[0], {19.5f, -1}));
    EXPECT_TRUE(seamtest::Near(corner.points[1], {19, -0.5f}));
    const seams::EntryKeys keys = Keys(r.cornerLine[0]);
    EXPECT_EQ(keys.ownerCode, seams::kOwnerCodeSeam);
    EXPECT_EQ(keys.owner, b.record);
    EXPECT_TRUE(seamtest::Near(Read(k0).points[0], {10.5f, -1})) << "the leader is read only";
  }
}

// The end of a corner line on a bottom seam line (y = -1).
PointF OnBottom(const std::vector<PointF>& k) {
  return std::fabs(k.front().y + 1) < std::fabs(k.back().y + 1) ? k.front() : k.back();
}

// Links corner 1 of the leader (corner line k0) to corner 0 of the
// follower (corner line k1) by the halfway shape, as the fit command would,
// with the corner codes given and the follower's allowance at its corner
// `partnerWidth` wide.
void HalfwayLink(int16_t leader, int16_t k0, int16_t ownCode, int16_t follower, int16_t k1,
                 int16_t partnerCode, float partnerWidth) {
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(leader, r));
  r.cornerLine[1] = k0;
  r.corner[1].cornerCode = ownCode;
  seams::SeamCornerItem lead = r.corner[1];
  lead.shapeFlag = seams::kShapeJoined;
  lead.shape = 3;
  lead.partnerRecord = follower;
  lead.partnerEntry = 0;
  lead.ownSide = 0;
  lead.partnerSide = 1;
  lead.referenceLength = 5;
  r.corner[1] = lead;
  ASSERT_TRUE(seams::SeamRecordWrite(leader, r));
  ASSERT_TRUE(seams::SeamRecordRead(follower, r));
  r.cornerLine[0] = k1;
  r.width[0][0] = r.width[0][1] = partnerWidth;
  seams::SeamCornerItem follow = lead;
  follow.cornerCode = partnerCode;
  // Folded over the bottom edge's line, as the leader's corner is.
  follow.side = 1;
  follow.partnerRecord = leader;
  follow.partnerEntry = 1;
  follow.ownSide = 1;
  follow.partnerSide = 0;
  follow.linkRole = seams::kLinkFollows;
  r.corner[0] = follow;
  ASSERT_TRUE(seams::SeamRecordWrite(follower, r));
}

// The halfway: the leader a 10 x 6 rectangle with its corner (10,0), the
// follower's corner (20,0) laid onto it face to face (the corner of the
// bottom edge and the left edge); both corners of base code 2 with a
// corner line. The follower's left edge leans in `lean` at its top.
TEST_F(SeamShapeBuild, HalfwayEndsBothCornerLinesAtOnePlace) {
  struct Case {
    const char* what;
    float lean;
    int16_t ownCode, partnerCode;
    float partnerWidth;
    int16_t answer;
  };
  const Case cases[] = {
      {"corners alike: they end together already", 0, 2, 2, 1, 0},
      {"a leaning edge: both move halfway", 2, 2, 2, 1, 0},
      {"partner allowance wider by 0.5", 0, 2, 2, 1.5f, 1},
      {"partner corner code 3", 0, 2, 3, 1, 1},
      {"own corner code 3", 0, 3, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Piece a = Rectangle(0, 0);
    const Piece b = MakePiece({{20, 0}, {30, 0}, {30, 6}, {20 + c.lean, 6}});
    const int16_t k0 = Line({10.5f, -1}, {11, -0.5f});
    const int16_t k1 = Line({19.5f, -1}, {19, -0.5f});
    HalfwayLink(a.record, k0, c.ownCode, b.record, k1, c.partnerCode, c.partnerWidth);
    const Curve before = Read(k1);

    ASSERT_TRUE(seams::SeamRecordLoad(a.record));
    EXPECT_EQ(seams::SeamCornerShapeApply(1, 1, 1, a.record), c.answer);
    const Curve own = Read(k0), partner = Read(k1);
    if (c.answer != 0) {
      EXPECT_TRUE(seamtest::Near(partner.points[0], before.points[0])) << "partner untouched";
      EXPECT_TRUE(seamtest::Near(partner.points[1], before.points[1]));
      continue;
    }
    // The ends on the bottom seam lines: the leader's, laid onto the
    // follower (mirrored across y = 0, turned half round about (20,0)),
    // meets the follower's; each bottom seam line is cut there.
    ASSERT_FALSE(own.points.empty());
    ASSERT_FALSE(partner.points.empty());
    const PointF r0 = OnBottom(own.points), r1 = OnBottom(partner.points);
    // The leader's end, laid onto the follower (mirrored across y = 0,
    // turned half round about (20,0)), meets the follower's, halfway
    // between where the two folded corners ended: the leader's at 19 laid
    // over, the follower's where its left seam line, folded over y = 0,
    // meets y = -1.
    EXPECT_NEAR(r0.y, -1, 1e-3f);
    EXPECT_NEAR(r1.y, -1, 1e-3f);
    EXPECT_NEAR(r1.x, 30 - r0.x, 1e-3f) << r0.x << " " << r1.x;
    const double folded = 20.0 - std::hypot(6.0, double(c.lean)) / 6.0 + c.lean / 6.0;
    EXPECT_NEAR(r1.x, (19.0 + folded) / 2.0, 1e-3);
    // The bottom seam lines end where their corner lines do.
    const Curve ownBottom = Read(a.seamLines.at(1)[0]);
    const Curve partnerBottom = Read(b.seamLines.at(1)[0]);
    EXPECT_TRUE(seamtest::Near(ownBottom.points.back(), r0));
    EXPECT_TRUE(seamtest::Near(partnerBottom.points.front(), r1));
  }
}

// The halfway in three sizes (each piece graded by 1 + 0.1 (s - 1) about
// its first corner), against the same construction worked out in sympy:
// the two corner lines meet halfway between the ends of the two folded
// corners, in every size.
TEST_F(SeamShapeBuild, HalfwayInEverySizeMatchesTheConstruction) {
  const float lean = 2;
  const std::vector<int16_t> sizes = {1, 2, 3};
  const Piece a = MakePiece({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, sizes);
  const Piece b = MakePiece({{20, 0}, {30, 0}, {30, 6}, {20 + lean, 6}}, sizes);
  std::map<int16_t, int16_t> k0, k1;
  for (int16_t size : sizes) {
    const int16_t base0 = size == 1 ? -1 : k0[1], base1 = size == 1 ? -1 : k1[1];
    k0[size] = Line({10.5f, -1}, {11, -0.5f}, size, base0);
    k1[size] = Line({19.5f, -1}, {19, -0.5f}, size, base1);
    if (size != 1)
      for (int16_t n : {k0[size], k1[size]})
        seams::EntryOwnerWrite(n, seams::kOwnerCodeSeam, 0, -1);
  }
  HalfwayLink(a.record, k0[1], 2, b.record, k1[1], 2, 1);

  std::string input;
  for (int16_t size : sizes)
    input += std::to_string(size) + " " + std::to_string(1.0 + 0.1 * (size - 1)) + " " +
             std::to_string(lean) + "\n";
  const oracle::Result expected = oracle::Run("halfway_corner.py", input);
  if (expected.skipped) GTEST_SKIP() << "python3 with sympy is not installed";
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.rows.size(), sizes.size());

  for (const std::vector<double>& row : expected.rows) {
    const auto size = static_cast<int16_t>(row[0]);
    SCOPED_TRACE(size);
    ASSERT_TRUE(seams::SeamRecordLoad(a.record));
    EXPECT_EQ(seams::SeamCornerShapeApply(1, size, 1, a.record), 0);
    const PointF r0 = OnBottom(Read(k0[size]).points), r1 = OnBottom(Read(k1[size]).points);
    EXPECT_NEAR(r0.x, row[1], 1e-3);
    EXPECT_NEAR(r0.y, row[2], 1e-3);
    EXPECT_NEAR(r1.x, row[3], 1e-3);
    EXPECT_NEAR(r1.y, row[4], 1e-3);
    // Each bottom seam line is cut where its corner line ends.
    EXPECT_TRUE(seamtest::Near(Read(a.seamLines.at(size)[0]).points.back(), r0));
    EXPECT_TRUE(seamtest::Near(Read(b.seamLines.at(size)[0]).points.front(), r1));
  }
}

}  // namespace

// The run-out with one leading corner and two following corners, in three
// sizes (each piece graded by 1 + 0.1 (s - 1) about its first corner),
// against the construction worked out in sympy: the leader's corner (10,0)
// of a 10 x 6 rectangle, its bottom seam line ending half a unit past the
// corner's foot (gap 0.5); the followers the corner (30,0) of a rectangle
// and the corner (50,0) of a piece whose right edge leans in by 2 (the
// bottom seam line there ends short of the foot's gap 1). One update of the
// leader rebuilds both from the same leading geometry in every size.
TEST_F(SeamShapeBuild, RunOutOfTwoFollowersInEverySizeMatchesTheConstruction) {
  const std::vector<int16_t> sizes = {1, 2, 3};
  struct Follower {
    float x0, lean;
    Piece piece;
  };
  const Piece a = MakePiece({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, sizes);
  std::vector<Follower> followers = {{20, 0, {}}, {40, 2, {}}};
  for (Follower& f : followers)
    f.piece = MakePiece({{f.x0, 0}, {f.x0 + 10, 0}, {f.x0 + 10 - f.lean, 6}, {f.x0, 6}}, sizes);
  for (int16_t size : sizes) {
    const float g = 1.0f + 0.1f * static_cast<float>(size - 1);
    LineSet(a.seamLines.at(size)[0], {-1, -1}, {10 * g + 0.5f, -1});
  }
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(seams::SeamRecordRead(a.record, r));
  r.corner[1].shapeFlag = seams::kShapeJoined;
  r.corner[1].shape = 2;
  r.corner[1].partnerRecord = followers[1].piece.record;
  r.corner[1].partnerEntry = 1;
  r.corner[1].runOutLength = 3;
  ASSERT_TRUE(seams::SeamRecordWrite(a.record, r));
  for (const Follower& f : followers) {
    ASSERT_TRUE(seams::SeamRecordRead(f.piece.record, r));
    seams::SeamCornerItem& follow = r.corner[1];
    follow.shapeFlag = seams::kShapeJoined;
    follow.shape = 2;
    follow.partnerRecord = a.record;
    follow.partnerEntry = 1;
    follow.linkRole = seams::kLinkFollows;
    // The leader's run-out length holds; the followers' own is not read.
    follow.runOutLength = 9;
    ASSERT_TRUE(seams::SeamRecordWrite(f.piece.record, r));
  }

  std::string input;
  std::map<std::string, std::vector<PointF>> built;
  for (int16_t size : sizes) {
    ASSERT_TRUE(seams::SeamRecordLoad(a.record));
    ASSERT_EQ(seams::SeamCornerShapeApply(0, size, 1, a.record), 0) << size;
    const double g = 1.0 + 0.1 * (size - 1);
    for (size_t k = 0; k < followers.size(); ++k) {
      const Follower& f = followers[k];
      const Curve shaped = Read(f.piece.seamLines.at(size)[1]);
      EXPECT_EQ(shaped.kind, store::kKindCurve) << size << " " << k;
      const std::string id = std::to_string(size * 10 + static_cast<int>(k));
      built[id] = shaped.points;
      char head[96];
      std::snprintf(head, sizeof head, "%s %.9g %.9g %.9g 0.5", id.c_str(), g, double(f.x0),
                    double(f.lean));
      input += head;
      for (const PointF& p : shaped.points)
        input += " " + std::to_string(p.x) + " " + std::to_string(p.y);
      input += "\n";
    }
  }
  const oracle::Result expected = oracle::Run("run_out_followers.py", input);
  if (expected.skipped) GTEST_SKIP() << "python3 with sympy is not installed";
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.rows.size(), sizes.size() * followers.size());
  for (const std::vector<double>& row : expected.rows) {
    const int id = static_cast<int>(row[0]);
    const auto size = static_cast<int16_t>(id / 10);
    const Follower& f = followers[static_cast<size_t>(id % 10)];
    SCOPED_TRACE(id);
    const Curve bottom = Read(f.piece.seamLines.at(size)[0]);
    ASSERT_EQ(bottom.kind, store::kKindLine);
    EXPECT_NEAR(bottom.points.back().x, row[1], 1e-3) << "G: the leader's gap";
    EXPECT_NEAR(bottom.points.back().y, row[2], 1e-3);
    const std::vector<PointF>& shaped = built.at(std::to_string(id));
    ASSERT_GE(shaped.size(), 2u);
    EXPECT_LE(shaped.size(), 15u);
    EXPECT_NEAR(shaped.front().x, row[1], 1e-3) << "the run-out ends on G";
    EXPECT_NEAR(shaped.front().y, row[2], 1e-3);
    EXPECT_NEAR(shaped.back().x, row[3], 1e-3) << "the seam line's far end stays";
    EXPECT_NEAR(shaped.back().y, row[4], 1e-3);
    EXPECT_LE(row[5], 1e-3) << "every point on the run-out or the seam line";
  }
  // The links the update pointed at each follower in turn are not stored:
  // the leader's item names the follower it named before.
  ASSERT_TRUE(seams::SeamRecordRead(a.record, r));
  EXPECT_EQ(r.corner[1].partnerRecord, followers[1].piece.record);
}

// The cut copy between records of opposite turning sense, in three sizes,
// against the construction worked out in sympy: the leader the
// counter-clockwise 10 x 6 rectangle with its corner (10,0) cut by a graded
// corner line; the follower a clockwise piece whose corner (30,-1) joins its
// right edge to a bottom edge rising to the left. The leader's corner line
// is laid over without mirroring (the senses differ) and becomes the
// follower's corner line between the follower's two seam lines: entered in
// the follower's record in the base size, grouped with it in the others.
TEST_F(SeamShapeBuild, CutCopyAcrossOppositeTurningSensesInEverySizeMatchesTheConstruction) {
  const std::vector<int16_t> sizes = {1, 2, 3};
  const Piece a = MakePiece({{0, 0}, {10, 0}, {10, 6}, {0, 6}}, sizes);
  const std::vector<PointF> clockwise = {{20, 0}, {20, 6}, {30, 6}, {30, -1}};
  const Piece b = MakePiece(clockwise, sizes);
  std::map<int16_t, int16_t> k0;
  for (int16_t size : sizes) {
    const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
    LineSet(a.seamLines.at(size)[0], {-1, -1}, {10 * f + 0.5f, -1});
    LineSet(a.seamLines.at(size)[1], {10 * f + 1, -0.5f}, {10 * f + 1, 6 * f + 1});
    k0[size] = Line({10 * f + 0.5f, -1}, {10 * f + 1, -0.5f}, size, size == 1 ? -1 : k0[1]);
    if (size != 1) seams::EntryOwnerWrite(k0[size], seams::kOwnerCodeSeam, 0, -1);
    // The clockwise piece's seam lines lie to the left of its edges.
    std::vector<PointF> p;
    for (const PointF& q : clockwise) p.push_back({20 + f * (q.x - 20), f * q.y});
    const std::vector<PointF> out = Outside(p, -1.0f);
    for (size_t i = 0; i < out.size(); ++i)
      LineSet(b.seamLines.at(size)[i], out[i], out[(i + 1) % out.size()]);
  }
  ASSERT_EQ(seams::SeamRecordOrientation(a.record) * seams::SeamRecordOrientation(b.record), -1);
  CutCopyLink(a.record, k0[1], b.record, 3);
  seams::SeamAllowanceRecord r;

  std::string input;
  for (int16_t size : sizes)
    input += std::to_string(size) + " " + std::to_string(1.0 + 0.1 * (size - 1)) + "\n";
  const oracle::Result expected = oracle::Run("cut_copy_opposite.py", input);
  if (expected.skipped) GTEST_SKIP() << "python3 with sympy is not installed";
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.rows.size(), sizes.size());
  for (const std::vector<double>& row : expected.rows) {
    const auto size = static_cast<int16_t>(row[0]);
    SCOPED_TRACE(size);
    ASSERT_TRUE(seams::SeamRecordLoad(a.record));
    ASSERT_EQ(seams::SeamCornerShapeApply(1, size, 1, a.record), 0);
    ASSERT_TRUE(seams::SeamRecordRead(b.record, r));
    ASSERT_NE(r.cornerLine[3], 0) << "entered in the follower's record";
    int16_t corner = 0;
    seams::SeamSizeOfElement(size, r.cornerLine[3], corner);
    ASSERT_NE(corner, 0) << "the corner line of the size";
    const PointF i{static_cast<float>(row[1]), static_cast<float>(row[2])};
    const PointF j{static_cast<float>(row[3]), static_cast<float>(row[4])};
    const Curve k = Read(corner);
    ASSERT_EQ(k.points.size(), 2u);
    EXPECT_TRUE((seamtest::Near(k.points[0], i) && seamtest::Near(k.points[1], j)) ||
                (seamtest::Near(k.points[0], j) && seamtest::Near(k.points[1], i)))
        << k.points[0].x << "," << k.points[0].y << " " << k.points[1].x << "," << k.points[1].y;
    // The bottom seam line now starts at I, the right one ends at J.
    EXPECT_TRUE(seamtest::Near(Read(b.seamLines.at(size)[3]).points.front(), i));
    EXPECT_TRUE(seamtest::Near(Read(b.seamLines.at(size)[2]).points.back(), j));
    EXPECT_TRUE(
        seamtest::Near(Read(k0[size]).points[0], {10 * (1.0f + 0.1f * (size - 1)) + 0.5f, -1}))
        << "the leader is read only";
  }
}
