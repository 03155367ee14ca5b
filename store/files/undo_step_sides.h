// What a command changes beside the elements of work file 1 (a table of a
// higher module), kept with the undo journal's step that the command's
// element changes went into, so that undo and redo take it along.
#pragma once

#include <functional>

namespace store {

// What a command changes beside the elements (a higher module's table),
// kept with the journal step the command's element changes went into:
// undoing the step calls `back` after its elements are back, redoing it
// calls `forward` after they are stored again. A step's backs run in the
// reverse order of their attachment, its forwards in that order. Dropped
// with the step (a new step after undone ones, a reset, the journal
// closed).
struct UndoStepSide {
  std::function<void()> back;
  std::function<void()> forward;
};
// Attaches to the step now open; false, and nothing kept, while no step is
// open (undo off, recording stopped, or nothing of the command journalled).
bool UndoStepSideAttach(UndoStepSide side);

}  // namespace store
