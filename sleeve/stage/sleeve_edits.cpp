// See sleeve_stage.h: the edits made in the drawing of the sleeve stage and
// the seam-curve service they share.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/dialogs.h"
#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/stage/sleeve_stage.h"
#include "sleeve/stage/sleeve_stage_rules.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

// Runs the edits made in the sleeve drawing: turning the sleeve by its bottom or to a side height,
// moving or replacing the under-arm seams and fitting a typed width. An edit changes values in the
// tool state, SleeveBuild remakes the construction from them, and the next step reads the result
// from both. SleeveSeamCurveEdit is the shared service that draws a seam, finds its through-points
// and sets them. Heap slots are saved before a loop and restored before its rebuilds, so that
// passes start from the same heap; the stage slot is only restored here and must have been saved
// before.
constexpr int16_t kStageSlot = 12, kEditSlot = 13, kWidthSlot = 18;
constexpr int16_t kOff = 2;
constexpr int16_t kPickMany = -20;
constexpr int16_t kPointOrNone = -1;
constexpr int kReplacedPoints = 9;
constexpr int16_t kEndMark = 14, kInnerMark = 17;
constexpr int16_t kSeamPointsColour = 7, kOverlayColour = 1;
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

const char* T(SleeveText t) { return SleeveTextGet(t); }
PointF P(const float* xy) { return PointF{xy[0], xy[1]}; }
void Put(float* xy, PointF p) {
  xy[0] = p.x;
  xy[1] = p.y;
}

void Slot(int16_t mode, int16_t n) { store::ValueHeapSlot(mode, n); }

void Tell(SleeveText text, SleeveText title) {
  store::Input().MessageBoxShow(T(text), T(title), platform::ui::MB_OK);
}

// The five display switches, hidden during an edit and put back after.
struct Toggles {
  // Save and Restore rely on the same order of the five entries; a switch added to one must be
  // added to the other at the same place.
  int16_t v[5] = {};
  void Save(const SleeveToolState& s) {
    const int16_t now[5] = {s.showArmholeEye, s.showPhAh, s.showSleeveEye, s.showReversed,
                            s.fifthSwitch};
    std::copy(now, now + 5, v);
  }
  void Restore(SleeveToolState& s) const {
    s.showArmholeEye = v[0];
    s.showPhAh = v[1];
    s.showSleeveEye = v[2];
    s.showReversed = v[3];
    s.fifthSwitch = v[4];
  }
};

void LayOut(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay) {
  int16_t ignored = 0;
  SleeveScreen(state, c, overlay, kSleeveLayOut, ignored);
}

// The view redrawn with the sleeve rebuilt from the stage's values (as a
// seam edit builds it while one runs).
void Redraw(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
            bool seamEdit = false) {
  // The view is redrawn first, so that the build then draws over it.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  Slot(store::kHeapSlotRestore, kStageSlot);
  SleeveBuild(state, c, overlay, kBuildDrawTwo, seamEdit);
}

CurveSketchItem Sketch(CurveSketchItem::Kind kind, Points p, int16_t colour, int16_t pen = 0) {
  CurveSketchItem it;
  it.kind = kind;
  it.points = std::move(p);
  it.colour = colour;
  it.pen = pen;
  return it;
}

// The angle at c from a to b, 0 to 360 degrees counter-clockwise.
double AngleAt(PointF c, PointF a, PointF b) {
  // The difference of two atan2 results can lie outside 0 to 360, hence the corrections below:
  // from a at 170 degrees to b at -170 it is -340, which becomes 20.
  const double t = std::atan2(double(b.y) - c.y, double(b.x) - c.x) -
                   std::atan2(double(a.y) - c.y, double(a.x) - c.x);
  double deg = t * kDegrees;
  while (deg < 0) deg += 360.0;
  while (deg >= 360.0) deg -= 360.0;
  return deg;
}

