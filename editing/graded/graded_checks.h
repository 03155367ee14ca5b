// Small operations the graded editing commands and the page handlers share:
// the check that the graded copies of an element still match in shape with
// its notice, the split of an element where another crosses it, the trims
// with the notch and seam-allowance follow-up, and the guard that stops
// commands the display mode does not allow.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace editing {

// Type 1: 1 (after "qglnchk1") when a graded copy of the element has another
// shape than the element in its own size (lines and arcs by kind, curves,
// value labels and polylines by their point count), else 0. Type 2 checks
// nothing (0).
int16_t GradedCopiesPointCheck(int16_t type, int16_t unused, int16_t element);

// Mode -1 (timer 11) blanks the notice field and stops the timer; mode 0
// (start-up) has nothing to clear. 0.
int16_t GradedCheckNotice(int16_t mode, int16_t unused);

// Splits the line, arc or curve e where `crossing` crosses it nearest the
// point: e keeps the part on the point's side, the other part becomes a new
// element without graded copies. [e, new element], or empty. A crossing that
// does not lie on e (none, one on a line's extension, one at an end) splits
// nothing: empty with *missed (when given) true, where a split that failed
// leaves it false.
store::ValueHandle ElementSplitAtCrossing(store::ValueHandle e, store::ValueHandle crossing,
                                          store::ValueHandle point, bool* missed = nullptr);

// The parts of a free value split at a crossing (as geometry::ValueSplitAt
// gives them), or empty when there are none or the crossing does not lie on
// the value (*off then true): a crossing found on the extension of a line or
// arc, or at an end where a part would have no length, splits nothing.
store::ValueHandle ValueSplitOnElement(store::ValueHandle free, store::ValueHandle crossing,
                                       store::ValueHandle pick, bool* off = nullptr);

// Trims every element of b: type 1 to the part between the two cut elements
// of a, type 2 at the one cut element of a (the side away from the pick is
// kept), type 3 a and b to their corner, a and b joined becoming the running
// command's current list. 0 done, 1 inputs that do not fit.
enum CornerTrimType : int16_t {
  kTrimBetweenCuts = 1,
  kTrimAtCut = 2,
  kTrimToCorner = 3,
};
int16_t CornerTrimFollowRun(int16_t type, store::ValueHandle a, store::ValueHandle b);

// The running command's current list is the command layer's: it registers
// the setter at start-up. Unregistered (nullptr), the list is left as it was.
using CurrentListSetter = void (*)(store::ValueHandle list);
void CurrentListSetterSet(CurrentListSetter setter);

// The guard before a command of page 1 (drawing), 2 (groups) or 3 (editing):
// 1 when it warned and the command must stop, else 0.
int16_t EditCommandGuard(int16_t page, int16_t group, int16_t item,
                         const store::ValueHandle* values);
// 1 (after "yumes01".."yumes03" for cases 1..3) when the list holds at
// least n items and the display mode is 2, else 0.
int16_t ElementCheckWarn(store::ValueHandle list, int16_t n, int16_t warnCase);

}  // namespace editing
