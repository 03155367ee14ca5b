// The chooser's listing of a template folder page by page, its paging
// limits, the names it refuses and its folder settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drafting/templates/curve_template_choose.h"
#include "files/device_settings.h"
#include "store/files/par_file.h"

namespace {

namespace fs = std::filesystem;

// Works in a folder of its own under the system's temporary folder. The process id in its name
// keeps test programs running at the same time out of each other's files.
class TemplateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("crvc-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The single letter written is no template content, so the listing tests rest on file names and
  // kinds alone.
  void Touch(const std::string& file) { std::ofstream(folder_ / file) << "x"; }
  std::string Folder() const { return folder_.string(); }
  fs::path folder_;
};

TEST_F(TemplateFolder, ListsTheTemplatesInPagesOf18WithoutTheirExtension) {
  // The leading zero makes name order follow number order: entries 1 to 20 are arm00 to arm19, and
  // neck comes last as entry 21.
  for (int k = 0; k < 20; ++k)
    Touch("arm" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".crv");
  Touch("neck.crv");
  Touch("notes.txt");
  fs::create_directories(folder_ / "sub.crv");
  int32_t total = 0;
  std::vector<std::string> page = drafting::CurveTemplateListPage(Folder().c_str(), "", 1, total);
  EXPECT_EQ(total, 21) << "the folder named .crv and the text file are no templates";
  ASSERT_EQ(page.size(), 18u);
  EXPECT_EQ(page.front(), "arm00");
  // 19 is the 1-based number of the first entry wanted, not a page number. Entries 19 to 21 are
  // arm18, arm19 and neck.
  page = drafting::CurveTemplateListPage(Folder().c_str(), "", 19, total);
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page.back(), "neck");
  page = drafting::CurveTemplateListPage(Folder().c_str(), "ne", 1, total);
  EXPECT_EQ(total, 1);
  // A filter that leads out of the folder lists the folder itself.
  page = drafting::CurveTemplateListPage(Folder().c_str(), "../arm", 1, total);
  EXPECT_EQ(total, 21);
}

TEST_F(TemplateFolder, AnEmptyFolderListsNothing) {
  // Starts at 5, so the 0 expected below must have been written by the call.
  int32_t total = 5;
  EXPECT_TRUE(drafting::CurveTemplateListPage(Folder().c_str(), "", 1, total).empty());
  EXPECT_EQ(total, 0);
}

// A page is 18 entries. From 19 of 40 a step forward gives 37, which exists; from 37 it would give
// 55, so 37 is kept. From 10 a step back would give -8, so the answer is 1.
TEST(ChooserPage, StaysWithinTheList) {
  struct Case {
    int32_t first, total;
    int direction;
    int32_t expected;
  } cases[] = {
      {1, 40, 1, 19},  {19, 40, 1, 37}, {37, 40, 1, 37},  // past the last page: kept
      {1, 18, 1, 1},   {19, 40, -1, 1}, {1, 40, -1, 1},   // before the first: the first
      {10, 40, -1, 1}, {1, 0, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(drafting::ChooserPage(c.first, c.total, c.direction), c.expected)
        << c.first << " of " << c.total << " by " << c.direction;
}

// Two dots are refused even inside a name, as in x..y, while a space and the empty name pass.
TEST(TemplateName, RefusesNamesThatLeadElsewhere) {
  for (const char* bad : {"../arm", "a/b", "a\\b", "c:arm", "..", "x..y"})
    EXPECT_FALSE(drafting::TemplateNameSafe(bad)) << bad;
  for (const char* good : {"arm", "neck line", "tmpcrvf", ""})
    EXPECT_TRUE(drafting::TemplateNameSafe(good)) << good;
}

TEST(TemplateFolderFile, OneTextOf80BytesDefaultingToTheDataFolder) {
  for (int16_t which : {1, 2}) {
    char path[store::kPathMax] = {};
    store::SettingsPathBuild(which == 1 ? "$scurve" : "$ruler", ".par", path);
    // Without the file the first read has to fall back to the data folder.
    fs::remove(path);
    char folder[drafting::kTemplateFolderBytes] = {};
    drafting::TemplateFolderRead(which, folder);
    EXPECT_EQ(std::string(folder), files::DataFolder());
    ASSERT_EQ(drafting::TemplateFolderWrite(which, "c:\\crv"), 0);
    // The size is fixed: a text of six characters still fills 80 bytes.
    EXPECT_EQ(fs::file_size(path), 80u);
    drafting::TemplateFolderRead(which, folder);
    EXPECT_EQ(std::string(folder), "c:\\crv");
    fs::remove(path);
  }
}

}  // namespace
