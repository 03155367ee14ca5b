// Naming areas and the area items (see area_naming.h).
#include "shell/areas/area_naming.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/views/area_items.h"
#include "display/views/areas.h"
#include "display/views/layers.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/draw/text_element.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/text/memo_lines.h"
#include "files/device_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/encoding.h"
#include "platform/ui/dialogs.h"
#include "shell/highlight.h"
#include "shell/input/pick_box.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/views/area_table_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/views/layer_file_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;
using display::AreaItemList;
using display::AreaItemPresets;
using display::kAreaNameBytes;
using messages::kCategoryFiles;

// The part is also what uniqueness is judged by, so texts taken over from the drawing or the
// presets are cut to this length before they are compared.
constexpr int kPartMax = 8;      // bytes of a name part written by the dialog
// Six bytes of stem and the two digits of AreaNameProposal make up exactly kPartMax, so a change
// to one of these constants needs the other two looked at.
constexpr int kCutBytes = 6;     // a proposal keeps this much of the name
// This is also the stride of the pull-down lists: DropList finds entry n at byte (n - 1) * 10, so
// each label has to be padded or cut to exactly this width.
constexpr int kLabelBytes = 10;  // layer and kind labels
constexpr int kFoundPage = 9;
// Four pages of 15 cover 60 presets. AreaItemPresets::first holds the number, from 1, of the first
// preset of a page, that is 1, 16, 31 or 46.
constexpr int kPresetPage = 15;
constexpr int kListRows = 15;
constexpr int kItemRows = 6;
// A form's texts are one flat block without terminators, slot after slot. Slots are counted from
// 1, and SlotSet and SlotGet do the arithmetic.
constexpr int kSlot = 80;  // text slots of the forms
constexpr int16_t kFormPanels = 2;
// A form's answer uses the numbers of its slots: 1 to 15 are rows, 18 is the item code, 19 and 20
// page forward and back, and 21 ends the form.
constexpr int16_t kListSlots = 21;  // the list forms' fields, item and commands
// Slots 1 to 6 hold the codes, 7 to 12 the texts of the same six items; 13 and 14 page forward and
// back, and 15 ends the form.
constexpr int16_t kItemSlots = 15;
constexpr int16_t kHighlight = 9;

// Answers of the forms.
constexpr int16_t kRedrawAnswer = -99;
constexpr int16_t kWheelUp = -11;
constexpr int16_t kWheelDown = -12;
constexpr int16_t kMiddle = -13;
constexpr int16_t kFormMissing = -3;  // the form file cannot be opened: the form ends

void AllRedraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// Reads at most n bytes and stops earlier at a null, so it takes both terminated strings and
// blank-padded fields. A field of blanks gives an empty string.
std::string Trimmed(const char* bytes, size_t n) {
  std::string s(bytes, strnlen(bytes, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The name part of entry i, as AreaNameSplit finds it.
std::string PartOf(const store::AreaTable& t, int i) {
  display::AreaNameParts parts;
  display::AreaNameSplit(t.names[i], &parts);
  return std::string(t.names[i], static_cast<size_t>(std::clamp<int16_t>(parts.part, 0, 12)));
}

// The entry with index area is left out, so that an area never conflicts with its own name.
// Passing -1 leaves out none, which Numbered uses for an area that does not exist yet.
bool PartInUse(int16_t area, const std::string& part) {
  const store::AreaTable& t = store::AreaTableMain();
  for (int i = 0; i < t.count; ++i)
    if (i != area && PartOf(t, i) == part) return true;
  return false;
}

// The same comparison as PartInUse, but it gives the index, from 0, of the first other area with
// this part, or -1 when the part is free.
int16_t InUseIndex(int16_t area, const std::string& part) {
  const store::AreaTable& t = store::AreaTableMain();
  for (int i = 0; i < t.count; ++i)
    if (i != area && PartOf(t, i) == part) return static_cast<int16_t>(i);
  return -1;
}

// The block is cleared first, so a line that the message does not fill reads as an empty string.
void Lines(const char* key, char* out, int width, int slots) {
  std::memset(out, 0, static_cast<size_t>(width) * static_cast<size_t>(slots));
  messages::MessageLinesGet(kCategoryFiles, key, out, width, slots);
}

// n counts from 1. A number outside 1 to slots gives an empty string rather than a read beyond the
// buffer.
std::string Line(const char* key, int n, int width = 41, int slots = 8) {
  std::vector<char> buffer(static_cast<size_t>(width) * static_cast<size_t>(slots));
  Lines(key, buffer.data(), width, slots);
  if (n < 1 || n > slots) return {};
  const char* l = buffer.data() + static_cast<ptrdiff_t>(n - 1) * width;
  return std::string(l, strnlen(l, static_cast<size_t>(width)));
}

void ErrorBox(int line) {
  ui::MessageBoxShow(store::ScreenWindow(), Line("rydlg3", line), Line("rydlg3", 1),
                     ui::MB_OK | ui::MB_ICONSTOP);
}

// The kind labels: three lines of 10 bytes.
struct KindLabels {
  char labels[3][kLabelBytes + 1] = {};
};
KindLabels KindsGet() {
  KindLabels k;
  // The first byte of a label becomes the last character of an area's suffix. An empty label
  // therefore gets a question mark below; a null there would end the formatted name one character
  // early.
  messages::MessageLinesGet(kCategoryFiles, "ryname1", k.labels, kLabelBytes + 1);
  for (auto& l : k.labels)
    if (l[0] == '\0') l[0] = '?';
  return k;
}

// "%c:%s": the layer letter and the layer's name, 10 bytes each.
std::string LayerLabels() {
  std::string out;
  const display::LayerTable& t = display::Layers();
  for (int r = 0; r < display::kLayerTableCount; ++r) {
    // The letter is the one written into a suffix, so row 0 is A and layer number 3 is C. The
    // padding or cut to ten bytes below keeps the entries at the fixed stride DropList needs.
    std::string l(1, static_cast<char>('A' + r));
    l += ':';
    l.append(t.names[r], strnlen(t.names[r], display::kLayerNameLength));
    l.resize(kLabelBytes, ' ');
    out += l;
  }
  return out;
}

// The current item's code and text; false when there is none or its code
// begins with a blank.
bool CurrentItem(char code[10], char text[20]) {
  // Both buffers are cleared first, so a code that AreaItemChoose leaves unfilled is seen as
  // missing by the test at the end.
  std::memset(code, 0, 10);
  std::memset(text, 0, 20);
  AreaItemChoose(1, code, text);
  return code[0] != ' ' && code[0] != '\0';
}

// An item code that names no plain file: the user is told.
void CodeRefusedTell() {
  ui::MessageBoxShow(store::ScreenWindow(), Line("ryname2", 2), Line("ryname2", 1),
                     ui::MB_OK | ui::MB_ICONSTOP);
}

std::string AutoPath() {
  char path[store::kPathMax] = {};
  store::PathBuild("$$ryauto", files::DataFolder().c_str(), ".par", path);
  return path;
}

// Runs a form with the command-interrupt flag set; -99 for a command event
// acted upon, wheel and middle-button codes as they come.
int16_t FormRun(const char* name, char* texts, int16_t slots) {
  int16_t choices[kFormPanels] = {};
  // The flag must be taken back after the form on the same path, hence the answer is kept in a
  // variable and returned only after the second call.
  display::ValueCommandCode(1);
  const int16_t answer =
      display::PanelDialogRun(name, 0, 1, texts, 2, nullptr, 0, choices, {slots, 0, kFormPanels});
  display::ValueCommandCode(0);
  return answer;
}

// The whole slot is blanked before the copy, so a shorter text leaves nothing of an earlier one.
// The copy ends at a null, at n bytes or at 80, and no terminator is written. Slot 3, for example,
// starts at byte 160.
void SlotSet(char* texts, int slot, const char* bytes, size_t n) {
  char* s = texts + static_cast<ptrdiff_t>(slot - 1) * kSlot;
  std::memset(s, ' ', kSlot);
  std::memcpy(s, bytes, std::min<size_t>(strnlen(bytes, n), kSlot));
}

// The result always has min(n, 80) bytes, with nulls turned into blanks. Callers rely on this when
// they copy a fixed number of bytes out of it.
std::string SlotGet(const char* texts, int slot, size_t n) {
  const char* s = texts + static_cast<ptrdiff_t>(slot - 1) * kSlot;
  std::string out(s, std::min<size_t>(n, kSlot));
  std::replace(out.begin(), out.end(), '\0', ' ');
  return out;
}

// ---- the naming dialog ----------------------------------------------------

enum NamingPanel : int16_t {
  // These numbers identify the panels both when they are defined and when PanelsWait and
  // PanelValuesGet report on them. They say nothing about the order of building: the two
  // pull-downs have low numbers but are defined last.
  kPLayerButton = 1,
  kPLayer = 2,
  kPKind = 3,
  kPNumber = 4,
  kPName = 5,
  kPCheck = 6,
  kPFound = 7,
  kPFoundPage = 8,
  kPItem = 9,
  kPPresetPage = 10,
  kPPresets = 11,
  kPEnd = 12,
  kPLabels = 13,
};

// Everything the naming dialog must remember between two passes of its loop. The panels are thrown
// away and rebuilt from this state after each answer, so a change that is not stored here is lost.
struct NamingState {
  // layer and kind count from 1 as their pull-downs do, number is a single digit from 1 to 9, and
  // check is 1 for on and 2 for off.
  int16_t layer = 1, kind = 1, number = 2, check = 1;
  // One byte more than the part, so that clearing the array and copying at most kPartMax bytes
  // always leaves a terminator.
  char name[kPartMax + 1] = {};
  int foundPage = 0;  // from 0
  int16_t presetPage = 1;
  char code[10] = {};
  AreaItemPresets presets;
};

// The labels of a dialog, added last: a panel's items must be added
// together, so labels are gathered while the other panels are built.
struct Labels {
  struct One {
    int16_t row, column;
    std::string text;
  };
  std::vector<One> all;
  void Add(int16_t row, int16_t column, const std::string& text) {
    all.push_back({row, column, text});
  }
  // Each label gets its own layout call because labels lie at unrelated places. The panel is made
  // static once, after its last item.
  void Define(int16_t panel) const {
    for (const One& l : all) {
      display::PanelLayoutSet(l.row, l.column, 0, 0, 0, 7);
      display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0,
                            static_cast<int16_t>(l.text.size()), l.text.c_str(),
                            static_cast<int16_t>(l.text.size()));
    }
    display::PanelChoicesDefine(panel, display::kPanelStatic, -1, 0, nullptr, nullptr);
  }
};

// The items answer with their position in texts, counted from 1. The order of a list given here is
// therefore fixed by the code that handles the answer: for the end buttons, 1 is OK and 2 is
// Cancel.
void Buttons(int16_t panel, int16_t row, int16_t column, int16_t step,
             const std::vector<std::string>& texts, int16_t width) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const std::string& t : texts)
    display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, t.c_str(),
                          static_cast<int16_t>(std::min<size_t>(t.size(), width)));
  int16_t none = 0;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &none);
}

