// The controls of the windows beside the drawing: a tool window owned by the
// main window, the multi-line text field (keys through its procedure, the
// update notice, undo, lines and positions), list boxes, buttons and the
// clipboard's text.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/template_dialog.h"

namespace platform::ui::testing {
namespace {

// Controls are children of the fixture's window, whose received messages collect in seen. The
// tests act on a control and then compare what reached the parent, telling the program's own
// changes, which stay silent, from the user's, which are notified.
class SideControls : public UiTest {
 protected:
  // Sends the key straight to the control's widget, so it needs no focus. Drain then lets posted
  // messages arrive before the caller looks. No key release is sent.
  void Press(Hwnd control, int key, const QString& text) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(detail::WindowFind(control)->canvas.data(), &e);
    Drain();
  }
  // The WM_COMMAND notices the test window got: (id, notice).
  std::vector<std::pair<int, int>> Notices() {
    // The low word is the control's id and the high word the notice. Reading empties seen
    // entirely, other kinds of message included, so look for those before calling this. Each call
    // reports only what came since the last one.
    std::vector<std::pair<int, int>> out;
    for (const Msg& m : seen) {
      if (m.message == WM_COMMAND) out.emplace_back(LoWord(m.wParam), HiWord(m.wParam));
    }
    seen.clear();
    return out;
  }
};

TEST_F(SideControls, ToolWindowIsOwnedByTheMainWindowAndGetsItsMessages) {
  // Window classes outlast a single test, so a repeated run in the same process must not register
  // this one again. The counter is static too, which lets the procedure reach it without a
  // capture, and is compared with its earlier value, not with zero.
  static bool registered = false;
  static int creates = 0;
  if (!registered) {
    registered = WindowClassRegister("SideTestClass",
                                     [](Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
                                       if (m == WM_CREATE) ++creates;
                                       // Swallowing the close keeps the default procedure from
                                       // destroying the window.
                                       if (m == WM_CLOSE) return std::intptr_t{0};
                                       return WindowProcDefault(h, m, w, l);
                                     }) == 1;
  }
  const int before = creates;
  const Hwnd tool = ToolWindowCreate(hwnd, "SideTestClass", "tool", Rect{10, 20, 210, 170});
  ASSERT_NE(tool, 0u);
  EXPECT_EQ(creates, before + 1);
  QWidget* top = detail::WindowFind(tool)->top.data();
  // Ownership shows up as the Qt parent of the top-level widget, not of the canvas inside it.
  EXPECT_EQ(top->parentWidget(), detail::WindowFind(hwnd)->top.data());
  EXPECT_TRUE(top->windowFlags() & Qt::Tool);
  EXPECT_EQ(ToolWindowCreate(hwnd, "NoSuchClass", "x", Rect{0, 0, 10, 10}), 0u);
  EXPECT_EQ(WindowDestroy(tool), 0);
}

TEST_F(SideControls, TextFieldTypesThroughItsProcedureAndNotifiesEachChange) {
  const Hwnd field = TextFieldCreate(hwnd, 1012, Rect{0, 0, 300, 200});
  ASSERT_NE(field, 0u);
  WindowShow(field, SW_SHOW);
  EXPECT_EQ(TextFieldTextSet(field, "p1=0,0\r\np2=1,2"), 0);
  EXPECT_TRUE(Notices().empty());  // the program's own text is not notified
  EXPECT_EQ(TextFieldLineCount(field), 2);
  EXPECT_EQ(TextFieldLineGet(field, 1), "p2=1,2");
  EXPECT_EQ(TextFieldLineStart(field, 1), 7);
  EXPECT_EQ(TextFieldLineFromPos(field, 8), 1);
  EXPECT_EQ(TextFieldTextGet(field), "p1=0,0\r\np2=1,2");

  // A subclass takes the Enter key; the rest is typed by the field.
  WndProc previous = WindowProcReplace(field, nullptr);
  WindowProcReplace(field, [previous](Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
    if (m == WM_CHAR && w == 13) return std::intptr_t{0};
    return previous(h, m, w, l);
  });
  // Position 6 is the end of the first line, just before the break, so the typed letter is added
  // there.
  TextFieldSelectionSet(field, 6, 6);
  Press(field, Qt::Key_X, "x");
  Press(field, Qt::Key_Return, "\r");
  EXPECT_EQ(TextFieldLineGet(field, 0), "p1=0,0x");
  EXPECT_EQ(TextFieldLineCount(field), 2);
  // Two keys but one notice: the Enter was swallowed before the field saw it, so it changed
  // nothing.
  EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{1012, kNoticeTextUpdate}}));

  // Undo takes the last change back without a notice.
  EXPECT_EQ(TextFieldUndo(field), 0);
  EXPECT_EQ(TextFieldLineGet(field, 0), "p1=0,0");
  EXPECT_TRUE(Notices().empty());

  // Replacing the selection, line breaks given as CR LF, and Delete.
  TextFieldSelectionSet(field, 0, 2);
  // The two selected characters give way to "p9" and a break. That is three positions, so the
  // caret ends at 3, the start of the new second line.
  TextFieldReplace(field, "p9\r\n");
  EXPECT_EQ(TextFieldTextGet(field), "p9\r\n=0,0\r\np2=1,2");
  int s = -1, e = -1;
  TextFieldSelectionGet(field, &s, &e);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(e, 3);
  // A position of -1 asks for the line that holds the caret.
  EXPECT_EQ(TextFieldLineFromPos(field, -1), 1);
  TextFieldSelectionSet(field, 2, 2);
  // The caret stands right before the break, and one delete removes the break whole, never half of
  // a CR LF pair.
  TextFieldDeleteNext(field);
  EXPECT_EQ(TextFieldTextGet(field), "p9=0,0\r\np2=1,2");
  // One notice for the replacement and one for the delete. Moving the selection gives none.
  EXPECT_EQ(Notices().size(), 2u);

  // Cut and paste through the clipboard.
  TextFieldSelectionSet(field, 0, 2);
  TextFieldCut(field);
  EXPECT_EQ(ClipboardTextGet(), "p9");
  // The start is already the end of the text, so this only moves the caret there and selects
  // nothing. The paste then appends to the last line.
  TextFieldSelectionSet(field, TextFieldLength(field), -1);
  TextFieldPaste(field);
  EXPECT_EQ(TextFieldLineGet(field, 1), "p2=1,2p9");
  ClipboardTextPut("a\r\nb");
  // The clipboard hands text back with bare line feeds, whatever breaks were put in.
  EXPECT_EQ(ClipboardTextGet(), "a\nb");
}

