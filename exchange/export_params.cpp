// The export areas and parameters; see the header.
//
// DxfExportParams, 94 bytes (shorts 16-bit, reals 32-bit floats, texts
// zero-padded):
//
// | offset | width | field                                              |
// |--------|-------|----------------------------------------------------|
// | 0      | 2     | contours: 1 outer and inner, 2 shared, 3, 4        |
// | 2      | 2     | grade-point contour: 1 outer, 2 inner              |
// | 4      | 2     | mismatch warnings: 2 none                          |
// | 6      | 2     | unit code: 1 mm, 2 inch, 3 English, 4 cm           |
// | 8      | 2     | finer point reduction (1)                          |
// | 10     | 2     | reference-point mode: 1 one, 2 two                 |
// | 12     | 4     | notch length                                       |
// | 16     | 4     | reach of a notch mark                              |
// | 20     | 2     | piece-name mode                                    |
// | 22     | 30    | piece name prefix                                  |
// | 52     | 2     | category from the piece name (1)                   |
// | 54     | 30    | export folder                                      |
// | 84     | 2     | comment texts (TIIP)                               |
// | 86     | 2     | INSERT placement (TIIP)                            |
// | 88     | 2     | AAMA form 1 to 3                                   |
// | 90     | 2     | fourth attribute value (TIIP)                      |
// | 92     | 2     | TIIP version: 1 = 1.0, else 1.1                    |
#include "exchange/export_params.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "exchange/exchange_command.h"
#include "files/file_ops.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/elements/pick_grid.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace exchange {

namespace {

namespace ui = platform::ui;

// Gap between two laid-out frames, in drawing units.
constexpr float kFrameGap = 15.0f;
// Scale of the exchange for millimetres and inches.
constexpr float kScaleMillimetre = 0.1f;
constexpr float kScaleInch = 2.541f;
// The command code that takes back the last chosen piece.
constexpr int16_t kCodeTakeBack = -303;
// Sizes the form shows at a time.
constexpr int16_t kSizesShown = 9;
// Element kinds that make a size worth exporting.
constexpr int16_t kPatternKindLast = 89;
// Area frame colours.
constexpr int16_t kColourChosen = 2;
constexpr int16_t kColourMarked = 6;
constexpr int16_t kColourNormal = 8;

// Modes of the display calls.
constexpr int16_t kSizesAll = 4;     // ViewSizesShow: every size
constexpr int16_t kRedrawAll = 1;    // ViewRedraw: the views as they are
constexpr int16_t kRedrawFit = 3;    // ViewRedraw: fitted to the drawing
constexpr int16_t kAreaAtPoint = 6;  // AreaTableAccess: the area at a point
constexpr int16_t kCodeRead = 4;     // ValueCommandCode: the code of a value
constexpr int16_t kCodeRun = 2;      // ValueCommandCode: carry it out
constexpr int16_t kCodeClear = 0;    // ValueCommandCode: the hand-back flag off
constexpr int16_t kInputPlain = 1;   // InputModeSet: plain points
constexpr int16_t kItemAppend = 1;   // PanelItemAdd: a new item
constexpr int16_t kDialogStart = 0;  // PanelsReset: a new dialog

// One field list serves both directions: Encode passes a writer and Decode a reader, so the two
// can't disagree on an offset. The offsets follow without gaps, for instance the prefix at 22 with
// its 30 bytes ends where the category switch starts at 52. Moving one changes how records already
// saved are read.
template <typename Io, typename R>
void ParamFields(Io&& io, R& r) {
  io.Short(0, r.contours);
  io.Short(2, r.gradeContour);
  io.Short(4, r.warnings);
  io.Short(6, r.unitCode);
  io.Short(8, r.finer);
  io.Short(10, r.referenceMode);
  io.Float(12, r.notchLength);
  io.Float(16, r.notchReach);
  io.Short(20, r.nameMode);
  io.Bytes(22, r.prefix, kDxfShortText);
  io.Short(52, r.categoryFromName);
  io.Bytes(54, r.folder, kDxfShortText);
  io.Short(84, r.commentTexts);
  io.Short(86, r.insertAtCorners);
  io.Short(88, r.aamaForm);
  io.Short(90, r.fourthAttribute);
  io.Short(92, r.tiipVersion);
}

// The names are without their ending; RecordIo adds ".par". The default name is also the one
// DxfExportParamsLoad falls back on when a variant has no readable record of its own.
const char* FileName(int16_t variant) {
  switch (variant) {
    case kVariantTiip: return "$$ti_exp";
    case kVariantAama: return "$$am_exp";
    default: return "$$dxfexp";
  }
}

// Mode 1 reads and 2 writes, as Load and Save use it. The result is the status of the file call, 0
// for success. On a failed read *p keeps what the caller put in it.
int16_t RecordIo(int16_t mode, const char* name, DxfExportParams* p) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  uint8_t bytes[kExportParamsBytes] = {};
  // For a write the buffer has to be filled before the file call; for a read it starts zeroed and
  // is decoded afterwards.
  if (mode != 1) DxfExportParamsEncode(*p, bytes);
  const int16_t status =
      store::ParFileReadWrite(mode, path, nullptr, 0, bytes, 1, kExportParamsBytes, nullptr, 0);
  if (mode == 1 && status == 0) *p = DxfExportParamsDecode(bytes);
  return status;
}

