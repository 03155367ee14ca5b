/*
 * Packs picked lines and curves into one outline value and takes stored outlines apart again. On
 * the way in the picks are collected, in some cases ordered, resampled or trimmed, and given to
 * OutlineBuild, which writes the counts and then the points; the combining commands delete their
 * picks only once a value exists. On the way out OutlineExplode cuts a stored element's points by
 * its segment counts and stores the parts through the result stage, changing the current drawing
 * size meanwhile. OutlineExplodeGraded repeats this for several outlines and must do the base copy
 * first, since the others take over its parts' group numbers.
 */
#include "plot/decor/outline_combine.h"

#include <string>
#include <vector>

#include "display/group_modes.h"
#include "display/value_codes.h"
#include "geometry/outlines/outline.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/heap_slot_modes.h"
#include "store/elements/result_stage.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace plot {

namespace {

using geometry::PointF;

// The limit box: lines 1 and 2 of the key as the text (the first formatted
// with the limit), line 3 as the caption.
void LimitShow(const char* key, int limit) {
  // Zeroed so that a line which is not filled reads as an empty string; an empty second line is
  // then left out of the text.
  char lines[3][80] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 80);
  char first[160] = {};
  messages::MessageFormat(first, sizeof first, lines[0], "d", limit);
  std::string text = first;
  if (lines[1][0] != '\0') text += std::string("\n") + lines[1];
  platform::ui::MessageBoxShow(store::ScreenWindow(), text, lines[2],
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

}  // namespace

// Counts and points are gathered completely before anything is appended to the value heap, so
// hitting a limit leaves no half-built value behind.
store::ValueHandle OutlineBuild(store::ValueHandle parts, int16_t kind, int16_t d,
                                const int16_t* extra) {
  if (d < 0) d = 0;
  // The extra shorts share the record with the segment counts, so each one costs a segment: the 16
  // hatch shorts leave 265 - 16 = 249.
  const int segmentsMax = kOutlineSegmentsMax - d;
  std::vector<int16_t> counts;
  std::vector<PointF> points;
  const char* limitKey = nullptr;
  int limit = 0;
  for (const store::ValueHandle item : store::ValueListHandles(parts)) {
    geometry::ValueGeom g = geometry::ValueGeomGet(item);
    if (g.kind != store::kValueLine && g.kind != store::kValueCurve) continue;
    int n = 2;
    if (g.kind == store::kValueLine) {
      // A line adds two points: with 1,498 present it just fits at 1,500, with 1,499 it would make
      // 1,501 and is refused.
      if (points.size() >= kOutlinePointsMax - 1) {
        limitKey = "comb3";
        limit = kOutlinePointsMax;
        break;
      }
      // Turns the line's record into two plain points in place, so that the insert below can treat
      // lines and curves alike.
      geometry::LineRecToPoints(g.kind, g.points(), 2);
    } else {
      n = g.count();
      if (static_cast<int>(points.size()) + n > kOutlinePointsMax) {
        limitKey = "comb3";
        limit = kOutlinePointsMax;
        break;
      }
    }
    // Tested before the count is added, so exactly segmentsMax segments fit and the next one stops
    // the loop.
    if (static_cast<int>(counts.size()) >= segmentsMax) {
      limitKey = "comb4";
      limit = segmentsMax;
      break;
    }
    counts.push_back(static_cast<int16_t>(n));
    points.insert(points.end(), g.points(), g.points() + n);
  }
  // A limit gives up the whole outline, not just the part that went over; callers rely on the
  // empty value to keep their sources.
  if (limitKey != nullptr) {
    LimitShow(limitKey, limit);
    return store::ValueEmpty();
  }

  // A line and a 5-point curve without extra data give the shorts 7, 2, 2, 5, 0. These 10 bytes
  // round up to two 8-byte records, and seven point records follow, nine in all.
  std::vector<int16_t> head;
  head.push_back(static_cast<int16_t>(points.size()));
  head.push_back(static_cast<int16_t>(counts.size()));
  head.insert(head.end(), counts.begin(), counts.end());
  // Written even when d is 0, because readers look for the byte length straight after the counts
  // to see whether a hatch follows.
  head.push_back(static_cast<int16_t>(2 * d));
  if (d > 0) {
    head.insert(head.end(), extra, extra + d);
    head.push_back(0);
  }
  const size_t headRecords =
      (head.size() * 2 + store::kValueRecordBytes - 1) / store::kValueRecordBytes;
  std::vector<uint8_t> bytes(headRecords * store::kValueRecordBytes, 0);
  for (size_t k = 0; k < head.size(); ++k) {
    // Stored low byte first whatever the machine's own order, the same order the hatch parameters
    // use.
    const auto u = static_cast<uint16_t>(head[k]);
    bytes[2 * k] = static_cast<uint8_t>(u & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(u >> 8);
  }
  for (const PointF p : points) {
    const store::ValueRecord r = store::ValueRecordFromPoint(p.x, p.y);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  const int records = static_cast<int>(bytes.size() / store::kValueRecordBytes);
  return store::ValueAppend(kind, 0, static_cast<int16_t>(records), bytes.data(), records);
}

store::ValueHandle OutlineCombine(store::ValueHandle elements) {
  // No mean is asked for, since the parts are joined as picked and nothing is trimmed.
  const store::ValueHandle parts = geometry::ListLinesCurvesCollect(elements, nullptr);
  if (store::ValueIsEmpty(parts)) return store::ValueEmpty();
  const store::ValueHandle outline = OutlineBuild(parts, store::kValueOutline, 0, nullptr);
  // The picks go only after the outline exists; after a limit message the drawing is unchanged.
  if (!store::ValueIsEmpty(outline)) geometry::ListGeometryDelete(elements);
  return outline;
}

store::ValueHandle OutlineRegionCombine(store::ValueHandle elements) {
  store::ValueHandle mean = store::ValueEmpty();
  store::ValueHandle parts = geometry::ListLinesCurvesCollect(elements, &mean);
  if (store::ValueIsEmpty(parts)) return store::ValueEmpty();
  // Resampling comes before trimming, so the cuts are made on the curves as they will be stored.
  // The parts stay in pick order here, unlike in OutlineFromPicks.
  parts = geometry::ListCurvesResample(parts);
  parts = geometry::ChainTrimToJunctions(parts, mean, kChainOpen);
  const store::ValueHandle outline = OutlineBuild(parts, store::kKindOutlineMerged, 0, nullptr);
  if (!store::ValueIsEmpty(outline)) geometry::ListGeometryDelete(elements);
  return outline;
}

store::ValueHandle OutlineFromPicks(store::ValueHandle elements, int16_t mode) {
  store::ValueHandle mean = store::ValueEmpty();
  const store::ValueHandle parts = geometry::ListLinesCurvesCollect(elements, &mean);
  if (store::ValueIsEmpty(parts)) return store::ValueEmpty();
  // Ordered first, because trimming works on neighbours in the list. The picks themselves are not
  // deleted, so a hatched outline is made beside its source lines.
  return geometry::ChainTrimToJunctions(geometry::ListChainOrder(parts), mean, mode);
}

namespace {

// The parts of one stored outline as line and curve values; empty for any
// other kind or a record whose counts do not add up.
store::ValueHandle OutlineParts(const int16_t* counts, const PointF* points) {
  const int total = counts[0];
  const int segments = counts[1];
  if (total < 0 || total > kOutlinePointsMax || segments < 0 || segments > kOutlineSegmentsMax)
    return store::ValueEmpty();
  std::vector<store::ValueHandle> parts;
  int at = 0;
  for (int k = 0; k < segments; ++k) {
    const int n = counts[2 + k];
    // A bad count ends the walk but keeps the parts before it: with total 10 and counts 4 and 8
    // the first part is made, and 4 + 8 = 12 stops the second.
    if (n < 2 || at + n > total) break;
    const PointF* seg = points + at;
    at += n;
    if (n == 2) {
      parts.push_back(geometry::LineValueFromCoords(seg[0].x, seg[0].y, seg[1].x, seg[1].y));
      continue;
    }
    // Thinning works in place, so it gets a copy with one spare point at the end, and the stored
    // record stays untouched.
    std::vector<PointF> thin(seg, seg + n);
    thin.push_back(PointF{0.0f, 0.0f});
    const int16_t kept = geometry::CurvePointsThin(static_cast<int16_t>(n), thin.data());
    parts.push_back(geometry::ValueFromArrays(store::kValueCurve, kept, thin.data()));
  }
  if (parts.empty()) return store::ValueEmpty();
  return store::ValueListAppendArray(store::ValueEmpty(), parts.data(),
                                     static_cast<int>(parts.size()));
}

// The element numbers a list of element references names, in order.
std::vector<int16_t> ElementNumbers(store::ValueHandle list) {
  // Items that are not references to an element of file 1 are dropped, so the result can be
  // shorter than the list.
  std::vector<int16_t> numbers;
  for (const store::ValueHandle item : store::ValueListHandles(list)) {
    int16_t file = 0, element = 0;
    if (item.kind != store::kValueElementRef || store::ValueElementRef(item, file, element) != 0 ||
        file != 1 || element < 1)
      continue;
    numbers.push_back(element);
  }
  return numbers;
}

int16_t GradingGroupOf(int16_t element) {
  // Starts at 0, which OutlineExplodeGraded takes as "in no group".
  int16_t group = 0;
  store::ElementInfoIo(1, store::kInfoRead, element, store::kInfoMaster, &group);
  return group;
}

}  // namespace

store::ValueHandle OutlineExplode(int16_t element) {
  store::ElementScratchBuffers s;
  int16_t kind = 0;
  if (element < 1 || store::ElementGet(1, element, &kind, s.attrs, s.extent, s.rec, s.aux) != 0 ||
      (kind != store::kKindOutline && kind != store::kKindOutlineMerged))
    return store::ValueEmpty();
  // The parts belong to the outline's size, whatever size is current.
  int16_t& size = store::DrawAttrsCurrent().size;
  // size is a reference into the current drawing attributes, so the change is seen by everything
  // that draws or stores. Parts are made and stored under the outline's size, and the old size is
  // put back at the end; a return in between would leave the wrong size current.
  const int16_t previous = size;
  size = s.attrs[store::kAttrSize];
  const store::ValueHandle parts = OutlineParts(s.aux, reinterpret_cast<const PointF*>(s.rec));
  store::ValueHandle stored = store::ValueEmpty();
  if (!store::ValueIsEmpty(parts)) {
    const PointF first = *reinterpret_cast<const PointF*>(s.rec);
    const store::ValueHandle self =
        store::ValueListCombine(geometry::ElementRefValueMake(1, 1, element, first.x, first.y));
    // The outline is handed over for deletion before the stage runs with its parts. When no parts
    // could be made neither step happens and the outline stays.
    store::ResultStageElementsDelete(self, 1, 0);
    store::HighlightModeSet(store::kHighlightStore);
    stored = store::ResultStageRun(parts);
    int16_t group = 0;
    display::ElementGroupControl(display::kGroupPutNew, group, stored);
  }
  size = previous;
  return stored;
}

int16_t OutlineExplodeGraded(store::ValueHandle elements) {
  constexpr int16_t kHeapSlot = 97;
  const std::vector<int16_t> picked = ElementNumbers(elements);
  int base = -1;
  // The base copy is the item that is its own master; if several are, the last one wins.
  for (size_t k = 0; k < picked.size(); ++k)
    if (GradingGroupOf(picked[k]) == picked[k]) base = static_cast<int>(k);
  // Every explosion starts again from the value heap saved here, so values do not pile up over
  // many outlines. Handles from one explosion must not be used after the next restore, which is
  // why they are turned into element numbers at once.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  int made = 0;
  std::vector<int16_t> links;
  if (base >= 0) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    const std::vector<int16_t> parts = ElementNumbers(OutlineExplode(picked[base]));
    for (const int16_t part : parts) {
      // A part without a grading group becomes its own master, so that the
      // other sizes' parts can be tied to it.
      int16_t group = GradingGroupOf(part);
      // An outline picked alone has no other sizes to tie to it, so its parts are left without a
      // group.
      if (group == 0 && picked.size() > 1) {
        group = part;
        store::ElementInfoIo(1, store::kInfoWrite, part, store::kInfoMaster, &group);
      }
      links.push_back(group);
    }
    made += static_cast<int>(parts.size());
  }
  for (size_t k = 0; k < picked.size(); ++k) {
    if (static_cast<int>(k) == base) continue;
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    const std::vector<int16_t> parts = ElementNumbers(OutlineExplode(picked[k]));
    made += static_cast<int>(parts.size());
    // Parts are matched by position: if the base's parts have masters 31 and 32, another copy's
    // two parts get 31 and 32 as well. With differing part counts the positions no longer
    // correspond, so that copy stays unlinked, though its parts are still counted.
    if (base < 0 || parts.size() != links.size()) continue;
    for (size_t i = 0; i < parts.size(); ++i) {
      int16_t link = links[i];
      store::ElementInfoIo(1, store::kInfoWrite, parts[i], store::kInfoMaster, &link);
    }
  }
  return static_cast<int16_t>(made);
}

}  // namespace plot
