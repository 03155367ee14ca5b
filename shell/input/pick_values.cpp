// Pick values and the last point. The last point lives in the work-file
// environment block the store keeps, so that the point constructors and the
// input steps share one place.
#include "shell/input/pick_values.h"

#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"

namespace shell {

// The size of mode picks the kind and its sign whether positions and view are kept. Null screen or
// world is allowed and gives zeros.
store::ValueHandle ValueListMake(int16_t mode, const int16_t screen[2],
                                 const geometry::PointF* world, int16_t view, int16_t file,
                                 int16_t element) {
  const bool keep = mode > 0;
  const int16_t which = mode < 0 ? static_cast<int16_t>(-mode) : mode;
  if (which != 1 && which != 2) return store::ValueEmpty();
  const int16_t sx = keep && screen ? screen[0] : 0;
  const int16_t sy = keep && screen ? screen[1] : 0;
  const geometry::PointF w = keep && world ? *world : geometry::PointF{};
  // Both records start zeroed and both are appended even when nothing is kept, so the two kinds
  // share one length.
  store::ValueRecord recs[2] = {};
  if (which == 1) {
    recs[0] = store::ValueRecordFromShorts(store::kValueElementRef, sx, sy, element);
    if (keep) recs[1] = store::ValueRecordFromPoint(w.x, w.y);
  } else {
    // The order is the reverse of an element reference: world point first, screen position second.
    recs[0] = store::ValueRecordFromPoint(w.x, w.y);
    if (keep) recs[1] = store::ValueRecordFromShorts(sx, sy, 0, 0);
  }
  uint8_t bytes[2 * store::kValueRecordBytes];
  for (int r = 0; r < 2; ++r)
    for (int b = 0; b < store::kValueRecordBytes; ++b)
      bytes[r * store::kValueRecordBytes + b] = recs[r][b];
  const int16_t kind = which == 1 ? store::kValueElementRef : store::kValueScreenPick;
  // Only an element reference carries its work file as the tag; a screen pick drops the file
  // argument.
  const int16_t tag = which == 1 ? file : 0;
  return store::ValueAppend(kind, tag, keep ? view : 0, bytes, 2);
}

store::ValueHandle ValueListSingle(int16_t file, int16_t element) {
  if (element <= 0) return store::ValueEmpty();
  return ValueListMake(-1, nullptr, nullptr, 0, file, element);
}

// The state holds two little-endian floats, x at byte 0 and y at byte 4; LastPointSet must keep
// the same layout.
geometry::PointF LastPoint() {
  const uint8_t* p = store::LastPointState();
  return {store::LeFloatGet(p), store::LeFloatGet(p + 4)};
}

void LastPointSet(geometry::PointF p) {
  uint8_t* s = store::LastPointState();
  store::LeFloatPut(s, p.x);
  store::LeFloatPut(s + 4, p.y);
}

}  // namespace shell
