/*
 * Sets up and runs exchange imports, one input at a time. ExchangeStart installs the hooks and the
 * click the imports use; LayoutImportRound then writes each input to a file and brackets its
 * import between ExchangeRoundStart, which resets the reader, geometry and exchange state, and
 * ExchangeRoundEnd. The caller supplies the read and make steps, and make runs only when read
 * returns 0.
 */
#include "fuzz/fuzz_exchange.h"

#include <string>
#include <vector>

#include "exchange/block_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import_geometry.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "geometry/values/value_constructors.h"
#include "store/elements/element_ops.h"
#include "store/environment/drawing_attributes.h"

namespace fuzz {

void ExchangeStart() {
  StoreStart();
  exchange::ExchangeHooks hooks;
  hooks.grainLine = [](geometry::PointF a, geometry::PointF b) {
    float rec[store::kElementRecFloats] = {a.x, a.y, b.x, b.y};
    int16_t aux[store::kElementAuxShorts] = {};
    int16_t attrs[store::kAttrCount] = {store::DrawAttrsCurrent().size, 7, 1, 1, 0, 0};
    int16_t made = 0;
    store::ElementStore(1, store::kKindLine, attrs, rec, aux, &made);
    return std::vector<int16_t>{made};
  };
  hooks.drillMark = [](geometry::PointF, float) { return std::vector<int16_t>{}; };
  exchange::ExchangeHooksSet(hooks);
  // The imports ask where to place what they read through the operations'
  // input: the click lands at (10, 20).
  Input().point = [](const char*, int16_t) { return geometry::PointValueMake(10, 20); };
}

void ExchangeRoundStart() {
  exchange::DxfReaderReset();
  exchange::DxfImportGeometryReset();
  exchange::DxfExchangeReset(exchange::kResetAll);
}

void ExchangeRoundEnd() {
  // Checked at the end of each round, since Broken does not return: a file left open stops the run
  // on the input that caused it, not on a later one.
  if (exchange::DxfFileIsOpen()) Broken("exchange", "an import left its file open");
  WorkFileFresh();
}

void LayoutImportRound(const uint8_t* data, size_t size,
                       int16_t (*read)(exchange::ImportRun& run, const char* path),
                       void (*make)(exchange::ImportRun& run)) {
  const std::string path = RunPath("hostile.dxf");
  FileWrite(path, data, size);
  BoxesAnswer();
  ExchangeRoundStart();
  exchange::ImportRun run;
  // The same spot as the click set in ExchangeStart, given here directly to the run.
  run.placement[0] = 10;
  run.placement[1] = 20;
  if (read(run, path.c_str()) == 0) make(run);
  ExchangeRoundEnd();
}

}  // namespace fuzz
