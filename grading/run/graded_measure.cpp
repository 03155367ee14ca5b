// The graded measurement; see the header.
#include "grading/run/graded_measure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "grading/grading_input.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr int16_t kFormMeasure = 1;
constexpr int16_t kFormCancel = 2;
// FormShow treats this answer as a request to redraw the view and run the form again, so callers
// of FormShow do not receive it.
constexpr int16_t kFormRedraw = -99;
constexpr int16_t kChainMost = -5;
constexpr int16_t kCutMost = -2;
constexpr int kChainPoints = 14;
// Subtracted from y at the first cut's mid point to place the reference point of measurements 1
// and 2. Moved shifts lines and cuts toward that point.
constexpr float kReferenceDown = 15.0f;
constexpr float kOffsetLeast = 0.001f;
constexpr int16_t kReferenceColour = 2;
constexpr int16_t kPartColour = 5;
constexpr int16_t kNameColour = 6;
constexpr int16_t kOffsetToSide = 0;
constexpr int16_t kSizeNameBytes = 6;
constexpr int16_t kLargestSize = 100;

// The six offsets at numbers 55 to 60 and their defaults.
constexpr int kOffsetFirst = 55;
// Entry i becomes number 55 + i. Measurements 1 and 2 read 55 (first chain), 56 (second chain), 57
// (first cut) and 58 (second cut of the first chain). Measurement 3 reads 59 for its chains and 60
// for their second cuts.
constexpr float kOffsetDefaults[6] = {0.8f, 0.0f, 1.0f, 0.8f, 0.8f, 0.8f};

// The number n (1-based) of the form.
float& N(GradedMeasureForm& f, int n) { return f.numbers[static_cast<size_t>(n - 1)]; }

// The picks of one measurement in one size.
struct Picks {
  ValueHandle chain[2];      // measurement 2 uses the first only
  ValueHandle firstCut;      // shared by both chains
  ValueHandle secondCut[2];  // of each chain
  // Stays true until a chain is picked; Measure then leaves the measurement's numbers alone.
  bool skipped = true;
};

struct SlotPicks {
  Picks m[3];
};

// The prompt string is a temporary that lives until the call ends, so its c_str must not be kept
// beyond it.
ValueHandle Pick(const char* key, int16_t most) {
  return store::Input().Pick(GradingLine(key, 1).c_str(), most);
}
bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) < 1; }
ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }

// Needs a size of at least 1, because the name is read at size - 1. GradedMeasureRun passes only
// sizes of slots it has accepted.
void SizeOnlyShow(int16_t size) {
  display::ViewSizesShow(kSizesExactly, 0, size, size);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  display::ScreenTextAtCell(1, 1, kNameColour, t.names[static_cast<size_t>(size - 1)],
                            kSizeNameBytes);
}

// Measurements 1 and 3 (two chains) or 2 (one chain), with their prompts.
Picks TwoChains(const char* chain1, const char* chain2, const char* cut1, const char* cut2a,
                const char* cut2b) {
  // Both chains are asked for before any cut. With both empty no cut prompt appears; with one
  // empty only that chain's second cut is left out, and the first cut serves whichever chain
  // remains.
  Picks p;
  p.chain[0] = Pick(chain1, kChainMost);
  p.chain[1] = Pick(chain2, kChainMost);
  if (Empty(p.chain[0]) && Empty(p.chain[1])) return p;
  p.skipped = false;
  p.firstCut = Pick(cut1, kCutMost);
  if (!Empty(p.chain[0])) p.secondCut[0] = Pick(cut2a, kCutMost);
  if (!Empty(p.chain[1])) p.secondCut[1] = Pick(cut2b, kCutMost);
  return p;
}

Picks OneChain() {
  Picks p;
  p.chain[0] = Pick("gimes11", kChainMost);
  if (Empty(p.chain[0])) return p;
  p.skipped = false;
  p.firstCut = Pick("gimes12", kCutMost);
  p.secondCut[0] = Pick("gimes13", kCutMost);
  return p;
}