TEST_F(SideControls, ListBoxRowsSelectionAndNotices) {
  const Hwnd list = ListBoxCreate(hwnd, 1016, Rect{0, 0, 200, 100});
  ASSERT_NE(list, 0u);
  WindowShow(list, SW_SHOW);
  // Adding and inserting return the row's index from 0. The insert at 1 pushes "0003" down to row
  // 2.
  EXPECT_EQ(ListBoxAdd(list, "0001"), 0);
  EXPECT_EQ(ListBoxAdd(list, "0003"), 1);
  EXPECT_EQ(ListBoxInsert(list, 1, "0002"), 1);
  EXPECT_EQ(ListBoxCount(list), 3);
  std::string text;
  ASSERT_TRUE(ListBoxTextGet(list, 2, &text));
  EXPECT_EQ(text, "0003");
  // With three rows, 3 is the first index past the end. It is refused, as is the far larger gap in
  // the delete below.
  EXPECT_FALSE(ListBoxTextGet(list, 3, &text));
  EXPECT_EQ(ListBoxSelected(list), -1);
  ListBoxSelect(list, 1);
  EXPECT_EQ(ListBoxSelected(list), 1);
  EXPECT_TRUE(Notices().empty());  // the program's selection is not notified
  // Unlike ListBoxSelect, this stands for the user's click, so the parent is told.
  ListBoxClick(list, 2);
  EXPECT_EQ(ListBoxSelected(list), 2);
  EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{1016, kNoticeSelChange}}));
  EXPECT_EQ(ListBoxDelete(list, 0), 0);
  EXPECT_EQ(ListBoxCount(list), 2);
  EXPECT_EQ(ListBoxDelete(list, 5), 1);
  ListBoxReset(list);
  EXPECT_EQ(ListBoxCount(list), 0);

  // A right click asks the parent for a popup menu; F3 reaches the list's procedure.
  // The record of what the list saw outlives the test: the fixture
  // destroys the list after this body's locals are gone.
  auto listSaw = std::make_shared<std::vector<unsigned>>();
  WndProc previous = WindowProcReplace(list, nullptr);
  WindowProcReplace(list,
                    [previous, listSaw](Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
                      listSaw->push_back(m);
                      return previous(h, m, w, l);
                    });
  // In a Qt scroll area the viewport receives the mouse events, so the click must go there and not
  // to the list widget itself.
  QWidget* viewport =
      static_cast<QAbstractScrollArea*>(detail::WindowFind(list)->canvas.data())->viewport();
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &right);
  Press(list, Qt::Key_F3, "");
  bool contextSeen = false;
  // The message names the list by its handle in wParam, so the parent can tell which control was
  // clicked.
  for (const Msg& m : seen) contextSeen |= m.message == WM_CONTEXTMENU && m.wParam == list;
  EXPECT_TRUE(contextSeen);
  EXPECT_NE(std::find(listSaw->begin(), listSaw->end(), WM_KEYDOWN), listSaw->end());
}

