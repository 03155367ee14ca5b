// See tool_files_standin.h.
#include "files/tool_files_standin.h"

#include "store/screen_services.h"

namespace files {

namespace {
// Answers both tool commands alike: the notice comes first, then 1, and their arguments are never
// read.
int16_t Cancelled() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t PartLibraryRun(int16_t, store::ValueHandle, store::ValueHandle) { return Cancelled(); }
int16_t MeasureTableRun(int16_t) { return Cancelled(); }

}  // namespace files
