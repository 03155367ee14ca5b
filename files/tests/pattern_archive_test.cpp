// The attached-files archive inside a saved file: pictures and flagged side
// files go in, lhasa accepts the archive, and a reopened file gives them back
// in the data folder; a file without attachments carries length 0; a bad
// length is ignored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace fs = std::filesystem;

namespace {

// Builds a separate work, data and save folder for each test and runs the archive through its full
// path. SaveWithArchive packs listed pictures and flagged side files in the work folder, appends
// the archive to a saved pattern and hands back its position. Reopen then opens that pattern in
// slot 2, and extraction at the same position has to bring the files back to the data folder.
class PatternArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    store::WorkFilesReset();
    files::PatternArchiveReset();
    files::WorkFolderReset();
    files::DeviceSettingsReset();
    // Process number and test name keep runs side by side apart; whatever an earlier run left
    // under the same name is removed first.
    dir_ = fs::temp_directory_path() /
           ("pattern_archive_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    for (const char* sub : {"work", "data", "save"}) fs::create_directories(dir_ / sub);
    files::WorkFolder() = (dir_ / "work").string();
    filestest::DeviceFolderPoint(files::kSystemFolder, (dir_ / "data").string());
  }
  void TearDown() override {
    store::WorkFilesReset();
    files::PatternArchiveReset();
    files::WorkFolderReset();
    files::DeviceSettingsReset();
    platform::FilesReset();
    fs::remove_all(dir_);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read or packed at once.
  static void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Save() const { return (dir_ / "save").string(); }

  // Creates a one-file save in slot 2, runs the archive steps, and returns
  // where the archive's length field was written.
  void SaveWithArchive(const std::vector<std::string>& pictures, int16_t* page, int16_t* offset) {
    // The one-file layout is chosen before the file is created, since the creation depends on it.
    store::SecondFileKindIo(store::kLayoutOneFile);
    store::WorkFileEntriesAnnounce(0);
    ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileCreate, Save().c_str(), "coat"), 0);
    ASSERT_EQ(files::FileCompressRun(files::kArchiveStart, nullptr, 0, 0), 0);
    for (const std::string& p : pictures)
      files::FileCompressRun(files::kArchiveAdd, p.c_str(), 0, 0);
    files::FileCompressRun(files::kArchivePack, nullptr, 0, 0);
    int16_t size = 0;
    // The position must be asked for after packing but before the append: at that moment it is
    // where the length field is about to go.
    ASSERT_EQ(store::ElementRecordDecode(2, store::kRecordWhere, page, offset, &size, 0, nullptr,
                                         nullptr, nullptr),
              0);
    ASSERT_EQ(files::FileCompressRun(files::kArchiveAppend, nullptr, 0, 0), 0);
    ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileClose, "", ""), 0);
  }
  void Reopen() {
    // The layout is recorded ahead of the open, matching the one the file was saved with.
    store::WorkFileLayoutRecord(store::kLayoutOneFile);
    ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileOpen, Save().c_str(), "coat"), 0);
  }

  fs::path dir_;
};

TEST_F(PatternArchive, PicturesAndFlaggedSideFilesTravelWithTheFile) {
  const std::string picture(30000, 'p');
  Write(dir_ / "data" / "front.bmp", picture);
  Write(dir_ / "data" / "$$temp.grn", "grading rules");
  Write(dir_ / "data" / "$$temp.chk", "not flagged");
  // Flags select side files by index. The ".chk" file exists as well but has no flag set.
  files::SideFileFlags()[1] = 1;  // ".grn"
  files::SideFileFlags()[5] = 1;  // no extension: never taken
  int16_t page = 0, offset = 0;
  SaveWithArchive({files::DataFolder() + "\\front.bmp"}, &page, &offset);
  // The single quotes matter: without them the shell would replace "$$" in the archive's name with
  // its process number. Exit status 0 means that lhasa could read and verify the whole archive.
  EXPECT_EQ(std::system(("/usr/bin/lhasa t '" + (dir_ / "work" / "$$TEMPKELD.lzh").string() +
                         "' >/dev/null 2>&1")
                            .c_str()),
            0);

  // With the originals gone, the contents compared below can only have come out of the archive.
  fs::remove(dir_ / "data" / "front.bmp");
  fs::remove(dir_ / "data" / "$$temp.grn");
  Reopen();
  EXPECT_EQ(files::FileCompressRun(files::kArchiveExtract, nullptr, page, offset), 0);
  // Compared inside EXPECT_TRUE so that a mismatch does not print 30000 characters.
  EXPECT_TRUE(Read(dir_ / "data" / "front.bmp") == picture);
  EXPECT_EQ(Read(dir_ / "data" / "$$temp.grn"), "grading rules");
}

