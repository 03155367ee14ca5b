// The notch module's handlers in the modules below it: its part in the
// store's announcements (the reference index and the notch overlay) and the
// follow-ups of seam edits (seam_followups_register.h).
#pragma once

namespace notches {

void HandlersRegister();

}  // namespace notches
