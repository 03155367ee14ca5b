// The seam line of an edge in its size, the release of seam elements and
// the corner relink.
#include "seams/records/seam_release.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/outlines/chain_orientation.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_joints.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"
#include "display/views/sizes_show_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// The two end values the query also hands back are dropped; callers need just the points, in the
// element's own drawing direction.
void Ends(int16_t element, PointF& first, PointF& last) {
  ValueHandle a, b;
  geometry::ValueEndPoints(SeamRef(element), a, b, first, last);
}

// Numbers are collected before any record is worked on, so the relink can rewrite or delete
// records through the store without disturbing the scan it walks by.
std::vector<int16_t> RecordsOfFile() {
  std::vector<int16_t> out;
  const int count = ElementCountOf(1);
  for (int16_t n = 1; n <= count; ++n) {
    EntryKeys k;
    if (EntryKeysRead(n, k) && k.kind == kSeamRecordKind) out.push_back(n);
  }
  return out;
}

// Colour, owner code 0 and owner 0: an ordinary element again.
void Release(int16_t element) {
  int16_t n = element;
  store::ElementUpdate(store::kUpdateColour, 1, 0, &n, display::DrawAttrsCurrent().colour, nullptr,
                       nullptr);
  EntryOwnerWrite(element, 0, 0, -1);
}

int16_t ColourOf(int16_t element) {
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  store::ElementScratchBuffers sc;
  // An element that cannot be read yields colour 7 instead of an error, so marking can go on.
  if (store::ElementGet(1, element, &kind, attrs, extent, sc.rec, sc.aux) != 0) return 7;
  return attrs[store::kAttrColour];
}

// Takes keys already read by the caller, so the answer reflects the moment of that read. The kind
// limit keeps a record element itself, kind 92, from counting as generated.
bool Generated(int16_t element, const EntryKeys& k) {
  return element != 0 && k.ownerCode == kOwnerCodeSeam && k.kind >= 1 && k.kind <= 90;
}

// Clears the first place of the record that holds `master`.
void ClearFirst(SeamAllowanceRecord& r, int16_t master) {
  for (int i = 0; i < r.Entries(); ++i) {
    // Losing its seam line costs the entry its pattern edge too, but the entry keeps its position
    // and the count stays, so the indices of the other entries still hold.
    if (r.seamLine[i] == master) {
      r.seamLine[i] = 0;
      r.edge[i] = 0;
      return;
    }
    for (int16_t* place : {&r.cornerLine[i], &r.cornerLine2[i], &r.cornerLine3[i], &r.cornerMark[i],
                           &r.widthLabel[i][0], &r.widthLabel[i][1]}) {
      if (*place == master) {
        *place = 0;
        return;
      }
    }
  }
  // Reached when no entry names the master. The column belongs to the whole record, so all
  // positions are searched whatever the count.
  for (int16_t& place : r.notchMark)
    if (place == master) {
      place = 0;
      return;
    }
}

// Marks `element` as corner line of `record` with the seam line's colour,
// and its copies in the other sizes as its copies.
void CornerLineMark(int16_t element, int16_t record, int16_t colour) {
  int16_t n = element;
  store::ElementUpdate(store::kUpdateColour, 1, 0, &n, colour, nullptr, nullptr);
  // The master names itself and carries the record number; the copies below name this master and
  // get owner -1, so the record is found through the master.
  EntryOwnerWrite(element, kOwnerCodeSeam, record, element);
  display::ValueHighlight(display::kHighlightAlways, SeamRef(element), 3);
  int16_t sizes[100] = {};
  const int16_t m = SeamGradedSizesList(kSizesOtherThanOwn, element, sizes, 100);
  for (int i = 0; i < m; ++i) {
    int16_t copy = 0;
    SeamSizeOfElement(sizes[i], element, copy);
    // Zero means that size has no copy; the master itself must be passed over or its record number
    // would be overwritten with -1.
    if (copy == 0 || copy == element) continue;
    int16_t c = copy;
    store::ElementUpdate(store::kUpdateColour, 1, 0, &c, colour, nullptr, nullptr);
    EntryOwnerWrite(copy, kOwnerCodeSeam, -1, element);
    display::ValueHighlight(display::kHighlightAlways, SeamRef(copy), 3);
  }
}

