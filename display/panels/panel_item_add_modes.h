// The modes of PanelItemAdd: where the item built from the current layout
// goes.
#pragma once

#include <cstdint>

namespace display {

enum PanelItemAddMode : int16_t {
  kItemAddNew = 1,      // appended as the panel's next item
  kItemAddReplace = 2,  // in place of item `item`
};

}  // namespace display
