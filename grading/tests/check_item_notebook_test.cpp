// Item notebooks: the file read back by Python's struct from the offsets as
// written down (tests/oracle/records_reader.py notebook), pages and records
// added, refused when full, deleted and reordered by marks, and headers
// that are damaged or files that cannot be opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/device_settings.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/tests/check_item_test_support.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

namespace fs = std::filesystem;
using grading::CheckSheetNotebook;

using itemtest::Hex;

// Checks the item notebook on disk and through its own calls. The fixture drives
// CheckSheetNotebook with short helpers, and most tests close the book before PythonRead hands the
// file to a separate reader, so that the layout is not judged by the code that wrote it. A
// notebook must be opened before use and have a page before it takes records, and a page just
// added is the current one that receives them. Message boxes are caught in a list, which lets the
// tests tell a silent refusal from one the user is told about.
std::vector<std::string> PythonRead(const std::string& path) {
  return itemtest::NotebookRead(path);
}

// Holds one notebook for a test in a folder of its own. The helpers pass null for the arguments
// their mode does not need.
class NotebookTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    // The notebook's folder is pointed at the test folder, which is where Path looks for the
    // files.
    ASSERT_EQ(files::DeviceFolderSet(19, folder_), 0);
    // The box is answered with 1 at once and its text is kept, so no test waits for a user.
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.emplace_back(text);
      return 1;
    };
    input_.Install();
  }
  void TearDown() override {
    // The book is closed before the store behind it is taken down. Tests that closed it themselves
    // close it a second time here.
    CheckSheetNotebook(book_, grading::kNotebookClose, 0, 0, nullptr, nullptr, nullptr, nullptr);
    input_.Uninstall();
    WorkStoreTest::TearDown();
  }

  int16_t Page(const std::string& title) {
    // The title goes over as a bare pointer without a length, so it is padded with blanks to the
    // full 12 bytes, or cut to them.
    std::string t = title;
    t.resize(12, ' ');
    return CheckSheetNotebook(book_, grading::kNotebookAdd, grading::kNotebookPages, 0, nullptr,
                              nullptr, t.data(), nullptr);
  }
  int16_t Add(const std::string& name, const std::string& tag) {
    std::string n = name, t = tag;
    // A record is a name of 12 bytes and a tag of 8, 20 bytes together.
    n.resize(12, ' ');
    t.resize(8, ' ');
    return CheckSheetNotebook(book_, grading::kNotebookAdd, grading::kNotebookRecords, 0, n.data(),
                              t.data(), nullptr, nullptr);
  }
  int16_t Select(int16_t page) {
    char title[12];
    return CheckSheetNotebook(book_, grading::kNotebookSelectPage, grading::kNotebookPages, page,
                              nullptr, nullptr, title, nullptr);
  }
  // Reads records of the current page from 1 upwards until a call does not return 0. One letter of
  // each name is kept, so the tests that compare these lists use names that differ in their first
  // letter.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    char name[12], tag[8];
    for (int16_t n = 1; CheckSheetNotebook(book_, grading::kNotebookGet, grading::kNotebookRecords,
                                           n, name, tag, nullptr, nullptr) == 0;
         ++n)
      out.emplace_back(name, 1);
    return out;
  }
  void Close() {
    CheckSheetNotebook(book_, grading::kNotebookClose, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
  // Slot 2 is dist.ntb, the default name in Path, so tests that use both defaults look at the same
  // file.
  int16_t Open(int16_t slot = 2) {
    char title[12];
    return CheckSheetNotebook(book_, grading::kNotebookOpen, slot, 0, nullptr, nullptr, title,
                              nullptr);
  }
  std::string Path(const char* name = "dist.ntb") const { return folder_ + "/" + name; }

  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
  grading::CheckSheetNotebookFile book_;
};

TEST_F(NotebookTest, AFirstOpenCreatesTheZeroedHeaderOfTheSlotName) {
  struct Case {
    int16_t slot;
    const char* file;
  } cases[] = {{0, "input.ntb"}, {2, "dist.ntb"}, {6, "nuisro.ntb"}, {17, "vform.ntb"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Open(c.slot), grading::kNotebookCreated) << c.file;
    Close();
    // The reader works on the closed file, so the header is judged as it lies on disk.
    const std::vector<std::string> lines = PythonRead(Path(c.file));
    ASSERT_GE(lines.size(), 2u) << c.file;
    EXPECT_EQ(lines[0], "length 300");
    // The close writes the header back as it was.
    EXPECT_EQ(lines[1], "head 0 0 0 zero 1") << c.file;
    // The second open finds the file and returns 0 instead of kNotebookCreated.
    EXPECT_EQ(Open(c.slot), 0) << c.file;
    Close();
  }
  // A slot can also be refused: 8 fails, and it does so without a message.
  EXPECT_EQ(Open(8), grading::kNotebookFailed);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(NotebookTest, PagesAndRecordsLandAtTheirOffsets) {
  ASSERT_EQ(Open(), grading::kNotebookCreated);
  // No page yet: records have nowhere to go.
  EXPECT_EQ(Add("Waist", "W"), grading::kNotebookNoPage);
  ASSERT_EQ(Page("Skirt"), 0);
  ASSERT_EQ(Add("Waist", "W"), 0);
  ASSERT_EQ(Add("Hip", "H"), 0);
  ASSERT_EQ(Page("Jacket"), 0);
  ASSERT_EQ(Add("Back length", "BL"), 0);
  Close();
  const std::vector<std::string> lines = PythonRead(Path());
  const std::vector<std::string> expected = {
      "length " + std::to_string(300 + 600 + 20),
      "head 2 2 0 zero 1",
      "page 1 2 " + Hex("Skirt", 12),
      "record 1 1 " + Hex("Waist", 12) + " " + Hex("W", 8),
      "record 1 2 " + Hex("Hip", 12) + " " + Hex("H", 8),
      "page 2 1 " + Hex("Jacket", 12),
      "record 2 1 " + Hex("Back length", 12) + " " + Hex("BL", 8),
  };
  EXPECT_EQ(lines, expected);
  // Open again: the current page's title, its records, and the page view.
  char title[12];
  ASSERT_EQ(
      CheckSheetNotebook(book_, grading::kNotebookOpen, 2, 0, nullptr, nullptr, title, nullptr), 0);
  EXPECT_EQ(std::string(title, 12), "Jacket      ");
  EXPECT_EQ(Names(), std::vector<std::string>{"B"});
  EXPECT_EQ(CheckSheetNotebook(book_, grading::kNotebookGet, grading::kNotebookPages, 1, nullptr,
                               nullptr, title, nullptr),
            0);
  EXPECT_EQ(std::string(title, 12), "Skirt       ");
  // 0 and 3 lie just outside the two pages on either side.
  for (int16_t bad : {0, 3})
    EXPECT_EQ(CheckSheetNotebook(book_, grading::kNotebookGet, grading::kNotebookPages, bad,
                                 nullptr, nullptr, title, nullptr),
              grading::kNotebookMissing);
  // Selecting a page that does not exist gives kNotebookNoPage, while reading its title above
  // gives kNotebookMissing.
  EXPECT_EQ(Select(3), grading::kNotebookNoPage);
  EXPECT_EQ(Select(1), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"W", "H"}));
}

