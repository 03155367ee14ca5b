// The pattern-variable hooks run on the store's announcements.
#include "macros/element_listener.h"

#include "macros/macro_data.h"
#include "macros/pattern_variables_standin.h"

namespace macros {

// Passes store announcements on to the pattern-variable and macro hooks. Marks are handled with
// mode 10 while the element still has its old geometry; after an update VarProcess runs first and
// the marks follow with mode 11. Quiet deletions and single updates that leave the geometry alone
// reach no hook.
void StoreEventHandle(const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  switch (event.kind) {
    case Kind::Deleting:
      if (event.quiet) break;
      VarMarksDraw(10, event.number);
      VarProcess(9, event.number);
      break;
    case Kind::Deleted:
      // Runs only after the deletion is done, and only while the macro state is in mode 1.
      if (!event.quiet && MacroState().mode == 1) MacroPickElementForget(event.slot, event.number);
      break;
    case Kind::Updating:
      if (event.geometry) VarMarksDraw(10, event.number);
      break;
    case Kind::Updated:
      if (!event.geometry) break;
      VarProcess(10, event.number);
      VarMarksDraw(11, event.number);
      break;
    // Many geometry updates at once: each element as above.
    case Kind::UpdatingMany:
      for (int i = 0; i < event.count; ++i) VarMarksDraw(10, event.numbers[i]);
      break;
    case Kind::UpdatedMany:
      for (int i = 0; i < event.count; ++i) {
        VarProcess(10, event.numbers[i]);
        VarMarksDraw(11, event.numbers[i]);
      }
      break;
    default: break;
  }
}

}  // namespace macros
