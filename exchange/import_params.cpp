// The import parameter screen; see the header.
//
// DxfImportParams, 140 bytes (shorts 16-bit, reals 32-bit floats, texts
// zero-padded):
//
// | offset | width | field                                         |
// |--------|-------|-----------------------------------------------|
// | 0      | 2     | passes: 1 both, 2 the second only             |
// | 2      | 2     | notch length mode: 2 the fixed length         |
// | 4      | 2     | curve option: 1 corners sorted                |
// | 6      | 4     | tolerance                                     |
// | 10     | 4     | longest segment                               |
// | 14     | 4     | fixed notch length                            |
// | 18     | 4     | drill mark size                               |
// | 22     | 30    | import folder                                 |
// | 52     | 2     | mirror option: 2 no mirrored copies           |
// | 54     | 2     | TIIP option                                   |
// | 56     | 2     | piece texts as text elements (1 yes)          |
// | 58     | 2     | design text                                   |
// | 60     | 2     | quantity text                                 |
// | 62     | 2     | fabric text                                   |
// | 64     | 2     | size text                                     |
// | 66     | 2     | piece name text                               |
// | 68     | 2     | keyword before each text                      |
// | 70     | 4     | piece text height                             |
// | 74     | 2     | TEXT entities as text elements (1 yes)        |
// | 76     | 4     | height factor of those texts                  |
// | 80     | 30    | converter text 3                              |
// | 110    | 30    | converter text 1                              |
#include "exchange/import_params.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/views/view.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace exchange {

namespace {

namespace ui = platform::ui;

// Values the form refuses.
constexpr float kDrillSizeMin = 0.01f;
// Smallest tolerance and longest segment the form takes. The limit counts only while the curve
// option is 1; with any other option both values pass unchecked.
constexpr float kCurveValueMin = 0.0001f;

// Panels of the form.
enum Panel : int16_t {
  // The numbers tie a field in Build to its reader in ValuesRead: both must use the same panel for
  // the same field, or an answer lands in the wrong one.
  kPasses = 1,
  kNotchMode = 2,
  kNotchLength = 3,
  kPieceTexts = 4,
  kDrillSize = 5,
  kFolder = 6,
  kCurveOption = 7,
  kTolerance = 8,
  kSegmentMax = 9,
  kButtons = 10,
  // Panels 11 to 18 are reached as kMirror + k with k from 0 to 7, so they must stay consecutive
  // and in the order of the shorts arrays in Build and ValuesRead. For example, k = 5 gives 16,
  // the size text.
  kMirror = 11,
  kTiipOption = 12,
  kDesign = 13,  // 13 to 18: design, quantity, fabric, size, piece name, keyword
  kTextHeight = 19,
  kFileTexts = 20,
  kHeightFactor = 21,
  kConverter3 = 22,
  kConverter1 = 23,
  kLabels = 30,
};

// The record being edited. Load fills it, Build shows it, ValuesRead changes it field by field,
// and Apply copies it to the working options and the file. It outlives the call, but the next call
// of the screen loads it anew.
DxfImportParams g_params;
// Three texts from the "$$scan" parameter file, zeros when it cannot be read. They serve only as
// first values for the converter variant.
char g_scan[3][kScanTextBytes] = {};

// One list of offsets serves both directions: with a writer as io it encodes a const record, with
// a reader it fills one. A field changed here changes in both, so they cannot drift apart. The
// record is packed, with reals at offsets such as 6 and 10, which is why it goes field by field
// and not as a copy of the struct.
template <typename Io, typename R>
void ParamFields(Io&& io, R& r) {
  io.Short(0, r.passes);
  io.Short(2, r.notchLengthMode);
  io.Short(4, r.curveOption);
  io.Float(6, r.tolerance);
  io.Float(10, r.segmentMax);
  io.Float(14, r.notchLength);
  io.Float(18, r.drillSize);
  io.Bytes(22, r.folder, kDxfShortText);
  io.Short(52, r.mirrorOption);
  io.Short(54, r.tiipOption);
  io.Short(56, r.pieceTexts);
  io.Short(58, r.designText);
  io.Short(60, r.quantityText);
  io.Short(62, r.fabricText);
  io.Short(64, r.sizeText);
  io.Short(66, r.pieceNameText);
  io.Short(68, r.keywordText);
  io.Float(70, r.pieceTextHeight);
  io.Short(74, r.fileTexts);
  io.Float(76, r.fileTextFactor);
  io.Bytes(80, r.converter3, kDxfShortText);
  io.Bytes(110, r.converter1, kDxfShortText);
}

// A variant that is none of the three uses "$$import", the same file Load falls back on for the
// others.
const char* FileName(int16_t variant) {
  switch (variant) {
    case kVariantTiip: return "$$ti_imp";
    case kVariantAama: return "$$am_imp";
    case kVariantConverter: return "$$sc_imp";
    default: return "$$import";
  }
}

// Mode 1 reads and mode 2 writes; the result is the file routine's status, 0 for success. On a
// failed read *p stays as it was, so a caller can try another file with the same record.
int16_t RecordIo(int16_t mode, const char* name, DxfImportParams* p) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  uint8_t bytes[kImportParamsBytes] = {};
  if (mode != 1) DxfImportParamsEncode(*p, bytes);
  const int16_t status =
      store::ParFileReadWrite(mode, path, nullptr, 0, bytes, 1, kImportParamsBytes, nullptr, 0);
  if (mode == 1 && status == 0) *p = DxfImportParamsDecode(bytes);
  return status;
}

