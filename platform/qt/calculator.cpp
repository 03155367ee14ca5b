// The calculator dialog: a display and a keypad for the four operations,
// worked left to right as a pocket calculator does. It waits in the one wait
// loop like the other dialogs; under a script it takes its answer from the
// next "dialog" record (a number or "cancel") and logs it.
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/calculator.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using namespace detail;

// The scripted answer: true with *value for a number, false for "cancel".
bool CalculatorScripted(const std::string& title, double* value) {
  ScriptAnswer answer;
  const std::string titleUtf8 = FromCp932(title).toStdString();
  ScriptTakeAnswer("dialog", "calculator \"" + titleUtf8 + "\"", &answer);
  ScriptLogAdd(ScriptLogEntry{"dialog", "calculator", titleUtf8, answer.text});
  if (answer.text == "cancel") return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(answer.text.c_str(), &end);
  if (end == answer.text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
    RunEnd(kExitScriptOutOfStep,
           "the script answers \"" + answer.text + "\" to a calculator (needs a number or cancel)");
  }
  *value = v;
  return true;
}

// The keypad's arithmetic: the pending operation is applied when the next
// operation or "=" comes, as on a pocket calculator.
class Calculator : public QDialog {
 public:
  Calculator(QWidget* parent, const QString& title, double start) : QDialog(parent) {
    setWindowTitle(title);
    display_ = new QLineEdit(this);
    display_->setReadOnly(true);
    display_->setAlignment(Qt::AlignRight);
    auto* grid = new QGridLayout(this);
    grid->addWidget(display_, 0, 0, 1, 4);
    const char* keys[5][4] = {{"7", "8", "9", "/"},
                              {"4", "5", "6", "*"},
                              {"1", "2", "3", "-"},
                              {"0", ".", "+/-", "+"},
                              {"C", "=", "OK", "Cancel"}};
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) {
        const QString key = QString::fromLatin1(keys[r][c]);
        auto* b = new QPushButton(key, this);
        b->setAutoDefault(false);
        grid->addWidget(b, r + 1, c);
        connect(b, &QPushButton::clicked, this, [this, key] { Press(key); });
      }
    Show(start);
    fresh_ = true;
  }

  double Value() const { return display_->text().toDouble(); }

 private:
  void Show(double v) { display_->setText(QString::number(v, 'g', 12)); }

  void Apply() {
    const double v = Value();
    if (op_ == '+')
      acc_ += v;
    else if (op_ == '-')
      acc_ -= v;
    else if (op_ == '*')
      acc_ *= v;
    else if (op_ == '/')
      acc_ = v == 0.0 ? acc_ : acc_ / v;  // a division by zero keeps the total
    else
      acc_ = v;
    op_ = 0;
    Show(acc_);
  }

  void Press(const QString& key) {
    if (key == QLatin1String("OK")) {
      Apply();
      accept();
    } else if (key == QLatin1String("Cancel")) {
      reject();
    } else if (key == QLatin1String("C")) {
      acc_ = 0.0;
      op_ = 0;
      Show(0.0);
      fresh_ = true;
    } else if (key == QLatin1String("=")) {
      Apply();
      fresh_ = true;
    } else if (key == QLatin1String("+/-")) {
      Show(-Value());
    } else if (key.size() == 1 && QStringLiteral("+-*/").contains(key)) {
      Apply();
      op_ = key[0].toLatin1();
      fresh_ = true;
    } else {
      QString t = fresh_ ? QString() : display_->text();
      if (key == QLatin1String(".") && t.contains(QLatin1Char('.'))) return;
      if (t.size() >= 20) return;
      t += key;
      display_->setText(t == QLatin1String(".") ? QStringLiteral("0.") : t);
      fresh_ = false;
    }
  }

  QLineEdit* display_ = nullptr;
  double acc_ = 0.0;
  char op_ = 0;
  bool fresh_ = true;
};

}  // namespace

int CalculatorDialog(Hwnd owner, const std::string& title, double start, double* value) {
  EnsureApp();
  if (value == nullptr) return -1;
  if (ScriptActive()) {
    double v = 0.0;
    if (!CalculatorScripted(title, &v)) return -1;
    *value = v;
    return 0;
  }
  WindowRec* w = WindowFind(owner);
  if (w == nullptr) w = WindowFind(MainWindow());
  Calculator dlg(w == nullptr ? nullptr : w->top.data(), FromCp932(title), start);
  dlg.setModal(true);
  dlg.open();
  {
    ModalScope modal;
    WaitUntil([&dlg] { return !dlg.isVisible(); }, -1, true);
  }
  if (dlg.result() != QDialog::Accepted) return -1;
  *value = dlg.Value();
  return 0;
}

}  // namespace platform::ui
