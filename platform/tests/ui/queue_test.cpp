// The message queue and the wait loop: Windows order, coalescing, post and
// send, timers, the nested wait under a box, and the toolkit's input turned
// into messages.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/dialogs.h"

namespace platform::ui::testing {
namespace {

using Queue = UiTest;

// Drives the message queue from its different sources (posts, sends, timers, invalidation, toolkit
// events and window calls) and checks what reaches the window procedure. Messages handled for the
// fixture's window collect in seen, which Kinds filters by type, while a test may set onMessage to
// watch or answer them itself. Posted messages, paints and timers need a pump such as Drain,
// MessagePumpFor or WaitUntil before they show up; sent ones are there as soon as the call
// returns. Tests that look at one step alone therefore clear seen first.
TEST_F(Queue, PostedCommandComesBeforePaintAndTimer) {
  TimerSet(hwnd, 7, 1);
  WindowInvalidate(hwnd, nullptr);
  // Posted last but expected first: delivery goes by kind, not by the order of these three calls.
  MessagePost(hwnd, WM_COMMAND, 10001, 0);
  MessagePumpFor(30);
  const auto order = Kinds({WM_COMMAND, WM_PAINT, WM_TIMER});
  // At least three, since a 1 ms timer may fire more than once within the 30 ms.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], WM_COMMAND);
  EXPECT_EQ(order[1], WM_PAINT);
  EXPECT_EQ(order[2], WM_TIMER);
  TimerKill(hwnd, 7);
}

TEST_F(Queue, MouseMovesCoalesceButClicksDoNot) {
  QWidget* canvas = Canvas();
  auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(x, y), canvas->mapToGlobal(QPointF(x, y)), b, held,
                  Qt::ShiftModifier);
    QApplication::sendEvent(canvas, &e);
  };
  // Five events become three messages: the first three moves merge into the last of them, (30,
  // 40), and the press separates them from the move that follows.
  send(QEvent::MouseMove, 10, 10, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseMove, 20, 20, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseMove, 30, 40, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, 31, 41, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, 32, 42, Qt::NoButton, Qt::LeftButton);
  Drain();
  std::vector<Msg> mouse;
  for (const Msg& m : seen) {
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONDOWN) mouse.push_back(m);
  }
  ASSERT_EQ(mouse.size(), 3u);
  EXPECT_EQ(mouse[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(LoShort(static_cast<std::uintptr_t>(mouse[0].lParam)), 30);
  EXPECT_EQ(HiShort(static_cast<std::uintptr_t>(mouse[0].lParam)), 40);
  EXPECT_EQ(mouse[1].message, WM_LBUTTONDOWN);
  // The shift flag comes from the modifiers of the mouse event itself; no key event is sent, and
  // KeyIsDown below still reports shift as held.
  EXPECT_EQ(mouse[1].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(mouse[2].message, WM_MOUSEMOVE);
  EXPECT_TRUE(KeyIsDown(VK_SHIFT));
  EXPECT_FALSE(KeyIsDown(VK_CONTROL));
}

TEST_F(Queue, WheelGivesNotchesAndScreenPosition) {
  QWidget* canvas = Canvas();
  const QPointF global = canvas->mapToGlobal(QPointF(15, 25));
  QWheelEvent e(QPointF(15, 25), global, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &e);
  Drain();
  // Without this count the loop below would pass even if no wheel message had arrived.
  ASSERT_EQ(Kinds({WM_MOUSEWHEEL}).size(), 1u);
  for (const Msg& m : seen) {
    if (m.message != WM_MOUSEWHEEL) continue;
    // Two notches of 120, turned towards the user. The high word is 0xFF10, which has to be read
    // as signed to give -240 and not 65296.
    EXPECT_EQ(HiShort(m.wParam), -240);
    // Unlike the button and move messages, the wheel carries screen coordinates, so they are
    // mapped back to the client point (15, 25).
    EXPECT_EQ(LoShort(static_cast<std::uintptr_t>(m.lParam)), static_cast<int>(global.x()));
    const Point client =
        ScreenToClient(hwnd, Point{LoShort(static_cast<std::uintptr_t>(m.lParam)),
                                   HiShort(static_cast<std::uintptr_t>(m.lParam))});
    EXPECT_EQ(client, (Point{15, 25}));
  }
}

// One key press and what it should turn into. A downMessage and vk of 0 mean that no key-down
// message is expected, only characters.
struct KeyCase {
  int key;
  Qt::KeyboardModifiers mods;
  QString text;
  unsigned downMessage;
  int vk;
  std::vector<int> chars;  // WM_CHAR bytes expected after the key
};

TEST_F(Queue, KeysBecomeVirtualKeysAndCharacters) {
  // Characters do not always come from the event's text: Escape has none and still gives 27, and
  // Ctrl+E gives 5, the letter's place in the alphabet. F10 and the kanji key arrive as system
  // keys; function and paging keys give no character.
  const KeyCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", WM_KEYDOWN, 'A', {'a'}},
      {Qt::Key_Return, Qt::NoModifier, "\r", WM_KEYDOWN, VK_RETURN, {13}},
      {Qt::Key_Escape, Qt::NoModifier, "", WM_KEYDOWN, VK_ESCAPE, {27}},
      {Qt::Key_E, Qt::ControlModifier, "", WM_KEYDOWN, 'E', {5}},
      {Qt::Key_F10, Qt::NoModifier, "", WM_SYSKEYDOWN, VK_F10, {}},
      {Qt::Key_F3, Qt::ShiftModifier, "", WM_KEYDOWN, VK_F1 + 2, {}},
      {Qt::Key_Zenkaku_Hankaku, Qt::NoModifier, "", WM_SYSKEYDOWN, VK_KANJI, {}},
      {Qt::Key_Pause, Qt::NoModifier, "", WM_KEYDOWN, VK_PAUSE, {}},
      {Qt::Key_PageDown, Qt::NoModifier, "", WM_KEYDOWN, VK_NEXT, {}},
      // A Japanese character arrives as its two CP932 bytes.
      {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("あ"), 0, 0, {0x82, 0xA0}},
  };
  for (const KeyCase& c : cases) {
    // Each case is judged by its own messages only.
    seen.clear();
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
    QApplication::sendEvent(Canvas(), &e);
    Drain();
    std::vector<int> chars;
    int vk = 0;
    unsigned down = 0;
    for (const Msg& m : seen) {
      if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        down = m.message;
        vk = static_cast<int>(m.wParam);
      }
      if (m.message == WM_CHAR) chars.push_back(static_cast<int>(m.wParam));
    }
    EXPECT_EQ(down, c.downMessage) << c.key;
    EXPECT_EQ(vk, c.vk) << c.key;
    EXPECT_EQ(chars, c.chars) << c.key;
  }
}

