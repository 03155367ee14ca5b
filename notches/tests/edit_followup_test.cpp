// The edit follow-up: the snapshot, the dispatch by mode and the re-run of
// notch groups and seam records, the seam record rebuild at a replaced
// edge, and the follow-ups of split, merged, reshaped and deleted elements,
// each on small pieces made by the test (a seam allowance in sizes 1 to 3
// and notch definitions on its edges).
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_constructors.h"
#include "notches/followups/follow_common.h"
#include "notches/followups/follow_merge.h"
#include "notches/followups/follow_reshape.h"
#include "notches/followups/follow_split.h"
#include "notches/notch_command.h"
#include "notches/notch_regenerate.h"
#include "notches/followups/seam_rebuild.h"
#include "notches/tests/notch_fixture.h"
#include "seams/corners/seam_corner.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using notches::ElementRefEntry;
using seamtest::Near;
using seamtest::Piece;

// Both lists have static storage, so the capture-less handler lambdas in SetUp can append to them.
// SetUp empties them, so a test compares against its own keys only.
std::vector<std::string> gWarnings;
std::vector<std::string> gSeamMessages;

// Builds marks, definitions and generated pieces on top of the notch fixture, and catches the
// message keys of both modules. A follow-up test takes the snapshot first, then changes the
// geometry, then runs the follow-up with a mode and the list of surviving or new elements. The
// snapshot has to come before the change, because it holds the old ends and lengths. Tests that
// loop over cases call SetUp and TearDown themselves for each case, inside the pair gtest runs
// around the whole test.
class EditFollowUpTest : public notchtest::NotchTest {
 protected:
  void SetUp() override {
    NotchTest::SetUp();
    // Empties the log behind NotchGroupRegenerateCalls, so the call counts the tests expect start
    // from zero.
    notches::FollowCallsReset();
    gWarnings.clear();
    gSeamMessages.clear();
    notches::NotchWarningHandlerSet([](const char* key) { gWarnings.emplace_back(key); });
    seams::SeamMessageHandlerSet([](const char* key) { gSeamMessages.emplace_back(key); });
  }
  void TearDown() override {
    // Takes the handlers out before the base teardown, so nothing after this test appends to the
    // two lists.
    notches::NotchWarningHandlerSet(nullptr);
    seams::SeamMessageHandlerSet(nullptr);
    NotchTest::TearDown();
  }

  // A notch mark with its seam point at p.
  static int16_t Mark(PointF p) {
    // The mark is a vertical stroke one unit long, centred on p: p = (2, 0) gives the ends (2,
    // -0.5) and (2, 0.5). Returns the element number of the stored mark.
    notches::NotchMarkBody body;
    body.endA = PointF{p.x, p.y - 0.5f};
    body.endB = PointF{p.x, p.y + 0.5f};
    body.seam = p;
    return notches::NotchMarkStore(body);
  }

  // A one-block notch definition on the chain with one forward mark at
  // position `at` and one backward mark.
  static int16_t Definition(const std::vector<int16_t>& chain, const std::vector<int16_t>& dirs,
                            int16_t forward, int16_t backward, float at = 1.0f, float back = 1.0f) {
    // dirs must have at least as many items as chain, since both are read by the same index and no
    // length is checked here.
    notches::NotchDefBlock b;
    b.blockCount = 1;
    b.blockNumber = 1;
    b.chainCount = static_cast<int16_t>(chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      b.chain[i] = chain[i];
      b.direction[i] = dirs[i];
    }
    b.subtype = 1;
    // A mark number of 0 means no mark on that side. The count is then 0, although the position is
    // still written to the block.
    b.forwardCount = forward != 0 ? 1 : 0;
    b.forward[0] = forward;
    b.forwardSpacing[0] = at;
    b.backwardCount = backward != 0 ? 1 : 0;
    b.backward[0] = backward;
    b.backwardSpacing[0] = back;
    return notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b);
  }
  static notches::NotchDefBlock Block(int16_t record) {
    notches::NotchRecord r;
    // The gtest ASSERT macros need a function returning void, so this helper uses EXPECT: a failed
    // read is reported with the record number and the test carries on.
    EXPECT_TRUE(notches::NotchRecordRead(record, r)) << record;
    return r.blocks[0];
  }
  static std::vector<int16_t> ChainOf(int16_t record) {
    const notches::NotchDefBlock b = Block(record);
    // Copies only the entries in use out of the fixed array, so a whole chain can be compared with
    // one vector, length included.
    return std::vector<int16_t>(b.chain, b.chain + b.ChainEntries());
  }
  static std::vector<int16_t> DirsOf(int16_t record) {
    const notches::NotchDefBlock b = Block(record);
    return std::vector<int16_t>(b.direction, b.direction + b.ChainEntries());
  }
  static seams::SeamAllowanceRecord Record(int16_t n) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(n, r)) << n;
    return r;
  }

  // The rectangle in sizes 1..3 with its seam allowance generated.
  Piece Generated() {
    // The piece starts with seam lines drawn by the fixture. They are removed and replaced by
    // generated ones, so the follow-ups work on lines the generator would make again itself.
    Piece piece = Rectangle(0, 0, {1, 2, 3}, {}, false);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (auto& [size, lines] : piece.seamLines) {
      for (int16_t l : lines) store::ElementDelete(1, l);
      lines.clear();
    }
    // The work record still names the seam lines just deleted. Their numbers and corners are
    // cleared before the generator runs on the same record.
    for (int i = 0; i < r.count; ++i) {
      r.seamLine[i] = 0;
      r.corner[i] = seams::SeamCornerItem::Fresh();
    }
    seams::SeamWork().turningSense = 0;
    // All three sizes are generated before the record is stored, as the store call takes the work
    // record as it stands at that moment.
    for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    EXPECT_GT(piece.record, 0);
    // The lists were emptied with the deleted lines, so they are filled again with the numbers of
    // the generated ones.
    for (int16_t size : {1, 2, 3}) piece.seamLines[size] = SeamLinesIn(size);
    return piece;
  }

  // The snapshot a test's edits take and their follow-ups read.
  notches::EditSnapshot snapshot_;
};

