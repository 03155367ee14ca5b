// The program's message queue and the one wait loop.  The toolkit's events
// only feed the queue; the queue hands messages out in Windows order: sent
// messages at once, then posted and input messages in arrival order (mouse
// moves coalesced), then WM_QUIT, then paints, then timers.  Every wait and
// every modal box or dialog waits here, so timers and posted work go on; in
// scripted runs the script is fed from here, only while the program waits.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/qt/ui_state.h"
#include "platform/qt/vector_state.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {
namespace {

using Clock = std::chrono::steady_clock;

struct TimerRec {
  Hwnd hwnd = 0;
  unsigned id = 0;
  unsigned interval = 0;
  bool oneShot = false;
  Clock::time_point due;
};

struct QueueState {
  std::deque<Msg> queue;
  bool quit = false;
  int quitCode = 0;
  std::vector<TimerRec> timers;
  int modalDepth = 0;
  // When the last of our modal dialogs closed (zero: none since).
  std::chrono::steady_clock::time_point modalClosed{};
  QTimer* wake = nullptr;
  bool shift = false, ctrl = false, alt = false;
  int buttons = 0;
  Point cursor;
  Clock::time_point start = Clock::now();
};
QueueState& QS() {
  // Never destroyed: the exit hook's UiShutdown empties it, and it may run
  // after the destructors of statics made later than the hook.
  static QueueState& s = *new QueueState;
  return s;
}

int MsUntil(Clock::time_point t) {
  const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  if (d <= 0) return 0;
  return d > INT_MAX ? INT_MAX : static_cast<int>(d);
}

// Milliseconds until the next timer is due; -1 when there is none.
int NextTimerMs() {
  int best = -1;
  for (const TimerRec& t : QS().timers) {
    const int ms = MsUntil(t.due);
    if (best < 0 || ms < best) best = ms;
  }
  return best;
}

// Gives the toolkit a turn: waitMs 0 handles what is there, a positive value
// sleeps at most that long for an event, -1 sleeps until an event comes.
void PumpToolkit(int waitMs) {
  EnsureApp();
  SurfacesFlushToScreen();
  if (waitMs == 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    QueueState& s = QS();
    if (s.wake == nullptr) {
      s.wake = new QTimer();
      // A coarse timer may fire early and the loop then sleeps for ever.
      s.wake->setTimerType(Qt::PreciseTimer);
      s.wake->setSingleShot(true);
      QObject::connect(s.wake, &QTimer::timeout, [] {});
    }
    if (waitMs > 0) s.wake->start(waitMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    s.wake->stop();
  }
  // Deferred deletes are not flushed by processEvents outside an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The next message by Windows order; removed when `remove`.
bool TakeNext(Msg* out, bool remove) {
  QueueState& s = QS();
  if (!s.queue.empty()) {
    *out = s.queue.front();
    if (remove) s.queue.pop_front();
    return true;
  }
  if (s.quit) {
    *out = Msg{0, WM_QUIT, static_cast<std::uintptr_t>(s.quitCode), 0};
    if (remove) s.quit = false;
    return true;
  }
  Hwnd paintHwnd = 0;
  if (PaintPendingFind(&paintHwnd, remove)) {
    *out = Msg{paintHwnd, WM_PAINT, 0, 0};
    return true;
  }
  const auto now = Clock::now();
  for (size_t i = 0; i < s.timers.size(); ++i) {
    TimerRec& t = s.timers[i];
    if (t.due > now) continue;
    *out = Msg{t.hwnd, WM_TIMER, t.id, 0};
    if (remove) {
      if (t.oneShot) {
        s.timers.erase(s.timers.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        // Missed ticks fold into this one WM_TIMER, as in the window system.
        t.due = now + std::chrono::milliseconds(t.interval);
      }
    }
    return true;
  }
  return false;
}

// Waits until a message is there (true) or the time is up (false).
bool WaitForMessage(int timeoutMs, bool feed) {
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  Msg probe;
  for (;;) {
    PumpToolkit(0);
    if (TakeNext(&probe, false)) return true;
    int waitMs = -1;
    if (timeoutMs >= 0) {
      waitMs = MsUntil(deadline);
      if (waitMs == 0) return false;
    }
    const bool scripted = feed && QS().modalDepth == 0 && ScriptActive();
    bool idle = false;
    if (scripted) {
      int holdMs = 0;
      const bool unlimited = timeoutMs < 0 && !TimersPending();
      switch (ScriptFeed(unlimited, &holdMs)) {
        case FeedResult::Fed: continue;
        case FeedResult::Hold: waitMs = waitMs < 0 ? holdMs : std::min(waitMs, holdMs); break;
        case FeedResult::NoInput: idle = true; break;
      }
    }
    const int timerMs = NextTimerMs();
    if (timerMs >= 0) waitMs = waitMs < 0 ? timerMs : std::min(waitMs, timerMs);
    if (idle && waitMs < 0) waitMs = 100;  // an exhausted script must not sleep for ever
    const auto before = Clock::now();
    PumpToolkit(waitMs == 0 ? 1 : waitMs);
    if (idle) {
      ScriptIdleNote(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before).count()));
    }
  }
}

}  // namespace

void QueueInput(const Msg& msg) {
  QueueState& s = QS();
  if (msg.message == WM_MOUSEMOVE && !s.queue.empty()) {
    Msg& last = s.queue.back();
    if (last.message == WM_MOUSEMOVE && last.hwnd == msg.hwnd) {
      last = msg;  // only the latest position matters
      return;
    }
  }
  s.queue.push_back(msg);
}

ModalScope::ModalScope() { ++QS().modalDepth; }
ModalScope::~ModalScope() {
  if (--QS().modalDepth == 0) QS().modalClosed = std::chrono::steady_clock::now();
}
bool FocusReturnFromModalTake() {
  QueueState& s = QS();
  if (s.modalClosed == std::chrono::steady_clock::time_point{}) return false;
  const bool recent = std::chrono::steady_clock::now() - s.modalClosed < std::chrono::seconds(3);
  s.modalClosed = {};
  return recent;
}
int ModalDepth() { return QS().modalDepth; }

void QueueReset() {
  QueueState& s = QS();
  s.queue.clear();
  s.quit = false;
  s.timers.clear();
  s.modalDepth = 0;
  s.modalClosed = {};
  delete s.wake;
  s.wake = nullptr;
  s.shift = s.ctrl = s.alt = false;
  s.buttons = 0;
}

void QueueWindowGone(Hwnd hwnd) {
  QueueState& s = QS();
  s.queue.erase(
      std::remove_if(s.queue.begin(), s.queue.end(), [&](const Msg& m) { return m.hwnd == hwnd; }),
      s.queue.end());
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [&](const TimerRec& t) { return t.hwnd == hwnd; }),
                 s.timers.end());
}

