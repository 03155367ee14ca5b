// What grading draws over work file 1 in place of the notch and
// seam-allowance marks while grading correction or its check runs.
#pragma once

#include <cstdint>
#include <functional>

namespace display {

// The grading display state: 1 while grading correction shows the copies
// of every size, 2 while the duplicate-point and sewing check shows its
// findings, else 0; and the two drawings. Without a registration the state
// is 0 and nothing is drawn.
struct GradingOverlayServices {
  std::function<int16_t()> state;
  std::function<void()> variantDraw;
  std::function<void(int16_t highlight)> duplicateDraw;
  // The status panel of the check drawn again over a window drawn afresh.
  std::function<void()> statusPanelRedraw;
};
void GradingOverlayServicesSet(GradingOverlayServices services);
int16_t GradingDisplayState();
void GradedVariantDraw();
void GradingDuplicateMarkDraw(int16_t highlight);
void GradingStatusPanelRedraw();

}  // namespace display
