// The basic blocks' construction kit; see block_kit.h.
#include "drafting/block_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "display/areas.h"
#include "display/value_codes.h"
#include "drafting/curve_template.h"
#include "drafting/curve_template_choose.h"
#include "drafting/curve_template_input.h"
#include "drafting/curve_template_place.h"
#include "drafting/design_input.h"
#include "editing/point_edit.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/value_constructors.h"
#include "geometry/value_offsets.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/screen_services.h"
#include "store/value_lists.h"

namespace drafting {

namespace {

using geometry::PointF;

// Numbers of the elements the running block has stored in work file 1. The store routines below
// append to it, and only modes 0 and 3 of BlockElementList empty it, so mode 0 has to run before a
// new block or a later mode 3 would delete the previous block's elements too.
std::vector<int16_t> gElements;

// Tests against a limit rather than for equality with kUndefined, so a coordinate of 9999 or more
// either way, or one that is not a number, also counts as undefined.
bool Defined(PointF p) { return std::fabs(p.x) < 9999 && std::fabs(p.y) < 9999; }

PointF Placed(PointF p) {
  PointF out;
  BlockPointsPlace(1, &p, &out);
  return out;
}

// Stores one element with the current drawing attributes and lists it. A refused store gives 0 and
// leaves the list as it was.
int16_t Store(int16_t kind, const float* rec, int floats, int16_t count) {
  int16_t attrs[6] = {};
  store::DrawAttrsSave(attrs);
  store::ElementScratchBuffers& sc = store::ElementScratch();
  // The scratch record is shared, so values of an earlier, longer element would otherwise remain
  // behind the new ones.
  std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
  std::copy(rec, rec + floats, std::begin(sc.rec));
  sc.aux[0] = count;
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &number) != 0) return 0;
  gElements.push_back(number);
  return number;
}

}  // namespace

BlockPlacement& BlockPlacementCurrent() {
  static BlockPlacement p;
  return p;
}

PointF* BlockPointTable() {
  static PointF points[kBlockPoints + 1];
  return points;
}

void BlockPointsReset() {
  // P23 to P25 are left alone and keep their values across a reset.
  for (int i = 1; i <= 22; ++i) BlockPointTable()[i] = {kUndefined, kUndefined};
}

void BlockPointsPlace(int n, const PointF* in, PointF* out) {
  const BlockPlacement& t = BlockPlacementCurrent();
  // Only x decides whether a point is undefined. With mirror -1, ox 100 and oy 0, the point (30,
  // 20) lands on (70, 20).
  for (int i = 0; i < n; ++i)
    out[i] = in[i].x == kUndefined ? in[i] : PointF{t.mirror * in[i].x + t.ox, in[i].y + t.oy};
}

void BlockElementList(int16_t mode, store::ValueHandle value) {
  switch (mode) {
    case 0: gElements.clear(); break;
    case 1: gElements.push_back(static_cast<int16_t>(store::ValueNumberGet(value))); break;
    case 2: {
      int16_t file = 0, element = 0;
      store::ValueElementRef(value, file, element);
      if (element > 0) gElements.push_back(element);
      break;
    }
    case 3:
      // Mode 1 lists its number unchecked, so zero or negative entries are skipped here.
      for (int16_t n : gElements)
        if (n > 0) store::ElementDelete(1, n);
      gElements.clear();
      break;
    default: break;
  }
}

const std::vector<int16_t>& BlockElements() { return gElements; }

int16_t BlockLineStore(PointF p, PointF q, int16_t& record) {
  record = 0;
  // Measuring before placement is enough, since mirroring by 1 or -1 and shifting keep lengths.
  // Undefined ends are not filtered here; BlockLinesStore does that for table points.
  if (std::hypot(q.x - p.x, q.y - p.y) < 0.001f) return 1;
  const PointF a = Placed(p), b = Placed(q);
  const float rec[4] = {a.x, a.y, b.x, b.y};
  record = Store(store::kKindLine, rec, 4, 0);
  return record > 0 ? 0 : 1;
}

int16_t BlockArcStore(PointF p, PointF q, PointF r, int16_t& record) {
  record = 0;
  geometry::ArcRec arc;
  // The arc is computed from placed points so that its angles already fit a mirrored block. The
  // fallback passes the unplaced p and r, because BlockLineStore places them itself and would
  // otherwise shift them twice.
  if (geometry::ArcRecThrough3(Placed(p), Placed(q), Placed(r), arc) != 0)
    return BlockLineStore(p, r, record);
  const float rec[5] = {arc.cx, arc.cy, arc.radius, arc.start, arc.end};
  record = Store(store::kKindArc, rec, 5, 0);
  return record > 0 ? 0 : 1;
}

int16_t BlockLinesStore(const int16_t (*pairs)[2], int count, int16_t* records) {
  if (count <= 0) return 1;
  const PointF* t = BlockPointTable();
  for (int i = 0; i < count; ++i) {
    records[i] = 0;
    const int a = pairs[i][0], b = pairs[i][1];
    // Filler pairs such as {0, 0} or {10, 10} are skipped but keep their slot with record 0, so
    // records[i] still belongs to pair i.
    if (a < 1 || b < 1 || a > kBlockPoints || b > kBlockPoints || a == b) continue;
    if (!Defined(t[a]) || !Defined(t[b])) continue;
    BlockLineStore(t[a], t[b], records[i]);
  }
  return 0;
}

