// Grading correction and its variant block; see the header.
#include "grading/run/grading_correction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/input/pick_grid_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "grading/run/graded_copies.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

using geometry::BoundBox;
using geometry::PointF;

// Offsets in an element's raw entry. The size is a single byte; the master is a two-byte number.
constexpr int kEntrySizeByte = 2, kEntryMasterByte = 18;
// Starting value of the nearest-end searches: an end at this distance or farther is never chosen.
constexpr float kFar = 9999.0f;
// An arc whose ends lie closer together than this counts as closed.
constexpr float kClosedArc = 0.001f;
constexpr float kWalkReach = 0.5f;  // times the unit factor

int16_t gMode = kCorrectionOff;
GradedVariantTables gTables;
// The entries of all sizes back to back, with record 0 unused: entry n of a section is record
// start + n. The findings follow the last size. Pointers from At hold only until the block is made
// anew or cleared.
std::vector<GradedVariantEntry> gBlock;

// Colours of the overlay.
constexpr int16_t kColourGuide = 4, kColourReference = 2, kColourTied = 5, kColourConflict = 6,
                  kColourOther = 7;
constexpr int16_t kGuideStyle = 1, kGuideMark = 2;

// Empties the tables but keeps the open flag, which follows the block and not the tables.
void TablesClear() {
  const bool open = gTables.open;
  gTables = GradedVariantTables{};
  gTables.open = open;
}

// Section and n both count from 1. For a size, n must lie within its count; for the findings only
// the end of the block limits it. The sum is made in 64 bits so that a large n cannot overflow.
GradedVariantEntry* At(int16_t section, int32_t n) {
  if (section < 1 || section > kFindingsSection || n < 1) return nullptr;
  if (section <= kVariantSizes && n > gTables.count[static_cast<size_t>(section)]) return nullptr;
  const int64_t record = int64_t{gTables.start[static_cast<size_t>(section)]} + n;
  if (record < 1 || record >= static_cast<int64_t>(gBlock.size())) return nullptr;
  return &gBlock[static_cast<size_t>(record)];
}

// Entry bytes of element n: kind, size, master; false when it is not live.
bool EntryOf(int16_t n, int16_t& kind, int16_t& size, int16_t& master) {
  // Reads only the entry, not the whole element, which is enough to sort out the elements that do
  // not belong in the block.
  uint8_t entry[store::kEntrySize] = {};
  int16_t k = 0;
  if (store::ElementEntryRawIo(1, store::kEntryRead, n, &k, entry) != 0) return false;
  kind = entry[0];
  size = entry[kEntrySizeByte];
  master = store::LeShortGet(entry + kEntryMasterByte);
  return kind >= 1 && kind < store::kKindRetired;
}

bool Accepted(int16_t purpose, int16_t n, int16_t kind, int16_t size) {
  if (size < 1 || size > kVariantSizes) return false;
  // The correction takes kinds up to 89 except the run of picture kinds. The check takes lines,
  // arcs, curves and notch marks, less those with owner code 10 or 11.
  if (purpose == kPurposeCorrection)
    return kind != 0 && kind <= 89 &&
           (kind < store::kKindPictureBmp || kind > store::kKindPictureWmf);
  if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve &&
      kind != store::kKindNotchMark)
    return false;
  int16_t owner = 0;
  store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &owner);
  return owner != 10 && owner != 11;
}

// Writes the group into the element's master field in the work file. Callers set the block entry's
// group as well; the two must stay equal, since EntryFind and the overlay go by the block.
void StoreGroup(int16_t element, int16_t group) {
  store::ElementInfoIo(1, store::kInfoWrite, element, store::kInfoMaster, &group);
}

void BoxExtend(BoundBox& b, PointF p) {
  b.xmin = std::min(b.xmin, p.x);
  b.ymin = std::min(b.ymin, p.y);
  b.xmax = std::max(b.xmax, p.x);
  b.ymax = std::max(b.ymax, p.y);
}

// Strictly greater: the box of a single point has equal sides and is not empty.
bool BoxEmpty(const BoundBox& b) { return b.xmin > b.xmax; }

