// The stored snapshots of the tool's state put to use.
#include "sleeve/settings/settings_place.h"

#include <algorithm>
#include <cstring>

#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/stage/sleeve_eye.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using geometry::PointF;

// Brings stored snapshots back into use in three ways: an entry replaces the current state, hands
// over a byte stretch of its settings, or lends its curves to the overlay. Entries reach this code
// through the loaded entry of the working list, which each read overwrites. Stored coordinates are
// absolute, so a replaced state is shifted until its armhole bottom lies on the target, and
// overlay curves are shifted by the same rule. Placing an entry therefore runs in a fixed order:
// fix the target, replace the state, translate it, recompute the eye, restart the undo file, then
// refill the overlay.
constexpr int16_t kPointOne = 1;
// The sleeve settings an entry hands to a later stage: whole stretches of
// the record (first byte, bytes).
constexpr int kEyeSettingsAt = 6150, kEyeSettingsBytes = 6319 - 6150 + 1;
// Both ends count, so 6340..6455 is 116 bytes. The two stretches lie inside the item block
// (6042..6459), so handing them over moves no drawing points.
constexpr int kSleeveSettingsAt = 6340, kSleeveSettingsBytes = 6455 - 6340 + 1;

// Stored counts come from a file and drive loops over arrays of fixed size, so a negative count
// becomes 0 and a too large one stops at the array's end.
int Count(int16_t n) { return std::clamp<int>(n, 0, kCurvePointsMax); }

// One displacement applied to the different shapes of storage in the record. It holds copies of
// both points, so the shift stays the same even while the record's own armhole bottom, often the
// source of `from`, is being moved.
struct Mover {
  PointF from, to;
  void Points(float (*p)[2], int n) const { PointsTranslate(from, to, p, n); }
  // The second argument counts points, not floats: a box of two corners is passed as 2 and four
  // floats move.
  void Floats(float* f, int points) const {
    PointsTranslate(from, to, reinterpret_cast<float(*)[2]>(f), points);
  }
  // A level is a bare height, so the horizontal part of the shift does not apply to it.
  void Level(float& y) const { y += to.y - from.y; }
};

// Counts of an outline that was never filled are 0, so an empty overlay passes through unchanged.
void OverlayMove(OverlayOutlines& o, const Mover& m) {
  for (int s = 0; s < 2; ++s) {
    for (int j = 0; j < 2; ++j) m.Points(o.armholeSide[s][j], Count(o.armholeSideCount[s][j]));
    for (int j = 0; j < 3; ++j) m.Points(o.cap[s][j], Count(o.capCount[s][j]));
    m.Points(o.sleeve[s], Count(o.sleeveCount[s]));
  }
}

// Takes entry n of the working list into its loaded entry; false when it
// cannot be read.
bool EntryRead(SleeveToolState& state, SleeveSettingsFiles& files, int16_t n) {
  // Reading leaves `state` alone and overwrites files.loaded. With n 0 just the header is checked,
  // and files.loaded would keep its former entry.
  return SleeveSettingsFile(state, files, kSettingsRead, n) == 0;
}

// Copies one stretch of the loaded entry into the state. Both are encoded first because the
// offsets count bytes of the stored record, not of the struct in memory; the rest of the state
// comes back from its own encoding. The entry must have been read before.
void EntryTake(SleeveToolState& state, const SleeveSettingsFiles& files, const int at,
               const int bytes) {
  uint8_t from[kStateBytes], into[kStateBytes];
  SleeveStateEncode(files.loaded, from);
  SleeveStateEncode(state, into);
  std::memcpy(into + at, from + at, static_cast<size_t>(bytes));
  SleeveStateDecode(into, state);
}

}  // namespace

// From (10, 20) to (13, 18) the shift is (3, -2), so a point (1, 1) becomes (4, -1).
void PointsTranslate(PointF from, PointF to, float (*points)[2], int n) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  for (int i = 0; i < n; ++i) {
    points[i][0] += dx;
    points[i][1] += dy;
  }
}

