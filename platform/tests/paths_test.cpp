// Windows paths to native paths, drive mappings, the current drive and folder,
// folders and free space.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "test_support.h"

namespace {

using platform_test::TestFolder;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::PathsReset();
    drive_c_ = dir_ / "c";
    mkdir(drive_c_.c_str(), 0777);
    mkdir((drive_c_ + "/Work").c_str(), 0777);
    mkdir((drive_c_ + "/Work/Sub").c_str(), 0777);
    platform_test::WriteText(drive_c_ + "/Work/Sub/File.TXT", "x");
    ASSERT_EQ(platform::DriveFolderSet(3, drive_c_), 0);
  }
  void TearDown() override { platform::PathsReset(); }

  platform_test::CurrentFolderKeeper keepFolder_;
  TestFolder dir_;
  std::string drive_c_;
};

// What a message or a form shows of a path: the native path in the
// program's Shift-JIS bytes, never a backslash that the Japanese fonts draw
// as a yen sign; a drive's root (the form a long folder is kept in) shows
// as the folder it stands for.
TEST_F(PathsTest, ShownPathsAreNativeInTheProgramsBytes) {
  const std::string c = drive_c_;
  const std::string m = dir_ / "m";
  mkdir(m.c_str(), 0777);
  ASSERT_EQ(platform::DriveFolderSet(13, m), 0);
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"c:\\work\\sub\\file.txt", c + "/Work/Sub/File.TXT"},
      {"m:\\", m + "/"},
      {"m:", m},
      {"C:\\\x95\x5C.txt", c + "/\x95\x5C.txt"},  // the 0x5C of a two-byte character stays
      {"/nonexistent-q/A\\B", "/nonexistent-q/A/B"},
      {"\\\\server\\share\\x", "//server/share/x"},  // no native path: the separators only
      {"sub\\\x95\x5C", "sub/\x95\x5C"},             // a relative one stays relative
      {"", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    EXPECT_EQ(platform::PathShown(k.stored), k.shown);
  }
}

TEST_F(PathsTest, WindowsPathsBecomeNativePaths) {
  const std::string c = drive_c_;
  struct Case {
    std::string windows;
    std::string native;
  } cases[] = {
      {"C:\\Work\\Sub\\File.TXT", c + "/Work/Sub/File.TXT"},
      {"c:\\WORK\\sub\\file.txt", c + "/Work/Sub/File.TXT"},  // any case finds the existing names
      {"c:/work/SUB/", c + "/Work/Sub/"},
      {"C:\\work\\New\\Name.DAT", c + "/Work/New/Name.DAT"},  // new names keep their case
      {"C:\\work\\..\\WORK\\.\\sub", c + "/Work/Sub"},
      {"C:\\..\\..\\etc\\passwd", c + "/etc/passwd"},  // ".." stops at the drive's root
      {"C:\\", c + "/"},
      {"C:\\\x95\x5C.txt", c + "/\xE8\xA1\xA8.txt"},  // a two-byte character ending in 0x5C
      {"/usr/bin", "/usr/bin"},                       // native paths pass through
      {"/nonexistent-q/A\\B", "/nonexistent-q/A/B"},
      {"", ""},
      {"\\\\server\\share\\x", ""},  // no drive maps a network share
      {"C:\\bad\x81", ""},           // a lead byte without its second byte
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.windows);
    EXPECT_EQ(platform::NativePath(k.windows), k.native);
  }
}

