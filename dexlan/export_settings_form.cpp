// The export settings forms; see the header.
#include "dexlan/export_settings_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "dexlan/byte_codec.h"
#include "dexlan/dexlan.h"
#include "dexlan/form_flag.h"
#include "dexlan/form_support.h"
#include "dexlan/form_texts.h"

namespace dexlan {

namespace ui = platform::ui;
using K = ui::FormControlKind;
using ui::Rect;

namespace {

constexpr char kSection[] = "DXFExpSetting";
constexpr char kGerberSection[] = "GerberExpSetting";
constexpr const char* kTabKinds[] = {"Tiip", "AAMA"};
// Indexed by the variant number, which is also the tab index; keep the order in step with the tab
// captions.
constexpr const char* kVariantFiles[] = {kTiipExportFile, kAamaExportFile};
// A longer file is read for its first 136 bytes.
constexpr size_t kReadLimit = 4096;
// The Gerber item of the maker group.
constexpr int kMakerGerberItem = kMakerGerber - 1;

// The choices of every colour's combo box. Show looks a stored label up in this list, so a label
// missing here cannot be shown as chosen.
const std::vector<std::string> kLabelItems = {"",  "NM", "C", "E", "F", "N", "O", "Q",
                                              "R", "T",  "U", "V", "W", "X", "Y", "Z"};
constexpr const char* kColourNames[kGerberColours] = {"Blue", "Red",    "Purple", "Green",
                                                      "Aqua", "Yellow", "White"};

// Returns the new group with its first item chosen, so a caller can chain another item or hide the
// group at once.
FormControl& RadioGroupAdd(Form& f, const std::string& name, const std::string& parent, Rect r,
                           const std::string& caption, std::vector<std::string> items,
                           int columns) {
  FormControl& g = ControlAdd(f, name, K::RadioGroup, parent, r, caption);
  g.items = std::move(items);
  g.columns = columns;
  g.itemIndex = 0;
  return g;
}

// The records count choices from 1 while the groups count from 0: item 1 is stored as 2. A group
// with nothing chosen (-1) is stored as 1, the first choice.
int16_t Item(Form& f, const char* name) {
  return static_cast<int16_t>(std::max(Ctl(f, name).itemIndex, 0) + 1);
}

}  // namespace

// ---- TfmGerberExpSet ----

TfmGerberExpSet::TfmGerberExpSet() {
  Build();
  FormTextsApply(m_form, kTextFileName, kGerberSection);
}

void TfmGerberExpSet::Build() {
  Form& f = m_form;
  f.name = "fmGerberExpSet";
  f.caption = "fmGerberExpSet";
  f.clientWidth = 366;
  f.clientHeight = 346;
  ControlAdd(f, "grpLabel", K::GroupBox, "", Rect{8, 8, 358, 222}, "Labels");
  // One row per colour, 27 pixels apart: the seventh starts at 22 + 6 * 27 = 184. The control
  // names count from 1, and Show and Taken build the same names from the index.
  for (int i = 0; i < kGerberColours; ++i) {
    const std::string n = std::to_string(i + 1);
    const int y = 22 + i * 27;
    ControlAdd(f, "lblColor" + n, K::Label, "grpLabel", Rect{16, y + 2, 120, y + 22},
               kColourNames[i]);
    FormControl& combo =
        ControlAdd(f, "cmbColor" + n, K::ComboBox, "grpLabel", Rect{130, y, 250, y + 22});
    combo.items = kLabelItems;
  }
  ControlAdd(f, "grpNoch", K::GroupBox, "", Rect{8, 228, 358, 300}, "Notches");
  ControlAdd(f, "lblDist", K::Label, "grpNoch", Rect{10, 22, 250, 42},
             "Gather line ends into a notch within");
  FormControl& picture = ControlAdd(f, "imgDist", K::Image, "grpNoch", Rect{10, 44, 70, 68});
  picture.pictureText = "<->";
  picture.pictureColour = ui::Rgb(0, 96, 160);
  FormControl& dist = ControlAdd(f, "edtDist", K::Edit, "grpNoch", Rect{256, 20, 340, 44});
  m_dist.Attach(dist);
  m_dist.DecimalDigitSet(2);
  m_dist.MinValueSet("0");
  QNumericEdit::TextSet(dist, "0.03");
  FormControl& ok = ControlAdd(f, "btnOK", K::Button, "", Rect{180, 310, 264, 336}, "OK");
  ok.isDefault = true;
  // This form closes by the button's own result and has no event handler; the caller reads the
  // values afterwards with Taken.
  ok.modalResult = ui::kModalOk;
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{272, 310, 356, 336}, "Cancel");
  cancel.isCancel = true;
  cancel.modalResult = ui::kModalCancel;
}

