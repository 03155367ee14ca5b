// Check-sheet data sets: the stream of a table read back by Python's struct
// from the offsets as written down, the empty table, a full table read back
// equal, and files that are refused with the table unchanged.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/handlers_register.h"
#include "grading/tests/check_item_test_support.h"
#include "store/tests/work_store_fixture.h"

namespace {

namespace fs = std::filesystem;
using grading::CheckSheet;
using grading::CheckSheetFileIo;
using grading::CheckSheetTable;

std::vector<std::string> PythonRead(const std::string& what, const std::string& path) {
  return itemtest::RecordsRead(what, path);
}

// Gives two lowercase digits per byte, the form in which the Python lines show names, tags and
// heads. Reading through uint8_t keeps a byte such as 0xff from being sign-extended and printed as
// ffffffff.
std::string Hex(const void* p, size_t n) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(p)[i]);
    out += two;
  }
  return out;
}

// The grading table and the item records are reached through global accessors and outlive a single
// test, so the fixture clears the table on both sides of each test.
class CheckSheetTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    grading::CheckSheetClear(grading::kGradingSheet);
  }
  void TearDown() override {
    grading::CheckSheetClear(grading::kGradingSheet);
    // Done here so that handlers registered by a test are taken back even when a failed ASSERT
    // leaves that test early.
    grading::HandlersRegister(false);
    WorkStoreTest::TearDown();
  }
  // 300 rows of kinds 0 to 6 in turn, 100 sizes.
  static void Full(CheckSheetTable& t) {
    // Clearing first also zeroes the name bytes behind the terminator, which are compared later
    // over all 12 bytes.
    t = CheckSheetTable{};
    std::memcpy(t.title, "Jacket 38   ", 12);
    t.itemCount = 300;
    t.sizeCount = 100;
    t.reserved = -3;
    for (int s = 0; s < 100; ++s) t.sizeFlags[s] = static_cast<int16_t>(s % 2);
    // The item records are one store apart from the table, so this fills them whichever table is
    // passed in.
    grading::CheckSheetItems& items = grading::CheckSheetItemRecords();
    for (int r = 0; r < 300; ++r) {
      // Integer division gives runs of rows: rows 0 to 42 are kind 0, row 43 (301 / 300) starts
      // kind 1, and rows 258 to 299 are kind 6.
      t.kinds[r] = static_cast<int16_t>(r * 7 / 300);
      t.computeFlags[r] = static_cast<int16_t>(r % 2);
      // Three digits written by hand: r is below 1000.
      const char digits[3] = {static_cast<char>('0' + r / 100),
                              static_cast<char>('0' + r / 10 % 10),
                              static_cast<char>('0' + r % 10)};
      std::memcpy(t.names[r], "name", 4);
      std::memcpy(t.names[r] + 4, digits, 3);
      t.names[r][7] = '\0';
      std::memcpy(t.tags[r], "T       ", 8);
      std::memcpy(t.tags[r] + 1, digits, 3);
      // Quarters are exact in a float, so the values can be compared as printed text and byte for
      // byte.
      for (int s = 0; s < 100; ++s) t.values[r][s] = static_cast<float>(r) + 0.25f * s;
      t.pitchBases[r] = 0.5f * r;
      t.pitchSteps[r] = static_cast<float>(-r);
      // The whole record is filled, beyond what its kind stores, so that the read-back can show
      // that only the head returns.
      for (int b = 0; b < grading::kCheckItemBytes; ++b)
        items.records[r][b] = static_cast<uint8_t>(r + b);
    }
  }
};

TEST_F(CheckSheetTest, AnEmptyTableIs22BytesInOnePage) {
  ASSERT_EQ(CheckSheetFileIo(grading::kSheetWrite, grading::kSheetCheck, folder_.c_str(), "empty"),
            0);
  const std::vector<uint8_t> bytes = FileBytes("empty.chk");
  ASSERT_EQ(bytes.size(), 512u);
  const std::vector<std::string> lines = PythonRead("sheet", "empty.chk");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "head 1 000000000000000000000000 0 0 0");
  // The 20 bytes of the head line (a 2-byte 1, the 12-byte title, three shorts) and 2 closing
  // bytes; the file itself is padded to 512.
  EXPECT_EQ(lines.back(), "stream 22");
}

