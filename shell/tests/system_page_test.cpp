// The system page and quit: undo and redo through the journal, the quit
// question, the marker-making program started from the current folder (and
// every reason it is not), the planning program, mail and mail reception
// through their stand-ins, and the small settings of page 0.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/input/pick.h"
#include "files/file_utility.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/interface_file.h"
#include "files/pattern_info.h"
#include "files/settings_services.h"
#include "files/work_folder.h"
#include "grading/run/grading_correction.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_commands.h"
#include "notches/mark_display.h"
#include "platform/paths.h"
#include "platform/sync.h"
#include "platform/ui/app.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_state.h"
#include "shell/hooks/companions.h"
#include "shell/commands/dispatcher.h"
#include "shell/input/input_step.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/startup.h"
#include "shell/screens/system_page.h"
#include "store/screen_services.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace system_page_cases {
namespace {

namespace fs = std::filesystem;

// A partner program that notes its arguments and working folder in
// "<name>.args" of its working folder.
const char* kRecordingScript =
    "#!/bin/sh\n"
    "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; pwd; } > \"$(basename \"$0\").args\"\n";

void ProgramWrite(const std::string& path, mode_t mode) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << kRecordingScript;
  ::chmod(path.c_str(), mode);
}

// The name the save-name panel takes (empty: its Cancel).
std::string g_saveName;