bool TimersPending() { return !QS().timers.empty(); }

void KeyStateUpdate(bool shift, bool ctrl, bool alt, int buttons) {
  QueueState& s = QS();
  s.shift = shift;
  s.ctrl = ctrl;
  s.alt = alt;
  s.buttons = buttons;
}

void VirtualCursorSet(Point screen) { QS().cursor = screen; }

}  // namespace detail

using namespace detail;

int MessagePost(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (hwnd != 0 && WindowFind(hwnd) == nullptr) return 1;
  QS().queue.push_back(Msg{hwnd, msg, wParam, lParam});
  return 0;
}

std::intptr_t MessageSend(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  return MessageDispatch(Msg{hwnd, msg, wParam, lParam});
}

void QuitPost(int exitCode) {
  QS().quit = true;
  QS().quitCode = exitCode;
}

bool MessagePeek(Msg* out, bool remove) {
  PumpToolkit(0);
  Msg m;
  if (!TakeNext(&m, remove)) return false;
  if (out != nullptr) *out = m;
  return true;
}

int MessageGet(Msg* out, int timeoutMs) {
  if (!WaitForMessage(timeoutMs, true)) return -1;
  Msg m;
  TakeNext(&m, true);
  if (out != nullptr) *out = m;
  return m.message == WM_QUIT ? 0 : 1;
}