PointF Turned(PointF p, PointF c, double degrees) {
  // Turns counter-clockwise for positive degrees: (1, 0) about the origin by 90 gives (0, 1). The
  // sums run in double and are rounded to float once, at the end.
  const double r = degrees / kDegrees, cs = std::cos(r), sn = std::sin(r);
  const double x = double(p.x) - c.x, y = double(p.y) - c.y;
  return PointF{float(c.x + cs * x - sn * y), float(c.y + sn * x + cs * y)};
}

// Mode 3: the stored through-point n set to p and the side's elbow and
// width points, elbow shape and widths taken from the remade seam.
void SeamPointSet(SleeveToolState& state, const SleeveConstruction& c, int side, int n, PointF p) {
  const int i = side - 1;
  // Through-points count from 1, so the 0 of a search that found nothing is refused here and
  // changes nothing.
  if (n < 1 || n > state.seamCurveCounts[i]) return;
  Put(state.seamCurvePoints[i][n - 1], p);
  // Made after the point is stored, so that the crossings below belong to the changed curve. The
  // elbow line comes from the last build, the width line from the state.
  const Points dense = CurveDense(SlotPoints(state.seamCurvePoints[i], state.seamCurveCounts[i]));
  PointF e{}, w{};
  // A seam that misses the elbow line keeps its former elbow point, without a message.
  if (PolyLineCross(dense, c.elbow[0], c.elbow[1], P(state.elbowPoints[i]), e, 0))
    Put(state.elbowPoints[i], e);
  const bool crossed = PolyLineCross(dense, P(state.widthPoints[0]), P(state.widthPoints[1]),
                                     P(state.widthPoints[i]), w, 0);
  if (crossed) Put(state.widthPoints[i], w);
  // The elbow shape is the horizontal distance from the straight side line to the seam at the
  // elbow, with its sign set by the body's orientation: a crossing at x 12 and an elbow at 10.5
  // give 1.5 in orientation 1 and -1.5 otherwise.
  const float shape = c.elbowCrossing[i].x - state.elbowPoints[i][0];
  state.item.elbowShape[i] = state.bodyOrientation == 1 ? shape : -shape;
  // A seam that no longer crosses the width line cannot be built: the
  // following build fails, and the user is told why.
  if (!crossed) Tell(SleeveText::kSeamMissesWidthLine, SleeveText::kSleeveCreationTitle);
  state.elbowWidth = Dist(P(state.elbowPoints[0]), P(state.elbowPoints[1]));
  state.sleeveWidth = Dist(P(state.widthPoints[0]), P(state.widthPoints[1]));
  // 1 marks a seam whose points were moved; SideCurveTake marks a replaced one with 2, and a reset
  // clears both sides to 0.
  state.seamStored[i] = 1;
}

