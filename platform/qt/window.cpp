// Windows and their input: window classes, top-level windows (a frame with an
// optional menu bar and a client canvas that shows the back buffer), the
// conversion of the toolkit's events into Windows-style messages, caret,
// cursors, coordinates and key state.  The queue and the wait loop live in
// queue.cpp.
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {
namespace {

// WindowCreate copies the procedure out of here into the window's own record, so WindowProcReplace
// changes one window and leaves the class and its other windows alone.
struct ClassRec {
  WndProc proc;
  int icon = 0;
};

// There is a single caret for the whole program; hwnd 0 means that none exists. CaretPaint draws
// it over the canvas only, so it never becomes part of a window's buffer.
struct CaretState {
  Hwnd hwnd = 0;
  int width = 0;
  int height = 0;
  Point pos;
  int shown = 0;  // shown when above 0, as the show/hide calls nest
};

// The windows are ordered by id, and ids rise with creation, so walking the map forwards meets the
// oldest window first. Several lookups below rely on that order.
struct WindowState {
  std::map<std::string, ClassRec> classes;
  std::map<Hwnd, std::unique_ptr<WindowRec>> windows;
  // Starts at 1, as 0 stands for "no window" in parents, focus and caret.
  Hwnd nextId = 1;
  Hwnd focus = 0;
  CaretState caret;
  bool shuttingDown = false;
  std::map<CursorShape, QCursor> cursors;
};
WindowState& WS() {
  // Never destroyed: the exit hook's UiShutdown empties it, and it may run
  // after the destructors of statics made later than the hook.
  static WindowState& s = *new WindowState;
  return s;
}

// Virtual-key code of a toolkit key; 0 when the program has no use for it.
int VirtualKeyOf(int key, Qt::KeyboardModifiers mods) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // same codes
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  // Both ranges run without gaps, so the offset carries over: F5 is Key_F1 + 4 and becomes VK_F1 +
  // 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and the shift is told
    // through the key state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Ctrl+Pause is the Break key, which Windows reports as VK_CANCEL.
    case Qt::Key_Pause: return (mods & Qt::ControlModifier) ? VK_CANCEL : VK_PAUSE;
    case Qt::Key_Cancel: return VK_CANCEL;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Zenkaku_Hankaku:
    case Qt::Key_Zenkaku:
    case Qt::Key_Hankaku:
    case Qt::Key_Kanji: return VK_KANJI;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    // A key that ends here gives no key message, but KeyMessagesQueue still sends the text it
    // types as WM_CHAR.
    default: return 0;
  }
}

// Builds the low word of a mouse message's wParam; wheelEvent adds the wheel's turn in the high
// word.
std::uintptr_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  std::uintptr_t f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// Left is 1, right 2 and middle 4, so left and middle held together give 5.
int ButtonBits(Qt::MouseButtons buttons) {
  int b = 0;
  if (buttons & Qt::LeftButton) b |= 1;
  if (buttons & Qt::RightButton) b |= 2;
  if (buttons & Qt::MiddleButton) b |= 4;
  return b;
}

// The input handlers call this before they queue their message, so the key state is already up to
// date when the message is read.
void NoteModifiers(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  KeyStateUpdate((mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0,
                 (mods & Qt::AltModifier) != 0, ButtonBits(buttons));
}

}  // namespace

