/*
 * Carries one digitizing input from start to end and stores what it yields. InputBegin fills an
 * InputRun and changes the global curve smoothing; InputEnd puts back the colour and smoothing
 * kept there, so the two belong in pairs. Between them InputStepsRun keeps asking the caller's
 * function for the next step until it answers leave. The other functions serve those steps: they
 * turn points into stored elements, a drawing of the unfinished element or a view's box, and put
 * prompts and questions to the user.
 */
#include "digitize/input_common.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "digitize/digitizer_texts.h"
#include "digitize/tablet_port.h"
#include "display/draw/element_draw.h"
#include "display/draw/draw_pass_modes.h"
#include "display/input/pick.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "platform/screen_saver.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace digitize::detail {

using geometry::PointF;

void InputBegin(InputRun& r, int16_t model, int port, int16_t mode, store::ValueHandle value) {
  r.port = port;
  r.model = model;
  // Must be read before the level is set to 3, or InputEnd would put back 3 instead of the earlier
  // level.
  r.smoothBefore = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(3);
  r.colour = store::DrawAttrsCurrent().colour;
  AttrsBuild(r.attrs);
  r.view = ValueView(value);
  TargetsTake(mode, value, r.ref);
}

void AttrsBuild(int16_t attrs[6]) {
  const store::DrawAttrs& d = store::DrawAttrsCurrent();
  attrs[0] = d.size;
  attrs[1] = d.colour;
  attrs[2] = 1;
  attrs[3] = 1;
  attrs[4] = 0;
  attrs[5] = 0;
}

// The mode is set even when false is returned. Mode 1 accepts a longer value and uses its first
// item; otherwise exactly two items are needed, and A may already be filled when B fails.
bool TargetsTake(int16_t mode, store::ValueHandle value, DigitizerReference& ref) {
  ref.mode = mode;
  if (store::ValueIsEmpty(value)) return false;
  const int16_t count = store::ValueCount(value);
  if (mode == kReferenceOne)
    return count >= 1 && geometry::ValuePointGet(store::ValueListItems(value, 1, 1), ref.a);
  return count == 2 && geometry::ValuePointGet(store::ValueListItems(value, 1, 1), ref.a) &&
         geometry::ValuePointGet(store::ValueListItems(value, 2, 2), ref.b);
}

int16_t ValueView(store::ValueHandle value) {
  int16_t view = 1, position[2] = {};
  display::ValuePositionGet(value, view, position);
  return view >= 1 ? view : 1;
}

// The corners are passed on as given, not sorted. The box is set before the redraw, which works
// from it.
void ViewBoxShow(int16_t view, PointF a, PointF b) {
  float box[4] = {a.x, a.y, b.x, b.y};
  display::ViewBoxAccess(display::kBoxSet, view, box, nullptr);
  display::ViewRedraw(display::kRedrawBoxScaled, view, nullptr, 0.9f);
  display::ViewSelect(view);
  display::DrawModeSet(display::kDrawIntoView);
}

int LinesStore(const PointF* points, int m, const int16_t attrs[6], int16_t* numbers) {
  int stored = 0;
  store::ElementScratchBuffers sc;
  for (int i = 0; i + 1 < m; ++i) {
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    sc.rec[0] = points[i].x;
    sc.rec[1] = points[i].y;
    sc.rec[2] = points[i + 1].x;
    sc.rec[3] = points[i + 1].y;
    sc.aux[0] = 0;
    int16_t a[store::kAttrCount];
    // Copied afresh for each line, so nothing the store call does to the array reaches the next
    // line or the caller.
    std::copy(attrs, attrs + store::kAttrCount, a);
    display::ElementDraw(store::kKindLine, sc.rec, sc.aux);
    int16_t n = 0;
    // A line that fails to store is skipped without a gap in numbers. With three points and the
    // first store failing, the second line's number lands in numbers[0] and 1 is returned.
    if (store::ElementStore(1, store::kKindLine, a, sc.rec, sc.aux, &n) != 0 || n < 1) continue;
    if (numbers != nullptr) numbers[stored] = n;
    ++stored;
  }
  return stored;
}

