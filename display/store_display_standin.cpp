// Stand-in display state kept for the pattern store; see the header.
#include "display/store_display_standin.h"

#include <cstring>

#include "store/le_codec.h"

namespace display {

namespace {

// Keeps one static state object that the accessors hand out by reference or pointer, so callers
// read and write the shared data itself. ViewStateRecordMirror fills the view part from a packed
// block, and the reset assigns a fresh value over everything, which brings back the default member
// values while references handed out earlier stay usable.
struct StandinState {
  ViewStateRecord views;
  AreaTable areas[2];
  uint8_t attrsExtra[22] = {};
};

StandinState s;

}  // namespace

ViewStateRecord& ViewStateRecordGet() { return s.views; }

void ViewStateRecordMirror(const uint8_t* b) {
  using store::LeFloatGet;
  using store::LeShortGet;
  ViewStateRecord& v = s.views;
  v.currentView = LeShortGet(b + 0);
  v.viewCount = LeShortGet(b + 2);
  v.gridSetting = LeShortGet(b + 4);
  for (int i = 0; i < 2; ++i) v.layout[i] = LeShortGet(b + 6 + 2 * i);
  for (int i = 0; i < 6; ++i) v.order[i] = LeShortGet(b + 10 + 2 * i);
  std::memcpy(v.records, b + 22, 48);
  std::memcpy(v.boxesAndScales, b + 70, 112);
  std::memcpy(v.grids, b + 182, 24);
  std::memcpy(v.misc12, b + 206, 12);
  std::memcpy(v.misc48, b + 218, 48);
  // The offsets leave no gaps: 266 + 12 * 4 = 314, where sizeSets starts, and 314 + 192 = 506.
  for (int i = 0; i < 12; ++i) v.scales[i] = LeFloatGet(b + 266 + 4 * i);
  std::memcpy(v.sizeSets, b + 314, 192);
  for (int i = 0; i < 6; ++i) v.workFile[i] = LeShortGet(b + 506 + 2 * i);
  v.displayOption = LeShortGet(b + 518);
  v.displayOption2 = LeShortGet(b + 520);
}

AreaTable& AreaTableMain() { return s.areas[0]; }
AreaTable& AreaTableSecond() { return s.areas[1]; }

uint8_t* DrawAttrsExtra() { return s.attrsExtra; }

int16_t PanelFileKind() { return 1; }

void StoreDisplayStandinReset() { s = StandinState{}; }

}  // namespace display