void DropList(int16_t panel, int16_t row, int16_t column, const std::string& entries, int count,
              int16_t chosen) {
  // The list is given the chosen entry first and then all entries, hence count + 1 texts. With
  // chosen 2 the leading copy is bytes 10 to 19 of entries. chosen counts from 1 and must lie
  // within the entries, since substr throws for a start beyond the end.
  std::string texts = entries.substr(static_cast<size_t>(chosen - 1) * kLabelBytes, kLabelBytes);
  texts += entries;
  display::PanelLayoutSet(row, column, static_cast<int16_t>(200 + count + 1), 1, 15, 7);
  display::PanelDropListDefine(panel, 2, static_cast<int16_t>(count + 1), kLabelBytes,
                               texts.c_str(), &chosen);
}

std::string Cell(const char* bytes) {
  std::string s(bytes, strnlen(bytes, kFoundTextBytes));
  s.resize(kFoundTextBytes, ' ');
  return s;
}

void NamingDialogBuild(const NamingState& s, const std::string& layers, const KindLabels& kinds,
                       const std::vector<FoundText>& found) {
  // The dialog is built from nothing on each pass of AreaNamingDialog, so that button texts, pages
  // and lists show the current state.
  display::PanelsReset(display::kPanelsNewDialog);
  Labels labels;
  const std::string title = Line("rydlg1", 1);
  display::PanelPlace(1, 20, 0, 20 + 50 * 12, 16 * 26, title.c_str(),
                      static_cast<int16_t>(title.size()), 0, 0);
  // Row 1: the layer dialog; row 2: layer and kind; row 3: number, name and
  // the uniqueness check.
  Buttons(kPLayerButton, 1, 2, 0, {Line("rydlg2", 1)}, 12);
  labels.Add(2, 2, Line("rydlg1", 2));
  std::string kindEntries;
  for (const auto& k : kinds.labels) {
    std::string l(k, strnlen(k, kLabelBytes));
    l.resize(kLabelBytes, ' ');
    kindEntries += l;
  }
  labels.Add(2, 24, Line("rydlg1", 3));
  labels.Add(3, 2, Line("rydlg1", 4));
  display::PanelLayoutSet(3, 10, 1, 1, 15, 7);
  const float number = s.number;
  display::PanelNumbersDefine(kPNumber, 1, 4, &number);
  labels.Add(3, 16, Line("rydlg1", 5));
  // The text panel takes a field of exactly kPartMax bytes, padded with blanks and without a
  // terminator.
  char name[kPartMax] = {};
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, s.name, strnlen(s.name, kPartMax));
  display::PanelLayoutSet(3, 22, 1, 1, 15, 7);
  display::PanelTextsDefine(kPName, 1, kPartMax, name);
  labels.Add(3, 32, Line("rydlg1", 6));
  Buttons(kPCheck, 3, 44, 0, {s.check == 1 ? "ON " : "OFF"}, 3);
  // Rows 5 to 7: the texts found, nine a page.
  labels.Add(4, 2, Line("rydlg4", 1));
  // Without found texts neither their buttons nor the page buttons exist, so the caller gets no
  // answers from these two panels.
  if (!found.empty()) {
    const size_t first = static_cast<size_t>(s.foundPage) * kFoundPage;
    display::PanelLayoutSet(5, 2, 0, 1, 15, 7);
    for (size_t k = first; k < std::min(found.size(), first + kFoundPage); ++k) {
      const int16_t at = static_cast<int16_t>(k - first);
      // Three columns by three rows. On page 1, counted from 0, text 13 has at = 13 - 9 = 4 and
      // lands in row 5 + 1 = 6 at column 2 + 10 = 12.
      display::PanelLayoutSet(static_cast<int16_t>(5 + at / 3),
                              static_cast<int16_t>(2 + 10 * (at % 3)), 0, 1, 15, 7);
      display::PanelItemAdd(display::kItemAddNew, kPFound, 0, 0, 0, kFoundTextBytes,
                            found[k].data(), kFoundTextBytes);
    }
    int16_t none = 0;
    display::PanelChoicesDefine(kPFound, display::kPanelButton, -1, 0, nullptr, &none);
    Buttons(kPFoundPage, 6, 34, -4, {" < ", " > "}, 3);
  }
  // Row 9: the item and the pages of presets; rows 10 to 12 the presets.
  Buttons(kPItem, 9, 2, 0, {Cell(s.code) + " "}, 9);
  Buttons(kPPresetPage, 9, 14, -4, {" 1", " 2", " 3", " 4"}, 3);
  labels.Add(9, 32, Line("rydlg4", 2));
  display::PanelLayoutSet(10, 2, 0, 1, 15, 7);
  for (int k = 0; k < kPresetPage; ++k) {
    // Pages count from 1 here but presets from 0. On page 2, k = 7 gives preset 15 + 7 = 22, drawn
    // in row 10 + 1 = 11 at column 2 + 20 = 22.
    const int n = (s.presetPage - 1) * kPresetPage + k;
    display::PanelLayoutSet(static_cast<int16_t>(10 + k / 5),
                            static_cast<int16_t>(2 + 10 * (k % 5)), 0, 1, 15, 7);
    display::PanelItemAdd(display::kItemAddNew, kPPresets, 0, 0, 0, kFoundTextBytes,
                          s.presets.names[n], kFoundTextBytes);
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kPPresets, display::kPanelButton, -1, 0, nullptr, &none);
  Buttons(kPEnd, 14, 2, -10, {"  OK  ", "Cancel"}, 8);
  labels.Define(kPLabels);
  // The pull-downs last, so that their open lists lie over the rest.
  DropList(kPLayer, 2, 10, layers, display::kLayerTableCount, s.layer);
  DropList(kPKind, 2, 30, kindEntries, 3, s.kind);
}

