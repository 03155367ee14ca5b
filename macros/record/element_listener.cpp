// The pattern-variable hooks run on the store's announcements.
#include "macros/record/element_listener.h"

#include "macros/record/macro_data.h"
#include "macros/variables/pattern_variables.h"

namespace macros {

void StoreEventHandle(const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  switch (event.kind) {
    case Kind::Deleting:
      if (event.quiet) break;
      VarMarksDraw(kVarMarksEraseElement, event.number);
      VarProcess(kVarElementDeleted, event.number);
      break;
    case Kind::Deleted:
      if (!event.quiet && MacroState().mode == 1) MacroPickElementForget(event.slot, event.number);
      break;
    case Kind::Updating:
      if (event.geometry) VarMarksDraw(kVarMarksEraseElement, event.number);
      break;
    case Kind::Updated:
      if (!event.geometry) break;
      VarProcess(kVarElementChanged, event.number);
      VarMarksDraw(kVarMarksDrawElement, event.number);
      break;
    // Many geometry updates at once: each element as above.
    case Kind::UpdatingMany:
      for (int i = 0; i < event.count; ++i) VarMarksDraw(kVarMarksEraseElement, event.numbers[i]);
      break;
    case Kind::UpdatedMany:
      for (int i = 0; i < event.count; ++i) {
        VarProcess(kVarElementChanged, event.numbers[i]);
        VarMarksDraw(kVarMarksDrawElement, event.numbers[i]);
      }
      break;
    // Another drawing in work file 1: a new one starts with empty lists, a
    // loaded one brings its lists, compacted and measured in the size on
    // screen.
    case Kind::DrawingCleared:
      if (event.slot == 1) VarProcess(kVarReset, 0);
      break;
    case Kind::DrawingLoaded:
      if (event.slot != 1) break;
      VarListsCompact();
      VarApplyAll(0);
      break;
    default: break;
  }
}

}  // namespace macros
