// Small file-system operations of the pattern-file code and the file utility:
// the extension table of saved patterns and markers, drive space and
// geometry, today's date, the one open folder search, existence checks, the
// probe of a saved pattern, and renaming and copying work-file pairs.
#pragma once

#include <cstdint>
#include <string>

namespace files {

// Kinds and forms of saved files.
inline constexpr int16_t kFilePattern = 1;
inline constexpr int16_t kFileMarker = 2;
inline constexpr int16_t kFormTwoPart = 1;  // index ".pa1"/".mk1" and data ".pa2"/".mk2"
inline constexpr int16_t kFormSingle = 2;   // one ".pan"/".mkn"
inline constexpr int16_t kPartIndex = 1;
inline constexpr int16_t kPartData = 2;

// The extension of a part (".pa1", ".pa2", ".pan", ".mk1", ".mk2", ".mkn");
// a single file has one part, so its part 2 is the same ".pan"/".mkn".
// "" for a kind or form outside the table.
const char* WorkFileExtension(int16_t kind, int16_t form, int16_t part);

// Free space for the caller, total size and total free space of the drive of
// a folder (64-bit byte counts, 0 first). 0, or -1 for a length of 260 or
// more or a drive that cannot be queried.
int DiskFreeSpaceGet(const char* path, int32_t length, int64_t* freeForCaller, int64_t* total,
                     int64_t* totalFree);
// The folder DiskFreeSpaceGet asks about: the first length bytes trimmed of
// trailing NULs and blanks, ending in one backslash (the current folder when
// nothing is left).
std::string DiskQueryFolder(const char* path, int32_t length);

// Clusters and sectors of the drive's root (32-bit). Our file systems have
// no clusters: a cluster is reported as one 4,096-byte block of 8 sectors of
// 512 bytes.
void DiskGeometryGet(int16_t drive, int32_t* freeClusters, int32_t* totalClusters,
                     int32_t* bytesPerSector, int32_t* sectorsPerCluster);

// Today's local date (weekday 0 = Sunday).
void DateTodayGet(int16_t* year, int16_t* month, int16_t* day, int16_t* weekday);

// Folder search with '*' and '?' (case-insensitive). drive 0..26 starts a new
// search (closing an open one; 1..26 also makes that drive current), 27 and
// above continue it. name receives up to 260 bytes. After the last match, or
// when nothing matched, *endFlag is 1 and the search is closed. Returns 0.
int16_t DirSearchNext(int16_t drive, const char* pattern, char* name, int16_t* attributes,
                      uint16_t* time, uint16_t* date, int32_t* size, int16_t* endFlag);
void DirSearchReset();

// 1 when folder\name.extension does not exist, 0 when it does.
int16_t FileMissingCheck(const char* folder, const char* name, const char* extension);
// 0 when the path names an existing folder, 1 otherwise.
int16_t FolderExistsCheck(const char* path);

// -1 blank name; 0 missing, or not a saved-file extension; 1 ".pa1"/".mk1";
// 2 ".pan"/".mkn" (extension compared in lower case).
int16_t PatternFileProbe(const char* folder, const char* name, const char* extension);

// Renames the parts of a work-file pair (part 2 only for the two-part form),
// replacing existing targets. The status of the last rename: 0 success.
int16_t WorkFilesRename(int16_t kind, int16_t form, const char* sourceFolder,
                        const char* sourceName, const char* targetFolder, const char* targetName);

// Copies the parts of a work-file pair. 0 success; 1 a source part cannot be
// opened (parts already copied stay); 2 a target cannot be created or written
// (that target is removed again).
int16_t WorkFilesCopy(int16_t kind, int16_t form, const char* sourceFolder, const char* sourceName,
                      const char* targetFolder, const char* targetName);

// True when a name typed for a file is a plain file name that stays in the
// chosen folder: not empty, no folder separator ("\\" or "/"), no drive
// colon and no "..". The second byte of a double-byte character is never
// taken for a separator.
bool FileNamePlain(const std::string& name);

// What FileCopyChecked reports.
enum CopyResult : int16_t {
  kCopyDone = 0,
  kCopySourceMissing = 1,  // the source does not open for reading
  kCopyTargetFailed = 2,   // the target folder takes no new file, or a write failed
  kCopyDiskFull = 3,       // no room for the whole copy
};
// Copies one file with its DOS date (program paths). The copy is written to
// a temporary beside the target, flushed to the disk whole, and only then
// renamed over the target's name: a failure at any point leaves an existing
// target as it was, and a target name that is a symbolic link is replaced
// by the copy, never written through. One of CopyResult.
int16_t FileCopyChecked(const std::string& from, const std::string& to);

// The program path folder\name with the extension (PathBuild's rules).
std::string FilePathMake(const char* folder, const char* name, const char* extension);

}  // namespace files
