// The program's folders (see folders.h). Owns the names given at start.
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/paths.h"

namespace platform {

namespace {

struct Folders {
  std::mutex lock;
  std::string program;
  std::string programs;
  std::string work;
  std::string settings;
  std::string data;
  std::string start;
  std::string driveMap;
};

// The per-user drive map in the settings folder.
constexpr const char* kDriveMapName = "drives.ini";

// The installed layout's data folder seen from its programs folder; the
// install rules (cmake/QuelmarInstall.cmake) lay the tree out so. It is
// recognised by the command table, which every start reads: with a prefix in
// the home folder (~/.local) the same folder also holds the user's own work
// folder, and a copy of the build's folder in ~/.local/bin is no installed
// tree.
constexpr const char* kInstalledDataFromPrograms = "../share/quelmar";
constexpr const char* kInstalledDataMark = "zive-venq.tbl";

Folders& State() {
  static Folders folders;
  return folders;
}

// An XDG base folder: the variable when it holds an absolute path (the base
// directory rules ignore a relative one), else the fallback under home.
std::string XdgBase(const char* variable, const char* underHome) {
  const char* value = getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  return HomeFolder() + "/" + underHome;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A name in a folder; the name itself when no folder is named or the name is
// absolute.
std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty() || name[0] == '/') return name;
  return folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  struct passwd* pw = getpwuid(getuid());
  if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') return pw->pw_dir;
  return "/tmp";
}

std::string DataHome() { return XdgBase("XDG_DATA_HOME", ".local/share"); }

std::string WorkFolderDefault() { return DataHome() + "/quelmar/work"; }

std::string SettingsFolderDefault() { return XdgBase("XDG_CONFIG_HOME", ".config") + "/quelmar"; }

int FolderMakeAll(const std::string& nativePath) {
  if (nativePath.empty()) return ENOENT;
  if (IsFolder(nativePath)) return 0;
  const size_t slash = nativePath.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    const int parent = FolderMakeAll(nativePath.substr(0, slash));
    if (parent != 0) return parent;
  }
  if (mkdir(nativePath.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return IsFolder(nativePath) ? 0 : ENOTDIR;
}

ProgramLocation ProgramLocationFind(const std::string& executable, const std::string& override) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!override.empty()) {
    const fs::path folder = fs::canonical(override, error);
    if (error || !fs::is_directory(folder, error)) return {};
    return {folder.string(), folder.string()};
  }
  const fs::path program = fs::canonical(executable, error);
  if (error) return {};
  const fs::path programs = program.parent_path();
  const fs::path installed = fs::canonical(programs / kInstalledDataFromPrograms, error);
  if (!error && fs::is_regular_file(installed / kInstalledDataMark, error))
    return {installed.string(), programs.string()};
  return {programs.string(), programs.string()};
}

std::string FoldersStart(const std::string& programFolder, const std::string& workFolder,
                         const std::string& settingsFolder, const std::string& programsFolder) {
  const std::string work = WithoutTrailingSlash(workFolder);
  const std::string settings = WithoutTrailingSlash(settingsFolder);
  if (FolderMakeAll(work) != 0) return "the work folder " + work + " cannot be made";
  if (FolderMakeAll(settings) != 0) return "the settings folder " + settings + " cannot be made";
  const std::string data = DataFolderBeside(work);
  if (FolderMakeAll(data) != 0) return "the data folder " + data + " cannot be made";
  if (chdir(work.c_str()) != 0) return "the work folder " + work + " cannot be entered";
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  f.program = WithoutTrailingSlash(programFolder);
  f.programs = WithoutTrailingSlash(programsFolder.empty() ? programFolder : programsFolder);
  f.work = work;
  f.settings = settings;
  f.data = data;
  f.driveMap = settings + "/" + kDriveMapName;
  DriveMapLoad(f.driveMap);
  return std::string();
}

std::string DriveMapPath() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  return f.driveMap.empty() ? std::string(kDriveMapName) : f.driveMap;
}

std::string ProgramFolder() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  return f.program;
}

std::string ProgramFilePath(const std::string& name) { return InFolder(ProgramFolder(), name); }

std::string ProgramRunPath(const std::string& name) {
  std::string folder;
  {
    Folders& f = State();
    std::lock_guard<std::mutex> guard(f.lock);
    folder = f.programs;
  }
  return InFolder(folder, name);
}

std::string SettingsFolder() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  return f.settings;
}

std::string DataFolderBeside(const std::string& workFolder) {
  const std::string work = WithoutTrailingSlash(workFolder);
  const size_t slash = work.find_last_of('/');
  return (slash == std::string::npos ? std::string() : work.substr(0, slash + 1)) + "data";
}

std::string DataFolder() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  return f.data;
}

std::string WorkFolder() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  return f.work;
}

std::string DocumentFolder() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  const std::string start = f.start;
  if (start.empty() || start == f.program || start == f.programs || start == f.work ||
      start == f.settings)
    return HomeFolder();
  return start;
}

void DocumentFolderSet(const std::string& startFolder) {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  f.start = WithoutTrailingSlash(startFolder);
}

void FoldersReset() {
  Folders& f = State();
  std::lock_guard<std::mutex> guard(f.lock);
  f.program.clear();
  f.programs.clear();
  f.work.clear();
  f.settings.clear();
  f.data.clear();
  f.start.clear();
  f.driveMap.clear();
}

}  // namespace platform
