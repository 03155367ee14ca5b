// The import settings form; see the header.
#include "dexlan/form_dxf_imp_setting.h"

#include <algorithm>
#include <cmath>

#include "dexlan/byte_codec.h"
#include "dexlan/form_flag.h"
#include "dexlan/form_support.h"
#include "dexlan/form_texts.h"

namespace dexlan {

namespace ui = platform::ui;
using K = ui::FormControlKind;
using ui::Rect;

namespace {

constexpr char kSection[] = "DXFImpSetting";
// Indexed by tab number, so the order must match the items of tabCtl.
constexpr const char* kTabKinds[] = {"Tiip", "AAMA", "DXF"};
// Index of White in the items of cmbInnerColor. It serves as the highest valid colour number and
// as the replacement for an invalid one.
constexpr int kWhite = 6;

// The check boxes of the shape and part-information groups with their
// per-variant fields.
struct CheckField {
  const char* name;
  // Index 0 is TIIP and 1 is AAMA, the same as their tab numbers. The DXF tab, number 2, has no
  // entry, so code using these fields must leave before it gets here with that tab.
  std::array<int16_t, 2> DxfImportSetting::*field;
};
// tabCtlChange loads from this table and TabSave stores through it, so a check box added here is
// handled in both directions. Each name must be a control that Build creates, and no control may
// appear twice, or the later field would overwrite the earlier one on loading.
constexpr CheckField kChecks[] = {
    {"ckbxRect", &DxfImportSetting::areas},        {"ckbxMirror", &DxfImportSetting::mirror},
    {"ckbxGrain", &DxfImportSetting::grain},       {"ckbxOutCut", &DxfImportSetting::outCut},
    {"ckbxGradeRel", &DxfImportSetting::gradeRel}, {"ckbxText", &DxfImportSetting::innerText},
    {"ckbxTitle", &DxfImportSetting::title},       {"ckbxDesign", &DxfImportSetting::design},
    {"ckbxPiece", &DxfImportSetting::piece},       {"ckbxSize", &DxfImportSetting::size},
    {"ckbxFabric", &DxfImportSetting::fabric},     {"ckbxCount", &DxfImportSetting::count},
};
// The controls that are only usable while part information is switched on; rdbtnInfoOnOffClick
// sets them all together.
constexpr const char* kInfoControls[] = {"ckbxTitle",     "ckbxDesign",   "ckbxPiece",
                                         "ckbxSize",      "ckbxFabric",   "ckbxCount",
                                         "lblTextHeight", "edtTextHeight"};

}  // namespace

TfmDXFImpSet::TfmDXFImpSet() {
  Build();
  // The handler keeps a pointer to this object, so the object must stay at its address for as long
  // as the form can raise events.
  m_form.handler = [this](ui::Form&, const ui::FormEvent& e) { Dispatch(e); };
  // Needs every control from Build, because it looks them up by name to fill them.
  FormCreate();
  FormTextsApply(m_form, kTextFileName, kSection);
}

void TfmDXFImpSet::NumericAdd(const std::string& name, const std::string& parent, Rect rect,
                              int digits, const std::string& minimum, const std::string& maximum,
                              const std::string& text) {
  // The map entry is created here under the control's name, and Show and Value find it again by
  // that name. A std::map does not move its entries, so adding further edits leaves references to
  // earlier ones valid.
  NumericEditAdd(m_form, m_numeric[name], name, parent, rect, digits, minimum, maximum, text);
}

// Creates the controls with their starting states; FormCreate then loads the settings over them.
// The names given here are the keys used by Dispatch, kChecks, kInfoControls and the load and save
// methods, so a renamed control has to be renamed there as well.
void TfmDXFImpSet::Build() {
  Form& f = m_form;
  f.name = "fmDXFImpSet";
  f.caption = "fmDXFImpSet";
  f.clientWidth = 738;
  f.clientHeight = 565;
  f.stayOnTop = true;
  ControlAdd(f, "grpCommon", K::GroupBox, "", Rect{8, 4, 440, 60}, "Common");
  ControlAdd(f, "lblScale", K::Label, "grpCommon", Rect{10, 24, 100, 44}, "Output scale");
  NumericAdd("edtScale", "grpCommon", Rect{104, 22, 184, 46}, 3, "0.001", "", "1");
  ControlAdd(f, "ckbxCheck", K::CheckBox, "grpCommon", Rect{204, 24, 420, 44},
             "Output check shapes")
      .checked = true;
  ControlAdd(f, "imgFlag", K::Image, "", Rect{460, 12, 520, 52});
  FormControl& tabs = ControlAdd(f, "tabCtl", K::TabControl, "", Rect{8, 66, 730, 506});
  tabs.items = {"Tiip", "AAMA", "DXF"};
  tabs.itemIndex = 0;

  ControlAdd(f, "grpLine", K::GroupBox, "tabCtl", Rect{8, 30, 354, 132}, "Line joining");
  ControlAdd(f, "rdbtnLineOn", K::RadioButton, "grpLine", Rect{10, 20, 80, 40}, "On");
  ControlAdd(f, "rdbtnLineOff", K::RadioButton, "grpLine", Rect{90, 20, 160, 40}, "Off").checked =
      true;
  ControlAdd(f, "lblCurve", K::Label, "grpLine", Rect{10, 48, 150, 68}, "Curve tolerance").enabled =
      false;
  NumericAdd("edtCurve", "grpLine", Rect{156, 46, 236, 70}, 3, "0.001", "", "0.05");
  ControlAdd(f, "lblLineLen", K::Label, "grpLine", Rect{10, 74, 150, 94}, "Minimum line length")
      .enabled = false;
  NumericAdd("edtLineLen", "grpLine", Rect{156, 72, 236, 96}, 3, "0.001", "", "10");
  // Matches the Off button checked above; rdbtnLineOnOffClick keeps the two in step from then on.
  Ctl(f, "edtCurve").enabled = Ctl(f, "edtLineLen").enabled = false;

  // Shares its place with grpCurve below. tabCtlChange shows exactly one of them: grpCurve on the
  // DXF tab, this one on the other two.
  ControlAdd(f, "grpShape", K::GroupBox, "tabCtl", Rect{362, 30, 714, 200}, "Shape creation");
  ControlAdd(f, "ckbxRect", K::CheckBox, "grpShape", Rect{10, 20, 170, 40}, "Create areas")
      .checked = true;
  ControlAdd(f, "ckbxMirror", K::CheckBox, "grpShape", Rect{180, 20, 344, 40},
             "Flip at mirror lines");
  ControlAdd(f, "ckbxGrain", K::CheckBox, "grpShape", Rect{10, 44, 170, 64}, "Extend grain lines");
  ControlAdd(f, "ckbxOutCut", K::CheckBox, "grpShape", Rect{180, 44, 344, 64},
             "Outline as cut line");
  ControlAdd(f, "ckbxText", K::CheckBox, "grpShape", Rect{10, 68, 170, 88}, "Output inner texts")
      .checked = true;
  // Hidden, yet still part of kChecks, so its stored value is loaded and saved along with the
  // visible boxes.
  ControlAdd(f, "ckbxGradeRel", K::CheckBox, "grpShape", Rect{180, 68, 344, 88}, "Relate grading")
      .visible = false;
  FormControl& inCut = ControlAdd(f, "rdgrpInCut", K::RadioGroup, "grpShape", Rect{8, 96, 344, 160},
                                  "Inner cut lines");
  inCut.items = {"Normal line", "Cut line"};
  inCut.columns = 2;
  inCut.itemIndex = 0;

  ControlAdd(f, "grpCurve", K::GroupBox, "tabCtl", Rect{362, 30, 714, 100}, "Curve judgement");
  ControlAdd(f, "lblCurveCheck", K::Label, "grpCurve", Rect{10, 26, 150, 46}, "Judgement angle");
  NumericAdd("edtCurveCheck", "grpCurve", Rect{156, 24, 236, 48}, 1, "0.1", "360", "15");

  ControlAdd(f, "grpNochLen", K::GroupBox, "tabCtl", Rect{8, 138, 354, 200}, "Notch length");
  ControlAdd(f, "rdbtnNochData", K::RadioButton, "grpNochLen", Rect{10, 26, 130, 46},
             "From the data")
      .checked = true;
  ControlAdd(f, "rdbtnNochFix", K::RadioButton, "grpNochLen", Rect{136, 26, 236, 46},
             "Given value");
  NumericAdd("edtNochFix", "grpNochLen", Rect{242, 24, 322, 48}, 3, "0.001", "", "1");
  Ctl(f, "edtNochFix").enabled = false;
  FormControl& head = ControlAdd(f, "grpNochHead", K::RadioGroup, "tabCtl", Rect{8, 206, 714, 260},
                                 "Notch head shape");
  head.items = {"None", "Circle", "Triangle", "T"};
  head.columns = 4;
  head.itemIndex = 0;

  ControlAdd(f, "grpInfo", K::GroupBox, "tabCtl", Rect{8, 266, 714, 386},
             "Part information output");
  ControlAdd(f, "rdbtnInfoOn", K::RadioButton, "grpInfo", Rect{10, 20, 80, 40}, "On");
  ControlAdd(f, "rdbtnInfoOff", K::RadioButton, "grpInfo", Rect{90, 20, 160, 40}, "Off").checked =
      true;
  ControlAdd(f, "lblTextHeight", K::Label, "grpInfo", Rect{190, 22, 290, 42}, "Text height");
  NumericAdd("edtTextHeight", "grpInfo", Rect{296, 20, 376, 44}, 2, "0.01", "", "1");
  ControlAdd(f, "ckbxTitle", K::CheckBox, "grpInfo", Rect{10, 50, 250, 70}, "Add the title string")
      .enabled = false;
  const char* const infoChecks[][2] = {{"ckbxDesign", "Design name"},
                                       {"ckbxPiece", "Piece name"},
                                       {"ckbxSize", "Size"},
                                       {"ckbxFabric", "Fabric"},
                                       {"ckbxCount", "Pieces to cut"}};
  // Each box is 130 wide in steps of 136, which leaves a gap of 6: the first spans 10 to 140 and
  // the fifth 554 to 684, still inside the group's width of 706.
  for (int i = 0; i < 5; ++i) {
    FormControl& c = ControlAdd(f, infoChecks[i][0], K::CheckBox, "grpInfo",
                                Rect{10 + i * 136, 80, 140 + i * 136, 100}, infoChecks[i][1]);
    c.checked = true;
    c.enabled = false;
  }
  ControlAdd(f, "lblDrill", K::Label, "tabCtl", Rect{16, 398, 136, 418}, "Drill diameter");
  NumericAdd("edtDrill", "tabCtl", Rect{140, 396, 220, 420}, 2, "0.01", "", "1");
  ControlAdd(f, "lblInner", K::Label, "tabCtl", Rect{250, 398, 390, 418}, "Finish line colour");
  FormControl& colour =
      ControlAdd(f, "cmbInnerColor", K::ComboBox, "tabCtl", Rect{394, 396, 534, 420});
  // The position in this list is the number stored in the settings, so reordering the items would
  // change the meaning of saved files. itemColours runs parallel to it.
  colour.items = {"Blue", "Red", "Purple", "Green", "Aqua", "Yellow", "White"};
  colour.itemColours = {ui::Rgb(0, 0, 255),    ui::Rgb(255, 0, 0),   ui::Rgb(128, 0, 128),
                        ui::Rgb(0, 128, 0),    ui::Rgb(0, 255, 255), ui::Rgb(255, 255, 0),
                        ui::Rgb(255, 255, 255)};
  colour.itemIndex = kWhite;
  colour.text = colour.items[kWhite];

  FormControl& ok = ControlAdd(f, "btnOK", K::Button, "", Rect{540, 512, 630, 538}, "OK");
  ok.isDefault = true;
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{638, 512, 728, 538}, "Cancel");
  cancel.isCancel = true;
  // Cancel closes through its own modal result and needs no branch in Dispatch. OK gets none here,
  // because btnOKClick may only confirm after the file is written.
  cancel.modalResult = ui::kModalCancel;
  ControlAdd(f, "statBar", K::StatusBar, "", Rect{0, 543, 738, 565});
}

