// Tablet records: every model sends one fixed-width text record per point;
// the reader takes the next record from the tablet port or from the record
// mailbox and turns it into a button and a point in drawing units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/records.h"

namespace digitize {

// Where records come from (the digitizer link of "$$port.par").
inline constexpr int16_t kLinkPort = 1;
inline constexpr int16_t kLinkMailbox = 2;
// The link of the settings (anything but 2 is the port).
int16_t DigitizerLink();

// Buttons beyond the cursor's 1 to 4.
inline constexpr int16_t kButtonPenUp = -1;
inline constexpr int16_t kButtonNone = 0;
inline constexpr int16_t kButtonCorner = 5;  // stream: the origin corner

// The record slot an outside program fills: the text (up to 30 bytes), its
// length, a sequence number that changes with every new record, and the main
// window's handle, which the main window leaves there when it is made.
inline constexpr int kMailboxTextBytes = 30;
struct DigitizerRecordMailbox {
  char text[kMailboxTextBytes] = {};
  int16_t length = 0;
  int16_t sequence = 0;
  intptr_t window = 0;
};
// The outside program fills it through the runtime folder's file
// "digitizer.mbx" (see DigitizerMailboxShare): this layout, little-endian,
// is what it writes.
static_assert(offsetof(DigitizerRecordMailbox, length) == 30);
static_assert(offsetof(DigitizerRecordMailbox, sequence) == 32);
static_assert(offsetof(DigitizerRecordMailbox, window) == 40);
static_assert(sizeof(DigitizerRecordMailbox) == 48);
inline constexpr const char* kMailboxFileName = "digitizer.mbx";
DigitizerRecordMailbox& DigitizerMailbox();
// Puts a record in the mailbox as a new one (the filler's side).
void DigitizerMailboxPut(const char* text, int16_t length);
// On: the mailbox moves into the runtime folder's "digitizer.mbx", shared
// with the program that fills it; the record it holds then counts as taken.
// Off: back into the program's own memory. False when the file cannot be
// mapped (the mailbox stays the program's own).
bool DigitizerMailboxShare(bool on);

// One decoded record.
struct DigitizerRecord {
  int16_t button = 0;
  int16_t status = 0;      // 0, or -1 when the record could not be decoded
  bool hasPoint = true;    // false where the model sends no coordinates
  geometry::PointF point;  // drawing units
};

// What a record is to a model.
enum RecordVerdict : int16_t {
  kRecordAccepted = 0,
  kRecordFailed = 1,   // nothing could be scanned from it
  kRecordSkipped = 2,  // wrong length, or a button the model refuses
};
// Decodes one record of `model` (the model-14 button is remembered in
// *remembered14 across records). unitScale: drawing units per centimetre.
RecordVerdict DigitizerRecordDecode(int16_t model, const char* text, int length, float unitScale,
                                    int16_t* remembered14, DigitizerRecord* out);
// The stream form (any model): status, spare, X 3-8, Y 9-14 in thousandths
// of a centimetre; the origin corner gives button 5. Status -1 (button 0,
// the point left as it was) when nothing can be scanned.
void DigitizerStreamRecordDecode(const char* text, int length, float unitScale,
                                 DigitizerRecord* out);

// Results of the readers.
inline constexpr int16_t kReadAccepted = 0;
inline constexpr int16_t kReadFailed = 1;  // undecodable record, or the port gone
inline constexpr int16_t kReadBroken = 2;  // the user pressed Esc while waiting

// Why the last read failed: the port (true) or a record (false).
bool DigitizerReadPortGone();

// The next record of the model that fits it, from the port handle or the
// mailbox; one beep per accepted record (two for model 2).
int16_t DigitizerRecordRead(int16_t model, int port, DigitizerRecord* out);
// The next 14-character stream record (the model ends the port's lines).
int16_t DigitizerStreamRecordRead(int16_t model, int port, DigitizerRecord* out);

// Clears the remembered model-14 button (each start of the reference input).
void DigitizerRememberedButtonClear();
// The mailbox sequence number last taken and the remembered button to their
// start values, the mailbox emptied.
void DigitizerRecordsReset();

}  // namespace digitize
