// The area item list and preset files: their byte layout, the defaults of a
// missing file or of values out of range, and item codes that would name a
// file outside the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/area_items.h"
#include "files/device_settings.h"
#include "files/tests/device_folder_support.h"

namespace {

namespace fs = std::filesystem;
using namespace display;

// Runs every test on a temporary folder of its own, which SetUp creates and sets as the system
// folder and TearDown deletes. The tests write through the item functions, check the size or raw
// bytes of the file, and read it back into a second object, so a fault shared by writer and reader
// can still show up.
class AreaItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-items-XXXXXX";
    // mkdtemp writes the unique ending into its argument, so the pattern must be a writable array.
    data_ = ::mkdtemp(pattern);
    filestest::DeviceFolderPoint(files::kSystemFolder, data_.string());
  }
  void TearDown() override {
    files::DeviceSettingsReset();
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of TearDown.
    fs::remove_all(data_, ignored);
  }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(data_ / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }
  fs::path data_;
};

TEST_F(AreaItemsTest, TheItemListKeepsItsLayout) {
  AreaItemList list;
  EXPECT_EQ(AreaItemListIo(1, list), 1);  // missing: zeros, current 1
  EXPECT_EQ(list.current, 1);
  EXPECT_EQ(list.codes[0][0], 0);
  std::memcpy(list.codes[1], "SKIRT", 5);
  std::memcpy(list.texts[1], "Skirt, two pieces", 17);
  list.current = 2;
  ASSERT_EQ(AreaItemListIo(2, list), 0);
  const std::vector<uint8_t> b = Bytes("$$item.pnm");
  ASSERT_EQ(b.size(), 542u);
  // Row 1 of the codes starts at byte 10 and row 1 of the texts at byte 200, which fits 18 rows of
  // 10 and 20 bytes: 180 + 20 = 200, and 18 * 30 = 540 is where the current number follows.
  EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 15), "SKIRT");
  EXPECT_EQ(std::string(b.begin() + 200, b.begin() + 205), "Skirt");
  EXPECT_EQ(b[540], 2);
  AreaItemList back;
  ASSERT_EQ(AreaItemListIo(1, back), 0);
  EXPECT_EQ(back.current, 2);
  EXPECT_EQ(std::string(back.codes[1], 5), "SKIRT");
}

TEST_F(AreaItemsTest, PresetsReadBackWithDefaultsForValuesOutOfRange) {
  AreaItemPresets p;
  // A missing file is reported as -1, yet the presets are still usable afterwards, with number 2.
  EXPECT_EQ(AreaItemFileRead("JACKET", kItemCodeTrimmed, p), -1);
  EXPECT_EQ(p.number, 2);
  std::memcpy(p.names[0], "front   ", 8);
  p.number = 3;
  p.kind = 2;
  p.layer = 10;
  p.first = 16;
  ASSERT_EQ(AreaItemFileWrite("JACKET   ", kItemCodeTrimmed, p), 0);
  ASSERT_EQ(Bytes("JACKET.pnm").size(), 508u);
  AreaItemPresets back;
  // The word form ends at the first blank, so this code leads to the same JACKET.pnm that the
  // trimmed form wrote.
  ASSERT_EQ(AreaItemFileRead("JACKET ABC", kItemCodeWord, back), 0);
  EXPECT_EQ(std::string(back.names[0], 8), "front   ");
  EXPECT_EQ(back.number, 3);
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.layer, 10);
  EXPECT_EQ(back.first, 16);

  // Out of range: number 2, kind 1, layer 1, first page 1.
  const int16_t bad[4] = {10, 4, 0, 17};
  // Opening for both reading and writing keeps the existing content; opening for output alone
  // would truncate the file.
  std::fstream f(data_ / "JACKET.pnm", std::ios::in | std::ios::out | std::ios::binary);
  // The four numbers are the last 8 of the 508 bytes, in the order number, kind, layer, first.
  f.seekp(500);
  f.write(reinterpret_cast<const char*>(bad), sizeof bad);
  // Closing flushes the patch to disk before the next read opens the file.
  f.close();
  ASSERT_EQ(AreaItemFileRead("JACKET", kItemCodeTrimmed, back), 0);
  EXPECT_EQ(back.number, 2);
  EXPECT_EQ(back.kind, 1);
  EXPECT_EQ(back.layer, 1);
  EXPECT_EQ(back.first, 1);
}

TEST_F(AreaItemsTest, CodesThatNameNoPlainFileAreRefused) {
  struct {
    const char* code;
    AreaItemCodeForm form;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"SKIRT", kItemCodeTrimmed, "SKIRT"},
      {"SKIRT    X", kItemCodeTrimmed, "SKIRT"},  // the tenth byte is not read
      {"AB CD", kItemCodeWord, "AB"},
      {"ABCDEFGHIJ", kItemCodeWord, "ABCDEFGH"},
      {"../x", kItemCodeTrimmed, nullptr},
      {"a/b", kItemCodeTrimmed, nullptr},
      {"a\\b", kItemCodeTrimmed, nullptr},
      {"c:x", kItemCodeTrimmed, nullptr},
      {"..", kItemCodeWord, nullptr},
      {" SKIRT", kItemCodeWord, nullptr},  // a code beginning with a blank
      {"", kItemCodeTrimmed, nullptr},
  };
  for (auto& c : cases) {
    std::string name;
    EXPECT_EQ(AreaItemFileName(c.code, c.form, &name), c.name != nullptr) << c.code;
    if (c.name != nullptr) {
      EXPECT_EQ(name, c.name) << c.code;
    }
  }
  AreaItemPresets p;
  // A refused code gives -2, which keeps it apart from the -1 of a missing file.
  EXPECT_EQ(AreaItemFileWrite("../evil", kItemCodeTrimmed, p), -2);
  EXPECT_EQ(AreaItemFileRead("../evil", kItemCodeTrimmed, p), -2);
  // From the data folder, "../evil" would land in its parent, so that is where a stray file is
  // looked for.
  EXPECT_FALSE(fs::exists(data_.parent_path() / "evil.pnm"));
}

}  // namespace