TEST_F(SideControls, ButtonsClickAndCheck) {
  const Hwnd check = ButtonCreate(hwnd, 1015, ButtonKind::Check, "TITLE", Rect{0, 0, 80, 20});
  const Hwnd radio1 = ButtonCreate(hwnd, 1017, ButtonKind::Radio, "A", Rect{0, 20, 80, 20});
  const Hwnd radio2 = ButtonCreate(hwnd, 1018, ButtonKind::Radio, "B", Rect{0, 40, 80, 20});
  ASSERT_NE(check, 0u);
  // Setting the mark from the program is silent. The click below flips it back off and is the
  // first thing the parent hears of this button.
  ButtonCheckSet(check, true);
  EXPECT_TRUE(ButtonChecked(check));
  EXPECT_TRUE(Notices().empty());
  ButtonClick(check);
  EXPECT_FALSE(ButtonChecked(check));
  ButtonCheckSet(radio1, true);
  // Clicking one radio button clears the other, and only the clicked one sends a notice.
  ButtonClick(radio2);
  EXPECT_FALSE(ButtonChecked(radio1));
  EXPECT_TRUE(ButtonChecked(radio2));
  EXPECT_EQ(Notices(),
            (std::vector<std::pair<int, int>>{{1015, kNoticeClicked}, {1018, kNoticeClicked}}));
  // Font and style sizes differ between machines, so these measures are only required to be
  // positive.
  EXPECT_GT(AverageCharWidth(0), 0);
  EXPECT_GT(ScrollBarWidth(), 0);
  EXPECT_GT(TextWidth(0, "0000"), 0);
}

