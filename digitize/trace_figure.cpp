// The figure of the trace screen (see trace_figure.h).
#include "digitize/trace_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "digitize/elastic_line.h"
#include "digitize/input_common.h"
#include "digitize/trace_colours.h"
#include "digitize/trace_screen.h"
#include "display/input/input_state.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/ui/gdi.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace digitize {

using geometry::PointF;

namespace {

// Turns clicks over the picture into stored lines and curves. TracePointAdd takes an answered
// point, lets TraceModeKeySync settle line or curve mode, may shift the point with
// TracePointOnLine, and then either hands three points to EdgeFollowThreePoints or extends
// figure.points itself. Finished pieces of both routes reach TraceFigureStore through LineMake or
// CurveMake, and the last point stays as points[0] so that the next piece joins on. The state
// lives in the TraceRunState passed around, where figure.count, figure.mode and the elastic line
// have to change together.
constexpr int16_t kCtrlKey = 1;
constexpr int kPromptWidth = 60;
// TraceRunFit counts a pixel as off the chord beyond 2 pixels. More than 8 such pixels in a row
// make the run a curve even where the near pixels outnumber them.
constexpr double kFarPixels = 2.0;
constexpr int kFarRunCurve = 8;
// Gaps of up to 19 steps are not split, so a run of 20 pixels or fewer ends as a straight line
// whatever its shape.
constexpr int kSplitSpanMin = 19;
constexpr double kSplitTolFirst = 1.0;
constexpr double kSplitTolLater = 10.0;
constexpr int16_t kLineKindSolid = 1;
// The input mode in which a point is taken from an element.
constexpr int16_t kInputModeFromElement = 2;

// Before a picture is loaded the current index is -1, and the clamp gives it the size of picture
// 0. Picture 4 gets 101 + 4 = 105.
int16_t PictureSize() {
  const int current = TracePictures().current;
  return static_cast<int16_t>(kTraceSizeFirst + std::max(0, current));
}

int16_t PictureWindow() { return TraceRun().screen.pictureWindow; }

// Starts the elastic line anew from points[0] in the shape of the present mode, so mode, count and
// points[0] must be set before the call. With an empty figure it just ends the old line.
void ElasticRestart(TraceRunState& run) {
  const TraceFigure& figure = run.figure;
  ElasticLineEnd(run.elastic);
  if (figure.count <= 0) return;
  ElasticLineBegin(run.elastic, PictureWindow(),
                   figure.mode == kFigureLine ? kElasticSegment : kElasticCurve, figure.points[0]);
}

void LineMake(TraceRunState& run) {
  const TraceFigure& figure = run.figure;
  if (figure.count == 2) TraceFigureStore(run, figure.points, 2);
}

// Two points make nothing here; TraceModeKeySync sends that case to LineMake instead.
void CurveMake(TraceRunState& run) {
  const TraceFigure& figure = run.figure;
  if (figure.count >= 3) TraceFigureStore(run, figure.points, figure.count);
}

// A single point of the answer: 1 it holds one, 0 one item of another
// kind, -1 not exactly one item.
int OnePointOf(store::ValueHandle v, PointF* p) {
  if (store::ValueIsEmpty(v)) return -1;
  // A list of one item is judged by that item. The difference between the results matters to
  // TracePointAdd: -1 goes on to TraceFigureEnd, 0 is ignored.
  if (v.kind == store::kValueList) {
    if (v.count != 1) return -1;
    return geometry::ValuePointGet(store::ValueListItems(v, 1, 1), *p) ? 1 : 0;
  }
  if (v.kind != store::kValuePoint) return 0;
  return geometry::ValuePointGet(v, *p) ? 1 : 0;
}

int BrightnessOfCopy(const void* context, int x, int y) {
  const auto* c = static_cast<const TraceCurrentPicture*>(context);
  // Outside the copy the answer is 765 = 3 x 255, the sum of full white, so a search running over
  // the border finds no dark pixel there.
  if (x < 0 || y < 0 || x >= c->copyW || y >= c->copyH) return 765;
  return RgbChannelSum(platform::ui::PixelGet(c->copyDc, x, y));
}

PixelPoint PixelOf(PointF p) {
  PixelPoint q;
  TraceWorldToPixel(TracePictureMapping(), p, &q.x, &q.y);
  return q;
}

PointF WorldOf(PixelPoint q) { return TracePixelToWorld(TracePictureMapping(), q.x, q.y); }

// Distance of q from the chord through a with unit direction (ux, uy).
double ChordDistance(PixelPoint a, float ux, float uy, PixelPoint q) {
  // Cross product with a unit direction: its size is the distance in pixels and its sign the side
  // of the chord, which is why the callers take the absolute value.
  return (double(q.x) - a.x) * uy - (double(q.y) - a.y) * ux;
}

// Splitting passes over the break list, then the longest gaps halved down to
// the automatic curve point distance.
void BreaksChoose(const PixelPoint* px, std::vector<int>& breaks) {
  // The first pass splits at deviations above 1 pixel, later ones only above 10, so that the shape
  // is caught early and small wobbles do not use up the points. A pass that adds nothing ends the
  // loop, and the cap on the list bounds it otherwise.
  for (int pass = 0;; ++pass) {
    const double tol = pass == 0 ? kSplitTolFirst : kSplitTolLater;
    bool added = false;
    // Runs from the last gap to the first, because an insertion at s + 1 shifts only the gaps
    // already visited. The two new halves are looked at in the next pass.
    for (int s = int(breaks.size()) - 2; s >= 0; --s) {
      if (int(breaks.size()) >= kFigurePointsMax) break;
      const int a = breaks[size_t(s)], b = breaks[size_t(s) + 1];
      if (b - a <= kSplitSpanMin) continue;
      float ux = 0, uy = 0;
      geometry::VecUnitInt(px[a], px[b], ux, uy);
      int best = -1;
      double bestDistance = tol;
      for (int k = a + 1; k < b; ++k) {
        const double d = std::fabs(ChordDistance(px[a], ux, uy, px[k]));
        if (d > bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      if (best < 0) continue;
      breaks.insert(breaks.begin() + s + 1, best);
      added = true;
    }
    if (!added) break;
  }
  // Without an inner break the run is a straight line; halving it would turn it into a curve.
  if (breaks.size() <= 2) return;
  // The lower limit of 1 keeps a setting of 0 from halving a gap of 1, which would enter the same
  // pixel twice.
  const int distance = std::max<int>(1, TraceSettingsCurrent().autoCurveDistance);
  // Example with a distance of 50: breaks 0, 130, 160 get 65, then 32, then 97. The longest gap is
  // then 33 and the loop stops.
  while (int(breaks.size()) < kFigurePointsMax) {
    size_t longest = 0;
    for (size_t i = 1; i + 1 < breaks.size(); ++i)
      if (breaks[i + 1] - breaks[i] > breaks[longest + 1] - breaks[longest]) longest = i;
    const int gap = breaks[longest + 1] - breaks[longest];
    if (gap <= distance) break;
    breaks.insert(breaks.begin() + long(longest) + 1, breaks[longest] + gap / 2);
  }
}

}  // namespace

void TraceFigureReset(TraceRunState& run) {
  run.figure = TraceFigure{};
  run.counters = TracePieceCounters{};
}

EdgePixels TracePicturePixels() {
  const TraceCurrentPicture& c = TracePictureCurrent();
  if (!c.copyValid) return EdgePixels{};
  // The context points at the shared current-picture object, so the result reads whatever copy is
  // current when it is used. Callers test brightness for null, which means no valid copy.
  return EdgePixels{BrightnessOfCopy, &c};
}

TraceMapping TracePictureMapping() {
  const TraceCurrentPicture& c = TracePictureCurrent();
  return TraceMapping{c.copyW, c.copyH, c.worldW, c.worldH};
}

// Size and colour of the current drawing attributes are set for the store calls and put back
// afterwards, so the user's own settings survive. A count outside 2 to kFigurePointsMax stores
// nothing and returns 0.
int TraceFigureStore(TraceRunState& run, const PointF* points, int count) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t savedSize = attrs.size, savedColour = attrs.colour;
  const TraceSettings& s = TraceSettingsCurrent();
  const int16_t size = PictureSize();
  attrs.size = size;
  attrs.colour = display::kCustomColour;
  RgbTriple rgb;
  RgbSplit(s.makeColour, &rgb);
  display::PaletteCustomSet(rgb.red, rgb.green, rgb.blue);
  const int16_t stored[store::kAttrCount] = {
      size, display::kCustomColour, run.penKind, kLineKindSolid, 0, 0};
  display::ViewSelect(PictureWindow());
  int made = 0;
  if (count == 2) {
    made = detail::LinesStore(points, 2, stored, nullptr);
  } else if (count >= 3 && count <= kFigurePointsMax) {
    made = detail::CurveStore(points, count, stored) > 0 ? 1 : 0;
  }
  attrs.size = savedSize;
  attrs.colour = savedColour;
  const int picture = TracePictures().current;
  // The index can be -1 while no picture is loaded, so the range is tested before the counter is
  // touched.
  if (made > 0 && picture >= 0 && picture < kTracePictureMax) run.counters.traced[picture] += made;
  // From here on points[0] is an end the figure continues from, and TraceRunFit must not replace
  // it by a pixel position.
  run.figure.firstKept = 1;
  return made;
}

void TracePointOnLine(PointF* p) {
  if (TraceSettingsCurrent().digitizeOnLine == 0) return;
  const EdgePixels px = TracePicturePixels();
  if (px.brightness == nullptr) return;
  const PixelPoint before = PixelOf(*p);
  PixelPoint q = before;
  EdgeSnapPoint(px, &q);
  // Converted back only if the pixel changed. Otherwise the round trip would shift an unmoved
  // point to the centre of its pixel.
  if (q.x != before.x || q.y != before.y) *p = WorldOf(q);
}

// Adds one answer to the figure. The new point is written to points[count] before count is raised,
// and EdgeFollowThreePoints relies on finding its third point there.
void TracePointAdd(TraceRunState& run, store::ValueHandle answer) {
  TraceFigure& figure = run.figure;
  PointF p;
  const int one = OnePointOf(answer, &p);
  if (one < 0) {
    TraceFigureEnd(run);
    return;
  }
  if (one == 0) return;
  run.action = kTraceActionBusy;
  ElasticLineErase(run.elastic);
  // Has to come before the point is stored: a changed Ctrl key can finish the figure under way and
  // cut count to 1, which moves the slot the point belongs in.
  TraceModeKeySync(run);
  if (figure.count >= kFigurePointsMax) figure.count = 0;
  figure.points[figure.count] = p;
  // A point taken from an element stays where the element has it; only a
  // point clicked on the picture goes onto the picture's line.
  if (store::Input().InputMode() != kInputModeFromElement) {
    TracePointOnLine(&figure.points[figure.count]);
  } else if (figure.count == 0) {
    // The first point came from an element, so a followed run must start exactly there.
    figure.firstKept = 1;
  }
  if (EdgeFollowThreePoints(run) == 1) return;
  if (figure.mode == kFigureLine) {
    if (figure.count == 0) {
      figure.count = 1;
    } else if (figure.count == 1) {
      figure.count = 2;
      LineMake(run);
      // The end of the stored line becomes the start of the next one, so clicks A, B, C give the
      // lines A-B and B-C.
      figure.points[0] = figure.points[1];
      figure.count = 1;
    } else {
      figure.count = 0;
    }
    ElasticRestart(run);
    return;
  }
  if (figure.mode != kFigureCurve) {
    figure.count = 0;
    return;
  }
  if (figure.count < kFigurePointsMax - 1) {
    if (figure.count == 0) {
      ElasticLineEnd(run.elastic);
      ElasticLineBegin(run.elastic, PictureWindow(), kElasticCurve, figure.points[0]);
    } else {
      ElasticLinePointPush(run.elastic, figure.points[figure.count]);
    }
    // The slot behind the last point gets a copy, so points[count] holds a set value between
    // clicks. The test above keeps the index at kFigurePointsMax - 1 or less.
    figure.points[figure.count + 1] = figure.points[figure.count];
    ++figure.count;
    return;
  }
  // The array is full: the curve is stored and its last point starts the next curve, so a long
  // trace becomes several joined curves.
  figure.count = kFigurePointsMax;
  CurveMake(run);
  figure.points[0] = figure.points[kFigurePointsMax - 1];
  figure.count = 1;
  ElasticRestart(run);
}

// Does nothing unless the right button ended the step, so other answers that are not a point leave
// the figure alone. In line mode nothing needs making, since TracePointAdd stored each line at its
// second point.
void TraceFigureEnd(TraceRunState& run) {
  TraceFigure& figure = run.figure;
  if (run.inputState != kTraceInputRightButton) return;
  if (figure.count == 0) run.savedInputMode = 1;
  ElasticLineEnd(run.elastic);
  if (figure.mode == kFigureCurve) CurveMake(run);
  figure.count = 0;
  figure.edgeFollow = 0;
  figure.firstKept = 0;
}

void TracePointDrop(TraceRunState& run) {
  TraceFigure& figure = run.figure;
  if (figure.count < 2) run.savedInputMode = 1;
  if (figure.count == 0) return;
  ElasticLineErase(run.elastic);
  ElasticLinePointPop(run.elastic);
  --figure.count;
  if (figure.count > 0) {
    // After the decrement points[count] is the point just taken back, so the free end of the
    // elastic line stays where that point was.
    ElasticLineMove(run.elastic, figure.points[figure.count]);
  } else {
    ElasticLineEnd(run.elastic);
  }
}

// Acts only when the key differs from lastCtrl, so it can be called as often as wanted while the
// key is held.
void TraceModeKeySync(TraceRunState& run) {
  TraceFigure& figure = run.figure;
  const int16_t ctrl = display::KeyStateGet(kCtrlKey);
  if (ctrl == figure.lastCtrl) return;
  ElasticLineEnd(run.elastic);
  figure.lastCtrl = ctrl;
  if (ctrl != 0) {
    // Pressing Ctrl on an empty figure switches edge following; with points under way it turns it
    // off. Releasing on an empty figure clears it again, so it lasts beyond the key only if a
    // point was set meanwhile.
    figure.edgeFollow = figure.count == 0 ? int16_t(1 - figure.edgeFollow) : int16_t(0);
    // Two points of a curve are too few for CurveMake and are stored as a line, so the clicked
    // piece is not lost.
    if (figure.count == 2) {
      LineMake(run);
    } else if (figure.mode == kFigureCurve) {
      CurveMake(run);
    }
    figure.mode = kFigureLine;
  } else {
    if (figure.count == 0) figure.edgeFollow = 0;
    figure.mode = kFigureCurve;
  }
  if (figure.count > 1) {
    figure.points[0] = figure.points[figure.count - 1];
    figure.count = 1;
  }
  // Comes after mode, points[0] and count are settled, because the restart reads all three.
  ElasticRestart(run);
  TraceFigurePrompt(run);
}

void EdgeFollowToggle(TraceRunState& run) {
  TraceFigure& figure = run.figure;
  figure.edgeFollow = figure.count > 2 ? int16_t(0) : int16_t(1 - figure.edgeFollow);
  TraceFigurePrompt(run);
}

void TraceFigurePrompt(TraceRunState& run) {
  const TraceFigure& figure = run.figure;
  char lines[5][kPromptWidth] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, "dgtrc18", lines, kPromptWidth);
  int line = figure.mode == kFigureLine ? 1 : 0;
  if (figure.edgeFollow != 0) line = figure.count == 0 ? 2 : figure.count == 1 ? 3 : 4;
  // A message may fill its 60 bytes without a terminator, so the length is bounded before the text
  // is copied.
  const std::string text(lines[line], strnlen(lines[line], kPromptWidth));
  char shown[kPromptWidth + 24];
  std::snprintf(shown, sizeof shown, " %s [ %d ]", text.c_str(), int(figure.count));
  store::PromptTextShow(shown);
  run.promptShown = 1;
}