// A record read from a file is outside input: values out of their range
// fall back to the defaults, texts end within their fields.
void Bounded(DxfExportParams& p) {
  // A default-built record supplies the fallback values, so a changed default in the struct
  // carries over to here. The warnings, finer, comment, insert and category fields are left as
  // read, since the form maps other values to no choice, to the second choice or to off.
  const DxfExportParams d;
  auto in = [](int16_t v, int16_t lo, int16_t hi) { return v >= lo && v <= hi; };
  if (!in(p.contours, 1, 4)) p.contours = d.contours;
  if (!in(p.gradeContour, 1, 2)) p.gradeContour = d.gradeContour;
  if (!in(p.unitCode, 1, 4)) p.unitCode = d.unitCode;
  if (!in(p.referenceMode, 1, 2)) p.referenceMode = d.referenceMode;
  if (!in(p.nameMode, 1, 4)) p.nameMode = d.nameMode;
  if (!in(p.aamaForm, 1, 3)) p.aamaForm = d.aamaForm;
  // The finite test has to stand beside the range tests: a NaN compares false with both limits and
  // would otherwise pass as a valid length.
  if (!std::isfinite(p.notchLength) || p.notchLength < 0.0f || p.notchLength > 1000.0f)
    p.notchLength = d.notchLength;
  if (!std::isfinite(p.notchReach) || p.notchReach < 0.0f || p.notchReach > 1000.0f)
    p.notchReach = d.notchReach;
  // A text that fills all 30 bytes has no terminator in the file. Zeroing the last byte leaves at
  // most 29 characters, which lets the later string calls stop inside the field.
  p.prefix[kDxfShortText - 1] = 0;
  p.folder[kDxfShortText - 1] = 0;
  // Two values remain after this: 1, and 2 for anything else, in step with the two choices of the
  // version row.
  if (p.tiipVersion != 1) p.tiipVersion = 2;
}

std::vector<std::string> Lines(const char* key) {
  std::vector<std::string> out;
  for (int n = 1; n <= 10; ++n) out.push_back(ExchangeLine(key, n));
  return out;
}