// A false result means p must not be used: Measure drops the measurement when the first cut has no
// mid point, but falls back to the first cut's point when only the second has none.
bool MidPoint(ValueHandle cut, PointF& p) {
  return !Empty(cut) && geometry::ValuePointGet(geometry::ElementMidPoint(First(cut)), p);
}

// Moved toward the reference by the offset (chains from 0.001, cuts above
// it); unmoved otherwise.
ValueHandle Moved(ValueHandle v, float offset, ValueHandle reference, bool chain) {
  // The sign of the offset is dropped because the reference alone decides the side: -0.8 and 0.8
  // move the value alike.
  const float size = std::fabs(offset);
  if (chain ? size < kOffsetLeast : size <= kOffsetLeast) return v;
  const float distances[2] = {size, size};
  const ValueHandle moved = geometry::ValueOffset(kOffsetToSide, v, distances, reference);
  // When the offset gives nothing, the unmoved value is measured instead of giving up the length.
  return store::ValueIsEmpty(moved) ? v : moved;
}

// The length of one chain of a measurement between its moved cuts; 0 when
// it has no first or no second cut.
float ChainLength(ValueHandle chain, ValueHandle firstCut, ValueHandle secondCut,
                  ValueHandle reference, const float offsets[3]) {
  if (Empty(chain) || Empty(firstCut) || Empty(secondCut)) return 0.0f;
  // A single element is measured on its own shape. Several are replaced by one curve through 14
  // points, so their length is that of the curve and can differ slightly from the sum of the
  // elements.
  const ValueHandle line = store::ValueCount(chain) == 1 ? geometry::ValueResolve(First(chain))
                                                         : GradedChainCurve(chain, kChainPoints);
  const ValueHandle movedChain = Moved(line, offsets[0], reference, true);
  const ValueHandle cut1 =
      Moved(geometry::ValueResolve(First(firstCut)), offsets[1], reference, false);
  const ValueHandle cut2 =
      Moved(geometry::ValueResolve(First(secondCut)), offsets[2], reference, false);
  // The cuts are moved, but the pick points handed over are those of the cuts as picked.
  const ValueHandle part =
      geometry::ValuePartBetween(movedChain, cut1, geometry::ValuePickPoint(First(firstCut)), cut2,
                                 geometry::ValuePickPoint(First(secondCut)));
  if (store::ValueIsEmpty(part)) return 0.0f;
  store::Input().HighlightDraw(part, kPartColour);
  return geometry::ValueLength(part);
}

void Measure(GradedMeasureForm& f, int k, const SlotPicks& picks) {
  const float off55 = N(f, 55), off56 = N(f, 56), off57 = N(f, 57), off58 = N(f, 58),
              off59 = N(f, 59), off60 = N(f, 60);
  // Where each measurement's results go: first chain, second chain.
  const int base[3][2] = {{0, 18}, {9, -1}, {36, 36}};
  // With k = 3, measurement 1 fills numbers 3 and 21, measurement 2 fills 12 and measurement 3
  // fills 39. The -1 in the table marks the second chain that measurement 2 does not have.
  for (int m = 0; m < 3; ++m) {
    const Picks& p = picks.m[m];
    if (p.skipped || Empty(p.firstCut)) continue;
    PointF a{}, ref{};
    if (!MidPoint(p.firstCut, a)) continue;
    if (m < 2) {
      ref = {a.x, a.y - kReferenceDown};
    } else {
      PointF b{};
      // Measurement 3 takes its reference midway between its first cut and the second cut of its
      // first chain, so its chain moves toward the space between the cuts.
      ref = MidPoint(p.secondCut[0], b) ? PointF{(a.x + b.x) / 2, (a.y + b.y) / 2} : a;
    }
    const ValueHandle reference = geometry::PointValueMake(ref.x, ref.y);
    store::Input().HighlightDraw(reference, kReferenceColour);
    for (int c = 0; c < 2; ++c) {
      if (base[m][c] < 0 || Empty(p.chain[c])) continue;
      // The second chain's second cut has no number of its own in the form and stays unmoved.
      float offsets[3] = {c == 0 ? off55 : off56, off57, c == 0 ? off58 : 0.0f};
      // Measurement 3 replaces all three offsets: its first cut stays where it was picked, and
      // both chains share numbers 59 and 60.
      if (m == 2) offsets[0] = off59, offsets[1] = 0.0f, offsets[2] = off60;
      const float length = ChainLength(p.chain[c], p.firstCut, p.secondCut[c], reference, offsets);
      // Without a second cut the number keeps what it held, rather than taking the 0 that
      // ChainLength returns.
      if (Empty(p.secondCut[c])) continue;
      N(f, base[m][c] + k) = length;
    }
  }
}

