// The file utility: the commands of the system page's file utility group,
// the pattern-file commands that open a pattern (or its information) from a
// device's pattern list, save it under a name in one of the four formats,
// and delete, move or copy the marked pattern files; the same for the other
// data files of the system; the path of the pattern last opened or saved and
// the window flag of the interface-file runner. Items 31 to 33 run the size,
// device-list and port settings.
#pragma once

#include <cstdint>
#include <string>

namespace files {

// The file utility command of page 0 group 10 (the command's item number):
// items 10 to 19 run PatternFileCommand with type item - 10 + 4, items 50 to
// 59 with type item - 50; every other item does nothing. Every item ends by
// redrawing all views. 0 when the command was done, 1 when it was cancelled,
// failed or did nothing.
int16_t FileUtilityRun(int16_t item);

// The pattern-file commands: 1 open a pattern into work file 1, 2 as the
// reference pattern, 3 its information only; 4 save the work pattern under
// a name (the format chosen in the save-name panel), 14 as ".pa1"/".pa2";
// 5 delete, 6 move, 7 copy marked pattern files; 8 the search item names.
// The save proposes the pattern last opened or saved. 0 only when the
// command was done (after an open or save CurrentPatternPath names the
// pattern); 1 when it was cancelled or failed (after whatever message the
// failing step shows). Other types: 1, nothing done.
int16_t PatternFileCommand(int16_t type);

// The save-name panel: kind the current format (4, 14, 24, 34), name the
// 16-character field edited in place, first 1 on the first showing (the
// field is cleared once). -1 cancel, -2 the file list, else the format
// chosen: 0 ".pan", 1 ".pa1/.pa2", 2 and 3 the layouts 10009 and 10008
// (Enter in the name field: 0).
inline constexpr int kPatternNameField = 16;
inline constexpr int16_t kNamePanelButtons = 3;
int16_t PatternNameAsk(int16_t kind, char* name, int16_t first);

// The program path (folder and name, without extension) of the pattern last
// opened or saved through PatternFileCommand; empty when none.
std::string& CurrentPatternPath();
// The pattern worked on is folder/name (program texts, no extension): its
// path for the commands that name the pattern file, its name for the
// status line.
void PatternWorkedOnSet(const std::string& folder, const std::string& name);

// The data files of one kind (".moj" to ".par", or a typed extension):
// type 1 delete, 2 move, 3 copy the marked files of a folder, reported file
// by file; the list comes back until it is cancelled. 0 or 1.
int16_t DataFileKindRun(int16_t type);
// What became of one file of a delete, move or copy.
enum FileOutcome : int16_t {
  kFileProcessed = 0,
  kFileNotProcessed = 1,  // the source cannot be read, the target cannot be written,
                          // or source and target are one folder
  kFileDiskFull = 2,      // the target had no room; an old target is kept
  kFileNotRemoved = 3,    // moved: copied, but the source could not be removed
};
// One data file: 1 delete, 2 move, 3 copy from source to target (".lb?"
// kinds: the ten layer files ".lbA" to ".lbJ", missing ones passed over).
// One of FileOutcome (a file is never copied onto itself). A move deletes
// its source only after a complete copy.
int16_t DataFileOperate(int16_t type, const char* source, const char* target, const char* extension,
                        const char* name);

// Calls of PatternFileCommand since the reset and the last type (tests).
int PatternFileCommandCalls();
int16_t PatternFileCommandLastMode();
void FileUtilityReset();

}  // namespace files
