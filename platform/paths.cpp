// Windows paths to native paths, drives, the current folder and folders.
// Owns the drive mappings, each drive's current folder (as names below the
// drive's folder) and the number of the current drive.
//
// A drive is a native folder.  Inside it the program's Windows paths are
// resolved the way Windows resolves them: "." and ".." are taken by name and
// ".." stops at the drive's root, so a path read from a file can never name
// anything outside the folder of its drive.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"

namespace platform {
namespace {

// The section of the per-user drive map.
constexpr const char* kDriveMapSection = "drives";

struct PathsState {
  std::mutex lock;
  std::string folder[kDriveCount];   // the set folder; "" = the default
  std::string current[kDriveCount];  // names below the drive's folder, '/'-joined
  int currentDrive = 0;              // 0 = not yet taken from the process
};

PathsState& State() {
  static PathsState state;
  return state;
}

bool ValidDrive(int drive) { return drive >= 1 && drive <= kDriveCount; }

std::string DefaultDriveFolder(int drive) {
  return DataHome() + "/quelmar/drives/" + static_cast<char>('a' + drive - 1);
}

std::string DriveFolderLocked(PathsState& s, int drive) {
  const std::string& set = s.folder[drive - 1];
  return set.empty() ? DefaultDriveFolder(drive) : set;
}

std::vector<std::string> SplitNames(const std::string& path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

// Takes "." and ".." by name, ".." stopping at the root.
std::vector<std::string> Normalise(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) {
    if (n == ".") continue;
    if (n == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(n);
  }
  return out;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// The entry of the folder that equals the name without regard to case ("" for
// none).  Of several, the smallest by bytes, so the answer never depends on
// the order of the folder.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return "";
  std::string best;
  while (struct dirent* e = readdir(dir)) {
    if (EqualsIgnoringAsciiCase(name, e->d_name) && (best.empty() || best > e->d_name))
      best = e->d_name;
  }
  closedir(dir);
  return best;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.empty() ? "." : path.c_str(), &st) == 0;
}

// Appends the names to the base, matching each existing one without regard
// to case; from the first that does not exist the rest are kept as written.
std::string Lookup(std::string base, const std::vector<std::string>& names) {
  // A path that exists as written needs no matching: every folder on the
  // way exists as written too, so the walk below would keep every name. One
  // look-up instead of one per name (folder lists open thousands of files).
  {
    std::string whole = base;
    for (const std::string& n : names)
      whole = whole.empty() ? n : (whole == "/" ? "/" + n : whole + "/" + n);
    if (!names.empty() && Exists(whole)) return whole;
  }
  bool looking = true;
  for (const std::string& n : names) {
    std::string next = base.empty() ? n : (base == "/" ? "/" + n : base + "/" + n);
    if (looking && n != "." && n != ".." && !Exists(next)) {
      std::string found = FindIgnoringCase(base, n);
      if (found.empty())
        looking = false;
      else
        next = base.empty() ? found : (base == "/" ? "/" + found : base + "/" + found);
    }
    base = next;
  }
  return base;
}

std::string CurrentProcessFolder() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return "";
  return buf;
}

// The drive whose folder holds the native folder (the deepest such folder),
// with the names below it; 0 when none does.
int DriveHolding(PathsState& s, const std::string& folder, std::string* below) {
  int best = 0;
  size_t bestLength = 0;
  for (int d = 1; d <= kDriveCount; ++d) {
    char real[PATH_MAX];
    if (realpath(DriveFolderLocked(s, d).c_str(), real) == nullptr) continue;
    std::string root = real;
    bool inside = folder == root ||
                  (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                   (root == "/" || folder[root.size()] == '/'));
    if (inside && root.size() >= bestLength) {
      best = d;
      bestLength = root.size();
      *below = folder == root ? "" : folder.substr(root == "/" ? 1 : root.size() + 1);
    }
  }
  return best;
}

int CurrentDriveLocked(PathsState& s) {
  if (s.currentDrive == 0) {
    std::string below;
    int d = DriveHolding(s, CurrentProcessFolder(), &below);
    if (d != 0) s.current[d - 1] = below;
    s.currentDrive = d != 0 ? d : 3;
  }
  return s.currentDrive;
}

std::string NativePathLocked(PathsState& s, const std::string& programPath) {
  if (programPath.empty() || programPath.find('\0') != std::string::npos) return "";
  // Two leading separators name a network share, which no drive maps.
  if (programPath.size() >= 2 && programPath[0] == '\\' &&
      (programPath[1] == '\\' || programPath[1] == '/'))
    return "";
  std::string text;
  // Converted before the separators are touched: the second byte of a
  // Shift-JIS character can be a backslash.
  if (Cp932ToUtf8(programPath, &text) != 0) return "";
  bool nativeAbsolute = text[0] == '/';
  bool trailing = text.back() == '\\' || text.back() == '/';
  std::replace(text.begin(), text.end(), '\\', '/');

  int drive = 0;
  std::string rest = text;
  if (text.size() >= 2 && text[1] == ':' && DriveNumberOfLetter(text[0]) != 0) {
    drive = DriveNumberOfLetter(text[0]);
    rest = text.substr(2);
  } else if (programPath[0] == '\\') {
    drive = CurrentDriveLocked(s);  // "\a\b": the root of the current drive
  }

  std::string result;
  if (drive != 0) {
    std::vector<std::string> names;
    if (rest.empty() || rest[0] != '/') names = SplitNames(s.current[drive - 1]);
    for (std::string& n : SplitNames(rest)) names.push_back(std::move(n));
    result = Lookup(DriveFolderLocked(s, drive), Normalise(names));
  } else if (nativeAbsolute) {
    result = Lookup("/", SplitNames(rest));
  } else {
    result = Lookup("", SplitNames(rest));
    if (result.empty()) result = ".";
  }
  if (trailing && result.back() != '/') result += '/';
  return result;
}

}  // namespace

int DriveNumberOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
  if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
  return 0;
}

int DriveFolderSet(int drive, const std::string& nativeFolder) {
  if (!ValidDrive(drive)) return kErrorInvalidDrive;
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  std::string folder = nativeFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  s.folder[drive - 1] = folder;
  s.current[drive - 1].clear();
  return 0;
}

std::string DriveFolderGet(int drive) {
  if (!ValidDrive(drive)) return "";
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return DriveFolderLocked(s, drive);
}

bool DriveReady(int drive) {
  return ValidDrive(drive) && PathKindGet(DriveFolderGet(drive)) == PathKind::Folder;
}

std::string NativePath(const std::string& programPath) {
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return NativePathLocked(s, programPath);
}

std::string PathSlashesShown(std::string programPath) {
  for (size_t i = 0; i < programPath.size(); ++i) {
    // The second byte of a double-byte character may be 0x5C.
    if (IsLeadByte(static_cast<unsigned char>(programPath[i])) && i + 1 < programPath.size()) {
      ++i;
      continue;
    }
    if (programPath[i] == '\\') programPath[i] = '/';
  }
  return programPath;
}

std::string PathShown(const std::string& programPath) {
  std::string shown;
  const std::string native = NativePath(programPath);
  if (!native.empty() && Utf8ToCp932(native, &shown) == 0) return shown;
  return PathSlashesShown(programPath);
}

int DriveCurrentGet() {
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return CurrentDriveLocked(s);
}

int DriveCurrentSet(int drive) {
  if (!ValidDrive(drive)) return kErrorInvalidDrive;
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  CurrentDriveLocked(s);
  std::string root = DriveFolderLocked(s, drive);
  std::string& below = s.current[drive - 1];
  if (below.empty() || chdir((root + "/" + below).c_str()) != 0) {
    // The remembered folder is gone: the drive's root is the next best.
    if (chdir(root.c_str()) != 0) return kErrorInvalidDrive;
    below.clear();
  }
  s.currentDrive = drive;
  return 0;
}

int FolderCurrentGet(int drive, std::string* folder) {
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  int current = CurrentDriveLocked(s);
  if (drive == 0) drive = current;
  if (!ValidDrive(drive)) return kErrorInvalidDrive;
  std::string native;
  if (drive == current) {
    std::string here = CurrentProcessFolder();
    std::string below;
    int holder = DriveHolding(s, here, &below);
    if (holder == 0) {
      Utf8ToCp932(here, folder);
      return 0;
    }
    drive = holder;
    native = below;
  } else {
    native = s.current[drive - 1];
  }
  std::replace(native.begin(), native.end(), '/', '\\');
  std::string windows;
  Utf8ToCp932(native, &windows);
  *folder = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + windows;
  return 0;
}

int FolderCurrentSet(const std::string& programPath) {
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  std::string native = NativePathLocked(s, programPath);
  if (native.empty()) return kErrorPathNotFound;
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) {
    int err = errno;
    return err == ENOENT   ? kErrorFileNotFound
           : err == EACCES ? kErrorAccessDenied
                           : kErrorPathNotFound;
  }
  if (!S_ISDIR(st.st_mode)) return kErrorPathNotFound;
  if (chdir(native.c_str()) != 0) return errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
  std::string below;
  int holder = DriveHolding(s, CurrentProcessFolder(), &below);
  if (holder != 0) {
    s.currentDrive = holder;
    s.current[holder - 1] = below;
  }
  return 0;
}

