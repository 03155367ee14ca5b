// Tool windows and the controls of the small windows beside the drawing: a
// multi-line text field whose keys go through its window procedure (as the
// one-line edit's do), list boxes, buttons and the clipboard's text.  The
// controls tell their parent what the user did with WM_COMMAND notices.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>

#include <algorithm>
#include <map>

#include "platform/encoding.h"
#include "platform/qt/gdi_private.h"
#include "platform/qt/ui_state.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {
// Gives Qt widgets Win32-like handles and procedures, so that a program built around window
// messages can drive them through the functions below. A control lives in two tables under one
// handle: its WindowRec holds parent, procedure and widget, its SideControl entry holds
// identifier, kind and typing state. Keys and right clicks go from ControlFilter to the control's
// procedure, while clicks, row changes and scrolling arrive as Qt signals; Notify turns these and
// text edits into WM_COMMAND for the parent. Setters that must not echo back run inside Quietly.
// Strings cross the interface in code page 932 and become QString inside.
void FocusNote(Hwnd hwnd);  // window.cpp
namespace {

// The kind is compared at lookup, so a list handle given to a button function is answered like an
// unknown handle.
enum class SideKind { Text, List, Button, Scroll };

struct SideControl {
  int id = 0;
  SideKind kind = SideKind::Text;
  // Typed text arrives one byte per WM_CHAR, so this byte has to outlive the message that brought
  // it.
  unsigned char pendingLead = 0;  // first byte of a two-byte character
  // Holds back WM_COMMAND alone; WM_CONTEXTMENU, WM_DRAWITEM and WM_VSCROLL go out whatever it
  // says.
  bool quiet = false;             // set while the program itself changes it
};

struct SideState {
  std::map<Hwnd, SideControl> controls;
};
// The table is allocated once and not freed, so it still exists for widgets torn down late in the
// program's exit.
SideState& SS() {
  static SideState& s = *new SideState;
  return s;
}

// Entries are dropped lazily: destroying a window leaves its entry here, and the next lookup with
// the matching kind finds no WindowRec and erases it. The returned pointer leads into the map and
// is good until that entry is erased.
SideControl* ControlFind(Hwnd hwnd, SideKind kind) {
  auto it = SS().controls.find(hwnd);
  if (it == SS().controls.end() || it->second.kind != kind) return nullptr;
  if (WindowFind(hwnd) == nullptr) {
    SS().controls.erase(it);
    return nullptr;
  }
  return &it->second;
}

// Null stands for a stale handle, another kind, or a widget that is gone or of another class; the
// public functions turn it into their failure value.
template <typename W>
W* WidgetOf(Hwnd hwnd, SideKind kind) {
  if (ControlFind(hwnd, kind) == nullptr) return nullptr;
  return qobject_cast<W*>(WindowFind(hwnd)->canvas.data());
}

QPlainTextEdit* Field(Hwnd h) { return WidgetOf<QPlainTextEdit>(h, SideKind::Text); }
QListWidget* List(Hwnd h) { return WidgetOf<QListWidget>(h, SideKind::List); }
QAbstractButton* Button(Hwnd h) { return WidgetOf<QAbstractButton>(h, SideKind::Button); }
QScrollBar* Bar(Hwnd h) { return WidgetOf<QScrollBar>(h, SideKind::Scroll); }

// A button its parent draws: each paint asks the parent to draw it whole
// into a bitmap of its size, which is then shown.
class OwnerButton : public QAbstractButton {
 public:
  explicit OwnerButton(QWidget* parent) : QAbstractButton(parent) {}
  Hwnd hwnd = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    WindowRec* w = WindowFind(hwnd);
    auto it = SS().controls.find(hwnd);
    if (w == nullptr || it == SS().controls.end()) return;
    // A button without width or height still gets a bitmap of 1 by 1.
    const Hgdi bitmap = BitmapCreate(std::max(width(), 1), std::max(height(), 1));
    const Hdc dc = MemoryDcCreate(0);
    ObjectSelect(dc, bitmap);
    // The parent has finished drawing when MessageSend returns, so the bitmap can be read below.
    // wParam carries the button's identifier and lParam the device context itself, not a
    // structure.
    MessageSend(w->parent, WM_DRAWITEM, static_cast<std::uintptr_t>(it->second.id),
                static_cast<std::intptr_t>(dc));
    DcDelete(dc);
    GdiObject* o = ObjectFind(bitmap);
    if (o != nullptr && o->surface) {
      // The parent's drawing may have left a painter open on the image; it is ended before the
      // image is read.
      o->surface->PainterEnd();
      QPainter p(this);
      p.drawImage(0, 0, o->surface->image);
    }
    ObjectDelete(bitmap);
  }
};