// Mode 6: the back side point turned about the back elbow until the two
// width points lie the typed width apart. 0, or 1 when the passes ran out.
int16_t SleeveWidthFit(SleeveToolState& state, SleeveConstruction& c,
                       const OverlayOutlines& overlay) {
  // The typed width is held apart because the build in the loop writes the width it reached into
  // the same state field.
  const float w = state.sleeveWidth;
  Slot(store::kHeapSlotSave, kWidthSlot);
  for (int pass = 0; pass < kWidthFitPasses; ++pass) {
    const PointF front = P(state.widthPoints[0]), back = P(state.widthPoints[1]);
    const PointF elbow = P(state.elbowPoints[1]);
    const float l = Dist(front, back);
    // Width points that coincide give no direction to widen in, and the division below would fail.
    if (l < 1e-6f) return 1;
    // The target lies on the line from the front through the back width point, at the typed width
    // from the front: front (0, 0), back (10, 0) and width 12 give (12, 0).
    const PointF target{front.x + (back.x - front.x) * w / l, front.y + (back.y - front.y) * w / l};
    // The angle that carries the back width point towards the target, seen from the elbow, is
    // applied to the cap's side point. This only approximates the width, because the cap and seam
    // are then remade, so the result is measured and the step repeated.
    const double angle = AngleAt(elbow, back, target);
    const PointF side = Turned(P(state.capSidePoint[1]), elbow, angle);
    state.capSidePoint[1][0] = side.x;
    const float x0 = state.armholeBasePoints[0], x1 = state.armholeBasePoints[2];
    // The side point's x is turned back into the setting it derives from, an offset from one end
    // of the armhole base: in orientation 1 a base x of 20 and a side x of 17 give 3.
    state.item.backCapOffsetX = state.bodyOrientation == 1 ? x0 - side.x : side.x - x1;
    Slot(store::kHeapSlotRestore, kWidthSlot);
    for (const int16_t m :
         {kEyeTopMoved, kEyeFrontSideMoved, kEyeBackSideMoved, kEyeArmholeAndResults})
      SleeveEyeCompute(state, m);
    // The frame rebuilt on the moved cap gives the width it now has.
    SleeveStageEnter(state, c, kEnterAfterWidth);
    if (SleeveBuild(state, c, overlay, kBuildNoDraw) != 0) return 1;
    if (std::fabs(w - state.sleeveWidth) < kWidthClose) return 0;
    // The build replaced the typed width by the reached one; it is put back before the next pass.
    state.sleeveWidth = w;
  }
  return 1;
}

}  // namespace

// Index and point work both ways: kSeamFind writes them, kSeamSetPoint reads them, and the drawing
// modes leave them alone. The answer is the found index for kSeamFind, the result of the fit for
// kSeamSleeveWidth and 0 otherwise.
int16_t SleeveSeamCurveEdit(SleeveToolState& state, SleeveConstruction& c,
                            const OverlayOutlines& overlay, int side, int16_t mode, int16_t& index,
                            PointF& point) {
  const int i = std::clamp(side, 1, 2) - 1;
  switch (mode) {
    case kSeamDrawOverlay:
    case kSeamOverlayOnly:
    case kSeamDrawPoints: {
      // The seam of the stored setting laid over, when the overlay shows.
      if (mode != kSeamDrawPoints && state.overlayShow == 1) {
        const OverlayOutlines& o = overlay;
        // The count is held to the slot's size, so that a bad stored count cannot read past the
        // points.
        const Points laid =
            SlotPoints(o.sleeve[i], std::clamp<int>(o.sleeveCount[i], 0, kCurvePointsMax));
        if (laid.size() >= 2)
          CurveSketchDraw({Sketch(CurveSketchItem::kCurve, laid,
                                  mode == kSeamDrawOverlay ? int16_t{0} : kOverlayColour)});
      }
      // The seam itself is drawn from the last build, so without one there is nothing to draw.
      if (mode == kSeamOverlayOnly || !c.built) return 0;
      // Mode 0 draws the editable seam in colour 0.
      const int16_t colour = mode == kSeamDrawOverlay ? int16_t{0} : kSeamPointsColour;
      const int16_t kind = i == 0 ? state.item.frontSeamKind : state.item.backSeamKind;
      std::vector<CurveSketchItem> items;
      const Seam& seam = c.seam[i];
      if (kind == 1 && seam.curve) {
        // Drawing a curve seam also copies its built through-points into the state. Finding and
        // setting a point work on that copy, so the seam must be drawn with its points before one
        // is picked.
        SlotStore(seam.points, state.seamCurvePoints[i], state.seamCurveCounts[i]);
        items.push_back(Sketch(CurveSketchItem::kCurve, seam.Dense(), colour));
        for (size_t k = 0; k < seam.points.size(); ++k) {
          const bool end = k == 0 || k + 1 == seam.points.size();
          items.push_back(Sketch(CurveSketchItem::kMark, {seam.points[k]}, colour,
                                 end ? kEndMark : kInnerMark));
        }
      } else if (!seam.Empty()) {
        items.push_back(Sketch(CurveSketchItem::kCurve, seam.Dense(), colour));
        // A chain of lines has no points to move; its mark stands at the second vertex.
        if (seam.points.size() >= 2)
          items.push_back(Sketch(CurveSketchItem::kMark, {seam.points[1]}, colour, kEndMark));
      }
      for (const Points& piece : c.twoPiece[i].seam)
        if (piece.size() >= 2) items.push_back(Sketch(CurveSketchItem::kCurve, piece, colour));
      items.push_back(Sketch(CurveSketchItem::kLine, {c.elbow[0], c.elbow[1]}, colour));
      items.push_back(Sketch(CurveSketchItem::kLine, {c.widthPoint[0], c.widthPoint[1]}, colour));
      CurveSketchDraw(items);
      return 0;
    }
    case kSeamFind: {
      float at[2] = {};
      // On a hit the point is replaced by the stored through-point itself, so that a drag starts
      // exactly there and not where the mouse was clicked. Without a hit it keeps the clicked
      // place and the answer is 0.
      index = SeamThroughPointFind(state.seamCurvePoints[i], state.seamCurveCounts[i], point.x,
                                   point.y, at);
      if (index > 0) point = PointF{at[0], at[1]};
      return index;
    }
    case kSeamSetPoint: SeamPointSet(state, c, side, index, point); return 0;
    case kSeamRotationChanged: return 0;
    case kSeamElbowWidth:
      // The whole difference goes to the back side and the front elbow stays: a typed 14 against a
      // built 13 adds 1 to the back shape. The caller has to rebuild for it to show.
      state.item.elbowShape[1] += state.elbowWidth - Dist(c.elbow[0], c.elbow[1]);
      return 0;
    case kSeamSleeveWidth: return SleeveWidthFit(state, c, overlay);
    default: return 0;
  }
}