void TfmDXFImpSet::FormCreate() {
  std::vector<uint8_t> bytes;
  // A missing or locked file is not reported: the defaults stand for it.
  if (FileBytesRead(kImportSettingFile, kImportSettingBytes, &bytes))
    m_setting = DxfImportSettingRead(bytes);
  else
    m_setting = DxfImportSettingDefaults();
  // Clears whatever the file held in the reserved fields, so the next save does not carry it on.
  m_setting.reservedF.fill(0);
  m_setting.reservedS.fill(0);
  Show("edtScale", m_setting.scale);
  Ctl(m_form, "ckbxCheck").checked = m_setting.checkShapes == 1;
  // Stored variant codes and tab numbers differ, hence the mapping. An unknown code leaves the tab
  // Build selected, the first one.
  switch (m_setting.lastVariant) {
    case kVariantDxf: TabIndexSet(kTabDxf); break;
    case kVariantTiip: TabIndexSet(kTabTiip); break;
    case kVariantAama: TabIndexSet(kTabAama); break;
    default: break;
  }
  // Setting the tab index alone loads nothing; this fills the controls from the record of that
  // tab.
  TabShow();
}

void TfmDXFImpSet::TabIndexSet(int tab) {
  // Only moves the index: the controls keep the old tab's values until TabShow or tabCtlChange
  // runs. A TabSave in between would store them under the wrong tab. A number outside the tabs is
  // ignored.
  if (tab >= kTabTiip && tab <= kTabDxf) Ctl(m_form, "tabCtl").itemIndex = tab;
}