// Packs identifier and notice into wParam and puts the control's handle in lParam. A quiet control
// sends nothing, so a change made inside Quietly cannot set off the parent's handler.
void Notify(Hwnd control, int notice) {
  WindowRec* w = WindowFind(control);
  auto it = SS().controls.find(control);
  if (w == nullptr || it == SS().controls.end() || it->second.quiet) return;
  const auto wParam = static_cast<std::uintptr_t>(MakeLParam(it->second.id, notice));
  MessageSend(w->parent, WM_COMMAND, wParam, static_cast<std::intptr_t>(control));
}

// Windows line ends become single line feeds: "a\r\nb" with four characters turns into "a\nb" with
// three. A lone carriage return is left as it is.
QString LinesFrom(const std::string& text) {
  QString s = FromCp932(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// With Shift held the anchor stays, so the move extends the selection; otherwise the selection
// collapses to the new caret. The key message brings no modifier state, which is why KeyIsDown is
// asked.
void FieldMove(QPlainTextEdit* e, QTextCursor::MoveOperation op, int times = 1) {
  const bool shift = KeyIsDown(VK_SHIFT);
  // textCursor() returns a copy, so the move takes effect when setTextCursor hands it back.
  QTextCursor c = e->textCursor();
  c.movePosition(op, shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, times);
  e->setTextCursor(c);
  e->ensureCursorVisible();
}

int VisibleLines(QPlainTextEdit* e) {
  const int lineHeight = std::max(e->fontMetrics().lineSpacing(), 1);
  return std::max(e->viewport()->height() / lineHeight, 1);
}

// The field's own procedure: what the keys do when the program lets them through.
std::intptr_t FieldProc(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  QPlainTextEdit* e = Field(hwnd);
  SideControl* c = ControlFind(hwnd, SideKind::Text);
  // A message may arrive when the widget or its entry is gone; it then gets the default handling.
  if (e == nullptr || c == nullptr) return WindowProcDefault(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_KEYDOWN:
      switch (static_cast<int>(wParam)) {
        case VK_LEFT: FieldMove(e, QTextCursor::Left); break;
        case VK_RIGHT: FieldMove(e, QTextCursor::Right); break;
        case VK_UP: FieldMove(e, QTextCursor::Up); break;
        case VK_DOWN: FieldMove(e, QTextCursor::Down); break;
        case VK_HOME: FieldMove(e, QTextCursor::StartOfLine); break;
        case VK_END: FieldMove(e, QTextCursor::EndOfLine); break;
        case VK_PRIOR: FieldMove(e, QTextCursor::Up, VisibleLines(e)); break;
        case VK_NEXT: FieldMove(e, QTextCursor::Down, VisibleLines(e)); break;
        case VK_DELETE: TextFieldDeleteNext(hwnd); break;
        default: break;
      }
      // Answered as handled whatever the key was. The filter has kept the press from the widget,
      // so a key not listed above has no effect here, though its character may still follow as
      // WM_CHAR.
      return 0;
    case WM_CHAR: {
      const auto ch = static_cast<unsigned char>(wParam & 0xFF);
      // Tested first because a second byte can itself look like a lead byte: 0x82 0x82 is one
      // character, and asking IsLeadByte first would store the second 0x82 instead of finishing
      // the pair.
      if (c->pendingLead != 0) {
        const std::string two{static_cast<char>(c->pendingLead), static_cast<char>(ch)};
        // Cleared before the insertion, because the notice it sends runs parent code that may come
        // back to this field.
        c->pendingLead = 0;
        TextFieldReplace(hwnd, two);
      } else if (ch == 8) {
        QTextCursor cur = e->textCursor();
        // Backspace at the very start removes nothing, so no update notice is sent.
        if (!cur.hasSelection() && cur.atStart()) return 0;
        cur.deletePreviousChar();
        e->setTextCursor(cur);
        Notify(hwnd, kNoticeTextUpdate);
      } else if (ch == 13) {
        TextFieldReplace(hwnd, "\n");
      } else if (ch < 0x20 || ch == 0x7F) {
        // Tab, Escape and control characters are not typed.
      } else if (platform::IsLeadByte(ch)) {
        // Nothing is inserted or reported until the second byte arrives.
        c->pendingLead = ch;
      } else {
        TextFieldReplace(hwnd, std::string(1, static_cast<char>(ch)));
      }
      return 0;
    }
    case WM_CONTEXTMENU: {
      WindowRec* w = WindowFind(hwnd);
      // Passed on unchanged, so the parent learns from wParam which control was clicked and from
      // lParam where on the screen.
      return w == nullptr ? 0 : MessageSend(w->parent, msg, wParam, lParam);
    }
    default: return WindowProcDefault(hwnd, msg, wParam, lParam);
  }
}

// A list box's own procedure: keys other than the function keys never
// reach it (the list moves itself); a right click goes to the parent.
std::intptr_t ListProc(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // ButtonCreate installs this procedure too, so right clicks on buttons reach the parent the same
  // way.
  if (msg == WM_CONTEXTMENU) {
    WindowRec* w = WindowFind(hwnd);
    return w == nullptr ? 0 : MessageSend(w->parent, msg, wParam, lParam);
  }
  return WindowProcDefault(hwnd, msg, wParam, lParam);
}

// Turns the toolkit's input on a control into the messages above.
class ControlFilter : public QObject {
 public:
  // allKeys is true for the text field, whose keys must become messages for FieldProc. The QObject
  // parent is the widget watched, so the filter is deleted with it.
  ControlFilter(Hwnd hwnd, bool allKeys, QObject* parent)
      : QObject(parent), hwnd_(hwnd), allKeys_(allKeys) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool functionKey = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F24;
        if (!allKeys_ && !functionKey) return false;
        // Queued for the procedure and then swallowed; if the widget saw the key as well, it would
        // be typed twice.
        KeyMessagesQueue(hwnd_, k);
        return true;
      }
      // The text widget does not get to see the override, so it cannot claim its built-in editing
      // shortcuts.
      case QEvent::ShortcutOverride: return allKeys_;
      case QEvent::FocusIn: FocusNote(hwnd_); return false;
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Other buttons go on to the widget, while the right press ends here and so does not move
        // a list's selection.
        if (m->button() != Qt::RightButton) return false;
        const QPoint g = m->globalPosition().toPoint();
        MessageSend(hwnd_, WM_CONTEXTMENU, hwnd_, MakeLParam(g.x(), g.y()));
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
          const QPoint p = m->position().toPoint();
          // Posted, not sent: the widget handles the release first, and the program hears of it
          // with caret and selection already settled. The position is relative to the widget that
          // got the event.
          MessagePost(hwnd_, WM_LBUTTONUP, MK_LBUTTON, MakeLParam(p.x(), p.y()));
        }
        return false;
      }
      default: return false;
    }
  }

 private:
  Hwnd hwnd_;
  bool allKeys_;
};