// The folder refusal: two lines of text and a title.
void FolderRefused() {
  const std::string text = ExchangeLine("de_param16", 1) + "\n" + ExchangeLine("de_param16", 2);
  const std::string title = ExchangeLine("de_param16", 3);
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void Notice(const char* key) {
  const std::string text = ExchangeLine(key, 1), title = ExchangeLine(key, 2);
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// ---- the form -----------------------------------------------------------------

enum Panel : int16_t {
  // These numbers come back as the panel of an answer, so they must stay distinct. 0 is left out
  // because FormRun takes panel 0 with item 0 as the form being ended without a button.
  kSizes = 1,
  kPage = 2,
  kBase = 4,
  kContours = 5,
  kGrade = 6,
  kWarnings = 7,
  kNameMode = 8,
  kPrefix = 9,
  kUnit = 10,
  kNotchLength = 11,
  kNotchReach = 12,
  kStyle = 13,
  kFolder = 14,
  kReference = 15,
  kFiner = 16,
  kButtons = 17,
  kCategory = 18,
  kComments = 19,
  kInserts = 20,
  kForm = 21,
  kFourth = 22,
  kVersion = 23,
  kLabels = 30,
};

// Item adds this margin, so the columns in Build are counted without it: the choice column 17 is
// laid out at 21.
constexpr int16_t kLeft = 4;
// Characters of the folder field: wider than the record's 29, so that a
// folder of the user's can be typed whole and mapped onto what fits.
constexpr int16_t kFolderField = 40;

// What the form must remember between two rounds. Build draws from it and ValuesRead writes back
// into it. The folder in p is not touched by the form: the typed one stays in folderTyped until
// DxfExportParamScreen has fitted it to the record.
struct FormState {
  DxfExportParams p;
  char style[kStyleNameMax + 1] = {};
  int16_t firstShown = 1;
  std::string folderTyped;  // the folder field as it was read back
};

// Cuts or fills to exactly width characters, so "AB" at width 10 gets eight spaces behind it.
// TextRead strips such trailing spaces again when the field is read back.
std::string Padded(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  s.resize(width, ' ');
  return s;
}

// Items are appended, so the order of the calls for one panel fixes the item numbers that the
// answers and choices use. PageShift, for one, relies on the order "<", ">", "<<", ">>".
void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  display::PanelLayoutSet(row, static_cast<int16_t>(column + kLeft), 0, style, 15, 7);
  display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

// All labels share one panel, which Build defines as static at its very end, after the last label
// has been added. An empty text makes no item.
void Label(int16_t row, int16_t column, const std::string& text) {
  if (!text.empty()) Item(kLabels, row, column, static_cast<int16_t>(text.size()), text, 0);
}

// The item is made first with a blank text, then the number is attached to it. NumberRead is the
// counterpart that reads it back.
void Number(int16_t panel, int16_t row, int16_t column, int16_t width, float value) {
  Item(panel, row, column, width, " ");
  display::PanelNumbersDefine(panel, -1, width, &value);
}

void Text(int16_t panel, int16_t row, int16_t column, int16_t width, const char* value) {
  Item(panel, row, column, width, Padded(value, static_cast<size_t>(width)));
  display::PanelTextsDefine(panel, -1, width, nullptr);
}

std::string SizeName(int16_t size) {
  char name[8] = {};
  DxfSizeNameGet(size, name);
  return name;
}

// The sizes of the current page, at most nine, starting at firstShown and ending at the size
// table's last or kExportSizeMax, whichever is lower. Position k in the result is item k + 1 of
// the size and base rows, so Build and ValuesRead must see the same firstShown.
std::vector<int16_t> ShownSizes(const FormState& f) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  std::vector<int16_t> out;
  const int16_t last = std::min<int16_t>(t.last, kExportSizeMax);
  for (int16_t s = f.firstShown; s <= last && static_cast<int16_t>(out.size()) < kSizesShown; ++s)
    out.push_back(s);
  return out;
}

// The form fits a window of 800 by 600 pixels: a label column, the choices
// beside it, the four-way choices on two rows.
constexpr int16_t kChoiceColumn = 17;
constexpr int16_t kChoiceWidth = 10;

// Lays the choices out two to a row, at columns 17 and 28, with the label on the first row. Three
// or four choices therefore take two rows, which is why Build moves on by two after such a row.
// lines must hold at least first - 1 + count texts. A value outside 1 to count leaves nothing
// chosen.
void ChoiceRow(int16_t panel, int16_t row, const std::vector<std::string>& lines, int first,
               int count, int16_t value) {
  Label(row, 1, lines[0]);
  for (int k = 0; k < count; ++k)
    Item(panel, static_cast<int16_t>(row + k / 2),
         static_cast<int16_t>(kChoiceColumn + (k % 2) * (kChoiceWidth + 1)), kChoiceWidth,
         lines[static_cast<size_t>(first - 1 + k)]);
  int16_t chosen = value >= 1 && value <= count ? value : int16_t{0};
  display::PanelChoicesDefine(panel, display::kPanelRadio, -1, 0, nullptr, &chosen);
}

// Starts from an emptied dialog and lays out everything again from f and w, so a change shows up
// once it is stored there. The display calls keep an order: the items of a panel are added first,
// then the panel gets its kind and values.
void Build(const FormState& f, const DxfExportWork& w) {
  const DxfExportParams& p = f.p;
  display::PanelsReset(kDialogStart);
  const std::string title = ExchangeLine("de_param1", 1);
  display::PanelPlace(1, 0, 40, 760, 640, title.c_str(), static_cast<int16_t>(title.size()), 2, 2);
  int16_t r = 3;
  Label(r, 1, ExchangeLine("de_param1", 2));
  const char* pageTexts[4] = {"<", ">", "<<", ">>"};
  for (int16_t k = 0; k < 4; ++k) Item(kPage, r, static_cast<int16_t>(30 + 4 * k), 3, pageTexts[k]);
  int16_t none = 0;
  display::PanelChoicesDefine(kPage, display::kPanelButton, -1, 0, nullptr, &none);
  const std::vector<int16_t> shown = ShownSizes(f);
  const int16_t current = store::DrawAttrsCurrent().size;
  for (size_t k = 0; k < shown.size(); ++k) {
    std::string name = SizeName(shown[k]);
    // A size without a name is shown by its number, so that its toggle can still be told from the
    // others.
    if (name.empty()) name = std::to_string(shown[k]);
    // Centres short names in the five columns: "M" gets (5 - 1) / 2 = 2 spaces in front and is
    // then filled to "  M  ". Longer names are cut to five characters.
    const size_t pad = name.size() < 5 ? (5 - name.size()) / 2 : 0;
    name = std::string(pad, ' ') + name;
    name.resize(5, ' ');
    Item(kSizes, static_cast<int16_t>(r + 1), static_cast<int16_t>(kChoiceColumn + 6 * k), 5, name,
         shown[k] == current ? 4 : 1);
  }
  std::vector<int16_t> flags(shown.size());
  for (size_t k = 0; k < shown.size(); ++k) flags[k] = w.sizeFlags[shown[k]] != 0 ? 1 : 0;
  display::PanelChoicesDefine(kSizes, display::kPanelToggle, -1, 0, nullptr,
                              flags.empty() ? nullptr : flags.data());
  Label(static_cast<int16_t>(r + 2), 1, ExchangeLine("de_param2", 1));
  // Stays 0 when the base size lies on another page. No button of the row is then chosen, and
  // ValuesRead leaves w.baseSize alone.
  int16_t base = 0;
  for (size_t k = 0; k < shown.size(); ++k) {
    Item(kBase, static_cast<int16_t>(r + 2), static_cast<int16_t>(kChoiceColumn + 6 * k), 5, " ");
    if (shown[k] == w.baseSize) base = static_cast<int16_t>(k + 1);
  }
  display::PanelChoicesDefine(kBase, display::kPanelRadio, -1, 0, nullptr, &base);

  // From here r is 6, and the rows below are offsets from it. A row added in between moves the
  // offsets of all rows after it, the buttons at r + 18 included.
  r = static_cast<int16_t>(r + 3);
  ChoiceRow(kContours, r, Lines("de_param3"), 2, 4, p.contours);
  ChoiceRow(kGrade, static_cast<int16_t>(r + 2), Lines("de_param4"), 2, 2, p.gradeContour);
  ChoiceRow(kWarnings, static_cast<int16_t>(r + 3), Lines("de_param5"), 2, 2, p.warnings);
  const auto names = Lines("de_param6");
  ChoiceRow(kNameMode, static_cast<int16_t>(r + 4), names, 2, 4, p.nameMode);
  Label(static_cast<int16_t>(r + 6), 1, names[5]);
  Text(kPrefix, static_cast<int16_t>(r + 6), kChoiceColumn, 10, p.prefix);
  ChoiceRow(kUnit, static_cast<int16_t>(r + 7), Lines("de_param7"), 2, 3,
            p.unitCode >= 1 && p.unitCode <= 3 ? p.unitCode : int16_t{1});
  const auto values = Lines("de_param8");
  Label(static_cast<int16_t>(r + 9), 1, values[0]);
  Number(kNotchLength, static_cast<int16_t>(r + 9), kChoiceColumn, 5, p.notchLength);
  Label(static_cast<int16_t>(r + 9), 26, values[1]);
  Number(kNotchReach, static_cast<int16_t>(r + 9), 34, 4, p.notchReach);
  Label(static_cast<int16_t>(r + 10), 1, values[2]);
  Text(kStyle, static_cast<int16_t>(r + 10), kChoiceColumn, kStyleNameMax, f.style);
  Label(static_cast<int16_t>(r + 11), 1, values[4]);
  Text(kFolder, static_cast<int16_t>(r + 11), kChoiceColumn, kFolderField, f.folderTyped.c_str());
  const auto reference = Lines("de_param9");
  ChoiceRow(kReference, static_cast<int16_t>(r + 12), reference, 2, 2, p.referenceMode);
  Label(static_cast<int16_t>(r + 13), 1, reference[3]);
  Item(kFiner, static_cast<int16_t>(r + 13), kChoiceColumn, kChoiceWidth, reference[4]);
  Item(kFiner, static_cast<int16_t>(r + 13), kChoiceColumn + kChoiceWidth + 1, kChoiceWidth,
       reference[5]);
  // A radio row counts its choices from 1, so anything but 1 in the record shows as the second
  // choice, and is stored as 2 once read back.
  int16_t finer = p.finer == 1 ? 1 : 2;
  display::PanelChoicesDefine(kFiner, display::kPanelRadio, -1, 0, nullptr, &finer);
  // Below both variants' own rows: the TIIP rows end at r + 17, and the three AAMA forms, starting
  // at r + 15, end at r + 16.
  const int16_t buttons = static_cast<int16_t>(r + 18);
  if (w.variant == kVariantTiip) {
    // The category switch plays no part in TIIP files: the fourth attribute
    // value takes its row.
    const auto tiip = Lines("de_param12");
    Label(static_cast<int16_t>(r + 14), 1, tiip[6]);
    Number(kFourth, static_cast<int16_t>(r + 14), kChoiceColumn, 5, p.fourthAttribute);
    ChoiceRow(kComments, static_cast<int16_t>(r + 15), tiip, 2, 2, p.commentTexts == 1 ? 1 : 2);
    ChoiceRow(kInserts, static_cast<int16_t>(r + 16), {tiip.begin() + 3, tiip.end()}, 2, 2,
              p.insertAtCorners == 1 ? 1 : 2);
    ChoiceRow(kVersion, static_cast<int16_t>(r + 17), Lines("de_param14"), 2, 2,
              p.tiipVersion == 1 ? 1 : 2);
  } else {
    Item(kCategory, static_cast<int16_t>(r + 14), 2, 30, reference[8]);
    int16_t category = p.categoryFromName == 1 ? 1 : 0;
    display::PanelChoicesDefine(kCategory, display::kPanelToggle, -1, 0, nullptr, &category);
    ChoiceRow(kForm, static_cast<int16_t>(r + 15), Lines("de_param13"), 2, 3, p.aamaForm);
  }
  Item(kButtons, buttons, 6, 10, reference[6]);
  Item(kButtons, buttons, 20, 10, reference[7]);
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Leaves *field as it was when the panel can't be read or no valid choice is set. Callers count on
// this: the base size of another page and a record value with no button survive a round of the
// form.
void ChoiceRead(int16_t panel, int16_t count, int16_t* field) {
  int16_t chosen[kSizesShown + 1] = {};
  int16_t n = 0, changed = 0;
  if (display::PanelValuesGet(panel, chosen, &n, &changed) == 0 && chosen[0] >= 1 &&
      chosen[0] <= count)
    *field = chosen[0];
}

// A field that is empty, not finite or negative keeps the old number, so a bad entry is dropped
// without a message and the next Build shows the former value again.
void NumberRead(int16_t panel, float* field) {
  float value[2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, value, &count, &changed) == 0 && count == 1 &&
      std::isfinite(value[0]) && value[0] >= 0.0f)
    *field = value[0];
}

// room counts the closing zero, so at most room - 1 characters are kept. Unlike a number, an empty
// text does replace the old one; only a failed read leaves the field unchanged.
void TextRead(int16_t panel, char* field, size_t room) {
  char text[kDxfLongText * 2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count != 1) return;
  size_t n = strnlen(text, room);
  while (n > 0 && text[n - 1] == ' ') --n;
  std::memset(field, 0, room);
  std::memcpy(field, text, std::min(n, room - 1));
}

// Must run before firstShown changes, because the flags and the base choice are matched to sizes
// through their place on the page that was shown. Sizes on other pages keep their flags.
void ValuesRead(FormState& f, DxfExportWork& w) {
  DxfExportParams& p = f.p;
  const std::vector<int16_t> shown = ShownSizes(f);
  int16_t flags[kSizesShown + 1] = {};
  int16_t n = 0, changed = 0;
  if (display::PanelValuesGet(kSizes, flags, &n, &changed) == 0)
    for (size_t k = 0; k < shown.size() && k < static_cast<size_t>(n); ++k)
      w.sizeFlags[shown[k]] = flags[k] != 0 ? 1 : 0;
  int16_t base = 0;
  ChoiceRead(kBase, static_cast<int16_t>(shown.size()), &base);
  if (base >= 1) w.baseSize = shown[static_cast<size_t>(base - 1)];
  ChoiceRead(kContours, 4, &p.contours);
  ChoiceRead(kGrade, 2, &p.gradeContour);
  ChoiceRead(kWarnings, 2, &p.warnings);
  ChoiceRead(kNameMode, 4, &p.nameMode);
  // Room for the 10 characters the form shows and a closing zero. The record's prefix field is
  // longer, so this number goes with the width given in Build, not with the record.
  TextRead(kPrefix, p.prefix, 11);
  ChoiceRead(kUnit, 3, &p.unitCode);
  NumberRead(kNotchLength, &p.notchLength);
  NumberRead(kNotchReach, &p.notchReach);
  TextRead(kStyle, f.style, kStyleNameMax + 1);
  // Read into a buffer of the form field's width, since the typed folder may be longer than the 29
  // characters the record holds.
  char folder[kFolderField + 1] = {};
  TextRead(kFolder, folder, sizeof folder);
  f.folderTyped = folder;
  ChoiceRead(kReference, 2, &p.referenceMode);
  int16_t finer = 0;
  ChoiceRead(kFiner, 2, &finer);
  if (finer != 0) p.finer = finer;
  if (w.variant == kVariantTiip) {
    ChoiceRead(kComments, 2, &p.commentTexts);
    ChoiceRead(kInserts, 2, &p.insertAtCorners);
    float fourth = p.fourthAttribute;
    NumberRead(kFourth, &fourth);
    // Stored truncated, within a short.
    if (std::isfinite(fourth))
      p.fourthAttribute = static_cast<int16_t>(std::clamp(std::trunc(fourth), -32768.0f, 32767.0f));
    ChoiceRead(kVersion, 2, &p.tiipVersion);
  } else {
    int16_t category[2] = {};
    if (display::PanelValuesGet(kCategory, category, &n, &changed) == 0)
      p.categoryFromName = category[0] != 0 ? 1 : 0;
    ChoiceRead(kForm, 3, &p.aamaForm);
  }
}

// The odd items go back and the even ones forward, 1 and 2 by one size, 3 and 4 by a page of nine.
// With sizes 1 to 20 and the page at 1, ">>" leads to 10, and once more to 19, pulled back to 12
// so that 12 to 20 are shown.
void PageShift(FormState& f, int16_t item) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t first = std::max<int16_t>(t.first, 1);
  const int16_t last = std::min<int16_t>(t.last, kExportSizeMax);
  const int16_t step = item <= 2 ? int16_t{1} : kSizesShown;
  int16_t next = item % 2 == 1 ? static_cast<int16_t>(f.firstShown - step)
                               : static_cast<int16_t>(f.firstShown + step);
  next = std::min<int16_t>(next, static_cast<int16_t>(last - kSizesShown + 1));
  // The lower limit is applied last on purpose: with fewer than nine sizes the upper limit falls
  // below the first size, for example 5 - 9 + 1 = -3, and the first size must win.
  f.firstShown = std::max(next, first);
}

