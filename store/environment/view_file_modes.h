// The modes of ViewModeFlagIo: which work file is drawn.
#pragma once

#include <cstdint>

namespace store {

enum ViewFileMode : int16_t {
  kDrawnFileSet = 1,        // sets the work file being drawn
  kRowFileSet = 2,          // sets the work file of a view row
  kDrawnFileGet = 3,        // the work file being drawn
  kRowFileGet = 4,          // the work file of a view row
  kCurrentViewFileGet = 5,  // the work file of the current view
};

}  // namespace store
