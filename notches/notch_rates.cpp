// Notch rates.
#include "notches/notch_rates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "notches/notch_entry.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"
#include "geometry/transform_kinds.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr float kTolerance = 0.3f;
constexpr float kBeyond = 100.0f;
// Runs shorter than this are skipped, which also keeps the division by the run's length in
// NotchesOn away from zero.
constexpr float kLengthMin = 0.0001f;
constexpr int16_t kHeapSlot = 86;

// The base size, chosen from the size list under the prompt; 0 when none
// was chosen.
int16_t BaseSizeChoose(const char* prompt) {
  store::Input().PromptShow(prompt, static_cast<int16_t>(std::strlen(prompt)), 7);
  return store::Input().SizeChoose(1);
}

// The elements in or crossing a box of two points; false when the user gave
// no box.
bool BoxAsk(const char* prompt, ValueHandle& elements) {
  // Anything but exactly two points counts as no box, and elements is then left as the caller set
  // it.
  const ValueHandle box = store::Input().Point(prompt, 2);
  if (store::ValueCount(box) != 2) return false;
  elements = store::BoxPickOfPoints(box);
  return true;
}

// Working copy of one element, to be read, transformed in place and written back. Write goes to
// number, which Read sets even when it fails, so the result of Read has to be tested first.
struct Stored {
  int16_t number = 0, kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  float extent[4] = {};
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats + 2);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);

  bool Read(int16_t n) {
    number = n;
    return store::ElementGet(1, n, &kind, attrs, extent, rec.data(), aux.data()) == 0 &&
           kind >= 1 && kind < 90;
  }
  // The record's floats are taken as x, y pairs, so point 0 is rec[0], rec[1]. Transforms through
  // this pointer change the buffer, and the store sees nothing until an update.
  PointF* Points() { return reinterpret_cast<PointF*>(rec.data()); }
  int Count() const {
    // Curves and polylines carry their point count in aux[0]; other kinds report 0.
    return kind == store::kKindCurve || kind == store::kKindPolyline ? aux[0] : 0;
  }
  bool Write() {
    int16_t n = number;
    return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, rec.data(), aux.data()) == 0;
  }
};

// The element as a chain run from its end nearer `from`.
ValueHandle RunFrom(int16_t n, PointF from) {
  const ValueHandle ref = geometry::ElementRefValueMake(1, 0, n, from.x, from.y);
  ValueHandle list = geometry::ValueListFromRecords(&ref, 1);
  ValueHandle run;
  if (geometry::ChainOrient(2, list, store::ValueEmpty(), run) != 0) return store::ValueEmpty();
  return run;
}

bool Ends(int16_t n, PointF& first, PointF& last) {
  ValueHandle sv, ev;
  // The pick point is given as 0, 0 because both ends are wanted, whichever lies nearer.
  return geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, n, 0, 0), sv, ev, first,
                                  last) == 0;
}

PointF AlongRun(ValueHandle run, float length) {
  PointF p{}, a{}, b{};
  geometry::ChainPointAtLength(run, length, 0, 0, p, a, b);
  return p;
}

// The crossing x and the point y, a tolerance further along the run, form a short segment giving
// place and direction. Carry maps it onto the matching segment of the reshaped copy. Plain points
// are kept, not value handles, so they do not depend on the value heap.
struct Noted {
  int16_t notch = 0;
  PointF x{}, y{};
  float rate = 0;
};