// The first element meeting `from` at its end nearer `at` in `size` that is
// none of `skip`; 0 when none.
int16_t NextAt(int16_t from, PointF at, int16_t size, int16_t sense,
               const std::vector<int16_t>& skip) {
  // The sense sets the sign of the sort argument, -99 for +1 and 99 for -1. The order of the
  // returned list matters, since the first acceptable neighbour wins.
  const ValueHandle list = geometry::JointNeighboursSort(
      SeamRef(from), geometry::PointValueMake(at.x, at.y), static_cast<int16_t>(-99 * sense));
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i) {
    const int16_t e = SeamElementOf(store::ValueListItems(list, i, i));
    EntryKeys k;
    if (e == 0 || e == from || !EntryKeysRead(e, k) || k.size != size) continue;
    if (std::find(skip.begin(), skip.end(), e) != skip.end()) continue;
    return e;
  }
  return 0;
}

}  // namespace

int16_t SeamLineOfEdgeInSize(ValueHandle element, ValueHandle pick, ValueHandle& out) {
  const int16_t e = SeamElementOf(element);
  EntryKeys k;
  if (e == 0 || !EntryKeysRead(e, k) || !k.Live()) return 1;
  if (k.ownerCode == kOwnerCodeSeam) {
    out = element;
    return 0;
  }
  // Records name masters, so a graded edge is looked up through its master. If edge 57 is a copy
  // of 12, the entry with edge 12 is sought, then the copy of its seam line in the size of 57.
  const int16_t master = k.master != 0 && k.master != e ? k.master : e;
  const int count = ElementCountOf(1);
  SeamAllowanceRecord r;
  for (int16_t record : RecordsOfFile()) {
    if (!SeamRecordRead(record, r)) continue;
    for (int i = 0; i < r.Entries(); ++i) {
      if (r.edge[i] != master || r.seamLine[i] == 0) continue;
      for (int16_t n = 1; n <= count; ++n) {
        EntryKeys nk;
        if (!EntryKeysRead(n, nk) || nk.kind < 1 || nk.kind > 7 || nk.size != k.size) continue;
        // The second test accepts the seam line itself even where its master field does not name
        // it.
        if (nk.master != r.seamLine[i] && n != r.seamLine[i]) continue;
        PointF start, end, at{};
        Ends(e, start, end);
        geometry::ValuePointGet(geometry::ValuePickPoint(pick), at);
        const float ds = geometry::PointDistanceF(at, start),
                    de = geometry::PointDistanceF(at, end);
        // Seam line ends are taken in chain order, while the edge may run against the chain. With
        // direction -1, ds 2 and de 30 the pick is near the edge's start, which is the chain's
        // end, so the seam line's last point is chosen. Equal distances choose the first point.
        const bool atEnd = (r.direction[i] > 0 && ds > de) || (r.direction[i] < 0 && ds < de);
        PointF ls, le;
        Ends(n, ls, le);
        const PointF p = atEnd ? le : ls;
        out = geometry::ElementRefValueMake(1, 0, n, p.x, p.y);
        return 0;
      }
    }
  }
  return 1;
}

// Works in two passes: elements are released while their records and masters are noted, then each
// noted record is loaded once and cleared of the masters. Items that are neither generated nor an
// edge with a seam line are skipped.
int16_t SeamElementsRelease(ValueHandle list) {
  std::vector<int16_t> records, masters;
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i) {
    const ValueHandle item = store::ValueListItems(list, i, i);
    int16_t file = 0, e = 0;
    if (store::ValueElementRef(item, file, e) != 0 || file != 1) continue;
    EntryKeys k;
    if (!EntryKeysRead(e, k) || k.kind < 1 || k.kind > 90) continue;
    if (k.ownerCode != kOwnerCodeSeam) {
      ValueHandle line;
      if (SeamLineOfEdgeInSize(item, item, line) != 0) continue;
      e = SeamElementOf(line);
      if (e == 0 || !EntryKeysRead(e, k)) continue;
    }
    if (k.master == 0) {
      Release(e);
      continue;
    }
    const int16_t master = k.master;
    EntryKeys mk;
    // The master's keys must be read before the release below: the picked element may be its own
    // master, and releasing it clears the owner code that the next test needs.
    EntryKeysRead(master, mk);
    Release(e);
    if (!Generated(master, mk)) continue;
    // Both lists must have room before either grows.
    if (mk.owner != 0 && records.size() < kReleaseListMax && masters.size() < kReleaseListMax) {
      if (std::find(records.begin(), records.end(), mk.owner) == records.end())
        records.push_back(mk.owner);
      if (std::find(masters.begin(), masters.end(), master) == masters.end())
        masters.push_back(master);
    }
    int16_t sizes[100] = {};
    const int16_t m = SeamGradedSizesList(kSizesAll, master, sizes, 100);
    for (int s = 0; s < m; ++s) {
      int16_t copy = 0;
      SeamSizeOfElement(sizes[s], master, copy);
      EntryKeys ck;
      // The element released above now has owner code 0 and is skipped here.
      if (copy != 0 && EntryKeysRead(copy, ck) && Generated(copy, ck)) Release(copy);
    }
  }
  for (int16_t record : records) {
    if (!SeamRecordLoad(record)) continue;
    // Each master is tried on each record; one that is not there changes nothing. This has to
    // precede the store, whose update repairs the owner fields of elements the record still names
    // and would claim them again.
    for (int16_t master : masters) ClearFirst(SeamWork().record, master);
    SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
  }
  return 0;
}

