// Matching a corner variable: the two corners its links name are handed to
// the corner tool, which lays one onto the other and shapes both.
#include <algorithm>
#include <array>
#include <cstdint>

#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_measure.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_messages.h"
#include "store/environment/environment_blocks.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace macros {

namespace {

constexpr float kCornerMargin = 0.6f;

// The side choices of a corner link.
enum CornerSide : int16_t { kSideUp = 1, kSideDown = 2, kSideLeft = 3, kSideRight = 4 };

// The end of the element lying further towards the side; the start when
// both lie equally far.
PointF SideEnd(PointF start, PointF end, int16_t side) {
  switch (side) {
    case kSideUp: return end.y > start.y ? end : start;
    case kSideDown: return end.y < start.y ? end : start;
    case kSideLeft: return end.x < start.x ? end : start;
    case kSideRight: return end.x > start.x ? end : start;
    default: return start;
  }
}

struct Corner {
  store::ValueHandle edge, joined;
  PointF start, end;
};

// The linked element with its corner end as pick point and the element
// joined to it there; false when the link names nothing readable or
// nothing is joined at that end.
bool CornerFind(int16_t element, int16_t side, Corner& out) {
  if (element == 0) return false;
  const store::ValueHandle plain = geometry::ElementRefValueMake(1, 1, element, 0.0f, 0.0f);
  if (store::ValueIsEmpty(plain)) return false;
  store::ValueHandle sv, ev;
  if (geometry::ValueEndPoints(plain, sv, ev, out.start, out.end) != 0) return false;
  const PointF corner = SideEnd(out.start, out.end, side);
  out.edge = geometry::ElementRefValueMake(1, 1, element, corner.x, corner.y);
  // The neighbour list may come back with no item at all.
  out.joined = store::ValueListItems(
      geometry::JointNeighboursSort(out.edge, geometry::PointValueMake(corner.x, corner.y), 1), 1,
      1);
  int16_t file = 0, joined = 0;
  return !store::ValueIsEmpty(out.joined) &&
         store::ValueElementRef(out.joined, file, joined) == 0 && joined > 0;
}

}  // namespace

int16_t VarCornerMatch(int16_t size, int16_t list, int16_t index) {
  const VarListControl c = VarControl();
  if (list < 1 || list > kVarLists || index < 1 || index > c.count[list - 1]) return 1;
  const VarRecord r = VarGet(list, index);
  const int16_t* links = VarState().links[list - 1][index - 1];
  std::array<uint8_t, store::kViewStateBytes> state{};
  store::SessionViewStateIo(store::kViewStatePack, state.data());
  const int16_t window = display::ViewWindowOfCurrentSlot();
  const int16_t shown = size > 0 ? size : display::DrawAttrsCurrent().size;
  display::ViewSizesShow(display::kSizesShowOnly, window, shown, shown);

  Corner corners[2];
  for (int k = 0; k < 2; ++k) {
    if (!CornerFind(links[k], r.choices[k], corners[k])) {
      store::SessionViewStateIo(store::kViewStateUnpack, state.data());
      display::ViewRedraw(display::kRedrawAsIs, window, nullptr, 1.0f);
      VarMessageShow("mvageomawase1");
      return 1;
    }
  }
  if (r.fixedPoint == 2) std::swap(corners[0], corners[1]);

  float box[4] = {corners[0].start.x, corners[0].start.y, corners[0].start.x, corners[0].start.y};
  for (const Corner& k : corners)
    for (const PointF p : {k.start, k.end}) {
      box[0] = std::min(box[0], p.x);
      box[1] = std::min(box[1], p.y);
      box[2] = std::max(box[2], p.x);
      box[3] = std::max(box[3], p.y);
    }
  const float w = std::max(box[2] - box[0], 1.0f), h = std::max(box[3] - box[1], 1.0f);
  float zoom[4] = {box[0] - w * kCornerMargin, box[1] - h * kCornerMargin,
                   box[2] + w * kCornerMargin, box[3] + h * kCornerMargin};
  display::ViewRedraw(display::kRedrawToBox, window, zoom, 1.0f);

  const store::ValueHandle values[4] = {corners[0].edge, corners[0].joined, corners[1].edge,
                                        corners[1].joined};
  const VarServices& services = VarServicesGet();
  if (services.cornerShape) services.cornerShape(size, values);
  return 1;
}

}  // namespace macros
