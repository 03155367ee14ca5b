// Page handlers not built yet: each tells the user that the command is not
// available yet.
#include "shell/page_handlers_standin.h"

#include "store/screen_services.h"

namespace shell {

namespace {
int16_t NotAvailable() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t MacroMenuRun() { return NotAvailable(); }

}  // namespace shell
