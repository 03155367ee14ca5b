// What the three windows beside the drawing have in common (the button bar,
// the rule editor and the value table): the owner they send their commands
// to, the settings file "$$egscr.par" in the work folder (where each window
// stood and how it was set) and the texts file "$$egscr.edt" in the program
// folder (their button, menu and caption texts), both fixed when the windows
// start; their frames, and the find dialog the editor and the table share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/types.h"
#include "platform/ui/window.h"

namespace easyorder {

// The commands the windows post to the owner window.
inline constexpr int kCommandFunctionFirst = 30001;     // function buttons 1 to 29
inline constexpr int kCommandMeasurementFirst = 30101;  // measurement buttons 1 to 16
inline constexpr int kCommandPointSearch = 30231;       // the editor's SEARCH button
inline constexpr int kCommandPointAtText = 30232;       // the editor's POINT button

// Stores the owner and fixes both file paths (the work folder's settings,
// the program folder's texts). 1.
int16_t EasyGradeWindowsInit(platform::ui::Hwnd owner);
platform::ui::Hwnd EasyGradeWindowsOwner();
const std::string& EasyGradeSettingsPath();
const std::string& EasyGradeTextsPath();

// A text of section [EGSCR] of the texts file; the key itself when missing.
std::string EasyGradeWindowText(const char* key);

// One side window's frame and the section of the settings file it keeps.
struct EasyGradeSideFrame {
  const char* className = "";
  const char* section = "";
  const char* optionKey = "";
  platform::ui::Hwnd frame = 0;
};
// Creates the frame (the class registered on first use) as a tool window
// owned by the owner window, hidden, at no place yet. 1, or 0 on failure.
int16_t EasyGradeSideFrameCreate(EasyGradeSideFrame& side, const std::string& title,
                                 platform::ui::WndProc proc);
// The saved place when the settings file holds a usable one (of some size
// and on the screen); false otherwise.
bool EasyGradeSideSavedRect(const EasyGradeSideFrame& side, platform::ui::Rect* frame);
int EasyGradeSideOption(const EasyGradeSideFrame& side, int defaultValue);
// Saves the place and the option, then destroys the frame. 1.
int16_t EasyGradeSideFrameDestroy(EasyGradeSideFrame& side, int option);
// Show, move (the sizes taken as 16-bit values, as the callers pass them)
// and the frame's screen rectangle. 1; nothing happens without the frame.
int16_t EasyGradeSideShow(const EasyGradeSideFrame& side, int16_t show);
int16_t EasyGradeSideMove(const EasyGradeSideFrame& side, int x, int y, int width, int height);
// The owner window's client rectangle in screen pixels.
platform::ui::Rect EasyGradeOwnerClientScreen();

// The find (and replace) dialog of the editor and of the table: modeless,
// owned by `owner`, with the find text cleared. `action` hears each press:
// find next, replace, replace all or the dialog closing, with the texts
// and match case as they stand.
enum class EasyGradeFindAction { FindNext, Replace, ReplaceAll, Closed };
struct EasyGradeFindRequest {
  EasyGradeFindAction action = EasyGradeFindAction::FindNext;
  std::string find, replace;
  bool matchCase = false;
};
platform::ui::Hwnd EasyGradeFindDialogOpen(platform::ui::Hwnd owner, bool withReplace,
                                           std::function<void(const EasyGradeFindRequest&)> action);
// "Not found." over the dialog (or the window), titled "FIND".
void EasyGradeNotFound(platform::ui::Hwnd over);
// Whether `text` holds `find` at byte `at`, with or without regard to case.
bool EasyGradeTextMatchAt(const std::string& text, size_t at, const std::string& find,
                          bool matchCase);

}  // namespace easyorder