TEST_F(NotebookTest, AThirtyFirstRecordAndATwentyFirstPageAreRefused) {
  ASSERT_EQ(Open(), grading::kNotebookCreated);
  for (int g = 1; g <= 20; ++g) ASSERT_EQ(Page("P" + std::to_string(g)), 0);
  // The pages are added first, so the 30 records go to page 20, the last one added.
  for (int n = 1; n <= 30; ++n) ASSERT_EQ(Add("N" + std::to_string(n), "T"), 0);
  Close();
  const std::vector<std::string> before = PythonRead(Path());
  // Reopening must bring page 20 back as the current page, or the next record would find room
  // elsewhere.
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(Add("N31", "T"), grading::kNotebookFull);
  EXPECT_EQ(Page("P21"), grading::kNotebookFull);
  Close();
  // Two refusals give two boxes, one for the record and one for the page.
  EXPECT_EQ(boxes_, (std::vector<std::string>(2, "The page or the notebook is full.")));
  // A refused addition must leave the file's contents as they were.
  EXPECT_EQ(PythonRead(Path()), before);
  EXPECT_EQ(before[1], "head 20 20 0 zero 1");
  EXPECT_EQ(before.back(), "record 20 30 " + Hex("N30", 12) + " " + Hex("T", 8));
}