TEST_F(PathsTest, DefaultDriveFoldersFollowTheDataHome) {
  {
    platform_test::EnvKeeper data("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(platform::DriveFolderGet(4), "/data/home/quelmar/drives/d");
    EXPECT_EQ(platform::DriveFolderGet(3), drive_c_);  // a set folder wins
  }
  {
    platform_test::EnvKeeper data("XDG_DATA_HOME", "relative/ignored");
    platform_test::EnvKeeper home("HOME", "/home/u");
    EXPECT_EQ(platform::DriveFolderGet(26), "/home/u/.local/share/quelmar/drives/z");
  }
  EXPECT_EQ(platform::DriveFolderGet(0), "");
  EXPECT_EQ(platform::DriveFolderGet(27), "");
  EXPECT_EQ(platform::DriveFolderSet(27, "/x"), 15);
  ASSERT_EQ(platform::DriveFolderSet(3, ""), 0);
  EXPECT_NE(platform::DriveFolderGet(3), drive_c_);
}

TEST_F(PathsTest, CurrentDriveAndFolder) {
  platform_test::EnvKeeper data("XDG_DATA_HOME", (dir_ / "data").c_str());
  ASSERT_EQ(platform::DriveCurrentSet(3), 0);
  EXPECT_EQ(platform::DriveCurrentGet(), 3);
  ASSERT_EQ(platform::FolderCurrentSet("c:\\work\\SUB"), 0);
  std::string folder;
  ASSERT_EQ(platform::FolderCurrentGet(0, &folder), 0);
  EXPECT_EQ(folder, "C:\\Work\\Sub");
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  char real[PATH_MAX];
  ASSERT_NE(realpath((drive_c_ + "/Work/Sub").c_str(), real), nullptr);
  EXPECT_STREQ(here, real);

  // Relative, drive-relative and root-relative paths start from there.
  EXPECT_EQ(platform::NativePath("file.txt"), "File.TXT");
  EXPECT_EQ(platform::NativePath("C:x.dat"), drive_c_ + "/Work/Sub/x.dat");
  EXPECT_EQ(platform::NativePath("C:..\\sub"), drive_c_ + "/Work/Sub");
  EXPECT_EQ(platform::NativePath("\\top"), drive_c_ + "/top");

  // Drive D's folder does not exist yet: not ready.
  EXPECT_FALSE(platform::DriveReady(4));
  EXPECT_EQ(platform::DriveCurrentSet(4), 15);
  EXPECT_EQ(platform::DriveCurrentGet(), 3);
  std::string d = platform::DriveFolderGet(4);
  ASSERT_EQ(system(("mkdir -p '" + d + "/Plans'").c_str()), 0);
  ASSERT_TRUE(platform::DriveReady(4));
  ASSERT_EQ(platform::FolderCurrentSet("d:\\plans"), 0);
  EXPECT_EQ(platform::DriveCurrentGet(), 4);
  // Each drive keeps its own current folder.
  ASSERT_EQ(platform::FolderCurrentGet(3, &folder), 0);
  EXPECT_EQ(folder, "C:\\Work\\Sub");
  ASSERT_EQ(platform::FolderCurrentGet(0, &folder), 0);
  EXPECT_EQ(folder, "D:\\Plans");
  ASSERT_EQ(platform::DriveCurrentSet(3), 0);
  ASSERT_EQ(platform::FolderCurrentGet(0, &folder), 0);
  EXPECT_EQ(folder, "C:\\Work\\Sub");

  EXPECT_EQ(platform::DriveCurrentSet(0), 15);
  EXPECT_EQ(platform::FolderCurrentGet(30, &folder), 15);
  EXPECT_EQ(platform::FolderCurrentSet("C:\\missing"), 2);
  EXPECT_EQ(platform::FolderCurrentSet("C:\\Work\\Sub\\File.TXT"), 3);
}

TEST_F(PathsTest, AFolderOutsideEveryDriveIsReportedNatively) {
  std::string outside = dir_ / "outside";
  mkdir(outside.c_str(), 0777);
  ASSERT_EQ(platform::FolderCurrentSet(outside), 0);
  std::string folder;
  ASSERT_EQ(platform::FolderCurrentGet(0, &folder), 0);
  char real[PATH_MAX];
  ASSERT_NE(realpath(outside.c_str(), real), nullptr);
  EXPECT_EQ(folder, real);
}

TEST_F(PathsTest, FoldersKindsAndSpace) {
  std::string f = dir_ / "made";
  EXPECT_EQ(platform::FolderCreate(f), 0);
  EXPECT_EQ(platform::FolderCreate(f), 183);
  EXPECT_EQ(platform::FolderCreate(dir_ / "no/such"), 3);
  EXPECT_EQ(platform::PathKindGet(f), platform::PathKind::Folder);
  EXPECT_EQ(platform::PathKindGet(drive_c_ + "/Work/Sub/File.TXT"), platform::PathKind::File);
  EXPECT_EQ(platform::PathKindGet(dir_ / "none"), platform::PathKind::Missing);
  platform_test::WriteText(f + "/x", "x");
  EXPECT_EQ(platform::FolderRemove(f), 145);
  unlink((f + "/x").c_str());
  EXPECT_EQ(platform::FolderRemove(f), 0);
  EXPECT_EQ(platform::FolderRemove(f), 2);

  uint64_t freeBytes = 0, total = 0;
  ASSERT_EQ(platform::DiskSpaceGet(dir_.path(), &freeBytes, &total), 0);
  EXPECT_GT(total, 0u);
  EXPECT_LE(freeBytes, total);
  EXPECT_EQ(platform::DiskSpaceGet(dir_ / "none", &freeBytes, &total), 3);
}

}  // namespace

