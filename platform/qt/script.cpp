// The scripted driver of headless runs: parses script records, feeds input
// records to the program only while it waits (from the wait loop), hands out
// the answers for boxes, popups and dialogs, keeps the run log, and ends a run
// that would otherwise wait for a person.
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace detail {
// Execute asks this first for a `menu` record and queues a plain WM_COMMAND itself when it returns
// false.
bool MenuBarTrigger(Hwnd hwnd, int id);  // menu.cpp
}

namespace {

using Clock = std::chrono::steady_clock;

// Three groups share this list: input that Execute turns into messages, answers named by IsAnswer
// that wait for a box, popup or dialog to ask, and `wait`, which ScriptFeed handles itself. A new
// kind needs a branch in ParseLine and a decision in IsAnswer, KindName, Execute and
// ScriptDialogRecordPeek, whose defaults would otherwise quietly decide for it.
enum class RecKind {
  Move,
  Down,
  Up,
  Click,
  NcRight,
  Wheel,
  Key,
  Chars,
  Menu,
  Close,
  Wait,
  Shot,
  Box,
  Popup,
  Dialog,
  Control,  // records for the template dialogs: control, select, await
  Select,
  Await,
  Form,  // records for the forms of named controls (form.h)
  Side   // input to a side-window control (side_controls.h)
};

// One parsed script line. The fields change meaning with the kind: a `side` record keeps its
// control id in `n` and its row in `x`, and a `popup` its choice in `n`. `line` is kept so that a
// run ended much later can still name the script line at fault.
struct Record {
  RecKind kind = RecKind::Move;
  int line = 0;
  int button = 1;  // 1 left, 2 right, 4 middle
  int x = 0, y = 0;
  int n = 0;  // wheel notches, key code, menu id, milliseconds
  bool shift = false, ctrl = false;
  std::string text;  // chars (CP932), shot path, answer
  int delayMs = 0;
};

// Idle time allowed once the script is used up, for programs that poll with
// short waits instead of waiting for input: well beyond the longest wait the
// program makes on purpose (5 seconds of retries for a parameter file held
// elsewhere), which a loaded machine stretches.
constexpr int kExhaustedIdleLimitMs = 10000;

// The front of `records` is the next thing the script expects; consuming a record removes it there
// and sets `idleMs` back to 0. `loaded` stays true once the records are used up, so the end of the
// script is still noticed. `buttons` lasts from record to record, which is what makes a drag of
// down, move and up work.
struct ScriptState {
  std::deque<Record> records;
  bool loaded = false;
  int nextLine = 1;
  std::vector<ScriptLogEntry> log;
  std::vector<std::string> prompts;
  std::string logPath;
  bool holding = false;
  Clock::time_point holdUntil;
  int waitPercent = 100;
  int idleMs = 0;
  int idleLimitMs = kExhaustedIdleLimitMs;
  int buttons = 0;  // mouse buttons the script holds down
};
ScriptState& SS() {
  // Never destroyed: the exit hook's UiShutdown empties it, and it may run
  // after the destructors of statics made later than the hook.
  static ScriptState& s = *new ScriptState;
  return s;
}

// ScriptFeed leaves such a record at the front instead of executing it; it goes only when
// ScriptTakeAnswer or ScriptDialogRecordPop takes it.
bool IsAnswer(RecKind k) {
  return k == RecKind::Box || k == RecKind::Popup || k == RecKind::Dialog ||
         k == RecKind::Control || k == RecKind::Select || k == RecKind::Await || k == RecKind::Form;
}

// These names are more than message text: ScriptTakeAnswer compares them with the kind its caller
// asks for, so a changed name makes that answer unusable.
const char* KindName(RecKind k) {
  switch (k) {
    case RecKind::Box: return "box";
    case RecKind::Popup: return "popup";
    case RecKind::Dialog: return "dialog";
    case RecKind::Control:
    case RecKind::Select:
    case RecKind::Await: return "dialog control";
    case RecKind::Form: return "form control";
    default: return "input";
  }
}

// Virtual key code for a name in the script, or 0 when there is none. The order of the tests
// matters: a single digit is the key with that digit, so "5" gives 53 and not 5, while "13" falls
// through to the last test and gives code 13, the same as ENTER. Names are case-sensitive.
int KeyByName(const std::string& name) {
  static const std::pair<const char*, int> kNames[] = {
      {"ENTER", VK_RETURN}, {"ESC", VK_ESCAPE},  {"TAB", VK_TAB},     {"BACK", VK_BACK},
      {"SPACE", VK_SPACE},  {"UP", VK_UP},       {"DOWN", VK_DOWN},   {"LEFT", VK_LEFT},
      {"RIGHT", VK_RIGHT},  {"PGUP", VK_PRIOR},  {"PGDN", VK_NEXT},   {"HOME", VK_HOME},
      {"END", VK_END},      {"INS", VK_INSERT},  {"DEL", VK_DELETE},  {"PAUSE", VK_PAUSE},
      {"BREAK", VK_CANCEL}, {"KANJI", VK_KANJI}, {"SHIFT", VK_SHIFT}, {"CTRL", VK_CONTROL},
  };
  for (const auto& [n, vk] : kNames) {
    if (name == n) return vk;
  }
  // Two characters at least, so that a lone "F" stays the letter key.
  if (name.size() >= 2 && name[0] == 'F') {
    char* end = nullptr;
    const long f = std::strtol(name.c_str() + 1, &end, 10);
    if (*end == '\0' && f >= 1 && f <= 12) return VK_F1 + static_cast<int>(f) - 1;
  }
  if (name.size() == 1 &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return name[0];
  char* end = nullptr;
  const long v = std::strtol(name.c_str(), &end, 10);
  if (!name.empty() && *end == '\0' && v > 0 && v < 256) return static_cast<int>(v);
  return 0;
}

// Reads into a wider type so that the range is checked before the value is narrowed. On failure
// `*v` keeps its old value, which the optional delay of `box` relies on.
bool ParseInt(std::istringstream& in, int* v) {
  long long x = 0;
  if (!(in >> x) || x < -1000000 || x > 1000000) return false;
  *v = static_cast<int>(x);
  return true;
}

bool ParseButton(const std::string& b, int* out) {
  if (b == "L")
    *out = 1;
  else if (b == "R")
    *out = 2;
  else if (b == "M")
    *out = 4;
  else
    return false;
  return true;
}

// Uses up the rest of the line; words other than the two flags are passed over. After a failed
// read the stream yields nothing more, so calling this on a bad line does no harm.
void ParseFlags(std::istringstream& in, Record* r) {
  std::string f;
  while (in >> f) {
    if (f == "shift") r->shift = true;
    if (f == "ctrl") r->ctrl = true;
  }
}

// Drops leading blanks only: blanks at the end stay part of the text, which matters for `chars`.
std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const size_t b = rest.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : rest.substr(b);
}

// One script line into a record; false with *error for a line it cannot use.
bool ParseLine(const std::string& raw, int lineNo, std::vector<Record>* out, std::string* error) {
  std::string line = raw;
  // ScriptLoad reads in binary, so a file with CRLF line ends still has its CR here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  // Blank lines and comments give no record but succeed, and ScriptAppend still counts them, so
  // reported numbers match the text.
  if (first == std::string::npos || line[first] == '#') return true;
  std::istringstream in(line.substr(first));
  std::string word;
  in >> word;
  Record r;
  r.line = lineNo;
  bool ok = true;
  if (word == "move") {
    r.kind = RecKind::Move;
    ok = ParseInt(in, &r.x) && ParseInt(in, &r.y);
    ParseFlags(in, &r);
  } else if (word == "down" || word == "up" || word == "click") {
    r.kind = word == "down" ? RecKind::Down : word == "up" ? RecKind::Up : RecKind::Click;
    std::string b;
    ok = (in >> b) && ParseButton(b, &r.button) && ParseInt(in, &r.x) && ParseInt(in, &r.y);
    ParseFlags(in, &r);
  } else if (word == "ncclick") {
    r.kind = RecKind::NcRight;
    std::string b;
    ok = (in >> b) && b == "R";
  } else if (word == "wheel") {
    r.kind = RecKind::Wheel;
    // The limit keeps the distance inside the signed 16 bits that WM_MOUSEWHEEL carries: Execute
    // multiplies by 120, and 200 notches make 24000.
    ok = ParseInt(in, &r.n) && ParseInt(in, &r.x) && ParseInt(in, &r.y) && r.n != 0 &&
         r.n >= -200 && r.n <= 200;
  } else if (word == "key") {
    r.kind = RecKind::Key;
    std::string name;
    ok = static_cast<bool>(in >> name);
    r.n = ok ? KeyByName(name) : 0;
    ok = ok && r.n != 0;
    ParseFlags(in, &r);
  } else if (word == "chars") {
    r.kind = RecKind::Chars;
    // Converted here because CharsQueue later sends the text byte by byte as WM_CHAR; text that
    // converts to nothing is refused just below.
    platform::Utf8ToCp932(RestOfLine(in), &r.text);
    ok = !r.text.empty();
  } else if (word == "menu") {
    r.kind = RecKind::Menu;
    // The id has to fit the low 16 bits of WM_COMMAND's wParam.
    ok = ParseInt(in, &r.n) && r.n > 0 && r.n <= 0xFFFF;
  } else if (word == "close") {
    r.kind = RecKind::Close;
  } else if (word == "wait") {
    r.kind = RecKind::Wait;
    ok = ParseInt(in, &r.n) && r.n >= 0;
  } else if (word == "shot") {
    r.kind = RecKind::Shot;
    r.text = RestOfLine(in);
    ok = !r.text.empty();
  } else if (word == "box") {
    r.kind = RecKind::Box;
    std::string a;
    ok = static_cast<bool>(in >> a);
    r.text = a;
    int delay = 0;
    // The delay is optional: when no number follows, `ok` is left alone and the delay stays 0.
    // "box YES 500" answers YES with a delay of 500 ms.
    if (ok && ParseInt(in, &delay)) r.delayMs = delay < 0 ? 0 : delay;
    ok = ok && (a == "OK" || a == "CANCEL" || a == "YES" || a == "NO" ||
                (std::strtol(a.c_str(), nullptr, 10) > 0));
  } else if (word == "popup") {
    r.kind = RecKind::Popup;
    ok = ParseInt(in, &r.n) && r.n >= 0;
  } else if (word == "dialog") {
    r.kind = RecKind::Dialog;
    r.text = RestOfLine(in);
    ok = !r.text.empty();
  } else if (word == "control") {
    // "control ID ACTION [ARGUMENT]": the action and its argument in text.
    r.kind = RecKind::Control;
    // Action and argument are checked here but passed on as one string, such as "item 3", which
    // the dialog side receives through ScriptDialogRecordPeek.
    std::string action;
    ok = ParseInt(in, &r.n) && r.n >= 0 && r.n <= 0xFFFF && static_cast<bool>(in >> action);
    const std::string rest = ok ? RestOfLine(in) : std::string();
    if (ok && (action == "click" || action == "close" || action == "read")) {
      r.text = action;
    } else if (ok && action == "text") {
      std::string bytes;
      platform::Utf8ToCp932(rest, &bytes);
      r.text = "text " + bytes;
    } else if (ok && action == "item") {
      char* end = nullptr;
      const long v = std::strtol(rest.c_str(), &end, 10);
      ok = !rest.empty() && *end == '\0' && v >= 0 && v <= 0xFFFF;
      r.text = "item " + rest;
    } else if (ok && action == "slide") {
      char* end = nullptr;
      const long v = std::strtol(rest.c_str(), &end, 10);
      ok = !rest.empty() && *end == '\0' && v >= -100000 && v <= 100000;
      r.text = "slide " + rest;
    } else if (ok && (action == "point" || action == "dblclick" || action == "press" ||
                      action == "move" || action == "release")) {
      // `%n` stores how many characters were read and does not count in sscanf's result, so 2
      // means both numbers were found. For "10 20 shift" `used` is 5 and the tail is " shift"; any
      // other tail refuses the line. The text is then rebuilt from the numbers, so odd spacing
      // between them does not reach the dialog.
      int x = 0, y = 0, used = 0;
      ok = std::sscanf(rest.c_str(), "%d %d%n", &x, &y, &used) == 2 && x >= 0 && y >= 0 &&
           x <= 0xFFFF && y <= 0xFFFF;
      const std::string tail = ok ? rest.substr(static_cast<size_t>(used)) : std::string();
      const bool shift = tail == " shift";
      ok = ok && (tail.empty() || shift);
      r.text = action + " " + std::to_string(x) + " " + std::to_string(y) + (shift ? " shift" : "");
    } else if (ok && action == "key") {
      static const char* const kKeys[] = {"LEFT", "RIGHT", "UP",  "DOWN", "PGUP",
                                          "PGDN", "HOME",  "END", "ESC"};
      ok = std::find(std::begin(kKeys), std::end(kKeys), rest) != std::end(kKeys);
      r.text = "key " + rest;
    } else {
      ok = false;
    }
  } else if (word == "form") {
    // "form NAME ACTION [ARGUMENT]": kept as CP932 text, checked by the form.
    r.kind = RecKind::Form;
    std::string name, action;
    ok = static_cast<bool>(in >> name >> action) && name.size() < 64;
    static const char* const kActions[] = {"click", "item", "check", "text",  "caret",
                                           "chars", "cell", "read",  "close", "key"};
    ok = ok && std::find(std::begin(kActions), std::end(kActions), action) != std::end(kActions);
    if (ok) {
      std::string bytes;
      platform::Utf8ToCp932(RestOfLine(in), &bytes);
      r.text = name + " " + action + (bytes.empty() ? "" : " " + bytes);
    }
  } else if (word == "side") {
    // "side CLASS ID ACTION [ROW]": ACTION click, focus, right, or row with ROW.
    r.kind = RecKind::Side;
    std::string windowClass, action;
    ok = static_cast<bool>(in >> windowClass) && windowClass.size() < 64 && ParseInt(in, &r.n) &&
         r.n >= 0 && r.n <= 0xFFFF && static_cast<bool>(in >> action);
    ok = ok && (action == "click" || action == "focus" || action == "right" || action == "row");
    if (ok && action == "row") ok = ParseInt(in, &r.x) && r.x >= 0 && r.x <= 0xFFFF;
    // Execute splits this again at the first space, which works because `>>` cannot read a class
    // name with a blank in it.
    r.text = windowClass + " " + action;
  } else if (word == "select") {
    r.kind = RecKind::Select;
    r.text = RestOfLine(in);
    ok = !r.text.empty();
  } else if (word == "await") {
    r.kind = RecKind::Await;
    ok = ParseInt(in, &r.n) && r.n > 0 && r.n <= 0xFFFF;
    if (ok) platform::Utf8ToCp932(RestOfLine(in), &r.text);
    ok = ok && !r.text.empty();
  } else {
    ok = false;
  }
  // `out` has not been touched at this point, so a refused line leaves no half-filled record
  // behind.
  if (!ok) {
    if (error != nullptr)
      *error = "script line " + std::to_string(lineNo) + ": cannot use \"" + raw + "\"";
    return false;
  }
  out->push_back(r);
  return true;
}

// Every entry goes to memory, and to the file too when a path is set. The file is opened and
// closed for each entry, so what was logged is already written when RunEnd stops the process
// without running destructors.
void LogWrite(const ScriptLogEntry& e) {
  ScriptState& s = SS();
  s.log.push_back(e);
  if (s.logPath.empty()) return;
  std::ofstream f(s.logPath, std::ios::app);
  f << e.kind << '\t' << e.title << '\t' << e.text << '\t' << e.answer << '\n';
}

// Translates the script's own button bits and the record's modifiers into MK_ flags. `buttons`
// must already hold the state after the event: a left press passes 1 and gets MK_LBUTTON, its
// release passes 0 and does not.
std::uintptr_t Flags(const Record& r, int buttons) {
  std::uintptr_t f = 0;
  if (buttons & 1) f |= MK_LBUTTON;
  if (buttons & 2) f |= MK_RBUTTON;
  if (buttons & 4) f |= MK_MBUTTON;
  if (r.shift) f |= MK_SHIFT;
  if (r.ctrl) f |= MK_CONTROL;
  return f;
}

unsigned ButtonMessage(int button, bool down) {
  switch (button) {
    case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}

// Keys go to the focused window, or to the main window when nothing has the focus or the focused
// window no longer exists.
Hwnd KeyTarget(Hwnd main) {
  const Hwnd f = FocusGet();
  return (f != 0 && WindowExists(f)) ? f : main;
}

// `unsigned char` keeps bytes of 0x80 and above from turning negative in wParam. A two-byte CP932
// character arrives as two WM_CHAR messages, lead byte first.
void CharsQueue(Hwnd target, const std::string& bytes) {
  for (unsigned char c : bytes) detail::QueueInput(Msg{target, WM_CHAR, c, 1});
}

// Puts the messages of one input record into the queue.
void Execute(const Record& r) {
  // RunEnd does not return, so everything after this check can count on a main window.
  const Hwnd main = detail::MainWindow();
  if (main == 0 && r.kind != RecKind::Wait) {
    detail::RunEnd(kExitScriptOutOfStep,
                   "script line " + std::to_string(r.line) + ": there is no window for input");
  }
  int& buttons = SS().buttons;
  const std::intptr_t pos = MakeLParam(r.x, r.y);
  // Key state and cursor are set as the message is queued, so KeyIsDown and CursorPosGet know of
  // the scripted input. The message carries client coordinates, the virtual cursor screen
  // coordinates.
  auto mouse = [&](unsigned msg) {
    detail::KeyStateUpdate(r.shift, r.ctrl, false, buttons);
    detail::VirtualCursorSet(ClientToScreen(main, Point{r.x, r.y}));
    detail::QueueInput(Msg{main, msg, Flags(r, buttons), pos});
  };
  switch (r.kind) {
    case RecKind::Move: mouse(WM_MOUSEMOVE); break;
    case RecKind::Down:
      buttons |= r.button;
      mouse(ButtonMessage(r.button, true));
      break;
    case RecKind::Up:
      buttons &= ~r.button;
      mouse(ButtonMessage(r.button, false));
      break;
    case RecKind::Click:
      buttons |= r.button;
      mouse(ButtonMessage(r.button, true));
      buttons &= ~r.button;
      mouse(ButtonMessage(r.button, false));
      break;
    case RecKind::NcRight: {
      // One pixel above the client area, converted because non-client mouse messages carry screen
      // coordinates.
      const Point s = ClientToScreen(main, Point{0, -1});
      detail::QueueInput(Msg{main, WM_NCRBUTTONDOWN, 2, MakeLParam(s.x, s.y)});
      break;
    }
    case RecKind::Wheel: {
      const Point s = ClientToScreen(main, Point{r.x, r.y});
      detail::VirtualCursorSet(s);
      // The cast to 16 bits keeps a negative distance within its own word: one notch back is -120,
      // stored as 65416, which a reader of the signed high word sees as -120 again. Without it the
      // sign would spill into the bits above.
      const auto delta = static_cast<std::uint16_t>(r.n * 120);
      detail::QueueInput(Msg{main, WM_MOUSEWHEEL,
                             Flags(r, buttons) | (static_cast<std::uintptr_t>(delta) << 16),
                             MakeLParam(s.x, s.y)});
      break;
    }
    case RecKind::Key: {
      const Hwnd target = KeyTarget(main);
      detail::KeyStateUpdate(r.shift, r.ctrl, false, buttons);
      // These two keys go down as WM_SYSKEYDOWN, as Windows does for F10.
      const bool sys = r.n == VK_F10 || r.n == VK_KANJI;
      detail::QueueInput(
          Msg{target, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<std::uintptr_t>(r.n), 1});
      // The message loop has no step that makes characters out of key presses, so the WM_CHAR is
      // queued here between down and up. Ctrl with a letter gives its control code: Ctrl+C is 67 -
      // 65 + 1 = 3. A plain letter gives no character; scripts use `chars` for typing.
      int ch = 0;
      if (r.n == VK_RETURN || r.n == VK_ESCAPE || r.n == VK_TAB || r.n == VK_BACK ||
          r.n == VK_SPACE)
        ch = r.n;
      if (r.ctrl && r.n >= 'A' && r.n <= 'Z') ch = r.n - 'A' + 1;
      if (ch != 0) detail::QueueInput(Msg{target, WM_CHAR, static_cast<std::uintptr_t>(ch), 1});
      detail::QueueInput(Msg{target, WM_KEYUP, static_cast<std::uintptr_t>(r.n), 1});
      break;
    }
    case RecKind::Chars: CharsQueue(KeyTarget(main), r.text); break;
    case RecKind::Menu:
      if (!detail::MenuBarTrigger(main, r.n))
        detail::QueueInput(Msg{main, WM_COMMAND, static_cast<std::uintptr_t>(r.n), 0});
      break;
    case RecKind::Close: detail::QueueInput(Msg{main, WM_CLOSE, 0, 0}); break;
    case RecKind::Side: {
      const size_t space = r.text.find(' ');
      if (SideControlScriptUse(r.text.substr(0, space), r.n, r.text.substr(space + 1), r.x) != 0)
        detail::RunEnd(kExitScriptOutOfStep, "script line " + std::to_string(r.line) +
                                                 ": no side-window control " + std::to_string(r.n) +
                                                 " for " + r.text);
      break;
    }
    case RecKind::Shot: {
      // A failed save is only logged; the run goes on.
      const int rc = WindowBufferSave(main, r.text);
      LogWrite(ScriptLogEntry{"shot", r.text, "", rc == 0 ? "saved" : "failed"});
      break;
    }
    default: break;
  }
}

}  // namespace

namespace detail {

// Called by the wait loop when no message is ready and no modal scope is open. It executes at most
// one record a call, so the program handles that input before the next arrives. `unlimited` means
// the wait has no timeout and no timer is set; with the script unable to go on, the run is ended
// instead of waiting for a person.
FeedResult ScriptFeed(bool unlimited, int* holdMs) {
  ScriptState& s = SS();
  // The `wait` record is already gone from the queue; only this deadline remembers it. The loop
  // may come back early because of a timer or an event, and then gets the time still left.
  if (s.holding) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(s.holdUntil - Clock::now()).count();
    if (left > 0) {
      *holdMs = static_cast<int>(left);
      return FeedResult::Hold;
    }
    s.holding = false;
  }
  if (s.records.empty()) {
    if (unlimited)
      RunEnd(kExitScriptExhausted, "the script ran out while the program waited for input");
    return FeedResult::NoInput;
  }
  const Record r = s.records.front();
  // With a timer or a timeout the program may still open the box this answers, so the record stays
  // and the loop counts the time as idle.
  if (IsAnswer(r.kind)) {
    if (unlimited) {
      RunEnd(kExitScriptOutOfStep, "script line " + std::to_string(r.line) +
                                       ": the program waits for input, not for a " +
                                       KindName(r.kind));
    }
    return FeedResult::NoInput;
  }
  s.records.pop_front();
  s.idleMs = 0;
  if (r.kind == RecKind::Wait) {
    // The share shortens pauses only while no process started by the program is running, since a
    // pause may be there for that process. A wait of 500 at 20 percent becomes 100 ms. A result of
    // 0 still returns Hold, and the next call moves on.
    const int ms = s.waitPercent >= 100 || platform::ProcessesRunning()
                       ? r.n
                       : static_cast<int>(static_cast<long long>(r.n) * s.waitPercent / 100);
    s.holding = true;
    s.holdUntil = Clock::now() + std::chrono::milliseconds(ms);
    *holdMs = ms;
    return FeedResult::Hold;
  }
  Execute(r);
  return FeedResult::Fed;
}

// Hands the front record to a box, popup or dialog that asks for `kind`. A mismatch ends the run
// in RunEnd, so the result is never false and the code after the check can rely on a record being
// there. A popup's number is passed as decimal text.
bool ScriptTakeAnswer(const char* kind, const std::string& what, ScriptAnswer* answer) {
  ScriptState& s = SS();
  if (s.records.empty() || std::string(KindName(s.records.front().kind)) != kind) {
    const std::string next =
        s.records.empty() ? "the script has ended"
                          : "the script's next line is " + std::to_string(s.records.front().line);
    RunEnd(kExitNoScriptedAnswer,
           std::string("a ") + kind + " has no scripted answer (" + next + "): " + what);
  }
  const Record r = s.records.front();
  s.records.pop_front();
  s.idleMs = 0;
  answer->text = r.kind == RecKind::Popup ? std::to_string(r.n) : r.text;
  answer->delayMs = r.delayMs;
  return true;
}

// Shows the front record without taking it; the caller removes it with ScriptDialogRecordPop once
// it is dealt with. `shot` and `wait` are included because the wait loop does not call ScriptFeed
// while a modal scope is open, so nothing else would handle them there.
bool ScriptDialogRecordPeek(DialogRecord* out) {
  const ScriptState& s = SS();
  if (s.records.empty()) return false;
  const Record& r = s.records.front();
  switch (r.kind) {
    case RecKind::Control: out->verb = "control"; break;
    case RecKind::Select: out->verb = "select"; break;
    case RecKind::Await: out->verb = "await"; break;
    case RecKind::Form: out->verb = "form"; break;
    case RecKind::Shot: out->verb = "shot"; break;
    case RecKind::Wait: out->verb = "wait"; break;
    default: return false;
  }
  out->id = r.n;
  out->arg = r.text;
  out->line = r.line;
  return true;
}

void ScriptDialogRecordPop() {
  ScriptState& s = SS();
  if (s.records.empty()) return;
  s.records.pop_front();
  s.idleMs = 0;
}

std::string ScriptNextDescribe() {
  const ScriptState& s = SS();
  if (s.records.empty()) return "the script has ended";
  return "the script's next line is " + std::to_string(s.records.front().line) + " (" +
         KindName(s.records.front().kind) + ")";
}

void ScriptShotLog(const std::string& path, bool saved) {
  LogWrite(ScriptLogEntry{"shot", path, "", saved ? "saved" : "failed"});
}

// Adds up the time the wait loop slept with no input to give. Taking any record starts the sum
// again, so only an unbroken stretch counts: at the default limit, 10000 ms in total is still
// allowed and the next millisecond ends the run.
void ScriptIdleNote(int waitedMs) {
  ScriptState& s = SS();
  s.idleMs += waitedMs;
  if (s.idleMs > s.idleLimitMs) {
    RunEnd(kExitScriptExhausted, s.records.empty()
                                     ? "the script ran out and the program kept waiting"
                                     : "the program kept waiting while the script expects a " +
                                           std::string(KindName(s.records.front().kind)));
  }
}

// Never returns, and callers depend on that: ScriptTakeAnswer reads the front record right after a
// check that ends here.
void RunEnd(int code, const std::string& why) {
  LogWrite(ScriptLogEntry{"end", std::to_string(code), why, ""});
  std::fprintf(stderr, "quelmar: run ended: %s (exit code %d)\n", why.c_str(), code);
  // `_Exit` does not flush the C streams, so buffered output would be lost without this.
  std::fflush(nullptr);
  // No clean-up: the run stops where it stands, before anything can hang.
  std::_Exit(code);
}

}  // namespace detail

