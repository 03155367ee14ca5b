// The file lists of the file utility: the list form over the file index
// (paging, marks, the filter question), the report page every file
// operation writes to file by file, and the check of the target drive
// before files are moved or copied. What they show is the screen side's
// (file_screen.h).
#pragma once

#include <cstdint>
#include <string>

namespace files {

// List types of FileListRun.
inline constexpr int16_t kListPickSave = 1;
inline constexpr int16_t kListPickOpen = 2;
inline constexpr int16_t kListPlain = 3;
inline constexpr int16_t kListDelete = 4;
inline constexpr int16_t kListMove = 5;
inline constexpr int16_t kListCopy = 6;
inline constexpr int16_t kListAgain = 7;

// Shows the files of folder with the extension and lets the user pick one
// (types 1, 2, 7: name (21 bytes) and extension (5 bytes) out) or mark
// several (types 4 to 6: the marks stay in the file index). 0 done, 1
// cancelled or the folder cannot be listed. count receives the entries.
int16_t FileListRun(int16_t type, const char* folder, const char* secondFolder,
                    const char* extension, char* nameOut, char* extensionOut, int32_t* count);

// Before a move (kind 1) or copy (2) of the marked entries into target:
// the report of room on the target drive, each marked file with its size,
// overwrite or skip for a file already there (skip clears its mark). 0 go
// ahead, 1 a file does not fit (its mark cleared), 2 cancelled.
int16_t TargetFreeSpaceCheck(int16_t kind, const char* source, const char* target,
                             const char* extension);

// The list page: 0 open; 1 next line (a full page waits for the "ufline1"
// button first); 6 next line (a full page is cleared at once); 2 text on the
// current row; 3 finish: the buttons of "ufline2" (colour 1), "ufline3" (2)
// or "ufline1" (3), the number of the one chosen; 4 erase the last line; 5
// erase the current row from the column. 0 for the other modes.
int16_t ListPageOutput(int16_t mode, int16_t column, const std::string& text, int16_t colour);
// The row last written (tests).
int16_t ListPageRow();

// Line n of a message key (category 15) without its trailing blanks, "" when
// it has none: the one lookup of the file lists and the preview grid.
std::string FileMessageLine(const char* key, int n);

}  // namespace files
