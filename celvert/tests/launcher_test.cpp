// celvert: reading its command line, handing a script to celmacro and
// opening a workbook; and the chain of the real programs from the command
// line to the workbook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "celmacro/tests/test_helpers.h"
#include "celvert/launcher.h"
#include "platform/paths.h"
#include "platform/trace.h"

namespace celvert {
namespace {

using celmacro::testing::ReadText;
using celmacro::testing::TempFolder;
using celmacro::testing::WriteText;

namespace fs = std::filesystem;

// Checks the launcher at three levels. The CommandLine tests call the joining and parsing
// functions directly. The Launch tests run LaunchRun on real files in a temporary folder, while an
// observer records each process start or shell open and decides its outcome. The LaunchChain test
// starts the real programs with their own environment and follows them through the script log.
TEST(CommandLine, ArgumentsJoinWithOneBlank) {
  const char* argv[] = {"celvert", " /IPRO=1", "/PRF=C:\\my work\\a.prm"};
  // The blank inside the first argument is kept and none is added before it, so the line opens
  // with exactly one.
  EXPECT_EQ(CommandLineJoin(3, argv), " /IPRO=1 /PRF=C:\\my work\\a.prm");
  // With a count of 1 only the program name is present, and joining starts after it.
  EXPECT_EQ(CommandLineJoin(1, argv), "");
}

// Each row is parsed from a fresh request, so a row without a valid option expects mode None and
// an empty path.
TEST(CommandLine, ParsesModeAndPath) {
  // Longer than kValueMax, so the matching row expects the first 260 characters and the other 40
  // dropped.
  const std::string v300(300, 'v');
  // The less obvious rows: "/IPRO =1" loses its name at the blank, and the "=1" is then skipped
  // while searching for "/". The name with the row of X is cut to 20 characters, "/IPRO" and 15 X,
  // and a cut name still has to match in full. In "/IPRO=1/PRF=x" the slash alone ends the value,
  // without a blank.
  const struct {
    std::string line;
    LaunchMode mode;
    std::string path;
  } cases[] = {
      {" /IPRO=1 /PRF=C:\\work\\ZOR2EXCL.PRM", LaunchMode::Script, "C:\\work\\ZOR2EXCL.PRM"},
      {"/IPRO =1 /PRF=C:\\a.prm", LaunchMode::None, "C:\\a.prm"},
      {"/IPRO=3", LaunchMode::None, ""},
      {"/IPRO=1 /PRF=", LaunchMode::Script, ""},
      {"/IPRO=1", LaunchMode::Script, ""},
      {"/IPRO=12 /PRF=a", LaunchMode::Script, "a"},
      {"/IPRO=2 /IPRO=3 /PRF=a", LaunchMode::Workbook, "a"},  // 3 leaves the mode
      {"/IPRO=1 /IPRO=2 /PRF=a", LaunchMode::Workbook, "a"},  // a later one replaces
      {"/ipro=2 /prf=C:\\out\\list.xls", LaunchMode::Workbook, "C:\\out\\list.xls"},
      {"/PRF=C:\\a.prm /IPRO=1", LaunchMode::Script, "C:\\a.prm "},
      {"/IPRO=1 /PRF=\"C:\\my work\\a.prm\"", LaunchMode::Script, "C:\\my work\\a.prm"},
      {"/PRF=  \"C:\\my work\\a.prm\"  /IPRO=1", LaunchMode::Script, "C:\\my work\\a.prm"},
      {"/IPRO=1 /PRF=\"C:\\open", LaunchMode::Script, "C:\\open"},
      {"/IPRO=1 /PRF=\"\"", LaunchMode::Script, "\""},
      {"/IPRO=1 /PRF=  C:\\a.prm  ", LaunchMode::Script, "  C:\\a.prm  "},
      {"/IPRO=1 /PRF=" + v300, LaunchMode::Script, std::string(260, 'v')},
      {"/IPRO=1 /PRF=C:/work/a.prm", LaunchMode::Script, "C:"},
      {"/IPRO=1/PRF=x", LaunchMode::Script, "x"},
      {"IPRO=1 PRF=x", LaunchMode::None, ""},
      {"/PRF=a /PRF=b", LaunchMode::None, "b"},
      {"/ABCDEFGHIJKLMNOPQRSTUVWXYZ=1 /IPRO=2", LaunchMode::Workbook, ""},
      {"/IPROXXXXXXXXXXXXXXXXXXXX=1", LaunchMode::None, ""},
      {"", LaunchMode::None, ""},
      {"/", LaunchMode::None, ""},
      {"/=", LaunchMode::None, ""},
  };
  for (const auto& c : cases) {
    // Names the command line in a failure message, since the rows share the same two checks.
    SCOPED_TRACE(c.line);
    const LaunchRequest r = CommandLineParse(c.line);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.path, c.path);
  }
}

// Runs LaunchRun in a work folder with drive C mapped beside it, and takes
// the program starts and shell opens from the platform instead of doing them.
class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "c/work");
    fs::create_directories(folder_ / "work");
    // Drive number 3 is C, so "C:\work" in a test's command line leads to c/work in the temporary
    // folder.
    platform::DriveFolderSet(3, folder_ / "c");
    // The current folder belongs to the whole process, so it is remembered here and put back in
    // TearDown.
    previous_ = fs::current_path();
    fs::current_path(folder_ / "work");
    // The observer returns `answer_` as it stands at the time of the event, so a test can change
    // the outcome between two runs.
    platform::EventObserverSet([this](const platform::PlatformEvent& e) {
      events_.push_back(e);
      return answer_;
    });
  }
  void TearDown() override {
    // The observer holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    platform::EventObserverSet({});
    fs::current_path(previous_);
    platform::DriveFolderSet(3, "");
  }
  int Run(const std::string& line) {
    // Clears the text of an earlier run, so that each check sees only its own error; `events_` is
    // not cleared and grows over the runs of one test.
    error_.clear();
    return LaunchRun(CommandLineParse(line), "/opt/quelmar/bin", &error_);
  }

  TempFolder folder_;
  fs::path previous_;
  std::vector<platform::PlatformEvent> events_;
  // Skip lets a start or opening count as done without carrying it out; Fail makes it report an
  // error.
  platform::EventAction answer_ = platform::EventAction::Skip;
  std::string error_;
};

