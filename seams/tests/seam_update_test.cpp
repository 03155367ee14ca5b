// The update of seam allowances after edits, in every size, and the place
// of an edge in the work record.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "notch_records/ref_index.h"
#include "seams/generate/seam_generate.h"
#include "seams/generate/seam_labels.h"
#include "seams/records/seam_lookups.h"
#include "seams/generate/seam_update.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Near;
using seamtest::Piece;

class SeamUpdateTest : public seamtest::SeamTest {
 protected:
  static constexpr int16_t kSizes[3] = {1, 2, 3};

  // A 10 x 6 rectangle in sizes 1..3 (the right edge of size 3 drawn
  // against its base) with its seam allowance generated: width 1, plain
  // crossings, labels on every entry; `setup` changes the record first.
  Piece Made(const std::function<void(seams::SeamAllowanceRecord&)>& setup = {}) {
    Piece piece = Rectangle(0, 0, {1, 2, 3}, {{3, 1}}, false);
    SeamLinesRemove(piece);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (int i = 0; i < r.count; ++i) r.corner[i] = seams::SeamCornerItem::Fresh();
    if (setup) setup(r);
    seams::SeamWork().turningSense = 0;
    for (int16_t size : kSizes) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    EXPECT_GT(piece.record, 0);
    for (int16_t size : kSizes)
      for (int16_t i = 0; i < r.count; ++i)
        seams::SeamWidthLabelsMake(seams::kLabelsMake, size, i, 0, "");
    EXPECT_EQ(
        seams::SeamRecordStore(seams::kSeamStoreUpdate, piece.record, seams::SeamWork().record),
        piece.record);
    for (int16_t size : kSizes) piece.seamLines[size] = SeamLinesIn(size);
    return piece;
  }

  // Moves every end of a line at x = from to x = to.
  static void MoveEnds(int16_t n, float from, float to) {
    auto [a, b] = LineEnds(n);
    if (std::fabs(a.x - from) < 1e-3f) a.x = to;
    if (std::fabs(b.x - from) < 1e-3f) b.x = to;
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x;
    sc.rec[1] = a.y;
    sc.rec[2] = b.x;
    sc.rec[3] = b.y;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, sc.rec, sc.aux);
  }

  // The right side of the piece moves from x = 10 to 12 (scaled in the
  // graded sizes), with the ends of the bottom and top edges.
  static void MoveRightSide(const Piece& piece) {
    for (int16_t size : kSizes) {
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      for (int16_t e : piece.edges.at(size)) MoveEnds(e, 10 * f, 12 * f);
    }
  }

  static store::ValueHandle List(std::vector<int16_t> elements) {
    store::ValueHandle list;
    for (int16_t e : elements) list = store::ValueListAppend(list, Ref(e));
    return list;
  }

  static PointF LabelAnchor(int16_t n) {
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    store::ElementScratchBuffers sc;
    store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux);
    return {sc.rec[0], sc.rec[1]};
  }

  static int16_t LabelIn(int16_t size, int16_t base) {
    int16_t copy = 0;
    for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
      const seams::EntryKeys k = Keys(n);
      if (k.kind == store::kKindText && k.size == size && (n == base || k.master == base)) copy = n;
    }
    return copy;
  }
};

