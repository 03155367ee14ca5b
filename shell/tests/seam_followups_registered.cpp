// Every test of this program runs with the notch follow-ups of seam edits
// registered, as the program's start-up registers them.
#include "notches/followups/seam_followups_register.h"

namespace {

[[maybe_unused]] const bool kSeamFollowUpsRegistered = (notches::SeamFollowUpsRegister(), true);

}  // namespace