// Brings what the user set in the panels into the state. It has to run before the answer is acted
// on, because the next build of the dialog would otherwise show the old values again.
void NamingValuesRead(NamingState& s) {
  int16_t chosen = 0, count = 0, changed = 0;
  display::PanelValuesGet(kPLayer, &chosen, &count, &changed);
  // A choice outside the list, such as the 0 it starts with when nothing is reported, leaves the
  // layer as it was.
  if (chosen >= 1 && chosen <= display::kLayerTableCount) s.layer = chosen;
  chosen = 0;
  display::PanelValuesGet(kPKind, &chosen, &count, &changed);
  if (chosen >= 1 && chosen <= 3) s.kind = chosen;
  float number = 0;
  display::PanelValuesGet(kPNumber, &number, &count, &changed);
  // The comparison with itself drops a NaN. The inner clamp keeps the conversion to int within
  // range, and the outer one gives the single digit the suffix has room for: 12.7 becomes 12 and
  // then 9, and 0 becomes 1.
  if (count == 1 && number == number)
    s.number =
        static_cast<int16_t>(std::clamp(static_cast<int>(std::clamp(number, -1e6f, 1e6f)), 1, 9));
  char name[kPartMax] = {};
  display::PanelValuesGet(kPName, name, &count, &changed);
  if (count == 1) {
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, name, kPartMax);
  }
}

// The elements inside the area and the texts they show.
store::ValueHandle FoundTexts(const float box[4], std::vector<FoundText>& found) {
  // The list takes in all elements picked in the box, not only texts; the loop below filters for
  // texts, while the caller highlights the whole list.
  const store::ValueHandle list = PickListInBox(2, geometry::PointValueMake(box[0], box[1]),
                                                geometry::PointValueMake(box[2], box[3]));
  const int n = store::ValueIsEmpty(list) ? 0 : store::ValueCount(list);
  store::ElementScratchBuffers sc;
  // Gathering ends as soon as the list is full, even if elements are left.
  for (int i = 1; i <= n && static_cast<int>(found.size()) < kFoundTextsMax; ++i) {
    int16_t workFile = 0, element = 0, kind = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), workFile, element);
    // References to no element, elements that cannot be read and elements of another kind are
    // passed over without a message.
    if (element == 0 ||
        store::ElementGet(workFile, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind != store::kKindText)
      continue;
    float floats[store::kElementRecFloats];
    std::copy(sc.rec, sc.rec + store::kElementRecFloats, floats);
    int16_t shorts[store::kElementAuxShorts];
    std::copy(sc.aux, sc.aux + store::kElementAuxShorts, shorts);
    const int16_t lines = editing::MemoTextLineCount(shorts);
    // Each line of a text element is offered as a name of its own, laid out into fresh buffers so
    // that one line leaves nothing for the next.
    for (int16_t line = 1; line <= lines; ++line) {
      float lineFloats[store::kElementRecFloats] = {};
      int16_t lineShorts[store::kElementAuxShorts] = {};
      editing::MemoTextLineLayout(floats, shorts, line, lineFloats, lineShorts);
      int32_t length = 0;
      const char* text = display::TextElementText(lineShorts, &length);
      char out[256] = {};
      int16_t outLength = 0, shown = 0;
      display::TextSizeNameExpand(text, length, out, &outLength, &shown);
      // The clamp keeps the length inside the 256 bytes of out. A false answer means the list is
      // full: the break leaves only this loop, and the condition of the outer loop then ends the
      // rest.
      if (!AreaFoundTextAdd(found, out, std::clamp<int16_t>(outLength, 0, 254))) break;
    }
  }
  return list;
}

// True when the first 8 bytes hold no character (a preset never filled in).
bool Blank(const char* bytes) {
  return Trimmed(bytes, kPartMax).find_first_not_of(' ') == std::string::npos;
}

// A name taken (typed, found or preset): accepted into s.name, or the
// user is told why not.
bool NameTake(int16_t area, NamingState& s, const char* bytes) {
  // The text is copied before anything is written, because the OK button passes s.name itself and
  // s.name is cleared further down.
  const std::string typed = Trimmed(bytes, kPartMax);
  if (Blank(bytes)) {
    ErrorBox(2);
    return false;
  }
  char name[kPartMax + 1] = {};
  std::memcpy(name, typed.data(), typed.size());
  // With the check on, AreaNameUnique may let the user change the name in a form. What is stored
  // is therefore its result and not the typed text; if the conflict remains, s.name keeps its old
  // content and the dialog goes on.
  if (s.check == 1) {
    char result[kPartMax + 1] = {};
    if (AreaNameUnique(area, name, result) != -1) {
      ErrorBox(3);
      return false;
    }
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, result, strnlen(result, kPartMax));
    return true;
  }
  std::memset(s.name, 0, sizeof s.name);
  std::memcpy(s.name, name, kPartMax);
  return true;
}

}  // namespace

// ---- found texts ------------------------------------------------------------

bool AreaFoundTextAdd(std::vector<FoundText>& list, const char* text, int length) {
  // Returns false only for a new text that finds the list full. Blank texts and texts already
  // listed count as dealt with and return true, so the caller carries on.
  length = std::max(length, 0);
  int n = display::AreaNameFit(text, length, kFoundTextBytes);
  while (n > 0 && text[n - 1] == ' ') --n;
  if (n == 0 ||
      std::string(text, static_cast<size_t>(n)).find_first_not_of(' ') == std::string::npos)
    return true;
  // An entry is a fixed field padded with blanks and not terminated. The sort and the buttons use
  // its full width.
  FoundText entry;
  entry.fill(' ');
  std::memcpy(entry.data(), text, static_cast<size_t>(n));
  for (const FoundText& e : list)
    if (std::memcmp(e.data(), text, static_cast<size_t>(n)) == 0 &&
        (n == kFoundTextBytes || e[static_cast<size_t>(n)] == ' '))
      return true;
  // The test comes after the search for duplicates, so that a repeated text is no reason to stop
  // even when the list is full.
  if (static_cast<int>(list.size()) >= kFoundTextsMax) return false;
  list.push_back(entry);
  return true;
}

