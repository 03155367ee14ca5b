// The basic blocks' construction kit; see block_kit.h.
#include "drafting/blocks/block_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "display/views/scale_marks.h"
#include "display/views/areas.h"
#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/value_codes.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/templates/curve_template_place.h"
#include "drafting/blocks/block_params.h"
#include "drafting/design_input.h"
#include "drafting/point_list_edit.h"
#include "files/device_settings.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/input/highlight_modes.h"
#include "display/views/area_table_modes.h"
#include "display/views/window_list_modes.h"
#include "drafting/templates/template_file_modes.h"
#include "store/elements/pick_grid.h"
#include "store/files/work_file.h"

namespace drafting {

namespace {

using geometry::PointF;

// Turns the numbered points of a basic block into stored elements, previews and named areas, and
// lets the user shape its curves. Points stay in block coordinates and go through the kit's
// placement just before they are stored or drawn, so the same code serves a mirrored side. A
// coordinate of 9999 or more either way marks a point as unset, and lines, guides and boxes skip
// it. The store routines add new element numbers to the kit's list, from which BlockElementList
// can delete the whole block.
bool Defined(PointF p) { return std::fabs(p.x) < 9999 && std::fabs(p.y) < 9999; }

PointF Placed(BlockKit& kit, PointF p) {
  PointF out;
  BlockPointsPlace(kit, 1, &p, &out);
  return out;
}

int16_t Store(BlockKit& kit, int16_t kind, const float* rec, int floats, int16_t count) {
  int16_t attrs[6] = {};
  store::DrawAttrsSave(attrs);
  store::ElementScratchBuffers sc;
  std::copy(rec, rec + floats, std::begin(sc.rec));
  sc.aux[0] = count;
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &number) != 0) return 0;
  kit.elements.push_back(number);
  return number;
}

// A new element recorded as a pick while a macro records.
void PickRecord(int16_t element, PointF at) {
  const store::MacroStateRecord& m = store::MacroState();
  if (element <= 0 || m.mode != 1 || m.runState == -1) return;
  store::ValueHandle one = geometry::ElementRefValueMake(1, 1, element, at.x, at.y);
  macros::MacroRecordPick(&one, -2);
}

// The box widened by the margin on each side, stored as the named area.
void AreaStore(float box[4], float margin, const char* name) {
  // The caller's array itself is widened, so a box still needed afterwards has to be passed as a
  // copy, as BlockPreviewShow does.
  box[0] -= margin;
  box[1] -= margin;
  box[2] += margin;
  box[3] += margin;
  char area[13] = {};
  std::strncpy(area, name, 6);
  display::AreaTableAccess(display::kAreaStore, area, nullptr, nullptr, box);
  display::AreaTableAccess(display::kAreaFramesShow, area, nullptr, nullptr, box);
}

// Grows the box (x0, y0, x1, y1) to hold p; any false for an empty box.
void BoxAdd(float box[4], bool& any, PointF p) {
  if (!any) {
    box[0] = box[2] = p.x;
    box[1] = box[3] = p.y;
    any = true;
    return;
  }
  box[0] = std::min(box[0], p.x);
  box[1] = std::min(box[1], p.y);
  box[2] = std::max(box[2], p.x);
  box[3] = std::max(box[3], p.y);
}

