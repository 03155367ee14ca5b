// The DXF group writer; see the header.
#include "exchange/dxf/dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export_params.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"

namespace exchange {

namespace {

namespace ui = platform::ui;

// Bytes gathered before they go to the file.
constexpr size_t kFlushBytes = 64 * 1024;
// The field "%20.4f" fills.
constexpr size_t kRealField = 20;

// The one output file's state: pending holds finished lines not yet in the file, written is the
// file offset where the next flush starts, and failed stays set from the first failed write until
// DxfWriterClose reports it.
struct WriterState {
  platform::FileHandle file = platform::kNoFileHandle;
  std::string pending;
  int64_t written = 0;
  bool failed = false;
};
WriterState g_writer;
DxfClock g_clock;

// Hands the pending text over in one write at the running offset. A short write counts as a
// failure too. The offset moves on by the bytes that really went out, and the text is dropped
// either way, so the failure shows up later, in the result of DxfWriterClose.
void Flush() {
  WriterState& w = g_writer;
  if (w.pending.empty() || w.file == platform::kNoFileHandle) return;
  size_t done = 0;
  if (platform::FileWriteAt(w.file, w.written, w.pending.data(), w.pending.size(), &done) != 0 ||
      done != w.pending.size())
    w.failed = true;
  w.written += static_cast<int64_t>(done);
  w.pending.clear();
}

// The group functions all end here: one call makes one line. At most 118 characters are kept, so a
// line takes up to 120 bytes with its CR LF, and nothing is gathered while no file is open.
void Put(const char* text, size_t n) {
  WriterState& w = g_writer;
  if (w.file == platform::kNoFileHandle) return;
  n = std::min(n, static_cast<size_t>(kDxfWriteLineMax));
  w.pending.append(text, n);
  // CR LF spelled out: the file is the same on every platform.
  w.pending.append("\r\n");
  // The test comes after a whole line was added, so pending can pass 65,536 bytes by part of a
  // line but no line is split between two flushes.
  if (w.pending.size() >= kFlushBytes) Flush();
}

void Put(const std::string& text) { Put(text.data(), text.size()); }

std::string TempPath() { return platform::NativePath(kDxfTempName); }

void TempRemove() { platform::FileRemove(TempPath()); }

int Box(const std::string& text, const std::string& title, unsigned flags) {
  return store::Input().MessageBoxShow(text.c_str(), title.c_str(), flags);
}

}  // namespace

// There is one writer state, so a file still open is flushed and closed before the new one takes
// its place.
int16_t DxfWriterOpen(const char* nativePath) {
  DxfWriterClose();
  WriterState& w = g_writer;
  w = WriterState{};
  if (nativePath == nullptr ||
      platform::FileOpenShared(nativePath, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyWrite,
                               platform::FileDisposition::CreateAlways, &w.file) != 0) {
    // Set back to none so that the other functions see a closed writer, whatever the failed open
    // put into the handle.
    w.file = platform::kNoFileHandle;
    return 1;
  }
  return 0;
}

int16_t DxfWriterClose() {
  WriterState& w = g_writer;
  if (w.file == platform::kNoFileHandle) return 1;
  // Up to 64 KB of lines may still wait in memory; they have to go out while the handle is valid.
  Flush();
  // No flush to the disk here: the writer only writes the work file, and
  // the copy that places it flushes the target; waiting for the work file
  // to reach the disk as well (it is deleted right after the copy) made
  // every export wait for the disk twice.
  if (platform::FileCloseHandle(w.file) != 0) w.failed = true;
  w.file = platform::kNoFileHandle;
  // Taken before the state is reset, which clears the flag.
  const bool failed = w.failed;
  w = WriterState{};
  return failed ? 1 : 0;
}

bool DxfWriterIsOpen() { return g_writer.file != platform::kNoFileHandle; }

// Right-aligned in three places: 0 gives two blanks and "0", 10 gives one blank and "10", while
// 1000 keeps its four digits.
std::string DxfCodeText(int code) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "%3d", code);
  return text;
}

std::string DxfIntText(int16_t value) {
  char text[16] = {};
  const auto r = std::to_chars(text, text + sizeof text, static_cast<int>(value));
  return std::string(text, r.ptr);
}

// Fixed notation with four decimals and no padding: 12.5 gives "12.5000".
std::string DxfRealText(double x) {
  // std::to_chars ignores the locale: a comma-decimal user gets the same file.
  char text[400] = {};
  const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 4);
  if (r.ec != std::errc()) return "0.0000";
  // Small negative values can reach the zero test below as well: -0.00003 rounds to "-0.0000".
  std::string s(text, r.ptr);
  // A negative zero prints as zero.
  if (s == "-0.0000") s = "0.0000";
  // A value with up to 15 digits before the point, or 14 and a minus sign, fits the 20 characters
  // with its four decimals; a longer one is cut at the right.
  if (s.size() > kRealField) s.resize(kRealField);
  return s;
}

// Takes n bytes without looking for a terminator, so text must hold that many, up to the line
// limit. A null text or a negative n still writes an empty line.
void DxfLineWrite(const char* text, int n) {
  if (text == nullptr || n < 0) n = 0;
  Put(text == nullptr ? "" : text, static_cast<size_t>(n));
}

void DxfCodeWrite(int code) { Put(DxfCodeText(code)); }