// Fills the controls from the values. Call it before ShowModal, since Build leaves the label boxes
// without a choice.
void TfmGerberExpSet::Show(const GerberLabels& values) {
  for (int i = 0; i < kGerberColours; ++i) {
    FormControl& combo = Ctl(m_form, "cmbColor" + std::to_string(i + 1));
    const auto at =
        std::find(combo.items.begin(), combo.items.end(), values.labels[static_cast<size_t>(i)]);
    // The item index and the text are set together, because Taken reads the text and not the
    // index. A label not in the list gives index -1 and blank text.
    combo.itemIndex = at == combo.items.end() ? -1 : static_cast<int>(at - combo.items.begin());
    combo.text = at == combo.items.end() ? std::string() : *at;
  }
  m_dist.FloatValueSet(Ctl(m_form, "edtDist"), values.dist);
}

// Builds a fresh record from the controls and leaves the form as it is, so the caller decides
// whether to keep the result.
GerberLabels TfmGerberExpSet::Taken() const {
  GerberLabels out;
  for (int i = 0; i < kGerberColours; ++i)
    out.labels[static_cast<size_t>(i)] = Control("cmbColor" + std::to_string(i + 1)).text;
  out.dist = m_dist.FloatValue(Control("edtDist"));
  return out;
}

const FormControl& TfmGerberExpSet::Control(const std::string& name) const {
  const FormControl* c = ui::FormFind(m_form, name);
  // A name the form did not build is a fault in the form's own code.
  if (c == nullptr) std::abort();
  return *c;
}

int TfmGerberExpSet::ShowModal() { return ui::FormRun(0, m_form); }

// ---- TfmDXFExpSet ----

TfmDXFExpSet::TfmDXFExpSet() {
  // Build must come first because FormCreate fills controls by name. The handler captures this, so
  // the form object has to stay where it is while events can arrive.
  Build();
  m_form.handler = [this](ui::Form&, const ui::FormEvent& e) { Dispatch(e); };
  FormCreate();
  FormTextsApply(m_form, kTextFileName, kSection);
}

void TfmDXFExpSet::NumericAdd(const std::string& name, const std::string& parent, Rect rect,
                              int digits, const std::string& minimum, const std::string& maximum,
                              const std::string& text) {
  // The map entry made here under the control's name holds the digits and bounds of that box.
  // FloatShow and FloatTaken find it by the same name; with a name not added here, the map would
  // silently create an empty entry.
  NumericEditAdd(m_form, m_numeric[name], name, parent, rect, digits, minimum, maximum, text);
}

