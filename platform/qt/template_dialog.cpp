// Dialogs from templates held as data: the controls are made from the
// template, placed where it says, and reached by identifier.  Buttons and
// edits report to the command handler, sliders to the scroll handler (every
// key action and every release followed by the end of the scroll).  Modal
// dialogs wait in the one wait loop, or under a script take their control
// records until they close.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/script.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {

// Turns a template into Qt widgets and carries their events to the program's handlers, with one
// shared DialogState per dialog as the meeting point. TemplateDialogBuild creates the window
// record, the state and the controls, and runs the init handler before change notices are let
// through. Widget signals then go to Command or Scroll, and DialogEnd records the result that
// DialogRun waits for. Under a script RecordStep feeds records to the same widgets, so scripted
// input takes the handlers' ordinary path. The item functions find a control by dialog handle and
// identifier and answer a missing one with a failure or empty value.
struct DialogState {
  Hwnd hwnd = 0;
  std::string caption;
  QPointer<QWidget> top;   // what shows (and what a shot saves)
  QPointer<QWidget> body;  // holds the controls
  // Keeps the template's kind, which the widget's class does not always show: a text and a picture
  // are both a QLabel.
  std::map<int, ControlKind> kinds;
  // The pointers turn null when Qt deletes a widget, so a late lookup finds nothing instead of a
  // dangling address.
  std::map<int, QPointer<QWidget>> items;
  std::vector<QButtonGroup*> groups;
  DialogHandlers handlers;
  // Serves the script's "select" records; a dialog without it ends the run when such a record
  // comes.
  std::function<void(const std::string&)> select;
  // Decides whether DialogEnd hides the window, and keeps DialogMessagesPump away from dialogs
  // that have their own loop.
  bool modal = false;
  bool ended = false;
  // Until this is set, changes to edits, drop-downs and list boxes are not reported, so the init
  // handler can fill them in silence.
  bool initDone = false;
  // The result if the window goes away without DialogEnd.
  int code = IDCANCEL;
};

// Shift in the mouse event being handled (DialogMouseShift).
bool gMouseShift = false;

namespace {

// Hands out a shared pointer, so the state outlives a handler that destroys the window while its
// caller is still using it.
std::shared_ptr<DialogState> Find(Hwnd hwnd) {
  WindowRec* w = WindowFind(hwnd);
  return w == nullptr ? nullptr : w->dialog;
}

QWidget* Item(Hwnd dialog, int id) {
  auto d = Find(dialog);
  if (!d) return nullptr;
  auto it = d->items.find(id);
  return it == d->items.end() ? nullptr : it->second.data();
}

// The handler comes first, and true from it ends the matter. Otherwise a click on OK or Cancel
// closes the dialog with that identifier as the result; other codes have no default.
void Command(const std::shared_ptr<DialogState>& d, int id, int code) {
  if (d->handlers.command && d->handlers.command(d->hwnd, id, code)) return;
  if (code == BN_CLICKED && (id == IDOK || id == IDCANCEL)) DialogEnd(d->hwnd, id);
}

// Without a close handler, or if it returns false, the close box counts as a click on Cancel and
// can still be taken by the command handler.
void CloseBox(const std::shared_ptr<DialogState>& d) {
  if (d->handlers.close && d->handlers.close(d->hwnd)) return;
  Command(d, IDCANCEL, BN_CLICKED);
}

void Scroll(const std::shared_ptr<DialogState>& d, int id, int code, int position) {
  if (d->handlers.scroll) d->handlers.scroll(d->hwnd, id, code, position);
}

void Mouse(const std::shared_ptr<DialogState>& d, DialogMouse action, const QMouseEvent* e) {
  if (!d->handlers.mouse) return;
  // The flag holds during the handler's call, so DialogMouseShift answers for this event and gives
  // false afterwards.
  gMouseShift = (e->modifiers() & Qt::ShiftModifier) != 0;
  d->handlers.mouse(d->hwnd, action, e->pos().x(), e->pos().y());
  gMouseShift = false;
}

// The toplevel of a template dialog: Esc and the close box go to the
// dialog's handlers instead of closing it behind the program's back.
class TemplateWindow : public QDialog {
 public:
  TemplateWindow(QWidget* parent, Hwnd hwnd) : QDialog(parent), m_hwnd(hwnd) {
    setMouseTracking(true);
  }
  // QDialog calls this for Esc. The base version is not called, as it would hide the window
  // without DialogEnd having been asked.
  void reject() override {
    if (auto d = Find(m_hwnd)) Command(d, IDCANCEL, BN_CLICKED);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps the window open; whether it closes is up to the handlers in
    // CloseBox.
    e->ignore();
    if (auto d = Find(m_hwnd)) CloseBox(d);
  }
  // Presses on texts and pictures come here from the control under them.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
    if (auto d = Find(m_hwnd)) Mouse(d, DialogMouse::LeftDown, e);
  }
  // Qt sends press, release, double click, release, so the handler gets LeftDown and LeftUp before
  // LeftDouble, and one more LeftUp after it.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QDialog::mouseDoubleClickEvent(e);
    if (auto d = Find(m_hwnd)) Mouse(d, DialogMouse::LeftDouble, e);
  }
  // Moves over texts and pictures come here too: they track no mouse.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (auto d = Find(m_hwnd)) Mouse(d, DialogMouse::Move, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QDialog::mouseReleaseEvent(e);
    if (auto d = Find(m_hwnd)) Mouse(d, DialogMouse::LeftUp, e);
  }

 private:
  Hwnd m_hwnd;
};