// The underarm of the bodice cut in one with its sleeve and of the sleeve
// of style 1, built before their lines are stored.
void UnderarmBuild(BlockKit& kit, int16_t* records) {
  PointF* t = kit.points;
  const BlockTemplateParams& p = kit.params;
  geometry::LineEq side, level;
  // P17 is put where the parallel to P11-P19 through P18 cuts the line P13-P15. If one of the
  // tested points is unset or the lines do not cross, P17 keeps its former value.
  if (Defined(t[13]) && Defined(t[15]) && Defined(t[18]) &&
      geometry::LineEqFromPoints(t[11], t[19], side) == 0 &&
      geometry::LineEqFromPoints(t[13], t[15], level) == 0) {
    PointF crossing;
    if (geometry::LineEqIntersect(geometry::LineEqParallelThrough(t[18], side), level, crossing) ==
        1)
      t[17] = crossing;
  }
  // For s8 = 1 the two points are made equal, so no curve is stored and a pair joining P15 and P17
  // gives no line.
  if (p.s[8] == 1) {
    if (p.f[21] > 0.001f)
      t[15] = t[17];
    else
      t[17] = t[15];
    return;
  }
  // The curve ends halfway between P18 and P17 when f21 is set, otherwise at P19. From P18 = (20,
  // 4) and P17 = (24, 10) the end is (22, 7).
  const PointF end =
      p.f[21] > 0.001f ? PointF{(t[18].x + t[17].x) / 2, (t[18].y + t[17].y) / 2} : t[19];
  int16_t record = 0;
  BlockQuadCurveStore(kit, t[15], t[17], end, record);
  // Slot 12 is written before BlockLinesStore clears the slots of its pairs, so a list of more
  // than 12 pairs would lose this number; the array needs at least 13 slots.
  records[12] = record;
  // P17 moves to the curve's end so that a line drawn from P17 joins the curve.
  t[17] = end;
}

}  // namespace

void BlockPointsReset(BlockKit& kit) {
  // Point numbers start at 1. P23 to P25 are left alone because CurveMake sets them each time
  // before it uses them.
  for (int i = 1; i <= 22; ++i) kit.points[i] = {kUndefined, kUndefined};
}

bool BlockDrawingBox(float box[4]) {
  if (store::WorkFileSlot(1).elementCount <= 0) return false;
  store::PieceExtent(1);
  const float* e = store::DrawingExtent(1);
  if (!(e[2] > e[0] || e[3] > e[1])) return false;
  std::copy(e, e + 4, box);
  return true;
}

void BlockPointsPlace(BlockKit& kit, int n, const PointF* in, PointF* out) {
  const BlockPlacement& t = kit.placement;
  // The mark of an unset point is looked for in x alone and must match exactly, so x and y have to
  // be reset together. With mirror = -1 and ox = 100 a point at x = 20 lands at 80; y is shifted
  // but not mirrored.
  for (int i = 0; i < n; ++i)
    out[i] = in[i].x == kUndefined ? in[i] : PointF{t.mirror * in[i].x + t.ox, in[i].y + t.oy};
}

void BlockElementList(BlockKit& kit, int16_t mode, store::ValueHandle value) {
  switch (mode) {
    case 0: kit.elements.clear(); break;
    case 1: kit.elements.push_back(static_cast<int16_t>(store::ValueNumberGet(value))); break;
    case 2: {
      int16_t file = 0, element = 0;
      store::ValueElementRef(value, file, element);
      if (element > 0) kit.elements.push_back(element);
      break;
    }
    case 3:
      for (int16_t n : kit.elements)
        if (n > 0) store::ElementDelete(1, n);
      kit.elements.clear();
      break;
    default: break;
  }
}

int16_t BlockLineStore(BlockKit& kit, PointF p, PointF q, int16_t& record) {
  record = 0;
  // The length can be taken before placing, since a shift or a mirroring does not change it.
  // Coinciding points answer 1 with record 0, which BlockLinesStore takes as no line and not as a
  // failure.
  if (std::hypot(q.x - p.x, q.y - p.y) < 0.001f) return 1;
  const PointF a = Placed(kit, p), b = Placed(kit, q);
  const float rec[4] = {a.x, a.y, b.x, b.y};
  record = Store(kit, store::kKindLine, rec, 4, 0);
  return record > 0 ? 0 : 1;
}

