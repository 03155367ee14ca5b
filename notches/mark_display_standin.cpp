// Stand-in mark display mode; see the header.
#include "notches/mark_display_standin.h"

#include "store/screen_services.h"

namespace notches {

namespace {
constexpr int16_t kLastMarkMode = 4;
int16_t gMarkMode = 0;
}  // namespace

int16_t MarkDisplayModeCycle(int16_t mode) {
  if (mode == 0) gMarkMode = 0;
  if (mode == 1) {
    gMarkMode = static_cast<int16_t>(gMarkMode >= kLastMarkMode ? 0 : gMarkMode + 1);
    store::NotAvailableTell();  // no notch or seam mark is drawn in any mode yet
  }
  return 0;
}

int16_t MarkDisplayMode() { return gMarkMode; }

}  // namespace notches
