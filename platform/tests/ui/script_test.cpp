// Scripted runs: the script format, input fed only while the program waits,
// answers to boxes, popups and dialogs, the run log, menu choices as command
// messages, and the exit codes that keep a headless run from hanging.
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>

#include <fstream>

#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/tests/ui/ui_fixture.h"
#include "platform/trace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menu.h"

namespace platform::ui::testing {
namespace {

// Boxes and list entries take their text as CP932 bytes, while scripts and the run log hold UTF-8.
// Pass only text that CP932 can represent.
std::string Sjis(const char* utf8) {
  std::string out;
  platform::Utf8ToCp932(utf8, &out);
  return out;
}

class Script : public UiTest {
 protected:
  // Waits like a program's main loop until the script's input is used up.
  std::vector<Msg> Run(int timeoutMs = 200) {
    // The loop ends on the first return other than 1, so a quiet spell of timeoutMs is the normal
    // end. The timeout must be finite: an endless wait on an empty script ends the whole process
    // with kExitScriptExhausted.
    std::vector<Msg> got;
    Msg m;
    while (MessageGet(&m, timeoutMs) == 1) {
      // Dispatching comes before recording, so when Run returns, the effects of each message, such
      // as the window's destruction after a close, have already happened.
      MessageDispatch(m);
      got.push_back(m);
    }
    return got;
  }
  // Picks out the messages under test and keeps their order of arrival, so paints and other
  // traffic can't upset an exact comparison.
  static std::vector<Msg> Only(const std::vector<Msg>& all, std::initializer_list<unsigned> kinds) {
    std::vector<Msg> out;
    for (const Msg& m : all) {
      for (unsigned k : kinds) {
        // The inner loop doesn't stop at a match, so a kind listed twice would put the same
        // message in the result twice. Keep the kinds distinct.
        if (m.message == k) out.push_back(m);
      }
    }
    return out;
  }
};

TEST(ScriptFormat, BadLinesAreRefusedWholeWithTheirLineNumber) {
  // This test has no fixture, and the script is state shared by the whole process, so it clears
  // the queue itself before and after.
  ScriptReset();
  // Each text breaks one rule: an unknown verb or name, a missing argument, or a number out of
  // range. The two-line case has a good first line, which shows that the count starts at 1 and
  // that the error names the line at fault.
  const std::pair<const char*, const char*> bad[] = {
      {"jump 1 2", "line 1"},
      {"move 1", "line 1"},
      {"click X 1 2", "line 1"},
      {"key NOSUCHKEY", "line 1"},
      {"wheel 0 1 1", "line 1"},
      {"menu 70000", "line 1"},
      {"box MAYBE", "line 1"},
      {"move 1 2\nwait -5", "line 2"},
      {"move 99999999 1", "line 1"},
      {"chars", "line 1"},
      {"side EGClass 12 jump", "line 1"},
      {"side EGClass row 1", "line 1"},
      {"side EGClass 12 row", "line 1"},
      {"side EGClass 12", "line 1"},
  };
  for (const auto& [text, where] : bad) {
    std::string error;
    // The return value tells the failures apart: 2 is text that doesn't parse, 1 (further down) a
    // script file that can't be read, and 0 is success.
    EXPECT_EQ(ScriptAppend(text, &error), 2) << text;
    EXPECT_NE(error.find(where), std::string::npos) << text << ": " << error;
  }
  std::string error;
  // Comments, blank lines, a CR before the line feed and a path with a space in it must all be
  // accepted.
  EXPECT_EQ(
      ScriptAppend("# a comment\n\nmove 1 2\r\nkey F10 shift\nbox YES 20\ndialog /tmp/a b.pan\n"
                   "side EGClass 1016 row 2\nside EGClass 1012 focus\n",
                   &error),
      0)
      << error;
  EXPECT_EQ(ScriptLoad("/nonexistent/script.txt", &error), 1);
  // The good text above was queued, not merely checked. Without this reset its records would still
  // be waiting when the next test runs.
  ScriptReset();
}

TEST_F(Script, InputIsFedOnlyWhileTheProgramWaits) {
  // The character record is written in UTF-8 but arrives as CP932, one WM_CHAR for each byte: the
  // kana becomes 0x82 and then 0xA0.
  ScriptAppend("click L 10 20 shift\nkey ENTER\nkey F10\nchars " + std::string("aあ") +
               "\nwheel -1 5 5\nncclick R\nclose");
  // Drain handles what is already queued without waiting, so no scripted input may show up in seen
  // yet.
  Drain();
  EXPECT_TRUE(seen.empty()) << "a peek is not a wait";
  const auto got = Run();
  const auto input = Only(got, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR,
                                WM_KEYUP, WM_MOUSEWHEEL, WM_NCRBUTTONDOWN, WM_CLOSE});
  // ENTER yields a character between its down and up, while F10 yields none and goes down as a
  // system key. One wheel notch backwards is -120, which is 0xFF88 in 16 bits and sits in the high
  // word. The 2 on the right press is the hit code for the caption.
  const std::vector<std::pair<unsigned, std::uintptr_t>> expected = {
      {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT},
      {WM_LBUTTONUP, MK_SHIFT},
      {WM_KEYDOWN, VK_RETURN},
      {WM_CHAR, 13},
      {WM_KEYUP, VK_RETURN},
      {WM_SYSKEYDOWN, VK_F10},
      {WM_KEYUP, VK_F10},
      {WM_CHAR, 'a'},
      {WM_CHAR, 0x82},
      {WM_CHAR, 0xA0},
      {WM_MOUSEWHEEL, static_cast<std::uintptr_t>(0xFF88) << 16},
      {WM_NCRBUTTONDOWN, 2},
      {WM_CLOSE, 0}};
  // This has to be an ASSERT, because the loop below indexes input by the length of expected.
  ASSERT_EQ(input.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(input[i].message, expected[i].first) << i;
    EXPECT_EQ(input[i].wParam, expected[i].second) << i;
  }
  EXPECT_EQ(input[0].lParam, MakeLParam(10, 20));
  EXPECT_FALSE(WindowExists(hwnd)) << "close went to the default procedure, which destroys";
}

TEST_F(Script, MenuBarAndPopupChoicesArriveAsCommands) {
  // Item 10102 starts out disabled, and 10201 sits two levels down, so the lookup has to go
  // through nested popups.
  ASSERT_EQ(
      MenuBarSet(hwnd, {MenuPopup("&File", {MenuCommand(10101, "&Open"), MenuSeparator(),
                                            MenuCommand(10102, "&Quit", false, false)}),
                        MenuPopup("&Edit", {MenuPopup("&More", {MenuCommand(10201, "&Deep")})})}),
      0);
  // Four records give three commands: 10102 is dropped because the bar has it disabled, while
  // 10999 goes through because the bar doesn't know it at all.
  ScriptAppend("menu 10101\nmenu 10102\nmenu 10201\nmenu 10999");
  auto cmds = Only(Run(), {WM_COMMAND});
  ASSERT_EQ(cmds.size(), 3u) << "the disabled item gives nothing";
  EXPECT_EQ(LoWord(cmds[0].wParam), 10101);
  EXPECT_EQ(LoWord(cmds[1].wParam), 10201);
  EXPECT_EQ(LoWord(cmds[2].wParam), 10999) << "an id not in the bar (a toolbar button) is posted";
  // A click on the bar's item does the same.
  EXPECT_EQ(MenuItemEnable(hwnd, 10102, true), 0);
  EXPECT_EQ(MenuItemCheck(hwnd, 10101, true), 0);
  EXPECT_EQ(MenuItemCheck(hwnd, 55555, true), 1);
  QAction* quit = nullptr;
  // The search is recursive, so it reaches the items inside the popups. An action that carries no
  // number reads as 0 and can't match.
  for (QAction* a : detail::WindowFind(hwnd)->menuBar->findChildren<QAction*>()) {
    if (a->data().toInt() == 10102) quit = a;
  }
  ASSERT_NE(quit, nullptr);
  quit->trigger();
  cmds = Only(Run(), {WM_COMMAND});
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(LoWord(cmds[0].wParam), 10102);

  // A right click on the bar is one on the caption: the program switches bars with it.
  QMenuBar* bar = detail::WindowFind(hwnd)->menuBar;
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &right);
  EXPECT_EQ(Only(Run(), {WM_NCRBUTTONDOWN}).size(), 1u);

