// The HPGL import settings; see the header.
//
// HpglImportSetting, 76 bytes, little-endian (shorts 16-bit, reals 32-bit
// floats):
//
// | offset | width | field                                     |
// |--------|-------|-------------------------------------------|
// | 0      | 2     | element size                              |
// | 2      | 16    | colours of pens 1 to 8                    |
// | 18     | 2     | text option                               |
// | 20     | 4     | fitting tolerance                         |
// | 24     | 4     | maximum segment length                    |
// | 28     | 4     | smooth angle                              |
// | 32     | 4     | corner angle                              |
// | 36     | 4     | rotation angle                            |
// | 40     | 4     | plotter units per millimetre              |
// | 44     | 30    | folder, NUL-terminated                    |
// | 74     | 2     | repeated-pen option                       |
#include "exchange/hpgl/hpgl_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "exchange/exchange_state.h"
#include "files/size_settings.h"
#include "messages/message_text.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace exchange {

namespace {

// Panels of the form.
enum Panel : int16_t {
  // Build and ValuesRead reach panels 6 to 9 and 11 to 18 by adding an index to the first of each
  // run, so both runs must stay unbroken and no other panel may take a number inside them.
  kSizes = 1,
  kSizeScroll = 2,
  kTextOption = 3,
  kRotation = 4,
  kUnits = 5,
  kTolerance = 6,  // 6 to 9: tolerance, segment length, smooth and corner angle
  kFolder = 10,
  kPenFirst = 11,  // 11 to 18: the colours of pens 1 to 8
  kButtons = 19,
  kRepeatedPen = 20,
  kLabels = 30,
};
// Items of the scroll buttons and of the closing buttons.
enum ScrollItem : int16_t { kBackOne = 1, kOnOne = 2, kBackPage = 3, kOnPage = 4 };
// Items count from 1 in the order Build adds them, so this is the second closing button; FormRun's
// result depends on that order.
constexpr int16_t kCancelItem = 2;

constexpr int16_t kSizeRowsMax = 9;
constexpr int16_t kSizeNameChars = 6;
constexpr int16_t kNumberWidth = 6;
constexpr int16_t kColours = 7;
// SizeName indexes the name table with size - 1, so this bound keeps the index within 0 to 99.
constexpr int16_t kLastSizeNumber = 100;
// Items start this many columns inside the form's frame.
constexpr int16_t kLeft = 1;

// Holds the defaults until the first Apply. Storing a folder through HpglImportSettings changes
// the file but not this copy.
HpglImportSetting g_inForce;

// One field list serves both directions: Io decides whether a field is written or read, and R is
// const when encoding. An offset changed here therefore changes for reader and writer alike, and
// files already stored stop matching.
template <typename Io, typename R>
void SettingFields(Io&& io, R& r) {
  io.Short(0, r.elementSize);
  io.Shorts(2, r.penColours, kHpglPenColours);
  io.Short(18, r.textOption);
  io.Float(20, r.tolerance);
  io.Float(24, r.segmentMax);
  io.Float(28, r.smoothAngle);
  io.Float(32, r.cornerAngle);
  io.Float(36, r.rotation);
  io.Float(40, r.unitsPerMm);
  io.Bytes(44, r.folder, kHpglFolderBytes);
  io.Short(74, r.repeatedPen);
}

void PathOf(char* path) { store::SettingsPathBuild("$$hpginp", ".par", path); }

// The record of the file; the defaults, whole, when it is missing or cannot
// be read.
HpglImportSetting RecordRead() {
  char path[store::kPathMax] = {};
  PathOf(path);
  uint8_t bytes[kHpglSettingBytes] = {};
  // Any nonzero result discards the buffer, so a partly read record is never decoded.
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, bytes, 1, kHpglSettingBytes,
                              nullptr, 0) != 0)
    return HpglImportSetting{};
  HpglImportSetting s = HpglSettingDecode(bytes);
  // A folder that fills its field is still a text that ends inside it.
  s.folder[kHpglFolderBytes - 1] = 0;
  return s;
}