// Places the controls of both variants on one page. TargetTabLoad later hides those that do not
// belong to the shown tab, and the states set here only hold until the first load.
void TfmDXFExpSet::Build() {
  Form& f = m_form;
  f.name = "fmDXFExpSet";
  f.caption = "fmDXFExpSet";
  f.clientWidth = 807;
  f.clientHeight = 513;
  ControlAdd(f, "imgFlag", K::Image, "", Rect{739, 4, 799, 44});
  FormControl& tabs = ControlAdd(f, "tabCtl", K::TabControl, "", Rect{8, 48, 799, 452});
  tabs.items = {"Tiip", "AAMA"};
  tabs.itemIndex = 0;

  // The first column: output unit, outline-only parts, curves, inner lines,
  // texts and purple lines.
  RadioGroupAdd(f, "rdGrpUnit", "tabCtl", Rect{8, 30, 256, 76}, "Output unit",
                {"Metric(mm)", "Inch"}, 2);
  RadioGroupAdd(f, "rdGrpHandling", "tabCtl", Rect{8, 80, 256, 126}, "Parts with an outline only",
                {"As seam line", "Cut line only"}, 2)
      .itemIndex = 1;
  RadioGroupAdd(f, "rdGrpCurve", "tabCtl", Rect{8, 130, 256, 176}, "Curve output",
                {"Fine", "Rough"}, 2);
  ControlAdd(f, "grpInner", K::GroupBox, "tabCtl", Rect{8, 180, 256, 270}, "Inner lines");
  ControlAdd(f, "rdbtnInnerOn", K::RadioButton, "grpInner", Rect{10, 20, 110, 40}, "Output")
      .checked = true;
  ControlAdd(f, "rdbtnInnerOff", K::RadioButton, "grpInner", Rect{120, 20, 230, 40}, "No output");
  ControlAdd(f, "lblInnerGap", K::Label, "grpInner", Rect{10, 52, 150, 72}, "Joining gap");
  NumericAdd("edtInnerCheck", "grpInner", Rect{156, 50, 236, 74}, 5, "0", "1000", "0.01");
  RadioGroupAdd(f, "rdGrpText", "tabCtl", Rect{8, 276, 256, 322}, "Texts", {"Output", "None"}, 2);
  RadioGroupAdd(f, "rdGrpPurple", "tabCtl", Rect{8, 328, 256, 374}, "Purple lines",
                {"Normal line", "Cut line"}, 2);

  // The second column: notches, angles, grading placement or target maker.
  ControlAdd(f, "grpNotch", K::GroupBox, "tabCtl", Rect{264, 30, 520, 256}, "Notches");
  RadioGroupAdd(f, "rdGrpNotchPos", "grpNotch", Rect{8, 18, 248, 100}, "Position",
                {"Seam allowance side", "Finished side", "Both"}, 1);
  ControlAdd(f, "lblNotchCheck", K::Label, "grpNotch", Rect{10, 108, 110, 128}, "Check length");
  NumericAdd("edtNotchCheck", "grpNotch", Rect{116, 106, 196, 130}, 4, "0.0001", "1000", "0.1");
  ControlAdd(f, "grpNotchShape", K::GroupBox, "grpNotch", Rect{8, 136, 248, 218}, "Shape");
  ControlAdd(f, "rdbtnOriginal", K::RadioButton, "grpNotchShape", Rect{10, 18, 200, 38},
             "From the shape as drawn")
      .checked = true;
  ControlAdd(f, "chkForce", K::CheckBox, "grpNotchShape", Rect{28, 38, 230, 56},
             "Force inner notches");
  ControlAdd(f, "rdbtnFix", K::RadioButton, "grpNotchShape", Rect{10, 58, 120, 78}, "Fixed length");
  NumericAdd("edtNotchLen", "grpNotchShape", Rect{126, 56, 206, 80}, 4, "0.0001", "1000", "0.5");
  // Greyed to match the shape "as drawn" checked above; rdbtnShapeClick swaps the two afterwards.
  Ctl(f, "edtNotchLen").enabled = false;
  // Checked and locked by default; rdGrpMakerClick unlocks it for the Gerber maker only.
  FormControl& angle = ControlAdd(f, "chkAngle", K::CheckBox, "tabCtl", Rect{272, 262, 520, 282},
                                  "Output notch angles");
  angle.checked = true;
  angle.enabled = false;
  RadioGroupAdd(f, "rdGrpArrange", "tabCtl", Rect{264, 288, 520, 334}, "Grading placement",
                {"Stacked", "Side by side"}, 2);
  ControlAdd(f, "lblGPNum", K::Label, "tabCtl", Rect{272, 344, 392, 364}, "Grading point No.");
  NumericAdd("edtGPNum", "tabCtl", Rect{396, 342, 476, 366}, 0, "-999", "", "0");
  // Takes the same rectangle as the grading placement group, and btnExtend likewise overlaps the
  // grading point row. TargetTabLoad shows one set and hides the other, so the two are not visible
  // together.
  RadioGroupAdd(f, "rdGrpMaker", "tabCtl", Rect{264, 288, 520, 334}, "Target maker",
                {"Other", "Gerber", "Opti"}, 3)
      .visible = false;
  FormControl& extend =
      ControlAdd(f, "btnExtend", K::Button, "tabCtl", Rect{272, 342, 372, 368}, "Extend");
  extend.enabled = false;
  extend.visible = false;

  // The third column: part information.
  ControlAdd(f, "grpPartsInfo", K::GroupBox, "tabCtl", Rect{528, 30, 783, 374}, "Part information");
  ControlAdd(f, "grpName", K::GroupBox, "grpPartsInfo", Rect{8, 18, 247, 124}, "Part name");
  ControlAdd(f, "rdbtnNameArea", K::RadioButton, "grpName", Rect{10, 18, 220, 36},
             "Area name first")
      .checked = true;
  ControlAdd(f, "rdbtnNameAuto", K::RadioButton, "grpName", Rect{10, 38, 220, 56}, "Serial number");
  ControlAdd(f, "rdbtnNameText", K::RadioButton, "grpName", Rect{10, 58, 220, 76},
             "From the PIECE: text");
  ControlAdd(f, "chkPrefix", K::CheckBox, "grpName", Rect{10, 84, 120, 102}, "Add a prefix");
  ControlAdd(f, "edtPrefix", K::Edit, "grpName", Rect{124, 82, 230, 104}, "parts_").enabled = false;
  ControlAdd(f, "grpCategory", K::GroupBox, "grpPartsInfo", Rect{8, 130, 247, 210},
             "Pattern category (fabric)");
  ControlAdd(f, "rdbtnCategoryArea", K::RadioButton, "grpCategory", Rect{10, 18, 220, 36},
             "The area's fabric first");
  ControlAdd(f, "rdbtnCategorySame", K::RadioButton, "grpCategory", Rect{10, 38, 220, 56},
             "The part name");
  ControlAdd(f, "rdbtnCategoryNone", K::RadioButton, "grpCategory", Rect{10, 58, 220, 76}, "None")
      .checked = true;
  ControlAdd(f, "grpCom", K::GroupBox, "grpPartsInfo", Rect{8, 216, 247, 306},
             "Comment/Description");
  ControlAdd(f, "rdbtnComInner", K::RadioButton, "grpCom", Rect{10, 18, 220, 36},
             "From the inner texts");
  ControlAdd(f, "rdbtnComNone", K::RadioButton, "grpCom", Rect{10, 38, 220, 56}, "None").checked =
      true;
  ControlAdd(f, "lblCom1", K::Label, "grpCom", Rect{10, 62, 90, 82}, "Search key");
  ControlAdd(f, "lblCom2", K::Label, "grpCom", Rect{92, 62, 100, 82}, ":");
  ControlAdd(f, "edtCom", K::Edit, "grpCom", Rect{104, 60, 230, 82}, "COMMENT").enabled = false;

  // No modal result is set here, unlike Cancel: btnOKClick sets it once the files are written.
  FormControl& ok = ControlAdd(f, "btnOK", K::Button, "", Rect{612, 458, 702, 484}, "OK");
  ok.isDefault = true;
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{710, 458, 800, 484}, "Cancel");
  cancel.isCancel = true;
  cancel.modalResult = ui::kModalCancel;
  ControlAdd(f, "statBar", K::StatusBar, "", Rect{0, 491, 807, 513});
}

