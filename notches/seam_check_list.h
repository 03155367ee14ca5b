// The seam-allowance check list of the information page: an in-window
// dialog that pages through the seam-allowance records of the pattern
// thirty at a time; choosing one zooms the view onto its piece, shows its
// size and entry count and draws its seam check marks.
#pragma once

#include <cstdint>

namespace notches {

inline constexpr int kCheckListRows = 30;

// Where the dialog stands: page (0-based), chosen row on it (1..30), the
// four on/off items.
struct SeamCheckListState {
  int page = 0;
  int row = 1;
  bool toggles[4] = {true, true, true, true};
};

// What a click on panel `panel` (item `item`) does to the state for a list
// of `count` records: 1 back a page, 2 forward a page (a chosen row past
// the list's end on the new page becomes 1), 3 chooses a row, 4..7 flip
// their item. true when the chosen record may have changed.
bool SeamCheckListStep(SeamCheckListState& state, int16_t panel, int16_t item, int count);

// Runs the dialog until the user closes it; with no record to list, the
// stop box "nuckdlg1". 0 when the dialog ran, 1 when there was nothing.
int16_t SeamCheckListShow();

}  // namespace notches
