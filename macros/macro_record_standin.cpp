// No macro recorder yet: results handed over are counted, not recorded.
#include "macros/macro_record_standin.h"

namespace macros {

namespace {
struct RecordState {
  int count = 0;
  int16_t lastMode = 0;
};
RecordState state;
}  // namespace

int16_t MacroRecordPick(store::ValueHandle*, int16_t mode) {
  ++state.count;
  state.lastMode = mode;
  return 0;
}

int MacroRecordPickCount() { return state.count; }
int16_t MacroRecordPickLastMode() { return state.lastMode; }
void MacroRecordReset() { state = RecordState{}; }

}  // namespace macros
