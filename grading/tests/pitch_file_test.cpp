// Pitch files: the temporary file of the work folder, storing, deleting and
// clearing records, saving and loading named files, and the list screen's
// go-to and apply-by-number answers. The bytes are read back with Python's
// struct from the layout as written down.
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
#include "files/file_ops.h"
#include "grading/files/pitch_file.h"
#include "grading/files/pitch_screen.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "grading/tests/check_item_test_support.h"
#include "store/environment/drawing_attributes.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

namespace fs = std::filesystem;
using grading::PitchFileIo;
using grading::PitchRecordStore;

// Asks the Python reader for the file as text lines: length, header, header rest, then one line
// for each used record. Empty records give no line, so a comparison with the whole vector also
// shows that no unexpected record is in use.
std::vector<std::string> PythonRead(const std::string& path) {
  return itemtest::RecordsRead("pitch", path);
}

// The pitch code keeps its open file and header between calls, so each test starts and ends with a
// reset. Stores go to the temporary file, named files lie in the data folder, and every message
// shown is caught in boxes_ for comparison.
class PitchFileTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    grading::PitchFileReset();
    // The work folder of the run: this test's own folder.
    files::DeviceFolderSet(files::kSystemFolder, fs::current_path().string());
    // A file left by an earlier run would bring its records into tests that expect an empty one.
    // Removing a file that does not exist is no error here.
    fs::remove(Temp());
    // This size is written into every stored record and comes back as "size 3" in the expected
    // lines.
    store::DrawAttrsCurrent().size = 3;
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return platform::ui::IDOK;
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::PitchFileReset();
    fs::remove(Temp());
    // "dir" is a folder with a folder inside, which a plain remove refuses with an exception,
    // hence remove_all. A test that saves under another name must add that name here.
    for (const char* n : {"coat", "short", "wide", "dir"}) fs::remove_all(Named(n));
    // Comes after the removals, which build their paths while the test's own folder is still set.
    files::DeviceFolderSet(files::kSystemFolder, "");
    WorkValueTest::TearDown();
  }
  static std::string Temp() { return platform::NativePath(grading::PitchTempPath()); }
  static std::string Folder() { return files::DataFolder(); }
  static std::string Named(const char* name) {
    return platform::NativePath(files::FilePathMake(Folder().c_str(), name, ".gpt"));
  }
  // The 200 amounts are two rows of 100, x first and then y, with sizes counted from 1. Size 3 is
  // therefore index 2 in the x row and 100 + 2 = 102 in the y row. Flags of 0 mark both as
  // amounts, and the texts stay blank.
  static int16_t StoreAmounts(int16_t n, float x3, float y3) {
    float amounts[200] = {};
    amounts[2] = x3;
    amounts[102] = y3;
    char texts[80];
    std::memset(texts, ' ', sizeof texts);
    const int16_t flags[2] = {0, 0};
    return PitchRecordStore(grading::kPitchStoreNew, n, amounts, texts, flags);
  }
  // The 80 characters are two blank-padded fields of 40, x at 0 and y at 40, without terminators.
  // Nothing bounds the copies, so neither formula may be longer than 40 characters. Flags of 1
  // mark both as formulas.
  static int16_t StoreFormulas(int16_t n, const char* x, const char* y) {
    float amounts[200] = {};
    char texts[80];
    std::memset(texts, ' ', sizeof texts);
    std::memcpy(texts, x, std::strlen(x));
    std::memcpy(texts + 40, y, std::strlen(y));
    const int16_t flags[2] = {1, 1};
    return PitchRecordStore(grading::kPitchStoreNew, n, amounts, texts, flags);
  }
  // A failed ASSERT leaves just this helper: the failure is reported, but the calling test goes on
  // with its next line.
  static void Open() {
    ASSERT_EQ(PitchFileIo(grading::kPitchOpen, nullptr, nullptr, 0, nullptr), 0);
  }
  static void Close() {
    ASSERT_EQ(PitchFileIo(grading::kPitchClose, nullptr, nullptr, 0, nullptr), 0);
  }

  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
};

TEST_F(PitchFileTest, NewTemporaryFileHasHeaderAndFiveHundredEmptyRecords) {
  Open();
  const grading::PitchList list = grading::PitchListBuild();
  EXPECT_TRUE(list.listed.empty());
  EXPECT_EQ(grading::PitchFirstFree(list), 1);
  Close();
  // The file has its full length before any record is stored; storing and clearing leave that
  // length unchanged.
  EXPECT_EQ(fs::file_size(Temp()), 402804u);
  EXPECT_EQ(
      PythonRead(Temp()),
      (std::vector<std::string>{"length 402804", "header 1 Pitch file 500 0 1", "headrest zero"}));
}

TEST_F(PitchFileTest, TemporaryFileStaysInTheWorkFolderWhateverFolderIsCurrent) {
  const fs::path elsewhere = fs::current_path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::current_path(elsewhere);
  Open();
  Close();
  // The current folder belongs to the whole process, and the next SetUp takes its work folder from
  // it, so it must be put back.
  fs::current_path(elsewhere.parent_path());
  EXPECT_TRUE(fs::exists(Temp()));
  EXPECT_FALSE(fs::exists(elsewhere / "$gptemp.gpt"));
}