int16_t SleeveBottomDrag(SleeveToolState& state, SleeveConstruction& c,
                         const OverlayOutlines& overlay, SleeveSettingsFiles& files) {
  const SleeveServices& services = SleeveServicesGet();
  Toggles toggles;
  toggles.Save(state);
  state.showArmholeEye = state.showPhAh = state.showSleeveEye = state.showReversed =
      state.fifthSwitch = kOff;
  // With the pointer set on the sleeve bottom, the first small movement does not make the sleeve
  // jump.
  if (services.cursorWarp) services.cursorWarp(P(state.sleeveBottomPoint));
  Slot(store::kHeapSlotSave, kEditSlot);
  SleeveBuild(state, c, overlay, kBuildDraw, true);
  store::PromptTextShow(T(SleeveText::kBottomDragPrompt));
  for (;;) {
    SleeveDragInput in;
    // No more input (the program closing) ends the drag as a button does.
    if (!DragNext(in)) break;
    if (in.kind == SleeveDragInput::kView || in.kind == SleeveDragInput::kKey) continue;
    if (services.cursorWorld) {
      const PointF w = services.cursorWorld(in.x, in.y);
      // Taken before the button test below, so that the position of the click itself counts.
      // Either button accepts the rotation; there is no way to cancel.
      state.item.eyeRotation =
          BottomDragRotation(w.x, state.sleeveBottomBaseX, state.bodyOrientation);
    }
    if (in.kind == SleeveDragInput::kLeft || in.kind == SleeveDragInput::kRight) break;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    Slot(store::kHeapSlotRestore, kEditSlot);
    SleeveBuild(state, c, overlay, kBuildRotated, true);
  }
  // Recorded once after the loop, so that a whole drag is one undo step.
  SleeveUndo(state, files, kUndoRecord);
  store::PromptTextShow(nullptr);
  toggles.Restore(state);
  // The rotation field shows where the drag ended.
  LayOut(state, c, overlay);
  return 1;
}