// Makes the record of a control on `parent`'s client area.
Hwnd ControlAdd(Hwnd parent, int id, SideKind kind, QWidget* widget, const Rect& rect,
                WndProc proc) {
  auto rec = std::make_unique<WindowRec>();
  rec->parent = parent;
  rec->className = "SIDECONTROL";
  rec->proc = std::move(proc);
  // The record points to the widget; Qt's parent widget owns it.
  rec->canvas = widget;
  const Hwnd hwnd = NewWindowRecord(std::move(rec));
  widget->setGeometry(rect.left, rect.top, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
  // A control starts hidden, and none of the create functions shows it.
  widget->hide();
  SS().controls[hwnd] = SideControl{id, kind, 0, false};
  return hwnd;
}

QWidget* ParentCanvas(Hwnd parent) {
  WindowRec* p = WindowFind(parent);
  return p == nullptr ? nullptr : p->canvas.data();
}

// For an unknown handle or another kind of object this gives the application's font and sets *ok
// to false. The font setters then refuse, while the measuring functions at the end carry on with
// that font.
QFont FontFrom(Hgdi font, bool* ok) {
  GdiObject* o = ObjectFind(font);
  *ok = o != nullptr && o->kind == ObjKind::Font;
  if (!*ok) return QApplication::font();
  // FontOf takes a device context record, so an otherwise empty one is made to carry the font.
  DcRec probe;
  probe.font = font;
  return FontOf(probe);
}

// Runs a change of the program's own without notices.
template <typename F>
void Quietly(Hwnd hwnd, F&& change) {
  auto it = SS().controls.find(hwnd);
  // Without an entry the change is not run at all.
  if (it == SS().controls.end()) return;
  // The former value is restored, not false, so that nesting works: an inner call saves true and
  // puts true back, and the outer change stays quiet.
  const bool was = it->second.quiet;
  it->second.quiet = true;
  change();
  // Looked up again because the change can run signal handlers that destroy the control, which
  // would leave the old iterator pointing at an erased entry.
  it = SS().controls.find(hwnd);
  if (it != SS().controls.end()) it->second.quiet = was;
}

}  // namespace
}  // namespace detail

using namespace detail;

