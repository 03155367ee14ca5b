// Pictures of the drawing page: the working-copy names (each source keeps a
// copy of its own, a paste never overwrites another copy), opening a picture
// file through the dialog, and pasting the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "display/draw_attrs.h"
#include "files/device_settings.h"
#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "platform/paths.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "shell/commands/command_state.h"
#include "shell/highlight.h"
#include "shell/pages/page_draw.h"
#include "shell/pages/page_draw_internal.h"
#include "shell/startup.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Replaces the whole file if it exists. The folder must exist already; a failed write is not
// reported here and shows only in a later check.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// proves that the file is there.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the drawing page's picture passes on a fresh work store. Working copies go to "sys" and the
// pictures to open lie in "src", so a source and its copy never share a folder.
class PagePictures : public storetest::WorkStoreTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    CommandStateSwitch(0);
    HighlightReset();
    display::DrawAttrsReset();
    system_ = fs::path(folder_) / "sys";
    source_ = fs::path(folder_) / "src";
    fs::create_directories(system_);
    fs::create_directories(source_);
    // Drive folders that earlier tests mapped (and removed) would make this
    // test's work folder a drive path that can no longer be entered.
    platform::PathsReset();
    files::DeviceSettingsReset();
    filestest::DeviceFolderPoint(files::kSystemFolder, system_.string());
    filestest::DeviceFolderPoint(1, folder_);
    // A reference to the remembered folder, whose own drive and folder are handed back to the
    // switch. The opening test relies on this being folder_ when it checks the current path at its
    // end.
    files::FolderPair& home = files::WorkFolderRemembered();
    files::WorkFolderSwitch(1, home.drive, home.folder);
  }
  // Pairs the heap created in SetUp with its close and drops the folder mappings, which belong to
  // this test's folder alone. The base class's teardown comes last, as its setup came first.
  void TearDown() override {
    files::DeviceSettingsReset();
    files::WorkFolderReset();
    platform::PathsReset();
    CommandStateSwitch(0);
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }

  // Runs one pass with the box (0,0)-(10,10) already given and returns the pass's result: in these
  // tests 0 when a picture was stored, 1 when the pass was refused or cancelled.
  static int16_t Picture(int16_t group, int16_t item) {
    RunningCommand().resultMode = 1;
    page_draw::DrawPass p;
    p.triple = {1, group, item};
    // Both corners travel in the one value as a list; a single point here is refused, as
    // OpeningNeedsTheBoxAndTheSystemFolder checks.
    p.v[0] =
        store::ValueListCombine(geometry::PointValueMake(0, 0), geometry::PointValueMake(10, 10));
    return page_draw::PassRun(p);
  }

  // Counts by walking the element numbers up from 1. The walk ends at the first number that cannot
  // be read or has no positive kind, so elements behind a gap are not counted, nor any past number
  // 99.
  static int Stored(int16_t kind) {
    int count = 0;
    store::ElementScratchBuffers s;
    for (int16_t n = 1; n < 100; ++n) {
      int16_t k = 0;
      if (store::ElementGet(1, n, &k, s.attrs, s.extent, s.rec, s.aux) != 0 || k <= 0) break;
      if (k == kind) ++count;
    }
    return count;
  }

  fs::path system_, source_;
};