  // The first record picks an entry inside a submenu. The second, with 0, dismisses the popup
  // without a choice.
  ScriptAppend("popup 20202\npopup 0");
  const std::vector<MenuItem> popup = {MenuCommand(20201, "One"),
                                       MenuPopup("Sub", {MenuCommand(20202, "Two")})};
  // The choice comes back twice, as the return value here and as a WM_COMMAND in the queue. The
  // dismissed popup returns 0 and posts nothing, hence the single command below.
  EXPECT_EQ(PopupMenuRun(hwnd, popup, Point{5, 5}, true), 20202);
  EXPECT_EQ(PopupMenuRun(hwnd, popup, Point{5, 5}, true), 0);
  cmds = Only(Run(), {WM_COMMAND});
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(LoWord(cmds[0].wParam), 20202);
  EXPECT_EQ(MenuBarSet(hwnd, {}), 0);
}

TEST_F(Script, DialogsTakeTheirAnswersFromTheScript) {
  // Each dialog uses up the next record, so these six must stay in the order of the calls below:
  // open, save, folder, colour, font, print setup.
  ScriptAppend(
      "dialog /tmp/work/coat.pan\ndialog cancel\ndialog /tmp/out\ndialog 10 20 30\ndialog IPAMincho 24 bold\n"
      "dialog landscape");
  std::string path = "unchanged";
  EXPECT_EQ(FileOpenDialog(hwnd, "Open", "/tmp", {{"Patterns", "*.pan;*.pa1"}}, &path), 0);
  EXPECT_EQ(path, "/tmp/work/coat.pan");
  // The file dialogs return 0 for a choice and -1 for a cancel, and a cancel must not touch the
  // caller's path.
  EXPECT_EQ(FileSaveDialog(hwnd, "Save", "/tmp", "coat.pan", {}, &path), -1);
  EXPECT_EQ(path, "/tmp/work/coat.pan") << "a cancelled dialog leaves the path";
  EXPECT_EQ(FolderDialog(hwnd, "Folder", "/tmp", &path), 0);
  EXPECT_EQ(path, "/tmp/out");
  ColorRef colour = 0;
  EXPECT_EQ(ColourDialog(hwnd, &colour), 0);
  EXPECT_EQ(colour, Rgb(10, 20, 30));
  FontSpec font;
  EXPECT_EQ(FontDialog(hwnd, &font), 0);
  EXPECT_EQ(font.face, "IPAMincho");
  // The script's 24 becomes -24 because Windows reads a negative height as the character height
  // without the leading above it. Bold is weight 700.
  EXPECT_EQ(font.height, -24);
  EXPECT_EQ(font.weight, 700);
  PrintSettings print;
  EXPECT_EQ(PrintSetupDialog(hwnd, &print), 0);
  EXPECT_TRUE(print.landscape);
  // The bar separates the paths, so a space within a name needs no quoting.
  ScriptAppend("dialog /tmp/a.bmp|/tmp/b c.bmp\ndialog cancel");
  std::vector<std::string> many;
  EXPECT_EQ(FileOpenDialogMulti(hwnd, "Pictures", "/tmp", {{"Bitmaps", "*.bmp"}}, &many), 0);
  EXPECT_EQ(many, (std::vector<std::string>{"/tmp/a.bmp", "/tmp/b c.bmp"}));
  EXPECT_EQ(FileOpenDialogMulti(hwnd, "Pictures", "/tmp", {}, &many), -1);
  const auto log = ScriptLogTake();
  // Six dialogs from the first script and two from the second make eight, since a cancelled dialog
  // is logged as well.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0].kind, "dialog");
  EXPECT_EQ(log[0].title, "open");
  EXPECT_EQ(log[0].answer, "/tmp/work/coat.pan");
  EXPECT_EQ(log[1].answer, "cancel");
}

