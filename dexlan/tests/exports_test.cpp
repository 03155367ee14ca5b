// The library as the main program meets it: loaded by its path, every export
// found by name and called; the forms driven by scripted records through the
// platform's form runner, with their answers and the files they leave.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "dexlan/form_dxf_imp_setting.h"
#include "dexlan/form_dxf_import.h"
#include "dexlan/form_support.h"
#include "dexlan_fixture.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;
using dexlan_test::Bytes;
using dexlan_test::DexlanTest;
using dexlan_test::Le;

class Exports : public DexlanTest {
 protected:
  void SetUp() override {
    DexlanTest::SetUp();
    library_ = dlopen(QUELMAR_DEXLAN_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    DexlanTest::TearDown();
  }
  template <class F>
  F* Export(const char* name) {
    void* p = dlsym(library_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F*>(p);
  }
  // Runs the scripted records, then the call; the log of the run.
  template <class Call>
  std::vector<ui::ScriptLogEntry> Scripted(const std::string& script, Call call) {
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    call();
    return ui::ScriptLogTake();
  }
  static std::string Read1(const std::vector<ui::ScriptLogEntry>& log, const std::string& title) {
    for (const auto& e : log)
      if (e.kind == "form" && e.title == title) return e.text;
    return std::string();
  }
  static int Boxes(const std::vector<ui::ScriptLogEntry>& log) {
    int n = 0;
    for (const auto& e : log) n += e.kind == "box";
    return n;
  }

  void* library_ = nullptr;
};

TEST_F(Exports, EveryExportIsFoundByName) {
  for (const char* name :
       {"DXFImpDlg", "DXFImpSetting", "PlotArrangeDlg", "DXFExpDlg", "DXFExpSetting",
        "DXFExpAamaDlg", "BoxTestStart", "BoxTestGet", "BoxTestEnd"})
    EXPECT_NE(dlsym(library_, name), nullptr) << name;
}

TEST_F(Exports, TheBoxTestHoldsTheCornersOfATenByTenBox) {
  void* box = Export<void*()>("BoxTestStart")();
  ASSERT_NE(box, nullptr);
  const float* corners = Export<float*(void*)>("BoxTestGet")(box);
  ASSERT_NE(corners, nullptr);
  EXPECT_EQ(std::vector<float>(corners, corners + 8),
            (std::vector<float>{0, 0, 0, 10, 10, 10, 10, 0}));
  EXPECT_EQ(Export<int32_t(void*)>("BoxTestEnd")(box), 0);
}

TEST_F(Exports, TheImportDialogAnswersZeroOnlyForChoicesItWrote) {
  SizeTablesWrite(1, 35, 50);
  const Bytes file = Le().u16(1)
                         .u16(1)
                         .u16(43)
                         .u16(0)
                         .list({})
                         .list({})
                         .u32(0)
                         .list({{0, "Front"}})
                         .list({{0, "M"}, {0, "L"}})
                         .u32(0)
                         .list({})
                         .text("Coat")
                         .text("")
                         .text("")
                         .text("")
                         .text("")
                         .text("")
                         .text("")
                         .b;
  Write("$$dxfitf.par", file);
  auto* dlg = Export<int32_t(const char*)>("DXFImpDlg");
  // Cancel writes nothing.
  EXPECT_EQ(ui::ScriptAppend("form btnCancel click\n"), 0);
  EXPECT_EQ(dlg(dir_.c_str()), 1);
  EXPECT_EQ(Read("$$dxfitf.par"), file);
  // The unit, "Same Size" with a size chosen, OK.
  const auto log = Scripted(
      "form rdgrpUnit item 2\nform rdBtnS1 click\nform gridSize cell 0 2\n"
      "form gridLayer read\nform btnOK click\n",
      [&] { EXPECT_EQ(dlg(dir_.c_str()), 0); });
  EXPECT_EQ(Read1(log, "fmDXFImport.gridLayer"),
            "grid text=\"\" row=-1 cells=\"M,S43,43|L,S44,44\" enabled=0 visible=1");
  const Bytes head = Le().u16(3)
                         .u16(1)
                         .u16(43)
                         .u16(0)
                         .list({})
                         .list({})
                         .u32(0)
                         .list({{1, "Front"}})
                         .list({{37, "M"}, {37, "L"}})
                         .u32(0)
                         .list({})
                         .b;
  Bytes expected = head;
  expected.insert(expected.end(), file.begin() + static_cast<long>(head.size()), file.end());
  EXPECT_EQ(Read("$$dxfitf.par"), expected);
  // The close box and Esc are not confirmations.
  for (const char* end : {"form * close\n", "form * key ESC\n"}) {
    EXPECT_EQ(ui::ScriptAppend(end), 0);
    EXPECT_EQ(dlg(dir_.c_str()), 1) << end;
  }
}

TEST_F(Exports, TheImportSettingsOpenAtTheTabAskedForOrTheStoredOne) {
  // AAMA stored last.
  Write("$$dxfimp2.par", Le().f32(1).raw(std::string(124, '\0')).u16(2).b);
  auto* settings = Export<int32_t(int32_t)>("DXFImpSetting");
  struct Case {
    int32_t tab;
    int shown;
  };
  for (const Case c : {Case{-1, kTabAama}, Case{5, kTabAama}, Case{1, kTabTiip}, Case{2, kTabAama},
                       Case{0, kTabDxf}}) {
    const auto log = Scripted("form tabCtl read\nform btnCancel click\n",
                              [&] { EXPECT_EQ(settings(c.tab), 1); });
    EXPECT_NE(Read1(log, "fmDXFImpSet.tabCtl").find(" item=" + std::to_string(c.shown) + " "),
              std::string::npos)
        << c.tab;
  }
  // Typed over the whole text of a numeric edit ("0.001": the stored 0
  // raised to the minimum) through its filter, then OK.
  const auto log = Scripted(
      "form rdbtnLineOn click\nform edtCurve caret 0 5\nform edtCurve chars 0.1234\n"
      "form edtCurve read\nform btnOK click\n",
      [&] { EXPECT_EQ(settings(1), 0); });
  EXPECT_EQ(Read1(log, "fmDXFImpSet.edtCurve"),
            "edit text=\"0.123\" caret=5,0 enabled=1 visible=1");
  int beeps = 0;
  for (const auto& e : log) beeps += e.kind == "beep";
  EXPECT_EQ(beeps, 1);  // the fourth decimal
  const Bytes written = Read("$$dxfimp2.par");
  ASSERT_EQ(written.size(), 256u);
  float curve = 0;
  std::memcpy(&curve, written.data() + 4, 4);
  EXPECT_EQ(curve, 0.123f);
  EXPECT_EQ(written[128], 1);  // TIIP confirmed last
}

TEST_F(Exports, SettingsThatCannotBeWrittenKeepTheFormOpenAndUnconfirmed) {
  // A folder where the file would go: read as no file, written never.
  std::filesystem::create_directory("$$dxfimp2.par");
  const auto log = Scripted("form btnOK click\nbox OK\nform btnCancel click\n",
                            [&] { EXPECT_EQ(Export<int32_t(int32_t)>("DXFImpSetting")(-1), 1); });
  EXPECT_EQ(Boxes(log), 1);
}

TEST_F(Exports, TheExportDialogAnswersAsOnAllWithTheKeptChoices) {
  auto* exp = Export<int32_t()>("DXFExpDlg");
  struct Case {
    const char* what;
    Bytes stored;  // empty: no file
    Bytes written;
  };
  const Case cases[] = {
      {"no file", {}, Le().u16(0).u16(1).u16(0).f32(1).u16(0).b},
      {"AAMA, scale out of range", Le().u16(1).u16(0).u16(2).f32(20000).u16(1).b,
       Le().u16(1).u16(1).u16(2).f32(1).u16(0).b},
      {"TIIP 1.00, a kept scale", Le().u16(0).u16(0).u16(5).f32(2.5f).u16(1).b,
       Le().u16(0).u16(0).u16(0).f32(2.5f).u16(0).b},
      {"a short file", Le().u16(1).b, Le().u16(0).u16(1).u16(0).f32(1).u16(0).b},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("$$dxfitf2.par");
    if (!c.stored.empty()) Write("$$dxfitf2.par", c.stored);
    EXPECT_EQ(exp(), 0) << c.what;
    EXPECT_EQ(Read("$$dxfitf2.par"), c.written) << c.what;
  }
  // A file that cannot be written: told, and not confirmed.
  std::filesystem::remove("$$dxfitf2.par");
  std::filesystem::create_directory("$$dxfitf2.par");
  const auto log = Scripted("box OK\n", [&] { EXPECT_EQ(exp(), 1); });
  EXPECT_EQ(Boxes(log), 1);
}

TEST_F(Exports, TheGradingCheckShowsNothingWithoutMismatches) {
  auto* aama = Export<int32_t(int32_t*)>("DXFExpAamaDlg");
  int32_t none[7] = {0, 0, 0, 0, 0, 1, 3};
  const auto quiet = Scripted("", [&] { EXPECT_EQ(aama(none), 0); });
  EXPECT_EQ(Boxes(quiet), 0);
  int32_t some[7] = {0, 0, 0, 0, 3, 1, 7};
  const auto ok = Scripted("box OK\n", [&] { EXPECT_EQ(aama(some), 0); });
  ASSERT_EQ(Boxes(ok), 1);
  const auto cancel = Scripted("box CANCEL\n", [&] { EXPECT_EQ(aama(some), 1); });
  EXPECT_EQ(Boxes(cancel), 1);
  EXPECT_EQ(some[5], 1);  // the options as loaded
  EXPECT_EQ(some[6], 7);
}

TEST_F(Exports, FormsNotBuiltYetSaySoAndAreNotConfirmed) {
  for (const char* name : {"DXFExpSetting", "PlotArrangeDlg"}) {
    const auto log = Scripted("box OK\n", [&] {
      const int32_t result = std::string(name) == "DXFExpSetting"
                                 ? Export<int32_t(int32_t)>(name)(1)
                                 : Export<int32_t()>(name)();
      EXPECT_EQ(result, 1) << name;
    });
    ASSERT_EQ(Boxes(log), 1) << name;
    for (const auto& e : log) {
      if (e.kind == "box") {
        EXPECT_NE(e.text.find("not available yet"), std::string::npos);
      }
    }
  }
}

// Both forms in English with the shipped texts, as PNG files beside the
// test programs (build/tests/dexlan_shots) for review.
TEST_F(Exports, ScreenshotsOfBothFormsInEnglish) {
  std::filesystem::copy_file(std::string(QUELMAR_BIN_DIR) + "/Quarnel.edt", "Quarnel.edt");
  SizeTablesWrite(1, 35, 50);
  Write("$$dxfitf.par", Le().u16(2)
                            .u16(2)
                            .u16(43)
                            .u16(2)
                            .list({})
                            .list({})
                            .u32(1)
                            .list({{0, "Front"}, {0, "Back"}, {0, "Sleeve"}})
                            .list({{0, "XS"}, {0, "S"}, {0, "M"}, {0, "L"}, {0, "XL"}})
                            .u32(0)
                            .list({{0, "Shell"}, {0, "Lining"}})
                            .text("Coat 24")
                            .text("2024/05/01")
                            .text("M")
                            .text("CM")
                            .text("Maker")
                            .text("1.0")
                            .text("RULES")
                            .b);
  const std::string folder = std::string(QUELMAR_BIN_DIR) + "/../tests/dexlan_shots";
  std::filesystem::create_directories(folder);
  const std::string importShot = folder + "/import_dialog.png";
  const std::string settingShot = folder + "/import_settings.png";
  Scripted("form rdBtnN2 click\nform clistPiece check 1 on\nshot " + importShot +
               "\nform btnCancel click\n",
           [&] { EXPECT_EQ(Export<int32_t(const char*)>("DXFImpDlg")(dir_.c_str()), 1); });
  Scripted("form tabCtl item 1\nform rdbtnInfoOn click\nshot " + settingShot +
               "\nform btnCancel click\n",
           [&] { EXPECT_EQ(Export<int32_t(int32_t)>("DXFImpSetting")(-1), 1); });
  // The client sizes, from the pictures' headers.
  auto size = [](const std::string& path) {
    const Bytes png = Read(path);
    if (png.size() < 24) return std::pair<uint32_t, uint32_t>{0, 0};
    auto be = [&png](size_t at) {
      return static_cast<uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 |
                                   png[at + 3]);
    };
    return std::pair<uint32_t, uint32_t>{be(16), be(20)};
  };
  EXPECT_EQ(size(importShot), (std::pair<uint32_t, uint32_t>{877, 484}));
  EXPECT_EQ(size(settingShot), (std::pair<uint32_t, uint32_t>{738, 565}));
}

}  // namespace
}  // namespace dexlan
