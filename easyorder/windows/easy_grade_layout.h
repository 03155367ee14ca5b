// Where the three side windows of easy-order grading stand: made once, then
// placed beside the drawing in one of two layouts (the button bar at the
// left and the rule editor and value table at the right, or only the right
// column), with the drawing's view shrunk to the room left over and given
// the whole width back when they are hidden.
#pragma once

#include <cstdint>

namespace easyorder {

// The modes of EasyGradeWindowsShow.
enum EasyGradeWindowsMode : int16_t {
  kWindowsDestroy = -1,   // destroyed, layout none
  kWindowsForget = 0,     // forgotten (not destroyed), layout none
  kWindowsLayoutSet = 1,  // the layout := value, then placed and shown
  kWindowsShow = 2,       // placed and shown in the layout, the saved view box back
  kWindowsHide = 3,       // hidden, the drawing the whole width, its box saved
  kWindowsShowSome = 4,   // as kWindowsShow with layout 2 when it is none
};

// The layouts.
enum EasyGradeWindowsLayout : int16_t {
  kLayoutNone = 0,
  kLayoutAll = 1,         // button bar left; rule editor and value table right
  kLayoutEditorOnly = 2,  // rule editor and value table right
};

// The first value of a saved view box that means none is saved.
inline constexpr float kViewBoxNone = -9999.9f;

int16_t EasyGradeWindowsShow(int16_t mode, int16_t value = 0);
// The work state reset afresh, the table and the editor filled again and the
// windows shown in their layout. 0.
int16_t EasyGradeRestart();

// Where the layout puts things, in client pixels of the main window, for a
// main window of client size width x height whose frame adds frameHeight
// over its client, with text lines of lineHeight, the screen size factor
// and the drawing area's top.
struct EasyGradeLayoutPlan {
  int tableLeft = 0, tableTop = 0, tableWidth = 0, tableHeight = 0;
  int editorLeft = 0, editorTop = 0, editorWidth = 0, editorHeight = 0;
  int barLeft = 0, barTop = 0, barWidth = 0, barHeight = 0;
  int drawLeft = 0, drawTop = 0, drawRight = 0, drawBottom = 0;
};
EasyGradeLayoutPlan EasyGradeLayoutPlanMake(int16_t layout, bool hidden, int width, int height,
                                            int frameHeight, int lineHeight, float sizeFactor,
                                            int drawingTop);

}  // namespace easyorder