// Shows the form until a button ends it: 0 the first, 1 the second.
int16_t FormRun(FormState& f, DxfExportWork& w) {
  for (;;) {
    Build(f, w);
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    // Read on any answer, before it is looked at, so that what was typed or chosen outlasts a page
    // turn. It also means that the second button hands back changed values, not the ones the form
    // opened with.
    ValuesRead(f, w);
    if (panel == kPage && item >= 1 && item <= 4) {
      PageShift(f, item);
      continue;
    }
    if (panel == kButtons && (item == 1 || item == 2)) {
      if (item == 2) display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      return item == 2 ? 1 : 0;
    }
    // Counted as the second button. Any other answer falls through to a new round, which draws the
    // form with the values just read.
    if (panel == 0 && item == 0) return 1;
  }
}

}  // namespace

// The buffer must hold kExportParamsBytes, 94 bytes; no length is passed or checked. The same
// holds for the bytes given to DxfExportParamsDecode.
void DxfExportParamsEncode(const DxfExportParams& p, uint8_t* bytes) {
  ParamFields(store::LeFieldWriter{bytes}, p);
}

// Gives the values just as they stand in the bytes. The ranges are enforced by Bounded, which
// DxfExportParamsLoad calls after reading.
DxfExportParams DxfExportParamsDecode(const uint8_t* bytes) {
  DxfExportParams p;
  ParamFields(store::LeFieldReader{bytes}, p);
  return p;
}

