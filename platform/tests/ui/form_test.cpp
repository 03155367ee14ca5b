// Forms of named controls: the table's actions (what a click, a choice or a
// typed key does to it), and the runner that shows the table, takes scripted
// records by control name, logs controls, and hands what a person does in a
// widget (typed keys through the filter, the input method's committed text)
// back to the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "ui_fixture.h"

namespace platform::ui::testing {
namespace {

using FormTest = UiTest;

// A form with one of each kind the actions treat differently; the handler
// records the events it gets.
struct Sample {
  Form form;
  std::vector<std::string> events;

  Sample() {
    form.name = "fmSample";
    form.caption = "Sample";
    form.clientWidth = 400;
    form.clientHeight = 300;
    auto add = [this](const std::string& name, FormControlKind kind, const std::string& parent,
                      Rect rect, const std::string& text = "") -> FormControl& {
      FormControl c;
      c.name = name;
      c.kind = kind;
      c.parent = parent;
      c.rect = rect;
      c.text = text;
      form.controls.push_back(c);
      return form.controls.back();
    };
    add("grp", FormControlKind::GroupBox, "", Rect{4, 4, 200, 100}, "Group");
    add("r1", FormControlKind::RadioButton, "grp", Rect{8, 20, 90, 40}, "One").checked = true;
    add("r2", FormControlKind::RadioButton, "grp", Rect{100, 20, 190, 40}, "Two");
    add("r3", FormControlKind::RadioButton, "", Rect{210, 20, 290, 40}, "Elsewhere").checked = true;
    add("chk", FormControlKind::CheckBox, "grp", Rect{8, 50, 190, 70}, "Check");
    FormControl& e = add("edt", FormControlKind::Edit, "", Rect{4, 110, 200, 134}, "12");
    // Rejects "x", doubles "d" itself, lets the rest in.
    e.keyFilter = [](FormControl& c, char ch) {
      if (ch == 'x') return KeyVerdict::Rejected;
      if (ch != 'd') return KeyVerdict::Pass;
      c.text += "dd";
      c.selStart = static_cast<int>(c.text.size());
      return KeyVerdict::Consumed;
    };
    FormControl& tabs = add("tabs", FormControlKind::TabControl, "", Rect{210, 60, 396, 200});
    tabs.items = {"A", "B"};
    tabs.itemIndex = 0;
    FormControl& grid = add("grid", FormControlKind::StringGrid, "", Rect{4, 140, 200, 240});
    FormGridSize(grid, 2, 3);
    grid.fixedCols = 1;
    FormControl& list = add("list", FormControlKind::CheckList, "tabs", Rect{8, 30, 170, 120});
    list.items = {"p", "q"};
    add("off", FormControlKind::Button, "grp", Rect{8, 74, 90, 96}, "Off").enabled = false;
    FormControl& ok = add("ok", FormControlKind::Button, "", Rect{300, 260, 390, 290}, "OK");
    ok.isDefault = true;
    ok.modalResult = kModalOk;
    form.handler = [this](Form&, const FormEvent& ev) {
      static const char* const kNames[] = {"click", "changing", "change", "up"};
      events.push_back(
          ev.control + " " + kNames[static_cast<int>(ev.kind)] +
          (ev.col >= 0 ? " " + std::to_string(ev.col) + "," + std::to_string(ev.row) : ""));
    };
  }
  FormControl& grp() { return *FormFind(form, "grp"); }
  FormControl& c(const std::string& name) { return *FormFind(form, name); }
};

TEST(FormActions, EachKindChangesItsTableAndRaisesItsEvent) {
  Sample s;
  // Radio buttons are exclusive on their own parent only.
  EXPECT_TRUE(FormClick(s.form, "r2"));
  EXPECT_FALSE(s.c("r1").checked);
  EXPECT_TRUE(s.c("r3").checked);
  EXPECT_TRUE(FormClick(s.form, "r2"));  // already on: no event
  EXPECT_TRUE(FormClick(s.form, "chk"));
  EXPECT_TRUE(s.c("chk").checked);
  // A tab change is announced before and after.
  EXPECT_TRUE(FormItemChoose(s.form, "tabs", 1));
  EXPECT_EQ(s.c("tabs").itemIndex, 1);
  EXPECT_TRUE(FormItemCheck(s.form, "list", 1, true));
  EXPECT_EQ(s.c("list").itemChecks, (std::vector<char>{0, 1}));
  // A click on the fixed column does not move the selected row.
  EXPECT_TRUE(FormCellClick(s.form, "grid", 0, 2));
  EXPECT_EQ(s.c("grid").itemIndex, -1);
  EXPECT_TRUE(FormCellClick(s.form, "grid", 1, 2));
  EXPECT_EQ(s.c("grid").itemIndex, 2);
  const std::vector<std::string> events = {"r2 click",    "chk click",  "tabs changing",
                                           "tabs change", "list click", "grid up 0,2",
                                           "grid up 1,2"};
  EXPECT_EQ(s.events, events);
}

TEST(FormActions, HiddenDisabledOrMissingControlsTakeNothing) {
  Sample s;
  EXPECT_FALSE(FormClick(s.form, "off"));
  s.grp().enabled = false;  // a disabled parent disables what sits on it
  EXPECT_FALSE(FormClick(s.form, "chk"));
  s.c("tabs").visible = false;
  EXPECT_FALSE(FormItemCheck(s.form, "list", 0, true));
  EXPECT_FALSE(FormClick(s.form, "nothing"));
  EXPECT_FALSE(FormItemChoose(s.form, "tabs", 5));
  EXPECT_FALSE(FormCellClick(s.form, "grid", 2, 0));
  EXPECT_TRUE(s.events.empty());
}

TEST_F(FormTest, TypedKeysGoThroughTheFilterInPlaceOfTheSelection) {
  Sample s;
  ASSERT_EQ(ScriptAppend("form edt caret 0 1\n"
                         "form edt chars 9x\n"
                         "form edt read\n"
                         "form edt caret 3\n"
                         "form edt chars d\n"
                         "form edt read\n"
                         "form * key ENTER\n"),
            0);
  EXPECT_EQ(FormRun(hwnd, s.form), kModalOk);
  std::vector<std::string> reads;
  int beeps = 0;
  for (const ScriptLogEntry& e : ScriptLogTake()) {
    if (e.kind == "form" && e.title == "fmSample.edt") reads.push_back(e.text);
    beeps += e.kind == "beep";
  }
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0], "edit text=\"92\" caret=1,0 enabled=1 visible=1");
  EXPECT_EQ(reads[1], "edit text=\"92dd\" caret=4,0 enabled=1 visible=1");
  EXPECT_EQ(beeps, 1);  // the rejected "x"
}

