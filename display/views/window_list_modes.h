// The modes of ViewWindowManage, the list of drawing windows.
#pragma once

#include <cstdint>

namespace display {

enum WindowListMode : int16_t {
  kWindowsResort = 0,  // re-sorts the list only (so does any mode not below)
  kWindowRectGet = 1,  // the window's rectangle out
  kWindowRectSet = 2,  // gives the window a new rectangle
  kWindowAdd = 3,      // adds a window
  kWindowRemove = 4,   // removes it
  kWindowAtPoint = 5,  // the window under a point
  kWindowCount = 6,    // how many views there are
};

}  // namespace display
