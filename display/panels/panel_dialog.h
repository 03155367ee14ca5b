// Dialogs run from panel definition files (the "sys$" forms beside the
// program and the user dialogs): PanelDialogRun loads the form, shows it,
// waits and hands back the item that closed it with the edited values; the
// readers of the loaded form that it is built from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace display {

// How many values each of the caller's arrays holds. A form is outside
// input: a field or choice panel it numbers beyond these is left out of the
// dialog, never read from or written back to the caller.
struct PanelCapacity {
  int16_t texts = 0;    // 80-byte text slots
  int16_t numbers = 0;  // floats
  int16_t choices = 0;  // shorts, one per choice panel
  // Text slots the text buffer itself holds, when more than `texts`: the
  // closing commands (text fields with the exit mark) carry no value back,
  // so one numbered beyond the caller's values is still shown when the
  // buffer has its slot.
  int16_t textSlots = 0;
};

// Runs the form `name` (".ptn" in the current folder).  texts: 80-byte
// slots, one per text field (in and out when textFlag is non-zero; textFlag
// 1 also has the user fill every text field first); numbers: one float per
// number field (likewise with numberFlag); choices: one short per choice
// panel (in and out).  Returns the item that ended the dialog, 0 when it was
// cancelled (right button, function key), -1 when the field input was
// aborted, -3 when the form cannot be opened, or a negative command code
// when a command event ended it while the command-interrupt flag was set.
// Other command events (wheel, menu) are carried out and the form is shown
// again, so -99 ("redraw and show again") is never returned.
//
// painted, when given, draws into the form after it is painted, each time it
// is shown: (x, y) is the form's origin on the screen, so that its cell
// (row, column) lies at the cell's pixels shifted by (x, y). What it draws
// lies on the form and goes with it when the dialog ends.
using PanelPaintHook = std::function<void(int16_t x, int16_t y)>;
int16_t PanelDialogRun(const char* name, int16_t mode, int16_t restore, char* texts,
                       int16_t textFlag, float* numbers, int16_t numberFlag, int16_t* choices,
                       const PanelCapacity& capacity, const PanelPaintHook& painted = {});

// PanelDialogRun with its form loaded from the folder: " " (as
// PanelDialogRun) the forms shipped with the program; another folder, the
// screens compiled there.
int16_t PanelDialogRunFrom(const char* folder, const char* name, int16_t mode, int16_t restore,
                           char* texts, int16_t textFlag, float* numbers, int16_t numberFlag,
                           int16_t* choices, const PanelCapacity& capacity,
                           const PanelPaintHook& painted = {});

// Whether the last dialog was ended by the Escape key. Its answer is 0 then,
// as for the right button, to every caller; a form whose 0 goes on (the
// notch forms) cancels on Escape by this.
bool PanelDialogEndedByEscape();

// Loads the form into "GAFL;" and keeps its header; 1 (after the "gafopn1"
// box) when the file cannot be opened.
int16_t PanelDefOpen(const char* folder, const char* name);
// The dialog's rectangle, title (terminated, 81 bytes) and alignment codes.
int16_t PanelDefHeaderRead(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom,
                           char* title, int16_t* titleLength, int16_t* hAlign, int16_t* vAlign);
int16_t PanelDefStaticDraw(int16_t mode);
// 99 when the form has no records but labels. Fields and choice panels
// numbered beyond the capacity are left out; without a capacity the arrays
// given must hold 400 text slots, 400 numbers and 64 choices.
int16_t PanelDefItemsBuild(const char* texts, int16_t slotWidth, const float* numbers,
                           const int16_t* choices, const PanelCapacity* capacity = nullptr);
// Expands "%k" (a size name) and "#k" (text slot k) captions in place.
int16_t PanelCaptionExpand(int16_t width, const char* texts, char* caption, int16_t* captionLength);

// ---- scripted answers (tests of the forms' callers) ----
// One answer for the next run of a form: the values the user would leave in
// the form and the item that closed it. Slots not listed keep their value.
// A form with a queued answer is not shown; without one it runs for real.
struct PanelDialogAnswer {
  const char* form = "";                         // the form it answers ("" = any)
  int16_t item = 0;                              // the item that closed the dialog
  std::vector<std::pair<int, int16_t>> choices;  // (slot of the caller's choices, chosen item)
  std::vector<std::pair<int, float>> numbers;    // (slot of the caller's numbers, value)
};
void PanelDialogScriptPush(const PanelDialogAnswer& answer);
// The same with texts the user leaves in the form: (0-based text slot,
// text), the slot's first bytes, the rest blank.
void PanelDialogScriptPush(const PanelDialogAnswer& answer,
                           const std::vector<std::pair<int, std::string>>& texts);
void PanelDialogScriptReset();
// Forms run since the last reset, by name (tests check which form ran).
const std::vector<std::vector<char>>& PanelDialogLog();

}  // namespace display
