// Running and binding saved user dialogs; see the header.
#include "macros/dialogs/user_dialog_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "macros/record/macro_play.h"
#include "macros/commands/macro_text.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/screens/menu_screen_support.h"
#include "macros/dialogs/user_dialog_edit.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/environment/panel_def_mode.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"

namespace macros {

namespace {

// Loads a saved dialog definition, runs it with the values kept from its last use, and passes the
// results to macro variables and text slots; it also draws a small picture of a dialog from the
// same file. Running and binding both start by collecting the symbols and ending buttons from the
// definition, then read the value file and hand the values over. Both switch the panel definition
// mode to user dialogs and must set it back on each way out. The thumbnail works on the raw file
// bytes alone and needs neither the mode nor the values.
constexpr int kTextSlotsHanded = 50;
// The dialog is placed by its own rectangle (PanelDialogRun mode 0).
constexpr int16_t kDialogPlaced = 0;  // text fields 1 to 50 fill the macro's text slots
constexpr int kPanelDefFileBytes = display::kPanelDefPage + display::kPanelDefFileMax;

bool PaneOpen() { return store::MacroState().mode == store::kMacroOn; }

// Looks at no more than n bytes and stops at the first zero, so fixed fields without a terminator
// can be passed.
std::string Trimmed(const char* text, size_t n) {
  std::string s(text, strnlen(text, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A slot is blank-padded and has no terminator, so it must be read back with a length, as Trimmed
// does; a longer symbol is cut.
void Enter(char (&slot)[kSymbolBytes], const std::string& symbol) {
  std::memset(slot, ' ', kSymbolBytes);
  std::memcpy(slot, symbol.data(), std::min(symbol.size(), static_cast<size_t>(kSymbolBytes)));
}

// The symbol part of a record's text ("@" and what follows).
std::string SymbolOf(const display::PanelDefRecord& r) {
  char text[kDialogTextMax + 1] = {}, caption[kDialogTextMax + 1] = {},
                             symbol[kDialogTextMax + 1] = {};
  // The length comes from the file. Cast to size_t, a negative one would become a huge count, so
  // it is clamped first.
  std::memcpy(text, r.text, static_cast<size_t>(std::clamp<int16_t>(r.textLength, 0, 80)));
  UserDialogSymbolText(kSymbolSplit, text, caption, symbol);
  return Trimmed(symbol, kSymbolBytes);
}

// A bad path, a file that does not open and an empty file all give an empty vector, so callers
// need only one size check. Reading stops at the largest size a definition can have, whatever the
// file holds.
std::vector<uint8_t> FileBytes(const std::string& folder, const std::string& name) {
  char path[store::kPathMax] = {};
  if (store::PathBuild(name.c_str(), folder.c_str(), ".dlg", path) != 0) return {};
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in) return {};
  std::vector<uint8_t> bytes;
  bytes.reserve(kPanelDefFileBytes);
  for (std::istreambuf_iterator<char> it(in), end;
       it != end && bytes.size() < static_cast<size_t>(kPanelDefFileBytes); ++it)
    bytes.push_back(static_cast<uint8_t>(*it));
  return bytes;
}

// The values shown in the dialog: texts blank-padded, as the fields take them.
struct ShownValues {
  // The fields lie end to end without terminators: text field 2 starts at byte 80.
  char texts[kDialogTexts * kDialogTextBytes] = {};
  float numbers[kDialogNumbers] = {};
  int16_t choices[kDialogFlagSymbols] = {};
};

// Zero bytes become blanks here and FromShown turns trailing blanks back into zeros, so the two
// must be changed together.
void ToShown(const UserDialogValues& v, ShownValues& s) {
  for (int n = 0; n < kDialogTexts; ++n)
    for (int k = 0; k < kDialogTextBytes; ++k) {
      const char c = v.texts[n][k];
      s.texts[n * kDialogTextBytes + k] = c == '\0' ? ' ' : c;
    }
  std::copy(v.numbers, v.numbers + kDialogNumbers, s.numbers);
  std::copy(v.flags, v.flags + kDialogFlagSymbols, s.choices);
}

// Read back: each text zero-padded after its last non-blank; an ending
// button leaves its flag state at 0.
void FromShown(const ShownValues& s, const UserDialogBinding& b, UserDialogValues& v) {
  for (int n = 0; n < kDialogTexts; ++n) {
    const std::string text = Trimmed(s.texts + n * kDialogTextBytes, kDialogTextBytes);
    // The slot is cleared first so that no tail of a longer old text remains. A text of 80
    // characters fills it with no zero byte, which is why readers limit their length with strnlen.
    std::memset(v.texts[n], 0, kDialogTextBytes);
    std::memcpy(v.texts[n], text.data(), text.size());
  }
  std::copy(s.numbers, s.numbers + kDialogNumbers, v.numbers);
  for (int g = 1; g <= kDialogFlagSymbols; ++g) {
    int16_t state = s.choices[g - 1];
    // Endings hold magnitudes, so the state is compared without its sign: with the ending pair (3,
    // 2), a state of 2 or -2 in group 3 is stored as 0. Another button's state in that group is
    // kept.
    for (const auto& [group, value] : b.endings)
      if (group == g && value == std::abs(state)) state = 0;
    v.flags[g - 1] = state;
  }
}

// A box with line 1 of a key titled with its line 2.
void KeyBox(const char* key) {
  store::Input().MessageBoxShow(ScreenMessageLine(key, 1).c_str(),
                                ScreenMessageLine(key, 2).c_str(), platform::ui::MB_OK);
}

}  // namespace

// The binding is reset before the file is read, so a false answer leaves it with blank symbols and
// no endings rather than those of an earlier dialog. Number and flag slots are counted from 1,
// like the items.
bool UserDialogBindingRead(const std::string& folder, const std::string& name,
                           UserDialogBinding& b) {
  b = UserDialogBinding{};
  for (auto& s : b.symbols.numbers) std::memset(s, ' ', kSymbolBytes);
  for (auto& s : b.symbols.flags) std::memset(s, ' ', kSymbolBytes);
  const std::vector<uint8_t> bytes = FileBytes(folder, name);
  // The header is decoded straight from the buffer, so the page before it and the whole header
  // must be present first.
  if (bytes.size() < static_cast<size_t>(display::kPanelDefPage + display::kPanelDefHeaderBytes))
    return false;
  display::PanelDefHeader header;
  display::PanelDefHeaderDecode(bytes.data() + display::kPanelDefPage, header);
  const int32_t size = static_cast<int32_t>(bytes.size());
  auto records = [&](int category, auto&& visit) {
    // Every record the count gives, as far as the file holds them: a
    // category may hold more records than it has item numbers.
    const int count = std::max<int>(header.counts[category - 1], 0);
    for (int k = 0; k < count; ++k) {
      const int32_t at =
          display::PanelDefRecordPosition(header, category, k, display::kPanelDefRecordBytes, size);
      if (at < 0) return;
      display::PanelDefRecord r;
      display::PanelDefRecordDecode(bytes.data() + at, r);
      visit(r);
    }
  };
  records(display::kDefNumberFields, [&](const display::PanelDefRecord& r) {
    // Widened to int before abs, because the magnitude of -32768 does not fit a short.
    const int index = std::abs(static_cast<int>(r.index));
    // The index comes from the file and is used as a subscript below, so a record outside the
    // symbol table is passed over while the others still count.
    if (index < 1 || index > kDialogNumberSymbols) return;
    // The slot follows the item's index, not the record's place in the file; of two records with
    // the same index, the later one gives the symbol.
    Enter(b.symbols.numbers[index], SymbolOf(r));
    b.symbols.numberLast = static_cast<int16_t>(std::max<int>(b.symbols.numberLast, index));
  });
  for (int g = 1; g <= kDialogFlagSymbols; ++g) {
    // Each flag group has a category of its own, numbered consecutively: group 3 is read from
    // kDefFirstChoice + 2.
    records(display::kDefFirstChoice + g - 1, [&](const display::PanelDefRecord& r) {
      const int16_t magnitude = static_cast<int16_t>(std::abs(static_cast<int>(r.index)));
      // All buttons of a group write to one slot, so the last record decides the group's symbol,
      // even when its own is blank.
      Enter(b.symbols.flags[g], SymbolOf(r));
      b.symbols.flagLast = static_cast<int16_t>(std::max(static_cast<int>(b.symbols.flagLast), g));
      b.symbols.flagValueMax[g] = std::max(b.symbols.flagValueMax[g], magnitude);
      // A negative index marks a button that ends the dialog. Indices 1, 2 and -3 in group 4 give
      // a largest value of 3 and the ending (4, 3).
      if (r.index < 0) b.endings.emplace_back(static_cast<int16_t>(g), magnitude);
    });
  }
  return true;
}

// Does nothing unless a macro is on. Items without a symbol are skipped, so only named variables
// are set, while texts go by field number and need no symbol.
void UserDialogValuesHand(const UserDialogSymbols& symbols, const UserDialogValues& v) {
  if (!PaneOpen()) return;
  // Symbols are counted from 1 and values from 0, and the two limits keep both arrays in range
  // should their sizes ever differ.
  for (int n = 1; n <= kDialogNumberSymbols && n <= kDialogNumbers; ++n) {
    const std::string name = Trimmed(symbols.numbers[n], kSymbolInText);
    if (!name.empty())
      MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), v.numbers[n - 1]);
  }
  for (int g = 1; g <= kDialogFlagSymbols; ++g) {
    const std::string name = Trimmed(symbols.flags[g], kSymbolInText);
    if (!name.empty())
      MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()),
                     static_cast<float>(v.flags[g - 1]));
  }
  for (int n = 1; n <= kTextSlotsHanded; ++n) {
    std::string text(v.texts[n - 1], strnlen(v.texts[n - 1], kDialogTextBytes));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // An empty field is not sent, so it does not clear the text slot of its number.
    if (text.empty()) continue;
    MacroTextTable(kSlotSetWhole, static_cast<int16_t>(n), 0, text);
  }
}

