// The DXF import dialog on "$$dxfitf.par" fixtures written from the byte
// layout: what it shows of a TIIP, AAMA or DXF file, the sizes assigned by
// the master size, by "Same Size" and cell by cell, the pieces and fabrics
// chosen, and the file OK writes back (the head rewritten, the tail kept).
#include "dexlan/form_dxf_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dexlan/form_support.h"
#include "dexlan_fixture.h"
#include "platform/ui/script.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;
using dexlan_test::Bytes;
using dexlan_test::DexlanTest;
using dexlan_test::Le;
using Entries = std::vector<std::pair<uint32_t, std::string>>;

const Entries kFileSizes = {{0, "XS"}, {0, "S"}, {0, "M"}, {0, "L"}, {0, "XL"}};

Bytes Texts(const std::string& rule = "R1") {
  return Le()
      .text("Coat")
      .text("2024/05/01")
      .text("M")
      .text("cm")
      .text("Maker")
      .text("1.1")
      .text(rule)
      .b;
}

// A TIIP or AAMA file of five sizes, master size 43 at position 2, two named
// pieces and one unnamed, one fabric.
Bytes SizedFile(uint32_t type, uint32_t master = 43) {
  return Le()
      .u16(2)
      .u16(type)
      .u16(master)
      .u16(2)
      .list({})
      .list({})
      .u32(1)
      .list({{0, "Front"}, {0, "Back"}})
      .list(kFileSizes)
      .u32(0)
      .list({{0, "Shell"}})
      .add(Texts())
      .b;
}

// The head OK writes for such a file: pieces and fabric flags, size numbers.
Bytes SizedHead(uint32_t type, uint32_t unnamed, uint32_t front, uint32_t back,
                const std::vector<uint32_t>& sizes, uint32_t shell = 1) {
  Entries assigned;
  for (size_t i = 0; i < kFileSizes.size(); ++i)
    assigned.push_back({sizes[i], kFileSizes[i].second});
  return Le()
      .u16(2)
      .u16(type)
      .u16(43)
      .u16(2)
      .list({})
      .list({})
      .u32(unnamed)
      .list({{front, "Front"}, {back, "Back"}})
      .list(assigned)
      .u32(0)
      .list({{shell, "Shell"}})
      .b;
}

class ImportDialog : public DexlanTest {
 protected:
  void SetUp() override {
    DexlanTest::SetUp();
    SizeTablesWrite(3, 35, 50);
    WriteText("Quarnel.edt", "[DXFImport]\nitemNoName=(no name)\nlblName_1=Design\n");
  }
  static std::vector<std::string> Column(const FormControl& grid, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < grid.rowCount; ++r) out.push_back(ui::FormGridCell(grid, col, r));
    return out;
  }
  // OK pressed: the file as it is afterwards.
  static Bytes Confirm(TfmDXFImport& dlg) {
    EXPECT_TRUE(ui::FormClick(dlg.form(), "btnOK"));
    EXPECT_EQ(dlg.form().modalResult, ui::kModalOk);
    return Read("$$dxfitf.par");
  }
};