// The entry of element n in its size's section; 0 when none.
int32_t EntryFind(int16_t element, int16_t size, bool looseOnly) {
  // Returns the position within the section, counted from 1, as At expects it. With looseOnly an
  // element that already has a group is not found.
  if (size < 1 || size > kVariantSizes) return 0;
  const int32_t count = gTables.count[static_cast<size_t>(size)];
  for (int32_t i = 1; i <= count; ++i) {
    const GradedVariantEntry* e = At(size, i);
    if (e == nullptr || e->element != element) continue;
    if (looseOnly && e->group != 0) continue;
    return i;
  }
  return 0;
}

std::vector<int16_t> ListedElements(store::ValueHandle list) {
  std::vector<int16_t> out;
  for (store::ValueHandle item : store::ValueListHandles(list)) {
    int16_t file = 0, element = 0;
    // Keeps only references to elements of work file 1; other items in the list are passed over
    // without an error.
    if (store::ValueElementRef(item, file, element) == 0 && file == 1 && element > 0)
      out.push_back(element);
  }
  return out;
}

bool Opposite(PointF a0, PointF a1, PointF b0, PointF b1) {
  const PointF ref[2] = {a0, a1}, other[2] = {b0, b1};
  float angle = 0.0f;
  // The first call sets angle from the reference ends; the second compares the other ends against
  // it and gives -1 when they run the other way.
  GradingEdgeAngle(kEdgeAngleKeep, kEdgeFromPoints, {}, ref, angle);
  return GradingEdgeAngle(kEdgeAngleCompare, kEdgeFromPoints, {}, other, angle) == -1;
}

// Does a candidate's kind and style fit the anchor's?
bool KindsMatch(const GradedVariantEntry& a, const GradedVariantEntry& c) {
  auto closedArc = [](const GradedVariantEntry& e) {
    return e.kind == store::kKindArc && geometry::PointDistanceF(e.start, e.end) < kClosedArc;
  };
  if (a.kind == c.kind) return true;
  // Equal kinds have already matched, whatever their style. Beyond that only an arc and a curve
  // pair up, in the same style and with neither being a closed arc.
  if (a.style != c.style || closedArc(a) || closedArc(c)) return false;
  return (a.kind == store::kKindArc && c.kind == store::kKindCurve) ||
         (a.kind == store::kKindCurve && c.kind == store::kKindArc);
}

PointF MapPoint(const BoundBox& from, const BoundBox& to, PointF p) {
  PointF out;
  geometry::PointListBoxMap({from.xmin, from.ymin}, {from.xmax, from.ymax}, {to.xmin, to.ymin},
                            {to.xmax, to.ymax}, &p, &out, 1);
  return out;
}

