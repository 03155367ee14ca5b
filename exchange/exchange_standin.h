// The exchange operations not built yet, under their real names: each tells
// the user plainly that it is not available yet and ends as when
// cancelled (1). The exchange command reaches them for its other items.
#pragma once

#include <cstdint>

namespace exchange {

// The generic DXF export.
int16_t DxfExportRun();

}  // namespace exchange
