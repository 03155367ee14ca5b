// Coordinate grading; see the header.
#include "grading/points/coord_grade.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/transform_kinds.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/grading_input.h"
#include "grading/grading_settings.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

using geometry::PointF;

constexpr int16_t kMessages = 11;
constexpr int16_t kKindPoint = 1;
constexpr int16_t kKindPolyline = 8;
constexpr int16_t kKindText = 32;
constexpr int16_t kMarkSize = 200;
constexpr float kMoved = 0.001f;
constexpr int16_t kRowsMax = 20;
constexpr int16_t kSettingShorts = 2;
constexpr int16_t kPickedColour = 6;
constexpr int16_t kHandColour = 4;
constexpr int16_t kOldBaseColour = 5;
constexpr int16_t kBaseColour = 2;
constexpr int16_t kCallerCommand = kCoordCallerCommand;
// Input modes of the points asked: boxes free, points as usual.
constexpr int16_t kInputFree = 0;
constexpr int16_t kInputUsual = 1;

int16_t Current() { return store::DrawAttrsCurrent().size; }
void Redraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }
void DrawNumbers() { CoordPointMarkDraw(0, -1); }

std::array<bool, kCoordSizes> UsedSizes() {
  std::array<bool, kCoordSizes> used{};
  for (int16_t s = 1; s <= kCoordSizes; ++s)
    used[static_cast<size_t>(s - 1)] = s != Current() && CoordPointCount(s) > 0;
  return used;
}

bool Find(int16_t size, int16_t number, PointF& p) {
  int16_t index = 0, n = number;
  return number != 0 && CoordPointRegistry(kCoordFindNumber, index, size, n, &p, nullptr) == 0;
}

// The nearest numbered entry of the current size: its number (0 none).
int16_t NearestNumbered(PointF at) {
  int16_t index = 0, number = 0;
  if (CoordPointRegistry(kCoordNearestNumbered, index, Current(), number, &at, nullptr) != 0)
    return 0;
  return number;
}

// Moves the start (owner > 0) or end (owner < 0) of an element by d, the
// element stretched so that its other end stays.
void OwnerEndMove(int16_t owner, PointF d) {
  const int16_t n = static_cast<int16_t>(std::abs(owner));
  store::ValueHandle sv, ev;
  PointF start{}, end{};
  if (geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f), sv, ev, start,
                               end) != 0)
    return;
  store::ElementScratchBuffers b;
  int16_t kind = 0;
  if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind < 1 ||
      kind >= 90)
    return;
  PointF newStart = start, newEnd = end;
  if (owner > 0)
    newStart = {start.x + d.x, start.y + d.y};
  else
    newEnd = {end.x + d.x, end.y + d.y};
  const int count = kind == store::kKindCurve || kind == store::kKindPolyline ? b.aux[0] : 0;
  if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment,
                                       start, end, newStart, newEnd, kind,
                                       reinterpret_cast<PointF*>(b.rec), count) != 0)
    return;
  int16_t number = n;
  store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, b.rec, b.aux);
}

// Moves the point of that number in one size by d, with every element
// ending there.
void PointMove(int16_t size, int16_t number, PointF d) {
  int16_t index = 0, n = number;
  PointF p{};
  if (CoordPointRegistry(kCoordFindNumber, index, size, n, &p, nullptr) != 0) return;
  int16_t owners[kCoordOwners] = {};
  if (CoordPointRegistry(kCoordGet, index, size, n, &p, owners) != 0) return;
  for (const int16_t o : owners)
    if (o != 0) OwnerEndMove(o, d);
  p = {p.x + d.x, p.y + d.y};
  CoordPointRegistry(kCoordPut, index, size, n, &p, owners);
}

// The sign rule of offsets relative to the base: x turned when the point
// lies left of the base in the current size, y when it lies below.
PointF Signs(int16_t number) {
  PointF p{}, b{};
  if (!Find(Current(), number, p) || !Find(Current(), CoordGradeStateGet().base, b))
    return {1.0f, 1.0f};
  return {p.x < b.x - kMoved ? -1.0f : 1.0f, p.y < b.y - kMoved ? -1.0f : 1.0f};
}

