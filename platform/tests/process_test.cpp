// Child programs: arguments reach the program untouched, working folder,
// exit codes, waiting with a time-out, start failures, the event observer,
// the shell's "open", whether started programs still run, and Windows
// command-line splitting.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/trace.h"
#include "test_support.h"

namespace {

using platform::EventAction;
using platform::PlatformEvent;
using platform::PlatformEventKind;
using platform_test::TestFolder;

// Starts real programs and small shell scripts through the platform's process calls and checks
// exit codes, status numbers and the events an observer receives. Run takes one program through
// start, wait and close, while tests about time-outs or handles make those calls themselves. Files
// go into the scratch folder dir_, which each test gets anew. Started programs and the observer
// are state of the whole test process, so TearDown resets both modules; an observer here captures
// a test's locals by reference and must not be called once that test has returned.
class ProcessTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::ProcessesReset();
    platform::TraceReset();
  }

  // Runs argv to its end and returns the exit code (-1 when it did not start).
  int Run(const std::vector<std::string>& argv, const std::string& folder = "") {
    platform::ProcessHandle h = 0;
    if (platform::ProcessStart(argv, folder, &h) != 0) return -1;
    int code = -1;
    // A time-out of -1 waits without limit. EXPECT is needed here because the ASSERT macros return
    // no value and so do not compile in a function that returns int.
    EXPECT_EQ(platform::ProcessWait(h, -1, &code), 0);
    EXPECT_EQ(platform::ProcessClose(h), 0);
    return code;
  }

  // An executable script in the scratch folder.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = dir_ / name;
    platform_test::WriteText(path, "#!/bin/sh\n" + body + "\n");
    // WriteText creates the file without execute permission, and starting it would then be refused
    // like plain.txt in StartFailuresAreReported.
    chmod(path.c_str(), 0755);
    return path;
  }

  TestFolder dir_;
};

TEST_F(ProcessTest, ExitCodes) {
  struct Case {
    std::vector<std::string> argv;
    // A program ended by a signal is reported as 128 plus the signal number, so SIGTERM (15) gives
    // 143. In that case the shell sends the signal to itself through $$.
    int code;
  } cases[] = {
      {{"true"}, 0},
      {{"false"}, 1},
      {{"sh", "-c", "exit 7"}, 7},
      {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.back());
    EXPECT_EQ(Run(c.argv), c.code);
  }
}

TEST_F(ProcessTest, ArgumentsAreNeverReadByAShell) {
  // Holds a blank, a semicolon, a command substitution, both kinds of quote, a backquote and a
  // star, so a shell reading it would change it or run the touch.
  const std::string tricky = "a b;$(touch hacked)\"'`*";
  std::string out = dir_ / "out.txt";
  // The "sh" after the script text becomes $0, which makes tricky $1 and out $2. The shell here is
  // the program under test and sees the text only as a quoted parameter.
  EXPECT_EQ(Run({"sh", "-c", "printf %s \"$1\" > \"$2\"", "sh", tricky, out}, dir_.path()), 0);
  EXPECT_EQ(platform_test::ReadText(out), tricky);
  // The program ran in dir_, so a touch run by mistake would have left its file there.
  EXPECT_NE(access((dir_ / "hacked").c_str(), F_OK), 0);
}

TEST_F(ProcessTest, RunsInTheGivenFolder) {
  mkdir((dir_ / "work").c_str(), 0777);
  std::string script = Script("where.sh", "pwd > where.txt");
  EXPECT_EQ(Run({script}, dir_ / "work"), 0);
  char real[PATH_MAX];
  // The scratch path may lead through a link, for instance by way of TMPDIR, so the expected
  // folder is resolved before it is compared with what pwd printed.
  ASSERT_NE(realpath((dir_ / "work").c_str(), real), nullptr);
  EXPECT_EQ(platform_test::ReadText(dir_ / "work/where.txt"), std::string(real) + "\n");
}

TEST_F(ProcessTest, StartFailuresAreReported) {
  std::string plain = dir_ / "plain.txt";
  platform_test::WriteText(plain, "not a program");
  struct Case {
    std::vector<std::string> argv;
    std::string folder;
    // 2 answers a program that is not found, by name or by path, 5 a file that cannot be executed,
    // 3 a missing working folder, and 87 an empty argument list or an empty program name.
    int status;
  } cases[] = {
      {{"quelmar-no-such-program"}, "", 2},
      {{dir_ / "missing"}, "", 2},
      {{plain}, "", 5},
      {{"true"}, dir_ / "no-folder", 3},
      {{}, "", 87},
      {{""}, "", 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.empty() ? "(empty)" : c.argv[0]);
    // Starts at 99 so that the check for 0 proves a failed start clears the handle and does not
    // merely leave it alone.
    platform::ProcessHandle h = 99;
    EXPECT_EQ(platform::ProcessStart(c.argv, c.folder, &h), c.status);
    EXPECT_EQ(h, 0);
  }
}