TEST_F(PitchFileTest, RecordsStoredAsAmountsAndFormulasByteForByte) {
  // 1.5 and -0.25 are exact as floats, so they read back as the same text.
  ASSERT_EQ(StoreAmounts(3, 1.5f, -0.25f), 0);
  // The texts' lengths run up to their first blank.
  ASSERT_EQ(StoreFormulas(7, "W1*2 x", "H1/4"), 0);
  EXPECT_TRUE(boxes_.empty());
  // "W1*2 x" has its first blank after four characters, so its length is 4 although all six are
  // stored. "H1/4" ends at the padding and also counts 4. The header's last used record is 7,
  // while the empty records between give no lines.
  EXPECT_EQ(PythonRead(Temp()), (std::vector<std::string>{
                                    "length 402804", "header 1 Pitch file 500 7 1", "headrest zero",
                                    "record 3 amounts size 3 x 1.5 y -0.25",
                                    "record 7 formulas size 3 4 4 [W1*2 x" + std::string(34, ' ') +
                                        "] [H1/4" + std::string(36, ' ') + "] rest zero"}));
}

TEST_F(PitchFileTest, UsedRecordAndNumberAboveFiveHundredAreRefusedWithTheirLines) {
  ASSERT_EQ(StoreAmounts(4, 1.0f, 1.0f), 0);
  EXPECT_EQ(StoreAmounts(4, 2.0f, 2.0f), 1);
  // 500 is the highest number accepted, so 501 is the first one refused.
  EXPECT_EQ(StoreAmounts(501, 2.0f, 2.0f), 1);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Pitch records: That pitch record is used already",
                                              "Pitch records: The record number is above 500"}));
  // The first store stands.
  Open();
  grading::PitchRecord r;
  ASSERT_EQ(PitchFileIo(grading::kPitchRead, nullptr, nullptr, 4, &r), 0);
  EXPECT_FLOAT_EQ(r.amounts[2], 1.0f);
  // A read beyond the last used record answers 2 and leaves the buffer.
  r.size = 77;
  // Record 5 is a valid number below 500, but the last used record is 4. The 77 put into the
  // buffer shows whether the read touched it.
  EXPECT_EQ(PitchFileIo(grading::kPitchRead, nullptr, nullptr, 5, &r), grading::kPitchBeyond);
  EXPECT_EQ(r.size, 77);
  Close();
}

TEST_F(PitchFileTest, DeletingMarkedRecordsMovesLastUsedDownButNotBelowTheLastOne) {
  ASSERT_EQ(StoreAmounts(3, 1.0f, 0.0f), 0);
  ASSERT_EQ(StoreAmounts(7, 2.0f, 0.0f), 0);
  Open();
  grading::PitchList list = grading::PitchListBuild();
  ASSERT_EQ(list.listed, (std::vector<int16_t>{3, 7}));
  // Marks run parallel to the listed records: the second mark belongs to record 7, not to record
  // 2.
  list.marks = {0, 1};
  ASSERT_EQ(grading::PitchMarkedDelete(list), 0);
  EXPECT_EQ(grading::PitchTemp().header.lastUsed, 3);
  // The list is a snapshot and has to be built again after a delete before new marks are set.
  list = grading::PitchListBuild();
  list.marks = {1};
  ASSERT_EQ(grading::PitchMarkedDelete(list), 0);
  // Record 3 is now empty too, yet last used stays at 3: it came down from 7 to the remaining
  // record, but emptying the last one does not bring it to 0. Clearing all records does.
  EXPECT_EQ(grading::PitchTemp().header.lastUsed, 3);
  EXPECT_TRUE(grading::PitchListBuild().listed.empty());
  Close();
  EXPECT_EQ(PythonRead(Temp())[1], "header 1 Pitch file 500 3 1");
}

