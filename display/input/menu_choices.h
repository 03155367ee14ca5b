// Menu-bar and toolbar choices made while a panel screen waits or a drag
// runs its own loop. By default the wait refuses them and tells the user to
// close the panel first. A screen that lets the view commands of the keys
// run from inside it opts in for as long as it waits (MenuChoicesTaken):
// a menu choice whose command is one of the keys' commands it takes then
// becomes the same command-code value as that key, and the screen runs it
// as it runs the key.
//
// Which key command a menu choice stands for is read from the command
// table, which belongs to the shell; it registers the finder at start-up.
// Without it no menu choice becomes a code (the choice is refused).
#pragma once

#include <cstdint>
#include <functional>

#include "store/values/value_heap.h"

namespace display {

// The position (1..28) among the keys' commands of the command a menu
// choice (event 10001..19999) stands for, the first position `taken`
// accepts; 0 when there is none.
using MenuKeyPositionFind =
    std::function<int16_t(int16_t event, const std::function<bool(int16_t position)>& taken)>;
void MenuKeyPositionFindSet(MenuKeyPositionFind find);

// True for the events of the menu bar and the toolbar.
bool MenuChoiceEvent(int16_t event);

// While one lives, menu choices of the key commands `taken` accepts are
// taken by the panel wait and the drag input. Screens nest: the innermost
// opt-in holds, and the one before it holds again when it ends; an empty
// `taken` suspends the opt-in (while a taken command runs nested).
class MenuChoicesTaken {
 public:
  explicit MenuChoicesTaken(std::function<bool(int16_t position)> taken);
  ~MenuChoicesTaken();
  MenuChoicesTaken(const MenuChoicesTaken&) = delete;
  MenuChoicesTaken& operator=(const MenuChoicesTaken&) = delete;

 private:
  std::function<bool(int16_t)> before_;
};

// Whether a screen has opted in.
bool MenuChoicesTakenNow();

// A menu choice as a command-code value (tag as InputEventToValue's): 1 and
// *out set when a screen has opted in and the choice's command is a key
// command it takes; 0 otherwise (the choice is then refused).
int16_t MenuChoiceToValue(int16_t event, int16_t tag, store::ValueHandle& out);

// The refusal of a menu choice: a panel's wait tells the user to close the
// panel first; a drag's step, where no panel is open, that only view
// commands run during it.
enum class MenuRefusal : int16_t { kPanel, kDrag };
void MenuChoiceRefuse(MenuRefusal where = MenuRefusal::kPanel);

}  // namespace display