// Makes an ordinary window first and then turns it into a tool window of the owner; an unknown
// owner leaves it without one. If there is no toplevel to change, the handle is returned as
// WindowCreate gave it.
Hwnd ToolWindowCreate(Hwnd owner, const std::string& className, const std::string& title,
                      const Rect& frame) {
  const Hwnd hwnd = WindowCreate(className, title, frame);
  WindowRec* w = WindowFind(hwnd);
  WindowRec* o = WindowFind(owner);
  if (w == nullptr || !w->top) return hwnd;
  QWidget* ownerTop = o == nullptr ? nullptr : o->top.data();
  // The flags leave a title bar without a close button. Changing the parent also hides the window,
  // so it has to be shown afterwards.
  w->top->setParent(ownerTop, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Beside the drawing the room between the controls has the face colour
  // of the controls, not the drawing's black.
  w->background = QApplication::palette().color(QPalette::Window).rgba();
  // A buffer that already exists has the old background in it. Its painter is ended first because
  // the image is filled directly.
  if (w->buffer) {
    w->buffer->PainterEnd();
    w->buffer->image.fill(w->background);
  }
  // The native window now, so that the frame's margins are known before
  // the window is first shown (places are given by the outer frame).
  w->top->winId();
  w->top->setGeometry(frame.left, frame.top, std::max(frame.Width(), 1),
                      std::max(frame.Height(), 1));
  return hwnd;
}

// `frame` is the outer rectangle, whereas setGeometry places the inner one, so the present margins
// are measured and taken off. With margins of 8 left, right and below and 31 above, a frame of 300
// by 200 at (50, 40) puts the inside at (58, 71) with 284 by 161.
int ToolWindowMove(Hwnd window, const Rect& frame) {
  WindowRec* w = WindowFind(window);
  if (w == nullptr || !w->top) return 1;
  QWidget* top = w->top.data();
  const QRect outer = top->frameGeometry();
  const QRect inner = top->geometry();
  const int left = inner.left() - outer.left();
  const int up = inner.top() - outer.top();
  const int right = outer.right() - inner.right();
  const int down = outer.bottom() - inner.bottom();
  top->setGeometry(frame.left + left, frame.top + up, std::max(frame.Width() - left - right, 1),
                   std::max(frame.Height() - up - down, 1));
  // Lays the children out at once instead of at the next event, so the caller can read their new
  // sizes.
  if (top->layout() != nullptr) top->layout()->activate();
  // A hidden window's layout waits for the show: the client follows now, so
  // that what is laid out inside it sees its new size.
  if (!top->isVisible() && w->canvas) w->canvas->setGeometry(0, 0, top->width(), top->height());
  return 0;
}

// Tells what to add to a wanted client size: a frame of 316 by 239 around a client of 300 by 200
// gives 16 by 39.
Size ToolWindowFrameExtra(Hwnd window) {
  const Rect f = WindowFrameRect(window);
  const Rect c = WindowClientRect(window);
  return Size{std::max(f.Width() - c.Width(), 0), std::max(f.Height() - c.Height(), 0)};
}

// ---- Buttons ----

Hwnd ButtonCreate(Hwnd parent, int id, ButtonKind kind, const std::string& text, const Rect& rect) {
  QWidget* canvas = ParentCanvas(parent);
  // 0 means that the parent is unknown or has no widget to hold the control.
  if (canvas == nullptr) return 0;
  QAbstractButton* b = nullptr;
  switch (kind) {
    case ButtonKind::Push: b = new QPushButton(canvas); break;
    case ButtonKind::Check: b = new QCheckBox(canvas); break;
    case ButtonKind::Radio: b = new QRadioButton(canvas); break;
    case ButtonKind::OwnerDraw: b = new OwnerButton(canvas); break;
  }
  b->setText(FromCp932(text));
  // A click leaves the keyboard focus where it was, so typing in a text field can go on.
  b->setFocusPolicy(Qt::NoFocus);
  const Hwnd hwnd = ControlAdd(parent, id, SideKind::Button, b, rect, ListProc);
  // The handle exists only after ControlAdd, so the button learns it here. OwnerButton declares no
  // Q_OBJECT, hence dynamic_cast and not qobject_cast.
  if (auto* owner = dynamic_cast<OwnerButton*>(b)) owner->hwnd = hwnd;
  b->installEventFilter(new ControlFilter(hwnd, false, b));
  // Qt emits clicked for the user's click and for ButtonClick, but not for setChecked, so setting
  // a check mark reports nothing.
  QObject::connect(b, &QAbstractButton::clicked, b, [hwnd] { Notify(hwnd, kNoticeClicked); });
  return hwnd;
}

// Asks for a paint that comes later from the event loop; an owner-drawn button sends its parent
// WM_DRAWITEM then, not during this call.
int ButtonRedraw(Hwnd button) {
  QAbstractButton* b = Button(button);
  if (b == nullptr) return 1;
  b->update();
  return 0;
}

// Sends the message a right press sends, with the button's centre as the screen position.
int ButtonRightClick(Hwnd button) {
  QAbstractButton* b = Button(button);
  if (b == nullptr) return 1;
  const QPoint g = b->mapToGlobal(QPoint(b->width() / 2, b->height() / 2));
  MessageSend(button, WM_CONTEXTMENU, button, MakeLParam(g.x(), g.y()));
  return 0;
}

// ---- Vertical scroll bar ----

Hwnd ScrollBarCreate(Hwnd parent, int id, const Rect& rect) {
  QWidget* canvas = ParentCanvas(parent);
  if (canvas == nullptr) return 0;
  auto* bar = new QScrollBar(Qt::Vertical, canvas);
  bar->setFocusPolicy(Qt::NoFocus);
  const Hwnd hwnd = ControlAdd(parent, id, SideKind::Scroll, bar, rect, WndProc{});
  // The bar tells what the user did and stays where it was: the program moves it.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [hwnd, bar](int action) {
    int code = -1;
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINELEFT; break;
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINERIGHT; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGELEFT; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGERIGHT; break;
      // Drags and jumps to either end send nothing here; a drag is reported once, when the slider
      // is let go.
      default: return;
    }
    // Qt has moved the slider position but not yet the value: at value 5 a step down makes the
    // position 6. Putting it back to 5 keeps Qt from adopting 6 afterwards, so the bar moves only
    // if the parent answers with ScrollBarPosSet.
    bar->setSliderPosition(bar->value());
    ScrollBarAction(hwnd, code);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [hwnd, bar] {
    // Read before the slider is set to the value again, since that could change it.
    const int at = bar->sliderPosition();
    Quietly(hwnd, [&] { bar->setSliderPosition(bar->value()); });
    ScrollBarAction(hwnd, SB_THUMBPOSITION, at);
  });
  return hwnd;
}

