// The AAMA export: the chosen pieces in every exported size written as a
// DXF file in the AAMA layout, one BLOCK per piece and size (piece texts,
// outer and inner contour as POLYLINEs with the same number of vertices in
// every size, grade points numbered "# n", notches, grain line, drill
// points, internal lines), then an ENTITIES section with the file's header
// texts and one INSERT per block.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace exchange {

struct DxfPieceFrame;
struct ExportRun;
struct DxfExportWork;

// The exchange items 23 (all = 1, every named area) and 24 (all = 0, the
// areas clicked). 0.
int16_t AamaExportRun(int16_t all);

// The steps of the command, for a prepared exchange state (tests run them
// on their own).
// The piece panel for every piece, with the form's record and sizes of w:
// 0, or 1 when the user cancelled.
int16_t AamaPieceInfoRun(DxfExportWork& w);
// The whole file into the open writer from the run's piece tables: header,
// tables, blocks, entities, inserts and EOF.
void AamaFileWrite(ExportRun& run);
// The HEADER section ("$CLAYER" 1) and the TABLES section (line type
// "CONTINUOUS", layers "1" to "14", text style "STANDARD") of an AAMA file.
void AamaHeaderWrite();
void AamaTablesWrite();

// The TIIP export's piece panel (name, fabric, quantity, comment; one
// reference point with reference-point mode 1): 0, or 1 when cancelled.
int16_t TiipPieceInfoRun(DxfExportWork& w);

// The road both exports share: the variant set, the exchange state reset,
// the pieces chosen, the parameter form, the piece panels, the file written
// to "dxftemp.tmp" by fileWrite and placed under the style name with the
// label; a cancel anywhere ends it with nothing written. The run's working
// options go to each step. 0.
int16_t DxfExportCommandRun(int16_t variant, int16_t all, int16_t (*pieceInfo)(DxfExportWork& w),
                            void (*fileWrite)(ExportRun& run), const char* label);

// The reference line of a piece whose reference points are set: through
// their middle, along the line between them, at most 5 units long (a
// slanting line at most 5 / 1.414 each way; two points that coincide give an
// upright line of the piece box's height, at most 5). False when unset.
bool AamaReferenceLine(const DxfPieceFrame& frame, geometry::PointF* from, geometry::PointF* to);

}  // namespace exchange
