// The display's part in the store's announcements (store/elements/element_events.h):
// what is redrawn when an element is stored, deleted, updated, revived by an
// undo, and how the windows start over for a new drawing and take the sizes
// of a loaded one; and the work file each window shows, which the store's
// ViewModeFlagIo reaches in its modes 2, 4 and 5. The shell registers both
// at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

#include "store/elements/element_events.h"

namespace display {

void StoreEventHandle(const store::ElementEvent& event);

// While one is open, elements stored, rewritten or deleted are not drawn (or
// erased) one by one as the store announces them: the opener redraws every
// view when it is done, which shows all of them at once. A regeneration that
// rewrites hundreds of elements and ends with a full redraw opens one.
// Scopes nest.
class ChangeDrawsDeferred {
 public:
  ChangeDrawsDeferred();
  ~ChangeDrawsDeferred();
  ChangeDrawsDeferred(const ChangeDrawsDeferred&) = delete;
  ChangeDrawsDeferred& operator=(const ChangeDrawsDeferred&) = delete;
};
// Whether a ChangeDrawsDeferred scope is open: a nested opener leaves its
// closing redraw to the outermost one.
bool ChangeDrawsDeferredOpen();

// While one is open, where the store's changes to work file 1 lie is
// gathered into it: the box of each element that a window can show, before
// it is rewritten or deleted and after it is stored, rewritten or revived.
// It hears the store's announcements through the display's listener, in
// front of the handler registered there, which it puts back when it closes;
// the changes are drawn (or deferred) as without it. GatheredChangesRedraw
// shows them. Scopes nest, each gathering what changes while it is open.
class ChangeBoxesGathered {
 public:
  ChangeBoxesGathered();
  ~ChangeBoxesGathered();
  ChangeBoxesGathered(const ChangeBoxesGathered&) = delete;
  ChangeBoxesGathered& operator=(const ChangeBoxesGathered&) = delete;

  // A change without a box was seen: the windows are redrawn whole.
  bool whole = false;
  std::vector<geometry::BoundBox> boxes;

 private:
  store::ElementEventHandler outer_;
};
// Brings the windows up to date with the changes gathered so far, then
// forgets them: only the part of the windows the boxes touch is redrawn
// (ViewRedrawDamaged), or every window when no gathering is given
// (nullptr), a change gave no box (a retire, an undo step, another drawing,
// work file 2), the boxes overflowed, or marks are shown over the pattern.
// 1 after a partial redraw, 0 after a redraw of every window.
int16_t GatheredChangesRedraw(ChangeBoxesGathered* gathered);

// ViewModeFlagIo's modes 2 (set the work file of a view row), 4 (get it) and
// 5 (get that of the current view).
int16_t ViewWorkFile(int16_t mode, int16_t value, int16_t viewRow);

}  // namespace display
