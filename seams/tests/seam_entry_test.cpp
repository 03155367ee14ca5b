// Corner and notch marks of an entry: their strokes by mark type and corner
// line in the base size and a graded size, their make and refresh with the
// record's columns and owner fields, and the deletion of generated elements
// (a whole seam allowance, one size of it, a mark).
#include "seams/records/seam_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "notch_records/ref_index.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using seams::SeamMarkBlock;
using seamtest::Near;
using seamtest::Piece;

// The rectangle (0,0)-(10,6) in sizes 1 and 2 (size 2 scaled by 1.1 about
// the origin); its seam lines lie one unit outside in both, so the corner
// of entry 0 at the origin looks the same in both sizes: the previous
// entry's edge runs down x = 0, this entry's edge along y = 0, the seam
// lines along x = -1 and y = -1. An element crossing the seam stands at
// x = 5 (x = 5.5 in size 2), a corner line crosses the seam corner.
class SeamEntryTest : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    rect_ = Rectangle(0, 0, {1, 2});
    ASSERT_GT(rect_.record, 0);
    cross_ = Line({5, -3}, {5, 2});
    crossCopy_ = Line({5.5f, -3}, {5.5f, 2}, 2, cross_);
    cross2_ = Line({8, 3}, {13, 3});
    Line({8.8f, 3.3f}, {14.3f, 3.3f}, 2, cross2_);
    corner_ = Line({-2, 0.5f}, {0.5f, -2});
    cornerCopy_ = Line({-2, 0.5f}, {0.5f, -2}, 2, corner_);
    ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
    display::DrawAttrsCurrent().colour = 3;
  }
  static SeamMarkBlock Block(int16_t type, int16_t form1, int16_t form2) {
    SeamMarkBlock b;
    b.markType = type;
    b.form1 = form1;
    b.form2 = form2;
    return b;
  }
  // A notch mark at the entry on the element (the one crossing the first
  // edge unless given).
  SeamMarkBlock Notch(int16_t entry, int16_t element = 0) const {
    SeamMarkBlock b = Block(seams::kMarkTypeNotch, 1, 0);
    b.entry = entry;
    b.element = element != 0 ? element : cross_;
    return b;
  }
  static seams::SeamWorkRecord& W() { return seams::SeamWork(); }
  // Makes the entry's mark in the size from the block; the new element.
  static int16_t Make(const SeamMarkBlock& b, int16_t size, int16_t entry) {
    const int16_t count = store::WorkFileSlot(1).elementCount;
    W().currentMark = b;
    seams::SeamEntryWrite(seams::kEntryMake, size, entry);
    return store::WorkFileSlot(1).elementCount > count ? store::WorkFileSlot(1).elementCount : 0;
  }
  static SeamMarkBlock MarkOf(int16_t n) {
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    store::ElementScratchBuffers sc;
    store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux);
    SeamMarkBlock b;
    seams::SeamMarkBlockFromFloats(sc.rec, b);
    return b;
  }

  Piece rect_;
  int16_t cross_ = 0, crossCopy_ = 0, cross2_ = 0, corner_ = 0, cornerCopy_ = 0;
};

