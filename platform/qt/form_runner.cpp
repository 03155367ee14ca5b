// The forms' runner: a modal dialog of toolkit widgets made from the form's
// control table.  The table stays the form's state: what a person does in a
// widget becomes the matching action of form_model.cpp, and after every
// action the widgets are set again from the table, so the library's handlers
// never see the toolkit.  Under a script the form takes its "form" records
// until it ends.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace platform::ui {

using namespace detail;

namespace {

// Runs a form modally by keeping toolkit widgets and the control table in step. FormRun builds the
// widgets, shows the dialog and waits, driven by a person or by script records, until modalResult
// is set. A widget's signal calls the matching table action by control name, and Acted then has
// Refresh write the table back, which also undoes on screen whatever the table refused. The
// refreshing flag keeps changes made by Refresh from being taken for user actions. The widgets
// hold a plain pointer to the RunningForm, so the dialog must be deleted before that object goes.
struct RunningForm {
  Form* form = nullptr;
  QPointer<QDialog> top;
  std::map<std::string, QPointer<QWidget>> widgets;
  std::map<std::string, std::vector<QPointer<QRadioButton>>> radioItems;
  std::map<std::string, QPointer<QTabBar>> tabBars;
  bool refreshing = false;
};

void Refresh(RunningForm& rf);

// After every action: the widgets follow the table again.
void Acted(RunningForm& rf) {
  if (!rf.refreshing) Refresh(rf);
}

// Byte offsets of the table's CP932 texts against the toolkit's characters.
int BytesBefore(const QString& text, int chars) {
  return static_cast<int>(ToCp932(text.left(chars)).size());
}
// The reverse of BytesBefore. For a two-byte character followed by a, 2 bytes give 1 character and
// 3 bytes give 2; an offset past the end counts the whole text.
int CharsBefore(const std::string& cp932, int bytes) {
  if (bytes <= 0) return 0;
  return static_cast<int>(FromCp932(cp932.substr(0, static_cast<size_t>(bytes))).size());
}

// Turns the dialog's own ways of closing into table actions. Neither Escape nor the close box
// hides the window here: they set modalResult or click the cancel button, and FormRun takes the
// window down once it sees a result.
class FormWindow : public QDialog {
 public:
  FormWindow(QWidget* parent, RunningForm* rf) : QDialog(parent), m_rf(rf) {}
  void reject() override {
    FormKey(*m_rf->form, true);
    Acted(*m_rf);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps the window open. QDialog's own handler would call reject(), which
    // would treat the close box as Escape and click the cancel button.
    e->ignore();
    FormCloseBox(*m_rf->form);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      FormKey(*m_rf->form, false);
      Acted(*m_rf);
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  RunningForm* m_rf;
};

// An edit whose typed characters go through the table's key filter; keys
// that edit without typing (backspace, delete, the input method's committed
// text) are the widget's own and reach the table as a change of text.
class FormEdit : public QLineEdit {
 public:
  FormEdit(QWidget* parent, RunningForm* rf, std::string name)
      : QLineEdit(parent), m_rf(rf), m_name(std::move(name)) {
    // textEdited comes from the user's editing and not from setText, so a refresh cannot set it
    // off. FormTextEnter puts the caret at the end of the text, so the real position is copied
    // from the widget afterwards. The control is looked up again because the Change handler may
    // have altered the table.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
      FormControl* c = FormFind(*m_rf->form, m_name);
      if (c == nullptr) return;
      FormTextEnter(*m_rf->form, m_name, ToCp932(t));
      if ((c = FormFind(*m_rf->form, m_name)) != nullptr)
        c->selStart = BytesBefore(text(), cursorPosition());
      Acted(*m_rf);
    });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString t = e->text();
    // Control characters and Ctrl or Alt combinations do not count as typing. Enter, whose text is
    // below 0x20, thus goes to the base class.
    const bool typed = !t.isEmpty() && t.at(0).unicode() >= 0x20 &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool paste = e->matches(QKeySequence::Paste);
    if (!typed && !paste) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    FormControl* c = FormFind(*m_rf->form, m_name);
    if (c == nullptr) return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    // The table is not told when the caret moves in the widget, so the position is handed over
    // before each key, in bytes. With one two-byte character before the caret and another
    // selected, start 1 and length 1 become selStart 2 and selLength 2.
    c->selStart = BytesBefore(text(), start);
    c->selLength = BytesBefore(text(), start + length) - c->selStart;
    if (paste) {
      // Pasting with the keyboard is a key like any other for the filter.
      if (c->keyFilter) {
        // FormCharType inserts nothing for 22, which is below 0x20, so text arrives here only if
        // the filter itself puts it into the control. An edit without a filter lets the widget
        // paste and hears of it through textEdited.
        FormCharType(*m_rf->form, m_name, 22);
      } else {
        QLineEdit::keyPressEvent(e);
        return;
      }
    } else {
      // A double-byte character makes two calls, so the filter sees its bytes one at a time and
      // Change can be raised between them.
      for (char ch : ToCp932(t)) FormCharType(*m_rf->form, m_name, ch);
    }
    Acted(*m_rf);
  }