struct Box {
  float x0, y0, x1, y1;
};
// A line's box from its ends; other kinds as the store keeps it, widened
// to the element's ends.
Box BoxOf(Stored& s, PointF first, PointF last) {
  Box b{std::min(first.x, last.x), std::min(first.y, last.y), std::max(first.x, last.x),
        std::max(first.y, last.y)};
  // The stored extent is used only if its minimum does not exceed its maximum on both axes;
  // otherwise the box of the ends stands alone.
  if (s.kind != store::kKindLine && s.extent[0] <= s.extent[2] && s.extent[1] <= s.extent[3]) {
    b.x0 = std::min(b.x0, s.extent[0]);
    b.y0 = std::min(b.y0, s.extent[1]);
    b.x1 = std::max(b.x1, s.extent[2]);
    b.y1 = std::max(b.y1, s.extent[3]);
  }
  return b;
}
bool BoxesMeet(const Box& a, const Box& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The single-stroke notches of the copy's size that cross it within the
// tolerance, at most kRatesNotchesMax.
std::vector<Noted> NotchesOn(const Box& box, int16_t size, ValueHandle run, float length, float t) {
  std::vector<Noted> out;
  const ValueHandle copyRef = store::ValueListItems(run, 1, 1);
  const int16_t count = NotchElementCount();
  // The test n >= 1 ends the loop if the count is 32767 and the increment wraps to a negative
  // number.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    NotchEntry e;
    if (!NotchEntryRead(n, e) || e.kind != store::kKindLine || e.size != size ||
        e.ownerCode != kOwnerCodeStrokeNotch)
      continue;
    Stored line;
    if (!line.Read(n)) continue;
    const PointF q1 = line.Points()[0], q2 = line.Points()[1];
    // The box test comes before the intersection so that notches far from the copy are dropped
    // cheaply.
    if (!BoxesMeet(BoxOf(line, q1, q2), box)) continue;
    const ValueHandle x =
        geometry::ElementIntersection(copyRef, geometry::ElementRefValueMake(1, 0, n, q1.x, q1.y),
                                      geometry::PointValueMake(q1.x, q1.y));
    PointF p{};
    if (!geometry::ValuePointGet(x, p)) continue;
    // The crossing must lie on the notch line or just off it. For a line (0,0)-(10,0) and t = 0.3,
    // a crossing at (10.1,0) passes, as 10.2 is under 10.3, but (10.2,0) gives 10.4 and fails. The
    // negated form also drops a distance that is not a number.
    if (!(geometry::PointDistanceD(q1, q2) + t >
          geometry::PointDistanceD(q1, p) + geometry::PointDistanceD(p, q2)))
      continue;
    // A crossing on the copy's extension beyond its ends is no crossing.
    float lengths[5] = {};
    int16_t items[5] = {};
    if (geometry::ChainLengthToCrossings(run, &p, 1, lengths, items) != 0 || items[0] == 0)
      continue;
    if (out.size() >= static_cast<size_t>(kRatesNotchesMax)) break;
    const float q = lengths[0];
    // The rate is the share of the run before the crossing: 25 along a run of 100 gives 0.25.
    out.push_back({n, p, AlongRun(run, q + t), q / length});
  }
  return out;
}

// Carries element n from (x, y) to (x2, y2) by the move-and-turn.
void Carry(int16_t n, PointF x, PointF y, PointF x2, PointF y2) {
  // If the read or the transform fails, the element stays where it was, since nothing is written
  // before both succeed.
  Stored s;
  if (!s.Read(n)) return;
  if (geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveOntoSegment,
                                       x, y, x2, y2, s.kind, s.Points(), s.Count()) == 0)
    s.Write();
}

void EndedShow() {
  char lines[2][40] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, "aijrate3", lines, 40);
  // strnlen bounds each line at 40, so a text that fills its buffer without a terminator is not
  // read past its end.
  platform::ui::MessageBoxShow(store::ScreenWindow(), std::string(lines[0], strnlen(lines[0], 40)),
                               std::string(lines[1], strnlen(lines[1], 40)),
                               platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

}  // namespace

