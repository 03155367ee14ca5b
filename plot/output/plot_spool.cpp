// The background plot spooler.
#include "plot/output/plot_spool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "display/input/input_wait.h"
#include "files/device_settings.h"
#include "files/port_settings.h"
#include "messages/message_text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/plot_settings.h"
#include "plot/output/plotter_dialect.h"
#include "plot/output/serial_port.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"

namespace plot {

namespace ui = platform::ui;

namespace {

// Sends the jobs of a plot buffer file to a serial port or into files while the program stays
// usable. PlotSpoolOpen loads the buffer's header, kSpoolStart fixes the route and opens the port,
// and kSpoolRun starts the timer and the first job; each kSpoolTick then moves on by at most one
// line through PortTick or FileTick. The end of a job leads to NextJob, and Stop ends the run and
// writes the done flags back. PlotBufferReplay writes jobs to files in one go, without the timer.
// All of them share the one spool state, so a single output is handled at a time.
constexpr int16_t kSpoolFolderEntry = 20;
constexpr int16_t kModelNoPort = 31;   // writes to the output path of the port settings
constexpr int16_t kModelRefused = 32;  // plots under a name only
constexpr int kSectorBytes = 512;
constexpr int kLineWidth = 80;

PlotSpoolState spool;
bool ticking = false;  // a tick runs (nested loops call ticks too)

bool In(int16_t m, std::initializer_list<int> models) {
  return std::find(models.begin(), models.end(), m) != models.end();
}

// The line parameters of a model: codes of SerialPortOpen and the blocks.
struct LineParams {
  int16_t baud = 7;
  int16_t stop = 3;
  int16_t handshake = kHandshakeHardware;
  int16_t block = 0;  // block length; 0 line by line
  bool framed = false;
};

// Starts from 9600 baud, two stop bits and hardware handshake, and each case changes only what
// differs. Model 28 shows the spread: variant 1 runs at 9600 with framed blocks of 256, its other
// variants at 19200 with unframed blocks of 1024. A model without a case keeps the starting
// values.
LineParams LineOf(int16_t m, int16_t v) {
  LineParams p;
  const int16_t one = 1, two = 3, b9600 = 7, b19200 = 8, b38400 = 9, b57600 = 10;
  p.baud = b9600;
  p.stop = two;
  switch (m) {
    case 9: p.baud = v == 2 ? b19200 : b9600; break;
    case 10:
      p.baud = v == 1 ? b19200 : b9600;
      p.stop = one;
      break;
    case 11:
      p.baud = v == 2 ? b19200 : b9600;
      p.stop = v == 2 ? one : two;
      p.handshake = v == 2 ? kHandshakeXonXoff : kHandshakeHardware;
      break;
    case 14:
      p.stop = one;
      if (v == 2 || v == 4) {
        p.baud = v == 2 ? b19200 : b9600;
        p.handshake = kHandshakeNone;
        p.block = 256;
      } else {
        p.handshake = kHandshakeXonXoff;
      }
      break;
    case 16: p.baud = v == 1 ? b57600 : b9600; break;
    case 17:
      p.baud = v == 1 ? b19200 : b9600;
      p.stop = v == 4 ? one : two;
      break;
    case 18: p.handshake = kHandshakeXonXoff; break;
    case 22:
    case 25: p.stop = one; break;
    case 24:
    case 27:
      p.stop = one;
      p.handshake = kHandshakeXonXoff;
      break;
    case 23: p.baud = b19200; break;
    case 26: p.baud = v == 2 ? b19200 : v == 1 ? b38400 : b9600; break;
    case 28:
      p.stop = one;
      p.handshake = kHandshakeNone;
      p.baud = v == 1 ? b9600 : b19200;
      p.block = v == 1 ? 256 : 1024;
      p.framed = v == 1;
      break;
    case 29:
    case 33: p.handshake = kHandshakeXonXoff; break;
    case 35:
      p.baud = v == 2 ? b19200 : b9600;
      p.stop = one;
      p.handshake = kHandshakeXonXoff;
      break;
    default: break;
  }
  return p;
}

unsigned PeriodOf(int16_t m) {
  switch (m) {
    case 20: return 50;
    case 24:
    case 31: return 1;
    case 28: return 2;
    case 17: return 10;
    default: return 3;
  }
}

int16_t Port() { return files::PortSettings().plotterPort; }
// Model 31 counts as output to the plotter but has no serial line: its jobs go through the file
// channel to the path of the port settings.
bool PortRoute() { return spool.outputKind == kOutputKindPort && PlotterModel() != kModelNoPort; }

void TimerOn() { ui::TimerSet(store::ScreenWindow(), kSpoolTimer, PeriodOf(PlotterModel())); }
void TimerOff() { ui::TimerKill(store::ScreenWindow(), kSpoolTimer); }

// Fetches four lines of 80 bytes each and cuts out one, so line must be from 1 to 4. A line that
// fills its 80 bytes has no zero after it, hence the strnlen.
std::string LineOfKey(const char* key, int line) {
  char raw[4 * kLineWidth] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, raw, kLineWidth, 4);
  const char* at = raw + (line - 1) * kLineWidth;
  return std::string(at, strnlen(at, kLineWidth));
}

int Box(const std::string& text, const std::string& caption, unsigned flags) {
  return ui::MessageBoxShow(store::ScreenWindow(), text, caption, flags);
}

// The key's first line as the text (after prefix), its second as the caption.
int KeyBox(const char* key, unsigned flags, const std::string& prefix = std::string()) {
  return Box(prefix + LineOfKey(key, 1), LineOfKey(key, 2), flags);
}

// A box whose text and caption are the first lines of two keys.
int KeysBox(const std::string& text, const char* captionKey, unsigned flags) {
  return Box(text, LineOfKey(captionKey, 1), flags);
}

std::string JobText(int16_t job) { return std::to_string(job); }

std::string SpoolFolder() { return files::DeviceFolder(kSpoolFolderEntry); }

std::string Formatted(const char* key, const std::string& value) {
  char out[2 * kLineWidth + 320];
  messages::MessageFormat(out, sizeof out, LineOfKey(key, 1).c_str(), "s", value.c_str());
  return out;
}

std::string OutputName() {
  const char* n = spool.header.outputName;
  std::string s(n, strnlen(n, kPlotOutputNameSize));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A name that would lead out of the spool folder is not a stem.
bool NameSafe(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string::npos;
}

// Closes the channel. A spool file still under its temporary name is a job
// that did not end: it goes, and an older file of the job's name stays.
void ChannelDrop() {
  if (spool.channel >= 0) {
    int16_t status = 0;
    store::FileClose(spool.channel, &status);
    spool.channel = -1;
  }
  if (!spool.channelFinal.empty()) {
    platform::FileRemove(platform::NativePath(platform::WholeFileTemporary(spool.channelFinal)));
    spool.channelFinal.clear();
  }
}

// The end of a job's spool file: the written file takes the job's name.
int16_t ChannelCommit() {
  if (spool.channelFinal.empty()) return 0;
  const std::string temporary =
      platform::NativePath(platform::WholeFileTemporary(spool.channelFinal));
  const std::string target = platform::NativePath(spool.channelFinal);
  // The name is cleared before the commit, so a ChannelDrop that follows no longer counts the job
  // as unfinished.
  spool.channelFinal.clear();
  return platform::WholeFileCommit(temporary, target) == 0 ? 0 : 1;
}

int16_t ChannelFlush(int count) {
  if (count <= 0) return 0;
  size_t done = 0;
  // The position is worked out from the start of this output, not from the file pointer: with
  // channelBlock 2 the data goes to channelBase plus two full blocks. A short write counts as a
  // failure.
  const int64_t at = spool.channelBase + static_cast<int64_t>(spool.channelBlock) * kSpoolBlock;
  if (platform::FileWriteAt(spool.channel, at, spool.channelBytes, static_cast<size_t>(count),
                            &done) != 0 ||
      done != static_cast<size_t>(count))
    return 1;
  return 0;
}

// Opens the channel on path; a created spool file is written under a
// temporary name beside it until its job ends (ChannelCommit), so that a cut
// job never lies under the job's name.
int16_t ChannelOpenPath(const std::string& target, bool create, bool append) {
  ChannelDrop();
  spool.channelBlock = 0;
  spool.channelFill = 0;
  spool.channelBase = 0;
  spool.channelFailed = false;
  const std::string path = create ? platform::WholeFileTemporary(target) : target;
  int16_t handle = -1, error = 0, status = 0;
  if (create) {
    store::FileCreate(path.c_str(), 0, &handle, &error);
    if (handle < 0) return 1;
    store::FileClose(handle, &status);
    // Noted as soon as the temporary file exists, so that it is removed by the next ChannelDrop
    // even if opening it below fails.
    spool.channelFinal = target;
  }
  store::FileOpen(path.c_str(), 2, &handle, &error);
  if (handle < 0 && append && !create) {
    store::FileCreate(path.c_str(), 0, &handle, &error);
  }
  if (handle < 0) return 1;
  spool.channel = handle;
  if (append) {
    int64_t size = 0;
    platform::FileSizeOf(handle, &size);
    // Output is added behind what the file already holds; for a newly created file the base stays
    // 0.
    spool.channelBase = size;
  }
  return 0;
}

std::string ChannelPath() {
  char path[store::kPathMax] = {};
  const std::string folder = SpoolFolder(), name = OutputName();
  // A device name is cut to its first three characters and gets no extension. Other names get the
  // job number: job 7 of "plan" becomes "plan.p07".
  if (PlotOutputIsDevice(spool.header.outputName)) {
    store::PathBuild(name.substr(0, 3).c_str(), folder.c_str(), "", path);
  } else {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".p%02d", std::clamp<int>(spool.job, 0, 99));
    store::PathBuild(name.c_str(), folder.c_str(), ext, path);
  }
  return path;
}

// How a run ends decides the closing box. kEndCancelled is for ends the user chose or has already
// been told about, so away from the port it shows none.
enum EndKind { kEndNormal, kEndError, kEndCancelled };

void Stop(EndKind end) {
  if (spool.phase == kSpoolIdle) return;
  // The timer and the phase go first: the boxes below run their own message loop, and a tick
  // arriving there must find the spooler idle.
  TimerOff();
  spool.phase = kSpoolIdle;
  ChannelDrop();
  if (PlotBufferIsOpen()) {
    // The done flags of every job go back into the header.
    PlotBufferRecord() = 0;
    PlotBufferCursorReset();
    // The first record is read before it is written, so that only the flags at its start change
    // and the rest of the header is kept. If the read fails, the buffer is closed without touching
    // it.
    if (PlotBufferFile(kBufferReadRecord, nullptr, 0) == 0) {
      uint8_t flags[2 * kPlotJobsMax];
      for (int j = 0; j < kPlotJobsMax; ++j)
        store::LeShortPut(flags + 2 * j, spool.header.jobFlags[j]);
      PlotBufferCursorReset();
      if (PlotBufferFile(kBufferWrite, flags, sizeof flags) == 0) {
        PlotBufferRecord() = 0;
        PlotBufferFile(kBufferWriteRecord, nullptr, 0);
      }
    }
    PlotBufferFile(kBufferClose, nullptr, 0);
  }
  ui::BeepSound(ui::MB_ICONSTOP);
  if (spool.portRoute) {
    // Models 6 and 18 give the port back at once. For the others it stays open and an idle timer
    // is set; kSpoolClose closes it only while no run is going on.
    if (In(PlotterModel(), {6, 18}))
      SerialPortClose(Port());
    else
      ui::TimerSet(store::ScreenWindow(), kSpoolIdleTimer, kSpoolIdleMs);
    if (end == kEndError)
      KeyBox("pbgrnd10", ui::MB_OK | ui::MB_ICONSTOP);
    else
      KeyBox("pbgrnd6", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  } else if (end == kEndError) {
    KeyBox("pbgrnd10", ui::MB_OK | ui::MB_ICONSTOP);
  } else if (end != kEndCancelled) {
    // An output whose pages were all switched off took up no job: it says
    // that nothing was plotted.
    KeyBox(spool.jobsTaken > 0 ? "pbgrnd7" : "pspool3", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  display::StatusLineDraw();
}

// The box of a spool file that cannot be written: the output stops there.
void ChannelFailTell() {
  KeysBox(Formatted("pspool1", ChannelPath()), "pbgrnd4", ui::MB_OK | ui::MB_ICONSTOP);
}

enum FolderAnswer { kFolderReady, kFolderEnd };

// The spool folder check before a job: ready, or the end of the output.
FolderAnswer FolderCheck(bool running) {
  for (;;) {
    const int16_t r = PlotOutputChannel(kChannelCheck);
    if (r == 0) return kFolderReady;
    if (r == 2) {
      KeysBox(Formatted("pbgrnd9", platform::PathShown(SpoolFolder())), "pbgrnd4",
              ui::MB_OK | ui::MB_ICONSTOP);
      if (running) TimerOn();
      return kFolderEnd;
    }
    const int answer =
        KeysBox(LineOfKey("pbgrnd5", 1), "pbgrnd4", ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION);
    if (answer != ui::IDOK) {
      if (running) TimerOn();
      return kFolderEnd;
    }
  }
}

void Beeps(int n) {
  for (int i = 0; i < n; ++i) platform::Beep();
}

void NextJob();

void StartJob(bool pauseAfter) {
  // Counted before the channel is opened. Stop and ReplayEnd use the count to tell a finished
  // output from one that had no job to plot.
  ++spool.jobsTaken;
  if (!spool.portRoute) {
    // Without the port route, output to the plotter can only be model 31, which writes to the path
    // of the port settings; everything else gets a file named after the job.
    const int16_t op = spool.outputKind == kOutputKindPort ? kChannelOutput : kChannelOpen;
    if (PlotOutputChannel(op) != 0) {
      ChannelFailTell();
      Stop(kEndCancelled);
      return;
    }
  }
  display::StatusLineDraw();
  // Record, cursor and pending line must all be set before the first read, otherwise ReadLine
  // would go on from where the previous job stopped.
  PlotBufferRecord() = spool.header.firstRecords[spool.job - 1];
  PlotBufferCursorReset();
  spool.pendingLength = 0;
  spool.pendingAt = 0;
  spool.lastProgress = platform::TickCount();
  if (PlotBufferFile(kBufferReadRecord, nullptr, 0) != 0) {
    Stop(kEndError);
    return;
  }
  // The user answered no to starting at once: the job is fully set up but waits for kSpoolResume.
  if (pauseAfter) {
    TimerOff();
    spool.phase = kSpoolPaused;
  }
}

void NextJob() {
  for (;;) {
    // Counts up before looking, so a run begins with job 0 and the first job tried is 1. Passing
    // the last job is the normal end of the run.
    if (++spool.job > kSpoolJobsLast) {
      Stop(kEndNormal);
      return;
    }
    const int j = spool.job - 1;
    // Record 0 holds the header, so a first record of 0 marks a page without a job.
    if (spool.chosen[j] == 0 || spool.header.firstRecords[j] == 0) continue;
    const bool running = spool.phase == kSpoolRunning;
    const int16_t m = PlotterModel();
    bool pauseAfter = false;
    Beeps(5);
    if (spool.portRoute) {
      // These models go on to the next job without asking. The others ask first: yes starts the
      // job, no starts it paused, and anything else ends the run.
      if (!(In(m, {17, 21, 22, 25, 27, 29, 32, 34, 35}) || (m == 18 && PlotterVariant() == 2))) {
        // The timer rests while the box is open, so that no tick tries to send lines of a job that
        // is not set up yet.
        if (running) TimerOff();
        const int a = KeysBox(JobText(spool.job) + LineOfKey("pbgrnd1", 1), "pbgrnd2",
                              ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION);
        if (running) TimerOn();
        if (a != ui::IDYES && a != ui::IDNO) {
          Stop(kEndNormal);
          return;
        }
        pauseAfter = a == ui::IDNO;
      }
    } else if (!(spool.outputKind == kOutputKindPort && m == kModelNoPort)) {
      if (running) TimerOff();
      if (FolderCheck(running) != kFolderReady) {
        Stop(kEndCancelled);
        return;
      }
      const int a = KeysBox(JobText(spool.job) + LineOfKey("pbgrnd3", 1), "pbgrnd4",
                            ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION);
      if (running) TimerOn();
      if (a != ui::IDYES && a != ui::IDNO) {
        Stop(kEndCancelled);
        return;
      }
      pauseAfter = a == ui::IDNO;
    } else if (running) {
      TimerOff();
      TimerOn();
    }
    StartJob(pauseAfter);
    return;
  }
}

// The end of a job: its done flag and, in block mode, the end of the
// transfer.
void JobEnd() {
  // The plotter has to learn that the transfer is over: framed mode sends its closing frame, plain
  // block mode adds an EOT byte to the last block and then sends what is left.
  if (spool.blockMode) {
    const uint8_t eot = kEot;
    int16_t r = 0;
    if (spool.framed) {
      r = SerialFrameSend(kBlockEnd, Port(), spool.blockLength, nullptr, 0);
    } else {
      r = SerialBlockSend(kBlockAppend, Port(), spool.blockLength, &eot, 1);
      if (r == 0) r = SerialBlockSend(kBlockEnd, Port(), spool.blockLength, nullptr, 0);
    }
    if (r != 0) {
      Stop(kEndError);
      return;
    }
  }
  // Set only after the end of the transfer has gone out, so a job that failed there is not marked
  // done by this run.
  spool.header.jobFlags[spool.job - 1] = 1;
  NextJob();
}

// Reads the next line of the job into the pending line: its length, 0 at
// the end of the job, -1 when the buffer cannot be read.
int ReadLine() {
  uint8_t len = 0;
  if (PlotBufferFile(kBufferRead, &len, 1) != 0) return -1;
  if (len == 0) return 0;
  if (PlotBufferFile(kBufferRead, spool.line, len) != 0) return -1;
  spool.pendingLength = len;
  spool.pendingAt = 0;
  return len;
}

void StallCheck() {
  // Every byte the port takes renews lastProgress, so only a standstill of kSpoolStallMs counts.
  // The spooler is paused before the box opens and stays paused until kSpoolResume.
  if (platform::TickCount() - spool.lastProgress < kSpoolStallMs) return;
  TimerOff();
  spool.phase = kSpoolPaused;
  char text[2 * kLineWidth + 32];
  messages::MessageFormat(text, sizeof text, LineOfKey("pspool2", 1).c_str(), "d", Port());
  Box(std::string(text) + " " + LineOfKey("pspool2", 2) + " " + LineOfKey("pspool2", 3),
      LineOfKey("pspool2", 4), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  spool.lastProgress = platform::TickCount();
}

void PortTick() {
  // A new line is read only when the last one has gone out completely; until then each tick goes
  // on with the rest of it.
  if (spool.pendingLength == 0) {
    const int len = ReadLine();
    if (len < 0) return Stop(kEndError);
    if (len == 0) return JobEnd();
  }
  const uint8_t* at = spool.line + spool.pendingAt;
  if (spool.blockMode) {
    const int16_t r =
        spool.framed
            ? SerialFrameSend(kBlockAppend, Port(), spool.blockLength, at, spool.pendingLength)
            : SerialBlockSend(kBlockAppend, Port(), spool.blockLength, at, spool.pendingLength);
    // The block sender takes the line as a whole, so nothing is left pending whatever the result.
    spool.pendingLength = 0;
    spool.lastProgress = platform::TickCount();
    if (r != 0) Stop(kEndError);
    return;
  }
  // A line longer than the queue goes out in pieces the queue can take.
  const int16_t piece =
      std::min<int16_t>(spool.pendingLength, std::max<int16_t>(1, SerialQueueSize() - 1));
  // No room is no error: the line stays pending for the next tick. A dead port ends the run, while
  // a live one is only tested for a stall.
  if (SerialPortRoomTest(Port(), 0, piece) == 0) {
    if (!SerialPortAlive(Port())) return Stop(kEndError);
    return StallCheck();
  }
  int16_t written = 0, status = 0;
  SerialPortWrite(Port(), at, piece, &written, &status);
  // The port may take less than it was offered, so length and offset move by what was really
  // written.
  spool.pendingLength = static_cast<int16_t>(spool.pendingLength - written);
  spool.pendingAt = static_cast<int16_t>(spool.pendingAt + written);
  if (written > 0) spool.lastProgress = platform::TickCount();
  if (status == kSerialFailed) return Stop(kEndError);
  if (status != kSerialWritten) StallCheck();
}

void FileTick() {
  const int len = ReadLine();
  if (len < 0) return Stop(kEndError);
  if (len == 0) {
    // Closing also writes the last part block and gives the file its final name; the job is marked
    // done only when both have succeeded.
    if (PlotOutputChannel(kChannelClose) != 0) {
      ChannelFailTell();
      return Stop(kEndCancelled);
    }
    spool.header.jobFlags[spool.job - 1] = 1;
    return NextJob();
  }
  const int16_t r = PlotOutputChannel(kChannelWrite);
  spool.pendingLength = 0;
  if (r != 0) {
    ChannelFailTell();
    Stop(kEndCancelled);
  }
}

// Prepares a run but sends nothing; the timer starts with kSpoolRun. Returns 0 at once while a run
// is active, otherwise 1 for model 32 or the status of a port that would not open.
int16_t Start() {
  if (spool.phase != kSpoolIdle) return 0;
  spool.job = 0;
  spool.jobsTaken = 0;
  spool.cancelled = false;
  SerialFramePendingClear();
  // Route and block mode are settled here for the whole run, and the ticks go by these stored
  // values. Block mode needs both the port route and a model with a block length.
  spool.portRoute = PortRoute();
  const int16_t m = PlotterModel(), v = PlotterVariant();
  const LineParams p = LineOf(m, v);
  spool.blockMode = spool.portRoute && p.block > 0;
  spool.framed = spool.blockMode && p.framed;
  spool.blockLength = p.block;
  if (spool.outputKind != kOutputKindPort) return 0;
  if (m == kModelRefused) {
    Box(LineOfKey("pbgrnd8", 1), "PLOTTER", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  if (m == kModelNoPort) return 0;
  // A port still open from an earlier run may carry other line settings, so it is closed and
  // opened again with those of this model.
  if (SerialPortIsOpen(Port())) SerialPortClose(Port());
  int16_t status = 0;
  SerialPortOpen(Port(), p.baud, 3, 0, 0, p.stop, p.handshake, &status);
  if (status != 0) return status;
  if (spool.blockMode) {
    if (spool.framed)
      SerialFrameSend(kBlockClear, Port(), p.block, nullptr, 0);
    else
      SerialBlockSend(kBlockClear, Port(), p.block, nullptr, 0);
  }
  return 0;
}

// The end of a replay: the buffer closed, one beep and the notice; 1 after
// an early end (the user was told why), which gives no notice of its own.
int16_t ReplayEnd(int16_t result) {
  ChannelDrop();
  spool.pendingLength = 0;
  PlotBufferFile(kBufferClose, nullptr, 0);
  if (result != 0) return result;
  platform::Beep();
  KeyBox(spool.jobsTaken > 0 ? "pbgrnd7" : "pspool3", ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return 0;
}

}  // namespace

PlotSpoolState& PlotSpool() { return spool; }

// Compares four bytes including the blank, so name must have that many: "prn " matches, while
// "prnt", "Prn " and a name ended by a zero after three letters do not.
bool PlotOutputIsDevice(const char* name) {
  for (const char* d : {"aux ", "AUX ", "prn ", "PRN "})
    if (std::memcmp(name, d, 4) == 0) return true;
  return false;
}

// On success the buffer file stays open, because the job lines are read from it later; on failure
// it is closed again. Without a choice from the caller, every page that has a job is taken.
int16_t PlotSpoolOpen(int16_t buffer, const int16_t* chosen) {
  std::string name = PlotBufferName(buffer);
  if (PlotBufferFile(kBufferOpen, name.data(), 0) != 0) {
    PlotBufferFile(kBufferClose, nullptr, 0);
    return 1;
  }
  uint8_t bytes[kPlotBufferHeaderSize];
  if (PlotBufferFile(kBufferRead, bytes, kPlotBufferHeaderSize) != 0) {
    PlotBufferFile(kBufferClose, nullptr, 0);
    return 1;
  }
  PlotBufferHeaderDecode(bytes, spool.header);
  spool.buffer = buffer;
  for (int j = 0; j < kPlotJobsMax; ++j)
    spool.chosen[j] =
        chosen != nullptr ? (chosen[j] != 0 ? 1 : 0) : (spool.header.firstRecords[j] != 0 ? 1 : 0);
  return 0;
}

int16_t PlotSpoolControl(int16_t op) {
  if (PlotRoute() != 1) return 0;
  switch (op) {
    case kSpoolClose:
      if (spool.phase == kSpoolIdle && SerialPortIsOpen(Port())) SerialPortClose(Port());
      return 0;
    // Gives up the run in silence: no done flags are written, no box is shown and the port is left
    // as it is.
    case kSpoolResetOp:
      TimerOff();
      spool.phase = kSpoolIdle;
      ChannelDrop();
      PlotBufferFile(kBufferClose, nullptr, 0);
      std::fill(std::begin(spool.chosen), std::end(spool.chosen), int16_t{0});
      return 0;
    case kSpoolStart: return Start();
    case kSpoolRun:
      // The first job is sought from 0. The phase has to be running before NextJob is called,
      // because NextJob restarts the timer after its boxes only for a running spooler.
      if (spool.phase == kSpoolIdle) spool.job = 0;
      TimerOn();
      spool.phase = kSpoolRunning;
      NextJob();
      return 0;
    case kSpoolTick:
      if (spool.phase != kSpoolRunning) return 0;
      // A box opened inside a tick runs a message loop that can deliver further ticks; without
      // this test they would read on in the middle of the current job.
      if (ticking) return 0;
      if (!PlotBufferIsOpen()) {
        Stop(kEndError);
        return 0;
      }
      ticking = true;
      if (spool.portRoute)
        PortTick();
      else
        FileTick();
      ticking = false;
      return 0;
    case kSpoolStop: Stop(kEndNormal); return 0;
    case kSpoolPause:
      if (spool.phase == kSpoolRunning) {
        TimerOff();
        spool.phase = kSpoolPaused;
      }
      return 0;
    case kSpoolResume:
      if (spool.phase == kSpoolPaused) {
        // The time spent paused must not count as a stall, so the clock starts afresh.
        spool.lastProgress = platform::TickCount();
        TimerOn();
        spool.phase = kSpoolRunning;
      }
      return 0;
    default: return 0;
  }
}

int16_t PlotOutputChannel(int16_t op) {
  const bool device = PlotOutputIsDevice(spool.header.outputName);
  switch (op) {
    case kChannelOpen:
      if (!device && !NameSafe(OutputName())) return 1;
      // A device is opened as it stands and written at its end; an ordinary name gets a new file
      // that replaces the old one only when the job is complete.
      return ChannelOpenPath(ChannelPath(), !device, device);
    case kChannelOutput: {
      const char* o = files::PortSettings().output;
      std::string path(o, strnlen(o, files::kPortTextBytes));
      while (!path.empty() && path.back() == ' ') path.pop_back();
      if (path.empty()) return 1;
      int16_t handle = -1, error = 0, status = 0;
      store::FileOpen(path.c_str(), 2, &handle, &error);  // the file must exist
      if (handle < 0) return 1;
      // The trial opening is needed because ChannelOpenPath, when adding to a file, would create
      // one that does not exist.
      store::FileClose(handle, &status);
      return ChannelOpenPath(path, false, true);
    }
    case kChannelWrite: {
      if (spool.channel < 0) return 1;
      for (int16_t i = 0; i < spool.pendingLength; ++i) {
        // Bytes are gathered and written in full blocks only; what remains after the last line
        // waits for kChannelClose.
        spool.channelBytes[spool.channelFill++] = spool.line[i];
        if (spool.channelFill == kSpoolBlock) {
          if (ChannelFlush(kSpoolBlock) != 0) return 1;
          ++spool.channelBlock;
          spool.channelFill = 0;
        }
      }
      return 0;
    }
    case kChannelClose: {
      int16_t r = 0;
      if (spool.channel >= 0) r = ChannelFlush(spool.channelFill);
      spool.channelFill = 0;
      if (spool.channel >= 0) {
        int16_t status = 0;
        store::FileClose(spool.channel, &status);
        spool.channel = -1;
        if (status != 0) r = 1;
      }
      // Only a channel that was flushed and closed without error is committed. After a failure the
      // ChannelDrop below removes the temporary file.
      if (r == 0) r = ChannelCommit();
      ChannelDrop();
      return r;
    }
    case kChannelCheck: {
      if (device) return 0;
      // The default spool folder lies among the user's own folders: it is
      // made when first needed, so that a new user plots to files at once.
      files::OwnFolderMake(SpoolFolder());
      const std::string native = platform::NativePath(SpoolFolder());
      if (native.empty() || platform::PathKindGet(native) != platform::PathKind::Folder) return 2;
      uint64_t freeBytes = 0;
      if (spool.freeBytesOverride >= 0) {
        freeBytes = static_cast<uint64_t>(spool.freeBytesOverride);
      } else if (platform::DiskSpaceGet(native, &freeBytes, nullptr) != 0) {
        return 1;
      }
      // A record of the buffer is 1024 bytes: the job needs at most that much
      // per record, and a margin of 10000 bytes.
      const int j = std::clamp<int>(spool.job, 1, kPlotJobsMax) - 1;
      // Counted in sectors of 512 bytes: a record takes 2 and the margin 10000 / 512 = 19, so a
      // job of 10 records needs 39. With less than 19968 bytes free the answer is 1.
      const uint64_t need =
          static_cast<uint64_t>(kPlotBufferRecord / kSectorBytes) *
              static_cast<uint64_t>(std::max<int16_t>(spool.header.recordCounts[j], 0)) +
          10000 / kSectorBytes;
      return need > freeBytes / kSectorBytes ? 1 : 0;
    }
    default: return 1;
  }
}

// Writes to files whatever the plotter is. The jobs are picked by their done flags, not by
// spool.chosen: a page whose flag is 0 or which has no first record is passed over.
int16_t PlotBufferReplay(int16_t buffer) {
  if (PlotSpoolOpen(buffer, nullptr) != 0) return 1;
  spool.jobsTaken = 0;
  int16_t result = 0;
  for (int16_t job = 1; job <= kSpoolJobsLast && result == 0; ++job) {
    const int j = job - 1;
    if (spool.header.jobFlags[j] == 0 || spool.header.firstRecords[j] == 0) continue;
    spool.job = job;
    if (FolderCheck(false) != kFolderReady) return ReplayEnd(1);
    if (PlotOutputChannel(kChannelOpen) != 0) {
      ChannelFailTell();
      return ReplayEnd(1);
    }
    ++spool.jobsTaken;
    PlotBufferRecord() = spool.header.firstRecords[j];
    PlotBufferCursorReset();
    if (PlotBufferFile(kBufferReadRecord, nullptr, 0) != 0) result = 1;
    for (int len = 0; result == 0 && (len = ReadLine()) != 0;) {
      if (len < 0 || PlotOutputChannel(kChannelWrite) != 0) result = 1;
      // The line has been handed to the channel; clearing it leaves nothing pending when the job
      // ends.
      spool.pendingLength = 0;
    }
    if (PlotOutputChannel(kChannelClose) != 0 || result != 0) {
      ChannelFailTell();
      return ReplayEnd(1);
    }
  }
  return ReplayEnd(0);
}

void PlotSpoolReset() {
  // Has to come before the state is replaced, since the channel and the temporary file are known
  // only from it.
  ChannelDrop();
  spool = PlotSpoolState{};
  ticking = false;
}

}  // namespace plot