void BlockFrameStore(float a, float b, float c) {
  if (a < 0.001f || b < 0.01f) return;
  // With a = 20, b = 30 and c = 5 the frame is 45 wide and 30 high, with the inner line at x = 5.
  const float w = 2 * a + c;
  int16_t unused = 0;
  BlockLineStore({0, 0}, {w, 0}, unused);
  BlockLineStore({w, 0}, {w, b}, unused);
  BlockLineStore({w, b}, {0, b}, unused);
  BlockLineStore({0, b}, {0, 0}, unused);
  BlockLineStore({c, 0}, {c, b}, unused);
}

int16_t BlockQuadCurveStore(PointF p, PointF q, PointF r, int16_t& record) {
  record = 0;
  const PointF a = Placed(p), b = Placed(q), c = Placed(r);
  const store::ValueHandle curve = geometry::QuadCurveValueMake(
      7, geometry::PointValueMake(a.x, a.y), geometry::PointValueMake(b.x, b.y),
      geometry::PointValueMake(c.x, c.y));
  const DesignInputHooks& h = DesignInput();
  // Without an installed store hook nothing can be stored, which counts as failure.
  if (store::ValueIsEmpty(curve) || !h.store) return 1;
  const store::ValueHandle made = h.store(curve);
  int16_t file = 0;
  // The hook answers with a list of references; the element number comes from its first item.
  store::ValueElementRef(store::ValueListItems(made, 1, 1), file, record);
  if (record <= 0) {
    record = 0;
    return 1;
  }
  gElements.push_back(record);
  return 0;
}

void BlockGuideDraw(int16_t mode, int i, int j) {
  const PointF* t = BlockPointTable();
  if (i < 1 || j < 1 || i > kBlockPoints || j > kBlockPoints) return;
  if (!Defined(t[i]) || !Defined(t[j])) return;
  const PointF a = Placed(t[i]), b = Placed(t[j]);
  store::ValueHandle guide;
  if (mode == 3) {
    guide = geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
  } else {
    // The corner under Pi at the height of Pj.
    const PointF corner{a.x, b.y};
    guide = store::ValueListCombine(geometry::LineValueFromCoords(a.x, a.y, corner.x, corner.y),
                                    geometry::LineValueFromCoords(b.x, b.y, corner.x, corner.y));
  }
  display::ValueHighlight(3, guide, 5);
  if (mode == 2 && Defined(t[21]) && Defined(t[22])) {
    const PointF s = Placed(t[21]), e = Placed(t[22]);
    editing::ElementScaleDraw(1, geometry::LineValueFromCoords(s.x, s.y, e.x, e.y));
  }
}

void BlockCurveDraw(const PointF* curve, int16_t colour) {
  PointF points[8];
  std::copy(curve, curve + 7, points);
  // A curve's through-points are followed by its trim pair, hence the eighth slot. The points are
  // drawn as given, so the caller must have placed them.
  points[7] = {0, 0};
  display::ValueHighlight(3, geometry::ValueFromArrays(store::kValueCurve, 7, points), colour);
}

PointF PointPolarOffset(PointF p, float angle, float distance) {
  return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}

int16_t BlockAreaRegister(const PointF* points, int n, const char* name) {
  bool any = false;
  float box[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    if (!Defined(points[i])) continue;
    const PointF p = Placed(points[i]);
    // The first defined point starts the box; starting from the zeros would always pull the origin
    // into it.
    if (!any) {
      box[0] = box[2] = p.x;
      box[1] = box[3] = p.y;
      any = true;
    }
    box[0] = std::min(box[0], p.x);
    box[1] = std::min(box[1], p.y);
    box[2] = std::max(box[2], p.x);
    box[3] = std::max(box[3], p.y);
  }
  if (!any) return 1;
  // With a unit factor of 1, points (10, 20) and (40, 60) give the box (5, 15)-(45, 65).
  const float margin = 5 * geometry::UnitFactor();
  box[0] -= margin;
  box[1] -= margin;
  box[2] += margin;
  box[3] += margin;
  char area[13] = {};
  std::strncpy(area, name, 6);
  display::AreaTableAccess(2, area, nullptr, nullptr, box);
  display::AreaTableAccess(5, area, nullptr, nullptr, box);
  return 0;
}

int16_t BlockTemplateCurvePlace(int16_t mode, const char* name10, PointF p, PointF q, float& length,
                                int16_t& record) {
  record = 0;
  // The name may fill all ten characters without a terminator, so its length is bounded. "FRONT 2"
  // becomes "FRONT", and a leading blank leaves an empty name, answered with 99.
  std::string name(name10, strnlen(name10, 10));
  const size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  if (name.empty()) return 99;
  if (!TemplateNameSafe(name.c_str())) return 1;
  char folder[kTemplateFolderBytes] = {};
  TemplateFolderRead(1, folder);
  int16_t count = 0, n = 0;
  PointF head[kTemplatePointsMax + 1];
  const int16_t status = CurveTemplateFileIo(0, folder, name.c_str(), count, head, n);
  if (status != 0) return status;
  if (mode == 0) {
    record = 1;
  } else {
    PointF out[kTemplatePointsMax + 1];
    float x = 0;
    int16_t points = 0;
    CurveTemplatePlace(-2, Placed(p), Placed(q), {}, {}, x, length, out, points, record);
    if (record > 0)
      gElements.push_back(record);
    else {
      const CurveTemplateHooks& h = CurveTemplateInput();
      // Tells a user who left for another command (-1) from a placement that merely stored
      // nothing. The function still returns 0, so callers must look at record.
      if (h.endState && h.endState() == 3) record = -1;
    }
  }
  int16_t none = 0;
  // Runs in both modes once the template has opened, even when no curve was stored; a new early
  // return above must make this call too.
  CurveTemplateFileIo(-2, nullptr, nullptr, none, head, none);
  return 0;
}

}  // namespace drafting
