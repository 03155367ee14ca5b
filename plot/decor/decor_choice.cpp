// The choice of a decorative line for picked elements (the decorative-line selection of the
// library, with its folder loop) and the check of a typed decorative line style.
#include "plot/decor/decor_choice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw/dev_draw.h"
#include "fringel/fringel.h"
#include "plot/decor/fringel_calls.h"
#include "plot/plot_message.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace plot {

int16_t DecorKindClamp(int16_t position) {
  return (position >= 1 && position <= 3) ? position : int16_t{1};
}

int16_t DecorLineFolderChoose(int16_t* width) {
  int16_t& start = store::DrawDecorSubStyle();
  start = DecorKindClamp(start);
  if (width != nullptr) *width = 0;
  char name[fringel::kNameBytes] = {};
  FringelParamBlock block = fringel::BlockMake();
  block.ownerWindow = store::ScreenWindow();
  for (int k = 0; k < 3; ++k) {
    block.backRgb[k] = 255;
    block.lineRgb[k] = 0;
  }
  block.lineId = start * 1000 + 101;
  block.nameBuffer = name;
  block.sizeAlong = 0;
  int16_t result = 1;
  if (FringelFolderLoop(kFolderDecor, block, FringelSelect) != 0 && block.lineId > 99) {
    start = DecorKindClamp(static_cast<int16_t>(block.lineId / 1000));
    result = static_cast<int16_t>(block.lineId % 1000);
  }
  if (width != nullptr && block.sizeAlong >= 0 && block.sizeAlong <= 255)
    *width = static_cast<int16_t>(block.sizeAlong);
  return result;
}

namespace {

// The decorative-line id a value gives: a number as it stands, a picked
// element (the first of a list) its line style; -1 for anything else.
float DecorIdOf(store::ValueHandle v) {
  if (v.kind == store::kValueNumber) return store::ValueNumberGet(v);
  const store::ValueHandle first = store::ValueListItems(v, 1, 1);
  if (first.kind != store::kValueElementRef) return -1;
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(first, file, element) != 0 || element == 0) return -1;
  store::ElementScratchBuffers s;
  int16_t kind = 0;
  if (store::ElementGet(file, element, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) return -1;
  return s.attrs[store::kAttrLineKind];
}

}  // namespace

int16_t DecorLineCheck(store::ValueHandle v) {
  const float f = DecorIdOf(v);
  if (!std::isfinite(f) || f < 101 || f >= 256) return 0;
  const auto number = static_cast<int16_t>(f);
  if (display::FringelCallGuard() != 0) return 0;  // as if cancelled
  const std::string folder = display::FringeFolderGet();
  char name[fringel::kNameBytes] = {};
  FringelParamBlock block = fringel::BlockMake();
  std::memcpy(block.folder, folder.data(),
              std::min<size_t>(folder.size(), fringel::kFolderBytes - 1));
  block.lineId = number;
  block.nameBuffer = name;
  if (FringelGuardedCall(FringelIsEnable, block) == 0) {
    PlotMessageShow("fringe1", number);
    return 0;
  }
  return number;
}

}  // namespace plot