class SystemPage : public storetest::WorkStoreTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    WorkStoreTest::SetUp();
    previousTmp_ = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    setenv("TMPDIR", folder_.c_str(), 1);
    // The marker program's mutex and the instance guards stay in this test's
    // own folder.
    platform::RuntimeFolderSet(folder_);
    StartupReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    CommandStateSwitch(0);
    PageHandlerOverride(nullptr);
    PeriodicSave().setting1 = 0;
    macros::PatternVariablesReset();
    files::FileUtilityReset();
    files::InterfaceFileReset();
    files::PatternInfoReset();
    grading::GradingCorrectionMode() = 0;
    // The window layer starts lazily; started now, it logs every program start.
    platform::ui::UiHeadless();
    platform::ui::ScriptLogTake();
    // The save-name panel waits in the window: here it takes the name the
    // case queued.
    g_saveName.clear();
    display::PanelDialogScriptReset();
    files::FileCommandScreen screen = files::FileScreen();
    screen.nameAsk = [](char* name, const std::vector<std::string>&, int16_t, int16_t*) {
      if (g_saveName.empty()) return files::PanelAnswer{3, 3};
      std::memset(name, 0, 17);
      std::memcpy(name, g_saveName.data(), std::min<size_t>(g_saveName.size(), 16));
      g_saveName.clear();
      return files::PanelAnswer{3, 2};
    };
    files::FileCommandScreenSet(screen);
    // The device form runs from its definition file, as in the window.
    files::SettingsServices settings;
    settings.formRun = [](const char* name, char* texts, int16_t textCount, int16_t textFlag,
                          int16_t* choices, int16_t choiceCount) {
      return display::PanelDialogRun(name, 0, 1, texts, textFlag, nullptr, 0, choices,
                                     {textCount, 0, choiceCount});
    };
    files::SettingsServicesSet(settings);
  }
  void TearDown() override {
    // No macro is left running for the next test.
    macros::MacroState() = macros::MacroStateRecord{};
    display::PanelDialogScriptReset();
    files::SettingsServicesSet({});
    store::UndoJournalClose();
    CommandStateSwitch(0);
    store::ValueHeapControl(store::kHeapClose);
    StartupReset();
    files::InterfaceFileReset();
    // The remembered work folder is this test's temporary one, removed below.
    files::WorkFolderReset();
    platform::RuntimeFolderSet("");
    if (previousTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", previousTmp_.c_str(), 1);
    WorkStoreTest::TearDown();
  }

  // Runs command (page, group, item) without input steps through the
  // dispatcher, as the main loop does.
  static int16_t Run(int16_t page, int16_t group, int16_t item) {
    CommandStateSwitch(1);
    CommandStateRecord& s = RunningCommand();
    s.triple = {page, group, item};
    s.resultMode = 0;
    s.repeatStep = 0;
    for (int16_t& c : s.stepCodes) c = 0;
    InputEndStateSet(0);
    return CommandDispatch();
  }

  // Runs a page-0 command with the values its steps would have collected.
  static int16_t RunWith(int16_t group, int16_t item, store::ValueHandle first) {
    store::ValueHandle values[10];
    values[0] = first;
    return SystemCommandRun(CommandTriple{0, group, item}, values);
  }

  static int16_t LiveCount() { return store::WorkFileSlot(1).liveCount; }

  // The lines a recording partner wrote, waiting for it to end.
  static std::vector<std::string> ArgsOf(const std::string& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 100; ++i) {
      std::ifstream in(path);
      std::vector<std::string> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (!lines.empty() && lines.size() >= static_cast<size_t>(std::atoi(lines[0].c_str())) + 2)
        return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  // A pattern of one line, saved (not modified since), last saved as
  // "my pat/coat" under the test's folder.
  void PatternReady() {
    StoreLine(1, 0, 0, 10, 0);
    store::WorkFileModifiedFlag(0);
    files::CurrentPatternPath() = folder_ + "/my pat/coat";
  }

  // The answers of a save under a name: the device form's folder button
  // and its folder dialog choose the test's folder, the save-name panel
  // takes the name with Save, the information form its OK. An empty name
  // cancels the device form.
  void SaveAnswersQueue(const std::string& name) {
    if (name.empty()) {
      display::PanelDialogScriptPush({"sys$dev1", 0, {}, {}});
      return;
    }
    display::PanelDialogScriptPush({"sys$dev1", 22, {}, {}});
    platform::ui::ScriptAppend("dialog " + folder_);
    g_saveName = name;
    display::PanelDialogScriptPush({"sys$fdtl", 2, {}, {}});
  }

  static std::vector<platform::ui::ScriptLogEntry> Boxes() {
    std::vector<platform::ui::ScriptLogEntry> boxes;
    for (auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e);
    return boxes;
  }

  std::string previousTmp_;
};

TEST_F(SystemPage, UndoAndRedoAStoredElement) {
  store::UndoControl(store::kUndoLevelsSet, 1);
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  ASSERT_EQ(StoreLine(1, 0, 0, 10, 0), 1);
  ASSERT_EQ(LiveCount(), 1);

  EXPECT_EQ(Run(0, 5, 3), 0) << "undo from the menu";
  EXPECT_EQ(LiveCount(), 0) << "the line is taken back";

  EXPECT_EQ(RunWith(5, 2, store::ValueNumberMake(1)), 0) << "redo";
  EXPECT_EQ(LiveCount(), 1) << "the line is back";

  EXPECT_EQ(Run(0, 5, 1), 1) << "undo by count needs a value; without one the command just ends";
  EXPECT_EQ(LiveCount(), 1);
  EXPECT_EQ(RunWith(5, 1, store::ValueNumberMake(1)), 0);
  EXPECT_EQ(LiveCount(), 0);

  EXPECT_EQ(RunWith(5, 4, store::ValueNumberMake(0)), 0) << "0 levels leave the setting alone";
  EXPECT_EQ(store::UndoLevels(), 1);
  EXPECT_TRUE(Boxes().empty());
}

// Undo and redo by a number of steps take back and bring back exactly that
// many steps, and no more than there are.
TEST_F(SystemPage, UndoAndRedoByCountGoExactlyThatManySteps) {
  store::UndoControl(store::kUndoLevelsSet, 5);
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  for (int16_t i = 0; i < 4; ++i) {
    store::UndoControl(store::kUndoCommandBegin, 0);  // one step per command
    ASSERT_EQ(StoreLine(1, 0, i, 10, i), i + 1);
  }
  const struct {
    int16_t item;
    float steps;
    int16_t live;
  } cases[] = {{1, 2, 2}, {2, 2, 4}, {1, 3, 1}, {2, 1, 2}, {1, 9, 0}, {2, 9, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.item == 1 ? "undo " : "redo ") << c.steps);
    EXPECT_EQ(RunWith(5, c.item, store::ValueNumberMake(c.steps)), 0);
    EXPECT_EQ(LiveCount(), c.live);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SystemPage, UndoWhileUndoIsOffIsReportedAndEndsTheCommand) {
  store::UndoControl(store::kUndoLevelsSet, -1);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Run(0, 5, 3), 1);
  EXPECT_EQ(Boxes().size(), 1u) << "the journal says undo is off";
}