// Shows the dialog again and again until a positive answer, Escape or -3 ends it, handing over and
// saving the values after each other round. The return value is 0 in every case, so a caller
// cannot tell a failed start from a finished dialog.
int16_t UserDialogRun(const char* name) {
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  const std::string folder = UserDialogFolder();
  UserDialogBinding binding;
  if (name == nullptr || !UserDialogBindingRead(folder, name, binding)) {
    // The panel reader tells the user which file it could not open.
    display::PanelDefOpen(folder.c_str(), name != nullptr ? name : "");
    store::PanelDefModeSet(store::kPanelDefNormal);
    return 0;
  }
  // Without an ending button the dialog would offer no button to leave by, so it is refused with a
  // message before it is shown.
  if (binding.endings.empty()) {
    KeyBox("mdlgrun1");
    store::PanelDefModeSet(store::kPanelDefNormal);
    return 0;
  }
  UserDialogValues v;
  // The answer is not needed: a dialog with no value file yet starts from zeros and blanks.
  UserDialogValuesRead(folder, name, v);
  // These limits must match the arrays of ShownValues, which the panel fills.
  display::PanelCapacity capacity;
  capacity.texts = kDialogTexts;
  capacity.numbers = kDialogNumbers;
  capacity.choices = kDialogFlagSymbols;
  for (;;) {
    // Built anew from v in each round, so an ending state that FromShown cleared is not shown
    // again.
    ShownValues shown;
    ToShown(v, shown);
    // The dialog's own input is not recorded into the macro.
    const int16_t macroMode = store::MacroState().mode;
    store::MacroState().mode = 0;
    const int16_t answer =
        display::PanelDialogRunFrom(folder.c_str(), name, kDialogPlaced, 1, shown.texts, 2,
                                    shown.numbers, 2, shown.choices, capacity);
    // The mode has to be back before the values are handed over, because UserDialogValuesHand
    // tests it and would otherwise do nothing.
    store::MacroState().mode = macroMode;
    // This answer leaves before anything is read back, so the variables and the value file keep
    // what the last full round gave them.
    if (answer == -3) break;
    FromShown(shown, binding, v);
    // The mode is tested again after the panel has run; if it is no longer that of user dialogs,
    // the values are still saved but not handed over.
    if (store::PanelDefMode() == store::kPanelDefUserDialog)
      UserDialogValuesHand(binding.symbols, v);
    UserDialogValuesWrite(folder, name, v);
    // Escape leaves too, so that a dialog whose ending buttons cannot be
    // reached never holds the program.
    if (answer > 0 || display::PanelDialogEndedByEscape()) break;
  }
  store::PanelDefModeSet(store::kPanelDefNormal);
  return 0;
}