// A horizontal slider with the keys of a track bar: Left and Up, Page Up and
// Home move left; Right and Down, Page Down and End move right.
class TrackBar : public QSlider {
 public:
  explicit TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

 protected:
  // Needed because QSlider moves right, towards larger values, for Up and Page Up. Other keys keep
  // the toolkit's meaning.
  void keyPressEvent(QKeyEvent* e) override {
    SliderAction action = SliderNoAction;
    switch (e->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up: action = SliderSingleStepSub; break;
      case Qt::Key_Right:
      case Qt::Key_Down: action = SliderSingleStepAdd; break;
      case Qt::Key_PageUp: action = SliderPageStepSub; break;
      case Qt::Key_PageDown: action = SliderPageStepAdd; break;
      case Qt::Key_Home: action = SliderToMinimum; break;
      case Qt::Key_End: action = SliderToMaximum; break;
      default: QSlider::keyPressEvent(e); return;
    }
    // Goes through triggerAction so that actionTriggered is emitted and the scroll handler hears
    // of keys as it does of the mouse.
    triggerAction(action);
    e->accept();
  }
};

int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINERIGHT;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINELEFT;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGERIGHT;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGELEFT;
    case QAbstractSlider::SliderToMinimum: return SB_LEFT;
    case QAbstractSlider::SliderToMaximum: return SB_RIGHT;
    // What remains is the slider being dragged.
    default: return SB_THUMBTRACK;
  }
}

