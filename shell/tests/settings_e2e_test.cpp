// End-to-end runs of the real program about its settings: the first start
// of a new user (the data folder asked for once, then remembered), the
// device list and port forms from the System menu, a pattern given on the
// command line bringing its size table, and numbers typed under a
// comma-decimal locale.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "shell/commands/command_table.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace settings_e2e_cases {
namespace {

namespace fs = std::filesystem;

// The scripts sit in "e2e", a sibling of the test data folder.
const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

// Reads the whole file. One that can't be opened gives an empty vector and no error, so the tests
// assert the size before they look at single bytes.
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Replaces whatever the file held. It makes no folders, so the caller creates the parent folder
// first.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Takes n bytes from offset at, zero bytes included. Nothing is checked here: at + n must lie
// within bytes, which the size assertions before each use ensure.
std::string Text(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  return std::string(bytes.begin() + static_cast<ptrdiff_t>(at),
                     bytes.begin() + static_cast<ptrdiff_t>(at + n));
}

// A size table file: the range and the first size's name, the rest blank.
std::vector<uint8_t> SizeTable(int16_t first, int16_t last, const std::string& name) {
  // Each bound is stored as a low byte followed by a zero byte, so it must stay within 0 to 255.
  std::vector<uint8_t> bytes(1006, ' ');
  bytes[0] = static_cast<uint8_t>(first);
  bytes[1] = 0;
  bytes[2] = static_cast<uint8_t>(last);
  bytes[3] = 0;
  bytes[4] = bytes[5] = 0;
  // Names take six bytes per size, counted from size 1 after the six leading bytes: with first = 5
  // the name starts at 6 + 6 * 4 = 30. A name over six characters would run into the next size's
  // place.
  std::copy(name.begin(), name.end(), bytes.begin() + 6 + 6 * (first - 1));
  return bytes;
}

// What the tests compare of a line element: its size attribute and the first four floats of its
// record.
struct Line {
  int16_t size = 0;
  std::vector<float> rec;
};

// Gives each test a fresh home and runtime folder and runs the real program in them. A test may
// change folders_ before it calls Run; several runs in one test share the same home, so settings
// carry over from one to the next. Results are read afterwards from the log, the settings files or
// the work file left behind.
class SettingsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array.
    char home[] = "/tmp/quelmar-set-XXXXXX";
    home_ = ::mkdtemp(home);
    char runtime[] = "/tmp/quelmar-set-rt-XXXXXX";
    runtime_ = ::mkdtemp(runtime);
    ::chmod(runtime_.c_str(), 0700);
    programrun::ProgramFolderFill(home_);
    previous_ = fs::current_path();
    folders_ = programrun::RunFolders{home_, runtime_, programrun::DataHomeOf(home_),
                                      programrun::ConfigHomeOf(home_), home_};
  }
  void TearDown() override {
    // A test may have opened work files in this very process; they are reset before their folders
    // are removed.
    store::WorkFilesReset();
    CommandTableReset();
    std::error_code ignored;
    // TearDown also runs after a skip in SetUp, and previous_ is still empty then. The current
    // folder is restored before the temporary ones are deleted, since a test may have moved into
    // one.
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    // A failed test keeps its folders, so the prepared script and the settings can still be
    // inspected.
    if (!HasFailure()) {
      fs::remove_all(home_, ignored);
      fs::remove_all(runtime_, ignored);
    }
  }

  int MenuIdOf(int page, int group, int item) {
    return programrun::MenuIdOf(home_, page, group, item);
  }

  // The script with "{P G I}" turned into menu ids and "{drives}" into the
  // run's drive folders.
  std::string ScriptPrepare(const std::string& script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The search resumes at the start of the replaced text, which holds no brace itself, so the
    // loop moves on to the next placeholder. Each "{" in a script needs its "}". For example "{0
    // 10 31}" becomes the number MenuIdOf(0, 10, 31) returns.
    for (size_t at = text.find("{"); at != std::string::npos; at = text.find("{", at)) {
      const size_t end = text.find("}", at);
      const std::string inside = text.substr(at + 1, end - at - 1);
      if (inside == "drives") {
        text.replace(at, end - at + 1, Drives());
        continue;
      }
      int page = 0, group = 0, item = 0;
      std::istringstream(inside) >> page >> group >> item;
      text.replace(at, end - at + 1, std::to_string(MenuIdOf(page, group, item)));
    }
    const std::string path = home_ + "/" + script;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(path) << text;
    return path;
  }

  // folders_ is read at the call, so changes to it must come before. The result is returned once
  // the wait for the program is over.
  programrun::RunOutput Run(const std::string& script, const std::vector<std::string>& args = {}) {
    return programrun::ProgramWait(
        programrun::ProgramStartIn(folders_, ScriptPrepare(script), args, script));
  }

  std::string Drives() const { return folders_.dataHome + "/quelmar/drives"; }
  fs::path Settings(const std::string& name) const {
    return fs::path(programrun::SettingsFolderOf(home_)) / name;
  }
  fs::path Data(const std::string& name) const {
    return fs::path(programrun::DefaultDataFolderOf(folders_.dataHome)) / name;
  }

  // The boxes and dialogs of a run's log, in order, as "kind|title|text".
  static std::vector<std::string> Asked(const programrun::RunOutput& r) {
    std::vector<std::string> out;
    std::istringstream in(r.log);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream ss(line);
      for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
      // Other kinds of log line, and those with fewer than three fields, are passed over; fields
      // after the third are dropped.
      if (f.size() >= 3 && (f[0] == "box" || f[0] == "dialog"))
        out.push_back(f[0] + "|" + f[1] + "|" + f[2]);
    }
    return out;
  }

  // Opens the work file of a finished run in this process as work file 1 and closes it again. If
  // it can't be opened the list is empty, so callers assert the count before indexing.
  std::vector<Line> WorkLines() {
    std::vector<Line> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    // Elements are numbered from 1 up to and including elementCount; those that can't be read or
    // are no lines are skipped.
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind != store::kKindLine)
        continue;
      out.push_back(Line{sc.attrs[store::kAttrSize], std::vector<float>(sc.rec, sc.rec + 4)});
    }
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  std::string home_, runtime_;
  fs::path previous_;
  programrun::RunFolders folders_;
};

