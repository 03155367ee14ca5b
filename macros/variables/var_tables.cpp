// The pattern-variable tables: names, measuring, the links of the size on
// screen and the re-evaluation of every variable.
#include "macros/variables/var_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/views/size_visible_modes.h"
#include "formula/formula.h"
#include "formula/formula_lookups.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_params.h"
#include "platform/encoding.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

// Working state beside the stored records: for each list and record, the elements standing for its
// links in the size on screen and its current value. Rows go by record position, so they hold
// until records are moved.
VarDerived gVar;

constexpr int16_t kMeasureHeapSlot = 10;
constexpr float kUnmeasuredTolerance = 0.0001f;

// Kinds measured from pattern elements, as opposed to formulas and texts. The range test depends
// on the numbering of the kind constants.
bool IsLinkedKind(int16_t kind) { return kind >= store::kVarLength && kind <= store::kVarCorner; }

// Default name prefixes of kinds 1 to 7.
constexpr const char* kNamePrefix[] = {"zl", "zk", "zh", "zv", "zd", "za", "zx"};
constexpr int kDefaultNumberLast = 300;

bool DrawnElementKind(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

}  // namespace

// Gives out the state itself and not a copy, so what a caller writes takes effect here at once.
VarDerived& VarState() { return gVar; }

// Empties the stored tables and the derived state together, so that no value or link outlives its
// record. The number of rows per page is carried over.
void VarTablesReset() {
  store::VarTables& t = store::VarTablesGet();
  std::memset(t.header, 0, sizeof t.header);
  std::memset(t.records, 0, sizeof t.records);
  VarListControl c;
  c.current = 1;
  VarControlPut(c);
  const int16_t rows = gVar.rowsPerPage;
  gVar = VarDerived{};
  gVar.rowsPerPage = rows;
  VarParamsEdit(kVarParamsLoad);
}

// Moves the remaining records up: if the second of four is deleted, 3 becomes 2, 4 becomes 3,
// place 4 is blanked and the count is 3. Positions change, so earlier record ids and the rows of
// gVar no longer fit until VarApplyAll has run.
void VarListsCompact() {
  VarListControl c = VarControl();
  for (int list = 1; list <= kVarLists; ++list) {
    int kept = 0;
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const VarRecord r = VarGet(list, i);
      if (r.kind == store::kVarDeleted) continue;
      ++kept;
      // kept is at most i, so a write cannot overtake a record that is still to be read.
      if (kept != i) VarPut(list, kept, r);
    }
    for (int i = kept + 1; i <= c.count[list - 1]; ++i) VarPut(list, i, VarRecord{});
    c.count[list - 1] = static_cast<int16_t>(kept);
  }
  VarControlPut(c);
}

// Takes the name up to a blank, a zero or the limit, then caps it at the significant length. Needs
// no terminator within limit bytes.
int VarNameLength(const char* name, int limit) {
  int n = 0;
  while (n < limit && name[n] != ' ' && name[n] != '\0') ++n;
  n = std::min(n, kVarNameSignificant);
  // Cut back to whole double-byte characters.
  int whole = 0;
  for (int i = 0; i < n;) {
    // A double-byte character cut by the cap is dropped whole: three bytes made of two letters and
    // a lead byte give 2.
    const int step = platform::IsLeadByte(static_cast<unsigned char>(name[i])) ? 2 : 1;
    if (i + step > n) break;
    i += step;
    whole = i;
  }
  return whole;
}

// Answers 0 for equal and 1 for different, so it cannot serve for sorting. Case is ignored for a
// to z, and bytes past the significant length do not count.
int16_t VarNameCompare(const char* a, const char* b) {
  const int la = VarNameLength(a, store::kVarNameBytes);
  const int lb = VarNameLength(b, store::kVarNameBytes);
  if (la != lb) return 1;
  for (int i = 0; i < la; ++i) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return 1;
  }
  return 0;
}