// The on-element test the follow-ups use reads a line by its two ends (a
// line value holds origin, direction and length).
TEST_F(EditFollowUpTest, PointOnALineIsFoundBetweenItsEnds) {
  struct Case {
    PointF a, b, p;
    bool on;
  } cases[] = {
      {{2, 3}, {12, 3}, {7, 3}, true},        {{2, 3}, {12, 3}, {12, 3}, true},
      {{2, 3}, {12, 3}, {7, 3.5f}, false},    {{2, 3}, {12, 3}, {14, 3}, false},
      {{5, 5}, {5, 25}, {5, 20}, true},       {{0, 0}, {30, 40}, {15, 20}, true},
      {{0, 0}, {30, 40}, {0.6f, 0.8f}, true},
  };
  for (const Case& c : cases) {
    const store::ValueHandle v = geometry::LineValueFromCoords(c.a.x, c.a.y, c.b.x, c.b.y);
    EXPECT_EQ(notches::FollowPointOn(v, c.p, 0.01f), c.on) << c.p.x << "," << c.p.y;
  }
}

TEST_F(EditFollowUpTest, SnapshotRowsByMode) {
  // The first line is a 3-4-5 triangle's long side, which gives the length 5 expected below.
  const int16_t a = Line({0, 0}, {3, 4}), b = Line({1, 1}, {1, 3});
  notches::EditSnapshotTake(snapshot_, 1, a, store::ValueEmpty());
  const notches::EditSnapshot& s = snapshot_;
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(s.rows[0].element, a);
  EXPECT_NEAR(s.rows[0].length, 5.0f, 1e-4f);
  EXPECT_TRUE(Near(s.rows[0].end, PointF{3, 4}));
  // Mode 2 reads the list instead of the single element. The count of 2 shows that a new snapshot
  // replaces the earlier row instead of adding to it, and the rows keep the list's order, b first.
  notches::EditSnapshotTake(snapshot_, 2, 0, List({b, a}));
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(s.rows[0].element, b);
  EXPECT_TRUE(Near(s.rows[0].start, PointF{1, 1}));
  // Mode 7 takes no rows even though both an element and a list are given, and it also drops the
  // two rows from before.
  notches::EditSnapshotTake(snapshot_, 7, a, List({a}));
  EXPECT_EQ(s.count, 0);
}

TEST_F(EditFollowUpTest, RerunPassesByUsers) {
  const Piece piece = Generated();
  const int16_t e0 = piece.edges.at(1)[0], e1 = piece.edges.at(1)[1];
  // Lies apart from the piece and belongs to no seam record, so only its notch definition can
  // react to it.
  const int16_t loose = Line({20, 0}, {30, 0});
  const int16_t def = Definition({loose}, {1}, Mark({21, 0}), 0);
  const int16_t onEdge = Definition({e0, e1}, {1, 1}, Mark({5, 0}), 0);
  ASSERT_GT(def, 0);
  ASSERT_GT(onEdge, 0);

  // Only notch definitions: one notch pass, no seam pass.
  notches::FollowCallsReset();
  notches::EditSnapshotTake(snapshot_, 2, 0, List({loose}));
  notches::RerunPasses passes;
  notches::EditFollowUpRun(snapshot_, 0, store::ValueEmpty(), passes);
  EXPECT_EQ(passes.notch, 1);
  EXPECT_EQ(passes.seam, 0);
  EXPECT_EQ(notches::NotchGroupRegenerateCalls().size(), 1u);

  // Two edges of one record that also carry a group: the record once, the
  // group before and after it.
  notches::FollowCallsReset();
  // Both rows lead to the same record and the same group. The record must be counted once, not
  // once per row, while the group runs twice because of the passes before and after the record.
  notches::EditSnapshotTake(snapshot_, 2, 0, List({e0, e1}));
  passes = {};
  notches::EditFollowUpRun(snapshot_, 0, store::ValueEmpty(), passes);
  EXPECT_EQ(passes.seam, 1);
  EXPECT_EQ(passes.notch, 2);
  EXPECT_EQ(notches::NotchGroupRegenerateCalls().size(), 2u);

  // Mode -1: only the notch groups; mode -2 only the record.
  notches::FollowCallsReset();
  // (each of the group's two rows on its own).
  passes = {};
  // Runs on the snapshot of e0 and e1 taken above, whose rows are still there after the earlier
  // run. Two rows with one group give two regenerations here, with no seam pass between them.
  notches::EditFollowUpRun(snapshot_, -1, store::ValueEmpty(), passes);
  EXPECT_EQ(passes.seam, 0);
  EXPECT_EQ(notches::NotchGroupRegenerateCalls().size(), 2u);
  notches::FollowCallsReset();
  passes = {};
  // The same two rows give one seam pass, as in mode 0, but the group on these edges is left
  // alone.
  notches::EditFollowUpRun(snapshot_, -2, store::ValueEmpty(), passes);
  EXPECT_EQ(notches::NotchGroupRegenerateCalls().size(), 0u);
  EXPECT_EQ(passes.seam, 1);
}

