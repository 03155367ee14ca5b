// Element queries over the work files: point lists, extents, grading tags,
// seam-allowance records and their columns per size, piece boxes and the
// element numbers of a list value.
//
#include "geometry/element_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/element_extent.h"
#include "geometry/curves/curve.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace geometry {

using namespace store;

namespace {

// Byte offsets of the columns of a seam-allowance record.
enum SeamRecordOffset : int {
  kSeamSize = 0,     // size number (16-bit)
  kSeamEntries = 4,  // entry count n (16-bit, at most 100)
  kSeamEdges = 6,    // edge element numbers
  kSeamLines = 206,  // seam-line element numbers
  kSeamGenA = 406,   // generated element numbers
  kSeamGenB = 606,   // generated element numbers (start of a larger block)
  kSeamGenC = 9406,  // further generated element numbers
};

bool SlotOk(int16_t workFile) { return workFile == 1 || workFile == 2; }

// Entries are two bytes each and counted from 0: entry 3 of the seam lines lies at 206 + 6 = 212.
// The index must stay below the count SeamEntries gives.
int16_t Column(const uint8_t* rec, int offset, int i) { return LeShortGet(rec + offset + 2 * i); }

// Reads a seam-allowance record into rec (kSeamRecordBytes); false when the
// element is not one.
bool SeamRecordRead(int16_t workFile, int16_t record, std::vector<uint8_t>& rec) {
  ElementScratchBuffers sc;
  int16_t kind = 0;
  if (ElementGet(workFile, record, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != kKindSeamRecord)
    return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(sc.rec);
  // The bytes are copied because the scratch buffers end with this function.
  rec.assign(bytes, bytes + kSeamRecordBytes);
  return true;
}

// Entry count of a record, held to the size of its columns.
int16_t SeamEntries(const std::vector<uint8_t>& rec) {
  return static_cast<int16_t>(
      std::clamp<int>(LeShortGet(rec.data() + kSeamEntries), 0, kPieceRecordMaxEntries));
}

bool ListHolds(const ElementNumberList* l, int32_t n) {
  return l && l->numbers && l->capacity >= n;
}

// Sets the count to n at once, for lists whose positions match the record's entries; ListPush
// serves the lists that grow one by one.
void ListClear(ElementNumberList* l, int32_t n) {
  std::fill(l->numbers, l->numbers + n, int16_t{0});
  l->count = n;
}

// Adds n unless the list is full; false when it is.
bool ListPush(ElementNumberList* l, int16_t n) {
  if (l->count >= l->capacity) return false;
  l->numbers[l->count++] = n;
  return true;
}

}  // namespace

int16_t ElementPointList(int16_t workFile, int16_t element, geometry::PointF* points) {
  if (!SlotOk(workFile) || element < 1 || !points) return 0;
  ElementScratchBuffers sc;
  int16_t kind = 0;
  if (ElementGet(workFile, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return 0;
  // A straight line needs no smoothing, so its ends go out directly.
  if (kind == kKindLine) {
    points[0] = geometry::PointF{sc.rec[0], sc.rec[1]};
    points[1] = geometry::PointF{sc.rec[2], sc.rec[3]};
    return 2;
  }
  geometry::PointF through[kCurveMaxPoints + 1];
  int n = 0;
  if (kind == kKindArc) {
    // Fifteen points at equal steps along the arc from its start angle, as an
    // equal division of the arc would place them; a full circle (equal
    // angles) runs once round.
    const double cx = sc.rec[0], cy = sc.rec[1], r = std::fabs(sc.rec[2]);
    double start = sc.rec[3], end = sc.rec[4];
    // An end below the start is carried over the zero direction: 270 to 90 becomes 270 to 450, a
    // sweep of 180 in 14 steps of about 12.86 degrees. Angles that differ by less than 0.001 leave
    // a sweep near zero, which the test below turns into a full circle.
    if (start - end >= 0.001) end += 360.0;
    double sweep = end - start;
    if (std::fabs(sweep) < 0.001) sweep = 360.0;
    for (int k = 0; k < kArcDivisionPoints; ++k) {
      const double a = (start + sweep * k / (kArcDivisionPoints - 1)) / geometry::kDegPerRad;
      through[k] = geometry::PointF{static_cast<float>(cx + r * std::cos(a)),
                                    static_cast<float>(cy + r * std::sin(a))};
    }
    n = kArcDivisionPoints;
    // The expansion is handed one entry beyond the through-points. An arc has nothing to put
    // there, so it is zeroed rather than left unset.
    through[n] = geometry::PointF{0.0f, 0.0f};
  } else if (kind == kKindCurve) {
    n = std::clamp<int>(sc.aux[0], 1, kCurveMaxPoints);
    // Runs to n inclusive, because the entry after the last through-point belongs to the curve as
    // well.
    for (int k = 0; k <= n; ++k) through[k] = geometry::PointF{sc.rec[2 * k], sc.rec[2 * k + 1]};
  } else {
    return 0;
  }
  // The level is shared state that other curve drawing depends on, so it is saved here and
  // restored after the expansion.
  const int16_t previous = geometry::CurveSmoothLevelGet();
  geometry::CurveSmoothLevelSet(3);
  int count = 0;
  geometry::CurveExpand(through, n, points, kElementPointListMax, count);
  geometry::CurveSmoothLevelSet(previous);
  return static_cast<int16_t>(count);
}

int16_t ElementSetExtent(int16_t workFile, const ElementNumberList* list, geometry::BoundBox* box) {
  if (!SlotOk(workFile) || !list || !list->numbers || !box || list->count <= 0) return 1;
  *box = geometry::kEmptyBox;
  bool any = false;
  // A capacity of 0 or less is taken as not given, and the count alone then sets the length.
  const int32_t n = list->capacity > 0 ? std::min(list->count, list->capacity) : list->count;
  ElementScratchBuffers sc;
  for (int32_t i = 0; i < n; ++i) {
    const int16_t e = list->numbers[i];
    if (e <= 0) continue;
    // Set before the element is read, so a list of deleted elements still returns 0 with the box
    // left empty. A caller that needs a real box must also check that xmin does not exceed xmax.
    any = true;
    int16_t kind = 0;
    if (ElementGet(workFile, e, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0)
      continue;
    geometry::BoundBox one = geometry::kEmptyBox;
    ElementExtent(kind, sc.rec, sc.aux, &one);
    // An empty box has its sides reversed; adding its corners would stretch the result to the
    // limits of the empty box.
    if (one.xmin > one.xmax) continue;
    const float corners[4] = {one.xmin, one.ymin, one.xmax, one.ymax};
    BoxExtend(1, corners, 2, box);
  }
  return any ? 0 : 1;
}

int16_t ElementKindAndTag(int16_t workFile, int16_t element, int16_t* size, int16_t* master) {
  if (!size || !master) return 1;
  *size = 0;
  *master = 0;
  // The outputs are already zero here, so every failure returns them as 0. The file must be open
  // before its element count is consulted.
  if (!SlotOk(workFile) || element < 1 || !WorkFileIsOpen(workFile) ||
      element > WorkFileSlot(workFile).elementCount)
    return 1;
  uint8_t raw[kEntrySize];
  int16_t kind = 0;
  if (ElementEntryRawIo(workFile, kEntryRead, element, &kind, raw) != 0) return 1;
  if (kind == 0 || kind >= kKindNotchDef) return 1;
  *size = raw[2];
  *master = LeShortGet(raw + 18);
  return 0;
}

int16_t PieceRecordList(int16_t workFile, ElementNumberList* out) {
  if (!SlotOk(workFile) || !out || !out->numbers) return 1;
  out->count = 0;
  if (!WorkFileIsOpen(workFile)) return 1;
  const int16_t last = WorkFileSlot(workFile).elementCount;
  // The test e > 0 ends the loop when the 16-bit number wraps past 32767, which e <= last alone
  // would not do for a full file.
  for (int16_t e = 1; e > 0 && e <= last; ++e) {
    uint8_t raw[kEntrySize];
    int16_t kind = 0;
    if (ElementEntryRawIo(workFile, kEntryRead, e, &kind, raw) != 0 || kind != kKindSeamRecord)
      continue;
    if (!ListPush(out, e)) return kListFull;
  }
  return out->count == 0 ? 1 : 0;
}

int32_t PieceRecordElements(int16_t mode, int16_t workFile, int16_t record, int16_t size,
                            ElementNumberList* list1, ElementNumberList* list2,
                            ElementNumberList* list3) {
  if (mode < 0 || mode > 3 || !SlotOk(workFile) || record < 1 || size < 1 || size > 100) return -1;
  std::vector<uint8_t> rec;
  if (!SeamRecordRead(workFile, record, rec)) return -1;
  const int16_t n = SeamEntries(rec);
  if ((mode & 1) && (!list1 || !list2)) return -1;
  if ((mode & 2) && !list3) return -1;
  // Returns ahead of the capacity checks, so a caller can ask for the count with null lists and
  // size its arrays from it.
  if (mode == 0) return n;
  // All three lists are required whichever mode bits are set, as all three are cleared below.
  if (!ListHolds(list1, n) || !ListHolds(list2, n) || !ListHolds(list3, n)) return -1;
  ListClear(list1, n);
  ListClear(list2, n);
  ListClear(list3, n);
  const uint8_t* r = rec.data();
  // For the record's own size its columns already name the elements, and no search is needed.
  if (LeShortGet(r + kSeamSize) == size) {
    for (int i = 0; i < n; ++i) {
      if (mode & 1) {
        list1->numbers[i] = Column(r, kSeamLines, i);
        list2->numbers[i] = Column(r, kSeamGenA, i);
      }
      if (mode & 2) list3->numbers[i] = Column(r, kSeamEdges, i);
    }
    return n;
  }
  bool found1 = false, found3 = false;
  const int16_t last = WorkFileSlot(workFile).elementCount;
  for (int16_t m = 1; m > 0 && m <= last; ++m) {
    int16_t s = 0, g = 0;
    if (ElementKindAndTag(workFile, m, &s, &g) != 0 || s != size) continue;
    for (int i = 0; i < n; ++i) {
      if (mode & 1) {
        if (Column(r, kSeamLines, i) == g) {
          list1->numbers[i] = m;
          found1 = true;
          // Within one entry a seam-line match comes first, and the element is then not tried as a
          // generated element or edge of that same entry.
          continue;
        }
        if (Column(r, kSeamGenA, i) == g || Column(r, kSeamGenB, i) == g ||
            Column(r, kSeamGenC, i) == g) {
          list2->numbers[i] = m;
          continue;
        }
      }
      if ((mode & 2) && Column(r, kSeamEdges, i) == g) {
        list3->numbers[i] = m;
        found3 = true;
      }
    }
  }
  // Only seam lines and edges decide whether something was found. Matches among the generated
  // elements alone still give 0, although list 2 keeps them.
  if (mode == 1 && !found1) return 0;
  if (mode == 2 && !found3) return 0;
  if (mode == 3 && !found1 && !found3) return 0;
  return n;
}

int16_t PieceExtentGet(int16_t workFile, int16_t record, int16_t size, geometry::BoundBox* box1,
                       geometry::BoundBox* box2) {
  if (!SlotOk(workFile) || record < 1 || size < 1 || size > 100 || !box1 || !box2) return 1;
  const int32_t n = PieceRecordElements(0, workFile, record, size, nullptr, nullptr, nullptr);
  if (n <= 0) return 1;
  // The first call gave the entry count, so each array has room for one number per entry, as the
  // second call demands.
  std::vector<int16_t> a(n), b(n), c(n);
  ElementNumberList l1{0, a.data(), n}, l2{0, b.data(), n}, l3{0, c.data(), n};
  // The result can be ignored: positions without an element hold 0, and ElementSetExtent skips
  // those and reports 1 when nothing else is listed.
  PieceRecordElements(3, workFile, record, size, &l1, &l2, &l3);
  bool found = false;
  geometry::BoundBox extra = geometry::kEmptyBox;
  *box1 = geometry::kEmptyBox;
  *box2 = geometry::kEmptyBox;
  if (ElementSetExtent(workFile, &l1, box1) == 0) found = true;
  if (ElementSetExtent(workFile, &l2, &extra) == 0) {
    found = true;
    const float corners[4] = {extra.xmin, extra.ymin, extra.xmax, extra.ymax};
    // The set can report success and still have an empty box, so the corners are checked before
    // they enlarge box 1.
    if (extra.xmin <= extra.xmax) BoxExtend(1, corners, 2, box1);
  }
  if (ElementSetExtent(workFile, &l3, box2) == 0) found = true;
  return found ? 0 : 1;
}

int16_t ValueElementNumbers(int16_t mode, ValueHandle list, int16_t size, ElementNumberList* out) {
  if (!out || !out->numbers) return 1;
  out->count = 0;
  const int16_t items = ValueCount(list);
  for (int i = 1; i <= items; ++i) {
    int16_t workFile = 0, e = 0;
    // Items are numbered from 1. One that is no element reference becomes 0 instead of ending the
    // loop, so mode 1 can keep its place.
    if (ValueElementRef(ValueListItems(list, i, i), workFile, e) != 0) e = 0;
    if (size > 0 && e != 0) {
      int16_t s = 0, g = 0;
      // The size is looked up in work file 1 when the reference names neither file 1 nor 2. An
      // element whose tag cannot be read counts as one of another size.
      if (ElementKindAndTag(SlotOk(workFile) ? workFile : 1, e, &s, &g) != 0 || s != size) e = 0;
    }
    // For the numbers 5, 0, 5, 7 mode 1 returns all four, so that position i - 1 matches item i;
    // the other modes return 5 and 7.
    if (mode != 1) {
      if (e == 0 ||
          std::find(out->numbers, out->numbers + out->count, e) != out->numbers + out->count)
        continue;
    }
    if (!ListPush(out, e)) return kListFull;
  }
  return 0;
}

}  // namespace geometry
