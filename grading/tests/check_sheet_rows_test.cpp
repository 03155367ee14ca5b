// Check-sheet rows, the element-name map, the measuring routines and the
// value computation on a small pattern: lines and an arc named alike in
// sizes 1 to 3, measured as the value loop measures them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "formula/formula.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_compute.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_measure.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/checksheet/check_sheet_screen.h"
#include "grading/handlers_register.h"
#include "grading/run/size_element_count.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

using geometry::PointF;
using grading::CheckSheet;
using grading::CheckSheetTable;

constexpr float kPi = 3.14159265358979f;

// Fixture for tests that work on the process-wide check sheet, size table, drawing attributes and
// macro state. SetUp brings these to a known start, the static helpers put elements and rows in,
// and message boxes end up in boxes_ instead of on the screen. Row numbers are 1-based as in the
// tested calls, while the table arrays are indexed from 0.
class CheckSheetRowsTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::HandlersRegister(true);
    // Sizes without names, whatever a test before named them: the messages
    // then give the size numbers.
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    // The range must be set after the reset above, which would wipe it. Sizes 1 to 10 are the
    // valid ones from here on; the difference test relies on size 11 lying outside.
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 10;
    t.groupWidth = 0;
    // The current size is 2, so a name written with a leading "$" is looked up in size 2, whatever
    // size the caller passes.
    store::DrawAttrsCurrent().size = 2;
    // Each box is answered with 1 at once and its text kept, so a test can check both the wording
    // and how many boxes came up.
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.emplace_back(text);
      return 1;
    };
    input_.Install();
  }
  // Runs even when an ASSERT ends a test early, so the sheet, the handlers, the formula state and
  // the macro mode do not leak into the next test. A macro mode left at 1 would silence the error
  // boxes there.
  void TearDown() override {
    input_.Uninstall();
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::HandlersRegister(false);
    formula::FormulaStateReset();
    store::MacroState().mode = 0;
    WorkValueTest::TearDown();
  }

  // Stores one element in the given size and returns its number. The record is cleared first, so
  // rec may list just the leading values; it must not exceed the 64 floats cleared here. Checks
  // use EXPECT because ASSERT cannot be used in a function that returns a value.
  static int16_t Stored(int16_t kind, const std::vector<float>& rec, int16_t size,
                        const char* name = nullptr) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    std::copy(rec.begin(), rec.end(), sc.rec);
    // The size comes first; the other attributes are the same for all test elements, so elements
    // differ by kind, record, size and name alone.
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    if (name != nullptr) {
      // Names are six bytes padded with blanks: "AB" becomes "AB" and four blanks. Names passed in
      // must therefore have at most six characters.
      char six[8] = {};
      std::memset(six, ' ', 6);
      std::memcpy(six, name, std::strlen(name));
      int16_t count = 0;
      display::ElementNameQuery(2, six, &n, 0, &count);
    }
    return n;
  }

  // Inserts a row of the kind with the tag; the row number (0 refused).
  static int16_t Insert(int16_t kind, const char* tag, int16_t compute = 1,
                        const uint8_t* record = nullptr) {
    char name[grading::kCheckNameBytes], eight[grading::kCheckTagBytes];
    uint8_t rec[grading::kCheckItemBytes] = {};
    int16_t flag = 0;
    // The template has to come first: it sets up name, tag and record for the kind, and the lines
    // below overwrite only what the test cares about.
    grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &flag, name, eight, rec);
    // The text goes in without its terminator and is cut at the field length, so the blanks behind
    // it stay: "NEW" ends up as "NEW" and five blanks in the tag.
    std::memcpy(name, tag, std::min<size_t>(std::strlen(tag), sizeof name));
    std::memcpy(eight, tag, std::min<size_t>(std::strlen(tag), sizeof eight));
    // Replaces the template's record as a whole, so the caller must pass a full kCheckItemBytes
    // bytes, not just the fields in use.
    if (record != nullptr) std::memcpy(rec, record, sizeof rec);
    int16_t row = 0;
    const int16_t r =
        grading::CheckSheetRowIo(grading::kRowInsert, &kind, &compute, name, eight, rec, &row);
    // A refusal comes back as the negated error code, so one result serves both cases: above 0 is
    // the row, and -kRowTagTaken, for instance, tells why nothing was inserted.
    return r == 0 ? row : static_cast<int16_t>(-r);
  }

  static std::vector<int16_t> Kinds() {
    const CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
    return std::vector<int16_t>(t.kinds, t.kinds + t.itemCount);
  }
  // Tags have no terminator, so the length of 8 is given explicitly and the result includes the
  // padding blanks.
  static std::string Tag(int row) {
    return std::string(CheckSheet(grading::kGradingSheet).tags[row - 1], 8);
  }
  // Sizes 1 to 3 in use.
  static void ThreeSizes() {
    // The flags are indexed by size less one, so flags 0 to 2 stand for sizes 1 to 3. The count is
    // set along with them.
    CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
    t.sizeCount = 3;
    for (int s = 0; s < 3; ++s) t.sizeFlags[s] = 1;
  }
  // Points into the live item records, which are kept apart from CheckSheetTable. Writing through
  // it changes the sheet, and the tests use it to see that records move and clear together with
  // their rows.
  static uint8_t* Record(int row) { return grading::CheckSheetItemRecords().records[row - 1]; }

  storetest::InputDouble input_;
  // Texts of the boxes in the order they came up. Tests clear it between steps when they count the
  // boxes of one step alone.
  std::vector<std::string> boxes_;
};