// Applies the edited table: each size whose edit differs by 0.001 or more
// from the table in x or y moves by the difference (turned by the signs
// when relative to the base).
void Apply(const CoordOffsets& table, const CoordOffsets& edit, bool relative) {
  CoordGradeState& state = CoordGradeStateGet();
  const std::array<bool, kCoordSizes> used = UsedSizes();
  for (int16_t i = 0; i < state.selected; ++i) {
    const int16_t number = state.selection[static_cast<size_t>(i)];
    const PointF sign = relative ? Signs(number) : PointF{1.0f, 1.0f};
    for (int16_t s = 1; s <= kCoordSizes; ++s) {
      if (!used[static_cast<size_t>(s - 1)]) continue;
      const size_t x = static_cast<size_t>(2 * (s - 1));
      const float dx = edit[static_cast<size_t>(i)][x] - table[static_cast<size_t>(i)][x];
      const float dy = edit[static_cast<size_t>(i)][x + 1] - table[static_cast<size_t>(i)][x + 1];
      if (std::fabs(dx) < kMoved && std::fabs(dy) < kMoved) continue;
      PointMove(s, number, {dx * sign.x, dy * sign.y});
    }
  }
}

// The first shown row of the table screen, back to 1 whenever the registry
// is reset, registered or cleared.
int16_t gFirstRow = 1;

// The table screen of the command: 1 confirmed (edit holds the edited
// offsets), 0 left otherwise.
int16_t TableRun(CoordOffsets& edit) {
  CoordGradeState& state = CoordGradeStateGet();
  return CoordTableShow(kCallerCommand, edit, gFirstRow, state.selected, state.selection.data(),
                        UsedSizes(), Current());
}

bool BoxOf(const char* key, PointF box[2]) {
  const std::vector<PointF> two = CoordPointsInput(kInputFree, 2, key);
  if (two.size() != 2) return false;
  box[0] = two[0];
  box[1] = two[1];
  return true;
}

// Sub-command 6: 0 with the new base, 1 when none was given or found.
int16_t BaseChoose() {
  CoordGradeState& state = CoordGradeStateGet();
  const std::vector<PointF> one = CoordPointsInput(kInputUsual, 1, "cdmain8");
  if (one.empty()) return 1;
  const int16_t number = NearestNumbered(one[0]);
  if (number == 0) return 1;
  if (state.base != 0) CoordPointMarkDraw(state.base, kOldBaseColour);
  state.base = number;
  CoordPointMarkDraw(number, kBaseColour);
  return 0;
}

int16_t Register() {
  for (;;) {
    PointF box[2];
    if (!BoxOf("cdmain2", box)) return 1;
    const std::vector<int16_t> picked = BoxElements(box[0], box[1]);
    if (picked.empty()) return 1;
    // The entries reach the registry's block once, numbered.
    const CoordWritesHold hold;
    CoordSizeBoxes boxes;
    CoordEndsRegister(picked, boxes);
    CoordEndsNumber(boxes, true);
  }
}

int16_t NumberByHand() {
  for (;;) {
    const std::vector<PointF> one = CoordPointsInput(kInputUsual, 1, "cdmain3");
    if (one.empty()) return 1;
    int16_t index = 0, number = 0;
    PointF at = one[0];
    if (CoordPointRegistry(kCoordNearestUnnumbered, index, Current(), number, &at, nullptr) != 0)
      continue;
    PointF p{};
    CoordPointRegistry(kCoordGet, index, Current(), number, &p, nullptr);
    number = index;
    CoordPointRegistry(kCoordPut, index, Current(), number, &p, nullptr);
    CoordPointMarkDraw(number, kHandColour);
    PointF box[2];
    while (BoxOf("cdmain4", box)) {
      int16_t unused = 0, n = number;
      CoordPointRegistry(kCoordNumberInBox, unused, 0, n, box, nullptr);
    }
    CoordPointMarkDraw(number, -1);
  }
}

int16_t Clear() {
  PointF box[2];
  if (!BoxOf("cdmain5", box)) return 1;
  int16_t unused = 0, number = 0;
  CoordPointRegistry(kCoordClearInBox, unused, 0, number, box, nullptr);
  Redraw();
  return 0;
}