// Sets g_params from the first source that works: the variant's own file, then "$$import", then
// the defaults. The converter variant, when neither file can be read, also takes its folder and
// two texts from the scan file.
void Load(int16_t variant) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$scan", ".par", path);
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, g_scan, 3, kScanTextBytes, nullptr,
                              0) != 0)
    std::memset(g_scan, 0, sizeof g_scan);
  DxfImportParams p;
  // The second read runs only when the first failed, so a variant's own file always wins over the
  // shared one.
  if (RecordIo(1, FileName(variant), &p) != 0 && RecordIo(1, "$$import", &p) != 0) {
    p = DxfImportParams{};
    if (variant == kVariantConverter) {
      std::memset(p.folder, 0, sizeof p.folder);
      std::memcpy(p.folder, g_scan[1], kScanTextBytes);
      std::memcpy(p.converter3, g_scan[2], kScanTextBytes);
      std::memcpy(p.converter1, g_scan[0], kScanTextBytes);
    }
  }
  g_params = p;
}

// The fields the variant does not show take their defaults.
void HiddenDefaults(int16_t variant) {
  if (variant != kVariantAama) return;
  DxfImportParams& p = g_params;
  // 2 is the "no" side of these choices: for the mirror option it means no mirrored copies, and
  // the text switches are on at 1. The factor and height of 1 leave no old value from the file
  // behind.
  p.mirrorOption = p.tiipOption = p.designText = p.quantityText = p.fabricText = p.sizeText =
      p.pieceNameText = p.keywordText = p.fileTexts = 2;
  p.pieceTextHeight = p.fileTextFactor = 1.0f;
}

// Makes g_params the working options of the importers and saves it. It runs before Refusal, so the
// record is written on each round of the screen, and a refused value is put right by the round
// that follows.
void Apply(int16_t variant) {
  DxfImportParams& o = Exchange().options;
  const DxfImportParams before = o;
  // The whole record goes over first and the text switches are put back after it. For AAMA the
  // mirror and TIIP options are not put back, so the 2 set by HiddenDefaults does take effect.
  o = g_params;
  // The AAMA form shows no text switches: the working ones stay as they were.
  if (variant == kVariantAama) {
    o.designText = before.designText;
    o.quantityText = before.quantityText;
    o.fabricText = before.fabricText;
    o.sizeText = before.sizeText;
    o.pieceNameText = before.pieceNameText;
    o.keywordText = before.keywordText;
    o.pieceTextHeight = before.pieceTextHeight;
    o.fileTexts = before.fileTexts;
    o.fileTextFactor = before.fileTextFactor;
  }
  // The file gets g_params and not the working options: for AAMA it holds the defaults of the
  // hidden fields, while the working options keep their earlier text switches.
  RecordIo(2, FileName(variant), &g_params);
}

// The line of "di_param10" that refuses the values, 0 when they pass.
int Refusal() {
  const DxfImportParams& p = g_params;
  // Written as "not at least" so that a NaN is refused too; a plain "less than" would let it pass.
  // A size of 0.005 gives 2, one of 0.01 passes.
  if (!(p.drillSize >= kDrillSizeMin)) return 2;
  if (p.curveOption == 1 && (!(p.tolerance >= kCurveValueMin) || !(p.segmentMax >= kCurveValueMin)))
    return 3;
  return 0;
}

// Ten texts of one key, numbered from 1 in the message file but from 0 here: line n is element n -
// 1. The screen uses elements up to 5, so the indexes in Build stay in range.
std::vector<std::string> Lines(const char* key) {
  std::vector<std::string> out;
  for (int n = 1; n <= 10; ++n) out.push_back(ExchangeLine(key, n));
  return out;
}

