// Stand-in display state kept for the pattern store; see the header.
#include "display/store_display_standin.h"

namespace display {

namespace {

struct StandinState {
  ViewStateRecord views;
  AreaTable areas[2];
  uint8_t attrsExtra[22] = {};
};

StandinState s;

}  // namespace

ViewStateRecord& ViewStateRecordGet() { return s.views; }

AreaTable& AreaTableMain() { return s.areas[0]; }
AreaTable& AreaTableSecond() { return s.areas[1]; }

uint8_t* DrawAttrsExtra() { return s.attrsExtra; }

int16_t PanelFileKind() { return 1; }

void StoreDisplayStandinReset() { s = StandinState{}; }

}  // namespace display
