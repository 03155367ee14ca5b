// Files by handle: open with Windows share modes, positioned reads and writes,
// size, truncation, deletion, renaming and the DOS date and time of the last
// write.
//
// Every function here takes a native path (UTF-8, '/' separators); a path from
// the program's own texts goes through NativePath (paths.h) first.  Failures
// come back as Windows error codes (kError... below), because the calling code
// tests exactly those numbers.
//
// Share modes work between processes and between two opens in one process: each
// open holds shared byte-range locks on a few bytes far past any real data (open
// file description locks), one byte per access it has and one per access it
// denies, and tests the opposite bytes after taking its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Windows error codes the callers test.
inline constexpr int kErrorNone = 0;
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidHandle = 6;
inline constexpr int kErrorNotEnoughMemory = 8;
inline constexpr int kErrorInvalidDrive = 15;
inline constexpr int kErrorGeneralFailure = 31;
inline constexpr int kErrorSharingViolation = 32;
inline constexpr int kErrorFileExists = 80;
inline constexpr int kErrorInvalidParameter = 87;
inline constexpr int kErrorDiskFull = 112;
inline constexpr int kErrorDirNotEmpty = 145;
inline constexpr int kErrorAlreadyExists = 183;

// A file handle: a small non-negative number that fits a short; -1 is none.
using FileHandle = int;
inline constexpr FileHandle kNoFileHandle = -1;

enum class FileAccess {
  Read,       // reading only
  ReadWrite,  // reading and writing
};

enum class FileShare {
  DenyNone,       // others may read and write the file while it is open here
  DenyWrite,      // others may read it, not open it for writing
  DenyReadWrite,  // nobody else may open it at all
};

enum class FileDisposition {
  OpenExisting,   // the file must exist (error 2 or 3 otherwise)
  OpenAlways,     // opens the file, creating an empty one when it is missing
  CreateAlways,   // creates the file or truncates an existing one to zero length
  CreateNew,      // creates the file; error 80 when it exists
  CreatePrivate,  // creates the file readable and writable by this user only
                  // (mode 0600); error 80 when the name exists, even as a
                  // link, which is never followed
};

enum class SeekFrom {
  Begin,    // offset from the start of the file
  Current,  // offset from the current position
  End,      // offset from the end of the file
};

// Opens or creates a file.  Returns 0 and the handle, or the error code and
// kNoFileHandle: 2 no such file, 3 no such folder, 5 access denied, 32 the file
// is open elsewhere in a way that conflicts with this access or share mode.
int FileOpenShared(const std::string& path, FileAccess access, FileShare share,
                   FileDisposition disposition, FileHandle* handle);

// Flushes a folder's entries to disk (after a rename into it): 0, or the
// error code.
int FolderFlush(const std::string& nativeFolder);

// One entry of a folder as FolderEntriesRead gives it: the native name, and
// what the entry leads to (links followed; an entry whose target is gone is
// left out).
struct FolderEntry {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
};
// Every entry of a folder ("." and ".." left out) with its size and time, in
// one pass over the folder (the entries looked up by the folder's handle,
// not by whole paths); with wanted, only the names it accepts are looked up
// and given. 0, or the error code (3 no such folder, 5 denied).
int FolderEntriesRead(const std::string& nativeFolder, std::vector<FolderEntry>* entries,
                      const std::function<bool(const std::string& name)>& wanted = nullptr);

// Closes the handle: 0, or 6 when it is not an open handle of ours.
int FileCloseHandle(FileHandle handle);

// Reads up to count bytes at the byte offset; *done is what was read (fewer at
// the end of the file, 0 past it).  The current position is not moved.
int FileReadAt(FileHandle handle, int64_t offset, void* buffer, size_t count, size_t* done);
// Writes count bytes at the byte offset (a gap past the end reads as zeros).
// A short write is reported as 112 (disk full) with *done set.
int FileWriteAt(FileHandle handle, int64_t offset, const void* buffer, size_t count, size_t* done);

// Reads or writes at the current position and moves it on.
int FileReadNext(FileHandle handle, void* buffer, size_t count, size_t* done);
int FileWriteNext(FileHandle handle, const void* buffer, size_t count, size_t* done);

// Moves the current position; *position (may be null) gets the new one.
// A resulting negative position is error 87.
int FileSeek(FileHandle handle, int64_t offset, SeekFrom from, int64_t* position);

// The size in bytes of an open file.
int FileSizeOf(FileHandle handle, int64_t* size);
// Cuts or extends (with zeros) an open file to size bytes.
int FileTruncate(FileHandle handle, int64_t size);
// Pushes written data to the disk.
int FileFlush(FileHandle handle);

// Deletes a file: 0, 2 or 3 when it is missing, 5 when it may not be deleted
// (a folder, a read-only folder), 32 while one of our handles has it open.
int FileRemove(const std::string& path);
// Renames or moves a file; with replace false an existing target is error 80.
int FileRename(const std::string& from, const std::string& to, bool replace);

// Writing a file whole or not at all. The new content is written under
// WholeFileTemporary(path), a name beside the file; WholeFileCommit then
// pushes it to the disk, renames it over the file and flushes the folder, so
// that a program killed at any point leaves either the old file or the new
// one, never a cut one. A failed commit removes the temporary and leaves the
// old file as it was: 0, or the error code (5 when a folder, device or pipe
// has the file's name: it is never replaced).
std::string WholeFileTemporary(const std::string& path);
int WholeFileCommit(const std::string& nativeTemporary, const std::string& nativePath);
// Writes bytes to a native path whole or not at all (through the two calls
// above): 0, or the error code.
int WholeFileWrite(const std::string& nativePath, const void* bytes, size_t count);

// Tests: called before each call here that changes a file on the disk
// (open for writing, write, truncate, flush, close, remove, rename) with its
// running number from 1, so that a test can stop the program at each of them
// as a kill would. Null switches it off.
using FileStepHook = void (*)(int step);
void FileStepHookSet(FileStepHook hook);

// DOS date and time words of the file's last write, in local time:
// date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5 | seconds / 2.
int FileDosTimeGet(FileHandle handle, uint16_t* date, uint16_t* time);
// Sets the last-write time; 87 when the words are not a valid date and time.
int FileDosTimeSet(FileHandle handle, uint16_t date, uint16_t time);

// Drops every handle and share lock this process holds (tests).
void FilesReset();

}  // namespace platform