void RecordWrite(const HpglImportSetting& s) {
  char path[store::kPathMax] = {};
  PathOf(path);
  uint8_t bytes[kHpglSettingBytes] = {};
  HpglSettingEncode(s, bytes);
  store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, bytes, 1, kHpglSettingBytes, nullptr,
                          0);
}

// The characters of text up to its first blank or NUL, at most 20.
size_t FolderLength(const char* text) {
  size_t n = 0;
  while (n < static_cast<size_t>(kHpglFolderChars) && text[n] != 0 && text[n] != ' ') ++n;
  return n;
}

// The new values are in force before the redraw starts, so whatever asks HpglSettingsInForce
// during it gets them.
void Apply(const HpglImportSetting& s) {
  g_inForce = s;
  RecordWrite(s);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

// ---- the form -----------------------------------------------------------------

std::string Line(const char* key, int n) { return ExchangeLine(key, n); }

void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  // The layout call sets the place and style for the item added next, so it has to come first.
  display::PanelLayoutSet(row, static_cast<int16_t>(column + kLeft), 0, style, 15, 7);
  display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

// All labels share one panel, which Build defines as static once the last of them is added. An
// empty message line adds no item.
void Label(int16_t row, int16_t column, const std::string& text) {
  if (!text.empty()) Item(kLabels, row, column, static_cast<int16_t>(text.size()), text, 0);
}

// The choice is an item number counted from 1; 0 leaves the panel with nothing marked.
void Radio(int16_t panel, int16_t chosen) {
  display::PanelChoicesDefine(panel, display::kPanelRadio, -1, 0, nullptr, &chosen);
}

// The blank item makes the field on the form; the numbers call then turns the panel into a number
// entry showing the value.
void Number(int16_t panel, int16_t row, int16_t column, float value) {
  Item(panel, row, column, kNumberWidth, " ");
  display::PanelNumbersDefine(panel, -1, kNumberWidth, &value);
}

// A size's name cut at its first blank and centred in six columns.
std::string SizeName(int16_t size) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  // A size outside 1 to 100 gives six blanks and never reaches the table index below.
  if (size < 1 || size > kLastSizeNumber) return std::string(kSizeNameChars, ' ');
  const char* name = t.names[size - 1];
  size_t n = 0;
  while (n < static_cast<size_t>(kSizeNameChars) && name[n] != 0 && name[n] != ' ') ++n;
  // A size the table gives no name is shown by its number.
  if (n == 0) {
    // A number stands at the left, not centred: size 37 gives "37" and four blanks.
    std::string number = std::to_string(size);
    number.resize(kSizeNameChars, ' ');
    return number;
  }
  // An odd blank goes to the right: a name of 3 characters gets (6 - 3) / 2 = 1 blank before it
  // and 2 after.
  const size_t pad = (kSizeNameChars - n) / 2;
  std::string out(pad, ' ');
  out.append(name, n);
  out.resize(kSizeNameChars, ' ');
  return out;
}

// The rows of the size list and one page of its scrolling.
struct SizeWindow {
  int16_t rows = 0;
  int16_t page = kSizeRowsMax;
  // These two bound the sizes of the table, not the part on view; the first size shown is kept in
  // files::SizeWindowFirst().
  int16_t first = 1;
  int16_t last = 0;
};

SizeWindow SizeWindowOf() {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  SizeWindow w;
  w.first = std::clamp<int16_t>(t.first, 1, kLastSizeNumber);
  w.last = std::clamp<int16_t>(t.last, 0, kLastSizeNumber);
  w.rows = std::min<int16_t>(kSizeRowsMax, w.last);
  // A grouped table shows at most one group and pages by whole groups: with last 40 and a group
  // width of 5, rows falls from 9 to 5 and page becomes 5. Without groups, page stays 9.
  if (t.groupWidth > 0) {
    w.rows = std::min(w.rows, t.groupWidth);
    w.page = t.groupWidth;
  }
  w.rows = std::max<int16_t>(w.rows, 0);
  return w;
}

// The first size shown, kept within the size table.
void FirstShownClamp(const SizeWindow& w) {
  int16_t& s = files::SizeWindowFirst();
  // With last 40 and 9 rows, a first size of 38 would run to 46, so it moves back to 32 and the
  // list shows 32 to 40.
  if (s + w.rows - 1 > w.last) s = static_cast<int16_t>(w.last - w.rows + 1);
  // The lower bound is applied last and wins. With sizes 3 to 6 there are 6 rows from size 3, so
  // the last two rows have no size, and Build fills them with blanks.
  if (s <= w.first) s = w.first;
}