// After the right side moved, the update brings every size back in step:
// the right seam line one unit outside it, the bottom and top seam lines
// running to it, the labels in the middle of the new edges; every number
// kept, and the record stored and indexed.
TEST_F(SeamUpdateTest, RecordsModeFollowsAMovedEdgeInEverySize) {
  Piece piece = Made();
  const seams::SeamAllowanceRecord before = seams::SeamWork().record;
  MoveRightSide(piece);
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdateRecords, List({before.seamLine[0]})), 0);
  for (int16_t size : kSizes) {
    SCOPED_TRACE(size);
    const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
    EXPECT_EQ(SeamLinesIn(size), piece.seamLines[size]);
    const std::vector<int16_t>& lines = piece.seamLines[size];
    const auto [a, b] = LineEnds(lines[1]);
    EXPECT_TRUE(Near(a, PointF{12 * f + 1, -1})) << a.x << " " << a.y;
    EXPECT_TRUE(Near(b, PointF{12 * f + 1, 6 * f + 1})) << b.x << " " << b.y;
    EXPECT_TRUE(Near(LineEnds(lines[0]).second, PointF{12 * f + 1, -1}));
    EXPECT_TRUE(Near(LineEnds(lines[2]).first, PointF{12 * f + 1, 6 * f + 1}));
    const int16_t label = LabelIn(size, before.widthLabel[1][0]);
    ASSERT_NE(label, 0);
    EXPECT_TRUE(Near(LabelAnchor(label), PointF{12 * f + 0.5f, 3 * f}));
    EXPECT_TRUE(Near(LabelAnchor(LabelIn(size, before.widthLabel[0][0])), PointF{6 * f, -0.5f}));
  }
  seams::SeamAllowanceRecord stored;
  ASSERT_TRUE(seams::SeamRecordRead(piece.record, stored));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stored.seamLine[i], before.seamLine[i]);
    EXPECT_EQ(stored.widthLabel[i][0], before.widthLabel[i][0]);
  }
  // The index names the record as the user of its edges.
  notches::ElementRefEntry users[8];
  int32_t found = 0;
  notches::RefIndexUsersFind(notches::kRefByNumber, before.edge[1], store::ValueEmpty(), users, 8,
                             found);
  ASSERT_GE(found, 1);
  EXPECT_EQ(users[0].record, piece.record);
}

// One update of more records than a fixed list of 400 would hold: every
// record is regenerated, the last as well as the first.
TEST_F(SeamUpdateTest, RecordsModeHandlesMoreThanFourHundredRecords) {
  constexpr int kPieces = 405;
  std::vector<Piece> pieces;
  for (int k = 0; k < kPieces; ++k) {
    const float x = 20.0f * static_cast<float>(k % 30), y = 20.0f * static_cast<float>(k / 30);
    pieces.push_back(Rectangle(x, y));
    ASSERT_GT(pieces.back().record, 0) << k;
    // The right seam line is put out of place: only the update brings it back.
    MoveEnds(pieces.back().seamLines[1][1], x + 11, x + 15);
  }
  std::vector<store::ValueHandle> refs;
  for (const Piece& p : pieces) refs.push_back(Ref(p.seamLines.at(1)[0]));
  const store::ValueHandle list =
      store::ValueListAppendArray(store::ValueEmpty(), refs.data(), kPieces);
  ASSERT_EQ(store::ValueCount(list), kPieces);
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdateRecords, list), 0);
  for (int k = 0; k < kPieces; ++k) {
    const float x = 20.0f * static_cast<float>(k % 30);
    const auto [a, b] = LineEnds(pieces[k].seamLines[1][1]);
    EXPECT_NEAR(a.x, x + 11, 1e-3f) << "piece " << k;
    EXPECT_NEAR(b.x, x + 11, 1e-3f) << "piece " << k;
  }
}

// The graded sizes come from the last entry that still has an edge.
TEST_F(SeamUpdateTest, SizesFromTheLastLiveEdge) {
  Piece piece = Made();
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  store::ElementDelete(1, r.edge[3]);
  MoveRightSide(piece);
  seams::SeamAllowanceUpdate(seams::kUpdateRecords, List({r.seamLine[0]}));
  const auto [a, b] = LineEnds(piece.seamLines[3][1]);
  EXPECT_NEAR(a.x, 12 * 1.2f + 1, 1e-3f);
  EXPECT_EQ(seams::SeamWork().record.edge[3], 0);
}

TEST_F(SeamUpdateTest, NothingToDo) {
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdateRecords, store::ValueEmpty()), 1);
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdatePicked, store::ValueEmpty()), 1);
  // An edge without seam line.
  const int16_t lone = Line({50, 50}, {60, 50});
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdatePicked, List({lone})), 1);
}