// The text before the first underscore gives way to "$temp": "a_b_c.emf" keeps "_b_c.emf". Without
// an underscore the whole name follows "$temp_". An empty result means refusal: nothing after the
// underscore, a remainder of "..", or a separator of either kind, which could lead out of the
// folder.
TEST_F(PagePictures, WorkingNamesOfOpenedFiles) {
  struct Case {
    const char* name;
    const char* working;
  } cases[] = {
      {"sample_a.bmp", "$temp_a.bmp"},
      {"photo.jpg", "$temp_photo.jpg"},
      {"$temp_x.bmp", "$temp_x.bmp"},
      {"a_b_c.emf", "$temp_b_c.emf"},
      {"x_", ""},
      {"../up.bmp", ""},
      {"sub/in.bmp", ""},
      {"win\\in.bmp", ""},
      {"", ""},
      {"a_..", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureWorkingName(c.name), c.working) << c.name;
}

TEST_F(PagePictures, EachSourceKeepsACopyOfItsOwn) {
  Write(system_ / "$temp_a.bmp", "first");
  Write(source_ / "same.bmp", "first");
  Write(source_ / "other.bmp", "second");
  const std::string folder = system_.string();
  EXPECT_EQ(PictureWorkingNameFree(folder, "$temp_a.bmp", (source_ / "same.bmp").string()),
            "$temp_a.bmp")
      << "the same picture uses its existing copy";
  EXPECT_EQ(PictureWorkingNameFree(folder, "$temp_a.bmp", (source_ / "other.bmp").string()),
            "$temp_a_1.bmp");
  // Number 1 now holds bytes that differ from other.bmp's "second", so the search has to go on to
  // number 2.
  Write(system_ / "$temp_a_1.bmp", "third");
  EXPECT_EQ(PictureWorkingNameFree(folder, "$temp_a.bmp", (source_ / "other.bmp").string()),
            "$temp_a_2.bmp");
  EXPECT_EQ(PictureWorkingNameFree(folder, "$temp_a.bmp", (system_ / "$temp_a.bmp").string()),
            "$temp_a.bmp")
      << "the copy itself";
}

TEST_F(PagePictures, ClipNamesTakeTheFirstFreeNumberAndNeverAnotherCopy) {
  const std::string folder = system_.string();
  Write(system_ / "$temp_clip0.bmp", "0");
  Write(system_ / "$temp_clip1.bmp", "1");
  EXPECT_EQ(PictureClipName(folder, ".bmp"), "$temp_clip2.bmp");
  EXPECT_EQ(PictureClipName(folder, ".jpg"), "$temp_clip0.jpg");
  // With 0 and 1 written above, this takes every number from 0 to 998.
  for (int n = 2; n < 999; ++n) Write(system_ / ("$temp_clip" + std::to_string(n) + ".bmp"), "x");
  EXPECT_EQ(PictureClipName(folder, ".bmp"), "") << "all taken: refused";
}

TEST_F(PagePictures, OpeningCopiesOncePerSourceAndStoresThePicture) {
  Write(source_ / "sample_a.bmp", "picture one");
  fs::create_directories(source_ / "b");
  Write(source_ / "b" / "other_a.bmp", "picture two");
  // The answers are used up in order, one dialog for each of the four Picture(9, 2) calls below.
  ASSERT_EQ(platform::ui::ScriptAppend("dialog " + (source_ / "sample_a.bmp").string() + "\n" +
                                       "dialog " + (source_ / "sample_a.bmp").string() + "\n" +
                                       "dialog " + (source_ / "b" / "other_a.bmp").string() + "\n" +
                                       "dialog cancel\n"),
            0);
  EXPECT_EQ(Picture(9, 2), 0);
  EXPECT_EQ(Read(system_ / "$temp_a.bmp"), "picture one");
  Write(system_ / "$temp_a.bmp", "picture one");  // same bytes, so it is not copied again
  // Taken after the rewrite, so only a copy made by the next opening could change it.
  const auto before = fs::last_write_time(system_ / "$temp_a.bmp");
  EXPECT_EQ(Picture(9, 2), 0);
  EXPECT_EQ(fs::last_write_time(system_ / "$temp_a.bmp"), before);
  // other_a.bmp also works out to "$temp_a.bmp", but its bytes differ, so it must get the numbered
  // name.
  EXPECT_EQ(Picture(9, 2), 0);
  EXPECT_EQ(Read(system_ / "$temp_a.bmp"), "picture one")
      << "another source does not take its copy";
  EXPECT_EQ(Read(system_ / "$temp_a_1.bmp"), "picture two");
  // Three elements on two copies: the first two openings share "$temp_a.bmp".
  EXPECT_EQ(Stored(store::kKindPictureBmp), 3);
  EXPECT_EQ(Picture(9, 2), 1) << "cancelled";
  EXPECT_EQ(fs::current_path(), fs::path(folder_)) << "back in the work folder";
  EXPECT_EQ(Picture(9, 3), 1) << "no such item";
}

TEST_F(PagePictures, OpeningNeedsTheBoxAndTheSystemFolder) {
  RunningCommand().resultMode = 1;
  page_draw::DrawPass p;
  p.triple = {1, 10, 2};
  p.v[0] = geometry::PointValueMake(0, 0);
  EXPECT_EQ(page_draw::PassRun(p), 1) << "one corner only";
  Write(source_ / "photo.jpg", "jpeg");
  // This folder is never created, so the working copy has nowhere to go, and the pass must fail
  // without leaving an element.
  filestest::DeviceFolderPoint(files::kSystemFolder, (fs::path(folder_) / "missing").string());
  ASSERT_EQ(platform::ui::ScriptAppend("dialog " + (source_ / "photo.jpg").string() + "\n"), 0);
  EXPECT_EQ(Picture(10, 2), 1);
  EXPECT_EQ(Stored(store::kKindPictureBmp + 1), 0);
}

TEST_F(PagePictures, PasteWritesTheNextFreeCopyAndRefusesWhenNoneIsFree) {
  const platform::ui::Hgdi bitmap = platform::ui::BitmapCreate(4, 4);
  ASSERT_NE(bitmap, 0u);
  ASSERT_EQ(platform::ui::ClipboardPicturePut(bitmap), 0);
  // The handle is gone before the paste, which therefore has to work from what the clipboard
  // holds.
  platform::ui::ObjectDelete(bitmap);
  Write(system_ / "$temp_clip0.bmp", "zero");
  Write(system_ / "$temp_clip1.bmp", "one");
  EXPECT_EQ(Picture(13, 2), 0);
  EXPECT_TRUE(fs::exists(system_ / "$temp_clip2.bmp"));
  EXPECT_EQ(Stored(store::kKindPictureBmp), 1);
  // Starts at 3 because the paste itself wrote number 2; after this no number up to 998 is free.
  for (int n = 3; n < 999; ++n)
    Write(system_ / ("$temp_clip" + std::to_string(n) + ".bmp"), "taken");
  EXPECT_EQ(Picture(13, 2), 1);
  EXPECT_EQ(Read(system_ / "$temp_clip998.bmp"), "taken") << "no copy is overwritten";
  // Still the one element of the first paste: the refused one stored nothing.
  EXPECT_EQ(Stored(store::kKindPictureBmp), 1);
}

}  // namespace
}  // namespace shell
