// Notch grading: a two-block group graded in sizes 1 to 5 (master size 3,
// seams of a different length in each size) collected into the table,
// edited through the form's steps and applied; the form's modes and their
// refusals; grading files written from and read into the table.
#include "notches/notch_grading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "display/input/pick.h"
#include "display/draw/segment_batch.h"
#include "display/views/store_listener.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "grading/run/graded_linked_copies.h"
#include "grading/run/graded_variants.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"
#include "notches/tests/notch_fixture.h"
#include "notches/tests/notch_grading_fixture.h"

namespace notchtest {
namespace {

namespace fs = std::filesystem;
using gradingfix::BlockSpec;
using gradingfix::GradedGroup;

class NotchGradingTest : public NotchTest {
 protected:
  // Block 1: three forward marks and two backward ones; block 2: backward
  // marks only.
  GradedGroup Make(std::vector<BlockSpec> blocks = {{{4, 9, 15}, {3, 7}, 40, 2},
                                                    {{}, {5, 11}, 30, 1.5f}},
                   std::vector<int16_t> sizes = {1, 2, 3, 4, 5}) {
    GradedGroup g = gradingfix::GradedGroupMake(blocks, sizes, 3);
    EXPECT_GT(g.record, 0);
    return g;
  }
  // The table one run of the command collects and edits.
  notches::NotchGradingState& S() { return state_; }
  notches::NotchGradingState state_;
  // Where a mark's seam point lies along its size's seam; -1 off it.
  static double Along(int16_t mark, int block, int size) {
    const notches::NotchMarkBody b = Body(mark);
    const PointF s = GradedGroup::Start(block, size);
    if (std::fabs(b.seam.y - s.y) > 1e-3) return -1;
    return b.seam.x - s.x;
  }
  // The bytes of the record's first block.
  static std::vector<uint8_t> RecordBytes(int16_t record) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, record, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    const auto* p = reinterpret_cast<const uint8_t*>(sc.rec);
    return std::vector<uint8_t>(p, p + notches::kNotchBlockBytes);
  }
};

TEST_F(NotchGradingTest, TheTableHoldsEachSizesSeamLengthAndMarkPositions) {
  const GradedGroup g = Make();
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  const notches::NotchGradingState& s = S();
  EXPECT_EQ(s.smallest, 1);
  EXPECT_EQ(s.largest, 5);
  EXPECT_EQ(s.blockCount, 2);
  // The all-sizes mode: a row per size from the smallest, block 1.
  EXPECT_EQ(s.mode, notches::kGradingAllSizes);
  EXPECT_EQ(s.rows, 5);
  EXPECT_EQ(s.firstSize, 1);
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(s.rowSize[static_cast<size_t>(r)], r + 1);
    EXPECT_EQ(s.rowBlock[static_cast<size_t>(r)], 1);
  }
  for (int size = 1; size <= 5; ++size) {
    SCOPED_TRACE(size);
    EXPECT_NEAR(s.collected.At(1, size, 0), g.Length(1, size), 1e-4);
    EXPECT_NEAR(s.collected.At(2, size, 0), g.Length(2, size), 1e-4);
    const float l1 = g.Length(1, size), l2 = g.Length(2, size);
    const float expected1[5] = {4, 9, 15, l1 - 7, l1 - 3};
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.collected.At(1, size, k), expected1[k - 1], 1e-3);
    EXPECT_NEAR(s.collected.At(2, size, 1), l2 - 11, 1e-3);
    EXPECT_NEAR(s.collected.At(2, size, 2), l2 - 5, 1e-3);
    EXPECT_EQ(s.Marks(1, size), 5);
    EXPECT_EQ(s.Forward(1, size), 3);
    // Backward marks only: every mark counts from the start (F = E).
    EXPECT_EQ(s.Marks(2, size), 2);
    EXPECT_EQ(s.Forward(2, size), 2);
  }
  // A size without a copy of the seam: length 0, no marks.
  EXPECT_FALSE(s.HasCopies(6));
  EXPECT_EQ(s.collected.At(1, 6, 0), 0);

  // Spacings: forward marks from the previous one; marks 4 and 5 as
  // spacings towards the end in floats 4 and 5. Block 2 from the start.
  float spacing[5];
  notches::NotchGradingSpacings(s, 1, 4, spacing);
  const float expected[5] = {4, 5, 6, 4, 3};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(spacing[k], expected[k], 1e-3) << k;
  notches::NotchGradingSpacings(s, 2, 4, spacing);
  EXPECT_NEAR(spacing[0], g.Length(2, 4) - 11, 1e-3);
  EXPECT_NEAR(spacing[1], 6, 1e-3);
  notches::NotchGradingSpacings(s, 1, 6, spacing);
  for (float v : spacing) EXPECT_EQ(v, 0);

  // A displayed row: length, spacings, their sum and the rest.
  float row[8];
  notches::NotchGradingRowFill(s, 1, 4, row);
  EXPECT_NEAR(row[0], g.Length(1, 4), 1e-4);
  EXPECT_NEAR(row[6], 22, 1e-3);
  EXPECT_NEAR(row[7], g.Length(1, 4) - 22, 1e-3);
}