int16_t BlockArcStore(BlockKit& kit, PointF p, PointF q, PointF r, int16_t& record) {
  record = 0;
  geometry::ArcRec arc;
  // The points are placed first, so the angles of a mirrored arc need no separate conversion.
  // Points that give no arc, such as three in a line, become a straight line from p to r.
  if (geometry::ArcRecThrough3(Placed(kit, p), Placed(kit, q), Placed(kit, r), arc) != 0)
    return BlockLineStore(kit, p, r, record);
  const float rec[5] = {arc.cx, arc.cy, arc.radius, arc.start, arc.end};
  record = Store(kit, store::kKindArc, rec, 5, 0);
  return record > 0 ? 0 : 1;
}

int16_t BlockLinesStore(BlockKit& kit, int16_t type, const int16_t (*pairs)[2], int count,
                        int16_t* records) {
  if (count <= 0) return 1;
  // This has to come before the loop: it may move P15 and P17, which the pairs can name, and the
  // lines must use their final places.
  if (type == 2 || type == 4) UnderarmBuild(kit, records);
  const PointF* t = kit.points;
  for (int i = 0; i < count; ++i) {
    records[i] = 0;
    const int a = pairs[i][0], b = pairs[i][1];
    if (a < 1 || b < 1 || a > kBlockPoints || b > kBlockPoints || a == b) continue;
    if (!Defined(t[a]) || !Defined(t[b])) continue;
    BlockLineStore(kit, t[a], t[b], records[i]);
    PickRecord(records[i], Placed(kit, t[a]));
  }
  return 0;
}

void BlockFrameStore(BlockKit& kit, float a, float b, float c) {
  if (a < 0.001f || b < 0.01f) return;
  const float w = 2 * a + c;
  int16_t unused = 0;
  BlockLineStore(kit, {0, 0}, {w, 0}, unused);
  BlockLineStore(kit, {w, 0}, {w, b}, unused);
  BlockLineStore(kit, {w, b}, {0, b}, unused);
  BlockLineStore(kit, {0, b}, {0, 0}, unused);
  BlockLineStore(kit, {c, 0}, {c, b}, unused);
}

int16_t BlockQuadCurveStore(BlockKit& kit, PointF p, PointF q, PointF r, int16_t& record) {
  record = 0;
  const PointF a = Placed(kit, p), b = Placed(kit, q), c = Placed(kit, r);
  const store::ValueHandle curve = geometry::QuadCurveValueMake(
      7, geometry::PointValueMake(a.x, a.y), geometry::PointValueMake(b.x, b.y),
      geometry::PointValueMake(c.x, c.y));
  if (store::ValueIsEmpty(curve)) return 1;
  const store::ValueHandle made = store::Input().ElementsStore(curve);
  int16_t file = 0;
  store::ValueElementRef(store::ValueListItems(made, 1, 1), file, record);
  if (record <= 0) {
    record = 0;
    return 1;
  }
  kit.elements.push_back(record);
  return 0;
}

void BlockGuideDraw(BlockKit& kit, int16_t mode, int i, int j) {
  const PointF* t = kit.points;
  if (i < 1 || j < 1 || i > kBlockPoints || j > kBlockPoints) return;
  if (!Defined(t[i]) || !Defined(t[j])) return;
  const PointF a = Placed(kit, t[i]), b = Placed(kit, t[j]);
  store::ValueHandle guide;
  // Mode 3 draws the straight line Pi-Pj, the other modes two lines that meet in a corner. The
  // guide is shown on the screen and not added to the kit's list.
  if (mode == 3) {
    guide = geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
  } else {
    // The corner under Pi at the height of Pj.
    const PointF corner{a.x, b.y};
    guide = store::ValueListCombine(geometry::LineValueFromCoords(a.x, a.y, corner.x, corner.y),
                                    geometry::LineValueFromCoords(b.x, b.y, corner.x, corner.y));
  }
  display::ValueHighlight(display::kHighlightAlways, guide, 5);
  if (mode == 2 && Defined(t[21]) && Defined(t[22])) {
    const PointF s = Placed(kit, t[21]), e = Placed(kit, t[22]);
    display::ElementScaleDraw(1, geometry::LineValueFromCoords(s.x, s.y, e.x, e.y));
  }
}

