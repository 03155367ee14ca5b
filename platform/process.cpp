// Child programs: start from an argument vector, wait, exit code; the shell's
// "open" through xdg-open; splitting a Windows command line.
// Owns the table of process handles and the list of programs whose handle was
// closed while they ran (reaped later, so none is left a zombie).
#include "platform/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/trace.h"

extern char** environ;

namespace platform {
namespace {

// How long the shell open waits for xdg-open's verdict; a handler that keeps
// running longer has been started, and the document counts as handed over.
constexpr int kShellOpenWaitMs = 10000;

struct Child {
  pid_t pid = 0;  // 0 for a start that the event observer carried out
  bool ended = false;
  int exitCode = 0;
};

struct ProcessState {
  std::mutex lock;
  std::map<int, Child> children;
  std::vector<pid_t> detached;
  int nextHandle = 1;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

void ReapDetachedLocked(ProcessState& s) {
  s.detached.erase(std::remove_if(s.detached.begin(), s.detached.end(),
                                  [](pid_t pid) {
                                    int status = 0;
                                    pid_t r = waitpid(pid, &status, WNOHANG);
                                    return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   s.detached.end());
}

int AddChildLocked(ProcessState& s, const Child& child) {
  int handle = s.nextHandle++;
  if (s.nextHandle <= 0) s.nextHandle = 1;
  s.children[handle] = child;
  return handle;
}

bool Executable(const std::string& path, bool* present) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  *present = true;
  return S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program file for argv[0]: a name with '/' as it stands (made absolute,
// since the child changes folder before it runs), else the first executable
// of that name on PATH.  Returns 0, 2 (missing) or 5 (present, not runnable).
int ProgramPath(const std::string& name, std::string* path) {
  bool present = false;
  if (name.find('/') != std::string::npos) {
    *path = name;
    if (name[0] != '/') {
      char cwd[PATH_MAX];
      if (getcwd(cwd, sizeof cwd) != nullptr) *path = std::string(cwd) + "/" + name;
    }
    if (Executable(*path, &present)) return 0;
    return present ? kErrorAccessDenied : kErrorFileNotFound;
  }
  const char* env = getenv("PATH");
  std::string list = env != nullptr && *env != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    std::string dir = list.substr(start, colon - start);
    // Only absolute entries: an empty or relative entry would make the
    // program depend on the current folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      if (Executable(candidate, &present)) {
        *path = candidate;
        return 0;
      }
    }
    start = colon + 1;
  }
  return present ? kErrorAccessDenied : kErrorFileNotFound;
}

// Starts the program without asking the event observer; inputFd, when not
// -1, becomes its standard input and closeFd (not -1) is closed in it.
int Spawn(const std::vector<std::string>& argv, const std::string& folder, pid_t* pid,
          int inputFd = -1, int closeFd = -1) {
  if (argv.empty() || argv[0].empty()) return kErrorInvalidParameter;
  if (!folder.empty()) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrorPathNotFound;
  }
  std::string program;
  int status = ProgramPath(argv[0], &program);
  if (status != 0) return status;

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (inputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, inputFd);
  }
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with no blocked signals and default handlers, whatever
  // this program has set up.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  int err = posix_spawn(pid, program.c_str(), &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  switch (err) {
    case 0: return 0;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case ENOEXEC: return kErrorAccessDenied;
    case ENOMEM:
    case EAGAIN: return kErrorNotEnoughMemory;
    default: return kErrorGeneralFailure;
  }
}

// Waits for a pid to end (timeoutMs < 0: no limit).  True with the status when
// it ended.
bool WaitPid(pid_t pid, int timeoutMs, int* status) {
  if (timeoutMs < 0) {
    while (true) {
      pid_t r = waitpid(pid, status, 0);
      if (r == pid) return true;
      if (r < 0 && errno != EINTR) {
        *status = 0;
        return true;  // already reaped elsewhere: it has ended
      }
    }
  }
  uint32_t start = TickCount();
  int pause = 1;
  while (true) {
    pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) {
      *status = 0;
      return true;
    }
    uint32_t elapsed = TickCount() - start;
    if (elapsed >= static_cast<uint32_t>(timeoutMs)) return false;
    SleepMs(std::min<int>(pause, static_cast<int>(static_cast<uint32_t>(timeoutMs) - elapsed)));
    pause = std::min(pause * 2, 20);
  }
}

}  // namespace

