// The file index: the files of one folder as the file utility lists them,
// with the user's marks, between the list form and the command that uses
// them. FileListFilter fills it from a folder scan (work files, program files
// and hidden names left out; patterns and markers listed by both forms),
// filtered by name, by the search criteria on the information record or by
// date, and kept in order of name (letters compared without case) or of date
// (newest first) as entries are found.
#pragma once

#include <cstdint>
#include <string>

#include "files/pattern_info.h"

namespace files {

inline constexpr int kFileIndexMax = 5000;
inline constexpr int kIndexNameBytes = 20;

struct FileIndexEntry {
  int16_t mark = 0;                 // 1 selected
  char name[kIndexNameBytes] = {};  // without extension, NUL-padded
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  int32_t size = 0;
  int32_t companionSize = 0;  // the ".pa2"/".mk2" part of a two-part file
  int16_t pass = 0;           // 1 two-part (or the only pass), 2 single file
  char extension[5] = {};     // lower case, with its dot
};

// Modes: 0 a new empty index; -1 freed; 1 read entry n into *entry (1 when
// n is above the count); 2 write *entry as entry n; 3 the count into *n; 4
// only the mark of entry n into entry->mark; 5 set the mark of entry n from
// entry->mark (1 when n is above the count). 0 otherwise.
int16_t FileIndexAccess(int16_t mode, int32_t* n, FileIndexEntry* entry);
int32_t FileIndexCount();

// second - first of the first of year, month, day that differs; 0 equal.
int DateCompare(const int16_t first[3], const int16_t second[3]);
// 1 when a comma-separated word of the keyword text (at most 20
// characters, up to its first blank) occurs in the first length bytes of
// text; 0 otherwise and for an empty keyword text.
int16_t KeywordListMatch(const char* keywords, const char* text, int length);

// Filter modes.
inline constexpr int16_t kFilterAll = 1;
inline constexpr int16_t kFilterName = 2;
inline constexpr int16_t kFilterCriteria = 3;
inline constexpr int16_t kFilterUpTo = 5;  // dated on or before the search's to-date
inline constexpr int16_t kFilterFrom = 6;  // dated on or after the search's from-date

// Scans folder for files of the extension (".pan": ".pa1" then ".pan";
// ".mkn": ".mk1" then ".mkn"; "" or ".*": all files but patterns and
// markers) into the index, mode as above (the search text and criteria of
// SearchSettingsCurrent()). 0, or 1 when the folder cannot be entered. At
// most kFileIndexMax entries are kept: FileIndexFull() tells that more
// matched. Names longer than the index's name are left out.
int16_t FileListFilter(int16_t mode, const char* folder, const char* extension, int32_t* count);
bool FileIndexFull();

// True for a pattern or marker list (".pan", ".mkn").
bool TwoFormList(const char* extension);
// The extension a user reads: ".pa1/.pa2" for ".pa1", ".mk1/.mk2" for
// ".mk1", else the extension.
std::string ShownExtension(const char* extension);

// The list line of entry n (80 characters at most) as the list form shows
// it; for patterns and markers the information record is read from folder.
// "" for an entry whose information cannot be read.
std::string FileListLine(int32_t n, const FileIndexEntry& entry, const char* folder,
                         const char* listExtension);

// Reads the information record of an entry found in folder; the pattern
// state the reader sets as it goes is left as it was. 0 or the open status.
int16_t FileIndexEntryInfoRead(const char* folder, const FileIndexEntry& entry,
                               PatternInfoRecord* record);
void FileIndexReset();

}  // namespace files