TEST_F(Queue, NewWindowGetsCreateThenSize) {
  std::vector<Msg> got;
  // Set before the window is created, because both messages are expected by the time WindowCreate
  // returns, with no pump in between. Returning false only watches and leaves the normal handling
  // in place.
  onMessage = [&](const Msg& m, std::intptr_t*) {
    got.push_back(m);
    return false;
  };
  const Hwnd second = WindowCreate("UiTestClass", "second", Rect{0, 0, 300, 200});
  ASSERT_NE(second, 0u);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_CREATE);
  EXPECT_EQ(got[1].message, WM_SIZE);
  EXPECT_EQ(got[1].lParam, MakeLParam(300, 200));
  EXPECT_FALSE(WindowIsVisible(second));
  // A class name that was never registered gives handle 0.
  EXPECT_EQ(WindowCreate("NoSuchClass", "", Rect{0, 0, 10, 10}), 0u);
  WindowDestroy(second);
}

TEST_F(Queue, SendRunsAtOncePostWaitsForThePump) {
  MessagePost(hwnd, WM_USER + 1, 1, 0);
  // Overtakes the message posted before it: the procedure has run when the call returns, while the
  // post waits for MessagePumpOne.
  EXPECT_EQ(MessageSend(hwnd, WM_USER + 2, 2, 0), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_USER + 2u);
  EXPECT_TRUE(MessagePumpOne());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].message, WM_USER + 1u);
  EXPECT_EQ(MessagePost(9999, WM_USER, 0, 0), 1) << "posting to a window that does not exist";
}

