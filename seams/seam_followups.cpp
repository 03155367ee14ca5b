// The registered follow-ups of seam edits; see the header.
#include "seams/seam_followups.h"

namespace seams {

namespace {

SeamFollowUps& Registered() {
  static SeamFollowUps followUps;
  return followUps;
}

}  // namespace

void SeamFollowUpsSet(const SeamFollowUps& followUps) { Registered() = followUps; }

const SeamFollowUps& SeamFollowUpsGet() { return Registered(); }

}  // namespace seams