void Build(const HpglImportSetting& p, const SizeWindow& w) {
  const std::string title = Line("hp_param1", 1);
  // Starts a new dialog, so it must come before any panel is placed or item added; FormRun
  // rebuilds the form this way on every round.
  display::PanelsReset(display::kPanelsNewDialog);
  display::PanelPlace(1, 0, 40, 790, 600, title.c_str(), static_cast<int16_t>(title.size()), 2, 2);
  const int16_t top = 4;
  // The size list, its scroll buttons below it.
  Label(top, 0, Line("hp_param2", 1));
  const int16_t first = files::SizeWindowFirst();
  // The mark is a row, not a size: size 14 in a list starting at 12 marks row 3. It stays 0 when
  // the stored size is scrolled out of view.
  int16_t marked = 0;
  for (int16_t k = 0; k < w.rows; ++k) {
    const auto size = static_cast<int16_t>(first + k);
    const bool shown = size <= w.last;
    if (shown && size == p.elementSize) marked = static_cast<int16_t>(k + 1);
    Item(kSizes, static_cast<int16_t>(top + 1 + k), 1, 8,
         shown ? SizeName(size) : std::string(kSizeNameChars, ' '));
  }
  if (w.rows > 0) Radio(kSizes, marked);
  char one[3][40] = {}, page[3][40] = {};
  messages::MessageLinesGet(messages::kCategorySizeCheck, "cksize3", one, 40);
  messages::MessageLinesGet(messages::kCategorySizeCheck, "ckfname4", page, 40);
  // The order must match ScrollItem, since FormRun acts on the item number alone.
  const std::string scroll[4] = {one[1], one[2], page[1], page[2]};
  // Placed below the largest possible list, so the buttons stay on row 15 however few sizes are
  // shown.
  const auto scrollRow = static_cast<int16_t>(top + 2 + kSizeRowsMax);
  for (int16_t k = 0; k < 4; ++k)
    Item(kSizeScroll, scrollRow, static_cast<int16_t>(3 * k), 2, scroll[k]);
  int16_t none = 0;
  display::PanelChoicesDefine(kSizeScroll, display::kPanelButton, -1, 0, nullptr, &none);

  // The text option, rotation, plotter units, thinning values and folder.
  const int16_t mid = 11;
  Label(top, mid, Line("hp_param3", 1));
  Item(kTextOption, static_cast<int16_t>(top + 1), mid + 1, 26, Line("hp_param3", 2));
  Item(kTextOption, static_cast<int16_t>(top + 2), mid + 1, 26, Line("hp_param3", 3));
  // Any stored value other than the skipping one is shown as texts made, so one of the two is
  // marked whatever the file held.
  Radio(kTextOption, p.textOption == kHpglTextsSkipped ? kHpglTextsSkipped : kHpglTextsMade);
  Label(static_cast<int16_t>(top + 3), mid + 1, Line("hp_param3", 4));
  Label(static_cast<int16_t>(top + 4), mid, Line("hp_param4", 1));
  Number(kRotation, static_cast<int16_t>(top + 4), mid + 21, p.rotation);
  Label(static_cast<int16_t>(top + 5), mid, Line("hp_param4", 2));
  Number(kUnits, static_cast<int16_t>(top + 5), mid + 21, p.unitsPerMm);
  Label(static_cast<int16_t>(top + 6), mid, Line("hp_param5", 1));
  // ValuesRead lists the same four fields in the same order; the two lists and the lines of
  // hp_param5 must change together.
  const float thinning[4] = {p.tolerance, p.segmentMax, p.smoothAngle, p.cornerAngle};
  for (int16_t k = 0; k < 4; ++k) {
    const auto row = static_cast<int16_t>(top + 7 + k);
    Label(row, mid + 1, Line("hp_param5", k + 2));
    Number(static_cast<int16_t>(kTolerance + k), row, mid + 21, thinning[k]);
  }
  Label(static_cast<int16_t>(top + 11), mid, Line("hp_param6", 1));
  std::string folder(p.folder, strnlen(p.folder, kHpglFolderChars));
  // Padded with blanks to the full entry width; ValuesRead strips them again.
  folder.resize(kHpglFolderChars, ' ');
  Item(kFolder, static_cast<int16_t>(top + 12), mid + 1, kHpglFolderChars, folder);
  display::PanelTextsDefine(kFolder, -1, kHpglFolderChars, nullptr);

  // The pens' colours, then the repeated-pen option.
  const int16_t right = 38;
  Label(top, right, Line("hp_param7", 1));
  const std::string penFormat = Line("hp_param7", 2);
  for (int16_t pen = 1; pen <= kHpglPenColours; ++pen) {
    const auto row = static_cast<int16_t>(top + pen);
    char name[48] = {};
    messages::MessageFormat(name, sizeof name, penFormat.c_str(), "d", static_cast<int>(pen));
    Label(row, right, name);
    const auto panel = static_cast<int16_t>(kPenFirst + pen - 1);
    for (int16_t c = 1; c <= kColours; ++c)
      Item(panel, row, static_cast<int16_t>(right + 5 + 3 * (c - 1)), 2, Line("hp_param7", c + 2));
    const int16_t colour = p.penColours[pen - 1];
    // A stored colour outside 1 to 7 marks nothing, and as ValuesRead accepts only 1 to 7, it is
    // kept until a colour is picked.
    Radio(panel, colour >= 1 && colour <= kColours ? colour : int16_t{0});
  }
  Label(static_cast<int16_t>(top + 10), right, Line("hp_param9", 1));
  Item(kRepeatedPen, static_cast<int16_t>(top + 11), right + 1, 24, Line("hp_param9", 2));
  Item(kRepeatedPen, static_cast<int16_t>(top + 12), right + 1, 24, Line("hp_param9", 3));
  Radio(kRepeatedPen,
        p.repeatedPen == kHpglRepeatedPenEnds ? kHpglRepeatedPenEnds : kHpglRepeatedPenGoesOn);

  const auto buttonRow = static_cast<int16_t>(top + 14);
  Item(kButtons, buttonRow, 42, 10, Line("hp_param8", 1));
  Item(kButtons, buttonRow, 54, 10, Line("hp_param8", 2));
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, &none);
  // Comes last because Label adds items to this panel all through the building.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Returns the chosen item counted from 1, or 0 when the panel cannot be read; the callers take 0