int16_t NotchRatesBoxApply(int16_t size, ValueHandle elements) {
  const int count = store::ValueCount(elements);
  if (count <= 1) return 1;
  const float t = kTolerance * geometry::UnitFactor();
  int16_t base = 0;
  PointF pick{};
  struct Copy {
    int16_t number, size;
  };
  std::vector<Copy> copies;
  for (int i = 1; i <= count; ++i) {
    const ValueHandle item = store::ValueListItems(elements, i, i);
    int16_t workFile = 0, n = 0;
    if (store::ValueElementRef(item, workFile, n) != 0 || workFile != 1) continue;
    NotchEntry e;
    if (!NotchEntryRead(n, e) || !e.Live()) continue;
    // Stroke notches caught in the box are not shapes to be graded; NotchesOn finds them for each
    // copy by searching all entries.
    if (e.kind == store::kKindLine && e.ownerCode == kOwnerCodeStrokeNotch) continue;
    if (e.kind < 2 || e.kind > 31 || e.size > 100) continue;
    if (e.size == size) {
      // If several elements have the chosen size, the last one listed is the base, and the earlier
      // ones are neither base nor copies.
      base = n;
      geometry::ValuePointGet(geometry::ValuePickPoint(item), pick);
    } else {
      copies.push_back({n, e.size});
    }
  }
  if (base == 0) return 1;
  if (copies.empty()) return 0;
  Stored b;
  PointF first{}, last{};
  if (!b.Read(base) || !Ends(base, first, last)) return 0;
  const PointF w =
      geometry::PointDistanceD(pick, first) <= geometry::PointDistanceD(pick, last) ? first : last;
  const ValueHandle baseRun = RunFrom(base, w);
  const float baseLength = geometry::ValueLength(baseRun);
  if (baseLength < kLengthMin) return 0;
  const PointF d = AlongRun(baseRun, baseLength);
  const double dw = geometry::PointDistanceD(w, d);
  // k lies 100 beyond w on the line from d, and each copy starts at its end nearer k. With w (0,0)
  // and d (50,0), k is (-100,0). For a copy from (-30,0) to (10,0), nearness to w would choose
  // (10,0), the wrong end, while k gives distances 70 and 110 and so chooses (-30,0).
  const PointF k{static_cast<float>(w.x + (w.x - d.x) / dw * kBeyond),
                 static_cast<float>(w.y + (w.y - d.y) / dw * kBeyond)};
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  for (const Copy& c : copies) {
    Stored copy;
    PointF cf{}, cl{};
    // Only an element of the base's kind can take its shape as it stands.
    if (!copy.Read(c.number) || copy.kind != b.kind || !Ends(c.number, cf, cl)) continue;
    const PointF wt = geometry::PointDistanceD(cf, k) <= geometry::PointDistanceD(cl, k) ? cf : cl;
    const PointF dt = wt.x == cf.x && wt.y == cf.y ? cl : cf;
    const ValueHandle run = RunFrom(c.number, wt);
    const float length = geometry::ValueLength(run);
    // A copy of no length has no rates to keep.
    if (length < kLengthMin) continue;
    // Must run before the copy is rewritten, because the crossings and rates belong to its old
    // shape.
    const std::vector<Noted> noted = NotchesOn(BoxOf(copy, cf, cl), c.size, run, length, t);
    // The base's geometry scaled and turned onto the copy's ends.
    Stored shaped;
    // The base is read afresh for each copy because the transform changes the points in place.
    // Reusing the buffer would start from the previous copy's shape.
    if (!shaped.Read(base)) continue;
    if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, w,
                                         d, wt, dt, shaped.kind, shaped.Points(),
                                         shaped.Count()) != 0)
      continue;
    // From here the buffer holds the base's shape under the copy's number. Both rec and aux are
    // written, so a curve or polyline takes over the base's point count as well.
    shaped.number = c.number;
    int16_t number = c.number;
    if (store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, shaped.rec.data(),
                             shaped.aux.data()) != 0)
      continue;
    // Run again from the same end wt, so that the rates are still counted from the end where they
    // were measured.
    const ValueHandle reshaped = RunFrom(c.number, wt);
    const float now = geometry::ValueLength(reshaped);
    for (const Noted& n : noted) {
      // A rate of 0.25 on a new length of 120 puts the notch at 30. The second point, t further
      // on, gives the direction it is turned to.
      const PointF x2 = AlongRun(reshaped, now * n.rate);
      const PointF y2 = AlongRun(reshaped, now * n.rate + t);
      NotchEntry e;
      NotchEntryRead(n.notch, e);
      Carry(n.notch, n.x, n.y, x2, y2);
      // The element named as the notch's owner makes the same move, so the two keep their position
      // relative to each other.
      if (e.owner > 0) Carry(e.owner, n.x, n.y, x2, y2);
    }
    // Goes back to the slot saved before the loop, so value handles made for this copy must not be
    // used in the next round.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  }
  return 0;
}

int16_t NotchRatesRun() {
  const int16_t size =
      BaseSizeChoose(messages::MessageTextGet(messages::kCategoryNotches, "aijrate1"));
  if (size < 1) return 1;
  std::string prompt = messages::MessageTextGet(messages::kCategoryNotches, "aijrate2");
  for (;;) {
    ValueHandle elements = store::ValueEmpty();
    if (!BoxAsk(prompt.c_str(), elements)) return 1;
    // A set with no copies returns 0 and the next box is asked. The closing message appears when a
    // set is refused, not when the user gives no box; both ways return 1.
    if (NotchRatesBoxApply(size, elements) != 0) {
      EndedShow();
      return 1;
    }
  }
}

}  // namespace notches
