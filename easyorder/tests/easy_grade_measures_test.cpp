// The measurement items of easy-order grading: values loaded into a size's
// rule values and stored back (plain and as differences to the base size),
// the item code check, inserts into both tables, the pitch computation over
// the flagged sizes, the size order of the values, and the ".tan" data sets
// with their byte layout and the files that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "easyorder/run/easy_grade_check_sheet.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "files/size_settings.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"

namespace easyorder {
namespace {

namespace fs = std::filesystem;
using easyordertest::EasyGradeTest;
using grading::CheckSheetTable;

class Measures : public EasyGradeTest {
 protected:
  void SetUp() override {
    EasyGradeTest::SetUp();
    grading::CheckSheetClear(grading::kEasyOrderSheet);
    EasyGradeMirror() = CheckSheetTable{};
    Sizes(41, 45);  // positions 1 to 5 are sizes 41 to 45; the base size 43 is position 3
    store::DrawAttrsCurrent().size = 43;
  }
  void TearDown() override {
    grading::CheckSheetClear(grading::kEasyOrderSheet);
    EasyGradeMirror() = CheckSheetTable{};
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    display::SizeListBuild(0);
    EasyGradeTest::TearDown();
  }
  static void Sizes(int16_t first, int16_t last) {
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t = files::SizeCodeTable{};
    t.first = first;
    t.last = last;
    for (int s = first; s <= last; ++s) std::snprintf(t.names[s - 1], 6, "S%d", s);
    display::SizeListBuild(0);
  }
  // Adds an item through the insert as the item dialog does; its row.
  static int16_t Add(int16_t kind, const char* name, const char* code) {
    char n[12], c[8];
    std::memset(n, ' ', 12);
    std::memset(c, ' ', 8);
    std::memcpy(n, name, std::strlen(name));
    std::memcpy(c, code, std::strlen(code));
    std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
    int16_t mark = 1;
    EXPECT_EQ(EasyGradeItemOp(kItemInsert, &kind, &mark, n, c, record.data(), 0), kItemDone);
    for (int r = 0; r < grading::CheckSheet(grading::kEasyOrderSheet).itemCount; ++r)
      if (std::memcmp(grading::CheckSheet(grading::kEasyOrderSheet).tags[r], c, 8) == 0)
        return static_cast<int16_t>(r + 1);
    return 0;
  }
  static int16_t RuleRun(const std::string& line) {
    return EasyGradeRuleLineRun(line.data(), static_cast<int16_t>(line.size()));
  }
  static float& Value(int item, int size) {
    return grading::CheckSheet(grading::kEasyOrderSheet).values[item][size - 1];
  }
};

TEST_F(Measures, DifferenceItemsLoadTheirStepFromTheBaseAndAreNeverStored) {
  Add(0, "Waist", "W");
  Add(0, "Hip", "H");
  Value(0, 43) = 70;  // W at the base size: a difference item
  Value(0, 44) = 72;
  Value(1, 44) = 5;  // H has nothing at the base size: plain values
  EasyGradeDifferencesSet();
  EXPECT_EQ(EasyGradeStateGet().run.differences[0], 1);
  EXPECT_EQ(EasyGradeStateGet().run.differences[1], 0);
  EasyGradeMeasuresLoad(4);  // size 44
  EXPECT_FLOAT_EQ(EasyGradeStateGet().ruleValues[0], 2.0f);
  EXPECT_FLOAT_EQ(EasyGradeStateGet().ruleValues[1], 5.0f);
  EXPECT_STREQ(EasyGradeStateGet().variables[0].tag, "W");
  // The rules change both; only the plain item goes back.
  ASSERT_EQ(RuleRun("W = W + 10"), 0);
  ASSERT_EQ(RuleRun("H = 81"), 0);
  ASSERT_EQ(EasyGradeMeasuresStore(4), 0);
  EXPECT_FLOAT_EQ(Value(0, 43), 70);
  EXPECT_FLOAT_EQ(Value(0, 44), 72);
  EXPECT_FLOAT_EQ(Value(1, 44), 81);
  EXPECT_NE(EasyGradeTableRow(EasyGradeStateGet().variables[1], false).find("  81.00"),
            std::string::npos)
      << EasyGradeTableRow(EasyGradeStateGet().variables[1], false);
  // A position without a size loads and stores nothing.
  Value(1, 44) = 6;
  EXPECT_EQ(EasyGradeMeasuresStore(9), 1);
  EXPECT_FLOAT_EQ(Value(1, 44), 6);
}

TEST_F(Measures, CodesBeginWithALetterAndNeverWithPAndADigit) {
  const struct {
    const char* code;
    int16_t invalid;
  } cases[] = {{"W       ", 0}, {"WAIST   ", 0}, {"PA      ", 0}, {"P1      ", 1}, {"p9x     ", 1},
               {"1A      ", 1}, {"        ", 1}, {"P1234567", 1}, {"P       ", 0}, {"W-2     ", 0}};
  for (const auto& c : cases) EXPECT_EQ(MeasureCodeCheck(c.code), c.invalid) << c.code;
}

TEST_F(Measures, AnInsertGoesAfterItsKindInBothTablesWithItsValuesZero) {
  Add(2, "A", "A");
  Add(2, "B", "B");
  Add(4, "D", "D");
  Value(2, 41) = 9;  // D's value moves down with it
  EasyGradeMirror().values[2][40] = 9;
  EXPECT_EQ(Add(3, "C", "C"), 3);
  for (const CheckSheetTable* t :
       {&grading::CheckSheet(grading::kEasyOrderSheet), &EasyGradeMirror()}) {
    EXPECT_EQ(t->itemCount, 4);
    EXPECT_EQ(std::string(t->tags[2], 1), "C");
    EXPECT_EQ(t->kinds[2], 3);
    EXPECT_FLOAT_EQ(t->values[2][40], 0);
    EXPECT_FLOAT_EQ(t->values[3][40], 9);
  }
  // A code in use, a blank code and a full table are refused.
  int16_t kind = 0, mark = 0;
  char name[12] = {}, code[8] = {'A', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
  EXPECT_EQ(EasyGradeItemOp(kItemInsert, &kind, &mark, name, code, record.data(), 0),
            kItemCodeTaken);
  std::memset(code, ' ', 8);
  EXPECT_EQ(EasyGradeItemOp(kItemInsert, &kind, &mark, name, code, record.data(), 0),
            kItemCodeBlank);
  // Deleting closes the gap in both tables.
  EXPECT_EQ(EasyGradeItemOp(kItemDelete, &kind, &mark, name, code, record.data(), 1), kItemDone);
  EXPECT_EQ(EasyGradeMirror().itemCount, 3);
  EXPECT_EQ(std::string(EasyGradeMirror().tags[0], 1), "B");
  EXPECT_FLOAT_EQ(EasyGradeMirror().values[2][40], 9);
}

TEST_F(Measures, ReorderSortsByKindAndOrderNumber) {
  Add(1, "X", "X");
  Add(0, "Y", "Y");
  Add(0, "Z", "Z");
  // Rows are Y, Z (kind 0), X (kind 1); numbers give Z before Y.
  const int16_t numbers[3] = {2, 1, 1};
  EXPECT_EQ(EasyGradeItemsReorder(kReorderSort, numbers), 0);
  EXPECT_EQ(std::string(grading::CheckSheet(grading::kEasyOrderSheet).tags[0], 1), "Z");
  EXPECT_EQ(std::string(grading::CheckSheet(grading::kEasyOrderSheet).tags[1], 1), "Y");
  EXPECT_EQ(std::string(EasyGradeMirror().tags[2], 1), "X");
  const int16_t marked[3] = {1, 0, 1};
  EXPECT_EQ(EasyGradeItemsReorder(kReorderDelete, marked), 0);
  EXPECT_EQ(grading::CheckSheet(grading::kEasyOrderSheet).itemCount, 1);
  EXPECT_EQ(std::string(grading::CheckSheet(grading::kEasyOrderSheet).tags[0], 1), "Y");
}

TEST_F(Measures, PitchesStepOverTheFlaggedPositionsOnly) {
  Add(0, "Waist", "W");
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  t.pitchBases[0] = 80;
  t.pitchSteps[0] = 2;
  for (int p : {2, 3, 5}) t.sizeFlags[p - 1] = 1;
  Value(0, 1) = Value(0, 4) = 11;  // by list position: untouched
  const int16_t toggles[1] = {1};
  ASSERT_EQ(EasyGradePitchCompute(toggles), 0);  // the current size 43 is position 3
  EXPECT_FLOAT_EQ(Value(0, 3), 80);
  EXPECT_FLOAT_EQ(Value(0, 5), 82);
  EXPECT_FLOAT_EQ(Value(0, 2), 78);
  EXPECT_FLOAT_EQ(Value(0, 1), 11);
  EXPECT_FLOAT_EQ(Value(0, 4), 11);
  // A current size outside the list computes nothing.
  store::DrawAttrsCurrent().size = 60;
  t.pitchBases[0] = 1;
  EXPECT_EQ(EasyGradePitchCompute(toggles), 1);
  EXPECT_FLOAT_EQ(Value(0, 3), 80);
}

TEST_F(Measures, TheFlagFillReachesTheCurrentSizeFromBothEnds) {
  Sizes(1, 10);
  CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  t.sizeFlags[0] = t.sizeFlags[7] = 1;
  EasyGradeSizeFlagsFill(4);
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(t.sizeFlags[p - 1], p <= 8 ? 1 : 0) << p;
}

TEST_F(Measures, ValuesSwitchToListOrderAndBack) {
  // A list of sizes 41 to 45: position 2 is size 42.
  Add(0, "Waist", "W");
  Value(0, 42) = 66;
  ASSERT_EQ(EasyGradeSizeOrder(kOrderToList), 0);
  EXPECT_FLOAT_EQ(grading::CheckSheet(grading::kEasyOrderSheet).values[0][1], 66);
  EXPECT_FLOAT_EQ(EasyGradeMirror().values[0][41], 66);
  grading::CheckSheet(grading::kEasyOrderSheet).values[0][1] = 67;  // typed on the sheet
  ASSERT_EQ(EasyGradeSizeOrder(kOrderToSizes), 0);
  EXPECT_FLOAT_EQ(Value(0, 42), 67);
  EXPECT_FLOAT_EQ(grading::CheckSheet(grading::kEasyOrderSheet).values[0][1], 0);
  EasyGradeSizeNames names{};
  EXPECT_EQ(EasyGradeSizeNamesBuild(names), 0);
  std::string name = EasyGradeSizeName(names, 2);
  EXPECT_EQ(name.size(), 6u);
  EXPECT_NE(name.find("S42"), std::string::npos);
}

// The export takes every item, and a column per list position with a
// value (or the current size's), headed by the position's size name.
TEST_F(Measures, TheExportHasEveryItemAndTheListPositionsWithValues) {
  Add(0, "Waist", "W");
  Add(3, "Front", "F");
  EasyGradeSizeNames names{};
  ASSERT_EQ(EasyGradeSizeNamesBuild(names), 0);
  // By list position, as the sheet holds them: W at 1 and 5, F at 2; the
  // current size 43 is position 3.
  Value(0, 1) = 70;
  Value(0, 5) = 80.5f;
  Value(1, 2) = 5;
  Value(1, 4) = 0.00005f;  // too small to count
  std::remove("ZOR2EXCL.PRM");
  platform::ui::ScriptAppend("box OK\n");  // no converter beside the test
  EXPECT_EQ(EasyGradeSheetExport(names), 1);
  platform::ui::ScriptLogTake();
  std::ifstream in("ZOR2EXCL.PRM", std::ios::binary);
  std::map<std::string, std::string> cells;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq == std::string::npos || line.find(':') < eq) continue;
    std::string value = line.substr(eq + 1);
    while (!value.empty() && value.back() == ' ') value.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    cells[line.substr(0, eq)] = value;
  }
  const std::map<std::string, std::string> want = {
      {"B3", "Waist"},     {"C3", "W"},         {"B4", "Front"},    {"C4", "F"},
      {"D2", "S41"},       {"E2", "S42"},       {"F2", "S43"},      {"G2", "S45"},
      {"D3", "70.000000"}, {"G3", "80.500000"}, {"E4", "5.000000"}, {"F4", "0.000000"}};
  for (const auto& [ref, value] : want) EXPECT_EQ(cells[ref], value) << ref;
  EXPECT_EQ(cells.count("H2"), 0u) << "position 4 holds only 0.00005";
}

class DataSets : public Measures {
 protected:
  std::string Path(const char* name) const { return folder_ + "/" + name + ".tan"; }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static int16_t Short(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
  }
};

TEST_F(DataSets, AnEmptySetIsItsHeaderFlagsAndClosingShort) {
  grading::CheckSheet(grading::kEasyOrderSheet).sizeCount = 100;
  std::memcpy(grading::CheckSheet(grading::kEasyOrderSheet).title, "EMPTY       ", 12);
  grading::CheckSheet(grading::kEasyOrderSheet).sizeFlags[4] = 1;
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetWrite, 4, folder_.c_str(), "EMPTY"), 0);
  const std::vector<uint8_t> b = Bytes(Path("EMPTY"));
  ASSERT_GE(b.size(), 222u);
  EXPECT_EQ(Short(b, 0), 1);
  EXPECT_EQ(std::string(b.begin() + 2, b.begin() + 14), "EMPTY       ");
  EXPECT_EQ(Short(b, 14), 0);    // items
  EXPECT_EQ(Short(b, 16), 100);  // values per item
  EXPECT_EQ(Short(b, 20 + 2 * 4), 1);
  EXPECT_EQ(Short(b, 220), 0);  // the closing short
  EXPECT_FALSE(fs::exists(Path("$$egtan")));
  grading::CheckSheet(grading::kEasyOrderSheet).itemCount = 3;
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetRead, 4, folder_.c_str(), "EMPTY"), 0);
  EXPECT_EQ(grading::CheckSheet(grading::kEasyOrderSheet).itemCount, 0);
  EXPECT_EQ(EasyGradeMirror().sizeFlags[4], 1);
}

