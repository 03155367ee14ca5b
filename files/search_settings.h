// What the user searches pattern and marker lists by, and the lists of texts
// typed before. The search settings ("$$fsrc.par") hold the list mode last
// chosen, a name pattern, seven criterion switches on the information record
// of the files (keywords in the name and in three of its texts, four flags, a
// from and a to date), the names the user gave the three text items and the
// four flags, and the any-mode switch (keyword 4 searched everywhere). The
// history lists ("fsrc-GF.src" in the data folder) keep up to 500 texts of
// one field each, newest-used first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

inline constexpr int kSearchSettingsBytes = 294;
inline constexpr int kHistoryMax = 500;

struct SearchSettings {
  int16_t listMode = 0;  // 1 all files, 2 by name, 3 by criteria
  char namePattern[60] = {};
  // 1 name keywords, 2..4 item 1..3 keywords, 5 flags, 6 from date, 7 to date
  int16_t criteria[7] = {};
  char itemNames[4][20] = {};
  char flagNames[4][8] = {};
  int16_t flagValues[4] = {};
  char keywords[4][20] = {};
  int16_t fromDate[3] = {};
  int16_t toDate[3] = {};
  int16_t anyMode = 0;
  int16_t fromToday = 0;
  int16_t toToday = 0;
};

void SearchSettingsEncode(const SearchSettings& s, uint8_t out[kSearchSettingsBytes]);
void SearchSettingsDecode(const uint8_t in[kSearchSettingsBytes], SearchSettings& s);
// The settings of this run (read again by every SearchItemNamesRun).
SearchSettings& SearchSettingsCurrent();
// Writes "$$fsrc.par": 0, or 1 when it cannot be written.
int16_t SearchSettingsWrite();
// A date whose today switch is set becomes today's date.
void SearchDatesToday(SearchSettings& s);

// Mode 1 loads "$$fsrc.par" (the defaults when it cannot be read); mode 2
// then shows the form naming the items and the flags, and writes the file.
// Always 0.
int16_t SearchItemNamesRun(int16_t mode);
// The search panel of pattern and marker lists: 1, 2 or 3, the list mode
// chosen; 7 cancelled. The settings are written either way.
int16_t FileSearchRun();

// The history list of field `field` of list group `group` (group 1 fields 1
// to 4: the search keywords; group 2 fields 1 to 4: the information form).
// The width of its texts; 0 for a list that does not exist.
int HistoryWidth(int group, int field);
// How long a history list that another program holds is waited for before
// the command goes on without it (milliseconds; tests shorten it).
inline constexpr int kHistoryLockWaitMs = 10000;
// Mode 2 records the text (up to its first blank) at the top of the list;
// mode 1 shows the list to pick a text into `text` (width bytes) or to tidy
// it. 0, or 1 when the list window was cancelled or the list cannot be used
// (after a plain message).
int16_t SearchHistoryPick(int16_t mode, int16_t group, int16_t field, char* text,
                          int lockWaitMs = kHistoryLockWaitMs);
// The texts of a list, newest first (tests and the pick window); false when
// the list cannot be opened.
bool SearchHistoryTexts(int group, int field, std::vector<std::string>* texts,
                        int lockWaitMs = kHistoryLockWaitMs);

// 0 when the path can be opened for reading; otherwise the "ufckdir1" box
// and 1.
int16_t FolderAccessCheck(const char* path);

void SearchSettingsReset();

}  // namespace files
