// Start and end of the window system for a process.  The first call of any
// window, drawing or dialog function starts it lazily (tests need nothing
// more); a program's main calls UiInit first and UiShutdown before it returns,
// so that no Qt object outlives main.
#pragma once

namespace platform::ui {

// Starts the window system with the program's arguments.  Without a display
// and without QT_QPA_PLATFORM set, the off-screen platform is chosen so that a
// headless run never aborts.  0 on success (also when already started).
int UiInit(int argc, char** argv);

// Destroys every window, device context, drawing object and the application
// object.  Safe to call twice; the next UI call starts afresh.
void UiShutdown();

// True while running without a real screen (the off-screen platform).
bool UiHeadless();

// Exit codes of a run that cannot go on without a person: a box or dialog
// with no scripted answer, or a script that ran out while the program waited
// for input.  Distinct, so that a test sees why the run ended.
inline constexpr int kExitNoScriptedAnswer = 86;
inline constexpr int kExitScriptExhausted = 87;
inline constexpr int kExitScriptOutOfStep = 88;

}  // namespace platform::ui
