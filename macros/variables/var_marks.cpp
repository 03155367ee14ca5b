// Drawing, erasing and placing the variable marks.
#include "macros/variables/var_marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/input/input_state.h"
#include "display/draw/screen_palette.h"
#include "display/draw/text_element.h"
#include "display/views/size_visible_modes.h"
#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_params.h"
#include "macros/variables/var_tables.h"
#include "platform/ui/gdi.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"

namespace macros {

namespace {

constexpr float kDegenerate = 0.0001f;
constexpr double kPi = 3.14159265358979323846;

// Gives the point at distance d from a on the way to b. A negative d lands on the far side of a,
// which the extension lines use to overshoot. When the points coincide there is no direction and a
// itself comes back.
PointF Along(PointF a, PointF b, float d) {
  const double len = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
  if (len < 1e-12) return a;
  return PointF{static_cast<float>(a.x + (b.x - a.x) * d / len),
                static_cast<float>(a.y + (b.y - a.y) * d / len)};
}

// The foot of p on the line through a with direction (dx, dy).
PointF Foot(PointF p, PointF a, double dx, double dy) {
  // The direction need not have unit length, since t is divided by its squared length, but it must
  // not be zero.
  const double len2 = dx * dx + dy * dy;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  return PointF{static_cast<float>(a.x + t * dx), static_cast<float>(a.y + t * dy)};
}

// Two strokes of length s at t, opening towards b.
void Arrow(PointF t, PointF b, float s, std::vector<PointF>& out) {
  const double a = std::atan2(static_cast<double>(b.y) - t.y, static_cast<double>(b.x) - t.x);
  // Each stroke adds its own pair of points, 22.5 degrees to either side of the line towards b, so
  // the list keeps its two points per segment.
  for (double turn : {kPi / 8, -kPi / 8}) {
    out.push_back(t);
    out.push_back(PointF{static_cast<float>(t.x + s * std::cos(a + turn)),
                         static_cast<float>(t.y + s * std::sin(a + turn))});
  }
}

std::string ValueText(float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // 12.500 has become 12.5 by now and stays so, while 3.000 has become "3." and loses the point
  // here. Zeros before the point survive because the loop stops at it: 10.000 gives 10.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool Drawable(int list, int index, bool force) {
  const VarRecord r = VarGet(list, index);
  if (r.kind < store::kVarLength || r.kind > store::kVarVertical) return false;
  // Forcing skips only these display settings; the kind, link and size checks still apply.
  if (!force) {
    if (VarSettings().kindShown[r.kind - 1] != 1 || r.markState != 1) return false;
  }
  const int16_t* entries = VarState().links[list - 1][index - 1];
  for (int k = 0; k < kVarLinks; ++k) {
    if (r.links[k] == 0) continue;
    // Each link in use must sit in the first five places and have a nonzero entry; one that fails
    // leaves the whole record without a mark.
    if (k >= 5 || entries[k] == 0) return false;
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(entries[k], &kind, &size, &master) != 0) return false;
    // An element of the current size passes without asking the view. For other sizes, a single
    // hidden element is enough to drop the mark.
    if (size != store::DrawAttrsCurrent().size &&
        display::ViewSizeVisible(display::kSizeShownInView, 0, size) == 0)
      return false;
  }
  return true;
}

}  // namespace

float VarMarkTextAngle(PointF p1, PointF p2) {
  double a =
      std::atan2(static_cast<double>(p2.y) - p1.y, static_cast<double>(p2.x) - p1.x) * 180.0 / kPi;
  // atan2 answers from -180 to 180, and the shift lets one range test catch upside-down text. A
  // line straight down gives -90, then 270, then 90, the same as a line straight up.
  if (a < 0) a += 360.0;
  if (a >= 100.0 && a <= 280.0) a -= 180.0;
  return static_cast<float>(a);
}