void TraceElasticFollow(TraceRunState& run, int16_t x, int16_t y) {
  const TraceFigure& figure = run.figure;
  if (figure.count <= 0 || !TraceInPicture(run.screen, x, y)) return;
  // The conversion works in the selected view, so the picture window is selected first.
  display::ViewSelect(PictureWindow());
  PointF p;
  int16_t at[2] = {x, y};
  display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
  ElasticLineMove(run.elastic, p);
}

// Decides between line and curve by how far the run strays from the chord between its ends. With n
// below 2 nothing is stored and the figure goes on from the unchanged points[0].
void TraceRunFit(TraceRunState& run, int n, const PixelPoint* px) {
  TraceFigure& figure = run.figure;
  // The run ends at the click; a click taken from an element ends it there
  // exactly rather than at the run's last pixel.
  const PointF clicked = figure.points[std::clamp<int>(figure.count, 0, kFigurePointsMax - 1)];
  const bool fromElement = store::Input().InputMode() == kInputModeFromElement;
  if (n >= 2) {
    float ux = 0, uy = 0;
    geometry::VecUnitInt(px[0], px[n - 1], ux, uy);
    int far = 0, near = 0, farRun = 0, longest = 0;
    for (int k = 1; k < n - 1; ++k) {
      if (std::fabs(ChordDistance(px[0], ux, uy, px[k])) > kFarPixels) {
        ++far;
        longest = std::max(longest, ++farRun);
      } else {
        ++near;
        farRun = 0;
      }
    }
    std::vector<int> breaks = {0, n - 1};
    // Of 28 inner pixels, 15 far ones make a curve by majority; 9 far ones make it only if they
    // lie in one row.
    bool curve = far > near || longest > kFarRunCurve;
    if (curve) {
      BreaksChoose(px, breaks);
      curve = breaks.size() > 2;
    }
    if (!curve) {
      if (figure.firstKept == 0) figure.points[0] = WorldOf(px[0]);
      figure.points[1] = fromElement ? clicked : WorldOf(px[n - 1]);
      figure.count = 2;
      LineMake(run);
      figure.points[0] = figure.points[1];
    } else {
      const int m = int(breaks.size());
      // A first point that was kept joins the previous piece or element exactly; otherwise the
      // run's first pixel replaces it.
      if (figure.firstKept == 0) figure.points[0] = WorldOf(px[breaks[0]]);
      for (int i = 1; i < m; ++i) figure.points[i] = WorldOf(px[breaks[size_t(i)]]);
      if (fromElement) figure.points[m - 1] = clicked;
      figure.count = static_cast<int16_t>(m);
      CurveMake(run);
      figure.points[0] = figure.points[m - 1];
    }
  }
  figure.count = 1;
}