int FolderCreate(const std::string& nativePath) {
  if (nativePath.empty()) return kErrorPathNotFound;
  if (mkdir(nativePath.c_str(), 0777) == 0) return 0;
  switch (errno) {
    case EEXIST: return kErrorAlreadyExists;
    case ENOENT:
    case ENOTDIR: return kErrorPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    default: return kErrorAccessDenied;
  }
}

int FolderRemove(const std::string& nativePath) {
  if (nativePath.empty()) return kErrorPathNotFound;
  if (rmdir(nativePath.c_str()) == 0) return 0;
  switch (errno) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case ENOTEMPTY:
    case EEXIST: return kErrorDirNotEmpty;
    case EBUSY: return kErrorSharingViolation;
    default: return kErrorAccessDenied;
  }
}

PathKind PathKindGet(const std::string& nativePath) {
  struct stat st {};
  if (nativePath.empty() || stat(nativePath.c_str(), &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

int DiskSpaceGet(const std::string& nativePath, uint64_t* freeBytes, uint64_t* totalBytes) {
  struct statvfs vfs {};
  if (nativePath.empty() || statvfs(nativePath.c_str(), &vfs) != 0)
    return errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
  if (freeBytes != nullptr) *freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  if (totalBytes != nullptr) *totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return 0;
}

int ClusterBytesGet(const std::string& nativePath, uint64_t* clusterBytes) {
  struct statvfs vfs {};
  if (nativePath.empty() || statvfs(nativePath.c_str(), &vfs) != 0)
    return errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
  const uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  if (clusterBytes != nullptr) *clusterBytes = unit;
  return 0;
}

std::string ProgramPathOf(const std::string& nativeFolder) {
  std::string real = nativeFolder;
  char resolved[PATH_MAX];
  if (realpath(nativeFolder.c_str(), resolved) != nullptr) real = resolved;
  PathsState& s = State();
  int drive = 0;
  std::string below;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    drive = DriveHolding(s, real, &below);
  }
  std::string text;
  if (drive == 0) return Utf8ToCp932(real, &text) == 0 ? text : std::string();
  std::replace(below.begin(), below.end(), '/', '\\');
  if (Utf8ToCp932(below, &text) != 0) return "";
  return std::string(1, static_cast<char>('a' + drive - 1)) + ":\\" + text;
}

bool DriveFolderIsDefault(int drive) {
  if (!ValidDrive(drive)) return false;
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.folder[drive - 1].empty();
}

int DriveMapLoad(const std::string& mapFile) {
  int set = 0;
  for (int d = 1; d <= kDriveCount; ++d) {
    const char key[2] = {static_cast<char>('a' + d - 1), 0};
    const std::string folder = ProfileStringGet(kDriveMapSection, key, "", mapFile);
    // Only an absolute folder: a relative one would change with the current
    // folder, and a drive is a fixed place.
    if (folder.empty() || folder[0] != '/') continue;
    if (DriveFolderSet(d, folder) == 0) ++set;
  }
  return set;
}

std::string DriveFormFitting(const std::string& nativeFolder, size_t room,
                             const std::string& mapFile, bool blankEnds) {
  if (PathKindGet(nativeFolder) != PathKind::Folder) return "";
  std::string real = nativeFolder;
  char resolved[PATH_MAX];
  if (realpath(nativeFolder.c_str(), resolved) != nullptr) real = resolved;
  const std::string shortest = ProgramPathOf(real);
  if (!shortest.empty() && shortest.size() <= room &&
      !(blankEnds && shortest.find(' ') != std::string::npos))
    return shortest;
  // A and B are the floppy drives and C the program's own: a folder of the
  // user's gets one of the letters after them that nothing uses yet.
  for (int d = DriveNumberOfLetter('d'); d <= kDriveCount; ++d) {
    if (!DriveFolderIsDefault(d) || PathKindGet(DriveFolderGet(d)) != PathKind::Missing) continue;
    const char key[2] = {static_cast<char>('a' + d - 1), 0};
    if (ProfileStringWrite(kDriveMapSection, key, real.c_str(), mapFile) != 0) return "";
    DriveFolderSet(d, real);
    return std::string(1, key[0]) + ":\\";
  }
  return "";
}

void PathsReset() {
  PathsState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (int d = 0; d < kDriveCount; ++d) {
    s.folder[d].clear();
    s.current[d].clear();
  }
  s.currentDrive = 0;
}

}  // namespace platform
