// Form texts and messages: where the text file is found, what a message
// lookup gives when the key or the file is missing, and how each kind of
// control is re-labelled (and what a blank or surplus key leaves alone).
#include "dexlan/form_texts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dexlan/form_support.h"
#include "dexlan_fixture.h"
#include "platform/folders.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;
using dexlan_test::DexlanTest;
using FormTexts = DexlanTest;

TEST_F(FormTexts, MessagesFallBackToTextsThatSayWhatIsMissing) {
  EXPECT_EQ(QMsgResource().ReadMessage("DXFImport", "itemNoName"),
            "Massage File is not found. (Quarnel.edt)");
  WriteText("Quarnel.edt",
            "[DXFImport]\r\nitemNoName=  (none)\t\r\nblank=   \r\n\r\n[Other]\r\nx=1\r\n");
  const QMsgResource texts;
  EXPECT_EQ(texts.ReadMessage("DXFImport", "itemNoName"), "(none)");
  EXPECT_EQ(texts.ReadMessage("dxfimport", "ITEMNONAME"), "(none)");
  EXPECT_EQ(texts.ReadMessage("DXFImport", "lblName_0"),
            "Massage is not found. (DXFImport : lblName_0)");
  EXPECT_EQ(texts.ReadMessage("DXFImport", "blank"), "Massage is not found. (DXFImport : blank)");
  EXPECT_EQ(texts.ReadMessage("DXFImport", "x"), "Massage is not found. (DXFImport : x)");
}

TEST_F(FormTexts, TheCurrentFolderComesFirstThenTheProgramFolder) {
  namespace fs = std::filesystem;
  fs::create_directories("prog");
  fs::create_directories("work");
  fs::create_directories("settings");
  WriteText("prog/Quarnel.edt", "[S]\nk=shipped\n");
  WriteText("prog/.texts", "[S]\nk=dotted\n");
  ASSERT_EQ(platform::FoldersStart(dir_ + "/prog", dir_ + "/work", dir_ + "/settings"), "");
  // The work folder is now current and holds no texts: the shipped ones.
  EXPECT_EQ(QMsgResource().ReadMessage("S", "k"), "shipped");
  WriteText("Quarnel.edt", "[S]\nk=local\n");
  EXPECT_EQ(QMsgResource().ReadMessage("S", "k"), "local");
  // A name beginning with "." is looked up under the program folder only.
  WriteText(".texts", "[S]\nk=here\n");
  EXPECT_EQ(QMsgResource(".texts").ReadMessage("S", "k"), "dotted");
}

// A form with one control of each kind the re-labelling treats apart.
Form Sample() {
  Form f;
  f.name = "fmT";
  f.caption = "built-in";
  using K = ui::FormControlKind;
  ControlAdd(f, "lbl", K::Label, "", ui::Rect{}, "label");
  FormControl& group = ControlAdd(f, "rdg", K::RadioGroup, "", ui::Rect{}, "group");
  group.items = {"a", "b", "c"};
  FormControl& combo = ControlAdd(f, "cmb", K::ComboBox, "", ui::Rect{});
  combo.items = {"x", "y"};
  combo.itemIndex = 1;
  combo.text = "y";
  FormControl& kept = ControlAdd(f, "cmbKept", K::ComboBox, "", ui::Rect{});
  kept.items = {"x", "y"};
  kept.itemIndex = 1;
  kept.text = "y";
  FormControl& grid = ControlAdd(f, "grid", K::StringGrid, "", ui::Rect{});
  ui::FormGridSize(grid, 2, 2);
  ControlAdd(f, "edt", K::Edit, "", ui::Rect{}, "edit");
  ControlAdd(f, "bar", K::StatusBar, "", ui::Rect{}, "");
  FormControl& list = ControlAdd(f, "lst", K::CheckList, "", ui::Rect{});
  list.items = {"p"};
  return f;
}

TEST_F(FormTexts, EachKindOfControlTakesItsOwnKeys) {
  WriteText("Quarnel.edt",
            "[Sec]\n"
            "fmT_caption=Form\n"
            "lbl_caption=   \n"  // blank: the built-in text stays
            "lbl_hint= tip \n"
            "rdg_caption=Group\n"
            "rdg_items_1=B\n"
            "rdg_items_3=D\n"  // no fourth item: ignored
            "cmb_items_0=X\n"
            "cmb_items_1=Y\n"
            "cmb_text=typed\n"
            "cmbKept_items_1=Y2\n"
            "grid_1:0=cell\n"
            "edt_text=E\n"
            "edt_caption=not for an edit\n"
            "bar_simpletext=simple\n"
            "lst_items_0=P\n"
            "lst_items_1=Q\n");
  Form f = Sample();
  FormTextsApply(f, "Quarnel.edt", "Sec");
  EXPECT_EQ(f.caption, "Form");
  EXPECT_EQ(Ctl(f, "lbl").text, "label");
  EXPECT_EQ(Ctl(f, "lbl").hint, "tip");
  EXPECT_EQ(Ctl(f, "rdg").text, "Group");
  EXPECT_EQ(Ctl(f, "rdg").items, (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(Ctl(f, "cmb").items, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(Ctl(f, "cmb").text, "typed");
  EXPECT_EQ(Ctl(f, "cmbKept").itemIndex, 1);
  EXPECT_EQ(Ctl(f, "cmbKept").text, "Y2");
  EXPECT_EQ(ui::FormGridCell(Ctl(f, "grid"), 1, 0), "cell");
  EXPECT_EQ(ui::FormGridCell(Ctl(f, "grid"), 0, 0), "");
  EXPECT_EQ(Ctl(f, "edt").text, "E");
  EXPECT_EQ(Ctl(f, "bar").text, "simple");
  EXPECT_EQ(Ctl(f, "lst").items, (std::vector<std::string>{"P"}));
}

TEST_F(FormTexts, WithoutAFileEveryBuiltInTextStays) {
  Form f = Sample();
  FormTextsApply(f, "Quarnel.edt", "Sec");
  EXPECT_EQ(f.caption, "built-in");
  EXPECT_EQ(Ctl(f, "rdg").items, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(FormTexts, TheShippedFileIsShiftJisWithCrLfAndHasTheMessages) {
  const std::string shipped = std::string(QUELMAR_BIN_DIR) + "/Quarnel.edt";
  const auto bytes = Read(shipped);
  ASSERT_FALSE(bytes.empty());
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);  // every line ends in CR LF
  size_t bare = 0;
  for (size_t i = 0; i < text.size(); ++i)
    bare += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
  EXPECT_EQ(bare, 0u);
  std::filesystem::copy_file(shipped, "Quarnel.edt");
  const QMsgResource texts;
  EXPECT_EQ(texts.ReadMessage("DXFImport", "itemNoName"), "(No name)");
  // The support address is set at installation, never built in.
  EXPECT_EQ(texts.ReadMessage("MESSAGE", "208"), "Massage is not found. (MESSAGE : 208)");
  EXPECT_NE(texts.ReadMessage("MESSAGE", "207").find("%s"), std::string::npos);
  EXPECT_NE(texts.ReadMessage("MESSAGE", "209").find("%d"), std::string::npos);
}

}  // namespace
}  // namespace dexlan