TEST_F(SeamEntryTest, StrokesByMarkTypeAndCornerLine) {
  enum Line { kNoCornerLine, kOtherSide, kMatchingSide };
  const PointF o{0, 0};
  const struct {
    const char* name;
    int16_t type, form1, form2;
    Line cornerLine;
    int16_t guide1;
    PointF s1[2], s2[2];
  } cases[] = {
      {"type 1, both strokes", 1, 1, 1, kNoCornerLine, 0, {{-1, 0}, o}, {{0, -1}, o}},
      {"type 1, stroke 1 only", 1, 1, 0, kNoCornerLine, 0, {{-1, 0}, o}, {o, o}},
      {"type 2, stroke 1 only: two equal strokes",
       2,
       1,
       0,
       kNoCornerLine,
       0,
       {{-1, 0}, o},
       {{-1, 0}, o}},
      {"type 2, both: the second wins", 2, 1, 1, kNoCornerLine, 0, {{0, -1}, o}, {{0, -1}, o}},
      {"type 3, from the previous seam line",
       3,
       1,
       0,
       kNoCornerLine,
       0,
       {{-1, -1}, o},
       {{-1, -1}, o}},
      {"type 3, from this seam line", 3, 0, 1, kNoCornerLine, 0, {{-1, -1}, o}, {{-1, -1}, o}},
      {"corner line on the other side", 1, 1, 1, kOtherSide, 0, {{-1.5f, 0}, o}, {{0, -1.5f}, o}},
      {"corner line on the matching side", 1, 1, 1, kMatchingSide, 0, {o, o}, {{0, -1}, o}},
      {"matching side, stroke 1 along the edge",
       1,
       1,
       0,
       kMatchingSide,
       2,
       {{-1.5f, 0}, o},
       {o, o}},
  };
  for (int16_t size : {int16_t{1}, int16_t{2}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", size " << size);
      W().record.cornerLine[0] = c.cornerLine == kNoCornerLine ? 0 : corner_;
      W().record.corner[0].side = 1;
      SeamMarkBlock b = Block(c.type, c.form1, c.form2);
      b.side = c.cornerLine == kMatchingSide ? 1 : 0;
      b.entry = c.guide1;
      W().currentMark = b;
      ASSERT_EQ(seams::SeamEntryMarkCompute(size, 0), 0);
      const SeamMarkBlock& m = W().currentMark;
      for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(Near(m.stroke1[k], c.s1[k]))
            << "stroke 1, point " << k << ": " << m.stroke1[k].x << " " << m.stroke1[k].y;
        EXPECT_TRUE(Near(m.stroke2[k], c.s2[k]))
            << "stroke 2, point " << k << ": " << m.stroke2[k].x << " " << m.stroke2[k].y;
      }
    }
  }
  W().record.cornerLine[0] = 0;

  // Notch marks stand on the crossing element of the size.
  for (int16_t size : {int16_t{1}, int16_t{2}}) {
    for (int16_t entry : {int16_t{0}, int16_t{1}}) {
      SCOPED_TRACE(testing::Message()
                   << "notch mark at entry 0, written for entry " << entry << ", size " << size);
      W().currentMark = Notch(0);
      ASSERT_EQ(seams::SeamEntryMarkCompute(size, entry), 0);
      const float x = size == 1 ? 5.0f : 5.5f;
      for (const PointF* s : {W().currentMark.stroke1, W().currentMark.stroke2}) {
        EXPECT_TRUE(Near(s[0], {x, -1}));
        EXPECT_TRUE(Near(s[1], {x, 0}));
      }
    }
  }
}

TEST_F(SeamEntryTest, LengthOffsetAndNoMark) {
  SeamMarkBlock b = Block(1, 1, 0);
  b.length = 0.4f;
  b.offset = 0.1f;
  W().currentMark = b;
  ASSERT_EQ(seams::SeamEntryMarkCompute(1, 0), 0);
  EXPECT_TRUE(Near(W().currentMark.stroke1[0], {-0.9f, 0}));
  EXPECT_TRUE(Near(W().currentMark.stroke1[1], {-0.6f, 0}));
  b.length = 5;  // longer than the way to the corner
  W().currentMark = b;
  ASSERT_EQ(seams::SeamEntryMarkCompute(1, 0), 0);
  EXPECT_TRUE(Near(W().currentMark.stroke1[1], {0, 0}));

  const struct {
    const char* name;
    SeamMarkBlock block;
    int16_t size, entry;
  } none[] = {
      {"both stroke forms 0", Block(1, 0, 0), 1, 0},
      {"mark type 0", Block(0, 1, 1), 1, 0},
      {"mark type 5", Block(5, 1, 1), 1, 0},
      {"no copies in the size", Block(1, 1, 1), 7, 0},
      {"no such entry", Block(1, 1, 1), 1, 4},
      {"notch mark standing at no entry of the record", Notch(9), 1, 0},
  };
  for (const auto& c : none) {
    W().currentMark = c.block;
    EXPECT_EQ(seams::SeamEntryMarkCompute(c.size, c.entry), 1) << c.name;
  }
  // A crossing element too far from the stroke, or without a copy.
  const int16_t far = Line({5, -30}, {5, -25});
  SeamMarkBlock n = Notch(0);
  n.element = far;
  W().currentMark = n;
  EXPECT_EQ(seams::SeamEntryMarkCompute(1, 0), 1) << "more than 20 from both ends";
  n.element = Line({4, -3}, {4, 2});
  W().currentMark = n;
  EXPECT_EQ(seams::SeamEntryMarkCompute(2, 0), 1) << "no copy in size 2";

  // No seam line in the size: nothing to stand on, no point made from
  // nothing.
  for (int16_t line : {rect_.seamLines.at(2)[3], rect_.seamLines.at(2)[0]})
    store::ElementDelete(1, line);
  W().currentMark = Block(1, 1, 1);
  EXPECT_EQ(seams::SeamEntryMarkCompute(2, 0), 1);
  W().currentMark = Block(3, 1, 1);
  EXPECT_EQ(seams::SeamEntryMarkCompute(2, 0), 1);
}

