// The deletion of the shown elements (see marked_delete.h).
#include "editing/marked_delete.h"

#include "display/draw_attrs.h"
#include "notch_records/ref_index.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "display/views/size_visible_modes.h"

namespace editing {

int16_t ElementMarkedDelete() {
  int16_t count = 0;
  for (int16_t number = 1; number < store::kStoreLimitUpdate; ++number) {
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    int16_t page = 0, offset = 0, bytes = 0, n = number;
    if (store::ElementEntryLocate(1, store::kEntryRead, &kind, attrs, &page, &offset, &bytes, &n) !=
        0)
      break;
    if (kind < 1 || kind > 99) continue;
    if (display::ViewSizeVisible(display::kSizeShownInView, 0, attrs[store::kAttrSize]) != 1)
      continue;
    if (store::ElementDelete(1, number) == 0) ++count;
  }
  // One rebuild for the whole deletion: each one reads every stored record.
  if (count > 0) notches::RefIndexRebuild();
  return 0;
}

}  // namespace editing