int16_t CurveStore(const PointF* points, int m, const int16_t attrs[6]) {
  // Checked before the buffer is filled, since m decides how much of it is written.
  if (m < 2 || m > store::kCurveMaxPoints) return 0;
  store::ElementScratchBuffers sc;
  // Clears one pair more than the points use: for m = 3, entries 0 to 5 take the points and 6 and
  // 7 stay zero as the trim pair.
  std::fill(sc.rec, sc.rec + 2 * (m + 1), 0.0f);
  for (int i = 0; i < m; ++i) {
    sc.rec[2 * i] = points[i].x;
    sc.rec[2 * i + 1] = points[i].y;
  }
  sc.aux[0] = static_cast<int16_t>(m);
  int16_t a[store::kAttrCount];
  std::copy(attrs, attrs + store::kAttrCount, a);
  display::ElementDraw(store::kKindCurve, sc.rec, sc.aux);
  int16_t n = 0;
  if (store::ElementStore(1, store::kKindCurve, a, sc.rec, sc.aux, &n) != 0) return 0;
  return n;
}

// Numbers below 10 are padded to keep the width: 5 gives " [ 5 ]" and 12 gives " [12 ]".
std::string Counter(int n) {
  char text[16];
  std::snprintf(text, sizeof text, " [%2d ]", n);
  return std::string(text).substr(0, 6);
}

// Only a lower-case "n" goes on; an empty answer, other text or an unreadable value ends the
// input.
bool EndQuestionGoOn() {
  DigitizerPrompt("", 3);
  const std::string prompt = DigitizerLine("qdigi3", 0);
  const store::ValueHandle answer = store::Input().Text(prompt.c_str());
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueStringGet(answer, text, length) != 0) return false;
  return length > 0 && text[0] == 'n';
}

void ReadFailureTell() {
  DigitizerBox(DigitizerReadPortGone() ? "dgread1" : "dgread2", 0, 1, true);
}

void ProgressDraw(int16_t kind, const PointF* points, int n, int16_t colour) {
  if (n < 2) return;
  const int16_t before = store::DrawAttrsCurrent().colour;
  store::DrawColourSet(colour);
  // A curve with more points than one element can hold is drawn as straight segments instead,
  // which also keeps rec within its bounds.
  if (kind == kInputCurve && n <= store::kCurveMaxPoints) {
    float rec[2 * (store::kCurveMaxPoints + 1)] = {};
    for (int i = 0; i < n; ++i) {
      rec[2 * i] = points[i].x;
      rec[2 * i + 1] = points[i].y;
    }
    int16_t aux[2] = {static_cast<int16_t>(n), 0};
    display::ElementDraw(store::kKindCurve, rec, aux);
  } else {
    for (int i = 0; i + 1 < n; ++i) {
      const PointF seg[2] = {points[i], points[i + 1]};
      display::SegmentDraw(seg);
    }
  }
  store::DrawColourSet(before);
}

namespace {

void NoteShow(int16_t note) {
  DigitizerPrompt(DigitizerLine(note == kNoteStalled ? "dgread3" : "dgread4", 0), 3);
}

// The line reader's notes shown on the prompt line while an input runs.
void LineNotesShown(bool on) { LineNoteTellerSet(on ? NoteShow : nullptr); }

// The screen saver held off while an input runs (released on every way
// out, and with the process).
class ScreenSaverHold {
 public:
  ScreenSaverHold() { platform::ScreenSaverHold(true); }
  ~ScreenSaverHold() { platform::ScreenSaverHold(false); }
};

}  // namespace

void NoPointModelTell(bool& told) {
  if (told) return;
  told = true;
  DigitizerPrompt(DigitizerLine("qdigi5", 0), 3);
}

// The hold lasts until this function returns, so it covers the whole loop. Next must eventually
// answer kLeave, as nothing else here ends the loop.
void InputStepsRun(const std::function<Step(Step)>& next) {
  ScreenSaverHold hold;
  LineNotesShown(true);
  DigitizerEscapeForget();
  for (Step step = Step::kReferences; step != Step::kLeave;) step = next(step);
  LineNotesShown(false);
}

// With one reference taken the answer "n" leads back to kReferences; with two it leads to kLoop.
Step EndQuestionNext(const InputRun& r) {
  if (!EndQuestionGoOn()) return Step::kLeave;
  return r.referencesTaken < 2 ? Step::kReferences : Step::kLoop;
}

void InputEnd(const InputRun& r) {
  store::DrawColourSet(r.colour);
  geometry::CurveSmoothLevelSet(r.smoothBefore);
  DigitizerPrompt("", 3);
}

}  // namespace digitize::detail