// A null text becomes an empty value line, so that code and value lines stay in pairs.
void DxfTextGroupWrite(int code, const char* text) {
  DxfCodeWrite(code);
  Put(text == nullptr ? "" : text, text == nullptr ? 0 : std::strlen(text));
}

void DxfIntGroupWrite(int code, int16_t value) {
  DxfCodeWrite(code);
  Put(DxfIntText(value));
}

void DxfRealGroupWrite(int code, double x) {
  DxfCodeWrite(code);
  Put(DxfRealText(x));
}

void DxfLayerWrite(int layer) { DxfIntGroupWrite(8, static_cast<int16_t>(layer)); }

void DxfEofWrite() { DxfTextGroupWrite(0, "EOF"); }

// A scale of 0 leaves x as it is instead of dividing by zero. With scale 2, 50 becomes 25.
double DxfLengthScale(const ExportRun& run, double x) {
  const double scale = run.work.scale;
  return scale != 0.0 ? x / scale : x;
}

// A frame number outside 1 to kDxfFrameMax means no piece frame: the origin stays (0, 0). With the
// box corner at (100, 40) and scale 2, the point (150, 60) is written as 25 and 10.
void DxfPointWrite(const ExportRun& run, double x, double y, int codeX) {
  double ox = 0.0, oy = 0.0;
  if (run.frame >= 1 && run.frame <= kDxfFrameMax) {
    const DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(run.frame)];
    ox = f.box[0];
    oy = f.box[1];
  }
  DxfRealGroupWrite(codeX, DxfLengthScale(run, x - ox));
  DxfRealGroupWrite(codeX + 10, DxfLengthScale(run, y - oy));
}

// The height is a length and is scaled like the coordinates; the angle is written unchanged.
void DxfTextEntityWrite(const ExportRun& run, int layer, double x, double y, double height,
                        double angle, const char* text, const char* style) {
  DxfTextGroupWrite(0, "TEXT");
  DxfLayerWrite(layer);
  DxfPointWrite(run, x, y);
  DxfRealGroupWrite(40, DxfLengthScale(run, height));
  DxfRealGroupWrite(50, angle);
  DxfTextGroupWrite(1, text);
  if (style != nullptr && style[0] != 0) DxfTextGroupWrite(7, style);
}

void DxfClockSet(DxfClock clock) { g_clock = std::move(clock); }

std::tm DxfLocalTime() {
  if (g_clock) return g_clock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string DxfExportTargetPath(const DxfExportWork& w) {
  return files::FilePathMake(w.params.folder, Exchange().header[kHeaderStyle], ".dxf");
}

// Existence is tested by opening the target for reading. An empty native path or a failed open
// gives IDYES without a question, so the caller goes straight on to the copy.
int DxfReplaceAsk(const std::string& target) {
  const std::string native = platform::NativePath(target);
  platform::FileHandle probe = platform::kNoFileHandle;
  if (native.empty() ||
      platform::FileOpenShared(native, platform::FileAccess::Read, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &probe) != 0)
    return ui::IDYES;
  // The probe is closed before the question, so it is not still holding the target when the copy
  // replaces it.
  platform::FileCloseHandle(probe);
  char text[512] = {};
  messages::MessageFormat(text, sizeof text, ExchangeLine("de_file1", 1).c_str(), "s",
                          platform::PathShown(target).c_str());
  return Box(text, ExchangeLine("de_file1", 4), ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION);
}

// The writer must be closed before this call, because the copy takes the work file from the disk
// and the last lines may still be in memory. The target is built anew on each turn, since the form
// may have changed the folder.
int16_t DxfExportFilePlace(const char* label, DxfExportWork& w) {
  for (;;) {
    const std::string target = DxfExportTargetPath(w);
    const int answer = DxfReplaceAsk(target);
    if (answer == ui::IDNO) {
      // A result of 0 from the form leads back to the replace question with the new target; any
      // other result ends the export.
      if (DxfExportParamScreen(w) == 0) continue;
      TempRemove();
      return kPlaceCancelled;
    }
    if (answer != ui::IDYES) {
      TempRemove();
      return kPlaceCancelled;
    }
    // The default export folder is made when first needed, as the plot's
    // spool folder is.
    const auto& folder = w.params.folder;
    // The length is bounded by the field, so a folder that fills it without a terminator is not
    // read past its end.
    files::OwnFolderMake(std::string(folder, strnlen(folder, sizeof folder)));
    const int16_t copied = files::FileCopyChecked(kDxfTempName, target);
    // Removed before the copy's result is looked at, so success and failure both leave no work
    // file behind.
    TempRemove();
    if (copied != files::kCopyDone) {
      char text[512] = {};
      messages::MessageFormat(text, sizeof text, ExchangeLine("dxf_exfile1", 1).c_str(), "s",
                              platform::PathShown(target).c_str());
      Box(text, ExchangeLine("dxf_exfile1", 2), ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return kPlaceCancelled;
    }
    char text[512] = {};
    messages::MessageFormat(text, sizeof text, ExchangeLine("de_file2", 1).c_str(), "ss", label,
                            platform::PathShown(target).c_str());
    Box(text, ExchangeLine("de_file2", 2), ui::MB_OK);
    return kPlaceDone;
  }
}

// Unlike DxfWriterClose this drops the pending lines: the handle is closed without a flush.
void DxfWriterReset() {
  if (g_writer.file != platform::kNoFileHandle) platform::FileCloseHandle(g_writer.file);
  g_writer = WriterState{};
  g_clock = nullptr;
}

}  // namespace exchange
