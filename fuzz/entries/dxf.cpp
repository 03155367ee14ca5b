// A DXF file of any origin, imported as exchange item 61 does: analysed
// into the import's tables, then, with every layer and block taken in
// centimetres (what the import dialog hands back when the user takes all),
// its pieces resolved and its entities made into elements when the drawing
// fits.
#include <string>

#include "exchange/exchange_state.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_exchange.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace exchange;

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::RunPath("hostile.dxf");
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer();
  fuzz::ExchangeRoundStart();
  DxfFileSizeList(kSizeListEmpty, nullptr);
  DxfInTables t;
  t.header.design = "hostile.dxf";
  if (DxfInFileAnalyse(path, t) == 0) {
    DxfInLeftOutText(t);
    t.unit = kDxfInCm;
    for (DxfInLayer& l : t.layers) l.size = 1;
    for (DxfInBlock& b : t.blocks) b.selected = 1;
    DxfInOptionsGet() = DxfInOptions{};
    DxfInBox drawing;
    DxfInPiecesResolve(t, &drawing);
    if (DxfInScaledFits(t, drawing, DxfInScale(t, DxfInOptionsGet())))
      DxfInElementsMake(t, {10, 20}, drawing);
  }
  fuzz::ExchangeRoundEnd();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("dxf", fuzz::ExchangeStart, One);