// Orders by the class of the first byte: Latin letters, then lead bytes of double-byte characters,
// then digits, then the rest. Within a class the bytes decide, so B2 comes before a1, and both
// come before 10.
void AreaFoundTextsSort(std::vector<FoundText>& list) {
  auto rank = [](const FoundText& e) {
    const auto b = static_cast<unsigned char>(e[0]);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return 0;
    if (platform::IsLeadByte(b)) return 1;
    if (b >= '0' && b <= '9') return 2;
    return 3;
  };
  std::stable_sort(list.begin(), list.end(), [&](const FoundText& a, const FoundText& b) {
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    return std::memcmp(a.data(), b.data(), kFoundTextBytes) < 0;
  });
}

// ---- names ------------------------------------------------------------------

bool AreaNameProposal(int16_t area, const char* name, char out[9]) {
  // Cuts the name and appends the first free number: KITCHEN gives KITCHE01, or KITCHE02 if that
  // is taken, and HALL gives HALL01. After 99 taken numbers it returns false and leaves out
  // untouched.
  const std::string typed = Trimmed(name, kPartMax);
  // AreaNameFit decides the cut and may keep fewer than six bytes, so the stem's length is taken
  // from its answer.
  const int keep = display::AreaNameFit(typed.data(), static_cast<int>(typed.size()), kCutBytes);
  const std::string stem = typed.substr(0, static_cast<size_t>(keep));
  for (int k = 1; k <= 99; ++k) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", k);
    const std::string proposal = stem + digits;
    if (PartInUse(area, proposal)) continue;
    std::memset(out, 0, 9);
    std::memcpy(out, proposal.data(), proposal.size());
    return true;
  }
  return false;
}

// Returns -1 with the accepted name in result, or the index of the conflicting area with result
// untouched. name is a working buffer of at least kPartMax bytes: the form's entry is written back
// into it and tested again.
int16_t AreaNameUnique(int16_t area, char* name, char* result) {
  const store::AreaTable& t = store::AreaTableMain();
  for (;;) {
    const std::string typed = Trimmed(name, kPartMax);
    const int16_t conflict = InUseIndex(area, typed);
    if (conflict < 0) {
      std::memset(result, 0, kPartMax + 1);
      std::memcpy(result, typed.data(), typed.size());
      return -1;
    }
    char proposal[9] = {};
    // When no numbered proposal is free there is nothing to offer, so the conflict is returned
    // without showing the form.
    if (!AreaNameProposal(area, typed.c_str(), proposal)) return conflict;
    char texts[3 * kSlot];
    // For an index outside the table the form shows an empty current name.
    const std::string current = area >= 0 && area < t.count ? PartOf(t, area) : std::string();
    SlotSet(texts, 1, current.c_str(), current.size());
    SlotSet(texts, 2, typed.c_str(), typed.size());
    SlotSet(texts, 3, proposal, sizeof proposal);
    int16_t answer = 0;
    for (;;) {
      answer = FormRun("sys$ryer", texts, 3);
      if (answer == kFormMissing) return conflict;
      if (answer == kRedrawAnswer) {
        AllRedraw();
        continue;
      }
      // Only a positive answer leaves the inner loop. Zero and other negative codes, such as the
      // wheel's, show the form again.
      if (answer > 0) break;
    }
    if (answer == 2) return conflict;
    // The third slot holds the proposal as the user left it. It may have been changed into another
    // name in use, so it goes through the whole test again instead of being accepted.
    const std::string taken = SlotGet(texts, 3, kPartMax);
    std::memset(name, ' ', kPartMax);
    std::memcpy(name, taken.data(), std::min<size_t>(taken.size(), kPartMax));
  }
}