TEST_F(Script, ListDialogsChooseTheirEntryFromTheScript) {
  ListDialogSpec spec;
  spec.caption = "Font Change";
  spec.label = "FONT";
  // The third entry is the CP932 form of the script's last answer, so a plain byte comparison
  // between the two would find nothing.
  spec.entries = {"IPAGothic", "IPAMincho", "\x83\x53\x83\x56\x83\x62\x83\x4e"};
  spec.selected = 0;
  ScriptAppend("dialog IPAMincho\ndialog cancel\ndialog ゴシック");
  // The start value is neither an index nor -1, so the checks below prove that each run wrote its
  // result.
  int chosen = -9;
  EXPECT_EQ(ListDialogRun(hwnd, spec, &chosen), IDOK);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(ListDialogRun(hwnd, spec, &chosen), IDCANCEL);
  EXPECT_EQ(chosen, -1);
  EXPECT_EQ(ListDialogRun(hwnd, spec, &chosen), IDOK) << "entries are matched in UTF-8";
  EXPECT_EQ(chosen, 2);
  const auto log = ScriptLogTake();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].title, "list");
  EXPECT_EQ(log[0].text, "Font Change");
  EXPECT_EQ(log[1].answer, "cancel");
}

TEST_F(Script, TextDialogTakesLinesAndAFaceWithinItsByteLimit) {
  TextDialogSpec spec;
  spec.caption = "Memo Edit";
  spec.faces = {"IPAGothic", "IPAMincho"};
  // The first answer, two letters, a line break and two letters, fits exactly: the break counts as
  // one byte. The last answer needs 6 bytes in CP932, two for each character, so a cut at 5 would
  // split the third and only 4 bytes are kept.
  spec.maxBytes = 5;
  // A real line feed would end the script record, so a break within the text is written as a
  // backslash and an n. What follows the bar names the face.
  ScriptAppend("dialog ab\\ncd|IPAMincho\ndialog cancel\ndialog \u65e5\u672c\u8a9e");
  std::string text = "kept";
  int chosen = -9;
  EXPECT_EQ(TextDialogRun(hwnd, spec, &text, &chosen), IDOK);
  EXPECT_EQ(text, "ab\ncd") << "the two characters \\n are a line break";
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(TextDialogRun(hwnd, spec, &text, &chosen), IDCANCEL);
  EXPECT_EQ(text, "ab\ncd") << "a cancel leaves the text";
  EXPECT_EQ(TextDialogRun(hwnd, spec, &text, &chosen), IDOK);
  EXPECT_EQ(text, "\x93\xfa\x96\x7b") << "cut to 5 bytes on a whole character";
  EXPECT_EQ(chosen, -1) << "no face named";
}