TEST_F(NotchGradingTest, ApplyingWithoutEditsMovesNothingAndKeepsTheRecord) {
  const GradedGroup g = Make();
  const std::vector<uint8_t> before = RecordBytes(g.record);
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  const notches::NotchMarkBody was = Body(g.copies[0].at(5)[1]);
  ASSERT_EQ(notches::NotchGradingApply(S()), 0);
  EXPECT_EQ(RecordBytes(g.record), before);
  const notches::NotchMarkBody now = Body(g.copies[0].at(5)[1]);
  EXPECT_EQ(now.seam.x, was.seam.x);
  EXPECT_EQ(now.ease, was.ease);

  // A stored spacing off by less than 0.0001 is kept; by more, rewritten
  // from the measured one.
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(g.record, r));
  r.blocks[0].forwardSpacing[1] += 0.00005f;
  r.blocks[1].backwardSpacing[1] += 0.25f;
  notches::NotchDefStore(0, r.blockCount, g.record, r.blocks);
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  ASSERT_EQ(notches::NotchGradingApply(S()), 0);
  ASSERT_TRUE(notches::NotchRecordRead(g.record, r));
  EXPECT_FLOAT_EQ(r.blocks[0].forwardSpacing[1], 5.00005f);
  // Block 2 holds backward marks only: they count as forward marks, and
  // their measured spacings go to the forward spacings.
  EXPECT_NEAR(r.blocks[1].forwardSpacing[0], g.Length(2, 3) - 11, 1e-3);
  EXPECT_NEAR(r.blocks[1].forwardSpacing[1], 6, 1e-3);
}

TEST_F(NotchGradingTest, AnIncrementGrowingWithTheSizeStepMovesEachSizesMarks) {
  const GradedGroup g = Make();
  const std::vector<uint8_t> before = RecordBytes(g.record);
  std::map<int16_t, std::vector<double>> block2;
  for (int16_t size = 1; size <= 5; ++size)
    for (int16_t m : g.copies[1].at(size)) block2[size].push_back(Along(m, 2, size));
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  S().increment = 0.5f;
  notches::NotchGradingOperation(S(), 6);
  ASSERT_EQ(notches::NotchGradingApply(S()), 0);
  EXPECT_EQ(RecordBytes(g.record), before) << "the master size's spacings are unchanged";
  const float forward[3] = {4, 9, 15}, fromEnd[2] = {7, 3};
  const float stored[5] = {4, 5, 6, 4, 3};
  for (int16_t size = 1; size <= 5; ++size) {
    SCOPED_TRACE(size);
    const float step = static_cast<float>(size - 3) * 0.5f;
    const std::vector<int16_t>& marks = g.copies[0].at(size);
    const float l = g.Length(1, size);
    double positions[5];
    for (int k = 0; k < 3; ++k) {
      positions[k] = Along(marks[static_cast<size_t>(k)], 1, size);
      EXPECT_NEAR(positions[k], forward[k] + static_cast<float>(k + 1) * step, 1e-3);
    }
    // Mark 4 is the second from the end (j = 2), mark 5 the last (j = 1).
    for (int k = 3; k < 5; ++k) {
      const int j = 5 - k;
      positions[k] = Along(marks[static_cast<size_t>(k)], 1, size);
      EXPECT_NEAR(positions[k], l - fromEnd[k - 3] - static_cast<float>(j) * step, 1e-3);
    }
    // Each copy's ease: its new spacing less the stored one.
    const double spacing[5] = {positions[0], positions[1] - positions[0],
                               positions[2] - positions[1], positions[4] - positions[3],
                               l - positions[4]};
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(Body(marks[static_cast<size_t>(k)]).ease, spacing[k] - stored[k], 1e-3) << k;
    std::vector<double> now;
    for (int16_t m : g.copies[1].at(size)) now.push_back(Along(m, 2, size));
    EXPECT_EQ(now, block2[size]) << "block 2 unchanged";
  }
}