TEST_F(EditFollowUpTest, ModeZeroRegeneratesTheRecordInEverySize) {
  const Piece piece = Generated();
  // The bottom edge moved down by 1 in every size: every seam line copy
  // follows.
  for (int16_t size : {1, 2, 3}) {
    // Each size has its own copy of the bottom edge, so the move is made three times, once per
    // copy.
    const auto [a, b] = LineEnds(piece.edges.at(size)[0]);
    notches::EditSnapshotTake(snapshot_, 1, piece.edges.at(size)[0], store::ValueEmpty());
    LineSet(piece.edges.at(size)[0], PointF{a.x, a.y - 1}, PointF{b.x, b.y - 1});
  }
  // Only the size 1 edge is named, yet the checks below read the seam line of every size: one edge
  // is enough to regenerate the whole record.
  notches::EditSnapshotTake(snapshot_, 2, 0, List({piece.edges.at(1)[0]}));
  notches::EditFollowUpRun(snapshot_, 0, store::ValueEmpty());
  ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
  for (int16_t size : {1, 2, 3}) {
    const int16_t line = SeamLinesIn(size)[0];
    ASSERT_GT(line, 0) << size;
    const auto [a, b] = LineEnds(line);
    // The edge went from y = 0 to y = -1, and the seam line lies one unit outside it, at -2.
    EXPECT_NEAR(a.y, -2.0f, 1e-3f) << size;
    EXPECT_NEAR(b.y, -2.0f, 1e-3f) << size;
  }
}

TEST_F(EditFollowUpTest, ModeThreePairsEachRowWithItsItem) {
  const Piece piece = Generated();
  const std::vector<int16_t>& lines = piece.seamLines.at(1);
  // In mode 3 the row at a position is compared with the list item at the same position, so both
  // lists must name the lines in the same order.
  notches::EditSnapshotTake(snapshot_, 2, 0, List({lines[0], lines[1], lines[2]}));
  // Line 0: its start moves; line 1: its end moves; line 2 stays.
  auto [a0, b0] = LineEnds(lines[0]);
  LineSet(lines[0], PointF{a0.x - 0.5f, a0.y}, b0);
  auto [a1, b1] = LineEnds(lines[1]);
  LineSet(lines[1], a1, PointF{b1.x, b1.y + 0.5f});
  notches::EditFollowUpRun(snapshot_, 3, List({lines[0], lines[1], lines[2]}));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  EXPECT_EQ(r.corner[0].hold, 1);
  EXPECT_EQ(r.corner[1].hold, 0);
  EXPECT_EQ(r.corner[2].hold, 1);
  EXPECT_EQ(r.corner[3].hold, 0);

  // Moved back to where the snapshot had it: nothing is held.
  seams::SeamWorkReset();
  ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
  // Clears the holds of the first run and writes them back to the stored record, so a hold found
  // afterwards could only come from the second run.
  seams::SeamWork().record.corner[0].hold = seams::SeamWork().record.corner[2].hold = 0;
  ASSERT_TRUE(seams::SeamRecordWrite(piece.record, seams::SeamWork().record));
  notches::EditSnapshotTake(snapshot_, 2, 0, List({lines[0]}));
  notches::EditFollowUpRun(snapshot_, 3, List({lines[0]}));
  EXPECT_EQ(Record(piece.record).corner[0].hold, 0);
  EXPECT_EQ(Record(piece.record).corner[1].hold, 0);

  // A list shorter than the snapshot stops at its last item.
  notches::EditSnapshotTake(snapshot_, 2, 0, List({lines[0], lines[1]}));
  // The second row has no partner in the list. The run ends after the first pair and still returns
  // 0.
  EXPECT_EQ(notches::EditFollowUpRun(snapshot_, 3, List({lines[0]})), 0);
}

// ---- the record rebuild ------------------------------------------------------

