// The state of the macro facility that the whole program reads to know
// whether a macro is being recorded or played: the mode and run state, the
// saved run states of suspension and of an input step waiting for a
// symbol's value, the pane and label switches, the nesting depth, the
// macro's name, title and folder, and the positions of the current, stop
// and visible lines and of the caret. The macro facility (macros/) owns and
// changes it; the store, the command system and the operations only read it
// (and set the few flags the contract gives them).
#pragma once

#include <cstdint>

namespace store {

// The values of the mode.
enum MacroMode : int16_t {
  kMacroOff = 0,
  kMacroOn = 1,            // buffers allocated: recording, editing or playing
  kMacroStepsUnseen = -1,  // the input steps of a macro command that are not recorded
};

// The values of the run state.
enum MacroRunState : int16_t {
  kMacroRecording = 0,
  kMacroRunToStop = 1,   // the pane's lines played up to the stop line
  kMacroPlaying = 2,     // a macro file played
  kMacroSuspended = -1,  // nothing recorded or played
  kMacroWaiting = -2,    // an input step asks the user for a symbol's value
};

// The suspension slot's value when nothing is suspended.
inline constexpr int16_t kMacroNothingSuspended = 99;

inline constexpr int kMacroNameBytes = 30;
inline constexpr int kMacroTitleBytes = 50;
inline constexpr int kMacroFolderBytes = 80;

struct MacroStateRecord {
  int16_t mode = kMacroOff;
  int16_t runState = kMacroRecording;
  int16_t windowFlag = 0;  // 1: the macro keeps the first view record
  uint8_t viewRecord[8] = {};
  int16_t suspendedRunState = kMacroNothingSuspended;  // kept by the suspend command
  int16_t waitingRunState = 0;                         // kept by an input step that switched to -2
  int16_t resumableRunState = 0;                       // kept when the pane's mode button suspends
  int16_t resumableWaiting = 0;                        // the copy of waitingRunState kept with it
  int16_t paneShown = 0;        // 1: the pane takes six text lines of the drawing area
  int16_t loaded = 0;           // 1: the macro was read from a file
  int16_t freshLine = 0;        // 1: the next Enter opens a line after the caret's
  int16_t internalRun = 0;      // 1: a command runs operations of its own
  int16_t digLabels = 0;        // 1: the names of DIG symbols are drawn
  int16_t pickLabels = 0;       // 1: the names of PICK symbols are drawn
  int16_t storedPicks = 0;      // 1: a played side letter keeps the stored pick
  int16_t elementNameMode = 0;  // 1: symbols may name elements and check-sheet items
  int16_t depth = 0;            // 0 the top macro, 1 to 4 called macros
  int16_t sideCode = 0;         // side letter of the last symbol found: 0 none, 1 U 2 D 3 L 4 R
  char name[kMacroNameBytes] = {};
  char title[kMacroTitleBytes] = {};
  char folder[kMacroFolderBytes] = {};
  int16_t currentLine = 0;   // relative to the level's first line
  int16_t stopLine = 0;      // while running to the stop line, playing stops after it
  int16_t firstVisible = 0;  // first line shown in the pane
  int16_t caretRow = 0;      // 0 to 4
  int16_t caretColumn = 0;
  int16_t scroll = 0;      // first character of the lines shown
  int16_t lineCursor = 0;  // where the next played token is taken
};
MacroStateRecord& MacroState();

// Whether a command records what it is given (mode 1, run state 0) and
// whether the input steps take their input from the macro (run state 1 or 2).
inline bool MacroRecordingNow() {
  return MacroState().mode == kMacroOn && MacroState().runState == kMacroRecording;
}
inline bool MacroPlayingNow() {
  return MacroState().mode == kMacroOn &&
         (MacroState().runState == kMacroRunToStop || MacroState().runState == kMacroPlaying);
}

}  // namespace store
