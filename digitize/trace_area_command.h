// The automatic area command on the trace screen: the outline editor with
// its own message loop, the outline layer painted over the picture, and
// the placement of standard parts (slots, circles with a cross, double
// circles) from the automatic-area dialog.
#pragma once

#include <cstdint>
#include <functional>

#include "digitize/trace_area.h"
#include "geometry/records.h"
#include "platform/ui/types.h"

namespace digitize {

// The event codes of the editor's input poll.
enum AutoEditEventCode : int16_t {
  kEditNone = 0,
  kEditLeftDown = 101,
  kEditRightDown = 102,
  kEditMiddleDown = 103,
  kEditLeftUp = 104,
  kEditWheel = 107,
  kEditMove = 108,
  kEditKey = 111,
};

struct AutoEditEvent {
  int16_t code = kEditNone;
  int key = 0;
  int wheel = 0;
  int16_t x = 0, y = 0;  // the pointer in client pixels
  bool shift = false;
};

// Takes one message off the queue without dispatching it and maps it.
void AutoEditInputPoll();
// Repaints the picture window with the outline layer (or the part preview).
void AutoEditRedraw();
// 1 (accept: make the elements) or 9 (abandon).
int16_t AutoEditRun(AreaRun& run);

// The layer over the picture: the picture paint calls this on its device
// context; it draws only inside AutoEditRedraw.
void AreaLayerPaint(platform::ui::Hdc dc);
void AutoOutlinePaint(platform::ui::Hdc dc);
void TraceLineDraw(platform::ui::Hdc dc, geometry::PointF a, geometry::PointF b);
void TraceCurveDraw(platform::ui::Hdc dc, const geometry::PointF* points, int m);

// ---- parts placement ----
// Outline slots of a placed shape: slot 0 the centre, slots 1 .. last points with codes
// (2 a line to the next, 3 .. 15 a curve through so many, 0 inside an
// element, -1 a separator).
struct PartOutline {
  geometry::PointF points[64];
  int16_t codes[64] = {};
  int last = 0;
};
enum PartType : int16_t { kPartSlot = 1, kPartCircleCross = 2, kPartDoubleCircle = 3 };
struct PartPlacement {
  double angle = 0;         // degrees, 0 .. 360
  geometry::PointF centre;  // where the preview last stood
};
// The outline of the part at the placement: 1 with a cross, 2 without, 0 an
// unknown type.
int16_t PartOutlineBuild(const PartPlacement& placement, PartOutline* out);
// The angle after a key (virtual-key code) with or without Shift.
double PartAngleStep(double angle, int key, bool shift);
// Walks the slots as the make does: each element's points (2 a line).
void PartOutlineWalk(const PartOutline& part,
                     const std::function<void(const geometry::PointF*, int)>& each);
void PartPreviewPaint(platform::ui::Hdc dc);
// Stores the part at the placement.
void PartMake(const PartPlacement& placement);
int16_t PartPlaceRun();

}  // namespace digitize
