// File, drive and memory wrappers: the program's 16-bit file handles over the
// platform's shared-mode files, record offsets from three unsigned 16-bit
// numbers, DOS dates, the current drive and folder, and global memory.
#include "store/files/file_io.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/paths.h"

namespace store {

namespace {

// A 16-bit number that arrives negative stands for itself + 65,536.
int64_t Unsigned16(int16_t value) { return static_cast<uint16_t>(value); }

// Moves to record x size + extra from the start of the file.
bool SeekRecord(int16_t handle, int16_t record, int16_t extra, int16_t size) {
  // The sum is formed in 64 bits because it can pass the 32-bit signed range: record -1 counts as
  // 65,535, and with size 512 and extra 0 the offset is 33,553,920.
  const int64_t offset = Unsigned16(record) * Unsigned16(size) + Unsigned16(extra);
  return platform::FileSeek(handle, offset, platform::SeekFrom::Begin, nullptr) ==
         platform::kErrorNone;
}

// Opens a program path; an empty native path (empty text, UNC path, bytes
// that are not Shift-JIS) is a path that cannot be found.
void Open(const char* path, platform::FileAccess access, platform::FileShare share,
          platform::FileDisposition disposition, int16_t* handle, int16_t* error) {
  *handle = kNoFile;
  const std::string native = path ? platform::NativePath(path) : std::string();
  if (native.empty()) {
    *error = kErrPathNotFound;
    return;
  }
  platform::FileHandle h = platform::kNoFileHandle;
  int rc = platform::FileOpenShared(native, access, share, disposition, &h);
  if (rc == platform::kErrorNone && (h < 0 || h > INT16_MAX)) {
    // A handle that does not fit the program's shorts cannot be used.
    platform::FileCloseHandle(h);
    // The file was closed just above, so the caller gets an error and no handle is left open
    // behind it.
    rc = platform::kErrorTooManyOpenFiles;
  }
  // On every failure *handle keeps kNoFile from the top, and the platform's code goes out as the
  // error.
  if (rc != platform::kErrorNone) {
    *error = static_cast<int16_t>(rc);
    return;
  }
  *handle = static_cast<int16_t>(h);
  *error = 0;
}

}  // namespace

void FileOpen(const char* path, int16_t mode, int16_t* handle, int16_t* error) {
  // Only mode 1 asks for read access; any other value opens for reading and writing.
  const platform::FileAccess access =
      mode == 1 ? platform::FileAccess::Read : platform::FileAccess::ReadWrite;
  Open(path, access, platform::FileShare::DenyWrite, platform::FileDisposition::OpenExisting,
       handle, error);
}

void FileCreate(const char* path, int16_t /*unused*/, int16_t* handle, int16_t* error) {
  Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone,
       platform::FileDisposition::CreateAlways, handle, error);
}

void FileClose(int16_t handle, int16_t* status) {
  *status = platform::FileCloseHandle(handle) == platform::kErrorNone ? 0 : -1;
}

void FileReadRecord(int16_t handle, int16_t record, int16_t extra, int16_t size, int16_t count,
                    void* buffer, int16_t* status) {
  *status = 1;
  // The status already says 1, so a failed seek needs no further work and the buffer stays as it
  // was.
  if (!SeekRecord(handle, record, extra, size)) return;
  size_t done = 0;
  const size_t bytes = static_cast<size_t>(Unsigned16(count));
  // The number of bytes read is not compared with the request: a read that stops early without a
  // platform error still gives status 0. A count of 0 succeeds after the seek alone.
  if (bytes == 0 || platform::FileReadNext(handle, buffer, bytes, &done) == platform::kErrorNone)
    *status = 0;
}

void FileWriteRecord(int16_t handle, int16_t record, int16_t extra, int16_t size, int16_t count,
                     const void* buffer, int16_t* status) {
  *status = 1;
  if (!SeekRecord(handle, record, extra, size)) return;
  size_t done = 0;
  // A negative count is a large one: -32,768 writes 32,768 bytes, so the buffer must hold that
  // many.
  const size_t bytes = static_cast<size_t>(Unsigned16(count));
  if (bytes == 0) {
    *status = 0;
  } else if (platform::FileWriteNext(handle, buffer, bytes, &done) == platform::kErrorNone &&
             done == bytes) {
    *status = 0;
  }
}