class SeamRebuildTest : public EditFollowUpTest {
 protected:
  // An open chain of three edges (bottom, right, top of a 10 x 6 box) with
  // seam lines one unit outside, stored and loaded.
  struct Open {
    int16_t record = 0;
    std::vector<int16_t> edges, lines;
  };
  // Leaves the record loaded in the work area, because the rebuild tests read their results from
  // SeamWork().record. The top edge ends at (0, 6) and nothing leads back to (0, 0), so a new
  // entry can join at either end.
  Open OpenChain() {
    Open o;
    o.edges = {Line({0, 0}, {10, 0}), Line({10, 0}, {10, 6}), Line({10, 6}, {0, 6})};
    o.lines = {Line({0, -1}, {11, -1}), Line({11, -1}, {11, 7}), Line({11, 7}, {0, 7})};
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.colour = 3;
    r.count = 3;
    for (int i = 0; i < 3; ++i) {
      r.edge[i] = o.edges[static_cast<size_t>(i)];
      r.seamLine[i] = o.lines[static_cast<size_t>(i)];
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1;
      r.corner[i] = seams::SeamCornerItem::Fresh();
      // The codes 10, 11 and 12 tell the corners apart, so a test can see which corner stayed with
      // its entry and which one is new.
      r.corner[i].cornerCode = static_cast<int16_t>(10 + i);
    }
    o.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    EXPECT_GT(o.record, 0);
    EXPECT_TRUE(seams::SeamRecordLoad(o.record));
    return o;
  }
};

TEST_F(SeamRebuildTest, PairAlreadyAnEntryChangesOnlyThatEntry) {
  const Open o = OpenChain();
  // Has the same ends as the seam line already in entry 1 but its own element number, so a
  // replacement shows in the number alone.
  const int16_t line = Line({11, -1}, {11, 7});
  // A copy, not a reference, since the rebuild changes the work record in place.
  seams::SeamAllowanceRecord before = seams::SeamWork().record;
  ASSERT_EQ(notches::SeamRecordRebuild(Ref(o.edges[1]), Ref(line), o.record, 1), 0);
  const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.seamLine[1], line);
  EXPECT_EQ(r.edge[1], o.edges[1]);
  EXPECT_EQ(r.seamLine[0], before.seamLine[0]);
  EXPECT_EQ(r.seamLine[2], before.seamLine[2]);
  // Code 11 is the one OpenChain gave entry 1, so the corner survived the change of seam line.
  EXPECT_EQ(r.corner[1].cornerCode, 11);
  // The new line must also carry the record as its owner, not just be named in the entry.
  EXPECT_EQ(Keys(line).ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(Keys(line).owner, o.record);
}

TEST_F(SeamRebuildTest, InsertAtTheChainEndByFlag) {
  // With flag 1 the new entry goes behind the last one, at index 3. With flag 0 it goes to index 0
  // and the old entries move up to 1, 2 and 3. The renewed corner is the one where new and old
  // edges join: corner 3 in the first case, corner 1 in the second.
  struct Case {
    int16_t flag;
    int newAt;
    std::vector<int> oldAt;
    int freshCorner;
  };
  for (const Case& c : {Case{1, 3, {0, 1, 2}, 3}, Case{0, 0, {1, 2, 3}, 1}}) {
    SetUp();
    const Open o = OpenChain();
    // Runs from the end of the top edge to the start of the bottom edge. It fits both ends of the
    // open chain equally well, so the flag alone decides the place.
    const int16_t edge = Line({0, 6}, {0, 0});
    const int16_t line = Line({-1, 7}, {-1, -1});
    ASSERT_EQ(notches::SeamRecordRebuild(Ref(edge), Ref(line), o.record, c.flag), 0);
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    ASSERT_EQ(r.count, 4) << c.flag;
    EXPECT_EQ(r.edge[c.newAt], edge) << c.flag;
    EXPECT_EQ(r.seamLine[c.newAt], line) << c.flag;
    // No width is passed in. The line at x = -1 lies one unit from the edge at x = 0, which gives
    // the 1.0.
    EXPECT_NEAR(r.width[c.newAt][0], 1.0f, 0.01f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.edge[c.oldAt[static_cast<size_t>(i)]], o.edges[i]);
    // Code 1 differs from the 10 to 12 of the old corners, so it marks a corner made new by the
    // insert.
    EXPECT_EQ(r.corner[c.freshCorner].cornerCode, 1) << c.flag;
    TearDown();
  }
}

TEST_F(SeamRebuildTest, FullRecordRefusesTheInsert) {
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.Clear();
  r.size = 1;
  // 100 entries fill the record. They form one straight run of unit edges from x = 0 to x = 100.
  r.count = 100;
  for (int i = 0; i < 100; ++i) {
    const float x = static_cast<float>(i);
    r.edge[i] = Line({x, 0}, {x + 1, 0});
    r.seamLine[i] = Line({x, -1}, {x + 1, -1});
    r.direction[i] = 1;
    r.width[i][0] = r.width[i][1] = 1;
  }
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  ASSERT_GT(record, 0);
  ASSERT_TRUE(seams::SeamRecordLoad(record));
  const seams::SeamAllowanceRecord before = seams::SeamWork().record;
  // Continues the run exactly at x = 100, so the pair would fit the chain and only the full record
  // stands in the way.
  const int16_t edge = Line({100, 0}, {101, 0}), line = Line({100, -1}, {101, -1});
  // The refusal returns 1 and sends one message. Count and edges must stay as they were, with no
  // entry pushed out to make room.
  EXPECT_EQ(notches::SeamRecordRebuild(Ref(edge), Ref(line), record, 1), 1);
  EXPECT_EQ(gSeamMessages, std::vector<std::string>{"nuref1"});
  EXPECT_EQ(seams::SeamWork().record.count, 100);
  EXPECT_EQ(
      std::vector<int16_t>(seams::SeamWork().record.edge, seams::SeamWork().record.edge + 100),
      std::vector<int16_t>(before.edge, before.edge + 100));
}

