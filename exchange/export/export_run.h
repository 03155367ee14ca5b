// The generic DXF export command (exchange item 63): the flavour, the
// pieces and the scale from the export form of the exchange-dialog library,
// the piece table built, one dialog that shows how usable the pieces are and
// takes the sizes, the base size, the folder, the style name and each
// piece's texts, then the file written to "dxftemp.tmp" and placed as
// "<style name>.dxf" in the chosen folder after the replace question.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_state.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/export_write.h"
#include "exchange/export/piece_table.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/import_geometry.h"
#include "geometry/records.h"
#include "platform/files.h"

namespace exchange {

// One run of an export, handed from stage to stage. The generic DXF export
// keeps the sizes chosen, the piece table that the collection builds and
// the size matching, the point counts and the notch alignment complete, the
// text checks and the grading-mismatch record the dialog shows, and what
// the writer keeps while it writes the blocks. The AAMA and TIIP commands
// keep the tables of the piece they collect and write (export_collect.h).
struct ExportRun {
  // Flags 1..100 (index 0 unused) of the sizes exported, and the base size.
  std::array<int16_t, 101> sizeFlags{};
  int16_t baseSize = 1;
  std::vector<DxfExportPiece> pieces;
  // Texts with double-byte characters, by kind (ExportTextCheck).
  std::array<int16_t, kTextCheckCount> textChecks{};
  DxfExportGradeCheck gradeCheck;
  // The style name (the file's name without ".dxf").
  char style[kDxfLongText + 1] = {};
  // The colour labels and the notch merge distance of "$$am_grbr.par",
  // loaded as the run starts.
  ExportLabels labels;
  // The generic export's options: the flavour's settings file with the
  // export form's scale and TIIP version.
  DxfExportOptions options;
  // The writer: the point table a polyline is assembled in, the points
  // written so far in the current block, the grade numbering state of the
  // next AAMA grade point and the last rule number given.
  std::vector<ExportVertex> points;
  std::vector<geometry::PointF> written;
  int16_t numbering = kNumberNone;
  int rule = 0;

  // The AAMA and TIIP commands: the vertex table, notch list and element
  // list of the piece and size being collected, the point tables of each
  // size (1..100; slot 0 belongs to no size), the work file "EXPORT.TMP"
  // with the element lists of the sizes, and the "Err:" texts the run put
  // into the drawing.
  std::vector<DxfPointRecord> vertices;
  std::vector<DxfNotchEntry> notches;
  std::vector<DxfExportElement> elements;
  std::array<std::vector<DxfPointRecord>, kExportSizeMax + 1> sizePoints;
  platform::FileHandle workFile = platform::kNoFileHandle;
  std::vector<int16_t> errorTexts;
  // Their writers: the size whose block is written, the next record of its
  // point table and whether the block carries every grade point (AAMA).
  // The rule numbers of AAMA run on in `rule`.
  int16_t blockSize = 0;
  size_t cursor = 0;
  bool gradeAll = false;
  // The AAMA and TIIP commands' working options (the form's record, the
  // sizes, the base size, the piece panel's answers); the generic export's
  // TIIP attributes take the record's fourth attribute.
  DxfExportWork work;
  // The piece frame (1-based) whose box corner the writers' points are
  // relative to; 0 for none.
  int16_t frame = 0;
};

// The sizes that have elements in work file 1 (entry n-1 for size n).
using PresentSizes = std::array<int16_t, 100>;

// Results of DxfExportRun.
inline constexpr int16_t kExportWritten = 0;
inline constexpr int16_t kExportAbandoned = -1;

// The command: 0 when the file was written, -1 when abandoned.
int16_t DxfExportRun();

// Fills the present sizes and the run's size flags, its base size the
// current size: 0, or -1 after "dxf_exp2" (a shown size without a name).
int16_t ExportSizesCollect(ExportRun& run, PresentSizes& present);

// What "$$dxfitf2.par" holds, as the export reads it.
struct ExportInfo {
  int16_t flavour = 1;  // 1 TIIP, 2 AAMA
  float tiipVersion = 1.1f;
  int16_t partsType = 0;  // 0..2
  float scale = 1.0f;
  int16_t select = 0;  // 1 the user picks the pieces
};
// Decodes the 12-byte record, out-of-range values mended: false when short.
bool ExportInfoDecode(const uint8_t* bytes, size_t size, ExportInfo* info);
// The export form, the record read and the pieces collected: 0 pieces
// collected, -1 cancelled or none, 1 the record cannot be opened.
int16_t ExportInfoLoad(ExportInfo* info);

// Modes of ExportOptionsDialog.
enum ExportDialogMode : int16_t {
  kDialogFull = 0,    // pieces, sizes, folder and style name
  kDialogTarget = 1,  // the folder and the style name only
};
// The run's sizes, base size, style name and piece texts as the user sets
// them: 0 go on, 1 cancel.
int16_t ExportOptionsDialog(ExportRun& run, int16_t mode, int16_t flavour,
                            const PresentSizes& present);

// The piece check: 14 counts and a row of 7 per size 1..100.
struct ExportCheckCounts {
  std::array<int16_t, 14> counts{};
  std::array<std::array<int16_t, 7>, 101> perSize{};  // [size][0] records, [1..6] problems
};
enum ExportCheckIndex : int {
  kCheckWithSizes = 0,
  kCheckUsable = 1,
  kCheckUnusable = 2,
  kCheckWarnings = 3,
  kCheckDuplicates = 4,
  kCheckRecords = 7,
  kCheckNoOuter = 8,
  kCheckOuterMismatch = 9,
  kCheckNoInner = 10,
  kCheckInnerMismatch = 11,
  kCheckGrain = 12,
  kCheckUnpaired = 13,
};
// Piece states (also the frame colours).
enum ExportPieceState : int16_t {
  kPieceUnset = 0,
  kPieceUnusable = 2,
  kPieceWarning = 3,
  kPieceUsable = 8,
};
// Checks the run's pieces, setting their states and its text checks.
void ExportPieceCheck(ExportRun& run, ExportCheckCounts* out);

// One piece's texts and text direction: -1 bad flavour or index, 0 done,
// 1 cancelled.
int16_t ExportPieceInfoEdit(ExportRun& run, int16_t flavour, int piece);

// Copies "dxftemp.tmp" to "<style>.dxf" in the export folder after the
// replace question: 0 copied, 1 declined, -1 failed. The work file is gone
// afterwards.
int16_t ExportFileDeliver(ExportRun& run, int16_t flavour, const PresentSizes& present);

// Trailing blanks cut byte by byte from the end, stopping at the second
// byte of a double-byte character.
void ExportBlanksCut(char* text);

// The width of the export form's folder field, in characters.
inline constexpr int16_t kExportFolderField = 40;
// What the folder field shows of the kept export folder: its native path,
// or when that does not fit the field the kept form with '/' for each
// backslash ("a:/").
std::string ExportFolderShown(const std::string& kept);
// The export folder to keep from the field's text (trailing blanks cut):
// the text left as the field showed it keeps the folder as it was kept,
// anything else is taken as typed.
std::string ExportFolderTyped(const std::string& typed, const std::string& kept);

}  // namespace exchange