// Reads one variant's file into m_records. The record passes the check whether it came from the
// file or starts from zeros, so TargetTabLoad can turn its numbers into item indexes.
void TfmDXFExpSet::TargetRecordLoad(ExportVariant v) {
  const char* file = kVariantFiles[v];
  DxfExportSetting record;
  std::vector<uint8_t> bytes;
  const bool opened = FileBytesRead(file, kReadLimit, &bytes);
  // A file that cannot be read stands as a record of zeros, which the check
  // turns into the checked values; only a file that is there but unreadable
  // is told, since the main program writes only the file it asks for.
  if (!opened || !DxfExportSettingRead(bytes, &record)) {
    std::error_code ec;
    // A file that does not exist passes without a message; one that was read but not understood,
    // or exists and cannot be read, is reported.
    if (opened || std::filesystem::exists(file, ec)) ErrorBox(FileOpenError(file));
    record = DxfExportSetting{};
  }
  TargetRecordCheck(record, v);
  m_records[v] = record;
}

void TfmDXFExpSet::FormCreate() {
  // No tab is loaded yet. With -1 the first TargetTabLoad cannot take its tab for the one already
  // shown and skip it.
  m_shown = -1;
  TargetRecordLoad(kExportTiip);
  TargetRecordLoad(kExportAama);
  m_gerber = GerberLabelsRead(kGerberFile);
  // Until the first load the controls hold the values of Build, not a record. Saving them on a tab
  // change would overwrite what was just read, so saving is off during creation.
  m_saveSuppressed = true;
  // The tab used last comes from the stored export type; a number that is no variant leaves the
  // first tab chosen by Build.
  TabIndexSet(ExportTypeRead(kQuarnelDat));
  tabCtlChange();
  m_saveSuppressed = false;
}