// The byte layout read by Python's struct from the offsets as the data set
// is described, not by our codec.
TEST_F(DataSets, PythonReadsTheLayoutOfASetWithTwoItems) {
  grading::CheckSheet(grading::kEasyOrderSheet).sizeCount = 100;
  std::memcpy(grading::CheckSheet(grading::kEasyOrderSheet).title, "COAT        ", 12);
  Add(0, "Waist", "W");
  Add(2, "Back", "BK");
  grading::CheckSheet(grading::kEasyOrderSheet).pitchBases[0] = 70;
  grading::CheckSheet(grading::kEasyOrderSheet).pitchSteps[0] = 2;
  Value(0, 43) = 70.5f;
  Value(1, 100) = -3;
  grading::CheckSheetItemRecords().records[1][21] = 0x5a;  // the last byte a kind-2 head keeps
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetWrite, 4, folder_.c_str(), "COAT"), 0);
  const std::string script = folder_ + "/read.py";
  std::ofstream(script) << R"(import struct, sys
b = open(sys.argv[1], 'rb').read()
marker, = struct.unpack_from('<h', b, 0)
name = b[2:14].decode()
n, m, cur = struct.unpack_from('<3h', b, 14)
o = 20
flags = struct.unpack_from('<%dh' % m, b, o); o += 2 * m
kinds = struct.unpack_from('<%dh' % n, b, o); o += 2 * n
marks = struct.unpack_from('<%dh' % n, b, o); o += 2 * n
names = [b[o + 12 * i:o + 12 * i + 12].decode() for i in range(n)]; o += 12 * n
codes = [b[o + 8 * i:o + 8 * i + 8].decode() for i in range(n)]; o += 8 * n
bases = struct.unpack_from('<%df' % n, b, o); o += 4 * n
pitches = struct.unpack_from('<%df' % n, b, o); o += 4 * n
heads = {2: 22, 3: 42, 4: 32, 5: 138, 6: 736}
rows = []
for i in range(n):
    v = struct.unpack_from('<%df' % m, b, o); o += 4 * m
    h = heads.get(kinds[i], 0)
    rows.append((v[42], v[99], b[o + h - 1] if h else None)); o += h