// Tries the variant's own record, then the common one, then the defaults, so it always gives a
// usable record and reports no failure. The bounds are applied whichever of the three was taken.
DxfExportParams DxfExportParamsLoad(int16_t variant) {
  DxfExportParams p;
  if (RecordIo(1, FileName(variant), &p) != 0 && RecordIo(1, "$$dxfexp", &p) != 0)
    p = DxfExportParams{};
  Bounded(p);
  return p;
}

int16_t DxfExportParamsSave(int16_t variant, const DxfExportParams& p) {
  DxfExportParams copy = p;
  return RecordIo(2, FileName(variant), &copy) == 0 ? 0 : 1;
}

// w keeps a copy and a scale derived from it, so this must be called again after a change to the
// parameters. Inches and English units share one scale; millimetres and centimetres share the
// other.
void DxfExportParamsApply(DxfExportWork& w, const DxfExportParams& p) {
  w.params = p;
  const float base =
      p.unitCode == kExportInch || p.unitCode == kExportEnglish ? kScaleInch : kScaleMillimetre;
  w.scale = base * store::UnitScale();
}

bool DxfStyleNamePlain(const char* name) {
  if (name == nullptr || name[0] == 0) return false;
  // Both dot names are refused because they stand for folders, not for a file. The cast in the
  // loop below matters where char is signed: bytes from 0x80 up would be negative there and count
  // as control characters.
  const std::string s(name);
  if (s == "." || s == "..") return false;
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return files::FileNamePlain(s);
}

