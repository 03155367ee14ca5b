// Helpers of the platform tests: a scratch folder removed at the end, small
// file helpers, keepers of the current folder and of environment variables,
// and a second process that does something and holds on until told to end.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform_test {

class TestFolder {
 public:
  TestFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/qplat-XXXXXX";
    char* made = mkdtemp(pattern.data());
    path_ = made != nullptr ? made : "";
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the process's current folder across a test that changes it.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) != nullptr) saved_ = buf;
  }
  ~CurrentFolderKeeper() {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0) {}
  }

 private:
  std::string saved_;
};

// Sets or unsets an environment variable for the life of the object.
class EnvKeeper {
 public:
  EnvKeeper(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvKeeper() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Runs body in a child process and returns its result (the child's exit code,
// 0 to 255); -1 when the child could not be made or did not end normally.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(body());
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A child process that runs setup, reports its result, and then holds on
// (keeping whatever setup took) until Finish or the destructor.
class HoldingChild {
 public:
  explicit HoldingChild(const std::function<int()>& setup) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      char result = static_cast<char>(setup());
      if (write(up[1], &result, 1) != 1) _exit(1);
      char ignored;
      if (read(down[0], &ignored, 1) < 0) _exit(1);
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    toChild_ = down[1];
    char result = -1;
    if (pid_ > 0 && read(up[0], &result, 1) == 1) setupResult_ = result;
    close(up[0]);
  }
  ~HoldingChild() { Finish(); }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  int setupResult() const { return setupResult_; }
  void Finish() {
    if (toChild_ >= 0) {
      close(toChild_);  // the child's read ends, and so does the child
      toChild_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int setupResult_ = -1;
};

}  // namespace platform_test
