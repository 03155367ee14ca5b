// See sleeve_panels.h.
#include "sleeve/sleeve_panels.h"

#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "store/value_lists.h"

namespace sleeve {

void PanelCellAdd(int16_t panel, int16_t row, int16_t column, int16_t width,
                  const std::string& text, int16_t style) {
  display::PanelLayoutSet(row, column, 0, style, 15, 7);
  display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

bool PanelAnswerWait(int16_t& panel, int16_t& item) {
  panel = item = 0;
  const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
  const bool command = !store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0;
  if (command) {
    display::ValueCommandCode(2, value);
    panel = item = 0;
  }
  display::ValueCommandCode(0);
  return !command;
}

}  // namespace sleeve