TEST_F(ImportDialog, SizesComeFromTheMasterSizeAndItsPosition) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  Form& f = dlg.form();
  EXPECT_EQ(Ctl(f, "rdgrpType").itemIndex, 1);
  EXPECT_EQ(Ctl(f, "rdgrpUnit").itemIndex, 1);
  EXPECT_TRUE(Ctl(f, "rdBtnS2").checked);
  EXPECT_TRUE(Ctl(f, "gridLayer").enabled);
  const FormControl& sizes = Ctl(f, "gridSize");
  EXPECT_EQ(sizes.rowCount, 16);
  EXPECT_EQ(sizes.itemIndex, 8);  // size 43
  EXPECT_EQ(ui::FormGridCell(sizes, 0, 8), "S43");
  const FormControl& layers = Ctl(f, "gridLayer");
  EXPECT_EQ(Column(layers, 0), (std::vector<std::string>{"XS", "S", "M", "L", "XL"}));
  EXPECT_EQ(Column(layers, 1), (std::vector<std::string>{"S41", "S42", "S43", "S44", "S45"}));
  EXPECT_EQ(Column(layers, 2), (std::vector<std::string>{"41", "42", "43", "44", "45"}));
  // What the file holds, and the TIIP labels of the texts file.
  EXPECT_EQ(Ctl(f, "lblName").text, "Design");
  EXPECT_EQ(Ctl(f, "edtName").text, "Coat");
  EXPECT_EQ(Ctl(f, "edtMaker").text, "Maker");
  EXPECT_TRUE(Ctl(f, "edtVersion").visible);
  EXPECT_FALSE(Ctl(f, "edtRule").visible);
  EXPECT_EQ(Ctl(f, "lblMaster").text, "Massage is not found. (DXFImport : lblMaster_1)");
  EXPECT_EQ(Ctl(f, "clistPiece").items, (std::vector<std::string>{"(no name)", "Front", "Back"}));
  EXPECT_EQ(Ctl(f, "clistFabric").items, (std::vector<std::string>{"Shell"}));
  EXPECT_TRUE(Ctl(f, "grpFabric").enabled);
  EXPECT_TRUE(Ctl(f, "btnOK").enabled);
  // OK rewrites the head; the texts behind it stay.
  EXPECT_EQ(Confirm(dlg), Le().add(SizedHead(1, 1, 1, 1, {41, 42, 43, 44, 45})).add(Texts()).b);
}

TEST_F(ImportDialog, AMasterSizeOf100IsTakenAs43) {
  Write("$$dxfitf.par", SizedFile(2, 100));
  TfmDXFImport dlg;
  EXPECT_EQ(Column(Ctl(dlg.form(), "gridLayer"), 2),
            (std::vector<std::string>{"41", "42", "43", "44", "45"}));
  EXPECT_TRUE(Ctl(dlg.form(), "edtRule").visible);  // AAMA shows its rule table
  EXPECT_EQ(Ctl(dlg.form(), "edtRule").text, "R1");
  const Bytes written = Confirm(dlg);
  EXPECT_EQ(written[4], 43);  // field 3 written as held
}

TEST_F(ImportDialog, SameSizeWritesTheChosenSizeForEveryFileSize) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  Form& f = dlg.form();
  ASSERT_TRUE(ui::FormClick(f, "rdBtnS1"));
  EXPECT_FALSE(Ctl(f, "gridLayer").enabled);
  EXPECT_FALSE(Ctl(f, "btnDelete").enabled);
  ASSERT_TRUE(ui::FormCellClick(f, "gridSize", 0, 3));  // size 38
  EXPECT_EQ(Confirm(dlg), Le().add(SizedHead(1, 1, 1, 1, {38, 38, 38, 38, 38})).add(Texts()).b);
}

TEST_F(ImportDialog, CellByCellAClickClearsAnAssignedCellAndFillsAnEmptyOne) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  Form& f = dlg.form();
  ASSERT_TRUE(ui::FormClick(f, "btnDelete"));
  EXPECT_FALSE(Ctl(f, "btnOK").enabled);
  EXPECT_EQ(Column(Ctl(f, "gridLayer"), 1), std::vector<std::string>(5));
  ASSERT_TRUE(ui::FormCellClick(f, "gridSize", 0, 0));  // size 35
  ASSERT_TRUE(ui::FormCellClick(f, "gridLayer", 1, 1));
  EXPECT_TRUE(Ctl(f, "btnOK").enabled);
  ASSERT_TRUE(ui::FormCellClick(f, "gridLayer", 1, 1));  // assigned: cleared
  EXPECT_EQ(ui::FormGridCell(Ctl(f, "gridLayer"), 2, 1), "");
  EXPECT_FALSE(Ctl(f, "btnOK").enabled);
  ASSERT_TRUE(ui::FormCellClick(f, "gridSize", 0, 15));  // size 50
  ASSERT_TRUE(ui::FormCellClick(f, "gridLayer", 1, 1));  // the size chosen now
  ASSERT_TRUE(ui::FormCellClick(f, "gridLayer", 0, 3));  // the name column does not react
  EXPECT_EQ(Column(Ctl(f, "gridLayer"), 1), (std::vector<std::string>{"", "S50", "", "", ""}));
  EXPECT_EQ(Confirm(dlg), Le().add(SizedHead(1, 1, 1, 1, {0, 50, 0, 0, 0})).add(Texts()).b);
}

