// The button bar: the side window from which the functions (29 buttons) and
// measurements (16 buttons) of the rule language are started with the
// mouse, one set shown at a time in a grid that follows the window's size,
// with a scroll bar when not all of the set fits. A pressed button posts its
// command to the main window and stays pressed until the easy-order command
// releases it; a right click offers its help. Every operation but Create
// does nothing and returns 1 while the window is absent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

namespace easyorder {

inline constexpr int kFunctionButtons = 29;
inline constexpr int kMeasurementButtons = 16;
inline constexpr int kHelpCommand = 30000;

int16_t EasyGradeButtonBarCreate(const std::string& title, const std::string& functionCaption,
                                 const std::string& measurementCaption);
int16_t EasyGradeButtonBarDestroy();
int16_t EasyGradeButtonBarShow(int16_t show);
int16_t EasyGradeButtonBarMove(int x, int y, int width, int height);
// The frame's screen rectangle (left, top, right, bottom). 1.
int16_t EasyGradeButtonBarRect(platform::ui::Rect* rect);
// Releases the pressed button of each set (drawn raised again). 1.
int16_t EasyGradeButtonsRelease();

// What the user does on the bar, as a press, a choice or a scroll would:
// button n (1-based) of set 0 (functions) or 1 (measurements); the set
// shown; a scroll code (SB_* of template_dialog.h) with the thumb's place;
// a right click on button n of the shown set and the help chosen.
int16_t EasyGradeButtonPress(int set, int n);
int16_t EasyGradeButtonSetChoose(int set);
int16_t EasyGradeButtonBarScroll(int code, int thumb = 0);
int16_t EasyGradeButtonHelp(int n);

// What the bar shows, for the tests and the screen scripts.
struct EasyGradeButtonGrid {
  int set = 0;    // the set shown
  int count = 0;  // buttons in the grid
  int columns = 0;
  int rows = 0;
  int first = 0;  // index in the set of the first cell's button
  int size = 0;   // S, a button's side in pixels
  bool scrollShown = false;
  int scrollRange = 0;
  int scrollPos = 0;
  int pressed[2] = {0, 0};  // the pressed button's control number per set
};
EasyGradeButtonGrid EasyGradeButtonBarGrid();
// The 1-based numbers of the buttons shown, in grid order.
std::string EasyGradeButtonsShown();
// The bar's frame window (0 while absent).
platform::ui::Hwnd EasyGradeButtonBarFrame();
// Gives the bar the client size a user's sizing would.
int16_t EasyGradeButtonBarClientSize(int width, int height);

}  // namespace easyorder
