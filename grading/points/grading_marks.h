// Grading marks: the grading points and pitch base points kept in the
// grading mark size 200. The commands that make, move, copy and delete
// them, the grading-point command that puts a point-type grading point on a
// pattern element, and the display level of the marks.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace grading {

inline constexpr int16_t kPitchBasePen = 11;
inline constexpr int16_t kPitchBaseColour = 5;

// GradingCutDisplay modes.
enum CutDisplayMode : int16_t {
  kCutLoad = 0,
  kCutLevel = 1,
  kCutLevelSet = 2,
  kCutValueShow = 3,
};
// 0 reads "$$cutdsp.par"; 1 answers the level; 2 sets it (written above
// 0); 3 shows the row of a picked grading point in the value screen.
int16_t GradingCutDisplay(int16_t mode, int16_t level);

// GradingPointCommand modes.
enum PointCommandMode : int16_t {
  kPointDefaults = 1,  // default amounts (sub-mode: the amount kind)
  kPointApply = 2,     // the given amounts to every element picked
  kPointApplyOne = 3,  // the given amounts once to the given element
};
// amounts 200, texts 80, flag and pitch as the pitch data carries them.
int16_t GradingPointCommand(int16_t mode, int16_t subMode, store::ValueHandle element,
                            const float* amounts, const char* texts, int16_t flag, int16_t pitch);

// Mode 1 stores the point values as pitch base points; 2 moves, 3 deletes
// a pitch base point; 4 moves, 5 deletes, 6 copies the data of a
// point-type grading point. 1.
int16_t PitchBaseRun(int16_t mode, const store::ValueHandle* values);

// Mode 1 every mark (the value is the answer text: "y" or "Y" first), 2
// the marks in a box, 3 the marks at a point, 4 every graded copy of sizes
// other than the current one. 0.
enum GradingDeleteMode : int16_t {
  kDeleteAll = 1,
  kDeleteInBox = 2,
  kDeleteAtPoint = 3,
  kDeleteCopies = 4,
};
int16_t GradingDeleteRun(int16_t mode, const store::ValueHandle* values);

}  // namespace grading