// Follows from the first point through the second to the third. Returns 0 without touching
// anything when edge following is off or fewer than two points are counted, and TracePointAdd then
// treats the click as usual.
int16_t EdgeFollowThreePoints(TraceRunState& run) {
  TraceFigure& figure = run.figure;
  if (figure.edgeFollow != 1 || figure.count < 2) return 0;
  const EdgePixels px = TracePicturePixels();
  PixelPoint p[3];
  for (int i = 0; i < 3; ++i) {
    // The snapping works on pixel copies, so the world points of the figure stay as they were
    // given.
    p[i] = PixelOf(figure.points[i]);
    if (px.brightness != nullptr) EdgeSnapPoint(px, &p[i]);
  }
  ElasticLineErase(run.elastic);
  std::vector<PixelPoint> buffer(2 * size_t(kEdgeRunCapacity));
  const int n = px.brightness == nullptr
                    ? 0
                    : EdgeFollowPath(px, p[0], p[1], p[2], buffer.data(), kEdgeRunCapacity);
  TraceRunFit(run, n, buffer.data());
  figure.count = 1;
  ElasticLineEnd(run.elastic);
  ElasticLineBegin(run.elastic, PictureWindow(), kElasticCurve, figure.points[0]);
  return 1;
}

bool TracePointInput(TraceRunState& run, const char* prompt, PointF* p) {
  store::OperationInput& input = store::Input();
  // A right-button mark left from an earlier step would end this input at once, so it is replaced
  // by the free state.
  const int16_t state =
      run.inputState == kTraceInputRightButton ? int16_t{kTraceInputFree} : run.inputState;
  for (;;) {
    run.inputState = state;
    const store::ValueHandle answer = input.Point(prompt, 1);
    // A one-point step takes a right click as a point; the right-button
    // hook has marked it, and here it ends the input.
    const bool ended = run.inputState == kTraceInputRightButton;
    // Put back before any return, so the mark does not reach the caller's next step.
    run.inputState = state;
    if (ended || OnePointOf(answer, p) != 1) return false;
    const display::InputState& in = display::InputStateCurrent();
    if (TraceInOverview(run.screen, in.mouseX, in.mouseY)) {
      TraceOverviewCentre(run.screen, in.mouseX, in.mouseY);
      continue;
    }
    return true;
  }
}