// Ties the selected entries of every size to the reference size's, one
// reference element a pass.
void TiePasses() {
  // State 1 marks an entry still to be tied. Each pass takes the reference entry with an end
  // nearest a corner of the marked entries' box, and looks in every other size for the one that
  // sits at the same corner and leads to the same far end.
  const int16_t ref = gTables.reference;
  const float reach = kWalkReach * store::UnitScale();
  for (;;) {
    // Made again in every pass: entries tied before no longer count, so the boxes shrink and inner
    // elements come to lie at the corners in their turn.
    std::array<BoundBox, kVariantSizes + 1> boxes;
    boxes.fill(geometry::kEmptyBox);
    for (int16_t s : gTables.sizes)
      for (int32_t i = 1; i <= gTables.count[static_cast<size_t>(s)]; ++i) {
        const GradedVariantEntry* e = At(s, i);
        if (e == nullptr || e->state != 1) continue;
        BoxExtend(boxes[static_cast<size_t>(s)], e->start);
        BoxExtend(boxes[static_cast<size_t>(s)], e->end);
      }
    const BoundBox rb = boxes[static_cast<size_t>(ref)];
    // No marked entry is left in the reference size, which is the normal end of the loop.
    if (BoxEmpty(rb)) return;
    const PointF corners[4] = {
        {rb.xmin, rb.ymin}, {rb.xmin, rb.ymax}, {rb.xmax, rb.ymax}, {rb.xmax, rb.ymin}};
    int32_t anchorAt = 0;
    int corner = 0;
    bool nearStart = true;
    float best = kFar;
    for (int c = 0; c < 4; ++c)
      for (int32_t i = 1; i <= gTables.count[static_cast<size_t>(ref)]; ++i) {
        const GradedVariantEntry* e = At(ref, i);
        if (e == nullptr || e->state != 1) continue;
        const float ds = geometry::PointDistanceF(e->start, corners[c]);
        const float de = geometry::PointDistanceF(e->end, corners[c]);
        // Strictly nearer, so on equal distances the earlier corner, then the earlier entry, then
        // the start point wins.
        if (ds < best) best = ds, anchorAt = i, corner = c, nearStart = true;
        if (de < best) best = de, anchorAt = i, corner = c, nearStart = false;
      }
    if (anchorAt == 0) return;
    GradedVariantEntry anchor = *At(ref, anchorAt);
    const PointF anchorCorner = corners[corner];
    // The end away from the corner; it tells apart elements that meet at the same corner.
    const PointF anchorFar = nearStart ? anchor.end : anchor.start;
    bool tied = false;
    for (int16_t s : gTables.sizes) {
      if (s == ref) continue;
      struct Candidate {
        int32_t at;
        PointF nearEnd, farEnd;
        float key;
      };
      std::vector<Candidate> cands;
      const BoundBox sb = boxes[static_cast<size_t>(s)];
      for (int32_t i = 1; i <= gTables.count[static_cast<size_t>(s)]; ++i) {
        const GradedVariantEntry* e = At(s, i);
        if (e == nullptr || e->state != 1 || !KindsMatch(anchor, *e)) continue;
        // Both ends are carried into the reference's box, so that sizes of different extent
        // compare. With boxes 0 to 200 and 0 to 100 wide, a point at x = 200 lands at 100, on the
        // reference's edge.
        const PointF ms = MapPoint(sb, rb, e->start), me = MapPoint(sb, rb, e->end);
        const float ds = geometry::PointDistanceF(ms, anchorCorner);
        const float de = geometry::PointDistanceF(me, anchorCorner);
        // Each candidate is turned so that its nearer end faces the corner; entries may run either
        // way.
        if (ds < de)
          cands.push_back({i, e->start, e->end, ds});
        else
          cands.push_back({i, e->end, e->start, de});
      }
      if (cands.empty()) continue;
      // Stable, so candidates at equal distance keep their order in the block.
      std::stable_sort(cands.begin(), cands.end(),
                       [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
      const PointF refPoint = cands[0].nearEnd;
      int32_t winner = 0;
      float bestFar = kFar;
      for (size_t k = 0; k < cands.size(); ++k) {
        // The walk ends at the first candidate whose near end is out of reach of the best one's.
        // This distance is measured in the size's own coordinates, not the mapped ones.
        if (k > 0 && geometry::PointDistanceF(cands[k].nearEnd, refPoint) > reach) break;
        // Two edges of a corner share their near end and have equal keys. The one whose mapped far
        // end lies closest to the anchor's far end is taken.
        const float d = geometry::PointDistanceF(MapPoint(sb, rb, cands[k].farEnd), anchorFar);
        if (d < bestFar) bestFar = d, winner = cands[k].at;
      }
      if (winner == 0) continue;
      GradedVariantEntry* w = At(s, winner);
      // The group is the number of the reference element. Clearing the state takes the winner out
      // of later passes, so it is tied to one anchor only.
      w->group = anchor.element;
      w->state = 0;
      StoreGroup(w->element, anchor.element);
      tied = true;
    }
    GradedVariantEntry* a = At(ref, anchorAt);
    // A reference element is its own group, but only when some size was tied to it; otherwise it
    // stays loose.
    if (tied) {
      a->group = a->element;
      StoreGroup(a->element, a->element);
    }
    // Cleared even when nothing was tied. Otherwise the next pass would choose the same anchor
    // again and the loop would not end.
    a->state = 0;
  }
}

void RedrawViews() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

}  // namespace

int16_t& GradingCorrectionMode() { return gMode; }

const GradedVariantTables& GradedVariantTablesGet() { return gTables; }

// Drops block, tables and mode together; group numbers already stored in the work file stay.
void GradingModifyStateReset() {
  gMode = kCorrectionOff;
  gBlock.clear();
  gBlock.shrink_to_fit();
  gTables = GradedVariantTables{};
}

void GradingModifyEnd() { GradingModifyStateReset(); }

int16_t GradedVariantBlockIo(int16_t mode, int16_t section, int32_t n, GradedVariantEntry* entry) {
  switch (mode) {
    case kBlockMake:
      // One record more than asked, for the unused record 0. A negative n makes a block with no
      // usable entry.
      gBlock.assign(static_cast<size_t>(std::max<int32_t>(n, 0)) + 1, GradedVariantEntry{});
      gTables.open = true;
      break;
    case kBlockRead:
      // A position outside the block leaves the caller's entry unchanged, and the result is still
      // 0.
      if (GradedVariantEntry* e = At(section, n); e != nullptr && entry != nullptr) *entry = *e;
      break;
    case kBlockWrite:
      if (GradedVariantEntry* e = At(section, n); e != nullptr && entry != nullptr) *e = *entry;
      break;
    default:
      // Any other mode closes the block. The counts in the tables stay, but At finds nothing in an
      // empty block.
      gBlock.clear();
      gTables.open = false;
      break;
  }
  return 0;
}

bool GradedVariantFindingAppend(const GradedVariantEntry& entry) {
  const size_t record = static_cast<size_t>(gTables.start[kFindingsSection]) +
                        static_cast<size_t>(gTables.count[kFindingsSection]) + 1;
  // Findings use what the capacity leaves behind the sizes. With start 6 and capacity 10 the block
  // has 11 records, so records 7 to 10 take four findings and a fifth is refused. A correction
  // block has no such room.
  if (record >= gBlock.size()) return false;
  gBlock[record] = entry;
  ++gTables.count[kFindingsSection];
  return true;
}

// Only the count goes back; the old records stay until the next findings overwrite them.
void GradedVariantFindingsClear() { gTables.count[kFindingsSection] = 0; }

// Returns 1 for an element that cannot be read or is not live, with the entry emptied. With
// headerOnly the ends and box keep their defaults, which is enough to look an element up by size.
int16_t GradedVariantEntryMake(int16_t headerOnly, int16_t element, GradedVariantEntry& entry,
                               int16_t& size, store::ElementScratchBuffers& b) {
  entry = GradedVariantEntry{};
  size = 0;
  int16_t kind = 0;
  if (store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind < 1 ||
      kind >= store::kKindRetired)
    return 1;
  int16_t k = 0, s = 0, master = 0;
  store::ElementKindOf(element, &k, &s, &master);
  size = b.attrs[store::kAttrSize];
  entry.kind = kind;
  entry.style =
      kind == store::kKindPoint ? b.attrs[store::kAttrPenKind] : b.attrs[store::kAttrLineKind];
  entry.element = element;
  // The master stored in the file becomes the group, so ties made earlier are known as soon as the
  // block is built.
  entry.group = master;
  if (headerOnly != 0) return 0;
  PointF ends[2] = {};
  const PointF* p = reinterpret_cast<const PointF*>(b.rec);
  switch (kind) {
    case store::kKindLine:
    case store::kKindArc:
    case store::kKindCurve: display::ElementEndPoints(kind, b.rec, b.aux, ends); break;
    case store::kKindPolyline: {
      // Keeps the index of the last point within the record; with no points both ends stay zero.
      const int n = std::clamp<int>(b.aux[0], 0, store::kPolylineMaxPoints);
      if (n > 0) ends[0] = p[0], ends[1] = p[n - 1];
      break;
    }
    case store::kKindPoint:
    case store::kKindPointText:
    case store::kKindText:
    // Kinds with a single point use it as start and end.
    case store::kKindCompositeMark: ends[0] = ends[1] = p[0]; break;
    case store::kKindNotchMark: ends[0] = p[0], ends[1] = p[1]; break;
    // Kinds not named here keep both ends at zero.
    default: break;
  }
  entry.start = ends[0];
  entry.end = ends[1];
  // A line's box is made from its two points, not from the extent the read gives.
  if (kind == store::kKindLine) {
    entry.box = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                 std::max(p[0].y, p[1].y)};
  } else {
    entry.box = {b.extent[0], b.extent[1], b.extent[2], b.extent[3]};
  }
  return 0;
}

