// Stand-in decorative-line choice; see the header.
#include "plot/decor_choice_standin.h"

#include "store/screen_services.h"

namespace plot {

int16_t DecorLineFolderChoose(int16_t* width) {
  if (width != nullptr) *width = 0;
  store::NotAvailableTell();
  return 0;
}

int16_t DecorLineCheck(store::ValueHandle) {
  store::NotAvailableTell();
  return 0;
}

}  // namespace plot
