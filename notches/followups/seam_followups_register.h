// The notch module's follow-ups of seam edits, registered with the seam
// code (seams/seam_followups.h).
#pragma once

namespace notches {

// Registers the notch-group regeneration, the edge follow-up and the record
// rebuilds of removed edges and seam lines with the seam code. The shell
// calls it at start-up; the tests of the modules above the seams call it
// before their first test.
void SeamFollowUpsRegister();

}  // namespace notches