// A reset clears the marks of both sides and asks nothing. Any mode other than the reset and
// kReplaceFront replaces the back seam. The answer is then SideCurveTake's: 0 stored, 1 when the
// picks gave no seam.
int16_t SideCurveReplace(SleeveToolState& state, SleeveConstruction& c,
                         const OverlayOutlines& overlay, int16_t mode) {
  if (mode == kResetCurves) {
    state.seamStored[0] = state.seamStored[1] = 0;
    return 0;
  }
  const int i = mode == kReplaceFront ? 0 : 1;
  SleeveViewSet(state, kViewSleeveStage);
  // The sleeve is drawn before the question, so that the user picks against the seam as it now
  // stands.
  Redraw(state, c, overlay);
  LayOut(state, c, overlay);
  const store::ValueHandle picks = store::Input().Pick(
      T(i == 0 ? SleeveText::kReplaceFrontSidePick : SleeveText::kReplaceBackSidePick), kPickMany);
  return SideCurveTake(state, i + 1, picks);
}

int16_t SideCurveTake(SleeveToolState& state, int side, store::ValueHandle picks) {
  const int i = side - 1;
  const int n = store::ValueCount(picks);
  // This and the other failures return before anything is stored, so the former seam stays.
  if (n == 0) return 1;
  Points through;
  const store::ValueHandle first = store::ValueListItems(picks, 1, 1);
  const geometry::ValueGeom g = geometry::ValueGeomGet(first);
  // One picked curve that fits the slot keeps its own through-points, so its shape is not
  // resampled.
  if (n == 1 && g.kind == store::kValueCurve && g.count() >= 2 && g.count() <= kCurvePointsMax) {
    for (int k = 0; k < g.count(); ++k) through.push_back(g.point(k));
  } else {
    // Anything else is taken as one chain through nine even points.
    store::ValueHandle chain = store::ValueEmpty();
    for (int k = 1; k <= n; ++k)
      chain = store::ValueListCombine(chain,
                                      geometry::ValueResolve(store::ValueListItems(picks, k, k)));
    store::ValueHandle even;
    if (geometry::ChainEqualDivide(chain, kReplacedPoints, even) != 0) return 1;
    const geometry::ValueGeom e = geometry::ValueGeomGet(even);
    for (int k = 0; k < e.count(); ++k) through.push_back(e.point(k));
  }
  if (through.size() < 2) return 1;
  SlotStore(through, state.seamCurvePoints[i], state.seamCurveCounts[i]);
  // Both are needed: 2 marks the points as a replaced seam, and kind 1 makes the drawing treat
  // them as a curve with points to move.
  state.seamStored[i] = 2;
  (i == 0 ? state.item.frontSeamKind : state.item.backSeamKind) = 1;
  return 0;
}

