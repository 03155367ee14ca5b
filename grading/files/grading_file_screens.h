// The grading-file commands of the grading command: saving groups of marks
// (code 91), the file list with its drawings, and the command frame that
// loads a file onto picked elements (92) or at a point (93).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/values/value_heap.h"

namespace grading {

// "$grddir.par": the folder of the grading files, the first file of the
// list page last shown and the list's option toggle.
struct GradingFolderPar {
  std::string folder;
  int16_t pageStart = 0;
  int16_t option = 0;
};
inline constexpr int kGradingFolderBytes = 80;
// Missing: the work folder with both shorts 0.
GradingFolderPar GradingFolderRead();
void GradingFolderWrite(const GradingFolderPar& par);

// The list option: 1 marks with a reference line (a right button skips a
// group), 2 marks only.
enum GradingListOption : int16_t { kOptionReference = 1, kOptionMarksOnly = 2 };

// 0 after a save or a cancel, 1 when no group was collected.
int16_t GradingFileSave();

// The list: 0 with the chosen name in *name and the folder in *folder, 1
// cancelled, -3 when the form cannot be opened. *option the toggle.
int16_t GradingFileList(std::string* name, std::string* folder, int16_t* option);

// The files the list shows: those matching the pattern in the folder that
// are not "$$TEMP"/"$$temp" and hold at least one group, in search order,
// each with its number among the matching directory entries (from 1).
struct GradingListed {
  std::string name;
  int entry = 0;
};
std::vector<GradingListed> GradingFilesListed(const std::string& folder, const std::string& typed);

// GradingFileCommand modes.
enum GradingFileMode : int16_t { kFileSave = 1, kFileLoadOnto = 2, kFileLoadAt = 3 };
// Runs the mode; 1 (command finished) whatever the outcome.
int16_t GradingFileCommand(int16_t mode, store::ValueHandle first);

// A command that ended the wait of the pitch list or the fitting panel: a
// command-code value (a popup item, the wheel, the middle button) or a key
// of the function-key chain (the wait answers panel 0, item 100 + the key's
// position). The view commands of the chain (positions 6 to 10, 14 and 21
// to 28) run nested and the prompt line is reset; the wheel and the middle
// button page or zoom the view under the pointer; other codes are passed
// over. True when the answer was such a command; the hand-back flag is
// cleared.
bool ScreenCommandTake(store::ValueHandle value, int16_t panel, int16_t item);

// Whether a position of the function-key chain holds one of the view
// commands those screens run (6 to 10, 14, 21 to 28). While the pitch list,
// the fitting panel or the drag of a group's outline wait, a menu choice of
// one of these commands comes to them as its key would
// (display::MenuChoicesTaken); any other menu choice is refused.
bool ScreenKeyCommand(int16_t position);

}  // namespace grading