// The points are taken as already placed. BlockCurveEdit draws the old curve in colour 0 before it
// rebuilds it or leaves.
void BlockCurveDraw(const PointF* curve, int16_t colour) {
  PointF points[8];
  std::copy(curve, curve + 7, points);
  points[7] = {0, 0};
  display::ValueHighlight(display::kHighlightAlways,
                          geometry::ValueFromArrays(store::kValueCurve, 7, points), colour);
}

PointF PointPolarOffset(PointF p, float angle, float distance) {
  return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}

int16_t BlockAreaRegister(BlockKit& kit, const PointF* points, int n, const char* name) {
  bool any = false;
  float box[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i)
    if (Defined(points[i])) BoxAdd(box, any, Placed(kit, points[i]));
  if (!any) return 1;
  AreaStore(box, 5 * geometry::UnitFactor(), name);
  return 0;
}

int16_t BlockTemplateCurvePlace(BlockKit& kit, int16_t mode, const char* name10, PointF p, PointF q,
                                float& length, int16_t& record) {
  record = 0;
  // The name may fill all ten characters without a terminator, hence strnlen. It ends at the first
  // blank, so "AB12 X" is read as AB12.
  std::string name(name10, strnlen(name10, 10));
  const size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  if (name.empty()) return 99;
  if (!TemplateNameSafe(name.c_str())) return 1;
  char folder[kTemplateFolderBytes] = {};
  TemplateFolderRead(1, folder);
  int16_t count = 0, n = 0;
  PointF head[kTemplatePointsMax + 1];
  CurveTemplateFile open;
  const int16_t status =
      CurveTemplateFileIo(open, kTemplateOpen, folder, name.c_str(), count, head, n);
  if (status != 0) return status;
  // Mode 0 tests that the template opens: the 1 in record is a mark and not an element number, and
  // length is left as it was.
  if (mode == 0) {
    record = 1;
  } else {
    PointF out[kTemplatePointsMax + 1];
    float x = 0;
    int16_t points = 0;
    CurveTemplatePlace(open, -2, Placed(kit, p), Placed(kit, q), {}, {}, x, length, out, points,
                       record);
    if (record > 0)
      kit.elements.push_back(record);
    else {
      // The answer is 0 even when no curve was placed, so the caller has to look at record:
      // positive for a stored curve, -1 for end state 3.
      if (store::Input().EndState() == 3) record = -1;
    }
  }
  int16_t none = 0;
  CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none);
  return 0;
}

namespace {

const char* CurveFormName(int16_t form) { return form == 2 ? "sys$knsy" : "sys$knam"; }

// The box with a tenth of its size added on each side (fitted with factor
// 0.8), at least one unit across.
void BoxFitted(float box[4]) {
  for (int k = 0; k < 2; ++k) {
    // A side from 100 to 180 becomes 90 to 190, the old 80 being 0.8 of the new 100. The minimum
    // of 1 gives a box without width some size: 5 to 5 becomes 4.375 to 5.625.
    const float size = std::max(box[k + 2] - box[k], 1.0f);
    const float middle = (box[k] + box[k + 2]) / 2;
    box[k] = middle - size / 2 / 0.8f;
    box[k + 2] = middle + size / 2 / 0.8f;
  }
}

void MessageShow(const char* key) {
  store::Beep(1);
  platform::ui::MessageBoxShow(0, DraftText(key, 1).c_str(), DraftText(key, 2).c_str(),
                               platform::ui::MB_OK);
}

}  // namespace

