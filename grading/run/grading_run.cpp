// The grading computation.
#include "grading/run/grading_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "geometry/curves/curve.h"
#include "geometry/element_queries.h"
#include "geometry/units.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/run/graded_records.h"
#include "grading/grading_input.h"
#include "grading/run/grading_line_pairs.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/le_codec.h"
#include "store/files/paged_file_stamp.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace grading {

namespace {

using geometry::PointF;

constexpr float kPointReach = 0.05f;      // a point grading point takes what lies this near
constexpr float kArcSweepMin = 0.01f;     // degrees: an arc below this stays an arc
constexpr int16_t kBaseMarkerKind = 11;   // the mark kind of a base-point marker
constexpr int16_t kBaseMarkColour = 5;    // the base point given by hand
constexpr int16_t kAreaBoxColour = 3;     // an area box once taken
constexpr int16_t kAreaBoxHighlight = 8;  // the box just given, before its base point
constexpr int16_t kOwnerSeamLine = 21;    // owner codes whose owner record a copy drops
constexpr int16_t kOwnerNotchMark = 33;
constexpr int16_t kOwnerPairedLine = 4;  // construction lines whose pairs a run may keep
constexpr int16_t kSmoothLevel = 3;
constexpr int16_t kRetireExchange = 3;  // ElementRetire: retire, revive and exchange entries
constexpr int16_t kTwoCornersOrNone = -2;
constexpr int16_t kOneOrNone = -1;
constexpr int16_t kUnchangedPickMax = -1000;
constexpr int16_t kAskUnchanged = 1;   // the start screen's choice to ask for unmoved elements
constexpr int16_t kHeapSlotArea = 97;  // heap slots of the computation's temporaries

// One set shared by the whole program. A hook may be unset, so the code below tests it before
// calling.
GradingFollowUps& FollowUps() {
  static GradingFollowUps f;
  return f;
}

int16_t CurrentSize() { return store::DrawAttrsCurrent().size; }

// Kind 0, negative kinds and everything from the retired kind upwards count as not live.
bool Live(int16_t kind) { return kind > 0 && kind < store::kKindRetired; }

// Every live element of size 200.
std::vector<int16_t> MarkElements() {
  std::vector<int16_t> out;
  if (!store::WorkFileIsOpen(1)) return out;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers s;
  // The counter is wider than the element numbers, so the loop also ends when the count is the
  // largest 16-bit value.
  for (int n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, static_cast<int16_t>(n), &kind, s.attrs, s.extent, s.rec, s.aux) != 0)
      continue;
    if (Live(kind) && s.attrs[store::kAttrSize] == kGradingMarkSize)
      out.push_back(static_cast<int16_t>(n));
  }
  return out;
}

// The position of a base-point marker inside the box (or on its band).
bool MarkerIn(PointF a, PointF b, PointF& found) {
  store::ElementScratchBuffers s;
  for (int16_t n : MarkElements()) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) continue;
    if (kind != store::kKindPoint || s.attrs[store::kAttrPenKind] != kBaseMarkerKind) continue;
    const PointF p{s.rec[0], s.rec[1]};
    if (geometry::PointInBoxTest(p, a, b) != 0) {
      found = p;
      return true;
    }
  }
  return false;
}

// The test gives 1 for the inside only, so a point on the border band is refused as a base point
// although MarkerIn accepts a marker there.
bool StrictlyInside(PointF p, PointF a, PointF b) { return geometry::PointInBoxTest(p, a, b) == 1; }

std::string Prompt(const char* key) { return GradingLine(key, 1); }

// Asks for a base point strictly inside the box: false when none is given.
bool BasePointAsk(PointF a, PointF b, PointF& base) {
  for (;;) {
    store::Input().InputModeSet(1);
    PointF p;
    if (!PointOf(store::Input().Point(Prompt("grinp2").c_str(), kOneOrNone), p)) return false;
    if (StrictlyInside(p, a, b)) {
      base = p;
      return true;
    }
    GradingBox("grinp4");
    store::Beep(1);
  }
}

// The base point given by hand, marked where it lies.
void BaseMarkDraw(PointF at) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t colour = attrs.colour, pen = attrs.penKind;
  attrs.colour = kBaseMarkColour;
  attrs.penKind = kBaseMarkerKind;
  display::PointMarkDraw(at);
  attrs.colour = colour;
  attrs.penKind = pen;
}

// A named area's name without its padding.
bool AreaNamed(const char (&name)[12], const char* what) {
  // The name may fill all twelve bytes without a terminator, so its length is found from the back.
  // "before" followed by six blanks gives 6.
  size_t n = sizeof name;
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  return n == std::strlen(what) && std::memcmp(name, what, n) == 0;
}

constexpr float kNamedAreaMargin = 3.6f;  // unit factors: a named area holding an area's pieces
constexpr float kNamedAreaGrowth = 3.0f;  // unit factors the held named areas grow beyond the sizes

// The box of the listed elements; false when none has one.
bool ExtentOf(std::vector<int16_t> list, geometry::BoundBox& box) {
  geometry::ElementNumberList l;
  l.count = static_cast<int32_t>(list.size());
  l.numbers = list.data();
  l.capacity = l.count;
  return !list.empty() && geometry::ElementSetExtent(1, &l, &box) == 0 && box.xmin <= box.xmax;
}

// The named areas (other than "before") that hold the box within the margin.
std::vector<int> NamedAreasHolding(const geometry::BoundBox& box) {
  std::vector<int> out;
  const store::AreaTable& named = store::AreaTableMain();
  // With a unit factor of 1, an area from 0 to 100 still holds a box reaching from -3.6 to 103.6.
  const float t = kNamedAreaMargin * geometry::UnitFactor();
  // The clamp keeps a count outside 0 to 120 from driving the loop past the table.
  for (int i = 0; i < std::clamp<int>(named.count, 0, 120); ++i) {
    if (AreaNamed(named.names[i], "before")) continue;
    const float* b = named.boxes[i];
    // The two corners may be stored in either order, so they are sorted before comparing.
    const float x1 = std::min(b[0], b[2]), x2 = std::max(b[0], b[2]);
    const float y1 = std::min(b[1], b[3]), y2 = std::max(b[1], b[3]);
    if (box.xmin >= x1 - t && box.ymin >= y1 - t && box.xmax <= x2 + t && box.ymax <= y2 + t)
      out.push_back(i);
  }
  return out;
}

