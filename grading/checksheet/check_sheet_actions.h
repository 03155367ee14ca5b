// The check-sheet items that change the pattern ("modify", "aijirs" and
// "nuisro"): the list of one kind's items with their editors, the strip
// across the top of the window on which the sizes to run in are chosen,
// and the runs themselves, which the editing commands register because
// they change elements, notch groups and seam allowances.
#pragma once

#include <cstdint>

namespace grading {

// The action types (item kind = type + 3).
enum CheckSheetActionType : int16_t {
  kActionModify = 1,  // "modify" items, kind 4
  kActionNotch = 2,   // "aijirs" items, kind 5
  kActionSeam = 3,    // "nuisro" items, kind 6
};

// Answers of the list screen (the action loop's codes).
enum CheckSheetActionAnswer : int16_t {
  kActionEnd = 1,
  kActionCancel = 2,
  kActionSizes = 3,
  kActionSort = 7,
  kActionDelete = 8,
  kActionComputeOn = 9,
  kActionComputeOff = 10,
};

// Answers of the size screen's run buttons and its tagging list.
enum CheckSheetSizeAnswer : int16_t {
  kSizeClosed = 0,
  kSizeRun = 1,
  kSizeEnd = 2,
  kSizeBackToList = 3,
  kSizeTaggingFirst = 11,  // 10 + line of the tagging list
};

// The list of the items of one type: ten rows a page with their marks, the
// items opened in their editors, a new item made. rowMarks: one short per
// item (all 300), cleared on return and set for the marked listed rows.
int16_t CheckSheetActionListScreen(int16_t type, int16_t* rowMarks);

// The strip of size flags across the top of the window. For type 3 it also
// carries the seam toggle (CheckSheetSeamMode).
int16_t CheckSheetSizeScreen(int16_t type);

// The seam mode the seam toggle of the size screen chose: 3 (its first
// choice, the start) or 7.
inline constexpr int16_t kSeamModeFirst = 3;
inline constexpr int16_t kSeamModeSecond = 7;
int16_t& CheckSheetSeamMode();

// The runs of the three types, registered at start-up by the module that
// edits the pattern. Each returns 0 done, 1 stopped by a failure.
using CheckSheetActionRun = int16_t (*)();
struct CheckSheetActionRuns {
  CheckSheetActionRun modify = nullptr;  // CheckSheetModifyRun
  CheckSheetActionRun notch = nullptr;   // CheckSheetNotchRun
  CheckSheetActionRun seam = nullptr;    // CheckSheetSeamRun
};
void CheckSheetActionRunsSet(const CheckSheetActionRuns& runs);
// Runs the items of the type; a type whose run is not registered tells the
// user it is not available yet (0).
int16_t CheckSheetActionTypeRun(int16_t type);

}  // namespace grading