// Sub-commands 4 (absolute offsets) and 5 (relative to the base point).
int16_t Offsets(bool relative) {
  CoordGradeState& state = CoordGradeStateGet();
  if (relative && state.base == 0 && BaseChoose() != 0) return 1;
  for (;;) {
    const std::vector<PointF> picks =
        CoordPointsInput(kInputUsual, kCoordSelectMax, relative ? "cdmain7" : "cdmain6");
    if (picks.empty()) return 1;
    state.display = kCoordShowSelected;
    state.selected = 0;
    CoordOffsets table{};
    const int16_t current = Current();
    PointF baseHere{};
    const bool haveBase = Find(current, state.base, baseHere);
    for (const PointF at : picks) {
      const int16_t number = NearestNumbered(at);
      PointF here{};
      if (number == 0 || state.selected >= kCoordSelectMax || !Find(current, number, here))
        continue;
      const size_t i = static_cast<size_t>(state.selected);
      state.selection[i] = number;
      ++state.selected;
      CoordPointMarkDraw(number, kPickedColour);
      const PointF sign = relative ? Signs(number) : PointF{1.0f, 1.0f};
      for (int16_t s = 1; s <= kCoordSizes; ++s) {
        PointF there{}, baseThere{};
        if (s == current || !Find(s, number, there)) continue;
        const size_t x = static_cast<size_t>(2 * (s - 1));
        if (!relative) {
          table[i][x] = there.x - here.x;
          table[i][x + 1] = there.y - here.y;
          continue;
        }
        if (!haveBase || !Find(s, state.base, baseThere)) continue;
        table[i][x] = sign.x * ((there.x - baseThere.x) - (here.x - baseHere.x));
        table[i][x + 1] = sign.y * ((there.y - baseThere.y) - (here.y - baseHere.y));
      }
    }
    if (state.selected == 0) continue;
    CoordOffsets edit = table;
    if (TableRun(edit) != 1) {
      state.display = kCoordShowAll;
      Redraw();
      continue;
    }
    Apply(table, edit, relative);
    Redraw();
  }
}

geometry::LineEq Through(PointF p, bool horizontal) {
  geometry::LineEq e;
  geometry::LineEqFromPoints(p, horizontal ? PointF{p.x + 1.0f, p.y} : PointF{p.x, p.y + 1.0f}, e);
  return e;
}

int16_t Align(bool alongX) {
  CoordGradeState& state = CoordGradeStateGet();
  if (BaseChoose() != 0) return 1;
  const int16_t current = Current();
  int16_t number = 0;
  geometry::LineEq direction;
  for (;;) {
    const std::vector<PointF> one = CoordPointsInput(kInputUsual, 1, "cdmain9");
    if (one.empty()) return 1;
    number = NearestNumbered(one[0]);
    PointF p{}, b{};
    if (number == 0 || !Find(current, number, p) || !Find(current, state.base, b)) continue;
    if (geometry::LineEqFromPoints(b, p, direction) == 0) break;
  }
  state.selection[0] = number;
  state.selected = 1;
  CoordOffsets table{}, edit{};
  for (int16_t s = 1; s <= kCoordSizes; ++s) {
    PointF p{}, b{}, crossing{};
    if (s == current || !Find(s, number, p) || !Find(s, state.base, b)) continue;
    const geometry::LineEq parallel = geometry::LineEqParallelThrough(b, direction);
    if (geometry::LineEqIntersect(parallel, Through(p, alongX), crossing) == 0) continue;
    const size_t x = static_cast<size_t>(2 * (s - 1));
    edit[0][x] = crossing.x - p.x;
    edit[0][x + 1] = crossing.y - p.y;
  }
  state.display = kCoordShowAll;
  Redraw();
  Apply(table, edit, false);
  Redraw();
  return 0;
}

}  // namespace