// The held named areas grown to hold the graded sizes too.
void NamedAreasExtend(const std::vector<int>& held, const geometry::BoundBox& box) {
  store::AreaTable& named = store::AreaTableMain();
  const float g = kNamedAreaGrowth * geometry::UnitFactor();
  for (int i : held) {
    float* b = named.boxes[i];
    const float x1 = std::min({b[0], b[2], box.xmin - g}),
                x2 = std::max({b[0], b[2], box.xmax + g});
    const float y1 = std::min({b[1], b[3], box.ymin - g}),
                y2 = std::max({b[1], b[3], box.ymax + g});
    b[0] = x1;
    b[1] = y1;
    b[2] = x2;
    b[3] = y2;
  }
}

// Adds to the areas already in the table until the limit is reached or the input no longer gives
// two corners. Areas finished before that stay.
void AreasByBox(GradingAreaTable& t, int16_t askChoice) {
  while (static_cast<int>(t.areas.size()) < kGradingAreasMax) {
    store::Input().InputModeSet(0);
    const std::vector<store::ValueHandle> corners =
        ListItems(store::Input().Point(Prompt("grinp1").c_str(), kTwoCornersOrNone));
    PointF a, b;
    if (corners.size() != 2 || !PointOf(corners[0], a) || !PointOf(corners[1], b)) return;
    const PointF box[2] = {a, b};
    display::BoxFrameDraw(box, kAreaBoxHighlight);
    GradingArea area{a, b, {}, {}};
    if (!MarkerIn(a, b, area.base)) {
      // Without a base point the box is dropped and the next box is asked for; the input as a
      // whole goes on.
      if (!BasePointAsk(a, b, area.base)) continue;
      BaseMarkDraw(area.base);
    }
    if (askChoice == kAskUnchanged) {
      for (store::ValueHandle item :
           ListItems(store::Input().Pick(Prompt("grinp3").c_str(), kUnchangedPickMax))) {
        // Picked items that do not lead to an element give 0 and are passed over.
        const int16_t e = ElementOf(item);
        if (e != 0) area.unchanged.push_back(e);
      }
    }
    // The area is moved away here, but the frame below still has its own copy of the corners in
    // box.
    t.areas.push_back(std::move(area));
    display::BoxFrameDraw(box, kAreaBoxColour);
  }
}

// Turns the named areas into grading areas. The follow-up may rebuild the table first, the user
// then drops areas by pointing at them, and the rest are taken if they have a base point.
void AreasFromNamed(GradingAreaTable& t) {
  store::AreaTable& named = store::AreaTableMain();
  // The copy is put back at the end, so whatever the automatic build did to the table serves this
  // input only, and later index lookups see the table as it was.
  const store::AreaTable saved = named;
  if (FollowUps().areasAutoBuild) FollowUps().areasAutoBuild();
  std::vector<int> kept;
  for (int i = 0; i < std::clamp<int>(named.count, 0, 120); ++i) kept.push_back(i);
  // Each point given drops the named area under it from this computation.
  while (!kept.empty()) {
    store::Input().InputModeSet(1);
    PointF p;
    if (!PointOf(store::Input().Point(Prompt("grarea1").c_str(), kOneOrNone), p)) break;
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      const float* bx = named.boxes[*it];
      if (geometry::PointInBoxTest(p, {bx[0], bx[1]}, {bx[2], bx[3]}) != 0) {
        // Erasing invalidates the iterator, so the loop is left at once. Where areas overlap, one
        // point therefore drops only the first of them.
        kept.erase(it);
        break;
      }
    }
  }
  bool givenUp = false;
  for (int i : kept) {
    if (static_cast<int>(t.areas.size()) >= kGradingAreasMax) break;
    if (AreaNamed(named.names[i], "before")) continue;
    const float* bx = named.boxes[i];
    GradingArea area{{bx[0], bx[1]}, {bx[2], bx[3]}, {}, {}};
    if (!MarkerIn(area.corner1, area.corner2, area.base)) {
      // After one refused base point no further question is asked, but areas that contain a marker
      // are still taken.
      if (givenUp || !BasePointAsk(area.corner1, area.corner2, area.base)) {
        givenUp = true;
        continue;
      }
    }
    t.areas.push_back(std::move(area));
  }
  named = saved;
}

// ---- preparing the elements ----

void BoxOf(const PreparedElement& e, float box[4]) {
  // Starting inside out lets the first added point set all four sides.
  box[0] = box[1] = 1e30f;
  box[2] = box[3] = -1e30f;
  auto add = [&](float x, float y) {
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  };
  const float* g = e.geometry.data();
  switch (e.kind) {
    case store::kKindLine:
      add(g[0], g[1]);
      // Start (1, 2), direction (1, 0) and length 5 give the end (6, 2).
      add(g[0] + g[2] * g[4], g[1] + g[3] * g[4]);
      return;
    // The box of the full circle is used, so it can be larger than the arc itself.
    case store::kKindArc:
      add(g[0] - g[2], g[1] - g[2]);
      add(g[0] + g[2], g[1] + g[2]);
      return;
    case store::kKindCurve:
      for (int i = 0; i < e.count; ++i) add(g[2 * i], g[2 * i + 1]);
      return;
    default: add(g[0], g[1]);
  }
}

