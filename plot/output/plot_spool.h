// The background plot spooler: timer 1 of the main window drives it, and
// every tick moves one command line (or one block) of the current job of an
// open plot buffer file to the plotter's serial port, or to the device or
// the job's spool file; the output channel that writes devices and spool
// files also serves PlotBufferReplay, which writes the chosen jobs at once.
#pragma once

#include <cstdint>
#include <string>
#include <functional>

#include "plot/output/plot_buffer.h"

namespace plot {

// The operations of PlotSpoolControl.
enum PlotSpoolOp : int16_t {
  kSpoolClose = -1,  // close the plot port when idle
  kSpoolResetOp = 0,
  kSpoolStart = 1,
  kSpoolRun = 2,
  kSpoolTick = 3,
  kSpoolStop = 4,
  kSpoolPause = 5,
  kSpoolResume = 6,
};

enum PlotSpoolPhase : int16_t { kSpoolIdle = 0, kSpoolRunning = 1, kSpoolPaused = 2 };

// PlotOutputKind: where the jobs go.
enum PlotOutputKindCode : int16_t { kOutputKindPort = 1, kOutputKindFiles = 2 };

// The operations of PlotOutputChannel.
enum PlotChannelOp : int16_t {
  kChannelClose = -1,  // write the last partial block and close
  kChannelOpen = 0,    // the device, or the spool file of the current job
  kChannelWrite = 2,   // the pending line
  kChannelCheck = 3,   // the spool folder: 0 ready, 1 short of space, 2 missing
  kChannelOutput = 4,  // the output path of the port settings (must exist)
};

inline constexpr int16_t kSpoolJobsLast = 99;
inline constexpr int kSpoolBlock = 512;
inline constexpr unsigned kSpoolTimer = 1;
inline constexpr unsigned kSpoolIdleTimer = 8;
inline constexpr unsigned kSpoolIdleMs = 8000;
// No byte out for this long pauses the spooler with a message.
inline constexpr uint32_t kSpoolStallMs = 30000;

struct PlotSpoolState {
  int16_t phase = kSpoolIdle;
  int16_t outputKind = kOutputKindPort;  // PlotOutputKind
  int16_t commWaitOver = 0;              // set by timer 8 of the main window
  int16_t buffer = 0;                    // the buffer file being sent
  int16_t job = 0;                       // the current job
  PlotBufferHeader header;               // read from the buffer; done flags in jobFlags
  int16_t chosen[kPlotJobsMax] = {};
  bool blockMode = false;
  bool framed = false;
  int16_t blockLength = 0;
  bool portRoute = false;  // the current output goes to the serial port
  bool cancelled = false;  // the user cancelled at a job prompt
  int16_t jobsTaken = 0;   // jobs taken up in this output (none: every page was off)
  // The pending line.
  uint8_t line[256] = {};
  int16_t pendingLength = 0;
  int16_t pendingAt = 0;
  uint32_t lastProgress = 0;  // tick count of the last byte that went out
  // The output channel.
  int16_t channel = -1;
  int32_t channelBlock = 0;
  int64_t channelBase = 0;  // a device is appended to
  int channelFill = 0;
  uint8_t channelBytes[kSpoolBlock] = {};
  bool channelFailed = false;
  std::string channelFinal;  // the spool file being written, under a temporary name till its end
  // Tests: the free bytes of the spool folder (negative: ask the disk).
  int64_t freeBytesOverride = -1;
};
PlotSpoolState& PlotSpool();

// Runs op (PlotSpoolOp). Operation 1 answers 0 when the port is ready or no
// port is needed, else the status of the port opening (1 for model 32);
// every other operation answers 0. With the plot route 2 or 3 nothing
// happens (0).
int16_t PlotSpoolControl(int16_t op);

// Opens buffer n for the spooler and reads its header; chosen (100 flags, or
// null: every job with a first record) says which jobs go out. 0, or 1 when
// the file cannot be opened or read.
int16_t PlotSpoolOpen(int16_t buffer, const int16_t* chosen);

// The output channel to the device or spool files (PlotChannelOp).
int16_t PlotOutputChannel(int16_t op);

// Writes the jobs of buffer n whose job flag is set to the device or spool
// files at once, then tells the user ("pbgrnd7"). 0, 1 when it stopped early.
int16_t PlotBufferReplay(int16_t buffer);

// PlotOutputName of the buffer being sent: "aux" and "prn" name devices.
bool PlotOutputIsDevice(const char* name);

void PlotSpoolReset();

}  // namespace plot
