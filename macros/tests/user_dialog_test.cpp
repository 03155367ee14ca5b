// The texts, symbols and files of user dialogs: items bound to macro
// variables through symbols, the tables that give each symbol its number or
// flag group, and the dialog folder and value files byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/device_settings.h"
#include "files/settings_services.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/tests/menu_screen_fixture.h"
#include "macros/dialogs/user_dialog_files.h"
#include "macros/dialogs/user_dialog_symbols.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"

namespace {

using namespace macros;

std::string Split(const std::string& text, std::string* symbol) {
  char t[81] = {}, a[81] = {}, b[81] = {};
  std::memcpy(t, text.data(), std::min<size_t>(text.size(), 80));
  UserDialogSymbolText(kSymbolSplit, t, a, b);
  *symbol = b;
  return a;
}

TEST(UserDialogSymbolText, SplitsJoinsAndNormalises) {
  struct Case {
    std::string text, caption, symbol;
  };
  const Case splits[] = {
      {"Width@WID", "Width", "@WID"},
      {"Width", "Width", ""},
      {"@WID", "", "@WID"},
      {"a@b@c", "a", "@b@c"},
      // The second byte of a double-byte character may be the code of "@":
      // the text is split at the single-byte "@" after it.
      {"\x83\x40\x83\x41@SYM", "\x83\x40\x83\x41", "@SYM"},
  };
  for (const Case& c : splits) {
    std::string symbol;
    EXPECT_EQ(Split(c.text, &symbol), c.caption) << c.text;
    EXPECT_EQ(symbol, c.symbol) << c.text;
  }
  EXPECT_EQ(SjisByteFind("\x83\x40@", 3, '@'), 3);
  EXPECT_EQ(SjisByteFind("abc", 3, '@'), 0);

  // A caption of 40 characters and a symbol of 11: 30 and 8 kept.
  struct Join {
    std::string caption, symbol, text;
  };
  const Join joins[] = {
      {std::string(40, 'C'), "@ABCDEFGHIJ", std::string(30, 'C') + "@ABCDEFG"},
      {"Width  ", "WID  ", "Width@WID"},
      {"", "@X", "@X"},
  };
  for (const Join& j : joins) {
    char text[81] = {}, a[81] = {}, b[81] = {};
    std::strcpy(a, j.caption.c_str());
    std::strcpy(b, j.symbol.c_str());
    UserDialogSymbolText(kSymbolJoin, text, a, b);
    EXPECT_EQ(std::string(text), j.text) << j.caption;
  }

  const std::pair<std::string, std::string> normalised[] = {
      {"WID", "@WID"}, {"@WID", "@WID"}, {"   ", "   "}, {"ABCDEFGHIJKL", "@ABCDEFGHI"}};
  for (const auto& [in, out] : normalised) {
    char b[81] = {};
    std::strcpy(b, in.c_str());
    UserDialogSymbolText(kSymbolNormalise, nullptr, nullptr, b);
    EXPECT_EQ(std::string(b), out) << in;
  }
}

class UserDialogSymbolsTest : public screentest::MenuScreenFixture {
 protected:
  void ItemStore(int16_t group, int16_t value, const std::string& text) {
    MenuScreenItem m;
    m.group = group;
    m.value = value;
    m.textLength = static_cast<int16_t>(text.size());
    std::memcpy(m.text, text.data(), text.size());
    int16_t aux[store::kElementAuxShorts] = {};
    MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
    float rec[store::kElementRecFloats] = {};
    int16_t attrs[6] = {1, 2, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindMenuItem, attrs, rec, aux, &n), 0);
  }
  int16_t Choose(int16_t mode, int16_t kind, const char* symbol, int16_t& flag, int16_t& number) {
    char s[11] = {};
    std::strncpy(s, symbol, 10);
    return UserDialogVariableChoose(mode, kind, s, flag, number);
  }
};

TEST_F(UserDialogSymbolsTest, ButtonsOfOneSymbolShareAFlagWithValuesOfTheirOwn) {
  int16_t flag = 0, number = 1;
  ASSERT_EQ(Choose(kChooseAssign, kVariableFlag, "SIZE", flag, number), 0);
  EXPECT_EQ(flag, 1);
  ItemStore(flag, -1, "Small@SIZE");
  number = 2;
  ASSERT_EQ(Choose(kChooseAssign, kVariableFlag, "@SIZE", flag, number), 0);
  EXPECT_EQ(flag, 1);
  ItemStore(flag, 2, "Large@SIZE");
  // A third button of that symbol with the value 1 is refused.
  number = 1;
  boxes_.clear();
  EXPECT_EQ(Choose(kChooseAssign, kVariableFlag, "SIZE", flag, number), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"A button of this symbol has this value."});
  // Looked up, it names its flag and value.
  number = -1;
  EXPECT_EQ(Choose(kChooseLookUp, kVariableFlag, "SIZE", flag, number), 2);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(number, -1);
  // Another symbol takes the next flag; a blank one is no symbol.
  number = 1;
  ASSERT_EQ(Choose(kChooseAssign, kVariableFlag, "KIND", flag, number), 0);
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(Choose(kChooseAssign, kVariableFlag, "   ", flag, number), -3);

  // A number field's symbol: a new one gets the next index, a used one is
  // told; looked up it gives its index.
  ItemStore(kGroupNumberField, 1, "@WID");
  ItemStore(kGroupNumberField, 3, "@LEN");
  ASSERT_EQ(Choose(kChooseAssign, kVariableNumber, "DEPTH", flag, number), 0);
  EXPECT_EQ(number, 2) << "the first free entry";
  boxes_.clear();
  EXPECT_EQ(Choose(kChooseAssign, kVariableNumber, "LEN", flag, number), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"This symbol already names another item."});
  EXPECT_EQ(Choose(kChooseLookUp, kVariableNumber, "LEN", flag, number), 1);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(Choose(kChooseLookUp, kVariableNumber, "NONE", flag, number), 0);
}

