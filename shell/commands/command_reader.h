// The command reader: the pending command chosen by a menu id, a key, a typed
// name or a macro menu path; the reader's input line and state; and the
// parser of typed coordinates and numbers shared with the input steps.
#pragma once

#include <cstdint>

#include "shell/commands/command_table.h"

namespace shell {

constexpr int kReaderLineMax = 30;    // bytes of the reader's input line
constexpr int kTypedNameMax = 12;     // typed names compare on this many bytes
constexpr int kMenuPathNameMax = 31;  // one name of a macro menu path

// Event kinds the reader is given (see PromptLineInput).
constexpr int16_t kReaderCancel = -1;
constexpr int16_t kReaderMouse = 1;
constexpr int16_t kReaderKey = 2;
constexpr int16_t kReaderLineEnded = 3;

// The command chosen by the last read, waiting to be installed.
struct PendingCommandRecord {
  CommandTableRecord record;                 // the command's table record
  uint8_t lines[kCommandLinesOutSize] = {};  // its message lines, raw 44-byte records
  int16_t recordNumber = 0;                  // 0 = none
};
const PendingCommandRecord& PendingCommand();

// The reader's input line: at most 30 bytes, always terminated.
struct ReaderLineText {
  char text[kReaderLineMax + 1] = {};
  int16_t length = 0;
};
const ReaderLineText& ReaderLine();
// Copies at most 30 bytes of text into the reader line; the rest is dropped.
void ReaderLineSet(const char* text, int length);

// Record + 10000 of the last command named at the prompt; the space bar
// repeats it while positive.
int16_t LastCommandId();
void LastCommandIdSet(int16_t id);

// The menu id that ended the last input step (0 = none).
int16_t CapturedMenuId();
void CapturedMenuIdSet(int16_t id);

// Mode 0 initialises, 5 sets the current menu level to value; 1-4 return 1.
int16_t CommandReaderState(int16_t mode, int16_t value = 0);
int16_t CurrentMenuLevel();
int16_t ReaderLevelCount();
// Position of the last left click at the prompt (-1, -1 after initialising).
void ReaderClickPositionSet(int16_t x, int16_t y);
void ReaderClickPosition(int16_t* x, int16_t* y);

// Mode 0 initialise, 1 read the next command, 2 analyse the captured menu id
// first. Returns 0 with the pending command set.
int16_t CommandReadNext(int16_t mode);

// Analyses one input (event kind k, chain c for names, ordinal n for keys,
// the typed line) into the pending command. result: 0 nothing chosen, 1 a
// command by name or key, 2 by a macro menu path, 3 a number (in *number),
// or the command id itself. level: the found record's level. Returns 0.
int16_t CommandAnalyse(int16_t eventKind, int16_t chain, int16_t ordinal, char* line,
                       int16_t* length, int16_t* recordOut, float* number, int16_t* result,
                       int16_t* level);

// The menu path "{a,b,c}" of a playing macro: the line becomes the last name,
// *recordOut the record to search it from (0 when the line is not a path).
int16_t CommandShortcutMatch(char* line, int16_t* length, int16_t* recordOut);

// Typed coordinates: result 1 a name, 2 a coordinate (point updated), 3 a
// single number (in *number). The caller sets point to the last point.
int16_t TypedCoordParse(const char* text, int16_t length, float point[2], float* number,
                        int16_t* result);

// Everything back to the start-up state (tests).
void CommandReaderReset();

}  // namespace shell
