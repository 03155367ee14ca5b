// See menu_screen_standin.h.
#include "macros/menu_screen_standin.h"

#include "store/screen_services.h"

namespace macros {

// Shows the not-available notice whatever the mode and returns 1.
int16_t UserDialogEdit(int16_t) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace macros
