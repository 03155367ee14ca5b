// The in-window panels: the program's own dialogs drawn inside the main
// window.  A dialog is up to 64 numbered panels of items of one kind each
// (buttons, radio choices, toggles, counters, text and number fields,
// pull-down lists, areas); a command defines them, waits with PanelsWait
// and reads the answers back with PanelValuesGet.  This header holds the
// item store and the define operations, the wait, the painting and
// placement, the panel moves and field focus, the answer recording of
// macros and the field input and pull-down popups.
//
// All operations take and return 16-bit values; 0 is success, 1 failure
// unless a comment says otherwise.  Texts are Shift-JIS bytes.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"
#include "store/values/value_heap.h"

namespace display {

// ---- items ------------------------------------------------------------------

inline constexpr int16_t kPanelExitMark =
    1000;                                     // added to a state: acting on the item ends the wait
inline constexpr int16_t kPanelMax = 64;      // panels a dialog can use
inline constexpr int16_t kPanelLabels = 65;   // the static labels of a form (painted, never hit)
inline constexpr int16_t kPanelNumbers = 63;  // answer panel of number fields (reported as -2)
inline constexpr int16_t kPanelTexts = 64;    // answer panel of text fields (reported as -1)
inline constexpr int16_t kPanelRecordMax = 730;    // item records that fit before the text rows
inline constexpr int32_t kPanelTextBytes = 28672;  // text rows 20 to 47 of the item block
inline constexpr int kPanelTextMax = 80;           // bytes of the exchange text buffer

// Item kinds, one per panel.
enum PanelItemKind : int16_t {
  kPanelStatic = 0,       // labels: painted, never hit
  kPanelButton = 1,       // a click chooses it and ends the wait
  kPanelRadio = 2,        // a click chooses it, the wait goes on
  kPanelToggle = 3,       // a click switches it, the wait goes on
  kPanelCounter = 4,      // a click numbers it and ends the wait
  kPanelTextField = 5,    // edited in place
  kPanelNumberField = 6,  // edited in place, read as a real
  kPanelListReport = 7,   // pull-down list; choosing an entry ends the wait
  kPanelListShow = 8,     // pull-down list; the choice shows in its head, the wait goes on
  kPanelArea = 9,         // rows by columns; a click chooses it and ends the wait
};

// One item as the item block keeps it (28-byte records).
struct PanelItem {
  int16_t row = 0;  // character-cell row relative to the panel origin
  int16_t column = 0;
  int16_t width = 0;    // cells, and text bytes reserved
  int16_t textRow = 0;  // where the text lies in the item block; both 0: no text
  int16_t textOffset = 0;
  int16_t state = 0;       // kPanelExitMark or 0, plus a value 0..999
  int32_t number = 0;      // number fields: the bits of the float value
  int16_t textLength = 0;  // bytes in use; for areas the height in rows
  int16_t style = 0;       // 0 plain; otherwise drawn as a skin button or field
  int16_t colour = 0;      // palette index of the text
};

// Mode -1 (program start) creates the item blocks; any other mode starts a
// dialog: empties every panel and sets the layout defaults.
int16_t PanelsReset(int16_t mode);
// The modes of the item store, PanelItemIo.
enum PanelItemMode : int16_t {
  kItemsEmpty = 0,      // empty every panel's items
  kItemRead = 1,        // read record and text
  kItemRecordRead = 2,  // read the record only
  kItemWrite = 3,       // write back (and the text when length is not 0)
  kItemAppend = 4,      // append an item
  kItemOverwrite = 5,   // overwrite the item without changing the count
  kItemsReserve = 6,    // reserve `item` records
};
// The item store. text holds at least the item's width (at most
// kPanelTextMax is read back).
int16_t PanelItemIo(int16_t mode, int16_t panel, int16_t* item, PanelItem* record, char* text,
                    int16_t* length);
// Builds an item from the current layout and appends it (mode 1) or
// replaces item `item` (mode 2).  Width 0 measures the text up to ';'.
int16_t PanelItemAdd(int16_t mode, int16_t panel, int16_t item, int16_t state, int32_t number,
                     int16_t width, const char* text, int16_t length);
int16_t PanelLayoutSet(int16_t row, int16_t column, int16_t step, int16_t style, int16_t lineColour,
                       int16_t colour);
// Ten label texts (nullptr or an empty text adds nothing).
int16_t PanelLabelsAdd(int16_t panel, const char* const texts[10]);
int16_t PanelChoicesDefine(int16_t panel, int16_t kind, int16_t count, int16_t width,
                           const char* texts, const int16_t* choices);
// The types of PanelDropListDefine: choosing an entry ends the wait; the
// choice shows in the head and the wait goes on (choices[0] the entry shown
// chosen); as the first, with the entries whose choices are set marked.
enum PanelDropListType : int16_t {
  kDropListReport = 1,
  kDropListShow = 2,
  kDropListMarked = 3,
};
int16_t PanelDropListDefine(int16_t panel, int16_t type, int16_t count, int16_t width,
                            const char* texts, const int16_t* choices);
int16_t PanelNumbersDefine(int16_t panel, int16_t count, int16_t width, const float* values);
int16_t PanelTextsDefine(int16_t panel, int16_t count, int16_t width, const char* texts);
int16_t PanelAreaDefine(int16_t panel, int16_t item, int16_t row, int16_t column, int16_t height,
                        int16_t width, int16_t fillColour);
// values: int16_t per item (kinds 1-4, 7-9 and panel 0), the texts in slots
// of their field widths (kind 5), or one float per field (kind 6).
int16_t PanelValuesGet(int16_t panel, void* values, int16_t* count, int16_t* changed);
int16_t PanelItemsClear(int16_t panel, int16_t clear);
int16_t PanelItemRectGet(int16_t panel, int16_t item, int16_t* row, int16_t* column,
                         int16_t* width);

// The modal wait.  slot: the save-under slot restored at the end (0 none).
// *panel, *item: the answer (see the table in panel_wait.cpp); returns the
// command value of a command event, else the empty value.
store::ValueHandle PanelsWait(int16_t slot, int16_t* panel, int16_t* item);
// Whether the answer of a wait is the Escape key (or the character it
// types), which a dialog with no meaning of its own for it takes as leaving.
bool PanelsWaitEscaped(int16_t panel, int16_t item);
// One wait of a form that lets view commands through: a command chosen over
// the form is carried out and false comes back (the caller shows the form
// again); otherwise the hand-back is cleared and true comes back with the
// answer in *panel, *item.
bool PanelsWaitAnswer(int16_t* panel, int16_t* item);

// ---- panel table access (the wait, painting and the form reader) -----------

int16_t PanelKindGet(int16_t panel);
// The panel's items write their texts on the skin's buttons and fields in
// their own colours (rows told apart by colour) instead of the skin's text
// colour; the panels' reset clears it. 1 for a panel out of range.
int16_t PanelItemColoursSet(int16_t panel, bool on);
bool PanelItemColours(int16_t panel);
int16_t PanelCountGet(int16_t panel);
int16_t PanelChangedGet(int16_t panel);
void PanelChangedSet(int16_t panel);
int16_t PanelStepGet(int16_t panel);
// The records the panel had in the last loaded form (kept across resets).
void PanelDefCountSet(int16_t panel, int16_t count);
int16_t PanelDefCountGet(int16_t panel);
// Set while a dialog waits (the window procedure and the panel moves read it).
bool PanelInputActive();
void PanelInputActiveSet(bool on);
// The field that outside editors edit in place (0/0 none).
void PanelFocusFieldSet(int16_t panel, int16_t item);
void PanelFocusFieldGet(int16_t* panel, int16_t* item);
// The field being edited through PanelFieldInput (0/0 none).
void PanelEntryFieldSet(int16_t panel, int16_t item);
void PanelEntryFieldGet(int16_t* panel, int16_t* item);
// The panel whose pull-down popup is open (0 none).
int16_t PanelOpenListGet();
void PanelOpenListSet(int16_t panel);
int16_t PanelSequenceNext();
// The ruled-line colour of the layout in force.
int16_t PanelLayoutLineColour();

// ---- painting and placement ---------------------------------------------------

inline constexpr int kPanelSaveSlots = 12;

// 0 set the nominal origin; 1 shift a rectangle; 2 a point; 3 save and set;
// 4 restore the saved; 5 get the nominal origin.
int16_t PanelOrigin(int16_t mode, int16_t* point);
int16_t PanelPlace(int16_t slot, int16_t left, int16_t top, int16_t right, int16_t bottom,
                   const char* title, int16_t titleLength, int16_t hAlign, int16_t vAlign);
// 0 prepare, 1 save, 2 restore, 3 forget, -1 free all.
int16_t PanelSaveUnder(int16_t mode, int16_t slot, int16_t left, int16_t top, int16_t right,
                       int16_t bottom);
// The screen regions: region n is the rectangle (client pixels) that
// save-under slot n saved last (an in-window dialog, a popup list, the
// pattern-variable panel in region 11); nothing before the slot first saves.
// 0 when (x, y) lies inside region n, else 1.
inline constexpr int16_t kRegionVariablePanel = 11;
int16_t ScreenRegionHit(int16_t region, int16_t x, int16_t y);
int16_t PanelDraw(int16_t mode, int16_t panel, int16_t item);
int16_t PanelLabelDraw(int16_t mode, int16_t row, int16_t column, int16_t colour, const char* text);
int16_t PanelLineDraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
int16_t PanelRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t PanelRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
int16_t PanelBevelDraw(int16_t left, int16_t top, int16_t right, int16_t bottom, float width,
                       int16_t light, int16_t dark, int16_t face);
int16_t PanelTextAt(const char* text, int16_t length, int16_t x, int16_t y, int16_t colour);
int16_t PanelShapeDraw(int16_t shape, int16_t left, int16_t top, int16_t right, int16_t bottom,
                       int16_t first, int16_t second, int16_t third, int16_t fourth);
int16_t PanelRulingDraw(int16_t pattern, int16_t row1, int16_t column1, int16_t row2,
                        int16_t column2, int16_t count, int16_t spacing);
int16_t BevelBoxDraw(int16_t look, int16_t relative, int16_t left, int16_t top, int16_t right,
                     int16_t bottom, int16_t face);
void PanelColumnModeSet(int16_t mode);
// The panel area's top and bottom in client pixels, kept up to date by the
// main window procedure (0, 0: the whole client area).
void PanelAreaSet(int16_t top, int16_t bottom);
// The origin of the last placement with a slot outside 0..10.
void PanelLastPlacementGet(int16_t* x, int16_t* y);
void PanelLastPlacementSet(int16_t x, int16_t y);
// Dialog positions remembered by title in the environment block (kept in
// "$$env1.par"); a title is cut before its first blank or "(". 0 forgets
// all (0); 1 recalls into the origin (0) or finds nothing (1), and the name
// becomes the one last asked for; 2 stores the current origin under the
// given name, or the one last asked for when none is given: 0 replaced,
// 1 added or refused (400 names at most, or no name).
int16_t PanelPositionRecall(int16_t mode, const char* title, int16_t slot);
// The current dialog name (20 bytes, zero-terminated here).
const char* PanelDialogName();
void PanelDialogNameSet(const char* name);

// ---- moves, focus and answers ---------------------------------------------

// 0 reset, 1 register slot, 2 unregister, 3 button down, 4 move, 5 release.
// 1 when the event is not for a panel.
int16_t PanelMouseDrag(int16_t mode, const int16_t* point, int16_t slot);
int16_t PanelDragBitmaps(int16_t mode);
// 0 click at a window point, 1 previous field, 2 next field.
int16_t PanelFieldFocus(int16_t mode, const int16_t* point);
// 2 record (while a macro records), 1 play (the next answer).
int16_t PanelAnswerRecord(int16_t mode, int16_t* kind, int16_t* panel, int16_t* item, char* text,
                          int16_t* length);
// The system colour dialog with the 16 custom colours of the run; the given
// colour back when cancelled.
platform::ui::ColorRef ColourChoose(platform::ui::ColorRef colour);

// ---- field input and pull-down popups ---------------------------------------

// Shared caret of the field being edited (byte index from 0).
int16_t PanelCaretGet();
void PanelCaretSet(int16_t caret);
int16_t PanelInputWait(int16_t mode, int16_t cursor, int16_t* mouseKind, int16_t* position,
                       int16_t width, const int16_t* cell, char* text, int16_t* length,
                       int16_t* code, int16_t* eventClass);
int16_t PanelFieldEdit(int16_t mode, char* buffer, int16_t* length, int16_t width, const char* text,
                       int16_t n);
int16_t PanelFieldInput(int16_t panel, int16_t item);
int16_t PanelListPopup(int16_t mode, int16_t row, int16_t column);
int16_t PanelListPage(int16_t mode, int16_t page, int16_t* first, int16_t* slots);
int16_t PanelEventReplay(const char* text, int16_t length, int16_t* mouseKind, int16_t* position,
                         char* fieldText, int16_t* fieldLength, int16_t* code, int16_t* eventClass);

// Every panel state back to program start (tests).
void PanelsStateReset();

}  // namespace display
