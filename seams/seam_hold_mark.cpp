// The hold marks of a seam record's corners; see the header.
#include "seams/seam_hold_mark.h"

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "geometry/values/value_ends.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "display/views/size_visible_modes.h"

namespace seams {

namespace {

using geometry::PointF;

// The value handles are dropped; only the end points a and b go back to the caller.
void EdgeEnds(int16_t element, PointF& a, PointF& b) {
  store::ValueHandle va, vb;
  geometry::ValueEndPoints(SeamRef(element), va, vb, a, b);
}

}  // namespace

int16_t SeamEntryHoldMark(int i, int16_t v) {
  SeamAllowanceRecord& r = SeamWork().record;
  if (i < 0 || i >= kSeamEntriesMax) return 0;
  // Stored before the edge test, so an entry without an edge still keeps its flag though nothing
  // is drawn.
  r.corner[i].hold = v;
  const int16_t edge = r.edge[i];
  if (edge == 0) return 0;
  // A copy, since attrs below refers to the shared attributes that the loop changes.
  const display::DrawAttrs saved = display::DrawAttrsCurrent();
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int count = ElementCountOf(1);
  for (int16_t n = 1; n <= count; ++n) {
    EntryKeys k;
    if (!EntryKeysRead(n, k) || !k.Live() || k.master != edge) continue;
    if (display::ViewSizeVisible(display::kSizeShownSingle, 0, k.size) == 0) continue;
    PointF a, b;
    EdgeEnds(n, a, b);
    attrs.penKind = 3;
    attrs.size = k.size;
    // Erasing draws in colour 0; a new mark is 2 in the record's own size and 5 in other sizes.
    attrs.colour = v == 0 ? 0 : (k.size != r.size ? 5 : 2);
    display::PointMarkDraw(r.direction[i] == 1 ? a : b);
  }
  display::DrawAttrsCurrent() = saved;
  return 0;
}

}  // namespace seams
