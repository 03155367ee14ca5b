// A TIIP file (DXF in the TIIP layout), imported as exchange item 11 does
// once the file is chosen: read into the block table, then made into
// elements.
#include "exchange/tiip/tiip_import.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_exchange.h"

namespace {

int One(const uint8_t* data, size_t size) {
  fuzz::LayoutImportRound(data, size, exchange::TiipImportRead,
                          [](exchange::ImportRun& run) { exchange::TiipImportMake(run, false); });
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("tiip", fuzz::ExchangeStart, One);
