// The prompt line at the bottom of the main window (its text, colours and
// remembered lengths), the keyboard and mouse line input of the reader and
// the input steps, and the entry box: the hidden edit child shown over the
// prompt line or a panel field.
#pragma once

#include <cstdint>
#include <string>

#include "display/input/entry_box.h"

namespace shell {

constexpr int kPromptLineMax = 160;  // characters the line can hold at most
using display::kEntryBoxTextMax;     // bytes of the entry-box text
// EntryBoxMode: where the box is open.
constexpr int16_t kEntryBoxHidden = 0;
constexpr int16_t kEntryBoxOverField = 1;
constexpr int16_t kEntryBoxOnPromptLine = 2;

// Mode 0 reset to the prefix; 1 append length bytes in colour n; 2 remember
// the length in slot n; 3 redraw; -1 delete the last character (never into
// slot 3); -2 cut back to slot n. Returns 0.
int16_t PromptLineShow(int16_t mode, const char* text = nullptr, int16_t length = 0, int16_t n = 0);
// The text now shown (terminated) and its length.
const char* PromptLineTextGet(int16_t* length = nullptr);
// A notice shown behind the prompt line's text (a message the user should
// see, such as a command that is not available yet) until the next input;
// null or "" takes it away.
void PromptNoticeSet(const char* text);
const std::string& PromptNotice();
// The notice of a general message's line (0-based), formatted with the
// whole numbers when the line takes them ("d" kinds, at most two).
void PromptNoticeLine(const char* key, int line, int first = 0, int second = 0);
// Colour of character i (0-based); 0 out of range.
int16_t PromptLineColourAt(int i);
// Clears the prompt area and writes the text. Returns 0.
int16_t PromptLineOut(int16_t row, const char* text, int16_t length, const int16_t* colours);
// The 10-character field n of the status area: label and number (9999 = none).
int16_t PromptNumberField(int16_t n, const char* label, int16_t labelLength, float number);
// Builds the 10 characters PromptNumberField draws (tests and drawing).
void PromptNumberFieldText(const char* label, int16_t labelLength, float number, char out[11]);

// Puts the prompt line on the run's prompt list when it was set anew since
// the last input wait (each input wait calls it as it starts).
void PromptLineRecord();
// Waits for one input and reports it (see the reader for the event kinds).
// line: at least kReaderLineMax + 1 bytes; typing beyond it is refused with a beep.
int16_t PromptLineInput(int16_t cursorMode, int16_t* clickX, int16_t* clickY, int16_t* code,
                        char* line, int16_t* length, int16_t* eventKind, int16_t* button);

// The entry box: 0 hide, 1 take and close (returns 1 when not open), 2 open
// over the current panel field, 3 open on the prompt line (when armed), 4 arm,
// 5 disarm, 6 close the input method, 7 take the text up to the caret, 8 feed
// text and Enter to the box, 9 feed text as typed characters to the window.
int16_t EntryBoxRun(int16_t mode, char* text = nullptr, int16_t* length = nullptr);
// Bytes of the text last taken from or given to the box before it was cut
// to the box's 256 bytes: more than the text kept means the user's text was
// too long.
int EntryBoxTypedLength();
// The bytes of the first `most` bytes of a Shift-JIS text that hold whole
// characters.
int EntryTextCut(const char* text, int length, int most);
int16_t EntryBoxMode();
int16_t EntryBoxArmed();
// The entry-box text as last taken (terminated, at most 256 bytes).
const char* EntryBoxText(int16_t* length = nullptr);
void EntryBoxTextSet(const char* text, int length);

void PromptLineReset();

}  // namespace shell