// The arc turned into a curve for good, keeping the arc's number.
// curve: the number that holds the arc, retired, after the exchange.
bool ArcToCurve(int16_t number, const int16_t* attrs, const float* arc, int16_t& curve) {
  // An arc that passes through 0 has a smaller end than start angle: 350 to 10 gives -340,
  // corrected to 20.
  float sweep = arc[4] - arc[3];
  if (sweep < 0.0f) sweep += 360.0f;
  // Roughly one point per ten degrees, kept between 3 and 15: a sweep of 15 gives 3, 20 gives 4,
  // 95 gives 11, and 140 or more gives 15.
  const int n = sweep < 20.0f ? 3 : sweep >= 140.0f ? 15 : static_cast<int>(sweep / 10.0f) + 2;
  const double rad = std::acos(-1.0) / 180.0;
  // The zero fill matters: the pair after the last point stays zero, which ElementsPrepare takes
  // to mean that the curve needs no fresh layout.
  std::vector<float> rec(store::kElementRecFloats, 0.0f);
  for (int k = 0; k < n; ++k) {
    // Dividing by n - 1 puts the first and last samples exactly on the arc's ends; n is at least
    // 3, so the divisor cannot be zero. A sweep of 90 has 11 points, 9 degrees apart.
    const double a = (arc[3] + sweep * k / (n - 1)) * rad;
    rec[2 * k] = static_cast<float>(arc[0] + arc[2] * std::cos(a));
    rec[2 * k + 1] = static_cast<float>(arc[1] + arc[2] * std::sin(a));
  }
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  aux[0] = static_cast<int16_t>(n);
  int16_t a[store::kAttrCount];
  std::copy(attrs, attrs + store::kAttrCount, a);
  uint8_t links[18] = {};
  store::ElementInfoFieldIo(1, store::kInfoRead, number, store::kInfoLinks, links);
  // The journal keeps the arc as it was and the curve under its number, so
  // that one undo brings the arc back: the exchange of the two entries is
  // not journalled by itself.
  store::UndoControl(store::kUndoRecord, static_cast<int16_t>(-number));
  curve = 0;
  if (store::ElementStore(1, store::kKindCurve, a, rec.data(), aux.data(), &curve) != 0 ||
      curve == 0)
    return false;
  store::ElementInfoFieldIo(1, store::kInfoWrite, curve, store::kInfoLinks, links);
  store::ElementRetire(kRetireExchange, number, curve);
  store::UndoControl(store::kUndoRecord, number);
  return true;
}

// Prepares the base elements: arcs become curves, trimmed curves are laid
// out afresh; the geometry of each is kept. false when a store is refused.
// boxes follows the arcs made curves and the curves laid out afresh; s is
// the run's element buffer.
bool ElementsPrepare(const std::vector<int16_t>& list, std::vector<PreparedElement>& out,
                     ElementBoxes& boxes, store::ElementScratchBuffers& s) {
  geometry::CurveSmoothLevelSet(kSmoothLevel);
  for (int16_t n : list) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0 || !Live(kind))
      continue;
    if (kind == store::kKindArc) {
      float sweep = std::fabs(s.rec[4] - s.rec[3]);
      // A full circle from 0 to 360 stays an arc, as its sweep is above the upper limit of
      // 359.995, and so does an arc with almost no sweep.
      if (sweep >= kArcSweepMin && sweep < 360.0f - kArcSweepMin / 2) {
        int16_t attrs[store::kAttrCount];
        float arc[5];
        std::copy(s.attrs, s.attrs + store::kAttrCount, attrs);
        std::copy(s.rec, s.rec + 5, arc);
        int16_t curve = 0;
        if (!ArcToCurve(n, attrs, arc, curve)) return false;
        // The exchange changed what both numbers hold, so both boxes have to be read again.
        boxes.Reread(n);
        boxes.Reread(curve);
        // Loads the curve that now sits under the arc's number, so the curve branch and the
        // geometry copy below work on it and not on the old arc.
        if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) continue;
      }
    }
    if (kind == store::kKindCurve) {
      int16_t count = s.aux[0];
      auto* pts = reinterpret_cast<PointF*>(s.rec);
      // A pair other than zero behind the last point marks a trimmed curve. Only such a curve is
      // resampled and written back.
      if (pts[count].x != 0.0f || pts[count].y != 0.0f) {
        if (geometry::CurvePointsResample(pts, count, store::kCurveMaxPoints + 1) == 0) {
          s.aux[0] = count;
          int16_t number = n;
          store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, s.rec, s.aux);
          // An update that does not fit in place moves entries about.
          boxes.Forget();
          // Continues from the record as stored, so the kept geometry matches the work file.
          store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
        }
      }
    }
    PreparedElement e;
    e.number = n;
    e.kind = kind;
    int units = 0;
    switch (kind) {
      case store::kKindPoint: units = 2; break;
      case store::kKindLine: {
        geometry::LineRec l;
        geometry::LineRecMake({s.rec[0], s.rec[1]}, {s.rec[2], s.rec[3]}, l);
        // The moving code uses this form of a line; CopyStoreOverRead turns it back into two end
        // points.
        e.geometry = {l.x, l.y, l.ux, l.uy, l.length};
        break;
      }
      case store::kKindArc: units = 5; break;
      case store::kKindCurve:
        e.count = s.aux[0];
        // Two floats per point, plus the pair behind the last point, so that a copy carries that
        // pair along.
        units = 2 * e.count + 2;
        break;
      case store::kKindNotchMark: units = 10; break;
      case store::kKindCompositeMark: units = 16; break;
      case store::kKindText: units = 9; break;
      default: units = 2;
    }
    // Lines filled their geometry above; the other kinds take the leading floats of the record
    // unchanged.
    if (e.geometry.empty()) e.geometry.assign(s.rec, s.rec + units);
    out.push_back(std::move(e));
  }
  return true;
}

// ---- the control table ----