// Names one area, given by its index from 0. Returns 0 when named, 1 when cancelled, 2 when
// AreaIsPrevious holds for its name and it is passed over, and -1 when the area, item or layer
// data is not usable. Callers working through several areas stop at 1 and at negative results, but
// go on after 2.
int16_t AreaNamingDialog(int16_t area) {
  float home[4] = {};
  float scale = 0;
  // The current view box is noted before the dialog zooms to the area, so that the last step can
  // return to it.
  display::ViewBoxAccess(display::kBoxRead, 1, home, &scale);
  store::AreaTable& t = store::AreaTableMain();
  if (area < 0 || area >= t.count) return -1;
  if (display::AreaIsPrevious(t.names[area])) return 2;
  const int16_t countBefore = t.count;
  NamingState s;
  char text[20] = {};
  if (!CurrentItem(s.code, text)) return -1;
  // The code is tested before it is used to read or write a preset file.
  if (!display::AreaItemFileName(s.code, display::kItemCodeTrimmed, nullptr)) {
    CodeRefusedTell();
    return -1;
  }
  if (display::LayerFileIo(display::kLayerLoad) != 0) return -1;
  std::string layers = LayerLabels();
  const KindLabels kinds = KindsGet();
  display::AreaItemFileRead(s.code, display::kItemCodeTrimmed, s.presets);
  // Turns the number of the first preset into its page: 16 gives 15 / 15 + 1 = 2. The reverse is
  // done when the presets are saved.
  s.presetPage = static_cast<int16_t>((s.presets.first - 1) / kPresetPage + 1);

  float box[4];
  // The corners are ordered in a copy; the table's own box stays as it was entered.
  display::AreaBoxNormalised(t.boxes[area], box);
  std::vector<FoundText> found;
  const store::ValueHandle elements = FoundTexts(box, found);
  AreaFoundTextsSort(found);

  s.check = AreaAutoSwitchesRead().unique;
  display::AreaNameParts parts;
  display::AreaNameSplit(t.names[area], &parts);
  // The values last used with this item are the starting point. A complete suffix on the area's
  // present name then overrides each of them, as far as its character is understood.
  s.layer = s.presets.layer;
  s.number = s.presets.number;
  s.kind = s.presets.kind;
  if (parts.suffix == display::kAreaSuffixBytes) {
    if (const int layer = display::LayerOfLetter(parts.letters[0]); layer != 0)
      s.layer = static_cast<int16_t>(layer);
    // Only 1 to 9 are taken, the same range the number field is held to; any other character
    // leaves the item's number in place.
    if (parts.letters[1] >= '1' && parts.letters[1] <= '9')
      s.number = static_cast<int16_t>(parts.letters[1] - '0');
    for (int k = 0; k < 3; ++k)
      if (kinds.labels[k][0] == parts.letters[2]) {
        // The first kind whose label starts with the character wins, which matters when two labels
        // begin alike, for instance when both were replaced by a question mark.
        s.kind = static_cast<int16_t>(k + 1);
        break;
      }
  }
  std::memcpy(s.name, t.names[area],
              static_cast<size_t>(std::clamp<int16_t>(parts.part, 0, kPartMax)));

  float areaBox[4] = {box[0], box[1], box[2], box[3]};
  display::ViewBoxAccess(display::kBoxSet, 1, areaBox, &scale);
  display::ViewRedraw(display::kRedrawBoxScaled, 1, nullptr, 0.7f);
  // The highlight is drawn on top of the picture, so it follows the redraw here and is repeated
  // after each AllRedraw in the loop below.
  HighlightColourDraw(elements, kHighlight);

  // Each pass builds the dialog, waits, reads the fields and then handles one answer. The branches
  // only change the state or set accepted; the name itself is written after the loop.
  for (;;) {
    NamingDialogBuild(s, layers, kinds, found);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    NamingValuesRead(s);
    // A value that ValueCommandCode acts on was a command event and not an answer of the dialog.
    // The fields are already read at this point, so nothing typed is lost when the pass starts
    // again.
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(2, value) != 0) {
      display::ValueCommandCode(0);
      HighlightColourDraw(elements, kHighlight);
      continue;
    }
    display::ValueCommandCode(0);
    bool accepted = false;
    // An answer that names no panel counts as OK here, whereas AreaAutoDialog treats it as Cancel.
    // The name must still pass NameTake, and if it is refused the dialog stays open.
    if ((panel == kPEnd && item == 1) || (panel == 0 && item == 0)) {
      accepted = NameTake(area, s, s.name);
    } else if (panel == kPEnd && item == 2) {
      display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
      t.count = countBefore;
      return 1;
    } else if (panel == kPLayerButton) {
      // The labels are renewed only when the layer dialog ended with 0 and the layer file could be
      // loaded; otherwise the old ones stay on show.
      if (display::LayerDialog(1) == 0 && display::LayerFileIo(display::kLayerLoad) == 0)
        layers = LayerLabels();
      AllRedraw();
      HighlightColourDraw(elements, kHighlight);
    } else if (panel == kPCheck) {
      s.check = s.check == 1 ? 2 : 1;
    } else if (panel == kPFoundPage) {
      if (item == 1 && s.foundPage > 0) --s.foundPage;
      // The next page is shown only if it has at least one text: 9 texts stay on the first page,
      // 10 allow a second.
      if (item == 2 && static_cast<size_t>(s.foundPage + 1) * kFoundPage < found.size())
        ++s.foundPage;
    } else if (panel == kPFound && item >= 1) {
      const size_t k =
          static_cast<size_t>(s.foundPage) * kFoundPage + static_cast<size_t>(item) - 1;
      // The index is checked again because the last page may be only partly filled. An accepted
      // text closes the dialog at once, without OK.
      if (k < found.size() && !Blank(found[k].data()))
        accepted = NameTake(area, s, found[k].data());
    } else if (panel == kPItem) {
      char code[10] = {}, itemText[20] = {};
      if (AreaItemChoose(2, code, itemText) == 0) {
        // The new code replaces the old one only after it has passed this test. Choosing an item
        // changes the presets and their page, while layer, kind and number stay as set in the
        // dialog.
        if (display::AreaItemFileName(code, display::kItemCodeTrimmed, nullptr)) {
          std::memcpy(s.code, code, sizeof s.code);
          display::AreaItemFileRead(s.code, display::kItemCodeTrimmed, s.presets);
          s.presetPage = static_cast<int16_t>((s.presets.first - 1) / kPresetPage + 1);
        } else {
          CodeRefusedTell();
        }
      }
      AllRedraw();
      HighlightColourDraw(elements, kHighlight);
    } else if (panel == kPPresetPage && item >= 1 && item <= 4) {
      s.presetPage = item;
    } else if (panel == kPPresets && item >= 1 && item <= kPresetPage) {
      const int n = (s.presetPage - 1) * kPresetPage + item - 1;
      // A preset never filled in is ignored without a message; NameTake would otherwise answer it
      // with an error box.
      if (!Blank(s.presets.names[n])) accepted = NameTake(area, s, s.presets.names[n]);
    }
    if (accepted) break;
  }

  // The name part and the suffix of layer, number and kind.
  const std::string part = Trimmed(s.name, kPartMax);
  char name[kAreaNameBytes + 8] = {};
  // Part HALL with layer 3, number 2 and a kind label starting with F gives HALL:C2F. With the
  // longest part this makes 8 + 4 = 12 characters.
  std::snprintf(name, sizeof name, "%s:%c%d%c", part.c_str(), static_cast<char>('A' + s.layer - 1),
                s.number, kinds.labels[s.kind - 1][0]);
  // A name is cut to kAreaNameBytes and gets no terminator if it fills the field, which is why
  // readers of the table bound their length.
  std::memset(t.names[area], 0, kAreaNameBytes);
  std::memcpy(t.names[area], name, std::min<size_t>(std::strlen(name), kAreaNameBytes));
  // The choices are kept with the item and become the defaults for the next area named with it.
  // Page 2 is stored as first = 16.
  s.presets.number = s.number;
  s.presets.kind = s.kind;
  s.presets.layer = s.layer;
  s.presets.first = static_cast<int16_t>((s.presetPage - 1) * kPresetPage + 1);
  display::AreaItemFileWrite(s.code, display::kItemCodeTrimmed, s.presets);
  // The switches are read again before writing, so that only the uniqueness check changes and the
  // suffix and grouping settings are carried over.
  AreaAutoSwitches sw = AreaAutoSwitchesRead();
  sw.unique = s.check;
  AreaAutoSwitchesWrite(sw);
  display::ViewRedraw(display::kRedrawToBox, 1, home, 0.0f);
  return 0;
}

// ---- batch naming, the area list and the preset editor -------------------