TEST_F(CheckSheetRowsTest, InsertsGoBehindTheirKindAndRefuseFullTablesAndTakenTags) {
  for (const auto& [kind, tag] : std::vector<std::pair<int16_t, const char*>>{
           {0, "A"}, {0, "B"}, {1, "C"}, {2, "D"}, {3, "E"}})
    ASSERT_GT(Insert(kind, tag), 0) << tag;
  // The kinds so far are 0, 0, 1, 2, 3. The new row of kind 2 goes behind row 4, the last of its
  // kind, so it becomes row 5 and the form row moves from 5 to 6.
  EXPECT_EQ(Insert(grading::kItemDist, "NEW"), 5);
  EXPECT_EQ(Kinds(), (std::vector<int16_t>{0, 0, 1, 2, 2, 3}));
  EXPECT_EQ(Tag(5), "NEW     ");
  EXPECT_EQ(CheckSheet(grading::kGradingSheet).values[4][0], 0.0f);
  // A blank tag, and a tag row 3 carries already (error 4).
  EXPECT_EQ(Insert(grading::kItemInput, " "), -grading::kRowTagBlank);
  EXPECT_TRUE(boxes_.empty());
  // "C" belongs to an entity row while the new row is an input row, so tags must differ across
  // kinds too. Unlike the blank tag, this refusal raises a box.
  EXPECT_EQ(Insert(grading::kItemInput, "C"), -grading::kRowTagTaken);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("C"), std::string::npos) << boxes_[0];
  EXPECT_EQ(CheckSheet(grading::kGradingSheet).itemCount, 6);
}

TEST_F(CheckSheetRowsTest, TheThreeHundredAndFirstRowIsRefusedWithTheTableUnchanged) {
  CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  for (int r = 0; r < 300; ++r) {
    const std::string tag = "T" + std::to_string(r);
    ASSERT_GT(Insert(grading::kItemInput, tag.c_str()), 0);
  }
  // A mark in the very last row: if the refused insert moved rows or cleared the end of the table,
  // the comparison below would catch it.
  t.values[299][4] = 7.0f;
  const auto before = std::make_unique<CheckSheetTable>(t);
  // "X" is a tag no row has, so the full table is the only reason left to refuse it.
  EXPECT_EQ(Insert(grading::kItemInput, "X"), -grading::kRowTableFull);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "The check sheet holds 300 items already.");
  EXPECT_EQ(std::memcmp(before.get(), &t, sizeof t), 0);
}