TEST_F(SystemPage, QuitAsksAndEndsOnlyOnOk) {
  struct Case {
    const char* answer;
    int16_t endState;
  } cases[] = {{"OK", 2}, {"CANCEL", 0}};
  for (const Case& c : cases) {
    platform::ui::ScriptAppend(std::string("box ") + c.answer);
    EXPECT_EQ(Run(9, 0, 0), 1) << c.answer;
    EXPECT_EQ(InputEndState(), c.endState) << c.answer;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.answer;
    EXPECT_EQ(boxes[0].title, "Quit");
    EXPECT_EQ(boxes[0].text, "End the program?");
  }
}

// Changes not saved: the quit question offers to save them. Yes saves as the
// save command does (and quits once saved), No quits without them, Cancel
// and a save that did not happen keep the program running.
TEST_F(SystemPage, QuitWithUnsavedChangesOffersToSaveThem) {
  StoreLine(1, 0, 0, 10, 0);
  ASSERT_EQ(store::WorkFileModifiedFlag(2), 1);
  const std::string saved = folder_ + "/shirt.pan";
  const struct {
    const char* what;
    const char* answer;
    const char* saveName;  // "": the device form cancelled
    int16_t result;
    bool written;
  } cases[] = {
      {"cancel", "box CANCEL", "", 2, false},
      {"no", "box NO", "", 1, false},
      {"yes, the save cancelled", "box YES", "", 2, false},
      {"yes, saved", "box YES", "shirt", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ui::ScriptAppend(c.answer);
    if (std::string(c.answer) == "box YES") SaveAnswersQueue(c.saveName);
    EXPECT_EQ(ExitConfirm(), c.result);
    const auto boxes = Boxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Quit");
    EXPECT_NE(boxes[0].text.find("The pattern has changed."), std::string::npos);
    EXPECT_EQ(fs::exists(saved), c.written);
  }
  // Saved: nothing left to lose, the plain question again.
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(ExitConfirm(), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "End the program?");
}

// A pattern named at start: its save-back question is asked while quitting,
// so that Cancel keeps the program running; once answered, not again at exit.
TEST_F(SystemPage, SaveBackQuestionAtQuitCanKeepTheProgramRunning) {
  const std::string coat = folder_ + "/coat";
  ASSERT_EQ(CommandLineRun(0, coat.c_str()), 0);
  ASSERT_EQ(CommandLineRun(1), 0);
  ASSERT_TRUE(SaveBackPending());
  StoreLine(1, 0, 0, 10, 0);
  platform::ui::ScriptAppend("box CANCEL");
  EXPECT_EQ(ExitConfirm(), 2);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Save pattern");
  // The file as the user named it, with "/" between folder and name.
  EXPECT_NE(boxes[0].text.find("Save " + coat + " back?"), std::string::npos) << boxes[0].text;
  EXPECT_FALSE(fs::exists(coat + ".pan"));

  platform::ui::ScriptAppend("box YES");
  EXPECT_EQ(ExitConfirm(), 0);
  EXPECT_TRUE(fs::exists(coat + ".pan"));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(CommandLineRun(2), 0);
  EXPECT_TRUE(Boxes().empty()) << "answered while quitting: not asked again";
}

TEST_F(SystemPage, QuitUnderAnInterfaceFileAsksNothing) {
  std::ofstream("run.itf") << "x\n";
  ASSERT_EQ(CommandLineRun(0, "run.itf itf"), 0);
  ASSERT_EQ(InterfaceModeFlag(), 1);
  EXPECT_EQ(ExitConfirm(), 0);
  EXPECT_EQ(Run(9, 0, 0), 1);
  EXPECT_EQ(InputEndState(), 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SystemPage, QuitAsksOnceThePatternNamedAtStartIsNoLongerTheOneToSaveBack) {
  // Named on the command line but not (or no longer) waiting for its save
  // question at exit: nothing else would ask before the program ends.
  ASSERT_EQ(CommandLineRun(0, "coat"), 0);
  ASSERT_EQ(CommandLine().fileGiven, 1);
  ASSERT_FALSE(SaveBackPending());
  platform::ui::ScriptAppend("box CANCEL");
  EXPECT_EQ(ExitConfirm(), 2);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SystemPage, InterfaceFileIsReopenedOrShownInTheEditor) {
  std::ofstream("zor.itf") << "x\n";
  EXPECT_EQ(Run(0, 12, 1), 0);
  EXPECT_TRUE(files::InterfaceFileIsOpen());

  EXPECT_EQ(Run(0, 12, 2), 0);
  EXPECT_FALSE(files::InterfaceFileIsOpen()) << "closed before the editor gets it";
  std::vector<std::string> kinds;
  for (auto& e : platform::ui::ScriptLogTake()) {
    kinds.push_back(e.kind + " " + e.title + " " + e.text);
  }
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds[0], "process notepad.exe zor.itf");
  if (kinds.size() > 1) {
    EXPECT_EQ(kinds[1], "shell " + folder_ + "/zor.itf ")
        << "no notepad here: the desktop's editor";
  }
}

TEST_F(SystemPage, MarkerProgramStartsWithThePatternFileAndTheProgramEnds) {
  ProgramWrite(folder_ + "/velk3.exe", 0755);
  struct Case {
    const char* what;
    bool modified;
    const char* script;  // answers to the boxes on the way
  } cases[] = {
      {"saved pattern", false, ""},
      {"modified, the user keeps the saved file", true, "box NO"},
  };
  for (const Case& c : cases) {
    fs::remove("velk3.exe.args");
    PatternReady();
    if (c.modified) store::WorkFileModifiedFlag(1);
    platform::ui::ScriptAppend(c.script);
    EXPECT_EQ(Run(0, 13, 1), 1) << c.what;
    EXPECT_EQ(InputEndState(), 2) << c.what << ": the program ends after handing over";
    const std::vector<std::string> args = ArgsOf(folder_ + "/velk3.exe.args");
    ASSERT_EQ(args.size(), 3u) << c.what;
    EXPECT_EQ(args[0], "1") << c.what << ": the path with its blank is one argument";
    EXPECT_EQ(args[1], folder_ + "/my pat/coat.pan") << c.what;
    bool logged = false;
    for (auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "process" && e.title == folder_ + "/velk3.exe") logged = true;
    EXPECT_TRUE(logged) << c.what;
  }
}

TEST_F(SystemPage, MarkerProgramRefusalsKeepTheProgramRunning) {
  platform::MutexHandle held = 0;  // the marker program's mutex, while a case holds it
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* script;
    const char* boxText;  // first line of the box that says why; "" for none
  } cases[] = {
      {"no marker program", [] { fs::remove("velk3.exe"); }, "box OK",
       "The marker program is not installed."},
      {"the program cannot be run", [] { ::chmod("velk3.exe", 0644); }, "box OK",
       "The marker program is not installed."},
      {"empty pattern", [] { store::DrawingStateInit(1); }, "", ""},
      {"pattern given on the command line", [] { CommandLineRun(0, "coat"); }, "box OK",
       "Not available for a pattern given at start."},
      {"marker program already running",
       [&held] { platform::NamedMutexCreate("QUELMAR_M", &held, nullptr); }, "box OK",
       "The marker program is already running.\n\nClose it first."},
      {"modified, cancelled", [] { store::WorkFileModifiedFlag(1); }, "box CANCEL",
       "The pattern has changed.\n\nSave it before marker making?"},
      {"modified, the save is abandoned",
       [] {
         store::WorkFileModifiedFlag(1);
         display::PanelDialogScriptPush({"sys$dev1", 0, {}, {}});
       },
       "box YES", "The pattern has changed.\n\nSave it before marker making?"},
      {"modified, no name to fall back on",
       [] {
         store::WorkFileModifiedFlag(1);
         files::CurrentPatternPath().clear();
       },
       "box NO\nbox OK", "Save the pattern under a name first."},
      {"kept as two files, not converted", [] { files::SavedFileForm() = files::kFormTwoPart; },
       "box NO",
       "The pattern is kept as two files.\nThe marker program reads one file.\nSave it as one file now?"},
  };
  for (const Case& c : cases) {
    StartupReset();
    files::PatternInfoReset();
    store::DrawingStateInit(1);
    ProgramWrite(folder_ + "/velk3.exe", 0755);
    fs::remove("velk3.exe.args");
    PatternReady();
    c.setup();
    platform::ui::ScriptAppend(c.script);
    EXPECT_EQ(MarkerProgramStart(), 1) << c.what;
    const auto boxes = Boxes();
    if (c.boxText[0]) {
      ASSERT_FALSE(boxes.empty()) << c.what;
      EXPECT_EQ(boxes.back().text, c.boxText) << c.what;
      EXPECT_EQ(boxes.back().title, "Marker making") << c.what;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.what;
    }
    EXPECT_FALSE(fs::exists("velk3.exe.args")) << c.what << ": nothing was started";
    if (held != 0) platform::NamedMutexRelease(held);
    held = 0;
  }
  EXPECT_EQ(files::PatternFileCommandLastMode(), 4)
      << "a wanted save goes through the pattern-file command";

  // Through the page: a failed start neither claims success nor quits.
  files::PatternInfoReset();
  ProgramWrite(folder_ + "/velk3.exe", 0644);
  PatternReady();
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Run(0, 13, 1), 0);
  EXPECT_EQ(InputEndState(), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SystemPage, PlanningProgramGetsItsCodeAndArgumentInItsFolder) {
  // The planning program lies in "\TavikPlan" of the current drive.
  const int drive = platform::DriveCurrentGet();
  struct DriveBack {
    int drive;
    ~DriveBack() { platform::DriveFolderSet(drive, ""); }
  } back{drive};
  ASSERT_EQ(platform::DriveFolderSet(drive, folder_), 0);
  ASSERT_EQ(platform::FolderCurrentSet(folder_), 0);
  std::memcpy(store::CurrentPatternName(), "skirt front     ", 16);

  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(PlanProgramStart(1), 1) << "no planning program";
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The planning program could not be started.");

  ProgramWrite(folder_ + "/TavikPlan/Nesk.exe", 0755);
  EXPECT_EQ(Run(0, 13, 2), 0);
  std::vector<std::string> args = ArgsOf(folder_ + "/TavikPlan/Nesk.exe.args");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[1], "10001");
  EXPECT_EQ(args[2], "skirt") << "the name is cut at its first blank";
  EXPECT_EQ(args[3], folder_ + "/TavikPlan") << "it runs in its own folder";
  EXPECT_EQ(InputEndState(), 0) << "the program goes on";

  fs::remove(folder_ + "/TavikPlan/Nesk.exe.args");
  EXPECT_EQ(PlanProgramStart(2), 0);
  args = ArgsOf(folder_ + "/TavikPlan/Nesk.exe.args");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[1], "10002");
  EXPECT_EQ(args[2], "0") << "the text of qtplan1";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SystemPage, MailWithoutItsMessageFileSaysSoAndReturnsToTheWorkFolder) {
  std::ofstream("coat.pan") << "x";
  StoreLine(1, 0, 0, 10, 0);
  store::WorkFileModifiedFlag(0);
  files::CurrentPatternPath() = "coat";
  files::FolderPair& home = files::WorkFolderRemembered();
  files::WorkFolderSwitch(1, home.drive, home.folder);
  fs::create_directory("elsewhere");
  platform::FolderCurrentSet(folder_ + "/elsewhere");
  fs::copy_file(folder_ + "/coat.pan", "coat.pan");

  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Run(0, 13, 4), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // No message file, so no support address: the one box says what is missing.
  EXPECT_EQ(boxes[0].text, "Massage File is not found. (Quarnel.edt)");
  EXPECT_EQ(boxes[0].title, boxes[0].text);
  EXPECT_EQ(fs::current_path(), fs::path(folder_)) << "back in the work folder";

  fs::remove("coat.pan");
  EXPECT_EQ(PatternMailSend(), 1) << "no saved file: nothing to send, nothing said";
  EXPECT_TRUE(Boxes().empty());

  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Run(0, 13, 5), 0);
  const auto receive = Boxes();
  ASSERT_EQ(receive.size(), 1u);
  EXPECT_EQ(receive[0].text, "Mail reception is not available.");
  EXPECT_EQ(receive[0].title, "Mail reception");
}