namespace {

// Turns the dialog's negative results into 1, the commands' answer for nothing done. 0, 1 and 2
// pass unchanged.
int16_t Counted(int16_t r) { return r < 0 ? int16_t{1} : r; }

int16_t AtPoints(store::ValueHandle values) {
  int16_t areas = 0;
  display::AreaTableAccess(display::kAreaCount, nullptr, &areas, nullptr, nullptr);
  // values may be a single value or a list; a single one is handled as a list of length one.
  const int n = store::ValueIsEmpty(values)        ? 0
                : values.kind == store::kValueList ? store::ValueCount(values)
                                                   : 1;
  if (n == 0 || areas == 0) return 1;
  // Starts at 1, so that points which hit no area, or values that are not points, report nothing
  // done.
  int16_t result = 1;
  for (int i = 1; i <= n; ++i) {
    const store::ValueHandle v =
        values.kind == store::kValueList ? store::ValueListItems(values, i, i) : values;
    geometry::PointF p;
    if (!geometry::ValuePointGet(v, p)) continue;
    // The first two numbers of the box carry the point into the search. The area number that comes
    // back counts from 1, hence the subtraction for the dialog.
    float box[4] = {p.x, p.y, 0, 0};
    int16_t number = 0;
    if (display::AreaTableAccess(display::kAreaFindAt, nullptr, &number, nullptr, box) != 0)
      continue;
    result = AreaNamingDialog(static_cast<int16_t>(number - 1));
    if (result < 0 || result == 1) break;
  }
  return Counted(result);
}

int16_t Unnamed() {
  int16_t result = 0;
  const store::AreaTable& t = store::AreaTableMain();
  for (int16_t i = 0; i < t.count; ++i) {
    if (display::AreaIsPrevious(t.names[i])) continue;
    display::AreaNameParts parts;
    display::AreaNameSplit(t.names[i], &parts);
    // An area that already has a suffix counts as named and is not asked for again.
    if (parts.suffix != 0) continue;
    result = AreaNamingDialog(i);
    if (result < 0 || result == 1) break;
  }
  return Counted(result);
}

int16_t Numbered(store::ValueHandle values) {
  store::AreaTable& t = store::AreaTableMain();
  // Needs exactly two values in a list, the corners of the new area, and room in the table. The
  // corners may come in any order, since the dialog works on a normalised copy.
  if (store::ValueIsEmpty(values) || values.kind != store::kValueList ||
      store::ValueCount(values) != 2 || t.count >= display::kAreaMax)
    return 1;
  geometry::PointF a, b;
  if (!geometry::ValuePointGet(store::ValueListItems(values, 1, 1), a) ||
      !geometry::ValuePointGet(store::ValueListItems(values, 2, 2), b))
    return 1;
  // Looks for the smallest number not used as a name part: with 1 and 2 taken the new area starts
  // as 3. No entry is left out of the search, because the area has none yet.
  int n = 1;
  while (PartInUse(-1, std::to_string(n))) ++n;
  // The first entry with an empty name is used again; only if there is none does the table grow.
  int16_t entry = -1;
  for (int16_t i = 0; i < t.count && entry < 0; ++i)
    if (t.names[i][0] == ' ' || t.names[i][0] == '\0') entry = i;
  const bool appended = entry < 0;
  if (appended) entry = t.count++;
  const float corners[4] = {a.x, a.y, b.x, b.y};
  std::copy(corners, corners + 4, t.boxes[entry]);
  const std::string text = std::to_string(n);
  // The box and the provisional number must be in the table before the dialog runs, because it
  // reads both from there.
  std::memset(t.names[entry], ' ', kAreaNameBytes);
  std::memcpy(t.names[entry], text.data(), text.size());
  const int16_t result = AreaNamingDialog(entry);
  // The dialog took its count after the entry was appended, so its own reset on Cancel does not
  // remove the entry; that is done here. The name is blanked before the count falls.
  if (result == 1 && appended) {
    std::memset(t.names[entry], ' ', kAreaNameBytes);
    --t.count;
    AllRedraw();
  }
  return Counted(result);
}

// The area list: 15 rows a page, a row shows its area in view window 1.
int16_t AreaList(char code[10], char text[20]) {
  AllRedraw();
  // first counts areas from 1 and moves in steps of 15. last lets the frame of the chosen area be
  // drawn again after scrolling.
  int first = 1, last = 0;  // last: the area last chosen (0 none)
  int16_t origin[2] = {200, 50};
  for (;;) {
    const store::AreaTable& t = store::AreaTableMain();
    char texts[kListSlots * kSlot];
    // Blanking the whole block leaves the rows after the last area empty.
    std::memset(texts, ' ', sizeof texts);
    for (int r = 0; r < kListRows; ++r) {
      const int i = first + r - 1;
      if (i >= t.count) continue;
      std::string shown;
      if (display::AreaIsPrevious(t.names[i])) {
        shown = "------";
      } else {
        shown.assign(t.names[i], strnlen(t.names[i], kAreaNameBytes));
        // Only the part before the colon is shown, so HALL:C2F appears as HALL. A name without a
        // colon is cut to its first eight bytes.
        const size_t colon = shown.find(':');
        shown = colon == std::string::npos ? shown.substr(0, kPartMax) : shown.substr(0, colon);
      }
      SlotSet(texts, r + 1, shown.c_str(), shown.size());
    }
    SlotSet(texts, 18, code, 9);
    display::PanelOrigin(display::kOriginSaveAndSet, origin);
    const int16_t answer = FormRun("sys$rygt", texts, kListSlots);
    display::PanelOrigin(display::kOriginRestore, origin);
    if (answer == kRedrawAnswer) {
      AllRedraw();
      continue;
    }
    if (answer == 0 || answer == 21 || answer == kFormMissing) return 0;
    // Wheel and middle button are offered to the view first. Only if the view does not take them
    // does the wheel turn the pages of the list.
    if ((answer == kWheelUp || answer == kWheelDown || answer == kMiddle) &&
        display::ViewPageScroll(answer, 0, 1) == 0) {
      if (last > 0)
        display::AreaFrameDraw(0, static_cast<int16_t>(last), 2);
      else
        display::AreaFrameDraw(0, 0, 2);
      continue;
    }
    if (answer == 19 || answer == kWheelDown) {
      // Moves on only if the next page has a row: with 15 areas the list stays at 1, with 16 it
      // goes to 16.
      if (first + kListRows <= t.count) first += kListRows;
    } else if (answer == 20 || answer == kWheelUp) {
      first = std::max(1, first - kListRows);
    } else if (answer == 18) {
      char c[10] = {}, x[20] = {};
      if (AreaItemChoose(2, c, x) == 0) {
        std::memcpy(code, c, 10);
        std::memcpy(text, x, 20);
      }
      first = 1;
      AllRedraw();
    } else if (answer >= 1 && answer <= kListRows) {
      const int i = first + answer - 1;
      // An answer from an empty row below the last area is ignored.
      if (i > t.count) continue;
      float box[4];
      display::AreaBoxNormalised(t.boxes[i - 1], box);
      float factor = 0.8f;
      display::ViewBoxAccess(display::kBoxSet, 1, box, &factor);
      // The factor is passed by address, so it is set afresh before the second call rather than
      // relied on after the first.
      factor = 0.8f;
      display::ViewBoxAccess(display::kBoxZoom, 1, box, &factor);
      AllRedraw();
      last = i;
    }
  }
}

// The preset editor of an item: 15 names a page, four pages.
int16_t PresetEditor(char code[10]) {
  // The outer loop runs once for each item edited, the inner one once for each showing of the
  // form. Choosing another item leaves the inner loop and reads that item's presets.
  for (;;) {
    AreaItemPresets p;
    if (!display::AreaItemFileName(code, display::kItemCodeWord, nullptr)) {
      CodeRefusedTell();
      return 1;
    }
    if (display::AreaItemFileRead(code, display::kItemCodeWord, p) != 0) {
      // When the item's file cannot be read, editing starts from a blank set with all settings at
      // 1, and nothing of the attempted read is kept.
      p = AreaItemPresets{};
      std::memset(p.names, ' ', sizeof p.names);
      p.number = p.kind = p.layer = p.first = 1;
    }
    int first = p.first;
    int16_t origin[2] = {220, 50};
    bool again = false;
    for (;;) {
      char texts[kListSlots * kSlot];
      std::memset(texts, ' ', sizeof texts);
      for (int r = 0; r < kListRows; ++r)
        SlotSet(texts, r + 1, p.names[first - 1 + r], display::kAreaPresetBytes);
      SlotSet(texts, 18, code, 9);
      display::PanelOrigin(display::kOriginSaveAndSet, origin);
      const int16_t answer = FormRun("sys$ryst", texts, kListSlots);
      display::PanelOrigin(display::kOriginRestore, origin);
      // Must come before the fields are read back: without a form there are no entries to take
      // over.
      if (answer == kFormMissing) return 1;
      // The entries are taken over before the answer is looked at, so what was typed survives a
      // redraw and a change of page. They are stored blank-padded.
      for (int r = 0; r < kListRows; ++r) {
        const std::string v = SlotGet(texts, r + 1, display::kAreaPresetBytes);
        std::memcpy(p.names[first - 1 + r], v.data(), display::kAreaPresetBytes);
      }
      if (answer == kRedrawAnswer) {
        AllRedraw();
        continue;
      }
      if (answer == 0 || answer == 21) {
        // The page on show is remembered together with the names, and the naming dialog opens on
        // it as well.
        p.first = static_cast<int16_t>(first);
        const int16_t status = display::AreaItemFileWrite(code, display::kItemCodeWord, p);
        return status == 0 ? 0 : 1;
      }
      // 46 is the first preset of the last page. The limit keeps the highest index at 46 - 1 + 14
      // = 59, the last of 60.
      if (answer == 19 || answer == kWheelDown) first = std::min(first + kListRows, 46);
      if (answer == 20 || answer == kWheelUp) first = std::max(first - kListRows, 1);
      if (answer == 18) {
        char c[10] = {}, x[20] = {};
        if (AreaItemChoose(2, c, x) == 0) std::memcpy(code, c, 10);
        again = true;
        break;
      }
    }
    if (!again) return 0;
  }
}

}  // namespace

