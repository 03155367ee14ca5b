// The screen definition compiler: the drawing of work file 1 (menu-screen
// items of kind 33, panel polylines and ordinary elements) turned into the
// panel definition file that the in-window dialogs load (".ptn"), in the
// pixels of the current view, drawn on the screen as it is compiled. Texts
// are written as the strokes of their stroke-font glyphs, or as a point
// mark where the view shows them as one.
//
// The file holds, from page 1 on: a 342-byte header (56 item counts of the
// groups -8 to 47, the count of drawn elements, 56 positions where each
// group's records begin and the position of the drawing records), the
// 102-byte item records group after group in work-file order, then the
// 8-byte drawing records (3 move, 2 line, 11 to 15 a panel whose first
// corner is the move before it) closed by an end record (code 0). The
// records are those of display/panels/panel_def_codec.h.
#pragma once

#include <cstdint>
#include <vector>

#include "display/panels/panel_def_codec.h"

namespace macros {

// Codes of the drawing records.
enum ScreenDrawCode : int16_t {
  kDrawEnd = 0,
  kDrawLine = 2,
  kDrawMove = 3,
  kDrawPanelFirst = 11,  // panel kinds 1 to 5: plain, shadow, filled shadow,
  kDrawPanelLast = 15,   // button, frame
};

// The item colours 1 to 7 as the colour codes of the records; 0 otherwise.
int16_t ScreenColourCode(int16_t colour);

// The chord step of an arc of screen radius r (pixels): 90 degrees below 8,
// halving the radius threshold down to 1 degree from 65,536.
float ScreenArcStepDegrees(float r);

// The compiled bytes from page 1 on (header first) and what the compile
// counted, before anything is written.
struct ScreenDefImage {
  std::vector<uint8_t> bytes;
  int16_t endingButtons = 0;
};
ScreenDefImage ScreenDefBuild();

// Compiles into folder\name.ptn (a blank folder: the work folder). Returns
// the number of ending buttons (buttons with a negative value); a blank
// name writes nothing and returns 1. A definition larger than the dialogs
// load is refused with a message and no file is written: -1.
int16_t ScreenDefCompile(const char* folder, const char* name);

// The folder registered screens are written to and run from.
const char* ScreenDefFolder();

}  // namespace macros