TEST_F(CheckSheetRowsTest, SetKeepsItsOwnTagRefusesAnothersAndDeleteClearsTheFreedRow) {
  for (const char* tag : {"A", "B", "C", "D", "E"}) Insert(grading::kItemInput, tag);
  CheckSheet(grading::kGradingSheet).values[2][1] = 4.5f;
  int16_t kind = 0, flag = 0, row = 3;
  char name[12], tag[8];
  uint8_t rec[grading::kCheckItemBytes];
  // Reads row 3 into the local fields, so the set below changes the name alone and passes the
  // row's own tag "C" back. That must not count as taken.
  grading::CheckSheetRowIo(grading::kRowGet, &kind, &flag, name, tag, rec, &row);
  std::memcpy(name, "Chest       ", 12);
  EXPECT_EQ(grading::CheckSheetRowIo(grading::kRowSet, &kind, &flag, name, tag, rec, &row), 0);
  EXPECT_EQ(std::string(CheckSheet(grading::kGradingSheet).names[2], 12), "Chest       ");
  EXPECT_EQ(CheckSheet(grading::kGradingSheet).values[2][1], 4.5f) << "values kept";
  // "E" is the tag of row 5. The refused set must leave row 3 as it was, hence the check on "C"
  // below.
  std::memcpy(tag, "E       ", 8);
  EXPECT_EQ(grading::CheckSheetRowIo(grading::kRowSet, &kind, &flag, name, tag, rec, &row),
            grading::kRowTagTaken);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Tag(3), "C       ");

  // The only row of a sheet deleted: count 0 and the row all zero.
  grading::CheckSheetClear(grading::kGradingSheet);
  uint8_t dist[grading::kCheckItemBytes] = {};
  int16_t k = grading::kItemDist;
  // A dist template has non-zero defaults, such as a factor of 1. With an all-zero record the
  // check that deletion clears the record would prove nothing.
  grading::CheckSheetItemTemplate(grading::kTemplateNew, &k, &flag, name, tag, dist);
  Insert(grading::kItemDist, "ONLY", 1, dist);
  CheckSheet(grading::kGradingSheet).values[0][0] = 3.0f;
  int16_t one = 1;
  EXPECT_EQ(grading::CheckSheetRowIo(grading::kRowDelete, &kind, &flag, name, tag, rec, &one), 0);
  const CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  EXPECT_EQ(t.itemCount, 0);
  // The or is 0 only if both fields are 0; before the deletion the kind was 2 and the compute flag
  // 1.
  EXPECT_EQ(t.kinds[0] | t.computeFlags[0], 0);
  // A freed row holds zero bytes, not blanks as an unused text field of a live row does.
  EXPECT_EQ(std::string(t.tags[0], 8), std::string(8, '\0'));
  EXPECT_EQ(t.values[0][0], 0.0f);
  const std::vector<uint8_t> zero(grading::kCheckItemBytes, 0);
  EXPECT_EQ(std::memcmp(Record(1), zero.data(), zero.size()), 0);
}

TEST_F(CheckSheetRowsTest, ArrangingSortsByKindThenNumberAndChangesMarkedRows) {
  struct Case {
    std::vector<int16_t> kinds, numbers;
    std::vector<std::string> tags;  // in the order expected
  };
  // In the first case the kinds 2, 0, 1 alone decide, giving R2, R3, R1 whatever the numbers. In
  // the second, R2 and R3 share number 1 and stay in that order, R1 follows with 3, and R4 comes
  // last because its kind 3 outweighs its number 1.
  const std::vector<Case> cases = {
      {{2, 0, 1}, {1, 2, 3}, {"R2", "R3", "R1"}},
      // Rows of one kind by their numbers; equal numbers keep their order.
      {{0, 0, 0, 3}, {3, 1, 1, 1}, {"R2", "R3", "R1", "R4"}},
  };
  for (const Case& c : cases) {
    grading::CheckSheetClear(grading::kGradingSheet);
    // Put in by hand in the given order (inserting would group them).
    CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
    t.itemCount = static_cast<int16_t>(c.kinds.size());
    std::memcpy(t.title, "Title", 5);
    for (size_t r = 0; r < c.kinds.size(); ++r) {
      t.kinds[r] = c.kinds[r];
      const std::string tag = "R" + std::to_string(r + 1);
      std::memset(t.tags[r], ' ', 8);
      std::memcpy(t.tags[r], tag.data(), tag.size());
      // The value and the first record byte both carry the row's original number, so after sorting
      // it can be seen whether they went along with the tag.
      t.values[r][0] = static_cast<float>(r + 1);
      Record(static_cast<int>(r + 1))[0] = static_cast<uint8_t>(r + 1);
    }
    // Sorting must reset this field but leave the title alone; both are checked below.
    t.reserved = 9;
    std::vector<int16_t> numbers = c.numbers;
    // The list is filled up to 300 entries, one for each row the table can hold, and not just for
    // the rows in use.
    numbers.resize(300, 0);
    EXPECT_EQ(grading::CheckSheetRowsArrange(grading::kArrangeSort, numbers.data()), 0);
    for (size_t r = 0; r < c.tags.size(); ++r) {
      const std::string want = c.tags[r] + std::string(8 - c.tags[r].size(), ' ');
      EXPECT_EQ(Tag(static_cast<int>(r + 1)), want) << r;
      const int from = std::stoi(c.tags[r].substr(1));
      EXPECT_EQ(t.values[r][0], static_cast<float>(from)) << "values travel";
      EXPECT_EQ(Record(static_cast<int>(r + 1))[0], from) << "records travel";
    }
    EXPECT_EQ(t.reserved, 0);
    EXPECT_EQ(std::string(t.title, 5), "Title");
  }
  // Marked rows: compute flag off, on, deleted (from the last up).
  std::vector<int16_t> marks(300, 0);
  // Marks rows 1 and 3 of the order left by the second case: R2, R3, R1, R4. The values 1 and 2
  // differ on purpose, since any non-zero mark counts here.
  marks[0] = 1;
  marks[2] = 2;
  CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  EXPECT_EQ(grading::CheckSheetRowsArrange(grading::kArrangeComputeOn, marks.data()), 0);
  EXPECT_EQ(std::vector<int16_t>(t.computeFlags, t.computeFlags + 4),
            (std::vector<int16_t>{1, 0, 1, 0}));
  // Removes R2 and R1. Going from the last row up keeps the marks valid: deleting row 1 first
  // would move R1 to row 2, and the mark on row 3 would then hit R4.
  EXPECT_EQ(grading::CheckSheetRowsArrange(grading::kArrangeDelete, marks.data()), 0);
  EXPECT_EQ(t.itemCount, 2);
  EXPECT_EQ(Tag(1), "R3      ");
  EXPECT_EQ(Tag(2), "R4      ");
  grading::CheckSheetClear(grading::kGradingSheet);
  // An empty sheet is answered with 1, even though rows are still marked.
  EXPECT_EQ(grading::CheckSheetRowsArrange(grading::kArrangeDelete, marks.data()), 1);
}