namespace {

// The name as a zero-padded 10-byte buffer, whatever its source.
void NameCopy(const char* from, int length, char out[store::kVarNameBytes + 1]) {
  // The buffer has one byte more than a name can fill, so it ends in a zero even when all name
  // bytes are used.
  std::memset(out, 0, store::kVarNameBytes + 1);
  std::memcpy(out, from, static_cast<size_t>(std::min(length, store::kVarNameBytes)));
}

}  // namespace

// Gives a positive id built from list and position, 0 when no record matches and -1 when the name
// starts with a digit. The value comes from gVar as the last evaluation left it, so in difference
// mode it may be a difference.
int16_t VarNameFind(const char* name, float* value) {
  if (name[0] >= '0' && name[0] <= '9') return -1;
  const VarListControl c = VarControl();
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const VarRecord r = VarGet(list, i);
      if (r.kind == store::kVarDeleted || VarNameCompare(r.name, name) != 0) continue;
      if (value) *value = gVar.values[list - 1][i - 1];
      return static_cast<int16_t>(kVarIdListStep * list + i);
    }
  }
  return 0;
}

// Here 0 means found and 1 not found, unlike VarNameFind. The outputs are left untouched when
// nothing matches.
int16_t VarRecordFindByName(const char* name, int16_t* list, int16_t* index, VarRecord* record) {
  const VarListControl c = VarControl();
  for (int l = 1; l <= kVarLists; ++l) {
    for (int i = 1; i <= c.count[l - 1]; ++i) {
      const VarRecord r = VarGet(l, i);
      if (r.kind == store::kVarDeleted || VarNameCompare(r.name, name) != 0) continue;
      *list = static_cast<int16_t>(l);
      *index = static_cast<int16_t>(i);
      if (record) *record = r;
      return 0;
    }
  }
  return 1;
}

// Has two uses. With kind 0 it checks the typed name: -1 for a leading digit, 1 for a name already
// taken, 0 for usable. With another kind it overwrites name with a default one.
int16_t VarNameMake(int16_t kind, char name[10], int16_t* length) {
  if (kind == 0) {
    char typed[store::kVarNameBytes + 1];
    NameCopy(name, VarNameLength(name, store::kVarNameBytes), typed);
    if (typed[0] >= '0' && typed[0] <= '9') {
      VarMessageShow("mvavname1", typed);
      return -1;
    }
    if (VarNameFind(typed, nullptr) > 0) {
      VarMessageShow("mvavname2", typed);
      return 1;
    }
    return 0;
  }
  // The result is padded with blanks and has no terminator, so readers must stop at the field
  // length. A kind outside 1 to 7 leaves it blank with length 0.
  std::memset(name, ' ', store::kVarNameBytes);
  if (length) *length = 0;
  if (kind < 1 || kind > 7) return 0;
  const VarListControl c = VarControl();
  const std::string prefix = kNamePrefix[kind - 1];
  // Takes the lowest free number: for kind 1 with zl1 and zl3 present the name becomes zl2. If all
  // numbers are taken, the name stays blank.
  for (int n = 1; n <= kDefaultNumberLast; ++n) {
    const std::string candidate = prefix + std::to_string(n);
    bool taken = false;
    for (int list = 1; list <= kVarLists && !taken; ++list) {
      for (int i = 1; i <= c.count[list - 1] && !taken; ++i) {
        const VarRecord r = VarGet(list, i);
        taken = r.kind == kind && VarNameCompare(r.name, candidate.c_str()) == 0;
      }
    }
    if (taken) continue;
    std::memcpy(name, candidate.data(), candidate.size());
    if (length) *length = static_cast<int16_t>(candidate.size());
    return 0;
  }
  return 0;
}

