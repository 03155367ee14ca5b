// A TIIP file (DXF in the TIIP layout), imported as exchange item 11 does
// once the file is chosen: read into the block table, then made into
// elements.
#include <string>

#include "exchange/tiip/tiip_import.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_exchange.h"
#include "fuzz/fuzz_support.h"

namespace {

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.dxf");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer();
  fuzz::ExchangeRoundStart();
  if (exchange::TiipImportRead(path.c_str()) == 0) exchange::TiipImportMake(false);
  fuzz::ExchangeRoundEnd();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("tiip", fuzz::ExchangeStart, One);
