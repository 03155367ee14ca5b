// Ten-key point numbering: the digits of the numeric keypad type a number,
// Enter gives it to the current point, and the same digits used as compass
// directions move to the nearest point that way.
#include <cmath>
#include <cstdlib>
#include <string>

#include "easyorder/easy_grade_commands.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_text.h"
#include "geometry/values/value_access.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

constexpr int16_t kInputModePoints = 1;
constexpr size_t kDigitsKept = 4;
constexpr int16_t kAllPoints = 8;  // added to a direction: every point, numbered or not
constexpr double kPi = 3.1415927;
constexpr float kStraight = 0.001f;

// Slots 1 to 3 of "egtenkey1" and 4 to 6 of "egtenkey2".
std::string Slot(int n) {
  return n <= 3 ? EasyGradeLine("egtenkey1", n) : EasyGradeLine("egtenkey2", n - 3);
}

bool Qualifies(int direction, double dx, double dy, double a) {
  switch (direction) {
    case 1: return dy > 0 && (std::fabs(dx) < kStraight || (a >= 67 && a <= 113));
    case 2: return dx < 0 && (std::fabs(dy) < kStraight || (a >= 157 && a <= 180));
    case 3: return dx > 0 && (std::fabs(dy) < kStraight || (a >= 0 && a <= 23));
    case 4: return dy < 0 && (std::fabs(dx) < kStraight || (a >= 67 && a <= 113));
    case 5: return dy > 0 && dx > 0 && a >= 22 && a <= 68;
    case 6: return dy > 0 && dx < 0 && a >= 112 && a <= 158;
    case 7: return dy < 0 && dx > 0 && a >= 22 && a <= 68;
    case 8: return dy < 0 && dx < 0 && a >= 112 && a <= 158;
    default: return false;
  }
}

void Highlight(int16_t index) {
  const int16_t old = EasyGradeStateGet().highlighted;
  EasyGradeStateGet().highlighted = index;
  if (old != 0 && old != index) EasyGradePointMarkDraw(kMarksCurrent, old, 1);
  if (index != 0) EasyGradePointMarkDraw(kMarksCurrent, index, 1);
}

// Gives the current point a number. Its mark changes shape with the number
// (a sub point's diamond, the square of the others), and the highlighted
// mark is erased in the highlight colour: the highlight is taken off for the
// change, so that the old mark is erased whole, and put on the new mark
// after it. Else the corners of the old mark keep the highlight colour
// until the next redraw.
void CurrentNumberGive(int16_t op, int16_t current, int16_t number) {
  EasyGradeStateGet().highlighted = 0;
  EasyGradePointArgs a;
  a.index = current;
  a.number[0] = number;
  EasyGradePointSet(op, a);
  Highlight(current);
}

// The prompt with what was typed behind it.
void PromptShow(int slot, const std::string& typed) {
  const std::string text = Slot(slot) + typed;
  store::Input().PromptShow(text.c_str(), static_cast<int16_t>(text.size()), store::kPromptColour);
}

// The first pick: the point near it; unnumbered says whether it must have
// no number. 0 when the pick was abandoned.
int16_t FirstPoint(bool unnumbered) {
  for (;;) {
    store::Input().InputModeSet(kInputModePoints);
    geometry::PointF at;
    if (!geometry::ValuePointGet(store::Input().Point(Slot(1).c_str(), 1), at)) return 0;
    EasyGradePointArgs a;
    a.points[0] = at;
    if (EasyGradePointSet(kPointNear, a) != 0) continue;
    if (unnumbered && a.number[0] != 0) {
      EasyGradeMessageBox("eggpnt1", 1, 2, ui::MB_OK);
      continue;
    }
    return a.index;
  }
}

bool Ends(const store::KeyInput& k) {
  if (k.kind == store::kKeyEnd) return true;
  if (k.kind == store::kKeyMouse) return k.button == 2;
  return k.character == 'e' || k.character == 'E';
}