closing, = struct.unpack_from('<h', b, o)
print(marker, name, n, m, kinds, marks, [x.strip() for x in names], [c.strip() for c in codes],
      bases, pitches, rows, closing)
)";
  const std::string command = "python3 " + script + " " + Path("COAT") + " > " + folder_ + "/out";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(folder_ + "/out");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line,
            "1 COAT         2 100 (0, 2) (1, 1) ['Waist', 'Back'] ['W', 'BK'] (70.0, 0.0) (2.0, "
            "0.0) [(70.5, 0.0, None), (0.0, -3.0, 90)] 0");
}

TEST_F(DataSets, ShortOrOverlargeFilesLeaveTheTableAsItWas) {
  grading::CheckSheet(grading::kEasyOrderSheet).sizeCount = 100;
  Add(0, "Waist", "W");
  Add(2, "Back", "BK");
  Value(0, 43) = 70;
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetWrite, 4, folder_.c_str(), "GOOD"), 0);
  const std::vector<uint8_t> good = Bytes(Path("GOOD"));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"cut inside the values", {good.begin(), good.begin() + 400}});
  cases.push_back({"cut inside the header", {good.begin(), good.begin() + 10}});
  std::vector<uint8_t> many = good;
  many[14] = 0x2d, many[15] = 0x01;  // 301 items
  cases.push_back({"301 items", many});
  std::vector<uint8_t> wide = good;
  wide[16] = 101;  // 101 values an item
  cases.push_back({"101 values", wide});
  Value(0, 43) = 71;  // what is in memory now
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(Path("BAD"), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    EXPECT_EQ(EasyGradeDataSetIo(kDataSetRead, 4, folder_.c_str(), "BAD"), 1);
    EXPECT_EQ(grading::CheckSheet(grading::kEasyOrderSheet).itemCount, 2);
    EXPECT_FLOAT_EQ(Value(0, 43), 71);
  }
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetRead, 4, folder_.c_str(), "GOOD"), 0);
  EXPECT_FLOAT_EQ(Value(0, 43), 70);
  EXPECT_EQ(std::string(EasyGradeMirror().tags[1], 2), "BK");
}

