// The DXF group writer of the exports: one open output file, written a group
// (a code line and a value line) at a time with CR LF after every line
// whatever the platform's text streams do, numbers in the "C" form whatever
// the user's locale (so one export gives the same bytes everywhere), and
// coordinates taken relative to the current export piece and divided by the
// exchange scale. The exporters write "dxftemp.tmp" whole and then place it
// under the style name in the export folder (DxfExportFilePlace): copied to
// a temporary beside the target, flushed and renamed over it, so a failed
// copy leaves an existing target as it was.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace exchange {

struct ExportRun;

// Characters a written line holds before its line end.
inline constexpr int kDxfWriteLineMax = 118;
// The work file every export writes first, in the current folder.
inline constexpr char kDxfTempName[] = "dxftemp.tmp";

// Opens (creates, truncating) the output file: 0, or 1 when it cannot be
// made. Closing: 0 when every line was written and the file closed, 1 when
// a write failed or no file was open. The work file is not forced to the
// disk: DxfExportFilePlace's copy flushes the target it makes.
int16_t DxfWriterOpen(const char* nativePath);
int16_t DxfWriterClose();
bool DxfWriterIsOpen();

// The group functions; they write nothing while no file is open and note a
// failed write for DxfWriterClose.
void DxfLineWrite(const char* text, int n);
void DxfCodeWrite(int code);
void DxfTextGroupWrite(int code, const char* text);
void DxfIntGroupWrite(int code, int16_t value);
void DxfRealGroupWrite(int code, double x);
void DxfLayerWrite(int layer);
void DxfEofWrite();
// x divided by the export run's scale.
double DxfLengthScale(const ExportRun& run, double x);
// Groups 10 and 20 (or codeX and codeX + 10): (x, y) relative to the
// origin of the run's piece frame (its box's first corner), divided by the
// scale.
void DxfPointWrite(const ExportRun& run, double x, double y, int codeX = 10);
// A TEXT entity; group 7 only when style is not empty.
void DxfTextEntityWrite(const ExportRun& run, int layer, double x, double y, double height,
                        double angle, const char* text, const char* style);

// The value line of a real and of an integer as the group functions write
// them (tests, and writers that assemble their own lines).
std::string DxfRealText(double x);
std::string DxfIntText(int16_t value);
std::string DxfCodeText(int code);

// The local time the header texts show; tests set a clock of their own
// (an empty function goes back to the system's).
using DxfClock = std::function<std::tm()>;
void DxfClockSet(DxfClock clock);
std::tm DxfLocalTime();

struct DxfExportWork;

// Results of DxfExportFilePlace.
inline constexpr int16_t kPlaceDone = 0;
inline constexpr int16_t kPlaceCancelled = 1;  // the user cancelled, or the copy failed (told)
// Places the finished "dxftemp.tmp" as "<style name>.dxf" in the export
// folder of w after the replace question (a "no" shows the export form on
// w again); label is the variant's title ("<< AAMA >>"). The work file is
// gone on every way out.
int16_t DxfExportFilePlace(const char* label, DxfExportWork& w);
// The replace question of an export target (program path), asked only when
// the target exists (opens for reading): the box's answer, IDYES when there
// is no target.
int DxfReplaceAsk(const std::string& target);
// The target the placing would write into the folder of w (program path).
std::string DxfExportTargetPath(const DxfExportWork& w);

// Everything back to program start (tests).
void DxfWriterReset();

}  // namespace exchange
