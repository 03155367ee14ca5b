// The AAMA import: a DXF file in the AAMA layout (one BLOCK per piece and
// size, the header texts as TEXT entities in ENTITIES) read twice, once to
// fill the block table and each block's point attributes, once to make every
// block's elements in work file 1: reference polylines, the outline's lines,
// curves and notch marks, grain lines, internal lines, circles, drill marks
// and piece texts, every size of a piece side by side.
#pragma once

#include <cstdint>

#include "exchange/block_import.h"

namespace exchange {

// The exchange item 21. 1 when the command ends (after a cancel or a
// failure too), 0 when the import parameters could not be applied.
int16_t AamaImportRun();

// The two halves of the command around its information panel, for a file
// chosen and a placement point set. Reading: the file opened and read into
// the block table; making: the pieces laid out and made in the passes of the
// import parameters, the views fitted and the count told. Each 0, or 1 when
// the import ended (told, the files closed).
int16_t AamaImportRead(ImportRun& run, const char* path);
int16_t AamaImportMake(ImportRun& run);

// The reading phase of the BLOCKS section (the file positioned after its
// name): 0 at ENDSEC, 1 when the section is malformed or refused.
int16_t AamaBlocksRead(ImportRun& run);
// The header texts and inserts of the ENTITIES section.
void AamaEntitiesRead(ImportRun& run);
// The information panel: the button chosen (1 import, 2 cancel).
int16_t AamaImportInfoShow();
// The information panel of an import (the AAMA and TIIP ones): titled by
// line 1 of the message key, lines 2 to 7 labelling the six values, lines 8
// and 9 the buttons; placed with `first` as its first value. The button
// chosen (1 import, 2 cancel).
int16_t DxfImportInfoPanel(const char* key, int16_t first, const char* const values[6]);

}  // namespace exchange