// The length is bounded by the width, so a text that fills its field without a closing zero is
// read no further. The result is exactly width characters, cut or filled with blanks; TextRead
// takes the blanks off again.
std::string Padded(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  s.resize(width, ' ');
  return s;
}

// The form's frame lies 50 by 60 pixels from the panels' origin: its items
// start this many columns in.
constexpr int16_t kLeft = 4;

// Layout first, then the item: the row and column set here are those of the item added next.
// Columns passed in count from the form's frame, so column 38 becomes 42.
void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  display::PanelLayoutSet(row, static_cast<int16_t>(column + kLeft), 0, style, 15, 7);
  display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

// All labels share one panel, which Build declares static once at its end. An empty message line
// adds no item.
void Label(int16_t row, int16_t column, const std::string& text) {
  if (!text.empty()) Item(kLabels, row, column, static_cast<int16_t>(text.size()), text, 0);
}

void Choice(int16_t panel, int16_t row, int16_t column, int16_t width, int16_t step,
            const std::vector<std::string>& lines, int16_t value) {
  Item(panel, row, column, width, lines[1]);
  Item(panel, static_cast<int16_t>(row + (step == 0 ? 1 : 0)),
       static_cast<int16_t>(column + (step == 0 ? 0 : step)), width, lines[2]);
  int16_t chosen = value == 1 || value == 2 ? value : int16_t{0};
  display::PanelChoicesDefine(panel, display::kPanelRadio, -1, 0, nullptr, &chosen);
}

// The item is added as a blank placeholder first; the call after it gives the panel its value, 6
// characters wide.
void Number(int16_t panel, int16_t row, int16_t column, float value) {
  Item(panel, row, column, 6, " ");
  display::PanelNumbersDefine(panel, -1, 6, &value);
}

void Text(int16_t panel, int16_t row, int16_t column, const char* value) {
  Item(panel, row, column, kDxfShortText, Padded(value, kDxfShortText));
  display::PanelTextsDefine(panel, -1, kDxfShortText, nullptr);
}

