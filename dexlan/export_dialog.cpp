/*
 * Runs two modal forms of the DXF export and carries their choices to and from the caller. The
 * export form starts from the stored record if there is one, and either closing button writes the
 * record back before the form ends with OK. The mismatch form works on the caller's array instead:
 * GradeCheckShow must hand it over before ShowModal, and OK writes the two chosen options into it.
 * In both forms Dispatch routes clicks to the handlers, while Cancel closes through its own modal
 * result and stores nothing. The C functions at the end turn the modal result into 0 for OK and 1
 * otherwise.
 */
#include "dexlan/export_dialog.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dexlan/byte_codec.h"
#include "dexlan/dexlan.h"
#include "dexlan/form_flag.h"
#include "dexlan/form_support.h"
#include "dexlan/form_texts.h"
#include "dexlan/numeric_edit.h"

namespace dexlan {
namespace {

namespace ui = platform::ui;
using K = ui::FormControlKind;
using ui::Rect;

constexpr char kExportSection[] = "DXFExport";
constexpr char kAamaSection[] = "DXFExpAAMA";
// The same limits as the text bounds given to the scale box in Build. FormCreate tests a stored
// scale against these numbers, so change both together.
constexpr double kScaleMin = 0.0001;
constexpr double kScaleMax = 10000;
// More than the record: a longer file is read for its first 12 bytes.
constexpr size_t kExportInfoLimit = 64;

// One field list for reading and writing, in file order: 2 + 2 + 2 + 4 + 2 = 12 bytes, with no
// padding before the float. The chain ends at the first field that fails.
template <class Io>
bool Fields(Io& io, DxfExportInfo& r) {
  return io.I16(r.variant) && io.I16(r.tiipVersion) && io.I16(r.partsType) && io.F32(r.scale) &&
         io.I16(r.button);
}

}  // namespace

// The order matters: FormCreate looks controls up by name, so Build must have added them, and the
// texts are applied to the finished form.
TfmDXFExport::TfmDXFExport() {
  Build();
  // The handler captures this, which is one reason the class must not be copied.
  m_form.handler = [this](ui::Form&, const ui::FormEvent& e) { Dispatch(e); };
  FormCreate();
  FormTextsApply(m_form, kTextFileName, kExportSection);
}

void TfmDXFExport::Build() {
  Form& f = m_form;
  f.name = "fmDXFExport";
  f.caption = "fmDXFExport";
  f.clientWidth = 498;
  f.clientHeight = 227;
  f.stayOnTop = true;
  FormControl& format =
      ControlAdd(f, "rdGrpFormat", K::RadioGroup, "", Rect{8, 4, 168, 52}, "Format");
  format.items = {"Tiip", "AAMA"};
  format.columns = 2;
  format.itemIndex = 0;
  FormControl& version =
      ControlAdd(f, "rdGrpTiipVer", K::RadioGroup, "", Rect{176, 4, 336, 52}, "Tiip Version");
  version.items = {"1.00", "1.10"};
  version.columns = 2;
  version.itemIndex = 1;
  ControlAdd(f, "imgFlag", K::Image, "", Rect{420, 8, 480, 48});
  FormControl& parts =
      ControlAdd(f, "rdGrpParts", K::RadioGroup, "", Rect{8, 56, 336, 164}, "Select Type");
  parts.items = {"All parts with seam allowance (auto)", "All parts without seam allowance",
                 "Parts with and without seam allowance"};
  parts.itemIndex = 0;
  ControlAdd(f, "grpScale", K::GroupBox, "", Rect{344, 56, 490, 112}, "Scale");
  FormControl& scale = ControlAdd(f, "edtScale", K::Edit, "grpScale", Rect{10, 20, 136, 44});
  m_scale.DecimalDigitSet(4);
  m_scale.MaxValueSet("10000");
  m_scale.MinValueSet("0.0001");
  m_scale.Attach(scale);
  QNumericEdit::TextSet(scale, "1");
  // All and Select carry no modal result of their own, unlike Cancel. The form must stay open if
  // btnClick cannot write the file.
  ControlAdd(f, "btnAll", K::Button, "", Rect{176, 172, 256, 200}, "All").isDefault = true;
  ControlAdd(f, "btnSelect", K::Button, "", Rect{264, 172, 344, 200}, "Select");
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{352, 172, 432, 200}, "Cancel");
  cancel.isCancel = true;
  cancel.modalResult = ui::kModalCancel;
  ControlAdd(f, "statBar", K::StatusBar, "", Rect{0, 205, 498, 227});
}