// Creates the widgets in template order, which also sets their stacking and, for radio buttons,
// their grouping.
void ControlsBuild(const std::shared_ptr<DialogState>& d, const DialogTemplate& tmpl) {
  QWidget* body = d->body;
  QButtonGroup* group = nullptr;
  for (const ControlSpec& c : tmpl.controls) {
    const QString text = FromCp932(c.text);
    QWidget* w = nullptr;
    const int id = c.id;
    // The signal handlers hold a weak reference, so a signal that comes after the state is gone
    // does nothing.
    std::weak_ptr<DialogState> weak = d;
    switch (c.kind) {
      case ControlKind::Static: {
        auto* label = new QLabel(text, body);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = label;
        break;
      }
      case ControlKind::Edit:
      case ControlKind::ReadOnlyEdit: {
        auto* edit = new QLineEdit(text, body);
        edit->setReadOnly(c.kind == ControlKind::ReadOnlyEdit);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [weak, id] {
          auto s = weak.lock();
          if (s && s->initDone) Command(s, id, EN_CHANGE);
        });
        w = edit;
        break;
      }
      case ControlKind::Button:
      case ControlKind::DefaultButton: {
        auto* button = new QPushButton(text, body);
        // In a QDialog push buttons can become the default by themselves; with this off, Enter
        // stays with the one the template names.
        button->setAutoDefault(false);
        button->setDefault(c.kind == ControlKind::DefaultButton);
        QObject::connect(button, &QPushButton::clicked, button, [weak, id] {
          if (auto s = weak.lock()) Command(s, id, BN_CLICKED);
        });
        w = button;
        break;
      }
      case ControlKind::Radio: {
        auto* radio = new QRadioButton(text, body);
        // A radio button joins the group of the one before it unless it starts a new one: A
        // (start), B, C (start), D give A with B and C with D. Controls of other kinds in between
        // do not end a group.
        if (c.groupStart || group == nullptr) {
          group = new QButtonGroup(body);
          d->groups.push_back(group);
        }
        group->addButton(radio);
        // Uses clicked, which setChecked does not emit, so DialogItemCheck stays silent even after
        // init.
        QObject::connect(radio, &QRadioButton::clicked, radio, [weak, id] {
          if (auto s = weak.lock()) Command(s, id, BN_CLICKED);
        });
        w = radio;
        break;
      }
      case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, body);
        QObject::connect(box, &QCheckBox::clicked, box, [weak, id] {
          if (auto s = weak.lock()) Command(s, id, BN_CLICKED);
        });
        w = box;
        break;
      }
      case ControlKind::DropDown: {
        auto* box = new QComboBox(body);
        box->setEditable(false);
        // The program's own choices are made with the signals blocked.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [weak, id] {
          auto s = weak.lock();
          if (s && s->initDone) Command(s, id, CBN_SELCHANGE);
        });
        w = box;
        break;
      }
      case ControlKind::ListBox: {
        auto* list = new QListWidget(body);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        QObject::connect(list, &QListWidget::currentRowChanged, list, [weak, id] {
          auto s = weak.lock();
          if (s && s->initDone) Command(s, id, LBN_SELCHANGE);
        });
        w = list;
        break;
      }
      case ControlKind::GroupBox: w = new QGroupBox(text, body); break;
      case ControlKind::Picture: {
        auto* picture = new QLabel(body);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        picture->setFrameShape(QFrame::Box);
        w = picture;
        break;
      }
      case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(body);
        // A range to start with; DialogProgressRangeSet can change it.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        w = bar;
        break;
      }
      case ControlKind::Slider: {
        auto* slider = new TrackBar(body);
        slider->setSingleStep(1);
        slider->setPageStep(10);
        // Takes the focus on a click as well as by Tab, so the keys work right after the mouse was
        // used.
        slider->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(slider, &QSlider::actionTriggered, slider, [weak, id, slider](int action) {
          auto s = weak.lock();
          if (!s) return;
          // The position is already moved here, the value not yet.
          Scroll(s, id, ScrollCodeOf(action), slider->sliderPosition());
          // Steps by key or click end at once: Right from 4 reports SB_LINERIGHT at 5 and then
          // SB_ENDSCROLL at 5. During a drag the end is left to sliderReleased.
          if (!slider->isSliderDown()) Scroll(s, id, SB_ENDSCROLL, slider->sliderPosition());
        });
        QObject::connect(slider, &QSlider::sliderReleased, slider, [weak, id, slider] {
          auto s = weak.lock();
          if (!s) return;
          Scroll(s, id, SB_THUMBPOSITION, slider->sliderPosition());
          Scroll(s, id, SB_ENDSCROLL, slider->sliderPosition());
        });
        w = slider;
        break;
      }
    }
    // Texts, frames and pictures take no mouse: they track it so that the
    // moves over them go on to the dialog, as the presses do (the toolkit
    // drops moves to a widget that does not track the mouse).
    if (c.kind == ControlKind::Static || c.kind == ControlKind::Picture ||
        c.kind == ControlKind::GroupBox)
      w->setMouseTracking(true);
    w->setGeometry(c.rect.left, c.rect.top, std::max(c.rect.Width(), 1),
                   std::max(c.rect.Height(), 1));
    // A frame made after the controls inside it would lie over them and take their mouse presses.
    if (c.kind == ControlKind::GroupBox) w->lower();
    d->kinds[id] = c.kind;
    // If two controls share an identifier, both are shown but the later one is what the item
    // functions reach.
    d->items[id] = w;
  }
}

// Runs until no message is left, including those that the handled ones add.
void PumpPending() {
  while (MessagePumpOne()) {}
}

// Containing the text is enough: waiting for "50" is met by "50 %".
bool TextShown(Hwnd dialog, int id, const std::string& text) {
  return DialogItemTextGet(dialog, id).find(text) != std::string::npos;
}

int QtKeyOf(const std::string& name) {
  static const std::pair<const char*, int> kKeys[] = {
      {"LEFT", Qt::Key_Left}, {"RIGHT", Qt::Key_Right}, {"UP", Qt::Key_Up},
      {"DOWN", Qt::Key_Down}, {"PGUP", Qt::Key_PageUp}, {"PGDN", Qt::Key_PageDown},
      {"HOME", Qt::Key_Home}, {"END", Qt::Key_End},     {"ESC", Qt::Key_Escape},
  };
  for (const auto& [n, k] : kKeys)
    if (name == n) return k;
  return 0;
}

// Ends the run and does not return; callers rely on that and use a pointer after its null check
// without another test.
[[noreturn]] void OutOfStep(const DialogRecord& r, const std::string& why) {
  RunEnd(kExitScriptOutOfStep, "script line " + std::to_string(r.line) + ": " + why);
}

// The mouse records a script gives a dialog: a click or double click, or
// the press, move and release of a drag.
enum class MouseRecord { Click, Double, Press, Move, Release };