// Seeded mutations of a good set: every read either takes a whole table
// within bounds or leaves the one in memory as it was.
TEST_F(DataSets, MutatedSetsAreReadWholeOrNotAtAll) {
  grading::CheckSheet(grading::kEasyOrderSheet).sizeCount = 100;
  Add(0, "Waist", "W");
  Add(6, "Seam", "NS");
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetWrite, 4, folder_.c_str(), "SEED"), 0);
  const std::vector<uint8_t> good = Bytes(Path("SEED"));
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = good;
    const int changes = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < changes; ++k) bytes[next() % 64] = static_cast<uint8_t>(next() >> 8);
    if (next() % 3 == 0) bytes.resize(next() % bytes.size());
    std::ofstream(Path("MUT"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    grading::CheckSheet(grading::kEasyOrderSheet).itemCount = 2;
    const CheckSheetTable before = grading::CheckSheet(grading::kEasyOrderSheet);
    if (EasyGradeDataSetIo(kDataSetRead, 4, folder_.c_str(), "MUT") != 0) {
      EXPECT_EQ(std::memcmp(&before, &grading::CheckSheet(grading::kEasyOrderSheet), sizeof before),
                0)
          << round;
    } else {
      EXPECT_GE(grading::CheckSheet(grading::kEasyOrderSheet).itemCount, 0);
      EXPECT_LE(grading::CheckSheet(grading::kEasyOrderSheet).itemCount, grading::kCheckItemsMax);
      EXPECT_LE(grading::CheckSheet(grading::kEasyOrderSheet).sizeCount, grading::kCheckSizesMax);
    }
  }
}

TEST_F(DataSets, AFailedWriteKeepsTheOldFile) {
  grading::CheckSheet(grading::kEasyOrderSheet).sizeCount = 100;
  Add(0, "Waist", "W");
  ASSERT_EQ(EasyGradeDataSetIo(kDataSetWrite, 4, folder_.c_str(), "KEEP"), 0);
  const std::vector<uint8_t> before = Bytes(Path("KEEP"));
  // The folder takes no new file: the write fails and says so.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  Value(0, 43) = 5;
  const int16_t r = EasyGradeDataSetIo(kDataSetWrite, 4, folder_.c_str(), "KEEP");
  fs::permissions(folder_, fs::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_EQ(r, 1);
  }
  if (r == 1) {
    EXPECT_EQ(Bytes(Path("KEEP")), before);
  }
  EXPECT_EQ(EasyGradeDataSetIo(kDataSetWrite, 4, (folder_ + "/none").c_str(), "KEEP"), 1);
}

}  // namespace
}  // namespace easyorder