// A high end below the low one collapses the range: low 10 and high 3 give 10 to 10. Qt pulls the
// present value into the new range.
int ScrollBarRangeSet(Hwnd bar, int low, int high) {
  QScrollBar* b = Bar(bar);
  if (b == nullptr) return 1;
  b->setRange(low, std::max(low, high));
  return 0;
}

// Qt clamps the position to the range, so a range that must hold it has to be set first. The
// parent gets no WM_VSCROLL, as setValue triggers no action.
int ScrollBarPosSet(Hwnd bar, int position) {
  QScrollBar* b = Bar(bar);
  if (b == nullptr) return 1;
  b->setValue(position);
  return 0;
}

// A missing bar gives 0, which cannot be told from a bar standing at 0.
int ScrollBarPosGet(Hwnd bar) {
  QScrollBar* b = Bar(bar);
  return b == nullptr ? 0 : b->value();
}

// On failure *low and *high keep what the caller had in them.
int ScrollBarRangeGet(Hwnd bar, int* low, int* high) {
  QScrollBar* b = Bar(bar);
  if (b == nullptr) return 1;
  *low = b->minimum();
  *high = b->maximum();
  return 0;
}

// The bar's own signals come through here, and a caller can use it to play a user's action. It
// sends WM_VSCROLL with code and position but does not move the bar.
int ScrollBarAction(Hwnd bar, int code, int position) {
  WindowRec* w = WindowFind(bar);
  if (w == nullptr || Bar(bar) == nullptr) return 1;
  MessageSend(w->parent, WM_VSCROLL, static_cast<std::uintptr_t>(MakeLParam(code, position)),
              static_cast<std::intptr_t>(bar));
  return 0;
}

int ButtonTextSet(Hwnd button, const std::string& text) {
  QAbstractButton* b = Button(button);
  if (b == nullptr) return 1;
  b->setText(FromCp932(text));
  return 0;
}

int ButtonCheckSet(Hwnd button, bool checked) {
  QAbstractButton* b = Button(button);
  if (b == nullptr) return 1;
  Quietly(button, [&] { b->setChecked(checked); });
  return 0;
}

bool ButtonChecked(Hwnd button) {
  QAbstractButton* b = Button(button);
  return b != nullptr && b->isChecked();
}

// Goes the way of a real click, so a check box toggles and the parent is notified. A disabled
// button refuses with 1.
int ButtonClick(Hwnd button) {
  QAbstractButton* b = Button(button);
  if (b == nullptr || !b->isEnabled()) return 1;
  b->click();
  return 0;
}

// ---- Multi-line text field ----