// The done flags choose which groups of fields hold real points. Each coordinate must be moved
// exactly once, so a coordinate field added to the record also needs a line here, in the group of
// the step that fills it.
void SleeveStateTranslate(SleeveToolState& state, ArmholeValues& armhole, OverlayOutlines& overlay,
                          PointF from, PointF to) {
  const Mover m{from, to};
  if (state.armholeDone == 1) {
    for (int side = 0; side < 2; ++side)
      for (int k = 0; k < 5; ++k)
        m.Points(state.armholeElementPoints[side][k],
                 Count(state.armholeElementPointCount[side][k]));
    m.Points(state.frontArmholeCurve, Count(state.armholeCurveCount[0]));
    m.Points(state.backArmholeCurve, Count(state.armholeCurveCount[1]));
    m.Floats(state.provisionalSp, 1);
    m.Floats(state.frontArmholeLow, 1);
    m.Points(state.apexGuides, 8);
    m.Floats(state.armholeBox, 2);
    m.Points(state.trimPoints, 2);
    m.Floats(state.photoFrame, 2);
    m.Points(state.photoRefFitted, 2);
    // Made after the points have moved; built earlier, the run's curves would stay at the old
    // place.
    armhole.curve[0] = CurveOfPoints(state.frontArmholeCurve, state.armholeCurveCount[0]);
    armhole.curve[1] = CurveOfPoints(state.backArmholeCurve, state.armholeCurveCount[1]);
  }
  if (state.armholeDone == 1 || state.capBuilt == 1) {
    m.Points(state.frontEyeArmholeCurve, Count(state.eyeArmholeCurveCount[0]));
    m.Points(state.backEyeArmholeCurve, Count(state.eyeArmholeCurveCount[1]));
    for (int side = 0; side < 2; ++side)
      for (int j = 0; j < 2; ++j) {
        m.Points(state.armholeSideCurves[side][j], Count(state.armholeSideCurveCount[side][j]));
        // A frame is stored as kFrameFloats single values, hence half as many points.
        m.Floats(state.armholeSideFrame[side][j], kFrameFloats / 2);
      }
    m.Floats(state.shoulderPoint, 1);
    m.Floats(state.armholeBottomPoint, 1);
    m.Points(state.trimEnds, 2);
    m.Floats(state.armholeBasePoints, 2);
    m.Floats(state.shoulderVertical, 2);  // with the bottom vertical after it: four points
    m.Floats(state.bottomVertical, 2);
    // Moved as one run of 24 floats from the first element, which relies on the array holding
    // nothing but x, y pairs.
    m.Floats(&state.armholeSideLines[0][0], 12);
    m.Level(state.capBaseLevel);
    // Each side's joined curve made again from its two moved curves.
    ArmholeDraw(state, kDrawSideCurves, false);
  }
  if (state.capBuilt == 1) {
    for (int side = 0; side < 2; ++side)
      for (int j = 0; j < 3; ++j) {
        m.Points(state.capCurvePoints[side][j], Count(state.capCurveCount[side][j]));
        m.Floats(state.capCurveFrame[side][j], kFrameFloats / 2);
      }
    m.Floats(state.capTopPoint, 1);
    m.Floats(state.sleeveBottomPoint, 1);
    // Taken as the x of a pair: the float declared straight after it is moved as its y.
    m.Floats(&state.sleeveBottomBaseX, 1);
    m.Points(state.movedPoints, 2);
    m.Points(state.eyeFrame, 4);
    m.Floats(&state.eyeLines[0][0], 12);
    m.Level(state.eyeCentreLevel);
  }
  if (state.sleeveBuilt == 1) {
    m.Floats(state.sleeveBox, 2);
    m.Points(state.capSidePoint, 2);
    m.Points(state.seamCurvePoints[0], Count(state.seamCurveCounts[0]));
    m.Points(state.seamCurvePoints[1], Count(state.seamCurveCounts[1]));
    m.Points(state.widthPoints, 2);
    m.Points(state.elbowPoints, 2);
    m.Floats(&state.capMirrorLine[0][0], 4);
  }
  OverlayMove(overlay, m);
}

