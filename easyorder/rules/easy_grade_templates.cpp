// Template pieces carried onto the current pattern.
#include "easyorder/rules/easy_grade_templates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/views/view.h"
#include "easyorder/easy_grade_commands.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/run/graded_records.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr int16_t kHeapSlot = 12;
constexpr int16_t kInputModeBox = 0;
constexpr int16_t kInputModePoint = 1;
constexpr int16_t kRedrawAll = 1;
constexpr float kNarrow = 0.01f;
constexpr int kArcSteps = 16;
constexpr int kTextCounts = 5;

struct Box {
  // The corners start inverted, so the first Add sets both of them. Empty can test x alone because
  // Add widens both axes at once.
  float x1 = 1e30f, y1 = 1e30f, x2 = -1e30f, y2 = -1e30f;
  bool Empty() const { return x1 > x2; }
  void Add(PointF p) {
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
};

// A template element's geometry as the graded value keeps it.
struct Geometry {
  // The kind as the element store counts it. Read and Write translate to and from the graded
  // value's own numbering.
  int16_t kind = 0;  // element kind
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats, 0.0f);
  std::vector<int16_t> counts = std::vector<int16_t>(store::kElementAuxShorts, 0);
};

// Text has its own graded kind; other kinds are the element kind plus kGradedKindOffset, taken off
// here and put back by Write. The geometry returned is a separate copy, so changes reach the
// template only through Write.
Geometry Read(EasyGradeState::TemplateElement& t) {
  Geometry g;
  int16_t kind = 0;
  grading::GradedValueRecordIo(grading::kGradedRead, t.value, kind, g.rec.data(), g.counts.data());
  g.kind = kind == grading::kGradedTextKind
               ? static_cast<int16_t>(store::kKindText)
               : static_cast<int16_t>(kind - grading::kGradedKindOffset);
  return g;
}

void Write(EasyGradeState::TemplateElement& t, Geometry& g) {
  int16_t kind = g.kind == store::kKindText
                     ? grading::kGradedTextKind
                     : static_cast<int16_t>(g.kind + grading::kGradedKindOffset);
  grading::GradedValueRecordIo(grading::kGradedRewrite, t.value, kind, g.rec.data(),
                               g.counts.data());
}

// The points of an element that boxes and moves take: lines and notch
// marks 2, composite marks 4, curves their through-points, texts 1.
int PointCount(const Geometry& g) {
  switch (g.kind) {
    case store::kKindLine:
    case store::kKindNotchMark: return 2;
    case store::kKindCompositeMark: return 4;
    // The through-point count comes from the stored record, so it is held between 0 and a fixed
    // cap before it drives any loop over rec. A negative count gives no points.
    case store::kKindCurve: return std::clamp<int>(g.counts[0], 0, store::kCurveMaxPoints * 17);
    case store::kKindText: return 1;
    default: return 0;
  }
}

