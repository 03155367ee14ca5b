// Runs of the program installed in a folder its user cannot write, with
// fresh per-user folders: the program folder's write permission taken away
// and given back, a listing of it to see that a run wrote nothing there,
// the per-user folders of a run, owned by "nobody" when the tests run as
// root (a read-only folder stops no root), who then runs the program; and
// a test fixture that holds them all in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tests/pattern_file_fixture.h"
#include "shell/startup.h"
#include "shell/tests/program_run.h"

namespace programrun {

// Every path below the folder (and itself) without, or again with, the
// owner's write permission.
inline void WritableSet(const std::filesystem::path& folder, bool writable) {
  namespace fs = std::filesystem;
  const auto change = [&](const fs::path& p) {
    std::error_code ignored;
    if (fs::is_symlink(p)) return;
    const fs::perms write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (writable)
      fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ignored);
    else
      fs::permissions(p, write, fs::perm_options::remove, ignored);
  };
  change(folder);
  std::error_code ignored;
  for (const auto& e : fs::recursive_directory_iterator(folder, ignored)) change(e.path());
}

// Every file below the folder with its size, to see that a run wrote
// nothing there.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::error_code ignored;
    const auto size = e.is_regular_file() ? e.file_size(ignored) : 0;
    out.push_back(e.path().lexically_relative(folder).string() + " " + std::to_string(size));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The folders of runs of the program in `program` whose per-user folders
// (data, config, runtime) and logs start empty below `user`; when the test
// runs as root they belong to "nobody", who runs the program. A failure to
// find or give them to that user is a fatal test failure.
inline void UserFoldersMake(const std::string& program, const std::string& user,
                            RunFolders* folders) {
  for (const char* sub : {"data", "config", "runtime", "logs"})
    std::filesystem::create_directories(user + "/" + sub);
  ::chmod((user + "/runtime").c_str(), 0700);
  const bool installed = folders->installed;
  *folders =
      RunFolders{program, user + "/runtime", user + "/data", user + "/config", user + "/logs"};
  folders->installed = installed;
  folders->dataFolderReady = false;
  folders->temp = user + "/logs";
  if (::geteuid() != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr) << "no user to run the program as";
  folders->user = nobody->pw_uid;
  folders->group = nobody->pw_gid;
  ASSERT_EQ(::chown(user.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  for (const auto& e : std::filesystem::recursive_directory_iterator(user))
    ASSERT_EQ(::lchown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
}

// A test of runs of the program installed read-only: a root folder of its
// own (kept when the test fails) holding the program folder and the user's
// folders; the saved patterns are read with the pattern-file library.
class ReadOnlyProgramTest : public filestest::PatternFileTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  // The root folder "/tmp/quelmar-<tag>-XXXXXX", with program_ and user_
  // named below it; a failure is fatal.
  void RootMake(const std::string& tag) {
    std::string root = "/tmp/quelmar-" + tag + "-XXXXXX";
    ASSERT_NE(::mkdtemp(root.data()), nullptr);
    root_ = root;
    ::chmod(root_.c_str(), 0755);
    program_ = root_ + "/program";
    user_ = root_ + "/user";
  }
  // Once the program folder is filled: it loses its write permission and
  // is listed, the user's folders are made.
  void ProgramLock() {
    WritableSet(program_, false);
    UserFoldersMake(program_, user_, &folders_);
    if (::testing::Test::HasFatalFailure()) return;
    before_ = Listing(program_);
  }
  void TearDown() override {
    if (!root_.empty()) {
      WritableSet(program_, true);
      if (!::testing::Test::HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
      }
    }
    PatternFileTest::TearDown();
  }
  // Writes the script text into the logs folder as `script` and runs it
  // (with the program arguments given); a run that writes into the program
  // folder is a test failure.
  RunOutput ScriptRun(const std::string& script, const std::string& text, int timeoutSeconds,
                      const std::vector<std::string>& args = {}) {
    const std::string path = user_ + "/logs/" + script;
    std::ofstream(path) << text;
    if (folders_.user != 0) {
      EXPECT_EQ(::chown(path.c_str(), folders_.user, folders_.group), 0);
    }
    RunOutput out = ProgramWait(ProgramStartIn(folders_, path, args, script), timeoutSeconds);
    EXPECT_EQ(Listing(program_), before_) << "the run wrote into the program folder";
    return out;
  }

  std::string root_, program_, user_;
  RunFolders folders_;
  std::vector<std::string> before_;
};

}  // namespace programrun