TEST_F(Launch, AScriptIsCopiedAndHandedToCelmacro) {
  WriteText(folder_ / "c/work/ZOR2EXCL.PRM", "A1=abc\r\n");
  WriteText(folder_ / "work/VBAPARAM.TMP", "an old copy that is replaced");
  EXPECT_EQ(Run(" /IPRO=1 /PRF=C:\\work\\ZOR2EXCL.PRM"), 0) << error_;
  EXPECT_EQ(ReadText(folder_ / "work/VBAPARAM.TMP"), "A1=abc\r\n");
  // Asserted rather than expected, because the next lines index the first event.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, platform::PlatformEventKind::ProcessStart);
  EXPECT_EQ(events_[0].args, std::vector<std::string>{"/opt/quelmar/bin/celmacro"});
  // LaunchRun passes an empty folder, leaving the converter where VBAPARAM.TMP was just written.
  EXPECT_EQ(events_[0].folder, "");  // the current folder
  // A relative path is taken from the current folder, any case of the name.
  WriteText(folder_ / "work/PLIST2XL.PRM", "B1=x\r\n");
  EXPECT_EQ(Run("/IPRO=1 /PRF=plist2xl.prm"), 0) << error_;
  EXPECT_EQ(ReadText(folder_ / "work/VBAPARAM.TMP"), "B1=x\r\n");
}

TEST_F(Launch, NothingIsDoneWithoutModeOrPath) {
  WriteText(folder_ / "c/a.prm", "A1=1\r\n");
  // The first two lines name an existing script but give no valid mode; the others lack a path,
  // and the last lacks both.
  for (const char* line :
       {"/IPRO =1 /PRF=C:\\a.prm", "/IPRO=3 /PRF=C:\\a.prm", "/IPRO=1 /PRF=", "/IPRO=1", ""}) {
    SCOPED_TRACE(line);
    // Having nothing to do counts as success, so the copy and the events must be checked as well
    // as the code.
    EXPECT_EQ(Run(line), 0);
    EXPECT_FALSE(fs::exists(folder_ / "work/VBAPARAM.TMP"));
    EXPECT_TRUE(events_.empty());
  }
}