// Returns the key of the message to show, or null when the values can be used. The contour clash
// is tested before cancelled is looked at, so it brings the form back even after the second
// button, while a missing or unsuitable style name does not hold up a cancelled form.
const char* DxfExportParamsRefusal(const DxfExportParams& p, const char* styleName,
                                   bool cancelled) {
  if ((p.gradeContour == kGradeOnOuter && p.contours == kContoursInner) ||
      (p.gradeContour == kGradeOnInner && p.contours == kContoursOuter))
    return "de_param10";
  if (cancelled) return nullptr;
  if (styleName == nullptr || styleName[0] == 0 || styleName[0] == ' ') return "de_param11";
  if (!DxfStyleNamePlain(styleName)) return "de_param15";
  return nullptr;
}

std::string FolderFieldShown(const std::string& kept, size_t width) {
  // The comparison is strict: 39 characters still fit a field of 40, while a text of 40 would fill
  // it and be refused by DxfExportFolderFitting as possibly cut.
  const std::string shown = platform::PathShown(kept);
  if (shown.size() < width) return shown;
  // A native path the field cannot hold whole would read as cut: the kept
  // form, with '/' for the backslash that the program's fonts draw as a
  // yen sign.
  return platform::PathSlashesShown(kept);
}

std::string DxfExportFolderShown(const char* kept) {
  return FolderFieldShown(std::string(kept, strnlen(kept, kDxfShortText - 1)),
                          static_cast<size_t>(kFolderField));
}

// An empty result means the folder can't be kept. With a changed entry, up to 29 characters are
// stored as typed, 30 to 39 go through the drive map, and 40 are refused.
std::string DxfExportFolderFitting(const std::string& typed, const char* kept) {
  const std::string before(kept, strnlen(kept, kDxfShortText - 1));
  // Left as it was shown: the record's bytes stay as they are.
  if (typed == before || typed == DxfExportFolderShown(kept)) return before;
  // A name that fills the whole field may have been cut by it.
  if (typed.empty() || typed.size() >= static_cast<size_t>(kFolderField)) return {};
  if (typed.size() <= static_cast<size_t>(kDxfShortText - 1)) return typed;
  // Longer than the record: an existing folder gets a drive letter of its
  // own in the drive map, as the save folders do.
  return platform::DriveFormFitting(platform::NativePath(typed), kDxfShortText - 1,
                                    platform::DriveMapPath());
}

// Turns on each size that holds at least one pattern element, leaving out hatched outlines. The
// test of size against 1 and kExportSizeMax also guards the index into sizeFlags. The base size is
// the current one, whether or not it has elements.
void DxfExportSizesPreselect(DxfExportWork& w) {
  std::fill(std::begin(w.sizeFlags), std::end(w.sizeFlags), int16_t{0});
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) != 0) continue;
    if (kind >= 1 && kind <= kPatternKindLast && kind != store::kKindOutlineHatched && size >= 1 &&
        size <= kExportSizeMax)
      w.sizeFlags[size] = 1;
  }
  w.baseSize = store::DrawAttrsCurrent().size;
}