// A mouse record at (x, y) inside `target`, sent to the window under it as
// the toolkit would: presses the control takes not go on to the dialog.
void MouseSend(QWidget* target, int x, int y, MouseRecord record, bool shift) {
  // Over bare ground there is no child, and the target itself gets the event.
  QWidget* under = target->childAt(x, y);
  QWidget* to = under != nullptr ? under : target;
  // Positions are given relative to the target, while an event carries them relative to the widget
  // that receives it.
  const QPointF local = to->mapFrom(target, QPointF(x, y));
  const QPointF global = to->mapToGlobal(local);
  const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  auto send = [&](QEvent::Type type, bool held) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, global, button, held ? Qt::LeftButton : Qt::NoButton, modifiers);
    // Delivered at once, so the handlers have run before the next event of the same record is
    // sent.
    QApplication::sendEvent(to, &e);
  };
  switch (record) {
    case MouseRecord::Press: send(QEvent::MouseButtonPress, true); return;
    case MouseRecord::Move: send(QEvent::MouseMove, false); return;
    case MouseRecord::Release: send(QEvent::MouseButtonRelease, false); return;
    case MouseRecord::Click:
    case MouseRecord::Double: break;
  }
  // A double click is the full sequence the toolkit gives: press, release, double click, release.
  send(QEvent::MouseButtonPress, true);
  send(QEvent::MouseButtonRelease, false);
  if (record != MouseRecord::Double) return;
  send(QEvent::MouseButtonDblClick, true);
  send(QEvent::MouseButtonRelease, false);
}

// The record of a mouse action ("point", "dblclick", "press", "move",
// "release") and its position and Shift; false for another action.
bool MouseRecordOf(const std::string& a, MouseRecord* record, int* x, int* y, bool* shift) {
  static const std::pair<const char*, MouseRecord> kWords[] = {{"point ", MouseRecord::Click},
                                                               {"dblclick ", MouseRecord::Double},
                                                               {"press ", MouseRecord::Press},
                                                               {"move ", MouseRecord::Move},
                                                               {"release ", MouseRecord::Release}};
  // The words end in a space, so a word without coordinates does not match. "press 12 40 shift"
  // gives Press, x 12, y 40 and Shift set.
  for (const auto& [word, r] : kWords) {
    if (a.rfind(word, 0) != 0) continue;
    *record = r;
    *shift = a.find(" shift") != std::string::npos;
    // Fails unless two numbers follow the word; record and shift have been written by then, so the
    // caller must go by the return value.
    return std::sscanf(a.c_str() + a.find(' ') + 1, "%d %d", x, y) == 2;
  }
  return false;
}

