// What the seam fit (seam command code 10) shares with the fit corners
// (types 24 to 29): the pick of a corner from a seam line or pattern edge,
// the corner pass with its checks, the questions about shapes already
// there, the link written into both records with the shape built in every
// size, and the preview form that a view command may interrupt.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry/primitives.h"
#include "seams/corners/seam_fit_corner.h"
#include "store/values/value_heap.h"

namespace seams::fitpair {

using geometry::PointF;
using store::ValueHandle;

// The seam fit's own entry in the tables of types (its seam command code).
inline constexpr int16_t kSeamFitType = 10;

inline constexpr int kCyclesMax = 10000;
inline constexpr int16_t kSizesMax = 100;

// What the operations step through: the refusals and questions that end
// them, and those that only ask for the picks again.
enum class Pass : int16_t { kOk, kRefused, kAgain };

// One picked corner (see the corner pick of the fit corners).
struct FitCorner {
  ValueHandle pick;     // the pick as given (for a release)
  int16_t element = 0;  // the picked seam line (possibly a graded copy)
  int16_t base = 0;     // its master in the record's size
  int16_t record = 0;
  int16_t size = 0;   // the pick's grading size
  ValueHandle at;     // the pick point
  int entry = -1;     // the picked entry
  int corner = -1;    // the corner index
  int previous = -1;  // the entry before the corner
  int16_t side = 0;   // side selector
  int16_t orientation = 0;
  int16_t status = 0;
  bool held = false;
  int16_t code = 0;
  float previousWidth = 0, cornerWidth = 0, startWidth = 0;
  bool hasCornerLine = false;
  // The corner's values in the pick's size.
  ValueHandle a, o, e, f, k;
  PointF p{}, q{};
};

bool Empty(ValueHandle v);
// The two end points of the value's first item; false when it has none.
bool Ends(ValueHandle v, PointF& start, PointF& end);
// The settings path of the parameter file `stem` ".par".
std::string ParPath(const char* stem);
// A category-14 message box with its title in `titleSlot`: a question (Yes,
// No) when `question`; true for Yes or OK.
bool Box(const char* key, int16_t titleSlot, bool question);
// The refusal of the fit: one beep and the "nukfit5" box.
void Refuse();

// The seam line the pick names (a pattern edge gives its seam line on the
// pick side); false when an edge has none.
bool PickedLine(ValueHandle pick, FitCorner& c);
// The two picks of a pair, the leading one with "nukfit2", the following
// one with "nukfit1": kAgain when they lie in two sizes; kRefused after
// "nukfit5" (an edge without a seam line); kEnded on an empty pick.
enum class PickOutcome { kOk, kEnded, kRefused, kAgain };
PickOutcome PairPick(FitCorner c[2]);
// The corner pass of pick `index` (0 leading, 1 following) for `type`
// (24..29, or kSeamFitType): the record, entry, corner, status, hold flag,
// the neighbours in the pick's size and the checks of the type.
Pass CornerPass(int16_t type, int index, FitCorner& c);
// The questions about shapes already there, with the releases they call
// for: false when the user said No.
bool ShapesAsk(int16_t type, const FitCorner c[2]);
// Writes the link into both records, each read afresh (the following one
// through the save copy), and builds the shape in every size of the
// leading pick. `reference` goes into +36.
void LinkStoreAndBuild(int16_t type, const FitCorner c[2], float reference, float fit,
                       const CurveMatchParams& curve);

void RedrawAll();
ValueHandle Pt(PointF p);
// A free copy (the empty value stays empty).
ValueHandle Free(ValueHandle v);
bool PointOf(ValueHandle v, PointF& out);
ValueHandle Line(PointF a, PointF b);
// The end of `v` nearer `to` (the first on a tie), and the other end.
PointF NearerEnd(ValueHandle v, PointF to);
PointF FartherEnd(ValueHandle v, PointF from);

// The end S of the curve match on O1: beyond the square point I2 by the
// extra length, measured along O1 from its end nearer Q1 (along the curve
// itself when O1 is curved). Empty when the length cannot be measured.
ValueHandle MatchEnd(ValueHandle o1, PointF q1, PointF i2, float extra);

// What a preview drew, kept to draw it again unchanged.
struct Drawn {
  std::vector<std::pair<ValueHandle, int16_t>> items;
  void Add(ValueHandle v, int16_t colour) {
    if (!Empty(v)) items.emplace_back(v, colour);
  }
  void Show() const;
};

// Shows a preview form with two number fields (none when `numbers` is
// null); a view command that ends it is carried out and the same preview
// drawn again before the form comes back; -99 redraws all views. The
// answer.
int16_t FormRun(const char* form, float* numbers, const Drawn& drawn);

}  // namespace seams::fitpair
