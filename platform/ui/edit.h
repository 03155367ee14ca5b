// The single-line edit child (the entry box): text of CP932 bytes, caret,
// font, and the input method opened and closed with it.  Its keys go through
// its window procedure as WM_KEYDOWN and WM_CHAR, so a program can subclass
// it (WindowProcReplace) and swallow keys before the edit sees them.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace platform::ui {

// The characters an edit child takes at most.
inline constexpr int kEditCharactersMax = 1024;

// Creates a hidden edit child of `parent` at `rect` (client pixels).
Hwnd EditCreate(Hwnd parent, const Rect& rect);
int EditTextSet(Hwnd edit, const std::string& text);
std::string EditTextGet(Hwnd edit);
// Caret position (byte offset into the CP932 text) and selection.
int EditCaretGet(Hwnd edit);
int EditSelectionSet(Hwnd edit, int start, int end);
int EditFontSet(Hwnd edit, Hgdi font);
// Input method of the edit: open (on) or closed (off).
int EditImeOpenSet(Hwnd edit, bool open);
bool EditImeOpenGet(Hwnd edit);

}  // namespace platform::ui