int16_t BlockPreviewShow(BlockKit& kit, int16_t form, int16_t side, const int16_t (*pairs)[2],
                         int count, PointF a, PointF b) {
  if (display::PanelDefOpen(store::ProgramFolderText().c_str(), CurveFormName(form)) != 0)
    return -3;
  int16_t left = 0, top = 0, right = 0, bottom = 0, titleLength = 0, h = 0, v = 0;
  char title[81] = {};
  display::PanelDefHeaderRead(&left, &top, &right, &bottom, title, &titleLength, &h, &v);
  // The form stands at the top of the drawing area, the two windows below.
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int w = m.clientWidth;
  // With a form 100 high the windows start at 130. At a client width of 1010 the left one ends at
  // 353 and the right one runs from 368 to 1010.
  const int16_t windowTop = static_cast<int16_t>(15 + (bottom - top) + 15);
  const int16_t windowBottom = static_cast<int16_t>(m.clientBottom - 15);
  const int16_t split = static_cast<int16_t>(0.35 * w);
  int16_t rects[2][4] = {
      {15, windowTop, split, windowBottom},
      {static_cast<int16_t>(split + 15), windowTop, static_cast<int16_t>(w), windowBottom}};
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 0;
  int16_t windows[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    int16_t found = 0;
    display::ViewWindowManage(display::kWindowAdd, &windows[k], rects[k], &found);
  }
  const PointF* table = kit.points;
  bool any = false;
  float overview[4] = {0, 0, 0, 0};
  bool seen[kBlockPoints + 1] = {};
  for (int i = 0; i < count; ++i)
    for (int end = 0; end < 2; ++end) {
      const int n = pairs[i][end];
      if (n < 1 || n > kBlockPoints || seen[n] || !Defined(table[n])) continue;
      seen[n] = true;
      BoxAdd(overview, any, Placed(kit, table[n]));
    }
  if (any) {
    float area[4] = {overview[0], overview[1], overview[2], overview[3]};
    AreaStore(area, 8 * geometry::UnitFactor(), DraftText("kndisp1", 1).c_str());
  }
  float detail[4] = {overview[0], overview[1], overview[2], overview[3]};
  // The right window shows the box of a and b, the ends of the curve being shaped; if either is
  // unset it shows the same box as the left one.
  if (Defined(a) && Defined(b)) {
    bool two = false;
    BoxAdd(detail, two, Placed(kit, a));
    BoxAdd(detail, two, Placed(kit, b));
  }
  float scale = 0;
  if (any || (Defined(a) && Defined(b))) {
    BoxFitted(overview);
    BoxFitted(detail);
    display::ViewBoxAccess(display::kBoxSet, windows[0], overview, &scale);
    display::ViewBoxAccess(display::kBoxSet, windows[1], detail, &scale);
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  for (int i = 0; i < count; ++i) {
    const int p = pairs[i][0], q = pairs[i][1];
    if (p < 1 || q < 1 || p > kBlockPoints || q > kBlockPoints) continue;
    if (!Defined(table[p]) || !Defined(table[q])) continue;
    if (std::hypot(table[q].x - table[p].x, table[q].y - table[p].y) <= 0.01f) continue;
    const PointF s = Placed(kit, table[p]), e = Placed(kit, table[q]);
    display::ValueHighlight(display::kHighlightAlways,
                            geometry::LineValueFromCoords(s.x, s.y, e.x, e.y), 5);
  }
  const std::string caption = DraftText("kndisp1", side == 2 ? 3 : 2);
  display::ScreenTextAtCell(2, 2, 7, caption.c_str(), static_cast<int16_t>(caption.size()));
  return 0;
}

namespace {

// The offsets of the curve from the block's geometry (the first pass of the
// sleeve cap's side 1 starts from the weights 2 and 1).
void CurveOffsetsFromGeometry(BlockKit& kit, int16_t mode, int16_t side, float top, bool first) {
  float* e = kit.curve.e;
  PointF* t = kit.points;
  BlockTemplateParams& p = kit.params;
  if (mode == 1) {
    // Side 1 takes its inset from f29 and side 2 from f30; the clamp keeps other side numbers
    // within these two.
    const float inset = p.f[28 + std::clamp<int16_t>(side, 1, 2)];
    e[5] = p.f[28];
    e[6] = p.f[29];
    e[7] = p.f[30];
    t[21] = {0, top - p.f[28]};
    t[22] = {inset, top - p.f[28]};
    // What is left beyond the inset is split in four. With inset 14, P20 at x = 18 and P5 at x =
    // 22, d1 is 4 and d2 is 8, so the offsets are 1, 1 and 2, 2.
    const float d1 = std::fabs(t[20].x - t[21].x) - inset;
    const float d2 = std::fabs(t[5].x - t[21].x) - inset;
    e[1] = e[2] = d1 / 4;
    e[3] = e[4] = d2 / 4;
    return;
  }
  e[5] = t[12].y - t[13].y;
  e[6] = std::fabs(t[12].x - t[13].x);
  // Side 2 keeps the weights left by side 1, and later passes keep those typed; weights too small
  // to divide by are replaced by 2 and 1.
  if ((first && side == 1) || e[7] < 0.01f || e[8] < 0.01f) {
    e[7] = 2;
    e[8] = 1;
  }
  // With e5 = 12 and weights 2 and 1, the quarter of 3 is shared out as 2 and 1.
  e[1] = e[2] = (e[5] / 4) * e[7] / (e[7] + e[8]);
  e[3] = e[4] = (e[5] / 4) * e[8] / (e[7] + e[8]);
}

// The seven points of the curve from the offsets, with the guide drawn.
void CurveMake(BlockKit& kit, int16_t mode, PointF* curve) {
  const float* e = kit.curve.e;
  PointF* t = kit.points;
  if (mode == 1) {
    // The points are placed here, so the finished curve is in drawing coordinates and is drawn,
    // stored and saved without being placed again.
    geometry::CurveTwoSegmentPointsMake(Placed(kit, t[20]), Placed(kit, t[22]), Placed(kit, t[5]),
                                        e[1], e[2], e[3], e[4], Placed(kit, t[3]),
                                        Placed(kit, t[1]), curve);
    BlockGuideDraw(kit, 2, 20, 5);
    return;
  }
  // The weights also set the middle point: 2 and 1 put P23 two thirds of the way from P12 to P13.
  // Their sum must not be zero, which CurveOffsetsFromGeometry and the check in BlockCurveEdit see
  // to.
  const float share = e[7] / (e[7] + e[8]);
  t[23] = {t[12].x + (t[13].x - t[12].x) * share, t[12].y + (t[13].y - t[12].y) * share};
  t[24] = {t[13].x, t[12].y};
  t[25] = {t[12].x, t[13].y};
  geometry::CurveTwoSegmentPointsMake(Placed(kit, t[12]), Placed(kit, t[23]), Placed(kit, t[13]),
                                      e[1], e[2], e[3], e[4], Placed(kit, t[24]),
                                      Placed(kit, t[25]), curve);
  BlockGuideDraw(kit, 3, 12, 13);
}

// Saves the curve as a one-curve template of seven points: its start, end
// and middle point the base points and reference point.
void CurveTemplateKeep(const std::string& name, const PointF* curve) {
  PointF head[kTemplatePointsMax + 1] = {curve[0], curve[6], curve[3]};
  int16_t count = 1, n = 7;
  const std::string folder = files::DataFolder();
  CurveTemplateFile open;
  if (CurveTemplateFileIo(open, kTemplateCreate, folder.c_str(), name.c_str(), count, head, n) !=
      0) {
    MessageShow("kncurv3");
    return;
  }
  PointF points[kTemplatePointsMax + 1] = {};
  std::copy(curve, curve + 7, points);
  int16_t number = 1;
  const int16_t written =
      CurveTemplateFileIo(open, kTemplateCurveWrite, nullptr, nullptr, number, points, n);
  int16_t none = 0;
  // The close stands first in the condition so that it runs even after a failed write, and one
  // message covers both failures.
  if (CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none) != 0 ||
      written != 0)
    MessageShow("kncurv3");
}

}  // namespace