// Runs a nested input inside a figure under way. Action, state and counts are saved here and put
// back at the end, and the outer figure keeps its points.
int16_t TraceTwoPointInput(TraceRunState& run, int16_t state, const char* prompt, PointF* p1,
                           PointF* p2) {
  TraceFigure& figure = run.figure;
  const int16_t savedAction = run.action, savedState = run.inputState;
  const int16_t savedCount = figure.savedCount;
  run.action = 0;
  run.inputState = state;
  // Marks where the outer figure ends. With 2 points under way, TraceNestedClick writes to
  // points[2] and raises count to 3, and the way out sets it back to 2.
  figure.savedCount = figure.count;
  if (state != 0) ElasticLineEnd(run.elastic);
  int16_t got = 0;
  if (TracePointInput(run, prompt, p1)) {
    got = 1;
    if (TracePointInput(run, prompt, p2)) got = 2;
  }
  ElasticLineEnd(run.elastic);
  // Must precede the next line, which overwrites savedCount with the value of the enclosing input.
  figure.count = figure.savedCount;
  figure.savedCount = savedCount;
  run.action = savedAction;
  run.inputState = savedState;
  return got;
}

void TraceNestedClick(TraceRunState& run, int16_t x, int16_t y) {
  TraceFigure& figure = run.figure;
  // A count above savedCount means the first nested click has been taken, so a second click does
  // not restart the box or line.
  if (!TraceInPicture(run.screen, x, y) || figure.count > figure.savedCount) return;
  if (figure.count >= kFigurePointsMax) return;
  display::ViewSelect(PictureWindow());
  PointF p;
  int16_t at[2] = {x, y};
  display::ViewWorldToScreen(display::kPixelsToWorld, &p, at);
  figure.points[figure.count] = p;
  ++figure.count;
  const int16_t state = run.inputState;
  ElasticLineEnd(run.elastic);
  ElasticLineBegin(run.elastic, PictureWindow(),
                   state == kTraceInputZoomBox ? kElasticBox : kElasticSegment, p);
}

}  // namespace digitize
