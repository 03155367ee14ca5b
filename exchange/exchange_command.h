// The exchange commands of the file page (DXF, AAMA, TIIP, HPGL) and the
// small services they share: the open-file dialog with its remembered
// folder, the progress line and the removal of the reference polylines an
// import leaves. The placement point of an import is asked through the
// operations' input; what the imports need of the editing tools (grain
// lines, drill marks) and the dialogs of the exchange-dialog library come
// through hooks the shell registers at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace exchange {

struct DxfInTables;

struct ExchangeHooks {
  // A grain line from a to b; the elements it made.
  std::function<std::vector<int16_t>(geometry::PointF a, geometry::PointF b)> grainLine;
  // A drill mark of the diameter at the centre; the elements it made.
  std::function<std::vector<int16_t>(geometry::PointF centre, float diameter)> drillMark;
  // The named areas built around the pieces of the drawing (the exports,
  // when the drawing has none); 0 when built.
  std::function<int16_t()> areasBuild;
  // The import dialog of the exchange-dialog library over "$$dxfitf.par"
  // (written from the run's tables, given too): 0 confirmed, anything else
  // cancelled.
  std::function<int32_t(const DxfInTables& tables)> importDialog;
  // The import settings form at a tab (-1 none preset): 0 OK, 1 cancel.
  std::function<int32_t(int32_t tab)> importSettings;
  // The export settings form at a tab (1 TIIP, 2 AAMA, 0 none preset): 0 OK,
  // anything else cancelled.
  std::function<int32_t(int32_t tab)> exportSettings;
  // The export form over "$$dxfitf2.par": 0 confirmed, anything else
  // cancelled.
  std::function<int32_t()> exportDialog;
  // The grading-mismatch form over the 28-byte check record: 0 go on,
  // anything else cancelled.
  std::function<int32_t(int32_t* check)> exportGradeCheck;
};
void ExchangeHooksSet(ExchangeHooks hooks);
const ExchangeHooks& ExchangeHooksGet();

// One point asked with the prompt in input mode 1 (the placement of an
// import): false when the user gave none.
bool ExchangePointAsk(const std::string& prompt, geometry::PointF* point);

// Exchange command code (10 x group + entry). Always 1: the command ends.
int16_t ExchangeMenuRun(int16_t code, store::ValueHandle* values);

// The open-file dialog for an exchange file, starting in the folder the
// variant remembers: 0 with the native path in *path, 1 when cancelled.
int16_t DxfFileDialog(int16_t variant, std::string* path);

// "%s  %d / %d  %s" (label, n, total, text) centred on the screen; total -999
// shows "%s  %d  %s".
void DxfProgressShow(const char* label, int n, int total, const char* text);
std::string DxfProgressText(const char* label, int n, int total, const char* text);

// Deletes the elements of work file 1 in sizes 101 to 199 (the reference
// polylines of an import), then the extent and the views are made anew. 0.
int16_t ImportedElementsDelete();

}  // namespace exchange