// Lists the names in the order they occur, and a repeated name is listed again. A text the
// tokenizer rejects gives -1, even if some names were already written.
int16_t VarFormulaNames(const char* text, int16_t length, char (*names)[10], int16_t capacity) {
  int16_t count = 0;
  int16_t position = 1;
  int16_t result = 0;
  for (;;) {
    formula::FormulaToken token;
    if (formula::FormulaTokenNext(text, length, formula::kFormulaNamesVariables, &position,
                                  &token) != 0) {
      result = -1;
      break;
    }
    if (token.kind == formula::kTokenOperator && token.code == formula::kOpEnd) break;
    if (token.kind != formula::kTokenName) continue;
    // Names beyond the capacity are counted but not stored, and the return value is cut to the
    // capacity, so it is a valid bound for reading names.
    if (count < capacity) {
      std::memset(names[count], 0, 10);
      std::memcpy(names[count], token.name, formula::kFormulaNameBytes);
    }
    ++count;
  }
  return result < 0 ? result : std::min(count, capacity);
}

// The text ends at the first blank or zero, so anything after a blank is not evaluated. On failure
// the value is 0 and the status tells it from a true 0.
int16_t VarFormulaEvaluate(const char* text, float* value) {
  int16_t length = 0;
  while (length < store::kVarTextBytes && text[length] != ' ' && text[length] != '\0') ++length;
  float result = 0.0f;
  const int16_t status =
      formula::FormulaEvaluate(text, length, &result, {formula::kFormulaNamesVariables});
  *value = status == 0 ? result : 0.0f;
  return status;
}

