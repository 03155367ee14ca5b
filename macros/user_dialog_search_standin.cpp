// Stand-in: the search of the dialog folder tells the user that it is not
// available yet and answers as cancelled.
#include "macros/user_dialog_search.h"

#include "store/screen_services.h"

namespace macros {

int16_t UserDialogSearch(int16_t, char* name) {
  if (name != nullptr) name[0] = '\0';
  store::NotAvailableTell();
  return kSearchCancelled;
}

}  // namespace macros