// Walks the work file twice: first to count the elements of each size, which fixes where the
// sections start, then to fill them. The mode is set last, so the block counts as in use only once
// it is complete.
int16_t GradedVariantsBuild(int16_t purpose, float tolerance) {
  if (!store::WorkFileIsOpen(1)) return 1;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  std::array<int32_t, kFindingsSection + 1> perSize{};
  // With 32767 elements the 16-bit n wraps to a negative number after the last one; the test n >=
  // 1 then ends the loop.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (!EntryOf(n, kind, size, master) || !Accepted(purpose, n, kind, size)) continue;
    ++perSize[static_cast<size_t>(size)];
  }
  std::vector<int16_t> sizes;
  for (int16_t s = 1; s <= kVariantSizes; ++s)
    if (perSize[static_cast<size_t>(s)] > 0) sizes.push_back(s);
  // The check keeps the current drawing size as reference; the correction replaces it with the
  // size chosen below.
  int16_t reference = display::DrawAttrsCurrent().size;
  int32_t capacity = 0;
  for (int16_t s : sizes) capacity += perSize[static_cast<size_t>(s)];
  if (purpose == kPurposeCorrection) {
    auto box = [](const char* key) {
      char lines[2][256] = {};
      messages::MessageLinesGet(messages::kCategorySizePanel, key, lines, 256);
      store::NoticeBoxShow(lines[0], lines[1]);
    };
    // Tying needs a second size to tie to the reference.
    if (sizes.size() <= 1) {
      box("gmgeom1");
      return 1;
    }
    const int16_t chosen = store::Input().SizeChoose(1);
    if (chosen < 1 || chosen > 255) return 1;
    // The choice becomes the current drawing size before it is known whether that size has
    // elements, and remains so when the next test refuses it.
    store::DrawAttrsCurrent().size = chosen;
    reference = chosen;
    if (reference > kVariantSizes || perSize[static_cast<size_t>(reference)] == 0) {
      box("gmgeom2");
      return 1;
    }
  } else {
    if (sizes.empty()) {
      GradingModifyEnd();
      return 1;
    }
    // Leaves room behind the elements for the findings.
    capacity = std::max(capacity, kCheckCapacity);
  }
  // An earlier block is given up only here, so a correction refused above leaves it in use.
  GradingModifyEnd();
  TablesClear();
  gTables.sizes = sizes;
  gTables.reference = reference;
  gTables.capacity = capacity;
  int32_t running = 0;
  // With 2 elements in size 3 and 4 in size 5, the starts are 0 and 2 and the findings start at 6;
  // the first entry of size 5 is record 3.
  for (int16_t s : sizes) {
    gTables.start[static_cast<size_t>(s)] = running;
    running += perSize[static_cast<size_t>(s)];
  }
  gTables.total = running;
  gTables.start[kFindingsSection] = running;
  GradedVariantBlockIo(kBlockMake, 0, capacity, nullptr);
  std::array<int32_t, kFindingsSection + 1> filled{};
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (!EntryOf(n, kind, size, master) || !Accepted(purpose, n, kind, size)) continue;
    GradedVariantEntry e;
    int16_t s = 0;
    // An element that is skipped here leaves its section shorter than planned; the spare records
    // lie at the section's end, beyond its count.
    if (GradedVariantEntryMake(0, n, e, s, sc) != 0 || s != size) continue;
    if (purpose == kPurposeCheck) {
      // Widened by the tolerance on each side, so that the boxes of elements lying near each other
      // meet.
      e.box.xmin -= tolerance;
      e.box.ymin -= tolerance;
      e.box.xmax += tolerance;
      e.box.ymax += tolerance;
    }
    int32_t& k = filled[static_cast<size_t>(size)];
    // Keeps a section from running into the next one.
    if (k >= perSize[static_cast<size_t>(size)]) continue;
    ++k;
    // The count goes up before the write, because At refuses an entry beyond the count and the
    // write would be dropped silently.
    gTables.count[static_cast<size_t>(size)] = k;
    GradedVariantBlockIo(kBlockWrite, size, k, &e);
  }
  gMode = purpose;
  return 0;
}