TEST_F(Script, ProgressWindowNeedsNoAnswerAndFollowsItsPosition) {
  // Nothing is appended to the script here: the program moves this window by itself, so creating
  // it must not ask for an answer.
  const Hwnd progress = ProgressDialogCreate(hwnd, "PROGRESS STATUS", 0, 200);
  ASSERT_NE(progress, 0u);
  EXPECT_EQ(detail::MainWindow(), hwnd) << "the program's window stays the main one";
  EXPECT_EQ(ProgressDialogPosSet(progress, 150), 0);
  // The progress bar is the window's canvas widget, which lets the test read the value really
  // shown rather than the one passed in.
  auto* bar = qobject_cast<QProgressBar*>(detail::WindowFind(progress)->canvas.data());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 150);
  ProgressDialogPosSet(progress, 999);
  EXPECT_EQ(bar->value(), 200) << "kept inside the range";
  // The setter returns 1 both for a live window of another kind and, after the destroy below, for
  // a handle that is no longer valid.
  EXPECT_EQ(ProgressDialogPosSet(hwnd, 1), 1) << "not a progress window";
  EXPECT_EQ(WindowDestroy(progress), 0);
  EXPECT_EQ(ProgressDialogPosSet(progress, 1), 1);
}

TEST_F(Script, BoxesAreAnsweredAndLogged) {
  struct BoxCase {
    unsigned flags;
    const char* answer;
    int expected;
  };
  // The last answer is a button's id and not its place in the row: 2 is IDCANCEL, although the
  // second button of that box, which is also its default, is No.
  const BoxCase cases[] = {
      {MB_OK, "OK", IDOK},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, "CANCEL", IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, "NO", IDNO},
      {MB_YESNOCANCEL, "YES", IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, "2", IDCANCEL},
  };
  // All the answers are queued before the first box opens, so both loops must go through the cases
  // in the same order.
  for (const BoxCase& c : cases) ScriptAppend(std::string("box ") + c.answer);
  for (const BoxCase& c : cases) {
    EXPECT_EQ(MessageBoxShow(hwnd, Sjis("保存しますか？"), Sjis("確認"), c.flags), c.expected)
        << c.answer;
  }
  BeepSound(0x30);
  platform::Beep();
  const auto log = ScriptLogTake();
  // Five boxes and two beeps. The sound's number is logged in decimal, so 0x30 appears as 48.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0].kind, "box");
  EXPECT_EQ(log[0].title, "確認");
  EXPECT_EQ(log[0].text, "保存しますか？");
  EXPECT_EQ(log[2].answer, "NO");
  EXPECT_EQ(log[5].kind, "beep");
  EXPECT_EQ(log[5].title, "48");
  EXPECT_EQ(log[6].kind, "beep");
}

