// Menu page 3, group 10: editing the points of one element. Item 1 moves a
// point by two clicks, again and again; the other items hand the points to
// the drag editor (item 3 stretching, item 7 a curve evened out and cut to a
// length first). Items 4 and 5 add or delete a point first, item 6 edits a
// graded copy.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_wait.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/point_list_edit.h"
#include "editing/graded/graded_checks.h"
#include "editing/reshape/outline_segment_edit.h"
#include "editing/point_edit.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/input/input_steps.h"
#include "shell/pages/page_edit_internal.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace shell::page_edit {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr float kNearestStart = 9999.9f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The element being edited: its stored record and the points the user moves.
struct Edited {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t labelKind = 0;
  // The record as read, written back with the edits; the element's own
  // buffers, so nothing drawn or asked between reading and writing can
  // overwrite them.
  store::ElementScratchBuffers buffers;
  PointF points[drafting::kDragPointsMax + 2] = {};
  int16_t count = 0;
  // A value label as read, written back with the edited points.
  display::ValueLabel label;
};

// Reads the element and the points to edit; false for a missing element or
// a kind without editable points.
bool EditedRead(Edited& e) {
  store::ElementScratchBuffers& sc = e.buffers;
  if (store::ElementGet(1, e.number, &e.kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      e.kind <= 0 || e.kind >= store::kKindRetired)
    return false;
  switch (e.kind) {
    case store::kKindLine:
      e.count = 2;
      e.points[0] = PointF{e.buffers.rec[0], e.buffers.rec[1]};
      e.points[1] = PointF{e.buffers.rec[2], e.buffers.rec[3]};
      return true;
    case store::kKindArc: {
      // Start, the point half way along, end.
      const float cx = e.buffers.rec[0], cy = e.buffers.rec[1], r = e.buffers.rec[2];
      float a = e.buffers.rec[3], b = e.buffers.rec[4];
      if (b <= a) b += 360.0f;
      const float angles[3] = {a, (a + b) / 2.0f, b};
      for (int i = 0; i < 3; ++i)
        e.points[i] = PointF{cx + r * std::cos(angles[i] * kDegToRad),
                             cy + r * std::sin(angles[i] * kDegToRad)};
      e.count = 3;
      return true;
    }
    case store::kKindValueLabel: {
      display::ValueLabel& label = e.label;
      if (display::ValueLabelDecode(1, e.buffers.rec, e.buffers.aux, &label) != 0) return false;
      e.labelKind = label.kind;
      e.count = std::min<int16_t>(label.pointCount, display::kLabelPointsMax);
      std::copy(label.points, label.points + e.count, e.points);
      return true;
    }
    case store::kKindCurve:
    case store::kKindPolyline: {
      const int16_t n = e.buffers.aux[0];
      if (n < 1 || n > drafting::kDragPointsMax) return false;
      e.count = n;
      // A curve's trim pair follows its points.
      const int floats = 2 * n + (e.kind == store::kKindCurve ? 2 : 0);
      std::copy(e.buffers.rec, e.buffers.rec + floats, reinterpret_cast<float*>(e.points));
      return true;
    }
    default: return false;
  }
}

// Writes the edited points back; false when an arc cannot be made through
// its three points.
bool EditedWrite(Edited& e) {
  switch (e.kind) {
    case store::kKindLine:
      for (int i = 0; i < 2; ++i) {
        e.buffers.rec[2 * i] = e.points[i].x;
        e.buffers.rec[2 * i + 1] = e.points[i].y;
      }
      break;
    case store::kKindArc: {
      geometry::ArcRec arc;
      if (geometry::ArcRecThrough3(e.points[0], e.points[1], e.points[2], arc) != 0) return false;
      e.buffers.rec[0] = arc.cx;
      e.buffers.rec[1] = arc.cy;
      e.buffers.rec[2] = arc.radius;
      e.buffers.rec[3] = arc.start;
      e.buffers.rec[4] = arc.end;
      break;
    }
    case store::kKindValueLabel: {
      display::ValueLabel& label = e.label;
      std::copy(e.points, e.points + std::min<int>(e.count, display::kLabelPointsMax),
                label.points);
      display::ValueLabelDecode(2, e.buffers.rec, e.buffers.aux, &label);
      break;
    }
    default: {
      const int floats = 2 * e.count + (e.kind == store::kKindCurve ? 2 : 0);
      const float* from = reinterpret_cast<const float*>(e.points);
      std::copy(from, from + floats, e.buffers.rec);
      e.buffers.aux[0] = e.count;
      break;
    }
  }
  display::ViewDrawElements(display::kDrawElement, 0, e.number, 0);
  int16_t n = e.number;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, e.buffers.rec, e.buffers.aux);
  display::ViewDrawElements(display::kDrawElement, 0, e.number, -1);
  return true;
}

