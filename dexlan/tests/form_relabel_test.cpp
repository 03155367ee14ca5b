// Both forms re-labelled from a texts file that names every control: each
// control takes the text of its own key, and the picture and sound of the
// exchange kind are found beside the program or in the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dexlan/form_dxf_imp_setting.h"
#include "dexlan/form_dxf_import.h"
#include "dexlan/form_flag.h"
#include "dexlan/form_support.h"
#include "dexlan_fixture.h"
#include "platform/ui/script.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;
using dexlan_test::DexlanTest;
using dexlan_test::Le;
using K = ui::FormControlKind;

class FormRelabel : public DexlanTest {
 protected:
  void SetUp() override {
    DexlanTest::SetUp();
    SizeTablesWrite(1, 1, 3);
    Write("$$dxfitf.par", Le().u16(1)
                              .u16(2)
                              .u16(2)
                              .u16(0)
                              .list({})
                              .list({})
                              .u32(1)
                              .list({{0, "Front"}})
                              .list({{0, "M"}})
                              .u32(0)
                              .list({{0, "Shell"}})
                              .text("a")
                              .text("b")
                              .text("c")
                              .text("d")
                              .text("e")
                              .text("f")
                              .text("g")
                              .b);
  }

 public:
  // One key per text the form shows, its value "<name>!" (and "<name>!<n>"
  // for items and cells).
  static std::string Keys(const Form& f, const std::string& section) {
    std::string text = "[" + section + "]\r\n" + f.name + "_caption=" + f.name + "!\r\n";
    for (const FormControl& c : f.controls) {
      auto key = [&](const std::string& suffix, const std::string& value) {
        text += c.name + suffix + "=" + value + "\r\n";
      };
      const std::string mark = c.name + "!";
      switch (c.kind) {
        case K::Edit:
        case K::ComboBox: key("_text", mark); break;
        case K::StatusBar: key("_simpletext", mark); break;
        case K::StringGrid:
          for (int col = 0; col < c.colCount; ++col)
            for (int row = 0; row < c.rowCount; ++row)
              key("_" + std::to_string(col) + ":" + std::to_string(row),
                  mark + std::to_string(col) + std::to_string(row));
          break;
        default: key("_caption", mark); break;
      }
      if (c.kind == K::RadioGroup || c.kind == K::CheckList || c.kind == K::ComboBox)
        for (size_t i = 0; i < c.items.size(); ++i)
          key("_items_" + std::to_string(i), mark + std::to_string(i));
    }
    return text;
  }

  // What a control shows differs from the built-in form exactly as its keys
  // say.
  static void Check(const Form& f) {
    EXPECT_EQ(f.caption, f.name + "!");
    for (const FormControl& c : f.controls) {
      const std::string mark = c.name + "!";
      if (c.kind == K::StringGrid) {
        for (int col = 0; col < c.colCount; ++col)
          for (int row = 0; row < c.rowCount; ++row)
            EXPECT_EQ(ui::FormGridCell(c, col, row),
                      mark + std::to_string(col) + std::to_string(row));
      } else if (c.kind != K::CheckList) {  // a list shows only its items
        EXPECT_EQ(c.text, mark);
      }
      if (c.kind == K::TabControl) continue;  // its tabs have no keys
      for (size_t i = 0; i < c.items.size(); ++i) {
        EXPECT_EQ(c.items[i], mark + std::to_string(i)) << c.name;
      }
    }
  }
};

// Builds the form once to name its controls, writes their keys, and builds
// it again under them.
template <class TForm>
void EveryControlRelabelled(const std::string& section) {
  std::string keys;
  {
    TForm built;
    keys = FormRelabel::Keys(built.form(), section);
  }
  std::ofstream("Quarnel.edt", std::ios::binary) << keys;
  TForm form;
  FormRelabel::Check(form.form());
}

TEST_F(FormRelabel, EveryControlOfTheImportDialogTakesItsKeys) {
  EveryControlRelabelled<TfmDXFImport>("DXFImport");
}

TEST_F(FormRelabel, EveryControlOfTheSettingsFormTakesItsKeys) {
  EveryControlRelabelled<TfmDXFImpSet>("DXFImpSetting");
}

TEST_F(FormRelabel, TheKindsPictureAndSoundComeFromGbmpElseTheFormDrawsItsOwn) {
  {
    TfmDXFImpSet form;
    const FormControl& image = Ctl(form.form(), "imgFlag");
    EXPECT_EQ(image.picturePath, "");
    EXPECT_EQ(image.pictureText, "Tiip");
  }
  for (const auto& e : ui::ScriptLogTake()) EXPECT_NE(e.kind, "sound");
  // Found whatever the case of the folder's name.
  std::filesystem::create_directories("g_bmp");
  WriteText("g_bmp/Tiip.bmp", "BM");
  WriteText("g_bmp/Tiip.wav", "RIFF");
  TfmDXFImpSet form;
  EXPECT_EQ(Ctl(form.form(), "imgFlag").picturePath, "./g_bmp/Tiip.bmp");
  std::vector<std::string> sounds;
  for (const auto& e : ui::ScriptLogTake())
    if (e.kind == "sound") sounds.push_back(e.title + " " + e.answer);
  // No sound can be played here: the platform skips it.
  EXPECT_EQ(sounds, (std::vector<std::string>{"./g_bmp/Tiip.wav skipped"}));
  EXPECT_EQ(FlagFilePath("AAMA", ".bmp"), "");
}

}  // namespace
}  // namespace dexlan