void CoordEndsRegister(const std::vector<int16_t>& elements, CoordSizeBoxes& boxes) {
  boxes.fill(geometry::kEmptyBox);
  if (!store::WorkFileIsOpen(1)) return;
  const CoordWritesHold hold;
  // The pass's working room is kept for the next pass: a whole pattern's
  // entries and ends would otherwise be allocated and zeroed anew each time.
  static std::vector<uint8_t> entries;
  struct Ends {
    int16_t n;
    int16_t size;
    PointF at[2];
  };
  static std::vector<Ends> read, bySize;
  static std::vector<PointF> points;
  static std::vector<int16_t> owners;
  static std::vector<uint8_t> added;
  // The index entries of the elements, read a page at a time when they lie
  // close together (a box or a whole pattern), else one by one.
  const int16_t count = store::WorkFileSlot(1).elementCount;
  int16_t lo = count, hi = 1;
  for (const int16_t n : elements)
    if (n >= 1 && n <= count) {
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  constexpr size_t kSpreadMost = 4;  // entries read per element wanted
  bool paged = false;
  if (lo <= hi && static_cast<size_t>(hi - lo + 1) <= kSpreadMost * elements.size() + 64) {
    const size_t bytes = static_cast<size_t>(hi - lo + 1) * store::kEntrySize;
    if (entries.size() < bytes) entries.resize(bytes);
    paged =
        store::ElementEntriesRead(1, lo, static_cast<int16_t>(hi - lo + 1), entries.data()) == 0;
  }
  // The ends are read in the order given, then added size by size: what
  // an add finds depends only on the entries of its own size, so each size
  // gets its adds in the same order as before while its entries stay at
  // hand. The sizes go in the order their first end came, which gives them
  // their places in the registry's block as before.
  read.clear();
  geometry::ValueGeom g(0, 0);
  uint8_t one[store::kEntrySize];
  // Anything a read puts on the value heap goes again before the next
  // element: a large pattern would otherwise fill the heap and leave its
  // later elements out. Only the last resort, the read through the
  // element's value, can leave something there, so the mark is released and
  // set again only when the heap's top has moved.
  bool marked = false;
  uint16_t heapTop = 0;
  store::ElementScratchBuffers sc;  // the walk's, for the arcs and curves read whole
  for (const int16_t n : elements) {
    if (n < 1 || n > count) continue;
    const uint8_t* entry = one;
    if (paged) {
      entry = entries.data() + static_cast<size_t>(n - lo) * store::kEntrySize;
    } else {
      int16_t k = 0;
      if (store::ElementEntryRawIo(1, store::kEntryRead, n, &k, one) != 0) continue;
    }
    // What ElementKindOf gives from the entry.
    const int16_t kind = entry[0], size = entry[2];
    if (kind < 1 || kind >= 90 || kind == kKindPoint || kind == kKindPolyline ||
        kind == kKindText || size >= kMarkSize || size < 1 || size > kCoordSizes)
      continue;
    // The ends as the element's reference gives them, read straight from
    // its record.
    if (!marked) {
      store::ValueHeapControl(store::kHeapMarkPush);
      heapTop = store::ValueHeapTop();
      marked = true;
    }
    PointF ends[2] = {};
    float rec[10];
    int16_t recKind = -1;
    const int16_t aux[1] = {0};
    const bool points = store::ElementPointsGetByEntry(1, entry, &recKind, rec) == 0;
    if (points && recKind == store::kKindLine) {
      // A line's ends as its decoded value gives them, without the value.
      geometry::LineRec l;
      geometry::LineRecMake({rec[0], rec[1]}, {rec[2], rec[3]}, l);
      PointF geom[3];
      geometry::LineRecToGeom(l, geom);
      geometry::CurveSmoothLevelSet(3);  // as the value's read leaves it
      geometry::GeomRecEnds(recKind, geom, ends[0], ends[1]);
    } else {
      if (!points || !geometry::ElementRecordGeom(recKind, rec, aux, g)) {
        // Arcs and curves: their whole record from the entry already read.
        sc.aux[0] = 0;
        recKind = -1;
        if (store::ElementGetByEntry(1, entry, &recKind, sc.attrs, sc.extent, sc.rec, sc.aux) !=
                0 ||
            !geometry::ElementRecordGeom(recKind, sc.rec, sc.aux, g))
          geometry::ElementGeomGet(n, g);
      }
      // An untrimmed curve's ends are its first and last kept
      // through-points: the expansion is needed only for the others.
      if (g.kind == store::kValueCurve &&
          geometry::CurveEndsUntrimmed(g.points(), g.count(), ends[0], ends[1]))
        geometry::CurveSmoothLevelSet(3);  // as the full read leaves it
      else
        geometry::ValueGeomEnds(g, ends[0], ends[1]);
    }
    if (store::ValueHeapTop() != heapTop) {
      store::ValueHeapControl(store::kHeapMarkPop);
      store::ValueHeapControl(store::kHeapMarkPush);
    }
    read.push_back({n, size, {ends[0], ends[1]}});
  }
  if (marked) store::ValueHeapControl(store::kHeapMarkPop);
  // A stable counting sort by size, the sizes ranked by their first end.
  std::array<int16_t, kCoordSizes> rank{};  // 1-based, 0 not met
  std::array<size_t, kCoordSizes + 1> start{};
  int16_t ranks = 0;
  for (const Ends& r : read) {
    int16_t& k = rank[static_cast<size_t>(r.size - 1)];
    if (k == 0) k = ++ranks;
    ++start[static_cast<size_t>(k)];
  }
  for (size_t k = 1; k <= kCoordSizes; ++k) start[k] += start[k - 1];
  bySize.resize(read.size());
  for (const Ends& r : read)
    bySize[start[static_cast<size_t>(rank[static_cast<size_t>(r.size - 1)] - 1)]++] = r;
  // Each size's ends, start then end of each element, added in one call
  // and its box extended by those added, in the same order.
  for (size_t from = 0; from < bySize.size();) {
    const int16_t size = bySize[from].size;
    size_t to = from;
    points.clear();
    owners.clear();
    for (; to < bySize.size() && bySize[to].size == size; ++to) {
      const Ends& r = bySize[to];
      points.insert(points.end(), {r.at[0], r.at[1]});
      owners.insert(owners.end(), {r.n, static_cast<int16_t>(-r.n)});
    }
    from = to;
    added.resize(points.size());
    CoordPointsAdd(size, points.data(), owners.data(), points.size(), added.data());
    size_t kept = 0;
    for (size_t k = 0; k < points.size(); ++k)
      if (added[k] != 0) points[kept++] = points[k];
    constexpr size_t kExtendMost = 16000;  // points a call takes
    for (size_t k = 0; k < kept; k += kExtendMost)
      geometry::BoxExtend(geometry::kBoxExtend, reinterpret_cast<const float*>(points.data() + k),
                          static_cast<int16_t>(std::min(kExtendMost, kept - k)),
                          &boxes[static_cast<size_t>(size - 1)]);
  }
}

void CoordEndsNumber(const CoordSizeBoxes& boxes, bool draw) {
  const int16_t current = Current();
  if (current < 1 || current > kCoordSizes) return;
  const geometry::BoundBox& from = boxes[static_cast<size_t>(current - 1)];
  const CoordWritesHold hold;
  // Every unnumbered entry of the current size takes its own index as its
  // number. What a size's search finds depends only on that size's entries
  // and the points numbered before in the current one, so each other size
  // is numbered whole in turn, its entries staying at hand, rather than a
  // point at a time across every size.
  std::vector<int16_t> numbers;
  std::vector<PointF> points;
  for (int16_t i = 1; i <= CoordPointCount(current); ++i) {
    int16_t index = i, number = 0;
    PointF p{};
    if (CoordPointRegistry(kCoordGet, index, current, number, &p, nullptr) != 0) break;
    if (number != 0) continue;
    number = i;
    CoordPointRegistry(kCoordPut, index, current, number, &p, nullptr);
    numbers.push_back(number);
    points.push_back(p);
  }
  std::vector<PointF> mapped(points.size());
  for (int16_t s = 1; s <= kCoordSizes; ++s) {
    if (s == current || CoordPointCount(s) == 0) continue;
    const geometry::BoundBox& to = boxes[static_cast<size_t>(s - 1)];
    mapped = points;
    // A size that got no point in this pass has no box to map onto.
    if (from.xmin <= from.xmax && to.xmin <= to.xmax)
      geometry::PointListBoxMap({from.xmin, from.ymin}, {from.xmax, from.ymax}, {to.xmin, to.ymin},
                                {to.xmax, to.ymax}, mapped.data(), mapped.data(),
                                static_cast<int>(mapped.size()));
    CoordNumberNearest(s, mapped.data(), numbers.data(), mapped.size());
  }
  if (draw)
    for (const int16_t n : numbers) CoordPointMarkDraw(n, -1);
}

std::vector<PointF> CoordPointsInput(int16_t inputMode, int16_t most, const char* key) {
  store::Input().InputModeSet(inputMode);
  const std::string prompt = GradingLine(key, 1, kMessages);
  std::vector<PointF> out;
  for (const store::ValueHandle item :
       ListItems(store::Input().Point(prompt.c_str(), static_cast<int16_t>(-most)))) {
    PointF p{};
    if (PointOf(item, p)) out.push_back(p);
  }
  return out;
}

CoordTableSettings CoordTableSettingsRead() {
  int16_t shorts[kSettingShorts] = {};
  CoordTableSettings s;
  if (store::ParFileReadWrite(kParRead, GradingParPath("$$cood").c_str(), nullptr, 0, nullptr, 0, 0,
                              shorts, kSettingShorts) != 0)
    return s;
  s.rows = std::clamp<int16_t>(shorts[0], 1, kRowsMax);
  s.mode = shorts[1] == kCoordModeDifference ? kCoordModeDifference : kCoordModeAbsolute;
  return s;
}

void CoordTableSettingsWrite(CoordTableSettings settings) {
  int16_t shorts[kSettingShorts] = {std::clamp<int16_t>(settings.rows, 1, kRowsMax), settings.mode};
  store::ParFileReadWrite(kParWrite, GradingParPath("$$cood").c_str(), nullptr, 0, nullptr, 0, 0,
                          shorts, kSettingShorts);
}

void CoordTableConvert(int16_t direction, int16_t caller, int16_t tableMode, int pointCount,
                       CoordOffsets& table, CoordOffsets& shown, int16_t current,
                       const std::array<bool, kCoordSizes>& used, int16_t first, int16_t last) {
  const int count = std::clamp(pointCount, 0, kCoordSelectMax);
  for (int i = 0; i < count; ++i) {
    CoordOffsetRow& t = table[static_cast<size_t>(i)];
    CoordOffsetRow& v = shown[static_cast<size_t>(i)];
    if (direction == kCoordToDisplay)
      v = t;
    else
      t = v;
    if (tableMode != kCoordModeDifference) continue;
    const auto differenced = [&](int16_t s) {
      return s != current && s >= first && s <= last && used[static_cast<size_t>(s - 1)];
    };
    const auto one = [&](int16_t s, int16_t toward, size_t axis) {
      if (caller == 2 && i == 1 && axis == 0) return;
      const size_t at = static_cast<size_t>(2 * (s - 1)) + axis;
      const size_t near = static_cast<size_t>(2 * (toward - 1)) + axis;
      if (direction == kCoordToDisplay)
        v[at] = t[at] - t[near];
      else
        t[at] = v[at] + t[near];
    };
    // Back from the display the neighbour is rebuilt first: outwards from
    // the current size.
    for (int16_t s = static_cast<int16_t>(current + 1); s <= kCoordSizes; ++s)
      if (differenced(s))
        for (size_t axis = 0; axis < 2; ++axis) one(s, static_cast<int16_t>(s - 1), axis);
    for (int16_t s = static_cast<int16_t>(current - 1); s >= 1; --s)
      if (differenced(s))
        for (size_t axis = 0; axis < 2; ++axis) one(s, static_cast<int16_t>(s + 1), axis);
  }
}

int16_t CoordGradeRun(int16_t sub, store::ValueHandle) {
  CoordGradeState& state = CoordGradeStateGet();
  GradingAttrsKept kept;
  if (sub <= kCoordSubClear || sub > kCoordSubShow) gFirstRow = 1;
  if (sub < kCoordSubRegister || sub > kCoordSubShow) {
    int16_t index = 0, number = 0;
    CoordPointRegistry(kCoordReset, index, 0, number, nullptr, nullptr);
    Redraw();
    return 0;
  }
  if (sub == kCoordSubHide || sub == kCoordSubShow) {
    state.display = sub == kCoordSubShow ? kCoordShowAll : kCoordShowNone;
    Redraw();
    return 0;
  }
  if (sub != kCoordSubClear) {
    state.display = kCoordShowAll;
    DrawNumbers();
  }
  switch (sub) {
    case kCoordSubRegister: return Register();
    case kCoordSubNumber: return NumberByHand();
    case kCoordSubClear: return Clear();
    case kCoordSubOffsets: return Offsets(false);
    case kCoordSubRelative: return Offsets(true);
    case kCoordSubBase: return BaseChoose();
    case kCoordSubAlignX: return Align(true);
    default: return Align(false);
  }
}

}  // namespace grading