int16_t Step(int direction, int16_t current, int16_t* found) {
  const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(current - 1)];
  return EasyGradePointStep(static_cast<int16_t>(direction), {p.x, p.y}, found);
}

// Typed digits with the range of "-" (+10,000) or "/" (+20,000).
struct Typed {
  std::string digits, echo;
  int16_t range = 0;
  void Clear() { digits.clear(), echo.clear(), range = 0; }
  int16_t Number() const {
    const int n = digits.empty() ? 0 : std::atoi(digits.c_str());
    return static_cast<int16_t>(n == 0 ? 0 : n + range);
  }
};

int16_t TenKey(bool renumber) {
  const int16_t first = FirstPoint(!renumber);
  if (first == 0) return 1;
  Highlight(first);
  int16_t current = first;
  bool numberState = true;
  Typed t;
  int slot = 2;
  PromptShow(slot, "");
  for (;;) {
    const store::KeyInput k = store::Input().KeyRead();
    if (Ends(k)) break;
    if (k.kind != store::kKeyChar) continue;
    const char c = k.character;
    if (numberState) {
      if (c >= '0' && c <= '9') {
        if (t.digits.size() < kDigitsKept) t.digits += c;
        t.echo += c;
      } else if (c == '-' || c == '/') {
        const int16_t range = c == '-' ? kMirrorH : kMirrorV;
        if (renumber && t.range == range) {
          t.range = 0;
          slot = 6;
        } else {
          t.range = range;
          slot = c == '-' ? 4 : 5;
        }
      } else if (c == store::kKeyEnter) {
        const int16_t number = t.Number();
        if (!renumber && number == 0) continue;
        CurrentNumberGive(renumber ? kPointNumberSet : kPointNumber, current, number);
        t.Clear();
        slot = 3;
        numberState = false;
      }
    } else if (c == store::kKeyEnter && renumber) {
      numberState = true;
      slot = 2;
    } else {
      const int16_t direction = EasyGradeKeypadDirection(c);
      int16_t found = 0;
      if (direction != 0 && Step(direction + (renumber ? kAllPoints : 0), current, &found) == 0) {
        current = found;
        Highlight(current);
        if (!renumber) {
          numberState = true;
          slot = 2;
        }
      }
    }
    PromptShow(slot, t.echo);
  }
  Highlight(0);
  EasyGradePointMarkDraw(kMarksCurrent, current, 1);
  return 0;
}

}  // namespace

int16_t EasyGradePointStep(int16_t direction, geometry::PointF from, int16_t* found) {
  const bool all = direction > kAllPoints;
  const int d = all ? direction - kAllPoints : direction;
  double best = 9999.9;
  int16_t hit = 0;
  for (int i = 1; i <= AllCount(); ++i) {
    const EasyGradePoint& p = EasyGradeStateGet().points[static_cast<size_t>(i - 1)];
    if (!all && p.number != 0) continue;
    const double dx = static_cast<double>(p.x) - from.x, dy = static_cast<double>(p.y) - from.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) continue;
    const double a = std::acos(std::fmax(-1.0, std::fmin(1.0, dx / length))) * 180.0 / kPi;
    if (!Qualifies(d, dx, dy, a)) continue;
    if (length < best) {
      best = length;
      hit = static_cast<int16_t>(i);
    }
  }
  if (hit == 0) return 1;
  if (found != nullptr) *found = hit;
  return 0;
}

int16_t EasyGradeKeypadDirection(char key) {
  switch (key) {
    case '8': return 1;
    case '4': return 2;
    case '6': return 3;
    case '2': return 4;
    case '9': return 5;
    case '7': return 6;
    case '3': return 7;
    case '1': return 8;
    default: return 0;
  }
}

int16_t EasyGradeTenKeyNumber() { return TenKey(false); }
int16_t EasyGradeTenKeyRenumber() { return TenKey(true); }

}  // namespace easyorder
