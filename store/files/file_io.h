// File, drive and memory wrappers of the main program.
//
// Every file the main program reads or writes goes through these wrappers:
// 16-bit file handles, statuses passed back through out-parameters, and record
// offsets computed as record number x record size + extra offset.  The three
// offset numbers and the byte count arrive as 16-bit values and are read as
// unsigned (a negative short means value + 65,536), so a single transfer moves
// at most 65,535 bytes.  Paths are the program's texts (zero-terminated, may be
// Windows paths with a drive letter); the platform layer maps them to native
// paths.  No wrapper shows a message: the caller decides what the user hears.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

namespace store {

// The invalid file handle.
inline constexpr int16_t kNoFile = -1;

// Open error codes a caller may test (the platform's codes).
inline constexpr int16_t kErrFileNotFound = 2;
inline constexpr int16_t kErrPathNotFound = 3;
inline constexpr int16_t kErrAccessDenied = 5;
inline constexpr int16_t kErrSharingViolation = 32;  // in use by another program

// mode 1: read only; any other mode: read and write.  Other programs may read
// the file meanwhile but not write it.  *error 0 or the open error code; the
// handle is -1 on failure.
void FileOpen(const char* path, int16_t mode, int16_t* handle, int16_t* error);

// Creates the file or truncates an existing one, open for reading and writing
// without locking others out.  The second argument is not used.
void FileCreate(const char* path, int16_t unused, int16_t* handle, int16_t* error);

// *status 0, or -1 when the close failed (or the handle is not open).
void FileClose(int16_t handle, int16_t* status);

// Reads count bytes at record * size + extra.  *status 0 on success, 1 when
// the move or the read failed.  A read that meets the end of the file still
// succeeds: the buffer bytes past the end keep what they held.
void FileReadRecord(int16_t handle, int16_t record, int16_t extra, int16_t size, int16_t count,
                    void* buffer, int16_t* status);

// Writes count bytes at record * size + extra.  *status 0 on success, 1 when
// the move or the write failed (a short write is a failure).
void FileWriteRecord(int16_t handle, int16_t record, int16_t extra, int16_t size, int16_t count,
                     const void* buffer, int16_t* status);

// Copies the source from its current position to its end onto the
// destination's current position.  *status 0, or 1 on a failed read or a
// short write.
void FileCopyHandles(int16_t source, int16_t dest, int16_t* status);

// *status 1 when the file was deleted, 0 when not (note the sense).
void FileDelete(const char* path, int16_t* status);

// DOS date and time words of the last write.  *status 0, or 1 (outs unchanged).
void FileDateGet(int16_t handle, uint16_t* date, uint16_t* time, int16_t* status);
// Sets the last-write time from DOS date and time words.  *status 0 or 1.
void FileDateSet(int16_t handle, uint16_t date, uint16_t time, int16_t* status);

// Size in bytes; 0 when the file cannot be opened for reading and writing.
int32_t FileSizeGet(const char* path);

// The current drive (1 = A, 2 = B, 3 = C, ...), also stored in *drive.
int16_t DriveCurrentGet(int16_t* drive);
// Makes the drive current: 0, or -1 on failure.
int16_t DriveChange(int16_t drive);
// The current folder of the drive (0 = current drive) as a full path in
// buffer (at most length bytes with the terminator); buffer, or null.
char* DirCurrentGet(int16_t drive, char* buffer, int32_t length);

// ---- global memory (both kinds zero-filled when allocated) -------------------

// A movable block's handle; 0 is none.
using MemHandle = platform::MemHandle;

// A fixed block of count x size bytes, or null.
void* MemAlloc(size_t count, size_t size);
// Frees a fixed block; nothing for null.
void MemFree(void* block);
// A movable block of count x size bytes, or 0.
MemHandle MemHandleAlloc(size_t count, size_t size);
// Resizes to count x size bytes (gained bytes zero).  When that fails the old
// block is freed and 0 comes back: the old handle must not be used again.
MemHandle MemHandleRealloc(MemHandle handle, size_t count, size_t size);
// Frees a movable block; nothing for 0.
void MemHandleFree(MemHandle handle);
// The block's address while locked (null for an unknown handle).
void* MemHandleLock(MemHandle handle);
void MemHandleUnlock(MemHandle handle);

}  // namespace store