void ScriptWaitShareSet(int percent) { SS().waitPercent = std::clamp(percent, 0, 100); }

// The limit can only be shortened, never raised above the default.
void ScriptIdleLimitSet(int ms) { SS().idleLimitMs = std::clamp(ms, 0, kExhaustedIdleLimitMs); }

// Replaces the script. Returns 1 for an unreadable file, which leaves the old records in place,
// and 2 for a bad line, by which time the old records are already gone. The log, the prompts and
// the buttons held down are kept; ScriptReset clears those.
int ScriptLoad(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error != nullptr) *error = "cannot read the script " + path;
    return 1;
  }
  std::stringstream text;
  text << f.rdbuf();
  ScriptState& s = SS();
  s.records.clear();
  s.nextLine = 1;
  s.holding = false;
  return ScriptAppend(text.str(), error);
}

int ScriptAppend(const std::string& text, std::string* error) {
  ScriptState& s = SS();
  std::vector<Record> parsed;
  std::istringstream in(text);
  std::string line;
  int lineNo = s.nextLine;
  while (std::getline(in, line)) {
    if (line.size() > 4096) {
      if (error != nullptr) *error = "script line " + std::to_string(lineNo) + " is too long";
      return 2;
    }
    if (!ParseLine(line, lineNo, &parsed, error)) return 2;
    ++lineNo;
  }
  // All or nothing: a bad line adds none of the text.
  s.nextLine = lineNo;
  s.records.insert(s.records.end(), parsed.begin(), parsed.end());
  s.loaded = true;
  return 0;
}

