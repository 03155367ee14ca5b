// Dialogs built from templates held as data: each control has an identifier,
// a kind, a text and a place, and the program talks to its controls by
// identifier (texts, checks, slider and bar positions, pictures) as it did to
// the resource dialogs it was written for.  Modal dialogs wait in the one
// wait loop; modeless ones live on while the program works and take their
// input whenever the program pumps (DialogMessagesPump).
//
// Scripted runs drive the controls by identifier; every record goes to the
// dialog opened last (script.h):
//   control ID click        press a button or radio button (ID 1 OK, 2 Cancel)
//   control ID text TEXT    replace an edit's text (one change notification)
//   control ID item N       choose entry N (from 0) of a list or drop-down
//                           list, as a click on it would (one notification)
//   control ID slide POS    drag a slider's thumb to POS and release it
//   control ID key NAME     one key action on a slider or the dialog: LEFT,
//                           RIGHT, UP, DOWN, PGUP, PGDN, HOME, END, ESC
//   control ID point X Y    a left click at X Y inside control ID (0: the
//                           dialog), in pixels from its top-left corner
//   control ID dblclick X Y the same as a double click
//   control ID press X Y, control ID move X Y, control ID release X Y
//                           the left button pressed, the mouse moved (no
//                           button held) and the left button released; each
//                           of the mouse records takes " shift" at its end
//                           for the Shift key held
//   control ID read         log the control: kind "control", title ID, text
//                           (UTF-8, a check box's state after it; a list's
//                           chosen entry, then " [item N]"), answer
//                           "enabled" or "disabled"
//   control 0 close         the window's close box
//   select PATH             the file dialog's selection moves to PATH
//   await ID TEXT           hold the records that follow until the text of
//                           control ID holds TEXT (the progress of work)
//   shot PATH               save the dialog as it looks now (PNG)
// A modal dialog that waits with no such record next ends the run as out of
// step, so that a test never hangs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/types.h"