TEST_F(NotchGradingTest, CopiesFromTheMasterSize) {
  // Block 1's seam 10 % longer in size 4 than in size 3 (40 and 44).
  const GradedGroup g = Make({{{4, 9, 15}, {3, 7}, 40, 4}});
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  notches::NotchGradingState& s = S();
  // Hand edits in size 3 are what every copy starts from.
  s.edited.At(1, 3, 2) = 10;
  struct Case {
    int16_t item;
    float increment;
    float expected[5];  // size 5 (master + 2), seam 48
  } cases[] = {
      {5, 0, {4, 10, 15, 41, 45}},
      {6, 0.5f, {5, 12, 18, 39, 44}},
      {10, 0, {4.8f, 12, 18, 39.6f, 44.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    s.edited = s.collected;
    s.edited.At(1, 3, 2) = 10;
    s.increment = c.increment;
    notches::NotchGradingOperation(s, c.item);
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.edited.At(1, 5, k), c.expected[k - 1], 1e-3) << k;
    // The proportional copy to size 4 (10 % longer): 110 %.
    if (c.item == 10) {
      const float master[5] = {4, 10, 15, 33, 37};
      for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.edited.At(1, 4, k), master[k - 1] * 1.1f, 1e-3);
    }
  }
  // To the selected row's size only: item 4 with the increment.
  s.edited = s.collected;
  s.selected = 2;  // size 2 in the all-sizes rows
  s.increment = 0.5f;
  notches::NotchGradingOperation(s, 4);
  EXPECT_NEAR(s.edited.At(1, 2, 1), 4.5f, 1e-4);
  EXPECT_NEAR(s.edited.At(1, 2, 5), g.Length(1, 2) - 3 - 0.5f, 1e-4);
  EXPECT_EQ(s.edited.At(1, 4, 1), s.collected.At(1, 4, 1));
  // Reset.
  notches::NotchGradingOperation(s, 2);
  EXPECT_EQ(s.edited.v, s.collected.v);
}