// Sets the macro's variables and texts from the kept values without showing the dialog. Returns 1
// when the definition cannot be read, else 0; a missing value file is no failure and hands over
// zeros.
int16_t UserDialogValuesBind(const char* name) {
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  const std::string folder = UserDialogFolder();
  UserDialogBinding binding;
  if (name == nullptr || !UserDialogBindingRead(folder, name, binding)) {
    display::PanelDefOpen(folder.c_str(), name != nullptr ? name : "");
    store::PanelDefModeSet(store::kPanelDefNormal);
    return 1;
  }
  UserDialogValues v;
  UserDialogValuesRead(folder, name, v);
  // Each group with an ending button goes to the macro as 0, whatever state was kept. Only this
  // copy changes; the file is not written.
  for (const auto& [group, value] : binding.endings) v.flags[group - 1] = 0;
  UserDialogValuesHand(binding.symbols, v);
  store::PanelDefModeSet(store::kPanelDefNormal);
  return 0;
}

}  // namespace macros

namespace macros {

namespace {

// The record kinds the thumbnail draws. A record of another kind draws nothing but still sets the
// starting corner, colour and style for the next one.
constexpr int16_t kLineCode = 2;
constexpr int16_t kFillCode = 11;
constexpr int16_t kShadowCode = 12;
constexpr int16_t kFilledShadowCode = 13;
constexpr int16_t kBevelCode = 14;
constexpr int16_t kButtonCode = 15;
constexpr int kPaletteShift = 8;
// Compared after the shift of 8, so a stored colour of 93 or more counts as outline.
constexpr int kOutlinePaletteFirst = 101;  // outline parts are not drawn
constexpr int16_t kDottedStyle = 2;
constexpr int16_t kCustomColour = -99;
constexpr int16_t kFrameColour = 8;
// The box kinds of ScreenShadowBox: the shadow alone, the box filled too.
constexpr int16_t kShadowOnly = 2;
constexpr int16_t kShadowFilled = 1;
// A white line would vanish on the light backdrop: where the screen beside
// its corner is not the window's background, it is drawn black.
constexpr int16_t kWhiteLine = 15;
constexpr int16_t kBlackLine = 0;
constexpr int16_t kSampleLeft = 10;
constexpr int16_t kSampleUp = 7;

// Whether the window's pixel at (x, y) is other than its background colour.
bool OffBackground(int16_t x, int16_t y) {
  const platform::ui::Hwnd window = store::ScreenWindow();
  // With no window or device context there is nothing to sample, and the answer false leaves a
  // white line white.
  if (window == 0) return false;
  const platform::ui::Hdc dc = platform::ui::WindowDcGet(window);
  if (dc == 0) return false;
  const platform::ui::ColorRef under = platform::ui::PixelGet(dc, x, y);
  platform::ui::WindowDcRelease(window, dc);
  return under != display::PaletteColour(0);
}

// The colour a line of palette colour `c` from (x1, y1) to (x2, y2) is drawn in.
int16_t LineColour(int16_t c, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (c != kWhiteLine) return c;
  const int16_t x = static_cast<int16_t>(std::min(x1, x2) - kSampleLeft);
  const int16_t y = static_cast<int16_t>(std::min(y1, y2) - kSampleUp);
  return OffBackground(x, y) ? kBlackLine : c;
}

}  // namespace

// Takes the smaller of the two ratios so the picture keeps its proportions, leaves a margin of 5
// percent, and pairs the centres of both rectangles. A 200 by 100 drawing in a 100 by 100 cell has
// ratios 0.5 and 1, which gives a scale of 0.475 and a picture 95 wide.
ThumbnailFit ThumbnailFitSet(float left, float top, float right, float bottom, float sourceLeft,
                             float sourceTop, float sourceRight, float sourceBottom) {
  ThumbnailFit f;
  // A drawing that is a single straight line has no width or no height; counting it as 1 avoids a
  // division by zero.
  const float sw = std::max(std::fabs(sourceRight - sourceLeft), 1.0f);
  const float sh = std::max(std::fabs(sourceBottom - sourceTop), 1.0f);
  f.scale = 0.95f * std::min(std::fabs(right - left) / sw, std::fabs(bottom - top) / sh);
  f.sourceX = (sourceLeft + sourceRight) / 2;
  f.sourceY = (sourceTop + sourceBottom) / 2;
  f.targetX = (left + right) / 2;
  f.targetY = (top + bottom) / 2;
  return f;
}

// Measures from the source centre, scales, then adds the target centre, cutting the fraction off.
// With scale 0.475 and centres 100 and 50, x = 200 gives 97.5 and so pixel 97.
void ThumbnailPointMap(const ThumbnailFit& f, float x, float y, int16_t& px, int16_t& py) {
  px = static_cast<int16_t>(std::trunc((x - f.sourceX) * f.scale + f.targetX));
  py = static_cast<int16_t>(std::trunc((y - f.sourceY) * f.scale + f.targetY));
}

// Returns 1 only when the file is missing or too short for its header; a drawing with no visible
// lines returns 0 with the title set and nothing drawn.
int16_t UserDialogThumbnailDraw(int16_t shade, const std::string& folder, const std::string& name,
                                int16_t left, int16_t top, int16_t right, int16_t bottom,
                                char* title, int16_t* titleLength) {
  const std::vector<uint8_t> bytes = FileBytes(folder, name);
  if (bytes.size() < static_cast<size_t>(display::kPanelDefPage + display::kPanelDefHeaderBytes))
    return 1;
  display::PanelDefHeader header;
  display::PanelDefHeaderDecode(bytes.data() + display::kPanelDefPage, header);
  const int32_t size = static_cast<int32_t>(bytes.size());
  if (title != nullptr && titleLength != nullptr) {
    // Cleared first, so a file without a dialog record gives an empty title and not the one of the
    // previous thumbnail. The caller's buffer needs kPanelDefTextBytes + 1 characters, since the
    // zero goes after the longest text.
    title[0] = '\0';
    *titleLength = 0;
    const int32_t at = display::PanelDefRecordPosition(header, display::kDefDialog, 0,
                                                       display::kPanelDefRecordBytes, size);
    if (at >= 0 && header.counts[display::kDefDialog - 1] > 0) {
      display::PanelDefRecord r;
      display::PanelDefRecordDecode(bytes.data() + at, r);
      const int16_t n = std::clamp<int16_t>(r.textLength, 0, display::kPanelDefTextBytes);
      std::memcpy(title, r.text, static_cast<size_t>(n));
      title[n] = '\0';
      *titleLength = n;
    }
  }
  std::vector<display::PanelDefLine> lines;
  for (int k = 0;; ++k) {
    const int32_t at = display::PanelDefRecordPosition(header, display::kPanelDefLineCategory, k,
                                                       display::kPanelDefLineBytes, size);
    if (at < 0) break;
    display::PanelDefLine l;
    display::PanelDefLineDecode(bytes.data() + at, l);
    // A record of kind 0 ends the list, as does a position outside the file.
    if (l.kind == 0) break;
    lines.push_back(l);
  }
  auto outline = [](const display::PanelDefLine& l) {
    return l.colourA + kPaletteShift >= kOutlinePaletteFirst;
  };
  // The limits start reversed so that the first visible point sets all four. If they are still
  // reversed after the loop, there was no such point.
  float x0 = 9999, y0 = 9999, x1 = -9999, y1 = -9999;
  for (const display::PanelDefLine& l : lines) {
    if (outline(l)) continue;
    x0 = std::min<float>(x0, l.x);
    y0 = std::min<float>(y0, l.y);
    x1 = std::max<float>(x1, l.x);
    y1 = std::max<float>(y1, l.y);
  }
  if (x0 > x1) return 0;
  const ThumbnailFit fit = ThumbnailFitSet(left, top, right, bottom, x0, y0, x1, y1);
  int16_t b[4];
  ThumbnailPointMap(fit, x0, y0, b[0], b[1]);
  ThumbnailPointMap(fit, x1, y1, b[2], b[3]);
  const float dim = shade == 1 ? 0.8f : 0.98f;
  // The custom colour must be set before the fill that uses it. Shade 1 darkens it: 223, 227 and
  // 235 times 0.8 give 178, 181 and 188.
  display::PaletteCustomSet(static_cast<int16_t>(223 * dim), static_cast<int16_t>(227 * dim),
                            static_cast<int16_t>(235 * dim));
  display::ScreenRectFill(b[0], b[1], b[2], b[3], kCustomColour);
  display::ScreenRectFrame(b[0], b[1], b[2], b[3], kFrameColour);
  // Each record gives only one point; its shape runs from the point before it. Position, colour
  // and style are therefore carried from record to record, starting at the top left corner of the
  // drawing.
  int16_t px = b[0], py = b[1], colour = 0, style = 0;
  for (const display::PanelDefLine& l : lines) {
    // Skipped before the carried values change, so an outline record does not move the starting
    // corner of the next shape.
    if (outline(l)) continue;
    int16_t x = 0, y = 0;
    ThumbnailPointMap(fit, l.x, l.y, x, y);
    const int16_t c = static_cast<int16_t>(l.colourA + kPaletteShift);
    switch (l.kind) {
      case kLineCode:
        // The pen style is a 16-bit pattern: 0x9999 does not fit a signed short, so its negative
        // equivalent is given, and -1 has all bits set for a solid line.
        display::ScreenPenStyleSet(l.colourB == kDottedStyle ? int16_t{0x9999 - 0x10000}
                                                             : int16_t{-1});
        display::ScreenLineDraw(px, py, x, y, LineColour(c, px, py, x, y));
        // Set back to solid so that later drawing does not become dotted.
        display::ScreenPenStyleSet(-1);
        break;
      // The fill takes the colour of the previous record, not its own: after a point at (10, 10)
      // with colour 7, a fill record at (50, 30) paints between those two corners in palette
      // colour 15.
      case kFillCode: display::ScreenRectFill(px, py, x, y, colour); break;
      case kShadowCode:
      case kFilledShadowCode:
        // A shadow box needs values from both corners: style and colour come from the first, and
        // the second adds its own colourB and colour.
        display::ScreenShadowBox(l.kind == kShadowCode ? kShadowOnly : kShadowFilled, px, py, x, y,
                                 style, l.colourB, colour, c);
        break;
      case kBevelCode: display::ScreenBevelDraw(px, py, x, y, l.colourB, 15, 8, colour); break;
      case kButtonCode: display::ScreenButtonBox(0, px, py, x, y, colour); break;
      default: break;
    }
    px = x;
    py = y;
    colour = c;
    style = l.colourB;
  }
  return 0;
}

}  // namespace macros
