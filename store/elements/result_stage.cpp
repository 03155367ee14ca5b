// The result stage's mode and the registered stage.
#include "store/elements/result_stage.h"

#include <utility>

namespace store {

namespace {

struct StageState {
  int16_t mode = kHighlightDraw;
  ResultStage stage;
};

StageState& Stage() {
  // Built on first use, so a call during another file's static initialisation still finds it
  // constructed.
  static StageState state;
  return state;
}

}  // namespace

// Any value is stored unchecked, even outside 0 to 3.
int16_t HighlightModeSet(int16_t mode) {
  Stage().mode = mode;
  return 0;
}

int16_t HighlightModeGet() { return Stage().mode; }

// Replaces both functions together; one left empty gets its fallback below.
void ResultStageSet(ResultStage stage) { Stage().stage = std::move(stage); }

ValueHandle ResultStageRun(ValueHandle value) {
  // The mode is not tested here: listDraw runs even under kHighlightDrop.
  return Stage().stage.listDraw ? Stage().stage.listDraw(value) : value;
}

ValueHandle ResultStageElementsDelete(ValueHandle list, int16_t from, int16_t to) {
  if (Stage().stage.elementsDelete) return Stage().stage.elementsDelete(list, from, to);
  return ValueEmpty();
}

}  // namespace store