// A new user starts straight into the drawing: the folders of the device
// list's defaults ("c:\klov3" on the per-user drive C) are made, not asked
// for.
TEST_F(SettingsEndToEnd, AFirstStartMakesTheDefaultFoldersAndAsksNothing) {
  folders_.dataFolderReady = false;
  const programrun::RunOutput r = Run("quit.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors << r.log;
  // The whole list is compared, so one further question would fail the test.
  EXPECT_EQ(Asked(r), std::vector<std::string>{"box|Quit|End the program?"});
  EXPECT_TRUE(fs::is_directory(Drives() + "/c/klov3"));
  const std::vector<uint8_t> devices = Bytes(Settings("$$device.par"));
  ASSERT_EQ(devices.size(), 940u);
  // Paths lie in 30-byte entries from offset 340, so entry 17 is at 850 and entry 18 at 880. The
  // ninth byte compared is the zero that ends the path, which rules out a longer one.
  for (int entry : {0, 17, 18})
    EXPECT_EQ(Text(devices, 340 + entry * 30, 9), std::string("c:\\klov3\0", 9)) << entry;
}

TEST_F(SettingsEndToEnd, MissingDataAndSaveFoldersAreAskedForOnceAndThenRemembered) {
  // The list of a user whose two folders, outside the program's own
  // drives, are gone.
  folders_.dataFolderReady = false;
  // This first run only serves to produce a valid device list, which is then altered below.
  ASSERT_EQ(Run("quit.txt").exitCode, 0);
  std::vector<uint8_t> devices = Bytes(Settings("$$device.par"));
  ASSERT_EQ(devices.size(), 940u);
  const std::string gone = "/nonexistent-quelmar/x";
  for (int entry : {17, 18}) {
    // The whole entry is zeroed before the copy, so nothing of the old path remains; the 22
    // characters of the new one leave eight zeros at its end.
    std::fill(devices.begin() + 340 + entry * 30, devices.begin() + 340 + entry * 30 + 30, 0);
    std::copy(gone.begin(), gone.end(), devices.begin() + 340 + entry * 30);
  }
  Write(Settings("$$device.par"), devices);
  fs::create_directories(Drives() + "/c/patterns");
  fs::create_directories(Drives() + "/c/saves");
  programrun::RunOutput r = Run("first_start.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors << r.log;
  const std::vector<std::string> asked = Asked(r);
  // Guards the four indexed reads below; later boxes, such as the quit question, may follow.
  ASSERT_GE(asked.size(), 4u) << r.log;
  EXPECT_EQ(asked[0], "box|Data folder|The data folder is missing: choose one.");
  EXPECT_EQ(asked[1], "dialog|folder|Data folder");
  EXPECT_EQ(asked[2], "box|Save folder|The save folder is missing: choose one.");
  EXPECT_EQ(asked[3], "dialog|folder|Save folder");
  devices = Bytes(Settings("$$device.par"));
  ASSERT_EQ(devices.size(), 940u);
  // The chosen folders are stored as drive paths: the save folder in entry 17, the data folder in
  // entry 18, although the data folder is asked for first. Entry 0 keeps its default.
  EXPECT_EQ(Text(devices, 340 + 17 * 30, 8), std::string("c:\\saves", 8));
  EXPECT_EQ(Text(devices, 340 + 18 * 30, 12), std::string("c:\\patterns\0", 12));
  EXPECT_EQ(Text(devices, 340, 9), std::string("c:\\klov3\0", 9));
  // The size tables live in the chosen data folder.
  EXPECT_EQ(Bytes(Drives() + "/c/patterns/$$size.par"), (std::vector<uint8_t>{1, 0}));

  // The next start asks nothing.
  r = Run("quit.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors << r.log;
  EXPECT_EQ(Asked(r).size(), 1u) << r.log << ": only the quit question";
}

TEST_F(SettingsEndToEnd, TheDeviceListAndThePortsAreWrittenFromTheSystemMenu) {
  const programrun::RunOutput r = Run("settings_forms.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors << r.log;
  const std::vector<uint8_t> devices = Bytes(Settings("$$device.par"));
  ASSERT_EQ(devices.size(), 940u);
  EXPECT_EQ(Text(devices, 0, 8), "Patterns");
  EXPECT_EQ(Text(devices, 340, 8), "c:\\klov3");
  // Offset 370 is entry 1 of the paths, 340 + 30.
  EXPECT_EQ(Text(devices, 370, 3), "a:\\");
  const std::vector<uint8_t> ports = Bytes(Settings("$$port.par"));
  // The 106 bytes are 84 blanks and then eleven two-byte numbers, low byte first: 2, 2, 3 and
  // eight times 1.
  ASSERT_EQ(ports.size(), 106u);
  EXPECT_EQ(Text(ports, 0, 84), std::string(84, ' '));
  const std::vector<uint8_t> defaults{2, 0, 2, 0, 3, 0, 1, 0, 1, 0, 1,
                                      0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  EXPECT_EQ(std::vector<uint8_t>(ports.begin() + 84, ports.end()), defaults);
}

TEST_F(SettingsEndToEnd, APatternGivenAtStartBringsItsSizeTable) {
  // The pattern, saved with size table 2.
  const fs::path maker = fs::path(home_) / "maker";
  fs::create_directories(maker);
  MenuIdOf(0, 10, 31);  // the message file open for the save's texts
  // The pattern is made by this process inside the maker folder; the former folder is restored
  // before the program is run.
  fs::current_path(maker);
  store::WorkFilesReset();
  files::PatternInfoReset();
  files::PatternSaveReset();
  ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
  // Set after PatternInfoReset and before the info is written, so that the number reaches the
  // saved pattern.
  files::PatternInfo().sizeTableNumber = 2;  // worked in size table 2
  ASSERT_EQ(files::PatternFileSave(maker.string().c_str(), "coat"), 0);
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, maker.string().c_str(), "coat", nullptr),
            0);
  store::WorkFilesReset();
  fs::current_path(previous_);

  fs::create_directories(Data(""));
  // The user starts on table 1, so the 2 expected after the run has to come from the pattern. The
  // ranges differ too: size 1 is valid in table 1 but lies below table 2's 5 to 20, hence the line
  // in size 5.
  Write(Data("$$size.par"), {1, 0});
  Write(Data("$$size1.par"), SizeTable(1, 100, "ONE"));
  Write(Data("$$size2.par"), SizeTable(5, 20, "FIVE"));
  const programrun::RunOutput r = Run("line_quit.txt", {(maker / "coat.pan").string()});
  ASSERT_EQ(r.exitCode, 0) << r.errors << r.log;
  EXPECT_EQ(Bytes(Data("$$size.par")), (std::vector<uint8_t>{2, 0}));
  const std::vector<Line> lines = WorkLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size, 5) << "the current size follows the table's range";
}

TEST_F(SettingsEndToEnd, TypedDecimalsAreReadTheSameUnderACommaLocale) {
  const std::string locales = home_ + "/locales";
  fs::create_directories(locales);
  const std::string make =
      "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0 || !fs::exists(locales + "/de_DE.UTF-8"))
    GTEST_SKIP() << "no comma-decimal locale can be made here";
  // These variables go to the started program, not to this process. LOCPATH makes glibc look for
  // locales in the folder just built, and LC_ALL overrides the other locale settings.
  folders_.environment = {{"LOCPATH", locales}, {"LC_ALL", "de_DE.UTF-8"}};
  const programrun::RunOutput r = Run("decimal_line.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors << r.log;
  const std::vector<Line> lines = WorkLines();
  ASSERT_EQ(lines.size(), 1u);
  // Three of the values have decimals, so a reader that stopped at the point would give 0, 0 and
  // 10 and fail.
  const std::vector<float> expected{0.5f, 0.25f, 10.75f, 0.0f};
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(lines[0].rec[k], expected[k], 1e-4) << k;
  // The parameter files written in that run read back as written.
  const std::vector<uint8_t> ports = Bytes(Settings("$$port.par"));
  ASSERT_EQ(ports.size(), 106u);
  // The low byte of the first number after the 84 blanks, 2 by default.
  EXPECT_EQ(ports[84], 2);
}

}  // namespace
}  // namespace settings_e2e_cases
}  // namespace shell