// Sets the index only and ignores numbers that are no variant. The caller must follow with
// tabCtlChange to load the values and the picture.
void TfmDXFExpSet::TabIndexSet(int tab) {
  if (tab == kExportTiip || tab == kExportAama) Ctl(m_form, "tabCtl").itemIndex = tab;
}

int TfmDXFExpSet::TabIndex() { return Ctl(m_form, "tabCtl").itemIndex; }

// Saves the controls under m_shown, the tab whose values they hold, before the change loads the
// other record over them.
void TfmDXFExpSet::tabCtlChanging() {
  if (!m_saveSuppressed) TargetTabSave(m_shown);
}

void TfmDXFExpSet::tabCtlChange() {
  FormFlagShow(m_form, kTabKinds[Ctl(m_form, "tabCtl").itemIndex == kExportAama ? 1 : 0]);
  TargetTabShow();
}

void TfmDXFExpSet::TargetTabShow() {
  const int t = Ctl(m_form, "tabCtl").itemIndex;
  if (t == kExportTiip || t == kExportAama) TargetTabLoad(t);
}

// Numbers that are not finite are shown as 0. The edit box applies its own digits and bounds.
void TfmDXFExpSet::FloatShow(const std::string& edit, float stored) {
  // Rounded to five decimals first, so a stored 0.0999999 shows 0.1 and not
  // what cutting alone would give.
  double v = static_cast<double>(stored);
  v = std::isfinite(v) ? std::round(v * 1e5) / 1e5 : 0;
  m_numeric[edit].FloatValueSet(Ctl(m_form, edit), v);
}

float TfmDXFExpSet::FloatTaken(const std::string& edit) {
  return static_cast<float>(m_numeric[edit].FloatValue(Ctl(m_form, edit)));
}