TEST_F(SeamRebuildTest, EntryWithoutEdgeOrLineStaysOnlyAcrossAGap) {
  for (const float gap : {0.0f, 0.5f}) {
    SetUp();
    // With gap 0, edge 2 starts at (10, 0), exactly where edge 0 ends; with gap 0.5 it starts at
    // (10.5, 0). Entry 1 between them is given neither an edge nor a seam line.
    const int16_t e0 = Line({0, 0}, {10, 0}), e2 = Line({10 + gap, 0}, {10 + gap, 6});
    const int16_t l0 = Line({0, -1}, {11, -1}), l2 = Line({11, -1}, {11, 7});
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = 1;
    r.count = 3;
    r.edge[0] = e0;
    r.seamLine[0] = l0;
    r.edge[2] = e2;
    r.seamLine[2] = l2;
    r.direction[0] = r.direction[1] = r.direction[2] = 1;
    const int16_t record =
        seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    ASSERT_TRUE(seams::SeamRecordLoad(record));
    // The pair is already entry 0 and brings nothing new, so a changed count comes from the empty
    // entry alone: it goes when its neighbours touch, leaving 2, and stays when they are apart,
    // leaving 3.
    notches::SeamRecordRebuild(Ref(e0), Ref(l0), record, 1);
    EXPECT_EQ(seams::SeamWork().record.count, gap > 0 ? 3 : 2) << gap;
    TearDown();
  }
}

TEST(JointWidths, ZeroWidthsTakeTheCurrentSeamWidth) {
  // This test has no fixture, so it resets the work area itself before setting the current width.
  seams::SeamWorkReset();
  seams::SeamWork().currentSeamWidth = 1.5f;
  struct Case {
    float w0, w1, out0, out1;
  };
  // The current width is used only when both values are practically zero, whatever their sign. One
  // real width is enough to keep the pair as it is: (1, 0) keeps its 0, and (0.0005, 0.002) keeps
  // even the tiny first value.
  for (const Case c : {Case{0.0005f, -0.0005f, 1.5f, 1.5f}, Case{0.0f, 0.0f, 1.5f, 1.5f},
                       Case{0.0005f, 0.002f, 0.0005f, 0.002f}, Case{1.0f, 0.0f, 1.0f, 0.0f}}) {
    float w[2] = {c.w0, c.w1};
    notches::JointWidthsSettle(w);
    EXPECT_FLOAT_EQ(w[0], c.out0);
    EXPECT_FLOAT_EQ(w[1], c.out1);
  }
}

// ---- split -------------------------------------------------------------------

TEST_F(EditFollowUpTest, SplitChainElementTakesBothPartsInChainOrder) {
  // The cut is at (7, 0) on an element from (5, 0) to (10, 0). In the last case the chain enters
  // at 5 but part 1 covers 10 to 7, so part 2 comes first, and part 1 is walked from 7 to 10
  // against its own direction, hence -1.
  struct Case {
    int16_t direction;       // of e2 in the chain
    bool partOneAtStart;     // part 1 holds e2's old start
    bool partOneForward;     // part 1 runs from its start along e2's old direction
    std::vector<int> order;  // 1: part 1, 2: part 2 at positions 1 and 2
    int16_t dir;
  };
  const Case cases[] = {
      {1, true, true, {1, 2}, 1},
      {-1, false, true, {1, 2}, 1},
      {-1, false, false, {1, 2}, -1},
      {1, false, true, {2, 1}, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    const int16_t e1 = Line({0, 0}, {5, 0}), e2 = Line({5, 0}, {10, 0}),
                  e3 = Line({10, 0}, {15, 0});
    const int16_t def = Definition({e1, e2, e3}, {1, c.direction, 1}, Mark({2, 0}), 0);
    notches::EditSnapshotTake(snapshot_, 2, 0, List({e2}));
    // e2 keeps one part, the new element the other.
    const PointF mid{7, 0};
    const PointF oneFar = c.partOneAtStart ? PointF{5, 0} : PointF{10, 0};
    // e2 runs from its outer end to the cut when the flag is set, and from the cut outwards when
    // it is not. The new element runs outwards from the cut in every case.
    if (c.partOneForward)
      LineSet(e2, oneFar, mid);
    else
      LineSet(e2, mid, oneFar);
    const PointF twoFar = c.partOneAtStart ? PointF{10, 0} : PointF{5, 0};
    const int16_t n = Line(mid, twoFar);
    // The list gives part 1, the element that kept its number, before part 2, the new one. Their
    // order in the chain is worked out from the geometry, not from this list.
    notches::EditFollowUpRun(snapshot_, 1, List({e2, n}));
    const std::vector<int16_t> chain = ChainOf(def);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0], e1);
    EXPECT_EQ(chain[1], c.order[0] == 1 ? e2 : n);
    EXPECT_EQ(chain[2], c.order[1] == 1 ? e2 : n);
    EXPECT_EQ(chain[3], e3);
    EXPECT_EQ(DirsOf(def)[1], c.dir) << c.direction << c.partOneAtStart << c.partOneForward;
    EXPECT_EQ(DirsOf(def)[2], c.dir);
    // The new element is its own master and is not tied to the element it was cut from.
    EXPECT_EQ(Keys(n).master, n);
    TearDown();
  }
}

