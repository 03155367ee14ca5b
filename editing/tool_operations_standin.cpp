// See tool_operations_standin.h: every operation says that it is not
// available yet and answers as when cancelled.
#include "editing/tool_operations_standin.h"

#include "store/screen_services.h"

namespace editing {

namespace {
using V = store::ValueHandle;
int16_t Cancelled() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

DimensionMakeCall& DimensionMakeLastCall() {
  static DimensionMakeCall call;
  return call;
}

int16_t DimensionMake(int16_t type, const V*, int16_t pointCount, V) {
  DimensionMakeCall& call = DimensionMakeLastCall();
  ++call.calls;
  call.type = type;
  call.pointCount = pointCount;
  call.settings = DimensionSettingsCurrent();
  return Cancelled();
}

int16_t ToolSizesPieceRun(int16_t, const V*) { return Cancelled(); }
int16_t ToolOwnerMarksRun() { return Cancelled(); }
int16_t DimensionSetRun() { return Cancelled(); }
int16_t MarkSymbolMake(int16_t, const V*) { return Cancelled(); }

}  // namespace editing
