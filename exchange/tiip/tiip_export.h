// The TIIP export: the chosen pieces in every exported size written as a
// DXF file in the TIIP layout: no HEADER or TABLES section, one BLOCK per
// piece and size with its piece texts, every entity on layer 1 with its
// meaning in a 999 comment of up to four comma-separated integers (role,
// kind, notch, a fourth value), then an ENTITIES section with the header
// texts and one INSERT per block. Its road, piece panel and element order
// are the AAMA export's.
#pragma once

#include <cstdint>
#include <string>

namespace exchange {

struct ExportRun;

// The exchange items 13 (all = 1, every named area) and 14 (all = 0, the
// areas clicked). 0.
int16_t TiipExportRun(int16_t all);

// The whole file into the open writer from the run's piece tables: blocks,
// entities with the inserts, EOF (tests run it on a prepared exchange
// state).
void TiipFileWrite(ExportRun& run);

// Roles of the first attribute field.
enum TiipRole : int16_t {
  kTiipOuter = 1,
  kTiipInner = 2,
  kTiipGrain = 3,
  kTiipMirror = 4,
  kTiipInternal = 5,
  kTiipDrill = 9,
  kTiipCircle = 10,
  kTiipMarked = 11,
};

// The text of an attribute group: each non-zero value in decimal, a zero
// as nothing, joined by commas, trailing commas removed ("1" for 1, 0, 0, 0;
// "1,,,5" for 1, 0, 0, 5).
std::string TiipAttributesText(int role, int kind, int notch, int value);

}  // namespace exchange