TEST_F(Queue, PeekWithoutRemoveLeavesTheMessage) {
  MessagePost(hwnd, WM_USER + 3, 0, 0);
  Msg m;
  ASSERT_TRUE(MessagePeek(&m, false));
  EXPECT_EQ(m.message, WM_USER + 3u);
  ASSERT_TRUE(MessagePeek(&m, true));
  EXPECT_EQ(m.message, WM_USER + 3u);
  // The removing peek took the only message, so the queue is empty now.
  EXPECT_FALSE(MessagePeek(&m, true));
}

TEST_F(Queue, QuitEndsGetAndIsLeftForTheOwnerByPumps) {
  QuitPost(5);
  // A nested pump that swallowed the quit would leave the outer loop running, so it stays queued
  // until MessageGet takes it, returning 0 with the exit code in wParam.
  EXPECT_FALSE(MessagePumpOne()) << "a pump does not take the quit";
  Msg m;
  EXPECT_EQ(MessageGet(&m, 100), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
}

TEST_F(Queue, GetTimesOutWhenNothingComes) {
  ScriptAppend("wait 1000");  // the script holds still: nothing to feed
  Msg m;
  const std::uint32_t start = TickCount();
  // A timeout is -1, distinct from the 0 that stands for quit.
  EXPECT_EQ(MessageGet(&m, 60), -1);
  const std::uint32_t took = TickCount() - start;
  // Allows 5 ms less than asked for clock granularity.
  EXPECT_GE(took, 55u);
  EXPECT_LT(took, 1000u);
}

TEST_F(Queue, OneShotTimerFiresOncePeriodicKeepsGoing) {
  // The last argument makes the timer one-shot; both timers have the same 10 ms interval, so only
  // that flag separates them.
  TimerSet(hwnd, 1, 10, true);
  TimerSet(hwnd, 2, 10, false);
  MessagePumpFor(120);
  int once = 0, periodic = 0;
  for (const Msg& m : seen) {
    if (m.message == WM_TIMER && m.wParam == 1) ++once;
    if (m.message == WM_TIMER && m.wParam == 2) ++periodic;
  }
  EXPECT_EQ(once, 1);
  // About twelve ticks would fit into 120 ms; asking for two leaves room for a slow machine.
  EXPECT_GE(periodic, 2);
  EXPECT_EQ(TimerKill(hwnd, 2), 0);
  EXPECT_EQ(TimerKill(hwnd, 1), 1) << "a one-shot timer is gone after it fired";
}

TEST_F(Queue, TimersRunUnderAnOpenMessageBox) {
  // Has to be queued before the box opens, since MessageBoxShow blocks until the script answers
  // it.
  ScriptAppend("box OK 250");
  TimerSet(hwnd, 3, 20);
  EXPECT_EQ(MessageBoxShow(hwnd, "Saved.", "Quelmar", MB_OK), IDOK);
  int ticks = 0;
  for (const Msg& m : seen) ticks += (m.message == WM_TIMER && m.wParam == 3) ? 1 : 0;
  EXPECT_GE(ticks, 2) << "the box's own wait must dispatch the program's timers";
  TimerKill(hwnd, 3);
}

TEST_F(Queue, WaitUntilStopsWhenDoneOrTimedOut) {
  int calls = 0;
  TimerSet(hwnd, 4, 5);
  onMessage = [&](const Msg& m, std::intptr_t*) {
    if (m.message == WM_TIMER) ++calls;
    return false;
  };
  // The condition can only come true if the wait itself dispatches timer messages: three ticks at
  // 5 ms, far inside the 2000 ms limit. The second wait can never be met and has to end by its
  // timeout with -1.
  EXPECT_EQ(WaitUntil([&] { return calls >= 3; }, 2000), 0);
  EXPECT_EQ(WaitUntil([] { return false; }, 30), -1);
  TimerKill(hwnd, 4);
}

TEST_F(Queue, CloseBoxAsksTheProcedureAndDestroyDropsMessages) {
  onMessage = [](const Msg& m, std::intptr_t* r) {
    if (m.message == WM_CLOSE) {
      *r = 0;  // keep the window
      // True marks the message as handled, so the default closing is skipped and the window
      // survives.
      return true;
    }
    return false;
  };
  // Closes the toolkit's own top-level widget, so the request starts outside the queue and has to
  // be turned into WM_CLOSE.
  detail::WindowFind(hwnd)->top->close();
  Drain();
  EXPECT_EQ(Kinds({WM_CLOSE}).size(), 1u);
  EXPECT_TRUE(WindowExists(hwnd));
  // Leaves one message and one running timer pending, so that the destroy has something to drop.
  MessagePost(hwnd, WM_USER + 9, 0, 0);
  TimerSet(hwnd, 5, 1);
  EXPECT_EQ(WindowDestroy(hwnd), 0);
  // WM_DESTROY is already recorded although nothing has been pumped since. It is cleared from seen
  // next, so anything found after that is a leftover.
  EXPECT_EQ(Kinds({WM_DESTROY}).size(), 1u);
  seen.clear();
  MessagePumpFor(20);
  EXPECT_TRUE(seen.empty()) << "messages and timers of a destroyed window are dropped";
}

TEST_F(Queue, MinimisedWindowHasNoClientAreaAndGetsNoPaint) {
  WindowShow(hwnd, SW_SHOWMINIMIZED);
  EXPECT_TRUE(WindowIsMinimised(hwnd));
  EXPECT_EQ(WindowClientRect(hwnd), Rect{});
  seen.clear();
  // Invalidating while minimised produces no paint; exactly one comes after the window is
  // restored.
  WindowInvalidate(hwnd, nullptr);
  Drain();
  EXPECT_TRUE(Kinds({WM_PAINT}).empty());
  WindowShow(hwnd, SW_SHOWNORMAL);
  EXPECT_FALSE(WindowIsMinimised(hwnd));
  Drain();
  EXPECT_EQ(Kinds({WM_PAINT}).size(), 1u);
}

TEST_F(Queue, ClientSizeAndScreenMapping) {
  const Rect c = WindowClientRect(hwnd);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.Width(), 640);
  EXPECT_EQ(c.Height(), 480);
  const Point s = ClientToScreen(hwnd, Point{5, 6});
  EXPECT_EQ(ScreenToClient(hwnd, s), (Point{5, 6}));
  seen.clear();
  // The rectangle spans 400 by 300 and the client area ends up that size.
  WindowMove(hwnd, Rect{10, 10, 410, 310});
  Drain();
  const Rect moved = WindowClientRect(hwnd);
  EXPECT_EQ(moved.Width(), 400);
  EXPECT_EQ(moved.Height(), 300);
  bool sized = false;
  for (const Msg& m : seen) {
    // Assigned, not accumulated: if several size messages arrive, the last one decides. The
    // maximise check below works the same way.
    if (m.message == WM_SIZE) sized = LoWord(static_cast<std::uintptr_t>(m.lParam)) == 400;
  }
  EXPECT_TRUE(sized);
  // Full screen: the frame takes the whole screen.
  seen.clear();
  WindowShow(hwnd, SW_SHOWMAXIMIZED);
  Drain();
  EXPECT_EQ(WindowFrameRect(hwnd).Width(), ScreenSize().cx);
  bool maximised = false;
  for (const Msg& m : seen) {
    if (m.message == WM_SIZE) maximised = m.wParam == SIZE_MAXIMIZED;
  }
  EXPECT_TRUE(maximised);
}

TEST_F(Queue, CaretAndCursorState) {
  // Without a caret there is nothing to move and the call returns 1; after CaretCreate the same
  // call returns 0.
  EXPECT_EQ(CaretPosSet(1, 1), 1) << "no caret yet";
  EXPECT_EQ(CaretCreate(hwnd, 2, 16), 0);
  EXPECT_EQ(CaretPosSet(30, 40), 0);
  EXPECT_EQ(CaretShow(hwnd), 0);
  EXPECT_EQ(CaretPosGet(), (Point{30, 40}));
  EXPECT_EQ(CaretDestroy(), 0);
  // Arrow comes last, so the window is left with the ordinary pointer.
  for (CursorShape s : {CursorShape::Custom1003, CursorShape::Custom1004, CursorShape::Custom1006,
                        CursorShape::Custom1007, CursorShape::Arrow}) {
    CursorSet(hwnd, s);
    EXPECT_EQ(CursorGet(hwnd), s);
  }
  CursorPosSet(Point{123, 45});
  EXPECT_EQ(CursorPosGet(), (Point{123, 45}));
}

}  // namespace
}  // namespace platform::ui::testing