TEST_F(ImportDialog, ChosenPiecesAndFabricsTheUnnamedEntryGoesToItsOwnField) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  Form& f = dlg.form();
  ASSERT_TRUE(ui::FormClick(f, "rdBtnN2"));
  EXPECT_TRUE(Ctl(f, "clistPiece").enabled);
  EXPECT_FALSE(Ctl(f, "btnOK").enabled);  // "Select" with nothing checked
  ASSERT_TRUE(ui::FormItemCheck(f, "clistPiece", 0, true));
  ASSERT_TRUE(ui::FormItemCheck(f, "clistPiece", 2, true));
  EXPECT_TRUE(Ctl(f, "btnOK").enabled);
  ASSERT_TRUE(ui::FormClick(f, "rdBtnF2"));
  EXPECT_FALSE(Ctl(f, "btnOK").enabled);
  EXPECT_FALSE(ui::FormClick(f, "btnOK"));  // OK cannot be pressed
  ASSERT_TRUE(ui::FormItemCheck(f, "clistFabric", 0, true));
  ASSERT_TRUE(ui::FormItemCheck(f, "clistFabric", 0, false));
  EXPECT_FALSE(Ctl(f, "btnOK").enabled);
  ASSERT_TRUE(ui::FormClick(f, "rdBtnF1"));
  EXPECT_EQ(Confirm(dlg), Le().add(SizedHead(1, 1, 0, 1, {41, 42, 43, 44, 45}, 1)).add(Texts()).b);
}

TEST_F(ImportDialog, ADxfFileWritesItsLayersAndZeroCountsForTheRest) {
  // A DXF file whose lists of named pieces and sizes are not empty: the
  // dialog still writes them as empty.
  const Bytes file = Le().u16(9)  // no unit: shown as mm
                         .u16(0)
                         .u16(0)
                         .u16(0)
                         .list({{5, "P1"}, {5, "P2"}})
                         .list({{0, "L1"}, {0, "L2"}})
                         .u32(1)
                         .list({{0, "X"}})
                         .list({{0, "Y"}})
                         .u32(1)
                         .list({{0, "Z"}})
                         .add(Texts())
                         .b;
  Write("$$dxfitf.par", file);
  TfmDXFImport dlg;
  Form& f = dlg.form();
  EXPECT_EQ(Ctl(f, "rdgrpUnit").itemIndex, 0);
  EXPECT_TRUE(Ctl(f, "rdBtnS1").checked);
  EXPECT_FALSE(Ctl(f, "edtMaster").visible);
  EXPECT_FALSE(Ctl(f, "grpFabric").enabled);
  EXPECT_TRUE(Ctl(f, "clistFabric").items.empty());
  EXPECT_EQ(Ctl(f, "clistPiece").items, (std::vector<std::string>{"P1", "P2"}));
  ASSERT_TRUE(ui::FormClick(f, "rdBtnN2"));
  ASSERT_TRUE(ui::FormItemCheck(f, "clistPiece", 1, true));
  // No master size in the table: the first row, size 35.
  const Bytes head = Le().u16(1)
                         .u16(0)
                         .u16(0)
                         .u16(0)
                         .list({{0, "P1"}, {1, "P2"}})
                         .list({{35, "L1"}, {35, "L2"}})
                         .u32(0)
                         .list({})
                         .list({})
                         .u32(0)
                         .list({})
                         .b;
  Bytes expected = head;
  // The file is not shortened: what lay beyond the new head stays.
  expected.insert(expected.end(), file.begin() + static_cast<long>(head.size()), file.end());
  EXPECT_EQ(Confirm(dlg), expected);
}