int16_t AreaNamingRun(int16_t type, store::ValueHandle values, const char* codeIn,
                      const char* textIn) {
  store::AreaTable& t = store::AreaTableMain();
  // The table's second field is set to 1 for the duration of the command, and its former value
  // comes back on every way out.
  const int16_t frames = t.second;
  t.second = 1;
  // The switch below returns from several places, so the value is put back by a destructor instead
  // of by a line before each return.
  struct Restore {
    int16_t frames;
    ~Restore() { store::AreaTableMain().second = frames; }
  } restore{frames};
  char code[10] = {}, text[20] = {};
  // The limits of 9 and 19 bytes leave the last byte of each cleared buffer as terminator.
  std::memcpy(code, codeIn, strnlen(codeIn, 9));
  std::memcpy(text, textIn, strnlen(textIn, 19));
  if (code[0] == ' ') return 1;
  if (!display::AreaItemFileName(code, display::kItemCodeWord, nullptr)) {
    CodeRefusedTell();
    return 1;
  }
  AreaItemPresets presets;
  // Both statuses matter only to the area list, type 4. The naming types load what they need again
  // in AreaNamingDialog.
  const int16_t read = display::AreaItemFileRead(code, display::kItemCodeWord, presets);
  const int16_t layers = display::LayerFileIo(display::kLayerLoad);
  int16_t result = 0;
  switch (type) {
    case 1: result = AtPoints(values); break;
    case 2: result = Unnamed(); break;
    case 3: result = Numbered(values); break;
    case 4:
      if (read != 0 || layers != 0) return 1;
      return AreaList(code, text);
    case 5: return PresetEditor(code);
    // Any other type writes the item's presets back and reports whether that worked.
    default: return display::AreaItemFileWrite(code, display::kItemCodeWord, presets) == 0 ? 0 : 1;
  }
  // Only types 1 to 3 get here, since they can change area names; the list and the preset editor
  // have returned by now. The drawing is marked as modified only on result 0.
  if (result == 0) store::WorkFileModifiedFlag(1);
  return result;
}

int16_t AreaNamingCommand(int16_t item, store::ValueHandle values) {
  char code[10] = {}, text[20] = {};
  if (AreaItemChoose(1, code, text) != 0) return 1;
  // Menu items 11 to 15 map to types 1 to 5: 13, for example, is type 3, which numbers a new area,
  // and so the frames are shown again afterwards.
  const int16_t result = AreaNamingRun(static_cast<int16_t>(item - 10), values, code, text);
  if (item == 13)
    display::AreaTableAccess(display::kAreaFramesShow, nullptr, nullptr, nullptr, nullptr);
  return result;
}

// ---- the item list ----------------------------------------------------------

namespace {

// q is the number, from 1, of the first item shown. With q = 7 the first row shows array entry 6,
// its code in slot 1 and its text in slot 7.
void ItemSlots(const AreaItemList& list, int q, char* texts) {
  std::memset(texts, ' ', kItemSlots * kSlot);
  for (int k = 0; k < kItemRows; ++k) {
    SlotSet(texts, k + 1, list.codes[q - 1 + k], 9);
    SlotSet(texts, k + 7, list.texts[q - 1 + k], 19);
  }
}

// Either buffer may be null and is then skipped. Otherwise code must have 10 bytes and text 20, of
// which the last stays null. A current number out of range leaves both untouched.
void CurrentCopy(const AreaItemList& list, char* code, char* text) {
  if (list.current < 1 || list.current > display::kAreaItemCount) return;
  if (code != nullptr) {
    std::memset(code, 0, 10);
    std::memcpy(code, list.codes[list.current - 1], 9);
  }
  if (text != nullptr) {
    std::memset(text, 0, 20);
    std::memcpy(text, list.texts[list.current - 1], 19);
  }
}

// The first item shown is 1, 7 or 13, and the limits hold it there at both ends. Any other answer
// leaves the page as it is.
int Paged(int q, int16_t answer) {
  if (answer == 13 || answer == kWheelDown) return std::min(q + kItemRows, 13);
  if (answer == 14 || answer == kWheelUp) return std::max(q - kItemRows, 1);
  return q;
}

}  // namespace

// Mode 1 gives the current item without a form, 2 lets the user choose one, 3 edits the codes and
// texts of the list, and 4 chooses one and goes on to its presets. Any other mode edits the
// presets of the current item. 0 means done; code and text may be null.
int16_t AreaItemChoose(int16_t mode, char* code, char* text) {
  AreaItemList list;
  const int16_t missing = display::AreaItemListIo(1, list);
  // A number out of range falls back to the first item, so that mode 1 always has an entry to
  // copy.
  if (list.current < 1 || list.current > display::kAreaItemCount) list.current = 1;
  int16_t origin[2] = {100, 50};
  if (mode == 1) {
    CurrentCopy(list, code, text);
    return 0;
  }
  if (mode == 2 || mode == 4) {
    if (missing != 0) return 1;
    int q = 1;
    for (;;) {
      char texts[kItemSlots * kSlot];
      ItemSlots(list, q, texts);
      display::PanelOrigin(display::kOriginSaveAndSet, origin);
      const int16_t answer = FormRun("sys$rypg", texts, kItemSlots);
      display::PanelOrigin(display::kOriginRestore, origin);
      if (answer == kRedrawAnswer) {
        AllRedraw();
        continue;
      }
      if (answer == 15 || answer == 0 || answer == kFormMissing) return 1;
      // The code (1 to 6) or the text (7 to 12) of an item chooses it.
      if (answer >= 1 && answer <= 2 * kItemRows) {
        // Code and text of a row lead to the same item: on the page starting at 7, answers 3 and 9
        // both give 7 + 2 = 9. The choice is saved at once, so it is the current item for later
        // commands too.
        list.current = static_cast<int16_t>(q + (answer - 1) % kItemRows);
        display::AreaItemListIo(2, list);
        CurrentCopy(list, code, text);
        break;
      }
      q = Paged(q, answer);
    }
    // Mode 4 goes on past this point to the preset editor at the end of the function.
    if (mode == 2) return 0;
  } else if (mode == 3) {
    int q = 1;
    for (;;) {
      char texts[kItemSlots * kSlot];
      ItemSlots(list, q, texts);
      display::PanelOrigin(display::kOriginSaveAndSet, origin);
      const int16_t answer = FormRun("sys$ryps", texts, kItemSlots);
      display::PanelOrigin(display::kOriginRestore, origin);
      if (answer == kFormMissing) return 1;
      // As in the preset editor, the fields are taken over before the answer is acted on, so that
      // paging keeps the entries. The file is written once, when the form ends.
      for (int k = 0; k < kItemRows; ++k) {
        const std::string c = SlotGet(texts, k + 1, 9), x = SlotGet(texts, k + 7, 19);
        std::memset(list.codes[q - 1 + k], 0, display::kAreaItemCodeBytes);
        std::memcpy(list.codes[q - 1 + k], c.data(), 9);
        std::memset(list.texts[q - 1 + k], 0, display::kAreaItemTextBytes);
        std::memcpy(list.texts[q - 1 + k], x.data(), 19);
      }
      if (answer == kRedrawAnswer) {
        AllRedraw();
        continue;
      }
      if (answer == 15 || answer == 0) break;
      q = Paged(q, answer);
    }
    return display::AreaItemListIo(2, list);
  } else {
    CurrentCopy(list, code, text);
  }
  // Local copies are used because the caller's buffers may be null, while AreaNamingRun needs both
  // strings.
  char c[10] = {}, x[20] = {};
  CurrentCopy(list, c, x);
  return AreaNamingRun(5, store::ValueEmpty(), c, x);
}