TEST_F(NotebookTest, DeletingPagesTwoAndThreeOfFourKeepsTheOthersWithTheirRecords) {
  ASSERT_EQ(Open(), grading::kNotebookCreated);
  for (int g = 1; g <= 4; ++g) {
    ASSERT_EQ(Page("P" + std::to_string(g)), 0);
    // Page g gets g records, so a page that moved can be told by its record count as well as its
    // title.
    for (int n = 1; n <= g; ++n)
      ASSERT_EQ(Add("R" + std::to_string(g) + std::to_string(n), "T" + std::to_string(g)), 0);
  }
  // A nonzero mark deletes whatever its value, so 1 and 2 both count. The entries behind the four
  // pages are zero.
  const int16_t marks[grading::kNotebookRecordsMax] = {0, 1, 2, 0};
  ASSERT_EQ(CheckSheetNotebook(book_, grading::kNotebookDeleteMarked, grading::kNotebookPages, 0,
                               nullptr, nullptr, nullptr, const_cast<int16_t*>(marks)),
            0);
  Close();
  const std::vector<std::string> lines = PythonRead(Path());
  ASSERT_GE(lines.size(), 2u);
  // Page 4 was current; with two pages left the current page has become 2.
  EXPECT_EQ(lines[1], "head 2 2 0 zero 1");
  const std::vector<std::string> pages(lines.begin() + 2, lines.end());
  std::vector<std::string> expected = {"page 1 1 " + Hex("P1", 12),
                                       "record 1 1 " + Hex("R11", 12) + " " + Hex("T1", 8),
                                       "page 2 4 " + Hex("P4", 12)};
  // The old page 4 must arrive at place 2 with its four records in their order.
  for (int n = 1; n <= 4; ++n)
    expected.push_back("record 2 " + std::to_string(n) + " " + Hex("R4" + std::to_string(n), 12) +
                       " " + Hex("T4", 8));
  EXPECT_EQ(pages, expected);
}

TEST_F(NotebookTest, MarkedRecordsAreDeletedOrMovedBehindThePick) {
  // The number is the record behind which the marked ones go, and the marks give their order. In
  // the first case B has mark 1, E has mark 2 and D is picked: A, C and D stay in place and B, E
  // follow. In the second, E has the lower mark and comes before B, both behind A. With number 0
  // the marked records go to the front.
  struct Case {
    const char* what;
    int16_t mode, number;
    std::vector<int16_t> marks;
    std::vector<std::string> order;
    int16_t result;
  } cases[] = {
      {"marks on B and E, D picked",
       grading::kNotebookMoveMarked,
       4,
       {0, 1, 0, 0, 2},
       {"A", "C", "D", "B", "E"},
       5},
      {"marks ordered E before B",
       grading::kNotebookMoveMarked,
       1,
       {0, 2, 0, 0, 1},
       {"A", "E", "B", "C", "D"},
       5},
      {"equal marks keep their order",
       grading::kNotebookMoveMarked,
       5,
       {1, 0, 1, 0, 0},
       {"B", "D", "E", "A", "C"},
       5},
      {"no pick: marked first",
       grading::kNotebookMoveMarked,
       0,
       {0, 0, 2, 1, 0},
       {"D", "C", "A", "B", "E"},
       5},
      {"B and D deleted", grading::kNotebookDeleteMarked, 0, {0, 1, 0, 1, 0}, {"A", "C", "E"}, 0},
      {"nothing marked",
       grading::kNotebookDeleteMarked,
       0,
       {0, 0, 0, 0, 0},
       {"A", "B", "C", "D", "E"},
       0},
  };
  for (const Case& c : cases) {
    // The file is removed so that each case starts from a new notebook with the same five records.
    fs::remove(Path());
    ASSERT_EQ(Open(), grading::kNotebookCreated);
    ASSERT_EQ(Page("Letters"), 0);
    // Name and tag get the same letter, which lets the check below see whether a tag was left
    // behind by its name.
    for (const char* n : {"A", "B", "C", "D", "E"}) ASSERT_EQ(Add(n, n), 0);
    std::vector<int16_t> marks = c.marks;
    // The marks are handed over without a length, so the array is filled up to a full page of
    // records.
    marks.resize(grading::kNotebookRecordsMax, 0);
    EXPECT_EQ(CheckSheetNotebook(book_, c.mode, grading::kNotebookRecords, c.number, nullptr,
                                 nullptr, nullptr, marks.data()),
              c.result)
        << c.what;
    EXPECT_EQ(Names(), c.order) << c.what;
    // Names and tags travel together.
    char name[12], tag[8];
    ASSERT_EQ(CheckSheetNotebook(book_, grading::kNotebookGet, grading::kNotebookRecords, 1, name,
                                 tag, nullptr, nullptr),
              0);
    EXPECT_EQ(name[0], tag[0]) << c.what;
    Close();
  }
}