TEST_F(SeamEntryTest, MadeInTheBaseSizeAndItsCopies) {
  const int16_t record = rect_.record;
  // Entry 0 lost its seam line: the record is named by the next one.
  W().record.seamLine[0] = 0;
  const int16_t base = Make(Block(1, 1, 1), 1, 0);
  ASSERT_GT(base, 0);
  EXPECT_EQ(W().record.cornerMark[0], base);
  EXPECT_EQ(Keys(base).kind, seams::kSeamMarkKind);
  EXPECT_EQ(Keys(base).ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(Keys(base).owner, record);
  EXPECT_EQ(Keys(base).master, base);
  EXPECT_TRUE(Near(MarkOf(base).stroke1[0], {-1, 0}));
  EXPECT_TRUE(Near(MarkOf(base).stroke2[0], {0, 0})) << "entry 0 has no seam line to stand on";
  seams::EntryGroupWrite(base, 5);

  display::DrawAttrsCurrent().colour = 6;
  const int16_t copy = Make(Block(1, 1, 1), 2, 0);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(display::DrawAttrsCurrent().colour, 6);
  EXPECT_EQ(W().record.cornerMark[0], base) << "the record keeps the base mark";
  const seams::EntryKeys k = Keys(copy);
  EXPECT_EQ(k.size, 2);
  EXPECT_EQ(k.ownerCode, seams::kOwnerCodeSeam);
  EXPECT_EQ(k.owner, 0);
  EXPECT_EQ(k.master, base);
  EXPECT_EQ(k.group, 5) << "the base mark's group";
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  store::ElementScratchBuffers sc;
  store::ElementGet(1, copy, &kind, attrs, extent, sc.rec, sc.aux);
  EXPECT_EQ(attrs[store::kAttrColour], 6) << "the current colour";

  // A copy without a base mark belongs to nothing: not made.
  EXPECT_EQ(Make(Block(1, 1, 1), 2, 2), 0);
  EXPECT_EQ(Make(Block(0, 1, 1), 1, 2), 0) << "no mark type";
}

TEST_F(SeamEntryTest, NotchMarksTakeTheFirstFreePosition) {
  W().record.notchMark[0] = 1234;  // taken (by anything)
  const int16_t base = Make(Notch(0), 1, 0);
  ASSERT_GT(base, 0);
  EXPECT_EQ(W().record.notchMark[1], base);
  EXPECT_EQ(W().lastNotchSlot, 1);
  const int16_t copy = Make(Notch(0), 2, 0);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(Keys(copy).master, base);
  EXPECT_TRUE(Near(MarkOf(copy).stroke1[0], {5.5f, -1}));

  // Every position taken: no element is left behind.
  for (int16_t& m : W().record.notchMark)
    if (m == 0) m = 1234;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  EXPECT_EQ(Make(Notch(0), 1, 0), 0);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count);
}

TEST_F(SeamEntryTest, RefreshRewritesOrRemoves) {
  const int16_t base = Make(Block(1, 1, 1), 1, 0);
  const int16_t copy = Make(Block(1, 1, 1), 2, 0);
  const int16_t notch = Make(Notch(1, cross2_), 1, 1);
  const int16_t notchCopy = Make(Notch(1, cross2_), 2, 1);
  ASSERT_GT(base, 0);
  ASSERT_GT(copy, 0);
  ASSERT_GT(notch, 0);
  ASSERT_GT(notchCopy, 0);
  EXPECT_TRUE(Near(MarkOf(notchCopy).stroke2[0], {12, 3.3f}));
  EXPECT_TRUE(Near(MarkOf(notchCopy).stroke2[1], {11, 3.3f}));
  ASSERT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, rect_.record, seams::SeamWork().record),
            rect_.record);

  // A notch copy out of place is put back when its entry is written, not
  // when another is.
  store::ElementScratchBuffers sc;
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  store::ElementGet(1, notchCopy, &kind, attrs, extent, sc.rec, sc.aux);
  for (int i = 0; i < 8; ++i) sc.rec[i] = 99.0f;
  int16_t number = notchCopy;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
  seams::SeamEntryWrite(seams::kEntryRefresh, 2, 0);
  EXPECT_TRUE(Near(MarkOf(notchCopy).stroke2[0], {99, 99}));
  seams::SeamEntryWrite(seams::kEntryRefresh, 2, 1);
  EXPECT_TRUE(Near(MarkOf(notchCopy).stroke2[0], {12, 3.3f}));
  EXPECT_EQ(MarkOf(notchCopy).entry, 1) << "its block stays";
  EXPECT_EQ(MarkOf(notchCopy).element, cross2_);

  // Size 2 lost its seam lines at corner 0: the copy goes, the base stays.
  for (int16_t line : {rect_.seamLines.at(2)[3], rect_.seamLines.at(2)[0]})
    store::ElementDelete(1, line);
  seams::SeamEntryWrite(seams::kEntryRefresh, 2, 0);
  EXPECT_FALSE(Live(copy));
  EXPECT_TRUE(Live(base));
  EXPECT_EQ(W().record.cornerMark[0], base);

  // The base size too: the base mark goes and leaves the work record, whose
  // other changes the caller still holds.
  for (int16_t line : {rect_.seamLines.at(1)[3], rect_.seamLines.at(1)[0]})
    store::ElementDelete(1, line);
  W().record.colour = 12;
  W().record.seamLine[2] = 0;
  seams::SeamEntryWrite(seams::kEntryRefresh, 1, 0);
  EXPECT_FALSE(Live(base));
  EXPECT_EQ(W().record.cornerMark[0], 0);
  EXPECT_EQ(W().record.colour, 12);
  EXPECT_EQ(W().record.seamLine[2], 0);
  EXPECT_EQ(W().record.notchMark[0], notch) << "a mark of another entry stays";
  EXPECT_TRUE(Live(notch));
}