TEST_F(ProcessTest, WaitingWithATimeOut) {
  platform::ProcessHandle h = 0;
  ASSERT_EQ(platform::ProcessStart({"sleep", "0.3"}, "", &h), 0);
  int code = -1;
  // A time-out of 0 only asks and returns at once; the program sleeps 300 ms, so this wait and the
  // one of 20 ms both end too early.
  EXPECT_EQ(platform::ProcessWait(h, 0, &code), platform::kWaitTimeout);
  EXPECT_EQ(platform::ProcessWait(h, 20, &code), platform::kWaitTimeout);
  // A wait that times out leaves the caller's exit code as it was.
  EXPECT_EQ(code, -1);
  EXPECT_EQ(platform::ProcessWait(h, 10000, &code), 0);
  EXPECT_EQ(code, 0);
  // An ended program keeps its exit code for later waits.
  EXPECT_EQ(platform::ProcessWait(h, 0, &code), 0);
  EXPECT_EQ(platform::ProcessClose(h), 0);
  // Closing ends the handle's life, so both a wait and a second close answer 6.
  EXPECT_EQ(platform::ProcessWait(h, 0, &code), 6);
  EXPECT_EQ(platform::ProcessClose(h), 6);
}

// A started program counts as running until it ends, whether it is waited
// for or let go; finding out reaps nothing, so its exit code stays for the
// wait that asks for it.
TEST_F(ProcessTest, RunningProgramsAreSeenUntilTheyEnd) {
  EXPECT_FALSE(platform::ProcessesRunning());
  platform::ProcessHandle waited = 0, closed = 0;
  ASSERT_EQ(platform::ProcessStart({Script("three.sh", "sleep 0.3; exit 3")}, "", &waited), 0);
  EXPECT_TRUE(platform::ProcessesRunning());
  int code = -1;
  EXPECT_EQ(platform::ProcessWait(waited, 10000, &code), 0);
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(platform::ProcessesRunning());

  ASSERT_EQ(platform::ProcessStart({"sleep", "0.3"}, "", &closed), 0);
  // Closing the handle of a running program neither ends it nor waits for it.
  EXPECT_EQ(platform::ProcessClose(closed), 0);
  EXPECT_TRUE(platform::ProcessesRunning()) << "a program let go still runs";
  // Asks up to 500 times at 10 ms intervals, so a program that never ends fails the test after
  // about five seconds and does not hang it.
  for (int i = 0; i < 500 && platform::ProcessesRunning(); ++i) usleep(10000);
  EXPECT_FALSE(platform::ProcessesRunning());

  ASSERT_EQ(platform::ProcessStart({Script("five.sh", "exit 5")}, "", &waited), 0);
  for (int i = 0; i < 500 && platform::ProcessesRunning(); ++i) usleep(10000);
  EXPECT_FALSE(platform::ProcessesRunning()) << "an ended program no longer runs";
  EXPECT_EQ(platform::ProcessWait(waited, 0, &code), 0);
  EXPECT_EQ(code, 5) << "its exit code is still there";
}

TEST_F(ProcessTest, TheObserverSeesStartsAndMaySkipOrFailThem) {
  std::vector<PlatformEvent> seen;
  // The observer reads this variable by reference, so assigning to it later changes the answer
  // without setting a new observer.
  EventAction answer = EventAction::Skip;
  platform::EventObserverSet([&](const PlatformEvent& e) {
    seen.push_back(e);
    return answer;
  });
  platform::ProcessHandle h = 0;
  // This program does not exist and would fail with 2 if it were looked up. A skipped start still
  // hands out a handle, whose wait reports exit code 0.
  ASSERT_EQ(platform::ProcessStart({"quelmar-no-such-program", "coat.pan"}, "/tmp", &h), 0);
  int code = -1;
  EXPECT_EQ(platform::ProcessWait(h, -1, &code), 0);
  EXPECT_EQ(code, 0);
  answer = EventAction::Fail;
  EXPECT_EQ(platform::ProcessStart({"true"}, "", &h), 2);
  // Only the two starts are seen, the wait between them adds no event. ASSERT guards the indexing
  // below.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, PlatformEventKind::ProcessStart);
  EXPECT_EQ(seen[0].args, (std::vector<std::string>{"quelmar-no-such-program", "coat.pan"}));
  EXPECT_EQ(seen[0].folder, "/tmp");
  answer = EventAction::Perform;
  EXPECT_EQ(Run({"sh", "-c", "exit 3"}), 3);
}

