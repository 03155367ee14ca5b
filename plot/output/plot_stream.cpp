// The single writer of a plot buffer file's content.
#include "plot/output/plot_stream.h"

#include <cstring>
#include <string>

#include "display/input/input_state.h"
#include "plot/plot_message.h"
#include "plot/output/plot_printer.h"
#include "plot/plot_settings.h"
#include "plot/output/plotter_dialect.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"

namespace plot {

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr int kLengthByteMax = 255;
constexpr int16_t kModelBinary = 25;

bool LineFeedOnly(int16_t model) { return model == 23 || model == 28; }

// Bytes a command's line end adds to it.
int Terminators(int16_t model) {
  if (model == kModelBinary) return 0;
  return LineFeedOnly(model) ? 1 : 2;
}

bool BreakOffWaiting() {
  const display::InputState& in = display::InputStateCurrent();
  return in.keyClass != 0 && in.keyCode == kPlotBreakKeyCode;
}

// The stream cannot go on: the partial file is removed, the output fails.
int16_t Abandon(PlotStreamState& st) {
  PlotBufferFile(kBufferClose, nullptr, 0);
  int16_t deleted = 0;
  const std::string name = PlotBufferName(st.bufferNumber);
  store::FileDelete(name.c_str(), &deleted);
  if (st.active != 0 && PlotSettings().toPrinter) PrinterJobClose();
  st.active = 0;
  PlotterPiecesAttach(false);
  st.failed = true;
  return 1;
}

// A write that failed (past the last record, a full disk) leaves a buffer
// with a gap that would be replayed to the plotter as a whole job: the
// stream cannot go on.
int16_t Fenced(PlotStreamState& st, int16_t status) {
  if (status != 0) return Abandon(st);
  return 0;
}

int16_t Start(PlotStreamState& st, const void* data) {
  PlotBufferFile(kBufferClose, nullptr, 0);
  const int16_t n = data != nullptr ? *static_cast<const uint8_t*>(data) : 0;
  st.bufferNumber = n;
  std::string name = PlotBufferName(n);
  st.failed = false;
  st.active = 0;
  // A buffer that cannot be made ("pfbuf3" shown) takes no job.
  if (PlotBufferFile(kBufferCreate, name.data(), 0) != 0) {
    st.failed = true;
    return 1;
  }
  PlotBufferHeader& h = st.header;
  std::memset(h.jobFlags, 0, sizeof h.jobFlags);
  std::memset(h.firstRecords, 0, sizeof h.firstRecords);
  std::memset(h.recordCounts, 0, sizeof h.recordCounts);
  st.openJob = 0;
  const PlotSettingsBlock& b = PlotSettings().block;
  h.paperKind = b.shorts[kShortPaperKind];
  h.variant = b.shorts[kShortVariant];
  h.model = b.shorts[kShortModel];
  h.plotScale = b.reals[kRealPlotScale];
  h.paperSize[0] = b.reals[kRealPaperWidth];
  h.paperSize[1] = b.reals[kRealPaperLength];
  if (PlotSettings().toPrinter && PrinterJobOpen() != 0) {
    // Nothing can be printed: the empty file goes too.
    PlotBufferFile(kBufferClose, nullptr, 0);
    int16_t deleted = 0;
    store::FileDelete(name.c_str(), &deleted);
    st.failed = true;
    return 1;
  }
  st.active = 1;
  PlotterPiecesAttach(true);
  return 0;
}

int16_t End(PlotStreamState& st) {
  int16_t result = 0;
  if (PlotBufferIsOpen()) {
    // The last record and the header that says where the jobs are: without
    // either the file is not a plot, and is not left as one.
    if (PlotBufferFile(kBufferWriteRecord, nullptr, 0) != 0) return Abandon(st);
    PlotBufferRecord() = 0;
    PlotBufferCursorReset();
    if (PlotBufferFile(kBufferReadRecord, nullptr, 0) != 0) return Abandon(st);
    uint8_t bytes[kPlotBufferHeaderSize];
    PlotBufferHeaderEncode(st.header, bytes);
    if (PlotBufferFile(kBufferWrite, bytes, kPlotBufferHeaderSize) != 0 ||
        PlotBufferFile(kBufferWriteRecord, nullptr, 0) != 0 ||
        PlotBufferFile(kBufferClose, nullptr, 0) != 0)
      return Abandon(st);
  }
  const bool wasActive = st.active != 0;
  st.active = 0;
  PlotterPiecesAttach(false);
  if (PlotSettings().toPrinter && wasActive) result = PrinterJobClose();
  return result;
}

int16_t JobStart(PlotStreamState& st, int16_t page) {
  if (PlotBufferRecord() >= kPlotBufferLastRecord) {
    PlotMessageShow("pfbuf6");
    return Abandon(st);
  }
  ++PlotBufferRecord();
  PlotBufferCursorReset();
  st.openJob = page;
  if (page >= 1 && page <= kPlotJobsMax) {
    st.header.firstRecords[page - 1] = PlotBufferRecord();
    st.header.recordCounts[page - 1] = 0;
  }
  if (PlotSettings().toPrinter) return PrinterPageStart();
  return 0;
}

int16_t Command(PlotStreamState& st, const void* data, int16_t length) {
  if (length < 1) return 0;
  const int16_t model = st.header.model;
  if (length > PlotCommandLimit(model)) {
    PlotMessageShow("plcmd1", length);
    return 1;
  }
  uint8_t line[kLengthByteMax + 1];
  const int terms = Terminators(model);
  line[0] = static_cast<uint8_t>(length + terms);
  std::memcpy(line + 1, data, static_cast<size_t>(length));
  int at = 1 + length;
  if (terms == 2) line[at++] = kCr;
  if (terms >= 1) line[at++] = kLf;
  return Fenced(st, PlotBufferFile(kBufferWrite, line, at));
}

int16_t JobEnd(PlotStreamState& st) {
  uint8_t zero = 0;
  if (Fenced(st, PlotBufferFile(kBufferWrite, &zero, 1)) != 0 ||
      Fenced(st, PlotBufferFile(kBufferWriteRecord, nullptr, 0)) != 0)
    return 1;
  const int16_t job = st.openJob;
  if (job >= 1 && job <= kPlotJobsMax)
    st.header.recordCounts[job - 1] =
        static_cast<int16_t>(PlotBufferRecord() - st.header.firstRecords[job - 1] + 1);
  if (PlotSettings().toPrinter) return PrinterPageEnd();
  return 0;
}

}  // namespace

int16_t PlotCommandLimit(int16_t model) {
  return static_cast<int16_t>(kLengthByteMax - Terminators(model));
}

PlotStreamState& PlotStream() {
  static PlotStreamState state;
  return state;
}

int16_t PlotCommandSend(const char* text) {
  return PlotCommandSend(text, static_cast<int16_t>(std::strlen(text)));
}

int16_t PlotStreamWrite(int16_t op, const void* data, int16_t length) {
  PlotStreamState& st = PlotStream();
  switch (op) {
    case kStreamStart: return Start(st, data);
    case kStreamEnd: return End(st);
    case kStreamJobStart:
    case kStreamCommand:
    case kStreamJobEnd: break;
    default: return 0;
  }
  // An ended (or broken-off) file is left alone.
  if (st.active == 0) return 0;
  if (BreakOffWaiting()) {
    End(st);
    return 0;
  }
  if (op == kStreamJobStart) return JobStart(st, length);
  if (op == kStreamCommand) return Command(st, data, length);
  return JobEnd(st);
}

void PlotStreamReset() {
  PlotBufferReset();
  PlotterPiecesAttach(false);
  PlotStream() = PlotStreamState{};
}

}  // namespace plot
