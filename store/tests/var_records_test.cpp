// The pattern-variable record and list control block, byte for byte, and
// the control block's fields that a damaged file gets corrected.
#include <gtest/gtest.h>

#include <cstring>

#include "store/files/le_codec.h"
#include "store/environment/var_records.h"

namespace {

TEST(VarRecords, AMeasuredRecordLiesAtItsOffsets) {
  store::VarRecord r;
  r.kind = store::kVarDistance;
  // The name is a field of ten bytes padded with blanks, with no terminating zero, so it is copied
  // and compared by length.
  std::memcpy(r.name, "WAIST     ", 10);
  r.autoModify = 1;
  r.baseValue = 12.5f;
  r.markState = 2;
  for (int k = 0; k < 6; ++k) r.links[k] = static_cast<int16_t>(100 + k);
  // The choices run 1, 2, 3, 1, 2, 3. The first and last of each group of six are checked below:
  // links at bytes 30 and 40, choices at 42 and 52.
  for (int k = 0; k < 6; ++k) r.choices[k] = static_cast<int16_t>(1 + k % 3);
  r.fixedPoint = 2;
  r.side = 3;
  r.direction = 4;
  uint8_t b[60] = {};
  // One function lists the fields for both directions. The writer and the reader passed to it walk
  // the same list, so a change to the layout changes both together.
  store::VarRecordFields(store::LeFieldWriter{b}, r);
  EXPECT_EQ(store::LeShortGet(b + 0), 2);
  EXPECT_EQ(std::memcmp(b + 2, "WAIST     ", 10), 0);
  EXPECT_EQ(store::LeShortGet(b + 12), 1);
  EXPECT_EQ(store::LeFloatGet(b + 14), 12.5f);
  for (int i = 18; i < 28; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(store::LeShortGet(b + 28), 2);
  EXPECT_EQ(store::LeShortGet(b + 30), 100);
  EXPECT_EQ(store::LeShortGet(b + 40), 105);
  EXPECT_EQ(store::LeShortGet(b + 42), 1);
  EXPECT_EQ(store::LeShortGet(b + 52), 3);
  EXPECT_EQ(store::LeShortGet(b + 54), 2);
  EXPECT_EQ(store::LeShortGet(b + 56), 3);
  EXPECT_EQ(store::LeShortGet(b + 58), 4);
  store::VarRecord back;
  store::VarRecordFields(store::LeFieldReader{b}, back);
  EXPECT_EQ(back.links[5], 105);
  EXPECT_EQ(back.side, 3);
}

TEST(VarRecords, AFormulaKeepsItsTextWhereTheLinksWouldBe) {
  store::VarRecord r;
  r.kind = store::kVarFormula;
  std::memset(r.text, ' ', 30);
  std::memcpy(r.text, "(A+B)/2", 7);
  // The text takes bytes 28 to 57, where a measured record keeps its mark state, links, choices,
  // fixed point and side. Only the direction at byte 58 is shared, so the 77 set here is not
  // written and reads back as the default 0.
  r.links[0] = 77;  // not a field of a formula: not written
  r.direction = 9;
  uint8_t b[60] = {};
  store::VarRecordFields(store::LeFieldWriter{b}, r);
  EXPECT_EQ(std::memcmp(b + 28, "(A+B)/2                       ", 30), 0);
  EXPECT_EQ(store::LeShortGet(b + 58), 9);
  store::VarRecord back;
  store::VarRecordFields(store::LeFieldReader{b}, back);
  EXPECT_EQ(back.links[0], 0);
  EXPECT_EQ(std::memcmp(back.text, r.text, 30), 0);
}

TEST(VarRecords, TheControlBlockIsCorrectedWhereItIsRead) {
  // The count is limited to 0 to 100, so 250 becomes 100 and -3 becomes 0. A current list outside
  // 1 to 3 becomes 1, a base size above 100 becomes 0, and a first row of 0 becomes 1.
  struct Case {
    const char* what;
    int16_t current, baseSize, firstRow, count;
    int16_t currentAfter, baseSizeAfter, firstRowAfter, countAfter;
  } cases[] = {
      {"in range", 3, 100, 7, 100, 3, 100, 7, 100}, {"count above 100", 1, 5, 1, 250, 1, 5, 1, 100},
      {"negative count", 1, 5, 1, -3, 1, 5, 1, 0},  {"list 0", 0, 5, 1, 1, 1, 5, 1, 1},
      {"list 4", 4, 5, 1, 1, 1, 5, 1, 1},           {"base size 101", 1, 101, 1, 1, 1, 0, 1, 1},
      {"base size 0", 1, 0, 1, 1, 1, 0, 1, 1},      {"first row 0", 1, 5, 0, 1, 1, 5, 1, 1},
  };
  for (const Case& c : cases) {
    uint8_t b[32] = {};
    store::LeShortPut(b + 0, 10001);
    store::LeShortPut(b + 2, 1);
    store::LeShortPut(b + 4, c.current);
    store::LeShortPut(b + 6, 1);
    store::LeShortPut(b + 8, c.baseSize);
    // Bytes 12 and 18 hold the entries with index 1 of the first-row and count arrays, which is
    // where the checks below look.
    store::LeShortPut(b + 12, c.firstRow);
    store::LeShortPut(b + 18, c.count);
    const store::VarListControl r = store::VarListControlRead(b);
    EXPECT_EQ(r.mark, 10001) << c.what;
    EXPECT_EQ(r.panelShown, 1) << c.what;
    EXPECT_EQ(r.difference, 1) << c.what;
    EXPECT_EQ(r.current, c.currentAfter) << c.what;
    EXPECT_EQ(r.baseSize, c.baseSizeAfter) << c.what;
    EXPECT_EQ(r.firstRow[1], c.firstRowAfter) << c.what;
    EXPECT_EQ(r.count[1], c.countAfter) << c.what;
    uint8_t out[32];
    // The pattern shows that the writer itself sets the reserved bytes 22 to 31 to zero and does
    // not rely on a cleared buffer.
    std::memset(out, 0xAB, sizeof out);
    store::VarListControlWrite(r, out);
    EXPECT_EQ(store::LeShortGet(out + 18), c.countAfter) << c.what;
    for (int i = 22; i < 32; ++i) EXPECT_EQ(out[i], 0) << c.what << " reserved " << i;
  }
}

}  // namespace
