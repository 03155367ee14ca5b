// Stand-in system-page commands of the editing subsystem; see the header.
#include "editing/system_commands_standin.h"

#include "store/screen_services.h"

namespace editing {

namespace {
struct StandinCalls {
  int count = 0;
  int16_t lastItem = 0;
};
StandinCalls gCalls;

int16_t Noted(int16_t item) {
  ++gCalls.count;
  gCalls.lastItem = item;
  return 1;
}

// A command the user chose: it says that it is not there yet.
int16_t NotAvailable(int16_t item) {
  store::NotAvailableTell();
  return Noted(item);
}
}  // namespace

int16_t CalculatorRun(int16_t item, const store::ValueHandle*) { return NotAvailable(item); }

int SystemCommandsStandinCalls() { return gCalls.count; }
int16_t SystemCommandsStandinLastItem() { return gCalls.lastItem; }
void SystemCommandsStandinReset() { gCalls = StandinCalls{}; }

}  // namespace editing