void LineEndsFind(GradingControlEntry& t, const std::vector<PreparedElement>& prepared) {
  const int n = t.positionCount;
  for (int which = 0; which < 2; ++which) {
    // With three positions the first pass takes segment 0 to 1 measured from position 0, the
    // second takes segment 1 to 2 measured from position 2.
    const PointF a = which == 0 ? t.positions[0] : t.positions[n - 2];
    const PointF b = which == 0 ? t.positions[1] : t.positions[n - 1];
    const PointF r = which == 0 ? t.positions[0] : t.positions[n - 1];
    geometry::LineRec seg;
    geometry::LineRecMake(a, b, seg);
    const geometry::BoundBox segBox{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                    std::max(a.y, b.y)};
    // The marker value doubles as the starting distance, so only a crossing nearer than that is
    // accepted.
    float best = kEndNotFound;
    PointF kept{kEndNotFound, kEndNotFound};
    for (const PreparedElement& e : prepared) {
      if (e.kind != store::kKindPoint && e.kind != store::kKindLine && e.kind != store::kKindArc &&
          e.kind != store::kKindCurve)
        continue;
      float box[4];
      BoxOf(e, box);
      if (geometry::BoxRelation({box[0], box[1], box[2], box[3]}, segBox) == 2) continue;
      const auto* g = reinterpret_cast<const PointF*>(e.geometry.data());
      // Laid out in the same five-float order as a prepared line, because the intersection takes
      // both shapes as bare records.
      float segGeom[5] = {seg.x, seg.y, seg.ux, seg.uy, seg.length};
      PointF found;
      if (geometry::GeomRecIntersect(geometry::kGeomLine, reinterpret_cast<PointF*>(segGeom), 2,
                                     e.kind, g, e.count, r, found) == 0)
        continue;
      // A crossing outside the element's own box does not count as a meeting with it.
      if (geometry::PointInBoxTest(found, {box[0], box[1]}, {box[2], box[3]}) == 0) continue;
      const float d = std::hypot(found.x - r.x, found.y - r.y);
      if (d < best) {
        best = d;
        kept = found;
      }
    }
    // Both copies are needed: the ends in use may change while an element is moved, and
    // TableRestore brings them back from the saved ones.
    t.savedEnds[which] = kept;
    t.ends[which] = kept;
  }
}

// Mode 2: the amounts of size s from the table's grading points (records,
// one per entry); false when a formula fails. "$" names of the formulas read
// the base size.
bool AmountsLoad(std::vector<GradingControlEntry>& table,
                 const std::vector<GradingPointRecord>& records, int16_t size, int16_t baseSize) {
  const formula::FormulaNames names{formula::kFormulaNamesCheckSheet, size, baseSize};
  bool ok = true;
  for (size_t i = 0; i < table.size() && ok; ++i) {
    const GradingPointRecord& r = records[i];
    for (int k = 0; k < std::min<int>(r.rowCount, kGradingRowsMax); ++k) {
      // Starting from 0 for each row means that a size without a stored value does not move
      // anything.
      float v = 0.0f;
      if (r.rowFlag[k] != 0 && r.rowTextLength[k] > 0) {
        const int16_t rc = formula::FormulaEvaluate(r.rowText[k], r.rowTextLength[k], &v, names);
        // A formula that evaluates to infinity or to no number is treated like one that fails.
        if (rc != 0 || !std::isfinite(v)) {
          ok = false;
          break;
        }
      } else if (size <= r.valuesPerRow) {
        v = r.values[k][size - 1];
      }
      table[i].amounts[k] = v;
    }
  }
  return ok;
}

// Has to run before each element is moved, since moving one element may shift the control lines
// for what follows. The amounts belong to the size and are left alone.
void TableRestore(std::vector<GradingControlEntry>& table) {
  for (GradingControlEntry& t : table) {
    std::copy(t.savedPositions, t.savedPositions + kGradingPositionsMax, t.positions);
    t.ends[0] = t.savedEnds[0];
    t.ends[1] = t.savedEnds[1];
  }
}

// ---- moving and storing ----

bool Finite(const PreparedElement& e) {
  return std::all_of(e.geometry.begin(), e.geometry.end(),
                     [](float v) { return std::isfinite(v); });
}

// The reference points of an element.
std::vector<PointF> ReferencePoints(const PreparedElement& e) {
  const float* g = e.geometry.data();
  switch (e.kind) {
    case store::kKindLine: return {{g[0], g[1]}, {g[0] + g[2] * g[4], g[1] + g[3] * g[4]}};
    case store::kKindCurve: return {{g[0], g[1]}, {g[2 * e.count - 2], g[2 * e.count - 1]}};
    case store::kKindNotchMark: return {{g[4], g[5]}};
    case store::kKindCompositeMark: return {{(g[0] + g[4]) / 2.0f, (g[1] + g[5]) / 2.0f}};
    default: return {{g[0], g[1]}};
  }
}

// Only the given number of leading pairs moves, so values behind them, such as an arc's radius and
// angles, stay as they are.
void ShiftPoints(float* g, int points, PointF d) {
  for (int i = 0; i < points; ++i) {
    g[2 * i] += d.x;
    g[2 * i + 1] += d.y;
  }
}

// The element rebuilt from its moved reference points.
void Rebuild(PreparedElement& e, const std::vector<PointF>& before,
             const std::vector<PointF>& after) {
  float* g = e.geometry.data();
  if (e.kind == store::kKindLine) {
    geometry::LineRec l;
    geometry::LineRecMake(after[0], after[1], l);
    e.geometry = {l.x, l.y, l.ux, l.uy, l.length};
    return;
  }
  if (e.kind == store::kKindCurve) {
    // The similarity that takes the old ends onto the new ones.
    const double ox = before[1].x - before[0].x, oy = before[1].y - before[0].y;
    const double nx = after[1].x - after[0].x, ny = after[1].y - after[0].y;
    const double len2 = ox * ox + oy * oy;
    // A closed curve has no direction between its ends and would divide by zero here, so it just
    // follows its first point.
    if (len2 < 1e-12) {
      ShiftPoints(g, e.count, {after[0].x - before[0].x, after[0].y - before[0].y});
      return;
    }
    // These are cosine and sine already multiplied by the scale. Old ends (2, 0) apart and new
    // ends (0, 4) apart give c = 0 and s = 2, a quarter turn at double size, which takes an offset
    // of (1, 0) to (0, 2).
    const double c = (ox * nx + oy * ny) / len2, s = (ox * ny - oy * nx) / len2;
    for (int i = 0; i < e.count; ++i) {
      // Measured from the saved old start, because the first point in g is overwritten in the
      // first round.
      const double dx = g[2 * i] - before[0].x, dy = g[2 * i + 1] - before[0].y;
      g[2 * i] = static_cast<float>(after[0].x + c * dx - s * dy);
      g[2 * i + 1] = static_cast<float>(after[0].y + s * dx + c * dy);
    }
    return;
  }
  const PointF d{after[0].x - before[0].x, after[0].y - before[0].y};
  switch (e.kind) {
    case store::kKindNotchMark: ShiftPoints(g, 5, d); return;
    case store::kKindCompositeMark: ShiftPoints(g, 8, d); return;
    default: ShiftPoints(g, 1, d);
  }
}