// Runs the form until its values are accepted or it is cancelled: 0 to go on, 1 for cancelled.
// Parameters, scale, size flags, base size and style name are written to w and the exchange state
// in both cases.
int16_t DxfExportParamScreen(DxfExportWork& w) {
  FormState f;
  f.p = DxfExportParamsLoad(w.variant);
  DxfTextCopy(f.style, Exchange().header[kHeaderStyle]);
  DxfExportSizesPreselect(w);
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  f.firstShown = std::max<int16_t>(t.first, 1);
  const int16_t base = w.baseSize;
  // Opens the page so that the base size is on it. With the first size 1 and base 12, 12 lies
  // beyond 9, so the page starts at 12 - 9 + 1 = 4 and shows 4 to 12.
  if (base > f.firstShown + kSizesShown - 1)
    f.firstShown = std::max<int16_t>(static_cast<int16_t>(base - kSizesShown + 1), f.firstShown);
  for (;;) {
    // The kept folder is copied each round, both to be shown and to compare the typed text with.
    // After a refusal the field thus shows the kept folder again, not the refused entry.
    char before[kDxfShortText] = {};
    std::memcpy(before, f.p.folder, sizeof before);
    before[kDxfShortText - 1] = 0;
    f.folderTyped = DxfExportFolderShown(before);
    const int16_t result = FormRun(f, w);
    // The folder typed, as the record keeps it: a folder that cannot be
    // kept is refused, so that the file never goes anywhere else. A
    // cancelled form keeps the folder it had.
    const std::string folder = DxfExportFolderFitting(f.folderTyped, before);
    if (folder.empty() && result == 0) {
      FolderRefused();
      continue;
    }
    if (!folder.empty()) DxfTextCopy(f.p.folder, folder.c_str());
    DxfExportParamsApply(w, f.p);
    // Saved before the refusal test, so the entries of a round that ends in a message are in the
    // file as well.
    DxfExportParamsSave(w.variant, f.p);
    DxfTextCopy(Exchange().header[kHeaderStyle], f.style);
    const char* refused = DxfExportParamsRefusal(f.p, f.style, result == 1);
    if (refused == nullptr) return result;
    Notice(refused);
  }
}

// Frames are numbered from 1, and 0 means that the list is full and nothing was added. Mark mode 1
// marks the frame at once; in mode 2 DxfExportAreaRun sets the marks afterwards, by clicks.
int16_t DxfFrameAdd(int16_t area, const float* corners, const char* name, int16_t markMode) {
  ExchangeState& s = Exchange();
  if (s.frameCount >= kDxfFrameMax) return 0;
  const int16_t n = ++s.frameCount;
  DxfPieceFrame& f = s.frames[static_cast<size_t>(n)];
  // Slots are used again after a take-back or a new run, so the old offset, mark and reference
  // points are cleared first.
  f = DxfPieceFrame{};
  display::AreaBoxNormalised(corners, f.box);
  char text[display::kAreaNameBytes + 1] = {};
  // The name in the area table may fill all its bytes without a terminator. The buffer is one byte
  // longer and zeroed, which closes the text.
  std::memcpy(text, name, strnlen(name, display::kAreaNameBytes));
  DxfTextCopy(f.name, text);
  f.area = area;
  // Both reference points start at the middle of the box: for a box from (10, 20) to (50, 100)
  // each is (30, 60).
  f.reference[0] = f.reference[2] = (f.box[0] + f.box[2]) / 2;
  f.reference[1] = f.reference[3] = (f.box[1] + f.box[3]) / 2;
  f.mark = markMode == 1 ? 1 : 0;
  return n;
}

// Sets the frames side by side in list order, all at height 0. Widths of 100 and 60 give the
// offsets 0 and 115, and a third frame would start at 190. Works from the normalised boxes, so the
// widths are not negative.
void DxfFramesLayOut() {
  ExchangeState& s = Exchange();
  float x = 0.0f;
  for (int16_t n = 1; n <= s.frameCount; ++n) {
    DxfPieceFrame& f = s.frames[static_cast<size_t>(n)];
    f.offset[0] = x;
    f.offset[1] = 0.0f;
    x += (f.box[2] - f.box[0]) + kFrameGap;
  }
}

namespace {

bool AreasAny() {
  const store::AreaTable& t = store::AreaTableMain();
  for (int16_t i = 0; i < t.count && i < display::kAreaMax; ++i)
    if (!display::AreaIsPrevious(t.names[i])) return true;
  return false;
}

// Turns an area number into its frame number, 0 when the area is not chosen. Also used as the test
// for an area clicked twice.
int16_t FrameOfArea(int16_t area) {
  const ExchangeState& s = Exchange();
  for (int16_t n = 1; n <= s.frameCount; ++n)
    if (s.frames[static_cast<size_t>(n)].area == area) return n;
  return 0;
}

// The area under a clicked point: its number (from 1), 0 none.
int16_t AreaAt(float x, float y) {
  // The point goes in through the first two values of the box. A failed lookup counts as no area.
  float box[4] = {x, y, 0, 0};
  char name[display::kAreaNameBytes] = {};
  int16_t number = 0;
  if (display::AreaTableAccess(kAreaAtPoint, name, &number, nullptr, box) != 0) return 0;
  return number;
}

enum ClickAnswer : int16_t { kClickEnd = 0, kClickPoint = 1, kClickBack = 2 };

// Repeats the prompt until there is a point, an end or a step back. *x and *y are set only
// together with kClickPoint.
ClickAnswer Click(const char* key, float* x, float* y) {
  const std::string prompt = ExchangeLine(key, 1);
  for (;;) {
    store::Input().InputModeSet(kInputPlain);
    // A count of -1: the right button ends the picking, as the prompt says.
    const store::ValueHandle v = store::Input().Point(prompt.c_str(), -1);
    if (store::ValueIsEmpty(v)) return store::Input().SteppedBack() ? kClickBack : kClickEnd;
    const int16_t code = display::ValueCommandCode(kCodeRead, v);
    // Must come before the general test below: the take-back code is not 0 and would otherwise be
    // carried out as a view command.
    if (code == kCodeTakeBack) return kClickBack;
    if (code != 0) {
      // A view command: carried out, the prompt again.
      display::ValueCommandCode(kCodeRun, v);
      display::ValueCommandCode(kCodeClear);
      continue;
    }
    geometry::PointF p;
    if (!geometry::ValuePointGet(store::ValueListItems(v, 1, 1), p)) continue;
    *x = p.x;
    *y = p.y;
    return kClickPoint;
  }
}

}  // namespace

