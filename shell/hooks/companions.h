// The end-of-work commands that hand the pattern to partner programs: the
// marker-making program, the planning program, mail, and the text editor
// that shows the interface file. Partner programs are started from an
// argument vector through the platform layer, never through a shell.
#pragma once

#include <cstdint>

namespace shell {

// File names of the partner programs as the installation places them.
inline constexpr const char* kMarkerProgramFile = "velk3.exe";    // beside this program
inline constexpr const char* kPlanProgramFolder = "\\TavikPlan";  // on the current drive
inline constexpr const char* kPlanProgramFile = "\\TavikPlan\\Nesk.exe";
inline constexpr const char* kInterfaceFileName = "zor.itf";
inline constexpr int16_t kPlanCodePattern = 10001;
inline constexpr int16_t kPlanCodeText = 10002;

// 0 when the marker program was started (the caller then ends the program);
// 1 when it was not (a box said why, or the user declined, or there is
// nothing to hand over).
int16_t MarkerProgramStart();
// Mode 1 hands over the current pattern's name, mode 2 the text of
// "qtplan1". 0 when the planning program was started; 1 when it could not
// be (after a box saying so) or the mode is neither.
int16_t PlanProgramStart(int16_t mode);
// Mails the saved files of the current pattern: the mail library's result,
// or 1 when nothing was sent before reaching it. A result other than sent or
// cancelled by the user is shown in a box.
int16_t PatternMailSend();
// Shows the interface file in the text editor ("notepad.exe zor.itf"; where
// that program does not exist, the desktop's program for the file). 0 when
// it was handed over, 1 otherwise.
int16_t InterfaceFileShow();

}  // namespace shell