// Turns one key press of the toolkit into the key and character messages a
// window procedure expects (what TranslateMessage would have made).
void KeyMessagesQueue(Hwnd hwnd, QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  NoteModifiers(mods, QGuiApplication::mouseButtons());
  const int vk = VirtualKeyOf(e->key(), mods);
  const bool alt = (mods & Qt::AltModifier) != 0;
  if (vk != 0) {
    // Keys pressed with Alt, and F10 on its own, arrive as system keys on Windows; the kanji key
    // is sent the same way here.
    const bool sys = alt || vk == VK_F10 || vk == VK_KANJI;
    QueueInput(Msg{hwnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<std::uintptr_t>(vk), 1});
  }
  // An Alt combination ends with its key message: no character follows it.
  if (alt) return;
  const QString text = e->text();
  // Control characters and DEL are kept out here. Those the program needs are made from the key
  // code further down, so Return gives one 13 whatever text the toolkit attached.
  if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F) {
    // One message goes out per byte, so a double-byte character arrives as two WM_CHAR messages,
    // lead byte first. The unsigned type keeps bytes above 0x7F from turning into negative values.
    for (unsigned char c : ToCp932(text)) QueueInput(Msg{hwnd, WM_CHAR, c, 1});
    return;
  }
  int ch = 0;
  switch (vk) {
    case VK_RETURN: ch = 13; break;
    case VK_ESCAPE: ch = 27; break;
    case VK_TAB: ch = 9; break;
    case VK_BACK: ch = 8; break;
    default:
      // Ctrl with a letter gives its control code: Ctrl+A is 1, Ctrl+C is 3 and Ctrl+Z is 26.
      if ((mods & Qt::ControlModifier) && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
      break;
  }
  if (ch != 0) QueueInput(Msg{hwnd, WM_CHAR, static_cast<std::uintptr_t>(ch), 1});
}

namespace {

// The client area: shows the back buffer and turns input into messages.
class Canvas : public QWidget {
 public:
  Canvas(Hwnd hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    // Without tracking, Qt reports moves only while a button is held, and the program would get no
    // WM_MOUSEMOVE from a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole area itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
  }

 protected:
  bool focusNextPrevChild(bool) override { return false; }  // Tab is the program's key
  // Only copies the finished buffer to the screen; the window procedure is not called from here.
  // Its drawing goes into the buffer earlier, and SurfacesFlushToScreen then asks for this event.
  void paintEvent(QPaintEvent*) override {
    WindowRec* w = WindowFind(hwnd_);
    QPainter p(this);
    if (w != nullptr && w->buffer) {
      p.drawImage(0, 0, w->buffer->image);
    } else {
      p.fillRect(rect(), Qt::black);
    }
    CaretPaint(hwnd_, p);
  }
  // The buffer grows before WM_SIZE is sent, so the procedure can draw at the new size at once. An
  // event that brings the size already in lastClient sends nothing, such as the one Qt delivers on
  // the first show after WindowCreate has sent its own WM_SIZE.
  void resizeEvent(QResizeEvent*) override {
    WindowRec* w = WindowFind(hwnd_);
    if (w == nullptr || w->destroying) return;
    WindowBufferEnsure(*w, width(), height());
    const Size now{width(), height()};
    if (now == w->lastClient) return;
    w->lastClient = now;
    w->paintPending = true;
    const bool maximised = w->top && (w->top->windowState() & Qt::WindowMaximized) != 0;
    MessageSend(hwnd_, WM_SIZE,
                w->minimised ? SIZE_MINIMIZED
                : maximised  ? SIZE_MAXIMIZED
                             : SIZE_RESTORED,
                MakeLParam(now.cx, now.cy));
  }
  void keyPressEvent(QKeyEvent* e) override { KeyMessagesQueue(hwnd_, e); }
  void keyReleaseEvent(QKeyEvent* e) override {
    NoteModifiers(e->modifiers(), QGuiApplication::mouseButtons());
    const int vk = VirtualKeyOf(e->key(), e->modifiers());
    // A held key repeats as release and press pairs in the toolkit. Dropping the repeated releases
    // leaves a row of WM_KEYDOWN and one WM_KEYUP at the end, as on Windows.
    if (vk != 0 && !e->isAutoRepeat())
      QueueInput(Msg{hwnd_, WM_KEYUP, static_cast<std::uintptr_t>(vk), 1});
  }
  void mousePressEvent(QMouseEvent* e) override { Button(e, true); }
  // Qt delivers this in place of the second press, so a double click reaches the program as two
  // ordinary presses.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override { Button(e, false); }
  void mouseMoveEvent(QMouseEvent* e) override {
    NoteModifiers(e->modifiers(), e->buttons());
    VirtualCursorSet(Point{e->globalPosition().toPoint().x(), e->globalPosition().toPoint().y()});
    const QPoint p = e->position().toPoint();
    QueueInput(Msg{hwnd_, WM_MOUSEMOVE, MouseFlags(e->buttons(), e->modifiers()),
                   MakeLParam(p.x(), p.y())});
  }
  void wheelEvent(QWheelEvent* e) override {
    NoteModifiers(e->modifiers(), e->buttons());
    const int delta = e->angleDelta().y();
    // A purely sideways turn has no vertical part and sends nothing.
    if (delta == 0) return;
    const QPoint g = e->globalPosition().toPoint();
    // The turn goes into the high word as 16 bits: -120 becomes 0xFF88, which the reader must take
    // as a signed value again. Without the 16-bit cast the sign would fill the bits above that
    // word.
    const std::uintptr_t w = MouseFlags(e->buttons(), e->modifiers()) |
                             (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16);
    // Unlike the other mouse messages, this one carries screen coordinates, as WM_MOUSEWHEEL does
    // on Windows.
    QueueInput(Msg{hwnd_, WM_MOUSEWHEEL, w, MakeLParam(g.x(), g.y())});
  }
  void focusInEvent(QFocusEvent* e) override {
    // Noted before the early return below, so FocusGet is right even when no WM_SETFOCUS is sent.
    WS().focus = hwnd_;
    // The program takes a focus gain as a request to redraw what it shows,
    // which ends an in-window dialog's wait. Neither the focus a click takes
    // (the click itself follows) nor the focus coming back late from one of
    // our own dialogs (after the program has gone on to its next wait) is
    // such a request.
    if (e->reason() == Qt::MouseFocusReason || FocusReturnFromModalTake()) return;
    MessageSend(hwnd_, WM_SETFOCUS, 0, 0);
  }
  // The widget outlives its record until the wait loop deletes it, so a focus loss may come when
  // the window is already gone; then nothing is sent.
  void focusOutEvent(QFocusEvent*) override {
    if (WindowFind(hwnd_) != nullptr) MessageSend(hwnd_, WM_KILLFOCUS, 0, 0);
  }