// An arc's record holds centre, radius and two angles in degrees, so its box is taken from 17
// points sampled along it. An end angle below the start is raised by whole turns first: 350 to 10
// becomes 350 to 370, in steps of 1.25 degrees. Other kinds add their points, and a kind with none
// leaves the box as it was.
void Extend(Box& box, const Geometry& g) {
  if (g.kind == store::kKindArc) {
    const double cx = g.rec[0], cy = g.rec[1], r = g.rec[2];
    double a0 = g.rec[3], a1 = g.rec[4];
    while (a1 < a0) a1 += 360.0;
    for (int k = 0; k <= kArcSteps; ++k) {
      const double a = (a0 + (a1 - a0) * k / kArcSteps) * 3.14159265358979 / 180.0;
      box.Add({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return;
  }
  for (int k = 0; k < PointCount(g); ++k) box.Add({g.rec[2 * k], g.rec[2 * k + 1]});
}

// The x and y of p from box b to box a, each scaled on its own; a side of b
// narrower than 0.01 is only shifted.
PointF Map(PointF p, const Box& from, const Box& to) {
  // With from spanning x 0 to 10 and to spanning 20 to 40, x = 5 gives 20 + 5 * 20 / 10 = 30. The
  // narrow case also keeps a vertical or horizontal line, whose box has no width or height, from
  // dividing by zero.
  const float w = from.x2 - from.x1, h = from.y2 - from.y1;
  const float x =
      w < kNarrow ? p.x - from.x1 + to.x1 : to.x1 + (p.x - from.x1) * (to.x2 - to.x1) / w;
  const float y =
      h < kNarrow ? p.y - from.y1 + to.y1 : to.y1 + (p.y - from.y1) * (to.y2 - to.y1) / h;
  return {x, y};
}

// An arc has one radius and cannot take two factors, so the ratio of the widths is used. If the
// width doubles and the height triples, the radius doubles while the centre still moves by both
// factors.
float Scale(const Box& from, const Box& to) {
  const float w = from.x2 - from.x1;
  return w < kNarrow ? 1.0f : (to.x2 - to.x1) / w;
}

// Replaces each point of g by what f returns for it. For an arc this is the centre; the radius and
// angles stay, so a caller whose f scales must change the radius itself.
template <class F>
void PointsEach(Geometry& g, F f) {
  if (g.kind == store::kKindArc) {
    PointF c = f(PointF{g.rec[0], g.rec[1]});
    g.rec[0] = c.x;
    g.rec[1] = c.y;
    return;
  }
  for (int k = 0; k < PointCount(g); ++k) {
    const PointF p = f(PointF{g.rec[2 * k], g.rec[2 * k + 1]});
    g.rec[2 * k] = p.x;
    g.rec[2 * k + 1] = p.y;
  }
}

void AllRedraw() { display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f); }

// The element-table box of a current piece: lines and marks by their first
// two points, arcs and curves by their extent, texts by their first point.
Box PieceBox(int16_t piece) {
  Box box;
  store::ElementScratchBuffers sc;
  // Links tie elements to pieces by piece number. An element that cannot be read is passed over,
  // and a piece without usable elements gives an empty box, which EasyGradeTemplateFit refuses.
  for (const EasyGradeLink& link : EasyGradeStateGet().links) {
    if (link.piece != piece) continue;
    int16_t kind = 0;
    if (store::ElementGet(1, link.element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0)
      continue;
    switch (kind) {
      case store::kKindLine:
      case store::kKindNotchMark:
      case store::kKindCompositeMark:
        box.Add({sc.rec[0], sc.rec[1]});
        box.Add({sc.rec[2], sc.rec[3]});
        break;
      case store::kKindArc:
      case store::kKindCurve:
        // The record of an arc starts with its centre and radius, not two points, so the stored
        // extent is used instead.
        box.Add({sc.extent[0], sc.extent[1]});
        box.Add({sc.extent[2], sc.extent[3]});
        break;
      case store::kKindText: box.Add({sc.rec[0], sc.rec[1]}); break;
      default: break;
    }
  }
  return box;
}

// The two corners of a box step; false unless two came.
bool TwoPoints(const char* prompt, PointF out[2]) {
  // The input mode is set before the prompt, since the pick that follows is to be a box.
  store::Input().InputModeSet(kInputModeBox);
  const std::vector<store::ValueHandle> items =
      store::ValueListHandles(store::Input().Point(prompt, 2));
  if (items.size() != 2) return false;
  return geometry::ValuePointGet(items[0], out[0]) && geometry::ValuePointGet(items[1], out[1]);
}

std::string Name(const EasyGradePiece& p) {
  // The length is bounded by the array, so a name that fills it without a terminating zero is read
  // correctly.
  return std::string(p.name, strnlen(p.name, sizeof p.name));
}

// Boxes a piece for template t and fits t onto it. 0, 1 stopped.
int16_t BoxAndFit(int16_t command, int16_t t, const std::string& prompt) {
  EasyGradeState& s = EasyGradeStateGet();
  PointF corners[2];
  if (!TwoPoints(prompt.c_str(), corners)) return 1;
  const store::ValueHandle list = store::Input().BoxPick(
      store::kBoxInside, geometry::PointValueMake(corners[0].x, corners[0].y),
      geometry::PointValueMake(corners[1].x, corners[1].y));
  // An empty pick stops here, before the side lists or the piece table are touched.
  if (store::ValueCount(list) == 0) return 1;
  EasyGradeSideListsAppend(list, store::kInfoOwner);
  // The corners may be given in any order; the box keeps the smaller values in x1, y1. Corners (8,
  // 2) and (3, 9) give 3, 2, 8, 9.
  const EasyGradeBox box{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                         std::max(corners[0].x, corners[1].x),
                         std::max(corners[0].y, corners[1].y)};
  int16_t found = 0;
  // Command 6 checks the new box against areas, other commands against pieces. Any overlap found,
  // or a full piece table, stops the step before a piece is added.
  EasyGradeAreaOverlapCheck(command == 6 ? kOverlapAreas : kOverlapPieces, box, &found);
  if (found != 0 || static_cast<int>(s.pieces.size()) >= kPiecesMax) return 1;
  EasyGradePiece piece;
  std::memcpy(piece.name, s.templatePieces[static_cast<size_t>(t - 1)].name, sizeof piece.name);
  piece.pick = piece.frame = box;
  s.pieces.push_back(piece);
  // Piece numbers count from 1, so the number of the piece just added equals the new size of the
  // table. The elements below are registered under it, which is why the piece is added first.
  const int16_t number = static_cast<int16_t>(s.pieces.size());
  store::ElementScratchBuffers sc;
  for (const store::ValueHandle& e : store::ValueListHandles(list)) {
    EasyGradePointArgs a;
    a.handle = e;
    a.piece = number;
    if (EasyGradePointRegister(a, sc) != 0) return 1;
  }
  // The fit comes after the elements are registered, because it measures the piece through its
  // links.
  EasyGradeTemplateFit(number, t);
  return 0;
}

}  // namespace

std::vector<TemplateOutline> EasyGradeTemplateOutlines(int16_t tmpl) {
  EasyGradeState& s = EasyGradeStateGet();
  std::vector<TemplateOutline> out;
  // Template numbers count from 1; one out of range gives an empty list.
  if (tmpl < 1 || static_cast<size_t>(tmpl) > s.templateRanges.size()) return out;
  const EasyGradeState::TemplateRange& range = s.templateRanges[static_cast<size_t>(tmpl - 1)];
  const size_t first = static_cast<size_t>(std::max<int16_t>(range.first, 1) - 1);
  // One past the last element, cut to the table. With first 3 and count 4 the loop takes indices 2
  // to 5, or 2 to 4 when the table holds five elements.
  const size_t last = std::min(first + static_cast<size_t>(std::max<int16_t>(range.count, 0)),
                               s.templateElements.size());
  for (size_t i = first; i < last; ++i) {
    Geometry g = Read(s.templateElements[i]);
    if (g.kind != store::kKindLine && g.kind != store::kKindArc && g.kind != store::kKindCurve)
      continue;
    // Read filled these vectors for this pass alone, so they can be moved out instead of copied.
    out.push_back({g.kind, std::move(g.rec), std::move(g.counts)});
  }
  return out;
}

// Stretches template tmpl onto the box of piece and stores the result in the template itself, so a
// later fit or outline starts from the fitted shape. Both numbers count from 1, and piece must be
// one in s.pieces. The returns of 1 come before anything is changed.
int16_t EasyGradeTemplateFit(int16_t piece, int16_t tmpl) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.links.empty() || tmpl < 1 || static_cast<size_t>(tmpl) > s.templateRanges.size()) return 1;
  const Box to = PieceBox(piece);
  const EasyGradeState::TemplateRange& range = s.templateRanges[static_cast<size_t>(tmpl - 1)];
  if (range.first < 1 || range.count < 1 || to.Empty()) return 1;
  const size_t first = static_cast<size_t>(range.first - 1);
  const size_t last = std::min(first + static_cast<size_t>(range.count), s.templateElements.size());
  Box from;
  std::vector<Geometry> geometry;
  // The first pass only reads and measures. The box must cover the whole template before any
  // element moves, since each one is mapped from that same box.
  for (size_t i = first; i < last; ++i) {
    geometry.push_back(Read(s.templateElements[i]));
    Extend(from, geometry.back());
  }
  // Also catches a range that starts beyond the element table: the loop above then reads nothing
  // and the box stays empty.
  if (from.Empty()) return 1;
  const float scale = Scale(from, to);
  for (size_t i = first; i < last; ++i) {
    Geometry& g = geometry[i - first];
    PointsEach(g, [&](PointF p) { return Map(p, from, to); });
    // PointsEach moved only the centre, so the radius is scaled here.
    if (g.kind == store::kKindArc) g.rec[2] *= scale;
    Write(s.templateElements[i], g);
  }
  s.templateShown[static_cast<size_t>(tmpl - 1)] = 1;
  // The template's points go through the same map as its elements, which keeps them in place on
  // the fitted outline. The numbering below relies on these new positions.
  for (EasyGradePoint& p : s.templatePoints) {
    if (p.piece != tmpl) continue;
    const PointF m = Map({p.x, p.y}, from, to);
    p.x = m.x;
    p.y = m.y;
  }
  s.templatePieces[static_cast<size_t>(tmpl - 1)].frame =
      s.pieces[static_cast<size_t>(piece - 1)].frame;
  AllRedraw();
  if (s.autoNumbering != 1) return 0;
  for (const EasyGradePoint& p : s.templatePoints) {
    if (p.piece != tmpl || p.number == 0) continue;
    EasyGradePointArgs a;
    a.points[0] = {p.x, p.y};
    // The lookup fills a with the point found near the template point. One that already has a
    // number, or belongs to another piece, is left alone.
    if (EasyGradePointSet(kPointNear, a) != 0 || a.number[0] != 0 || a.piece != piece) continue;
    // The same a is passed on, so the number goes to the point the lookup has just found.
    a.number[0] = p.number;
    EasyGradePointSet(kPointNumberSet, a);
  }
  AllRedraw();
  return 0;
}