void TfmDXFImpSet::Show(const std::string& edit, float stored) {
  // Rounded to five decimals first, so a stored 0.0499999 shows 0.05 and not
  // the 0.049 that cutting alone would give.
  double v = static_cast<double>(stored);
  // Infinity and NaN are shown as 0.
  v = std::isfinite(v) ? std::round(v * 1e5) / 1e5 : 0;
  m_numeric[edit].FloatValueSet(Ctl(m_form, edit), v);
}

float TfmDXFImpSet::Value(const std::string& edit) {
  // The name must be one registered through NumericAdd; for any other, the map would create an
  // empty entry.
  return static_cast<float>(m_numeric[edit].FloatValue(Ctl(m_form, edit)));
}

// Loads the tab that tabCtl's index names, then sets which edits are enabled. For use after
// TabIndexSet. The click handlers only copy a button's state to the enabled flags, so running them
// more than once does no harm.
void TfmDXFImpSet::TabShow() {
  tabCtlChange();
  rdbtnLineOnOffClick();
  if (Ctl(m_form, "tabCtl").itemIndex != kTabDxf) {
    rdbtnNochLenClick();
    rdbtnInfoOnOffClick();
  }
}

void TfmDXFImpSet::tabCtlChange() {
  Form& f = m_form;
  DxfImportSetting& s = m_setting;
  // An index of -1, no tab selected, is treated as the first tab; this also keeps the array
  // accesses below in range.
  const int t = std::clamp(Ctl(f, "tabCtl").itemIndex, 0, 2);
  FormFlagShow(f, kTabKinds[t]);
  Ctl(f, "grpCurve").visible = t == kTabDxf;
  Ctl(f, "grpShape").visible = t != kTabDxf;
  // Only 1 counts as on. Any other stored number selects Off, and TabSave then writes it back as
  // 0.
  RadioCheck(f, s.lineJoin[static_cast<size_t>(t)] == 1 ? "rdbtnLineOn" : "rdbtnLineOff");
  Show("edtCurve", s.curve[static_cast<size_t>(t)]);
  Show("edtLineLen", s.lineLen[static_cast<size_t>(t)]);
  // Checking a radio button in code runs its click, as the class library does.
  rdbtnLineOnOffClick();
  if (t == kTabDxf) {
    Show("edtCurveCheck", s.curveCheck);
    // The fields below hold two entries, for TIIP and AAMA. Going on with DXF, index 2, would read
    // past their end.
    return;
  }
  const size_t v = static_cast<size_t>(t);
  for (const CheckField& c : kChecks) Ctl(f, c.name).checked = (s.*c.field)[v] == 1;
  Ctl(f, "rdgrpInCut").itemIndex = s.inCut[v] == 1 ? 1 : 0;
  RadioCheck(f, s.notchLen[v] == 1 ? "rdbtnNochFix" : "rdbtnNochData");
  Show("edtNochFix", s.notchFix[v]);
  // A stored head shape outside 0 to 3 selects None, so a 7 in the file shows as item 0.
  Ctl(f, "grpNochHead").itemIndex = s.notchHead[v] >= 0 && s.notchHead[v] <= 3 ? s.notchHead[v] : 0;
  RadioCheck(f, s.infoOut[v] == 1 ? "rdbtnInfoOn" : "rdbtnInfoOff");
  Show("edtTextHeight", s.textHeight[v]);
  Show("edtDrill", s.drill[v]);
  FormControl& colour = Ctl(f, "cmbInnerColor");
  // An invalid colour number falls back to White, not to the first item. The index is therefore
  // valid when it picks the text on the next line.
  colour.itemIndex = s.colour[v] >= 0 && s.colour[v] <= kWhite ? s.colour[v] : kWhite;
  colour.text = colour.items[static_cast<size_t>(colour.itemIndex)];
  // Must come after the radio buttons are set, since the enabled states are taken from them.
  rdbtnNochLenClick();
  rdbtnInfoOnOffClick();
}