// One control record for the dialog.
void ControlApply(const std::shared_ptr<DialogState>& d, const DialogRecord& r) {
  const std::string& a = r.arg;
  MouseRecord record = MouseRecord::Click;
  int x = 0, y = 0;
  bool shift = false;
  // Identifier 0 addresses the dialog itself instead of one of its controls.
  if (r.id == 0) {
    if (a == "close") {
      CloseBox(d);
    } else if (a == "key ESC") {
      // Sent as a real key press, so it reaches reject() and the command handler like the user's
      // Esc.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(d->top.data(), &press);
    } else if (MouseRecordOf(a, &record, &x, &y, &shift)) {
      MouseSend(d->body.data(), x, y, record, shift);
    } else {
      OutOfStep(r, "the dialog itself takes only close, key ESC and mouse records");
    }
    return;
  }
  QWidget* w = Item(d->hwnd, r.id);
  if (w == nullptr)
    OutOfStep(r, "the dialog \"" + FromCp932(d->caption).toStdString() + "\" has no control " +
                     std::to_string(r.id));
  // Reading comes before the test for a disabled control, because it is allowed there. A ticked
  // box "Grid" is logged as "Grid [checked]", a drop-down showing its third entry "Blue" as "Blue
  // [item 2]".
  if (a == "read") {
    std::string text = DialogItemTextGet(d->hwnd, r.id);
    if (auto* button = qobject_cast<QAbstractButton*>(w);
        button != nullptr && button->isCheckable())
      text += button->isChecked() ? " [checked]" : " [unchecked]";
    if (d->kinds[r.id] == ControlKind::DropDown || d->kinds[r.id] == ControlKind::ListBox)
      text += " [item " + std::to_string(DialogListSelection(d->hwnd, r.id)) + "]";
    ScriptLogAdd({"control", std::to_string(r.id), FromCp932(text).toStdString(),
                  w->isEnabled() ? "enabled" : "disabled"});
    return;
  }
  // A user could not operate a disabled control either, so the script and the program have come
  // apart.
  if (!w->isEnabled()) OutOfStep(r, "control " + std::to_string(r.id) + " is disabled");
  if (a == "click") {
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button == nullptr) OutOfStep(r, "control " + std::to_string(r.id) + " is no button");
    button->click();
  } else if (a.rfind("text ", 0) == 0) {
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (edit == nullptr || edit->isReadOnly())
      OutOfStep(r, "control " + std::to_string(r.id) + " is no edit");
    // Signals are not blocked here, so a changed text reaches the handler as EN_CHANGE. 5 skips
    // the word and its space.
    edit->setText(FromCp932(a.substr(5)));
  } else if (a.rfind("item ", 0) == 0) {
    const int index = std::atoi(a.c_str() + 5);
    // Entries count from 0. A control that holds no list has a count of 0 and ends here as well.
    if (index < 0 || index >= DialogListCount(d->hwnd, r.id))
      OutOfStep(r, "control " + std::to_string(r.id) + " has no entry " + std::to_string(index));
    // Unlike DialogListSelect this lets the signal out, so the handler hears of a new choice.
    // Choosing the entry that is already current reports nothing.
    if (auto* box = qobject_cast<QComboBox*>(w)) box->setCurrentIndex(index);
    if (auto* list = qobject_cast<QListWidget*>(w)) list->setCurrentRow(index);
  } else if (a.rfind("slide ", 0) == 0) {
    auto* slider = qobject_cast<QSlider*>(w);
    if (slider == nullptr) OutOfStep(r, "control " + std::to_string(r.id) + " is no slider");
    // Plays a drag: the move to a new position reports SB_THUMBTRACK, and letting go reports
    // SB_THUMBPOSITION and then SB_ENDSCROLL. Qt keeps the position within the range.
    slider->setSliderDown(true);
    slider->setSliderPosition(std::atoi(a.c_str() + 6));
    slider->setSliderDown(false);
  } else if (MouseRecordOf(a, &record, &x, &y, &shift)) {
    // The record counts from the control's corner: (5, 5) in a control at (20, 30) becomes (25,
    // 35) in the dialog.
    const QPoint at = w->mapTo(d->body.data(), QPoint(x, y));
    MouseSend(d->body.data(), at.x(), at.y(), record, shift);
  } else if (a.rfind("key ", 0) == 0) {
    const int key = QtKeyOf(a.substr(4));
    w->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
  } else {
    OutOfStep(r, "unknown control action");
  }
}

// Applies the next record when the dialog can take it now: true when one was
// taken; false when the next record waits (an await not met yet) or is not
// for a dialog.
bool RecordStep(const std::shared_ptr<DialogState>& d, bool allowWait) {
  DialogRecord r;
  if (!ScriptDialogRecordPeek(&r)) return false;
  if (r.verb == "await") {
    // The record is only peeked at so far, so an unmet await stays first in line and is tried
    // again later.
    if (!TextShown(d->hwnd, r.id, r.arg)) return false;
    ScriptDialogRecordPop();
    return true;
  }
  // Left in the script too, for callers that must not block.
  if (r.verb == "wait" && !allowWait) return false;
  // Taken off before it is applied, because applying it can open another dialog whose own loop
  // reads the next record of the same script.
  ScriptDialogRecordPop();
  if (r.verb == "control") {
    ControlApply(d, r);
  } else if (r.verb == "select") {
    if (!d->select) OutOfStep(r, "the dialog has no file list to select in");
    d->select(r.arg);
  } else if (r.verb == "shot") {
    ScriptShotLog(r.arg, DialogShot(d->hwnd, r.arg) == 0);
  } else if (r.verb == "wait") {
    // The condition is never met, so the call lasts for the time given, which this verb carries in
    // the identifier's place.
    WaitUntil([] { return false; }, r.id, true);
  }
  return true;
}

}  // namespace

