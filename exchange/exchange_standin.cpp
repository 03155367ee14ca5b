// Stand-ins of the exchange operations not built yet; see the header.
#include "exchange/exchange_standin.h"

#include "store/screen_services.h"

namespace exchange {

namespace {
int16_t NotAvailable() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t DxfExportRun() { return NotAvailable(); }

}  // namespace exchange