TEST_F(FormTest, ScriptsDriveControlsByNameAndTheLogShowsTheirState) {
  Sample s;
  ASSERT_EQ(ScriptAppend("form r2 click\n"
                         "form tabs item 1\n"
                         "form list check 0 on\n"
                         "form grid cell 1 1\n"
                         "form * read\n"
                         "form * close\n"),
            0);
  EXPECT_EQ(FormRun(hwnd, s.form), kModalCancel);
  std::vector<std::string> lines;
  for (const ScriptLogEntry& e : ScriptLogTake())
    if (e.kind == "form") lines.push_back(e.title + ": " + e.text + " " + e.answer);
  ASSERT_EQ(lines.size(), 2u + s.form.controls.size());
  EXPECT_EQ(lines.front(), "fmSample: open ");
  EXPECT_EQ(lines.back(), "fmSample: closed 2");
  auto line = [&](const std::string& name) {
    for (const std::string& l : lines)
      if (l.rfind("fmSample." + name + ":", 0) == 0) return l;
    return std::string();
  };
  EXPECT_EQ(line("r1"), "fmSample.r1: radio text=\"One\" checked=0 enabled=1 visible=1 ");
  EXPECT_EQ(line("list"),
            "fmSample.list: checklist text=\"\" items=\"p|q\" checks=10 enabled=1 visible=1 ");
  EXPECT_EQ(line("grid"),
            "fmSample.grid: grid text=\"\" row=1 cells=\",|,|,\" enabled=1 visible=1 ");
  EXPECT_EQ(line("off"), "fmSample.off: button text=\"Off\" enabled=0 visible=1 ");
}

TEST_F(FormTest, TheInputMethodsTextAndTypedKeysReachTheTableFromTheWidget) {
  Sample s;
  // While the form waits, a person types "7x" and the input method commits
  // a text into the edit's widget.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* edit = top->findChild<QLineEdit*>("edt");
      if (edit == nullptr || !top->isVisible()) continue;
      edit->setFocus();
      edit->setCursorPosition(2);
      for (const char* key : {"7", "x"}) {
        QKeyEvent press(QEvent::KeyPress, key[0], Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(edit, &press);
      }
      QInputMethodEvent commit;
      commit.setCommitString(QString::fromUtf8("ab"));
      QCoreApplication::sendEvent(edit, &commit);
      return;
    }
  });
  ASSERT_EQ(ScriptAppend("wait 50\nform edt read\nform ok click\n"), 0);
  EXPECT_EQ(FormRun(hwnd, s.form), kModalOk);
  std::string read;
  for (const ScriptLogEntry& e : ScriptLogTake())
    if (e.title == "fmSample.edt") read = e.text;
  EXPECT_EQ(read, "edit text=\"127ab\" caret=5,0 enabled=1 visible=1");
  EXPECT_EQ(s.events, (std::vector<std::string>{"edt change", "edt change", "ok click"}));
}

}  // namespace
}  // namespace platform::ui::testing