int16_t SeamCornersRelink() {
  // Drawing attributes are shared state, so they are put back after the last record.
  const display::DrawAttrs saved = display::DrawAttrsCurrent();
  for (int16_t record : RecordsOfFile()) {
    if (!SeamRecordLoad(record)) continue;
    SeamAllowanceRecord& r = SeamWork().record;
    const int count = r.Entries();
    if (count == 0) continue;
    display::ViewSizesShow(display::kSizesShowOnly, 0, r.size, r.size);
    ValueHandle edges;
    for (int i = 0; i < count; ++i)
      if (r.edge[i] != 0) edges = store::ValueListAppend(edges, SeamRef(r.edge[i]));
    PointF s0, e0;
    Ends(r.edge[0], s0, e0);
    // The chain starts at the first edge's start point for direction 1, otherwise at its end
    // point.
    const PointF from = r.direction[0] == 1 ? s0 : e0;
    int16_t sense = geometry::ChainOrientationGet(edges, geometry::PointValueMake(from.x, from.y));
    // An undetermined sense counts as +1; zero would cancel the sort argument in the neighbour
    // search.
    if (sense == 0) sense = 1;
    for (int u = 0; u < count; ++u) {
      EntryKeys lk;
      if (r.seamLine[u] == 0 || !EntryKeysRead(r.seamLine[u], lk) || lk.kind < 2 || lk.kind > 89)
        continue;
      // The corner after entry u belongs to entry v, wrapping at the end: with 4 entries, the
      // corner after entry 3 is stored at entry 0.
      const int v = u + 1 < count ? u + 1 : 0;
      const std::vector<int16_t> edgesOfCorner = {r.edge[u], r.edge[v]};
      PointF ls, le;
      Ends(r.seamLine[u], ls, le);
      int16_t candidate = NextAt(r.seamLine[u], le, r.size, sense, edgesOfCorner);
      // With nothing meeting the seam line, the corner lines already recorded stay as they are.
      if (candidate == 0) continue;
      // A seam line of this record from v onward meets it directly.
      bool direct = false;
      for (int w = v; w < count && !direct; ++w) direct = r.seamLine[w] == candidate;
      if (v == 0) direct = direct || r.seamLine[0] == candidate;
      if (direct) continue;
      // Cleared before the walk so that a shorter result leaves no old numbers: three lines before
      // and one found now gives one number and two zeros.
      r.cornerLine[v] = r.cornerLine2[v] = r.cornerLine3[v] = 0;
      int16_t* places[kRelinkCornerLines] = {&r.cornerLine[v], &r.cornerLine2[v],
                                             &r.cornerLine3[v]};
      // Starting with the seam line keeps the walk from turning back onto it.
      std::vector<int16_t> met = {r.seamLine[u]};
      PointF reached = le;
      // The walk stops at a seam line, at an element met before, where no
      // element follows, or after the third corner element.
      for (int step = 0; step < kRelinkCornerLines && candidate != 0; ++step) {
        bool seamLine = false;
        for (int w = 0; w < count; ++w) seamLine = seamLine || r.seamLine[w] == candidate;
        if (seamLine || std::find(met.begin(), met.end(), candidate) != met.end()) break;
        *places[step] = candidate;
        CornerLineMark(candidate, record, ColourOf(r.seamLine[u]));
        met.push_back(candidate);
        PointF cs, ce;
        Ends(candidate, cs, ce);
        // A corner line may be drawn either way, so the walk goes on from the end farther from the
        // point reached. From (0,0), a line with ends (0,0) and (3,4) has distances 0 and 5, and
        // (3,4) is next.
        const PointF far =
            geometry::PointDistanceF(cs, reached) > geometry::PointDistanceF(ce, reached) ? cs : ce;
        reached = far;
        // The two pattern edges at the corner and everything already met are excluded, so the
        // search cannot leave the seam side along an edge or loop back.
        std::vector<int16_t> skip = edgesOfCorner;
        skip.insert(skip.end(), met.begin(), met.end());
        candidate = NextAt(met.back(), far, r.size, sense, skip);
      }
    }
    SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
  }
  display::DrawAttrsCurrent() = saved;
  display::ViewSizesShow(display::kSizesShowGrading, 0, 0, 0);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

}  // namespace seams
