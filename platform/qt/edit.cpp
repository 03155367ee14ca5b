// The single-line edit child (the entry box).  Its key presses are not typed
// straight in: they become WM_KEYDOWN and WM_CHAR messages to the edit's
// window procedure, so a subclass can swallow Enter, Tab or the arrows first,
// and the edit's own procedure (EditDefaultProc) does the typing.  Composed
// input-method text goes straight to the edit.
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/encoding.h"
#include "platform/qt/gdi_private.h"
#include "platform/qt/ui_state.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {
void FocusNote(Hwnd hwnd);  // window.cpp
namespace {

class EditFilter : public QObject {
 public:
  EditFilter(Hwnd hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress: KeyMessagesQueue(hwnd_, static_cast<QKeyEvent*>(e)); return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride: return true;
      case QEvent::FocusIn: FocusNote(hwnd_); return false;
      default: return false;
    }
  }

 private:
  Hwnd hwnd_;
};

QLineEdit* LineEdit(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  if (w == nullptr || !w->isEdit) return nullptr;
  return qobject_cast<QLineEdit*>(w->canvas.data());
}

// Character index of a byte offset into the CP932 form of the text.
int CharIndexOfByte(const QString& text, int byteOffset) {
  int bytes = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (bytes >= byteOffset) return i;
    bytes += static_cast<int>(ToCp932(text.mid(i, 1)).size());
  }
  return static_cast<int>(text.size());
}

}  // namespace

std::intptr_t EditDefaultProc(WindowRec& w, unsigned msg, std::uintptr_t wParam, std::intptr_t) {
  auto* e = qobject_cast<QLineEdit*>(w.canvas.data());
  if (e == nullptr) return 0;
  if (msg == WM_KEYDOWN) {
    switch (static_cast<int>(wParam)) {
      case VK_LEFT: e->cursorBackward(false); break;
      case VK_RIGHT: e->cursorForward(false); break;
      case VK_HOME: e->home(false); break;
      case VK_END: e->end(false); break;
      case VK_DELETE: e->del(); break;
      default: break;
    }
    return 0;
  }
  if (msg == WM_CHAR) {
    const auto ch = static_cast<unsigned char>(wParam & 0xFF);
    if (w.pendingLead != 0) {
      const std::string two{static_cast<char>(w.pendingLead), static_cast<char>(ch)};
      w.pendingLead = 0;
      e->insert(FromCp932(two));
      return 0;
    }
    if (ch == 8) {
      e->backspace();
    } else if (ch < 0x20 || ch == 0x7F) {
      // Enter, Tab, Escape and control characters: a single-line edit ignores them.
    } else if (platform::IsLeadByte(ch)) {
      w.pendingLead = ch;
    } else {
      e->insert(FromCp932(std::string(1, static_cast<char>(ch))));
    }
  }
  return 0;
}

}  // namespace detail

using namespace detail;

Hwnd EditCreate(Hwnd parent, const Rect& rect) {
  WindowRec* p = WindowFind(parent);
  if (p == nullptr || !p->canvas) return 0;
  auto rec = std::make_unique<WindowRec>();
  rec->parent = parent;
  rec->className = "EDIT";
  rec->isEdit = true;
  WindowRec* w = rec.get();
  const Hwnd hwnd = NewWindowRecord(std::move(rec));
  auto* e = new QLineEdit(p->canvas);
  e->setGeometry(rect.left, rect.top, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
  // Longer than any text the program keeps (the entry-box text holds 256
  // bytes), so that the program can see a text was too long and say so,
  // but bounded.
  e->setMaxLength(kEditCharactersMax);
  e->hide();
  e->installEventFilter(new EditFilter(hwnd, e));
  e->setAttribute(Qt::WA_InputMethodEnabled, true);
  w->canvas = e;
  w->imeOpen = false;
  return hwnd;
}

int EditTextSet(Hwnd edit, const std::string& text) {
  QLineEdit* e = LineEdit(edit);
  if (e == nullptr) return 1;
  e->setText(FromCp932(text));
  WindowFind(edit)->pendingLead = 0;
  return 0;
}

std::string EditTextGet(Hwnd edit) {
  QLineEdit* e = LineEdit(edit);
  return e == nullptr ? std::string() : ToCp932(e->text());
}

int EditCaretGet(Hwnd edit) {
  QLineEdit* e = LineEdit(edit);
  if (e == nullptr) return 0;
  const int pos = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  return static_cast<int>(ToCp932(e->text().left(pos)).size());
}

int EditSelectionSet(Hwnd edit, int start, int end) {
  QLineEdit* e = LineEdit(edit);
  if (e == nullptr) return 1;
  const QString text = e->text();
  const int from = CharIndexOfByte(text, std::max(start, 0));
  const int to = end < 0 ? static_cast<int>(text.size()) : CharIndexOfByte(text, end);
  e->setSelection(from, to - from);
  if (to == from) e->setCursorPosition(from);
  return 0;
}

int EditFontSet(Hwnd edit, Hgdi font) {
  QLineEdit* e = LineEdit(edit);
  GdiObject* o = ObjectFind(font);
  if (e == nullptr || o == nullptr || o->kind != ObjKind::Font) return 1;
  DcRec probe;
  probe.font = font;
  e->setFont(FontOf(probe));
  return 0;
}

int EditImeOpenSet(Hwnd edit, bool open) {
  WindowRec* w = WindowFind(edit);
  QLineEdit* e = LineEdit(edit);
  if (w == nullptr || e == nullptr) return 1;
  w->imeOpen = open;
  e->setAttribute(Qt::WA_InputMethodEnabled, open);
  if (e->hasFocus()) {
    QInputMethod* im = QGuiApplication::inputMethod();
    if (!open) im->commit();
    im->update(Qt::ImEnabled);
    if (open)
      im->show();
    else
      im->hide();
  }
  return 0;
}

bool EditImeOpenGet(Hwnd edit) {
  WindowRec* w = WindowFind(edit);
  return w != nullptr && w->imeOpen;
}

}  // namespace platform::ui
