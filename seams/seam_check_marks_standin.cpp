// No seam check overlay yet: the calls are counted, nothing is drawn.
#include "seams/seam_check_marks_standin.h"

#include "seams/seam_record.h"
#include "store/element_ops.h"

namespace seams {

namespace {
// Reads into the shared scratch buffers, overwriting what they held; a failed read and an element
// of another kind both give false.
bool IsSeamRecord(int16_t record) {
  int16_t kind = -1;
  store::ElementScratchBuffers& b = store::ElementScratch();
  return store::ElementGet(1, record, &kind, b.attrs, b.extent, b.rec, b.aux) == 0 &&
         kind == kSeamRecordKind;
}
}  // namespace

SeamCheckMarkCalls& SeamCheckMarkCallsGet() {
  static SeamCheckMarkCalls calls;
  return calls;
}

int16_t SeamCheckMarkDraw(int16_t mode, int16_t record, int16_t) {
  if (!IsSeamRecord(record)) return 1;
  // Any mode other than 0 counts as flagged; a refused record has returned before this and is not
  // counted.
  ++(mode == 0 ? SeamCheckMarkCallsGet().checkAll : SeamCheckMarkCallsGet().checkFlagged);
  return 0;
}

int16_t SeamRecordMarkDraw(int16_t record) {
  if (!IsSeamRecord(record)) return 1;
  ++SeamCheckMarkCallsGet().recordMarks;
  return 0;
}

}  // namespace seams
