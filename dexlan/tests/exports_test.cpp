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

// Calls the library's exports through pointers looked up by name, so the tests cover the C-level
// signatures and answers as well as the forms. A typical test writes a parameter file with Le,
// queues records with ScriptAppend, calls the export, then checks three things: the answer (0
// confirmed, 1 not), the run log and the bytes left on disk. The records must be queued before the
// call, because the form runs inside it, and the log is taken once it returns. Exports take their
// files from the current folder, which DexlanTest points at a scratch folder for the length of a
// test. SetUp and TearDown keep the library loaded exactly that long.
class Exports : public DexlanTest {
 protected:
  void SetUp() override {
    // The base goes first so that the scratch folder is already current, and the script state
    // reset, when the library is loaded.
    DexlanTest::SetUp();
    // RTLD_NOW resolves the library's undefined functions here, so an unresolved one fails this
    // load with a dlerror text instead of stopping a later call.
    library_ = dlopen(QUELMAR_DEXLAN_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, so the handle can still be null
    // here. The library is closed before the base leaves and deletes the scratch folder.
    if (library_ != nullptr) dlclose(library_);
    DexlanTest::TearDown();
  }
  // F is the plain function type, as in Export<int32_t(int32_t)>, and the result is a pointer to
  // it. Nothing checks F against the library, so it must match the export's real signature. A name
  // that is not found is recorded as a failure and comes back as null.
  template <class F>
  F* Export(const char* name) {
    void* p = dlsym(library_, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F*>(p);
  }
  // Runs the scripted records, then the call; the log of the run.
  template <class Call>
  std::vector<ui::ScriptLogEntry> Scripted(const std::string& script, Call call) {
    // An append that does not answer 0 is recorded with the script text, but the call still runs.
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    call();
    return ui::ScriptLogTake();
  }
  // The first record with exactly this "form.control" title, unlike the fixture's Shown, which
  // gives the last one. A control that was not read gives an empty string, so a search for
  // expected text in it fails.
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
  // Eight floats taken as x, y pairs: (0,0), (0,10), (10,10), (10,0). They are copied into a
  // vector while the box is still held, before BoxTestEnd is given it.
  EXPECT_EQ(std::vector<float>(corners, corners + 8),
            (std::vector<float>{0, 0, 0, 10, 10, 10, 10, 0}));
  EXPECT_EQ(Export<int32_t(void*)>("BoxTestEnd")(box), 0);
}

TEST_F(Exports, TheImportDialogAnswersZeroOnlyForChoicesItWrote) {
  // Table 1 covers sizes 35 to 50. That range gives the numbers below: the base size 43 lies in
  // it, and 37 is the first size plus 2.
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
  // The folder passed is also the current folder, so the file written above by its bare name is
  // the one the dialog finds.
  EXPECT_EQ(dlg(dir_.c_str()), 1);
  EXPECT_EQ(Read("$$dxfitf.par"), file);
  // The unit, "Same Size" with a size chosen, OK.
  const auto log = Scripted(
      "form rdgrpUnit item 2\nform rdBtnS1 click\nform gridSize cell 0 2\n"
      "form gridLayer read\nform btnOK click\n",
      [&] { EXPECT_EQ(dlg(dir_.c_str()), 0); });
  // The grid keeps the run of sizes from the stored 43 (M is 43, L is 44) but is disabled, since
  // "Same Size" was chosen. The file below therefore gets one size for both.
  EXPECT_EQ(Read1(log, "fmDXFImport.gridLayer"),
            "grid text=\"\" row=-1 cells=\"M,S43,43|L,S44,44\" enabled=0 visible=1");
  // What OK changes: the unit becomes 3 (item 2 plus 1), the piece "Front" gets flag 1, and both
  // sizes get 37 in place of 0. Names and counts stay, so this part is as long as it was in the
  // old file.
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
  // The head is 61 bytes in both files, so the old file's bytes from offset 61, where the text
  // "Coat" starts with its length, must follow unchanged. This would not hold if the choices
  // altered a name or a count.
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
  // Tabs 0 to 2 are taken as asked, while -1 and 5 fall back to the stored one. Every run is
  // cancelled, so the stored AAMA still stands for the next case.
  for (const Case c : {Case{-1, kTabAama}, Case{5, kTabAama}, Case{1, kTabTiip}, Case{2, kTabAama},
                       Case{0, kTabDxf}}) {
    const auto log = Scripted("form tabCtl read\nform btnCancel click\n",
                              [&] { EXPECT_EQ(settings(c.tab), 1); });
    // The spaces around the item make the whole number match, so item 1 is not found in "item=10".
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
  // Fatal on purpose: the reads at offsets 4 and 128 below need the full length. The file written
  // at the start had only 130 bytes (4 + 124 + 2), so a shorter file is read and a full one
  // written.
  ASSERT_EQ(written.size(), 256u);
  float curve = 0;
  std::memcpy(&curve, written.data() + 4, 4);
  // Compared exactly: the stored float has to be the one nearest to the text shown, with nothing
  // left of the refused digit.
  EXPECT_EQ(curve, 0.123f);
  EXPECT_EQ(written[128], 1);  // TIIP confirmed last
}

TEST_F(Exports, SettingsThatCannotBeWrittenKeepTheFormOpenAndUnconfirmed) {
  // A folder where the file would go: read as no file, written never.
  std::filesystem::create_directory("$$dxfimp2.par");
  // The box record answers the error of the failed write. The Cancel after it can only be played
  // if the form is still open, and it gives the answer 1.
  const auto log = Scripted("form btnOK click\nbox OK\nform btnCancel click\n",
                            [&] { EXPECT_EQ(Export<int32_t(int32_t)>("DXFImpSetting")(-1), 1); });
  // One box, for the write alone: this form does not report the folder when it opens, whereas the
  // export dialog further down reports both.
  EXPECT_EQ(Boxes(log), 1);
}

// The export dialog shows the kept choices, writes what is chosen with the
// button that closed it, and writes nothing when cancelled.
TEST_F(Exports, TheExportDialogShowsAndWritesTheChoices) {
  auto* exp = Export<int32_t()>("DXFExpDlg");
  struct Case {
    const char* what;
    Bytes stored;  // empty: no file
    const char* script;
    const char* versionShown;  // the version group as read
    const char* scaleShown;
    int32_t result;
    Bytes written;  // empty: the file as it was
  };
  // The record is 12 bytes: format (0 TIIP, 1 AAMA), TIIP version, parts, the scale as a float,
  // and the closing button (0 All, 1 Select). Values out of range come back as defaults: version 3
  // as 1, parts 5 as 0, scale 0 or 20000 as 1. With AAMA the version group is hidden and version 1
  // is written, even where 0 was stored.
  const Case cases[] = {
      {"no file, All",
       {},
       "form btnAll click\n",
       "item=1",
       "text=\"1\"",
       0,
       Le().u16(0).u16(1).u16(0).f32(1).u16(0).b},
      {"scale 0", Le().u16(0).u16(0).u16(0).f32(0).u16(0).b, "form btnAll click\n", "item=0",
       "text=\"1\"", 0, Le().u16(0).u16(0).u16(0).f32(1).u16(0).b},
      {"scale 20000, Select", Le().u16(0).u16(1).u16(1).f32(20000).u16(0).b,
       "form btnSelect click\n", "item=1", "text=\"1\"", 0,
       Le().u16(0).u16(1).u16(1).f32(1).u16(1).b},
      {"scale 2.5, parts 5", Le().u16(0).u16(3).u16(5).f32(2.5f).u16(1).b, "form btnAll click\n",
       "item=1", "text=\"2.5\"", 0, Le().u16(0).u16(1).u16(0).f32(2.5f).u16(0).b},
      {"AAMA stored, All", Le().u16(1).u16(0).u16(2).f32(1).u16(0).b, "form btnAll click\n",
       "visible=0", "text=\"1\"", 0, Le().u16(1).u16(1).u16(2).f32(1).u16(0).b},
      {"AAMA, then TIIP 1.00 and a typed scale", Le().u16(1).u16(0).u16(0).f32(1).u16(0).b,
       "form rdGrpFormat item 0\nform rdGrpTiipVer item 0\nform edtScale text 0.25\n"
       "form btnSelect click\n",
       "visible=0", "text=\"1\"", 0, Le().u16(0).u16(0).u16(0).f32(0.25f).u16(1).b},
      {"Cancel",
       Le().u16(0).u16(0).u16(1).f32(3).u16(1).b,
       "form btnCancel click\n",
       "item=0",
       "text=\"3\"",
       1,
       {}},
      {"a short file: the defaults", Le().u16(1).b, "form btnAll click\n", "item=1", "text=\"1\"",
       0, Le().u16(0).u16(1).u16(0).f32(1).u16(0).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the file left by the case before would be read by a case that stores none.
    std::filesystem::remove("$$dxfitf2.par");
    if (!c.stored.empty()) Write("$$dxfitf2.par", c.stored);
    // The two reads come before the case's own records, so they show the values as loaded and not
    // as edited.
    const auto log =
        Scripted(std::string("form rdGrpTiipVer read\nform edtScale read\n") + c.script,
                 [&] { EXPECT_EQ(exp(), c.result); });
    EXPECT_NE(Read1(log, "fmDXFExport.rdGrpTiipVer").find(c.versionShown), std::string::npos)
        << Read1(log, "fmDXFExport.rdGrpTiipVer");
    EXPECT_NE(Read1(log, "fmDXFExport.edtScale").find(c.scaleShown), std::string::npos)
        << Read1(log, "fmDXFExport.edtScale");
    EXPECT_EQ(Read("$$dxfitf2.par"), c.written.empty() ? c.stored : c.written);
    // Holds for the short file too: it is replaced by the defaults without a message, unlike the
    // folder below, which cannot be read at all.
    EXPECT_EQ(Boxes(log), 0);
  }
  // A file that cannot be written: told, the form stays open, not confirmed.
  std::filesystem::remove("$$dxfitf2.par");
  std::filesystem::create_directory("$$dxfitf2.par");
  // The first box record comes before any form record because the unreadable file is reported on
  // opening. The second answers the failed write, after which Cancel closes the form.
  const auto log = Scripted("box OK\nform btnAll click\nbox OK\nform btnCancel click\n",
                            [&] { EXPECT_EQ(exp(), 1); });
  EXPECT_EQ(Boxes(log), 2) << "the unreadable file, then the failed write";
}

// The grading-mismatch form shows which kinds mismatch, enables only the
// choices that matter and writes the options back on OK.
TEST_F(Exports, TheGradingMismatchFormTakesTheTwoChoices) {
  auto* aama = Export<int32_t(int32_t*)>("DXFExpAamaDlg");
  // The array has seven numbers: 0 to 3 are the outline mismatches, 4 the inner lines, 5 and 6 the
  // options for parts and inner lines. With the first five at zero the export answers 0 at once,
  // whatever the options are.
  int32_t none[7] = {0, 0, 0, 0, 0, 1, 3};
  const auto quiet = Scripted("", [&] { EXPECT_EQ(aama(none), 0); });
  EXPECT_TRUE(quiet.empty()) << "no form without mismatches";

  struct Case {
    const char* what;
    int32_t check[7];
    const char* script;
    int32_t result;
    int32_t parts, inner;  // the options afterwards
    const char* outside;   // ckbxOut as read
    const char* partsGroup;
    const char* inner1;  // ckbxOther as read
    const char* innerGroup;
  };
  // An option out of range is shown as the first item: 7 appears as item 0. An option whose group
  // is disabled is still written back, as with the parts option 1 in the first case and the inner
  // option 3 in the second. Cancel leaves both as passed, although item 1 had been chosen.
  const Case cases[] = {
      {"inner lines only, option 7",
       {0, 0, 0, 0, 3, 1, 7},
       "form rdGrpOther item 2\nform btnOK click\n",
       0,
       1,
       2,
       "checked=0 enabled=0",
       "item=1 items",
       "checked=1 enabled=1",
       "item=0 items"},
      {"outside lines only",
       {2, 0, 0, 0, 0, 0, 3},
       "form rdGrpParts item 1\nform ckbxOut click\nform btnOK click\n",
       0,
       1,
       3,
       "checked=1 enabled=1",
       "item=0 items",
       "checked=0 enabled=0",
       "item=3 items"},
      {"cancelled",
       {1, 1, 1, 1, 1, 0, 0},
       "form rdGrpParts item 1\nform btnCancel click\n",
       1,
       0,
       0,
       "checked=1 enabled=1",
       "item=0 items",
       "checked=1 enabled=1",
       "item=0 items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t check[7];
    // The export writes the options through the pointer, so it gets a copy. The case stays as it
    // was for the checks on c.check below.
    std::copy(c.check, c.check + 7, check);
    const auto log = Scripted(std::string("form * read\n") + c.script,
                              [&] { EXPECT_EQ(aama(check), c.result); });
    EXPECT_EQ(check[5], c.parts);
    EXPECT_EQ(check[6], c.inner);
    for (const auto& [control, expected] :
         {std::pair{"ckbxOut", c.outside}, std::pair{"rdGrpParts", c.partsGroup},
          std::pair{"ckbxOther", c.inner1}, std::pair{"rdGrpOther", c.innerGroup}}) {
      const std::string read = Read1(log, std::string("fmDXFExpAama.") + control);
      EXPECT_NE(read.find(expected), std::string::npos) << control << ": " << read;
    }
    // Any one of the four outline numbers is enough to enable the parts group. The inner group
    // depends on number 4 alone.
    const bool outlinesOff =
        c.check[0] == 0 && c.check[1] == 0 && c.check[2] == 0 && c.check[3] == 0;
    EXPECT_NE(Read1(log, "fmDXFExpAama.rdGrpParts").find(outlinesOff ? "enabled=0" : "enabled=1"),
              std::string::npos);
    EXPECT_NE(
        Read1(log, "fmDXFExpAama.rdGrpOther").find(c.check[4] == 0 ? "enabled=0" : "enabled=1"),
        std::string::npos);
  }
}

// Both forms in English with the shipped texts, as PNG files beside the
// test programs (build/tests/dexlan_shots) for review.
TEST_F(Exports, ScreenshotsOfTheFormsInEnglish) {
  // The scratch folder starts empty, so the English texts have to be copied in before the first
  // form opens.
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
  // Outside the scratch folder, which TearDown deletes, so the pictures outlast the test.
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
  const std::string exportShot = folder + "/export_dialog.png";
  const std::string mismatchShot = folder + "/grading_mismatch.png";
  Scripted("shot " + exportShot + "\nform btnCancel click\n",
           [&] { EXPECT_EQ(Export<int32_t()>("DXFExpDlg")(), 1); });
  // Both kinds of mismatch are present (2 and 1 among the outlines, 3 for the inner lines), so the
  // picture shows both groups enabled.
  int32_t check[7] = {2, 0, 1, 0, 3, 0, 1};
  Scripted("shot " + mismatchShot + "\nform btnCancel click\n",
           [&] { EXPECT_EQ(Export<int32_t(int32_t*)>("DXFExpAamaDlg")(check), 1); });
  // The client sizes, from the pictures' headers.
  auto size = [](const std::string& path) {
    const Bytes png = Read(path);
    // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk, 4 bytes
    // each. The width is therefore at 16 and the height at 20, and 24 bytes are needed. A shorter
    // file, or none, gives 0 by 0 and fails the comparison without a read past its end.
    if (png.size() < 24) return std::pair<uint32_t, uint32_t>{0, 0};
    // PNG stores its numbers with the high byte first, the reverse of what Le writes for the
    // parameter files.
    auto be = [&png](size_t at) {
      return static_cast<uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 |
                                   png[at + 3]);
    };
    return std::pair<uint32_t, uint32_t>{be(16), be(20)};
  };
  EXPECT_EQ(size(importShot), (std::pair<uint32_t, uint32_t>{877, 484}));
  EXPECT_EQ(size(settingShot), (std::pair<uint32_t, uint32_t>{738, 565}));
  EXPECT_EQ(size(exportShot), (std::pair<uint32_t, uint32_t>{498, 227}));
  EXPECT_EQ(size(mismatchShot), (std::pair<uint32_t, uint32_t>{311, 396}));
}

}  // namespace
}  // namespace dexlan
