// The easy-order marks over the pattern.
#include "easyorder/points/easy_grade_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/segment_batch.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_templates.h"
#include "easyorder/easy_grade_text.h"
#include "store/environment/drawing_attributes.h"

namespace easyorder {

namespace {

// Draws and erases the easy-order marks through the painter that gPainter points to, the display
// unless EasyGradePainterSet swaps it. EasyGradePointMarkDraw chooses the groups of points by
// mode; each group takes positions and numbers from the shared grading state and works out colour,
// pen and label place. Erasing draws the same marks again in kColourErase, so it covers the old
// ones only while points, numbers and view scale are as they were. The overlay callback draws the
// template elements before the marks, so the marks end up on top.
constexpr float kLabelSizeFactor = 10.0f;  // label height in pixels of view window 1
constexpr float kLabelOffset = 1.2f;       // labels sit 1.2 r up and to the side
// One coordinate is enough to count as moved: a shift of 0.0005 in x and 0.002 in y passes through
// y alone.
constexpr float kMovedLimit = 0.001f;
constexpr int16_t kPlacementCorner = 1;
constexpr int16_t kPlacementCentre = 2;
constexpr int16_t kFrameStyle = 1;
constexpr int16_t kDrawModeDraw = 0;  // DrawModeSet

// The display as the painter: the current drawing colour and pen kind.
class DisplayPainter : public EasyGradePainter {
 public:
  // Leaves colour and pen set in the shared drawing attributes; EasyGradePointMarkDraw saves them
  // before the first mark and puts them back after the last.
  void Mark(geometry::PointF at, int16_t colour, int16_t pen) override {
    store::DrawAttrs& a = store::DrawAttrsCurrent();
    a.colour = colour;
    a.penKind = pen;
    display::PointMarkDraw(at);
  }
  // The size r stays unused here because the display scales by kLabelSizeFactor itself; another
  // painter receives r.
  void Label(geometry::PointF at, const std::string& text, int16_t colour, int16_t placement,
             float) override {
    // In view window 1, about ten pixels high, drawn whatever the text
    // display mode.
    // A letter is no segment: a drawing kept as segments cannot hold it.
    display::SegmentRecordingSpoil();
    display::ViewLabelDraw(display::ViewWindowOfCurrentSlot(), at.x, at.y, placement, placement,
                           kLabelSizeFactor, text.c_str(), static_cast<int16_t>(text.size()),
                           colour);
  }
  void Frame(const EasyGradeBox& box, int16_t colour) override {
    const geometry::PointF corners[2] = {{box.x1, box.y1}, {box.x2, box.y2}};
    display::BoxFrameDraw(corners, colour);
  }
};

DisplayPainter gDisplay;
// Not null at any time: it starts at gDisplay and EasyGradePainterSet turns nullptr into gDisplay,
// so the drawing code calls it without a check.
EasyGradePainter* gPainter = &gDisplay;

// The sign is ignored, so main and sub points both qualify; kAuxBase itself is outside the range
// and kAuxLast inside.
bool Auxiliary(int16_t number) {
  const int n = std::abs(number);
  return n > kAuxBase && n <= kAuxLast;
}

// dx is the full sideways shift, while the height is fixed at 1.2 r: with r = 2, dx = 2.4 and p at
// (10, 5) the label is centred on (12.4, 7.4).
void LabelAt(geometry::PointF p, float dx, int16_t number, int16_t colour, float r) {
  gPainter->Label({p.x + dx, p.y + kLabelOffset * r}, EasyGradeLabelText(number), colour,
                  kPlacementCentre, r);
}

void TemplatePoints(int16_t point, int16_t draw, float r) {
  if (EasyGradeStateGet().markDisplay == 0) return;
  const int count = static_cast<int>(EasyGradeStateGet().templatePoints.size());
  // With 5 points, point 0 runs 1 to 5 and point 3 runs 3 to 3; point 8 would run 8 to 5, so
  // nothing is drawn.
  const int first = point != 0 ? point : 1, last = point != 0 ? std::min<int>(point, count) : count;
  for (int i = first; i <= last; ++i) {
    const EasyGradePoint& p = EasyGradeStateGet().templatePoints[static_cast<size_t>(i - 1)];
    const int piece = p.piece;
    // A template point is drawn only while its piece, a 1-based index into templateShown, is in
    // that list and switched on.
    if (piece < 1 || static_cast<size_t>(piece) > EasyGradeStateGet().templateShown.size() ||
        EasyGradeStateGet().templateShown[static_cast<size_t>(piece - 1)] == 0)
      continue;
    const int16_t colour = draw != 0 ? kColourTemplatePoint : kColourErase;
    gPainter->Mark({p.x, p.y}, colour, kPenCross);
    if (p.number != 0) LabelAt({p.x, p.y}, kLabelOffset * r, p.number, colour, r);
  }
}

void CurrentPoints(int16_t point, int16_t draw, float r) {
  const int count = AllCount();
  const int first = point != 0 ? point : 1, last = point != 0 ? std::min<int>(point, count) : count;
  for (int i = first; i <= last; ++i) {
    const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(i - 1)];
    int16_t colour = kColourUnnumbered, pen = kPenCross;
    // The sign carries the kind: positive is a sub point, negative a main point, and 0 has no
    // number and so gets no label below.
    if (p.number > 0) {
      colour = kColourSub;
      pen = kPenSub;
    } else if (p.number < 0) {
      colour = kColourMain;
    }
    // Overrides the colour only; the pen still follows the sign.
    if (Auxiliary(p.number)) colour = kColourAuxiliary;
    if (draw == 0) colour = kColourErase;
    // The highlight recolours the mark alone; the label keeps the colour chosen above.
    const int16_t markColour = i == EasyGradeStateGet().highlighted ? kColourHighlight : colour;
    gPainter->Mark({p.x, p.y}, markColour, pen);
    if (p.number != 0) LabelAt({p.x, p.y}, kLabelOffset * r, p.number, colour, r);
  }
}

// Compares each point as drawn with the same slot in working. In mode kMarksMoved, point is a
// number and not an index, so several points may match, main and sub alike.
void MovedPoints(int16_t mode, int16_t point, int16_t draw, float r) {
  if (EasyGradeStateGet().active <= 1) return;
  const int count = std::min(AllCount(), static_cast<int>(EasyGradeStateGet().working.size()));
  for (int i = 1; i <= count; ++i) {
    const EasyGradePoint& b = EasyGradeStateGet().points[static_cast<size_t>(i - 1)];
    const EasyGradePoint& w = EasyGradeStateGet().working[static_cast<size_t>(i - 1)];
    if (b.number == 0) continue;
    if (mode == kMarksMoved && std::abs(b.number) != std::abs(point)) continue;
    const float dx = w.x - b.x, dy = w.y - b.y;
    const bool moved = std::fabs(dx) > kMovedLimit || std::fabs(dy) > kMovedLimit;
    int16_t colour = kColourHighlight;
    // Auxiliary points are drawn even when they stayed in place; others need a real shift.
    if (Auxiliary(b.number)) {
      colour = kColourAuxiliary;
    } else if (!moved) {
      continue;
    }
    if (draw == 0) colour = kColourErase;
    gPainter->Mark({w.x, w.y}, colour, kPenCross);
    const float side = mode == kMarksMoved ? -kLabelOffset * r : kLabelOffset * r;
    LabelAt({w.x, w.y}, side, b.number, colour, r);
    // The shift is written as dx/dy from the drawn position, so an auxiliary point that did not
    // move shows its number only.
    if (moved)
      gPainter->Label({w.x + r, w.y}, EasyGradeNumberText(dx) + "/" + EasyGradeNumberText(dy),
                      colour, kPlacementCorner, r);
  }
}

}  // namespace

