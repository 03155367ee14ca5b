// The program's folders: the per-user defaults, making and entering them,
// files of the program folder, the layouts the program finds its files in,
// and the folder the dialogs propose.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quelmar-folders-XXXXXX";
    root_ = ::mkdtemp(pattern);
    previous_ = fs::current_path();
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = getenv(v);
      saved_.emplace_back(v, value ? std::string(value) : std::string("\x01"));
    }
    platform::FoldersReset();
  }
  void TearDown() override {
    platform::FoldersReset();
    fs::current_path(previous_);
    for (const auto& [name, value] : saved_) {
      if (value == "\x01")
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    fs::remove_all(root_);
  }
  std::string root_;
  fs::path previous_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Folders, DefaultsFollowTheBaseDirectoryRules) {
  const struct {
    const char* data;
    const char* config;
    std::string work, settings;
  } cases[] = {
      {"/d", "/c", "/d/quelmar/work", "/c/quelmar"},
      // Unset or relative: under the home folder.
      {nullptr, nullptr, "/home/u/.local/share/quelmar/work", "/home/u/.config/quelmar"},
      {"rel", "rel", "/home/u/.local/share/quelmar/work", "/home/u/.config/quelmar"},
  };
  setenv("HOME", "/home/u", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    if (c.data)
      setenv("XDG_DATA_HOME", c.data, 1);
    else
      unsetenv("XDG_DATA_HOME");
    if (c.config)
      setenv("XDG_CONFIG_HOME", c.config, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(platform::WorkFolderDefault(), c.work);
    EXPECT_EQ(platform::SettingsFolderDefault(), c.settings);
  }
}

TEST_F(Folders, StartMakesTheFoldersAndEntersTheWorkFolder) {
  // Before the start every folder is the current one.
  EXPECT_EQ(platform::ProgramFilePath("zive-venq.tbl"), "zive-venq.tbl");
  EXPECT_EQ(platform::SettingsFolder(), "");

  const std::string work = root_ + "/data/quelmar/work";
  const std::string settings = root_ + "/config/quelmar";
  const std::string data = root_ + "/data/quelmar/data";
  ASSERT_EQ(platform::FoldersStart(root_ + "/program/", work, settings), "");
  EXPECT_EQ(fs::current_path(), fs::path(work));
  // What a pattern carries is unpacked into a data folder of the user's own.
  EXPECT_EQ(platform::DataFolder(), data);
  for (const std::string& made : {work, settings, data}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made << ": made for this user only";
  }
  EXPECT_EQ(platform::ProgramFolder(), root_ + "/program");
  EXPECT_EQ(platform::ProgramFilePath("g_bmp/a.bmp"), root_ + "/program/g_bmp/a.bmp");
  EXPECT_EQ(platform::ProgramFilePath("/abs/x"), "/abs/x");
  EXPECT_EQ(platform::SettingsFolder(), settings);
  EXPECT_EQ(platform::WorkFolder(), work);

  // A folder that cannot be made is named in the answer.
  const std::string blocked = root_ + "/plain";
  fs::create_directories(root_);
  { std::ofstream(blocked) << "x"; }
  const std::string failed = platform::FoldersStart(root_, blocked + "/work", settings);
  EXPECT_NE(failed.find(blocked + "/work"), std::string::npos) << failed;
}

TEST_F(Folders, DialogsStartWhereTheProgramWasStartedButNeverInItsOwnFolders) {
  setenv("HOME", "/home/u", 1);
  ASSERT_EQ(platform::FoldersStart(root_ + "/program", root_ + "/work", root_ + "/settings",
                                   root_ + "/bin"),
            "");
  platform::DocumentFolderSet(root_ + "/patterns/");
  EXPECT_EQ(platform::DocumentFolder(), root_ + "/patterns");
  for (const char* own : {"/program", "/bin", "/work", "/settings"}) {
    platform::DocumentFolderSet(root_ + own);
    EXPECT_EQ(platform::DocumentFolder(), "/home/u") << own;
  }
}

// Fake trees of both layouts: the build's folder (programs and data side by
// side), an installed prefix (bin/ and share/quelmar/), a link to an
// installed program, and a copy of the build's folder in ~/.local/bin while
// ~/.local/share/quelmar holds only the user's own work.
TEST_F(Folders, TheProgramFindsItsFilesFromWhereItLies) {
  const std::string r = fs::canonical(root_).string();
  const auto file = [&](const std::string& path) {
    fs::create_directories(fs::path(r + path).parent_path());
    std::ofstream(r + path) << "x";
  };
  for (const char* f : {"/build/bin/klov3", "/build/bin/zive-venq.tbl", "/usr/bin/klov3",
                        "/usr/share/quelmar/zive-venq.tbl", "/home/.local/bin/klov3",
                        "/home/.local/bin/zive-venq.tbl", "/home/.local/share/quelmar/work/x"})
    file(f);
  fs::create_directories(r + "/links");
  fs::create_symlink(r + "/usr/bin/klov3", r + "/links/klov3");
  const struct {
    std::string executable, override, data, programs;
  } cases[] = {
      {"/build/bin/klov3", "", "/build/bin", "/build/bin"},
      {"/usr/bin/klov3", "", "/usr/share/quelmar", "/usr/bin"},
      {"/links/klov3", "", "/usr/share/quelmar", "/usr/bin"},
      {"/home/.local/bin/klov3", "", "/home/.local/bin", "/home/.local/bin"},
      // A named folder holds both, whatever the layout of the executable.
      {"/usr/bin/klov3", "/build/bin/", "/build/bin", "/build/bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.executable + " " + c.override);
    const platform::ProgramLocation found =
        platform::ProgramLocationFind(r + c.executable, c.override.empty() ? "" : r + c.override);
    EXPECT_EQ(found.data, r + c.data);
    EXPECT_EQ(found.programs, r + c.programs);
  }
  // Nothing is found for a missing executable or a named folder that is none.
  for (const auto& [executable, override] : std::vector<std::pair<std::string, std::string>>{
           {r + "/gone/klov3", ""},
           {r + "/usr/bin/klov3", r + "/gone"},
           {r + "/usr/bin/klov3", r + "/usr/bin/klov3"}}) {
    const platform::ProgramLocation found = platform::ProgramLocationFind(executable, override);
    EXPECT_EQ(found.data, "") << executable << " " << override;
    EXPECT_EQ(found.programs, "") << executable << " " << override;
  }
}

TEST_F(Folders, ProgramsStartedBesideComeFromTheProgramsFolder) {
  EXPECT_EQ(platform::ProgramRunPath("photrace"), "photrace");
  // The build's layout: one folder for data and programs.
  ASSERT_EQ(platform::FoldersStart(root_ + "/bin", root_ + "/work", root_ + "/settings"), "");
  EXPECT_EQ(platform::ProgramRunPath("photrace"), root_ + "/bin/photrace");
  // The installed layout: the data apart from the programs.
  ASSERT_EQ(platform::FoldersStart(root_ + "/share/quelmar", root_ + "/work", root_ + "/settings",
                                   root_ + "/bin/"),
            "");
  EXPECT_EQ(platform::ProgramRunPath("celvert"), root_ + "/bin/celvert");
  EXPECT_EQ(platform::ProgramRunPath("/opt/x/velk3.exe"), "/opt/x/velk3.exe");
  EXPECT_EQ(platform::ProgramFilePath("zive-venq.tbl"), root_ + "/share/quelmar/zive-venq.tbl");
}

}  // namespace