VarMarkText VarMarkTextMake(int16_t kind, PointF p1, PointF p2, float h, const std::string& text) {
  VarMarkText t;
  const bool left = kind == store::kVarLength;
  const PointF at = left ? p1 : PointF{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  const float angle = VarMarkTextAngle(p1, p2);
  const double off = (angle + 90.0) * kPi / 180.0;
  t.floats[0] = static_cast<float>(at.x + 0.1 * h * std::cos(off));
  t.floats[1] = static_cast<float>(at.y + 0.1 * h * std::sin(off));
  t.floats[2] = t.floats[3] = t.floats[4] = t.floats[5] = h;
  t.floats[7] = angle;
  const int16_t length =
      static_cast<int16_t>(std::min<size_t>(text.size(), display::kTextExpandedMax));
  // direction, face-name length, alignments (left or centred, on the base
  // line), the text's length, then the text padded to an even length.
  t.shorts = {0, 0, static_cast<int16_t>(left ? 1 : 2), 1, length};
  // Two characters share one short and an odd length is rounded up: 5 characters take 3 shorts
  // after the five header values, 8 in all, with the spare byte left zero.
  t.shorts.resize(t.shorts.size() + static_cast<size_t>((length + 1) / 2), 0);
  std::memcpy(t.shorts.data() + 5, text.data(), static_cast<size_t>(length));
  return t;
}

bool VarMarkFigureMake(int list, int index, float h, int textLength, VarMarkFigure& f) {
  f = VarMarkFigure{};
  const VarRecord r = VarGet(list, index);
  VarMeasured m;
  if (VarMeasure(r.kind, VarState().links[list - 1][index - 1], r.choices, m) != 0) return false;
  if (r.kind == store::kVarLength) {
    const PointF a = m.anchor;
    // A length mark is a leader of 3 h from the anchor, then a horizontal line of one h per
    // character. With h = 2 and the text 12.5 these are 6 and 8 units long.
    const PointF q = Along(a, m.toward, 3 * h);
    const PointF end{q.x + textLength * h, q.y};
    f.segments = {a, q, q, end};
    Arrow(a, q, 0.8f * h, f.segments);
    f.textAt = q;
    f.textTo = end;
    f.angle = 0.0f;
    f.centred = false;
    return true;
  }
  const PointF p1 = m.first[0], p2 = m.first[1];
  double dx = 0, dy = 0;
  if (r.kind == store::kVarDistance) {
    dx = p2.x - p1.x;
    dy = p2.y - p1.y;
  } else if (r.kind == store::kVarHorizontal) {
    dx = 1;
  } else {
    dy = 1;
  }
  // Tested for all three remaining kinds; for a distance it also keeps a zero direction out of
  // Foot.
  if (std::hypot(static_cast<double>(p2.x) - p1.x, static_cast<double>(p2.y) - p1.y) < kDegenerate)
    return false;
  // The dimension line passes through this point and ends at the feet of the two measured points.
  // A horizontal one with points (0, 0) and (30, 10) and base (5, 20) runs from (0, 20) to (30,
  // 20).
  const PointF base = Along(m.anchor, m.toward, 2 * h);
  const PointF d1 = Foot(p1, base, dx, dy), d2 = Foot(p2, base, dx, dy);
  f.segments = {d1, d2};
  // Each extension line starts 0.3 h off its measured point and ends 0.5 h beyond the dimension
  // line. With h = 10, p1 (0, 0) and d1 (0, 20), it runs from (0, 3) to (0, 25).
  f.segments.push_back(Along(p1, d1, 0.3f * h));
  f.segments.push_back(Along(d1, p1, -0.5f * h));
  f.segments.push_back(Along(p2, d2, 0.3f * h));
  f.segments.push_back(Along(d2, p2, -0.5f * h));
  Arrow(d1, d2, 0.8f * h, f.segments);
  Arrow(d2, d1, 0.8f * h, f.segments);
  f.textAt = PointF{(d1.x + d2.x) / 2, (d1.y + d2.y) / 2};
  f.textFrom = d1;
  f.textTo = d2;
  f.angle = VarMarkTextAngle(d1, d2);
  f.centred = true;
  return true;
}

int16_t VarMarkDraw(int16_t force, int16_t list, int16_t record, int16_t colour) {
  if (force == 0 && VarSettings().markDisplay != kVarMarksShown) return 2;
  const VarListControl c = VarControl();
  if (list < 1 || list > kVarLists) return 2;
  const float pixel = static_cast<float>(display::ViewTransformCurrent().scale);
  // The size is worked out afresh from the current view and settings on each call, and no drawn
  // figure is kept. An erase therefore retraces a mark only while view, text size, value and
  // geometry are as they were when it was drawn.
  const float h = VarSettings().textSize * pixel * display::ScreenMetricsCurrent().interfaceScale;
  int16_t result = 2;
  const int first = record == 0 ? 1 : record;
  const int last = record == 0 ? c.count[list - 1] : record;
  for (int i = first; i <= last && i <= c.count[list - 1]; ++i) {
    if (!Drawable(list, i, force == 1)) continue;
    const VarRecord r = VarGet(list, i);
    const std::string text = ValueText(VarState().values[list - 1][i - 1]);
    VarMarkFigure f;
    if (!VarMarkFigureMake(list, i, h, static_cast<int>(text.size()), f)) continue;
    int16_t pen = 0;
    if (colour == kVarMarkKindColour) {
      // The lowest byte is passed first: 0xFF8040 gives 64, 128, 255. The custom entry is set
      // again for each record because the kinds within a list differ.
      const int32_t rgb = VarSettings().colour[r.kind - 1];
      display::PaletteCustomSet(static_cast<int16_t>(rgb & 0xFF),
                                static_cast<int16_t>((rgb >> 8) & 0xFF),
                                static_cast<int16_t>((rgb >> 16) & 0xFF));
      pen = display::kCustomColour;
    } else {
      pen = colour;
    }
    for (size_t k = 0; k + 1 < f.segments.size(); k += 2) {
      PointF a = f.segments[k], b = f.segments[k + 1];
      int16_t sa[2], sb[2];
      display::ViewWorldToScreen(display::kWorldToPixels, &a, sa);
      display::ViewWorldToScreen(display::kWorldToPixels, &b, sb);
      display::ScreenLineDraw(sa[0], sa[1], sb[0], sb[1], pen);
    }
    // The value in the stroke font along the dimension line, whatever the
    // text settings show of texts.
    const VarMarkText t = VarMarkTextMake(
        r.kind, r.kind == store::kVarLength ? f.textAt : f.textFrom, f.textTo, h, text);
    // This variable hides the parameter only to the end of the loop body; the Drawable test of the
    // next record still sees the caller's value. The forced display, suspended outline and changed
    // colour are all undone after the text, so later drawing is unaffected.
    int16_t force = 1, restore = 0;
    store::TextSettingsAccess(store::kTextDisplayForce, &force);
    display::DrawFontOutlineSuspend();
    const int16_t colourKept = store::DrawAttrsCurrent().colour;
    // Element colours are palette entries 8 on; erasing and the kind's own
    // colour are drawn as they are.
    store::DrawColourSet(pen == 0 || pen == display::kCustomColour ? pen
                                                                   : static_cast<int16_t>(pen - 8));
    display::TextElementDraw(t.floats, t.shorts.data());
    store::DrawColourSet(colourKept);
    display::DrawFontOutlineResume();
    store::TextSettingsAccess(store::kTextDisplayRestore, &restore);
    result = 0;
  }
  return result;
}

void VarMarksDraw(int16_t type, int16_t start) {
  // Erasing stops here too when marks are switched off, and Drawable also skips records whose kind
  // or mark state is off. Erase before changing any of these settings.
  if (VarSettings().markDisplay != kVarMarksShown) return;
  const VarListControl c = VarControl();
  switch (type) {
    case kVarMarksEraseAll:
      for (int16_t l = 1; l <= kVarLists; ++l) VarMarkDraw(0, l, 0, kVarMarkErase);
      break;
    case kVarMarksDrawAll:
      if (start != 0) {
        VarMarkDraw(0, c.current, start, kVarMarkKindColour);
      } else {
        for (int16_t l = 1; l <= kVarLists; ++l) VarMarkDraw(0, l, 0, kVarMarkKindColour);
      }
      break;
    // A start of 0 erases the whole current list, as VarMarkDraw takes record 0 for all records.
    case kVarMarksEraseRecord: VarMarkDraw(0, c.current, start, kVarMarkErase); break;
    case kVarMarksEraseElement:
    case kVarMarksDrawElement: {
      const int16_t colour = type == kVarMarksEraseElement ? kVarMarkErase : kVarMarkKindColour;
      for (int16_t l = 1; l <= kVarLists; ++l) {
        for (int16_t i = 1; i <= c.count[l - 1]; ++i) {
          const int16_t* entries = VarState().links[l - 1][i - 1];
          // The search only asks whether the element occurs, so a record that links it twice is
          // still drawn once.
          if (std::find(entries, entries + kVarLinks, start) != entries + kVarLinks)
            VarMarkDraw(0, l, i, colour);
        }
      }
      break;
    }
    default: break;
  }
}

}  // namespace macros