// The counterpart of tabCtlChange: it stores the controls into the record of the tab the index
// names. It has to run while that index still belongs to the values on screen, that is, before a
// tab change takes effect.
void TfmDXFImpSet::TabSave() {
  Form& f = m_form;
  DxfImportSetting& s = m_setting;
  const int t = std::clamp(Ctl(f, "tabCtl").itemIndex, 0, 2);
  s.lineJoin[static_cast<size_t>(t)] = Ctl(f, "rdbtnLineOn").checked ? 1 : 0;
  s.curve[static_cast<size_t>(t)] = Value("edtCurve");
  s.lineLen[static_cast<size_t>(t)] = Value("edtLineLen");
  // DXF shares only the line joining fields with the other variants and has the judgement angle to
  // itself; the two-entry fields below must not be indexed with it.
  if (t == kTabDxf) {
    s.curveCheck = Value("edtCurveCheck");
    return;
  }
  const size_t v = static_cast<size_t>(t);
  for (const CheckField& c : kChecks) (s.*c.field)[v] = Ctl(f, c.name).checked ? 1 : 0;
  // With no item selected the index is -1, which is stored as 0, the normal line.
  s.inCut[v] = static_cast<int16_t>(std::max(Ctl(f, "rdgrpInCut").itemIndex, 0));
  s.notchLen[v] = Ctl(f, "rdbtnNochFix").checked ? 1 : 0;
  s.notchFix[v] = Value("edtNochFix");
  s.notchHead[v] = static_cast<int16_t>(std::max(Ctl(f, "grpNochHead").itemIndex, 0));
  s.drill[v] = Value("edtDrill");
  s.infoOut[v] = Ctl(f, "rdbtnInfoOn").checked ? 1 : 0;
  s.textHeight[v] = Value("edtTextHeight");
  // Limits the index to 0 to 6, so no selection is saved as 0, Blue.
  s.colour[v] = static_cast<int16_t>(std::clamp(Ctl(f, "cmbInnerColor").itemIndex, 0, kWhite));
}