TEST_F(NotchGradingTest, ModesAndTheirRefusals) {
  const GradedGroup g = Make();
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  notches::NotchGradingState& s = S();
  // Two sizes: master and master + 1, the second row selected.
  ASSERT_TRUE(notches::NotchGradingModeSet(s, notches::kGradingTwoSizes));
  EXPECT_EQ(s.rows, 2);
  EXPECT_EQ(s.rowSize[0], 3);
  EXPECT_EQ(s.rowSize[1], 4);
  EXPECT_EQ(s.selected, 2);
  // Editing the difference moves the second size; editing the second size
  // and the difference together moves the first.
  std::vector<std::array<float, 5>> shown(3);
  float r0[8], r1[8];
  notches::NotchGradingRowFill(s, 1, 3, r0);
  notches::NotchGradingRowFill(s, 1, 4, r1);
  for (size_t k = 0; k < 5; ++k) {
    shown[0][k] = r0[k + 1];
    shown[1][k] = r1[k + 1];
    shown[2][k] = r1[k + 1] - r0[k + 1];
  }
  auto read = shown;
  read[2][1] = 1.0f;  // spacing 2: difference 0 -> 1
  notches::NotchGradingRowsRead(s, shown, read);
  EXPECT_NEAR(s.edited.At(1, 4, 2), 10, 1e-3);
  EXPECT_NEAR(s.edited.At(1, 3, 2), 9, 1e-3);
  s.edited = s.collected;
  read = shown;
  read[1][0] = 6.0f;
  read[2][0] = 0.5f;
  notches::NotchGradingRowsRead(s, shown, read);
  EXPECT_NEAR(s.edited.At(1, 3, 1), 5.5f, 1e-3);
  EXPECT_NEAR(s.edited.At(1, 4, 1), 6, 1e-3);

  // Two blocks at the master size; the block choice of a two-block record.
  ASSERT_TRUE(notches::NotchGradingModeSet(s, notches::kGradingTwoBlocks));
  EXPECT_EQ(s.rowBlock[0], 1);
  EXPECT_EQ(s.rowBlock[1], 2);
  EXPECT_EQ(s.rowSize[0], 3);
  EXPECT_EQ(s.rowSize[1], 3);
  // Back to all sizes on block 2.
  ASSERT_TRUE(notches::NotchGradingModeSet(s, notches::kGradingAllSizes));
  notches::NotchGradingBlockChoose(s, 2);
  EXPECT_EQ(s.rowBlock[4], 2);
  notches::NotchGradingBlockChoose(s, 3);
  EXPECT_EQ(s.block, 2) << "no third block";

  // A one-size group refuses mode 1; a one-block record mode 2.
  const GradedGroup one = Make({{{4}, {3}, 40, 2}}, {3});
  ASSERT_TRUE(notches::NotchGradingCollect(S(), one.record, 3));
  const notches::NotchGradingState kept = s;
  EXPECT_FALSE(notches::NotchGradingModeSet(s, notches::kGradingTwoSizes));
  EXPECT_FALSE(notches::NotchGradingModeSet(s, notches::kGradingTwoBlocks));
  EXPECT_EQ(s.mode, kept.mode);
  EXPECT_EQ(s.rows, kept.rows);
  EXPECT_EQ(s.rowSize, kept.rowSize);
}

TEST_F(NotchGradingTest, RowsOfTheAllSizesModeAndTheirScrolling) {
  notches::NotchGradingState s;
  s.blockCount = 1;
  s.masterSize = 5;
  s.smallest = 2;
  s.largest = 13;
  s.firstSize = 2;
  struct Case {
    int16_t button;
    int16_t first;
  } cases[] = {{2, 3}, {4, 5}, {4, 5}, {1, 4}, {3, 2}, {3, 2}};
  notches::NotchGradingRowsAllSizes(s);
  EXPECT_EQ(s.rows, 9);
  EXPECT_EQ(s.rowSize[8], 10);
  for (const Case& c : cases) {
    notches::NotchGradingScroll(s, c.button);
    EXPECT_EQ(s.firstSize, c.first) << c.button;
    EXPECT_EQ(s.rowSize[0], c.first);
  }
  // A size tab sets the selected row's size.
  s.selected = 3;
  notches::NotchGradingSizeTab(s, 4);
  EXPECT_EQ(s.rowSize[2], 5);
}

TEST_F(NotchGradingTest, AMarkRewrittenAfterTheCollectionIsCarriedFromWhereItLies) {
  // The apply carries each mark by how far its table position moved; a mark
  // rewritten since the collection read it is carried from its new place,
  // whether the marks are written one by one or together for a caller's
  // closing redraw.
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "written together" : "written one by one");
    const GradedGroup g = Make({{{4, 9, 15}, {3, 7}, 40, 2}});
    ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
    S().increment = 0.5f;
    notches::NotchGradingOperation(S(), 6);
    const int16_t mark = g.copies[0].at(5)[0];
    ASSERT_NEAR(Along(mark, 1, 5), 4, 1e-3);
    notches::NotchMarkBody body = Body(mark);
    for (PointF* q : {&body.endA, &body.endB, &body.seam}) q->x += 1;
    ASSERT_EQ(notches::NotchMarkRewrite(mark, body), 0);
    {
      std::optional<display::ChangeDrawsDeferred> hold;
      if (deferred) hold.emplace();
      ASSERT_EQ(notches::NotchGradingApply(S()), 0);
    }
    EXPECT_NEAR(Along(mark, 1, 5), 4 + 1 + 1, 1e-3);
    EXPECT_NEAR(Along(g.copies[0].at(4)[0], 1, 4), 4.5, 1e-3) << "the others as the table says";
  }
}

