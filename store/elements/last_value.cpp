// The last value; see last_value.h.
#include "store/elements/last_value.h"

namespace store {

namespace {
struct Last {
  bool set = false;
  float value = 0;
};
Last gLast;
}  // namespace

bool LastValueGet(float& value) {
  value = gLast.set ? gLast.value : 0.0f;
  return gLast.set;
}

void LastValueSet(float value) { gLast = {true, value}; }

void LastValueClear() { gLast = {}; }

}  // namespace store
