// Saved user dialogs brought to life: shown with the values they were left
// with (their ".dme" value file beside the ".dlg"), and the values handed
// to the macro's scalars and text slots while the macro pane is open.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "macros/dialogs/user_dialog_files.h"
#include "macros/dialogs/user_dialog_symbols.h"

namespace macros {

// What a ".dlg" binds: the symbols of its number fields (by index) and
// buttons (by flag group), its ending buttons and its text-field numbers.
// Read from the file, an outside input: indexes outside 1 to 200 (numbers
// and texts) and 1 to 47 (flags) are left out.
struct UserDialogBinding {
  UserDialogSymbols symbols;
  // (flag group, value magnitude) of each ending button.
  std::vector<std::pair<int16_t, int16_t>> endings;
};
// False when the definition cannot be read.
bool UserDialogBindingRead(const std::string& folder, const std::string& name,
                           UserDialogBinding& b);

// The dialog `name` of the dialog folder shown until an ending button ends
// it; its values kept in its ".dme" and, while the macro pane is open,
// handed to the macro. A dialog without an ending button could never be
// closed, so it is not shown (the user is told). 0.
int16_t UserDialogRun(const char* name);
// The values of the ".dme" handed to the macro without showing the dialog.
// 1 when the definition cannot be opened, else 0.
int16_t UserDialogValuesBind(const char* name);

// The hand-over: number symbol n takes number n, flag symbol g flag state
// g, text field n (1 to 50) fills text slot n. Only while the macro pane is
// open.
void UserDialogValuesHand(const UserDialogSymbols& symbols, const UserDialogValues& v);

}  // namespace macros

namespace macros {

// The fit of the thumbnails: a source box scaled by 0.95 of the smaller of
// the two ratios into a target rectangle, centre on centre; points mapped
// and truncated.
struct ThumbnailFit {
  float scale = 1.0f;
  float sourceX = 0, sourceY = 0, targetX = 0, targetY = 0;
};
ThumbnailFit ThumbnailFitSet(float left, float top, float right, float bottom, float sourceLeft,
                             float sourceTop, float sourceRight, float sourceBottom);
void ThumbnailPointMap(const ThumbnailFit& fit, float x, float y, int16_t& px, int16_t& py);

// Draws the drawing records of folder/name.dlg scaled into the pixel
// rectangle (shade 1: the darker backdrop of a dialog without macro) and
// gives its title (81 bytes) and length. 1 when the definition cannot be
// read, else 0. A dialog without drawing records gets no picture.
int16_t UserDialogThumbnailDraw(int16_t shade, const std::string& folder, const std::string& name,
                                int16_t left, int16_t top, int16_t right, int16_t bottom,
                                char* title, int16_t* titleLength);

}  // namespace macros
