// The AAMA export: the chosen pieces in every exported size written as a
// DXF file in the AAMA layout, one BLOCK per piece and size (piece texts,
// outer and inner contour as POLYLINEs with the same number of vertices in
// every size, grade points numbered "# n", notches, grain line, drill
// points, internal lines), then an ENTITIES section with the file's header
// texts and one INSERT per block.
#pragma once

#include <cstdint>

namespace exchange {

// The exchange items 23 (all = 1, every named area) and 24 (all = 0, the
// areas clicked). 0.
int16_t AamaExportRun(int16_t all);

// The steps of the command, for a prepared exchange state (tests run them
// on their own).
// The piece panel for every piece: 0, or 1 when the user cancelled.
int16_t AamaPieceInfoRun();
// The whole file into the open writer: header, tables, blocks, entities,
// inserts and EOF.
void AamaFileWrite();

// The rule number given last (numbers run through the whole file).
int AamaRuleNumber();

// Everything back to program start (tests).
void AamaExportReset();

}  // namespace exchange
