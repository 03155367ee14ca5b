// Stand-in for the display services the pattern store calls before the
// display subsystem exists: element extents, pick cells, the view and
// named-area tables kept with a drawing, the current drawing attributes and
// text settings, and element drawing (which draws nothing yet).
#pragma once

#include <cstdint>

namespace display {

// Bounding box (x min, y min, x max, y max) of an element's geometry. Curves
// are boxed by their through-points and arcs as whole circles; a text by its
// anchor point.
void ElementExtent(int16_t kind, const float* rec, const int16_t* aux, float* extent);

// The search-grid cells an extent covers (two shorts; a live element never
// gets (0, 0)). Mode 1 widens the grid limits first.
void PickGridCells(int16_t mode, const float* extent, int16_t* cells);

// Marks the extent of work file 1 for recomputation; PieceExtent clears it.
void PieceExtentMark();
bool PieceExtentMarked();
void PieceExtent(int16_t workFile);

// Draws nothing yet; 1 for an element number below 1 in mode 2, else 0.
int16_t ViewDrawElements(int16_t mode, int16_t view, int16_t element, int16_t colour);
void ViewLabelDraw(int16_t view, float x, float y, int16_t a, int16_t b, float height, const char* text,
                   int16_t length, int16_t colour);

// The first six rows of the view tables, kept as the bytes the views own.
struct ViewTable {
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
ViewTable& ViewTableGet();
void ViewLayoutArrange(int16_t mode);
void ViewBoxFit(const float* extent);
void ViewSelect(int16_t view);
void DrawModeSet(int16_t mode);

// The named-area table: the drawing's own and the one filled from work file 2.
struct AreaTable {
  int16_t count = 0;
  int16_t second = 0;
  char names[120][12] = {};
  float boxes[120][4] = {};
};
AreaTable& AreaTableMain();
AreaTable& AreaTableSecond();

// The current drawing attributes (grading size, colour, pen kind, line kind,
// line width, group) and the 22 bytes kept with them.
int16_t* DrawAttrsValues();
uint8_t* DrawAttrsExtra();

// Text settings of new texts: -1 gives the four shorts, -2 the seven 4-byte
// values (28 bytes); -3 and -4 store them.
void TextSettingsAccess(int16_t mode, void* record);

// The panel-file kind: 2 for ".dlg" panel files, otherwise ".ptn".
int16_t PanelFileKind();

// Start-up resets the store asks for; they hold nothing yet.
void StrokeFontGlyphIo(int16_t mode);
void DragFeedback(int16_t a, int16_t b);
bool DragFeedbackShown();
void CursorShapeSet(int16_t mode, int16_t x, int16_t y);

// Forgets everything above (tests).
void StoreDisplayStandinReset();

}  // namespace display
