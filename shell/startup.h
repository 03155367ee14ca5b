// The program's start and end: the single-instance guards, the command line
// (a pattern to load, the partner programs' interface mode, a named area),
// the start picture, the start-up and shut-down of every layer in a fixed
// order, the save-back question at exit, and the program folder the data
// files are read from.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

constexpr int kCommandWordCount = 20;
constexpr int kCommandWordSize = 80;  // bytes of one word, terminator included
constexpr int kCommandPathPartSize = 64;
constexpr int kCommandLineMax = 1024;  // a longer command line is refused

// The command line as parsed by CommandLineRun(0).
struct CommandLineState {
  int16_t length = 0;
  char words[kCommandWordCount][kCommandWordSize] = {};
  char folder[kCommandPathPartSize] = {};
  char fileName[kCommandPathPartSize] = {};
  int16_t fileGiven = 0;      // 1: load word 1 after start-up
  int16_t interfaceMode = 0;  // 1: run under a partner program's interface file
  int32_t fullScreen = 1;     // 0: a centred window of at most 1024 x 768
  int16_t noFile = 1;         // 1: empty command line, the start picture is shown
  std::string interfacePath;
  // Set when a word, the folder or the file name did not fit: nothing is
  // loaded or offered for saving under a cut name.
  bool refused = false;
};
const CommandLineState& CommandLine();
int16_t InterfaceModeFlag();
// The interface file handed to the interface-file runner, recorded again
// when the system page opens another one.
void CommandLineInterfacePathSet(const std::string& path);

// Mode 0 parses the line (1 when the interface file cannot be opened), 1
// loads the named pattern after start-up, 2 asks at exit whether to save the
// work back over it. Returns 0 otherwise.
int16_t CommandLineRun(int16_t mode, const char* line = nullptr);

// The save-back question at exit concerns the pattern the command line named
// only while that pattern is the one being worked on: every load of another
// pattern and every new drawing must clear it.
void SaveBackPendingClear();
bool SaveBackPending();
// The save-back question asked while quitting, so that Cancel can keep the
// program running: 0 quit (saved, or not wanted), 2 stay. Once answered it
// is not asked again at exit.
int16_t CommandLineSaveBackAsk();

// Mode 0 takes the instance lock: 0 taken, 1 another copy runs, 2 the lock
// file cannot be made (a broken runtime folder is not a running copy). Any
// other mode drops it. Returns 0 there.
int16_t InstanceLockFile(int16_t mode);
// Index 1 "QUELMAR_PG", 2 "QUELMAR_M", 3 "QUELMAR_S". Modes 0 and 1: 1 when
// the mutex exists; otherwise mode 0 creates (and keeps) it, mode 1 creates
// nothing; 0. Any other mode releases the kept mutex.
int16_t InstanceMutexes(int16_t index, int16_t mode);

// What the layers below the shell call back into it for, handed over at
// start-up (on) and taken back at the end (shell/handlers.cpp): the redraw
// of the status and prompt lines around the views, the notice of a command
// not built yet, the layout of memo lines for the version-10003 save, the
// operations' input (shell/input/operation_input.cpp) and the registrations of the
// modules that hand their handlers down themselves (drafting, notches).
void ShellHandlersSet(bool on);

// Paints the start picture centred in the main window's client area.
void SplashShow();
// Takes the start picture away (the views are redrawn) once the user starts
// working; nothing when it is not shown.
void SplashHide();
// Paints the start picture again while it is shown (after a redraw of the
// views).
void SplashRepaint();
// Closes the serial ports the session opened.
void SerialPortsClose();

// 0, or the code that stops start-up (1 skin missing, value heap or drawing
// state not created, the command table's status as it is).
// Registers the handlers through which the store, the geometry kernel, the
// files and the display reach the modules above them (their announcements,
// questions and screen sides). SessionStart runs it first; tests of the shell
// that drive the lower modules run it themselves.
void HandlersRegister();
int16_t SessionStart();
int16_t SessionEnd();

// The drive number (A/a = 1 .. Z/z = 26) of "X:..." paths, else 0.
int16_t DriveLetterNumber(const char* path);

// 1 when only the Pause key may pause a playing macro.
uint8_t KeyboardPauseFlag();

// The system data file stems: 0 work file 1, 1 value heap, 2 and 3 the
// plot layout scratch files.
const char* SystemFileStem(int index);

// The program up to its main loop: the instance guard, the command line, the
// settings, the main window, the session, menus and toolbar. True when the
// main loop may run; otherwise *stopped is what WinMain returns (0 for a
// refused start, else the code that stopped start-up). WindowSessionClose
// ends an opened session as WinMain does after its main loop.
bool WindowSessionOpen(const char* commandLine, int showMode, int* stopped);
void WindowSessionClose();

// The whole program from the instance guard to the shut-down; the command
// line is the program's arguments joined by blanks. 0 after a normal end or
// a refused start, else the code that stopped start-up.
int WinMain(const char* commandLine, int showMode);

// Everything back to the state before WinMain (tests).
void StartupReset();

}  // namespace shell
