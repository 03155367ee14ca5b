// Enhanced metafiles made through the outside library's calls: the file is
// written whole under a temporary name and put in place only when complete,
// a failure leaves the old file as it was, and the clipboard gets the
// metafile and a picture.
#include "quarnel/emf_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ui/clipboard.h"
#include "platform/ui/gdi.h"
#include "platform/ui/metafile_emf.h"

namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

std::string Text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ui::Hdc Drawn(int width, int height) {
  const ui::Hdc dc = quarnel::DllImgEmfGetHDC(0, 0, 0, width, height);
  if (dc == 0) return 0;
  ui::MoveTo(dc, 1, 1);
  ui::LineTo(dc, width - 1, height - 1);
  return dc;
}

class EmfExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarnel-emf-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }
  fs::path folder_;
};

TEST_F(EmfExportTest, TheFileIsReplacedOnlyByAWholeNewOne) {
  const fs::path target = folder_ / "picture.emf";
  std::ofstream(target) << "old picture";
  ASSERT_EQ(quarnel::DllImgEmfCreate(0, Drawn(300, 200), target.string().c_str()), 0);
  const std::string emf = Text(target);
  ASSERT_GT(emf.size(), 108u);
  EXPECT_EQ(emf.substr(40, 4), std::string(" EMF"));
  EXPECT_FALSE(fs::exists(folder_ / "picture.emf.part"));

  // A folder that cannot be written: a failure, the old file kept.
  std::ofstream(target, std::ios::trunc) << "old picture";
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  if (::geteuid() != 0) {
    EXPECT_EQ(quarnel::DllImgEmfCreate(0, Drawn(300, 200), target.string().c_str()), 1);
    EXPECT_EQ(Text(target), "old picture");
  }
  fs::permissions(folder_, fs::perms::owner_all);
  // A folder that does not exist, and no context: failures.
  EXPECT_EQ(quarnel::DllImgEmfCreate(0, Drawn(30, 20), (folder_ / "none/p.emf").string().c_str()),
            1);
  EXPECT_EQ(quarnel::DllImgEmfCreate(0, 0, target.string().c_str()), 1);
  EXPECT_EQ(quarnel::DllImgEmfGetHDC(0, 0, 0, 0, 10), 0u);
}

TEST_F(EmfExportTest, TheClipboardHoldsTheMetafileAndAPicture) {
  ASSERT_EQ(quarnel::DllImgClipboardPutEmf(0, Drawn(120, 80)), 0);
  const std::string emf = ui::ClipboardEmfGet();
  ASSERT_GT(emf.size(), 108u);
  EXPECT_EQ(emf.substr(40, 4), std::string(" EMF"));
  ASSERT_TRUE(ui::ClipboardHasPicture());
  const ui::Hgdi picture = ui::ClipboardPictureGet();
  ASSERT_NE(picture, 0u);
  EXPECT_EQ(ui::PictureSize(picture).cx, 120);
  ui::ObjectDelete(picture);
}

}  // namespace
