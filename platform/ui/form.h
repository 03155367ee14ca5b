// Forms: modal dialogs built from a table of named controls, for the
// libraries whose dialogs were written against a form class library (labels,
// buttons, radio groups and buttons, check boxes and check lists, edits with
// a key filter, combo boxes with drawn items, string grids, tab controls,
// pictures, status bars).  The table is the form's state: the library's
// handlers read and change it, the toolkit only shows it, and every user
// action goes through the same functions below, so a form is driven the same
// way by a person, a script and a unit test.
//
// Scripted runs reach the controls by name (script.h); every record goes to
// the form opened last:
//   form NAME click             press a button, check box or radio button
//   form NAME item N            choose item N of a radio group, combo box or
//                               tab control, or row N of a string grid
//   form NAME check N on|off    check or clear item N of a check list
//   form NAME text TEXT         replace an edit's text (one change)
//   form NAME caret START [LEN] place an edit's caret and selection
//   form NAME chars TEXT        type TEXT into an edit, one key at a time,
//                               through its key filter
//   form NAME cell COL ROW      click a cell of a string grid
//   form NAME read              log the control (text, state, enabled,
//                               visible); NAME * logs every control
//   form * close                the window's close box
//   form * key ESC|ENTER        a key on the form
//   shot PATH                   save the form as it looks now (PNG)
// A form that waits with no such record next ends the run as out of step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace platform::ui {

enum class FormControlKind {
  Label,
  Button,
  GroupBox,     // a framed title; controls can sit on it
  RadioGroup,   // a framed set of radio items (items, itemIndex, columns)
  RadioButton,  // exclusive with the radio buttons on the same parent
  CheckBox,
  CheckList,  // a list of items, each with a check box
  Edit,       // one line; readOnly, rightAligned, keyFilter
  ComboBox,   // a drop-down list; itemColours draws a swatch before each item
  StringGrid,
  TabControl,  // tabs over a page that controls can sit on
  Image,       // a picture file, or a drawn fallback
  StatusBar,
};

enum class FormEventKind {
  Click,     // button, check box, radio button or group, check list, combo box
  Changing,  // a tab control is about to leave its tab
  Change,    // an edit's text changed; a tab control moved to its new tab
  MouseUp,   // a string grid was clicked (col, row: the cell under the pointer)
};

struct FormEvent {
  std::string control;
  FormEventKind kind = FormEventKind::Click;
  int col = -1;
  int row = -1;
};

// What a key filter makes of one typed character.
enum class KeyVerdict {
  Pass,      // the edit inserts it in place of the selection
  Consumed,  // the filter changed the text itself
  Rejected,  // discarded with the message beep
};

inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;
// No colour of its own: the toolkit's.
inline constexpr ColorRef kFormNoColour = 0xFFFFFFFFu;

struct FormControl {
  std::string name;
  FormControlKind kind = FormControlKind::Label;
  std::string parent;  // the group box or tab control it sits on ("" the form)
  Rect rect;           // in its parent's client pixels
  std::string text;    // caption, edit text, status text (CP932)
  std::string hint;
  bool enabled = true;
  bool visible = true;
  bool checked = false;   // check box, radio button
  bool readOnly = false;  // edit
  bool rightAligned = false;
  bool inputMethodOff = false;
  ColorRef colour = kFormNoColour;              // background, when set
  std::vector<std::string> items;               // radio group, check list, combo box, tab control
  std::vector<char> itemChecks;                 // check list, one per item
  std::vector<ColorRef> itemColours;            // combo box with drawn items
  int itemIndex = -1;                           // chosen item; a string grid's selected row
  int columns = 1;                              // radio group
  int colCount = 0;                             // string grid
  int rowCount = 0;                             // string grid
  int fixedCols = 0;                            // string grid
  bool rowSelect = false;                       // string grid: whole rows are selected
  std::vector<int> colWidths;                   // string grid; 0 hides a column
  std::vector<std::vector<std::string>> cells;  // string grid, [col][row]
  int selStart = 0;                             // edit: caret
  int selLength = 0;                            // edit: selected characters right of it
  std::function<KeyVerdict(FormControl&, char)> keyFilter;  // edit
  int modalResult = kModalNone;  // button: the result a click gives the form
  bool isDefault = false;        // button Return presses
  bool isCancel = false;         // button Esc presses
  std::string picturePath;       // image: a picture file (native path), shown stretched
  std::string pictureText;       // image: the drawn fallback's text
  ColorRef pictureColour = 0;    // image: the drawn fallback's background
};

struct Form {
  std::string name;     // "fmDXFImport"
  std::string caption;  // CP932
  int clientWidth = 300;
  int clientHeight = 200;
  bool stayOnTop = false;
  std::vector<FormControl> controls;  // in creation order
  int modalResult = kModalNone;       // non-zero ends a running form
  std::function<void(Form&, const FormEvent&)> handler;
};

// ---- The table ----
FormControl* FormFind(Form& form, const std::string& name);
const FormControl* FormFind(const Form& form, const std::string& name);
// Shown and enabled with every parent, so a person could use it.
bool FormControlUsable(const Form& form, const FormControl& control);
bool FormControlShowing(const Form& form, const FormControl& control);
// Sets a string grid's size, keeping the cells that stay.
void FormGridSize(FormControl& grid, int cols, int rows);
std::string FormGridCell(const FormControl& grid, int col, int row);
void FormGridCellSet(FormControl& grid, int col, int row, const std::string& text);
// One line for the run log: text, state, enabled and visible (UTF-8).
std::string FormControlDescribe(const FormControl& control);

// ---- User actions: each changes the table as the control would and then
// raises the form's event; false (nothing done) when the control is missing,
// hidden, disabled or of another kind.
bool FormClick(Form& form, const std::string& name);
bool FormItemChoose(Form& form, const std::string& name, int index);
bool FormItemCheck(Form& form, const std::string& name, int index, bool checked);
bool FormTextEnter(Form& form, const std::string& name, const std::string& text);
bool FormCaretSet(Form& form, const std::string& name, int start, int length);
// Runs the edit's key filter, inserts a passed key in place of the selection
// and beeps for a rejected one; the verdict (Rejected when nothing was done).
KeyVerdict FormCharType(Form& form, const std::string& name, char ch);
bool FormCellClick(Form& form, const std::string& name, int col, int row);
// The close box: the form ends as cancelled.
void FormCloseBox(Form& form);
// Esc and Return: the cancel or default button, when usable.
void FormKey(Form& form, bool escape);

// ---- Running ----
// Shows the form modally over `owner` (0: the main window, if any) until a
// handler or a button gives it a modal result, and returns that result.
int FormRun(Hwnd owner, Form& form);
// The sound of a picture, played from the file without waiting; skipped
// where no sound can be played.  0 played, 1 skipped.
int SoundFilePlay(const std::string& path);

}  // namespace platform::ui
