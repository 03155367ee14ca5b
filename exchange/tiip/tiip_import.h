// The TIIP import: a DXF file in the TIIP layout (one BLOCK per piece and
// size, every entity on one layer with its meaning in a 999 comment of up to
// four comma-separated integers) read twice like an AAMA file: once to fill
// the block table and each block's point attributes, once to make every
// block's elements in work file 1: reference polylines, the outline's lines,
// curves and notch marks, grain lines stretched across the outline, copies
// mirrored about a mirror line, drill marks, circles, marked lines, comment
// texts and piece texts centred inside the outline.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/block_import.h"

namespace exchange {

// How the import is started.
enum TiipImportMode : int16_t {
  kTiipFromDialog = 0,     // a file chosen in the dialog, its panel shown
  kTiipFromConverter = 1,  // the converter's output, no panel, no success message
};

// The exchange items 11 (a file from the dialog) and 43 (the converter's
// last output). 1 when the command ends (after a cancel or a failure too),
// 0 when the import parameters could not be applied.
int16_t TiipImportRun(int16_t mode);

// The two halves of the command around its information panel, for a file
// chosen and a placement point set; as the AAMA import's. Each 0, or 1 when
// the import ended (told, the files closed). tell: show the count at the end.
int16_t TiipImportRead(ImportRun& run, const char* path);
int16_t TiipImportMake(ImportRun& run, bool tell);

// The reading phase of the BLOCKS section: 0 at ENDSEC, 1 when malformed.
int16_t TiipBlocksRead(ImportRun& run);
// The header texts and inserts of the ENTITIES section.
void TiipEntitiesRead(ImportRun& run);
// The information panel: the button chosen (1 import, 2 cancel); the
// version text becomes the version number.
int16_t TiipImportInfoShow();

// The four integers of an attribute text: each comma-separated field read
// as a number and cut to a whole number; missing or empty fields 0, fields
// after the fourth ignored.
void TiipAttributesRead(const char* text, int16_t out[4]);

// The output file the converter settings name: the output name (to its
// first blank) in the output folder (to its first blank) with ".dxf", as a
// native path; empty when the settings name none.
struct DxfImportParams;
std::string TiipConverterOutputPath(const DxfImportParams& p);

}  // namespace exchange