 private:
  void Button(QMouseEvent* e, bool down) {
    NoteModifiers(e->modifiers(), e->buttons());
    unsigned msg = 0;
    switch (e->button()) {
      case Qt::LeftButton: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
      case Qt::RightButton: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
      case Qt::MiddleButton: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
      default: return;
    }
    // The mouse reason is what makes focusInEvent keep quiet about a focus gained by clicking.
    if (down) setFocus(Qt::MouseFocusReason);
    const QPoint p = e->position().toPoint();
    // On a press the flags include the button just pressed; on a release Qt has already taken it
    // out.
    QueueInput(Msg{hwnd_, msg, MouseFlags(e->buttons(), e->modifiers()), MakeLParam(p.x(), p.y())});
  }
  Hwnd hwnd_;
};

// The frame: caption, menu bar, close box, minimise and activation.
class Frame : public QWidget {
 public:
  explicit Frame(Hwnd hwnd) : hwnd_(hwnd) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The program decides: WM_CLOSE goes to its procedure, the frame stays.
    e->ignore();
    // Queued, not sent, so the procedure sees it in turn with the other input. If it passes the
    // message on, WindowProcDefault destroys the window.
    if (WindowFind(hwnd_) != nullptr) QueueInput(Msg{hwnd_, WM_CLOSE, 0, 0});
  }
  void moveEvent(QMoveEvent* e) override {
    if (WindowFind(hwnd_) != nullptr)
      MessageSend(hwnd_, WM_MOVE, 0, MakeLParam(e->pos().x(), e->pos().y()));
  }
  void changeEvent(QEvent* e) override {
    WindowRec* w = WindowFind(hwnd_);
    if (w != nullptr && e->type() == QEvent::WindowStateChange) {
      const bool minimised = (windowState() & Qt::WindowMinimized) != 0;
      // Maximising raises the same event, so only a real change of the minimised state counts
      // here.
      if (minimised != w->minimised) {
        w->minimised = minimised;
        if (minimised) {
          MessageSend(hwnd_, WM_SIZE, SIZE_MINIMIZED, 0);
        } else {
          // Restoring need not change the canvas size, in which case resizeEvent sends nothing.
          // The WM_SIZE with the last known size therefore comes from here, along with a request
          // to repaint.
          w->paintPending = true;
          MessageSend(hwnd_, WM_SIZE, SIZE_RESTORED,
                      MakeLParam(w->lastClient.cx, w->lastClient.cy));
        }
      }
    } else if (w != nullptr && (e->type() == QEvent::ActivationChange)) {
      MessageSend(hwnd_, WM_ACTIVATE, isActiveWindow() ? 1 : 0, 0);
    }
    QWidget::changeEvent(e);
  }

