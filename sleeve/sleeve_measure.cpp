// Small services of the tool's screens.
#include "sleeve/sleeve_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "platform/folders.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using geometry::PointF;

constexpr float kLabelPixels = 15.0f;
// Points closer together than this get no labels, which also keeps the division by their distance
// away from zero.
constexpr float kTouching = 0.0001f;
constexpr float kPitch = 0.8f;      // character width and pitch, in heights
constexpr float kLabelStep = 1.2f;  // from one label's base line to the next, in heights
// The labels' distance beyond the end point, in heights: half the
// characters of a label (8 with a prefix, 5 without) and one more.
constexpr float kThreeLabelsAhead = 5.0f;
constexpr float kOneLabelAhead = 3.0f;
constexpr int16_t kPointOne = 1;
const char* const kMacroName = "asvmc";

const char* T(SleeveText t) { return SleeveTextGet(t); }

// Text height: 15 screen pixels in drawing units of the current view.
float LabelHeight() {
  const display::ViewTable& t = display::ViewTableCurrent();
  // The slot is held inside the scale table, and a scale of zero or less is replaced by 0.1. With
  // an interface scale of 1 that gives 15 x 1 x 0.1 = 1.5 drawing units.
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax);
  const float scale = t.scale[slot] > 0 ? t.scale[slot] : 0.1f;
  return kLabelPixels * display::ScreenMetricsCurrent().interfaceScale * scale;
}

// The screen of the stage the tool is on, drawn again.
void StageRedraw(SleeveToolState& state, SleeveConstruction& frame,
                 const OverlayOutlines& overlay) {
  // A stage other than the armhole or the eye gets the plain view redraw and nothing on top.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  const int16_t stage = state.toolStage;
  if (stage == kStageArmhole)
    ArmholeDraw(state, kDrawAll, true);
  else if (stage == kStageEye)
    EyeScreenDraw(state, frame, overlay, kEyeDrawAll, 1);
}

}  // namespace

// `step` is the number of parts in a unit, not the length of one: with 10, 12.37 becomes 123.7, is
// cut to 123 and gives 12.3. The cut is towards zero, so -12.37 gives -12.3. A step that is not
// positive, or a value that is not finite, changes nothing.
void ValueTruncateStep(float& value, float step) {
  if (!(step > 0) || !std::isfinite(value)) return;
  value = static_cast<float>(std::trunc(static_cast<double>(value) * step) / step);
}

std::vector<MeasureLabel> MeasureLabelsLayout(int16_t mode, PointF a, PointF b, float h) {
  std::vector<MeasureLabel> labels;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float d = std::hypot(dx, dy);
  // Written as a negated comparison so that a distance that is not a number also gives no labels.
  if (!(d >= kTouching)) return labels;
  const bool three = mode == kMeasureThreeLabels;
  const float ahead = (three ? kThreeLabelsAhead : kOneLabelAhead) * h;
  // The labels lie beyond `b` on the line from `a`. For a (0, 0), b (30, 40), height 2 and three
  // labels, the distance is 50 and the lead 10, so the point is (36, 48).
  PointF at{b.x + dx / d * ahead, b.y + dy / d * ahead};
  char text[48];
  if (!three) {
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(d));
    labels.push_back({at, text});
    return labels;
  }
  // Raising the first base line by one height spreads the three around the point, at +1, -0.2 and
  // -1.4 heights. In the example above they stand at y 50, 47.6 and 45.2 and show 50.00, 30.00 and
  // 40.00.
  at.y += h;
  const SleeveText prefixes[3] = {SleeveText::kMeasureDistance, SleeveText::kMeasureWidth,
                                  SleeveText::kMeasureHeight};
  const float values[3] = {d, std::fabs(dx), std::fabs(dy)};
  for (int k = 0; k < 3; ++k) {
    std::snprintf(text, sizeof text, "%s:%5.2f", T(prefixes[k]), static_cast<double>(values[k]));
    labels.push_back({PointF{at.x, at.y - kLabelStep * h * static_cast<float>(k)}, text});
  }
  return labels;
}

void MeasureLabelDraw(int16_t mode, PointF a, PointF b) {
  const float h = LabelHeight();
  const std::vector<MeasureLabel> labels = MeasureLabelsLayout(mode, a, b, h);
  // With no labels the line between the points is not drawn either.
  if (labels.empty()) return;
  // The labels are read as text whatever the display mode of texts.
  int16_t force = 1, restore = 0;
  // The forced text mode and the suspended outline apply to the label loop alone. A return added
  // before both are put back would leave them changed for later drawing.
  store::TextSettingsAccess(store::kTextDisplayForce, &force);
  display::DrawFontOutlineSuspend();
  for (const MeasureLabel& l : labels) {
    const float floats[9] = {l.at.x, l.at.y, h, kPitch * h, kPitch * h, h, 0, 0, 0};
    // The fifth short is the character count, and the text follows from index 5, two characters to
    // a short. The 24 shorts hold 48 bytes, so the limit of 47 keeps a zero at the end.
    int16_t shorts[5 + 24] = {0, 0, 1, 1,
                              static_cast<int16_t>(std::min<size_t>(l.text.size(), 47))};
    std::memcpy(shorts + 5, l.text.data(), static_cast<size_t>(shorts[4]));
    display::TextElementDraw(floats, shorts);
  }
  display::DrawFontOutlineResume();
  store::TextSettingsAccess(store::kTextDisplayRestore, &restore);
  const PointF segment[2] = {a, b};
  display::SegmentDraw(segment);
}

