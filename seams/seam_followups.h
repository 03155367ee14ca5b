// What the notch module does after the seam code has changed a record: the
// notch groups on a changed edge regenerated, the follow-ups of an edited
// edge run, and the records an edge or seam line is taken out of rebuilt.
// Those steps sit above the seam code (they read and rebuild seam records
// themselves), so the notch module registers them here at start-up
// (notches::SeamFollowUpsRegister); tests register them in the same way.
// With nothing registered a seam edit changes the seam records alone.
#pragma once

#include <cstdint>

#include "notch_records/ref_index.h"
#include "store/values/value_heap.h"

namespace seams {

struct SeamFollowUps {
  // Regenerates the notch group of a mark whose edge changed.
  void (*notchGroupFollow)(store::ValueHandle mark) = nullptr;
  // Runs the follow-ups of one edited edge (the snapshot of the edge, then
  // the follow-up run).
  void (*edgeFollow)(int16_t edge) = nullptr;
  // Takes the rows' edges out of their records (rows of seam edges).
  void (*edgesLeave)(const notches::ElementRefEntry* rows, int32_t count) = nullptr;
  // Takes the rows' seam lines out of their records (`list`: every element
  // being deleted, empty when none is).
  void (*seamLinesLeave)(const notches::ElementRefEntry* rows, int32_t count,
                         store::ValueHandle list) = nullptr;
};

void SeamFollowUpsSet(const SeamFollowUps& followUps);
const SeamFollowUps& SeamFollowUpsGet();

}  // namespace seams
