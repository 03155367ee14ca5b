// The piece panel of the piece pick: ten piece names from the first shown
// one, the page buttons, the add and cancel buttons and the field of a new
// name. Tests answer it in place of the screen.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

struct PiecePanelAnswer {
  enum Kind : int16_t {
    kCancel,    // the right button, or the cancel button
    kItem,      // list entry `item` (1 to 10)
    kPrevious,  // the previous ten (button or wheel up)
    kNext,      // the next ten (button or wheel down)
    kAdd,       // add a piece of the name in the field
    kAgain,     // show the panel again (a command carried out, a field edited)
    kOther,     // anything else: go on without a piece
  };
  Kind kind = kCancel;
  int16_t item = 0;
  std::string name;  // the field's text, blanks at its end dropped
};

// Shows the panel (the name field emptied when clearName) and waits.
PiecePanelAnswer PiecePanelRun(int16_t firstShown, bool clearName);

// A test's panel in place of the screen's (nullptr: the screen's).
using PiecePanelRunner = PiecePanelAnswer (*)(int16_t firstShown, bool clearName);
void PiecePanelRunnerSet(PiecePanelRunner runner);

}  // namespace easyorder