void FileCopyHandles(int16_t source, int16_t dest, int16_t* status) {
  *status = 0;
  // Copying starts at the current position of both handles, since nothing here seeks; the caller
  // positions them first and still owns both afterwards.
  std::vector<unsigned char> chunk(65536);
  for (;;) {
    size_t got = 0;
    if (platform::FileReadNext(source, chunk.data(), chunk.size(), &got) != platform::kErrorNone) {
      *status = 1;
      return;
    }
    // A read of 0 bytes without an error is the end of the source and the only way out with status
    // 0.
    if (got == 0) return;
    size_t put = 0;
    int rc = platform::FileWriteNext(dest, chunk.data(), got, &put);
    // A short write counts as a failure even without an error code; the chunks written before it
    // stay in dest.
    if (rc != platform::kErrorNone || put < got) {
      *status = 1;
      return;
    }
  }
}

// The status runs opposite to the record calls: 1 means the file was removed, 0 that it was not,
// including a null or unusable path.
void FileDelete(const char* path, int16_t* status) {
  *status = 0;
  const std::string native = path ? platform::NativePath(path) : std::string();
  if (native.empty()) return;
  if (platform::FileRemove(native) == platform::kErrorNone) *status = 1;
}

void FileDateGet(int16_t handle, uint16_t* date, uint16_t* time, int16_t* status) {
  // Read into locals first, so the caller's date and time keep their values when the call fails.
  uint16_t d = 0, t = 0;
  if (platform::FileDosTimeGet(handle, &d, &t) != platform::kErrorNone) {
    *status = 1;
    return;
  }
  *date = d;
  *time = t;
  *status = 0;
}

void FileDateSet(int16_t handle, uint16_t date, uint16_t time, int16_t* status) {
  *status = platform::FileDosTimeSet(handle, date, time) == platform::kErrorNone ? 0 : 1;
}

int32_t FileSizeGet(const char* path) {
  int16_t handle = kNoFile, error = 0;
  Open(path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone,
       platform::FileDisposition::OpenExisting, &handle, &error);
  // The result 0 covers both an empty file and one that cannot be opened for reading and writing,
  // so callers cannot tell them apart.
  if (error != 0) return 0;
  int64_t size = 0;
  if (platform::FileSizeOf(handle, &size) != platform::kErrorNone) size = 0;
  platform::FileCloseHandle(handle);
  // Sizes above 2,147,483,647 are reported as that value instead of wrapping to a negative number.
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

int16_t DriveCurrentGet(int16_t* drive) {
  // The drive is returned as well as stored, so a caller that needs only the return value may pass
  // null.
  int16_t d = static_cast<int16_t>(platform::DriveCurrentGet());
  if (drive) *drive = d;
  return d;
}

int16_t DriveChange(int16_t drive) {
  return platform::DriveCurrentSet(drive) == platform::kErrorNone ? 0 : -1;
}

char* DirCurrentGet(int16_t drive, char* buffer, int32_t length) {
  std::string folder;
  if (buffer == nullptr || platform::FolderCurrentGet(drive, &folder) != platform::kErrorNone)
    return nullptr;
  // length includes the terminator: a folder of 10 bytes needs a length of at least 11. Otherwise
  // the result is null and the buffer is untouched.
  if (static_cast<int64_t>(folder.size()) + 1 > length) return nullptr;
  // std::string::copy writes no terminator, so the next line has to add it.
  folder.copy(buffer, folder.size());
  buffer[folder.size()] = '\0';
  return buffer;
}

// Blocks from here are fixed and go back through MemFree; the MemHandle calls below use the
// platform's separate movable family, and the two must not be mixed.
void* MemAlloc(size_t count, size_t size) { return platform::MemFixedAlloc(count, size); }

void MemFree(void* block) { platform::MemFixedFree(block); }

MemHandle MemHandleAlloc(size_t count, size_t size) {
  return platform::MemMovableAlloc(count, size);
}

MemHandle MemHandleRealloc(MemHandle handle, size_t count, size_t size) {
  return platform::MemMovableRealloc(handle, count, size);
}

void MemHandleFree(MemHandle handle) { platform::MemMovableFree(handle); }

// A MemHandle is not itself the address of the data; the pointer to work with comes from this
// call, and MemHandleUnlock ends its use.
void* MemHandleLock(MemHandle handle) { return platform::MemMovableLock(handle); }

void MemHandleUnlock(MemHandle handle) { platform::MemMovableUnlock(handle); }

}  // namespace store