// Lays the stored record over the defaults set in Build. A missing file is no error and leaves
// those defaults, as does a file too short for all five fields.
void TfmDXFExport::FormCreate() {
  Form& f = m_form;
  std::error_code ec;
  if (std::filesystem::exists(kExportInfoFile, ec)) {
    std::vector<uint8_t> bytes;
    if (!FileBytesRead(kExportInfoFile, kExportInfoLimit, &bytes)) {
      // The class library stops the creation at the error box.
      ErrorBox(FileOpenError(kExportInfoFile));
      return;
    }
    DxfExportInfo stored;
    ByteReader reader(bytes.data(), bytes.size());
    if (Fields(reader, stored)) {
      // Values outside the known range fall back to an item that exists: variant 7 shows as Tiip,
      // and a parts type of 5 shows as the first item.
      Ctl(f, "rdGrpFormat").itemIndex = stored.variant == 1 ? 1 : 0;
      // The version is taken from the file for TIIP only; with AAMA the group keeps the "1.10" set
      // in Build.
      if (stored.variant != 1) Ctl(f, "rdGrpTiipVer").itemIndex = stored.tiipVersion != 0 ? 1 : 0;
      Ctl(f, "rdGrpParts").itemIndex =
          stored.partsType == 1 || stored.partsType == 2 ? stored.partsType : 0;
      const double scale = stored.scale;
      // A float widened to double shows its error, so it is rounded to five decimals: a stored 0.1
      // arrives as 0.100000001 and becomes 0.1 again. The finite test keeps NaN and infinity out
      // of the box, which then shows 1.
      if (std::isfinite(scale) && scale >= kScaleMin && scale <= kScaleMax)
        m_scale.FloatValueSet(Ctl(f, "edtScale"), std::round(scale * 1e5) / 1e5);
      else
        m_scale.FloatValueSet(Ctl(f, "edtScale"), 1);
    }
  }
  // Run directly so that the version group and the flag picture agree with the format just loaded,
  // also when no file was there.
  rdGrpFormatClick();
}

// Shows the version group for TIIP only and changes the flag picture to match. The hidden group
// keeps its item, and btnClick still stores it.
void TfmDXFExport::rdGrpFormatClick() {
  const bool tiip = Ctl(m_form, "rdGrpFormat").itemIndex == 0;
  Ctl(m_form, "rdGrpTiipVer").visible = tiip;
  FormFlagShow(m_form, tiip ? "Tiip" : "AAMA");
}

// Collects the controls into a record, writes it and then closes the form. The button number goes
// into the last field, which tells the reader of the file whether All or Select ended the dialog.
void TfmDXFExport::btnClick(int16_t button) {
  Form& f = m_form;
  DxfExportInfo out;
  out.variant = static_cast<int16_t>(Ctl(f, "rdGrpFormat").itemIndex);
  out.tiipVersion = static_cast<int16_t>(Ctl(f, "rdGrpTiipVer").itemIndex);
  out.partsType = static_cast<int16_t>(Ctl(f, "rdGrpParts").itemIndex);
  out.scale = static_cast<float>(m_scale.FloatValue(Ctl(f, "edtScale")));
  out.button = button;
  ByteWriter writer;
  Fields(writer, out);
  // Confirmed only once the choices are in the file the main program reads.
  if (!FileBytesWrite(kExportInfoFile, writer.Bytes(), true)) {
    ErrorBox(FileWriteError(kExportInfoFile));
    return;
  }
  // Setting the result is what ends the modal run; after a failed write it stays unset and the
  // user can try again.
  f.modalResult = ui::kModalOk;
}

void TfmDXFExport::Dispatch(const ui::FormEvent& e) {
  if (e.kind != ui::FormEventKind::Click) return;
  if (e.control == "rdGrpFormat") rdGrpFormatClick();
  if (e.control == "btnAll") btnClick(kExportAll);
  if (e.control == "btnSelect") btnClick(kExportSelect);
}

int TfmDXFExport::ShowModal() { return ui::FormRun(0, m_form); }

// No record is read here. Until GradeCheckShow is called, the form shows the defaults of Build
// with every box checked.
TfmDXFExpAama::TfmDXFExpAama() {
  Build();
  m_form.handler = [this](ui::Form&, const ui::FormEvent& e) { Dispatch(e); };
  FormTextsApply(m_form, kTextFileName, kAamaSection);
}