// Three loops lie inside each other: one turn per amount (the point move has a single one), one
// per picked point and one per mouse input. The left button sets the point and returns to picking,
// while the right button during a drag ends the command.
int16_t SeamPointMove(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                      SleeveSettingsFiles& files, int16_t mode, int side) {
  const SleeveServices& services = SleeveServicesGet();
  Toggles toggles;
  toggles.Save(state);
  float amount = 0;
  SeamMoveMode move = mode == kMoveAmount ? kMoveAmount : kMovePoint;
  bool ended = false;
  while (!ended) {
    if (mode == kMoveAmount) {
      const store::ValueHandle v = store::Input().Number(T(SleeveText::kMoveAmountPrompt), -1);
      // An empty answer to the amount question is the way out of the amount move.
      if (store::ValueIsEmpty(v)) break;
      amount = store::ValueNumberGet(v);
      // The number decides how the point moves, so an amount command may still drag freely.
      move = SeamMoveModeFor(amount);
    }
    state.showSleeveEye = state.showReversed = kOff;
    Slot(store::kHeapSlotSave, kEditSlot);
    for (;;) {
      int16_t index = 0;
      PointF none{};
      // Redraw comes first because the call after it copies the through-points of the seam just
      // built into the state, where the search below looks for them.
      Redraw(state, c, overlay, true);
      SleeveSeamCurveEdit(state, c, overlay, side, kSeamDrawPoints, index, none);
      LayOut(state, c, overlay);
      // Up to one point: the right button answers empty instead of giving
      // a point where it was clicked.
      const store::ValueHandle at = store::Input().Point(
          T(mode == kMoveAmount ? SleeveText::kCurvePointPickAmount : SleeveText::kCurvePointPick),
          kPointOrNone);
      PointF q{};
      if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), q)) {
        // The point move ends; the amount move asks its amount again.
        ended = mode != kMoveAmount;
        break;
      }
      PointF start = q;
      // The seam put out and the laid-over one drawn again.
      SleeveSeamCurveEdit(state, c, overlay, side, kSeamDrawOverlay, index, none);
      SleeveSeamCurveEdit(state, c, overlay, side, kSeamOverlayOnly, index, none);
      // A click that hits no through-point draws the seam again and asks for another.
      if (SleeveSeamCurveEdit(state, c, overlay, side, kSeamFind, index, start) == 0) continue;
      if (services.cursorWarp) services.cursorWarp(start);
      store::PromptTextShow(T(SleeveText::kDragPointPrompt));
      bool commit = false;
      PointF to = start;
      for (;;) {
        SleeveDragInput in;
        // When the input runs out, the point is not committed and the command goes back to the
        // point question.
        if (!DragNext(in)) break;
        if (in.kind == SleeveDragInput::kView || in.kind == SleeveDragInput::kKey) continue;
        if (in.kind == SleeveDragInput::kRight) {
          ended = true;
          break;
        }
        PointF mouse = services.cursorWorld ? services.cursorWorld(in.x, in.y) : start;
        if (move == kMoveAmount) {
          const float l = Dist(start, mouse);
          // The mouse gives the direction and the amount the length: from (0, 0) with the mouse at
          // (3, 4) and an amount of 10 the point goes to (6, 8). A mouse on the start gives no
          // direction, so the point stays.
          to = l < 1e-9f ? start
                         : PointF{start.x + (mouse.x - start.x) / l * amount,
                                  start.y + (mouse.y - start.y) / l * amount};
        } else {
          to = mouse;
        }
        // A free move sets the point at each mouse input and the seam follows. A move by an amount
        // sets it at the left click; until then just the line to the new place is shown.
        if (move == kMovePoint || in.kind == SleeveDragInput::kLeft) {
          SleeveSeamCurveEdit(state, c, overlay, side, kSeamSetPoint, index, to);
          Slot(store::kHeapSlotRestore, kEditSlot);
          // Rebuilt without drawing so that the construction matches the moved point; setting the
          // point next time reads its elbow line and crossings.
          SleeveBuild(state, c, overlay, kBuildNoDraw, true);
        }
        if (in.kind == SleeveDragInput::kLeft) {
          commit = true;
          break;
        }
        display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
        Slot(store::kHeapSlotRestore, kEditSlot);
        SleeveBuild(state, c, overlay, kBuildRotated, true);
        CurveSketchDraw({Sketch(CurveSketchItem::kLine, {start, to}, kOverlayColour)});
      }
      store::PromptTextShow(nullptr);
      if (commit) SleeveUndo(state, files, kUndoRecord);
      if (ended) break;
    }
    // The amount question after a command keeps the stage's values.
    Slot(store::kHeapSlotRestore, kStageSlot);
  }
  toggles.Restore(state);
  return 1;
}

// Measured from the eye's centre level: a hinge at y 13.5 and a level of 10 give 3.5. It reads the
// last build, so a changed rotation counts after a rebuild.
float TurnHeight(SleeveToolState& state, const SleeveConstruction& c, int side) {
  // The side point of the turned sleeve is where its cap folds: the hinge
  // of the last build (the eye's own side point does not turn).
  return c.capHinge[side - 1].y - state.eyeCentreLevel;
}