 private:
  Hwnd hwnd_;
};

QCursor CustomCursor(int resource) {
  // The program's own cross-hair cursors; drawn here since the resource
  // pictures are not part of the platform.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  switch (resource) {
    case 1003:  // long cross
      p.drawLine(0, 15, 31, 15);
      p.drawLine(15, 0, 15, 31);
      break;
    case 1004:  // short cross
      p.drawLine(8, 15, 22, 15);
      p.drawLine(15, 8, 15, 22);
      break;
    case 1006:  // cross with a pick box
      p.drawLine(0, 15, 31, 15);
      p.drawLine(15, 0, 15, 31);
      // The outline runs from pixel 11 to pixel 19 both ways, which puts its centre on the
      // crossing at 15.
      p.drawRect(11, 11, 8, 8);
      break;
    default:  // 1007: short cross with a pick box
      p.drawLine(8, 15, 22, 15);
      p.drawLine(15, 8, 15, 22);
      p.drawRect(11, 11, 8, 8);
      break;
  }
  // The painter has to let go of the pixmap before the cursor takes it.
  p.end();
  // The hot spot is the pixel where the two lines cross.
  return QCursor(pm, 15, 15);
}

// Each shape is built on first use and kept. The returned reference stays good until
// WindowsDestroyAll empties the cache.
const QCursor& CursorFor(CursorShape shape) {
  auto& cache = WS().cursors;
  auto it = cache.find(shape);
  if (it != cache.end()) return it->second;
  QCursor c;
  switch (shape) {
    case CursorShape::Arrow: c = QCursor(Qt::ArrowCursor); break;
    case CursorShape::IBeam: c = QCursor(Qt::IBeamCursor); break;
    case CursorShape::Wait: c = QCursor(Qt::WaitCursor); break;
    case CursorShape::Cross: c = QCursor(Qt::CrossCursor); break;
    case CursorShape::Custom1003: c = CustomCursor(1003); break;
    case CursorShape::Custom1004: c = CustomCursor(1004); break;
    case CursorShape::Custom1006: c = CustomCursor(1006); break;
    case CursorShape::Custom1007: c = CustomCursor(1007); break;
    case CursorShape::None: c = QCursor(Qt::BlankCursor); break;
  }
  return cache.emplace(shape, c).first->second;
}

}  // namespace

// The pointer holds only while the record exists. A message can run a procedure that destroys the
// window, so look it up again after MessageSend before using it.
WindowRec* WindowFind(Hwnd hwnd) {
  auto& ws = WS().windows;
  auto it = ws.find(hwnd);
  return it == ws.end() ? nullptr : it->second.get();
}

// Walks from the highest id down, so the dialog created last is found first.
Hwnd DialogWindowLast() {
  const auto& ws = WS().windows;
  for (auto it = ws.rbegin(); it != ws.rend(); ++it)
    if (it->second->dialog) return it->first;
  return 0;
}

// Takes the oldest window that has no parent and is not being destroyed; 0 when there is none.
Hwnd MainWindow() {
  for (auto& [id, w] : WS().windows) {
    if (w->parent == 0 && !w->destroying) return id;
  }
  return 0;
}