// The entry links of a base element (owner code, owner, bytes 18-31) as its
// copies take them, read once for all sizes.
struct BaseLinks {
  bool read = false;
  uint8_t field[18] = {};  // the kInfoLinks field: two shorts, then bytes 18-31

  int16_t OwnerCode() const { return ShortAt(0); }
  int16_t Owner() const { return ShortAt(2); }
  int16_t ShortAt(int at) const {
    // Copied bytewise because a byte array need not be aligned for a short.
    int16_t v = 0;
    std::memcpy(&v, field + at, sizeof v);
    return v;
  }
  // On failure the field is zeroed, so owner code and owner read as 0, and read stays false so
  // that a caller can try again.
  bool Read(int16_t base) {
    read = store::ElementInfoIo(1, store::kInfoRead, base, store::kInfoLinks, field) == 0;
    if (!read) std::fill(field, field + sizeof field, uint8_t{0});
    return read;
  }
};

// Stores the moved copy in size s tied to its base element, made over the
// base element's record just read into s (of that kind),
// with the base's links; 0 its number. The copy's entry gets its links in
// the store's own write: the base's, with the owner record dropped for seam
// lines and notch marks and the grading group set to the base element.
int16_t CopyStoreOverRead(int16_t base, int16_t kind, BaseLinks& links, const PreparedElement& e,
                          int16_t size, store::ElementScratchBuffers& s) {
  if (!Live(kind)) return 0;
  float* rec = s.rec;
  int16_t* aux = s.aux;
  int16_t attrs[store::kAttrCount];
  std::copy(s.attrs, s.attrs + store::kAttrCount, attrs);
  attrs[store::kAttrSize] = size;
  const float* g = e.geometry.data();
  // The store keeps a line as two end points, so start, direction and length are converted back.
  if (e.kind == store::kKindLine) {
    rec[0] = g[0];
    rec[1] = g[1];
    rec[2] = g[0] + g[2] * g[4];
    rec[3] = g[1] + g[3] * g[4];
  } else {
    // Only the prepared floats are replaced; anything behind them in the record still comes from
    // the base element.
    std::copy(e.geometry.begin(), e.geometry.end(), rec);
    if (e.kind == store::kKindCurve) aux[0] = e.count;
  }
  uint8_t copyLinks[sizeof links.field];
  std::copy(links.field, links.field + sizeof links.field, copyLinks);
  const int16_t ownerCode = links.OwnerCode();
  if (ownerCode == kOwnerSeamLine || ownerCode == kOwnerNotchMark) {
    const int16_t none = 0;
    std::memcpy(copyLinks + 2, &none, sizeof none);
  }
  store::LeShortPut(copyLinks + 4, base);
  // The current size is switched for the store call and put back before the result is looked at,
  // so a refused store leaves it unchanged too.
  const int16_t keptSize = CurrentSize();
  store::DrawAttrsCurrent().size = size;
  int16_t number = 0;
  const int16_t rc = store::ElementStoreLinked(1, e.kind, attrs, rec, aux, copyLinks, &number);
  store::DrawAttrsCurrent().size = keptSize;
  if (rc != 0 || number == 0) return 0;
  // The base element heads its own grading group (bytes 18-19 of the
  // links), which its copies name.
  if (!links.read || store::LeShortGet(links.field + 4) != base) {
    int16_t self = base;
    store::ElementInfoIo(1, store::kInfoWrite, base, store::kInfoMaster, &self);
    links.Read(base);
  }
  return number;
}

