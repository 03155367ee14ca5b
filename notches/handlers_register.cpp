// The notch module's handlers in the modules below it.
#include "notches/handlers_register.h"

#include "notches/notch_display.h"
#include "notch_records/ref_index.h"
#include "notches/followups/seam_followups_register.h"
#include "store/elements/element_events.h"

namespace notches {

void HandlersRegister() {
  store::ElementEventHandlerSet(store::ElementListener::Notches, [](const store::ElementEvent& e) {
    using Kind = store::ElementEventKind;
    // What the notch overlay keeps of the groups goes with any change.
    NotchShowCacheDrop();
    if (e.kind == Kind::StepUndone || e.kind == Kind::StepRedone || e.kind == Kind::DrawingLoaded)
      RefIndexRebuild();
  });
  // The notch groups and seam records brought along after seam edits.
  SeamFollowUpsRegister();
}

}  // namespace notches