namespace {

// Holds plain numbers and points, which stay valid after VarMeasure restores the value heap.
struct LinkGeometry {
  float length = 0.0f;
  PointF first;
  PointF second;
};

// Puts the chosen point into first: the start by default, the end by swapping, or the middle.
// Fails when the element is missing, its value is empty or it has no end points.
bool LinkMeasure(int16_t element, int16_t choice, LinkGeometry& g) {
  int16_t kind = 0, size = 0, master = 0;
  if (store::ElementKindOf(element, &kind, &size, &master) != 0) return false;
  const store::ValueHandle v = geometry::ElementRefValueMake(1, 1, element, 0.0f, 0.0f);
  if (store::ValueIsEmpty(v)) return false;
  store::ValueHandle sv, ev;
  PointF start, end;
  if (geometry::ValueEndPoints(v, sv, ev, start, end) != 0) return false;
  g.length = geometry::ValueLength(v);
  g.first = start;
  g.second = end;
  if (choice == store::kVarPointEnd) std::swap(g.first, g.second);
  // Measures half the length along the element, so on a curve the point lies on the curve and not
  // on its chord.
  if (choice == store::kVarPointMiddle) {
    PointF mid;
    if (!geometry::ValuePointGet(geometry::ElementPointAlong(v, g.length / 2, store::ValueEmpty()),
                                 mid))
      return false;
    g.first = mid;
  }
  return true;
}

PointF Middle(PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

}  // namespace

// Clears out first. If a link cannot be measured, the value is kVarUnmeasured and the result 1; a
// kind without links also gives 1, but leaves out at its defaults.
int16_t VarMeasure(int16_t kind, const int16_t links[kVarLinks], const int16_t choices[kVarLinks],
                   VarMeasured& out) {
  out = VarMeasured{};
  if (!IsLinkedKind(kind)) return 1;
  // The values built while measuring are temporary. Failures are carried in ok rather than
  // returned, so that the restore below is reached on both outcomes.
  store::ValueHeapSlot(store::kHeapSlotSave, kMeasureHeapSlot);
  LinkGeometry g[kVarLinks];
  bool ok = true;
  PointF kind1Middle;
  for (int k = 0; k < kVarLinks && ok; ++k) {
    // An empty slot is not an error; its geometry stays at zero length.
    if (links[k] == 0) continue;
    ok = LinkMeasure(links[k], choices[k], g[k]);
    out.first[k] = g[k].first;
    out.second[k] = g[k].second;
    // The label of a length sits at the middle of the element, whichever point the link has
    // chosen.
    if (ok && k == 0 && kind == store::kVarLength) {
      const store::ValueHandle v = geometry::ElementRefValueMake(1, 1, links[0], 0.0f, 0.0f);
      ok = geometry::ValuePointGet(
          geometry::ElementPointAlong(v, g[0].length / 2, store::ValueEmpty()), kind1Middle);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kMeasureHeapSlot);
  if (!ok) {
    out.value = kVarUnmeasured;
    return 1;
  }
  switch (kind) {
    case store::kVarLength: {
      out.value = g[0].length;
      // The label leans one unit up or down by the direction of the element
      // (folded into 0 to pi) and one unit to the right.
      double a = std::atan2(static_cast<double>(g[0].second.y) - g[0].first.y,
                            static_cast<double>(g[0].second.x) - g[0].first.x);
      // Makes the lean of a slanting element independent of its drawing direction: from (0,0) to
      // (-1,-1) the angle -3pi/4 becomes pi/4, the same as towards (1,1).
      if (a < 0) a += M_PI;
      const float up = a < M_PI / 2 ? -1.0f : 1.0f;
      out.anchor = kind1Middle;
      out.toward = PointF{kind1Middle.x + 1.0f, kind1Middle.y + up};
      break;
    }
    case store::kVarDistance: {
      const PointF p1 = g[0].first, p2 = g[1].first;
      out.value = static_cast<float>(
          std::hypot(static_cast<double>(p1.x) - p2.x, static_cast<double>(p1.y) - p2.y));
      out.anchor = Middle(p1, p2);
      // Coinciding points would divide by zero; with 1 the label direction falls back onto the
      // anchor. Otherwise toward is one unit to the left of p1 to p2: for (0,0) and (4,0) the
      // anchor is (2,0) and toward (2,1).
      const float len = out.value > 0 ? out.value : 1.0f;
      out.toward = PointF{out.anchor.x - (p2.y - p1.y) / len, out.anchor.y + (p2.x - p1.x) / len};
      break;
    }
    case store::kVarHorizontal:
    case store::kVarVertical: {
      const PointF p1 = g[0].first, p2 = g[1].first;
      out.anchor = Middle(p1, p2);
      if (kind == store::kVarHorizontal) {
        // The value has no sign; the order of the points shows in toward alone. For x of 1 and 4
        // the value is 3 and toward lies one unit above the anchor.
        out.value = std::fabs(p1.x - p2.x);
        out.toward = PointF{out.anchor.x, out.anchor.y + (p1.x < p2.x ? 1.0f : -1.0f)};
      } else {
        out.value = std::fabs(p1.y - p2.y);
        out.toward = PointF{out.anchor.x + (p1.y < p2.y ? -1.0f : 1.0f), out.anchor.y};
      }
      break;
    }
    case store::kVarSum: {
      double sum = 0;
      // Links of 10 added and 4 subtracted give 6. The sum has no single place in the pattern, so
      // anchor and toward keep their defaults.
      for (int k = 0; k < kVarLinks; ++k) {
        if (links[k] == 0) continue;
        if (choices[k] == store::kVarSumAdd) sum += g[k].length;
        if (choices[k] == store::kVarSumSubtract) sum -= g[k].length;
      }
      out.value = static_cast<float>(sum);
      break;
    }
    // Signed, unlike the distances: lengths of 10 and 12 give -2.
    case store::kVarCorner: out.value = g[0].length - g[1].length; break;
    default: break;
  }
  return 0;
}

namespace {

// Leads from an element number back to the record slot that names it, so one walk over the
// elements can serve all links.
struct LinkSlot {
  int16_t element;
  int16_t list;
  int16_t index;
  int16_t slot;
};

// Every stored link of the records in scope, sorted by element number.
std::vector<LinkSlot> LinksInScope(int16_t index, const VarListControl& c) {
  std::vector<LinkSlot> slots;
  auto add = [&](int list, int i) {
    const VarRecord r = VarGet(list, i);
    if (!IsLinkedKind(r.kind)) return;
    for (int k = 0; k < kVarLinks; ++k)
      if (r.links[k] != 0)
        slots.push_back(LinkSlot{r.links[k], static_cast<int16_t>(list), static_cast<int16_t>(i),
                                 static_cast<int16_t>(k)});
  };
  if (index == 0) {
    for (int list = 1; list <= kVarLists; ++list)
      for (int i = 1; i <= c.count[list - 1]; ++i) add(list, i);
  } else if (index >= 1 && index <= c.count[c.current - 1]) {
    add(c.current, index);
  }
  // VarLinksResolve searches this order with equal_range, so both comparisons must go by element
  // alone.
  std::sort(slots.begin(), slots.end(),
            [](const LinkSlot& a, const LinkSlot& b) { return a.element < b.element; });
  return slots;
}

}  // namespace

// In group mode the stored links of one record are replaced by the masters of their groups. In
// screen mode the records stay as they are: gVar.links receives the matching elements of the size
// on screen, and the base size is worked out anew.
void VarLinksResolve(int16_t mode, int16_t index) {
  VarListControl c = VarControl();
  if (mode == kVarResolveGroups) {
    if (index < 1 || index > c.count[c.current - 1]) return;
    VarRecord r = VarGet(c.current, index);
    for (int16_t& link : r.links) {
      int16_t kind = 0, size = 0, master = 0;
      if (link != 0 && store::ElementKindOf(link, &kind, &size, &master) == 0 && master != 0)
        link = master;
    }
    VarPut(c.current, index, r);
    return;
  }
  if (mode != kVarResolveScreen) return;
  // Old entries must go first, because the walk below writes matches but does not clear links that
  // no longer have one.
  if (index == 0) {
    std::memset(gVar.links, 0, sizeof gVar.links);
  } else if (index >= 1 && index <= c.count[c.current - 1]) {
    std::fill(gVar.links[c.current - 1][index - 1], gVar.links[c.current - 1][index - 1] + 5,
              int16_t{0});
  }
  c.baseSize = 0;
  const std::vector<LinkSlot> slots = LinksInScope(index, c);
  const int16_t onScreen = store::DrawAttrsCurrent().size;
  int counts[store::kVarSizeMax + 1] = {};
  int16_t lastUngrouped = 0;
  const int16_t elementCount = store::WorkFileSlot(1).elementCount;
  auto matching = [&](int16_t element) {
    return std::equal_range(
        slots.begin(), slots.end(), LinkSlot{element, 0, 0, 0},
        [](const LinkSlot& a, const LinkSlot& b) { return a.element < b.element; });
  };
  if (!slots.empty()) {
    for (int16_t n = 1; n <= elementCount; ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) != 0 || !DrawnElementKind(kind)) continue;
      // The elements of a group answer to their master's number, which is how one stored link
      // finds its counterpart in another size.
      const int16_t named = master == 0 ? n : master;
      const auto [from, to] = matching(named);
      if (from == to) continue;
      if (master == 0) {
        lastUngrouped = size;
      } else if (n == master && size >= 1 && size <= store::kVarSizeMax) {
        // Only the master itself votes, with one vote for each link naming it, so the size in
        // which most links were made becomes the base.
        counts[size] += static_cast<int>(to - from);
      }
      // If several elements of a group have the size on screen, the one with the highest number
      // remains.
      if (size != onScreen) continue;
      for (auto it = from; it != to; ++it) gVar.links[it->list - 1][it->index - 1][it->slot] = n;
    }
  }
  // counts[0] stays 0, so best remains 0 when no master was counted, and the size of the last
  // ungrouped element is used instead. On a tie the smaller size number wins.
  int best = 0;
  for (int s = 1; s <= store::kVarSizeMax; ++s)
    if (counts[s] > counts[best]) best = s;
  c.baseSize = static_cast<int16_t>(best != 0 ? best : lastUngrouped);
  if (c.baseSize < 0 || c.baseSize > store::kVarSizeMax) c.baseSize = 0;
  VarControlPut(c);
}