TEST_F(PitchFileTest, FirstFreeRecordIsTheLowestEmptyOne) {
  for (const int16_t n : {1, 2, 5, 6}) ASSERT_EQ(StoreAmounts(n, 1.0f, 1.0f), 0);
  Open();
  // The gap at 3 is taken before 7, the number after the last used record.
  EXPECT_EQ(grading::PitchFirstFree(grading::PitchListBuild()), 3);
  ASSERT_EQ(PitchFileIo(grading::kPitchClearAll, nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(grading::PitchFirstFree(grading::PitchListBuild()), 1);
  Close();
  EXPECT_EQ(
      PythonRead(Temp()),
      (std::vector<std::string>{"length 402804", "header 1 Pitch file 500 0 1", "headrest zero"}));
}

TEST_F(PitchFileTest, SaveAsAndLoadCarryRecordsAndTitle) {
  ASSERT_EQ(StoreAmounts(2, 0.5f, 0.75f), 0);
  Open();
  // The title is 12 characters padded with blanks and has no terminator. It is changed in the
  // header in memory, and the save writes it from there.
  std::memcpy(grading::PitchTemp().header.title, "Coat 2026   ", 12);
  ASSERT_EQ(PitchFileIo(grading::kPitchSaveAs, Folder().c_str(), "coat", 0, nullptr), 0);
  // Clearing between save and load makes sure that the record listed afterwards came from the
  // named file.
  ASSERT_EQ(PitchFileIo(grading::kPitchClearAll, nullptr, nullptr, 0, nullptr), 0);
  ASSERT_EQ(PitchFileIo(grading::kPitchLoad, Folder().c_str(), "coat", 0, nullptr), 0);
  EXPECT_EQ(grading::PitchListBuild().listed, (std::vector<int16_t>{2}));
  EXPECT_EQ(std::string(grading::PitchTemp().header.title, 12), "Coat 2026   ");
  Close();
  EXPECT_EQ(PythonRead(Named("coat")),
            (std::vector<std::string>{"length 402804", "header 1 Coat 2026 500 2 1",
                                      "headrest zero", "record 2 amounts size 3 x 0.5 y 0.75"}));
}

TEST_F(PitchFileTest, DamagedOrUnsafeFilesAreRefusedAndTheTemporaryStaysAsItWas) {
  ASSERT_EQ(StoreAmounts(1, 1.0f, 1.0f), 0);
  Open();
  std::ifstream before(Temp(), std::ios::binary);
  const std::string was((std::istreambuf_iterator<char>(before)), {});
  before.close();
  {
    std::ofstream shortFile(Named("short"), std::ios::binary);
    // One byte less than the full length is enough for a refusal.
    shortFile << std::string(402803, '\0');
  }
  {
    // Whole length, but a last used record above 500.
    std::string bytes(402804, '\0');
    // The last used record is stored low byte first at offset 16: 501 gives 245 and 1, and 1 * 256
    // + 245 = 501.
    bytes[16] = static_cast<char>(501 & 0xFF);
    bytes[17] = static_cast<char>(501 >> 8);
    std::ofstream wide(Named("wide"), std::ios::binary);
    wide << bytes;
  }
  EXPECT_EQ(PitchFileIo(grading::kPitchLoad, Folder().c_str(), "short", 0, nullptr),
            grading::kPitchFailed);
  EXPECT_EQ(PitchFileIo(grading::kPitchLoad, Folder().c_str(), "wide", 0, nullptr),
            grading::kPitchFailed);
  EXPECT_EQ(PitchFileIo(grading::kPitchLoad, Folder().c_str(), "missing", 0, nullptr),
            grading::kPitchFailed);
  // Names that leave the folder or are the temporary's own.
  EXPECT_EQ(PitchFileIo(grading::kPitchSaveAs, Folder().c_str(), "$gptemp", 0, nullptr),
            grading::kPitchRefused);
  EXPECT_EQ(PitchFileIo(grading::kPitchSaveAs, Folder().c_str(), "../up", 0, nullptr),
            grading::kPitchRefused);
  // A save over something that cannot be replaced fails and leaves it.
  fs::create_directories(Named("dir") + "/keep");
  EXPECT_EQ(PitchFileIo(grading::kPitchSaveAs, Folder().c_str(), "dir", 0, nullptr),
            grading::kPitchFailed);
  EXPECT_TRUE(fs::is_directory(Named("dir") + "/keep"));
  Close();
  std::ifstream after(Temp(), std::ios::binary);
  const std::string now((std::istreambuf_iterator<char>(after)), {});
  // Compared after closing, so that anything written by the refused calls or by the close itself
  // would show.
  EXPECT_EQ(now, was);
}

TEST_F(PitchFileTest, GoToAndApplyByNumberFollowTheList) {
  for (const int16_t n : {2, 9, 14}) ASSERT_EQ(StoreAmounts(n, 1.0f, 1.0f), 0);
  Open();
  grading::PitchList list = grading::PitchListBuild();
  std::vector<float> typed = {10};
  // Answers are taken from the front of typed, which the lambda sees by reference, so a later
  // assignment refills it. An empty handle once they run out ends the questions and keeps front()
  // off an empty vector.
  input_.number = [&](const char*, int16_t) {
    if (typed.empty()) return store::ValueHandle{};
    const float v = typed.front();
    typed.erase(typed.begin());
    return store::ValueNumberMake(v);
  };
  // The first listed record at or above 10 is 14, the third of the list.
  EXPECT_FALSE(grading::PitchScreenAct(list, grading::kPitchGoTo, 0));
  // firstListed is a position in the list counted from 1, not a record number.
  EXPECT_EQ(grading::PitchTemp().header.firstListed, 3);
  // A number not in the list is told and asked again; 0 ends.
  typed = {5, 0};
  EXPECT_FALSE(grading::PitchScreenAct(list, grading::kPitchApplyNumber, 0));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Pitch records: That record is not in the list"}));
  Close();
}

}  // namespace