TEST_F(CheckSheetRowsTest, NamesAreFoundBySizeAndCurrentSizeAndNegatedWhenNotComputed) {
  const int16_t a1 = Stored(store::kKindLine, {0, 0, 1, 0}, 1, "AB");
  // An earlier "AB" in size 2 whose number is not kept: a lookup that returned the first match
  // instead of the later one would differ from a2.
  Stored(store::kKindLine, {0, 0, 2, 0}, 2, "AB");
  const int16_t a2 = Stored(store::kKindLine, {0, 0, 3, 0}, 2, "AB");
  const int16_t a7 = Stored(store::kKindLine, {0, 0, 7, 0}, 7, "AB");
  const int16_t c7 = Stored(store::kKindLine, {0, 0, 7, 0}, 7, "CD");
  Insert(grading::kItemInput, "IN");
  Insert(grading::kItemEntity, "AB");
  // Compute flag 0, so the map gives the element number of "CD" with a minus sign: still found,
  // but recognisable as not computed.
  Insert(grading::kItemEntity, "CD", 0);
  grading::CheckSheetNameMap map;
  // Built after both the elements and the rows are in place, as it draws on the two of them.
  grading::CheckSheetNameMapBuild(map);
  struct Case {
    const char* name;
    int16_t size;
    int16_t expected;
  };
  const Case cases[] = {
      {"$AB", 7, a2},  // the current size (2), the later of the two named alike
      {"AB", 7, a7},  {"AB", 1, a1}, {"AB", 3, 0}, {"CD", 7, static_cast<int16_t>(-c7)},
      {"A", 1, 0},    {"ABC", 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grading::CheckSheetNameMapFind(map, c.name, c.size), c.expected)
        << c.name << " " << c.size;
  // Rows by tag; the three reserved words are never row tags.
  EXPECT_EQ(grading::CheckSheetRowOfTag("CD      "), 3);
  for (const char* word : {"NAME", "CODE", "VALUES"}) {
    std::string tag = word;
    tag.resize(8, ' ');
    grading::CheckSheetClear(grading::kGradingSheet);
    CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
    t.itemCount = 1;
    // Written straight into the table, so the tag is certainly there and a result of 0 can only
    // come from the word being reserved.
    std::memcpy(t.tags[0], tag.data(), 8);
    EXPECT_EQ(grading::CheckSheetRowOfTag(tag.c_str()), 0) << word;
  }
}

TEST_F(CheckSheetRowsTest, ErrorsShowNothingWhileAMacroRunsAndSizesWithoutElementsAreTold) {
  store::MacroState().mode = 1;
  EXPECT_EQ(grading::CheckSheetError(grading::kErrorNameMissing, 1, "Chest", "CH", "XX"), 0);
  EXPECT_TRUE(boxes_.empty());
  store::MacroState().mode = 0;
  // Same error with no macro running: now the box appears and the result is 1. The "x" and "y"
  // behind the blanks must not show up in the message.
  EXPECT_EQ(grading::CheckSheetError(grading::kErrorNameMissing, 1, "Chest  x", "CH", "XX  y"), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Chest (CH) size 1: no element XX");
  // Sizes 1 and 3 hold elements, size 2 none: two found, error 3 for size 2.
  Stored(store::kKindLine, {0, 0, 1, 0}, 1);
  Stored(store::kKindLine, {0, 0, 1, 0}, 3);
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  Insert(grading::kItemInput, "IN");
  ThreeSizes();
  boxes_.clear();
  grading::CheckSheetNameMap map;
  // Selector 0 checks all sizes in use and returns how many hold elements; a size number, as with
  // 3 below, checks that size alone and returns 1 for it.
  EXPECT_EQ(grading::CheckSheetSizesCheck(0, counts, map), 2);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Size 2 has no elements.");
  EXPECT_EQ(grading::CheckSheetSizesCheck(3, counts, map), 1);
}

TEST_F(CheckSheetRowsTest, EndsNeighboursAndChainPoints) {
  // End selector: the end nearer the far point; equally far, the end point.
  PointF chosen{}, far{};
  // For the top end, (4, 3) lies nearer to a point far above than (0, 0) does; y grows upwards.
  // The end not chosen is returned in far.
  grading::EndsChoose(grading::kEndTop, {0, 0}, {4, 3}, chosen, far);
  EXPECT_EQ(chosen.x, 4.0f);
  grading::EndsChoose(grading::kEndLeft, {0, 0}, {4, 3}, chosen, far);
  EXPECT_EQ(chosen.x, 0.0f);
  grading::EndsChoose(grading::kEndTop, {-3, 5}, {3, 5}, chosen, far);
  EXPECT_EQ(chosen.x, 3.0f) << "equally far: the end point";
  EXPECT_EQ(far.x, -3.0f);
  // A closed chain of three edges in size 2.
  store::DrawAttrsCurrent().size = 2;
  // The triangle runs (0, 0), (10, 0), (10, 8) and back, so the last edge ends where the first
  // begins and neighbours can wrap round.
  const int16_t e1 = Stored(store::kKindLine, {0, 0, 10, 0}, 2, "E1");
  const int16_t e2 = Stored(store::kKindLine, {10, 0, 10, 8}, 2, "E2");
  const int16_t e3 = Stored(store::kKindLine, {10, 8, 0, 0}, 2, "E3");
  Insert(grading::kItemEntity, "E1");
  Insert(grading::kItemEntity, "E2");
  Insert(grading::kItemEntity, "E3");
  grading::CheckSheetNameMap map;
  grading::CheckSheetNameMapBuild(map);
  const grading::CheckSheetSeamChain chain = {3, {e1, e2, e3}};
  struct Case {
    const char* name;
    int16_t neighbour, selector;
    float distance;
    int16_t position;
    PointF point;
  };
  // Neighbour 0 is the named edge itself, 1 the one before, 2 the one after, and the result is the
  // position of the edge used. For "E3" with neighbour 2 that is edge 1: its left end is (0, 0),
  // and 4 along it gives (4, 0). "E2" starts from its bottom end (10, 0) and goes 3 up to (10, 3).
  const Case cases[] = {
      {"E1", 0, grading::kEndRight, 0.0f, 1, {10, 0}},
      {"E1", 1, grading::kEndBottom, 0.0f, 3, {0, 0}},  // before the first: the last
      {"E3", 2, grading::kEndLeft, 4.0f, 1, {4, 0}},    // after the last: the first
      {"E2", 0, grading::kEndBottom, 3.0f, 2, {10, 3}},
  };
  for (const Case& c : cases) {
    PointF p{};
    EXPECT_EQ(grading::CheckSheetChainPointFind(map, chain, 2, 0, c.name, c.neighbour, c.selector,
                                                c.distance, &p),
              c.position)
        << c.name;
    EXPECT_NEAR(p.x, c.point.x, 1e-4) << c.name;
    EXPECT_NEAR(p.y, c.point.y, 1e-4) << c.name;
  }
  // An unknown name gives 0. The four lookups before raised no box, so the single one counted
  // below is from here.
  EXPECT_EQ(grading::CheckSheetChainPointFind(map, chain, 2, 0, "XX", 0, 1, 0.0f, nullptr), 0);
  EXPECT_EQ(boxes_.size(), 1u) << "error 1 for the missing name";
}

TEST_F(CheckSheetRowsTest, ValuesOfEntityDistAndFormRowsInEverySize) {
  // "AB" a line 3-4-5 scaled by the size, "AR" a quarter circle of radius
  // 2 x size, "P" and "Q" short lines whose ends the dist rows measure.
  for (int16_t s = 1; s <= 3; ++s) {
    const float k = s;
    Stored(store::kKindLine, {0, 0, 3 * k, 4 * k}, s, "AB");
    Stored(store::kKindArc, {0, 0, 2 * k, 0, 90}, s, "AR");
    Stored(store::kKindLine, {1, 5, 1, 6}, s, "P");
    Stored(store::kKindLine, {1 + k, 5, 1 + 2 * k, 5}, s, "Q");
    Stored(store::kKindLine, {0, 0, 1, 0}, s, "NC");
  }
  // Counted after the elements are stored: the computation is given these counts and would not see
  // elements added later through them.
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  auto dist = [](int16_t mode, int16_t secondEnd) {
    std::vector<uint8_t> rec(grading::kCheckItemBytes, 0);
    grading::DistItem d;
    d.mode = mode;
    std::memcpy(d.first, "P     ", 6);
    std::memcpy(d.second, "Q     ", 6);
    d.firstEnd = grading::kEndBottom;
    d.secondEnd = secondEnd;
    // The factor multiplies the measured distance. In size 3, P's bottom end has x = 1 and Q's
    // right end x = 7, so the horizontal row holds 6 x 2 = 12.
    d.factor = 2.0f;
    grading::DistItemPut(d, rec.data());
    return rec;
  };
  auto form = [](const char* text) {
    std::vector<uint8_t> rec(grading::kCheckItemBytes, 0);
    grading::FormItem f;
    std::memset(f.formula, ' ', sizeof f.formula);
    std::memcpy(f.formula, text, std::strlen(text));
    grading::FormItemPut(f, rec.data());
    return rec;
  };
  Insert(grading::kItemInput, "IN");
  Insert(grading::kItemEntity, "AB");
  Insert(grading::kItemEntity, "AR");
  Insert(grading::kItemEntity, "P");
  Insert(grading::kItemEntity, "Q");
  Insert(grading::kItemEntity, "NC", 0);
  Insert(grading::kItemDist, "DH", 1, dist(grading::kDistHorizontal, grading::kEndRight).data());
  Insert(grading::kItemDist, "DV", 1, dist(grading::kDistVertical, grading::kEndLeft).data());
  Insert(grading::kItemDist, "DS", 1, dist(0, grading::kEndRight).data());
  // F1 uses a row that stands below it. Values are cleared before the run and filled from the top
  // down, so BELOW still reads 0 and F1 is just 2 x 5k, which is 30 in size 3.
  Insert(grading::kItemForm, "F1", 1, form("AB*2+BELOW").data());
  Insert(grading::kItemForm, "BELOW", 1, form("AB+1").data());
  // F2 stands below both rows it names, so it reads their finished values: in size 3, BELOW is 15
  // + 1 = 16 and IN is 12, together 28.
  Insert(grading::kItemForm, "F2", 1, form("BELOW+IN").data());
  ThreeSizes();
  CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  for (int s = 0; s < 3; ++s) {
    t.values[0][s] = 10.0f + s;  // typed
    t.values[5][s] = 99.0f;      // cleared though not computed
  }
  ASSERT_EQ(grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts), 0)
      << (boxes_.empty() ? "" : boxes_[0]);
  for (int s = 1; s <= 3; ++s) {
    const float k = s;
    const size_t z = static_cast<size_t>(s - 1);
    EXPECT_EQ(t.values[0][z], 9.0f + k) << "input untouched";
    EXPECT_NEAR(t.values[1][z], 5 * k, 1e-4);
    EXPECT_NEAR(t.values[2][z], 2 * k * kPi / 2, 1e-4) << "r theta";
    EXPECT_NEAR(t.values[3][z], 1.0f, 1e-5);
    EXPECT_NEAR(t.values[4][z], k, 1e-5);
    EXPECT_EQ(t.values[5][z], 0.0f) << "compute flag 0";
    // P's bottom end (1,5); Q's right end (1 + 2k, 5), left end (1 + k, 5).
    EXPECT_NEAR(t.values[6][z], 2 * (2 * k), 1e-4) << "horizontal";
    EXPECT_NEAR(t.values[7][z], 0.0f, 1e-6) << "vertical on one horizontal line";
    EXPECT_NEAR(t.values[8][z], 2 * (2 * k), 1e-4) << "straight";
    EXPECT_NEAR(t.values[9][z], 10 * k, 1e-4) << "a row below reads 0";
    EXPECT_NEAR(t.values[10][z], 5 * k + 1, 1e-4);
    EXPECT_NEAR(t.values[11][z], 5 * k + 1 + 9 + k, 1e-4) << "rows above read their values";
  }
  // One size alone leaves the others as they were.
  t.values[1][0] = 77.0f;
  ASSERT_EQ(grading::CheckSheetValuesCompute(2, counts), 0);
  EXPECT_EQ(t.values[1][0], 77.0f);
  EXPECT_NEAR(t.values[1][1], 10.0f, 1e-4);
  // Each computation reads the tags afresh: a tag typed in lower case is
  // found by its name, and a tag renamed is no longer found by the old one.
  std::memcpy(t.tags[10], "below   ", 8);
  ASSERT_EQ(grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts), 0);
  EXPECT_NEAR(t.values[11][2], 5 * 3 + 1 + 9 + 3, 1e-4);
  // Now no element is stored under "XB" and no row carries the tag "AB" that the formulas name, so
  // the computation must end with 1.
  std::memcpy(t.tags[1], "XB      ", 8);
  EXPECT_EQ(grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts), 1) << "AB is gone";
}