// Shows the form until it answers other than "redraw"; the answer.
int16_t FormShow(GradedMeasureForm& f) {
  for (;;) {
    const int16_t answer =
        display::PanelDialogRun("sys$gims", 0, 1, nullptr, 0, f.numbers.data(), 1, f.flags.data(),
                                {0, kMeasureNumbers, kMeasureFlags});
    if (answer != kFormRedraw) return answer;
    display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  }
}

}  // namespace

int16_t GradedMeasureSlotSize(int16_t current, int k) {
  // Integer division drops the units: at current size 34 slot 2 is size 32, and at 30 it is also
  // 32. At 100 slot 1 would be 101, which gives 0.
  const int size = current / 10 * 10 + k;
  return size >= 1 && size <= kLargestSize ? static_cast<int16_t>(size) : int16_t{0};
}

ValueHandle GradedChainCurve(ValueHandle chain, int count) {
  std::vector<ValueHandle> items = store::ValueListHandles(chain);
  // A count below 2 would make the divisor of the step below zero or negative.
  if (items.empty() || count < 2) return store::ValueEmpty();
  std::vector<ValueHandle> resolved;
  for (const ValueHandle item : items) resolved.push_back(geometry::ValueResolve(item));
  PointF s0{}, e0{};
  ValueHandle sv, ev;
  geometry::ValueEndPoints(resolved[0], sv, ev, s0, e0);
  PointF start = s0;
  if (resolved.size() >= 2) {
    PointF s1{}, e1{};
    ValueHandle sv1, ev1;
    geometry::ValueEndPoints(resolved[1], sv1, ev1, s1, e1);
    // With a first element from (0,0) to (10,0) and a second from (10,0) to (10,5), fromStart is
    // 10 and fromEnd is 0, so the chain starts at (0,0). A tie also keeps the stored start.
    const float fromStart =
        std::min(geometry::PointDistanceF(s0, s1), geometry::PointDistanceF(s0, e1));
    const float fromEnd =
        std::min(geometry::PointDistanceF(e0, s1), geometry::PointDistanceF(e0, e1));
    // The chain starts at the first element's end away from the second.
    if (fromStart < fromEnd) start = e0;
  }
  ValueHandle list = store::ValueEmpty();
  for (const ValueHandle r : resolved) list = store::ValueListAppend(list, r);
  // The lengths and the point search below rely on the elements following one another from the
  // chosen start, each running away from it.
  const std::vector<ValueHandle> walk = store::ValueListHandles(
      geometry::ValueListOrientFrom(list, geometry::PointValueMake(start.x, start.y)));
  if (walk.empty()) return store::ValueEmpty();
  std::vector<float> lengths;
  float total = 0.0f;
  for (const ValueHandle w : walk) {
    lengths.push_back(geometry::ValueLength(w));
    total += lengths.back();
  }
  // Points evenly by length along the whole chain: the k-th at k steps,
  // found on the element whose stretch of the chain holds it.
  const float step = total / static_cast<float>(count - 1);
  ValueHandle points = store::ValueEmpty();
  // Here at is the element being filled and before the chain length in front of it. Both only
  // grow, since the distances rise with k. With lengths 6 and 4 and 6 points the step is 2; the
  // fifth point, at 8, passes 6 and lands 2 along the second element.
  size_t at = 0;
  float before = 0.0f;
  for (int k = 0; k < count; ++k) {
    const float d = k == count - 1 ? total : step * static_cast<float>(k);
    while (at + 1 < walk.size() && d > before + lengths[at]) before += lengths[at++];
    PointF ws{}, we{};
    ValueHandle a, b;
    geometry::ValueEndPoints(walk[at], a, b, ws, we);
    // Rounding in the running sums could put the distance just outside the element, so it is held
    // within its length.
    const float along = std::clamp(d - before, 0.0f, lengths[at]);
    ValueHandle p =
        geometry::ElementPointAlong(walk[at], along, geometry::PointValueMake(ws.x, ws.y));
    // The last point is taken from the element's own end, so the curve does not stop short through
    // rounding.
    if (k == count - 1) p = geometry::PointValueMake(we.x, we.y);
    points = store::ValueListAppend(points, p);
  }
  return geometry::CurveValueMake(points);
}

