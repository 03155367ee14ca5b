// The single-instance guards: the lock file and the program's mutex, the
// refusal of a second copy, and a lock file that cannot be made, which is
// not a running copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sync.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace shell {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-instance-XXXXXX";
    runtime_ = ::mkdtemp(pattern);
    ::chmod(runtime_.c_str(), 0700);
    platform::SyncReset();
    platform::RuntimeFolderSet(runtime_);
    StartupReset();
    ui::ScriptLogTake();
  }
  void TearDown() override {
    StartupReset();
    platform::SyncReset();
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }

  // The one box WinMain showed before it gave up.
  ui::ScriptLogEntry RefusedStart() {
    ui::ScriptAppend("box OK");
    EXPECT_EQ(WinMain("", ui::SW_SHOW), 0);
    EXPECT_EQ(MainWindowHandle(), 0u) << "nothing is started";
    const auto log = ui::ScriptLogTake();
    EXPECT_EQ(log.size(), 1u);
    return log.empty() ? ui::ScriptLogEntry{} : log[0];
  }

  std::string runtime_;
};

TEST_F(InstanceTest, TheLockIsHeldUntilItIsDropped) {
  ASSERT_EQ(InstanceLockFile(0), 0);
  platform::InstanceLockHandle other = 0;
  EXPECT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &other),
            platform::InstanceLockResult::HeldElsewhere);
  InstanceLockFile(-1);
  EXPECT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &other),
            platform::InstanceLockResult::Acquired);
  EXPECT_EQ(InstanceLockFile(0), 1) << "now another copy holds it";
  platform::InstanceLockRelease(other);
}

TEST_F(InstanceTest, ASecondCopyIsRefused) {
  // By the lock file of a running copy.
  platform::InstanceLockHandle other = 0;
  ASSERT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &other),
            platform::InstanceLockResult::Acquired);
  ui::ScriptLogEntry box = RefusedStart();
  EXPECT_EQ(box.kind, "box");
  EXPECT_EQ(box.title, "StartUp");
  EXPECT_EQ(box.text, "Quelmar is already started");
  platform::InstanceLockRelease(other);

  // By the program's mutex alone; the lock taken on the way is given back.
  platform::MutexHandle mutex = 0;
  ASSERT_EQ(platform::NamedMutexCreate("QUELMAR_PG", &mutex, nullptr), 0);
  box = RefusedStart();
  EXPECT_EQ(box.title, "StartUp");
  EXPECT_EQ(box.text, "Quelmar is already started");
  EXPECT_EQ(InstanceLockFile(0), 0);
  platform::NamedMutexRelease(mutex);
}

TEST_F(InstanceTest, ALockFileThatCannotBeMadeIsNotARunningCopy) {
  // The runtime folder is a plain file: no lock file can be made in it.
  const std::string blocked = runtime_ + "/blocked";
  std::ofstream(blocked) << "x";
  platform::RuntimeFolderSet(blocked);
  EXPECT_EQ(InstanceLockFile(0), 2);
  const ui::ScriptLogEntry box = RefusedStart();
  EXPECT_EQ(box.title, "StartUp");
  EXPECT_NE(box.text, "Quelmar is already started");
  EXPECT_NE(box.text.find("lock file"), std::string::npos) << box.text;
}

TEST_F(InstanceTest, MutexesOfTheProgramFamily) {
  // Mode 1 only asks; mode 0 creates and keeps the mutex.
  EXPECT_EQ(InstanceMutexes(2, 1), 0);
  EXPECT_FALSE(platform::NamedMutexExists("QUELMAR_M"));
  EXPECT_EQ(InstanceMutexes(1, 0), 0);
  EXPECT_TRUE(platform::NamedMutexExists("QUELMAR_PG"));
  EXPECT_EQ(InstanceMutexes(1, 0), 1);
  EXPECT_EQ(InstanceMutexes(1, 1), 1);
  InstanceMutexes(1, -1);
  EXPECT_FALSE(platform::NamedMutexExists("QUELMAR_PG"));
  // The marker-making program runs when its mutex exists.
  platform::MutexHandle marker = 0;
  ASSERT_EQ(platform::NamedMutexCreate("QUELMAR_M", &marker, nullptr), 0);
  EXPECT_EQ(InstanceMutexes(2, 1), 1);
  platform::NamedMutexRelease(marker);
}

}  // namespace
}  // namespace shell