// A data folder that is the program's own (or the settings folder) takes
// nothing a pattern carries, whatever its names.
TEST_F(PatternArchive, NothingIsUnpackedIntoTheProgramsOwnFolders) {
  Write(dir_ / "data" / "front.bmp", "picture");
  int16_t page = 0, offset = 0;
  SaveWithArchive({files::DataFolder() + "\\front.bmp"}, &page, &offset);
  fs::remove(dir_ / "data" / "front.bmp");
  // The working folder is kept and put back at the end, so that starting the folders here cannot
  // affect later tests.
  const fs::path here = fs::current_path();
  // Makes the test's data folder the program's own one, after the archive was saved. An empty text
  // means the start succeeded.
  ASSERT_EQ(platform::FoldersStart((dir_ / "data").string(), (dir_ / "work").string(),
                                   (dir_ / "settings").string()),
            "");
  Reopen();
  // Status 2 reports a refusal, unlike 0 for files unpacked and 1 for nothing to unpack. The
  // refused name is kept for the caller to show.
  EXPECT_EQ(files::FileCompressRun(files::kArchiveExtract, nullptr, page, offset), 2);
  EXPECT_FALSE(fs::exists(dir_ / "data" / "front.bmp"));
  EXPECT_EQ(files::ArchiveUnpackLast().refused, std::vector<std::string>{"front.bmp"});
  platform::FoldersReset();
  fs::current_path(here);
}

TEST_F(PatternArchive, NoAttachmentsGiveLengthZeroWhichLoadingIgnores) {
  int16_t page = 0, offset = 0;
  SaveWithArchive({}, &page, &offset);
  Reopen();
  // Filled with 0xFF so that a zero length must have been read from the file.
  uint8_t length[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  int16_t aux[store::kElementAuxShorts] = {4};
  // The record call takes the position through pointers, so it gets copies and the extraction
  // below still has the original values.
  int16_t p = page, o = offset, size = 0;
  ASSERT_EQ(
      store::ElementRecordDecode(2, store::kRecordRead, &p, &o, &size, 0, nullptr, length, aux), 0);
  EXPECT_EQ(store::LeLongGet(length), 0);
  EXPECT_EQ(files::FileCompressRun(files::kArchiveExtract, nullptr, page, offset), 1);
}

TEST_F(PatternArchive, ListKeepsAtMost266PathsOfAtMost259Bytes) {
  ASSERT_EQ(files::FileCompressRun(files::kArchiveStart, nullptr, 0, 0), 0);
  EXPECT_EQ(files::FileCompressRun(files::kArchiveAdd, std::string(259, 'a').c_str(), 0, 0), 0);
  EXPECT_EQ(files::FileCompressRun(files::kArchiveAdd, std::string(260, 'a').c_str(), 0, 0), 1);
  // Starts at 1 because the path of 259 bytes already fills one place, while the one of 260 took
  // none. Repeated names each take a place of their own, so the list ends exactly full.
  for (int i = 1; i < files::kArchiveListMax; ++i)
    files::FileCompressRun(files::kArchiveAdd, "x.bmp", 0, 0);
  EXPECT_EQ(files::ArchiveListCount(), files::kArchiveListMax);
  EXPECT_EQ(files::FileCompressRun(files::kArchiveAdd, "one-too-many.bmp", 0, 0), 1);
}

}  // namespace
