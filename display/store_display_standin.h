// Stand-in for what the pattern store keeps for the display that the display
// does not hold yet: the named-area tables a work file stores, the 22 bytes
// kept with the drawing attributes, the panel-file kind, and a copy of the
// view-state block that one store test still reads.
#pragma once

#include <cstdint>

namespace display {

// The view-state block as last saved or restored (display/view_state.h packs
// and unpacks the live windows), decoded. Program code reads the live view
// table of display/view.h instead; writing into this changes nothing that is
// saved.
struct ViewStateRecord {
  int16_t currentView = 1;
  int16_t viewCount = 1;
  int16_t gridSetting = 16;
  int16_t layout[2] = {0, 0};
  int16_t order[6] = {1, 2, 3, 4, 5, 6};
  uint8_t records[48] = {};
  uint8_t boxesAndScales[112] = {};
  uint8_t grids[24] = {};
  uint8_t misc12[12] = {};
  uint8_t misc48[48] = {};
  float scales[12] = {};
  uint8_t sizeSets[192] = {};
  int16_t workFile[6] = {1, 1, 1, 1, 1, 1};
  int16_t displayOption = 0;
  int16_t displayOption2 = 0;
};
ViewStateRecord& ViewStateRecordGet();
// Copies a 522-byte view-state block into the record above.
void ViewStateRecordMirror(const uint8_t* block);

// The named-area table: the drawing's own and the one filled from work file 2.
struct AreaTable {
  int16_t count = 0;
  int16_t second = 0;
  char names[120][12] = {};
  float boxes[120][4] = {};
};
AreaTable& AreaTableMain();
AreaTable& AreaTableSecond();

// The 22 bytes the work files keep with the current drawing attributes.
uint8_t* DrawAttrsExtra();

// The panel-file kind: 2 for ".dlg" panel files, otherwise ".ptn".
int16_t PanelFileKind();

// Forgets everything above (tests).
void StoreDisplayStandinReset();

}  // namespace display