// Fills the controls from the record of tab t and records t as shown. Radio buttons and check
// boxes are set first and their click methods called after, because those methods read the checked
// state to decide what is enabled.
void TfmDXFExpSet::TargetTabLoad(int t) {
  // Loading the shown tab again would throw away edits not yet saved to the record.
  if (t == m_shown) return;
  m_shown = t;
  Form& f = m_form;
  const DxfExportSetting& s = m_records[static_cast<size_t>(t)];
  const bool aama = t == kExportAama;
  // Stored choices count from 1 and items from 0: unit 2 becomes item 1, "Inch".
  Ctl(f, "rdGrpUnit").itemIndex = s.unit - 1;
  Ctl(f, "rdGrpHandling").itemIndex = s.handling - 1;
  Ctl(f, "rdGrpCurve").itemIndex = s.curve - 1;
  // Two fields change meaning with the variant. For AAMA placeOrTexts holds the texts choice and
  // textsOrMaker the maker; for TIIP placeOrTexts holds the placement and textsOrMaker the texts
  // choice. TargetTabSave must use the same pairing.
  Ctl(f, "rdGrpText").itemIndex = (aama ? s.placeOrTexts : s.textsOrMaker) - 1;
  Ctl(f, "rdGrpPurple").itemIndex = (aama ? s.aamaPurple : s.tiipPurple) - 1;
  Ctl(f, "rdGrpNotchPos").itemIndex = s.notchPos - 1;
  RadioCheck(f, s.inner == 1 ? "rdbtnInnerOn" : "rdbtnInnerOff");
  rdbtnInnerClick();
  FloatShow("edtInnerCheck", s.innerCheck);
  FloatShow("edtNotchCheck", s.notchCheck);
  // The fixed length is shown with either shape, so the box holds this
  // variant's value when the user turns to it.
  FloatShow("edtNotchLen", s.notchLen);
  RadioCheck(f, s.notchShape == 1 ? "rdbtnOriginal" : "rdbtnFix");
  rdbtnShapeClick();
  Ctl(f, "chkForce").checked = s.force == 1;
  RadioCheck(f, s.partName == 1   ? "rdbtnNameArea"
                : s.partName == 2 ? "rdbtnNameAuto"
                                  : "rdbtnNameText");
  RadioCheck(f, s.category == 1   ? "rdbtnCategoryArea"
                : s.category == 2 ? "rdbtnCategorySame"
                                  : "rdbtnCategoryNone");
  RadioCheck(f, s.comment == 1 ? "rdbtnComInner" : "rdbtnComNone");
  Ctl(f, "chkPrefix").checked = s.prefixAdd == 1;
  chkPrefixClick();
  Ctl(f, "edtPrefix").text = FieldText(s.prefix, kPrefixBytes);
  Ctl(f, "edtCom").text = FieldText(s.commentKey, kCommentKeyBytes);
  rdbtnComClick();
  // The placement and grading point controls belong to TIIP, the maker group and Extend to AAMA.
  for (const char* name : {"rdGrpArrange", "lblGPNum", "edtGPNum"}) Ctl(f, name).visible = !aama;
  for (const char* name : {"rdGrpMaker", "btnExtend"}) Ctl(f, name).visible = aama;
  if (aama) {
    Ctl(f, "rdGrpMaker").itemIndex = s.textsOrMaker - 1;
    // Choosing the item runs the group's click, as the class library does.
    rdGrpMakerClick();
    // Has to follow rdGrpMakerClick, which checks the box for the other makers. The stored angle
    // choice therefore counts for Gerber only.
    if (s.textsOrMaker == kMakerGerber) Ctl(f, "chkAngle").checked = s.angle == 1;
  } else {
    Ctl(f, "rdGrpArrange").itemIndex = s.placeOrTexts - 1;
    m_numeric["edtGPNum"].IntValueSet(Ctl(f, "edtGPNum"), s.gradePoint);
    // TIIP gives no choice here: the box is checked and locked, and TargetTabSave stores 1.
    // Without this, an unchecked AAMA state would remain visible after a tab change.
    Ctl(f, "chkAngle").checked = true;
    Ctl(f, "chkAngle").enabled = false;
  }
}