void TfmDXFExpAama::Build() {
  Form& f = m_form;
  f.name = "fmDXFExpAama";
  f.caption = "fmDXFExpAama";
  f.clientWidth = 311;
  f.clientHeight = 396;
  f.stayOnTop = true;
  ControlAdd(f, "lblExplain", K::Label, "", Rect{8, 8, 303, 28},
             "Parts graded differently across sizes!");
  const char* boxes[4][2] = {{"ckbxOut", "Outside"},
                             {"ckbxOutNc", "OutsideNotch"},
                             {"ckbxIn", "Inside"},
                             {"ckbxInNc", "InsideNotch"}};
  // Two columns and two rows: box 3 lands at x = 8 + 150 = 158 and y = 36 + 24 = 60.
  for (int i = 0; i < 4; ++i) {
    const int x = 8 + (i % 2) * 150, y = 36 + (i / 2) * 24;
    ControlAdd(f, boxes[i][0], K::CheckBox, "", Rect{x, y, x + 145, y + 20}, boxes[i][1]).checked =
        true;
  }
  FormControl& parts =
      ControlAdd(f, "rdGrpParts", K::RadioGroup, "", Rect{8, 88, 303, 160}, "Select Type");
  parts.items = {"Leave out parts in those sizes only", "Export as it is"};
  parts.itemIndex = 0;
  ControlAdd(f, "ckbxOther", K::CheckBox, "", Rect{8, 168, 150, 188}, "Inner").checked = true;
  FormControl& other =
      ControlAdd(f, "rdGrpOther", K::RadioGroup, "", Rect{8, 192, 303, 320}, "Select Type");
  other.items = {"No inner lines in any size", "No inner lines but in the master size",
                 "No inner lines in those sizes only", "Export as it is"};
  other.itemIndex = 0;
  FormControl& ok = ControlAdd(f, "btnOK", K::Button, "", Rect{120, 332, 206, 360}, "OK");
  ok.isDefault = true;
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{214, 332, 300, 360}, "Cancel");
  cancel.isCancel = true;
  cancel.modalResult = ui::kModalCancel;
  ControlAdd(f, "statBar", K::StatusBar, "", Rect{0, 374, 311, 396});
}

// Keeps the caller's pointer rather than a copy, so the array must outlive the form. It needs
// seven elements: five counts, then the two options.
void TfmDXFExpAama::GradeCheckShow(int32_t* check) {
  if (check == nullptr) return;
  m_check = check;
  Form& f = m_form;
  const char* boxes[kGradeCheckCounts] = {"ckbxOut", "ckbxOutNc", "ckbxIn", "ckbxInNc",
                                          "ckbxOther"};
  for (int i = 0; i < kGradeCheckCounts; ++i) Ctl(f, boxes[i]).checked = check[i] != 0;
  // An option outside its range is shown as item 0, and OK then stores that 0.
  Ctl(f, "rdGrpParts").itemIndex = check[kGradeCheckPartsOption] == 1 ? 1 : 0;
  const int32_t inner = check[kGradeCheckInnerOption];
  Ctl(f, "rdGrpOther").itemIndex = inner >= 0 && inner <= 3 ? inner : 0;
  // With no mismatch among the first four counts the parts option has nothing to act on, so its
  // group and the four boxes are greyed. The inner-line pair below depends on count 4 alone.
  if (check[0] == 0 && check[1] == 0 && check[2] == 0 && check[3] == 0) {
    for (int i = 0; i < 4; ++i) Ctl(f, boxes[i]).enabled = false;
    Ctl(f, "rdGrpParts").enabled = false;
  }
  if (check[4] == 0) {
    Ctl(f, "ckbxOther").enabled = false;
    Ctl(f, "rdGrpOther").enabled = false;
  }
}

// Writes back the two options only; the counts stay as the caller set them.
void TfmDXFExpAama::btnOKClick() {
  if (m_check != nullptr) {
    m_check[kGradeCheckPartsOption] = Ctl(m_form, "rdGrpParts").itemIndex;
    m_check[kGradeCheckInnerOption] = Ctl(m_form, "rdGrpOther").itemIndex;
  }
  m_form.modalResult = ui::kModalOk;
}

void TfmDXFExpAama::Dispatch(const ui::FormEvent& e) {
  Form& f = m_form;
  if (e.kind != ui::FormEventKind::Click) return;
  // The check boxes only show the mismatches: a click puts them back.
  const char* boxes[kGradeCheckCounts] = {"ckbxOut", "ckbxOutNc", "ckbxIn", "ckbxInNc",
                                          "ckbxOther"};
  // Recomputes the state from the count instead of toggling it. Without a record the box returns
  // to checked, as Build left it.
  for (int i = 0; i < kGradeCheckCounts; ++i)
    if (e.control == boxes[i]) Ctl(f, boxes[i]).checked = m_check == nullptr || m_check[i] != 0;
  if (e.control == "btnOK") btnOKClick();
}

int TfmDXFExpAama::ShowModal() { return ui::FormRun(0, m_form); }

}  // namespace dexlan

extern "C" {

int32_t DXFExpDlg() {
  dexlan::TfmDXFExport form;
  return form.ShowModal() == platform::ui::kModalOk ? 0 : 1;
}

// Null counts as cancelled and gives 1. When the counts add up to 0 the form is skipped and the
// result is 0, with the options left as they were.
int32_t DXFExpAamaDlg(int32_t* check) {
  if (check == nullptr) return 1;
  // Five 32-bit counts can exceed the 32-bit range when added, hence the wider sum.
  int64_t sum = 0;
  for (int i = 0; i < dexlan::kGradeCheckCounts; ++i) sum += check[i];
  if (sum == 0) return 0;
  dexlan::TfmDXFExpAama form;
  form.GradeCheckShow(check);
  return form.ShowModal() == platform::ui::kModalOk ? 0 : 1;
}

}  // extern "C"
