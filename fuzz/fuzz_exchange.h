// What the import entries share: the exchange state started afresh for each
// file, the grain lines and drill marks an import asks for made as single
// elements (the editing tools the program hands the import make their own
// elements; the import only places what they make), and the work file
// emptied after each file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace exchange {
struct ImportRun;
}  // namespace exchange

namespace fuzz {

void ExchangeStart();
void ExchangeRoundStart();
void ExchangeRoundEnd();

// One file of a layout import (AAMA, TIIP): written as "hostile.dxf", read
// into the block table, and made into elements when the read took it.
void LayoutImportRound(const uint8_t* data, size_t size,
                       int16_t (*read)(exchange::ImportRun& run, const char* path),
                       void (*make)(exchange::ImportRun& run));

}  // namespace fuzz
