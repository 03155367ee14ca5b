// The plot buffer files "$$plot.pl1" to "$$plot.pl8": the plotter command
// stream of one plot output in 1024-byte records, its jobs (one a page) and
// the 678-byte header of record 0 that says where each job starts and how
// many records it spans. One record buffer, shared by every operation, reads
// and writes the open file; only one buffer file is open at a time.
#pragma once

#include <cstdint>
#include <string>

namespace plot {

inline constexpr int kPlotBufferRecord = 1024;
inline constexpr int kPlotBufferHeaderSize = 678;
inline constexpr int kPlotJobsMax = 100;
inline constexpr int kPlotBuffersMax = 8;
inline constexpr int kPlotTitleSize = 40;
inline constexpr int kPlotOutputNameSize = 20;
// Record numbers are signed 16-bit: nothing is written past this record.
inline constexpr int16_t kPlotBufferLastRecord = 32767;
// Past this record every full record written first shows a warning.
inline constexpr int16_t kPlotBufferWarnRecord = 32000;

// The header of record 0; entry j - 1 of each table is job j.
struct PlotBufferHeader {
  int16_t jobFlags[kPlotJobsMax] = {};
  int16_t firstRecords[kPlotJobsMax] = {};
  int16_t recordCounts[kPlotJobsMax] = {};
  int16_t paperKind = 0;
  int16_t variant = 0;
  int16_t model = 0;
  float plotScale = 0;
  float paperSize[2] = {};  // width, length
  char title[kPlotTitleSize] = {};
  char outputName[kPlotOutputNameSize] = {};
};

template <typename Io, typename H>
void PlotBufferHeaderFields(Io&& io, H& h) {
  io.Shorts(0, h.jobFlags, kPlotJobsMax);
  io.Shorts(200, h.firstRecords, kPlotJobsMax);
  io.Shorts(400, h.recordCounts, kPlotJobsMax);
  io.Short(600, h.paperKind);
  io.Short(602, h.variant);
  io.Short(604, h.model);
  io.Float(606, h.plotScale);
  io.Floats(610, h.paperSize, 2);
  io.Bytes(618, h.title, kPlotTitleSize);
  io.Bytes(658, h.outputName, kPlotOutputNameSize);
}

void PlotBufferHeaderDecode(const uint8_t* bytes, PlotBufferHeader& h);
void PlotBufferHeaderEncode(const PlotBufferHeader& h, uint8_t* bytes);

// "$$plot.pl0" with the digit n (1 to 8) as its last character; no folder.
std::string PlotBufferName(int16_t n);

// The operations of PlotBufferFile.
enum PlotBufferOp : int16_t {
  kBufferClose = -5,        // close and forget the handle ("pfbuf4" when the close fails)
  kBufferCreate = -4,       // create (or empty) the file named by data; record 0
  kBufferOpen = -3,         // open the file named by data, read record 0; missing: 1, silently
  kBufferWriteRecord = -2,  // write the buffer as the current record
  kBufferReadRecord = -1,   // read the current record into the buffer
  kBufferRead = 1,          // read n bytes at the cursor, going on into the next records
  kBufferWrite = 2,         // write n bytes at the cursor, writing out each full record
};

// Runs op on the one open buffer file; 0 success, 1 failure (the message
// "pfbuf1" read, "pfbuf2" write, "pfbuf3" create, "pfbuf4" close shown).
// Every operation puts the cursor at the start of the buffer except 1 and 2,
// which move it by n. Operations 1 and 2 stop at record 32767: going past it
// is a failure that shows "pfbuf6".
int16_t PlotBufferFile(int16_t op, void* data, int32_t n);

// The current record number; setting it moves the next read or write there.
int16_t& PlotBufferRecord();
// Puts the cursor at the start of the buffer.
void PlotBufferCursorReset();
// 1-based cursor in the record buffer (tests).
int16_t PlotBufferCursor();
bool PlotBufferIsOpen();

// Reads the header of buffer n: 0, or 1 when the file is missing or cannot
// be read (the read failure is shown). The file is closed again.
int16_t PlotBufferHeaderRead(int16_t n, PlotBufferHeader& header);

// Closes any open buffer file and forgets the record state (tests).
void PlotBufferReset();

}  // namespace plot
