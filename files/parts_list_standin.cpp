// No parts list is written yet: the command tells the user and ends.
#include "files/parts_list_standin.h"

#include "store/screen_services.h"

namespace files {

int16_t PartsListExport() {
  store::NotAvailableTell();
  return 1;
}

}  // namespace files