int ProcessStart(const std::vector<std::string>& argv, const std::string& folder,
                 ProcessHandle* handle) {
  *handle = 0;
  if (argv.empty() || argv[0].empty()) return kErrorInvalidParameter;
  PlatformEvent event;
  event.kind = PlatformEventKind::ProcessStart;
  event.args = argv;
  event.folder = folder;
  EventAction action = EventNotify(event);
  if (action == EventAction::Fail) return kErrorFileNotFound;
  ProcessState& s = State();
  if (action == EventAction::Skip) {
    std::lock_guard<std::mutex> guard(s.lock);
    *handle = AddChildLocked(s, Child{0, true, 0});
    return 0;
  }
  pid_t pid = 0;
  int status = Spawn(argv, folder, &pid);
  if (status != 0) return status;
  std::lock_guard<std::mutex> guard(s.lock);
  ReapDetachedLocked(s);
  *handle = AddChildLocked(s, Child{pid, false, 0});
  return 0;
}

int ProcessRunInput(const std::vector<std::string>& argv, const std::string& input, int* exitCode) {
  *exitCode = 0;
  if (argv.empty() || argv[0].empty()) return kErrorInvalidParameter;
  PlatformEvent event;
  event.kind = PlatformEventKind::ProcessStart;
  event.args = argv;
  EventAction action = EventNotify(event);
  if (action == EventAction::Fail) return kErrorFileNotFound;
  if (action == EventAction::Skip) return 0;
  // A socket pair rather than a pipe: a program that ends before it has read
  // everything makes the send fail instead of raising SIGPIPE here.
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return kErrorGeneralFailure;
  pid_t pid = 0;
  int status = Spawn(argv, "", &pid, ends[1], ends[0]);
  close(ends[1]);
  if (status != 0) {
    close(ends[0]);
    return status;
  }
  size_t sent = 0;
  while (sent < input.size()) {
    ssize_t n = send(ends[0], input.data() + sent, input.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the program stopped reading; its exit code tells why
    sent += static_cast<size_t>(n);
  }
  shutdown(ends[0], SHUT_WR);
  close(ends[0]);
  int wait = 0;
  WaitPid(pid, -1, &wait);
  *exitCode = ExitCodeOf(wait);
  if (sent < input.size() && *exitCode == 0) *exitCode = kErrorGeneralFailure;
  return 0;
}

int ProcessWait(ProcessHandle handle, int timeoutMs, int* exitCode) {
  pid_t pid = 0;
  {
    ProcessState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.children.find(handle);
    if (it == s.children.end()) return kErrorInvalidHandle;
    if (it->second.ended) {
      if (exitCode != nullptr) *exitCode = it->second.exitCode;
      return 0;
    }
    pid = it->second.pid;
  }
  int status = 0;
  if (!WaitPid(pid, timeoutMs, &status)) return kWaitTimeout;
  ProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.children.find(handle);
  int code = ExitCodeOf(status);
  if (it != s.children.end()) {
    it->second.ended = true;
    it->second.exitCode = code;
  }
  if (exitCode != nullptr) *exitCode = code;
  return 0;
}

int ProcessClose(ProcessHandle handle) {
  ProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.children.find(handle);
  if (it == s.children.end()) return kErrorInvalidHandle;
  if (!it->second.ended && it->second.pid > 0) s.detached.push_back(it->second.pid);
  s.children.erase(it);
  ReapDetachedLocked(s);
  return 0;
}

namespace {
// Whether the child has not ended yet; WNOWAIT leaves its status for the
// wait that reaps it.
bool PidRunning(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}
}  // namespace

bool ProcessesRunning() {
  ProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (const auto& [handle, child] : s.children)
    if (!child.ended && child.pid > 0 && PidRunning(child.pid)) return true;
  for (pid_t pid : s.detached)
    if (PidRunning(pid)) return true;
  return false;
}

std::vector<std::string> CommandLineSplit(const std::string& commandLine) {
  std::vector<std::string> args;
  const std::string& c = commandLine;
  size_t i = 0, n = c.size();
  auto blank = [&](size_t k) { return c[k] == ' ' || c[k] == '\t'; };
  while (i < n && blank(i)) ++i;
  if (i >= n) return args;
  // The program name: quotes only group, backslashes are plain.
  std::string program;
  bool quoted = false;
  for (; i < n && (quoted || !blank(i)); ++i) {
    if (c[i] == '"') {
      quoted = !quoted;
    } else {
      program += c[i];
      if (IsLeadByte(static_cast<unsigned char>(c[i])) && i + 1 < n) program += c[++i];
    }
  }
  args.push_back(program);
  while (true) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    quoted = false;
    while (i < n && (quoted || !blank(i))) {
      if (c[i] == '\\') {
        size_t slashes = 0;
        while (i < n && c[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && c[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (c[i] == '"') {
        if (quoted && i + 1 < n && c[i + 1] == '"') {
          arg += '"';  // "" inside quotes is one literal quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c[i];
        // The second byte of a two-byte character may look like a backslash.
        if (IsLeadByte(static_cast<unsigned char>(c[i])) && i + 1 < n) arg += c[++i];
        ++i;
      }
    }
    args.push_back(arg);
  }
  return args;
}

int ShellOpen(const std::string& nativePath) {
  if (nativePath.empty()) return kErrorPathNotFound;
  if (PathKindGet(nativePath) == PathKind::Missing) {
    size_t slash = nativePath.find_last_of('/');
    std::string parent = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : nativePath.substr(0, slash);
    return PathKindGet(parent) == PathKind::Folder ? kErrorFileNotFound : kErrorPathNotFound;
  }
  // An absolute path, so that no file name can pass for an option of xdg-open.
  std::string path = nativePath;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return kErrorPathNotFound;
    path = std::string(cwd) + "/" + path;
  }
  PlatformEvent event;
  event.kind = PlatformEventKind::ShellOpen;
  event.args = {path};
  EventAction action = EventNotify(event);
  if (action == EventAction::Skip) return 0;
  if (action == EventAction::Fail) return kShellNoAssociation;
  pid_t pid = 0;
  if (Spawn({"xdg-open", path}, "", &pid) != 0) return kShellNoAssociation;
  int status = 0;
  if (!WaitPid(pid, kShellOpenWaitMs, &status)) {
    ProcessState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.detached.push_back(pid);
    return 0;
  }
  return ExitCodeOf(status) == 0 ? 0 : kShellNoAssociation;
}

void ProcessesReset() {
  ProcessState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  for (const auto& e : s.children)
    if (!e.second.ended && e.second.pid > 0) s.detached.push_back(e.second.pid);
  s.children.clear();
  ReapDetachedLocked(s);
}

}  // namespace platform

namespace platform {

bool ProcessRunningNamed(const std::vector<std::string>& names) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  const uid_t me = ::getuid();
  bool found = false;
  auto named = [&](std::string n) {
    const size_t slash = n.rfind('/');
    if (slash != std::string::npos) n.erase(0, slash + 1);
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  while (!found) {
    const dirent* e = ::readdir(proc);
    if (e == nullptr) break;
    const std::string pid = e->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string dir = "/proc/" + pid;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || st.st_uid != me) continue;
    char buf[4096];
    for (const char* file : {"/comm", "/cmdline"}) {
      const int fd = ::open((dir + file).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      const ssize_t n = ::read(fd, buf, sizeof buf - 1);
      ::close(fd);
      if (n <= 0) continue;
      buf[n] = 0;
      std::string first(buf, strnlen(buf, static_cast<size_t>(n)));
      while (!first.empty() && first.back() == '\n') first.pop_back();
      if (named(first)) found = true;
    }
  }
  ::closedir(proc);
  return found;
}

}  // namespace platform
