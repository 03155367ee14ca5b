// Shared by the library's tests: a scratch folder that is the current folder
// while a test runs, files written into it, and a white bitmap on a memory
// device context to draw on and read pixels from.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/folders.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"

namespace fringel_test {

namespace ui = platform::ui;

class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_ = cwd;
    std::string pattern = ::testing::TempDir() + "fringel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ui::ScriptReset();
  }
  void TearDown() override {
    ui::ScriptReset();
    platform::FoldersReset();
    EXPECT_EQ(chdir(saved_.c_str()), 0);
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }
  std::string Folder() const { return dir_ + "/"; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Folder() + name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Folder() + name); }

  std::string saved_;
  std::string dir_;
};

// A white bitmap of the given size selected into a memory context.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    dc_ = ui::MemoryDcCreate();
    bitmap_ = ui::BitmapCreate(width, height);
    old_ = ui::ObjectSelect(dc_, bitmap_);
    ui::FillRect(dc_, ui::Rect{0, 0, width, height},
                 ui::StockObjectGet(ui::StockObject::WhiteBrush));
  }
  ~Canvas() {
    ui::ObjectSelect(dc_, old_);
    ui::ObjectDelete(bitmap_);
    ui::DcDelete(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ui::Hdc Dc() const { return dc_; }
  ui::ColorRef At(int x, int y) const { return ui::PixelGet(dc_, x, y); }
  // How many pixels of the row (or column) hold the colour.
  int RowCount(int y, ui::ColorRef colour) const {
    int n = 0;
    for (int x = 0; x < width_; ++x) n += At(x, y) == colour;
    return n;
  }
  int Count(ui::ColorRef colour) const {
    int n = 0;
    for (int y = 0; y < height_; ++y) n += RowCount(y, colour);
    return n;
  }
  // Saved for review beside the other test output.
  void Save(const std::string& name) const { ui::BitmapSave(bitmap_, ::testing::TempDir() + name); }
  // How many pixels differ from the reviewed picture of that name in the
  // tests' data (-1 when it cannot be read); this drawing is saved too.
  int Differences(const std::string& reference) const {
    Save(reference);
    const ui::Hgdi picture = ui::PictureLoad(std::string(QUELMAR_TEST_DATA) + "/" + reference);
    if (picture == 0) return -1;
    Canvas expected(width_, height_);
    ui::PictureDraw(expected.Dc(), picture, ui::Rect{0, 0, width_, height_});
    ui::ObjectDelete(picture);
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += At(x, y) != expected.At(x, y);
    return n;
  }

 private:
  int width_, height_;
  ui::Hdc dc_ = 0;
  ui::Hgdi bitmap_ = 0, old_ = 0;
};

}  // namespace fringel_test