// as "keep the old value".
int16_t ChoiceRead(int16_t panel) {
  int16_t chosen[kColours + 1] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, chosen, &count, &changed) != 0) return 0;
  return chosen[0];
}

// The field keeps its value unless the panel gives exactly one finite number, so a failed read or
// a NaN never reaches the settings.
void NumberRead(int16_t panel, float* field) {
  float value[2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, value, &count, &changed) == 0 && count == 1 &&
      std::isfinite(value[0]))
    *field = value[0];
}

// Rows are turned back into sizes with the first size shown, so this must run with the same window
// Build used and before any scrolling moves it.
void ValuesRead(HpglImportSetting& p, const SizeWindow& w) {
  // No row chosen (the stored size lies outside the rows shown): the
  // stored size stays.
  const int16_t row = w.rows > 0 ? ChoiceRead(kSizes) : int16_t{0};
  // Row 3 of a list starting at 12 gives 12 + 3 - 1 = 14. The upper check refuses the blank rows
  // past the last size.
  const auto size = static_cast<int16_t>(files::SizeWindowFirst() + row - 1);
  if (row >= 1 && row <= w.rows && size <= w.last) p.elementSize = size;
  const int16_t text = ChoiceRead(kTextOption);
  if (text == kHpglTextsMade || text == kHpglTextsSkipped) p.textOption = text;
  NumberRead(kRotation, &p.rotation);
  NumberRead(kUnits, &p.unitsPerMm);
  float* thinning[4] = {&p.tolerance, &p.segmentMax, &p.smoothAngle, &p.cornerAngle};
  for (int16_t k = 0; k < 4; ++k) NumberRead(static_cast<int16_t>(kTolerance + k), thinning[k]);
  char folder[kHpglFolderChars * 2 + 2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(kFolder, folder, &count, &changed) == 0 && count == 1) {
    // Only blanks at the end are dropped. Clearing the whole field before the copy leaves the text
    // NUL-terminated and no remains of a longer old folder in the record.
    size_t n = strnlen(folder, kHpglFolderChars);
    while (n > 0 && folder[n - 1] == ' ') --n;
    std::memset(p.folder, 0, sizeof p.folder);
    std::memcpy(p.folder, folder, n);
  }
  for (int16_t pen = 1; pen <= kHpglPenColours; ++pen) {
    const int16_t colour = ChoiceRead(static_cast<int16_t>(kPenFirst + pen - 1));
    if (colour >= 1 && colour <= kColours) p.penColours[pen - 1] = colour;
  }
  const int16_t repeated = ChoiceRead(kRepeatedPen);
  if (repeated == kHpglRepeatedPenGoesOn || repeated == kHpglRepeatedPenEnds)
    p.repeatedPen = repeated;
}

