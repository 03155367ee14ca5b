// A log of the calls the design cuts make into the notch and seam follow-up (the snapshot, the
// follow-up runs, the cut checks, notes and rebuilds), in the order they came.
#include "notches/followups/follow_log.h"

#include <utility>

#include "store/values/value_lists.h"

namespace notches {

namespace {
struct LogState {
  int16_t checkAnswer = 0;
  std::vector<FollowCall> calls;
};
LogState& State() {
  static LogState s;
  return s;
}

// The log keeps the latest calls only, so a long session cannot grow it
// without end.
constexpr size_t kLogMax = 20000;
}  // namespace

const std::vector<FollowCall>& FollowCalls() { return State().calls; }

void FollowCallRecord(const char* name, std::vector<int> args) {
  std::vector<FollowCall>& calls = State().calls;
  if (calls.size() >= kLogMax) calls.erase(calls.begin(), calls.begin() + kLogMax / 2);
  calls.push_back(FollowCall{name, std::move(args)});
}

std::vector<int> FollowListNumbers(store::ValueHandle list) {
  std::vector<int> out;
  const int16_t n = store::ValueCount(list);
  for (int16_t i = 1; i <= n; ++i) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
    out.push_back(element);
  }
  return out;
}

void FollowCallsReset() {
  State().calls.clear();
  State().checkAnswer = 0;
}

void CutSeamRefCheckAnswerSet(int16_t answer) { State().checkAnswer = answer; }
int16_t CutSeamRefCheckAnswer() { return State().checkAnswer; }

}  // namespace notches