TEST_F(NotchGradingTest, MarksThatDoNotCrossAndBlocksOfMoreThanFiveMarks) {
  // Four forward and three backward marks: the first five are taken.
  const GradedGroup g = Make({{{4, 8, 12, 16}, {3, 6, 9}, 40, 2}});
  // Size 4's second mark pushed off its seam.
  const int16_t off = g.copies[0].at(4)[1];
  notches::NotchMarkBody body = Body(off);
  for (PointF* q : {&body.endA, &body.endB, &body.seam}) q->y += 3;
  ASSERT_EQ(notches::NotchMarkRewrite(off, body), 0);
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  notches::NotchGradingState& s = S();
  EXPECT_EQ(s.Marks(1, 4), 5);
  EXPECT_EQ(s.Forward(1, 4), 4);
  EXPECT_NEAR(s.collected.At(1, 4, 5), g.Length(1, 4) - 9, 1e-3);
  EXPECT_FALSE(s.crossed[0][4][1]);
  EXPECT_TRUE(s.crossed[0][4][0]);
  // Moved on apply by an increment: the mark without a crossing stays.
  s.increment = 1;
  notches::NotchGradingOperation(s, 6);
  ASSERT_EQ(notches::NotchGradingApply(S()), 0);
  EXPECT_EQ(Body(off).seam.x, body.seam.x);
  EXPECT_EQ(Body(off).seam.y, body.seam.y);
  EXPECT_NEAR(Along(g.copies[0].at(4)[0], 1, 4), 5, 1e-3);
}

TEST_F(NotchGradingTest, GradingFilesKeepTheSpacings) {
  const GradedGroup g = Make();
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  notches::NotchGradingState& s = S();
  s.increment = 0.5f;
  notches::NotchGradingOperation(s, 6);
  const notches::NotchGradingTable edited = s.edited;
  const fs::path path = fs::path(::testing::TempDir()) / "grading.ise";
  ASSERT_EQ(notches::NotchGradingSave(s, path.string()), notches::kGradingFileDone);
  EXPECT_EQ(fs::file_size(path), 8002u);
  s.edited = s.collected;
  ASSERT_EQ(notches::NotchGradingLoad(s, path.string()), notches::kGradingFileDone);
  for (size_t i = 0; i < edited.v.size(); ++i) ASSERT_NEAR(s.edited.v[i], edited.v[i], 1e-3) << i;

  // A file that cannot be read leaves the table as it was.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "short";
  s.edited = s.collected;
  EXPECT_NE(notches::NotchGradingLoad(s, path.string()), notches::kGradingFileDone);
  EXPECT_EQ(s.edited.v, s.collected.v);

  // A file from a two-block record loaded for four blocks fills blocks 1
  // and 2 only.
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  S().increment = 0.5f;
  notches::NotchGradingOperation(S(), 6);
  notches::NotchGradingBlockChoose(S(), 2);
  notches::NotchGradingOperation(S(), 6);
  ASSERT_EQ(notches::NotchGradingSave(S(), path.string()), notches::kGradingFileDone);
  const GradedGroup four =
      Make({{{4}, {3}, 40, 2}, {{4}, {3}, 40, 2}, {{4}, {3}, 40, 2}, {{4}, {3}, 40, 2}});
  ASSERT_TRUE(notches::NotchGradingCollect(S(), four.record, 3));
  ASSERT_EQ(notches::NotchGradingLoad(S(), path.string()), notches::kGradingFileDone);
  // Block 1 of the file (spacing 4 + 0.5 per step) on a block whose
  // second mark is backward: the first spacing is taken for mark 1.
  EXPECT_NEAR(S().edited.At(1, 5, 1), 5, 1e-3);
  EXPECT_NEAR(S().edited.At(2, 5, 1), g.Length(2, 3) - 11 + 1, 1e-3);
  for (int b = 3; b <= 4; ++b)
    for (int size = 1; size <= 5; ++size)
      for (int k = 0; k <= 2; ++k)
        EXPECT_EQ(S().edited.At(b, size, k), S().collected.At(b, size, k)) << b << size << k;
}