// Lays out the whole form anew from g_params, dropping the panels of the previous round. What the
// user entered therefore survives a rebuild only through ValuesRead.
void Build(int16_t variant) {
  const DxfImportParams& p = g_params;
  const std::vector<std::string> title = Lines("di_param1");
  // Element 0 of the title texts is the common heading; elements 1 to 3 name the variant and go in
  // brackets after it.
  const int line = variant == kVariantTiip ? 1 : variant == kVariantAama ? 2 : 3;
  const std::string heading = title[0] + " (" + title[static_cast<size_t>(line)] + ")";
  display::PanelsReset(display::kPanelsNewDialog);
  const int16_t right = variant == kVariantAama ? 510 : 900;
  const int16_t bottom = variant == kVariantTiip ? 540 : variant == kVariantAama ? 570 : 590;
  display::PanelPlace(1, 50, 60, right, bottom, heading.c_str(),
                      static_cast<int16_t>(heading.size()), 2, 2);
  // Below the title bar; the AAMA form, without the TIIP column, starts a
  // row higher.
  const int16_t r = variant == kVariantAama ? 4 : 5;
  const auto passes = Lines("di_param2");
  Label(r, 1, passes[0]);
  Choice(kPasses, static_cast<int16_t>(r + 1), 2, 16, 17, passes, p.passes);
  const auto notch = Lines("di_param3");
  Label(static_cast<int16_t>(r + 2), 1, notch[0]);
  Choice(kNotchMode, static_cast<int16_t>(r + 3), 2, 16, 17, notch, p.notchLengthMode);
  Label(static_cast<int16_t>(r + 4), 2, notch[4]);
  Number(kNotchLength, static_cast<int16_t>(r + 4), 22, p.notchLength);
  // A number field starts at column 22 and is 6 wide, so a text at 29 follows it with one blank
  // column between.
  Label(static_cast<int16_t>(r + 4), 29, notch[3]);
  const auto drill = Lines("di_param5");
  Label(static_cast<int16_t>(r + 5), 2, drill[0]);
  Number(kDrillSize, static_cast<int16_t>(r + 5), 22, p.drillSize);
  Label(static_cast<int16_t>(r + 6), 1,
        variant == kVariantConverter ? Lines("di_param21")[1] : drill[1]);
  Text(kFolder, static_cast<int16_t>(r + 7), 2, p.folder);
  const auto curve = Lines("di_param6");
  Label(static_cast<int16_t>(r + 8), 1, curve[0]);
  Choice(kCurveOption, static_cast<int16_t>(r + 9), 2, 16, 17, curve, p.curveOption);
  Label(static_cast<int16_t>(r + 10), 2, curve[5]);
  Number(kTolerance, static_cast<int16_t>(r + 10), 22, p.tolerance);
  Label(static_cast<int16_t>(r + 10), 29, curve[3]);
  Label(static_cast<int16_t>(r + 11), 2, curve[4]);
  Number(kSegmentMax, static_cast<int16_t>(r + 11), 22, p.segmentMax);
  const auto texts = Lines("di_param4");
  Label(static_cast<int16_t>(r + 12), 1, texts[0]);
  Choice(kPieceTexts, static_cast<int16_t>(r + 13), 2, 16, 17, texts, p.pieceTexts);
  if (variant != kVariantAama) {
    // The TIIP choices, one row each, in a second column.
    const int16_t shorts[8] = {p.mirrorOption, p.tiipOption, p.designText,    p.quantityText,
                               p.fabricText,   p.sizeText,   p.pieceNameText, p.keywordText};
    const char* keys[8] = {"di_param7",  "di_param8",  "di_param13", "di_param14",
                           "di_param15", "di_param16", "di_param17", "di_param18"};
    // Captions stand at column 38, clear of the left column, whose second choice ends at 34. The
    // choices are 7 wide at 54 and 62, and the number fields below start at 62 too, under the
    // second choice.
    for (int16_t k = 0; k < 8; ++k) {
      const auto lines = Lines(keys[k]);
      const auto row = static_cast<int16_t>(r + k);
      Label(row, 38, lines[0]);
      Choice(static_cast<int16_t>(kMirror + k), row, 54, 7, 8, lines, shorts[k]);
    }
    Label(static_cast<int16_t>(r + 8), 39, Lines("di_param18")[3]);
    Number(kTextHeight, static_cast<int16_t>(r + 8), 62, p.pieceTextHeight);
    const auto fileTexts = Lines("di_param19");
    Label(static_cast<int16_t>(r + 9), 38, fileTexts[0]);
    Choice(kFileTexts, static_cast<int16_t>(r + 9), 54, 7, 8, fileTexts, p.fileTexts);
    Label(static_cast<int16_t>(r + 10), 39, fileTexts[3]);
    Number(kHeightFactor, static_cast<int16_t>(r + 10), 62, p.fileTextFactor);
    if (variant == kVariantConverter) {
      const auto converter = Lines("di_param21");
      Label(static_cast<int16_t>(r + 11), 38, converter[2]);
      Text(kConverter3, static_cast<int16_t>(r + 12), 38, p.converter3);
      Label(static_cast<int16_t>(r + 13), 38, converter[0]);
      Text(kConverter1, static_cast<int16_t>(r + 14), 38, p.converter1);
    }
  }
  const auto buttons = Lines("di_param9");
  // Both forms get the same button row: 4 + 15 and 5 + 14 are 19. The converter's last text field
  // also lies on row 19, but from column 38, to the right of both buttons.
  const auto buttonRow = static_cast<int16_t>(r + (variant == kVariantAama ? 15 : 14));
  Item(kButtons, buttonRow, 6, 10, buttons[0]);
  Item(kButtons, buttonRow, 20, 10, buttons[1]);
  int16_t none = 0;
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, &none);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Takes the answer over only when it is 1 or 2. With a failed read or nothing chosen the field
// keeps its value from the file.
void ChoiceRead(int16_t panel, int16_t* field) {
  int16_t chosen[4] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, chosen, &count, &changed) == 0 && chosen[0] >= 1 &&
      chosen[0] <= 2)
    *field = chosen[0];
}

// A field that does not yield exactly one number leaves the old value in place.
void NumberRead(int16_t panel, float* field) {
  float value[2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, value, &count, &changed) == 0 && count == 1) *field = value[0];
}

void TextRead(int16_t panel, char* field) {
  char text[kDxfShortText * 2] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count != 1) return;
  // Blanks that pad the field are not part of the text.
  size_t n = strnlen(text, kDxfShortText);
  while (n > 0 && text[n - 1] == ' ') --n;
  // The field is cleared first so that no end of a longer old text remains. At most kDxfShortText
  // - 1 characters are copied, which keeps a closing zero.
  std::memset(field, 0, kDxfShortText);
  std::memcpy(field, text, std::min<size_t>(n, kDxfShortText - 1));
}