 private:
  RunningForm* m_rf;
  std::string m_name;
};

QPixmap Swatch(ColorRef c) {
  QPixmap p(12, 12);
  p.fill(ToQColor(c));
  QPainter painter(&p);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 11, 11);
  return p;
}

QPixmap DrawnPicture(const FormControl& c) {
  QPixmap p(60, 40);
  p.fill(ToQColor(c.pictureColour));
  QPainter painter(&p);
  painter.setPen(Qt::white);
  QFont f = painter.font();
  f.setBold(true);
  f.setPixelSize(14);
  painter.setFont(f);
  painter.drawText(QRect(0, 0, 60, 40), Qt::AlignCenter, FromCp932(c.pictureText));
  return p;
}

// Creates the widget for one control; its texts and position come later from RefreshOne. The
// lambdas capture the name by value instead of the control, because a handler may change the table
// while the widget lives on. Radio items and tabs are created here only, so their number stays
// what it was when the form was built.
QWidget* Make(RunningForm& rf, const FormControl& c, QWidget* body) {
  const std::string name = c.name;
  RunningForm* r = &rf;
  switch (c.kind) {
    case FormControlKind::Label: return new QLabel(body);
    case FormControlKind::Button: {
      auto* b = new QPushButton(body);
      // A focused auto-default button would take Enter for itself, in place of the table's default
      // button.
      b->setAutoDefault(false);
      b->setDefault(c.isDefault);
      QObject::connect(b, &QPushButton::clicked, b, [r, name] {
        FormClick(*r->form, name);
        Acted(*r);
      });
      return b;
    }
    case FormControlKind::GroupBox: return new QGroupBox(body);
    case FormControlKind::RadioGroup: {
      auto* g = new QGroupBox(body);
      for (size_t i = 0; i < c.items.size(); ++i) {
        auto* b = new QRadioButton(g);
        // Qt refuses to uncheck the checked button of an auto-exclusive set, so a refresh could
        // not show itemIndex -1. With exclusion off, clicking the checked button turns it off on
        // screen; FormItemChoose sees no change and the refresh turns it on again.
        b->setAutoExclusive(false);
        const int index = static_cast<int>(i);
        QObject::connect(b, &QRadioButton::clicked, b, [r, name, index] {
          FormItemChoose(*r->form, name, index);
          Acted(*r);
        });
        rf.radioItems[name].push_back(b);
      }
      return g;
    }
    case FormControlKind::RadioButton:
    case FormControlKind::CheckBox: {
      QAbstractButton* b = nullptr;
      if (c.kind == FormControlKind::RadioButton) {
        auto* radio = new QRadioButton(body);
        radio->setAutoExclusive(false);
        b = radio;
      } else {
        b = new QCheckBox(body);
      }
      QObject::connect(b, &QAbstractButton::clicked, b, [r, name] {
        FormClick(*r->form, name);
        Acted(*r);
      });
      return b;
    }
    case FormControlKind::CheckList: {
      auto* l = new QListWidget(body);
      QObject::connect(l, &QListWidget::itemChanged, l, [r, name, l](QListWidgetItem* item) {
        // itemChanged fires for changes made by code as well, so those a refresh makes must be
        // dropped here.
        if (r->refreshing) return;
        FormItemCheck(*r->form, name, l->row(item), item->checkState() == Qt::Checked);
        Acted(*r);
      });
      return l;
    }
    case FormControlKind::Edit: {
      auto* e = new FormEdit(body, r, name);
      if (c.inputMethodOff) e->setAttribute(Qt::WA_InputMethodEnabled, false);
      return e;
    }
    case FormControlKind::ComboBox: {
      auto* cb = new QComboBox(body);
      QObject::connect(cb, &QComboBox::activated, cb, [r, name](int index) {
        FormItemChoose(*r->form, name, index);
        Acted(*r);
      });
      return cb;
    }
    case FormControlKind::StringGrid: {
      auto* t = new QTableWidget(body);
      t->horizontalHeader()->hide();
      t->verticalHeader()->hide();
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      t->setSelectionMode(QAbstractItemView::SingleSelection);
      t->setSelectionBehavior(c.rowSelect ? QAbstractItemView::SelectRows
                                          : QAbstractItemView::SelectItems);
      t->verticalHeader()->setDefaultSectionSize(20);
      QObject::connect(t, &QTableWidget::cellClicked, t, [r, name](int row, int col) {
        FormCellClick(*r->form, name, col, row);
        Acted(*r);
      });
      return t;
    }
    case FormControlKind::TabControl: {
      auto* w = new QWidget(body);
      auto* page = new QFrame(w);
      page->setFrameShape(QFrame::StyledPanel);
      page->setObjectName("page");
      auto* bar = new QTabBar(w);
      for (const std::string& item : c.items) bar->addTab(FromCp932(item));
      // Connected after the tabs are added, because adding the first one makes it current and
      // emits currentChanged, which would reach the table as a choice.
      QObject::connect(bar, &QTabBar::currentChanged, bar, [r, name](int index) {
        if (r->refreshing) return;
        FormItemChoose(*r->form, name, index);
        Acted(*r);
      });
      rf.tabBars[name] = bar;
      return w;
    }
    case FormControlKind::Image: {
      auto* l = new QLabel(body);
      l->setScaledContents(true);
      return l;
    }
    case FormControlKind::StatusBar: {
      auto* l = new QLabel(body);
      l->setFrameShape(QFrame::Panel);
      l->setFrameShadow(QFrame::Sunken);
      return l;
    }
  }
  return new QWidget(body);
}