// ---- the settings of the automatic areas -----------------------------------

AreaAutoSwitches AreaAutoSwitchesRead() {
  // The zeros matter when nothing can be read: the conversion below turns everything but 2 into 1,
  // so missing settings count as on.
  int16_t shorts[3] = {};
  store::ParFileReadWrite(store::kParRead, AutoPath().c_str(), nullptr, 0, nullptr, 0, 0, shorts,
                          3);
  auto on = [](int16_t v) { return v == 2 ? int16_t{2} : int16_t{1}; };
  return {on(shorts[0]), on(shorts[1]), on(shorts[2])};
}

int16_t AreaAutoSwitchesWrite(const AreaAutoSwitches& s) {
  int16_t shorts[3] = {s.suffix, s.grouping, s.unique};
  return store::ParFileReadWrite(store::kParWrite, AutoPath().c_str(), nullptr, 0, nullptr, 0, 0,
                                 shorts, 3) == 0
             ? 0
             : 1;
}

namespace {

enum AutoPanel : int16_t {
  kASuffix = 1,
  kAGrouping = 2,
  kALayerButton = 3,
  kALayer = 4,
  kAKind = 5,
  kANumber = 6,
  kAEnd = 7,
  kALabels = 8,
};

// Follows the same scheme as NamingDialogBuild: rebuilt on each pass, labels gathered and defined
// in one go, pull-downs last so that they open over the other panels.
void AutoDialogBuild(const AreaAutoSwitches& sw, int16_t layer, int16_t kind, int16_t number,
                     const std::string& layers, const KindLabels& kinds) {
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = Line("ryinfodlg1", 1);
  display::PanelPlace(1, 20, 0, 20 + 44 * 12, 9 * 26, title.c_str(),
                      static_cast<int16_t>(title.size()), 0, 0);
  Labels labels;
  labels.Add(1, 2, Line("rydlg2", 2));
  Buttons(kASuffix, 1, 16, 0, {sw.suffix == 1 ? "ON " : "OFF"}, 3);
  labels.Add(1, 22, Line("rydlg2", 3));
  Buttons(kAGrouping, 1, 36, 0, {sw.grouping == 1 ? "ON " : "OFF"}, 3);
  Buttons(kALayerButton, 2, 2, 0, {Line("rydlg2", 1)}, 12);
  labels.Add(3, 2, Line("rydlg1", 2));
  labels.Add(3, 24, Line("rydlg1", 3));
  labels.Add(4, 2, Line("rydlg1", 4));
  display::PanelLayoutSet(4, 10, 1, 1, 15, 7);
  const float value = number;
  display::PanelNumbersDefine(kANumber, 1, 4, &value);
  Buttons(kAEnd, 6, 2, -10, {"  OK  ", "Cancel"}, 8);
  labels.Define(kALabels);
  std::string kindEntries;
  for (const auto& k : kinds.labels) {
    std::string l(k, strnlen(k, kLabelBytes));
    l.resize(kLabelBytes, ' ');
    kindEntries += l;
  }
  DropList(kALayer, 3, 10, layers, display::kLayerTableCount, layer);
  DropList(kAKind, 3, 30, kindEntries, 3, kind);
}

}  // namespace

// Returns 0 to go on, 1 when cancelled and -1 when the item or the layers are not usable. The
// switches are 1 for on and 2 for off.
int16_t AreaAutoDialog(int16_t* suffixOn, int16_t* grouping, int16_t size, char* suffix) {
  // The outputs are set before the first return, so the caller finds an empty suffix and both
  // switches off on every way out but OK.
  if (suffix != nullptr && size > 0) suffix[0] = '\0';
  *suffixOn = 2;
  *grouping = 2;
  // With area naming switched off in the environment there is nothing to ask, and 0 lets the
  // caller go on with the plain values set above.
  if (store::Environment().areaSwitch != 1) return 0;
  char code[10] = {}, text[20] = {};
  // The suffix takes four characters and a terminator, so a buffer of four bytes or fewer is
  // refused.
  if (size <= 4 || suffix == nullptr || !CurrentItem(code, text) ||
      display::LayerFileIo(display::kLayerLoad) != 0) {
    AllRedraw();
    return -1;
  }
  if (!display::AreaItemFileName(code, display::kItemCodeTrimmed, nullptr)) {
    CodeRefusedTell();
    AllRedraw();
    return -1;
  }
  AreaAutoSwitches sw = AreaAutoSwitchesRead();
  AreaItemPresets presets;
  display::AreaItemFileRead(code, display::kItemCodeTrimmed, presets);
  int16_t layer = presets.layer, kind = presets.kind, number = presets.number;
  std::string layers = LayerLabels();
  const KindLabels kinds = KindsGet();
  int16_t result = 1;
  for (;;) {
    AutoDialogBuild(sw, layer, kind, number, layers, kinds);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    int16_t chosen = 0, count = 0, changed = 0;
    display::PanelValuesGet(kALayer, &chosen, &count, &changed);
    if (chosen >= 1 && chosen <= display::kLayerTableCount) layer = chosen;
    chosen = 0;
    display::PanelValuesGet(kAKind, &chosen, &count, &changed);
    if (chosen >= 1 && chosen <= 3) kind = chosen;
    float n = 0;
    display::PanelValuesGet(kANumber, &n, &count, &changed);
    // The same treatment as in NamingValuesRead: a NaN is dropped, and the result is held to a
    // single digit from 1 to 9.
    if (count == 1 && n == n)
      number = static_cast<int16_t>(std::clamp(static_cast<int>(std::clamp(n, -1e6f, 1e6f)), 1, 9));
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(2, value) != 0) {
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    if (panel == kAEnd && item == 1) {
      result = 0;
      break;
    }
    if ((panel == kAEnd && item == 2) || (panel == 0 && item == 0)) break;
    // The switches change only in the local copy and are written to the file after OK, so Cancel
    // leaves the stored ones alone.
    if (panel == kASuffix) sw.suffix = sw.suffix == 1 ? 2 : 1;
    if (panel == kAGrouping) sw.grouping = sw.grouping == 1 ? 2 : 1;
    if (panel == kALayerButton) {
      if (display::LayerDialog(1) == 0 && display::LayerFileIo(display::kLayerLoad) == 0)
        layers = LayerLabels();
      AllRedraw();
    }
  }
  if (result == 0) {
    // Layer 2, number 3 and a kind label starting with W give :B3W. The suffix is written even
    // when its switch is off, so the caller has to go by suffixOn.
    std::snprintf(suffix, static_cast<size_t>(size), ":%c%d%c", static_cast<char>('A' + layer - 1),
                  number, kinds.labels[kind - 1][0]);
    // Only these three values change; the names and the page just read for the item are written
    // back with them.
    presets.layer = layer;
    presets.kind = kind;
    presets.number = number;
    display::AreaItemFileWrite(code, display::kItemCodeTrimmed, presets);
    AreaAutoSwitchesWrite(sw);
    *suffixOn = sw.suffix;
    *grouping = sw.grouping;
  }
  AllRedraw();
  return result;
}

}  // namespace shell