// The reverse of TargetTabLoad: takes the controls into the record of tab t. The initial m_shown
// of -1 is no variant and does nothing.
void TfmDXFExpSet::TargetTabSave(int t) {
  if (t != kExportTiip && t != kExportAama) return;
  Form& f = m_form;
  // Starts from the present record, so fields the controls do not cover for this variant or choice
  // keep their values.
  DxfExportSetting s = m_records[static_cast<size_t>(t)];
  const bool aama = t == kExportAama;
  s.unit = Item(f, "rdGrpUnit");
  s.handling = Item(f, "rdGrpHandling");
  s.curve = Item(f, "rdGrpCurve");
  (aama ? s.placeOrTexts : s.textsOrMaker) = Item(f, "rdGrpText");
  (aama ? s.aamaPurple : s.tiipPurple) = Item(f, "rdGrpPurple");
  s.notchPos = Item(f, "rdGrpNotchPos");
  s.inner = Ctl(f, "rdbtnInnerOn").checked ? 1 : 2;
  s.innerCheck = FloatTaken("edtInnerCheck");
  s.notchCheck = FloatTaken("edtNotchCheck");
  // Only the fields of the chosen shape are taken: with a fixed length the force choice stays as
  // it was, and with the drawn shape the stored length does.
  if (Ctl(f, "rdbtnFix").checked) {
    s.notchShape = 2;
    s.notchLen = FloatTaken("edtNotchLen");
  } else {
    s.notchShape = 1;
    s.force = Ctl(f, "chkForce").checked ? 1 : 2;
  }
  s.partName = Ctl(f, "rdbtnNameArea").checked ? 1 : Ctl(f, "rdbtnNameAuto").checked ? 2 : 3;
  s.category = Ctl(f, "rdbtnCategoryArea").checked   ? 1
               : Ctl(f, "rdbtnCategorySame").checked ? 2
                                                     : 3;
  // The limit is one byte less than the field's size, whereas loading passes the full size.
  s.prefix = FieldText(Ctl(f, "edtPrefix").text, kPrefixBytes - 1);
  s.commentKey = FieldText(Ctl(f, "edtCom").text, kCommentKeyBytes - 1);
  // Off is stored as 0 here, while the other on/off choices, such as prefixAdd below, use 2.
  s.comment = Ctl(f, "rdbtnComInner").checked ? 1 : 0;
  s.prefixAdd = Ctl(f, "chkPrefix").checked ? 1 : 2;
  if (aama) {
    s.textsOrMaker = Item(f, "rdGrpMaker");
    // 2 is stored in one case only: maker Gerber with the box unchecked. Every other maker gives
    // 1.
    s.angle = s.textsOrMaker == kMakerGerber && !Ctl(f, "chkAngle").checked ? 2 : 1;
  } else {
    s.placeOrTexts = Item(f, "rdGrpArrange");
    // The box has a lower bound of -999 but no upper one, so the number is clamped before the cast
    // to 16 bits: 40000 is stored as 32767 instead of wrapping.
    s.gradePoint = static_cast<int16_t>(
        std::clamp(m_numeric["edtGPNum"].IntValue(Ctl(f, "edtGPNum")), -32768, 32767));
    s.angle = 1;
  }
  m_records[static_cast<size_t>(t)] = s;
}

void TfmDXFExpSet::rdbtnInnerClick() {
  const bool on = Ctl(m_form, "rdbtnInnerOn").checked;
  // The label greys out with the box it names.
  Ctl(m_form, "lblInnerGap").enabled = on;
  Ctl(m_form, "edtInnerCheck").enabled = on;
}

// The force box belongs to the drawn shape and the length box to the fixed one, so exactly one of
// them is enabled.
void TfmDXFExpSet::rdbtnShapeClick() {
  const bool original = Ctl(m_form, "rdbtnOriginal").checked;
  Ctl(m_form, "chkForce").enabled = original;
  Ctl(m_form, "edtNotchLen").enabled = !original;
}

void TfmDXFExpSet::chkPrefixClick() {
  Ctl(m_form, "edtPrefix").enabled = Ctl(m_form, "chkPrefix").checked;
}

void TfmDXFExpSet::rdbtnComClick() {
  Ctl(m_form, "edtCom").enabled = Ctl(m_form, "rdbtnComInner").checked;
}

// Extend and the angle choice apply to Gerber only. Another maker also checks the angle box again,
// so an earlier unchecked state does not linger behind a locked box.
void TfmDXFExpSet::rdGrpMakerClick() {
  const bool gerber = Ctl(m_form, "rdGrpMaker").itemIndex == kMakerGerberItem;
  Ctl(m_form, "btnExtend").enabled = gerber;
  FormControl& angle = Ctl(m_form, "chkAngle");
  angle.enabled = gerber;
  if (!gerber) angle.checked = true;
}

