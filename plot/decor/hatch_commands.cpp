// The hatching commands of the drawing page.
#include "plot/decor/hatch_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "plot/decor/fringel_calls.h"
#include "plot/decor/outline_combine.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace plot {

namespace {

// The fill offered by the next hatch selection: none, white.
struct FillChoice {
  // These starting values match the header's promise: flag 0 offers no fill, and white stands
  // ready as the colour if the user turns it on.
  int32_t flag = 0;
  int32_t rgb[3] = {255, 255, 255};
};
// One record for the whole run, handed out by reference so that HatchApplyCommand can read the
// last choice and overwrite it in place.
FillChoice& LastFill() {
  static FillChoice f;
  return f;
}

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t Narrow(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}  // namespace

HatchParams HatchParamsOfBlock(const FringelParamBlock& block) {
  HatchParams p;
  // Three times -1 is the stored form of "no fill"; OutlineHatchDraw turns the fill off as soon as
  // one component is negative.
  for (int k = 0; k < 3; ++k)
    p.fill[k] = block.fillFlag == 0 ? int16_t{-1} : Narrow(block.fillRgb[k]);
  p.xType = Narrow(block.xType);
  p.xWidth = Narrow(block.xWidth);
  p.yType = Narrow(block.yType);
  p.yWidth = Narrow(block.yWidth);
  p.zero = 0;
  p.xSpacing = static_cast<float>(block.xSpacingReal);
  p.ySpacing = static_cast<float>(block.ySpacingReal);
  p.xAngle = static_cast<float>(block.xAngle);
  p.yAngle = static_cast<float>(block.yAngle);
  return p;
}

void HatchFolderChoose() {
  FringelParamBlock block = fringel::BlockMake();
  block.ownerWindow = store::ScreenWindow();
  block.hatchIndex = 0;
  FringelFolderLoop(kFolderHatch, block, HatchingTableMake);
}

store::ValueHandle HatchApplyCommand(store::ValueHandle elements) {
  // Chained before the dialog opens, so picks that make no outline never bring up the hatch
  // selection.
  const store::ValueHandle chain = OutlineFromPicks(elements, kChainClosed);
  if (store::ValueIsEmpty(chain)) return chain;
  FillChoice& last = LastFill();
  FringelParamBlock block = fringel::BlockMake();
  block.ownerWindow = store::ScreenWindow();
  for (int k = 0; k < 3; ++k) {
    block.backRgb[k] = 255;
    block.lineRgb[k] = 0;
    block.fillRgb[k] = last.rgb[k];
  }
  // -1 marks "nothing chosen" and is tested after the loop; a call refused by the guard leaves it
  // in place and so counts as cancelled.
  block.hatchIndex = -1;
  block.fillFlag = last.flag;
  FringelFolderLoop(kFolderHatch, block, HatchingSelect);
  // Taken over before the cancel test, so that a fill set in a cancelled selection is still
  // offered next time.
  last.flag = block.fillFlag;
  for (int k = 0; k < 3; ++k) last.rgb[k] = block.fillRgb[k];
  if (block.hatchIndex < 0) return store::ValueEmpty();
  int16_t extra[kHatchParamsShorts];
  HatchParamsToShorts(HatchParamsOfBlock(block), extra);
  return OutlineBuild(chain, store::kValueOutlineHatched, kHatchParamsShorts, extra);
}

void HatchTableMakeCommand(store::ValueHandle elements) {
  for (const store::ValueHandle item : store::ValueListHandles(elements)) {
    int16_t file = 0, number = 0;
    if (item.kind != store::kValueElementRef || store::ValueElementRef(item, file, number) != 0 ||
        file != 1 || number < 1)
      continue;
    // Own buffers: the rewrite below reads the stored element again.
    store::ElementScratchBuffers s;
    int16_t kind = 0;
    if (store::ElementGet(1, number, &kind, s.attrs, s.extent, s.rec, s.aux) != 0 ||
        kind != store::kKindOutlineHatched)
      continue;
    // With 4 segments the counts fill aux[2] to aux[5], the byte length of the extra data is
    // aux[6] and the hatch shorts are aux[7] to aux[22]. The range tests come before the length is
    // read, because its index depends on the segment count.
    const int segments = s.aux[1];
    if (segments <= 1 || segments + 3 + kHatchParamsShorts > store::kElementAuxShorts ||
        s.aux[2 + segments] < kHatchParamsBytes)
      continue;
    // Points into s.aux, so writing the edited hatch here changes the very record that
    // ElementUpdate stores.
    int16_t* shorts = s.aux + segments + 3;
    HatchParams p = HatchParamsFromShorts(shorts);
    FringelParamBlock block = fringel::BlockMake();
    block.ownerWindow = store::ScreenWindow();
    const std::string folder = HatchFolderGet();
    std::memcpy(block.folder, folder.data(),
                std::min<size_t>(folder.size(), fringel::kFolderBytes - 1));
    block.hatchIndex = 1;
    block.xType = p.xType;
    block.xWidth = p.xWidth;
    // The stored spacing travels in xSpacingReal, the only X spacing HatchParamsOfBlock reads
    // back; the whole-number field just gets a fixed value.
    block.xSpacing = 10;
    block.xSpacingReal = p.xSpacing;
    block.xAngle = p.xAngle;
    block.xFactor = 1.0;
    block.yType = p.yType;
    block.yWidth = p.yWidth;
    block.ySpacing = 10;
    block.ySpacingReal = p.ySpacing;
    block.yAngle = p.yAngle;
    block.yFactor = 1.0;
    if (FringelGuardedCall(HatchingTableMake, block) != 0) {
      const HatchParams edited = HatchParamsOfBlock(block);
      // Copied field by field because the stored fill was never put into the block: taking the
      // whole of edited would replace the outline's fill with whatever the block holds.
      p.xType = edited.xType;
      p.xWidth = edited.xWidth;
      p.yType = edited.yType;
      p.yWidth = edited.yWidth;
      p.xSpacing = edited.xSpacing;
      p.ySpacing = edited.ySpacing;
      p.xAngle = edited.xAngle;
      p.yAngle = edited.yAngle;
      HatchParamsToShorts(p, shorts);
    }
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, s.rec, s.aux);
  }
}

}  // namespace plot