void ValuesRead(int16_t variant) {
  DxfImportParams& p = g_params;
  ChoiceRead(kPasses, &p.passes);
  ChoiceRead(kNotchMode, &p.notchLengthMode);
  NumberRead(kNotchLength, &p.notchLength);
  NumberRead(kDrillSize, &p.drillSize);
  TextRead(kFolder, p.folder);
  ChoiceRead(kCurveOption, &p.curveOption);
  NumberRead(kTolerance, &p.tolerance);
  NumberRead(kSegmentMax, &p.segmentMax);
  ChoiceRead(kPieceTexts, &p.pieceTexts);
  // The AAMA form has no panels beyond this point, so there is nothing to read; HiddenDefaults
  // sets the switches and text sizes instead.
  if (variant == kVariantAama) return;
  int16_t* shorts[8] = {&p.mirrorOption, &p.tiipOption, &p.designText,    &p.quantityText,
                        &p.fabricText,   &p.sizeText,   &p.pieceNameText, &p.keywordText};
  for (int16_t k = 0; k < 8; ++k) ChoiceRead(static_cast<int16_t>(kMirror + k), shorts[k]);
  NumberRead(kTextHeight, &p.pieceTextHeight);
  ChoiceRead(kFileTexts, &p.fileTexts);
  NumberRead(kHeightFactor, &p.fileTextFactor);
  if (variant == kVariantConverter) {
    TextRead(kConverter3, p.converter3);
    TextRead(kConverter1, p.converter1);
  }
}

// Shows the form until one of its buttons is pressed: 0 the first, 1 the
// second (or the right button).
int16_t FormRun(int16_t variant) {
  for (;;) {
    Build(variant);
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    // Values are read on every answer, before the panel is looked at. Leaving by the second button
    // thus keeps the edits as well; only the result tells the two buttons apart.
    ValuesRead(variant);
    if (panel == kButtons && (item == 1 || item == 2)) return item == 2 ? 1 : 0;
    if (panel == 0 && item == 0) return 1;
  }
}

}  // namespace

void DxfImportParamsEncode(const DxfImportParams& p, uint8_t* bytes) {
  ParamFields(store::LeFieldWriter{bytes}, p);
}

// Starts from a default record, then overwrites each field that the list in ParamFields names. The
// caller must supply all 140 bytes.
DxfImportParams DxfImportParamsDecode(const uint8_t* bytes) {
  DxfImportParams p;
  ParamFields(store::LeFieldReader{bytes}, p);
  return p;
}

// A reference to the live record, not a copy: the next call of DxfImportParamScreen changes what
// it shows.
const DxfImportParams& DxfImportParamsCurrent() { return g_params; }

int16_t DxfImportParamScreen(int16_t variant, int16_t mode, char* text) {
  // Every mode starts from the files, also the folder modes, so edits left in g_params but not
  // saved would be lost here.
  Load(variant);
  if (mode == kParamsFolderGet) {
    // Copies up to the first blank, the first zero or the field's end, whichever comes first. The
    // closing zero comes on top, so text needs kDxfShortText + 1 bytes.
    const size_t n = std::min<size_t>(strnlen(g_params.folder, kDxfShortText), kDxfShortText);
    size_t k = 0;
    while (k < n && g_params.folder[k] != ' ') ++k;
    std::memcpy(text, g_params.folder, k);
    text[k] = 0;
    return 0;
  }
  if (mode == kParamsFolderStore) {
    // The rest of the record was just loaded and is saved with it unchanged. A null text, or one
    // too long to leave room for its zero, stores an empty folder. The working options are not
    // touched.
    std::memset(g_params.folder, 0, sizeof g_params.folder);
    const size_t n = text == nullptr ? 0 : std::strlen(text);
    if (n < static_cast<size_t>(kDxfShortText)) std::memcpy(g_params.folder, text, n);
    RecordIo(2, FileName(variant), &g_params);
    return 0;
  }
  int16_t result = 0;
  // With kParamsApply the first round goes without the form. Only a refusal turns it on, and from
  // then on the result is that of the form's button.
  bool show = mode != kParamsApply;
  for (;;) {
    if (show) result = FormRun(variant);
    // The order matters: the hidden fields must have their defaults before Apply copies and saves
    // the record.
    HiddenDefaults(variant);
    Apply(variant);
    const int refused = Refusal();
    if (refused == 0) break;
    const std::vector<std::string> lines = Lines("di_param10");
    // Refusal counts lines from 1, hence the - 1: a drill size too small gives 2 and shows element
    // 1. Element 3 is the box's caption.
    ui::MessageBoxShow(store::ScreenWindow(), lines[static_cast<size_t>(refused - 1)], lines[3],
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
    show = true;
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return result;
}

}  // namespace exchange
