// Check-sheet data sets as the user handles them: a new sheet, save as and
// open through the file list of the work folder, with the working copy
// "$$temp" that keeps the sheet between commands.
#pragma once

#include <cstdint>
#include <string>

namespace grading {

// CheckSheetFileRun modes.
enum CheckSheetRunMode : int16_t {
  kSheetNew = 0,
  kSheetSaveAs = 1,
  kSheetLoad = 2,
};

// CheckSheetFileName modes.
enum CheckSheetNameMode : int16_t {
  kNameForLoad = 1,
  kNameForSave = 2,
};

inline constexpr int kSheetFileNameBytes = 8;

// The folder of the data sets and working copies.
std::string CheckSheetFolder();
// The working name of a kind's table ("$$temp"; kind 4 keeps none).
const char* CheckSheetWorkName(int16_t kind);
// Which table a kind works on.
int16_t CheckSheetTableOf(int16_t kind);

// New (0), save as (1) or load (2) on the table of the kind. New: the
// result of writing the working copy; save as: 0 cancelled, else the
// result of the write (1 when it failed, the old file intact); load: 1
// cancelled or unreadable, else the last file operation's result.
int16_t CheckSheetFileRun(int16_t mode, int16_t kind);

// The file-list screen: a data set of the kind in the work folder, chosen
// to load (1) or named to save (2). name: 8 characters and a terminator,
// title: 12 and a terminator, both blank-filled on entry. 0 chosen, 1
// cancelled.
int16_t CheckSheetFileName(int16_t mode, int16_t kind, char* name, char* title);

// Whether a typed name is a plain file name: no folder separators, drive
// letters or "..", no control characters, not empty.
bool CheckSheetNameAllowed(const std::string& name);

}  // namespace grading