void LengthShow(ValueHandle element) {
  float length = geometry::ValueLength(element);
  char number[32] = {};
  int16_t n = 0;
  if (NumberTextFormat(2, &length, number, &n) != 0) n = 0;
  const std::string text = std::string(MessageTextGet(messages::kCategoryExchange, "qex3004")) +
                           " " +
                           std::string(number, static_cast<size_t>(std::clamp<int16_t>(n, 0, 22)));
  display::ScreenButtonFaceDraw(1, 2, 2, text.c_str(), static_cast<int16_t>(text.size()), 2);
}

// Item 1: move the point nearest the first click to the second, until the
// user stops giving two points.
void MoveByClicks(Edited& e, ValueHandle v1) {
  for (;;) {
    if (!EditedRead(e)) return;
    drafting::PointMarkListDraw(e.points, e.count, 5);
    LengthShow(v1);
    InputModeSet(1);
    display::ValueCommandCode(1);
    const ValueHandle two =
        InputStepPoint(0, -2, MessageTextGet(messages::kCategoryExchange, "qex3003"));
    if (Item(two, 1).kind == store::kValueCommandCode) {
      display::ValueCommandCode(2, two);
      HighlightColourDraw(v1, 9);
      continue;
    }
    drafting::PointMarkListDraw(e.points, e.count, 0);
    PointF from{}, to{};
    if (store::ValueCount(two) != 2 || !geometry::ValuePointGet(Item(two, 1), from) ||
        !geometry::ValuePointGet(Item(two, 2), to))
      return;
    int nearest = -1;
    float best = kNearestStart;
    for (int i = 0; i < e.count; ++i) {
      const float d = geometry::PointDistance(from, e.points[i]);
      if (d < best) {
        best = d;
        nearest = i;
      }
    }
    if (nearest < 0) return;
    e.points[nearest] = to;
    if (!EditedWrite(e)) return;
  }
}

// Item 7 on a curve: even out its points, let it start at the end nearer
// the pick, and trim it to the length from there.
void CurveCutToLength(Edited& e, ValueHandle v1, float length) {
  display::ViewDrawElements(display::kDrawElement, 0, e.number, 0);
  geometry::CurvePointsResample(e.points, e.count, drafting::kDragPointsMax + 1);
  PointF pick{};
  if (geometry::ValuePointGet(geometry::ValuePickPoint(v1), pick) && e.count > 1 &&
      geometry::PointDistance(pick, e.points[0]) <
          geometry::PointDistance(pick, e.points[e.count - 1])) {
    geometry::PointArrayReverse(e.points, e.count);
  }
  e.points[e.count] = PointF{0.0f, length};
}

}  // namespace

int16_t PointEditGroup(EditPass& p) {
  int16_t item = p.triple.item;
  if (item == 4 || item == 5) {
    const int16_t flag = item == 4 ? editing::PointAddRun(p.v) : editing::PointDeleteRun(p.v);
    if (flag != 0) return kEnd;
    item = 2;
  }
  if (item >= 8) return kDone;
  float cutLength = 0.0f;
  if (item == 7) {
    cutLength = store::ValueNumberGet(p.v[1]);
    if (!(cutLength >= 0.0001f)) return kEnd;
  }
  if (store::ValueIsEmpty(p.v[0])) return kEnd;

  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour;
  display::DrawKindSet(1, 5);
  const ValueHandle first = Item(p.v[0], 1);
  int16_t view = 0, position[2] = {};
  if (display::ValuePositionGet(first, view, position) == 0 && view > 0) display::ViewSelect(view);

  int16_t answer = kDone;
  Edited e;
  e.number = ElementOf(first);
  if (item == 6 && editing::GradedCopiesPointCheck(1, 0, e.number) != 0) {
    answer = kEnd;
  } else if (e.number > 0 && EditedRead(e)) {
    if (item == 1) {
      MoveByClicks(e, first);
    } else {
      if (item == 7 && e.kind == store::kKindCurve) {
        CurveCutToLength(e, first, cutLength);
        display::DrawColourSet(9);
        EditedWrite(e);
        EditedRead(e);
      }
      const int16_t mode = item == 3 ? 2 : (item == 7 ? 3 : 1);
      if (drafting::PointListDragEdit(mode, e.kind, e.points, e.count, e.labelKind) == 0) {
        EditedWrite(e);
      }
    }
  } else if (e.kind >= store::kKindOutline && e.kind <= store::kKindOutlineHatched) {
    // An outline's segment is reshaped by its points; the other items have
    // no meaning for it.
    if (item != 2 || editing::OutlineSegmentEdit(2, e.number, first, e.kind) != 0) answer = kEnd;
  }
  display::DrawColourSet(savedColour);
  display::DrawKindSet(1, 1);
  display::ScreenButtonFaceDraw(2, 0, 0, nullptr, 0, 0);
  return answer;
}

}  // namespace shell::page_edit