TEST_F(NotchGradingTest, CopiesOfANotchDefinitionsChainsAndMarks) {
  const GradedGroup g = Make();
  std::vector<grading::LinkedCopiesRow> rows;
  int16_t reference = 0;
  ASSERT_EQ(grading::GradedLinkedCopiesFind(grading::kLinkedMarks, g.record, 1, reference, rows),
            5);
  EXPECT_EQ(reference, 3);
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].element, g.marks[0][k]);
    for (int16_t size = 1; size <= 5; ++size)
      EXPECT_EQ(rows[k].copy[size], g.copies[0].at(size)[k]);
    EXPECT_EQ(rows[k].copy[6], 0);
  }
  ASSERT_EQ(grading::GradedLinkedCopiesFind(grading::kLinkedChains, g.record, 0, reference, rows),
            4);
  EXPECT_EQ(rows[2].block, 2);
  // Anything but a notch definition.
  EXPECT_EQ(
      grading::GradedLinkedCopiesFind(grading::kLinkedMarks, g.marks[0][0], 0, reference, rows), 0);
  int16_t kind = 0, group = 0, size = 0, link = 0;
  EXPECT_EQ(grading::GradingElementKeysGet(g.copies[0].at(5)[0], kind, group, size, link), 0);
  EXPECT_EQ(kind, notches::kNotchMarkKind);
  EXPECT_EQ(group, g.marks[0][0]);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(grading::GradingElementKeysGet(g.marks[0][0], kind, group, size, link), 0);
  EXPECT_EQ(link, g.record);
  EXPECT_EQ(grading::GradingElementKeysGet(0, kind, group, size, link), 1);
  EXPECT_EQ(kind + group + size + link, 0);
}