// The outer loop takes one start point per measurement, and the inner loop follows the cursor
// until a click. A left click leads to the next start point; a right click, the end of input or a
// missing start point ends the command.
int16_t MeasureRun(SleeveToolState& state, SleeveConstruction& frame,
                   const OverlayOutlines& overlay) {
  int16_t saved[6];
  // Each way out of the loops is a break, so the attributes saved here reach the restore at the
  // end.
  store::DrawAttrsSave(saved);
  const SleeveServices& services = SleeveServicesGet();
  for (;;) {
    StageRedraw(state, frame, overlay);
    const store::ValueHandle at =
        store::Input().Point(T(SleeveText::kMeasureStartPrompt), kPointOne);
    PointF start{};
    if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), start)) break;
    if (services.cursorWarp) services.cursorWarp(start);
    store::PromptTextShow(T(SleeveText::kMeasureMovePrompt));
    bool ended = false;
    for (;;) {
      SleeveDragInput in;
      if (!DragNext(in) || in.kind == SleeveDragInput::kRight) {
        // The flag is needed because the break leaves only the inner loop; the outer one tests it
        // after the prompt has been cleared.
        ended = true;
        break;
      }
      if (in.kind == SleeveDragInput::kView) {
        if (services.viewCommand) services.viewCommand(in.event);
        // The view may have changed, so the stage is drawn again; the labels come back with the
        // next move, at a height worked out for the new scale.
        StageRedraw(state, frame, overlay);
        continue;
      }
      if (in.kind != SleeveDragInput::kMove && in.kind != SleeveDragInput::kLeft) continue;
      // Drawn again before each new set of labels, so that those of the previous cursor position
      // do not pile up.
      StageRedraw(state, frame, overlay);
      if (services.cursorWorld)
        MeasureLabelDraw(kMeasureThreeLabels, start, services.cursorWorld(in.x, in.y));
      if (in.kind == SleeveDragInput::kLeft) break;
    }
    store::PromptTextShow(nullptr);
    if (ended) break;
  }
  store::DrawAttrsRestore(saved);
  return 1;
}

// Moves the whole record, not one point: everything is shifted so that the chosen reference point
// lands on the picked one. A bottom point at (10, 20) and a pick at (15, 18) give a shift of (5,
// -2). Without a pick nothing moves, and the answer is 0 either way.
int16_t ReferencePointMove(SleeveToolState& state, int16_t kind, ArmholeValues& armhole,
                           OverlayOutlines& overlay) {
  static const SleeveText prompts[4] = {SleeveText::kNewDisplayPosition, SleeveText::kNewCapTop,
                                        SleeveText::kNewSleeveBottom,
                                        SleeveText::kNewArmholeBottom};
  const float* olds[4] = {state.armholeBottomPoint, state.capTopPoint, state.sleeveBottomPoint,
                          state.armholeBottomPoint};
  // A kind outside the range becomes the nearest end, which keeps `k` inside both tables; their
  // rows must stay in the same order.
  const int k = std::clamp<int>(kind, kReferenceDisplay, kReferenceArmholeBottom) - 1;
  // Copied by value, because the table points into the record that is about to be moved.
  const PointF from{olds[k][0], olds[k][1]};
  const store::ValueHandle at = store::Input().Point(T(prompts[k]), kPointOne);
  PointF to{};
  if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), to)) return 0;
  SleeveStateTranslate(state, armhole, overlay, from, to);
  return 0;
}

int16_t SleeveMacroOffer() {
  const SleeveServices& services = SleeveServicesGet();
  std::string folder = services.macroFolder ? services.macroFolder() : std::string();
  // The data folder stands in both when the service is not set and when it answers with an empty
  // name.
  if (folder.empty()) folder = platform::DataFolder();
  store::MacroStateRecord& m = store::MacroState();
  // Clearing first removes the tail of a longer earlier name and supplies the closing zero, which
  // the copy leaves out.
  std::memset(m.name, 0, sizeof m.name);
  std::memcpy(m.name, kMacroName, std::strlen(kMacroName));
  std::memset(m.folder, 0, sizeof m.folder);
  std::memcpy(m.folder, folder.data(), std::min(folder.size(), sizeof m.folder - 1));
  // Built from the record's folder, which may have been cut to fit, so the file tested is the one
  // the record names. "/data" and "/data/" both give "/data/asvmc.mac".
  std::string path(m.folder);
  if (!path.empty() && path.back() != '/') path += '/';
  path += std::string(kMacroName) + ".mac";
  std::error_code ec;
  // With the error code, a file system error does not throw but counts as no macro, and no
  // question is asked. The macro record keeps the new name and folder even then.
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  // The play service takes no arguments, so the record has to be filled in before it is called.
  if (store::Input().MessageBoxShow(T(SleeveText::kMacroAsk), T(SleeveText::kMacroTitle),
                                    platform::ui::MB_OKCANCEL) == platform::ui::IDOK &&
      services.macroPlayNamed)
    services.macroPlayNamed();
  return 0;
}

}  // namespace sleeve