void RefreshOne(RunningForm& rf, const FormControl& c, QWidget* w) {
  // Silences this widget only, not its children; the radio items and the tab bar inside need
  // blockers of their own.
  const QSignalBlocker block(w);
  w->setGeometry(c.rect.left, c.rect.top, c.rect.Width(), c.rect.Height());
  w->setToolTip(FromCp932(c.hint));
  w->setEnabled(c.enabled);
  // Needed even for a control that was never hidden, since Build's setParent leaves a widget
  // invisible.
  w->setVisible(c.visible);
  if (c.colour != kFormNoColour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(c.colour));
    p.setColor(QPalette::Base, ToQColor(c.colour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
  }
  const QString text = FromCp932(c.text);
  switch (c.kind) {
    case FormControlKind::Label:
    case FormControlKind::StatusBar: static_cast<QLabel*>(w)->setText(text); break;
    case FormControlKind::Button: static_cast<QPushButton*>(w)->setText(text); break;
    case FormControlKind::GroupBox: static_cast<QGroupBox*>(w)->setTitle(text); break;
    case FormControlKind::RadioGroup: {
      static_cast<QGroupBox*>(w)->setTitle(text);
      auto& buttons = rf.radioItems[c.name];
      const int n = static_cast<int>(buttons.size());
      const int cols = std::max(c.columns, 1);
      // Rounds up: 5 items in 2 columns need 3 rows, so items 0 to 2 fill the first column and 3
      // and 4 the second. In a group 216 wide and 84 high a cell is (216 - 16) / 2 = 100 by (84 -
      // 24) / 3 = 20, which puts item 4 at x 108, y 40. The lower limits of 1 prevent a division
      // by zero for an empty group or a column count of 0.
      const int rows = std::max((n + cols - 1) / cols, 1);
      const int cellW = std::max((c.rect.Width() - 16) / cols, 1);
      const int cellH = std::max(std::min((c.rect.Height() - 24) / rows, 24), 1);
      for (int i = 0; i < n; ++i) {
        QRadioButton* b = buttons[static_cast<size_t>(i)];
        if (b == nullptr) continue;
        const QSignalBlocker blockItem(b);
        // Items run down the first column, then the next, as the class
        // library lays them out.
        const int col = i / rows, row = i % rows;
        b->setGeometry(8 + col * cellW, 20 + row * cellH, cellW, cellH);
        b->setText(i < static_cast<int>(c.items.size()) ? FromCp932(c.items[static_cast<size_t>(i)])
                                                        : QString());
        b->setChecked(i == c.itemIndex);
      }
      break;
    }
    case FormControlKind::RadioButton:
    case FormControlKind::CheckBox: {
      auto* b = static_cast<QAbstractButton*>(w);
      b->setText(text);
      b->setChecked(c.checked);
      break;
    }
    case FormControlKind::CheckList: {
      auto* l = static_cast<QListWidget*>(w);
      // The list is refilled only when its texts differ. Clearing it each time would lose the
      // scroll position and the current item, and a refresh can run from inside itemChanged, while
      // the list is still reporting one of its items.
      bool same = l->count() == static_cast<int>(c.items.size());
      for (int i = 0; same && i < l->count(); ++i)
        same = l->item(i)->text() == FromCp932(c.items[static_cast<size_t>(i)]);
      if (!same) {
        l->clear();
        for (const std::string& item : c.items) {
          auto* it = new QListWidgetItem(FromCp932(item), l);
          it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        }
      }
      for (int i = 0; i < l->count(); ++i) {
        const bool on =
            static_cast<size_t>(i) < c.itemChecks.size() && c.itemChecks[static_cast<size_t>(i)];
        l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      }
      break;
    }
    case FormControlKind::Edit: {
      auto* e = static_cast<QLineEdit*>(w);
      e->setReadOnly(c.readOnly);
      e->setAlignment(c.rightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                     : Qt::AlignLeft | Qt::AlignVCenter);
      // setText moves the cursor and drops the undo history even for an equal text, so it is
      // called only for a real difference.
      if (e->text() != text) e->setText(text);
      const int start = CharsBefore(c.text, c.selStart);
      const int end = CharsBefore(c.text, c.selStart + c.selLength);
      if (end > start)
        e->setSelection(start, end - start);
      else
        e->setCursorPosition(start);
      break;
    }
    case FormControlKind::ComboBox: {
      auto* cb = static_cast<QComboBox*>(w);
      cb->clear();
      for (size_t i = 0; i < c.items.size(); ++i) {
        if (i < c.itemColours.size())
          cb->addItem(QIcon(Swatch(c.itemColours[i])), FromCp932(c.items[i]));
        else
          cb->addItem(FromCp932(c.items[i]));
      }
      // The index counts only while the box's text is that item's text. With items A and B,
      // itemIndex 1 and text C, the result is -1 and C is shown through the editable branch.
      const int index = c.itemIndex >= 0 && c.itemIndex < static_cast<int>(c.items.size()) &&
                                c.text == c.items[static_cast<size_t>(c.itemIndex)]
                            ? c.itemIndex
                            : -1;
      // A text that is none of the items shows as the box's text alone.
      if (index < 0 && !c.text.empty()) {
        cb->setEditable(true);
        cb->setEditText(text);
        cb->lineEdit()->setReadOnly(true);
      } else {
        cb->setEditable(false);
        // Adding the first item to an empty box makes it current, so -1 has to be set explicitly
        // to show no choice.
        cb->setCurrentIndex(index);
      }
      break;
    }
    case FormControlKind::StringGrid: {
      auto* t = static_cast<QTableWidget*>(w);
      t->setColumnCount(c.colCount);
      t->setRowCount(c.rowCount);
      for (int col = 0; col < c.colCount; ++col) {
        const int width = static_cast<size_t>(col) < c.colWidths.size()
                              ? c.colWidths[static_cast<size_t>(col)]
                              : 64;
        // A width of 0 or less hides the column; its cells are still filled, so they are up to
        // date if it is shown later.
        t->setColumnHidden(col, width <= 0);
        if (width > 0) t->setColumnWidth(col, width);
        for (int row = 0; row < c.rowCount; ++row) {
          QTableWidgetItem* item = t->item(row, col);
          if (item == nullptr) {
            item = new QTableWidgetItem;
            t->setItem(row, col, item);
          }
          item->setText(FromCp932(FormGridCell(c, col, row)));
          // Fixed cells are enabled but not selectable, so they stay out of the selection while a
          // click on them is still reported.
          if (col < c.fixedCols) {
            item->setBackground(QApplication::palette().button());
            item->setFlags(Qt::ItemIsEnabled);
          }
        }
      }
      t->clearSelection();
      if (c.itemIndex >= 0 && c.itemIndex < c.rowCount) {
        if (c.rowSelect)
          t->selectRow(c.itemIndex);
        else
          t->setCurrentCell(c.itemIndex, c.fixedCols);
      }
      break;
    }
    case FormControlKind::TabControl: {
      // Null when Make stored no bar under this name or the bar has been deleted, hence the test.
      QTabBar* bar = rf.tabBars[c.name];
      if (bar != nullptr) {
        const QSignalBlocker blockBar(bar);
        for (int i = 0; i < bar->count() && static_cast<size_t>(i) < c.items.size(); ++i)
          bar->setTabText(i, FromCp932(c.items[static_cast<size_t>(i)]));
        bar->setCurrentIndex(c.itemIndex);
        bar->setGeometry(0, 0, c.rect.Width(), 24);
      }
      // The page starts at 22 under a bar 24 high, so the two overlap by 2 pixels; for a control
      // 200 high the page is 178 high.
      if (auto* page = w->findChild<QFrame*>("page"))
        page->setGeometry(0, 22, c.rect.Width(), c.rect.Height() - 22);
      break;
    }
    case FormControlKind::Image: {
      auto* l = static_cast<QLabel*>(w);
      QPixmap p;
      // The path is read as UTF-8, unlike the CP932 texts. An empty path or a failed load leaves
      // the pixmap null, and the drawn picture takes its place.
      if (!c.picturePath.empty()) p.load(QString::fromStdString(c.picturePath));
      l->setPixmap(p.isNull() ? DrawnPicture(c) : p);
      break;
    }
  }
}

// Writes the whole table into the widgets. A control added since Build has no widget and is
// skipped, as is one whose widget has been deleted, which its QPointer shows as null.
void Refresh(RunningForm& rf) {
  rf.refreshing = true;
  Form& f = *rf.form;
  if (rf.top) {
    rf.top->setWindowTitle(FromCp932(f.caption));
    rf.top->setFixedSize(f.clientWidth, f.clientHeight);
  }
  for (const FormControl& c : f.controls) {
    auto it = rf.widgets.find(c.name);
    if (it != rf.widgets.end() && it->second) RefreshOne(rf, c, it->second);
  }
  rf.refreshing = false;
}

void Build(RunningForm& rf, QWidget* parent) {
  Form& f = *rf.form;
  auto* top = new FormWindow(parent, &rf);
  top->setObjectName(QString::fromStdString(f.name));
  top->setWindowFlag(Qt::WindowStaysOnTopHint, f.stayOnTop);
  top->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  rf.top = top;
  for (const FormControl& c : f.controls) {
    QWidget* w = Make(rf, c, top);
    w->setObjectName(QString::fromStdString(c.name));
    rf.widgets[c.name] = w;
  }
  // Controls sit on their parents once every widget exists; the order of
  // the table then stacks them.
  for (const FormControl& c : f.controls) {
    // Parents may stand later in the table than their children, so this needs a second pass. A
    // control whose parent is unknown or is itself stays directly on the window.
    if (c.parent.empty()) continue;
    auto it = rf.widgets.find(c.parent);
    if (it != rf.widgets.end() && it->second && it->second != rf.widgets[c.name])
      rf.widgets[c.name]->setParent(it->second);
  }
  // Sent behind their siblings, so that a group box or tab page listed after controls that lie
  // over it does not cover them and take their clicks.
  for (const FormControl& c : f.controls)
    if (c.kind == FormControlKind::GroupBox || c.kind == FormControlKind::TabControl)
      rf.widgets[c.name]->lower();
  Refresh(rf);
}

// Does not return, which is why callers go on to use a pointer right after a null test that ends
// here.
[[noreturn]] void OutOfStep(const DialogRecord& r, const std::string& why) {
  RunEnd(kExitScriptOutOfStep, "script line " + std::to_string(r.line) + ": " + why);
}

void LogControl(const Form& f, const FormControl& c) {
  ScriptLogAdd(ScriptLogEntry{"form", f.name + "." + c.name, FormControlDescribe(c), ""});
}

// One "form" record (NAME ACTION [ARGUMENT], CP932).
void RecordApply(RunningForm& rf, const DialogRecord& r) {
  Form& f = *rf.form;
  std::istringstream in(r.arg);
  std::string name, action;
  in >> name >> action;
  std::string rest;
  std::getline(in, rest);
  // Removes just the one separating space, so an argument may itself begin with spaces: two spaces
  // after the action leave one in the text.
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  if (name == "*") {
    if (action == "close") {
      FormCloseBox(f);
    } else if (action == "key" && (rest == "ESC" || rest == "ENTER")) {
      FormKey(f, rest == "ESC");
    } else if (action == "read") {
      for (const FormControl& c : f.controls) LogControl(f, c);
    } else {
      OutOfStep(r, "the form itself takes close, key ESC|ENTER and read");
    }
    return;
  }
  FormControl* c = FormFind(f, name);
  if (c == nullptr) OutOfStep(r, "the form " + f.name + " has no control " + name);
  // Handled before the usable test, so that a script can also log a hidden or disabled control.
  if (action == "read") {
    LogControl(f, *c);
    return;
  }
  if (!FormControlUsable(f, *c)) OutOfStep(r, "control " + name + " is hidden or disabled");
  std::istringstream args(rest);
  int a = 0, b = 0;
  bool ok = true;
  if (action == "click") {
    ok = FormClick(f, name);
  } else if (action == "item") {
    ok = static_cast<bool>(args >> a) && FormItemChoose(f, name, a);
  } else if (action == "check") {
    std::string state;
    ok = static_cast<bool>(args >> a >> state) && (state == "on" || state == "off") &&
         FormItemCheck(f, name, a, state == "on");
  } else if (action == "text") {
    ok = FormTextEnter(f, name, rest);
  } else if (action == "caret") {
    // The length is optional: 3 alone sets the caret at byte 3 with nothing selected.
    ok = static_cast<bool>(args >> a);
    if (ok && !(args >> b)) b = 0;
    ok = ok && FormCaretSet(f, name, a, b);
  } else if (action == "chars") {
    ok = c->kind == FormControlKind::Edit && !c->readOnly;
    // Stops as soon as a handler has ended the form, leaving the remaining bytes untyped. The
    // verdict is not looked at, so a character the filter rejects does not put the script out of
    // step.
    for (size_t i = 0; ok && i < rest.size() && f.modalResult == kModalNone; ++i)
      FormCharType(f, name, rest[i]);
  } else if (action == "cell") {
    ok = static_cast<bool>(args >> a >> b) && FormCellClick(f, name, a, b);
  } else {
    ok = false;
  }
  if (!ok) OutOfStep(r, "control " + name + " cannot take \"" + action + " " + rest + "\"");
}

// Saves the running form as a PNG; 0 ok.
int Shot(const RunningForm& rf, const std::string& path) {
  if (!rf.top) return 1;
  while (MessagePumpOne()) {}
  return rf.top->grab().save(QString::fromStdString(path), "PNG") ? 0 : 1;
}

// The result is tested before the next record is looked at, so records after the one that ended
// the form stay for whatever runs next. The record is popped only once it is accepted, so that
// ScriptNextDescribe can still describe one that does not fit.
void ScriptDrive(RunningForm& rf) {
  for (;;) {
    while (MessagePumpOne()) {}
    if (rf.form->modalResult != kModalNone) return;
    DialogRecord r;
    if (!ScriptDialogRecordPeek(&r) || (r.verb != "form" && r.verb != "shot" && r.verb != "wait"))
      RunEnd(kExitScriptOutOfStep,
             "the form " + rf.form->name + " waits for form records; " + ScriptNextDescribe());
    ScriptDialogRecordPop();
    if (r.verb == "form") {
      RecordApply(rf, r);
      Refresh(rf);
    } else if (r.verb == "shot") {
      ScriptShotLog(r.arg, Shot(rf, r.arg) == 0);
    } else {
      // The condition is false each time, so a result set during the wait does not cut it short;
      // it is noticed at the top of the loop.
      WaitUntil([] { return false; }, r.id, true);
    }
  }
}

}  // namespace