// Fills the frame list anew and returns its length, 0 when nothing was chosen. All areas are taken
// when all is 1, otherwise the clicked ones; mark mode 2 adds a second round of clicks that marks
// some of them.
int16_t DxfExportAreaRun(int16_t all, int16_t markMode) {
  display::ViewSizesShow(kSizesAll, 0, 0, 0);
  store::PieceExtent(1);
  display::ViewRedraw(kRedrawFit, 0, nullptr, 0.0f);
  if (!AreasAny()) {
    const ExchangeHooks& hooks = ExchangeHooksGet();
    if (hooks.areasBuild) hooks.areasBuild();
  }
  ExchangeState& s = Exchange();
  // Drops the choice of an earlier run. The area table is looked at after the hook above has had
  // its chance to build the areas, so that the new ones are counted.
  s.frameCount = 0;
  const store::AreaTable& t = store::AreaTableMain();
  const int16_t areas = std::min<int16_t>(t.count, display::kAreaMax);
  auto chosenCount = [&] {
    int16_t n = 0;
    for (int16_t i = 0; i < areas; ++i)
      if (!display::AreaIsPrevious(t.names[i])) ++n;
    return n;
  };
  if (all == 1) {
    for (int16_t i = 0; i < areas; ++i)
      if (!display::AreaIsPrevious(t.names[i]))
        DxfFrameAdd(static_cast<int16_t>(i + 1), t.boxes[i], t.names[i], markMode);
  } else {
    // The clicking ends by itself once as many frames are chosen as there are areas to choose,
    // without the closing right click.
    const int16_t available = chosenCount();
    while (s.frameCount < available) {
      float x = 0, y = 0;
      const ClickAnswer a = Click("de_area1", &x, &y);
      if (a == kClickEnd) break;
      if (a == kClickBack) {
        if (s.frameCount > 0) {
          // Redrawn before the count goes down, while frames[frameCount] is still the frame being
          // taken back.
          display::AreaFrameDraw(0, static_cast<int16_t>(s.frames[s.frameCount].area),
                                 kColourNormal);
          --s.frameCount;
        }
        continue;
      }
      const int16_t area = AreaAt(x, y);
      if (area == 0) {
        ui::BeepSound();
        continue;
      }
      if (FrameOfArea(area) != 0) {
        const std::string text = ExchangeLine("de_area6", 2), title = ExchangeLine("de_area6", 1);
        store::Input().MessageBoxShow(text.c_str(), title.c_str(),
                                      ui::MB_OK | ui::MB_ICONEXCLAMATION);
        continue;
      }
      // Area numbers count from 1 and the table from 0. A result of 0 means a full list: the area
      // is then not coloured as chosen.
      const int16_t n = DxfFrameAdd(area, t.boxes[area - 1], t.names[area - 1], markMode);
      if (n != 0)
        display::AreaFrameDraw(
            0, area, s.frames[static_cast<size_t>(n)].mark ? kColourMarked : kColourChosen);
    }
  }
  if (markMode == 2 && s.frameCount > 0) {
    // Frame numbers in the order they were marked, so that a step back undoes the latest mark. No
    // frame is added or removed during this loop, which keeps the numbers valid.
    std::vector<int16_t> marked;
    for (;;) {
      float x = 0, y = 0;
      const ClickAnswer a = Click("de_area3", &x, &y);
      if (a == kClickEnd) break;
      if (a == kClickBack) {
        if (!marked.empty()) {
          DxfPieceFrame& f = s.frames[static_cast<size_t>(marked.back())];
          f.mark = 0;
          display::AreaFrameDraw(0, static_cast<int16_t>(f.area), kColourChosen);
          marked.pop_back();
        }
        continue;
      }
      const int16_t frame = FrameOfArea(AreaAt(x, y));
      if (frame == 0) {
        Notice("de_area5");
        continue;
      }
      DxfPieceFrame& f = s.frames[static_cast<size_t>(frame)];
      // A frame already marked is passed over, so each stands in the list at most once and one
      // step back is enough to clear it.
      if (f.mark == 1) continue;
      f.mark = 1;
      marked.push_back(frame);
      display::AreaFrameDraw(0, static_cast<int16_t>(f.area), kColourMarked);
    }
  }
  // Done last, because the offsets depend on the final list: a frame taken back during the clicks
  // must leave no gap.
  DxfFramesLayOut();
  return s.frameCount;
}

}  // namespace exchange