// Each side grows on its own and never shrinks: an 800 x 600 buffer asked for 1000 x 500 becomes
// 1000 x 600. Sizes below 1 are raised to 1, since an image without pixels cannot be drawn on.
void WindowBufferEnsure(WindowRec& w, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!w.buffer) {
    DrawTargetsChanged();
    w.buffer = std::make_shared<Surface>();
    w.buffer->image = QImage(width, height, QImage::Format_RGB32);
    w.buffer->image.fill(w.background);
    return;
  }
  const QImage& old = w.buffer->image;
  if (old.width() >= width && old.height() >= height) return;
  // Grow only: what was drawn stays where it was, as with a window that
  // repaints itself from its own buffer.
  QImage grown(std::max(width, old.width()), std::max(height, old.height()), QImage::Format_RGB32);
  grown.fill(w.background);
  // A painter still open on the old image has to end before that image is replaced.
  w.buffer->PainterEnd();
  {
    QPainter p(&grown);
    // Copies the pixels as they are instead of blending them with the background.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, old);
  }
  // From here on the reference "old" names the grown image, so the former size can no longer be
  // read from it.
  w.buffer->image = grown;
  DrawTargetsChanged();
}

// Exclusive-or with white inverts what lies beneath, so the caret shows on light and dark alike. A
// width or height of 0 is drawn as one pixel.
void CaretPaint(Hwnd hwnd, QPainter& p) {
  const CaretState& c = WS().caret;
  if (c.hwnd != hwnd || c.shown <= 0) return;
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.fillRect(QRect(c.pos.x, c.pos.y, std::max(c.width, 1), std::max(c.height, 1)), Qt::white);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Finds the oldest window that waits for a paint. With clear set the request is taken, and the
// caller has to deliver the paint. Hidden and minimised windows are passed over but keep their
// request for later.
bool PaintPendingFind(Hwnd* hwnd, bool clear) {
  for (auto& [id, w] : WS().windows) {
    if (w->paintPending && w->visible && !w->minimised && !w->destroying && !w->isEdit) {
      if (clear) w->paintPending = false;
      *hwnd = id;
      return true;
    }
  }
  return false;
}

// update() only schedules a paintEvent, so much drawing between two flushes costs one copy to the
// screen.
void SurfacesFlushToScreen() {
  for (auto& [id, w] : WS().windows) {
    if (w->buffer && w->buffer->dirty && w->canvas) {
      w->buffer->dirty = false;
      w->canvas->update();
    }
  }
}

// Ends everything at once without sending WM_DESTROY. All records are marked first, so handlers
// that run while the frames are deleted find their window as going away. Each frame takes its
// canvas with it, and the records go only after the widgets.
void WindowsDestroyAll() {
  WindowState& s = WS();
  s.shuttingDown = true;
  for (auto& [id, w] : s.windows) {
    w->destroying = true;
    if (w->buffer) w->buffer->PainterEnd();
  }
  for (auto& [id, w] : s.windows) {
    if (w->parent == 0 && w->top) delete w->top.data();
  }
  s.windows.clear();
  DrawTargetsChanged();
  // Cursors may hold pixmaps, which must not outlive the application object.
  s.cursors.clear();
  s.caret = CaretState{};
  s.focus = 0;
  s.shuttingDown = false;
}

void FocusNote(Hwnd hwnd) { WS().focus = hwnd; }

// Ids are not used again, not even after WindowsDestroyAll, so an old handle finds nothing instead
// of some newer window.
Hwnd NewWindowRecord(std::unique_ptr<WindowRec> rec) {
  WindowState& s = WS();
  const Hwnd id = s.nextId++;
  rec->id = id;
  s.windows[id] = std::move(rec);
  return id;
}

}  // namespace detail

using namespace detail;

// Returns 1 when the class is new. An empty name or one already registered gives 0 and leaves the
// first registration as it was.
int WindowClassRegister(const std::string& className, WndProc proc, int iconResource) {
  if (className.empty() || WS().classes.count(className) != 0) return 0;
  WS().classes[className] = ClassRec{std::move(proc), iconResource};
  return 1;
}