// With no host the dialog gets a window of its own; with one, its controls go on a panel inside
// the host.
Hwnd TemplateDialogBuild(QWidget* parent, QWidget* host, const DialogTemplate& tmpl,
                         const DialogHandlers& handlers, bool modal) {
  EnsureApp();
  auto rec = std::make_unique<WindowRec>();
  rec->className = "DIALOG";
  // Kept because the record's ownership moves to the window table in the next statement; the
  // object itself stays where it is.
  WindowRec* w = rec.get();
  const Hwnd hwnd = NewWindowRecord(std::move(rec));
  w->proc = [](Hwnd h, unsigned msg, std::uintptr_t wp, std::intptr_t lp) -> std::intptr_t {
    // Drops the record's hold on the state, so later lookups find no dialog. Code that still holds
    // a shared pointer, such as DialogRun, can go on reading it.
    if (msg == WM_DESTROY)
      if (WindowRec* gone = WindowFind(h); gone != nullptr) gone->dialog.reset();
    return WindowProcDefault(h, msg, wp, lp);
  };
  auto d = std::make_shared<DialogState>();
  d->hwnd = hwnd;
  d->caption = tmpl.caption;
  d->handlers = handlers;
  d->modal = modal;
  if (host == nullptr) {
    auto* top = new TemplateWindow(parent, hwnd);
    top->setWindowTitle(FromCp932(tmpl.caption));
    top->setFixedSize(tmpl.width, tmpl.height);
    d->top = top;
    d->body = top;
    w->top = top;
    w->canvas = top;
  } else {
    auto* body = new QWidget(host);
    body->setFixedSize(tmpl.width, tmpl.height);
    // A panel counts the window around it as its top, so a shot shows that whole window. top
    // differing from body is how a panel is recognised later.
    d->top = host->window();
    d->body = body;
    w->canvas = body;
  }
  // Attached before the controls and the init handler, which find the dialog by its handle.
  w->dialog = d;
  ControlsBuild(d, tmpl);
  w->visible = true;
  // The init handler may already call DialogEnd; DialogRun checks for that before showing the
  // window.
  if (handlers.init) handlers.init(hwnd);
  d->initDone = true;
  return hwnd;
}

void TemplateSelectHandlerSet(Hwnd dialog, std::function<void(const std::string&)> select) {
  if (auto d = Find(dialog)) d->select = std::move(select);
}

// Plays records until `done` holds. When no dialog record comes next, `untilAnswer` hands control
// back to the caller; without it the run ends, since nobody would close the dialog.
void TemplateScriptDrive(Hwnd dialog, const std::function<bool()>& done, bool untilAnswer) {
  for (;;) {
    // What the last record set off is worked through before asking whether the dialog is done.
    PumpPending();
    if (done()) return;
    // Looked up anew in each round, because a record may have destroyed the dialog.
    auto d = Find(dialog);
    if (!d) return;
    DialogRecord r;
    if (!ScriptDialogRecordPeek(&r)) {
      if (untilAnswer) return;
      RunEnd(kExitScriptOutOfStep, "the dialog \"" + FromCp932(d->caption).toStdString() +
                                       "\" waits for control records; " + ScriptNextDescribe());
    }
    if (!RecordStep(d, true)) {
      // An await that is not met yet: let time pass, within the idle limit.
      WaitUntil([] { return false; }, 20, true);
      // Adds the time waited to the script's idle account, so an await that is not met cannot go
      // on without limit.
      ScriptIdleNote(20);
    }
  }
}

}  // namespace detail

using namespace detail;

namespace {

// The window a dialog stays over: the owner's toplevel (a panel's is the
// dialog it sits in); none without an owner, so that closing another window
// never takes the dialog with it.
QWidget* OwnerWidgetOf(Hwnd owner) {
  WindowRec* w = WindowFind(owner);
  if (w == nullptr) return nullptr;
  if (w->top) return w->top.data();
  return w->canvas ? w->canvas->window() : nullptr;
}

}  // namespace

int DialogRun(Hwnd owner, const DialogTemplate& tmpl, const DialogHandlers& handlers) {
  const Hwnd hwnd = TemplateDialogBuild(OwnerWidgetOf(owner), nullptr, tmpl, handlers, true);
  // This hold on the state keeps the result readable until the function returns.
  auto d = Find(hwnd);
  if (!d) return IDCANCEL;
  // A dialog ended by its init handler is not shown at all.
  if (!d->ended) {
    // Without a host the top is a TemplateWindow, so the cast holds.
    auto* top = static_cast<QDialog*>(d->top.data());
    top->setModal(true);
    top->show();
    // Lasts to the end of this block, so the window is destroyed after the modal state is over.
    ModalScope modal;
    // A window deleted from outside also ends the wait; the code is then still IDCANCEL unless
    // DialogEnd has set another.
    auto done = [d] { return d->ended || d->top.isNull(); };
    if (ScriptActive())
      TemplateScriptDrive(hwnd, done, false);
    else
      WaitUntil(done, -1, true);
  }
  const int code = d->code;
  WindowDestroy(hwnd);
  return code;
}

Hwnd DialogCreate(Hwnd owner, const DialogTemplate& tmpl, const DialogHandlers& handlers) {
  const Hwnd hwnd = TemplateDialogBuild(OwnerWidgetOf(owner), nullptr, tmpl, handlers, false);
  auto d = Find(hwnd);
  if (!d) return 0;
  // Showing the dialog leaves the focus with the window the user is working in.
  d->top->setAttribute(Qt::WA_ShowWithoutActivating);
  d->top->show();
  return hwnd;
}