// Prompts go to a list and a file of their own: the log of boxes and beeps
// is as it was, a take empties the list, and a reset forgets it.
TEST_F(Script, PromptsAreKeptApartFromTheLog) {
  const std::string file = ::testing::TempDir() + "script_prompts.log";
  // The file is compared whole at the end, so lines left by an earlier run must be gone first.
  std::remove(file.c_str());
  std::remove((file + ".prompts").c_str());
  ScriptLogFileSet(file);
  ScriptPromptAdd(">Pick the element");
  ScriptAppend("box OK");
  MessageBoxShow(hwnd, "Done", "Title", MB_OK);
  ScriptPromptAdd(">Click two corners");
  EXPECT_EQ(ScriptPromptsTake(),
            (std::vector<std::string>{">Pick the element", ">Click two corners"}));
  EXPECT_TRUE(ScriptPromptsTake().empty());
  const auto log = ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "box");
  // The file is read while logging is still on, so each prompt must reach the disk when it is
  // added and not when the log is closed.
  std::ifstream in(file + ".prompts");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, ">Pick the element\n>Click two corners\n");
  ScriptLogFileSet("");
  // This prompt is deliberately not taken, so that the reset has something to forget.
  ScriptPromptAdd(">Left over");
  ScriptReset();
  EXPECT_TRUE(ScriptPromptsTake().empty());
}

TEST_F(Script, ProcessStartsAndShellOpensAreLogged) {
  platform::ProcessHandle h = 0;
  // The log gives the program as the title and joins the arguments with single spaces. The border
  // between "a b" and "c" is therefore lost in the record.
  ASSERT_EQ(platform::ProcessStart({"/bin/true", "a b", "c"}, "", &h), 0);
  int code = -1;
  EXPECT_EQ(platform::ProcessWait(h, 5000, &code), 0);
  platform::ProcessClose(h);
  EXPECT_EQ(platform::ShellOpen("/tmp"), 0)
      << "a headless run opens nothing but reports the hand-over";
  const auto log = ScriptLogTake();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, "process");
  EXPECT_EQ(log[0].title, "/bin/true");
  EXPECT_EQ(log[0].text, "a b c");
  EXPECT_EQ(log[1].kind, "shell");
  EXPECT_EQ(log[1].title, "/tmp");
}

TEST_F(Script, WaitRecordLetsTimeAndTimersPass) {
  TimerSet(hwnd, 9, 10);
  // The command behind the wait marks its end: it can't arrive before the wait has passed, and the
  // loop stops on it.
  ScriptAppend("wait 120\nmenu 10001");
  const std::uint32_t start = TickCount();
  Msg m;
  int ticks = 0;
  while (MessageGet(&m, 1000) == 1) {
    if (m.message == WM_TIMER) ++ticks;
    if (m.message == WM_COMMAND) break;
  }
  // The limits are loose on purpose of timing: 110 instead of 120 allows for a coarse clock, and 2
  // ticks out of about 12 allows for a busy machine.
  EXPECT_GE(TickCount() - start, 110u);
  EXPECT_GE(ticks, 2);
  TimerKill(hwnd, 9);
}