// The labels are changed in memory only and on OK only. They reach the file when this form is
// confirmed, and cancelling it drops them.
void TfmDXFExpSet::btnExtendClick() {
  TfmGerberExpSet gerber;
  gerber.Show(m_gerber);
  if (gerber.ShowModal() == ui::kModalOk) m_gerber = gerber.Taken();
}

// Saves the shown tab, then writes the export type, both variants' records and the Gerber labels
// as one set. The other tab's record is current already, since leaving that tab saved it.
void TfmDXFExpSet::btnOKClick() {
  const int tab = Ctl(m_form, "tabCtl").itemIndex == kExportAama ? kExportAama : kExportTiip;
  TargetTabSave(tab);
  // Every file of one confirmation goes in together or not at all.
  StagedFiles files;
  std::vector<StagedFiles::Key> gerber;
  // One key per colour, with the key name taken from the table at the same index as the label.
  for (int i = 0; i < kGerberColours; ++i)
    gerber.push_back({"Label", kGerberColourKeys[i], m_gerber.labels[static_cast<size_t>(i)]});
  gerber.push_back({"Noch", "dist", NumberText(m_gerber.dist)});
  // The chain ends at the first file that cannot be staged, and Commit is then not reached. The
  // error box names the file that failed, and the form stays open with its values.
  const bool staged = files.Profile(kQuarnelDat, {{"DXF_EXP", "Type", std::to_string(tab)}}) &&
                      files.Bytes(kTiipExportFile, DxfExportSettingBytes(m_records[kExportTiip])) &&
                      files.Bytes(kAamaExportFile, DxfExportSettingBytes(m_records[kExportAama])) &&
                      files.Profile(kGerberFile, gerber);
  if (!staged || !files.Commit()) {
    ErrorBox(FileWriteError(files.Failed()));
    return;
  }
  m_form.modalResult = ui::kModalOk;
}

// Routes events by control name. The tab control needs two kinds: Changing saves the old tab while
// its values still stand, and Change loads the new one. The other controls react to clicks only.
void TfmDXFExpSet::Dispatch(const ui::FormEvent& e) {
  const std::string& n = e.control;
  if (n == "tabCtl") {
    if (e.kind == ui::FormEventKind::Changing) tabCtlChanging();
    if (e.kind == ui::FormEventKind::Change) tabCtlChange();
    return;
  }
  if (e.kind != ui::FormEventKind::Click) return;
  if (n == "rdbtnInnerOn" || n == "rdbtnInnerOff") {
    rdbtnInnerClick();
  } else if (n == "rdbtnOriginal" || n == "rdbtnFix") {
    rdbtnShapeClick();
  } else if (n == "chkPrefix") {
    chkPrefixClick();
  } else if (n == "rdbtnComInner" || n == "rdbtnComNone") {
    rdbtnComClick();
  } else if (n == "rdGrpMaker") {
    rdGrpMakerClick();
  } else if (n == "btnExtend") {
    btnExtendClick();
  } else if (n == "btnOK") {
    btnOKClick();
  }
}

int TfmDXFExpSet::ShowModal() { return ui::FormRun(0, m_form); }

}  // namespace dexlan

extern "C" {

// Runs the form and returns 0 when it was confirmed, 1 otherwise. The tab counts from 1, so 2
// opens AAMA; other numbers, such as 0, keep the tab chosen at creation.
int32_t DXFExpSetting(int32_t tab) {
  dexlan::TfmDXFExpSet form;
  // The tab asked for, with its picture; the tab creation chose already
  // shows its values.
  if ((tab == 1 || tab == 2) && form.TabIndex() != tab - 1) {
    // Nothing is saved before this switch, and nothing needs to be: the user has not yet edited
    // the tab loaded at creation.
    form.TabIndexSet(tab - 1);
    form.tabCtlChange();
  }
  return form.ShowModal() == platform::ui::kModalOk ? 0 : 1;
}

}  // extern "C"
