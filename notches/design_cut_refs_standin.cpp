// See design_cut_refs_standin.h.
#include "notches/design_cut_refs_standin.h"

#include <utility>

#include "store/value_lists.h"

namespace notches {

namespace {
// Shared by all functions here: the seam width callers read and write by reference, the answer
// both checks give, and the call log.
struct FollowState {
  float seamWidth = 0.0f;
  int16_t checkAnswer = 0;
  std::vector<FollowCall> calls;
};
FollowState& State() {
  static FollowState s;
  return s;
}

// The log keeps the latest calls only, so a long session cannot grow it
// without end.
constexpr size_t kLogMax = 20000;

// Logs the count, the numbers, then the side: two cuts 14 and 15 on side 1 give 2, 14, 15, 1. With
// null numbers only the count and side are logged.
int16_t Check(const char* name, int16_t cutCount, const int16_t* cutNumbers, int16_t side) {
  std::vector<int> args{cutCount};
  for (int i = 0; i < cutCount && cutNumbers != nullptr; ++i) args.push_back(cutNumbers[i]);
  args.push_back(side);
  FollowCallRecord(name, std::move(args));
  return State().checkAnswer;
}
}  // namespace

float& CutSeamWidth() { return State().seamWidth; }

int16_t CutSeamRefCheck(store::ValueHandle, int16_t cutCount, const int16_t* cutNumbers,
                        geometry::PointF&, const geometry::PointF*, int16_t, int16_t side) {
  return Check("CutSeamRefCheck", cutCount, cutNumbers, side);
}

int16_t CutSeamRefCheckAlt(store::ValueHandle, int16_t cutCount, const int16_t* cutNumbers,
                           geometry::PointF&, const geometry::PointF*, int16_t, int16_t side) {
  const int16_t answer = Check("CutSeamRefCheckAlt", cutCount, cutNumbers, side);
  // An answer of 2 becomes 0 here, whereas CutSeamRefCheck passes it on unchanged.
  return answer == 2 ? 0 : answer;
}

int16_t CutNotchRefNote(store::ValueHandle pair) {
  FollowCallRecord("CutNotchRefNote", FollowListNumbers(pair));
  return 1;
}

int16_t CutSeamElementNote(int16_t position, int16_t element) {
  FollowCallRecord("CutSeamElementNote", {position, element});
  return 0;
}

int16_t CutSeamRecordRebuild(int16_t flag) {
  FollowCallRecord("CutSeamRecordRebuild", {flag});
  return 1;
}

int16_t SeparateSeamRecordSplit(int16_t flag) {
  FollowCallRecord("SeparateSeamRecordSplit", {flag});
  return 1;
}

// The argument is left out of the log, so the entry has an empty argument list.
int16_t SeparateNotchFollow(int16_t) {
  FollowCallRecord("SeparateNotchFollow", {});
  return 0;
}

const std::vector<FollowCall>& FollowCalls() { return State().calls; }

void FollowCallRecord(const char* name, std::vector<int> args) {
  std::vector<FollowCall>& calls = State().calls;
  // At 20000 entries the oldest 10000 are dropped before the new one is added. Positions in the
  // log therefore shift, and references to its entries do not survive a later call.
  if (calls.size() >= kLogMax) calls.erase(calls.begin(), calls.begin() + kLogMax / 2);
  calls.push_back(FollowCall{name, std::move(args)});
}

// Gives one number per list item, in list order; the result of the element lookup is not checked,
// so a failed item still takes its place.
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

void CutSeamRefCheckAnswerSet(int16_t answer) { State().checkAnswer = answer; }

// Clears the answer and the seam width along with the log, so a value set beforehand has to be set
// again.
void FollowCallsReset() {
  State().calls.clear();
  State().checkAnswer = 0;
  State().seamWidth = 0.0f;
}

}  // namespace notches
