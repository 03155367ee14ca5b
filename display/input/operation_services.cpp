// The registered handlers of the operation modules and the display's own
// behaviour without them.
#include "display/input/operation_services.h"

#include <algorithm>
#include <utility>

#include "display/draw/element_draw.h"
#include "store/elements/element_records.h"

namespace display {

namespace {

// Values in one display row of grading differences; the fallback of GradingDiffRow copies whole
// rows of this size.
constexpr int kRowValues = 100;

// An empty handler means "not registered", and the functions below test for that before they call.
// The grouped services are replaced as a whole, so a setter given only one filled handler drops
// the others of its group.
struct Services {
  OutlineDrawer outline;
  DecorLineDrawer decorLine;
  GradingLabelServices grading;
  MacroAnswerServices macro;
  MarkOverlayServices marks;
  EasyOrderOverlayServices easyOrder;
  CoordMarksServices coordMarks;
  PlotFramesDrawer plotFrames;
  PlotterPieceSender plotterPieces;
};

// Built on the first call, so a handler can be registered at start-up whatever order the program's
// files are initialised in.
Services& Registered() {
  static Services services;
  return services;
}

}  // namespace

void OutlineDrawerSet(OutlineDrawer drawer) { Registered().outline = std::move(drawer); }

// Without a drawer the kind is not passed on, so kinds 40, 41 and 42 all take the same path.
int16_t OutlineDraw(int16_t kind, const float* data, const int16_t* record) {
  if (Registered().outline) return Registered().outline(kind, data, record);
  return OutlinePartsDraw(reinterpret_cast<const geometry::PointF*>(data), record);
}

void DecorLineDrawerSet(DecorLineDrawer drawer) { Registered().decorLine = std::move(drawer); }
// The reference is to the stored handler itself and shows later changes. Test it before calling:
// an empty std::function throws when called.
const DecorLineDrawer& DecorLineDrawerGet() { return Registered().decorLine; }

void PlotFramesDrawerSet(PlotFramesDrawer drawer) { Registered().plotFrames = std::move(drawer); }
void PlotFramesDraw(int16_t window) {
  if (Registered().plotFrames) Registered().plotFrames(window);
}

void PlotterPieceSenderSet(PlotterPieceSender sender) {
  Registered().plotterPieces = std::move(sender);
}
// As with the decorative drawer, a reference kept past the end of a plot job reads as empty once
// the sender is cleared.
const PlotterPieceSender& PlotterPieceSenderGet() { return Registered().plotterPieces; }

void GradingLabelServicesSet(GradingLabelServices services) {
  Registered().grading = std::move(services);
}

// The 1 stands in only for a missing handler; a registered one can still answer 0 and switch the
// cut line off.
int16_t GradingCutShown() {
  return Registered().grading.cutDisplay ? Registered().grading.cutDisplay() : int16_t{1};
}

int16_t GradingDiffOption() {
  return Registered().grading.diffDisplayOption ? Registered().grading.diffDisplayOption()
                                                : int16_t{1};
}

int16_t GradingSizeColour(int16_t size) {
  return Registered().grading.sizeColour ? Registered().grading.sizeColour(size) : int16_t{0};
}

void GradingFormulaValues(ValueLabel& label) {
  if (Registered().grading.formulaValues) Registered().grading.formulaValues(label);
}

// Both arrays must hold 100 reals, or 200 for label kinds 4 and 5. In the fallback, difference
// must not start inside the copied part of values, as std::copy requires.
void GradingDiffRow(int16_t labelKind, const float* values, float* difference) {
  if (Registered().grading.diffRow) {
    Registered().grading.diffRow(labelKind, values, difference);
    return;
  }
  const int rows = (labelKind == 4 || labelKind == 5) ? 2 : 1;
  std::copy(values, values + rows * kRowValues, difference);
}

void MacroAnswerServicesSet(MacroAnswerServices services) {
  Registered().macro = std::move(services);
}

// The 0 without a handler is also the answer for a written text, so callers carry on as if the
// line had room.
int16_t MacroAnswerLineEdit(int16_t mode, const char* text, int16_t length) {
  return Registered().macro.lineEdit ? Registered().macro.lineEdit(mode, text, length) : int16_t{0};
}

// Without playback the buffer is still terminated if it has room, and -1 tells "no more tokens"
// apart from an empty token of length 0.
int16_t MacroAnswerToken(char* out, int16_t size) {
  if (Registered().macro.playbackToken) return Registered().macro.playbackToken(out, size);
  if (out && size > 0) out[0] = 0;
  return -1;
}

void MarkOverlayServicesSet(MarkOverlayServices services) {
  Registered().marks = std::move(services);
}

void MarkOverlayDraw() {
  if (Registered().marks.draw) Registered().marks.draw();
}

void CoordMarksServicesSet(CoordMarksServices services) {
  Registered().coordMarks = std::move(services);
}

void CoordMarksDraw() {
  if (Registered().coordMarks.draw) Registered().coordMarks.draw();
}

void EasyOrderOverlayServicesSet(EasyOrderOverlayServices services) {
  Registered().easyOrder = std::move(services);
}

void EasyOrderOverlayDraw() {
  if (Registered().easyOrder.draw) Registered().easyOrder.draw();
}

int16_t MarkOverlayMode() {
  return Registered().marks.mode ? Registered().marks.mode() : int16_t{0};
}

}  // namespace display
