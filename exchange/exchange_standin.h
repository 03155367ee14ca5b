// The exchange operations not built yet, under their real names: each tells
// the user plainly that it is not available yet and ends as when
// cancelled (1). The exchange command reaches them for its other items.
#pragma once

#include <cstdint>

namespace exchange {

// Export settings of a format (1 TIIP, 2 AAMA).
int16_t ExportSettingsLoad(int16_t mode, int16_t format);
// The generic DXF import, its settings, the generic export and the export
// settings form of the exchange-dialog library.
int16_t DxfImportRun();
int16_t DxfInSettingsRun(int16_t mode);
int16_t DxfExportRun();
int16_t DxfExportSettingsRun(int16_t tab);

}  // namespace exchange
