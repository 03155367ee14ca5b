// The in-window panels as the sleeve tool's screens build and wait on them.
#include "sleeve/sleeve_panels.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/value_codes.h"
#include "store/values/value_lists.h"

namespace sleeve {

// Lays out panels and waits for their answers through the display layer, which holds the panels
// themselves, so these functions share state only there. A position and style are set just before
// the item they apply to. Fields and buttons take two steps: cells are added to a panel, then a
// define call gives that panel its behaviour. StageScreenAnswer ties building, waiting and
// redrawing into one loop.
void PanelCellAdd(int16_t panel, int16_t row, int16_t column, int16_t width,
                  const std::string& text, int16_t style) {
  display::PanelLayoutSet(row, column, 0, style, 15, 7);
  display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

bool PanelAnswerWait(int16_t& panel, int16_t& item) {
  panel = item = 0;
  const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
  // An empty value is not tested for a command. Code 4 only asks; code 2 below carries the command
  // out.
  const bool command = !store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0;
  if (command) {
    display::ValueCommandCode(2, value);
    // Cleared so that a false return leaves no panel or item behind.
    panel = item = 0;
  }
  display::ValueCommandCode(0);
  return !command;
}

bool StageScreenAnswer(bool wait, bool& up, const std::function<void()>& build,
                       const std::function<void()>& redraw, int16_t& panel, int16_t& item) {
  for (;;) {
    build();
    // Laid out only: one build, and up, panel and item keep the caller's values.
    if (!wait) {
      display::PanelInputActiveSet(false);
      return false;
    }
    up = true;
    if (PanelAnswerWait(panel, item)) return true;
    redraw();
  }
}

void PanelDialogPlace(const char* title, int16_t columns, int16_t rows) {
  constexpr int16_t kCellPixels = 12, kRowPixels = 26;
  display::PanelsReset(display::kPanelsNewDialog);
  // 40 columns by 10 rows give 480 by 260 pixels.
  display::PanelPlace(1, 0, 0, static_cast<int16_t>(columns * kCellPixels),
                      static_cast<int16_t>(rows * kRowPixels), title,
                      static_cast<int16_t>(strlen(title)), 2, 2);
}

void PanelButtonsDefine(int16_t panel) {
  int16_t none = 0;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &none);
}

void PanelDropList(int16_t panel, int16_t row, int16_t column, int16_t width,
                   const std::vector<const char*>& lines) {
  std::string list;
  for (const char* line : lines) {
    std::string t = line;
    // Pads or cuts to exactly width characters, so entry k starts at k x width in the joined
    // string: at width 8, "Front" gets three spaces.
    t.resize(static_cast<size_t>(width), ' ');
    list += t;
  }
  int16_t none = 0;
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  display::PanelDropListDefine(panel, display::kDropListReport, static_cast<int16_t>(lines.size()),
                               width, list.c_str(), &none);
}

void PanelNumberRow(int16_t panel, int16_t row, const std::vector<int16_t>& columns, int16_t width,
                    const float* values) {
  for (const int16_t column : columns) PanelCellAdd(panel, row, column, width, " ");
  display::PanelNumbersDefine(panel, -1, width, values);
}

int PanelNumbersRead(int16_t panel, float* values, int n) {
  float read[16] = {};
  int16_t count = 0, changed = 0;
  // The buffer holds 16 numbers, so a larger n is refused before reading.
  if (n > 16 || display::PanelValuesGet(panel, read, &count, &changed) != 0) return 0;
  const int got = count < n ? count : n;
  // All numbers are checked before the first is copied, so a return of 0 leaves values untouched.
  for (int i = 0; i < got; ++i)
    if (!std::isfinite(read[i])) return 0;
  for (int i = 0; i < got; ++i) values[i] = read[i];
  return got;
}

std::string PanelNumberText(float v) {
  char text[48] = {};
  // Six is a minimum: 12.5 gives " 12.50", but 1234.5 gives seven characters.
  std::snprintf(text, sizeof text, "%6.2f", static_cast<double>(v));
  return text;
}

}  // namespace sleeve
