// What grading hands to the modules below it at start-up.
#include "grading/handlers_register.h"

#include <algorithm>

#include "display/grading_overlay.h"
#include "display/input/operation_services.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/points/coord_points.h"
#include "grading/checks/grading_check.h"
#include "grading/run/grading_correction.h"
#include "grading/points/grading_marks.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/checks/grading_status.h"

namespace grading {

// Connects the display, the contour tracer and the formula language to grading through callbacks,
// and loads the grading settings at start-up. Switching off puts empty services in their place.
// The label callbacks capture nothing and read the shared settings when called, so a changed
// level, detail or colour counts without registering again.
void HandlersRegister(bool on) {
  CheckSheetLookupRegister(on);
  // The contour tracer rejects a candidate that runs along the last
  // segment by the overlap test of elements.
  geometry::ContourOverlapMeasureSet(on ? GradingContourOverlap
                                        : geometry::ContourOverlapMeasure{});
  if (!on) {
    display::GradingLabelServicesSet({});
    display::GradingOverlayServicesSet({});
    display::CoordMarksServicesSet({});
    return;
  }
  display::GradingLabelServices s;
  // Level 2 draws as level 1: the labels read the level as on or off.
  s.cutDisplay = [] { return GradingSettingsCurrent().level != 0 ? int16_t{1} : int16_t{0}; };
  s.diffDisplayOption = [] { return GradingSettingsCurrent().detail; };
  s.diffRow = [](int16_t labelKind, const float* values, float* difference) {
    const int rows = GradingAreaClass(labelKind) ? 2 : 1;
    // The table writes only the sizes in use, and nothing at all when it refuses the base size.
    // The plain values are laid down first and stand wherever it does not write.
    std::copy(values, values + rows * kGradingSizes, difference);
    // Casting const away works because kDiffToDisplay only reads values; kDiffToValues would write
    // to them.
    SizeDifferenceTable(kDiffToDisplay, labelKind, const_cast<float*>(values), difference);
  };
  s.formulaValues = [](display::ValueLabel& label) { GradingFormulaValuesCompute(label); };
  s.sizeColour = [](int16_t size) { return SizeColourOf(size); };
  display::GradingLabelServicesSet(std::move(s));
  display::GradingOverlayServices overlay;
  overlay.state = [] { return GradingCorrectionMode(); };
  overlay.variantDraw = [] { GradedVariantOverlayDraw(); };
  overlay.duplicateDraw = [](int16_t highlight) { GradingFindingMarkDraw(highlight); };
  overlay.statusPanelRedraw = [] { GradingStatusDisplay(kStatusWindowDrawn); };
  display::GradingOverlayServicesSet(std::move(overlay));
  display::CoordMarksServicesSet({[] { CoordPointMarkDraw(0, -1); }});
}

// The table's load mode returns before it uses the arrays, so null is enough here. Loading the
// colours also writes the repaired set back to its file.
void GradingStart() {
  GradingCutDisplay(kCutLoad, 0);
  SizeColorSet(kColoursLoad);
  SizeDifferenceTable(kDiffLoad, 0, nullptr, nullptr);
}

}  // namespace grading