TEST_F(SideControls, ScriptRecordsReachAControlByItsWindowsClassAndId) {
  const Hwnd list = ListBoxCreate(hwnd, 1016, Rect{0, 0, 200, 100});
  ASSERT_NE(ButtonCreate(hwnd, 1059, ButtonKind::Push, "HOME", Rect{0, 100, 80, 20}), 0u);
  const Hwnd field = TextFieldCreate(hwnd, 1012, Rect{0, 120, 300, 200});
  ASSERT_NE(field, 0u);
  for (const char* row : {"0001", "0002", "0003"}) ListBoxAdd(list, row);
  // The class named is that of the window holding the control, not the control's own. Rows count
  // from 0, so row 2 is "0003".
  EXPECT_EQ(SideControlScriptUse("UiTestClass", 1016, "row", 2), 0);
  EXPECT_EQ(ListBoxSelected(list), 2);
  EXPECT_EQ(SideControlScriptUse("UiTestClass", 1059, "click", 0), 0);
  // Scripted actions stand for the user's, so they notify the parent just as real clicks do.
  EXPECT_EQ(Notices(),
            (std::vector<std::pair<int, int>>{{1016, kNoticeSelChange}, {1059, kNoticeClicked}}));
  EXPECT_EQ(SideControlScriptUse("UiTestClass", 1012, "click", 0), 0);
  EXPECT_EQ(FocusGet(), field);  // the script's characters go to it now
  const struct {
    const char* windowClass;
    int id;
    const char* action;
    int row;
  } refused[] = {
      {"OtherClass", 1016, "row", 0},     // ids repeat across windows: the class decides
      {"UiTestClass", 1099, "click", 0},  // no such control
      {"UiTestClass", 1016, "row", 3},    // beyond the rows
      {"UiTestClass", 1059, "row", 0},    // a button has no rows
      {"UiTestClass", 1016, "jump", 0},
  };
  for (const auto& r : refused)
    EXPECT_EQ(SideControlScriptUse(r.windowClass, r.id, r.action, r.row), 1)
        << r.windowClass << " " << r.id << " " << r.action;
  // None of the refused records may have moved the selection.
  EXPECT_EQ(ListBoxSelected(list), 2);
}

TEST_F(SideControls, OwnerDrawnButtonsAreDrawnByTheParentAndScrollBarsWaitForIt) {
  std::vector<int> drawn;
  onMessage = [&](const Msg& m, std::intptr_t* result) {
    // Returning false leaves a message to the fixture's usual handling, so only the drawing
    // request is taken over here.
    if (m.message != WM_DRAWITEM) return false;
    drawn.push_back(static_cast<int>(m.wParam));
    // The message carries the DC itself in lParam, not a pointer to a structure as on Windows.
    const Hdc dc = static_cast<Hdc>(m.lParam);
    const Hgdi brush = BrushCreate(Rgb(255, 0, 0));
    const Hgdi old = ObjectSelect(dc, brush);
    FillRect(dc, Rect{0, 0, 10, 10}, brush);
    // The old brush must be back in the DC before the new one is deleted, since a selected object
    // must not be deleted.
    ObjectSelect(dc, old);
    ObjectDelete(brush);
    *result = 1;
    return true;
  };
  const Hwnd button = ButtonCreate(hwnd, 1020, ButtonKind::OwnerDraw, "", Rect{0, 0, 20, 20});
  ASSERT_NE(button, 0u);
  WindowShow(button, SW_SHOW);
  QWidget* w = detail::WindowFind(button)->canvas.data();
  // Grabbing paints the widget on the spot, so the parent's drawing is done when this returns. The
  // pixel checked below lies inside the 10 by 10 square it fills.
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(drawn, std::vector<int>{1020});
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(255, 0, 0));
  ButtonClick(button);
  ButtonRightClick(button);
  bool context = false;
  // This has to read seen before Notices empties it. The right click shows up here alone and adds
  // no clicked notice.
  for (const Msg& m : seen) context |= m.message == WM_CONTEXTMENU && m.wParam == button;
  EXPECT_TRUE(context);
  EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{1020, kNoticeClicked}}));

  const Hwnd bar = ScrollBarCreate(hwnd, 1019, Rect{30, 0, 46, 100});
  ScrollBarRangeSet(bar, 0, 64);
  ScrollBarPosSet(bar, 0);
  WindowShow(bar, SW_SHOW);
  auto* qbar = static_cast<QScrollBar*>(detail::WindowFind(bar)->canvas.data());
  // The count below must cover the scroll step alone, so anything left from creating and showing
  // the bar is dropped.
  seen.clear();
  // Acts like a user's click on the arrow. The parent gets the request, and the bar stays at 0
  // until the program sets a position.
  qbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(ScrollBarPosGet(bar), 0);  // the program moves it, not the bar
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_VSCROLL);
  EXPECT_EQ(LoWord(seen[0].wParam), SB_LINERIGHT);
  ScrollBarPosSet(bar, 32);
  EXPECT_EQ(ScrollBarPosGet(bar), 32);
}

}  // namespace
}  // namespace platform::ui::testing