TEST_F(SeamEntryTest, DeletingOneSizeOrTheWholeSeamAllowance) {
  const int16_t base = Make(Block(1, 1, 1), 1, 0);
  const int16_t copy = Make(Block(1, 1, 1), 2, 0);
  ASSERT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, rect_.record, seams::SeamWork().record),
            rect_.record);
  const int16_t record = rect_.record;

  // A graded copy of a seam line: that size only, the record as it was.
  EXPECT_EQ(seams::SeamGeneratedElementsDelete(rect_.seamLines.at(2)[1]), 0);
  for (int16_t line : rect_.seamLines.at(2)) EXPECT_FALSE(Live(line));
  EXPECT_FALSE(Live(copy));
  for (int16_t line : rect_.seamLines.at(1)) EXPECT_TRUE(Live(line));
  EXPECT_TRUE(Live(base));
  for (int16_t edge : rect_.edges.at(2)) EXPECT_TRUE(Live(edge)) << "edges are no seam elements";
  seams::SeamAllowanceRecord stored;
  ASSERT_TRUE(seams::SeamRecordRead(record, stored));
  EXPECT_EQ(stored.cornerMark[0], base);

  // The base seam line: everything, and the record with its rows.
  EXPECT_EQ(seams::SeamGeneratedElementsDelete(rect_.seamLines.at(1)[2]), 0);
  for (int16_t line : rect_.seamLines.at(1)) EXPECT_FALSE(Live(line));
  EXPECT_FALSE(Live(base));
  EXPECT_FALSE(Live(record));
  for (const notches::ElementRefEntry& e : notches::RefIndex().rows) EXPECT_NE(e.record, record);
  EXPECT_EQ(seams::SeamGeneratedElementsDelete(record), 1) << "gone already";
}

TEST_F(SeamEntryTest, DeletingAMark) {
  const int16_t base = Make(Block(1, 1, 1), 1, 0);
  const int16_t copy = Make(Block(1, 1, 1), 2, 0);
  const int16_t other = Make(Block(1, 1, 1), 1, 2);
  const int16_t otherCopy = Make(Block(1, 1, 1), 2, 2);
  ASSERT_EQ(seams::SeamRecordStore(seams::kSeamStoreUpdate, rect_.record, seams::SeamWork().record),
            rect_.record);

  EXPECT_EQ(seams::SeamGeneratedElementsDelete(otherCopy), 0);
  EXPECT_FALSE(Live(otherCopy));
  EXPECT_TRUE(Live(other));

  EXPECT_EQ(seams::SeamGeneratedElementsDelete(base), 0);
  EXPECT_FALSE(Live(base));
  EXPECT_FALSE(Live(copy));
  EXPECT_TRUE(Live(other));
  seams::SeamAllowanceRecord stored;
  ASSERT_TRUE(seams::SeamRecordRead(rect_.record, stored));
  EXPECT_EQ(stored.cornerMark[0], 0);
  EXPECT_EQ(stored.cornerMark[2], other);

  // An element whose record is gone goes alone.
  const int16_t stray = Line({40, 40}, {41, 41});
  seams::EntryOwnerWrite(stray, seams::kOwnerCodeSeam, rect_.edges.at(1)[0], stray);
  EXPECT_EQ(seams::SeamGeneratedElementsDelete(stray), 0);
  EXPECT_FALSE(Live(stray));
  EXPECT_TRUE(Live(rect_.edges.at(1)[0]));
}

}  // namespace