// A test run lets no scripted wait pass, except while a program the run
// started still runs: the script may be waiting for what it writes.
TEST_F(Script, WaitShareLeavesWholeWaitsOnlyWhileAStartedProgramRuns) {
  ScriptWaitShareSet(0);
  ScriptAppend("wait 5000\nmenu 10001");
  Msg m;
  std::uint32_t start = TickCount();
  // The loop also ends when MessageGet times out after a second, which is well under the limit
  // checked below. Only the check on the message shows that the command really came.
  while (MessageGet(&m, 1000) == 1 && m.message != WM_COMMAND) {}
  EXPECT_EQ(m.message, static_cast<unsigned>(WM_COMMAND));
  EXPECT_LT(TickCount() - start, 4000u) << "the five seconds did not pass";

  platform::ProcessHandle h = 0;
  // The program must outlast the scripted wait, here 1000 ms against 300, or the wait could be cut
  // short halfway.
  ASSERT_EQ(platform::ProcessStart({"sleep", "1"}, "", &h), 0);
  ScriptAppend("wait 300\nmenu 10002");
  start = TickCount();
  while (MessageGet(&m, 1000) == 1 && m.message != WM_COMMAND) {}
  EXPECT_EQ(LoWord(m.wParam), 10002);
  EXPECT_GE(TickCount() - start, 290u) << "the wait passed whole while sleep ran";
  int code = -1;
  EXPECT_EQ(platform::ProcessWait(h, 5000, &code), 0);
  platform::ProcessClose(h);
  ScriptReset();
}

// Each of these ends the run: checked in a child process.
class ScriptDeath : public Script {
 protected:
  void SetUp() override {
    // In this style the child starts the test binary afresh and runs the test again up to the
    // fatal statement. Records appended before EXPECT_EXIT are therefore queued in the child too.
    // The flag must be set before the first death check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Script::SetUp();
  }
};

TEST_F(ScriptDeath, BoxWithoutAnswerEndsTheRun) {
  EXPECT_EXIT(MessageBoxShow(hwnd, "Really?", "Quelmar", MB_YESNO),
              ::testing::ExitedWithCode(kExitNoScriptedAnswer), "box has no scripted answer");
}

TEST_F(ScriptDeath, DialogWithoutAnswerEndsTheRun) {
  std::string path;
  // An answer for a box doesn't serve a dialog. The run ends as unanswered, just as with an empty
  // script.
  ScriptAppend("box OK");
  EXPECT_EXIT(FileOpenDialog(hwnd, "Open", "/tmp", {}, &path),
              ::testing::ExitedWithCode(kExitNoScriptedAnswer), "dialog has no scripted answer");
}

TEST_F(ScriptDeath, WaitingForInputWithAnEmptyScriptEndsTheRun) {
  Msg m;
  // With -1 there is no timeout, so once the script is empty nothing could ever end this wait. The
  // exit takes the place of a hang.
  EXPECT_EXIT(MessageGet(&m, -1), ::testing::ExitedWithCode(kExitScriptExhausted),
              "script ran out");
}

TEST_F(ScriptDeath, WaitingForInputWhileTheScriptExpectsABoxEndsTheRun) {
  // The script isn't empty here, but its next record answers a box the program never opened. That
  // gets the out-of-step code instead of the exhausted one.
  ScriptAppend("box YES");
  Msg m;
  EXPECT_EXIT(MessageGet(&m, -1), ::testing::ExitedWithCode(kExitScriptOutOfStep), "not for a box");
}

TEST_F(ScriptDeath, AnEntryTheListLacksEndsTheRun) {
  ListDialogSpec spec;
  spec.caption = "Font Change";
  spec.entries = {"IPAGothic"};
  ScriptAppend("dialog Helvetica");
  int chosen = 0;
  EXPECT_EXIT(ListDialogRun(hwnd, spec, &chosen), ::testing::ExitedWithCode(kExitScriptOutOfStep),
              "without that entry");
}