TEST_F(SystemPage, SmallSettingsOfPageZero) {
  EXPECT_EQ(Run(0, 17, 1), 0);
  EXPECT_EQ(display::PickOptionFlag(), 1);
  EXPECT_EQ(Run(0, 17, 2), 0);
  EXPECT_EQ(display::PickOptionFlag(), 0);

  EXPECT_EQ(Run(0, 4, 1), 0) << "the drawing over the whole area";
  EXPECT_EQ(CurrentMenuLevel(), 0);
  EXPECT_EQ(Run(0, 4, 2), 0) << "back to the usual layout";
  EXPECT_EQ(CurrentMenuLevel(), 1);

  const int16_t mode = notches::MarkDisplayMode();
  EXPECT_EQ(Run(0, 16, 1), 0);
  EXPECT_EQ(notches::MarkDisplayMode(), (mode + 1) % 5);

  struct Case {
    int16_t group, item, answer;
  } cases[] = {{3, 1, 0}, {6, 1, 0}, {9, 1, 0}, {18, 1, 1}, {1, 1, 1}, {10, 1, 1}, {11, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Run(0, c.group, c.item), c.answer) << "group " << c.group;
  EXPECT_TRUE(Boxes().empty());
}

// Commands whose work is not built yet, or does nothing yet, say so on the
// prompt line instead of ending without a word.
TEST_F(SystemPage, CommandsNotBuiltYetSayTheyAreNotAvailable) {
  ShellHandlersSet(true);
  const struct {
    const char* what;
    int16_t page, group, item;
  } cases[] = {
      {"text 2", 1, 6, 2},
      {"text 5", 1, 6, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PromptNoticeSet(nullptr);
    const int told = store::NotAvailableCount();
    Run(c.page, c.group, c.item);
    EXPECT_EQ(store::NotAvailableCount(), told + 1);
    EXPECT_EQ(PromptNotice(), "This command is not available yet.");
  }
  // Built ones say nothing of the kind.
  PromptNoticeSet(nullptr);
  const int told = store::NotAvailableCount();
  EXPECT_EQ(Run(2, 1, 1), 0) << "redraw";
  EXPECT_EQ(Run(0, 4, 2), 0) << "standard layout";
  EXPECT_EQ(Run(0, 16, 1), 0) << "mark display";
  EXPECT_EQ(Run(0, 11, 1), 0) << "auxiliary lines off";
  EXPECT_EQ(store::NotAvailableCount(), told);
  EXPECT_TRUE(PromptNotice().empty());
  ShellHandlersSet(false);
  EXPECT_TRUE(Boxes().empty());
}

// Entries whose work shows nothing on a plain drawing (one menu bar, no
// texts, the colour already current, an extent nobody sees) say on the
// prompt line what they did, so that none ends without a word.
TEST_F(SystemPage, EntriesThatChangeNothingVisibleSayWhatTheyDid) {
  ShellHandlersSet(true);
  const struct {
    const char* what;
    int16_t page, group, item;
    const char* notice;
  } cases[] = {
      {"next menu bar", 0, 4, 3, "All menus are on one menu bar."},
      {"text settings", 0, 8, 1, "Texts are shown; tiny ones as a cross."},
      {"text defaults", 0, 8, 2, "Texts are hidden in the views."},
      {"auxiliary lines on", 0, 11, 2, "New lines are auxiliary lines."},
      {"drawing extent", 5, 6, 1, "The drawing extent was worked out again."},
      {"stroke font", 5, 8, 1, "The stroke font has nothing to set."},
      {"colour 2", 2, 4, 3, "New elements are drawn in colour 2."},
      {"colour 5", 2, 4, 6, "New elements are drawn in colour 5."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PromptNoticeSet(nullptr);
    const int told = store::NotAvailableCount();
    Run(c.page, c.group, c.item);
    EXPECT_EQ(store::NotAvailableCount(), told);
    EXPECT_EQ(PromptNotice(), c.notice);
  }
  Run(0, 11, 1);  // auxiliary lines off again
  ShellHandlersSet(false);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SystemPage, VariablesWaitWhileTheDuplicatePointCheckRuns) {
  grading::GradingCorrectionMode() = 2;
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Run(0, 15, 1), 1);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Variables");
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Run(0, 15, 9), 1);
  EXPECT_EQ(macros::VarControl().panelShown, 0) << "the panel switch waits too";

  grading::GradingCorrectionMode() = 0;
  // The automatic input is reached again: it refuses at once, without the
  // box, while a number is asked for.
  macros::VarServices waiting;
  waiting.inputWaiting = [] { return true; };
  macros::VarServicesSet(waiting);
  EXPECT_EQ(Run(0, 15, 10), 1);
  macros::VarServicesSet({});
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SystemPage, ResumeGivesAPausedMacroItsRunStateBack) {
  macros::MacroState().mode = 1;
  macros::MacroState().runState = -1;
  macros::MacroState().suspendedRunState = 1;
  EXPECT_EQ(RunWith(12, 3, store::ValueEmpty()), 1);
  EXPECT_EQ(macros::MacroState().runState, 1);
  EXPECT_EQ(macros::MacroState().suspendedRunState, store::kMacroNothingSuspended);
  EXPECT_EQ(RunWith(12, 3, store::ValueEmpty()), 0) << "nothing saved: nothing to resume";
}

}  // namespace
}  // namespace system_page_cases
}  // namespace shell
