// The modes of EditSnapshotTake: which elements the snapshot holds before
// an edit.
#pragma once

#include <cstdint>

namespace notches {

enum SnapshotMode : int16_t {
  kSnapshotElement = 1,  // the one element
  kSnapshotList = 2,     // every item of the list
};

}  // namespace notches