// The minus stands for a mirror number, not for a negative stored one. Widening to int before abs
// keeps even -32768 in range.
std::string EasyGradeLabelText(int16_t stored) {
  const int n = std::abs(static_cast<int>(stored));
  if (n >= kMirrorH) return "-" + std::to_string(EasyGradeShownNumber(stored));
  return std::to_string(n);
}

float EasyGradeLabelSize() {
  // The scale starts at 1, so r would be 10 if the call left it untouched; a scale of 0.2 gives 2.
  float box[4] = {}, scale = 1.0f;
  display::ViewBoxAccess(display::kBoxScale, 1, box, &scale);
  return kLabelSizeFactor * scale;
}

int16_t EasyGradePointMarkDraw(int16_t mode, int16_t point, int16_t draw) {
  if (EasyGradeStateGet().active == 0) return 0;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // A copy by value, because attrs refers to the live attributes that the marks overwrite.
  const store::DrawAttrs saved = attrs;
  const float r = EasyGradeLabelSize();
  // Drawn, not inverted: a mark drawn again in another colour replaces
  // the one before it.
  const int16_t drawMode = display::DrawModeGet();
  display::DrawModeSet(kDrawModeDraw);
  if (mode == kMarksAll || mode == kMarksTemplate) TemplatePoints(point, draw, r);
  if (mode == kMarksAll || mode == kMarksCurrent) CurrentPoints(point, draw, r);
  if (mode == kMarksAll || mode == kMarksMoved) MovedPoints(mode, point, draw, r);
  if (mode == kMarksAll) {
    attrs.lineStyle = kFrameStyle;
    for (const EasyGradePiece& p : EasyGradeStateGet().pieces)
      gPainter->Frame(p.frame, draw != 0 ? kColourMain : kColourErase);
  }
  attrs.colour = saved.colour;
  attrs.penKind = saved.penKind;
  attrs.lineStyle = saved.lineStyle;
  display::DrawModeSet(drawMode);
  return 0;
}

int16_t EasyGradeTemplateDraw(int16_t piece) {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.active == 0 || s.templatePieces.empty() || s.markDisplay == 0) return 0;
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  const int16_t colour = a.colour;
  display::DrawModeSet(kDrawModeDraw);
  for (size_t t = 0; t < s.templateRanges.size(); ++t) {
    const bool shown = t < s.templateShown.size() && s.templateShown[t] != 0;
    // Piece 0 passes over hidden templates; a given piece is drawn whether shown or not. Since t
    // counts from 0, piece 3 matches at t = 2.
    if (piece == 0 ? !shown : static_cast<size_t>(piece) != t + 1) continue;
    a.colour = piece == 0 ? kColourTemplateAll : kColourSub;
    // Texts and marks of a template carry no outline worth drawing here.
    for (TemplateOutline& e : EasyGradeTemplateOutlines(static_cast<int16_t>(t + 1)))
      display::ElementDraw(e.kind, e.rec.data(), e.counts.data());
  }
  a.colour = colour;
  return 0;
}

// The painter is not owned: it must outlive its use here, or be replaced with nullptr first.
void EasyGradePainterSet(EasyGradePainter* painter) {
  gPainter = painter != nullptr ? painter : &gDisplay;
}

// The callback captures nothing and reads the state at each redraw, so later changes need no new
// registration; switching off hands over an empty function.
void EasyGradeOverlayRegister(bool on) {
  display::EasyOrderOverlayServicesSet(
      display::EasyOrderOverlayServices{on ? std::function<void()>([] {
        EasyGradeTemplateDraw(0);
        EasyGradePointMarkDraw(kMarksAll, 0, 1);
      })
                                           : std::function<void()>()});
}

}  // namespace easyorder
