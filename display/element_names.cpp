// Element names: six-byte names kept in the index entry of work-file 1
// elements, found by name and size, listed, cleared, and shown as labels.
#include "display/element_names.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "store/files/bytes.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_heap.h"
#include "geometry/values/value_queries.h"
#include "store/files/work_file.h"
#include "store/values/heap_slot_modes.h"

namespace display {

using namespace store;

namespace {

constexpr int kNameBytes = 6;
constexpr int kNameStride = 8;

struct NameState {
  bool display = false;
  float labelHeight = 1.0f;
};

NameState gNames;

// The element's name when it is live (kind 1 to 100); false otherwise.
bool LiveName(int16_t n, char* name, int16_t* size) {
  int16_t kind = 0, attrs[kAttrCount], page = 0, offset = 0, dsize = 0, num = n;
  if (ElementEntryLocate(1, kEntryRead, &kind, attrs, &page, &offset, &dsize, &num) != 0)
    return false;
  if (kind < 1 || kind > 100) return false;
  if (ElementInfoFieldIo(1, store::kInfoRead, n, kInfoName, name) != 0) return false;
  if (size) *size = attrs[kAttrSize];
  return true;
}

bool SameName(const char* a, const char* b) {
  int16_t la = TextBlankLength(a, kNameBytes);
  int16_t lb = TextBlankLength(b, kNameBytes);
  return la == lb && std::memcmp(a, b, static_cast<size_t>(la)) == 0;
}

void NameWrite(int16_t n, const char* name) {
  char copy[kNameBytes];
  std::memcpy(copy, name, kNameBytes);
  ElementInfoIo(1, store::kInfoWrite, n, kInfoName, copy);
}

// The save slot of the value heap that brackets the values a label needs;
// above the deepest mark of the mark stack, which shares the slots.
constexpr int16_t kLabelHeapSlot = kValueMarkDepthMax + 10;

// A reference to element n of work file 1, without a pick position.
ValueHandle ElementReference(int16_t n) {
  const ValueRecord head = ValueRecordFromShorts(kValueElementRef, 0, 0, n);
  uint8_t records[2 * kValueRecordBytes] = {};
  std::memcpy(records, head.data(), kValueRecordBytes);
  return ValueAppend(kValueElementRef, 1, 0, records, 2);
}

// Half the length of a stored arc (centre, radius, start and end angle in
// degrees): equal angles are the full circle.
float ArcHalfLength(const float* rec) {
  double sweep = std::fmod(static_cast<double>(rec[4]) - rec[3], 360.0);
  if (sweep < 0.0) sweep += 360.0;
  if (sweep < 0.0001) sweep = 360.0;
  return static_cast<float>(std::fabs(rec[2]) * sweep * 3.141592653589793 / 360.0);
}

// Where the name label of element n goes: the point at half its length
// (the middle of a line, an arc or a curve; a point itself; the first vertex
// of a polyline or a mark), else the centre of its extent.
void NameLabelPoint(int16_t n, int16_t kind, const float* rec, const float* extent, float* x,
                    float* y) {
  // Points and lines come without an extent.
  const bool noExtent = kind == kKindPoint || kind == kKindLine;
  *x = noExtent ? rec[0] : (extent[0] + extent[2]) / 2;
  *y = noExtent ? rec[1] : (extent[1] + extent[3]) / 2;
  ValueHeapSlot(store::kHeapSlotSave, kLabelHeapSlot);
  const ValueHandle element = ElementReference(n);
  ValueHandle at;
  if (kind == kKindArc)
    at = geometry::ElementPointAlong(element, ArcHalfLength(rec), ValueEmpty());
  else if (kind == kKindPoint || kind == kKindLine || kind == kKindCurve)
    at = geometry::ElementMidPoint(element);
  else
    at = geometry::ElementPointAlong(element, 0.0f, ValueEmpty());
  ValueRecord point{};
  if (at.kind == kValuePoint && ValueRecordRead(at, 1, point.data(), 1) == 0)
    ValueRecordToPoint(point.data(), *x, *y);
  ValueHeapSlot(store::kHeapSlotRestore, kLabelHeapSlot);
}

}  // namespace

int16_t ElementNameQuery(int16_t mode, char* names, int16_t* list, int16_t size, int16_t* count) {
  const int16_t total = WorkFileIsOpen(1) ? WorkFileSlot(1).elementCount : 0;
  char name[kNameBytes];
  int16_t elementSize = 0;
  switch (mode) {
    case -3: gNames.labelHeight = std::max(2.0f, store::UnitScale() * 4.0f); return 0;
    case -2: gNames.labelHeight = 1.0f; return 0;
    case -1:
      gNames.display = false;
      gNames.labelHeight = 1.0f;
      return 0;
    case 0: gNames.display = true; return 0;
    case 1: return ElementInfoFieldIo(1, store::kInfoRead, list[0], kInfoName, names);
    case 2:
      ElementNameAssign(1, list[0], 0);
      NameWrite(list[0], names);
      ElementNameAssign(1, list[0], 5);
      return 0;
    case 3:
    case 4: {
      const int16_t queries = *count;
      if (queries < 1) return 0;
      std::memset(list, 0, sizeof(int16_t) * static_cast<size_t>(queries) * (mode == 3 ? 100 : 1));
      for (int16_t n = 1; n <= total; ++n) {
        if (!LiveName(n, name, &elementSize) || TextBlankLength(name, kNameBytes) == 0) continue;
        if (mode == 4 && elementSize != size) continue;
        for (int16_t j = 0; j < queries; ++j) {
          if (!SameName(name, names + kNameStride * j)) continue;
          if (mode == 4) {
            list[j] = n;
          } else if (elementSize >= 1 && elementSize <= 100) {
            list[j * 100 + elementSize - 1] = n;
          }
        }
      }
      return 0;
    }
    case 5:
      *count = 0;
      for (int16_t n = 1; n <= total; ++n) {
        if (!LiveName(n, name, nullptr) || TextBlankLength(name, kNameBytes) == 0) continue;
        std::memcpy(names + kNameStride * *count, name, kNameBytes);
        ++*count;
      }
      return 0;
    case 6:
      if (!gNames.display) return 0;
      if (*count != 0) {
        for (int16_t i = 0; i < *count; ++i) ElementNameAssign(1, list[i], 5);
        return 0;
      }
      for (int16_t n = 1; n <= total; ++n) {
        if (LiveName(n, name, &elementSize) && elementSize == store::DrawAttrsCurrent().size) {
          ElementNameAssign(1, n, 5);
        }
      }
      return 0;
    case 7: {
      const int16_t first = list[0] == 0 ? 1 : list[0];
      const int16_t last = list[0] == 0 ? total : list[0];
      const char blank[kNameBytes] = {};
      for (int16_t n = first; n <= last; ++n) {
        if (ElementInfoFieldIo(1, store::kInfoRead, n, kInfoName, name) != 0) continue;
        if (TextBlankLength(name, kNameBytes) == 0) continue;
        ElementNameAssign(1, n, 0);
        NameWrite(n, blank);
      }
      return 0;
    }
    default: return 0;
  }
}

bool ElementNamesShown() { return gNames.display; }

int16_t ElementNameAssign(int16_t enable, int16_t number, int16_t colour) {
  if (!gNames.display || DragFeedbackCollecting()) return 0;
  char name[kNameBytes];
  if (ElementInfoFieldIo(1, store::kInfoRead, number, kInfoName, name) != 0) return 0;
  const int16_t length = TextBlankLength(name, kNameBytes);
  if (length == 0) return 0;
  // Asked only whether the element shows a name (the redraw emphasises it).
  if (enable == 0) return 1;
  // Buffers of its own: a redraw shows labels in the middle of updates
  // whose callers hand their geometry over in the shared scratch buffers.
  static ElementScratchBuffers sc;
  int16_t kind = 0;
  if (ElementGet(1, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1) return 0;
  float x = 0, y = 0;
  NameLabelPoint(number, kind, sc.rec, sc.extent, &x, &y);
  // Window 0 is no window: the label goes into the current one.
  ViewLabelDraw(0, x, y, 1, 1, 16.0f * store::UnitScale(), name, length, colour);
  return 0;
}

}  // namespace display
