// What the store announces when the drawing changes, and who listens.
//
// The store sits below the display, the operations and the shell, so it never
// calls them: it announces each change here, synchronously, at the point where
// the change happens, and the handlers registered for it react (redraw, count,
// rebuild). Handlers run in the fixed order of ElementListener, so the screen
// and the work files come out exactly as they would if the store called each
// one itself: a redraw that erases before a delete runs before the entry is
// retired, a redraw that draws runs after the entry is written.
//
// One registration per listener; an empty handler removes it. With no handler
// registered an event changes nothing outside the store (tests of the store
// alone; a test registers a counting handler in place of the real one).
#pragma once

#include <cstdint>
#include <functional>

namespace store {

enum class ElementEventKind : int16_t {
  // A new element has its number and its data is written (ElementStore), or
  // an undo brought an element back. `size` is its grading size.
  Stored,
  // ElementDelete is about to retire a live element, or an undo is about to
  // take one away: the element is still there to be erased.
  Deleting,
  // The element is retired (ElementDelete) or its entry freed (undo);
  // `size` is its grading size.
  Deleted,
  // An element is retired or revived in place by an exchange (ElementRetire,
  // the retire and revive of an update or an undo step); nothing to redraw.
  Retired,
  Revived,
  // ElementUpdate is about to change an element and has changed it.
  // `geometry` tells a change of the geometry from one of an attribute;
  // `inPlace` that the element keeps its number and entry (otherwise the
  // change is a delete and a store, announced as such); `redraw` is the
  // caller's wish to see it redrawn. After an attribute change in place,
  // `oldSize` and `size` are the grading sizes before and after.
  Updating,
  Updated,
  // The undo journal stepped back or forward over a whole step.
  StepUndone,
  StepRedone,
  // Work file 1 holds another drawing: a new, empty one (DrawingStateInit;
  // `flag` is its argument) or one loaded from a pattern file (`flag` is
  // the load mode) whose elements are all copied in.
  DrawingCleared,
  DrawingLoaded,
  // ElementsGeometryUpdateInRuns is about to change, and has changed in
  // place, the geometry of the `count` elements `numbers` (each once, in
  // the order given): one announcement for the lot where each would
  // otherwise be announced Updating and Updated with `geometry` and
  // `inPlace` set. Only for changes the caller shows itself (`redraw` 0): a
  // listener reacts as it would to the single announcements, element by
  // element.
  UpdatingMany,
  UpdatedMany,
};

struct ElementEvent {
  ElementEventKind kind = ElementEventKind::Stored;
  int16_t slot = 1;     // work file 1 or 2
  int16_t number = 0;   // element number
  int16_t size = 0;     // grading size
  int16_t oldSize = 0;  // Updated in place: the grading size before
  bool geometry = false;
  bool inPlace = false;
  int16_t redraw = 0;
  // One step of a larger change the listeners already hear about (the delete and
  // store of an update by exchange, an undo step): the pattern variables and
  // the macro's pick list are left alone.
  bool quiet = false;
  int16_t flag = 0;
  // UpdatingMany and UpdatedMany: the elements changed.
  const int16_t* numbers = nullptr;
  int count = 0;
};

// The listeners, in the order their handlers run.
enum class ElementListener : int16_t {
  SizeUsage,  // the counts of elements by grading size
  Display,    // redraws, the drawn work file's views, the size list
  Macros,     // the pattern variables and the macro's pick list
  Notches,    // the reference index of notch and seam-allowance records
  Shell,      // the size bar
  Seams,      // the mid points the seam lookups keep while a run is open
  Count,
};

using ElementEventHandler = std::function<void(const ElementEvent&)>;

// Registers the listener's handler; an empty one removes it. The handler it
// replaces, so that a nested user can put it back.
ElementEventHandler ElementEventHandlerSet(ElementListener listener, ElementEventHandler handler);
// Runs every registered handler on the event, in listener order.
void ElementEventAnnounce(const ElementEvent& event);
// Removes every handler (tests).
void ElementEventHandlersReset();

}  // namespace store
