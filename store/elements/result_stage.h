// The result stage every command hands its computed values to: its mode
// decides whether they are drawn (previewed), stored as elements of work
// file 1, passed on or dropped. The stage itself is the shell's
// (shell/highlight.h), which registers it at start-up; the mode lives here
// so that every module can set it, and the value heap resets it with every
// heap control call. Without a registered stage a value handed to it is
// passed on unchanged and a list's elements are not deleted.
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace store {

inline constexpr int16_t kHighlightDraw = 0;
inline constexpr int16_t kHighlightStore = 1;
inline constexpr int16_t kHighlightPass = 2;
inline constexpr int16_t kHighlightDrop = 3;

// 0 draw, 1 store as elements, 2 pass on, 3 drop.
int16_t HighlightModeSet(int16_t mode);
int16_t HighlightModeGet();

struct ResultStage {
  // Draws, stores, passes or drops the value as the mode says; its answer.
  std::function<ValueHandle(ValueHandle value)> listDraw;
  // Deletes the stored elements items from..to refer to (to 0: all).
  std::function<ValueHandle(ValueHandle list, int16_t from, int16_t to)> elementsDelete;
};
void ResultStageSet(ResultStage stage);
// The registered stage's answer, or the value itself when none is registered.
ValueHandle ResultStageRun(ValueHandle value);
// Deletes the listed elements through the registered stage; the empty value.
ValueHandle ResultStageElementsDelete(ValueHandle list, int16_t from, int16_t to);

}  // namespace store
