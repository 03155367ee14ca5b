// Loading a saved pattern into the work file: the copy of every element with
// the conversions of older versions, the clamping of attributes, the attached
// archive, and the sweep that removes impossible geometry afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

// Modes 1 replace the work pattern by the file, 3 keep the current
// environment settings, 4 as 1 without the geometry sweep at the end. 0
// success; the status of the first failing step otherwise. The source is
// opened before the work file is touched: a file that cannot be opened leaves
// the current pattern as it was.
inline constexpr int16_t kPatternLoadReplace = 1;
int16_t PatternFileLoad(int16_t mode, const char* folder, const char* name);

// What is done with a freshly loaded pattern (every mode but 4) before its
// undo journal starts, so that it is part of the loaded state: the grading
// tools put the seam-allowance records in order. Nothing when unset.
using PatternLoadedHandler = void (*)();
void PatternLoadedHandlerSet(PatternLoadedHandler handler);

// Deletes elements of work file 1 whose geometry is impossible. 0.
int16_t PatternLoadFinish();

// Brings back the kept work file "$$-1" (which -1) or "$$-2" (-2) as the
// work pattern. 1.
int16_t PatternWorkReopen(int16_t which);

// Brings the text settings back into range (run at the end of every load).
void TextSettingsClamp();

// A box about a file the user chose: the first line of the message key
// formatted with the file (shown as the user knows it), then the details
// one a line (at most ten, then how many more), under the key's second line
// as the title.
void FileMessageShow(const char* key, const std::string& shownPath,
                     const std::vector<std::string>& details = {});

// A pair folder\name ".pa1"/".pa2" whose parts come from two saves (a save
// cut short between its renames): when the cut save left the rest of its
// pair under its temporary name, the user is asked whether to take that
// complete, newer pair; yes puts it in place. True when the pair under the
// name is whole now.
bool TornPairTaken(const char* folder, const char* name);

// Tells the user that a typed name was refused because it is not a plain
// file name (FileNamePlain): it would name a file outside the folder.
void FileNameRefusedTell(const std::string& name);

// Counts of the last load: match marks and sewing lines reset (older files).
int16_t LoadMatchMarksReset();
int16_t LoadSewingLinesReset();

}  // namespace files
