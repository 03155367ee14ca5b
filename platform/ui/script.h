// Scripted runs: input records fed to the program only while it waits, and
// answers to message boxes, popup menus and dialogs, with a log of every box,
// dialog, beep, process start and shell open.  A box or dialog with no
// scripted answer, or a script that runs out while the program waits for
// input, ends the run with a distinct exit code (app.h), so that a test never
// hangs.
//
// Script file: one record per line, '#' starts a comment, numbers decimal,
// positions in client pixels of the main (first) window.
//   move X Y            mouse move
//   down L|R|M X Y      button press        up L|R|M X Y   button release
//   click L|R|M X Y     press and release
//   ncclick R           right button on the caption or menu bar
//   wheel N X Y         N notches (positive: away from the user)
//   key VK [shift] [ctrl]   key down (and up); VK decimal or a name: F1..F12,
//                       ENTER, ESC, TAB, BACK, SPACE, UP, DOWN, LEFT, RIGHT,
//                       PGUP, PGDN, HOME, END, INS, DEL, PAUSE, BREAK, KANJI
//   chars TEXT          one WM_CHAR per byte of TEXT (UTF-8 in the file,
//                       given as CP932 bytes); the rest of the line
//   menu ID             WM_COMMAND ID (menu bar or toolbar choice)
//   side CLASS ID ACTION [ROW]  control ID of the side window of class
//                       CLASS: click, focus, right (its context menu) or row
//                       ROW of a list (side_controls.h)
//   close               WM_CLOSE to the main window
//   wait MS             let MS milliseconds pass (timers run); see
//                       ScriptWaitShareSet
//   shot PATH           save the main window's back buffer as PNG
//   box ANSWER [MS]     answer the next message box: OK CANCEL YES NO or a
//                       number; keep it open MS milliseconds first
//   popup ID            choose ID in the next popup menu (0 = dismiss)
//   dialog TEXT         answer the next file/folder dialog with TEXT, or
//                       "cancel"; several files as PATH|PATH|...; colour
//                       dialogs take R G B, font dialogs FACE HEIGHT [bold]
//                       [italic], print set-up ok, portrait or landscape
//                       the calculator a number (or "cancel"), a list
//                       dialog the entry to choose (or "cancel"), a text
//                       dialog TEXT or TEXT|FACE (\n a line break)
#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// Loads a script file, replacing any script.  0 ok, 1 unreadable, 2 a bad
// line (*error names it).
int ScriptLoad(const std::string& path, std::string* error = nullptr);
// The same for script text (one record per line).
int ScriptAppend(const std::string& text, std::string* error = nullptr);
// Forgets the script and the log; scripted mode off.
void ScriptReset();
// True while a script drives the run (also after its last record).
bool ScriptActive();
// Writes each log line to this file as it happens (empty: none).
void ScriptLogFileSet(const std::string& path);
// The share (0 to 100 %) of each scripted wait that really passes. A wait
// paces a run for a person watching it and gives outside programs time; a
// test run needs neither and sets a smaller share, but a wait while a program
// this one started still runs always passes whole, since the script may be
// waiting for that program's output.
void ScriptWaitShareSet(int percent);
// How long (milliseconds, 10 s unless set, until the next ScriptReset) the
// program may wait for input the script cannot give (it has run out, or its
// next record is not one the program waits for) before the run ends with
// kExitScriptExhausted. A harness that runs many commands, some of which
// leave a panel open for good, sets it shorter.
void ScriptIdleLimitSet(int ms);

struct ScriptLogEntry {
  std::string kind;    // "box", "beep", "dialog", "popup", "process", "shell", "shot"
  std::string title;   // box title (UTF-8), dialog kind, program or file
  std::string text;    // box text (UTF-8), arguments
  std::string answer;  // the answer given ("YES", a path, an id)
};
// The log since the last take (taking clears it).
std::vector<ScriptLogEntry> ScriptLogTake();
// Adds a line to the log (the platform's own process and shell code use it).
void ScriptLogAdd(const ScriptLogEntry& entry);

// The prompts the run showed, kept apart from the log of boxes and beeps:
// one line each, in order, also written to the log file's name + ".prompts"
// when a log file is set.
void ScriptPromptAdd(const std::string& prompt);
// The prompts since the last take (taking clears them).
std::vector<std::string> ScriptPromptsTake();

}  // namespace platform::ui
