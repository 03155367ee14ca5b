// Menu page 10, the macro facility: starting a recording, opening a macro
// for editing, continuing the temporary macro, playing a macro file,
// saving and ending, the label switches, the list tables, the measures,
// formulas and names of results, calls and runs to a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/values/value_heap.h"

namespace macros {

// The command (group, item) of page 10 with the values its input steps
// collected. 1 when the command is finished, 0 when it is to be repeated.
int16_t MacroMenuRun(int16_t group, int16_t item, const store::ValueHandle* values, int16_t count);
// Whether the shell runs the command's input steps before MacroMenuRun, and
// whether those steps are kept out of the recording (mode -1 during them).
bool MacroMenuStepsRun(int16_t group, int16_t item);
bool MacroMenuStepsUnseen(int16_t group, int16_t item);
// The first input value of a command whose steps were not recorded (the
// value the naming of the last result takes).
void MacroLastResultSet(store::ValueHandle value);
// The value the naming of the last result takes.
store::ValueHandle MacroLastResult();

// Whether choosing the command (page, group, item) goes into the macro
// being recorded: not the commands that run the facility itself (start,
// save, labels, clearing values, running to a line) nor quitting.
bool MacroCommandRecorded(int16_t page, int16_t group, int16_t item);

// Start and end.
int16_t MacroRecordNew();
enum MacroOpenMode : int16_t {
  kOpenChosen = 1,  // a macro file chosen by name
  kOpenTemp = 2,    // the temporary macro of an interrupted recording
};
int16_t MacroOpenForEdit(int16_t mode);
enum MacroPlayMode : int16_t {
  kPlayChosen = 1,
  kPlayDialogChosen = 2,
  kPlayNamed = 3,  // name and folder already set by the caller
};
int16_t MacroPlayStart(int16_t mode);
int16_t MacroSaveClose();
int16_t MacroNotepadOpen();
// Ends the facility: buffers, node file, temporary file, pane and views.
void MacroFacilityEnd();

// Choosing a macro file: 0 chosen (name in the state), 1 cancelled.
int16_t MacroFileChoose(int16_t mode);
// The rows of the macro file list from `first` (1-based): at most 18 rows of
// "%4d  %s  %s %4d/%2d/%2d"; the count of matching files in *total.
std::vector<std::string> MacroFileListRows(const std::string& folder, const std::string& pattern,
                                           int first, int* total);

// "$dlgdir.par": the macro folder (the work folder when it cannot be read).
std::string MacroFolderRead();
void MacroFolderWrite(const std::string& folder);

// The editor that opens a macro file for the user: $VISUAL, $EDITOR (split
// into words), else the desktop opener; the path is always one argument.
std::vector<std::string> MacroEditorCommand(const std::string& path);

// The view redraw's part: labels, button row, scroll bar and text pane.
void MacroViewsRedrawn();

}  // namespace macros