TEST_F(Launch, AFailedCopyOrStartIsReported) {
  // The trailing blank is part of the path: no such file.
  WriteText(folder_ / "c/a.prm", "A1=1\r\n");
  // PRF comes first here, so its value runs on through the blank up to the "/" of IPRO.
  EXPECT_EQ(Run("/PRF=C:\\a.prm /IPRO=1"), 1);
  EXPECT_NE(error_.find("cannot be copied"), std::string::npos) << error_;
  EXPECT_EQ(error_.find('\n'), std::string::npos);
  // A failed copy returns before the start, so not even an attempt may be recorded.
  EXPECT_TRUE(events_.empty());
  answer_ = platform::EventAction::Fail;
  // With PRF last the path has no trailing blank; the copy succeeds and the run gets as far as the
  // refused start.
  EXPECT_EQ(Run("/IPRO=1 /PRF=C:\\a.prm"), 1);
  EXPECT_EQ(error_, "celvert: /opt/quelmar/bin/celmacro cannot be started (error 2)");
}

TEST_F(Launch, AWorkbookIsOpenedWithTheDesktopsProgram) {
  WriteText(folder_ / "c/list.xls", "workbook");
  EXPECT_EQ(Run("/ipro=2 /prf=C:\\list.xls"), 0) << error_;
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].kind, platform::PlatformEventKind::ShellOpen);
  EXPECT_EQ(events_[0].args, std::vector<std::string>{folder_ / "c/list.xls"});
  EXPECT_EQ(Run("/IPRO=2 /PRF=C:\\missing.xls"), 1);
  // The message shows the path as it was given, not its native form.
  EXPECT_EQ(error_, "celvert: the workbook C:\\missing.xls cannot be opened (not found)");
  // The workbook exists this time, so the failure comes from the observer's answer and selects the
  // other reason text.
  answer_ = platform::EventAction::Fail;
  EXPECT_EQ(Run("/IPRO=2 /PRF=C:\\list.xls"), 1);
  EXPECT_NE(error_.find("no program opens it"), std::string::npos);
}

// The real programs: celvert copies the script and starts celmacro, which
// writes the workbook and deletes the copy.
TEST(LaunchChain, FromTheCommandLineToTheWorkbook) {
  TempFolder folder;
  fs::create_directories(folder / "data/quelmar/drives/c/work");
  fs::create_directories(folder / "work");
  fs::create_directory(folder / "runtime");
  // The XDG rules require the runtime folder to be accessible to its owner alone, with mode 0700.
  fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  // The script names no workbook, so the result is expected under the default name, ZORDAL3.xlsx.
  WriteText(folder / "data/quelmar/drives/c/work/ZOR2EXCL.PRM",
            "WORKSHEET=Check sheet\r\nA1=abc\r\n");
  const std::string log = folder / "run.log";
  const std::vector<std::string> env = {
      "QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + (folder / "data"),
      "XDG_RUNTIME_DIR=" + (folder / "runtime"), "QUELMAR_SCRIPT_LOG=" + log, "QUELMAR_SCRIPT="};
  const std::string celvert = std::string(QUELMAR_BIN_DIR) + "/celvert";
  EXPECT_EQ(celmacro::testing::ProgramRun({celvert, " /IPRO=1 /PRF=C:\\work\\ZOR2EXCL.PRM"},
                                          folder / "work", env, "", 60000),
            0);
  // celmacro runs on its own; wait for it to finish.
  const std::string workbook = folder / "work/ZORDAL3.xlsx";
  // The limit ends the wait when the chain breaks, and the checks below then fail with the log
  // text shown.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for the log entry rather than the workbook, since the file is created empty first and
  // its existence does not show that writing has finished.
  while (ReadText(log).find("shell\t") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string text = ReadText(log);
  EXPECT_NE(text.find("process\t" + std::string(QUELMAR_BIN_DIR) + "/celmacro\t"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("shell\t" + workbook + "\t\tnot opened (headless)"), std::string::npos)
      << text;
  EXPECT_TRUE(fs::exists(workbook));
  // Only the working copy may disappear; the script it was made from has to remain.
  EXPECT_FALSE(fs::exists(folder / "work/VBAPARAM.TMP"));
  EXPECT_TRUE(fs::exists(folder / "data/quelmar/drives/c/work/ZOR2EXCL.PRM"));

  // A failed copy ends with code 1 and one line on the standard error.
  const std::string err = folder / "err.txt";
  // Passes the options as two arguments, so this run also goes through the joining with a blank.
  EXPECT_EQ(celmacro::testing::ProgramRun({celvert, "/IPRO=1", "/PRF=C:\\work\\NONE.PRM"},
                                          folder / "work", env, "", 60000, err),
            1);
  const std::string message = ReadText(err);
  // Position 0 means that nothing may be printed ahead of the message.
  EXPECT_EQ(message.find("celvert: the script C:\\work\\NONE.PRM cannot be copied"), 0u) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
}

}  // namespace
}  // namespace celvert