int16_t EasyGradeTemplatesFit(int16_t command) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.templatePieces.empty()) {
    EasyGradeMessageBox("egpnoset5", 1, 3, ui::MB_OKCANCEL);
    return 1;
  }
  // Paired with the restore at the end; the loops below leave by break, not return, so that it is
  // reached.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  int16_t status = 0;
  if (command == 6) {
    EasyGradeTemplatePickStart();
    for (;;) {
      s.markDisplay = 1;
      int16_t chosen = 0;
      // A non-zero pick ends the choosing with status still 0; only a failed box step sets it to
      // 1.
      const int16_t picked = EasyGradeTemplatePick(&chosen);
      if (picked != 0) break;
      if (BoxAndFit(command, chosen, EasyGradeLine("egpnoset6", 1)) != 0) {
        status = 1;
        break;
      }
    }
  } else {
    // Other commands take the templates in table order and put each one's name in the prompt, so
    // the user knows which piece to box.
    for (int16_t t = 1; t <= static_cast<int16_t>(s.templatePieces.size()); ++t) {
      const std::string prompt =
          Name(s.templatePieces[static_cast<size_t>(t - 1)]) + " " + EasyGradeLine("egpnoset11", 1);
      if (BoxAndFit(command, t, prompt) != 0) {
        status = 1;
        break;
      }
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  return status;
}

int16_t EasyGradeTemplatesLayOut() {
  EasyGradeState& s = EasyGradeStateGet();
  // Set before attrs is read below, so the elements laid out take the file's base size. A value
  // outside 1 to 100 leaves the current size.
  if (s.fileBaseSize >= 1 && s.fileBaseSize <= 100) store::DrawAttrsCurrent().size = s.fileBaseSize;
  if (s.templatePieces.empty()) {
    EasyGradeMessageBox("egpnoset5", 1, 3, ui::MB_OK);
    return 1;
  }
  store::Input().InputModeSet(kInputModePoint);
  PointF origin;
  const std::vector<store::ValueHandle> given =
      store::ValueListHandles(store::Input().Point(EasyGradeLine("eglaydsp1", 1).c_str(), 1));
  if (given.empty() || !geometry::ValuePointGet(given[0], origin)) return 1;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  int16_t status = 0;
  store::ElementScratchBuffers sc;
  for (size_t t = 0; t < s.templatePieces.size() && status == 0; ++t) {
    const EasyGradeState::TemplateRange& range = s.templateRanges[t];
    // Templates of one rule file share an origin and keep their places relative to each other.
    // When the file changes, the origin moves right by the width of the previous source box: from
    // x = 100 past a source 30 wide, it becomes 130.
    if (t > 0 && range.ruleFile != s.templateRanges[t - 1].ruleFile)
      origin.x += s.templateRanges[t - 1].source.x2 - s.templateRanges[t - 1].source.x1;
    // The shift that brings the source box's x1, y1 corner to the origin. With origin x 130 and
    // source x1 5, dx is 125.
    const float dx = origin.x - range.source.x1, dy = origin.y - range.source.y1;
    // A copy, so shifting its boxes leaves the template's own piece where it was.
    EasyGradePiece piece = s.templatePieces[t];
    for (EasyGradeBox* b : {&piece.pick, &piece.frame})
      *b = {b->x1 + dx, b->y1 + dy, b->x2 + dx, b->y2 + dy};
    if (static_cast<int>(s.pieces.size()) >= kPiecesMax) break;
    s.pieces.push_back(piece);
    const int16_t number = static_cast<int16_t>(s.pieces.size());
    const size_t first = static_cast<size_t>(std::max<int16_t>(range.first, 1) - 1);
    const size_t last = std::min(first + static_cast<size_t>(std::max<int16_t>(range.count, 0)),
                                 s.templateElements.size());
    for (size_t i = first; i < last; ++i) {
      Geometry g = Read(s.templateElements[i]);
      // A plain shift, so an arc's radius needs no change. g is not written back, and the template
      // keeps its geometry.
      PointsEach(g, [&](PointF p) { return PointF{p.x + dx, p.y + dy}; });
      int16_t attrBlock[store::kAttrCount] = {attrs.size,      attrs.colour, attrs.penKind,
                                              attrs.lineStyle, attrs.width,  attrs.group};
      // A text's placement: its first point, then its counts and its text.
      std::vector<int16_t> aux(g.counts);
      if (g.kind == store::kKindText) aux.resize(std::max<size_t>(aux.size(), kTextCounts));
      int16_t element = 0;
      // Both a non-zero return and an element number of 0 count as failure. The break leaves this
      // loop only; status then ends the outer one.
      if (store::ElementStore(1, g.kind, attrBlock, g.rec.data(), aux.data(), &element) != 0 ||
          element == 0) {
        status = 1;
        break;
      }
      EasyGradePointArgs a;
      a.handle = geometry::ElementRefValueMake(1, 0, element, 0, 0);
      a.piece = number;
      if (EasyGradePointRegister(a, sc) != 0) {
        status = 1;
        break;
      }
    }
    for (const EasyGradePoint& p : s.templatePoints) {
      // t counts from 0 here while the points hold template numbers from 1. A point with number 0
      // has no number to carry over.
      if (p.piece != static_cast<int16_t>(t + 1) || p.number == 0) continue;
      EasyGradePointArgs a;
      // The same shift as the elements, so the number lands on the nearest point of the copy just
      // laid out.
      a.points[0] = {p.x + dx, p.y + dy};
      a.number[0] = p.number;
      EasyGradePointSet(kPointNumberNearest, a);
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  AllRedraw();
  return status;
}

}  // namespace easyorder
