// The point-numbering commands: numbers typed or counted automatically,
// given by pick, by box, from another point, as mirror points, as main and
// sub points, and cleared again.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "easyorder/easy_grade_commands.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_templates.h"
#include "easyorder/easy_grade_text.h"
#include "geometry/values/value_access.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Runs the point-numbering commands: EasyGradePointNumbers maps a command to its routine, which
// asks through store::Input and changes point numbers through EasyGradePointSet. Picked positions
// become 1-based slots by way of PointAt, where 0 means no point was hit. The routines that pick
// points repeat their questions until an empty answer, or in several of them a missed point, ends
// them with 1; numbers given before that stay. Automatic numbering keeps its next number and step
// in the shared state, where command 9 sets them.
constexpr int16_t kInputModeBox = 0;
constexpr int16_t kInputModePoints = 1;
constexpr int16_t kPointsMax = -500;  // a pick of points: up to that many, the right button ends
// A box's two corners, and a number, that the right button may leave out:
// fewer than two corners, or no number, end the question.
constexpr int16_t kCornersOrEnd = -2;
constexpr int16_t kNumberOrEnd = -1;

std::string Key(int command) { return "egpnoset" + std::to_string(command); }

// Values that hold no point are left out, so the result can be shorter than the pick, or empty.
std::vector<geometry::PointF> Points(store::ValueHandle v) {
  std::vector<geometry::PointF> out;
  for (const store::ValueHandle& h : store::ValueListHandles(v)) {
    geometry::PointF p;
    if (geometry::ValuePointGet(h, p)) out.push_back(p);
  }
  return out;
}

// A pick of any number of points in input mode 1.
std::vector<geometry::PointF> PointsPick(const std::string& prompt) {
  // Set before every pick, because a box question leaves the input in another mode.
  store::Input().InputModeSet(kInputModePoints);
  return Points(store::Input().Point(prompt.c_str(), kPointsMax));
}

// Two points in the given input mode; false unless two came.
bool TwoPoints(const std::string& prompt, int16_t mode, geometry::PointF out[2]) {
  store::Input().InputModeSet(mode);
  const std::vector<geometry::PointF> p =
      Points(store::Input().Point(prompt.c_str(), kCornersOrEnd));
  // A lone corner counts as no answer, and out is then left untouched.
  if (p.size() != 2) return false;
  out[0] = p[0];
  out[1] = p[1];
  return true;
}

// A typed number; false when none was given.
bool NumberAsk(const std::string& prompt, float* value) {
  const store::ValueHandle v = store::Input().Number(prompt.c_str(), kNumberOrEnd);
  if (store::ValueIsEmpty(v) || store::ValueKindGet(v) != store::kValueNumber) return false;
  *value = store::ValueNumberGet(v);
  // NaN and infinity count as no answer, though value has been written by then, so callers must
  // test the result before using it.
  return std::isfinite(*value) != 0;
}

// Limits first and then cuts the fraction: 12.9 gives 12 and 40000 gives 32767. The lower limit of
// -32767 keeps the absolute value within int16_t.
int16_t Clamp(float v) {
  return static_cast<int16_t>(std::fmax(-32767.0f, std::fmin(32767.0f, v)));
}

// The point at a picked position (within 3.0 x unit scale); 0 when none.
int16_t PointAt(geometry::PointF at, int16_t* number = nullptr) {
  EasyGradePointArgs a;
  a.points[0] = at;
  if (EasyGradePointSet(kPointNear, a) != 0) return 0;
  // Written only on a hit; a miss leaves the caller's number as it was.
  if (number != nullptr) *number = a.number[0];
  return a.index;
}

void NumberGive(int16_t index, int16_t number) {
  EasyGradePointArgs a;
  a.index = index;
  a.number[0] = number;
  EasyGradePointSet(kPointNumber, a);
}

void NumberClear(int16_t index) {
  EasyGradePointArgs a;
  a.index = index;
  EasyGradePointSet(kPointNumberClear, a);
}

void MakeMain(int16_t index, int16_t number) {
  EasyGradePointArgs a;
  a.index = index;
  a.number[0] = number;
  EasyGradePointSet(kPointMakeMain, a);
}

// The corners may come in either order and the border counts as inside: (5, 1) and (2, 4) cover x
// from 2 to 5 and y from 1 to 4.
bool Inside(const EasyGradePoint& p, const geometry::PointF c[2]) {
  return std::fmin(c[0].x, c[1].x) <= p.x && p.x <= std::fmax(c[0].x, c[1].x) &&
         std::fmin(c[0].y, c[1].y) <= p.y && p.y <= std::fmax(c[0].y, c[1].y);
}

int16_t TypedNumbers() {
  for (;;) {
    float n = 0;
    // The test comes before the fraction is cut, so 0.5 ends the command just as an empty answer
    // does.
    if (!NumberAsk(EasyGradeLine("egpnoset1", 1), &n) || n < 1) return 1;
    // An empty pick does not end the command; it leads back to the question for a number.
    for (const geometry::PointF& at : PointsPick(EasyGradeLine("egpnoset1", 2))) {
      const int16_t i = PointAt(at);
      if (i == 0) return 1;
      NumberGive(i, Clamp(n));
    }
  }
}