std::intptr_t MessageDispatch(const Msg& msg) {
  // Whatever Qt ran since the last message (its own painting of the
  // windows among it) may have left the vector state dirty.
  detail::VectorUppersClear();
  WindowRec* w = WindowFind(msg.hwnd);
  if (w == nullptr) return 0;
  if (msg.message == WM_PAINT) w->paintPending = false;
  WndProc proc = w->proc;  // a copy: the procedure may replace itself
  if (!proc) return WindowProcDefault(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  return proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool MessagePumpOne() {
  Msg m;
  if (!MessagePeek(&m, false) || m.message == WM_QUIT) return false;
  TakeNext(&m, true);
  MessageDispatch(m);
  return true;
}

void MessagePumpFor(int ms) {
  WaitUntil([] { return false; }, ms < 0 ? 0 : ms, true);
}

int WaitUntil(const std::function<bool()>& done, int timeoutMs, bool dispatch) {
  EnsureApp();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (done && done()) return 0;
    int remaining = -1;
    if (timeoutMs >= 0) {
      remaining = MsUntil(deadline);
      if (remaining == 0) {
        PumpToolkit(0);
        return (done && done()) ? 0 : -1;
      }
    }
    if (!dispatch) {
      PumpToolkit(remaining < 0 ? 20 : std::min(remaining, 20));
      continue;
    }
    Msg m;
    if (TakeNext(&m, false)) {
      if (m.message == WM_QUIT) {
        // Leave the quit for the loop that owns it.
        PumpToolkit(remaining < 0 ? 20 : std::min(remaining, 20));
        if (done && done()) return 0;
        if (timeoutMs < 0) return -1;
        continue;
      }
      TakeNext(&m, true);
      MessageDispatch(m);
      continue;
    }
    // Nothing queued: wait for input or time (a modal wait feeds no script).
    WaitForMessage(remaining < 0 ? 50 : std::min(remaining, 50), true);
  }
}

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - QS().start).count());
}

int TimerSet(Hwnd hwnd, unsigned id, unsigned ms, bool oneShot) {
  if (WindowFind(hwnd) == nullptr) return 1;
  TimerKill(hwnd, id);
  const unsigned interval = std::max(ms, 1u);
  QS().timers.push_back(
      TimerRec{hwnd, id, interval, oneShot, Clock::now() + std::chrono::milliseconds(interval)});
  return 0;
}

int TimerKill(Hwnd hwnd, unsigned id) {
  auto& t = QS().timers;
  const auto before = t.size();
  t.erase(std::remove_if(t.begin(), t.end(),
                         [&](const TimerRec& r) { return r.hwnd == hwnd && r.id == id; }),
          t.end());
  return t.size() == before ? 1 : 0;
}

Point CursorPosGet() {
  EnsureApp();
  if (UiHeadless() || ScriptActive()) return QS().cursor;
  const QPoint p = QCursor::pos();
  return Point{p.x(), p.y()};
}

void CursorPosSet(Point screen) {
  EnsureApp();
  QS().cursor = screen;
  if (!UiHeadless()) QCursor::setPos(screen.x, screen.y);
}

bool KeyIsDown(int virtualKey) {
  const QueueState& s = QS();
  switch (virtualKey) {
    case VK_SHIFT: return s.shift;
    case VK_CONTROL: return s.ctrl;
    case VK_MENU: return s.alt;
    case 1: return (s.buttons & 1) != 0;
    case 2: return (s.buttons & 2) != 0;
    case 4: return (s.buttons & 4) != 0;
    default: return false;
  }
}

}  // namespace platform::ui