int16_t SleeveSettingsPlace(SleeveToolState& state, int16_t mode, int16_t n, ArmholeValues& armhole,
                            OverlayOutlines& overlay, SleeveSettingsFiles& files) {
  switch (mode) {
    case kPlaceFileAtPoint:
    case kPlaceSwitch: {
      // Read before the state is replaced. A switch keeps this target, so the new entry lands on
      // the present armhole bottom; a file placement overwrites it with the digitised point.
      PointF target{state.armholeBottomPoint[0], state.armholeBottomPoint[1]};
      if (mode == kPlaceFileAtPoint) {
        if (SleeveSettingsFile(state, files, kSettingsLoad, 0) != 0) return 0;
        files.current = 1;
        if (!EntryRead(state, files, 1)) return 0;
        // Asked for while the state is still the old one, so giving up here leaves the drawing's
        // state as it was.
        const store::ValueHandle at =
            store::Input().Point(SleeveTextGet(SleeveText::kPlaceOriginPrompt), kPointOne);
        if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), target)) return 0;
      } else {
        files.current = n;
        if (!EntryRead(state, files, n)) return 0;
      }
      state = files.loaded;
      // The state is already the entry, so `from` is the entry's own bottom: stored at (100, 50)
      // with a target of (130, 40), everything shifts by (30, -10).
      SleeveStateTranslate(state, armhole, overlay,
                           PointF{state.armholeBottomPoint[0], state.armholeBottomPoint[1]},
                           target);
      if (state.capBuilt == 1) SleeveEyeCompute(state, kEyeArmholeAndResults);
      // Recorded steps belong to the state just replaced, so the undo file is deleted and started
      // empty.
      SleeveUndo(state, files, kUndoClose);
      SleeveUndo(state, files, kUndoCreate);
      SleeveSettingsPlace(state, kPlaceOverlay, files.current, armhole, overlay, files);
      return state.toolStage;
    }
    case kPlaceFileTake: {
      const int16_t stage = state.toolStage;
      if (stage != 0 && stage != kStageEye && stage != kStageSleeve) return 0;
      if (SleeveSettingsFile(state, files, kSettingsLoad, 0) != 0 || !EntryRead(state, files, 1))
        return 1;
      if (stage == 0) {
        state = files.loaded;
      } else {
        // The eye stage takes both stretches, the sleeve stage just the second.
        if (stage == kStageEye) EntryTake(state, files, kEyeSettingsAt, kEyeSettingsBytes);
        EntryTake(state, files, kSleeveSettingsAt, kSleeveSettingsBytes);
      }
      return 0;
    }
    case kPlaceOverlay: {
      if (!EntryRead(state, files, n)) return 0;
      const SleeveToolState& e = files.loaded;
      OverlayOutlines& o = overlay;
      // Both bottoms are needed here, so after a switch this must run once the state has been
      // translated.
      const Mover m{PointF{e.armholeBottomPoint[0], e.armholeBottomPoint[1]},
                    PointF{state.armholeBottomPoint[0], state.armholeBottomPoint[1]}};
      if (e.armholeDone == 1 || state.capBuilt == 1) {
        std::memcpy(o.armholeSide, e.armholeSideCurves, sizeof o.armholeSide);
        std::memcpy(o.armholeSideCount, e.armholeSideCurveCount, sizeof o.armholeSideCount);
        for (int side = 0; side < 2; ++side)
          for (int j = 0; j < 2; ++j)
            m.Points(o.armholeSide[side][j], Count(o.armholeSideCount[side][j]));
      }
      if (e.capBuilt == 1) {
        std::memcpy(o.cap, e.capCurvePoints, sizeof o.cap);
        std::memcpy(o.capCount, e.capCurveCount, sizeof o.capCount);
        for (int side = 0; side < 2; ++side)
          for (int j = 0; j < 3; ++j) m.Points(o.cap[side][j], Count(o.capCount[side][j]));
      }
      if (e.sleeveBuilt == 1) {
        std::memcpy(o.sleeve, e.seamCurvePoints, sizeof o.sleeve);
        std::memcpy(o.sleeveCount, e.seamCurveCounts, sizeof o.sleeveCount);
        for (int side = 0; side < 2; ++side) m.Points(o.sleeve[side], Count(o.sleeveCount[side]));
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace sleeve