// Picked mode on the last entry redoes its corner with entry 0; on an
// element of the record that is no entry's seam line, the whole record.
TEST_F(SeamUpdateTest, PickedModeRanges) {
  Piece piece = Made();
  seams::SeamAllowanceRecord r = seams::SeamWork().record;
  r.width[3][0] = r.width[3][1] = 2;  // the left side
  r.width[1][0] = r.width[1][1] = 2;  // the right side
  ASSERT_TRUE(seams::SeamRecordWrite(piece.record, r));
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdatePicked, List({r.seamLine[3]})), 0);
  const std::vector<int16_t>& lines = piece.seamLines[1];
  EXPECT_TRUE(Near(LineEnds(lines[3]).first, PointF{-2, 7}));
  EXPECT_TRUE(Near(LineEnds(lines[0]).first, PointF{-2, -1}));
  EXPECT_NEAR(LineEnds(lines[1]).first.x, 11, 1e-3f);  // not picked: as it was

  // A width label of the record is generated but no seam line.
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdatePicked, List({r.widthLabel[0][0]})), 0);
  EXPECT_NEAR(LineEnds(lines[1]).first.x, 12, 1e-3f);
  EXPECT_NEAR(LineEnds(piece.seamLines[2][1]).first.x, 13, 1e-3f);  // size 2: x = 11 + 2
}

// A held corner keeps its seam-line ends, and the labels of its entry and
// of the entry before it stay where they were.
TEST_F(SeamUpdateTest, HeldCornerIsLeftAlone) {
  Piece piece = Made([](seams::SeamAllowanceRecord& r) { r.corner[2].hold = 1; });
  const seams::SeamAllowanceRecord before = seams::SeamWork().record;
  const PointF label1 = LabelAnchor(before.widthLabel[1][0]);
  const PointF label2 = LabelAnchor(before.widthLabel[2][0]);
  MoveRightSide(piece);
  seams::SeamAllowanceUpdate(seams::kUpdateRecords, List({before.seamLine[0]}));
  EXPECT_TRUE(Near(LabelAnchor(before.widthLabel[1][0]), label1));
  EXPECT_TRUE(Near(LabelAnchor(before.widthLabel[2][0]), label2));
  EXPECT_TRUE(Near(LabelAnchor(before.widthLabel[0][0]), PointF{6, -0.5f}));
  // Entry 1 keeps its old end at the held joint (the foot of it on x = 13).
  EXPECT_TRUE(Near(LineEnds(piece.seamLines[1][1]).second, PointF{13, 7}));
}

// Where an edge belongs and the widths to a line beside it.
TEST_F(SeamUpdateTest, EntryAtJoint) {
  Rectangle();  // entry 0 ends at (10, 0)
  struct Case {
    float gap, w1, w2;
    int16_t result, entry;
    float widths[2];
  };
  const std::vector<Case> cases = {
      {0.04f, 1.23f, 1.26f, 2, 1, {1.3f, 1.3f}},
      {0.04f, 1.20f, 1.30f, 2, 1, {1.2f, 1.3f}},
      {0.05f, 1.23f, 1.26f, -1, -1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const int16_t edge = Line({10, c.gap}, {10, 3});
    const int16_t line = Line({10 + c.w1, c.gap}, {10 + c.w2, 3});
    int16_t entry = 0, side = 0, measured = 0;
    float widths[2] = {0, 0};
    EXPECT_EQ(seams::SeamEntryAtJoint(edge, line, entry, side, widths, measured), c.result);
    EXPECT_EQ(entry, c.entry);
    if (c.result < 0) {
      EXPECT_EQ(measured, 0);
      continue;
    }
    EXPECT_EQ(side, 1);
    EXPECT_EQ(measured, 1);
    EXPECT_NEAR(widths[0], c.widths[0], 2e-3f);
    EXPECT_NEAR(widths[1], c.widths[1], 2e-3f);
  }
  // An entry's own edge: result 1 at that entry; drawn the other way, side -1.
  const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  int16_t entry = 0, side = 0, measured = 0;
  float widths[2];
  EXPECT_EQ(seams::SeamEntryAtJoint(r.edge[1], r.seamLine[1], entry, side, widths, measured), 1);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(side, 1);
  const int16_t back = Line({10, 6}, {10, 0});
  EXPECT_EQ(seams::SeamEntryAtJoint(back, r.seamLine[1], entry, side, widths, measured), 1);
  EXPECT_EQ(side, -1);
}

}  // namespace