TEST_F(CheckSheetRowsTest, AMissingElementStopsTheComputationUnlessEverySizeGoesOn) {
  // "AB" is left out in size 2 alone. "CD" and "EF" do exist there, so size 2 counts as having
  // elements and the error concerns the name, not an empty size.
  Stored(store::kKindLine, {0, 0, 1, 0}, 1, "AB");
  Stored(store::kKindLine, {0, 0, 3, 0}, 3, "AB");
  Stored(store::kKindLine, {0, 0, 2, 0}, 2, "CD");
  for (int16_t s = 1; s <= 3; ++s) Stored(store::kKindLine, {0, 0, 4, 0}, s, "EF");
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  Insert(grading::kItemEntity, "AB");
  Insert(grading::kItemEntity, "EF");
  ThreeSizes();
  CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
  EXPECT_EQ(grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("size 2"), std::string::npos) << boxes_[0];
  EXPECT_NEAR(t.values[0][0], 1.0f, 1e-5);
  // "EF" is 0 even in size 1, where nothing is missing: the loop finishes all sizes of one row
  // before the next row, and it stopped at row 1, size 2.
  EXPECT_EQ(t.values[1][0], 0.0f) << "not reached before the stop";
  boxes_.clear();
  // In this mode the missing element still raises its box, but its value stays 0, the remaining
  // sizes and rows are computed, and the result is 0.
  EXPECT_EQ(grading::CheckSheetValuesCompute(grading::kComputeAllGoOn, counts), 0);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_NEAR(t.values[0][0], 1.0f, 1e-5);
  EXPECT_EQ(t.values[0][1], 0.0f);
  EXPECT_NEAR(t.values[0][2], 3.0f, 1e-5);
  for (int s = 0; s < 3; ++s) EXPECT_NEAR(t.values[1][s], 4.0f, 1e-5) << s;
  // No sheet size holds elements: 1 before anything is cleared.
  for (int16_t& f : t.sizeFlags) f = 0;
  // Only size 6 is in use now, and no element is stored in it. The 4.0 left from the run before
  // must survive the refused one.
  t.sizeFlags[5] = 1;
  t.sizeCount = 6;
  EXPECT_EQ(grading::CheckSheetValuesCompute(grading::kComputeAllSizes, counts), 1);
  EXPECT_NEAR(t.values[1][0], 4.0f, 1e-5);
}

