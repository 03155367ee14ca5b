// Named mutexes and the single-instance lock, within one process and between
// processes, and the choice of the runtime folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/sync.h"
#include "test_support.h"

namespace {

using platform::InstanceLockResult;
using platform_test::TestFolder;

// Takes named mutexes and the single-instance lock in this process and in forked children, and
// checks what each side then sees. SetUp clears the module's state and points the runtime folder
// at a scratch folder, which keeps these names apart from those of programs in use. TearDown lets
// go of handles a test leaves open, and it runs before dir_ is removed. The last test instead lets
// the environment choose the folder.
class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SyncReset();
    platform::RuntimeFolderSet(dir_.path());
  }
  void TearDown() override { platform::SyncReset(); }

  TestFolder dir_;
};

TEST_F(SyncTest, AMutexLivesWhileAnyHandleHoldsIt) {
  EXPECT_FALSE(platform::NamedMutexExists("QUELMAR_PG"));
  platform::MutexHandle a = 0, b = 0;
  // Starts as the opposite of the expected answer, so the check shows that the call has set it.
  bool existed = true;
  ASSERT_EQ(platform::NamedMutexCreate("QUELMAR_PG", &a, &existed), 0);
  EXPECT_FALSE(existed);
  EXPECT_TRUE(platform::NamedMutexExists("QUELMAR_PG"));
  EXPECT_FALSE(platform::NamedMutexExists("QUELMAR_M"));
  ASSERT_EQ(platform::NamedMutexCreate("QUELMAR_PG", &b, &existed), 0);
  EXPECT_TRUE(existed);
  // The creator's handle has no special standing: the name lives on through b until that is
  // released too.
  EXPECT_EQ(platform::NamedMutexRelease(a), 0);
  EXPECT_TRUE(platform::NamedMutexExists("QUELMAR_PG"));
  EXPECT_EQ(platform::NamedMutexRelease(b), 0);
  EXPECT_FALSE(platform::NamedMutexExists("QUELMAR_PG"));
  EXPECT_EQ(platform::NamedMutexRelease(b), 6);
}

TEST_F(SyncTest, MutexNamesAreKeptApartAndBounded) {
  platform::MutexHandle h = 0;
  // Names that would look alike as file names stay distinct mutexes.
  ASSERT_EQ(platform::NamedMutexCreate("Global\\a/b", &h, nullptr), 0);
  EXPECT_FALSE(platform::NamedMutexExists("Global_a_b"));
  EXPECT_FALSE(platform::NamedMutexExists("Global\\a\\b"));
  EXPECT_TRUE(platform::NamedMutexExists("Global\\a/b"));
  EXPECT_EQ(platform::NamedMutexCreate("", &h, nullptr), 87);
  EXPECT_EQ(platform::NamedMutexCreate(std::string(201, 'm'), &h, nullptr), 87);
  // h still held the handle of the first mutex, so 0 shows that a refused create clears it. That
  // mutex is left for TearDown.
  EXPECT_EQ(h, 0);
}

TEST_F(SyncTest, AnotherProcessSeesTheMutex) {
  // The constructor returns only after the child has reported its setup, so the mutex is already
  // held when the parent looks. The setup gives 0 only if the child created the name itself.
  platform_test::HoldingChild holder([] {
    platform::MutexHandle h = 0;
    bool existed = true;
    return platform::NamedMutexCreate("QUELMAR_M", &h, &existed) == 0 && !existed ? 0 : 1;
  });
  ASSERT_EQ(holder.setupResult(), 0);
  EXPECT_TRUE(platform::NamedMutexExists("QUELMAR_M"));
  platform::MutexHandle h = 0;
  bool existed = false;
  ASSERT_EQ(platform::NamedMutexCreate("QUELMAR_M", &h, &existed), 0);
  EXPECT_TRUE(existed);
  // This handle has to go before the last check, or the name would still exist through the parent.
  platform::NamedMutexRelease(h);
  // Waits for the child to exit; it never releases the mutex itself, so its end alone must free
  // the name.
  holder.Finish();
  EXPECT_FALSE(platform::NamedMutexExists("QUELMAR_M"));
}

TEST_F(SyncTest, InstanceLockTellsAHolderFromAFailure) {
  platform::InstanceLockHandle h = 0;
  ASSERT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &h), InstanceLockResult::Acquired);
  platform::InstanceLockHandle again = 0;
  // A second try in the same process is refused as well, so HeldElsewhere does not always mean
  // another process.
  EXPECT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &again),
            InstanceLockResult::HeldElsewhere);
  EXPECT_EQ(again, 0);
  // The result travels as the child's exit code, and -1 would mean that the child could not run.
  int childResult = platform_test::RunInChild([] {
    platform::InstanceLockHandle c = 0;
    return static_cast<int>(platform::InstanceLockAcquire("wintemps.tmp", &c));
  });
  EXPECT_EQ(childResult, static_cast<int>(InstanceLockResult::HeldElsewhere));
  EXPECT_EQ(platform::InstanceLockRelease(h), 0);
  EXPECT_EQ(platform::InstanceLockRelease(h), 6);
  ASSERT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &h), InstanceLockResult::Acquired);

  // Empty names and names that could lead out of the runtime folder are refused, and not reported
  // as held.
  for (const char* bad : {"", "..", "a/b", "../escape"})
    EXPECT_EQ(platform::InstanceLockAcquire(bad, &again), InstanceLockResult::CannotCreate) << bad;
  platform::RuntimeFolderSet(dir_ / "missing");
  EXPECT_EQ(platform::InstanceLockAcquire("wintemps.tmp", &again),
            InstanceLockResult::CannotCreate);
}

TEST_F(SyncTest, RuntimeFolderIsPrivateToTheUser) {
  platform::RuntimeFolderSet("");
  {
    platform_test::EnvKeeper runtime("XDG_RUNTIME_DIR", dir_.path().c_str());
    std::string folder = platform::RuntimeFolder();
    EXPECT_EQ(folder, dir_ / "quelmar");
    struct stat st {};
    // lstat looks at the entry itself and does not follow a link; only the owner may have any
    // access.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  TestFolder other;
  mkdir((other / "elsewhere").c_str(), 0777);
  ASSERT_EQ(symlink((other / "elsewhere").c_str(), (other / "quelmar").c_str()), 0);
  // The user's number in the name gives each user a separate folder under the shared /tmp.
  std::string fallback = "/tmp/quelmar-" + std::to_string(getuid());
  {
    // A link in place of the folder is not used.
    platform_test::EnvKeeper runtime("XDG_RUNTIME_DIR", other.path().c_str());
    EXPECT_EQ(platform::RuntimeFolder(), fallback);
  }
  {
    platform_test::EnvKeeper runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_EQ(platform::RuntimeFolder(), fallback);
  }
}

}  // namespace
