// The parts of area naming that decide without the naming dialog: the texts
// found in an area, the proposal for a name in use and its form, the item
// list and its forms, and item codes that would name a file outside the
// data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/area_items.h"
#include "display/panels/panel_dialog.h"
#include "files/device_settings.h"
#include "files/tests/device_folder_support.h"
#include "platform/ui/script.h"
#include "shell/areas/area_naming.h"
#include "shell/commands/command_table.h"
#include "shell/tests/table_fixture.h"
#include "store/environment/drawing_attributes.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Texts(const std::vector<FoundText>& list) {
  std::vector<std::string> out;
  for (const FoundText& e : list) {
    std::string s(e.data(), e.size());
    s.erase(s.find_last_not_of(' ') + 1);
    out.push_back(s);
  }
  return out;
}

TEST(AreaFoundTexts, ListedOnceInClassOrder) {
  std::vector<FoundText> list;
  const std::vector<std::string> found = {
      "9A",       "front",      "\x83\x41\x83\x43",  // a double-byte text
      "+x",       "Back",       "front",             // a duplicate
      "front1",   "   ",        "",                  // blank and empty: not listed
      "12",       "LONGNAME99",                      // cut at 8 bytes
      "LONGNAME",                                    // equal to the cut one
  };
  for (const std::string& t : found)
    EXPECT_TRUE(AreaFoundTextAdd(list, t.data(), static_cast<int>(t.size())));
  AreaFoundTextsSort(list);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Back", "LONGNAME", "front", "front1",
                                                   "\x83\x41\x83\x43", "12", "9A", "+x"}));
}

TEST(AreaFoundTexts, ADoubleByteCharacterIsNeverCutInHalf) {
  std::vector<FoundText> list;
  const std::string t = "abcdefg\x83\x41";  // the 8th byte leads a double-byte character
  AreaFoundTextAdd(list, t.data(), static_cast<int>(t.size()));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::string(list[0].data(), 8), "abcdefg ");
}

TEST(AreaFoundTexts, TheListStopsAtAThousand) {
  std::vector<FoundText> list;
  int refused = 0;
  for (int k = 0; k < 1005; ++k) {
    const std::string t = "t" + std::to_string(k);
    refused += AreaFoundTextAdd(list, t.data(), static_cast<int>(t.size())) ? 0 : 1;
  }
  EXPECT_EQ(list.size(), static_cast<size_t>(kFoundTextsMax));
  EXPECT_EQ(refused, 5);
  // A text already listed is still no overrun.
  EXPECT_TRUE(AreaFoundTextAdd(list, "t1", 2));
}

class AreaNamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-naming-XXXXXX";
    data_ = ::mkdtemp(pattern);
    filestest::DeviceFolderPoint(files::kSystemFolder, data_.string());
    store::DrawingRecordsReset();
    display::PanelDialogScriptReset();
    // The messages of the build, for the texts the user reads.
    for (const char* ext : {".tbl", ".mes"})
      fs::copy_file(std::string(QUELMAR_BIN_DIR) + "/zive-venq" + ext,
                    table_.Path() + "/zive-venq" + ext);
    ASSERT_EQ(testing::TableOpen(), 0);
    platform::ui::ScriptLogTake();
  }
  void TearDown() override {
    CommandTableReset();
    platform::ui::ScriptReset();
    display::PanelDialogScriptReset();
    store::DrawingRecordsReset();
    files::DeviceSettingsReset();
    std::error_code ignored;
    fs::remove_all(data_, ignored);
  }

  static void AreasSet(const std::vector<std::string>& names) {
    store::AreaTable& t = store::AreaTableMain();
    t.count = static_cast<int16_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      std::memset(t.names[i], ' ', 12);
      std::memcpy(t.names[i], names[i].data(), std::min<size_t>(names[i].size(), 12));
      const float box[4] = {10.0f * static_cast<float>(i), 0, 10.0f * static_cast<float>(i) + 5, 5};
      std::copy(box, box + 4, t.boxes[i]);
    }
  }

  static int FormsRun(const char* name) {
    int n = 0;
    for (const std::vector<char>& f : display::PanelDialogLog())
      n += std::strcmp(f.data(), name) == 0;
    return n;
  }

  // The texts of the boxes shown since the last call.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") texts.push_back(e.text);
    return texts;
  }

  testing::TempFolder table_;
  fs::path data_;
};

