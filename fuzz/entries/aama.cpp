// An AAMA file (DXF in the AAMA layout), imported as exchange item 21 does
// once the file is chosen: read into the block table, then made into
// elements.
#include "exchange/aama/aama_import.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_exchange.h"

namespace {

int One(const uint8_t* data, size_t size) {
  fuzz::LayoutImportRound(data, size, exchange::AamaImportRead,
                          [](exchange::ImportRun& run) { exchange::AamaImportMake(run); });
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("aama", fuzz::ExchangeStart, One);
