// The screens around a rule run: the run screen (sizes to run, how to run
// them, the lines before stepping), the end screen (end easy-order grading,
// save, take the runs back, go on), and the two value-table commands that
// go from a point on the pattern to its rule line and back.
#pragma once

#include <cstdint>

#include "easyorder/easy_grade_state.h"

namespace easyorder {

// The run screen: -1 cancelled, else the run mode + 1 (2 all sizes, 3 step,
// 4 first lines then step). The chosen sizes and the line limit go into the
// run state.
int16_t EasyGradeRunScreen();
// The end screen: 1 ends easy-order grading, else 0.
int16_t EasyGradeEndScreen();
// Mode 0: the rule line of the last picked point is selected in the rule
// editor; mode 1: the views are centred on the main point of the rule line
// under the caret. 0 done or nothing to do, 1 when nothing was found.
int16_t EasyGradeValueTableRun(int16_t mode);
// The value-table modes.
enum EasyGradeValueTableMode : int16_t {
  kValueTableFindLine = 0,
  kValueTableShowPoint = 1,
};

// The end screen's choices.
enum EasyGradeEndChoice : int16_t {
  kEndAgain = 0,     // shown again
  kEndFinish = 1,    // end easy-order grading
  kEndSave = 2,      // end with the rule file saved
  kEndUndo = 3,      // take the runs' copies back and go on
  kEndContinue = 4,  // go on
};

// Tests answer the screens in place of the panels: the run screen's runner
// sets the run state's chosen sizes and line limit and gives the answer;
// the end screen's gives one of the end choices. nullptr: the panels.
using EasyGradeRunScreenRunner = int16_t (*)(EasyGradeRun& run);
void EasyGradeRunScreenRunnerSet(EasyGradeRunScreenRunner runner);
using EasyGradeEndScreenRunner = int16_t (*)();
void EasyGradeEndScreenRunnerSet(EasyGradeEndScreenRunner runner);

}  // namespace easyorder
