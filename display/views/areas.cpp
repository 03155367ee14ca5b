// Named areas: the table access, the name split and the frames (see areas.h).
#include "display/views/areas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/views/layers.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "geometry/units.h"
#include "platform/encoding.h"
#include "store/elements/element_ops.h"
#include "display/input/rubber_band_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "store/environment/view_file_modes.h"

namespace display {

namespace {

// Finds, stores, deletes and frames named rectangles in a table of up to 120 entries.
// AreaTableAccess picks the operation from the absolute mode and works on the main table, except
// mode 10, which searches the second one. Names are compared through AreaNameSplit, so a lookup
// ignores the suffix, and points through Holds, with a small tolerance. Entries whose name begins
// with "before" stay in the table, but point searches, counts and frames skip them. AreaFrameDraw
// takes names and boxes from the table itself, so a frame must be erased before its entry changes
// place.
constexpr float kPointTolerance = 0.01f;  // x the unit factor, around every area
constexpr float kLabelPixels = 16.0f;     // x the interface scale
constexpr int16_t kFrameNormal = 8;

using store::AreaTable;

// A count outside 0..120 is a damaged table: it holds nothing.
int Count(AreaTable& t) {
  if (t.count < 0 || t.count > kAreaMax) t.count = 0;
  return t.count;
}

// Equal part lengths are required before the bytes are compared: "FRONT:A3F", "FRONT:B1K" and
// "FRONT" all have part 5 and match, "FRONTS" does not. A name of 12 blanks has part 13, so the
// length is capped at 12 to stay inside the entry.
bool SamePart(const char* a, const AreaNameParts& pa, const char* b) {
  AreaNameParts pb;
  AreaNameSplit(b, &pb);
  if (pa.part != pb.part) return false;
  const int n = std::min<int>(pa.part, kAreaNameBytes);
  return std::memcmp(a, b, static_cast<size_t>(n)) == 0;
}

int FindByName(AreaTable& t, const char* name) {
  if (name == nullptr) return -1;
  AreaNameParts p;
  AreaNameSplit(name, &p);
  const int n = Count(t);
  // Entries beginning with "before" are not skipped here, so they can be found and replaced by
  // name.
  for (int i = 0; i < n; ++i)
    if (SamePart(name, p, t.names[i])) return i;
  return -1;
}

bool Holds(const float* corners, float x, float y) {
  float b[4];
  // The corners may be stored in either order, so they are sorted before the comparison.
  AreaBoxNormalised(corners, b);
  const float tol = kPointTolerance * geometry::UnitFactor();
  return x >= b[0] - tol && x <= b[2] + tol && y >= b[1] - tol && y <= b[3] + tol;
}

// Where areas overlap, the entry stored first wins.
int FindAtPoint(AreaTable& t, const float* point) {
  const int n = Count(t);
  for (int i = 0; i < n; ++i)
    if (!AreaIsPrevious(t.names[i]) && Holds(t.boxes[i], point[0], point[1])) return i;
  return -1;
}

int16_t ListAtPoint(AreaTable& t, const float* point, int16_t* list) {
  int16_t listed = 0;
  const int n = Count(t);
  for (int i = 0; i < n; ++i) {
    if (AreaIsPrevious(t.names[i]) || !Holds(t.boxes[i], point[0], point[1])) continue;
    // The number is the table position from 1, with "before" entries counted in: if entry 2 is
    // one, the list can read 1, 3. AreaFrameDraw takes the same numbers. Without a list the areas
    // are still counted.
    if (list != nullptr) list[listed] = static_cast<int16_t>(i + 1);
    ++listed;
  }
  return listed;
}

// The drawing colour of a frame: 0 erases; otherwise the palette colour (or
// the layer's colour) as the custom colour, so any palette index can be used.
int16_t FrameColour(const char* name, int16_t colour) {
  if (colour == 0) return 0;
  platform::ui::ColorRef rgb = PaletteColour(colour);
  if (colour == kFrameNormal) {
    AreaNameParts p;
    AreaNameSplit(name, &p);
    // "FRONT:A3F" gives letter A and so layer 1, entry 0 of the layer colours. A name without a
    // suffix, or with a letter outside A to J, gives 0 and keeps the palette colour.
    const int layer = p.suffix == kAreaSuffixBytes ? LayerOfLetter(p.letters[0]) : 0;
    if (layer >= 1) rgb = Layers().colours[layer - 1];
  }
  PaletteCustomSet(static_cast<int16_t>(rgb & 0xFF), static_cast<int16_t>((rgb >> 8) & 0xFF),
                   static_cast<int16_t>((rgb >> 16) & 0xFF));
  return kCustomColour;
}

void FrameOne(int16_t window, const char* name, const float* corners, int16_t colour, float label) {
  float b[4];
  AreaBoxNormalised(corners, b);
  const int16_t c = FrameColour(name, colour);
  const geometry::PointF points[2] = {{b[0], b[1]}, {b[2], b[3]}};
  BoxFrameDraw(points, c);
  AreaNameParts p;
  AreaNameSplit(name, &p);
  // The label sits at the smallest x and largest y of the box and shows the name part only,
  // without the suffix.
  ViewLabelDraw(window, b[0], b[3], 1, 1, label, name, std::min<int16_t>(p.part, kAreaNameBytes),
                c);
}

}  // namespace

int16_t AreaNameSplit(const char* name, AreaNameParts* out) {
  *out = AreaNameParts{};
  // A null name counts as empty. At most 12 bytes are read, so a table entry needs no NUL at its
  // end.
  int a = 0;
  while (a < kAreaNameBytes && name != nullptr && name[a] != '\0') ++a;
  int t = a;
  while (t > 0 && name[t - 1] == ' ') --t;
  if (t == 0) {
    // An empty or blank name never matches a name that has a non-blank byte.
    out->trimmed = static_cast<int16_t>(a + 1);
    out->part = out->trimmed;
    return 0;
  }
  // k stops just after the last colon, or at 0 without one. For "FRONT:A3F" t is 9 and k is 6,
  // which leaves three letters and part 5. For "A:BC" only two bytes follow, so the whole name is
  // the part, 4 bytes.
  int k = t;
  while (k > 0 && name[k - 1] != ':') --k;
  out->trimmed = static_cast<int16_t>(t);
  if (k > 0 && t - k == kAreaSuffixBytes) {
    out->part = static_cast<int16_t>(k - 1);
    out->suffix = kAreaSuffixBytes;
    std::memcpy(out->letters, name + k, kAreaSuffixBytes);
  } else {
    out->part = static_cast<int16_t>(t);
  }
  return 0;
}

int16_t AreaNameFit(const char* name, int length, int max) {
  int i = 0;
  const int n = static_cast<int>(strnlen(name, static_cast<size_t>(std::max(0, length))));
  while (i < n) {
    const int step = platform::IsLeadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
    // With 11 single bytes taken and max 12, a double-byte character would end at 13, so the
    // result stays 11.
    if (i + step > max) break;
    i += step;
  }
  // A lead byte in the last place steps one past n; the minimum takes that back.
  return static_cast<int16_t>(std::min(i, n));
}

bool AreaIsPrevious(const char* name12) {
  // Only six bytes are compared, so "before2" counts as well. The caller must pass at least six
  // readable bytes.
  return std::memcmp(name12, kAreaPrevious, sizeof kAreaPrevious - 1) == 0;
}

void AreaBoxNormalised(const float* c, float out[4]) {
  out[0] = std::min(c[0], c[2]);
  out[1] = std::min(c[1], c[3]);
  out[2] = std::max(c[0], c[2]);
  out[3] = std::max(c[1], c[3]);
}

int16_t AreaTableAccess(int16_t mode, char* name, int16_t* length, int16_t* list, float* box) {
  AreaTable& t = store::AreaTableMain();
  const int count = Count(t);
  // The sign matters for mode 2 alone; any other negative mode acts as its positive one.
  switch (std::abs(mode)) {
    case 1: {
      const int i = FindByName(t, name);
      if (i < 0) return 1;
      if (box != nullptr) std::copy(t.boxes[i], t.boxes[i] + 4, box);
      return 0;
    }
    case 2: {
      if (name == nullptr || box == nullptr) return 1;
      int i = FindByName(t, name);
      if (i < 0) {
        if (count >= kAreaMax) return 1;
        // A new entry goes to the end. A replaced one keeps its number but takes the new suffix
        // and box, as only the name part had to match.
        i = t.count++;
      }
      const int given = length != nullptr ? *length : kAreaNameBytes;
      const int16_t n = AreaNameFit(name, std::max(0, given), kAreaNameBytes);
      // Entries are padded with blanks and carry no NUL; AreaNameSplit drops the padding again.
      std::memset(t.names[i], ' ', kAreaNameBytes);
      std::memcpy(t.names[i], name, static_cast<size_t>(n));
      std::copy(box, box + 4, t.boxes[i]);
      if (mode < 0) AreaFrameDraw(0, static_cast<int16_t>(i + 1), kFrameNormal);
      return 0;
    }
    case 3: {
      if (box == nullptr) return 1;
      const int i = FindAtPoint(t, box);
      if (i < 0) return 1;
      // Erased first, because the drawing reads the name and box that the loop below overwrites.
      AreaFrameDraw(0, static_cast<int16_t>(i + 1), 0);
      // The order of the rest is kept, so each area after the deleted one gets a number lower by
      // one. Deleting the second of three moves the third to index 1 and clears index 2.
      for (int j = i; j + 1 < count; ++j) {
        std::memcpy(t.names[j], t.names[j + 1], kAreaNameBytes);
        std::copy(t.boxes[j + 1], t.boxes[j + 1] + 4, t.boxes[j]);
      }
      std::memset(t.names[count - 1], ' ', kAreaNameBytes);
      std::fill(t.boxes[count - 1], t.boxes[count - 1] + 4, 0.0f);
      --t.count;
      return 0;
    }
    case 4:
      AreaFrameDraw(0, 0, 0);
      t.second = 0;
      return 0;
    case 5:
      // second is 1 while the frames are shown and 0 once hidden. AreaFrameDraw itself does not
      // look at it.
      t.second = 1;
      AreaFrameDraw(0, 0, kFrameNormal);
      return 0;
    case 6: {
      if (box == nullptr) return 1;
      const int i = FindAtPoint(t, box);
      if (i < 0) return 1;
      // box is both input and output: the caller passes a point but needs room for four floats.
      std::copy(t.boxes[i], t.boxes[i] + 4, box);
      if (name != nullptr) std::memcpy(name, t.names[i], kAreaNameBytes);
      if (length != nullptr) *length = static_cast<int16_t>(i + 1);
      return 0;
    }
    case 7: {
      int16_t n = 0;
      for (int i = 0; i < count; ++i)
        if (!AreaIsPrevious(t.names[i])) ++n;
      if (length != nullptr) *length = n;
      return n;
    }
    case 8: {
      int16_t wanted = length != nullptr ? *length : 0;
      for (int i = 0; i < count; ++i) {
        if (AreaIsPrevious(t.names[i])) continue;
        // n counts without the "before" entries: with "A", "before", "B", n = 2 gives the box of
        // "B", which is table number 3. A wanted number of 0 or less never reaches 0 here and ends
        // in 1.
        if (--wanted == 0) {
          if (box != nullptr) std::copy(t.boxes[i], t.boxes[i] + 4, box);
          return 0;
        }
      }
      return 1;
    }
    case 9: return box == nullptr ? 0 : ListAtPoint(t, box, list);
    case 10: return box == nullptr ? 0 : ListAtPoint(store::AreaTableSecond(), box, list);
    default: FindByName(t, name); return 0;
  }
}

int16_t AreaFrameDraw(int16_t window, int16_t area, int16_t colour) {
  const ViewTable& views = ViewTableCurrent();
  if (views.viewCount <= 0) return 0;
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t style = attrs.lineStyle;
  // The line style is shared drawing state, so it is saved here and put back after the loop. The
  // early return comes before the change.
  attrs.lineStyle = 1;
  const float label = std::trunc(kLabelPixels * ScreenMetricsCurrent().interfaceScale);
  const int16_t first = window == 0 ? 1 : window;
  const int16_t last = window == 0 ? views.viewCount : window;
  for (int16_t w = first; w <= last; ++w) {
    if (ViewSlotOf(w) == 0) continue;
    // Selected before the flag is read, since the table to draw depends on the work file of the
    // current view.
    ViewSelect(w);
    AreaTable& t = store::ViewModeFlagIo(store::kCurrentViewFileGet, 0, 0) == 2
                       ? store::AreaTableSecond()
                       : store::AreaTableMain();
    DrawModeSet(kDrawIntoView);
    RubberBandMode(kBatchHoldElement);
    const int n = Count(t);
    const int from = area == 0 ? 1 : area;
    // An area number above the count leaves an empty range: 5 with three entries runs from 5 to 3
    // and draws nothing.
    const int to = area == 0 ? n : std::min<int>(area, n);
    for (int a = from; a <= to; ++a) {
      if (AreaIsPrevious(t.names[a - 1])) continue;
      FrameOne(w, t.names[a - 1], t.boxes[a - 1], colour, label);
    }
    // Ends the hold begun above for this window. The skip for "before" leaves only the inner loop
    // round, so each hold gets its end.
    RubberBandErase(kBatchHoldElement);
  }
  attrs.lineStyle = style;
  return 0;
}

}  // namespace display