TEST_F(EditFollowUpTest, SplitInAFullChainGivesTheDefinitionUp) {
  std::vector<int16_t> chain, dirs;
  // Ten elements fill the chain, so the second part of a split would need an eleventh place.
  for (int i = 0; i < 10; ++i) {
    const float x = static_cast<float>(i);
    chain.push_back(Line({x, 0}, {x + 1, 0}));
    dirs.push_back(1);
  }
  const int16_t mark = Mark({0.5f, 0});
  const int16_t def = Definition(chain, dirs, mark, 0);
  // Checks that the mark is owned at first, so the owner of 0 found at the end is a real change.
  ASSERT_EQ(Keys(mark).owner, def);
  notches::EditSnapshotTake(snapshot_, 2, 0, List({chain[4]}));
  LineSet(chain[4], {4, 0}, {4.5f, 0});
  const int16_t n = Line({4.5f, 0}, {5, 0});
  notches::EditFollowUpRun(snapshot_, 1, List({chain[4], n}));
  // The definition is deleted while its mark lives on without an owner, and the user is told by
  // one warning.
  EXPECT_FALSE(Live(def));
  EXPECT_TRUE(Live(mark));
  EXPECT_EQ(Keys(mark).owner, 0);
  EXPECT_EQ(gWarnings, std::vector<std::string>{"aijchk15"});
  // The reference index must not keep rows that name the deleted definition.
  for (const ElementRefEntry& e : notches::RefIndex().rows) EXPECT_NE(e.record, def);
}

TEST_F(EditFollowUpTest, SplitEdgeGivesTheRecordTwoEntriesInEverySize) {
  const Piece piece = Generated();
  const int16_t bottom = piece.edges.at(1)[0];
  notches::EditSnapshotTake(snapshot_, 2, 0, List({bottom}));
  LineSet(bottom, {0, 0}, {4, 0});
  const int16_t rest = Line({4, 0}, {10, 0});
  notches::EditFollowUpRun(snapshot_, 1, List({bottom, rest}));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  // Four entries become five. The new part goes in directly behind the edge it was cut from, which
  // moves the old second edge from index 1 to index 2.
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.edge[0], bottom);
  EXPECT_EQ(r.edge[1], rest);
  EXPECT_EQ(r.edge[2], piece.edges.at(1)[1]);
  ASSERT_GT(r.seamLine[0], 0);
  ASSERT_GT(r.seamLine[1], 0);
  // The two seam lines meet under the split point.
  const auto [a0, b0] = LineEnds(r.seamLine[0]);
  const auto [a1, b1] = LineEnds(r.seamLine[1]);
  EXPECT_TRUE(Near(b0, a1, 0.01f)) << b0.x << "," << b0.y << " " << a1.x << "," << a1.y;
  EXPECT_NEAR(b0.x, 4.0f, 0.01f);
}

TEST_F(EditFollowUpTest, SplitSeamLineKeepsTheLongerPart) {
  const Piece piece = Generated();
  const int16_t line = piece.seamLines.at(1)[0];
  const auto [a, b] = LineEnds(line);
  notches::EditSnapshotTake(snapshot_, 2, 0, List({line}));
  // Cuts at 80 percent of the length, so the element that keeps its number is clearly the longer
  // part. The line is horizontal, so a.y serves for the cut point too.
  const PointF cut{a.x + 0.8f * (b.x - a.x), a.y};
  LineSet(line, a, cut);
  const int16_t shorter = Line(cut, b);
  notches::EditFollowUpRun(snapshot_, 1, List({line, shorter}));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  EXPECT_EQ(r.seamLine[0], line);
  // The short part is no longer tied to any record: both its owner and its owner code are 0.
  EXPECT_EQ(Keys(shorter).ownerCode, 0);
  EXPECT_EQ(Keys(shorter).owner, 0);
  // The split lies nearer the end: the next corner is held.
  EXPECT_EQ(r.corner[1].hold, 1);
  EXPECT_EQ(r.corner[0].hold, 0);
}

// ---- merge -------------------------------------------------------------------