TEST_F(CheckSheetRowsTest, DifferencesAreShownTowardsTheBaseSizeAndTypedBack) {
  std::vector<float> values(100, 0.0f), shown(100, 0.0f);
  values[3] = 10.0f;  // size 4
  values[4] = 12.0f;
  values[5] = 15.0f;
  values[6] = 15.0f;
  // With base size 5, that size shows its own value 12 and the others the difference to their
  // neighbour on the base's side: size 4 gives 10 - 12 = -2, size 6 gives 15 - 12 = 3, and size 3
  // gives 0 - 10 = -10. An equal neighbour, as for size 7, shows kNoDifference instead of 0.
  grading::CheckSheetDiffMode(grading::kDiffToShown, grading::kShowDifferences, 1, values.data(),
                              shown.data(), 5);
  EXPECT_EQ(shown[3], -2.0f);
  EXPECT_EQ(shown[4], 12.0f);
  EXPECT_EQ(shown[5], 3.0f);
  EXPECT_EQ(shown[6], grading::kNoDifference) << "no difference";
  EXPECT_EQ(shown[2], -10.0f);
  EXPECT_EQ(shown[10], 0.0f) << "outside the size range";
  // Typed back: 9999 stores no difference.
  shown[5] = 5.0f;
  shown[7] = grading::kNoDifference;
  // Works outwards from the base, since each size builds on the neighbour just restored: size 6
  // becomes 12 + 5 = 17, and sizes 7 and 8 take over 17. On the other side, size 4 is 12 - 2 = 10
  // again.
  grading::CheckSheetDiffMode(grading::kDiffToTable, grading::kShowDifferences, 1, values.data(),
                              shown.data(), 5);
  EXPECT_EQ(values[5], 17.0f);
  EXPECT_EQ(values[6], 17.0f);
  EXPECT_EQ(values[7], 17.0f);
  EXPECT_EQ(values[3], 10.0f);
  // Values mode copies the range as it is; a base outside it is the current size.
  std::vector<float> plain(100, 0.0f);
  grading::CheckSheetDiffMode(grading::kDiffToShown, grading::kShowValues, 1, values.data(),
                              plain.data(), 50);
  EXPECT_EQ(plain[5], 17.0f);
  // The display mode is kept in "$$sasun.par"; 1 when missing.
  EXPECT_EQ(grading::CheckSheetDiffMode(grading::kDiffModeRead, 0, 0, nullptr, nullptr, 0), 1);
  grading::CheckSheetDiffMode(grading::kDiffModeWrite, 2, 0, nullptr, nullptr, 0);
  EXPECT_EQ(grading::CheckSheetDiffMode(grading::kDiffModeRead, 0, 0, nullptr, nullptr, 0), 2);
}