// Only records the answer and, for a modal dialog, hides the window; DialogRun's loop notices the
// flag and does the destroying. A modeless dialog keeps its window here.
void DialogEnd(Hwnd dialog, int code) {
  auto d = Find(dialog);
  if (!d) return;
  d->code = code;
  d->ended = true;
  if (d->top && d->modal) d->top->hide();
}

// Lets a program's own loop keep modeless dialogs alive. Under a script it also plays records to
// the latest dialog until one has to wait; modal ones are left to TemplateScriptDrive.
void DialogMessagesPump() {
  PumpPending();
  if (!ScriptActive()) return;
  auto d = Find(DialogWindowLast());
  if (!d || d->modal) return;
  while (RecordStep(d, false)) PumpPending();
}

void DialogCentre(Hwnd dialog, Hwnd over) {
  auto d = Find(dialog);
  if (!d || !d->top) return;
  QRect area;
  // Without a usable window to centre over, the primary screen's free area is taken.
  if (WindowRec* w = WindowFind(over); w != nullptr && w->top) {
    area = w->top->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (area.isEmpty()) return;
  const QSize size = d->top->frameSize();
  // An area from x 100 to 499 has its centre at 299, so a dialog 200 wide starts at 199.
  d->top->move(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
}

int DialogCaptionSet(Hwnd dialog, const std::string& caption) {
  auto d = Find(dialog);
  if (!d || !d->top) return 1;
  d->caption = caption;
  // A panel keeps the new caption for the script's messages but does not touch the title, which
  // belongs to the window around it.
  if (d->top == d->body) d->top->setWindowTitle(FromCp932(caption));
  return 0;
}

// The text comes from whatever the control shows; for lists it is the current entry. A missing
// control fails each cast and gives an empty string.
std::string DialogItemTextGet(Hwnd dialog, int id) {
  QWidget* w = Item(dialog, id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return ToCp932(edit->text());
  if (auto* label = qobject_cast<QLabel*>(w)) return ToCp932(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return ToCp932(button->text());
  if (auto* box = qobject_cast<QGroupBox*>(w)) return ToCp932(box->title());
  if (auto* box = qobject_cast<QComboBox*>(w)) return ToCp932(box->currentText());
  if (auto* list = qobject_cast<QListWidget*>(w))
    return list->currentItem() == nullptr ? std::string() : ToCp932(list->currentItem()->text());
  return std::string();
}

// Setting an edit to a different text after init reports EN_CHANGE, as signals are not blocked
// here. Drop-downs and list boxes are refused with 1.
int DialogItemTextSet(Hwnd dialog, int id, const std::string& text) {
  QWidget* w = Item(dialog, id);
  const QString t = FromCp932(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(t);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(t);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(t);
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(t);
  } else {
    return 1;
  }
  return 0;
}

bool DialogItemChecked(Hwnd dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(Item(dialog, id));
  return button != nullptr && button->isChecked();
}

int DialogItemCheck(Hwnd dialog, int id, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Item(dialog, id));
  if (button == nullptr) return 1;
  QButtonGroup* group = button->group();
  // An exclusive group refuses to clear its checked button by itself.
  if (group != nullptr && !checked) group->setExclusive(false);
  button->setChecked(checked);
  // Made exclusive again at once, so the next choice clears the others as before.
  if (group != nullptr && !checked) group->setExclusive(true);
  return 0;
}

int DialogItemEnable(Hwnd dialog, int id, bool enabled) {
  QWidget* w = Item(dialog, id);
  if (w == nullptr) return 1;
  w->setEnabled(enabled);
  return 0;
}

bool DialogItemEnabled(Hwnd dialog, int id) {
  QWidget* w = Item(dialog, id);
  return w != nullptr && w->isEnabled();
}

int DialogListReset(Hwnd dialog, int id) {
  QWidget* w = Item(dialog, id);
  // Emptying the list changes the current entry, which would reach the handler as a choice by the
  // user. The blocker accepts a null widget.
  const QSignalBlocker quiet(w);
  if (auto* box = qobject_cast<QComboBox*>(w)) {
    box->clear();
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    list->clear();
  } else {
    return 1;
  }
  return 0;
}

int DialogListAdd(Hwnd dialog, int id, const std::string& text) {
  QWidget* w = Item(dialog, id);
  const QSignalBlocker quiet(w);
  if (auto* box = qobject_cast<QComboBox*>(w)) {
    // A drop-down shows its first entry as chosen unless told otherwise.
    const int chosen = box->currentIndex();
    box->addItem(FromCp932(text));
    // Adding to an empty box makes Qt choose entry 0; the former index, -1 in that case, is put
    // back.
    box->setCurrentIndex(chosen);
    return box->count() - 1;
  }
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    list->addItem(FromCp932(text));
    return list->count() - 1;
  }
  return -1;
}

int DialogListSelect(Hwnd dialog, int id, int index) {
  QWidget* w = Item(dialog, id);
  const QSignalBlocker quiet(w);
  const int count = DialogListCount(dialog, id);
  // An index outside the list means no choice, which Qt writes as -1.
  if (index < 0 || index >= count) index = -1;
  if (auto* box = qobject_cast<QComboBox*>(w)) {
    box->setCurrentIndex(index);
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    list->setCurrentRow(index);
    if (index < 0) list->clearSelection();
  } else {
    return 1;
  }
  return 0;
}

// -1 means that nothing is chosen or that the control has no list.
int DialogListSelection(Hwnd dialog, int id) {
  QWidget* w = Item(dialog, id);
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->currentRow();
  return -1;
}

int DialogListCount(Hwnd dialog, int id) {
  QWidget* w = Item(dialog, id);
  if (auto* box = qobject_cast<QComboBox*>(w)) return box->count();
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->count();
  return 0;
}

// Ends given in the wrong order are swapped: 100 and 0 give 0 to 100. A page is at least one step.
int DialogSliderRangeSet(Hwnd dialog, int id, int low, int high, int page) {
  auto* slider = qobject_cast<QSlider*>(Item(dialog, id));
  if (slider == nullptr) return 1;
  slider->setRange(std::min(low, high), std::max(low, high));
  slider->setPageStep(std::max(page, 1));
  return 0;
}

// Reads the slider position, not the value: while the scroll handler runs the value still lags
// behind, and the position is already the new one.
int DialogSliderPosGet(Hwnd dialog, int id) {
  auto* slider = qobject_cast<QSlider*>(Item(dialog, id));
  return slider == nullptr ? 0 : slider->sliderPosition();
}

// setValue triggers no action, so the scroll handler is not called.
int DialogSliderPosSet(Hwnd dialog, int id, int position) {
  auto* slider = qobject_cast<QSlider*>(Item(dialog, id));
  if (slider == nullptr) return 1;
  slider->setValue(position);
  return 0;
}

int DialogProgressRangeSet(Hwnd dialog, int id, int low, int high) {
  auto* bar = qobject_cast<QProgressBar*>(Item(dialog, id));
  if (bar == nullptr) return 1;
  bar->setRange(std::min(low, high), std::max(low, high));
  return 0;
}

int DialogProgressPosSet(Hwnd dialog, int id, int position) {
  auto* bar = qobject_cast<QProgressBar*>(Item(dialog, id));
  if (bar == nullptr) return 0;
  // Qt marks a reset bar with a value just below its minimum: changing the range to 10 to 50 at
  // value 0 leaves 9, which is returned as 10.
  const int previous = bar->value() < bar->minimum() ? bar->minimum() : bar->value();
  // Clamped because Qt ignores a value outside the range: 120 on a bar of 0 to 100 shows 100
  // instead of leaving the bar where it was.
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  return previous;
}

int DialogPictureSet(Hwnd dialog, int id, Hgdi bitmap) {
  auto* label = qobject_cast<QLabel*>(Item(dialog, id));
  if (label == nullptr) return 1;
  GdiObject* o = bitmap == 0 ? nullptr : ObjectFind(bitmap);
  if (o == nullptr || o->kind != ObjKind::Bitmap || !o->surface) {
    // The old picture is removed in both cases, but only the handle 0 counts as a wish to clear;
    // an unusable handle returns 1.
    label->setPixmap(QPixmap());
    return bitmap == 0 ? 0 : 1;
  }
  o->surface->PainterEnd();
  // The label gets its own copy of the pixels, so later drawing into the bitmap does not change
  // it.
  label->setPixmap(QPixmap::fromImage(o->surface->image.copy()));
  return 0;
}

Rect DialogItemRect(Hwnd dialog, int id) {
  QWidget* w = Item(dialog, id);
  if (w == nullptr) return Rect{};
  const QRect g = w->geometry();
  // Right and bottom lie just past the control: at left 10 and width 50 the right is 60, where
  // QRect::right() would say 59.
  return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int DialogShot(Hwnd dialog, const std::string& path) {
  auto d = Find(dialog);
  if (!d || !d->top) return 1;
  // Pending messages are handled first, so the picture shows the dialog's latest state.
  PumpPending();
  // Written as PNG whatever the path's ending is. The widget is drawn for the picture, so windows
  // lying over it do not show.
  return d->top->grab().save(QString::fromStdString(path), "PNG") ? 0 : 1;
}

Hwnd DialogTopGet() { return DialogWindowLast(); }

bool DialogMouseShift() { return detail::gMouseShift; }

}  // namespace platform::ui
