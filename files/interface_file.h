// The interface file through which a partner program (the marker-making
// program, or a user's batch) drives this program: a text file of bracketed
// sections, each of which hands the command reader its next input (a
// command, a function key, the words that answer its prompts) or acts at
// once (the sizes shown, a pattern loaded or saved, the marker program run,
// the window handed over to the user). The same file carries the value
// tables of the macro facility and the blocks of the easy-order link.
//
// Lines are read 78 characters at a time; an empty line or one holding ";"
// is ignored; a line is cut into at most five words at "," "=" "]" and
// blanks (a run of them counts once). A word longer than 39 bytes is cut to
// 39 (whole characters).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace files {

inline constexpr int kInterfaceWords = 5;
inline constexpr int kInterfaceWordBytes = 40;  // with the terminating zero
inline constexpr int kInterfaceLineMax = 78;
inline constexpr const char* kMarkerProgramName = "velk3.exe";

struct InterfaceState {
  int16_t mode = 0;  // 0 off, 1 running, -1 handed over to the user
  std::string fileName;
  char words[kInterfaceWords][kInterfaceWordBytes] = {};
  int16_t wordCount = 0;
  int16_t nextWord = 0;  // the word last handed out; 0 none pending
  int16_t checkSwitch = 0;
};
const InterfaceState& Interface();

// What the runner needs of the screen and the window, registered by the
// shell: sizes shown in every view (mode 1 only first..last, 2 also, 3
// hide), all views redrawn, the window handed over to the user, the screen after a pattern
// was loaded (layers kept, views fitted), and whether the macro pane is
// open (the interface file then waits).
struct InterfaceScreen {
  std::function<void(int16_t mode, int16_t first, int16_t last)> sizesShow;
  std::function<void()> viewsRedraw;
  std::function<void()> handOver;
  std::function<void()> patternShown;
  std::function<bool()> macroPaneOpen;
};
void InterfaceScreenSet(const InterfaceScreen& screen);

// Mode 0 opens the file for reading (interface mode 1, check switch off);
// one that cannot be opened is told (with its path) and leaves the mode
// off: 1.
// Any other mode closes the file (mode 0). The path is kept as the file
// name the marker program is given.
int16_t InterfaceFileOpenClose(int16_t mode, const char* path);
bool InterfaceFileIsOpen();

// The next input for the command reader or an input step: 1 with a text
// (kind 3, code 0; text holds 256 bytes) or a function key (kind 2, code =
// the key's number); 0 when the file has none (not running, the macro pane
// open, the end of the file, or the window handed over).
int16_t InterfaceFileRun(int16_t* code, char* text, int16_t* length, int16_t* eventKind,
                         int16_t* button);

// The next significant line into the words: 0, or 1 at the end of the file.
// "[CHECK" lines set the check switch and are never handed out.
int16_t InterfaceLineRead();
// Word i (0-based) of the current line; "" beyond the count.
const char* InterfaceWord(int i);
// 0 when both texts have the same length and bytes, else 1.
int16_t InterfaceWordEqual(const char* a, const char* b);
// From the start of the file, the line whose first word is the name: 0, or
// 1 when "[EXIT" or the end comes first.
int16_t InterfaceSectionFind(const char* name);
// Rows "(name) value" up to "[END": each value goes to the first of the
// caller's names (rows of 160 bytes, the text from the row's second byte)
// that equals it; a name no row has shows "sivmctbl1" titled "INTEFACE".
// 1 at "[END", 0 at the end of the file (mode 0) or when not running.
int16_t InterfaceTableRead(const char* names, float* values, int16_t count);
// The size of the size range whose name (cut at its first blank) is the
// word; 0 when none.
int16_t InterfaceSizeFind(const char* word);

// Closes the file and forgets the state (tests).
void InterfaceFileReset();

}  // namespace files