int FormRun(Hwnd owner, Form& form) {
  EnsureApp();
  // Cleared first, as a result left from an earlier run would end this one at once.
  form.modalResult = kModalNone;
  RunningForm rf;
  rf.form = &form;
  QWidget* parent = nullptr;
  if (WindowRec* w = WindowFind(owner); w != nullptr)
    parent = w->top ? w->top.data() : (w->canvas ? w->canvas->window() : nullptr);
  Build(rf, parent);
  ScriptLogAdd(ScriptLogEntry{"form", form.name, "open", ""});
  rf.top->setModal(true);
  rf.top->show();
  {
    ModalScope modal;
    if (ScriptActive())
      ScriptDrive(rf);
    else
      WaitUntil([&form] { return form.modalResult != kModalNone; }, -1, true);
  }
  ScriptLogAdd(ScriptLogEntry{"form", form.name, "closed", std::to_string(form.modalResult)});
  rf.top->hide();
  // Deleted here and not later, because the widgets' lambdas point to rf, which is gone once this
  // function returns. The pumping after it handles the events still queued.
  delete rf.top.data();
  while (MessagePumpOne()) {}
  return form.modalResult;
}

// The path is only logged, not opened, so a missing file gives the same result as an existing one.
int SoundFilePlay(const std::string& path) {
  // The platform has no sound output, so a sound is always skipped, as the
  // library does when the device is busy; the run log names it.
  ScriptLogAdd(ScriptLogEntry{"sound", path, "", "skipped"});
  return 1;
}

}  // namespace platform::ui
