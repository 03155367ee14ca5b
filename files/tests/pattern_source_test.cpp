// Finding a saved pattern (single file first) and the slot-2 file codes.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/pattern_info.h"
#include "files/pattern_source.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

// Each test starts with the pattern information reset and slot 1 prepared by the store fixture.
// The tests touch and look for files by bare name while the calls under test get folder_, so they
// rely on the working directory being that folder.
class PatternSource : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    files::PatternInfoReset();
  }
  void Touch(const std::string& name) { FileWrite(name, {1, 2, 3}); }
};

TEST_F(PatternSource, SingleFileIsPreferredOverTwoParts) {
  const struct {
    const char* what;
    std::vector<std::string> files;
    int16_t result;
    const char* extension;
    int16_t form;
  } cases[] = {
      {"both forms", {"coat.pan", "coat.pa1"}, 2, ".pan", 2},
      {"two-part only", {"coat.pa1", "coat.pa2"}, 1, ".pa1", 1},
      {"nothing", {}, 0, ".pan", 2},
  };
  // The files of the row before have to go first: a coat.pan left from the first row would win
  // over the two parts of the second, and the third expects an empty folder.
  for (const auto& c : cases) {
    for (const char* f : {"coat.pan", "coat.pa1", "coat.pa2"}) std::filesystem::remove(f);
    for (const std::string& f : c.files) Touch(f);
    // Filled with letters and no zero, so the string comparison holds only if the call itself
    // writes the four characters and the terminator, which together take all five bytes.
    char ext[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(files::PatternSourceFind(1, folder_.c_str(), "coat", ext), c.result) << c.what;
    EXPECT_STREQ(ext, c.extension) << c.what;
    // Both forms are set even when no file is found: the third row returns 0 and still leaves form
    // 2 with ".pan".
    EXPECT_EQ(files::SavedFileForm(), c.form) << c.what;
    EXPECT_EQ(files::CurrentFileForm(), c.form) << c.what;
  }
}

TEST_F(PatternSource, BlankNameIsAskedFor) {
  // The answer has to be queued before the call, because the box is shown from inside it.
  platform::ui::ScriptAppend("box OK");
  char ext[5];
  EXPECT_EQ(files::PatternSourceFind(1, folder_.c_str(), "", ext), -1);
  EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Pattern file"});
}

TEST_F(PatternSource, DeleteTakesTheSecondPartOfATwoPartFile) {
  for (const char* f : {"coat.pa1", "coat.pa2", "coat.pan", "suit.pan", "suit.pa2"}) Touch(f);
  // The extension is given in capitals while the files are in small letters, so the match must
  // ignore case. coat.pan shares the stem but is a file of its own and stays.
  EXPECT_EQ(files::PatternFilesOpenClose(files::kPatternDelete, folder_.c_str(), "coat", ".PA1"),
            0);
  EXPECT_FALSE(std::filesystem::exists("coat.pa1"));
  EXPECT_FALSE(std::filesystem::exists("coat.pa2"));
  EXPECT_TRUE(std::filesystem::exists("coat.pan"));
  EXPECT_EQ(files::PatternFilesOpenClose(files::kPatternDelete, folder_.c_str(), "suit", ".pan"),
            0);
  // Deleting a single file must leave a second part of the same name alone.
  EXPECT_TRUE(std::filesystem::exists("suit.pa2"));
  EXPECT_EQ(files::PatternFilesOpenClose(files::kPatternDelete, folder_.c_str(), "none", ".pan"),
            1);
}

TEST_F(PatternSource, CreateThenOpenUsesTheFormsAndClosesAnOpenSlot) {
  files::SavedFileForm() = 1;
  ASSERT_EQ(files::PatternFilesOpenClose(files::kPatternCreate, folder_.c_str(), "coat", nullptr),
            0);
  EXPECT_TRUE(std::filesystem::exists("coat.pa1"));
  EXPECT_TRUE(std::filesystem::exists("coat.pa2"));
  files::SavedFileForm() = 2;
  // Nothing closes slot 2 after the first create, so this call has to deal with a slot that may
  // still hold coat.
  ASSERT_EQ(files::PatternFilesOpenClose(files::kPatternCreate, folder_.c_str(), "suit", nullptr),
            0);
  EXPECT_TRUE(std::filesystem::exists("suit.pan"));
  EXPECT_EQ(files::PatternFilesOpenClose(files::kPatternClose, "", "", nullptr), 0);
  EXPECT_FALSE(store::WorkFileIsOpen(2));
  // Creating goes by SavedFileForm, opening by CurrentFileForm. The saved form is still 2 here, so
  // the two-file layout seen below can only come from this line.
  files::CurrentFileForm() = 1;
  ASSERT_EQ(files::PatternFilesOpenClose(files::kPatternOpen, folder_.c_str(), "coat", nullptr), 0);
  EXPECT_TRUE(store::WorkFileIsOpen(2));
  EXPECT_EQ(store::WorkFileSlot(2).layout, store::kLayoutTwoFiles);
  EXPECT_EQ(files::PatternFilesOpenClose(files::kPatternClose, "", "", nullptr), 0);
}

}  // namespace