// States are working marks in the block alone, shared by tying and the overlay; nothing of them is
// stored in the file.
void GradedVariantStatesClear() {
  for (int16_t s : gTables.sizes)
    for (int32_t i = 1; i <= gTables.count[static_cast<size_t>(s)]; ++i)
      if (GradedVariantEntry* e = At(s, i)) e->state = 0;
}

int16_t GradingModifyApply(int16_t operation, store::ValueHandle value) {
  // Building is the one operation allowed without a correction block in use.
  if (operation == kModifyBuild) return GradedVariantsBuild(kPurposeCorrection);
  if (gMode != kCorrectionOn || gTables.sizes.empty()) return 1;
  const std::vector<int16_t> elements = ListedElements(value);
  store::ElementScratchBuffers sc;
  if (operation == kModifyCutLoose) {
    for (int16_t element : elements) {
      GradedVariantEntry h;
      int16_t size = 0;
      if (GradedVariantEntryMake(1, element, h, size, sc) != 0) continue;
      const int32_t at = EntryFind(element, size, false);
      // An element that is not in the block is passed over and keeps its group.
      if (at == 0) continue;
      At(size, at)->group = 0;
      StoreGroup(element, 0);
    }
    return 0;
  }
  if (operation != kModifyTieLoose && operation != kModifyTie) return 1;
  // The overlay leaves its own marks behind; without this, entries it marked with 1 would be tied
  // as if they had been selected.
  GradedVariantStatesClear();
  for (int16_t element : elements) {
    GradedVariantEntry h;
    int16_t size = 0;
    if (GradedVariantEntryMake(1, element, h, size, sc) != 0) continue;
    // Tying loose elements leaves those with a group alone. The other way of tying takes them too
    // and cuts their old tie first.
    const int32_t at = EntryFind(element, size, operation == kModifyTieLoose);
    if (at == 0) continue;
    GradedVariantEntry* e = At(size, at);
    e->state = 1;
    e->group = 0;
    StoreGroup(element, 0);
  }
  TiePasses();
  GradedVariantStatesClear();
  return 0;
}

