// Hatching: the two line families of a pattern generated over a box in
// whole-pixel steps, drawn on a device context or tested against a pick
// rectangle, and the two exports that clip them to a polygon.
#pragma once

#include <functional>

#include "fringel/fringel.h"
#include "fringel/hatch_table.h"
#include "platform/ui/types.h"

namespace fringel {

// The rectangle lines are generated in: all edges inclusive.
struct HatchBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The box of the block's points cut by its clip rectangle; false for fewer
// than 3 points or an empty box.
bool HatchBoxForm(const FringelParamBlock& block, HatchBox* box);

// One family's lines over the box, in drawing order; false when the family
// is off (type, width or spacing not positive, or its angle too steep).
using HatchLineSink = std::function<bool(int x1, int y1, int x2, int y2)>;
bool HatchFamilyLines(const HatchBox& box, const HatchFamily& family, bool yFamily,
                      const HatchLineSink& line);

// Whether a segment touches a rectangle (edges inclusive, corners ordered).
bool SegmentTouchesRect(int x1, int y1, int x2, int y2, const HatchBox& rect);

class HatchLineDrawer {
 public:
  explicit HatchLineDrawer(platform::ui::ColorRef colour) : colour_(colour) {}
  // The X family, then the Y family, in the drawer's colour.
  void PairDraw(platform::ui::Hdc dc, const HatchBox& box, const HatchRecord& record) const;
  // 1 when a line of either family (or the whole box) touches the rectangle.
  int PairTouch(const HatchBox& box, const HatchRecord& record, HatchBox rect) const;

 private:
  platform::ui::ColorRef colour_;
};

}  // namespace fringel
