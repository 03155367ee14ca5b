// A log of the calls the design cuts make into the notch and seam follow-up
// (the snapshot, the follow-up runs, the cut checks, notes and rebuilds)
// and of the notch groups regenerated, in the order they came: tests of the
// cut core read it to check that a cut brackets and notes its changes in
// the right order, tests of the follow-ups which groups were placed again.
#pragma once

#include <string>
#include <vector>

#include "store/values/value_heap.h"

namespace notches {

// One call: its name and its arguments (element numbers of a list value in
// order; for the checks the cut-line count, numbers and side).
struct FollowCall {
  std::string name;
  std::vector<int> args;
};
const std::vector<FollowCall>& FollowCalls();
void FollowCallRecord(const char* name, std::vector<int> args);
// Element numbers of the list value's items (0 for an item that is no
// element reference).
std::vector<int> FollowListNumbers(store::ValueHandle list);
// Empties the log and forgets a forced check answer.
void FollowCallsReset();

// Tests of the cut core that need a refused or shortened cut without
// building the seam allowances for it: the next seam checks answer this
// (1 refused, 2 cut line changed) instead of looking; 0 looks again.
void CutSeamRefCheckAnswerSet(int16_t answer);
int16_t CutSeamRefCheckAnswer();

}  // namespace notches