namespace {

bool Unmeasured(float v) { return std::fabs(v - kVarUnmeasured) <= kUnmeasuredTolerance; }

// Works on the entries VarLinksResolve has filled. One used link without an element, or with an
// element in a size that is not shown, makes the whole variable unmeasured.
void MeasureOne(int list, int i, int16_t onScreen, int16_t baseSize) {
  VarRecord r = VarGet(list, i);
  int16_t* entries = gVar.links[list - 1][i - 1];
  float& value = gVar.values[list - 1][i - 1];
  bool measurable = true;
  for (int k = 0; k < kVarLinks && measurable; ++k) {
    if (r.links[k] == 0) continue;
    if (entries[k] == 0) {
      measurable = false;
      break;
    }
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(entries[k], &kind, &size, &master) != 0) {
      measurable = false;
    } else if (size != onScreen &&
               display::ViewSizeVisible(display::kSizeShownInView, 0, size) == 0) {
      measurable = false;
    }
  }
  VarMeasured m;
  // The base value is marked too, so DifferenceApply leaves the unmeasured mark alone instead of
  // subtracting from it.
  if (!measurable) {
    value = kVarUnmeasured;
    r.baseValue = kVarUnmeasured;
  } else if (onScreen == baseSize) {
    // In the base size the stored links are themselves the elements to measure, and the result
    // becomes the reference for differences. In other sizes baseValue is left as it was.
    VarMeasure(r.kind, r.links, r.choices, m);
    r.baseValue = m.value;
    std::copy(r.links, r.links + 5, entries);
    value = r.baseValue;
  } else {
    VarMeasure(r.kind, entries, r.choices, m);
    value = m.value;
  }
  VarPut(list, i, r);
}

