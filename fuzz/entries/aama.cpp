// An AAMA file (DXF in the AAMA layout), imported as exchange item 21 does
// once the file is chosen: read into the block table, then made into
// elements.
#include <string>

#include "exchange/aama/aama_import.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_exchange.h"
#include "fuzz/fuzz_support.h"

namespace {

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.dxf");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer();
  fuzz::ExchangeRoundStart();
  if (exchange::AamaImportRead(path.c_str()) == 0) exchange::AamaImportMake();
  fuzz::ExchangeRoundEnd();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("aama", fuzz::ExchangeStart, One);
