// The size-table form as the user sees it, answered by scripted clicks and
// typing: sizes 1 to 3 named and coded, a group width typed, the table saved
// through the size settings; and another table chosen from the form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/size_table_form.h"
#include "display/tests/panel_test_support.h"
#include "files/settings_services.h"
#include "files/size_settings.h"
#include "files/tests/device_folder_support.h"
#include "platform/ui/script.h"
#include "store/screen_services.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class SizeTableFormTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    char pattern[] = "/tmp/quelmar-sizes-XXXXXX";
    data_ = ::mkdtemp(pattern);
    filestest::DeviceFolderPoint(files::kSystemFolder, data_.string());
    files::SizeSettingsReset();
    files::SettingsServices s;
    s.sizeForm = &display::SizeTableFormRun;
    files::SettingsServicesSet(s);
    platform::ui::ScriptReset();
    WindowOpen();
    // Where the form's cells lie: it is placed as the form will place it.
    display::PanelsReset(0);
    display::PanelPlace(0, 20, 0, 1020, 660, "", 0, 0, 0);
  }
  void TearDown() override {
    platform::ui::ScriptReset();
    files::SettingsServicesSet({});
    files::SizeSettingsReset();
    files::DeviceSettingsReset();
    std::error_code ignored;
    fs::remove_all(data_, ignored);
    PanelTest::TearDown();
  }
  static std::string Click(int16_t row, int16_t column) {
    store::PixelRect r{};
    store::CellToPixels(0, row, column, 1, &r);
    return "click L " + std::to_string((r.left + r.right) / 2) + " " +
           std::to_string((r.top + r.bottom) / 2) + "\n";
  }
  // Types a text into the empty field at the cell: click, the text, Enter.
  static std::string Type(int16_t row, int16_t column, const std::string& text) {
    return Click(row, column) + "chars " + text + "\nkey ENTER\n";
  }
  fs::path data_;
};

TEST_F(SizeTableFormTest, SizesNamedAndCodedInTheFormAreSaved) {
  // Sizes 1 to 3: the names at column 6 and the codes at column 12 of the
  // first block, rows 5 to 7; Save at row 23, column 72. The range stays the
  // defaults' 1 to 100 without groups.
  std::string script;
  const char* names[3] = {"S", "M", "L"};
  const char* codes[3] = {"010", "020", "030"};
  for (int16_t k = 0; k < 3; ++k) {
    script += Type(static_cast<int16_t>(5 + k), 6, names[k]);
    script += Type(static_cast<int16_t>(5 + k), 12, codes[k]);
  }
  script += Click(23, 73);
  ASSERT_EQ(platform::ui::ScriptAppend(script), 0);
  files::SizeSettingsRun(1, 0);
  const std::vector<uint8_t> table = Bytes(data_ / "$$size1.par");
  ASSERT_EQ(table.size(), 1006u);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[2], 100);
  EXPECT_EQ(table[4], 0);
  EXPECT_EQ(std::string(table.begin() + 6, table.begin() + 24), "S     M     L     ");
  EXPECT_EQ(std::string(table.begin() + 606, table.begin() + 618), "010 020 030 ");
  EXPECT_EQ(Bytes(data_ / "$$size.par"), (std::vector<uint8_t>{1, 0}));
}

TEST_F(SizeTableFormTest, ChoosingTableTenUsesItsFileAndCancelKeepsTheTableBefore) {
  // Table 10 is the last of the first row of tables (row 1, from column 20,
  // six columns apart); the edit of size 1 before it is dropped; Cancel at
  // column 79 of row 23.
  ASSERT_EQ(platform::ui::ScriptAppend(Type(5, 6, "XX") + Click(1, 20 + 6 * 9 + 1) + Click(23, 80)),
            0);
  files::SizeSettingsRun(1, 0);
  EXPECT_EQ(files::SizeTableNumber(), 1) << "cancelled";
  EXPECT_FALSE(fs::exists(data_ / "$$sizeA.par"));
  EXPECT_FALSE(fs::exists(data_ / "$$size1.par"));
  // Table 10 chosen and saved: "$$sizeA.par".
  ASSERT_EQ(platform::ui::ScriptAppend(Click(1, 20 + 6 * 9 + 1) + Click(23, 73)), 0);
  files::SizeSettingsRun(1, 0);
  EXPECT_EQ(files::SizeTableNumber(), 10);
  EXPECT_EQ(Bytes(data_ / "$$sizeA.par").size(), 1006u);
  EXPECT_EQ(Bytes(data_ / "$$size.par"), (std::vector<uint8_t>{10, 0}));
}

}  // namespace
