// The DXF group reader: the one exchange file open at a time, read through a
// 4,096-byte buffer of our own and handed to the readers of the variants one
// group (a code line and a value line) at a time, with the small text tools
// those readers share and a saved read position for a second pass.
//
// The file is outside input, bounded where it enters: a line is kept to its
// first 80 characters and the rest of that line is passed over, so an
// over-long value never puts the stream out of step; numbers are plain
// decimals read in the "C" way ("nan", "inf" and hexadecimal forms are not
// numbers); a binary DXF is refused at its sentinel before anything is read;
// and once the file has ended every further read fails at once, so a loop
// waiting for a keyword or a group 0 always stops.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace exchange {

// Characters of a line (and of a group's text) that the reader keeps.
inline constexpr int kDxfLineMax = 80;
// Bytes read from the file at a time.
inline constexpr int kDxfBufferBytes = 4096;

// The current group.
struct DxfGroup {
  int16_t code = 0;     // 0 when the code line holds no number; -1 after a failed read
  int16_t integer = 0;  // the real truncated toward zero below 32,767 in magnitude, else 0
  float real = 0.0f;    // the value as a decimal number as far as it reads; 0 when none
  char text[kDxfLineMax + 1] = {};  // the value line without CR and LF
};
const DxfGroup& DxfGroupCurrent();

// The modes of DxfFileOpenClose.
enum DxfFileMode : int16_t {
  kDxfRead = 0,    // open for reading
  kDxfCreate = 1,  // create for writing
  kDxfClose = -1,  // close (any other mode closes too)
};
// Results of opening for reading.
inline constexpr int16_t kDxfOpened = 0;
inline constexpr int16_t kDxfOpenFailed = 1;  // told with "DXF File Open Error"
inline constexpr int16_t kDxfBinary = 2;      // a binary DXF, told and closed again
// Every mode first empties the read buffer. path is a native path.
int16_t DxfFileOpenClose(int16_t mode, const char* path);
bool DxfFileIsOpen();

// The next line into buffer (at most max characters and a terminator, max
// at most kDxfLineMax); line ends (LF, CR, CR LF, LF CR) are not part of it.
// Empty lines are skipped unless a text is expected. The number of
// characters, or -1 at the end of the file.
//
// A group's value line is read as a text line: an empty one is an empty
// value (an unset handle, an empty text), except where a number belongs and
// the lines after it show it to be an empty line before the number.
int DxfLineRead(bool textExpected, int max, char* buffer);

// The next group (or the current one again after DxfGroupUnread(1)) into the
// outputs (text: kDxfLineMax + 1 bytes; any output may be null). Returns the
// code, or -1 when the file ended: "di_read1" is shown once, the outputs are
// left alone and every later read gives -1 without a message.
int16_t DxfGroupRead(int16_t* integer, float* real, char* text);
// 1: the next read hands back the current group; 0: it reads on.
void DxfGroupUnread(int16_t flag);

// 1 based number of the first keyword that matches, 0 when none: with n = 0
// the whole text exactly; with n > 0 the first n characters, ASCII letters
// without case (a text or keyword shorter than n never matches).
int16_t DxfKeywordMatch(int16_t n, const char* text, std::initializer_list<const char*> keywords);

// Reads groups until one whose text is the keyword. 0 found; 1 the file
// ended first.
int16_t DxfTextSkipTo(const char* keyword);
// DxfTextSkipTo("ENDSEC").
int16_t DxfSectionSkip();

// The 1-based place of the first separator in text, 0 when none. before and
// after (kDxfLineMax + 1 bytes each) get the parts either side, emptied
// first.
int16_t DxfTextSplitAt(const char* text, char separator, char* before, char* after);
// Removes every blank from the text in place.
void DxfBlanksRemove(char* text);

// The modes of DxfFilePosition.
enum DxfPositionMode : int16_t {
  kDxfPositionSave = 1,     // *position = the logical read position
  kDxfPositionRestore = 2,  // back to *position, the buffer emptied
};
// 0, or 1 when no file is open or the move failed.
int16_t DxfFilePosition(int16_t mode, int64_t* position);

// The largest magnitude of a real value read since the file was opened,
// and the line it stands on: the imports check it against the float range
// once they know the scale to the drawing.
struct DxfValueMark {
  double magnitude = 0.0;
  int64_t line = 0;
};
DxfValueMark DxfLargestValue();
// The line of a number the reader refused since the file was opened; 0
// when none.
int64_t DxfRefusedLine();
// The path of the open file (empty when none).
const std::string& DxfFileName();
// A value line's number that no float holds: "nan" or "inf" spelt out (with
// any sign and case), or a decimal beyond the float range. A text that is
// no number is not unbounded.
bool DxfNumberUnbounded(const char* text);
// The text that refuses a number which no pattern can hold: the file's name
// (without its folder) and the line.
std::string DxfNumberRefusedText(const char* path, int64_t line);

// Everything back to program start (tests).
void DxfReaderReset();

}  // namespace exchange