TEST_F(EditFollowUpTest, MergedChainElementsBecomeOneWithPositionsKept) {
  struct Case {
    bool withX;      // a snapshot row x before e2 that was not on the chain
    bool meetsX;     // the new element's entry end meets x
    float forward;   // expected first forward position
    float backward;  // expected first backward value
  };
  // x is 2 units long. If the merged element starts at x, its start lies 2 units earlier and the
  // forward position grows from 1 to 3. If it does not meet x, the 2 units go to the backward
  // value instead, also 1 to 3. Without x both positions stay at 1.
  for (const Case& c : {Case{false, false, 1.0f, 1.0f}, Case{true, true, 3.0f, 1.0f},
                        Case{true, false, 1.0f, 3.0f}}) {
    SetUp();
    const int16_t e1 = Line({0, 0}, {5, 0}), e2 = Line({5, 0}, {8, 0}), e3 = Line({8, 0}, {10, 0}),
                  e4 = Line({10, 0}, {15, 0});
    const int16_t x = c.meetsX ? Line({3, 0}, {5, 0}) : Line({3, 5}, {5, 5});
    const int16_t def = Definition({e1, e2, e3, e4}, {1, 1, 1, 1}, Mark({2, 0}), Mark({12, 0}));
    notches::EditSnapshotTake(snapshot_, 2, 0, c.withX ? List({x, e2, e3}) : List({e2, e3}));
    const int16_t n = Line(c.meetsX ? PointF{3, 0} : PointF{5, 0}, {10, 0});
    notches::EditFollowUpRun(snapshot_, 2, List({n}));
    // The merged element takes the place of e2 and e3, and its neighbours keep their order.
    EXPECT_EQ(ChainOf(def), (std::vector<int16_t>{e1, n, e4}));
    EXPECT_FLOAT_EQ(Block(def).forwardSpacing[0], c.forward) << c.withX << c.meetsX;
    EXPECT_FLOAT_EQ(Block(def).backwardSpacing[0], c.backward) << c.withX << c.meetsX;
    // The group has a forward and a backward mark and lost two elements, but is regenerated just
    // once.
    EXPECT_EQ(notches::NotchGroupRegenerateCalls().size(), 1u);
    TearDown();
  }
}

TEST_F(EditFollowUpTest, MergedEdgesGetOneSeamLine) {
  const Piece piece = Generated();
  const std::vector<int16_t>& edges = piece.edges.at(1);
  // Bottom and right edges refitted as one element under the bottom's
  // number (the way the curve re-fit merges a chain).
  notches::EditSnapshotTake(snapshot_, 2, 0, List({edges[0], edges[1]}));
  const store::ValueHandle path = store::ValueListCombine(Ref(edges[0]), Ref(edges[1]));
  store::ValueHandle curve;
  ASSERT_EQ(geometry::ChainEqualDivide(path, 5, curve), 0);
  geometry::ElementGeometryReplace(0, path, curve);
  // Two snapshot rows against a single list item: that item stands for both old edges.
  notches::EditFollowUpRun(snapshot_, 2, List({edges[0]}));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  // Two of the four entries become one, so the old third edge moves up to index 1.
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.edge[0], edges[0]);
  EXPECT_EQ(r.edge[1], edges[2]);
  EXPECT_GT(r.seamLine[0], 0);
}

// ---- reshape and delete -----------------------------------------------------

TEST_F(EditFollowUpTest, DeletedEdgeLeavesItsEntryWithTheSeamLine) {
  const Piece piece = Generated();
  const int16_t edge = piece.edges.at(1)[3];
  // Mode 4 is given the elements to be deleted while they still exist, and this test takes no
  // snapshot for it.
  notches::EditFollowUpRun(snapshot_, 4, List({edge}));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  ASSERT_EQ(r.count, 4);
  // The entry stays in place with edge 0 and its seam line, so the count is still 4 and the other
  // entries keep their indexes.
  EXPECT_EQ(r.edge[3], 0);
  EXPECT_EQ(r.seamLine[3], piece.seamLines.at(1)[3]);
}

TEST_F(EditFollowUpTest, DeletingEverySeamLineLeavesTheRecordToTheDeletion) {
  const Piece piece = Generated();
  const seams::SeamAllowanceRecord before = Record(piece.record);
  // The list holds all of the record's seam lines in size 1. In that case the follow-up leaves the
  // entries untouched, whereas a single line, tried below, is set to 0 in its entry.
  notches::EditFollowUpRun(snapshot_, 4, List(piece.seamLines.at(1)));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.seamLine[i], before.seamLine[i]);
  // One of them alone leaves its entry.
  notches::EditFollowUpRun(snapshot_, 4, List({piece.seamLines.at(1)[2]}));
  EXPECT_EQ(Record(piece.record).seamLine[2], 0);
}