TEST_F(CheckSheetTest, AFullTableMatchesTheOffsetsAndReadsBackEqual) {
  Full(CheckSheet(grading::kGradingSheet));
  ASSERT_EQ(CheckSheetFileIo(grading::kSheetWrite, grading::kSheetGrading, folder_.c_str(), "full"),
            0);
  const std::vector<std::string> lines = PythonRead("sheet", "full.grn");
  // Two lines come before the rows' own leading line, so row r stands at index r + 3, and one more
  // line precedes the closing stream line.
  ASSERT_EQ(lines.size(), 300u + 5u);
  // Stream: 20 + 200 + 32 x 300, values 400 x 300, heads by kind.
  int heads = 0;
  // Bytes of the item record stored for each kind; kinds 0 and 1 store none.
  const int bytes[7] = {0, 0, 22, 42, 32, 138, 736};
  for (int r = 0; r < 300; ++r) heads += bytes[r * 7 / 300];
  // Size flags take 100 x 2 bytes; a row takes 32: kind 2, compute flag 2, name 12, tag 8, pitch
  // base 4 and step 4. The heads add 43 x 234 + 42 x 736 = 40974, so the stream is 170796 bytes
  // and the file rounds up to 334 pages, 171008.
  const int stream = 20 + 200 + 32 * 300 + 400 * 300 + heads + 2;
  EXPECT_EQ(lines.back(), "stream " + std::to_string(stream));
  EXPECT_EQ(lines[0], "length " + std::to_string((stream + 511) / 512 * 512));
  EXPECT_EQ(lines[1], "head 1 " + Hex("Jacket 38   ", 12) + " 300 100 -3");
  const CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  // These rows are of kinds 0, 1, 3 and 6, so both an empty head and the longest one are compared.
  for (int r : {0, 50, 130, 299}) {
    std::ostringstream expect;
    expect << "row " << r + 1 << " " << t.kinds[r] << " " << t.computeFlags[r] << " "
           << Hex(t.names[r], 12) << " " << Hex(t.tags[r], 8) << " " << 0.5 * r << " " << -r << " ";
    std::ostringstream values;
    for (int s = 0; s < 100; ++s) values << (s ? "," : "") << r + 0.25 * s;
    const int head = bytes[t.kinds[r]];
    expect << values.str() << " " << head << " "
           << Hex(grading::CheckSheetItemRecords().records[r], static_cast<size_t>(head));
    EXPECT_EQ(lines[static_cast<size_t>(r) + 3], expect.str()) << "row " << r + 1;
  }
  // Copied before the clear because t refers to the live table, which the clear empties and the
  // read fills again.
  auto written = std::make_unique<CheckSheetTable>(t);
  auto items = std::make_unique<grading::CheckSheetItems>(grading::CheckSheetItemRecords());
  grading::CheckSheetClear(grading::kGradingSheet);
  ASSERT_EQ(CheckSheetFileIo(grading::kSheetRead, grading::kSheetGrading, folder_.c_str(), "full"),
            0);
  EXPECT_EQ(std::memcmp(&t, written.get(), sizeof t), 0);
  for (int r = 0; r < 300; ++r) {
    const int head = bytes[t.kinds[r]];
    ASSERT_EQ(std::memcmp(grading::CheckSheetItemRecords().records[r], items->records[r],
                          static_cast<size_t>(head)),
              0);
    for (int b = head; b < grading::kCheckItemBytes; ++b)
      ASSERT_EQ(grading::CheckSheetItemRecords().records[r][b], 0) << "behind the head";
  }
}