void BlockCurveEdit(BlockKit& kit, int16_t mode, int16_t side, const int16_t (*pairs)[2], int count,
                    std::string& name, int16_t store, float top, float& length, int16_t& record) {
  BlockCurveSettings& settings = kit.curve;
  float* e = settings.e;
  const PointF* t = kit.points;
  PointF curve[8] = {};
  record = 0;
  // A turn of this outer loop rebuilds the preview and the offsets, while the inner loop keeps
  // asking with the form on the same preview. Since first holds for the opening pass alone, a
  // rebuilt preview does not reset the weights.
  for (bool first = true;; first = false) {
    if (BlockPreviewShow(kit, mode == 2 ? 2 : 1, side, pairs, count, mode == 2 ? t[12] : t[20],
                         mode == 2 ? t[13] : t[5]) != 0) {
      record = -1;
      return;
    }
    CurveOffsetsFromGeometry(kit, mode, side, top, first);
    CurveMake(kit, mode, curve);
    for (;;) {
      BlockCurveDraw(curve, 7);
      std::copy(std::begin(settings.e), std::end(settings.e), std::begin(settings.copy));
      char texts[80];
      std::memset(texts, ' ', sizeof texts);
      float numbers[8];
      std::copy(e + 1, e + 9, numbers);
      int16_t choices[1] = {0};
      const int16_t answer = display::PanelDialogRun(CurveFormName(mode), 0, 1, texts, 2, numbers,
                                                     2, choices, {1, 8, 1});
      std::copy(numbers, numbers + 8, e + 1);
      // Leaving the inner loop builds the windows again; a dragged shape is lost by it, since
      // CurveMake computes the curve afresh.
      if (answer == -99) break;
      if (answer == 2 || answer == -2 || answer == -3) {
        BlockCurveDraw(curve, 0);
        record = -1;
        return;
      }
      if (answer == 4) {
        int16_t points = 7;
        // Dragging changes the seven points but not the offsets, so a later answer of 0 or 1
        // replaces the dragged shape with one computed from the offsets.
        PointListDragEdit(3, store::kValueCurve, curve, points);
        continue;
      }
      // Weights this small give no curve: the form keeps asking.
      if (mode == 2 && (e[7] < 0.01f || e[8] < 0.01f)) {
        e[7] = settings.copy[7];
        e[8] = settings.copy[8];
        MessageShow("kncurv1");
        continue;
      }
      if (answer == 0 || answer == 1) {
        BlockCurveDraw(curve, 0);
        // These go back to the block record first, because in mode 1 CurveOffsetsFromGeometry
        // reads them from there and would otherwise bring back the old values.
        kit.params.f[28] = e[5];
        kit.params.f[29] = e[6];
        kit.params.f[30] = e[7];
        bool typed = false;
        // A change of more than 0.01 in e1 to e4 counts as typed, and the four then stand as
        // entered; otherwise they are derived again. Going from 2 to 2.005 is not taken as a
        // change.
        for (int k = 1; k <= 4; ++k) typed |= std::fabs(e[k] - settings.copy[k]) > 0.01f;
        if (!typed) CurveOffsetsFromGeometry(kit, mode, side, top, false);
        CurveMake(kit, mode, curve);
        continue;
      }
      // The field is padded with blanks to its full 80 characters, so the outer blanks are removed
      // first; one left inside makes the name invalid.
      std::string typed(texts, strnlen(texts, sizeof texts));
      while (!typed.empty() && typed.back() == ' ') typed.pop_back();
      while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
      if (typed.find(' ') != std::string::npos || !TemplateNameSafe(typed.c_str())) {
        MessageShow("kncurv2");
        continue;
      }
      record = 0;
      if (store == 1) {
        CurveStoreRecorded(curve, 7, record);
        if (record > 0) kit.elements.push_back(record);
      }
      CurveLengthMeasure(curve, 7, length);
      name = typed.empty() ? (side == 2 ? "tmpcrvb" : "tmpcrvf") : typed;
      CurveTemplateKeep(name, curve);
      return;
    }
  }
}

}  // namespace drafting