TEST_F(ScriptDeath, AnswerThatTheBoxDoesNotOfferEndsTheRun) {
  // An answer is there, but an MB_OK box has no Yes button. A wrong answer and a missing one end
  // with different codes.
  ScriptAppend("box YES");
  EXPECT_EXIT(MessageBoxShow(hwnd, "Saved.", "Quelmar", MB_OK),
              ::testing::ExitedWithCode(kExitScriptOutOfStep), "without that button");
}

TEST_F(ScriptDeath, PopupChoiceThatIsNotOfferedEndsTheRun) {
  ScriptAppend("popup 4");
  EXPECT_EXIT(PopupMenuRun(hwnd, {MenuCommand(3, "Three")}, Point{}, true),
              ::testing::ExitedWithCode(kExitScriptOutOfStep), "does not offer");
}

// End to end: the demo program run headless from script files.
struct DemoRun {
  // Stays -1 when the command didn't exit normally, which no real exit code can equal.
  int exitCode = -1;
  std::string log;
};

// Writes the script into a directory of its own, runs the demo there through the shell and reads
// back its exit code and log. A log that was never written comes back as an empty string.
DemoRun RunDemo(const std::string& scriptText, const std::string& name) {
  const std::string dir =
      ::testing::TempDir() + "quelmar_demo_" + std::to_string(::getpid()) + "_" + name;
  std::system(("mkdir -p '" + dir + "'").c_str());
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the demo starts.
  std::ofstream(dir + "/script.txt") << scriptText;
  // The change of directory makes the relative names, screenshots included, land in this run's
  // directory. A demo that hangs is stopped after 60 seconds and then shows exit code 124.
  const std::string cmd = "cd '" + dir +
                          "' && QT_QPA_PLATFORM=offscreen timeout 60 '" QUELMAR_UI_DEMO
                          "' --script script.txt --log run.log >/dev/null 2>&1";
  DemoRun r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream f(dir + "/run.log");
  std::stringstream s;
  s << f.rdbuf();
  r.log = s.str();
  return r;
}

std::string FileText(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(DemoScripts, ScriptFilesDriveTheProgramToTheEnd) {
  const std::string dir = QUELMAR_UI_TEST_DIR "/scripts/";
  const DemoRun ok = RunDemo(FileText(dir + "demo_quit.txt"), "quit");
  EXPECT_EQ(ok.exitCode, 0) << ok.log;
  // A log line is kind, title, text and answer with tabs between them. A popup has no title or
  // text, hence three tabs in a row.
  EXPECT_NE(ok.log.find("popup\t\t\t201"), std::string::npos) << ok.log;
  EXPECT_NE(ok.log.find("box\tQuelmar demo\tQuit the demo?\tNO"), std::string::npos) << ok.log;
  EXPECT_NE(ok.log.find("box\tQuelmar demo\tQuit the demo?\tYES"), std::string::npos) << ok.log;
  EXPECT_NE(ok.log.find("shot\tshot.png\t\tsaved"), std::string::npos) << ok.log;
  // This path must be built just as RunDemo builds its directory, with the run's name "quit" at
  // the end.
  const Hgdi shot = PictureLoad(::testing::TempDir() + "quelmar_demo_" +
                                std::to_string(::getpid()) + "_quit/shot.png");
  ASSERT_NE(shot, 0u);
  const Hdc mem = MemoryDcCreate();
  ObjectSelect(mem, shot);
  EXPECT_EQ(PixelGet(mem, 100, 100), Rgb(255, 0, 0)) << "the red square of the first click";
  EXPECT_EQ(PixelGet(mem, 300, 200), Rgb(0, 255, 0)) << "green after the popup choice";
  // The DC goes first, because a bitmap must not be deleted while it is selected into one.
  DcDelete(mem);
  ObjectDelete(shot);

  // Neither script finishes the job: the first leaves the demo waiting after a click, and the
  // second brings up the quit question without an answer.
  const DemoRun exhausted = RunDemo("click L 10 10\n", "exhausted");
  EXPECT_EQ(exhausted.exitCode, kExitScriptExhausted);
  EXPECT_NE(exhausted.log.find("ran out"), std::string::npos);
  const DemoRun unanswered = RunDemo("close\n", "unanswered");
  EXPECT_EQ(unanswered.exitCode, kExitNoScriptedAnswer);
}

}  // namespace
}  // namespace platform::ui::testing
