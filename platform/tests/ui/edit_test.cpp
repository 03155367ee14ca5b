// The entry-box edit child: keys pass through its window procedure (so a
// subclass can swallow them), typing of CP932 characters, caret offsets in
// bytes, and the input method switch.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/encoding.h"
#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/edit.h"

namespace platform::ui::testing {
namespace {

// Expected texts are built as CP932 bytes because that is the form EditTextGet returns; a kanji
// such as 型 takes two bytes there.
std::string Sjis(const char* utf8) {
  std::string out;
  platform::Utf8ToCp932(utf8, &out);
  return out;
}

class Edit : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    edit = EditCreate(hwnd, Rect{0, 0, 100, 20});
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // null handle.
    ASSERT_NE(edit, 0u);
    EXPECT_EQ(WindowFirstChild(hwnd), edit);
    EXPECT_EQ(WindowParentGet(edit), hwnd);
    WindowShow(edit, SW_SHOW);
    FocusSet(edit);
  }
  // Types through the toolkit, as a person would.
  void Press(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    // sendEvent hands the key straight to the edit's canvas and returns once it is handled, so the
    // press does not depend on which window the desktop has made active.
    QApplication::sendEvent(detail::WindowFind(edit)->canvas.data(), &e);
    Drain();
  }
  Hwnd edit = 0;
};

TEST_F(Edit, SubclassSeesKeysFirstAndTheEditTypesTheRest) {
  std::vector<unsigned> subclassSaw;
  // Installing null first is how the old procedure is fetched: the lambda below must already hold
  // it when it is installed, since it forwards to it.
  WndProc previous = WindowProcReplace(edit, nullptr);
  ASSERT_TRUE(previous);
  WindowProcReplace(edit,
                    [&](Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
                      subclassSaw.push_back(m);
                      if (m == WM_CHAR && w == ' ') {  // a space cannot be typed: it ends the entry
                        MessagePost(hwnd, WM_COMMAND, 13, 0);
                        return 0;
                      }
                      return previous(h, m, w, l);
                    });
  Press(Qt::Key_A, "a");
  Press(Qt::Key_B, "b");
  Press(Qt::Key_unknown, QString::fromUtf8("型"));
  // After a, b and 型 the caret stands at the end; Left steps back over 型, so the c lands before it
  // and the text reads "abc型".
  Press(Qt::Key_Left, "");
  Press(Qt::Key_C, "c");
  EXPECT_EQ(EditTextGet(edit), "abc" + Sjis("型"));
  Press(Qt::Key_Space, " ");
  ASSERT_FALSE(subclassSaw.empty());
  // The key-down message reaches the subclass before any WM_CHAR made from the same press.
  EXPECT_EQ(subclassSaw.front(), WM_KEYDOWN);
  EXPECT_EQ(Kinds({WM_COMMAND}).size(), 1u) << "the subclass took the space";
  EXPECT_EQ(EditTextGet(edit).find(' '), std::string::npos);
  WindowProcReplace(edit, previous);  // the subclass's captures end with this test
}

TEST_F(Edit, TypedCharactersAndCaretInBytes) {
  Press(Qt::Key_A, "a");
  Press(Qt::Key_B, "b");
  Press(Qt::Key_unknown, QString::fromUtf8("型"));
  EXPECT_EQ(EditTextGet(edit), "ab" + Sjis("型"));
  // One byte each for a and b plus two for 型 makes 4.
  EXPECT_EQ(EditCaretGet(edit), 4);
  Press(Qt::Key_Left, "");
  // Left crosses the whole double-byte character, from 4 to 2, and does not stop at 3 between its
  // bytes.
  EXPECT_EQ(EditCaretGet(edit), 2);
  Press(Qt::Key_C, "c");
  EXPECT_EQ(EditTextGet(edit), "abc" + Sjis("型"));
  Press(Qt::Key_Backspace, "\b");
  EXPECT_EQ(EditTextGet(edit), "ab" + Sjis("型"));
  Press(Qt::Key_Return, "\r");
  EXPECT_EQ(EditTextGet(edit), "ab" + Sjis("型")) << "Enter is not typed";
  // The range 2 to 4 covers exactly the two bytes of 型, and the caret is then reported at the
  // start of the selection.
  EXPECT_EQ(EditSelectionSet(edit, 2, 4), 0);
  EXPECT_EQ(EditCaretGet(edit), 2);
  EXPECT_EQ(EditTextSet(edit, Sjis("袖丈")), 0);
  EXPECT_EQ(EditTextGet(edit), Sjis("袖丈"));
}

TEST_F(Edit, ScriptedCharactersGoToTheFocusedEdit) {
  // The four characters arrive first, then BACK removes the 5, which leaves "12.".
  ScriptAppend("chars 12.5\nkey BACK");
  Msg m;
  while (MessageGet(&m, 100) == 1) MessageDispatch(m);
  EXPECT_EQ(EditTextGet(edit), "12.");
}

TEST_F(Edit, InputMethodOpensAndCloses) {
  EXPECT_FALSE(EditImeOpenGet(edit));
  EXPECT_EQ(EditImeOpenSet(edit, true), 0);
  EXPECT_TRUE(EditImeOpenGet(edit));
  EXPECT_EQ(EditImeOpenSet(edit, false), 0);
  EXPECT_FALSE(EditImeOpenGet(edit));
  // Closing must also clear the attribute on the Qt widget, because Qt goes by it when deciding
  // whether the widget gets input method events.
  EXPECT_FALSE(detail::WindowFind(edit)->canvas->testAttribute(Qt::WA_InputMethodEnabled));
  // The parent is a live window, so the 1 comes from its kind and not from a bad handle.
  EXPECT_EQ(EditImeOpenSet(hwnd, true), 1) << "not an edit";
}

TEST_F(Edit, TextIsBoundedAndTheEditDiesWithItsParent) {
  // A text 500 characters over the limit is cut to the limit, not refused.
  EditTextSet(edit, std::string(kEditCharactersMax + 500, 'x'));
  EXPECT_EQ(EditTextGet(edit).size(), static_cast<size_t>(kEditCharactersMax));
  WindowDestroy(hwnd);
  EXPECT_FALSE(WindowExists(edit));
  // Reading through the handle of a destroyed edit gives an empty text.
  EXPECT_EQ(EditTextGet(edit), "");
}

}  // namespace
}  // namespace platform::ui::testing
