// What the variable tools' in-window screens share.
#include "macros/variables/var_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/input/input_state.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/value_codes.h"
#include "messages/message_text.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"

namespace macros {

namespace {

// Builds the variable tools' dialogs from display panels and reads their answers back. A caller
// starts a screen, appends labels, items and number fields, defines each panel once its items are
// in, and then waits. When VarScreenWait returns false the caller has to build the screen again
// from its own values; otherwise it reads the fields and finally calls VarScreenEnd. Positions are
// given in character cells and multiplied by the cell size here, and the value 9999 stands for an
// empty number field.
constexpr int16_t kCellWidth = 12, kCellHeight = 26;
constexpr int16_t kScreenSlot = 1;

// Carries a float through an integer argument by its bit pattern, not its rounded value. Copying
// the bytes avoids the aliasing rules that a pointer cast would break.
int32_t Bits(float v) {
  int32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

// The result has exactly max(least, 12) entries whatever the message holds, so callers may index
// the first twelve without checking the size.
std::vector<std::string> VarLines(int16_t category, const char* key, int width, int least) {
  const int most = std::max(least, 12);
  // Zero filled, so lines the message call leaves untouched come back as empty strings.
  std::vector<char> buffer(static_cast<size_t>(width) * static_cast<size_t>(most), '\0');
  messages::MessageLinesGet(category, key, buffer.data(), width, most);
  std::vector<std::string> out;
  for (int k = 0; k < most; ++k) {
    const char* line = buffer.data() + static_cast<size_t>(k) * static_cast<size_t>(width);
    // A line that fills its whole width has no terminator; the length limit stops it from running
    // into the next one.
    std::string s(line, strnlen(line, static_cast<size_t>(width)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
  }
  return out;
}

std::vector<std::string> VarTexts(const char* key, int width) {
  return VarLines(messages::kCategoryViews, key, width);
}

std::string VarText(const char* key, int line, int width) {
  const std::vector<std::string> lines = VarTexts(key, width);
  return line >= 1 && line <= static_cast<int>(lines.size()) ? lines[line - 1] : std::string();
}

// Resetting first drops the panels of the previous turn, so this can be called again on each pass
// of a wait loop. Eight rows by 30 columns give a dialog 360 wide and 208 high.
void VarScreenStart(int16_t rows, int16_t columns, const std::string& title, int16_t hAlign,
                    int16_t vAlign) {
  display::PanelsReset(display::kPanelsNewDialog);
  display::PanelPlace(kScreenSlot, 0, 0, static_cast<int16_t>(columns * kCellWidth),
                      static_cast<int16_t>(rows * kCellHeight), title.c_str(),
                      static_cast<int16_t>(title.size()), hAlign, vAlign);
}

void VarScreenLabel(int16_t labels, int16_t row, int16_t column, const std::string& text,
                    int16_t colour) {
  if (text.empty()) return;
  display::PanelLayoutSet(row, column, 0, 0, 0, colour);
  display::PanelItemAdd(display::kItemAppend, labels, 0, 0, 0, static_cast<int16_t>(text.size()),
                        text.c_str(), static_cast<int16_t>(text.size()));
}

void VarScreenLabelsEnd(int16_t labels) {
  display::PanelChoicesDefine(labels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

void VarScreenItems(int16_t panel, int16_t kind, int16_t row, int16_t column, int16_t step,
                    int16_t width, const std::vector<std::string>& texts,
                    const std::vector<int16_t>& states) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const std::string& t : texts) {
    // An empty text still takes an item, drawn as one blank, so item numbers keep matching
    // positions in texts.
    const std::string shown = t.empty() ? std::string(" ") : t;
    display::PanelItemAdd(display::kItemAppend, panel, 0, 0, 0, width, shown.c_str(),
                          static_cast<int16_t>(shown.size()));
  }
  // No length goes with the states pointer, so a non-empty vector needs one entry for each item of
  // the panel.
  display::PanelChoicesDefine(panel, kind, -1, 0, nullptr,
                              states.empty() ? nullptr : states.data());
}

void VarScreenItem(int16_t panel, int16_t row, int16_t column, int16_t width,
                   const std::string& text, int16_t style) {
  display::PanelLayoutSet(row, column, 0, style, 15, 7);
  const std::string shown = text.empty() ? std::string(" ") : text;
  display::PanelItemAdd(display::kItemAppend, panel, 0, 0, 0, width, shown.c_str(),
                        static_cast<int16_t>(shown.size()));
}

// Call it after the last VarScreenItem of the panel, whose items it turns into one group of the
// given kind.
void VarScreenPanelEnd(int16_t panel, int16_t kind, const std::vector<int16_t>& states) {
  display::PanelChoicesDefine(panel, kind, -1, 0, nullptr,
                              states.empty() ? nullptr : states.data());
}

void VarScreenNumbers(int16_t panel, int16_t row, int16_t column, int16_t step, int16_t width,
                      const std::vector<float>& values) {
  // The column is advanced here rather than by the layout's step: three values from column 21 with
  // step 7 stand at 21, 28 and 35.
  int16_t at = column;
  for (const float v : values) {
    display::PanelLayoutSet(row, at, 0, 2, 15, 7);
    // A field without a value is drawn empty, not left out.
    const std::string text = VarNumberText(v);
    const char* shown = text.empty() ? " " : text.c_str();
    const auto length = static_cast<int16_t>(text.empty() ? 1 : text.size());
    display::PanelItemAdd(display::kItemAppend, panel, 0, 0, Bits(v), width, shown, length);
    at = static_cast<int16_t>(at + step);
  }
  display::PanelNumbersDefine(panel, -1, width, nullptr);
}

// Asks twice, first without a buffer to learn the count, then for the values. The result keeps the
// size of kept: missing fields leave their old value and surplus ones are ignored, so a caller
// passing one value can take element 0.
std::vector<float> VarScreenNumbersRead(int16_t panel, std::vector<float> kept) {
  int16_t count = 0, changed = 0;
  display::PanelValuesGet(panel, nullptr, &count, &changed);
  if (count <= 0) return kept;
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  display::PanelValuesGet(panel, values.data(), &count, &changed);
  for (size_t i = 0; i < kept.size() && i < values.size(); ++i) kept[i] = values[i];
  return kept;
}

std::string VarScreenTextRead(int16_t panel, int width, const std::string& kept) {
  char text[display::kPanelTextMax + 1] = {};
  int16_t count = 0, changed = 0;
  // A failed read or an empty count gives the old text back, whereas a field holding just blanks
  // comes back as an empty string.
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count < 1) return kept;
  std::string s(text, strnlen(text, static_cast<size_t>(std::min(width, display::kPanelTextMax))));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<int16_t> VarScreenStatesRead(int16_t panel, std::vector<int16_t> kept) {
  int16_t count = 0, changed = 0;
  display::PanelValuesGet(panel, nullptr, &count, &changed);
  if (count <= 0) return kept;
  std::vector<int16_t> states(static_cast<size_t>(std::max<int16_t>(count, 1)), 0);
  display::PanelValuesGet(panel, states.data(), &count, &changed);
  for (size_t i = 0; i < kept.size() && i < states.size(); ++i) kept[i] = states[i];
  return kept;
}

// The command codes bracket the wait: 1 before it, 2 with the value if a command came in, 0
// afterwards. An empty value means that panel and item hold a real answer for the caller.
bool VarScreenWait(int16_t* panel, int16_t* item) {
  display::ValueCommandCode(1);
  const store::ValueHandle value = display::PanelsWait(kScreenSlot, panel, item);
  // A command given while the screen waits is carried out; the screen is
  // shown again.
  if (!store::ValueIsEmpty(value)) display::ValueCommandCode(2, value);
  display::ValueCommandCode(0);
  // No field stays in edit once the wait is over.
  display::PanelFocusFieldSet(0, 0);
  display::PanelEntryFieldSet(0, 0);
  return store::ValueIsEmpty(value);
}

void VarScreenEnd() {
  display::PanelsReset(display::kPanelsNewDialog);
  // The drawing origin goes back to the window's corner for what follows
  // (picks and points on the views).
  // No dialog holds the input any more: clicks reach the views again.
  display::PanelInputActiveSet(false);
  int16_t zero[2] = {0, 0};
  display::PanelOrigin(display::kOriginSet, zero);
  // The event that ended the wait is spent, and so is the key the closing
  // field box passes back to the window: the input steps that follow (the
  // picks of a run) start from idle input.
  store::WaitPump(0);
  // Cleared after the pump, so that whatever it leaves in the input state goes as well.
  display::InputState& in = display::InputStateCurrent();
  in.eventCode = 0;
  in.keyClass = 0;
  in.keyCode = 0;
  in.typed = 0;
}

// Panel 0 is needed in both cases, so the wheel and field answers, which are negative panel
// numbers, do not end a dialog.
bool VarScreenLeft(int16_t panel, int16_t item) {
  return (panel == 0 && item == 0) || (panel == 0 && display::PanelsWaitEscaped(panel, item));
}

std::string VarNumberText(float v) { return VarUndefined(v) ? std::string() : VarValueText(v); }

// Three decimals guarantee a point, so trimming zeros cannot reach the whole part: 12.500 gives
// 12.5 and 100.000 gives 100. A tiny negative such as -0.0001 prints as -0.000, shrinks to -0 and
// is returned as 0.
std::string VarValueText(float v) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? std::string("0") : s;
}

// Neighbouring floats near 9999 lie about 0.001 apart, so in effect this matches just the exact
// marker value. A NaN compares false and counts as defined.
bool VarUndefined(float v) { return std::fabs(v - 9999.0f) < 0.0001f; }

}  // namespace macros