Hwnd TextFieldCreate(Hwnd parent, int id, const Rect& rect) {
  QWidget* canvas = ParentCanvas(parent);
  if (canvas == nullptr) return 0;
  auto* e = new QPlainTextEdit(canvas);
  // Without wrapping, one text block is one line on the screen, so the block numbers in the line
  // functions agree with the scroll bar's values.
  e->setLineWrapMode(QPlainTextEdit::NoWrap);
  e->setUndoRedoEnabled(true);
  e->setTabChangesFocus(false);
  const Hwnd hwnd = ControlAdd(parent, id, SideKind::Text, e, rect, FieldProc);
  auto* filter = new ControlFilter(hwnd, true, e);
  e->installEventFilter(filter);
  // Keys arrive at the edit and mouse events at its viewport, so the filter has to watch both.
  e->viewport()->installEventFilter(filter);
  // Only scrolling is wired to a signal. Text updates are reported by the functions that edit, so
  // a new way of editing has to call Notify itself.
  QObject::connect(e->verticalScrollBar(), &QScrollBar::valueChanged, e,
                   [hwnd] { Notify(hwnd, kNoticeTextScroll); });
  return hwnd;
}

// Loads a text as a fresh start: no notice goes out, and undo cannot bring the former text back.
int TextFieldTextSet(Hwnd field, const std::string& text) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  Quietly(field, [&] {
    e->setPlainText(LinesFrom(text));
    e->document()->clearUndoRedoStacks();
  });
  // Half a character typed into the old text must not join the first byte typed into the new one.
  ControlFind(field, SideKind::Text)->pendingLead = 0;
  return 0;
}

// Gives back Windows line ends, so the result can be longer than TextFieldLength says: "ab\ncd"
// has length 5 but comes out as 7 - 1 = 6 bytes.
std::string TextFieldTextGet(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return {};
  QString s = e->toPlainText();
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return ToCp932(s);
}

// Qt counts one closing separator more than the text has, hence the minus 1. The unit is Qt's
// position, where a line end counts as one and a two-byte character also as one, not the bytes of
// the code page.
int TextFieldLength(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  return e == nullptr ? 0 : std::max(e->document()->characterCount() - 1, 0);
}

// An empty field still has one line; 0 means that there is no field.
int TextFieldLineCount(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  return e == nullptr ? 0 : e->document()->blockCount();
}

std::string TextFieldLineGet(Hwnd field, int line) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr || line < 0) return {};
  const QTextBlock b = e->document()->findBlockByNumber(line);
  return b.isValid() ? ToCp932(b.text()) : std::string();
}

int TextFieldLineFromPos(Hwnd field, int pos) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 0;
  if (pos < 0) pos = e->textCursor().selectionStart();
  return e->document()->findBlock(pos).blockNumber();
}

int TextFieldLineStart(Hwnd field, int line) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr || line < 0) return -1;
  const QTextBlock b = e->document()->findBlockByNumber(line);
  return b.isValid() ? b.position() : -1;
}

// Either pointer may be null. Without a selection both ends are the caret position.
void TextFieldSelectionGet(Hwnd field, int* start, int* end) {
  QPlainTextEdit* e = Field(field);
  const QTextCursor c = e == nullptr ? QTextCursor() : e->textCursor();
  if (start != nullptr) *start = e == nullptr ? 0 : c.selectionStart();
  if (end != nullptr) *end = e == nullptr ? 0 : c.selectionEnd();
}

// A negative end means the end of the text, so (0, -1) selects everything; other values are
// clamped to the length. The caret lands on `end`, even when that lies before `start`.
int TextFieldSelectionSet(Hwnd field, int start, int end) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  const int length = TextFieldLength(field);
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, 0, length);
  QTextCursor c(e->document());
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  e->setTextCursor(c);
  e->ensureCursorVisible();
  return 0;
}

// Puts the text in place of the selection, or at the caret if there is none. Typed characters and
// pasted text come through here, so both are reported with one update notice per insertion.
int TextFieldReplace(Hwnd field, const std::string& text) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  QTextCursor c = e->textCursor();
  c.insertText(LinesFrom(text));
  e->setTextCursor(c);
  e->ensureCursorVisible();
  Notify(field, kNoticeTextUpdate);
  return 0;
}

// Deletes the selection if there is one, otherwise the character after the caret. At the end of
// the text nothing changes and no notice is sent.
int TextFieldDeleteNext(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  QTextCursor c = e->textCursor();
  if (!c.hasSelection() && c.atEnd()) return 0;
  c.deleteChar();
  e->setTextCursor(c);
  Notify(field, kNoticeTextUpdate);
  return 0;
}

// Runs quietly, so a caller that tracks changes has to update itself after an undo.
int TextFieldUndo(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  Quietly(field, [&] { e->document()->undo(); });
  return 0;
}