TEST_F(AreaNamingTest, ProposalsTakeTheFirstFreeNumber) {
  struct {
    std::vector<std::string> areas;
    const char* name;
    const char* want;  // nullptr: all 99 in use
  } cases[] = {
      {{"frontpc", "other"}, "frontpc", "frontp01"},
      {{"frontpc", "frontp01:A2F", "frontp02"}, "frontpc", "frontp03"},
      {{"ab", "ab01"}, "ab", "ab02"},
      {{"abcde\x83\x41", "x"}, "abcde\x83\x41", "abcde01"},  // 6 would split the character
  };
  for (const auto& c : cases) {
    AreasSet(c.areas);
    char out[9] = {};
    ASSERT_TRUE(AreaNameProposal(-1, c.name, out)) << c.name;
    EXPECT_STREQ(out, c.want) << c.name;
  }
  std::vector<std::string> full = {"abcdef"};
  for (int k = 1; k <= 99; ++k)
    full.push_back("abcdef" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  AreasSet(full);
  char out[9] = {};
  EXPECT_FALSE(AreaNameProposal(-1, "abcdef", out));
}

TEST_F(AreaNamingTest, ANameInUseIsAnsweredByItsProposal) {
  AreasSet({"front:A2F", "back", "new"});
  char name[9] = "back    ";
  char result[9] = {};
  // Free names are accepted without a form, trimmed.
  char free[9] = "sleeve  ";
  EXPECT_EQ(AreaNameUnique(2, free, result), -1);
  EXPECT_STREQ(result, "sleeve");
  // The area's own name is no conflict.
  char own[9] = "new     ";
  EXPECT_EQ(AreaNameUnique(2, own, result), -1);
  EXPECT_EQ(FormsRun("sys$ryer"), 0);

  // In use: the form offers "back01"; OK takes it.
  display::PanelDialogScriptPush({"sys$ryer", 1, {}, {}});
  EXPECT_EQ(AreaNameUnique(2, name, result), -1);
  EXPECT_STREQ(result, "back01");
  EXPECT_EQ(FormsRun("sys$ryer"), 1);
  // Cancel gives the conflicting area's index.
  std::memcpy(name, "front   ", 8);
  display::PanelDialogScriptPush({"sys$ryer", 2, {}, {}});
  EXPECT_EQ(AreaNameUnique(2, name, result), 0);
}

TEST_F(AreaNamingTest, AllProposalsInUseRefuseWithoutAForm) {
  std::vector<std::string> names = {"abcdef"};
  for (int k = 1; k <= 99; ++k)
    names.push_back("abcdef" + std::string(k < 10 ? "0" : "") + std::to_string(k));
  names.push_back("mine");
  AreasSet(names);
  char name[9] = "abcdef  ";
  char result[9] = {};
  EXPECT_EQ(AreaNameUnique(100, name, result), 0);
  EXPECT_EQ(FormsRun("sys$ryer"), 0);
}

TEST_F(AreaNamingTest, WithoutAnItemListNothingCanBeChosenButTheListCanBeEdited) {
  char code[10] = {}, text[20] = {};
  EXPECT_EQ(AreaItemChoose(2, code, text), 1);
  EXPECT_EQ(FormsRun("sys$rypg"), 0);
  // Editing the list (closed at once) writes it.
  display::PanelDialogScriptPush({"sys$ryps", 15, {}, {}});
  EXPECT_EQ(AreaItemChoose(3, code, text), 0);
  EXPECT_TRUE(fs::exists(data_ / "$$item.pnm"));
  // Now it can be chosen from: the fourth row's text makes item 4 current.
  display::AreaItemList list;
  ASSERT_EQ(display::AreaItemListIo(1, list), 0);
  std::memcpy(list.codes[3], "SKIRT", 5);
  std::memcpy(list.texts[3], "Skirt", 5);
  ASSERT_EQ(display::AreaItemListIo(2, list), 0);
  display::PanelDialogScriptPush({"sys$rypg", 10, {}, {}});
  EXPECT_EQ(AreaItemChoose(2, code, text), 0);
  EXPECT_EQ(std::string(code, 5), "SKIRT");
  ASSERT_EQ(display::AreaItemListIo(1, list), 0);
  EXPECT_EQ(list.current, 4);
  // The form closed: nothing chosen.
  display::PanelDialogScriptPush({"sys$rypg", 15, {}, {}});
  EXPECT_EQ(AreaItemChoose(2, code, text), 1);
}

// A form that cannot be opened ends the dialog (after its box) instead of
// showing it again for ever.
TEST_F(AreaNamingTest, AMissingFormEndsTheDialog) {
  ASSERT_EQ(platform::ui::ScriptAppend("box OK\nbox OK\n"), 0);
  char code[10] = {}, text[20] = {};
  EXPECT_EQ(AreaItemChoose(3, code, text), 1);
  EXPECT_FALSE(fs::exists(data_ / "$$item.pnm"));
  EXPECT_EQ(AreaNamingRun(5, store::ValueEmpty(), "SHIRT", "Shirt"), 1);
  EXPECT_FALSE(fs::exists(data_ / "SHIRT.pnm"));
}

TEST_F(AreaNamingTest, PresetEditorStartsBlankAndWritesOnClose) {
  display::PanelDialogScriptPush({"sys$ryst", 19, {}, {}});  // next page
  display::PanelDialogScriptPush({"sys$ryst", 21, {}, {}});
  EXPECT_EQ(AreaNamingRun(5, store::ValueEmpty(), "SHIRT", "Shirt"), 0);
  display::AreaItemPresets p;
  ASSERT_EQ(display::AreaItemFileRead("SHIRT", display::kItemCodeWord, p), 0);
  EXPECT_EQ(p.first, 16);
  EXPECT_EQ(p.number, 1);
  EXPECT_EQ(std::string(p.names[59], 8), "        ");
}

TEST_F(AreaNamingTest, ItemCodesThatNameNoPlainFileAreRefusedWithAMessage) {
  for (const char* code : {"../up", "a/b", "c:x", ".."}) {
    ASSERT_EQ(platform::ui::ScriptAppend("box OK\n"), 0);
    EXPECT_EQ(AreaNamingRun(5, store::ValueEmpty(), code, "t"), 1) << code;
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The item code must be a plain name."}) << code;
  }
  EXPECT_EQ(FormsRun("sys$ryst"), 0);
  EXPECT_FALSE(fs::exists(data_.parent_path() / "up.pnm"));
}

TEST_F(AreaNamingTest, AutomaticSettingsDefaultOnAndKeepTheirValues) {
  const AreaAutoSwitches missing = AreaAutoSwitchesRead();
  EXPECT_EQ(missing.suffix, 1);
  EXPECT_EQ(missing.grouping, 1);
  EXPECT_EQ(missing.unique, 1);
  ASSERT_EQ(AreaAutoSwitchesWrite({2, 1, 2}), 0);
  const AreaAutoSwitches read = AreaAutoSwitchesRead();
  EXPECT_EQ(read.suffix, 2);
  EXPECT_EQ(read.grouping, 1);
  EXPECT_EQ(read.unique, 2);
  // A value outside 1..2 reads as on.
  const int16_t odd[3] = {7, 2, 0};
  std::ofstream(data_ / "$$ryauto.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(odd), sizeof odd);
  const AreaAutoSwitches fixed = AreaAutoSwitchesRead();
  EXPECT_EQ(fixed.suffix, 1);
  EXPECT_EQ(fixed.grouping, 2);
  EXPECT_EQ(fixed.unique, 1);
}

}  // namespace
}  // namespace shell