namespace {

// A folder whose name is too long for a record of 29 bytes gets a drive
// letter of its own, kept in the drive map: the next start maps it again,
// and a folder below it is named through that letter.
TEST_F(PathsTest, ALongFolderGetsADriveLetterKeptInTheDriveMap) {
  platform_test::EnvKeeper data("XDG_DATA_HOME", (dir_ / "share").c_str());
  const std::string chosen = dir_ / "share/quelmar/data";
  mkdir((dir_ / "share").c_str(), 0777);
  mkdir((dir_ / "share/quelmar").c_str(), 0777);
  mkdir(chosen.c_str(), 0777);
  mkdir((chosen + "/coats").c_str(), 0777);
  // Drive D already has a folder of its own on disk: it is passed over.
  mkdir((dir_ / "share/quelmar/drives").c_str(), 0777);
  mkdir((dir_ / "share/quelmar/drives/d").c_str(), 0777);
  const std::string map = dir_ / "drives.ini";

  EXPECT_EQ(platform::DriveFormFitting(chosen, 29, map), "e:\\");
  EXPECT_EQ(platform::NativePath("e:\\coats"), chosen + "/coats");
  EXPECT_FALSE(platform::DriveFolderIsDefault(5));
  // Asked again, the letter it has is taken.
  EXPECT_EQ(platform::DriveFormFitting(chosen + "/coats", 29, map), "e:\\coats");
  // A short name stays as it is; a missing folder gets nothing.
  EXPECT_EQ(platform::DriveFormFitting("/tmp", 29, map), "/tmp");
  EXPECT_EQ(platform::DriveFormFitting(dir_ / "missing", 29, map), "");

  platform::PathsReset();
  EXPECT_TRUE(platform::DriveFolderIsDefault(5));
  EXPECT_EQ(platform::DriveMapLoad(map), 1);
  EXPECT_EQ(platform::DriveFolderGet(5), chosen);
}

// Entries of the map that are no absolute folders are passed over.
TEST_F(PathsTest, TheDriveMapTakesOnlyAbsoluteFolders) {
  const std::string map = dir_ / "drives.ini";
  platform_test::WriteText(map, "[drives]\nf=relative/x\ng=/srv/patterns\n1=/x\n");
  platform::PathsReset();
  EXPECT_EQ(platform::DriveMapLoad(map), 1);
  EXPECT_TRUE(platform::DriveFolderIsDefault(6));
  EXPECT_EQ(platform::DriveFolderGet(7), "/srv/patterns");
  EXPECT_EQ(platform::DriveMapLoad(dir_ / "missing.ini"), 0);
}

}  // namespace