geometry::BoundBox GradedVariantBox(const GradedVariantEntry& e) { return e.box; }

int16_t GradingModify(int16_t command, store::ValueHandle value) {
  // The check uses the same block and tables, so no correction command may run until it has ended.
  if (gMode == kCorrectionCheck) {
    char lines[2][256] = {};
    messages::MessageLinesGet(messages::kCategorySizePanel, "gmodbusy", lines, 256);
    store::NoticeBoxShow(lines[0], lines[1]);
    return 1;
  }
  switch (command) {
    case 1:
      if (GradingModifyApply(kModifyBuild, {}) != 0) return 1;
      display::ViewSizesShow(display::kSizesShowOnly, display::ViewWindowOfCurrentSlot(), 1,
                             kVariantSizes);
      RedrawViews();
      return 0;
    case 2:
    case 4: {
      // The value must hold two items, which are passed on as the corners of the box.
      if (store::ValueCount(value) != 2) return 1;
      const store::ValueHandle inBox =
          store::Input().BoxPick(store::kBoxInside, store::ValueListItems(value, 1, 1),
                                 store::ValueListItems(value, 2, 2));
      if (GradingModifyApply(command == 2 ? kModifyTieLoose : kModifyCutLoose, inBox) != 0)
        return 1;
      RedrawViews();
      return 0;
    }
    case 3:
    case 5:
      if (store::ValueIsEmpty(value) || store::ValueCount(value) < 1) return 1;
      if (GradingModifyApply(command == 3 ? kModifyTie : kModifyCutLoose, value) != 0) return 1;
      RedrawViews();
      return 0;
    case 6:
      GradingModifyEnd();
      RedrawViews();
      return 0;
    default: return 1;
  }
}

