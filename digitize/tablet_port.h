// The tablet's serial port: opened with the line settings of the tablet
// model, checked for a connected tablet, read line by line and closed again.
// The port is open only while one digitizer command runs.
#pragma once

#include <cstdint>
#include <string>

namespace digitize {

// Tablet models 1 to 22 ("$$digtyp.par").
inline constexpr int16_t kDigitizerModels = 22;

// The settings codes of a model, as DigitizerPortConfigure takes them.
struct DigitizerLineCodes {
  int16_t baud = 7;      // 0..8: 75, 150, 300, 600, 1200, 2400, 4800, 9600, 19200
  int16_t dataBits = 3;  // 0..3: 5 to 8 bits
  int16_t parityFlag = 0;
  int16_t parityKind = 0;  // with the flag: 0 odd, 1 even, other none
  int16_t stopBits = 0;    // 1: two, other: one
};
// The codes of a model; false for a model outside 1..22.
bool DigitizerModelLine(int16_t model, DigitizerLineCodes* codes);
// The baud rate of a model (0 for an unknown one).
int DigitizerModelBaud(int16_t model);

// "$$digtyp.par": the model in use, 1 when the file cannot be read. A
// digitizing run loads it as it starts and hands it to the port and the
// record reader, whose formats follow it.
int16_t DigitizerModelLoad();
// Writes the model to "$$digtyp.par": 0, or 1.
int16_t DigitizerModelSave(int16_t model);

// Port status of DigitizerPortOpen.
inline constexpr int16_t kPortReady = 0;
inline constexpr int16_t kPortUnusable = 1;
inline constexpr int16_t kPortNoAnswer = 2;

// Opens COM<port> (1..9, through the device map of the platform) with the
// settings of the model: kPortReady with the handle, kPortUnusable
// when it cannot be opened or set up ("qdigi4" shown for the set-up),
// kPortNoAnswer when the modem lines are off and modemCheck is not 2.
int16_t DigitizerPortOpen(int16_t model, int16_t port, int16_t modemCheck, int* handle);
// 0 or 1 as status.
int16_t DigitizerPortConfigure(int handle, const DigitizerLineCodes& codes, int16_t* status);
// 0 when closed, 1 otherwise.
int16_t DigitizerPortClose(int handle);

// What DigitizerLineRead gave.
enum LineStatus : int16_t {
  kLineRead = 0,
  kLineFailed = 1,  // the port cannot be read any more
  kLineBroken = 2,  // the user pressed Esc while the reader waited
};
// The longest line a record buffer holds; a longer one is dropped whole.
inline constexpr int kLineBufferBytes = 52;
// A record left unfinished this long is dropped (milliseconds).
inline constexpr int kLineStallMs = 10000;
// Another time for that (tests).
void DigitizerLineStallSet(int ms);

// One line of tablet output without its line end: a carriage return ends
// it, a line feed is skipped (model 12: it ends the line too). While it waits
// the window is kept alive in short slices; Esc breaks the wait.
int16_t DigitizerLineRead(int16_t model, int handle, char* text, int16_t* length, int16_t* status);
// Empties the line reader (done when the port is opened).
void DigitizerLineReaderReset();

// Notes of the line reader that the user is told about on the prompt line
// (registered by the input; none by default).
enum LineNote : int16_t { kNoteStalled = 1, kNoteTooLong = 2 };
using LineNoteTeller = void (*)(int16_t note);
void LineNoteTellerSet(LineNoteTeller teller);

// The waits of the readers: lets the window work for a slice and answers
// whether Esc was pressed meanwhile. Tests set their own (nullptr restores
// the program's).
using DigitizerWait = bool (*)(int ms);
void DigitizerWaitSet(DigitizerWait wait);
bool DigitizerWaitSlice(int ms);
// Forgets an Esc typed before an input started (it ended something else).
void DigitizerEscapeForget();

}  // namespace digitize
