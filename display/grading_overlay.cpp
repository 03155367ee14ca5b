// What grading draws over work file 1 in place of the notch and seam-allowance marks while grading
// correction or its check runs.
#include "display/grading_overlay.h"

#include <utility>

namespace display {

namespace {
GradingOverlayServices& Registered() {
  static GradingOverlayServices services;
  return services;
}
}  // namespace

void GradingOverlayServicesSet(GradingOverlayServices services) {
  Registered() = std::move(services);
}

int16_t GradingDisplayState() { return Registered().state ? Registered().state() : int16_t{0}; }

void GradedVariantDraw() {
  if (Registered().variantDraw) Registered().variantDraw();
}

void GradingDuplicateMarkDraw(int16_t highlight) {
  if (Registered().duplicateDraw) Registered().duplicateDraw(highlight);
}

void GradingStatusPanelRedraw() {
  if (Registered().statusPanelRedraw) Registered().statusPanelRedraw();
}

}  // namespace display