Hwnd WindowCreate(const std::string& className, const std::string& title, const Rect& frame) {
  EnsureApp();
  auto cls = WS().classes.find(className);
  if (cls == WS().classes.end()) return 0;
  auto rec = std::make_unique<WindowRec>();
  rec->className = className;
  rec->proc = cls->second.proc;
  WindowRec* w = rec.get();
  // The record comes before the widgets, because the frame and the canvas reach their window
  // through its id.
  const Hwnd hwnd = NewWindowRecord(std::move(rec));
  auto* top = new Frame(hwnd);
  top->setWindowTitle(FromCp932(title));
  auto* layout = new QVBoxLayout(top);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* canvas = new Canvas(hwnd, top);
  layout->addWidget(canvas);
  w->top = top;
  w->canvas = canvas;
  top->setGeometry(frame.left, frame.top, std::max(frame.Width(), 1), std::max(frame.Height(), 1));
  // A hidden window is otherwise laid out only when it is shown; the buffer and the first WM_SIZE
  // need the canvas size now.
  layout->activate();
  WindowBufferEnsure(*w, canvas->width(), canvas->height());
  w->lastClient = Size{canvas->width(), canvas->height()};
  // A procedure that answers WM_CREATE with -1 refuses the window, and the caller gets 0.
  if (MessageSend(hwnd, WM_CREATE, 0, 0) == -1) {
    WindowDestroy(hwnd);
    return 0;
  }
  // The procedure lays itself out from WM_SIZE, which a new window gets
  // once before it is shown.
  if (WindowFind(hwnd) != nullptr) {
    MessageSend(hwnd, WM_SIZE, SIZE_RESTORED, MakeLParam(w->lastClient.cx, w->lastClient.cy));
  }
  return hwnd;
}

void WindowShow(Hwnd hwnd, int showMode) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return;
  // A top-level window is shown through its frame, a child through its canvas, which is all it has
  // of its own.
  QWidget* widget = w->parent == 0 ? w->top.data() : w->canvas.data();
  if (widget == nullptr) return;
  switch (showMode) {
    case SW_HIDE:
      widget->hide();
      w->visible = false;
      return;
    case SW_SHOWMINIMIZED:
      widget->showMinimized();
      w->visible = true;
      // The frame's changeEvent may already have noted the change and sent this message during
      // showMinimized(); the test keeps it from going out twice.
      if (!w->minimised) {
        w->minimised = true;
        MessageSend(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      return;
    case SW_SHOWMAXIMIZED:
      if (w->parent == 0) {
        // Without a window manager (Xvfb) nothing would maximise the frame.
        if (QScreen* screen = QGuiApplication::primaryScreen())
          widget->setGeometry(screen->availableGeometry());
        widget->showMaximized();
      } else {
        widget->show();
      }
      break;
    default:
      if (w->minimised && w->parent == 0)
        widget->showNormal();
      else
        widget->show();
      break;
  }
  w->visible = true;
  w->minimised = false;
  w->paintPending = true;
  if (w->parent == 0 && w->canvas) {
    w->canvas->setFocus(Qt::OtherFocusReason);
    // Set by hand, as Qt reports the focus only once the window is active, which may come later.
    WS().focus = hwnd;
    if (!UiHeadless()) {
      widget->raise();
      widget->activateWindow();
    }
  }
}

// Returns 1 for an unknown window or one already on its way out, so a procedure that calls this
// again from WM_DESTROY does not start a second round.
int WindowDestroy(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || w->destroying) return 1;
  w->destroying = true;
  // Children first, as the window system destroys them with their parent.
  std::vector<Hwnd> children;
  // The ids are gathered first because each nested call erases from the map being walked.
  for (auto& [id, c] : WS().windows) {
    if (c->parent == hwnd) children.push_back(id);
  }
  for (Hwnd c : children) WindowDestroy(c);
  MessageSend(hwnd, WM_DESTROY, 0, 0);
  // The procedure may have removed the record while it handled WM_DESTROY.
  w = WindowFind(hwnd);
  if (w == nullptr) return 0;
  QueueWindowGone(hwnd);
  if (WS().caret.hwnd == hwnd) WS().caret = CaretState{};
  if (WS().focus == hwnd) WS().focus = 0;
  GdiWindowGone(hwnd);
  if (w->buffer) w->buffer->PainterEnd();
  QWidget* widget = w->parent == 0 ? w->top.data() : w->canvas.data();
  if (widget != nullptr) {
    widget->hide();
    // Deleted by the wait loop: the window may be destroyed from inside one
    // of its own event handlers.
    widget->deleteLater();
  }
  // The widget lives on for a moment without a record; its handlers then find no window and leave
  // it at that.
  WS().windows.erase(hwnd);
  return 0;
}

