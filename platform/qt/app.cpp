// The application object of the window system: lazy start (tests), explicit
// start and end (programs), and the text and colour conversions every
// backend file uses.  No Qt object outlives UiShutdown.
#include <QApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"
#include "platform/trace.h"
#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/script.h"

namespace platform::ui {
namespace {

struct AppState {
  // QApplication keeps references to argc and argv for its whole life.
  int argc = 1;
  std::vector<std::string> args{"quelmar"};
  std::vector<char*> argv;
  QApplication* app = nullptr;
  bool exitHookSet = false;
};
AppState& State() {
  static AppState s;
  return s;
}

std::string Joined(const std::vector<std::string>& args, size_t from) {
  std::string out;
  for (size_t i = from; i < args.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += args[i];
  }
  return out;
}

// Beeps, program starts and shell opens are logged for scripted runs; a
// headless run opens no documents on the desktop and makes no sound.
platform::EventAction PlatformEventSeen(const platform::PlatformEvent& e) {
  const bool headless = UiHeadless();
  switch (e.kind) {
    case platform::PlatformEventKind::Beep:
      ScriptLogAdd(ScriptLogEntry{"beep", "", "", ""});
      if (!headless) QApplication::beep();
      return platform::EventAction::Skip;
    case platform::PlatformEventKind::ProcessStart:
      ScriptLogAdd(
          ScriptLogEntry{"process", e.args.empty() ? "" : e.args[0], Joined(e.args, 1), e.folder});
      return platform::EventAction::Perform;
    case platform::PlatformEventKind::ShellOpen:
      ScriptLogAdd(ScriptLogEntry{"shell", e.args.empty() ? "" : e.args[0], "",
                                  headless ? "not opened (headless)" : ""});
      return headless ? platform::EventAction::Skip : platform::EventAction::Perform;
  }
  return platform::EventAction::Perform;
}

void StartApp(int argc, char** argv, bool lazy) {
  AppState& s = State();
  if (s.app != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    // Without a display Qt aborts; tests run off-screen unless told otherwise.
    const bool noDisplay =
        std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    if (lazy || noDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  if (argc > 0 && argv != nullptr) {
    s.args.clear();
    for (int i = 0; i < argc; ++i) s.args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  s.argv.clear();
  for (auto& a : s.args) s.argv.push_back(a.data());
  s.argv.push_back(nullptr);
  s.argc = static_cast<int>(s.args.size());
  s.app = new QApplication(s.argc, s.argv.data());
  // The toolkit takes the user's locale, in which printf writes "1,5" and
  // strtod stops at "1.5": numbers in files and typed input are read and
  // written the same way whatever the user's language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(false);
  platform::EventObserverSet(PlatformEventSeen);
  if (!s.exitHookSet) {
    // Registered after the application object so that it runs before Qt's
    // own exit-time clean-up: a program that forgot UiShutdown still ends
    // without touching dead Qt objects.
    std::atexit([] { UiShutdown(); });
    s.exitHookSet = true;
  }
}

}  // namespace

int UiInit(int argc, char** argv) {
  StartApp(argc, argv, false);
  return State().app != nullptr ? 0 : 1;
}

void UiShutdown() {
  AppState& s = State();
  if (s.app == nullptr) return;
  platform::EventObserverSet({});
  detail::WindowsDestroyAll();
  detail::GdiReset();
  detail::QueueReset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete s.app;
  s.app = nullptr;
}

bool UiHeadless() {
  detail::EnsureApp();
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

namespace detail {

void EnsureApp() {
  if (State().app == nullptr) StartApp(0, nullptr, true);
}

bool AppRunning() { return State().app != nullptr; }

QString FromCp932(const std::string& bytes) {
  // Plain ASCII is the common case (numbers, prompts): no conversion needed.
  bool ascii = true;
  for (unsigned char c : bytes) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::string utf8;
  platform::Cp932ToUtf8(bytes, &utf8);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp932(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  platform::Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &out);
  return out;
}

QColor ToQColor(ColorRef c) { return QColor(RgbRed(c), RgbGreen(c), RgbBlue(c)); }

ColorRef FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

}  // namespace detail
}  // namespace platform::ui
