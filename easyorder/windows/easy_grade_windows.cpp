// What the three windows beside the drawing have in common (the button bar, the rule editor and the
// value table).
#include "easyorder/windows/easy_grade_windows.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/template_dialog.h"

namespace easyorder {

namespace ui = platform::ui;

namespace {

// Filled by EasyGradeWindowsInit, which must run before any frame is created: until then the owner
// is 0 and both paths are empty. `classes` outlasts the frames, so a window can be destroyed and
// created again without a second registration.
struct WindowsShared {
  ui::Hwnd owner = 0;
  std::string settingsPath;
  std::string textsPath;
  std::set<std::string> classes;  // registered once for the run
};
WindowsShared& W() {
  static WindowsShared w;
  return w;
}

// An empty name means the current directory, and "." when even that cannot be read.
std::string FolderNow(const std::string& named) {
  if (!named.empty()) return named;
  char here[4096] = {};
  return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string(".");
}

// The find dialog's controls, with the numbers the system dialog gives them.
constexpr int kFindText = 1152;
constexpr int kReplaceText = 1153;
constexpr int kMatchCase = 1041;
constexpr int kReplaceOne = 1024;
constexpr int kReplaceAll = 1025;

}  // namespace

int16_t EasyGradeWindowsInit(ui::Hwnd owner) {
  WindowsShared& w = W();
  w.owner = owner;
  // Made into a path once, here, so a later change of the current directory does not move the
  // settings file.
  w.settingsPath = FolderNow(platform::WorkFolder()) + "/$$egscr.par";
  w.textsPath = platform::ProgramFilePath("$$egscr.edt");
  return 1;
}

ui::Hwnd EasyGradeWindowsOwner() { return W().owner; }
const std::string& EasyGradeSettingsPath() { return W().settingsPath; }
const std::string& EasyGradeTextsPath() { return W().textsPath; }

std::string EasyGradeWindowText(const char* key) {
  // The key is passed as its own default, so a missing text still shows something readable.
  return platform::ProfileStringGet("EGSCR", key, key, W().textsPath);
}

int16_t EasyGradeSideFrameCreate(EasyGradeSideFrame& side, const std::string& title,
                                 ui::WndProc proc) {
  if (side.frame != 0 && ui::WindowExists(side.frame)) return 1;
  WindowsShared& w = W();
  // The procedure is used only on the first registration of a class. Later frames of that class
  // run with it too, and the `proc` given for them is ignored.
  if (w.classes.count(side.className) == 0) {
    if (ui::WindowClassRegister(side.className, std::move(proc)) != 1) return 0;
    // Noted only after success, so a failed registration is tried again on the next call.
    w.classes.insert(side.className);
  }
  // The empty rectangle leaves the placing to the caller, which uses the saved place or works out
  // its own.
  side.frame = ui::ToolWindowCreate(w.owner, side.className, title, ui::Rect{0, 0, 0, 0});
  return side.frame != 0 ? 1 : 0;
}

// Reads the four numbers in the order EasyGradeSideFrameDestroy writes them: left, top, width,
// height. `frame` is written only on success, so the caller may fill in its default after a false.
bool EasyGradeSideSavedRect(const EasyGradeSideFrame& side, ui::Rect* frame) {
  const std::string value =
      platform::ProfileStringGet(side.section, "RECT", "", EasyGradeSettingsPath());
  int left = 0, top = 0, width = 0, height = 0;
  if (value.empty() || std::sscanf(value.c_str(), "%d %d %d %d", &left, &top, &width, &height) != 4)
    return false;
  // A place of no size, or one that leaves the window off the screen (a
  // file from another screen), would lose the window: the default instead.
  const ui::Size screen = ui::ScreenSize();
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
  // A window partly on the screen is accepted. Left -100 with width 300 ends at 200 and passes;
  // left -300 with width 300 ends at 0 and is refused. The size limits come first, which keeps
  // these sums within an int.
  if (left >= screen.cx || top >= screen.cy || left + width <= 0 || top + height <= 0) return false;
  *frame = ui::Rect{left, top, left + width, top + height};
  return true;
}

int EasyGradeSideOption(const EasyGradeSideFrame& side, int defaultValue) {
  return platform::ProfileIntGet(side.section, side.optionKey, defaultValue,
                                 EasyGradeSettingsPath());
}

int16_t EasyGradeSideFrameDestroy(EasyGradeSideFrame& side, int option) {
  // When the window has already gone there is no place to read, so the settings file keeps its
  // earlier values and only the handle is cleared.
  if (side.frame == 0 || !ui::WindowExists(side.frame)) {
    side.frame = 0;
    return 1;
  }
  // Read while the window still exists; after WindowDestroy there would be no rectangle to save.
  const ui::Rect r = ui::WindowFrameRect(side.frame);
  const std::string rect = std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                           std::to_string(r.Width()) + " " + std::to_string(r.Height());
  const std::string& path = EasyGradeSettingsPath();
  platform::ProfileStringWrite(side.section, "RECT", rect.c_str(), path);
  platform::ProfileStringWrite(side.section, side.optionKey, std::to_string(option).c_str(), path);
  ui::WindowDestroy(side.frame);
  side.frame = 0;
  return 1;
}

int16_t EasyGradeSideShow(const EasyGradeSideFrame& side, int16_t show) {
  if (side.frame == 0 || !ui::WindowExists(side.frame)) return 1;
  ui::WindowShow(side.frame, show != 0 ? ui::SW_SHOW : ui::SW_HIDE);
  return 1;
}

int16_t EasyGradeSideMove(const EasyGradeSideFrame& side, int x, int y, int width, int height) {
  if (side.frame == 0 || !ui::WindowExists(side.frame)) return 1;
  // Cuts to 16 bits with the sign kept: 65526 becomes -10. A width of 40000 becomes -25536, which
  // the lower bound then raises to 1.
  const auto s16 = [](int v) { return static_cast<int>(static_cast<int16_t>(v)); };
  x = s16(x);
  y = s16(y);
  width = std::max(s16(width), 1);
  height = std::max(s16(height), 1);
  ui::ToolWindowMove(side.frame, ui::Rect{x, y, x + width, y + height});
  // Moving also shows the window, even one hidden before by EasyGradeSideShow.
  ui::WindowShow(side.frame, ui::SW_SHOW);
  return 1;
}

ui::Rect EasyGradeOwnerClientScreen() {
  const ui::Hwnd owner = W().owner;
  const ui::Rect client = ui::WindowClientRect(owner);
  const ui::Point origin = ui::ClientToScreen(owner, ui::Point{0, 0});
  // Only the size is taken from the client rectangle; the place comes from its corner converted to
  // screen pixels.
  return ui::Rect{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
}

ui::Hwnd EasyGradeFindDialogOpen(ui::Hwnd owner, bool withReplace,
                                 std::function<void(const EasyGradeFindRequest&)> action) {
  ui::DialogTemplate t;
  t.caption = withReplace ? "Replace" : "Find";
  t.width = 360;
  t.height = withReplace ? 130 : 100;
  t.controls.push_back({-1, ui::ControlKind::Static, "Find what:", {10, 12, 90, 30}});
  t.controls.push_back({kFindText, ui::ControlKind::Edit, "", {95, 10, 250, 32}});
  // Top of the match case row, moved down to 70 when the replace field takes the second row.
  // Cancel hangs on it as well.
  int y = 40;
  if (withReplace) {
    t.controls.push_back({-1, ui::ControlKind::Static, "Replace with:", {10, 42, 90, 60}});
    t.controls.push_back({kReplaceText, ui::ControlKind::Edit, "", {95, 40, 250, 62}});
    y = 70;
  }
  t.controls.push_back({kMatchCase, ui::ControlKind::CheckBox, "Match case", {10, y, 120, y + 22}});
  t.controls.push_back({ui::IDOK, ui::ControlKind::DefaultButton, "Find Next", {258, 10, 350, 34}});
  if (withReplace) {
    t.controls.push_back({kReplaceOne, ui::ControlKind::Button, "Replace", {258, 38, 350, 62}});
    t.controls.push_back({kReplaceAll, ui::ControlKind::Button, "Replace All", {258, 66, 350, 90}});
  }
  // Cancel starts at 66 in the find dialog, and at 96 in the replace dialog, where it clears
  // Replace All, which ends at 90.
  t.controls.push_back(
      {ui::IDCANCEL, ui::ControlKind::Button, "Cancel", {258, y + 26, 350, y + 50}});
  // The edits of the template stand left of the buttons.
  for (ui::ControlSpec& c : t.controls) {
    if (c.id == kFindText || c.id == kReplaceText) c.rect.right = 250;
  }
  // Both handlers call the same action, so they share one copy, which lives until the last of them
  // is gone.
  auto shared =
      std::make_shared<std::function<void(const EasyGradeFindRequest&)>>(std::move(action));
  ui::DialogHandlers h;
  h.command = [shared, withReplace](ui::Hwnd dialog, int id, int code) {
    // Edits and other controls send notices too; false leaves those, and unknown ids below, to the
    // dialog's own handling.
    if (code != ui::BN_CLICKED) return false;
    EasyGradeFindRequest r;
    switch (id) {
      case ui::IDOK: r.action = EasyGradeFindAction::FindNext; break;
      case kReplaceOne: r.action = EasyGradeFindAction::Replace; break;
      case kReplaceAll: r.action = EasyGradeFindAction::ReplaceAll; break;
      case ui::IDCANCEL: r.action = EasyGradeFindAction::Closed; break;
      default: return false;
    }
    // The controls are read before the dialog can be destroyed below. Texts are cut to 255 bytes.
    r.find = ui::DialogItemTextGet(dialog, kFindText).substr(0, 255);
    if (withReplace) r.replace = ui::DialogItemTextGet(dialog, kReplaceText).substr(0, 255);
    r.matchCase = ui::DialogItemChecked(dialog, kMatchCase);
    // The dialog is gone before the action hears of it, so the action can drop its handle and give
    // the focus to another window, as the value table does.
    if (r.action == EasyGradeFindAction::Closed) ui::WindowDestroy(dialog);
    (*shared)(r);
    return true;
  };
  // Closing by the frame reports Closed like the Cancel button, but with empty texts and match
  // case off. An action should therefore not take over the texts of a Closed request.
  h.close = [shared](ui::Hwnd dialog) {
    ui::WindowDestroy(dialog);
    EasyGradeFindRequest r;
    r.action = EasyGradeFindAction::Closed;
    (*shared)(r);
    return true;
  };
  return ui::DialogCreate(owner, t, h);
}

void EasyGradeNotFound(ui::Hwnd over) {
  const bool dialog = over != 0 && ui::WindowExists(over);
  // Find Next stays disabled while the message is up, so a press cannot start another search
  // beneath it.
  if (dialog) ui::DialogItemEnable(over, ui::IDOK, false);
  ui::MessageBoxShow(over, "Not found.", "FIND", ui::MB_OK | ui::MB_ICONINFORMATION);
  // Tested again because the dialog may have been closed while the message box was running.
  if (dialog && ui::WindowExists(over)) ui::DialogItemEnable(over, ui::IDOK, true);
}

bool EasyGradeTextMatchAt(const std::string& text, size_t at, const std::string& find,
                          bool matchCase) {
  // An empty find text matches nowhere, and a text that would run past the end is refused before
  // any byte is read.
  if (find.empty() || at + find.size() > text.size()) return false;
  for (size_t i = 0; i < find.size(); ++i) {
    auto a = static_cast<unsigned char>(text[at + i]);
    auto b = static_cast<unsigned char>(find[i]);
    // Case is ignored for ASCII letters only. Bytes from 0x80 up must be equal, so parts of
    // multibyte characters are never changed into other bytes.
    if (!matchCase && a < 0x80 && b < 0x80) {
      a = static_cast<unsigned char>(std::tolower(a));
      b = static_cast<unsigned char>(std::tolower(b));
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace easyorder
