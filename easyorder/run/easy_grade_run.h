// The rule run: the rule lines of the rule editor run for the sizes chosen
// on the run screen, all at once, line by line, or a number of lines and
// then step by step; for every size but the base size the marked pieces are
// rebuilt on the moved points as graded copies of their base elements, with
// their seam allowances and notch marks. Beside it the point check made
// before a full run.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

// The run states (EasyGradeState::active while easy-order grading is on).
enum EasyGradeRunState : int16_t {
  kRunIdle = 1,
  kRunAll = 2,
  kRunStepping = 3,
  kRunFirstLines = 4,
};

// EasyGradeRuleRun modes.
enum EasyGradeRuleRunMode : int16_t {
  kRuleRunStart = 1,  // asks the run screen
  kRuleRunStep = 2,   // one step
  kRuleRunRest = 3,   // the remaining lines
};

// The run screen's answers: cancelled, or the run mode + 1.
enum EasyGradeRunChoice : int16_t {
  kRunCancelled = -1,
  kRunChoiceAll = 2,
  kRunChoiceStep = 3,
  kRunChoiceFirstLines = 4,
};

// 1 when refused (a run in progress, not stepping, cancelled, no lines),
// else 0. The user is told of the end or of the first failing line.
int16_t EasyGradeRuleRun(int16_t mode);
// 1 when it reported a point-number fault (a number without a main point,
// a number with two), 0 otherwise.
int16_t EasyGradePointCheck();
// The copies of the size being run (the program's current size): every
// registered element rebuilt on the current points, each a graded copy of
// its base element. 1 when there are no element links, else 0.
int16_t EasyGradeSizesBuild();
// The seam allowances and notch groups of the marked pieces made again in
// the size of the current run position. 0.
int16_t EasyGradeSeamsNotchesRebuild();
// The same in a size given by number (the interface-file run).
int16_t EasyGradeSeamsNotchesRebuildInSize(int16_t size);

// Where the run reads its lines: the rule editor (tests give their own).
// Lines are counted from 1; caret() is the 1-based line of the caret.
struct EasyGradeRunLines {
  int (*count)() = nullptr;
  std::string (*get)(int line) = nullptr;
  int (*caret)() = nullptr;
  void (*select)(int line) = nullptr;
};
void EasyGradeRunLinesSet(const EasyGradeRunLines* lines);  // nullptr: the editor's

}  // namespace easyorder
