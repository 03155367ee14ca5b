// The wfdump tool on a small saved pattern: it must show the header, each
// entry with its decoded record, and the environment, as the store wrote them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "store/environment/drawing_attributes.h"
#include "store/tests/work_store_fixture.h"

extern char** environ;

namespace storetest {
namespace {

using namespace store;

// Runs the tool without a shell and returns what it printed.
std::string RunTool(const std::string& tool, const std::string& file, int* status,
                    const std::string& folder = "") {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  // The child writes through descriptor 1 and has no use for the read end, so its copy is closed.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  // The folder change is an action of the child, so the current folder of the test process stays
  // as it is.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The argument array needs writable character pointers, which the const parameters cannot give,
  // so both strings are copied.
  std::string arg0 = tool;
  std::string arg1 = file;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent's write end is closed by now. While it stayed open, the read loop would never see
  // the end of the output and would wait forever.
  std::string out;
  char buf[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  *status = -1;
  // The wait comes after the output is read to its end, because a child that fills the pipe would
  // block while nobody reads. If the spawn failed, the status stays -1, which WIFEXITED does not
  // accept as a normal exit.
  if (rc == 0) ::waitpid(pid, status, 0);
  return out;
}

class WfdumpTest : public WorkStoreTest {};

TEST_F(WfdumpTest, PrintsHeaderEntriesRecordsAndEnvironment) {
  const std::string tool = std::string(QUELMAR_BIN_DIR) + "/../tools/wfdump/wfdump";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "wfdump is not built";
  ASSERT_EQ(DrawingStateInit(0), 0);
  store::AreaTable& areas = store::AreaTableMain();
  areas.count = 1;
  // The name fills its 12 bytes with blanks, while the tool is expected to print it trimmed, as
  // "SLEEVE" in quotes.
  std::memcpy(areas.names[0], "SLEEVE      ", 12);
  SecondFileKindIo(kLayoutOneFile);
  // Three entries are announced but two lines are stored, and the second is deleted. The dump
  // therefore has to show one live entry, one retired entry and one free entry.
  WorkFileEntriesAnnounce(3);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "dump"), 0);
  ASSERT_EQ(WorkFileEnvironmentIo(2, kEnvAppend), 0);
  StoreLine(2, 1, 2, 3, 4);
  int16_t n = StoreLine(2, 5, 6, 7, 8);
  ASSERT_EQ(ElementDelete(2, n), 0);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "dump"), 0);

  int status = 0;
  std::string out = RunTool(tool, folder_ + "/dump.pan", &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  for (const char* expected :
       {"layout 2 (one file)", "elements 3 version 10010", "entry 1: kind 2 slot 2",
        "line (1, 2) (3, 4)", "entry 2: kind 2 retired", "entry 3: free", "environment at (1, 1)",
        "named areas: 1", "\"SLEEVE\""}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }

  out = RunTool(tool, folder_ + "/missing.pan", &status);
  ASSERT_TRUE(WIFEXITED(status));
  // A file that does not exist is a normal exit with status 1, not a crash, which is why the exit
  // itself is asserted first.
  EXPECT_EQ(WEXITSTATUS(status), 1);

  // A bare name is a file of the current folder.
  out = RunTool(tool, "dump.pan", &status, folder_);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("line (1, 2) (3, 4)"), std::string::npos) << out;
}

TEST_F(WfdumpTest, ALiveWorkFileAndItsKeptCopyAreReadWithPlainOffsets) {
  const std::string tool = std::string(QUELMAR_BIN_DIR) + "/../tools/wfdump/wfdump";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "wfdump is not built";
  ASSERT_EQ(DrawingStateInit(0), 0);
  // The three lines are identical, so one search text can count them in the output below.
  for (int i = 0; i < 3; ++i) StoreLine(1, 1, 2, 3, 4);
  ASSERT_EQ(WorkFileOpenClose(1, kWorkFileClose, folder_.c_str(), kSystemWorkStem), 0);
  // Both parts of the work file are copied under the second stem, so the two dumps must give the
  // same result under either name.
  for (const char* ext : {".pa1", ".pa2"})
    std::filesystem::copy_file(folder_ + "/" + kSystemWorkStem + ext, folder_ + "/$$-1" + ext);

  for (const std::string& name : {std::string(kSystemWorkStem), std::string("$$-1")}) {
    int status = 0;
    const std::string out = RunTool(tool, folder_ + "/" + name + ".pa1", &status);
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_EQ(out.find("damaged"), std::string::npos) << name << "\n" << out;
    size_t lines = 0;
    // The search goes on one character after each hit and so counts the occurrences; each of the
    // three stored lines has to show up once.
    for (size_t at = out.find("line (1, 2) (3, 4)"); at != std::string::npos;
         at = out.find("line (1, 2) (3, 4)", at + 1))
      ++lines;
    EXPECT_EQ(lines, 3u) << name << "\n" << out;
  }
}

}  // namespace
}  // namespace storetest