TEST_F(NotchGradingTest, ChainsAndMarksFoundInOneWalkAsInTwo) {
  const GradedGroup g = Make();
  for (int16_t block : {int16_t{0}, int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(block);
    std::vector<grading::LinkedCopiesRow> chains, marks, oneChains, oneMarks;
    int16_t chainRef = 0, markRef = 0, oneChainRef = -1, oneMarkRef = -1;
    const int16_t listed =
        grading::GradedLinkedCopiesFind(grading::kLinkedChains, g.record, block, chainRef, chains);
    grading::GradedLinkedCopiesFind(grading::kLinkedMarks, g.record, block, markRef, marks);
    EXPECT_EQ(grading::GradedLinkedChainsMarksFind(g.record, block, oneChainRef, oneChains,
                                                   oneMarkRef, oneMarks),
              listed);
    EXPECT_EQ(oneChainRef, chainRef);
    EXPECT_EQ(oneMarkRef, markRef);
    ASSERT_EQ(oneChains.size(), chains.size());
    ASSERT_EQ(oneMarks.size(), marks.size());
    EXPECT_FALSE(oneMarks.empty());
    for (size_t k = 0; k < chains.size(); ++k) EXPECT_EQ(oneChains[k].copy, chains[k].copy) << k;
    for (size_t k = 0; k < marks.size(); ++k) EXPECT_EQ(oneMarks[k].copy, marks[k].copy) << k;
    // The copies already run as the master's: nothing to turn.
    EXPECT_EQ(grading::GradedLinkedRowsUnify(oneChains, oneChainRef), 0);
  }
  // Anything but a notch definition lists nothing.
  std::vector<grading::LinkedCopiesRow> chains(1), marks(1);
  int16_t chainRef = 0, markRef = 0;
  EXPECT_EQ(
      grading::GradedLinkedChainsMarksFind(g.marks[0][0], 0, chainRef, chains, markRef, marks), 0);
  EXPECT_TRUE(chains.empty());
  EXPECT_TRUE(marks.empty());
}

TEST_F(NotchGradingTest, AChainCopyRunningBackwardsIsTurnedAndStillMeasured) {
  const GradedGroup g = Make();
  // Size 4's first seam line stored the other way round.
  const std::vector<grading::LinkedCopiesRow> before = [&] {
    std::vector<grading::LinkedCopiesRow> rows;
    int16_t reference = 0;
    grading::GradedLinkedCopiesFind(grading::kLinkedChains, g.record, 1, reference, rows);
    return rows;
  }();
  const int16_t line = before[0].copy[4];
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, line, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  std::swap(sc.rec[0], sc.rec[2]);
  std::swap(sc.rec[1], sc.rec[3]);
  int16_t number = line;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux), 0);
  ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 3));
  ASSERT_EQ(store::ElementGet(1, line, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_LT(sc.rec[0], sc.rec[2]) << "turned to run as the master's";
  EXPECT_NEAR(S().collected.At(1, 4, 0), g.Length(1, 4), 1e-4);
  for (int k = 1; k <= 3; ++k)
    EXPECT_NEAR(S().collected.At(1, 4, k), S().collected.At(1, 3, k), 1e-3) << k;
}

// Many marks moved are shown by one redraw at the end: the window then shows
// what a full redraw of the pattern shows.
TEST_F(NotchGradingTest, AnApplyMovingManyMarksLeavesTheWindowAsAFullRedraw) {
  namespace ui = platform::ui;
  static const bool registered =
      ui::WindowClassRegister("NotchGradingRedraw", ui::WindowProcDefault) != 0;
  ASSERT_TRUE(registered);
  constexpr int kWide = 960, kHigh = 120;
  const ui::Hwnd window =
      ui::WindowCreate("NotchGradingRedraw", "grading", ui::Rect{0, 0, kWide, kHigh});
  ASSERT_NE(window, 0u);
  disptest::DisplayStateReset();
  store::ScreenWindowSet(window);
  display::RubberPenSelect(0, 0, 0);
  display::PickStateReset();
  // One view over the nine sizes.
  display::ViewLayoutArrange(1);
  display::ViewTableCurrent().rect[1] = display::ViewRect{0, 0, kWide, kHigh};
  float box[4] = {-5, 0, 905, 30}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);
  // Sizes 1 to 9 (master 5): 56 mark copies move.
  const GradedGroup g =
      Make({{{4, 9, 15}, {3, 7}, 40, 2}, {{}, {5, 11}, 30, 1.5f}}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  auto shot = [&] {
    std::vector<ui::ColorRef> pixels;
    const ui::Hdc dc = ui::WindowDcGet(window);
    for (int y = 0; y < kHigh; ++y)
      for (int x = 0; x < kWide; ++x) pixels.push_back(ui::PixelGet(dc, x, y));
    ui::WindowDcRelease(window, dc);
    return pixels;
  };
  auto redrawn = [&] {
    display::ViewRedraw(1, 0, nullptr, 0.0f);
    return shot();
  };
  auto edit = [&](float increment) {
    ASSERT_TRUE(notches::NotchGradingCollect(S(), g.record, 5));
    S().increment = increment;
    for (int16_t b = 1; b <= 2; ++b) {
      notches::NotchGradingBlockChoose(S(), b);
      notches::NotchGradingOperation(S(), 6);
    }
  };
  const std::vector<ui::ColorRef> before = redrawn();
  const ui::ColorRef ground = before[static_cast<size_t>((kHigh - 10) * kWide + kWide / 2)];
  ASSERT_GT(
      std::count_if(before.begin(), before.end(), [&](ui::ColorRef c) { return c != ground; }),
      2 * (kWide + kHigh))
      << "more than the frame is drawn";
  edit(0.5f);
  ASSERT_EQ(notches::NotchGradingApply(S()), 0);
  const std::vector<ui::ColorRef> applied = shot();
  EXPECT_NE(applied, before) << "the moved marks are shown";
  EXPECT_EQ(applied, redrawn());
  EXPECT_NEAR(Along(g.copies[0].at(9)[0], 1, 9), 4 + 2, 1e-3);

  // Inside a caller's deferring scope the closing redraw is the caller's.
  // (Every copy back at the master's spacings.)
  edit(0.0f);
  {
    const display::ChangeDrawsDeferred deferred;
    ASSERT_EQ(notches::NotchGradingApply(S()), 0);
  }
  EXPECT_EQ(shot(), applied);
  EXPECT_NEAR(Along(g.copies[0].at(9)[0], 1, 9), 4, 1e-3);
  EXPECT_NE(redrawn(), applied);
  store::ScreenWindowSet(0);
  display::RubberPenSelect(-1, 0, 0);
  ui::WindowDestroy(window);
  disptest::DisplayStateReset();
}

}  // namespace
}  // namespace notchtest