int16_t AutomaticNumbers() {
  for (;;) {
    const int16_t n = EasyGradeStateGet().nextNumber;
    // A negative step can bring the count here: from 10 with step -5, single picks get 10 and 5,
    // and then 0 ends the command.
    if (n < 1) return 1;
    char prompt[200];
    std::snprintf(prompt, sizeof prompt, " p%d  %s ", n, EasyGradeLine("egpnoset1", 2).c_str());
    const std::vector<geometry::PointF> picked = PointsPick(prompt);
    if (picked.empty()) return 1;
    for (const geometry::PointF& at : picked) {
      const int16_t i = PointAt(at);
      if (i == 0) return 1;
      NumberGive(i, n);
      // Added in int and capped before narrowing, so 32760 with step 10 stops at 32767 instead of
      // wrapping to a negative number.
      EasyGradeStateGet().nextNumber = static_cast<int16_t>(
          std::min(32767, EasyGradeStateGet().nextNumber + EasyGradeStateGet().step));
    }
  }
}

int16_t NumbersDelete() {
  for (;;) {
    const std::vector<geometry::PointF> picked = PointsPick(EasyGradeLine("egpnoset2", 1));
    if (picked.empty()) return 1;
    for (const geometry::PointF& at : picked) {
      // A miss only beeps and drops the rest of this pick; the command then asks again rather than
      // ending.
      if (PointAt(at) == 0) {
        ui::BeepSound();
        break;
      }
      EasyGradePointArgs a;
      a.points[0] = at;
      // The lookup above only tells whether a point is in reach; the slot to clear comes from this
      // second one.
      if (EasyGradePointSet(kPointNearestStored, a) != 0) break;
      NumberClear(a.index);
    }
  }
}

int16_t NumberFromPoint() {
  for (;;) {
    const std::vector<geometry::PointF> first = PointsPick(EasyGradeLine("egpnoset3", 1));
    if (first.empty()) return 1;
    int16_t number = 0;
    // When several points are picked as the source, the number of the last one counts.
    for (const geometry::PointF& at : first)
      if (PointAt(at, &number) == 0) return 1;
    // A main point is stored negative, so a source of -12 is handed on as 12.
    const int16_t n = static_cast<int16_t>(std::abs(number));
    for (;;) {
      const std::vector<geometry::PointF> more = PointsPick(EasyGradeLine("egpnoset3", 2));
      // An empty target pick returns to the question for a source; an empty source pick ends the
      // command.
      if (more.empty()) break;
      for (const geometry::PointF& at : more) {
        const int16_t i = PointAt(at);
        if (i == 0) return 1;
        NumberGive(i, n);
      }
    }
  }
}

int16_t NumberInBox() {
  for (;;) {
    float n = 0;
    if (!NumberAsk(EasyGradeLine("egpnoset4", 1), &n)) return 1;
    geometry::PointF box[2];
    // The number stays in force for box after box; leaving out a corner leads back to the question
    // for a number.
    while (TwoPoints(EasyGradeLine("egpnoset4", 2), kInputModeBox, box))
      for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i)
        if (Inside(EasyGradeStateGet().points[static_cast<size_t>(i - 1)], box))
          NumberGive(i, Clamp(n));
  }
}

int16_t NumberFromTemplate() {
  for (;;) {
    geometry::PointF two[2];
    if (!TwoPoints(EasyGradeLine("egpnoset7", 1), kInputModePoints, two)) return 1;
    // The template point nearest to the first point.
    float best = 9999.9f;
    int16_t number = 0;
    bool found = false;
    for (const EasyGradePoint& t : EasyGradeStateGet().templatePoints) {
      const float d = static_cast<float>(std::hypot(t.x - two[0].x, t.y - two[0].y));
      // Strictly nearer, so the first of two equally near points wins; one at 9999.9 or farther is
      // not found.
      if (d < best) best = d, number = t.number, found = true;
    }
    if (!found) return 1;
    EasyGradePointArgs a;
    a.points[0] = two[1];
    if (EasyGradePointSet(kPointNearest, a) != 0) return 1;
    // A target that already has a number is left alone: the message is shown, its answer is not
    // used, and the two points are asked for again.
    if (a.number[0] != 0) {
      EasyGradeMessageBox("egpnoset7", 2, 4, ui::MB_OKCANCEL);
      continue;
    }
    // Fresh arguments, so nothing the lookup returned in a is passed on to this call.
    EasyGradePointArgs t;
    t.points[0] = two[1];
    t.number[0] = number;
    EasyGradePointSet(kPointTemplateNumber, t);
  }
}

int16_t NumbersDeleteInBox() {
  for (;;) {
    geometry::PointF box[2];
    if (!TwoPoints(EasyGradeLine("egpnoset8", 1), kInputModeBox, box)) return 1;
    // Goes by slot up to storedCount, so entries of points beyond it are not touched.
    for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i)
      if (Inside(EasyGradeStateGet().points[static_cast<size_t>(i - 1)], box)) NumberClear(i);
  }
}