// Shows the form until it is left: 1 by its cancel button, else 0; p holds
// the values as last read back.
int16_t FormRun(HpglImportSetting& p) {
  int16_t& first = files::SizeWindowFirst();
  // The list position is shared state that outlives the form, so a later opening resumes where it
  // was. Only an unset position is derived from the stored size, putting it on the third row: size
  // 14 starts the list at 12.
  if (first < 1) first = static_cast<int16_t>(p.elementSize - 2);
  for (;;) {
    const SizeWindow w = SizeWindowOf();
    FirstShownClamp(w);
    Build(p, w);
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    // Read back before the answer is looked at, because the next round rebuilds the form from p;
    // entries made before a scroll would be lost otherwise.
    ValuesRead(p, w);
    if (item < 0) continue;
    if (panel == kSizeScroll) {
      switch (item) {
        // The steps may run past either end; FirstShownClamp corrects that at the top of the next
        // round.
        case kBackOne: --first; break;
        case kOnOne: ++first; break;
        case kBackPage: first = static_cast<int16_t>(first - w.page); break;
        case kOnPage: first = static_cast<int16_t>(first + w.page); break;
        default: break;
      }
      continue;
    }
    // An answer from any panel but the scroll buttons leaves the form.
    return panel == kButtons && item == kCancelItem ? 1 : 0;
  }
}

}  // namespace

// The caller provides room for kHpglSettingBytes bytes.
void HpglSettingEncode(const HpglImportSetting& s, uint8_t* bytes) {
  SettingFields(store::LeFieldWriter{bytes}, s);
}

// Takes the fields as stored, without range checks; ending the folder with a NUL is left to
// RecordRead.
HpglImportSetting HpglSettingDecode(const uint8_t* bytes) {
  HpglImportSetting s;
  SettingFields(store::LeFieldReader{bytes}, s);
  return s;
}

// Refers to the live settings, so a reference kept by a caller shows the values of a later Apply.
const HpglImportSetting& HpglSettingsInForce() { return g_inForce; }

int16_t HpglImportSettings(int16_t mode, char* text) {
  // Each mode starts from the file, which lets a folder store rewrite the record without changing
  // its other fields.
  HpglImportSetting s = RecordRead();
  switch (mode) {
    case kHpglSettingsFolderGet: {
      // The caller's text needs room for kHpglFolderChars characters and the NUL.
      const size_t n = FolderLength(s.folder);
      std::memcpy(text, s.folder, n);
      text[n] = 0;
      return 0;
    }
    case kHpglSettingsFolderStore: {
      std::memset(s.folder, 0, sizeof s.folder);
      // A null text stores an empty folder. The copy is shorter than the cleared field, so a NUL
      // always follows it.
      if (text != nullptr) std::memcpy(s.folder, text, FolderLength(text));
      RecordWrite(s);
      return 0;
    }
    case kHpglSettingsApply: Apply(s); return 0;
    default: {
      // Any mode not named above opens the form, filled from the file rather than from the
      // settings in force.
      const int16_t result = FormRun(s);
      Apply(s);
      return result;
    }
  }
}

}  // namespace exchange