void TfmDXFImpSet::rdbtnLineOnOffClick() {
  const bool on = Ctl(m_form, "rdbtnLineOn").checked;
  for (const char* name : {"lblCurve", "lblLineLen", "edtCurve", "edtLineLen"})
    Ctl(m_form, name).enabled = on;
}

void TfmDXFImpSet::rdbtnNochLenClick() {
  // Just the edit is switched; its value stays and is saved by TabSave even while the length comes
  // from the data.
  Ctl(m_form, "edtNochFix").enabled = Ctl(m_form, "rdbtnNochFix").checked;
}

void TfmDXFImpSet::rdbtnInfoOnOffClick() {
  const bool on = Ctl(m_form, "rdbtnInfoOn").checked;
  for (const char* name : kInfoControls) Ctl(m_form, name).enabled = on;
}

void TfmDXFImpSet::btnOKClick() {
  Form& f = m_form;
  const int tab = Ctl(f, "tabCtl").itemIndex;
  // The reverse of the mapping in FormCreate: TIIP, tab 0, is stored as 1 and AAMA, tab 1, as 2,
  // while DXF has its own code.
  m_setting.lastVariant = static_cast<int16_t>(tab == kTabDxf ? kVariantDxf : tab + 1);
  m_setting.scale = Value("edtScale");
  m_setting.checkShapes = Ctl(f, "ckbxCheck").checked ? 1 : 0;
  // Only the visible tab is still unsaved; the others were stored by the Changing event when the
  // user left them.
  TabSave();
  // Confirmed only once the settings are in the file the main program reads.
  if (!FileBytesWrite(kImportSettingFile, DxfImportSettingBytes(m_setting), true)) {
    // Returning without a modal result keeps the form open, so the user's entries are not lost and
    // OK can be pressed again.
    ErrorBox(FileWriteError(kImportSettingFile));
    return;
  }
  f.modalResult = ui::kModalOk;
}

void TfmDXFImpSet::Dispatch(const ui::FormEvent& e) {
  const std::string& n = e.control;
  if (n == "tabCtl") {
    // Changing stores the tab being left and Change loads the new one. Without the first, edits on
    // the old tab would be overwritten by the load.
    if (e.kind == ui::FormEventKind::Changing) TabSave();
    if (e.kind == ui::FormEventKind::Change) tabCtlChange();
    return;
  }
  // From here on only clicks matter; other events of the remaining controls are ignored.
  if (e.kind != ui::FormEventKind::Click) return;
  if (n == "rdbtnLineOn" || n == "rdbtnLineOff") {
    rdbtnLineOnOffClick();
  } else if (n == "rdbtnNochData" || n == "rdbtnNochFix") {
    rdbtnNochLenClick();
  } else if (n == "rdbtnInfoOn" || n == "rdbtnInfoOff") {
    rdbtnInfoOnOffClick();
  } else if (n == "btnOK") {
    btnOKClick();
  }
}

// Callers compare the result with kModalOk; the DXFImpSetting export turns a match into 0 and
// everything else into 1.
int TfmDXFImpSet::ShowModal() { return ui::FormRun(0, m_form); }

}  // namespace dexlan