int TextFieldUndoClear(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  e->document()->clearUndoRedoStacks();
  return 0;
}

int TextFieldCut(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  if (!e->textCursor().hasSelection()) return 0;
  // Copied before the removal, since copy() reads the selection. With nothing selected the
  // clipboard keeps its content.
  e->copy();
  QTextCursor c = e->textCursor();
  c.removeSelectedText();
  e->setTextCursor(c);
  Notify(field, kNoticeTextUpdate);
  return 0;
}

int TextFieldCopy(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  e->copy();
  return 0;
}

// An empty clipboard text leaves the selection in place, because inserting an empty string would
// delete it.
int TextFieldPaste(Hwnd field) {
  if (Field(field) == nullptr) return 1;
  const std::string text = ClipboardTextGet();
  if (text.empty()) return 0;
  return TextFieldReplace(field, text);
}

// The scroll bar counts lines, so its value is the index of the top line.
int TextFieldFirstVisibleLine(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  return e == nullptr ? 0 : e->verticalScrollBar()->value();
}

// The bar stops at its maximum, so a line near the end may not reach the top. No scroll notice is
// sent.
int TextFieldScrollToLine(Hwnd field, int line) {
  QPlainTextEdit* e = Field(field);
  if (e == nullptr) return 1;
  Quietly(field, [&] { e->verticalScrollBar()->setValue(std::max(line, 0)); });
  return 0;
}

int TextFieldFontSet(Hwnd field, Hgdi font) {
  QPlainTextEdit* e = Field(field);
  bool ok = false;
  const QFont f = FontFrom(font, &ok);
  if (e == nullptr || !ok) return 1;
  e->setFont(f);
  return 0;
}

int TextFieldLineHeight(Hwnd field) {
  QPlainTextEdit* e = Field(field);
  return e == nullptr ? 0 : e->fontMetrics().lineSpacing();
}

// ---- List box ----

Hwnd ListBoxCreate(Hwnd parent, int id, const Rect& rect) {
  QWidget* canvas = ParentCanvas(parent);
  if (canvas == nullptr) return 0;
  auto* l = new QListWidget(canvas);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  // Scrolling by items makes the scroll bar's value a row number, which ListBoxTopSet and
  // ListBoxTopGet rely on.
  l->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  l->setUniformItemSizes(true);
  const Hwnd hwnd = ControlAdd(parent, id, SideKind::List, l, rect, ListProc);
  auto* filter = new ControlFilter(hwnd, false, l);
  l->installEventFilter(filter);
  l->viewport()->installEventFilter(filter);
  // Fires when the current row changes, so choosing the same row again is silent; ListBoxClick
  // works around that.
  QObject::connect(l, &QListWidget::currentRowChanged, l,
                   [hwnd] { Notify(hwnd, kNoticeSelChange); });
  return hwnd;
}

int ListBoxReset(Hwnd list) {
  QListWidget* l = List(list);
  if (l == nullptr) return 1;
  Quietly(list, [&] { l->clear(); });
  return 0;
}

int ListBoxAdd(Hwnd list, const std::string& text) {
  QListWidget* l = List(list);
  if (l == nullptr) return -1;
  Quietly(list, [&] { l->addItem(FromCp932(text)); });
  return l->count() - 1;
}

// Converts the rows first and adds them in one step. Returns 0 for success, not a row index as
// ListBoxAdd does.
int ListBoxAddRows(Hwnd list, const std::vector<std::string>& rows) {
  QListWidget* l = List(list);
  if (l == nullptr) return 1;
  QStringList all;
  all.reserve(static_cast<qsizetype>(rows.size()));
  for (const std::string& r : rows) all.append(FromCp932(r));
  Quietly(list, [&] { l->addItems(all); });
  return 0;
}

// A negative row appends. With three rows, 3 also appends, 4 is refused with -1, and -1 returns 3,
// the row used.
int ListBoxInsert(Hwnd list, int at, const std::string& text) {
  QListWidget* l = List(list);
  if (l == nullptr || at > l->count()) return -1;
  if (at < 0) at = l->count();
  Quietly(list, [&] { l->insertItem(at, FromCp932(text)); });
  return at;
}

int ListBoxDelete(Hwnd list, int row) {
  QListWidget* l = List(list);
  if (l == nullptr || row < 0 || row >= l->count()) return 1;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  Quietly(list, [&] { delete l->takeItem(row); });
  return 0;
}

int ListBoxCount(Hwnd list) {
  QListWidget* l = List(list);
  return l == nullptr ? 0 : l->count();
}