TEST_F(CheckSheetTest, RefusedFilesLeaveTheTableAsItWas) {
  Full(CheckSheet(grading::kGradingSheet));
  ASSERT_EQ(CheckSheetFileIo(grading::kSheetWrite, grading::kSheetGrading, folder_.c_str(), "good"),
            0);
  const std::vector<uint8_t> good = FileBytes("good.grn");
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> items301 = good;
  // The item count is a little-endian short at offset 14: 0x012d is 301, one more than the 300
  // rows written.
  items301[14] = 0x2d;  // 301
  items301[15] = 0x01;
  std::vector<uint8_t> sizes101 = good;
  // The count of 100 has a zero high byte, so changing the low byte alone makes 101.
  sizes101[16] = 101;
  std::vector<uint8_t> negative = good;
  // Only the high byte changes: 0x012c becomes 0xff2c, which is -212 as a signed short.
  negative[15] = 0xff;
  // Eight whole pages with an intact head that still promises 300 rows, so neither the counts nor
  // the page size gives the fault away.
  std::vector<uint8_t> shortFile(good.begin(), good.begin() + 4096);
  const Case cases[] = {
      {"301 items", items301},
      {"101 sizes", sizes101},
      {"a negative item count", negative},
      {"a file cut short", shortFile},
  };
  CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  // The table is made to differ from the files, which all derive from the good one; a refused read
  // that had already copied counts or values would show in the comparison.
  t.itemCount = 1;
  t.sizeCount = 1;
  t.values[0][0] = 42;
  auto before = std::make_unique<CheckSheetTable>(t);
  for (const Case& c : cases) {
    FileWrite("bad.grn", c.bytes);
    EXPECT_EQ(CheckSheetFileIo(grading::kSheetRead, grading::kSheetGrading, folder_.c_str(), "bad"),
              1)
        << c.label;
    EXPECT_EQ(std::memcmp(&t, before.get(), sizeof t), 0) << c.label;
  }
  EXPECT_EQ(
      CheckSheetFileIo(grading::kSheetRead, grading::kSheetGrading, folder_.c_str(), "missing"), 1);
  // Test mode answers with the same codes as a read: 0 for the file still on disk, 1 for one that
  // does not exist.
  EXPECT_EQ(CheckSheetFileIo(grading::kSheetTest, grading::kSheetGrading, folder_.c_str(), "good"),
            0);
  EXPECT_EQ(
      CheckSheetFileIo(grading::kSheetTest, grading::kSheetGrading, folder_.c_str(), "missing"), 1);
}

TEST_F(CheckSheetTest, FormulasReadTheGradingSheetByTag) {
  CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  t.itemCount = 3;
  t.sizeCount = 2;
  std::memcpy(t.tags[0], "A       ", 8);
  // Row 0 shares the tag A with row 2 and holds 0, so picking it would make A+1 give 1 instead of
  // 5.
  t.kinds[0] = 5;  // not a kind formulas read
  std::memcpy(t.tags[1], "w       ", 8);
  t.computeFlags[1] = 1;
  t.values[1][1] = 88;
  std::memcpy(t.tags[2], "A       ", 8);
  t.computeFlags[2] = 1;
  t.values[2][0] = 4;
  grading::HandlersRegister(true);
  float v = 0;
  // The tag is stored as a small w and found as W. The last argument is the size counted from 1,
  // so 2 reads values[1][1], and 88 / 2 is 44.
  ASSERT_EQ(formula::FormulaEvaluate("W/2", 3, &v, {formula::kFormulaNamesCheckSheet, 2}), 0);
  EXPECT_EQ(v, 44.0f);
  ASSERT_EQ(formula::FormulaEvaluate("A+1", 3, &v, {formula::kFormulaNamesCheckSheet, 1}), 0);
  EXPECT_EQ(v, 5.0f) << "the first item of kinds 0 to 3";
  formula::FormulaStateReset();
}

}  // namespace