int WindowMove(Hwnd hwnd, const Rect& frame) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return 1;
  QWidget* widget = w->parent == 0 ? w->top.data() : w->canvas.data();
  if (widget == nullptr) return 1;
  widget->setGeometry(frame.left, frame.top, std::max(frame.Width(), 0),
                      std::max(frame.Height(), 0));
  // Lays the canvas out at once, so WindowClientRect gives the new size right after the move.
  if (w->parent == 0 && widget->layout() != nullptr) widget->layout()->activate();
  return 0;
}

int WindowCaptionSet(Hwnd hwnd, const std::string& title) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->top) return 1;
  w->top->setWindowTitle(FromCp932(title));
  return 0;
}

Rect WindowClientRect(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->canvas) return Rect{};
  // A minimised window has an empty client area, although its canvas keeps its size.
  if (w->minimised) return Rect{};
  return Rect{0, 0, w->canvas->width(), w->canvas->height()};
}

Rect WindowFrameRect(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return Rect{};
  QWidget* widget = w->parent == 0 ? w->top.data() : w->canvas.data();
  if (widget == nullptr) return Rect{};
  const QRect g = w->parent == 0 ? widget->frameGeometry() : widget->geometry();
  // Right and bottom lie one past the last pixel: left 10 and width 100 give 110, where
  // QRect::right() would say 109.
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool WindowIsMinimised(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  return w != nullptr && w->minimised;
}

bool WindowIsVisible(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  return w != nullptr && w->visible;
}

bool WindowExists(Hwnd hwnd) { return WindowFind(hwnd) != nullptr; }

Hwnd WindowParentGet(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  return w == nullptr ? 0 : w->parent;
}

Hwnd WindowFirstChild(Hwnd hwnd) {
  for (auto& [id, w] : WS().windows) {
    // Top-level windows have parent 0, so without the second test a handle of 0 would find one of
    // them as its child.
    if (w->parent == hwnd && hwnd != 0) return id;
  }
  return 0;
}

// Returns the former procedure so that the new one can pass on what it does not handle. An unknown
// window gives an empty one.
WndProc WindowProcReplace(Hwnd hwnd, WndProc proc) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return {};
  WndProc old = w->proc;
  if (!old) {
    // The built-in procedure of a control, callable like any other.
    old = [](Hwnd h, unsigned m, std::uintptr_t wp, std::intptr_t lp) {
      return WindowProcDefault(h, m, wp, lp);
    };
  }
  w->proc = std::move(proc);
  return old;
}

std::intptr_t WindowProcDefault(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return 0;
  if (w->isEdit) return EditDefaultProc(*w, msg, wParam, lParam);
  switch (msg) {
    case WM_CLOSE: WindowDestroy(hwnd); return 0;
    // Were the request left standing, PaintPendingFind would report this window again and again.
    case WM_PAINT: w->paintPending = false; return 0;
    default: return 0;
  }
}

Size ScreenSize() {
  EnsureApp();
  // A scripted run may name the screen it stands for ("1280x1024"): the
  // off-screen platform's one screen is smaller than some of the program's
  // in-window forms. Sizes outside 640 x 480 to 4096 x 4096 are not taken.
  if (const char* wanted = std::getenv("QUELMAR_SCREEN_SIZE"); wanted != nullptr) {
    int width = 0, height = 0;
    char rest = 0;
    // The extra %c catches trailing text: "1280x1024" converts two values and is taken,
    // "1280x1024p" converts three and is not.
    if (std::sscanf(wanted, "%dx%d%c", &width, &height, &rest) == 2 && width >= 640 &&
        width <= 4096 && height >= 480 && height <= 4096)
      return Size{width, height};
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return Size{1024, 768};
  return Size{screen->geometry().width(), screen->geometry().height()};
}

// The area is not looked at: the whole window is marked. Nothing is painted here; that waits for
// WindowUpdate or for the next PaintPendingFind.
void WindowInvalidate(Hwnd hwnd, const Rect*) {
  WindowRec* w = WindowFind(hwnd);
  if (w != nullptr) w->paintPending = true;
}

void WindowUpdate(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->paintPending || !w->visible || w->minimised) return;
  // Cleared before the send, so the same request is not served a second time.
  w->paintPending = false;
  MessageSend(hwnd, WM_PAINT, 0, 0);
}