TEST_F(UserDialogSymbolsTest, The48thFlagAndThe201stNumberAreRefused) {
  for (int g = 1; g <= kDialogFlagSymbols; ++g)
    ItemStore(static_cast<int16_t>(g), 1, "@F" + std::to_string(g));
  for (int n = 1; n <= kDialogNumberSymbols; ++n)
    ItemStore(kGroupNumberField, static_cast<int16_t>(n), "@N" + std::to_string(n));
  const UserDialogSymbols t = UserDialogSymbolsBuild();
  EXPECT_EQ(t.flagLast, 47);
  EXPECT_EQ(t.numberLast, 200);
  EXPECT_EQ(std::string(t.flags[47], 4), "@F47");
  EXPECT_EQ(t.flagValueMax[47], 1);
  int16_t flag = 0, number = 1;
  EXPECT_EQ(Choose(kChooseAssign, kVariableFlag, "F48", flag, number), 2);
  EXPECT_EQ(Choose(kChooseAssign, kVariableNumber, "N201", flag, number), 2);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"No room for a 48th button symbol.",
                                              "No room for a 201st number symbol."}));
  // A known button symbol still finds its flag.
  number = 2;
  EXPECT_EQ(Choose(kChooseAssign, kVariableFlag, "F12", flag, number), 0);
  EXPECT_EQ(flag, 12);
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The device list editor's form: entry 19 (text slot 19) typed whole, all
// 30 characters, and the form left with answer 1, which keeps the entries in
// memory without writing the file; with no entry given, the form is left as
// it came.
const char* g_entry19 = nullptr;
int16_t DeviceListForm(const char*, char* texts, int16_t, int16_t, int16_t*, int16_t) {
  if (g_entry19 != nullptr) std::memcpy(texts + 18 * 80, g_entry19, files::kDeviceEntryBytes);
  return 1;
}

TEST_F(UserDialogSymbolsTest, DialogFolderAndValueFilesByteForByte) {
  // Without the file, the folder is device folder 19.
  const files::SettingsServices services = files::SettingsServicesGet();
  files::SettingsServices lister = services;
  lister.formRun = DeviceListForm;
  files::SettingsServicesSet(lister);
  g_entry19 = "/dialogs/of/the/pattern/room/a";
  ASSERT_EQ(files::DeviceSettingsRun(3, nullptr, nullptr), 1);
  DialogFolderSettings s;
  EXPECT_EQ(DialogFolderRead(s), 1);
  g_entry19 = nullptr;
  files::DeviceSettingsRun(3, nullptr, nullptr);
  files::SettingsServicesSet(services);
  EXPECT_EQ(s.folder, "/dialogs/of/the/pattern/room/a");
  EXPECT_EQ(s.columns, 6);
  EXPECT_EQ(s.rows, 3);
  EXPECT_EQ(s.first, 1);
  s.folder = "/dlg";
  s.columns = 4;
  s.rows = 2;
  s.first = 9;
  ASSERT_EQ(DialogFolderWrite(s), 0);
  std::vector<uint8_t> want(86, 0);
  std::memcpy(want.data(), "/dlg", 4);
  want[80] = 4;
  want[82] = 2;
  want[84] = 9;
  EXPECT_EQ(Bytes("$dlgdir.par"), want);
  // A grid out of range reads as the defaults.
  uint8_t bad[86] = {};
  std::memcpy(bad, "/x", 2);
  bad[80] = 9;
  bad[82] = 0;
  bad[84] = 0xFF;
  bad[85] = 0xFF;
  const DialogFolderSettings d = DialogFolderDecode(bad);
  EXPECT_EQ(d.folder, "/x");
  EXPECT_EQ(d.columns, 6);
  EXPECT_EQ(d.rows, 3);
  EXPECT_EQ(d.first, 1);

  UserDialogValues v;
  EXPECT_EQ(UserDialogValuesRead(" ", "none", v), 1);
  v.flags[2] = 3;
  std::memcpy(v.texts[6], "Seven", 5);
  v.numbers[1] = 2.5f;
  ASSERT_EQ(UserDialogValuesWrite(" ", "dlg", v), 0);
  const std::vector<uint8_t> b = Bytes("dlg.dme");
  ASSERT_EQ(b.size(), 16900u);
  EXPECT_EQ(b[4], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[100 + 6 * 80]), 5), "Seven");
  float two = 0;
  std::memcpy(&two, &b[16100 + 4], 4);
  EXPECT_FLOAT_EQ(two, 2.5f);
  UserDialogValues back;
  ASSERT_EQ(UserDialogValuesRead(" ", "dlg", back), 0);
  EXPECT_EQ(back.flags[2], 3);
  EXPECT_FLOAT_EQ(back.numbers[1], 2.5f);
}

}  // namespace