TEST_F(ProcessTest, ShellOpenHandsTheDocumentToXdgOpen) {
  std::string doc = dir_ / "manual.pdf";
  platform_test::WriteText(doc, "%PDF");
  std::string log = dir_ / "opened.txt";
  mkdir((dir_ / "bin").c_str(), 0777);
  std::string fake = dir_ / "bin/xdg-open";
  // Each argument is logged with a bar after it, so a path split in two would show as two bars.
  // FAKE_EXIT chooses the exit code, 0 when unset.
  platform_test::WriteText(
      fake, "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + log + "'\nexit ${FAKE_EXIT:-0}\n");
  chmod(fake.c_str(), 0755);
  // The folder of the fake comes first, so it is found before an installed xdg-open.
  platform_test::EnvKeeper path("PATH", (dir_ / "bin:/usr/bin:/bin").c_str());

  EXPECT_EQ(platform::ShellOpen(doc), 0);
  EXPECT_EQ(platform_test::ReadText(log), doc + "|");
  {
    platform_test::EnvKeeper fail("FAKE_EXIT", "4");
    // The opener's exit code 4 is turned into the no-association answer, so ShellOpen has to wait
    // for the opener to end.
    EXPECT_EQ(platform::ShellOpen(doc), platform::kShellNoAssociation);
  }
  EXPECT_EQ(platform::ShellOpen(dir_ / "none.pdf"), 2);
  EXPECT_EQ(platform::ShellOpen(dir_ / "none/none.pdf"), 3);
  {
    // No xdg-open can be found in this folder, which gives the same answer as an opener that
    // fails. The outer PATH returns at the end of the block.
    platform_test::EnvKeeper nothing("PATH", (dir_ / "empty").c_str());
    EXPECT_EQ(platform::ShellOpen(doc), platform::kShellNoAssociation);
  }
}

TEST_F(ProcessTest, ShellOpenGoesToTheObserverWithAnAbsolutePath) {
  // Destroyed before the fixture's dir_, so the process has left the scratch folder by the time it
  // is removed.
  platform_test::CurrentFolderKeeper keep;
  platform_test::WriteText(dir_ / "-rf", "a file whose name looks like an option");
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  std::vector<PlatformEvent> seen;
  platform::EventObserverSet([&](const PlatformEvent& e) {
    seen.push_back(e);
    return EventAction::Skip;
  });
  EXPECT_EQ(platform::ShellOpen("-rf"), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, PlatformEventKind::ShellOpen);
  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The absolute path starts with a slash, so the opener cannot take the name for an option.
  EXPECT_EQ(seen[0].args, (std::vector<std::string>{std::string(here) + "/-rf"}));
}

TEST(CommandLineSplit, WindowsRules) {
  using V = std::vector<std::string>;
  // Backslashes count as escapes only in front of a quote: two and a quote give one backslash and
  // open or close quoting, three and a quote give a backslash and a literal quote, while the two
  // ending the line in "d" both stay. Inside quotes a doubled quote gives one quote.
  struct Case {
    std::string line;
    V args;
  } cases[] = {
      {"velk3.exe \"C:\\my pat\\coat.pan\"", V{"velk3.exe", "C:\\my pat\\coat.pan"}},
      {"\\TavikPlan\\Nesk.exe 10001 coat", V{"\\TavikPlan\\Nesk.exe", "10001", "coat"}},
      {"notepad.exe  \t zor.itf ", V{"notepad.exe", "zor.itf"}},
      {"\"C:\\Program Files\\x.exe\" y", V{"C:\\Program Files\\x.exe", "y"}},
      {"a b\\c d\\\\", V{"a", "b\\c", "d\\\\"}},
      {"a \"b\\\"c\" d", V{"a", "b\"c", "d"}},
      {"a \\\\\"b c\"", V{"a", "\\b c"}},
      {"a \\\\\\\"b", V{"a", "\\\"b"}},
      {"a \"x\"\"y\"", V{"a", "x\"y"}},
      {"a \"\"", V{"a", ""}},
      {"a \x95\x5C\" b\"", V{"a", "\x95\x5C b"}},  // 0x5C ends a two-byte character
      {"   ", V{}},
      {"", V{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::CommandLineSplit(c.line), c.args);
  }
}

}  // namespace
