// Image tracing is not built: its commands end as when cancelled, after
// telling the user.
#include "digitize/digitizer_menu_standin.h"

#include "store/screen_services.h"

namespace digitize {

int16_t ImageTraceRun(int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace digitize