// On failure *text is left untouched.
bool ListBoxTextGet(Hwnd list, int row, std::string* text) {
  QListWidget* l = List(list);
  if (l == nullptr || row < 0 || row >= l->count()) return false;
  *text = ToCp932(l->item(row)->text());
  return true;
}

// A row outside the list clears the choice. Current row and selection are separate things in Qt,
// so both are reset.
int ListBoxSelect(Hwnd list, int row) {
  QListWidget* l = List(list);
  if (l == nullptr) return 1;
  Quietly(list, [&] {
    if (row < 0 || row >= l->count()) {
      l->setCurrentRow(-1);
      l->clearSelection();
    } else {
      l->setCurrentRow(row);
    }
  });
  return 0;
}

// Reads the selection and not the current row, which can exist without being selected.
int ListBoxSelected(Hwnd list) {
  QListWidget* l = List(list);
  if (l == nullptr) return -1;
  const auto chosen = l->selectedItems();
  return chosen.isEmpty() ? -1 : l->row(chosen.front());
}

int ListBoxTopSet(Hwnd list, int row) {
  QListWidget* l = List(list);
  if (l == nullptr) return 1;
  l->verticalScrollBar()->setValue(std::max(row, 0));
  return 0;
}

int ListBoxTopGet(Hwnd list) {
  QListWidget* l = List(list);
  return l == nullptr ? 0 : l->verticalScrollBar()->value();
}

int ListBoxFontSet(Hwnd list, Hgdi font) {
  QListWidget* l = List(list);
  bool ok = false;
  const QFont f = FontFrom(font, &ok);
  if (l == nullptr || !ok) return 1;
  l->setFont(f);
  return 0;
}

// Plays a user's choice. The current row is first taken away quietly, so that choosing the row
// that is already current still sends one kNoticeSelChange.
int ListBoxClick(Hwnd list, int row) {
  QListWidget* l = List(list);
  if (l == nullptr || row < 0 || row >= l->count()) return 1;
  Quietly(list, [&] { l->setCurrentRow(-1); });
  l->setCurrentRow(row);
  return 0;
}

// ---- Scripted use ----

int SideControlScriptUse(const std::string& windowClass, int id, const std::string& action,
                         int row) {
  Hwnd found = 0;
  SideKind kind = SideKind::Text;
  // Looks for the identifier in a window of the given class; if several fit, the lowest handle
  // wins. WindowFind is used directly because ControlFind could erase an entry during this loop.
  for (const auto& [hwnd, c] : SS().controls) {
    if (c.id != id) continue;
    const WindowRec* w = WindowFind(hwnd);
    const WindowRec* frame = w != nullptr ? WindowFind(w->parent) : nullptr;
    if (frame != nullptr && frame->className == windowClass) {
      found = hwnd;
      kind = c.kind;
      break;
    }
  }
  if (found == 0) return 1;
  if (action == "focus") {
    FocusSet(found);
    return 0;
  }
  if (action == "right") {
    QWidget* w = WindowFind(found)->canvas.data();
    if (w == nullptr) return 1;
    const QPoint g = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
    MessageSend(found, WM_CONTEXTMENU, found, MakeLParam(g.x(), g.y()));
    return 0;
  }
  // ListBoxClick checks the kind itself, so a control that is no list fails with 1.
  if (action == "row") return ListBoxClick(found, row);
  if (action != "click") return 1;
  switch (kind) {
    case SideKind::Button: return ButtonClick(found);
    // A plain click on a list means its first row; on a text field, as the next case shows, it
    // means taking the focus.
    case SideKind::List: return ListBoxClick(found, 0);
    case SideKind::Text: FocusSet(found); return 0;
    default: return 1;
  }
}

// ---- Clipboard text ----

int ClipboardTextPut(const std::string& text) {
  // Qt's clipboard needs the application object, which may not exist yet.
  EnsureApp();
  QGuiApplication::clipboard()->setText(LinesFrom(text));
  return 0;
}

// Lines end in a single line feed here, unlike in the text from TextFieldTextGet. The text passes
// through code page 932 on its way out.
std::string ClipboardTextGet() {
  EnsureApp();
  QString s = QGuiApplication::clipboard()->text();
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return ToCp932(s);
}

// ---- Sizes ----

int AverageCharWidth(Hgdi font) {
  EnsureApp();
  bool ok = false;
  return QFontMetrics(FontFrom(font, &ok)).averageCharWidth();
}

int TextWidth(Hgdi font, const std::string& text) {
  EnsureApp();
  bool ok = false;
  return QFontMetrics(FontFrom(font, &ok)).horizontalAdvance(FromCp932(text));
}

// Asks the style for the thickness, so the result follows the desktop's look and needs no existing
// bar.
int ScrollBarWidth() {
  EnsureApp();
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace platform::ui
