// Files by handle with Windows share modes.
// Owns the table of open handles (the descriptor and the access and share it
// was opened with).
//
// The share model: every open holds shared open-file-description locks on
// single bytes far beyond any real data, one for each access it has (read,
// write) and one for each access it denies others.  After taking its own bytes
// an open tests the opposite ones (its accesses against the others' denials,
// its denials against the others' accesses).  Publishing before testing means
// two opens that race cannot both succeed; at worst both see each other, back
// off and try again.  These locks belong to the open file description, not the
// process, so two opens in one process meet the same way as two programs, and
// the system drops them when a descriptor closes or a program ends.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/clock.h"

namespace platform {
namespace {

// The lock bytes: the last few offsets a file can have, so no data is ever
// there and no other locker uses them.
constexpr off_t kLockBase = LLONG_MAX - 16;
constexpr off_t kLockAccessRead = kLockBase + 0;
constexpr off_t kLockAccessWrite = kLockBase + 1;
constexpr off_t kLockDenyRead = kLockBase + 2;
constexpr off_t kLockDenyWrite = kLockBase + 3;

// How often an open that met a racing open tries again before it reports a
// sharing violation.
constexpr int kShareAttempts = 4;

struct OpenFile {
  FileAccess access = FileAccess::Read;
  FileShare share = FileShare::DenyNone;
};

struct FilesState {
  std::mutex lock;
  std::map<int, OpenFile> open;
};

FilesState& State() {
  static FilesState state;
  return state;
}

std::atomic<FileStepHook> g_stepHook{nullptr};
std::atomic<int> g_steps{0};

// One call that changes a file on the disk is about to run.
void Step() {
  if (FileStepHook hook = g_stepHook.load()) hook(++g_steps);
}

bool Known(FileHandle handle, OpenFile* info = nullptr) {
  FilesState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.open.find(handle);
  if (it == s.open.end()) return false;
  if (info != nullptr) *info = it->second;
  return true;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// errno of a failed call on a path as the Windows code: a missing name is
// "file not found" when its folder exists, else "path not found".
int PathError(int err, const std::string& path) {
  switch (err) {
    case ENOENT: return IsFolder(ParentOf(path)) ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kErrorAccessDenied;
    case EEXIST: return kErrorFileExists;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case ENOMEM: return kErrorNotEnoughMemory;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EINVAL: return kErrorInvalidParameter;
    default: return kErrorGeneralFailure;
  }
}

// errno of a failed call on a handle as the Windows code.
int HandleError(int err) {
  switch (err) {
    case EBADF: return kErrorAccessDenied;  // a write on a handle opened for reading
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case EINVAL: return kErrorInvalidParameter;
    default: return kErrorGeneralFailure;
  }
}

bool LockByte(int fd, off_t at, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when an open file description other than fd's holds a lock on one of
// the count bytes from at.
bool ByteHeldElsewhere(int fd, off_t at, off_t count = 1) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = count;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Takes the share bytes of this open and tests the others'.  Returns 0, or 32
// when another open conflicts.  A file system without byte-range locks cannot
// keep share modes; its files open as if nobody else had them open.
int ShareAcquire(int fd, FileAccess access, FileShare share) {
  bool write = access == FileAccess::ReadWrite;
  bool denyRead = share == FileShare::DenyReadWrite;
  bool denyWrite = share != FileShare::DenyNone;
  for (int attempt = 0; attempt < kShareAttempts; ++attempt) {
    if (!LockByte(fd, kLockAccessRead, F_RDLCK)) {
      if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return 0;
    }
    if (write) LockByte(fd, kLockAccessWrite, F_RDLCK);
    if (denyRead) LockByte(fd, kLockDenyRead, F_RDLCK);
    if (denyWrite) LockByte(fd, kLockDenyWrite, F_RDLCK);
    // The share bytes others must not hold, tested a run of neighbours at a
    // time (one call for every open the program makes).
    bool tested[4] = {denyRead, denyWrite, true, write};
    bool conflict = false;
    for (int b = 0; b < 4 && !conflict; ++b) {
      if (!tested[b]) continue;
      int end = b;
      while (end + 1 < 4 && tested[end + 1]) ++end;
      conflict = ByteHeldElsewhere(fd, kLockBase + b, end - b + 1);
      b = end;
    }
    if (!conflict) return 0;
    struct flock all {};
    all.l_type = F_UNLCK;
    all.l_whence = SEEK_SET;
    all.l_start = kLockBase;
    all.l_len = 4;
    fcntl(fd, F_OFD_SETLK, &all);
    // A real holder stays; a racing open has let go after its own test.
    SleepMs(1 + attempt);
  }
  return kErrorSharingViolation;
}

// True when one of our opens (in this or another program) has the path open.
bool OpenAnywhere(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  bool held = ByteHeldElsewhere(fd, kLockAccessRead);
  close(fd);
  return held;
}

template <typename Call>
int TransferLoop(Call call, size_t count, size_t* done) {
  size_t total = 0;
  int status = 0;
  while (total < count) {
    ssize_t n = call(total);
    if (n < 0) {
      if (errno == EINTR) continue;
      status = HandleError(errno);
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  if (done != nullptr) *done = total;
  return status;
}

}  // namespace

int FileOpenShared(const std::string& path, FileAccess access, FileShare share,
                   FileDisposition disposition, FileHandle* handle) {
  *handle = kNoFileHandle;
  if (path.empty()) return kErrorPathNotFound;
  int flags = O_CLOEXEC | O_NOCTTY | (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY);
  switch (disposition) {
    case FileDisposition::OpenExisting: break;
    case FileDisposition::OpenAlways:
    case FileDisposition::CreateAlways: flags |= O_CREAT; break;
    case FileDisposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileDisposition::CreatePrivate: flags |= O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  const mode_t mode = disposition == FileDisposition::CreatePrivate ? 0600 : 0666;
  if (access == FileAccess::ReadWrite) Step();
  int fd = open(path.c_str(), flags, mode);
  if (fd < 0) return PathError(errno, path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return kErrorAccessDenied;
  }
  if (fd > SHRT_MAX) {
    close(fd);
    return kErrorTooManyOpenFiles;
  }
  int status = ShareAcquire(fd, access, share);
  // Truncation waits for the share test: a file another open denies writing
  // to must keep its data.
  if (status == 0 && disposition == FileDisposition::CreateAlways &&
      access == FileAccess::ReadWrite && ftruncate(fd, 0) != 0)
    status = PathError(errno, path);
  if (status != 0) {
    close(fd);
    return status;
  }
  FilesState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.open[fd] = OpenFile{access, share};
  *handle = fd;
  return 0;
}

int FolderFlush(const std::string& nativeFolder) {
  Step();
  int fd =
      open(nativeFolder.empty() ? "." : nativeFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return PathError(errno, nativeFolder);
  int status = 0;
  if (fsync(fd) != 0 && errno != EINVAL) status = HandleError(errno);
  close(fd);
  return status;
}

int FolderEntriesRead(const std::string& nativeFolder, std::vector<FolderEntry>* entries,
                      const std::function<bool(const std::string& name)>& wanted) {
  entries->clear();
  DIR* dir = opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
  if (dir == nullptr) return errno == ENOENT ? kErrorPathNotFound : PathError(errno, nativeFolder);
  const int fd = dirfd(dir);
  while (const struct dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    if (wanted && !wanted(d->d_name)) continue;
    struct stat st {};
    if (fstatat(fd, d->d_name, &st, 0) != 0) continue;
    FolderEntry e;
    e.name = d->d_name;
    e.folder = S_ISDIR(st.st_mode);
    e.size = static_cast<uint64_t>(st.st_size);
    e.modified = static_cast<int64_t>(st.st_mtime);
    entries->push_back(std::move(e));
  }
  closedir(dir);
  return 0;
}

int FileCloseHandle(FileHandle handle) {
  FilesState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.open.find(handle);
  if (it == s.open.end()) return kErrorInvalidHandle;
  if (it->second.access == FileAccess::ReadWrite) Step();
  s.open.erase(it);
  // Linux frees the descriptor even when close reports an error.
  if (close(handle) != 0 && errno != EINTR) return HandleError(errno);
  return 0;
}

int FileReadAt(FileHandle handle, int64_t offset, void* buffer, size_t count, size_t* done) {
  if (done != nullptr) *done = 0;
  if (!Known(handle)) return kErrorInvalidHandle;
  if (offset < 0 || count > SSIZE_MAX) return kErrorInvalidParameter;
  char* out = static_cast<char*>(buffer);
  return TransferLoop(
      [&](size_t total) {
        return pread(handle, out + total, count - total,
                     static_cast<off_t>(offset + static_cast<int64_t>(total)));
      },
      count, done);
}

int FileWriteAt(FileHandle handle, int64_t offset, const void* buffer, size_t count, size_t* done) {
  if (done != nullptr) *done = 0;
  if (!Known(handle)) return kErrorInvalidHandle;
  Step();
  if (offset < 0 || count > SSIZE_MAX) return kErrorInvalidParameter;
  const char* in = static_cast<const char*>(buffer);
  size_t written = 0;
  int status = TransferLoop(
      [&](size_t total) {
        return pwrite(handle, in + total, count - total,
                      static_cast<off_t>(offset + static_cast<int64_t>(total)));
      },
      count, &written);
  if (done != nullptr) *done = written;
  if (status == 0 && written < count) status = kErrorDiskFull;
  return status;
}

int FileReadNext(FileHandle handle, void* buffer, size_t count, size_t* done) {
  if (done != nullptr) *done = 0;
  if (!Known(handle)) return kErrorInvalidHandle;
  if (count > SSIZE_MAX) return kErrorInvalidParameter;
  char* out = static_cast<char*>(buffer);
  return TransferLoop([&](size_t total) { return read(handle, out + total, count - total); }, count,
                      done);
}

int FileWriteNext(FileHandle handle, const void* buffer, size_t count, size_t* done) {
  if (done != nullptr) *done = 0;
  if (!Known(handle)) return kErrorInvalidHandle;
  Step();
  if (count > SSIZE_MAX) return kErrorInvalidParameter;
  const char* in = static_cast<const char*>(buffer);
  size_t written = 0;
  int status = TransferLoop([&](size_t total) { return write(handle, in + total, count - total); },
                            count, &written);
  if (done != nullptr) *done = written;
  if (status == 0 && written < count) status = kErrorDiskFull;
  return status;
}

int FileSeek(FileHandle handle, int64_t offset, SeekFrom from, int64_t* position) {
  if (!Known(handle)) return kErrorInvalidHandle;
  int whence = from == SeekFrom::Begin ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
  off_t at = lseek(handle, static_cast<off_t>(offset), whence);
  if (at < 0) return HandleError(errno);
  if (position != nullptr) *position = static_cast<int64_t>(at);
  return 0;
}

int FileSizeOf(FileHandle handle, int64_t* size) {
  if (!Known(handle)) return kErrorInvalidHandle;
  struct stat st {};
  if (fstat(handle, &st) != 0) return HandleError(errno);
  *size = static_cast<int64_t>(st.st_size);
  return 0;
}

int FileTruncate(FileHandle handle, int64_t size) {
  OpenFile info;
  if (!Known(handle, &info)) return kErrorInvalidHandle;
  if (size < 0) return kErrorInvalidParameter;
  if (info.access != FileAccess::ReadWrite) return kErrorAccessDenied;
  Step();
  if (ftruncate(handle, static_cast<off_t>(size)) != 0) return HandleError(errno);
  return 0;
}

int FileFlush(FileHandle handle) {
  if (!Known(handle)) return kErrorInvalidHandle;
  Step();
  if (fsync(handle) != 0 && errno != EINVAL) return HandleError(errno);
  return 0;
}

int FileRemove(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return PathError(errno, path);
  if (S_ISDIR(st.st_mode)) return kErrorAccessDenied;
  if (S_ISREG(st.st_mode) && OpenAnywhere(path)) return kErrorSharingViolation;
  Step();
  if (unlink(path.c_str()) != 0) return PathError(errno, path);
  return 0;
}

int FileRename(const std::string& from, const std::string& to, bool replace) {
  struct stat st {};
  if (lstat(from.c_str(), &st) != 0) return PathError(errno, from);
  if (S_ISREG(st.st_mode) && OpenAnywhere(from)) return kErrorSharingViolation;
  Step();
  if (replace) {
    struct stat target {};
    if (lstat(to.c_str(), &target) == 0 && S_ISREG(target.st_mode) && OpenAnywhere(to))
      return kErrorSharingViolation;
    if (rename(from.c_str(), to.c_str()) != 0) return PathError(errno, to);
    return 0;
  }
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return PathError(errno, to);
  // File systems without the no-replace rename: a hard link fails on an
  // existing target, then the old name goes.
  if (link(from.c_str(), to.c_str()) != 0) return PathError(errno, to);
  unlink(from.c_str());
  return 0;
}

int FileDosTimeGet(FileHandle handle, uint16_t* date, uint16_t* time) {
  if (!Known(handle)) return kErrorInvalidHandle;
  struct stat st {};
  if (fstat(handle, &st) != 0) return HandleError(errno);
  uint16_t d = 0, t = 0;
  if (!DosDateTimeFromUnix(static_cast<int64_t>(st.st_mtim.tv_sec), &d, &t))
    return kErrorInvalidParameter;
  *date = d;
  *time = t;
  return 0;
}

int FileDosTimeSet(FileHandle handle, uint16_t date, uint16_t time) {
  if (!Known(handle)) return kErrorInvalidHandle;
  int64_t seconds = 0;
  if (!DosDateTimeToUnix(date, time, &seconds)) return kErrorInvalidParameter;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the last access stays
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = 0;
  if (futimens(handle, times) != 0)
    return errno == EPERM || errno == EACCES ? kErrorAccessDenied : HandleError(errno);
  return 0;
}

std::string WholeFileTemporary(const std::string& path) { return path + ".$$w"; }

namespace {

// What a whole-file write may put its file in place of: nothing, a file or
// a link (replaced, never followed). A folder, a device or a pipe of that
// name is never replaced.
bool Replaceable(const std::string& nativePath) {
  struct stat st {};
  if (lstat(nativePath.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

}  // namespace

int WholeFileCommit(const std::string& nativeTemporary, const std::string& nativePath) {
  FileHandle h = kNoFileHandle;
  if (!Replaceable(nativePath)) {
    FileRemove(nativeTemporary);
    return kErrorAccessDenied;
  }
  int status = FileOpenShared(nativeTemporary, FileAccess::ReadWrite, FileShare::DenyNone,
                              FileDisposition::OpenExisting, &h);
  if (status == 0) {
    status = FileFlush(h);
    const int closed = FileCloseHandle(h);
    if (status == 0) status = closed;
  }
  if (status == 0) status = FileRename(nativeTemporary, nativePath, true);
  if (status != 0) {
    FileRemove(nativeTemporary);
    return status;
  }
  const size_t slash = nativePath.find_last_of('/');
  FolderFlush(slash == std::string::npos ? std::string() : nativePath.substr(0, slash + 1));
  return 0;
}

int WholeFileWrite(const std::string& nativePath, const void* bytes, size_t count) {
  if (!Replaceable(nativePath)) return kErrorAccessDenied;
  const std::string temporary = WholeFileTemporary(nativePath);
  FileHandle h = kNoFileHandle;
  int status = FileOpenShared(temporary, FileAccess::ReadWrite, FileShare::DenyNone,
                              FileDisposition::CreateAlways, &h);
  if (status != 0) return status;
  size_t done = 0;
  status = count == 0 ? 0 : FileWriteNext(h, bytes, count, &done);
  const int closed = FileCloseHandle(h);
  if (status == 0) status = closed;
  if (status != 0) {
    FileRemove(temporary);
    return status;
  }
  return WholeFileCommit(temporary, nativePath);
}

void FileStepHookSet(FileStepHook hook) {
  g_steps = 0;
  g_stepHook = hook;
}

void FilesReset() {
  FilesState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (const auto& entry : s.open) close(entry.first);
  s.open.clear();
}

}  // namespace platform