// A header written by another program or damaged on disk: counts beyond
// the layout, a current page past the pages, a first row out of range.
TEST_F(NotebookTest, ADamagedHeaderIsBoundedAndNothingIsReadOrWrittenPastIt) {
  // A full-sized file, 300 + 20 * 600 = 12300 bytes, so the bounded counts still point at bytes
  // that exist.
  std::vector<uint8_t> bytes(300 + 600 * 20, 0);
  // Writes a 16-bit number with the low byte first: 999 goes in as e7 03.
  auto put = [&](size_t at, int16_t v) {
    bytes[at] = static_cast<uint8_t>(v & 0xff);
    bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
  };
  // The values at 0, 2 and 4 are the page count, the current page and the first row. They must
  // come back as 20, 1 and 0, and the record counts of 30000 from offset 20 on as 30.
  put(0, 999);
  put(2, 500);
  put(4, -7);
  for (int g = 0; g < 20; ++g) put(20 + 2 * static_cast<size_t>(g), 30000);
  {
    // The inner block closes the stream, so the bytes are on disk before the notebook is opened.
    std::ofstream out(Path(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // A damaged header is no failure: the open returns 0 and the values are bounded in memory.
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(grading::CheckSheetNotebookCount(book_, grading::kNotebookPages), 20);
  EXPECT_EQ(grading::CheckSheetNotebookCount(book_, grading::kNotebookRecords), 30);
  EXPECT_EQ(book_.header.firstRow, 0);
  // The walk must stop after 30 records although the file claims 30000.
  EXPECT_EQ(Names().size(), 30u);
  EXPECT_EQ(Page("More"), grading::kNotebookFull);
  EXPECT_EQ(Add("More", "M"), grading::kNotebookFull);
  Close();
  // The two refused additions and the close must not make the file longer.
  EXPECT_EQ(fs::file_size(Path()), bytes.size());
  const std::vector<std::string> lines = PythonRead(Path());
  ASSERT_GE(lines.size(), 2u);
  // The close writes the bounded values, so the damaged numbers are gone from the file.
  EXPECT_EQ(lines[1], "head 20 1 0 zero 1");
}

TEST_F(NotebookTest, ANotebookThatCannotBeOpenedIsNeitherReplacedNorRead) {
  // A folder in the notebook's place: the open fails for another reason
  // than a missing file, the user is told, and nothing is created over it.
  fs::create_directory(Path());
  EXPECT_EQ(Open(), grading::kNotebookFailed);
  EXPECT_EQ(boxes_, std::vector<std::string>{"The notebook cannot be opened."});
  EXPECT_TRUE(fs::is_directory(Path()));
  char name[12], tag[8];
  // After the failed open a read must report failure and not hand out a record.
  EXPECT_EQ(CheckSheetNotebook(book_, grading::kNotebookGet, grading::kNotebookRecords, 1, name,
                               tag, nullptr, nullptr),
            grading::kNotebookFailed);
}

}  // namespace
