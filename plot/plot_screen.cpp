// The plot layout screen.
#include "plot/plot_screen.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "messages/message_text.h"
#include "plot/plot_settings.h"
#include "plot/layout/plot_work.h"
#include "store/environment/environment_settings.h"

namespace plot {

namespace {

// Works out the plot layout's page size, limits and checks paper size and scale, and composes the
// counter line of the screen. The size functions share the plot settings block and also write to
// it, so a call can change the stored paper size. The counter reads the page lists and the plot
// work file instead.
bool OneOf(int16_t m, std::initializer_list<int16_t> models) {
  for (int16_t x : models)
    if (x == m) return true;
  return false;
}

}  // namespace

void PlotPageSize(int16_t mode, float& width, float& height) {
  const float u = store::UnitScale();
  PlotSettingsBlock& b = PlotSettings().block;
  const int16_t kind = b.shorts[kShortPaperKind];
  const int16_t model = b.shorts[kShortModel];
  const bool turned = b.shorts[kShortOrientation] == 2;
  // These are references into the settings: the standard sheet chosen below stays stored there
  // after the call.
  float& sheetWidth = b.reals[kRealPaperWidth];
  float& sheetLength = b.reals[kRealPaperLength];
  // The standard cut sheets of the printer kinds.
  if (kind >= 5 && kind <= 7) {
    static constexpr float kSheets[3][2] = {{29.7f, 42}, {21, 29.7f}, {25.2f, 36.4f}};
    sheetWidth = kSheets[kind - 5][0] * u;
    sheetLength = kSheets[kind - 5][1] * u;
  }
  if (kind == 1 || kind == 2) {
    // Fixed sheets in tenths of a centimetre.
    const float w = kind == 1 ? 811 : 564, h = kind == 1 ? 1139 : 791;
    width = (turned ? h : w) * u / 10;
    height = (turned ? w : h) * u / 10;
    return;
  }
  float w = sheetWidth, h = sheetLength;
  if (OneOf(model, {7, 8, 13})) {
    // These models take the length as the width, so the turned orientation brings the stored order
    // back.
    w = sheetLength;
    h = sheetWidth;
    if (turned) std::swap(w, h);
  } else if (OneOf(model, {3, 4, 5, 6, 10, 11, 14, 15, 19, 20, 23, 24, 25, 26, 28, 31, 32})) {
    if (turned) std::swap(w, h);
  } else if (OneOf(model, {22, 27, 29})) {
    // Width by length as they stand.
  } else if (OneOf(model, {18, 30, 33, 34})) {
    if (turned && mode != kPageSizeNarrowMargins) std::swap(w, h);
  } else {
    // The other models lose a margin, and the larger one goes with the sheet length. A sheet of
    // 29.7 by 42 at unit scale 1 leaves 28.2 by 39, turned 39 by 28.2; model 16 in the narrow mode
    // leaves 28.5 by 40.8.
    const bool narrow = model == 16 && mode == kPageSizeNarrowMargins;
    const float a = narrow ? 1.2f : 1.5f, bm = narrow ? 1.2f : 3.0f;
    if (turned) {
      w = sheetLength - u * bm;
      h = sheetWidth - u * a;
    } else {
      w = sheetWidth - u * a;
      h = sheetLength - u * bm;
    }
  }
  width = w;
  height = h;
}

bool PlotSheetClamp() {
  PlotSettingsState& s = PlotSettings();
  const int16_t kind = s.block.shorts[kShortPaperKind];
  // Only kinds 3 and 4 are held to the largest area; the stored sizes of other kinds stay as they
  // are.
  if (kind != 3 && kind != 4) return false;
  bool clamped = false;
  for (int i = 0; i < 2; ++i) {
    // The second pass takes the real that follows the width, so the order of the reals matters
    // here.
    float& v = s.block.reals[kRealPaperWidth + i];
    if (v > s.maxArea[i]) {
      v = s.maxArea[i];
      clamped = true;
    }
  }
  return clamped;
}

bool PlotScaleAcceptable(float scale) {
  // Both limits are themselves accepted; NaN and infinity are not.
  return std::isfinite(scale) && scale >= 0.01f && scale <= 100.0f;
}

std::string PlotCounterText() {
  int lastUsed = 0, placed = 0;
  for (int16_t page = 1; page <= kPlotPages; ++page) {
    int16_t count = 0;
    PlotPageEntry e;
    if (PlotPageListAccess(kPageCount, page, count, e) != 0) continue;
    placed += count;
    // This is the highest page with an entry, not the number of pages in use: 3 entries on page 1
    // and 2 on page 4 give 4, with 5 placed.
    if (count > 0) lastUsed = page;
  }
  int16_t group = 0, shown = 0;
  PlotWorkItem w;
  PlotWorkFileAccess(kWorkShownTotal, group, shown, w);
  constexpr int kWidth = 40;
  char raw[2 * kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, "plwcnt1", raw, kWidth, 2);
  // A line that fills its 40 bytes has no terminator, so its length is bounded.
  const std::string first(raw, strnlen(raw, kWidth));
  const std::string second(raw + kWidth, strnlen(raw + kWidth, kWidth));
  char numbers[3][8];
  messages::MessageFormat(numbers[0], sizeof numbers[0], "%2d", "d", lastUsed);
  messages::MessageFormat(numbers[1], sizeof numbers[1], "%3d", "d", placed);
  messages::MessageFormat(numbers[2], sizeof numbers[2], "%3d", "d", static_cast<int>(shown));
  // With last page 4, 5 placed and 12 shown, the numbers become " 4", "  5" and " 12", and the
  // line ends in "  5 / 12 )".
  return first + numbers[0] + second + numbers[1] + " /" + numbers[2] + " )";
}

}  // namespace plot