// CopyStoreOverRead with the base element and its links read first.
int16_t CopyStore(int16_t base, const PreparedElement& e, int16_t size,
                  store::ElementScratchBuffers& s) {
  int16_t kind = 0;
  if (store::ElementGet(1, base, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) return 0;
  BaseLinks links;
  links.Read(base);
  return CopyStoreOverRead(base, kind, links, e, size, s);
}

bool IsControlLine(const GradingControlEntry& e) { return e.type >= 1 && e.type <= 3; }

// The notch parameter kept with a notch definition (byte 250 of its first
// block): 2 marks a definition whose marks are placed afresh.
constexpr int kNotchKeptAt = 250;
constexpr int16_t kNotchPlacedAfresh = 2;
// Reads through its own buffers, so the caller's element is not disturbed. An unreadable element
// or one that is not a notch definition gives 0, which never equals the value for placing afresh.
int16_t NotchKept(int16_t definition) {
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (store::ElementGet(1, definition, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != store::kKindNotchDef)
    return 0;
  return store::LeShortGet(reinterpret_cast<const uint8_t*>(sc.rec) + kNotchKeptAt);
}

}  // namespace

// Replaces the whole set at once; hooks missing in the new set are gone, not kept from the old
// one.
void GradingFollowUpsSet(GradingFollowUps followUps) { FollowUps() = std::move(followUps); }
const GradingFollowUps& GradingFollowUpsGet() { return FollowUps(); }

// Marks every size for which some grading point has an amount of at least 0.001. Marks are only
// set, never cleared, so the caller has to zero them first; index 0 is not used.
void GradingSizesPremark(int16_t* marks) {
  const CheckSheetTable& sheet = CheckSheet(kGradingSheet);
  store::ElementScratchBuffers sc;
  for (int16_t n : MarkElements()) {
    GradingPointRecord r;
    if (GradingPointLoad(n, r, sc) != kPointRead) continue;
    for (int k = 0; k < std::min<int>(r.rowCount, kGradingRowsMax); ++k) {
      for (int s = 1; s <= std::min<int>(r.valuesPerRow, kGradingSizes); ++s) {
        if (r.rowFlag[k] == 0) {
          if (std::fabs(r.values[k][s - 1]) >= 0.001f) marks[s] = 1;
          continue;
        }
        // Formulas are evaluated only for sizes switched on in the check sheet.
        if (s > sheet.sizeCount || sheet.sizeFlags[s - 1] == 0) continue;
        float v = 0.0f;
        // A formula that fails is passed over here without a message and leaves the mark as it
        // was; in AmountsLoad the same failure ends the computation.
        if (formula::FormulaEvaluate(r.rowText[k], r.rowTextLength[k], &v,
                                     {formula::kFormulaNamesCheckSheet, static_cast<int16_t>(s)}) ==
                0 &&
            std::fabs(v) >= 0.001f)
          marks[s] = 1;
      }
    }
  }
}

// Shows the start screen again after every round of area input, so areas from boxes and named
// areas add up. The result is 0 only when the user asks to compute and at least one area exists;
// no grading elements, a cancel or an unexpected answer gives 1.
int16_t GradingAreasInput(GradingAreaTable& t) {
  t.areas.clear();
  t.baseSize = CurrentSize();
  std::fill(t.marks, t.marks + kGradingSizes + 1, int16_t{0});
  display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
  if (MarkElements().empty()) return 1;
  GradingSizesPremark(t.marks);
  for (bool first = true;; first = false) {
    // The prompts of the areas leave the views as the screen found them.
    if (!first) display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
    store::DrawAttrsCurrent().size = t.baseSize;
    // The base size may have been marked by the premarking or on the screen; it is the source and
    // not a size to grade.
    if (t.baseSize >= 1 && t.baseSize <= kGradingSizes) t.marks[t.baseSize] = 0;
    // Passed to the screen by pointer; its first value is afterwards the choice whether AreasByBox
    // asks for unmoved elements.
    int16_t flags[2] = {2, 0};
    ValueScreenArgs args;
    args.mode = kScreenGrade;
    // The screen counts sizes from index 0, the marks from index 1.
    args.marks = t.marks + 1;
    args.flags = flags;
    const int16_t answer = GradingValueScreen(args);
    t.options = GradingOptionsLoad();
    if (answer == kAnswerCancel) {
      GradingSettingsCurrent().baseSize = t.baseSize;
      t.areas.clear();
      return 1;
    }
    if (answer == kAnswerCompute) {
      GradingSettingsCurrent().baseSize = t.baseSize;
      return t.areas.empty() ? 1 : 0;
    }
    if (answer == kAnswerNamedAreas) {
      AreasFromNamed(t);
    } else if (answer == kAnswerBoxes || answer == kAnswerNone) {
      AreasByBox(t, flags[0]);
    } else {
      GradingSettingsCurrent().baseSize = t.baseSize;
      t.areas.clear();
      return 1;
    }
  }
}

namespace {

// Table and records are filled side by side and stay the same length, which AmountsLoad depends
// on. False means that the area has no readable grading point.
bool ControlTableBuild(const GradingArea& area, const std::vector<PreparedElement>& prepared,
                       std::vector<GradingControlEntry>& table,
                       std::vector<GradingPointRecord>& records, ElementBoxes& boxes,
                       store::ElementScratchBuffers& sc) {
  table.clear();
  records.clear();
  const std::vector<int16_t> marks =
      boxes.InBox(area.corner1, area.corner2, [](int16_t s) { return s == kGradingMarkSize; });
  for (int16_t n : marks) {
    if (ElementKindRead(n, sc) != store::kKindValueLabel) continue;
    // Grading points beyond the limit are left out after one message; the area is still graded
    // with those already taken.
    if (static_cast<int>(table.size()) >= kControlEntriesMax) {
      GradingBox("grctbl1");
      break;
    }
    GradingPointRecord r;
    if (GradingPointLoad(n, r, sc) != kPointRead) continue;
    GradingControlEntry t;
    t.type = r.kind;
    // At least one position is always counted, so code reading the first position finds an entry
    // even for a record with none.
    t.positionCount = std::clamp<int16_t>(r.pointCount, 1, kGradingPositionsMax);
    std::copy(r.points, r.points + t.positionCount, t.positions);
    // The whole array is saved, not just the used part, because TableRestore copies it back whole.
    std::copy(t.positions, t.positions + kGradingPositionsMax, t.savedPositions);
    t.rowCount = std::clamp<int16_t>(r.rowCount, 0, kGradingRowsMax);
    std::copy(r.rowPoint, r.rowPoint + kGradingRowsMax, t.keys);
    t.element = n;
    if (IsControlLine(t) && t.positionCount >= 2) {
      // Needs the area's base point, since the side is the segment of the control line nearest to
      // it.
      t.side = geometry::PolylineNearestSegment(t.positions, t.positionCount, area.base);
      LineEndsFind(t, prepared);
    }
    table.push_back(t);
    records.push_back(r);
  }
  return !table.empty();
}

}  // namespace

// For callers outside a run: it walks the work file with boxes and buffers of its own, whereas
// GradingCompute shares its own across areas.
bool GradingControlTableBuild(const GradingArea& area, const std::vector<PreparedElement>& prepared,
                              std::vector<GradingControlEntry>& table,
                              std::vector<GradingPointRecord>& records) {
  ElementBoxes boxes;
  store::ElementScratchBuffers sc;
  return ControlTableBuild(area, prepared, table, records, boxes, sc);
}

// Grading points act first, then areas, then control lines in the given order. If a point or area
// took hold, or the option asks for it, only the reference points move and the element is rebuilt
// from them; otherwise the control lines move its geometry directly. The table is changed on the
// way, so call TableRestore before the next element.
void GradingElementMove(std::vector<GradingControlEntry>& table, const std::vector<int>& order,
                        bool linesMoveEnds, PreparedElement& element) {
  const std::vector<PointF> before = ReferencePoints(element);
  std::vector<PointF> after = before;
  std::vector<bool> fixed(before.size(), false);
  bool anyFixed = false;
  for (const GradingControlEntry& t : table) {
    if (t.type != kGradingPoint) continue;
    for (size_t i = 0; i < after.size(); ++i) {
      if (fixed[i]) continue;
      // Compared with the unmoved position, and a point already fixed is skipped, so only the
      // first grading point within 0.05 moves it.
      if (std::hypot(before[i].x - t.positions[0].x, before[i].y - t.positions[0].y) <=
          kPointReach) {
        after[i].x += t.amounts[0];
        after[i].y += t.amounts[1];
        fixed[i] = anyFixed = true;
      }
    }
  }
  // Kept apart from fixed so that overlapping areas add up: shifts of 1 and 2 in x move a point
  // inside both by 3. Points already taken by a grading point do not take part.
  std::vector<bool> byArea(before.size(), false);
  for (const GradingControlEntry& t : table) {
    // The area is the upright box around its first three positions.
    if (t.type != kGradingArea || t.positionCount < 3) continue;
    const PointF lo{std::min({t.positions[0].x, t.positions[1].x, t.positions[2].x}),
                    std::min({t.positions[0].y, t.positions[1].y, t.positions[2].y})};
    const PointF hi{std::max({t.positions[0].x, t.positions[1].x, t.positions[2].x}),
                    std::max({t.positions[0].y, t.positions[1].y, t.positions[2].y})};
    for (size_t i = 0; i < after.size(); ++i) {
      if (fixed[i] || geometry::PointInBoxTest(before[i], lo, hi) == 0) continue;
      after[i].x += t.amounts[0];
      after[i].y += t.amounts[1];
      byArea[i] = anyFixed = true;
    }
  }
  // Joined only after all areas have acted; from here on the control lines leave these points
  // alone.
  for (size_t i = 0; i < byArea.size(); ++i)
    if (byArea[i]) fixed[i] = true;
  if (anyFixed || linesMoveEnds) {
    for (size_t k = 0; k < order.size(); ++k) {
      GradingControlEntry& t = table[static_cast<size_t>(order[k])];
      if (!IsControlLine(t)) continue;
      // Points held by a grading point or area stay where they were put, while the others still
      // follow the control lines; Rebuild then fits the element between them.
      for (size_t i = 0; i < after.size(); ++i)
        if (!fixed[i]) GradingPointMove(t, after[i], kMoveAcross, 1.0f);
      // The element has to pass line k before the cascade for k changes the table.
      GradingLinesCascade(table, order, static_cast<int>(k));
    }
    Rebuild(element, before, after);
    return;
  }
  for (size_t k = 0; k < order.size(); ++k) {
    const GradingControlEntry& t = table[static_cast<size_t>(order[k])];
    if (!IsControlLine(t)) continue;
    GradingKindMove(t, element.kind, element.count, element.geometry.data());
    GradingLinesCascade(table, order, static_cast<int>(k));
  }
}

// For each area it deletes old copies, prepares the base elements, builds the control table and
// stores a moved copy per element and size. Notch marks, seam allowances and line pairs follow
// once all areas are done. A return of 1 leaves the copies stored so far in the work file.
int16_t GradingCompute(GradingAreaTable& t) {
  const int16_t base = t.baseSize;
  const bool linesMoveEnds = t.options.values[kOptionLinesMoveEnds] != 0;
  const bool pairsKept = t.options.values[kOptionLinePairs] != 0;
  std::vector<int16_t> notchDefs, seamLines, seamRecords;
  LinePairTable pairs;
  // The range is tested before the marks are indexed, since elements of other sizes, such as the
  // grading marks of size 200, are passed in here as well.
  auto graded = [&](int16_t s) {
    return s >= 1 && s <= kGradingSizes && s != base && t.marks[s] != 0;
  };
  // The elements of every area found from one walk over the work file, kept
  // current with the copies stored and deleted area after area; the seam
  // records likewise, listed by the first seam query.
  ElementBoxes boxes;
  SeamRecordsKnown seamKnown;
  // The run's element buffer, for every element read of every area and size.
  store::ElementScratchBuffers sc;
  for (const GradingArea& area : t.areas) {
    store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotArea);
    // The old copies of the sizes to grade go first.
    for (int16_t old : boxes.InBox(area.corner1, area.corner2, graded)) {
      store::ElementDelete(1, old);
      boxes.Reread(old);
    }
    std::vector<int16_t> list =
        boxes.InBox(area.corner1, area.corner2, [&](int16_t s) { return s == base; });
    // Elements picked as unchanged are not moved with the rest; they get plain copies further
    // down.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](int16_t n) {
                                return std::find(area.unchanged.begin(), area.unchanged.end(), n) !=
                                       area.unchanged.end();
                              }),
               list.end());
    if (list.empty()) continue;
    geometry::BoundBox extent;
    std::vector<int> namedHeld;
    // Decided from the base elements alone, before any copies widen the extent.
    if (ExtentOf(list, extent)) namedHeld = NamedAreasHolding(extent);
    // Starts with the base elements, so the extent taken at the end covers them together with all
    // copies.
    std::vector<int16_t> made = list;
    std::vector<PreparedElement> prepared;
    // Must come before the control table, whose line ends are found by crossing the prepared
    // geometry.
    if (!ElementsPrepare(list, prepared, boxes, sc)) return 1;
    std::vector<GradingControlEntry> table;
    std::vector<GradingPointRecord> records;
    if (!ControlTableBuild(area, prepared, table, records, boxes, sc)) continue;
    const std::vector<int> order = GradingLinesOrder(table, area.base);
    std::vector<int16_t> listed;
    for (const PreparedElement& e : prepared) listed.push_back(e.number);
    std::vector<int16_t> seamRecordsOfArea;
    if (t.options.values[kOptionSeams] != 0 && FollowUps().seamRecordsOfEdges) {
      const uint64_t written = store::PagedFileWriteStamp();
      seamRecordsOfArea = FollowUps().seamRecordsOfEdges(listed, seamKnown);
      // A changed stamp means that the call wrote to a file, so boxes and seam records known from
      // before may be stale and are dropped.
      if (store::PagedFileWriteStamp() != written) {
        boxes.Forget();
        seamKnown = {};
      }
    }
    // The base elements' links, read at their first copy and kept for the
    // other sizes while nothing but the copies is written.
    std::vector<BaseLinks> baseLinks(prepared.size());
    for (int16_t s = 1; s <= kGradingSizes; ++s) {
      if (!graded(s)) continue;
      // Loaded once per size and then used for every element of the area.
      if (!AmountsLoad(table, records, s, base)) {
        // A failing formula would leave the amounts of the size before.
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotArea);
        return 1;
      }
      for (size_t i = 0; i < prepared.size(); ++i) {
        const PreparedElement& source = prepared[i];
        TableRestore(table);
        int16_t kind = 0;
        // The buffer still holds the previous copy, so the base is read again for each one. An
        // element that no longer has the base size is passed over.
        if (store::ElementGet(1, source.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
            sc.attrs[store::kAttrSize] != base)
          continue;
        BaseLinks& links = baseLinks[i];
        if (!links.read) links.Read(source.number);
        const int16_t ownerCode = links.OwnerCode(), owner = links.Owner();
        // The owner of a notch mark is its definition. Each is noted once, however many marks or
        // sizes lead to it.
        if (kind == store::kKindNotchMark && owner > 0 &&
            std::find(notchDefs.begin(), notchDefs.end(), owner) == notchDefs.end())
          notchDefs.push_back(owner);
        if (t.options.values[kOptionSeams] != 0 && ownerCode == kOwnerSeamLine &&
            kind != store::kKindCompositeMark) {
          if (std::find(seamLines.begin(), seamLines.end(), source.number) == seamLines.end())
            seamLines.push_back(source.number);
          if (owner > 0 &&
              std::find(seamRecords.begin(), seamRecords.end(), owner) == seamRecords.end())
            seamRecords.push_back(owner);
        }
        // Taken now because storing the copy overwrites this buffer; the line pairs need the ends
        // as they are in the base size.
        const PointF baseStart{sc.rec[0], sc.rec[1]}, baseEnd{sc.rec[2], sc.rec[3]};
        // Moves a duplicate, so the prepared base geometry is still intact for the next size.
        PreparedElement moved = source;
        GradingElementMove(table, order, linesMoveEnds, moved);
        // A move that ends in infinite or undefined coordinates gives no copy in this size; the
        // other elements go on.
        if (!Finite(moved)) continue;
        // sc still holds the base element: the move works on its prepared
        // geometry alone.
        const int16_t copy = CopyStoreOverRead(source.number, kind, links, moved, s, sc);
        if (copy == 0) return 1;
        boxes.Reread(copy);
        // A copied seam record is missing from the list known so far, so that list has to be made
        // again.
        if (kind == store::kKindSeamRecord) seamKnown = {};
        made.push_back(copy);
        if (pairsKept && kind == store::kKindLine && ownerCode == kOwnerPairedLine)
          pairs.CopyNote(source.number, owner, baseStart, baseEnd, s, copy);
      }
      for (int16_t n : area.unchanged) {
        int16_t kind = 0;
        // Unlike the graded elements, these may come from any size below the grading marks.
        if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
            !Live(kind) || sc.attrs[store::kAttrSize] >= kGradingMarkSize)
          continue;
        std::vector<PreparedElement> one;
        // Goes through the same preparation, so an arc here also becomes a curve for good the
        // first time, and later sizes find the curve.
        ElementsPrepare({n}, one, boxes, sc);
        if (one.empty()) continue;
        const int16_t copy = CopyStore(n, one[0], s, sc);
        if (copy == 0) return 1;
        boxes.Reread(copy);
        if (kind == store::kKindSeamRecord) seamKnown = {};
        made.push_back(copy);
      }
      for (int16_t record : seamRecordsOfArea) {
        if (!FollowUps().seamLinesGenerate) continue;
        // The seam lines made afresh are stored and deleted where the seam
        // code finds room: anything it wrote is read again.
        const uint64_t written = store::PagedFileWriteStamp();
        FollowUps().seamLinesGenerate(record, s);
        if (store::PagedFileWriteStamp() != written) {
          boxes.Forget();
          // The seam code may have changed the base elements' entries, so their links are read
          // again at the next copy.
          baseLinks.assign(prepared.size(), BaseLinks{});
          seamKnown = {};
        }
      }
    }
    // Uses the indexes found before grading and the extent of base elements and copies together.
    if (!namedHeld.empty() && ExtentOf(made, extent)) NamedAreasExtend(namedHeld, extent);
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotArea);
  }
  if (FollowUps().notchMarksPlace) {
    for (int16_t s = 1; s <= kGradingSizes; ++s) {
      if (!graded(s)) continue;
      // Runs after all areas, so a definition whose marks lie in several areas is handled once per
      // size. Placing afresh needs both the option and the value 2 kept with the definition.
      for (int16_t def : notchDefs)
        FollowUps().notchMarksPlace(
            def, s,
            t.options.values[kOptionNotchesAfresh] != 0 && NotchKept(def) == kNotchPlacedAfresh);
    }
  }
  // Gets the base lines collected above, each one once.
  if (t.options.values[kOptionSeams] != 0 && !seamLines.empty() && FollowUps().seamAllowanceUpdate)
    FollowUps().seamAllowanceUpdate(seamLines);
  // Comes last because it rewrites stored copies: pairs are found once in the base size, then laid
  // out in each graded size.
  if (pairsKept && !pairs.Rows().empty()) {
    pairs.Pair();
    for (int16_t s = 1; s <= kGradingSizes; ++s)
      if (graded(s) && pairs.Place(s) != 0) return 1;
  }
  return 0;
}

// Input first, then the computation. The views are updated even if the computation fails, so
// copies stored before the failure are shown, and its result is returned afterwards.
int16_t GradingRun() {
  const GradingAttrsKept kept;
  GradingSheetTemp(kSheetTempRead);
  GradingAreaTable t;
  if (GradingAreasInput(t) != 0) return 1;
  const int16_t answer = GradingCompute(t);
  display::ViewSizesShow(kSizesAlso, 0, t.baseSize, t.baseSize);
  // Shows the graded sizes beside the base size, whose own mark was cleared during input.
  for (int16_t s = 1; s <= kGradingSizes; ++s)
    if (t.marks[s] != 0) display::ViewSizesShow(kSizesAlso, 0, s, s);
  display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
  store::Input().SizeBarSet(4);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

}  // namespace grading
