// The result stage's mode and its list operations, held here until the
// drawing and storing of results is built: modes 2 and 3 behave as they
// will; drawing (mode 0) draws nothing yet, and storing (mode 1) stores
// nothing and gives the empty value, so no command believes its result kept.
#include "shell/highlight.h"

#include "store/value_lists.h"

namespace shell {

namespace {
int16_t highlightMode = 0;
}

int16_t HighlightModeSet(int16_t mode) {
  highlightMode = mode;
  return 0;
}

int16_t HighlightModeGet() { return highlightMode; }

store::ValueHandle HighlightListDraw(store::ValueHandle value) {
  if (highlightMode == 2) return value;
  if (highlightMode == 3 || store::ValueCount(value) == 0) return store::ValueEmpty();
  if (highlightMode == 1) return store::ValueEmpty();
  return value;
}

int16_t HighlightColourDraw(store::ValueHandle list, int16_t) {
  return store::ValueCount(list) == 0 ? 1 : 0;
}

}  // namespace shell