void GradedMeasureRun(GradedMeasureForm& f, int16_t current) {
  // Slots whose size would pass size 100 are refused.
  std::vector<int> slots;
  // Refused slots share one message box, and the accepted ones still go on.
  bool refused = false;
  for (int k = 1; k <= kMeasureSlots; ++k) {
    if (f.flags[static_cast<size_t>(k - 1)] != kMeasureSlotChosen) continue;
    if (GradedMeasureSlotSize(current, k) == 0)
      refused = true;
    else
      slots.push_back(k);
  }
  if (refused) GradingBox("gimes14");

  // Every slot is picked before the first is measured, so the prompts run without a break and the
  // highlights are drawn afterwards.
  std::vector<std::pair<int, SlotPicks>> picked;
  for (const int k : slots) {
    SizeOnlyShow(GradedMeasureSlotSize(current, k));
    SlotPicks s;
    s.m[0] = TwoChains("gimes1", "gimes2", "gimes3", "gimes4", "gimes5");
    s.m[1] = OneChain();
    s.m[2] = TwoChains("gimes6", "gimes7", "gimes8", "gimes9", "gimes10");
    // A slot with no chain in any measurement ends the picking for the later slots too; those
    // already picked are still measured.
    if (s.m[0].skipped && s.m[1].skipped && s.m[2].skipped) break;
    picked.emplace_back(k, s);
  }
  for (const auto& [k, s] : picked) {
    SizeOnlyShow(GradedMeasureSlotSize(current, k));
    Measure(f, k, s);
  }
  // Number 45 + k is measurement 3 less the average of the first chains of measurements 1 and 2:
  // lengths 20, 12 and 10 give 20 - 11 = 9. It is worked out for all nine slots from whatever the
  // form holds, so it must follow the measuring.
  for (int k = 1; k <= kMeasureSlots; ++k)
    N(f, 45 + k) = N(f, 36 + k) - (N(f, k) + N(f, 9 + k)) / 2;
}

int16_t GradedMeasure() {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour, current = attrs.size;
  store::Input().MenuLevelSet(0);
  GradedMeasureForm f;
  std::copy(std::begin(kOffsetDefaults), std::end(kOffsetDefaults),
            f.numbers.begin() + (kOffsetFirst - 1));
  // Both ways out after the form pass through here, which puts back the menu level, the drawing
  // colour and the size saved on entry.
  const auto finish = [&](int16_t result) {
    store::Input().MenuLevelSet(1);
    display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
    store::DrawColourSet(savedColour);
    attrs.size = current;
    return result;
  };
  const int16_t answer = FormShow(f);
  if (answer == kFormCancel || answer <= 0) return finish(1);

  GradedMeasureRun(f, current);
  // Flag 10 is cleared before the form comes up again with the results; the answer to this second
  // showing is not used.
  f.flags[kMeasureFlags - 1] = 0;
  FormShow(f);
  return finish(0);
}

}  // namespace grading
