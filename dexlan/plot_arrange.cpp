// The plot auto-arrange form; see the header.
#include "dexlan/plot_arrange.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dexlan/byte_codec.h"
#include "dexlan/dexlan.h"
#include "dexlan/export_settings_record.h"
#include "dexlan/form_support.h"
#include "dexlan/form_texts.h"

namespace dexlan {

namespace ui = platform::ui;
using K = ui::FormControlKind;
using ui::Rect;

namespace {

// Shows the plot arrangement settings in a modal form and writes them back to their record file.
// The constructor builds the controls, loads the stored record and the size and fabric names,
// shows the values, and replaces the texts last, because only controls and items that exist can be
// re-labelled. Clicks reach the methods through the form's handler and Dispatch. m_setting holds
// the last record read or saved; OK fills a copy from the controls, saves it, and only then takes
// it over and ends the form.
constexpr char kSection[] = "PlotArrange";
constexpr char kSizeFile[] = "$$size.par";
constexpr char kLayerFile[] = "$$ltemp.par";
// The size table: three shorts, then a 6-byte name per size number.
constexpr size_t kSizeTableHead = 6;
constexpr size_t kSizeNameBytes = 6;
constexpr size_t kSizeTableBytes = kSizeTableHead + kArrangeSizes * kSizeNameBytes;
// The layer file's first 46 names of 8 bytes.
constexpr size_t kLayerNameBytes = 8;
constexpr size_t kLayerNamesBytes = 46 * kLayerNameBytes;
// The highest table number with a name: "$$sizeZ.par".
constexpr int kSizeTableLast = 'Z' - 55;

// Serves reading and writing alike: Io is a ByteReader or a ByteWriter, and the first value that
// fails ends the loop.
template <class Io, class T, size_t N>
bool Many(Io& io, std::array<T, N>& values) {
  for (T& v : values)
    if (!io.I16(v)) return false;
  return true;
}

// The record's fields in order, for both directions.
template <class Io>
bool Fields(Io& io, PlotArrangeSetting& s) {
  // This order is the file's layout. Moving, adding or retyping a field shifts every later one and
  // makes existing files read wrongly; the chain stops at the first failure.
  return io.I16(s.rotation) && io.I16(s.time) && io.I16(s.split) && io.I16(s.marginType) &&
         io.I16(s.sizeChoice) && Many(io, s.sizeChosen) && io.I16(s.fabricChoice) &&
         Many(io, s.fabricChosen) && Many(io, s.reserved1) && Many(io, s.sizePresent) &&
         Many(io, s.fabricPresent) && Many(io, s.reserved2) && io.F32(s.space) &&
         io.F32(s.margin) && Many(io, s.reserved3);
}

// The text up to its first zero byte.
std::string ZeroCut(const char* bytes, size_t size) {
  // The size limit matters because a name that fills its field has no zero byte at the end.
  return std::string(bytes, strnlen(bytes, size));
}

// Brings a stored number outside the list to the nearest item, so a damaged record still selects
// something valid.
int ItemOf(int16_t value, int last) { return std::clamp<int>(value, 0, last); }

}  // namespace

// Reads into a local record, so the caller's setting is untouched on failure. Bytes beyond the
// record's length are ignored.
bool PlotArrangeSettingRead(const std::vector<uint8_t>& bytes, PlotArrangeSetting* setting) {
  if (bytes.size() < kPlotArrangeBytes) return false;
  PlotArrangeSetting s;
  ByteReader in(bytes.data(), kPlotArrangeBytes);
  if (!Fields(in, s)) return false;
  // Whatever the file held in the reserved fields is dropped here, so the next save writes zeros
  // there.
  s.reserved1.fill(0);
  s.reserved2.fill(0);
  s.reserved3.fill(0);
  *setting = s;
  return true;
}

std::vector<uint8_t> PlotArrangeSettingBytes(const PlotArrangeSetting& setting) {
  // Fields takes a changeable record because it also reads, hence the copy of the const argument.
  PlotArrangeSetting copy = setting;
  ByteWriter out;
  Fields(out, copy);
  return out.Bytes();
}

TfmPlotArrange::TfmPlotArrange() {
  Build();
  // The handler keeps this object's address, so the object must stay in place as long as the form
  // can raise events.
  m_form.handler = [this](ui::Form&, const ui::FormEvent& e) { Dispatch(e); };
  FormCreate();
  FormTextsApply(m_form, kTextFileName, kSection);
}

void TfmPlotArrange::NumericAdd(const char* name, const char* parent, Rect rect, int digits,
                                const char* minimum, const char* maximum) {
  // Picks the edit object that belongs to the control; any name other than the first two gets
  // m_margin, so a fourth numeric edit needs its own case here.
  QNumericEdit& edit = std::string(name) == "edtSpace"  ? m_space
                       : std::string(name) == "edtTime" ? m_time
                                                        : m_margin;
  NumericEditAdd(m_form, edit, name, parent, rect, digits, minimum, maximum, "0");
}

// The control names are keys: Ctl, Dispatch, NumericAdd and the text file's entries all find
// controls by them, so a rename must be made in each place.
void TfmPlotArrange::Build() {
  Form& f = m_form;
  f.name = "fmPlotArrange";
  f.caption = "fmPlotArrange";
  f.clientWidth = 730;
  f.clientHeight = 372;
  ControlAdd(f, "grpArrange", K::GroupBox, "", Rect{8, 8, 240, 300}, "Arrange");
  ControlAdd(f, "lblSpace", K::Label, "grpArrange", Rect{10, 26, 90, 46}, "Space");
  // Three decimals, not below 0; the empty maximum means no upper bound.
  NumericAdd("edtSpace", "grpArrange", Rect{96, 24, 176, 48}, 3, "0", "");
  // The reference is good only until the next ControlAdd, so items and choice are set right away.
  FormControl& rotate =
      ControlAdd(f, "grpRotate", K::RadioGroup, "grpArrange", Rect{8, 58, 224, 170}, "Rotate Type");
  rotate.items = {"None", "Free", "90 Degree", "180 Degree"};
  rotate.itemIndex = 0;
  ControlAdd(f, "lblTime", K::Label, "grpArrange", Rect{10, 184, 90, 204}, "Time");
  // Whole numbers from 0 to 3600, which lets btnOKClick store the value in 16 bits without loss.
  NumericAdd("edtTime", "grpArrange", Rect{96, 182, 176, 206}, 0, "0", "3600");

  ControlAdd(f, "grpSplit", K::GroupBox, "", Rect{248, 8, 480, 300}, "Split");
  ControlAdd(f, "rdBtnP1", K::RadioButton, "grpSplit", Rect{10, 26, 80, 46}, "Off").checked = true;
  ControlAdd(f, "rdBtnP2", K::RadioButton, "grpSplit", Rect{90, 26, 160, 46}, "On");
  FormControl& margin =
      ControlAdd(f, "grpMargin", K::RadioGroup, "grpSplit", Rect{8, 58, 224, 150}, "Margin Type");
  margin.items = {"None", "One side", "Both side"};
  margin.itemIndex = 0;
  ControlAdd(f, "lblMargin", K::Label, "grpSplit", Rect{10, 164, 90, 184}, "Margin");
  NumericAdd("edtMargin", "grpSplit", Rect{96, 162, 176, 186}, 3, "0", "");

  ControlAdd(f, "grpSize", K::GroupBox, "", Rect{488, 8, 602, 300}, "Size");
  ControlAdd(f, "rdBtnS1", K::RadioButton, "grpSize", Rect{8, 24, 52, 44}, "All").checked = true;
  ControlAdd(f, "rdBtnS2", K::RadioButton, "grpSize", Rect{52, 24, 110, 44}, "Select");
  ControlAdd(f, "clistSize", K::CheckList, "grpSize", Rect{8, 50, 106, 284}).enabled = false;
  ControlAdd(f, "grpFabric", K::GroupBox, "", Rect{608, 8, 722, 300}, "Fabric");
  ControlAdd(f, "rdBtnF1", K::RadioButton, "grpFabric", Rect{8, 24, 52, 44}, "All").checked = true;
  ControlAdd(f, "rdBtnF2", K::RadioButton, "grpFabric", Rect{52, 24, 110, 44}, "Select");
  ControlAdd(f, "clistFabric", K::CheckList, "grpFabric", Rect{8, 50, 106, 284}).enabled = false;

  // OK and Change carry no modal result of their own, because btnOKClick must be able to keep the
  // form open when saving fails. Cancel has one and needs no branch in Dispatch.
  ControlAdd(f, "btnOK", K::Button, "", Rect{440, 312, 530, 338}, "OK").isDefault = true;
  ControlAdd(f, "btnChange", K::Button, "", Rect{536, 312, 626, 338}, "Change").enabled = false;
  FormControl& cancel =
      ControlAdd(f, "btnCancel", K::Button, "", Rect{632, 312, 722, 338}, "Cancel");
  cancel.isCancel = true;
  cancel.modalResult = ui::kModalCancel;
  ControlAdd(f, "statBar", K::StatusBar, "", Rect{0, 350, 730, 372});
}

// The record must be read first: both list loaders take from it which entries are present and
// which are checked. ValuesShow comes last and enables or disables the lists to match.
void TfmPlotArrange::FormCreate() {
  m_closedByChange = false;
  std::vector<uint8_t> bytes;
  // A missing or short file is not told: the defaults stand for it.
  if (!FileBytesRead(kPlotArrangeFile, kPlotArrangeBytes, &bytes) ||
      !PlotArrangeSettingRead(bytes, &m_setting))
    m_setting = PlotArrangeSetting{};
  // A list that cannot be built is told and stays empty; the values are
  // shown all the same, so that OK never writes values the user did not see.
  m_sizesListed = SizeChecksLoad();
  m_fabricsListed = FabricChecksLoad();
  ValuesShow();
}

// Works in two steps: the first two bytes of one file give a table number, and that number names
// the file with the size names. Only present sizes are listed, so an item's index is not its size
// number.
bool TfmPlotArrange::SizeChecksLoad() {
  FormControl& list = Ctl(m_form, "clistSize");
  list.items.clear();
  list.itemChecks.clear();
  std::vector<uint8_t> head;
  if (!FileBytesRead(kSizeFile, 2, &head) || head.size() < 2) {
    ErrorBox(FileOpenError(kSizeFile));
    return false;
  }
  // Low byte first. The cast to 16 bits keeps the sign, so FF FF becomes -1 and is caught by the
  // range check and not taken for 65535.
  const int n = static_cast<int16_t>(head[0] | head[1] << 8);
  if (n < 0 || n > kSizeTableLast) {
    ErrorBox(FileOpenError(kSizeFile));
    return false;
  }
  // 0 to 9 are written as digits, 10 to 35 as letters: 12 + 55 is 67, "C", so the table is
  // "$$sizeC.par".
  const std::string table =
      std::string("$$size") +
      (n <= 9 ? std::to_string(n) : std::string(1, static_cast<char>(n + 55))) + ".par";
  std::vector<uint8_t> bytes;
  if (!FileBytesRead(table, kSizeTableBytes, &bytes) || bytes.size() < kSizeTableHead) {
    ErrorBox(FileOpenError(table));
    return false;
  }
  // Names past the end of a short table are empty.
  bytes.resize(kSizeTableBytes, 0);
  for (int size = 1; size <= kArrangeSizes; ++size) {
    if (m_setting.sizePresent[static_cast<size_t>(size - 1)] == 0) continue;
    // Sizes count from 1 and names from 0: the name of size 3 starts at byte 6 + 2 * 6 = 18.
    const char* name =
        reinterpret_cast<const char*>(bytes.data() + kSizeTableHead + (size - 1) * kSizeNameBytes);
    list.items.push_back(std::to_string(size) + ":" + TextTrim(ZeroCut(name, kSizeNameBytes)));
    list.itemChecks.push_back(m_setting.sizeChosen[static_cast<size_t>(size - 1)] != 0);
  }
  return true;
}

// Like SizeChecksLoad, but with a single file, and any file that can be read is accepted, however
// short.
bool TfmPlotArrange::FabricChecksLoad() {
  FormControl& list = Ctl(m_form, "clistFabric");
  list.items.clear();
  list.itemChecks.clear();
  std::vector<uint8_t> bytes;
  if (!FileBytesRead(kLayerFile, kLayerNamesBytes, &bytes)) {
    ErrorBox(FileOpenError(kLayerFile));
    return false;
  }
  // Bytes past the end of the file count as empty names.
  bytes.resize(kLayerNamesBytes, 0);
  // Fabric 0 has no name in the layer file; its label comes from the message file.
  if (m_setting.fabricPresent[0] != 0) {
    list.items.push_back(QMsgResource().ReadMessage(kSection, "NoFabric"));
    list.itemChecks.push_back(m_setting.fabricChosen[0] != 0);
  }
  for (int fabric = 1; fabric < kArrangeFabrics; ++fabric) {
    if (m_setting.fabricPresent[static_cast<size_t>(fabric)] == 0) continue;
    // Fabric 1 uses the first name and the letter "A", since 64 + 1 is 65.
    const char* name = reinterpret_cast<const char*>(bytes.data() + (fabric - 1) * kLayerNameBytes);
    list.items.push_back(std::string(1, static_cast<char>(64 + fabric)) + ":" +
                         ZeroCut(name, kLayerNameBytes));
    list.itemChecks.push_back(m_setting.fabricChosen[static_cast<size_t>(fabric)] != 0);
  }
  return true;
}

void TfmPlotArrange::ValuesShow() {
  Form& f = m_form;
  const PlotArrangeSetting& s = m_setting;
  // Rounded to five decimals first, so a stored 0.4999999 shows 0.5.
  auto shown = [](float v) {
    // The edit cuts decimals and does not round: 0.7 stored as a float is about 0.69999999 and
    // would show as 0.699. A value that is not finite shows as 0.
    const double d = static_cast<double>(v);
    return std::isfinite(d) ? std::round(d * 1e5) / 1e5 : 0.0;
  };
  m_space.FloatValueSet(Ctl(f, "edtSpace"), shown(s.space));
  // The edit clamps on the way in, so a stored time above 3600 shows as 3600.
  m_time.IntValueSet(Ctl(f, "edtTime"), s.time);
  Ctl(f, "grpRotate").itemIndex = ItemOf(s.rotation, kRotate180);
  // Checking a radio button in code runs its click, as the class library
  // does.
  RadioCheck(f, s.split == 1 ? "rdBtnP2" : "rdBtnP1");
  rdBtnP2Click();
  Ctl(f, "grpMargin").itemIndex = ItemOf(s.marginType, kMarginBothSides);
  m_margin.FloatValueSet(Ctl(f, "edtMargin"), shown(s.margin));
  RadioCheck(f, s.sizeChoice == kChoiceSelect ? "rdBtnS2" : "rdBtnS1");
  ListChoiceClick("rdBtnS2", "clistSize");
  RadioCheck(f, s.fabricChoice == kChoiceSelect ? "rdBtnF2" : "rdBtnF1");
  ListChoiceClick("rdBtnF2", "clistFabric");
}

// Runs for either button of the pair and looks only at "On": margin type and Change are available
// just while splitting is on.
void TfmPlotArrange::rdBtnP2Click() {
  const bool on = Ctl(m_form, "rdBtnP2").checked;
  Ctl(m_form, "grpMargin").enabled = on;
  Ctl(m_form, "btnChange").enabled = on;
}

// Takes the "Select" button of the pair, whichever of the two was clicked.
void TfmPlotArrange::ListChoiceClick(const char* select, const char* list) {
  // "All" disables the list again as well: its checks do not count then.
  Ctl(m_form, list).enabled = Ctl(m_form, select).checked;
}

void TfmPlotArrange::btnOKClick() {
  Form& f = m_form;
  // Starts from the loaded record, so the present flags, which no control shows for editing, are
  // saved unchanged.
  PlotArrangeSetting s = m_setting;
  s.space = static_cast<float>(m_space.FloatValue(Ctl(f, "edtSpace")));
  s.margin = static_cast<float>(m_margin.FloatValue(Ctl(f, "edtMargin")));
  s.time = static_cast<int16_t>(m_time.IntValue(Ctl(f, "edtTime")));
  // An item index of -1, nothing chosen, is stored as 0.
  s.rotation = static_cast<int16_t>(std::max(Ctl(f, "grpRotate").itemIndex, 0));
  s.marginType = static_cast<int16_t>(std::max(Ctl(f, "grpMargin").itemIndex, 0));
  s.split = Ctl(f, "rdBtnP2").checked ? 1 : 0;
  // Walking the numbers in order, the n-th present one is the n-th item.
  auto chosen = [&f](const char* select, const char* list, bool listed, const auto& present,
                     auto& flags, int16_t& choice) {
    // With "All", every present entry is flagged whatever its check box says, and the list is not
    // needed.
    const bool all = !Ctl(f, select).checked;
    choice = all ? kChoiceAll : kChoiceSelect;
    // A list that could not be shown keeps the stored choices.
    if (!all && !listed) return;
    const FormControl& items = Ctl(f, list);
    size_t item = 0;
    // Only present entries advance the item counter: with present 1, 0, 1 and checks off, on, the
    // flags become 0, 0, 1. Flags of absent entries are cleared.
    for (size_t i = 0; i < flags.size(); ++i) {
      flags[i] = 0;
      if (present[i] == 0) continue;
      // An entry without a matching check counts as unchecked.
      const bool checked = item < items.itemChecks.size() && items.itemChecks[item] != 0;
      flags[i] = all || checked ? 1 : 0;
      ++item;
    }
  };
  chosen("rdBtnS2", "clistSize", m_sizesListed, s.sizePresent, s.sizeChosen, s.sizeChoice);
  chosen("rdBtnF2", "clistFabric", m_fabricsListed, s.fabricPresent, s.fabricChosen,
         s.fabricChoice);
  // Confirmed only once the settings are in the file.
  StagedFiles files;
  // If either step fails, the form stays open and m_setting keeps the old record, so the user can
  // try again or cancel.
  if (!files.Bytes(kPlotArrangeFile, PlotArrangeSettingBytes(s)) || !files.Commit()) {
    ErrorBox(FileWriteError(kPlotArrangeFile));
    return;
  }
  m_setting = s;
  f.modalResult = ui::kModalOk;
}

// Saves exactly as OK does and differs only in the flag, which PlotArrangeDlg reads after the form
// has ended.
void TfmPlotArrange::btnChangeClick() {
  m_closedByChange = true;
  btnOKClick();
  // Not closed: a later OK is not a change.
  if (m_form.modalResult != ui::kModalOk) m_closedByChange = false;
}

// Clicks on controls not named here need no work at this point; their state is read from the table
// when OK is pressed.
void TfmPlotArrange::Dispatch(const ui::FormEvent& e) {
  if (e.kind != ui::FormEventKind::Click) return;
  const std::string& n = e.control;
  if (n == "rdBtnP1" || n == "rdBtnP2") rdBtnP2Click();
  if (n == "rdBtnS1" || n == "rdBtnS2") ListChoiceClick("rdBtnS2", "clistSize");
  if (n == "rdBtnF1" || n == "rdBtnF2") ListChoiceClick("rdBtnF2", "clistFabric");
  if (n == "btnOK") btnOKClick();
  if (n == "btnChange") btnChangeClick();
}

int TfmPlotArrange::ShowModal() { return ui::FormRun(0, m_form); }

}  // namespace dexlan

extern "C" {

// Returns 0 after OK, 2 after Change and 1 when the form ended in another way. The change flag is
// asked only once the result is known to be OK, that is, when the settings have been saved.
int32_t PlotArrangeDlg() {
  dexlan::TfmPlotArrange form;
  if (form.ShowModal() != platform::ui::kModalOk) return 1;
  return form.ClosedByChange() ? 2 : 0;
}

}  // extern "C"