namespace platform::ui {

enum class ControlKind {
  Static,         // a text
  Edit,           // a one-line edit
  ReadOnlyEdit,   // a one-line edit the user cannot change (value texts)
  Button,         // a push button
  DefaultButton,  // the push button Return presses
  Radio,          // a radio button; a group runs from a groupStart to the next
  GroupBox,       // a framed title around other controls
  Picture,        // a bitmap (DialogPictureSet), also an empty frame
  ProgressBar,
  Slider,    // horizontal; steps of 1, pages of 10 unless set otherwise
  CheckBox,  // reports BN_CLICKED; DialogItemChecked reads it
  DropDown,  // a drop-down list to choose one entry from (no typing)
  ListBox,   // a list of entries, at most one chosen
};

// What the mouse handler hears: a left button press, a double click, a move
// of the mouse over the dialog (with or without a button held) and the left
// button's release.
enum class DialogMouse { LeftDown, LeftDouble, Move, LeftUp };
// Whether Shift was held in the mouse event the handler is hearing.
bool DialogMouseShift();

struct ControlSpec {
  int id = 0;  // -1 for controls the program never addresses
  ControlKind kind = ControlKind::Static;
  std::string text;  // CP932
  Rect rect;         // in dialog pixels
  bool groupStart = false;
};

struct DialogTemplate {
  std::string caption;  // CP932
  int width = 300;
  int height = 200;
  std::vector<ControlSpec> controls;
};

// Notification codes of the command handler.
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_CHANGE = 0x0300;
// The user chose another entry of a list or drop-down list (a choice made
// by the program is not notified).
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int CBN_SELCHANGE = 1;
// Scroll codes of the slider handler.
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

struct DialogHandlers {
  // After the controls exist and before the dialog shows: texts, checks,
  // ranges.  Edit changes made here are not notified.
  std::function<void(Hwnd dialog)> init;
  // A button pressed (BN_CLICKED), an edit's text changed (EN_CHANGE) or
  // another entry of a list chosen (LBN_SELCHANGE, CBN_SELCHANGE);
  // true when handled.  OK and Cancel that are not handled end the dialog
  // with their identifier; Esc counts as Cancel.
  std::function<bool(Hwnd dialog, int id, int code)> command;
  // A slider moved: its identifier, the scroll code and the position.  Every
  // key action and every release of the thumb is followed by SB_ENDSCROLL.
  std::function<void(Hwnd dialog, int id, int code, int position)> scroll;
  // The close box; true when handled, otherwise as Cancel.
  std::function<bool(Hwnd dialog)> close;
  // A left press or double click on the dialog or on a control that takes
  // no clicks of its own (texts, pictures, frames), at dialog pixels.
  std::function<void(Hwnd dialog, DialogMouse action, int x, int y)> mouse;
};

// Runs the dialog modally over `owner` (0: the main window, if any) and
// returns the code DialogEnd gave (IDCANCEL when closed by the system).
int DialogRun(Hwnd owner, const DialogTemplate& tmpl, const DialogHandlers& handlers);
// Creates and shows a modeless dialog; 0 on failure.  WindowDestroy ends it.
Hwnd DialogCreate(Hwnd owner, const DialogTemplate& tmpl, const DialogHandlers& handlers);
// Closes a modal dialog with `code` (a modeless one is only hidden).
void DialogEnd(Hwnd dialog, int code);
// Hands every pending message to its window without waiting, and the
// scripted records of an open modeless dialog to it.
void DialogMessagesPump();
// Centres the dialog over `over` (0 or unknown: over the screen).
void DialogCentre(Hwnd dialog, Hwnd over);

int DialogCaptionSet(Hwnd dialog, const std::string& caption);
// The text of a control; of a list, its chosen entry (empty when none).
std::string DialogItemTextGet(Hwnd dialog, int id);
// Sets the text of a control; an edit notifies EN_CHANGE (after init).
int DialogItemTextSet(Hwnd dialog, int id, const std::string& text);
bool DialogItemChecked(Hwnd dialog, int id);
// Enables or disables a control; a script cannot use a disabled one.
int DialogItemEnable(Hwnd dialog, int id, bool enabled);
bool DialogItemEnabled(Hwnd dialog, int id);
// Checks a radio button (its group's others go off) or clears it.
int DialogItemCheck(Hwnd dialog, int id, bool checked);
// Lists and drop-down lists; entries are counted from 0.  Empties the list.
int DialogListReset(Hwnd dialog, int id);
// Adds an entry at the end; its index, -1 when the control is no list.
int DialogListAdd(Hwnd dialog, int id, const std::string& text);
// Chooses entry `index` (-1 or out of range: none), without a notification.
int DialogListSelect(Hwnd dialog, int id, int index);
// The chosen entry, -1 when none (or the control is no list).
int DialogListSelection(Hwnd dialog, int id);
int DialogListCount(Hwnd dialog, int id);
int DialogSliderRangeSet(Hwnd dialog, int id, int low, int high, int page = 10);
int DialogSliderPosGet(Hwnd dialog, int id);
int DialogSliderPosSet(Hwnd dialog, int id, int position);
int DialogProgressRangeSet(Hwnd dialog, int id, int low, int high);
// Sets the bar and returns its previous position.
int DialogProgressPosSet(Hwnd dialog, int id, int position);
// Shows a copy of the bitmap in a picture control (0 empties it).
int DialogPictureSet(Hwnd dialog, int id, Hgdi bitmap);
// The control's rectangle in dialog pixels (empty when unknown).
Rect DialogItemRect(Hwnd dialog, int id);
// Saves the dialog as it looks now as a PNG; 0 ok.
int DialogShot(Hwnd dialog, const std::string& path);
// The dialog opened last and still open (0 none).
Hwnd DialogTopGet();

// The multiple-selection open dialog with a panel of controls beside the file
// list.  The panel's handlers are those of a dialog on the panel's controls;
// selectionChanged gets the path of the file the selection moved to (empty
// when none).  0 with the chosen native paths in *paths; -1 cancelled.
struct FileDialogPanel {
  DialogTemplate panel;  // caption unused
  DialogHandlers handlers;
  std::function<void(Hwnd panel, const std::string& path)> selectionChanged;
};
int FileOpenDialogMultiPanel(Hwnd owner, const std::string& title, const std::string& folder,
                             const std::vector<FileFilter>& filters, const FileDialogPanel& panel,
                             std::vector<std::string>* paths);

}  // namespace platform::ui