TEST_F(CheckSheetRowsTest, FreshItemsGetTheDefaultsOfTheirKind) {
  uint8_t rec[grading::kCheckItemBytes];
  // Filled with a non-zero pattern, so a byte the template fails to set shows up as left over.
  std::memset(rec, 0x5A, sizeof rec);
  char name[12] = {}, tag[8] = {};
  // The kind is passed in and out: the request for a new kind must come back as an input item, and
  // the flag as 1.
  int16_t kind = grading::kItemNewKind, flag = 0;
  grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &flag, name, tag, rec);
  EXPECT_EQ(kind, grading::kItemInput);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(std::string(name, 12), std::string(12, ' '));
  // A seam item turned into a dist item keeps nothing of its width list.
  std::memset(rec, 0x5A, sizeof rec);
  kind = grading::kItemDist;
  grading::CheckSheetItemTemplate(grading::kTemplateKind, &kind, &flag, name, tag, rec);
  const grading::DistItem d = grading::DistItemGet(rec);
  EXPECT_EQ(d.mode, grading::kDistHorizontal);
  EXPECT_EQ(d.firstEnd, grading::kEndTop);
  EXPECT_EQ(d.secondEnd, grading::kEndTop);
  EXPECT_EQ(d.factor, 1.0f);
  // The dist fields checked above lie before byte 22; from there to the end the old pattern must
  // be gone. ASSERT stops at the first wrong byte instead of reporting each one.
  for (int b = 22; b < grading::kCheckItemBytes; ++b) ASSERT_EQ(rec[b], 0) << b;
  kind = grading::kItemNotch;
  grading::CheckSheetItemTemplate(grading::kTemplateKind, &kind, &flag, name, tag, rec);
  const grading::NotchItem n = grading::NotchItemGet(rec);
  EXPECT_EQ(n.seamEnds[2], grading::kEndBottom);
  EXPECT_EQ(n.parameters[0], 0.5f);
  EXPECT_EQ(n.style, 2);
  // Checks a raw byte besides the fields read through NotchItemGet, so the stored layout is pinned
  // down too, not only what the reader makes of it.
  EXPECT_EQ(rec[136], 2);
}

}  // namespace