// With a base value of 20 and a measured 21.5 the value becomes 1.5. Without a base value it stays
// absolute.
void DifferenceApply(const VarRecord& r, float& value) {
  if (!Unmeasured(r.baseValue)) value -= r.baseValue;
}

}  // namespace

namespace {
int gApplyCalls = 0;
}  // namespace

int VarApplyAllCount() { return gApplyCalls; }
void VarApplyAllReset() { gApplyCalls = 0; }

// Runs in two passes, because formulas read the values of other variables through gVar and need
// the measured ones first. An index other than 0 means that record of the current list.
int16_t VarApplyAll(int16_t index) {
  ++gApplyCalls;
  // Must come before the control record is read, since it stores the base size used below.
  VarLinksResolve(kVarResolveScreen, index);
  const VarListControl c = VarControl();
  const int16_t onScreen = store::DrawAttrsCurrent().size;
  auto inScope = [&](int list, int i) { return index == 0 || (list == c.current && i == index); };
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      if (!inScope(list, i)) continue;
      const int16_t kind = VarGet(list, i).kind;
      if (!IsLinkedKind(kind)) continue;
      MeasureOne(list, i, onScreen, c.baseSize);
      // The record is read again because MeasureOne may just have stored a new base value in it.
      if (c.difference == 1) DifferenceApply(VarGet(list, i), gVar.values[list - 1][i - 1]);
    }
  }
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      if (!inScope(list, i)) continue;
      VarRecord r = VarGet(list, i);
      if (r.kind != store::kVarFormula) continue;
      // Formulas are taken in list order, so one that names another formula gets its fresh value
      // when that one stands earlier.
      float v = 0.0f;
      VarFormulaEvaluate(r.text, &v);
      if (onScreen == c.baseSize) {
        r.baseValue = v;
        VarPut(list, i, r);
      }
      gVar.values[list - 1][i - 1] = v;
      if (c.difference == 1) DifferenceApply(r, gVar.values[list - 1][i - 1]);
    }
  }
  return 0;
}

// Connects the formula evaluator to these tables; switching off installs an empty function. While
// on, a name resolves to what VarNameFind returns, with its value from gVar.
void VarFormulaLookupRegister(bool on) {
  if (!on) {
    formula::VarNameLookupSet({});
    return;
  }
  formula::VarNameLookupSet([](const char* name, int16_t length, float* real) {
    // The name arrives with a length, so it is copied into a zero-terminated buffer before the
    // search.
    char buffer[store::kVarNameBytes + 1];
    NameCopy(name, length, buffer);
    return VarNameFind(buffer, real);
  });
}

}  // namespace macros