Hwnd FocusGet() { return WS().focus; }

// Returns the window that had the focus before. An unknown window, or one without a canvas, leaves
// the focus where it was.
Hwnd FocusSet(Hwnd hwnd) {
  const Hwnd old = WS().focus;
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->canvas) return old;
  WS().focus = hwnd;
  w->canvas->setFocus(Qt::OtherFocusReason);
  return old;
}

Hwnd ActiveWindowGet() {
  QWidget* active = QApplication::activeWindow();
  for (auto& [id, w] : WS().windows) {
    if (w->top && w->top.data() == active) return id;
  }
  return MainWindow();
}

Hdc PaintBegin(Hwnd hwnd, Rect* area) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr) return 0;
  w->paintPending = false;
  // The whole client area is given, as no smaller region is kept.
  if (area != nullptr) *area = WindowClientRect(hwnd);
  return WindowDcGet(hwnd);
}

void PaintEnd(Hwnd hwnd, Hdc dc) { WindowDcRelease(hwnd, dc); }

int CaretCreate(Hwnd hwnd, int width, int height) {
  if (WindowFind(hwnd) == nullptr) return 1;
  CaretDestroy();
  // A new caret starts at 0, 0 with a count of 0, so it stays unseen until CaretShow.
  WS().caret = CaretState{hwnd, width, height, Point{}, 0};
  return 0;
}

int CaretPosSet(int x, int y) {
  CaretState& c = WS().caret;
  if (c.hwnd == 0) return 1;
  c.pos = Point{x, y};
  // The canvas is copied afresh from the buffer, which wipes the caret from its old place.
  if (WindowRec* w = WindowFind(c.hwnd); w != nullptr && w->canvas) w->canvas->update();
  return 0;
}

Point CaretPosGet() { return WS().caret.pos; }

// A handle of 0 means whichever window owns the caret; any other window is refused with 1.
int CaretShow(Hwnd hwnd) {
  CaretState& c = WS().caret;
  if (c.hwnd == 0 || (hwnd != 0 && hwnd != c.hwnd)) return 1;
  ++c.shown;
  if (WindowRec* w = WindowFind(c.hwnd); w != nullptr && w->canvas) w->canvas->update();
  return 0;
}

int CaretHide(Hwnd hwnd) {
  CaretState& c = WS().caret;
  if (c.hwnd == 0 || (hwnd != 0 && hwnd != c.hwnd)) return 1;
  // The count may go below 0: after two hides from 0 it takes three shows to make the caret
  // visible.
  --c.shown;
  if (WindowRec* w = WindowFind(c.hwnd); w != nullptr && w->canvas) w->canvas->update();
  return 0;
}

int CaretDestroy() {
  CaretState& c = WS().caret;
  if (c.hwnd == 0) return 1;
  // Asked for while the owner is still known. The repaint itself comes later, when the caret is
  // gone, and so removes it.
  if (WindowRec* w = WindowFind(c.hwnd); w != nullptr && w->canvas) w->canvas->update();
  c = CaretState{};
  return 0;
}

void CursorSet(Hwnd hwnd, CursorShape shape) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->canvas) return;
  w->cursor = shape;
  w->canvas->setCursor(CursorFor(shape));
}

CursorShape CursorGet(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  return w == nullptr ? CursorShape::Arrow : w->cursor;
}

// Without a window or its canvas the point comes back unchanged; ScreenToClient does the same.
Point ClientToScreen(Hwnd hwnd, Point client) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->canvas) return client;
  const QPoint g = w->canvas->mapToGlobal(QPoint(client.x, client.y));
  return Point{g.x(), g.y()};
}

Point ScreenToClient(Hwnd hwnd, Point screen) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->canvas) return screen;
  const QPoint c = w->canvas->mapFromGlobal(QPoint(screen.x, screen.y));
  return Point{c.x(), c.y()};
}

}  // namespace platform::ui
