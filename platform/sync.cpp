// Named mutexes and the single-instance lock file, both as files in the
// per-user runtime folder.
// Owns the runtime-folder override and the tables of open mutex and lock
// handles.
//
// A named mutex is held by a shared open-file-description lock on byte 0 of
// its file: it exists while anyone holds that lock.  The creator first takes
// the lock exclusively, which tells it that it is the first, then turns it
// into a shared lock in one step.
#include "platform/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr size_t kMaxNameBytes = 200;
constexpr int kMutexAttempts = 20;

struct SyncState {
  std::mutex lock;
  std::string folderOverride;
  std::map<int, int> mutexes;  // handle -> descriptor
  std::map<int, int> locks;    // handle -> descriptor
  int nextHandle = 1;
};

SyncState& State() {
  static SyncState state;
  return state;
}

// A folder only this user can use: a real folder (not a link), owned by us,
// closed to others.  Made when missing.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// The file name of a mutex: letters, digits, '_', '-' and '.' as they are,
// every other byte as %XX, so that two names never share a file.
std::string MutexFileName(const std::string& name) {
  std::string out = "mutex-";
  for (unsigned char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-' || c == '.';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool SetByteLock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

int AddHandle(std::map<int, int>& table, int fd) {
  SyncState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  int handle = s.nextHandle++;
  if (s.nextHandle <= 0) s.nextHandle = 1;
  table[handle] = fd;
  return handle;
}

int CloseHandle(std::map<int, int>& table, int handle) {
  SyncState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = table.find(handle);
  if (it == table.end()) return kErrorInvalidHandle;
  close(it->second);
  table.erase(it);
  return 0;
}

}  // namespace

std::string RuntimeFolder() {
  {
    SyncState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.folderOverride.empty()) return s.folderOverride;
  }
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    std::string folder = std::string(runtime) + "/quelmar";
    if (PrivateFolder(folder)) return folder;
  }
  std::string folder = "/tmp/quelmar-" + std::to_string(getuid());
  return PrivateFolder(folder) ? folder : "";
}

void RuntimeFolderSet(const std::string& nativeFolder) {
  SyncState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.folderOverride = nativeFolder;
}

int NamedMutexCreate(const std::string& name, MutexHandle* handle, bool* existed) {
  *handle = 0;
  if (name.empty() || name.size() > kMaxNameBytes) return kErrorInvalidParameter;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return kErrorAccessDenied;
  std::string path = folder + "/" + MutexFileName(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return kErrorAccessDenied;
  bool first = SetByteLock(fd, F_WRLCK);
  bool held = first && SetByteLock(fd, F_RDLCK);
  // Someone else is between its own exclusive test and the shared lock; it
  // lets go of the exclusive lock at once.
  for (int attempt = 0; !held && attempt < kMutexAttempts; ++attempt) {
    held = SetByteLock(fd, F_RDLCK);
    if (!held) SleepMs(1);
  }
  if (!held) {
    close(fd);
    return kErrorAccessDenied;
  }
  if (existed != nullptr) *existed = !first;
  *handle = AddHandle(State().mutexes, fd);
  return 0;
}

bool NamedMutexExists(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return false;
  std::string path = folder + "/" + MutexFileName(name);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  bool exists = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return exists;
}

int NamedMutexRelease(MutexHandle handle) { return CloseHandle(State().mutexes, handle); }

InstanceLockResult InstanceLockAcquire(const std::string& name, InstanceLockHandle* handle) {
  *handle = 0;
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == ".." ||
      name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    return InstanceLockResult::CannotCreate;
  std::string folder = RuntimeFolder();
  if (folder.empty()) return InstanceLockResult::CannotCreate;
  std::string path = folder + "/" + name;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InstanceLockResult::CannotCreate;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? InstanceLockResult::HeldElsewhere
                              : InstanceLockResult::CannotCreate;
  }
  *handle = AddHandle(State().locks, fd);
  return InstanceLockResult::Acquired;
}

int InstanceLockRelease(InstanceLockHandle handle) { return CloseHandle(State().locks, handle); }

void SyncReset() {
  SyncState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (const auto& e : s.mutexes) close(e.second);
  for (const auto& e : s.locks) close(e.second);
  s.mutexes.clear();
  s.locks.clear();
  s.folderOverride.clear();
}

}  // namespace platform