TEST_F(EditFollowUpTest, DeletedChainElementLeavesTheChain) {
  const int16_t e1 = Line({0, 0}, {5, 0}), e2 = Line({5, 0}, {10, 0}), e3 = Line({10, 0}, {15, 0});
  const int16_t def = Definition({e1, e2, e3}, {1, 1, -1}, Mark({2, 0}), 0);
  notches::EditFollowUpRun(snapshot_, 4, List({e2}));
  EXPECT_EQ(ChainOf(def), (std::vector<int16_t>{e1, e3}));
  // The third element has direction -1 so that the shift can be seen: the direction must move up
  // together with its element, otherwise {1, 1} would remain.
  EXPECT_EQ(DirsOf(def), (std::vector<int16_t>{1, -1}));
}

TEST_F(EditFollowUpTest, ReshapedChainRegeneratesItsGroup) {
  const int16_t e1 = Line({0, 0}, {5, 0}), e2 = Line({5, 0}, {10, 0});
  const int16_t mark = Mark({7, 0});
  Definition({e1, e2}, {1, 1}, mark, 0);
  notches::EditSnapshotTake(snapshot_, 2, 0, List({e2}));
  LineSet(e2, {5, 0}, {10, 3});
  notches::EditFollowUpRun(snapshot_, 3, List({e2}));
  ASSERT_EQ(notches::NotchGroupRegenerateCalls().size(), 1u);
  // The log names a group by its mark's element number, not by the number of the definition.
  EXPECT_EQ(notches::NotchGroupRegenerateCalls()[0], mark);
}

// ---- after a save and load ------------------------------------------------

// The split of the bottom edge of the piece (its seam edge and the first
// element of a notch chain): the record's edges and the chain, each as the
// first points of its elements.
struct SplitOutcome {
  // Points are kept instead of element numbers, so two outcomes can be equal even if saving and
  // loading numbers the elements differently.
  std::vector<std::pair<float, float>> entries, chain;
  bool operator==(const SplitOutcome&) const = default;
};

class SplitRoundTripTest : public EditFollowUpTest {
 protected:
  static std::pair<float, float> First(int16_t n) {
    const auto [a, b] = LineEnds(n);
    // Rounds to hundredths because the outcomes are compared exactly: 3.9996 becomes 4.0, so tiny
    // differences after loading do not count.
    return {std::round(a.x * 100) / 100, std::round(a.y * 100) / 100};
  }
  // The size-1 line from (x1, y1) to (x2, y2).
  static int16_t LineAt(float x1, float y1, float x2, float y2) {
    for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
      // The other sizes have lines of their own, possibly at the same place, so kind and size are
      // checked before the ends.
      if (Keys(n).kind != store::kKindLine || Keys(n).size != 1) continue;
      const auto [a, b] = LineEnds(n);
      // The direction counts: a line drawn from (x2, y2) to (x1, y1) is not found. Without a match
      // the result is 0, which is no element number here as the search starts at 1.
      if (Near(a, PointF{x1, y1}) && Near(b, PointF{x2, y2})) return n;
    }
    return 0;
  }
  static SplitOutcome Split() {
    // Finds the edge by its position, so the same steps work on a piece just made and on one read
    // from a file.
    const int16_t bottom = LineAt(0, 0, 10, 0);
    EXPECT_GT(bottom, 0);
    notches::EditSnapshot snapshot;
    notches::EditSnapshotTake(snapshot, 2, 0, List({bottom}));
    LineSet(bottom, {0, 0}, {4, 0});
    const int16_t rest = Line({4, 0}, {10, 0});
    notches::EditFollowUpRun(snapshot, 1, List({bottom, rest}));
    SplitOutcome out;
    // Goes through the elements in number order and collects from each seam record and each notch
    // definition it meets, so the piece must be the only one in the store.
    for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
      if (Keys(n).kind == seams::kSeamRecordKind) {
        const seams::SeamAllowanceRecord r = Record(n);
        for (int i = 0; i < r.count; ++i) out.entries.push_back(First(r.edge[i]));
      }
      if (Keys(n).kind == notches::kNotchDefKind)
        for (int16_t e : ChainOf(n)) out.chain.push_back(First(e));
    }
    return out;
  }
  void Make() {
    // Made before the piece and deleted after it, so the piece's elements do not start at the
    // first number and an unused one lies before them.
    const int16_t stray = Line({50, 50}, {60, 60});
    const Piece piece = Generated();
    Definition({piece.edges.at(1)[0], piece.edges.at(1)[1]}, {1, 1}, Mark({5, 0}), 0);
    store::ElementDelete(1, stray);
  }
};

TEST_F(SplitRoundTripTest, SplitFollowsTheRebuiltIndexAsBefore) {
  Make();
  const SplitOutcome direct = Split();
  // Fixes the sizes first, four entries plus one and two chain elements plus one, so the final
  // comparison cannot pass on two empty outcomes.
  ASSERT_EQ(direct.entries.size(), 5u);
  ASSERT_EQ(direct.chain.size(), 3u);

  SetUp();
  files::PatternInfoReset();
  files::PatternSaveReset();
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  // Makes the same piece again, still unsplit. It is saved and loaded in that state, and the split
  // comes afterwards, so the follow-up has to find its users from what the load set up.
  Make();
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "split"), 0);
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "split"), 0);
  EXPECT_EQ(Split(), direct);
}

}  // namespace
