// The DXF import dialog; see the header.
#include "dexlan/form_dxf_import.h"

#include <cstdio>
#include <cstdlib>

#include "dexlan/byte_codec.h"
#include "dexlan/form_flag.h"
#include "dexlan/form_support.h"
#include "dexlan/form_texts.h"
#include "platform/paths.h"

namespace dexlan {

namespace ui = platform::ui;
using K = ui::FormControlKind;
using ui::Rect;

namespace {

// The section of the message texts, used both when the form is re-labelled and by Message().
constexpr char kSection[] = "DXFImport";
// Indexed by the rdgrpType item, so the order has to match the items set in Build: 0 DXF, 1 Tiip,
// 2 AAMA.
constexpr const char* kKinds[] = {"DXF", "Tiip", "AAMA"};
// The size table files are small; anything longer is not one.
constexpr size_t kSizeFileLimit = 4096;
// The highest size number. Sizes count from 1, so a full table is 6 + 100 * 6 = 606 bytes, well
// under kSizeFileLimit.
constexpr int kSizeCount = 100;
constexpr int kSizeNameBytes = 6;
// The master size the dialog takes when the file names none it can place.
constexpr int16_t kDefaultMasterSize = 43;

// Reads a signed 16-bit value, low byte first: the bytes 2B 00 give 43 and FF FF give -1. There is
// no range check, so the caller must know that at + 1 lies inside the buffer.
int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

TfmDXFImport::TfmDXFImport() : TfmDXFImport(std::string()) {}

// The order matters. Build comes first because Ctl aborts on a control that does not exist, and
// m_folder is set before FormCreate because SizeGridLoad reads the tables from it. The handler
// holds this object's address, which stays right because the class cannot be copied.
TfmDXFImport::TfmDXFImport(const std::string& folder) {
  Build();
  m_form.handler = [this](ui::Form&, const ui::FormEvent& e) { Dispatch(e); };
  m_folder = folder;
  // File names are appended directly to the folder, so it must end in a separator. An empty folder
  // stays empty and leaves the names relative to the current folder.
  if (!m_folder.empty() && m_folder.back() != '/' && m_folder.back() != '\\') m_folder += '/';
  FormCreate();
  FormTextsApply(m_form, kTextFileName, kSection);
}

// Lays out the controls in the state of a DXF file with "Same Size" and both "All" buttons
// checked; FormCreate then adapts them to the file. Rectangles of controls in a group count from
// the group's corner. Each control's properties are set before the next one is added, so no
// reference is needed after the list has grown.
void TfmDXFImport::Build() {
  Form& f = m_form;
  f.name = "fmDXFImport";
  f.caption = "fmDXFImport";
  f.clientWidth = 877;
  f.clientHeight = 484;
  f.stayOnTop = true;
  FormControl& type =
      ControlAdd(f, "rdgrpType", K::RadioGroup, "", Rect{8, 4, 288, 52}, "File Type");
  type.items = {"DXF", "Tiip", "AAMA"};
  type.columns = 3;
  type.itemIndex = 0;
  FormControl& unit = ControlAdd(f, "rdgrpUnit", K::RadioGroup, "", Rect{8, 56, 288, 104}, "Unit");
  unit.items = {"mm", "cm", "Inch"};
  unit.columns = 3;
  unit.itemIndex = 0;
  ControlAdd(f, "imgFlag", K::Image, "", Rect{300, 10, 360, 50});
  ControlAdd(f, "grpSize", K::GroupBox, "", Rect{8, 108, 448, 428}, "Size");
  ControlAdd(f, "rdBtnS1", K::RadioButton, "grpSize", Rect{10, 20, 120, 40}, "Same Size").checked =
      true;
  ControlAdd(f, "rdBtnS2", K::RadioButton, "grpSize", Rect{136, 20, 246, 40}, "Select");
  ControlAdd(f, "btnDelete", K::Button, "grpSize", Rect{332, 16, 432, 42}, "All Delete").enabled =
      false;
  FormControl& sizes = ControlAdd(f, "gridSize", K::StringGrid, "grpSize", Rect{8, 48, 128, 312});
  ui::FormGridSize(sizes, 2, 0);
  FormControl& layers =
      ControlAdd(f, "gridLayer", K::StringGrid, "grpSize", Rect{136, 48, 432, 312});
  ui::FormGridSize(layers, 3, 0);
  // Column 0 holds the file's own size or layer name and is fixed; only columns 1 and 2 receive
  // the system size given to it.
  layers.fixedCols = 1;
  layers.rowSelect = true;
  layers.enabled = false;
  ControlAdd(f, "grpPiece", K::GroupBox, "", Rect{456, 4, 656, 428}, "Piece Name");
  ControlAdd(f, "rdBtnN1", K::RadioButton, "grpPiece", Rect{10, 20, 90, 40}, "All").checked = true;
  ControlAdd(f, "rdBtnN2", K::RadioButton, "grpPiece", Rect{96, 20, 190, 40}, "Select");
  ControlAdd(f, "clistPiece", K::CheckList, "grpPiece", Rect{8, 48, 192, 412}).enabled = false;
  // Starts disabled to match the DXF type set above. rdgrpTypeClick switches it with the type, and
  // SelectionValid reads this flag to decide whether the fabric choice counts.
  ControlAdd(f, "grpFabric", K::GroupBox, "", Rect{664, 4, 869, 200}, "Fabric").enabled = false;
  ControlAdd(f, "rdBtnF1", K::RadioButton, "grpFabric", Rect{10, 20, 90, 40}, "All").checked = true;
  ControlAdd(f, "rdBtnF2", K::RadioButton, "grpFabric", Rect{96, 20, 190, 40}, "Select");
  ControlAdd(f, "clistFabric", K::CheckList, "grpFabric", Rect{8, 48, 197, 186}).enabled = false;
  ControlAdd(f, "grpInfo", K::GroupBox, "", Rect{664, 204, 869, 428}, "File Info").colour =
      ui::Rgb(212, 208, 200);
  const char* const labels[][2] = {{"lblName", "Design Name"},   {"lblDate", "Creation Date"},
                                   {"lblMaster", "Master Size"}, {"lblUnit", "Unit"},
                                   {"lblMaker", "Maker"},        {"lblVersion", "Version"},
                                   {"lblRule", "Rule Table"}};
  const char* const edits[] = {"edtName",  "edtDate",    "edtMaster", "edtUnit",
                               "edtMaker", "edtVersion", "edtRule"};
  // Labels and edits are paired by index, in the same order as m_info.texts. Rows are 28 apart:
  // the last, i = 6, starts at y = 190 and ends at 214, inside the group's height of 224.
  for (int i = 0; i < 7; ++i) {
    const int y = 22 + i * 28;
    ControlAdd(f, labels[i][0], K::Label, "grpInfo", Rect{8, y + 2, 92, y + 22}, labels[i][1]);
    FormControl& e = ControlAdd(f, edits[i], K::Edit, "grpInfo", Rect{94, y, 197, y + 24});
    e.readOnly = true;
    if (i != 1) e.colour = ui::Rgb(212, 208, 200);
  }
  // Unlike btnCancel, this button gets no modal result here: btnOKClick sets it, and only after
  // the file has been written.
  FormControl& ok = ControlAdd(f, "btnOK", K::Button, "", Rect{680, 432, 770, 458}, "OK");
  ok.isDefault = true;
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{778, 432, 868, 458}, "Cancel");
  cancel.isCancel = true;
  cancel.modalResult = ui::kModalCancel;
  ControlAdd(f, "statBar", K::StatusBar, "", Rect{0, 462, 877, 484});
}

std::string TfmDXFImport::Message(const std::string& key) const {
  return QMsgResource().ReadMessage(kSection, key);
}

// Reads the parameter file into m_info, sets the radio groups, loads the size grid, fills the
// lists through rdgrpTypeClick and then proposes a size for each file size. A parameter file or
// size table that cannot be read ends the creation early, with a message.
void TfmDXFImport::FormCreate() {
  Form& f = m_form;
  m_unnamedPieces = m_unnamedFabrics = false;
  // Step 3 of the creation comes first here: the grids are built with it.
  Ctl(f, "gridSize").colWidths = {80, 0};
  // The last column of both grids has width 0: it carries the size number out of sight beside the
  // visible name. btnOKClick reads that number, not the name.
  Ctl(f, "gridLayer").colWidths = {80, 80, 0};

  std::vector<uint8_t> bytes;
  bool cut = false;
  if (!FileBytesRead(kImportInfoFile, kImportInfoLimit, &bytes, &cut)) {
    ErrorBox(FileOpenError(kImportInfoFile));
    return;
  }
  if (!DxfImportInfoRead(bytes, &m_info) || cut)
    ErrorBox("The file \"" + std::string(kImportInfoFile) +
             "\" is damaged. The dialog shows what could be read.");
  const DxfImportInfo& in = m_info;
  // The file counts units from 1, the radio group from 0: a stored 3 selects item 2, "Inch".
  // Values outside 1 to 3 fall back to "mm".
  Ctl(f, "rdgrpUnit").itemIndex = in.unit >= 1 && in.unit <= 3 ? in.unit - 1 : 0;
  Ctl(f, "rdgrpType").itemIndex = in.fileType <= 2 ? in.fileType : 0;
  m_masterSize = in.masterSize >= 100 ? kDefaultMasterSize : static_cast<int16_t>(in.masterSize);
  m_masterPosition = static_cast<int16_t>(in.masterPosition);
  m_unnamedPieces = in.unnamedPieces != 0;
  m_unnamedFabrics = in.unnamedFabrics != 0;
  m_pieceItems.clear();
  m_fabricItems.clear();
  // The "no name" entry goes in front, so with it present list row i + 1 stands for in.pieces[i].
  // btnOKClick undoes this shift, and the fabrics work the same way.
  if (m_unnamedPieces) m_pieceItems.push_back(Message("itemNoName"));
  for (const ImportEntry& e : in.pieces) m_pieceItems.push_back(e.name);
  if (m_unnamedFabrics) m_fabricItems.push_back(Message("itemNoName"));
  for (const ImportEntry& e : in.fabrics) m_fabricItems.push_back(e.name);

  const int type = Ctl(f, "rdgrpType").itemIndex;
  if (type != 0) {
    // Checking "Select" runs its click, as the class library does.
    RadioCheck(f, "rdBtnS2");
    // RadioCheck changes only the button marks and raises no event, so the two controls that
    // Dispatch would enable are enabled here.
    Ctl(f, "gridLayer").enabled = true;
    Ctl(f, "btnDelete").enabled = true;
  }
  // Must run before the proposal below, which copies names and numbers out of gridSize and needs
  // m_firstSize.
  if (!SizeGridLoad(true)) return;
  rdgrpTypeClick();
  if (type == 1 || type == 2) {
    const int count = static_cast<int>(in.fileSizes.size());
    // A position that points at none of the file's sizes is replaced by the first one.
    if (m_masterPosition < 0 || m_masterPosition >= count) m_masterPosition = 0;
    FormControl& sizes = Ctl(f, "gridSize");
    FormControl& layers = Ctl(f, "gridLayer");
    for (int a = 0; a < count; ++a) {
      // Lines up the file's master size with the system's and counts on from there. With master
      // size 43, first size 41 and master position 1, file size 0 gets row 1 (size 42) and file
      // size 1 gets row 2 (size 43).
      const int r = m_masterSize + a - m_firstSize - m_masterPosition;
      // The row grows with a, so once it passes the end of the grid no later file size can fit.
      // Rows before the start are only skipped, since later ones may still fall inside. File sizes
      // without a row get no proposal.
      if (r > sizes.rowCount - 1) break;
      if (r < 0) continue;
      ui::FormGridCellSet(layers, 1, a, ui::FormGridCell(sizes, 0, r));
      ui::FormGridCellSet(layers, 2, a, ui::FormGridCell(sizes, 1, r));
    }
  }
  // rdgrpTypeClick has set the OK state already, but before the size column was filled; with
  // "Select" checked it has to be judged again.
  OkStateRefresh();
}

// Only the size grid is loaded again, with the master size selected anew. Sizes already given to
// layers stay, and remain valid because column 2 holds size numbers, not grid rows.
void TfmDXFImport::SetFolder(const std::string& folder) {
  m_folder = folder;
  if (!m_folder.empty() && m_folder.back() != '/' && m_folder.back() != '\\') m_folder += '/';
  // Tables that cannot be read here leave the grid as the creation made it:
  // the dialog has shown its state already, and the caller only waits for
  // the user's answer.
  SizeGridLoad(false);
}

// Works in two steps: "$$size.par" holds the number of the table in use, and that number makes the
// name of the table file. All failures return before the grid and m_firstSize are touched, so the
// previous contents survive. The report flag only decides whether a message is shown.
bool TfmDXFImport::SizeGridLoad(bool report) {
  auto fail = [report](const std::string& name) {
    if (report) ErrorBox(FileOpenError(name));
    return false;
  };
  const std::string current = "$$size.par";
  std::vector<uint8_t> bytes;
  if (!FileBytesRead(platform::NativePath(m_folder + current), kSizeFileLimit, &bytes) ||
      bytes.size() < 2)
    return fail(current);
  const int n = I16At(bytes, 0);
  std::string table;
  // Numbers up to 9 are written as a digit, 10 to 35 as a letter: 3 gives "$$size3.par", and 12
  // gives 12 + 55 = 67, "$$sizeC.par".
  if (n <= 9)
    table = "$$size" + std::to_string(n) + ".par";
  else if (n <= 35)
    table = std::string("$$size") + static_cast<char>(n + 55) + ".par";
  else
    return fail("$$size?.par");
  if (!FileBytesRead(platform::NativePath(m_folder + table), kSizeFileLimit, &bytes) ||
      bytes.size() < 6)
    return fail(table);
  int first = I16At(bytes, 0);
  int last = I16At(bytes, 2);
  // Brings the range into 1 to kSizeCount with last not below first, so the grid gets at least one
  // row. A stored 0 and 0 becomes 1 to 100.
  if (first <= 0 || first > kSizeCount) first = 1;
  if (last < first || last > kSizeCount) last = kSizeCount;
  FormControl& grid = Ctl(m_form, "gridSize");
  ui::FormGridSize(grid, 2, last - first + 1);
  int masterRow = 0;
  for (int s = first; s <= last; ++s) {
    // Names are placed by size number, not by grid row: size 43 is at 6 + 42 * 6 = 258 even when
    // the grid starts at 41. If the table ends early, the name is shortened or blank, but the row
    // still gets its number.
    const size_t at = 6 + static_cast<size_t>(s - 1) * kSizeNameBytes;
    std::string name;
    if (at < bytes.size())
      name.assign(reinterpret_cast<const char*>(bytes.data() + at),
                  std::min<size_t>(kSizeNameBytes, bytes.size() - at));
    ui::FormGridCellSet(grid, 0, s - first, TextTrim(name));
    ui::FormGridCellSet(grid, 1, s - first, std::to_string(s));
    if (s == m_masterSize) masterRow = s - first;
  }
  // The master size becomes the selected row, or row 0 when it lies outside the table's range.
  // This selection is what "Same Size" and a click in gridLayer use.
  grid.itemIndex = masterRow;
  // Turns a grid row back into a size number: row + m_firstSize.
  m_firstSize = static_cast<int16_t>(first);
  return true;
}

// Refills the form for the chosen type from m_info, without reading the file again. Types 1 and 2
// share the size, piece and fabric lists; type 0 uses the layers and pieces of its own and has no
// fabrics.
void TfmDXFImport::rdgrpTypeClick() {
  Form& f = m_form;
  const int t = std::clamp(Ctl(f, "rdgrpType").itemIndex, 0, 2);
  const auto& texts = m_info.texts;
  Ctl(f, "lblName").text = Message("lblName_" + std::to_string(t));
  Ctl(f, "edtName").text = texts[0];
  Ctl(f, "edtDate").text = texts[1];
  FormFlagShow(f, kKinds[t]);
  FormControl& layers = Ctl(f, "gridLayer");
  FormControl& pieces = Ctl(f, "clistPiece");
  FormControl& fabrics = Ctl(f, "clistFabric");
  const bool sized = t == 1 || t == 2;
  const std::vector<ImportEntry>& rows = sized ? m_info.fileSizes : m_info.dxfLayers;
  ui::FormGridSize(layers, 3, static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i)
    ui::FormGridCellSet(layers, 0, static_cast<int>(i), rows[i].name);
  pieces.items.clear();
  if (sized) {
    pieces.items = m_pieceItems;
  } else {
    for (const ImportEntry& e : m_info.dxfPieces) pieces.items.push_back(e.name);
  }
  // The checks run parallel to the items, so they are resized with them; ticks made under another
  // type are dropped.
  pieces.itemChecks.assign(pieces.items.size(), 0);
  for (const char* name :
       {"lblMaster", "edtMaster", "lblMaker", "edtMaker", "lblVersion", "edtVersion"})
    Ctl(f, name).visible = sized;
  Ctl(f, "lblRule").visible = Ctl(f, "edtRule").visible = t == 2;
  for (const char* name : {"grpFabric", "rdBtnF1", "rdBtnF2"}) Ctl(f, name).enabled = sized;
  fabrics.items = sized ? m_fabricItems : std::vector<std::string>();
  fabrics.itemChecks.assign(fabrics.items.size(), 0);
  if (sized) {
    Ctl(f, "lblMaster").text = Message("lblMaster_" + std::to_string(t));
    Ctl(f, "lblVersion").text = Message("lblVersion_" + std::to_string(t));
    Ctl(f, "edtMaster").text = texts[2];
    Ctl(f, "edtUnit").text = texts[3];
    Ctl(f, "edtMaker").text = texts[4];
    Ctl(f, "edtVersion").text = texts[5];
    if (t == 2) Ctl(f, "edtRule").text = texts[6];
  }
  // The lists were filled again unchecked, so a "Select" made before may no
  // longer hold: OK follows at once.
  OkStateRefresh();
}

// An index beyond the stored checks counts as not ticked.
bool TfmDXFImport::ItemChecked(const std::string& list, size_t index) {
  const FormControl& c = Ctl(m_form, list);
  return index < c.itemChecks.size() && c.itemChecks[index] != 0;
}

// Each "Select" choice needs at least one entry behind it: a layer row with a size, a ticked
// piece, a ticked fabric. "Same Size" and "All" need nothing more.
bool TfmDXFImport::SelectionValid() {
  Form& f = m_form;
  if (Ctl(f, "rdBtnS2").checked) {
    const FormControl& layers = Ctl(f, "gridLayer");
    bool any = false;
    for (int r = 0; r < layers.rowCount && !any; ++r)
      any = !TextTrim(ui::FormGridCell(layers, 1, r)).empty();
    if (!any) return false;
  }
  auto anyChecked = [this](const char* list) {
    const FormControl& c = Ctl(m_form, list);
    for (size_t i = 0; i < c.items.size(); ++i)
      if (ItemChecked(list, i)) return true;
    return false;
  };
  if (Ctl(f, "rdBtnN2").checked && !anyChecked("clistPiece")) return false;
  // The fabric choice counts only while it can be changed: a DXF file has no
  // fabrics, and a "Select" left from another file type would lock OK.
  if (Ctl(f, "grpFabric").enabled && Ctl(f, "rdBtnF2").checked && !anyChecked("clistFabric"))
    return false;
  return true;
}

void TfmDXFImport::OkStateRefresh() { Ctl(m_form, "btnOK").enabled = SelectionValid(); }

// A click in the size column toggles the row: a filled one is emptied, an empty one takes the size
// selected in gridSize. Name and number are written together so that the shown size and the
// exported one agree.
void TfmDXFImport::gridLayerMouseUp(int col, int row) {
  if (col != 1) return;
  FormControl& layers = Ctl(m_form, "gridLayer");
  if (!ui::FormGridCell(layers, 1, row).empty()) {
    ui::FormGridCellSet(layers, 1, row, "");
    ui::FormGridCellSet(layers, 2, row, "");
  } else {
    const FormControl& sizes = Ctl(m_form, "gridSize");
    if (sizes.itemIndex >= 0 && sizes.itemIndex < sizes.rowCount) {
      ui::FormGridCellSet(layers, 1, row, ui::FormGridCell(sizes, 0, sizes.itemIndex));
      ui::FormGridCellSet(layers, 2, row, ui::FormGridCell(sizes, 1, sizes.itemIndex));
    }
  }
  OkStateRefresh();
}

// OK can be switched off without asking SelectionValid: this button is enabled only along with
// "Select", which is not valid without a size.
void TfmDXFImport::btnDeleteClick() {
  FormControl& layers = Ctl(m_form, "gridLayer");
  for (int r = 0; r < layers.rowCount; ++r) {
    ui::FormGridCellSet(layers, 1, r, "");
    ui::FormGridCellSet(layers, 2, r, "");
  }
  Ctl(m_form, "btnOK").enabled = false;
}

// Writes the choices back in the form of the input file: each entry's flag becomes the size number
// for sizes and layers, or 1 or 0 for pieces and fabrics. A size of 0 means that none was given.
void TfmDXFImport::btnOKClick() {
  Form& f = m_form;
  DxfImportInfo out;
  out.unit = static_cast<uint16_t>(Ctl(f, "rdgrpUnit").itemIndex + 1);
  out.fileType = static_cast<uint16_t>(std::clamp(Ctl(f, "rdgrpType").itemIndex, 0, 2));
  out.masterSize = static_cast<uint16_t>(m_masterSize);
  out.masterPosition = static_cast<uint16_t>(m_masterPosition);
  const FormControl& sizes = Ctl(f, "gridSize");
  const FormControl& layers = Ctl(f, "gridLayer");
  const bool sameSize = Ctl(f, "rdBtnS1").checked;
  // Selected row 2 with a first size of 41 gives 43; without a selected row the number is 0.
  const uint32_t sameNumber = sizes.itemIndex >= 0 && sizes.itemIndex < sizes.rowCount
                                  ? static_cast<uint32_t>(sizes.itemIndex + m_firstSize)
                                  : 0;
  // The flag of one file size or layer. The max keeps a negative number from turning into a huge
  // unsigned one.
  auto sizeOfRow = [&](size_t row) -> uint32_t {
    if (sameSize) return sameNumber;
    if (ui::FormGridCell(layers, 1, static_cast<int>(row)).empty()) return 0;
    return static_cast<uint32_t>(
        std::max(0, std::atoi(ui::FormGridCell(layers, 2, static_cast<int>(row)).c_str())));
  };
  const bool allPieces = Ctl(f, "rdBtnN1").checked;
  const bool allFabrics = Ctl(f, "rdBtnF1").checked;
  // The list is taken by value, so m_info keeps what was read and OK can be pressed again after a
  // failed write.
  auto flagged = [](std::vector<ImportEntry> list, auto flagOf) {
    for (size_t i = 0; i < list.size(); ++i) list[i].flag = flagOf(i);
    return list;
  };
  // Only the lists of the chosen type are filled; those of the other type stay as a new
  // DxfImportInfo has them.
  if (out.fileType == 0) {
    out.dxfPieces = flagged(m_info.dxfPieces, [&](size_t i) -> uint32_t {
      return allPieces || ItemChecked("clistPiece", i) ? 1 : 0;
    });
    out.dxfLayers = flagged(m_info.dxfLayers, sizeOfRow);
  } else {
    // The "no name" row takes index 0 of the check list when present, so the named entry i is
    // ticked at i + 1.
    const size_t pieceShift = m_unnamedPieces ? 1 : 0;
    const size_t fabricShift = m_unnamedFabrics ? 1 : 0;
    if (m_unnamedPieces) out.unnamedPieces = allPieces || ItemChecked("clistPiece", 0) ? 1 : 0;
    out.pieces = flagged(m_info.pieces, [&](size_t i) -> uint32_t {
      return allPieces || ItemChecked("clistPiece", i + pieceShift) ? 1 : 0;
    });
    out.fileSizes = flagged(m_info.fileSizes, sizeOfRow);
    if (m_unnamedFabrics) out.unnamedFabrics = allFabrics || ItemChecked("clistFabric", 0) ? 1 : 0;
    out.fabrics = flagged(m_info.fabrics, [&](size_t i) -> uint32_t {
      return allFabrics || ItemChecked("clistFabric", i + fabricShift) ? 1 : 0;
    });
  }
  // The dialog is confirmed only once the choices are in the file: the main
  // program reads the file after a confirmation, and would import with its
  // own request otherwise.
  if (!FileBytesWrite(kImportInfoFile, DxfImportInfoHead(out), false)) {
    ErrorBox(FileWriteError(kImportInfoFile));
    return;
  }
  f.modalResult = ui::kModalOk;
}

// Routes the form's events by control name. The unit group and gridSize need no branch, since
// their state is read when it is used, and btnCancel carries its own modal result.
void TfmDXFImport::Dispatch(const ui::FormEvent& e) {
  Form& f = m_form;
  const std::string& n = e.control;
  if (e.kind == ui::FormEventKind::MouseUp) {
    if (n == "gridLayer") gridLayerMouseUp(e.col, e.row);
    return;
  }
  if (e.kind != ui::FormEventKind::Click) return;
  if (n == "rdgrpType") {
    rdgrpTypeClick();
  } else if (n == "rdBtnS1" || n == "rdBtnS2") {
    // Only the enabled state changes. Sizes already given to the layers are kept and count again
    // when the user returns to "Select".
    const bool select = n == "rdBtnS2";
    Ctl(f, "gridLayer").enabled = select;
    Ctl(f, "btnDelete").enabled = select;
    OkStateRefresh();
  } else if (n == "rdBtnN1" || n == "rdBtnN2") {
    Ctl(f, "clistPiece").enabled = n == "rdBtnN2";
    OkStateRefresh();
  } else if (n == "rdBtnF1" || n == "rdBtnF2") {
    Ctl(f, "clistFabric").enabled = n == "rdBtnF2";
    OkStateRefresh();
  } else if (n == "clistPiece" || n == "clistFabric") {
    OkStateRefresh();
  } else if (n == "btnDelete") {
    btnDeleteClick();
  } else if (n == "btnOK") {
    btnOKClick();
  }
}

int TfmDXFImport::ShowModal() { return ui::FormRun(0, m_form); }

}  // namespace dexlan
