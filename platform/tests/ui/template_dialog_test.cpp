// Template dialogs: controls made from data and reached by identifier,
// notifications of buttons, edits and sliders, and scripted runs that drive
// the controls.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/script.h"
#include "platform/ui/template_dialog.h"
#include "ui_fixture.h"

namespace platform::ui::testing {
namespace {

using TemplateDialog = UiTest;

// Each call builds a new template, so a test can append controls to its own copy. The numbers
// matter to the tests: the picture's corner (170, 10) is added to scripted click positions, and
// the width 320 is expected of a screenshot.
DialogTemplate Sample() {
  DialogTemplate t;
  t.caption = "Sample";
  t.width = 320;
  t.height = 200;
  // The trailing true stands on 11 and 13, the first button of each radio pair. The tests treat
  // {11, 12} and {13, 14} as separate groups, so a click on 14 has to leave 12 checked.
  t.controls = {
      {10, ControlKind::Edit, "5", Rect{10, 10, 110, 34}},
      {11, ControlKind::Radio, "A", Rect{10, 40, 80, 60}, true},
      {12, ControlKind::Radio, "B", Rect{90, 40, 160, 60}},
      {13, ControlKind::Radio, "C", Rect{10, 64, 80, 84}, true},
      {14, ControlKind::Radio, "D", Rect{90, 64, 160, 84}},
      {20, ControlKind::Slider, "", Rect{10, 90, 300, 114}},
      {21, ControlKind::ProgressBar, "", Rect{10, 120, 300, 136}},
      {22, ControlKind::Picture, "", Rect{170, 10, 230, 50}},
      {IDOK, ControlKind::DefaultButton, "OK", Rect{120, 160, 200, 186}},
      {IDCANCEL, ControlKind::Button, "Cancel", Rect{210, 160, 300, 186}},
  };
  return t;
}

// Handlers append in order of arrival, so one vector comparison checks content and order together.
// Commands and scrolls are kept apart, so their order relative to each other is not recorded.
struct Seen {
  std::vector<std::pair<int, int>> commands;  // id, code
  std::vector<std::pair<int, int>> scrolls;   // code, position
};

// The handlers keep the pointer, so the Seen object has to outlive the dialog. A caller may
// replace one handler and keep the others, as the first test does with command.
DialogHandlers Recording(Seen* seen) {
  DialogHandlers h;
  h.init = [](Hwnd d) {
    // The range has to hold the scripted positions 40, 41 and 51.
    DialogSliderRangeSet(d, 20, -100, 100);
    DialogItemTextSet(d, 10, "7");  // not notified: init
    DialogItemCheck(d, 12, true);
  };
  h.command = [seen](Hwnd, int id, int code) {
    seen->commands.emplace_back(id, code);
    // False leaves the command to the dialog's own handling, which closes it on OK or Cancel with
    // that identifier as the result.
    return false;
  };
  h.scroll = [seen](Hwnd, int, int code, int position) {
    seen->scrolls.emplace_back(code, position);
  };
  return h;
}

TEST_F(TemplateDialog, ControlsAreDrivenByIdentifierUntilTheDialogCloses) {
  Seen seen;
  std::string edit;
  bool b = false, c = false, d = false;
  DialogHandlers h = Recording(&seen);
  // This replaces the recording handler so that the controls are read while OK is being handled.
  // DialogRun hands back only a result, so afterwards there is no dialog left to ask.
  h.command = [&](Hwnd dlg, int id, int code) {
    seen.commands.emplace_back(id, code);
    if (id == IDOK) {
      edit = DialogItemTextGet(dlg, 10);
      b = DialogItemChecked(dlg, 12);
      c = DialogItemChecked(dlg, 13);
      d = DialogItemChecked(dlg, 14);
    }
    return false;
  };
  // The records are queued first because DialogRun returns only when the dialog has closed. The
  // last record clicks OK (control 1); without it nothing in the script would end the run.
  ASSERT_EQ(ScriptAppend("control 10 text 61\n"
                         "control 14 click\n"
                         "control 20 slide 40\n"
                         "control 20 key RIGHT\n"
                         "control 20 key PGDN\n"
                         "control 1 click\n"),
            0);
  EXPECT_EQ(DialogRun(hwnd, Sample(), h), IDOK);
  EXPECT_EQ(edit, "61");
  EXPECT_TRUE(b);  // the other group is untouched
  EXPECT_FALSE(c);
  EXPECT_TRUE(d);
  // The "7" set in init leaves no entry, and typing "61" counts as one change, not one per
  // character. The click on 14 notifies for 14 alone.
  const std::vector<std::pair<int, int>> commands = {
      {10, EN_CHANGE}, {14, BN_CLICKED}, {IDOK, BN_CLICKED}};
  EXPECT_EQ(seen.commands, commands);
  // A drag ends with its release; each key action ends by itself.
  const std::vector<std::pair<int, int>> scrolls = {
      {SB_THUMBTRACK, 40}, {SB_THUMBPOSITION, 40}, {SB_ENDSCROLL, 40}, {SB_LINERIGHT, 41},
      {SB_ENDSCROLL, 41},  {SB_PAGERIGHT, 51},     {SB_ENDSCROLL, 51}};
  // Traced: the slide gives three entries at 40, RIGHT adds 1 to reach 41, and PGDN adds 10 to
  // reach 51. The end-of-scroll entry repeats the position just reached.
  EXPECT_EQ(seen.scrolls, scrolls);
}

TEST_F(TemplateDialog, CancelEscAndTheCloseBoxEndWithCancelUnlessHandled) {
  // Control 0 addresses the dialog itself, not one of its controls. Each pass queues a single
  // record and runs a new dialog, so no record is left for the next pass.
  for (const char* how : {"control 2 click\n", "control 0 key ESC\n", "control 0 close\n"}) {
    Seen seen;
    ASSERT_EQ(ScriptAppend(how), 0);
    EXPECT_EQ(DialogRun(hwnd, Sample(), Recording(&seen)), IDCANCEL) << how;
  }
  // A dialog that keeps itself open on Esc (as a progress dialog does).
  int cancels = 0;
  DialogHandlers h;
  h.command = [&](Hwnd dlg, int id, int) {
    // Esc makes the count 1 and the returned true keeps the dialog open. The click on Cancel makes
    // it 2 and ends the dialog with 5, a result the default handling of Cancel would not give.
    if (id == IDCANCEL && ++cancels == 2) DialogEnd(dlg, 5);
    return id == IDCANCEL;
  };
  ASSERT_EQ(ScriptAppend("control 0 key ESC\ncontrol 2 click\n"), 0);
  EXPECT_EQ(DialogRun(hwnd, Sample(), h), 5);
}

TEST_F(TemplateDialog, ModelessDialogTakesItsRecordsWhenPumpedAndAwaitsTexts) {
  int clicks = 0;
  DialogHandlers h;
  h.command = [&](Hwnd, int id, int) {
    clicks += id == IDCANCEL;
    // True keeps the dialog open after the click on Cancel, since the screenshot and the checks
    // below still need it.
    return true;
  };
  const std::string shot = ::testing::TempDir() + "template_dialog_shot.png";
  // A picture left by an earlier run would let the check pass without a new shot. The result is
  // ignored because the file usually does not exist.
  std::remove(shot.c_str());
  // The await record holds back those behind it until control 10 shows "second". Then the click
  // and the shot follow, and the box record stays queued for MessageBoxShow.
  ASSERT_EQ(ScriptAppend("await 10 second\ncontrol 2 click\nshot " + shot + "\nbox OK\n"), 0);
  // Unlike DialogRun, this returns at once with a handle, and the script advances when messages
  // are pumped.
  const Hwnd d = DialogCreate(0, Sample(), h);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(DialogTopGet(), d);
  DialogItemTextSet(d, 10, "first");
  DialogMessagesPump();
  EXPECT_EQ(clicks, 0);  // held until the text shows
  DialogItemTextSet(d, 10, "second");
  DialogMessagesPump();
  EXPECT_EQ(clicks, 1);
  // An image that fails to load has width 0, so this one check covers both the file's existence
  // and its size.
  QImage saved(QString::fromStdString(shot));
  EXPECT_EQ(saved.width(), 320);
  // The box answer is not the dialog's: it stays for the box.
  EXPECT_EQ(MessageBoxShow(d, "text", "title", MB_OK), IDOK);
  // The call returns the previous position. The first gives 0, and the second gives 100 although
  // 150 was set, so positions are limited to 100.
  EXPECT_EQ(DialogProgressPosSet(d, 21, 150), 0);
  EXPECT_EQ(DialogProgressPosSet(d, 21, 40), 100);
  WindowDestroy(d);
  EXPECT_EQ(DialogTopGet(), 0u);
}

TEST_F(TemplateDialog, PictureTakesABitmapAndRadioChecksClear) {
  DialogHandlers h;
  Rect picture;
  bool cleared = false;
  h.init = [&](Hwnd d) {
    const Hgdi bitmap = BitmapCreate(40, 30);
    EXPECT_EQ(DialogPictureSet(d, 22, bitmap), 0);
    ObjectDelete(bitmap);
    // The bitmap is 40 by 30 and the control 60 by 40. Reading back the template's rectangle shows
    // that setting a picture does not resize the control.
    picture = DialogItemRect(d, 22);
    DialogItemCheck(d, 11, true);
    // Clearing 11 must not pass the check on to 12: a group may be left with nothing checked.
    DialogItemCheck(d, 11, false);
    cleared = !DialogItemChecked(d, 11) && !DialogItemChecked(d, 12);
  };
  ASSERT_EQ(ScriptAppend("control 1 click\n"), 0);
  EXPECT_EQ(DialogRun(hwnd, Sample(), h), IDOK);
  EXPECT_EQ(picture, (Rect{170, 10, 230, 50}));
  EXPECT_TRUE(cleared);
}

TEST_F(TemplateDialog, ClicksAtPositionsCheckBoxesAndDisabledControls) {
  DialogTemplate t = Sample();
  t.controls.push_back({30, ControlKind::CheckBox, "Fill", Rect{10, 140, 100, 160}});
  std::vector<std::tuple<DialogMouse, int, int, bool>> mice;
  std::vector<std::pair<int, int>> commands;
  // disabledSeen starts as true so that the test fails if init never runs.
  bool checked = false, disabledSeen = true;
  DialogHandlers h;
  h.init = [&](Hwnd d) {
    DialogItemEnable(d, 12, false);
    disabledSeen = DialogItemEnabled(d, 12);
  };
  h.mouse = [&](Hwnd, DialogMouse action, int x, int y) {
    // Shift is asked for inside the handler, so the value belongs to this very event.
    mice.emplace_back(action, x, y, DialogMouseShift());
  };
  h.command = [&](Hwnd d, int id, int code) {
    commands.emplace_back(id, code);
    // The box has already changed when its click is notified, so this reads the new state.
    if (id == 30) checked = DialogItemChecked(d, 30);
    return false;
  };
  // A click on the picture (which takes none) reaches the dialog at dialog
  // pixels, press and release; so does a drag over it, with Shift as held;
  // a click on a button presses it and does not.
  ASSERT_EQ(ScriptAppend("control 12 read\n"
                         "control 22 point 5 7\n"
                         "control 0 dblclick 250 120\n"
                         "control 22 press 1 1\n"
                         "control 22 move 4 4 shift\n"
                         "control 22 release 6 6\n"
                         "control 30 click\n"
                         "control 2 point 3 3\n"),
            0);
  EXPECT_EQ(DialogRun(hwnd, t, h), IDCANCEL);
  EXPECT_FALSE(disabledSeen);
  // A disabled control can still be read.
  bool read = false;
  for (const ScriptLogEntry& e : ScriptLogTake())
    read |= e.kind == "control" && e.title == "12" && e.text == "B [unchecked]" &&
            e.answer == "disabled";
  EXPECT_TRUE(read);
  // Positions on control 22 are moved by its corner (170, 10): point 5 7 arrives as (175, 17) and
  // move 4 4 as (174, 14). Positions on control 0 arrive unchanged. A double click arrives as
  // down, up, double, up.
  const std::vector<std::tuple<DialogMouse, int, int, bool>> expected = {
      {DialogMouse::LeftDown, 175, 17, false},    {DialogMouse::LeftUp, 175, 17, false},
      {DialogMouse::LeftDown, 250, 120, false},   {DialogMouse::LeftUp, 250, 120, false},
      {DialogMouse::LeftDouble, 250, 120, false}, {DialogMouse::LeftUp, 250, 120, false},
      {DialogMouse::LeftDown, 171, 11, false},    {DialogMouse::Move, 174, 14, true},
      {DialogMouse::LeftUp, 176, 16, false},
  };
  EXPECT_EQ(mice, expected);
  EXPECT_TRUE(checked);
  const std::vector<std::pair<int, int>> pressed = {{30, BN_CLICKED}, {IDCANCEL, BN_CLICKED}};
  EXPECT_EQ(commands, pressed);
}

TEST_F(TemplateDialog, ListsAndDropDownsAreFilledChosenAndNotifiedOnlyForTheUser) {
  DialogTemplate t = Sample();
  t.controls.push_back({30, ControlKind::DropDown, "", Rect{170, 60, 300, 84}});
  t.controls.push_back({31, ControlKind::ListBox, "", Rect{170, 90, 300, 150}});
  std::vector<std::pair<int, int>> commands;
  // The value -2 marks "never set". It differs from -1, which the list calls return for no
  // selection and for a refusal, so a skipped call cannot pass unnoticed.
  int firstShown = -2, emptyChoice = -2, added = -2, refused = -2;
  std::string chosenText, dropText, listText;
  int drop = -2, list = -2;
  DialogHandlers h;
  h.init = [&](Hwnd d) {
    // A drop-down filled with nothing chosen shows no entry; the program's
    // own choices are not notified.
    for (const char* e : {"slot", "circle", "double"}) DialogListAdd(d, 30, e);
    firstShown = DialogListSelection(d, 30);
    DialogListSelect(d, 30, 1);
    // Adding returns the zero-based index of the new entry; the last of the three leaves 2 here.
    for (const char* e : {"LEFT", "CENTER", "RIGHT"}) added = DialogListAdd(d, 31, e);
    emptyChoice = DialogListSelection(d, 31);
    DialogListSelect(d, 31, 2);
    chosenText = DialogItemTextGet(d, 31);
    // Control 10 is an edit, so it takes no entries and the call answers -1.
    refused = DialogListAdd(d, 10, "no list");
  };
  h.command = [&](Hwnd d, int id, int code) {
    commands.emplace_back(id, code);
    if (id == IDOK) {
      drop = DialogListSelection(d, 30);
      list = DialogListSelection(d, 31);
      dropText = DialogItemTextGet(d, 30);
      listText = DialogItemTextGet(d, 31);
    }
    return false;
  };
  ASSERT_EQ(ScriptAppend("control 30 read\n"
                         "control 30 item 2\n"
                         "control 31 item 0\n"
                         "control 31 read\n"
                         "control 1 click\n"),
            0);
  EXPECT_EQ(DialogRun(hwnd, t, h), IDOK);
  EXPECT_EQ(firstShown, -1);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(emptyChoice, -1);
  EXPECT_EQ(chosenText, "RIGHT");
  EXPECT_EQ(refused, -1);
  EXPECT_EQ(drop, 2);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(dropText, "double");
  EXPECT_EQ(listText, "LEFT");
  const std::vector<std::pair<int, int>> expected = {
      {30, CBN_SELCHANGE}, {31, LBN_SELCHANGE}, {IDOK, BN_CLICKED}};
  EXPECT_EQ(commands, expected);
  std::vector<std::string> reads;
  for (const ScriptLogEntry& e : ScriptLogTake())
    if (e.kind == "control") reads.push_back(e.title + " " + e.text + " " + e.answer);
  // The first read comes before "item 2" and so shows the choice made in init; the second follows
  // "item 0". Item and click records must add no log entry of kind "control".
  const std::vector<std::string> logged = {"30 circle [item 1] enabled",
                                           "31 LEFT [item 0] enabled"};
  EXPECT_EQ(reads, logged);
}

class TemplateDeath : public TemplateDialog {
 protected:
  void SetUp() override {
    // In this style the child process runs the test again from its start, so SetUp and the
    // ScriptAppend calls are repeated there before the dialog runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TemplateDialog::SetUp();
  }
};

TEST_F(TemplateDeath, ADialogWithoutControlRecordsEndsTheRun) {
  ASSERT_EQ(ScriptAppend("box OK\n"), 0);
  // The only record queued is for a message box. With nothing to drive it the dialog would stay
  // open, so the run has to end with the out-of-step code instead.
  EXPECT_EXIT(DialogRun(hwnd, Sample(), DialogHandlers{}),
              ::testing::ExitedWithCode(kExitScriptOutOfStep), "waits for control records");
}

TEST_F(TemplateDeath, ADisabledControlRefusesItsRecord) {
  DialogHandlers h;
  h.init = [](Hwnd d) { DialogItemEnable(d, IDOK, false); };
  ASSERT_EQ(ScriptAppend("control 1 click\n"), 0);
  EXPECT_EXIT(DialogRun(hwnd, Sample(), h), ::testing::ExitedWithCode(kExitScriptOutOfStep),
              "control 1 is disabled");
}

TEST_F(TemplateDeath, AControlTheDialogLacksEndsTheRun) {
  ASSERT_EQ(ScriptAppend("control 99 click\n"), 0);
  EXPECT_EXIT(DialogRun(hwnd, Sample(), DialogHandlers{}),
              ::testing::ExitedWithCode(kExitScriptOutOfStep), "no control 99");
}

TEST_F(TemplateDeath, AnEntryTheListLacksEndsTheRun) {
  DialogTemplate t = Sample();
  t.controls.push_back({31, ControlKind::ListBox, "", Rect{170, 90, 300, 150}});
  DialogHandlers h;
  // The single entry has index 0, which makes item 1 the first index past the end.
  h.init = [](Hwnd d) { DialogListAdd(d, 31, "only"); };
  ASSERT_EQ(ScriptAppend("control 31 item 1\n"), 0);
  EXPECT_EXIT(DialogRun(hwnd, t, h), ::testing::ExitedWithCode(kExitScriptOutOfStep),
              "control 31 has no entry 1");
}

// Refusal happens while the text is being parsed, so no window is needed. The cases cover
// identifiers, actions and keys that are not known, and arguments that are missing, negative or
// not numbers.
TEST(TemplateScriptFormat, BadControlRecordsAreRefused) {
  for (const char* bad : {"control x click", "control 5 push", "control 5 slide", "control 5 key Q",
                          "control 5 point 3", "control 5 dblclick -1 4", "control 5 item",
                          "control 5 item -1", "control 5 item x", "await 5", "select"}) {
    std::string error;
    EXPECT_EQ(ScriptAppend(std::string(bad) + "\n", &error), 2) << bad;
  }
  ScriptReset();
}

}  // namespace
}  // namespace platform::ui::testing