// RotationFit chooses the rotations to try; the function handed to it stores each one, rebuilds
// without drawing and answers the side's new height.
int16_t TurnHeightFit(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                      int side, float target, int* passes) {
  const TurnHeightLimits limits =
      TurnHeightLimitsOf(state.capTopPoint[1], state.sleeveBottomPoint[1], state.eyeCentreLevel);
  float rotation = state.item.eyeRotation;
  // The tries overwrite the rotation in the state, so the former one is kept for a fit that fails.
  const float kept = rotation;
  Slot(store::kHeapSlotSave, kEditSlot);
  const int16_t fit = RotationFit(
      side, target, TurnHeight(state, c, side), limits, rotation,
      [&](float r) {
        state.item.eyeRotation = r;
        Slot(store::kHeapSlotRestore, kEditSlot);
        SleeveBuild(state, c, overlay, kBuildNoDraw, true);
        return TurnHeight(state, c, side);
      },
      passes);
  state.item.eyeRotation = fit == kFitReached ? rotation : kept;
  Slot(store::kHeapSlotRestore, kEditSlot);
  // Whatever the outcome, the construction is built once more from the final rotation. Unlike the
  // tries it is not built as a running seam edit, so stored seams are bent through their elbow
  // points again.
  SleeveBuild(state, c, overlay, kBuildNoDraw);
  return fit;
}

int16_t SleeveEyeRotate(SleeveToolState& state, SleeveConstruction& c,
                        const OverlayOutlines& overlay) {
  enum Panel : int16_t { kLabelsPanel = 1, kSideButtons = 2, kHeights = 3, kCancelButton = 4 };
  constexpr int16_t kCells = 25, kRows = 7, kCellPixels = 12, kRowPixels = 26;
  EyeScreenDraw(state, c, overlay, kEyeDrawCentreLines, 1);
  float heights[2] = {TurnHeight(state, c, kSeamFront), TurnHeight(state, c, kSeamBack)};
  int16_t panel = 0, chosen = 0;
  // The panel is defined anew on each turn, after the sleeve is redrawn, until an answer ends the
  // wait.
  for (;;) {
    display::PanelsReset(display::kPanelsNewDialog);
    const std::string title = T(SleeveText::kRotationTitle);
    display::PanelPlace(1, 0, 0, kCells * kCellPixels, kRows * kRowPixels, title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 2);
    PanelCellAdd(kSideButtons, 1, 1, 16, T(SleeveText::kFrontTurnHeight));
    PanelCellAdd(kSideButtons, 2, 1, 16, T(SleeveText::kBackTurnHeight));
    PanelButtonsDefine(kSideButtons);
    PanelCellAdd(kHeights, 1, 18, 6, " ");
    PanelCellAdd(kHeights, 2, 18, 6, " ");
    display::PanelNumbersDefine(kHeights, -1, 6, heights);
    PanelCellAdd(kCancelButton, 4, 8, 8, T(SleeveText::kCancel));
    PanelButtonsDefine(kCancelButton);
    if (PanelAnswerWait(panel, chosen)) break;
    Redraw(state, c, overlay);
  }
  // The heights are read after the wait, so that what was typed beside the buttons is used for the
  // fit.
  PanelNumbersRead(kHeights, heights, 2);
  if (panel == kCancelButton) return 1;
  // An answer from any other panel turns nothing and still counts as done.
  if (panel != kSideButtons || chosen < 1 || chosen > 2) return 0;
  // The button's row is also the side, 1 front and 2 back, and picks the height typed in that row.
  const int16_t fit = TurnHeightFit(state, c, overlay, chosen, heights[chosen - 1]);
  if (fit == kFitOutOfRange) {
    Tell(SleeveText::kHeightOutOfRange, SleeveText::kEyeRotateTitle);
    return 1;
  }
  if (fit != kFitReached) {
    Tell(SleeveText::kHeightNotReached, SleeveText::kEyeRotateTitle);
    return 1;
  }
  EyeScreenDraw(state, c, overlay, kEyeDrawCentreLines, 1);
  return 0;
}

}  // namespace sleeve