TEST_F(ImportDialog, AFabricSelectLeftFromAnotherTypeDoesNotLockADxfImport) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  Form& f = dlg.form();
  ASSERT_TRUE(ui::FormClick(f, "rdBtnS1"));
  ASSERT_TRUE(ui::FormClick(f, "rdBtnF2"));
  EXPECT_FALSE(Ctl(f, "btnOK").enabled);
  ASSERT_TRUE(ui::FormItemChoose(f, "rdgrpType", 0));
  EXPECT_TRUE(Ctl(f, "btnOK").enabled);
}

TEST_F(ImportDialog, ADamagedFileOpensWithWhatCouldBeRead) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes cutInTexts = SizedFile(1);
  cutInTexts.resize(cutInTexts.size() - 3);
  const Case cases[] = {
      {"a count beyond the file", Le().u16(2).u16(1).u16(43).u16(0).u32(0x7FFFFFFF).b},
      {"a text beyond 10,001 bytes",
       Le().u16(2).u16(1).u16(43).u16(0).u32(1).u32(0).u16(10002).raw(std::string(10002, 'a')).b},
      {"a file cut inside the texts", cutInTexts},
  };
  for (const Case& c : cases) {
    Write("$$dxfitf.par", c.bytes);
    ASSERT_EQ(ui::ScriptAppend("box OK\n"), 0);
    TfmDXFImport dlg;
    int boxes = 0;
    for (const auto& e : ui::ScriptLogTake()) boxes += e.kind == "box";
    EXPECT_EQ(boxes, 1) << c.what;
    EXPECT_EQ(Ctl(dlg.form(), "rdgrpUnit").itemIndex, 1) << c.what;
    EXPECT_EQ(Ctl(dlg.form(), "rdgrpType").itemIndex, 1) << c.what;
  }
}

TEST_F(ImportDialog, SizeTablesThatCannotBeReadAfterSetFolderLeaveTheGrid) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  dlg.SetFolder(dir_ + "/nowhere");
  EXPECT_EQ(Ctl(dlg.form(), "gridSize").rowCount, 16);
  for (const auto& e : ui::ScriptLogTake()) EXPECT_NE(e.kind, "box");
  // Tables in the named folder are read from there.
  std::filesystem::create_directories("tables");
  SizeTablesWrite(12, 1, 10, "tables");
  dlg.SetFolder(dir_ + "/tables");
  EXPECT_EQ(Ctl(dlg.form(), "gridSize").rowCount, 10);
  EXPECT_EQ(Ctl(dlg.form(), "gridSize").itemIndex, 0);  // 43 is outside 1 to 10
}

TEST_F(ImportDialog, AFailedWriteKeepsTheDialogOpenAndUnconfirmed) {
  Write("$$dxfitf.par", SizedFile(1));
  TfmDXFImport dlg;
  // The file made unwritable: a folder in its place.
  std::filesystem::remove("$$dxfitf.par");
  std::filesystem::create_directory("$$dxfitf.par");
  ASSERT_EQ(ui::ScriptAppend("box OK\n"), 0);
  EXPECT_TRUE(ui::FormClick(dlg.form(), "btnOK"));
  EXPECT_EQ(dlg.form().modalResult, ui::kModalNone);
  std::vector<std::string> boxes;
  for (const auto& e : ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.text);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("$$dxfitf.par"), std::string::npos);
}

}  // namespace
}  // namespace dexlan