// Works in two rounds: the first marks the entries group by group and draws the guides, the second
// draws the elements in the colours of their marks. The marks are left in the block afterwards.
int16_t GradedVariantOverlayDraw() {
  if (gMode != kCorrectionOn || gTables.sizes.empty()) return 1;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // The drawing attributes are shared, so the three changed below are kept here and put back at
  // the end.
  const int16_t colour = attrs.colour, style = attrs.lineStyle, pen = attrs.penKind;
  GradedVariantStatesClear();
  int16_t view[2] = {0, 0};
  // Sets up the view's grid mask, against which meets tests each element.
  display::PickGridTest(display::kGridMaskOfBox, view, 0);
  auto meets = [&](int16_t element) {
    return display::PickGridTest(display::kGridMaskMeets, view, element) != 0;
  };
  const int16_t ref = gTables.reference;
  const size_t sizeCount = gTables.sizes.size();
  for (int32_t i = 1; i <= gTables.count[static_cast<size_t>(ref)]; ++i) {
    GradedVariantEntry* r = At(ref, i);
    if (r == nullptr || r->group == 0 || !meets(r->element)) continue;
    std::vector<GradedVariantEntry*> noted(sizeCount, nullptr);
    // The head of a group carries its own number. A reference element with another group is a
    // conflict in itself.
    r->state = r->group != r->element ? -1 : 1;
    for (size_t k = 0; k < sizeCount; ++k) {
      const int16_t s = gTables.sizes[k];
      if (s == ref) {
        noted[k] = r;
        continue;
      }
      bool conflict = false;
      for (int32_t j = 1; j <= gTables.count[static_cast<size_t>(s)]; ++j) {
        GradedVariantEntry* e = At(s, j);
        if (e == nullptr || e->group != r->element) continue;
        // The first copy found in a size is noted. With two copies in size 3, the second turns
        // both and the reference to conflict, and size 3 gets no guide; a third is marked as well,
        // since conflict stays set.
        if (e->state == 0 && noted[k] == nullptr && !conflict) {
          e->state = 1;
          noted[k] = e;
          continue;
        }
        // A second copy in one size: both, and the reference, conflict.
        e->state = -1;
        if (noted[k] != nullptr) noted[k]->state = -1;
        noted[k] = nullptr;
        conflict = true;
        r->state = -1;
      }
    }
    attrs.lineStyle = kGuideStyle;
    attrs.colour = kColourGuide;
    attrs.penKind = kGuideMark;
    // Joins neighbouring sizes only. With sizes 1, 2 and 3 and no copy noted in 2, no guide is
    // drawn, not even from 1 to 3.
    for (size_t k = 0; k + 1 < sizeCount; ++k) {
      const GradedVariantEntry* a = noted[k];
      const GradedVariantEntry* b = noted[k + 1];
      if (a == nullptr || b == nullptr) continue;
      PointF b0 = b->start, b1 = b->end;
      // Swaps the ends of a copy that runs the other way, so that start is joined to matching end
      // and the two guides do not cross.
      if (Opposite(a->start, a->end, b0, b1)) std::swap(b0, b1);
      const PointF seg0[2] = {a->start, b0}, seg1[2] = {a->end, b1};
      for (const PointF* seg : {seg0, seg1}) {
        display::SegmentDraw(seg);
        display::PointMarkDraw(seg[0]);
        display::PointMarkDraw(seg[1]);
      }
    }
  }
  attrs.lineStyle = style;
  attrs.penKind = pen;
  store::ElementScratchBuffers b;
  for (int16_t s : gTables.sizes)
    for (int32_t i = 1; i <= gTables.count[static_cast<size_t>(s)]; ++i) {
      const GradedVariantEntry* e = At(s, i);
      if (e == nullptr || !meets(e->element)) continue;
      int16_t kind = 0;
      if (store::ElementGet(1, e->element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) continue;
      int16_t c = kColourOther;
      // State 0 keeps the colour for other elements: those without a tie and those whose reference
      // element was not marked.
      if (e->state == 1) c = s == ref ? kColourReference : kColourTied;
      if (e->state == -1) c = kColourConflict;
      attrs.colour = c;
      // Line style and pen come from the element itself; only the colour is replaced.
      attrs.lineStyle = b.attrs[store::kAttrLineKind];
      attrs.penKind = b.attrs[store::kAttrPenKind];
      display::ElementDraw(kind, b.rec, b.aux);
    }
  attrs.colour = colour;
  attrs.lineStyle = style;
  attrs.penKind = pen;
  return 0;
}

}  // namespace grading
