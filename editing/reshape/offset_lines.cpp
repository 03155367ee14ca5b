// Parallel lines of one element and stitch lines of whole chains: offset
// copies stored in line style 2 and marked with owner code 108.
#include <cstring>
#include <string>

#include "editing/construct_lines.h"
#include "editing/edit_asks.h"
#include "editing/value_points.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"

namespace editing {

using store::ValueHandle;

namespace {

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) == 0; }

// Stores one copy in the parallel-line style with its owner code; the
// drawing line style is put back by the caller.
void StoreCopy(ValueHandle copy) {
  if (Empty(copy)) return;
  store::DrawAttrsCurrent().lineStyle = kParallelLineStyle;
  const ValueHandle stored = ConstructStore(copy);
  if (!Empty(stored)) geometry::ElementListAttributeSet(kOwnerParallelLine, 0, stored);
}

// The line style is the user's again on every way out.
struct LineStyleKeeper {
  int16_t style = store::DrawAttrsCurrent().lineStyle;
  ~LineStyleKeeper() { store::DrawAttrsCurrent().lineStyle = style; }
};

}  // namespace

int16_t ParallelLinesMake(const float distances[2], ValueHandle element, ValueHandle sidePoint) {
  const LineStyleKeeper keep;
  if (Empty(element) || Empty(sidePoint)) return 1;
  for (int i = 0; i < 2; ++i) {
    if (distances[i] == 0.0f) continue;
    StoreCopy(geometry::ValueOffset(0, FirstItem(element), &distances[i], FirstItem(sidePoint)));
  }
  return 0;
}

int16_t ChainOffsetsMake(int16_t n, ValueHandle chain, ValueHandle sidePoint,
                         const float* distances) {
  const LineStyleKeeper keep;
  if (Empty(chain) || Empty(sidePoint)) return 1;
  for (int i = 0; i < n && i < 2; ++i) {
    if (distances[i] == 0.0f) continue;
    StoreCopy(geometry::ValueChainOffset(chain, FirstItem(sidePoint), distances[i]));
  }
  return 0;
}

int16_t StitchOutRun(int16_t variant) {
  constexpr int kWidth = 40;
  const bool two = variant == 2;
  char lines[4][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryViews, two ? "qstechout2" : "qstechout1", lines,
                            kWidth);
  auto text = [&](int line) {
    return std::string(lines[line - 1], strnlen(lines[line - 1], kWidth));
  };
  const int chainLine = two ? 3 : 2, sideLine = two ? 4 : 3;
  for (;;) {
    float distances[2] = {0.0f, 0.0f};
    for (int i = 0; i < (two ? 2 : 1); ++i) {
      const ValueHandle answer = FirstItem(store::Input().Number(text(i + 1).c_str(), 1));
      if (answer.kind != store::kValueNumber) return 1;
      distances[i] = store::ValueNumberGet(answer);
    }
    for (;;) {
      store::UndoControl(store::kUndoCommandBegin, 0);
      const ValueHandle chain = store::Input().Pick(text(chainLine).c_str(), -1000);
      if (Empty(chain)) break;
      const ValueHandle side = PointsInModeAsk(text(sideLine).c_str(), 1, 1);
      if (Empty(side)) break;
      ChainOffsetsMake(two ? 2 : 1, chain, side, distances);
      // A macro holds one chain per command.
      if (store::MacroState().mode == 1) return 1;
    }
  }
}

}  // namespace editing
