// The toolbar: a strip of 30 x 30 picture buttons drawn from the skin across
// the top of the main window's client area. Pressing a button posts its
// command's menu id to the main window exactly as the menu bar does; hovering
// shows the command's key in a small tip box.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kToolbarTableRows = 31;
constexpr int kToolbarEntryMax = 100;
constexpr int16_t kToolbarButtonSize = 30;

struct ToolbarButton {
  int16_t bitmap = 0;  // -1 separator; set |n / 100|, picture |n mod 100|
  int16_t page = 0;
  int16_t group = 0;
  int16_t item = 0;
  int16_t commandId = 0;  // 10000 + table record; 0 when none matched
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  int16_t state = 0;  // 0 normal, 1 down, 2 over
};

// Modes: 0 create (1 when a bitmap is missing), 1 lay out and draw, 2 hide,
// 3 show, 4 left button released at client (x, y), 5 mouse moved to (x, y),
// 6 a command id x was just chosen (nothing to do), 11/12 show set 0/1,
// -1 stops drawing before the skin is freed (shut-down),
// 13 the quit command's id. Others do nothing. 0 unless said otherwise.
// The main window calls modes 4 and 5 with every release and move (the
// toolbar never claims them), mode 1 on every resize and repaint, and uses
// mode 13 for its close box.
int16_t ToolbarRun(int16_t mode, int16_t x, int16_t y);

// rows x 30 after a layout, 0 while hidden or before the first layout; the
// screen layout places the views below it.
int16_t ToolbarHeight();
int16_t ToolbarShown();
int16_t ToolbarSet();
int16_t ToolbarRows();
int16_t ToolbarHovered();  // 1-based entry drawn hovered or down, 0 none
int ToolbarEntryCount();
const ToolbarButton& ToolbarEntry(int index);  // 0-based, in table order

// The toolbar set a bitmap number belongs to is not the shown one: 0; a
// separator of the shown set: -1; otherwise the picture number.
int16_t ToolbarPictureOf(int16_t bitmap);
// base + "_N_" / "_D_" / "_O_" (state 0, 1, 2) + number.
void ToolbarBitmapName(const char* base, int16_t state, int16_t number, char* out, int size);

// Forgets everything (tests).
void ToolbarReset();

}  // namespace shell
