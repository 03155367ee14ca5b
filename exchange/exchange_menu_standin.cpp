// No exchange format is built: every exchange command ends as when
// cancelled, after telling the user.
#include "exchange/exchange_menu_standin.h"

#include "store/screen_services.h"

namespace exchange {

int16_t ExchangeMenuRun(int16_t, store::ValueHandle*) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace exchange