int16_t NumberingSet() {
  float n = 0;
  if (!NumberAsk(EasyGradeLine("egpnoset9", 1), &n)) return 1;
  // A start of 0, also from a typed 0.4, becomes 1, since AutomaticNumbers stops at once below 1.
  EasyGradeStateGet().nextNumber = Clamp(n) == 0 ? int16_t{1} : Clamp(n);
  float step = 0;
  // The start number set above stays even without a step; the step then falls back to 1.
  if (!NumberAsk(EasyGradeLine("egpnoset9", 2), &step)) {
    EasyGradeStateGet().step = 1;
    return 1;
  }
  // A step of 0 would hand out the same number for ever, so it becomes 1; a negative step is kept
  // and counts down.
  EasyGradeStateGet().step = Clamp(step) == 0 ? int16_t{1} : Clamp(step);
  return 0;
}

int16_t MainPoints() {
  for (;;) {
    const std::vector<geometry::PointF> picked = PointsPick(EasyGradeLine("egpnoset10", 1));
    if (picked.empty()) return 1;
    for (const geometry::PointF& at : picked) {
      int16_t number = 0;
      const int16_t i = PointAt(at, &number);
      if (i == 0) return 1;
      // The number goes on as stored, sign included, whereas SingleNumbersMain passes the absolute
      // value.
      MakeMain(i, number);
    }
  }
}

// Makes a point main when no other stored point carries its number. Signs are ignored in the
// comparison: among 5, 7 and -7 only the 5 stands alone.
int16_t SingleNumbersMain() {
  const int16_t stored = EasyGradeStateGet().storedCount;
  for (int16_t i = 1; i <= stored; ++i) {
    const int n = std::abs(EasyGradeStateGet().points[static_cast<size_t>(i - 1)].number);
    // Unnumbered points and mirror numbers are never made main here.
    if (n == 0 || n >= kMirrorH) continue;
    bool shared = false;
    for (int16_t k = 1; k <= stored && !shared; ++k)
      shared =
          k != i && std::abs(EasyGradeStateGet().points[static_cast<size_t>(k - 1)].number) == n;
    if (!shared) MakeMain(i, static_cast<int16_t>(n));
  }
  return 0;
}

int16_t NumbersFromNearest() {
  for (int16_t i = 1; i <= EasyGradeStateGet().storedCount; ++i) {
    const EasyGradePoint p = EasyGradeStateGet().points[static_cast<size_t>(i - 1)];
    if (p.number != 0) continue;
    EasyGradePointArgs a;
    a.points[0] = {p.x, p.y};
    // With no numbered point to copy from, the later points would fare no better, so the loop
    // ends.
    if (EasyGradePointSet(kPointNearestNumbered, a) != 0) return 0;
    EasyGradePointArgs give;
    give.index = i;
    give.number[0] = a.number[0];
    EasyGradePointSet(kPointNumberAgain, give);
  }
  return 0;
}

// Commands 14 and 15: the mirror points of a picked point's number.
int16_t MirrorNumbers(int command, int16_t base) {
  const std::string key = Key(command);
  for (;;) {
    const std::vector<geometry::PointF> first = PointsPick(EasyGradeLine(key.c_str(), 1));
    if (first.empty()) return 1;
    int16_t number = 0;
    for (const geometry::PointF& at : first)
      if (PointAt(at, &number) == 0) return 1;
    // The point's own number whatever its sign: a main point is stored
    // negative, and a mirror of a mirror is a mirror of the point itself.
    int k = std::abs(number);
    // Taking off the mirror offsets leaves the plain number: a point stored as -(kMirrorV + 12)
    // gives 12, and command 14 then hands out kMirrorH + 12.
    if (k > kMirrorV) k -= kMirrorV;
    if (k > kMirrorH) k -= kMirrorH;
    const std::vector<geometry::PointF> more = PointsPick(EasyGradeLine(key.c_str(), 2));
    // Unlike in NumberFromPoint, an empty target pick ends the whole command.
    if (more.empty()) return 1;
    for (const geometry::PointF& at : more) {
      const int16_t i = PointAt(at);
      if (i == 0) return 1;
      NumberGive(i, static_cast<int16_t>(base + k));
    }
  }
}

}  // namespace

int16_t EasyGradePointNumbers(int16_t command) {
  switch (command) {
    case 1: return TypedNumbers();
    case 2: return AutomaticNumbers();
    case 3: return NumbersDelete();
    case 4: return NumberFromPoint();
    case 5: return NumberInBox();
    case 6:
    // Both commands share one routine, which is given the command number to tell them apart.
    case 11: return EasyGradeTemplatesFit(command);
    case 7: return NumberFromTemplate();
    case 8: return NumbersDeleteInBox();
    case 9: return NumberingSet();
    case 10: return MainPoints();
    case 12: return SingleNumbersMain();
    case 13: return NumbersFromNearest();
    case 14: return MirrorNumbers(command, kMirrorH);
    case 15: return MirrorNumbers(command, kMirrorV);
    // An unknown command gives 1, the same answer as a command the user ended.
    default: return 1;
  }
}

}  // namespace easyorder