// Also forgets the wait share and the idle limit, but keeps the log path, so later entries go on
// into the same file.
void ScriptReset() {
  ScriptState& s = SS();
  s.waitPercent = 100;
  s.records.clear();
  s.loaded = false;
  s.nextLine = 1;
  s.log.clear();
  s.prompts.clear();
  s.holding = false;
  s.idleMs = 0;
  s.idleLimitMs = kExhaustedIdleLimitMs;
  s.buttons = 0;
  // A new script starts with no key or button held: a modifier of the last
  // record of an earlier script must not reach the next one.
  detail::KeyStateUpdate(false, false, false, 0);
}

// True after the last record too, and in a headless run that never loaded a script; in both cases
// the wait loop still calls ScriptFeed, which can then end a wait that nobody would answer.
bool ScriptActive() { return SS().loaded || UiHeadless(); }

void ScriptLogFileSet(const std::string& path) { SS().logPath = path; }

// The swap leaves the log in memory empty, so each entry is handed out once; the log file is not
// touched.
std::vector<ScriptLogEntry> ScriptLogTake() {
  std::vector<ScriptLogEntry> out;
  out.swap(SS().log);
  return out;
}

void ScriptLogAdd(const ScriptLogEntry& entry) { LogWrite(entry); }

// Prompts go to a file of their own beside the log, one after another, and like the log are kept
// in memory with or without a path.
void ScriptPromptAdd(const std::string& prompt) {
  ScriptState& s = SS();
  s.prompts.push_back(prompt);
  if (s.logPath.empty()) return;
  std::ofstream f(s.logPath + ".prompts", std::ios::app);
  f << prompt << '\n';
}

std::vector<std::string> ScriptPromptsTake() {
  std::vector<std::string> out;
  out.swap(SS().prompts);
  return out;
}

}  // namespace platform::ui
