// Fringel, the decorative-line and hatching library beside the main program:
// its nine exports and the one parameter block that every export takes.
//
// The caller value-initialises a FringelParamBlock (FringelParamBlock b{}),
// sets the fields the export reads, calls, reads the results back and frees
// the block. The block lives only in memory; pointers and handles keep their
// native width, and the offsets below are fixed (docs/architecture.md lists
// them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/ui/types.h"

// The field order is the interface: append nothing in the middle.
struct FringelParamBlock {
  int32_t size;                     // sizeof(FringelParamBlock); nothing checks it
  void* instance;                   // module of the caller; not used by the library
  platform::ui::Hwnd ownerWindow;   // owner of the library's dialogs
  char folder[260];                 // folder of the tables, with its trailing "/"
  int32_t backRgb[3];               // preview background, 0..255 each
  int32_t lineRgb[3];               // hatch and decorative line colour
  int32_t lineId;                   // decorative line: register + 1000 x start position
  char* nameBuffer;                 // at least 260 bytes: a register file name in or out
  platform::ui::Hdc dc;             // the device context drawn on
  int32_t pointCount;               // device points
  const int32_t* points;            // x, y pairs in device pixels
  int32_t sizeAlong;                // decorative line size along, device pixels
  int32_t sizeAcross;               // decorative line size across, device pixels
  const int32_t* clipRect;          // left, top, right, bottom, or null
  int32_t hatchIndex;               // selection result; 1 = edit this block's pattern
  int32_t xType, xWidth, xSpacing;  // X family: line type, pen width, whole spacing
  int32_t yType, yWidth, ySpacing;  // Y family
  int32_t padding;                  // zero
  double xSpacingReal, xAngle, xFactor;
  double ySpacingReal, yAngle, yFactor;
  int32_t fillFlag;         // 1: fill the hatched area first
  int32_t fillRgb[3];       // fill colour
  const int32_t* pickRect;  // pick rectangle (corners in any order), or null
  int32_t hitFlag;          // pick result
};

static_assert(std::is_standard_layout_v<FringelParamBlock>);
static_assert(
    sizeof(void*) != 8 ||
        (offsetof(FringelParamBlock, instance) == 8 &&
         offsetof(FringelParamBlock, ownerWindow) == 16 &&
         offsetof(FringelParamBlock, folder) == 20 && offsetof(FringelParamBlock, backRgb) == 280 &&
         offsetof(FringelParamBlock, lineRgb) == 292 &&
         offsetof(FringelParamBlock, lineId) == 304 &&
         offsetof(FringelParamBlock, nameBuffer) == 312 && offsetof(FringelParamBlock, dc) == 320 &&
         offsetof(FringelParamBlock, pointCount) == 324 &&
         offsetof(FringelParamBlock, points) == 328 &&
         offsetof(FringelParamBlock, sizeAlong) == 336 &&
         offsetof(FringelParamBlock, sizeAcross) == 340 &&
         offsetof(FringelParamBlock, clipRect) == 344 &&
         offsetof(FringelParamBlock, hatchIndex) == 352 &&
         offsetof(FringelParamBlock, xType) == 356 && offsetof(FringelParamBlock, yType) == 368 &&
         offsetof(FringelParamBlock, padding) == 380 &&
         offsetof(FringelParamBlock, xSpacingReal) == 384 &&
         offsetof(FringelParamBlock, ySpacingReal) == 408 &&
         offsetof(FringelParamBlock, fillFlag) == 432 &&
         offsetof(FringelParamBlock, fillRgb) == 436 &&
         offsetof(FringelParamBlock, pickRect) == 448 &&
         offsetof(FringelParamBlock, hitFlag) == 456 && sizeof(FringelParamBlock) == 464),
    "the block's layout is the interface with the main program");

namespace fringel {
inline constexpr int kFolderBytes = 260;
inline constexpr int kNameBytes = 260;
// A fresh block: zero-filled, its size set.
inline FringelParamBlock BlockMake() {
  FringelParamBlock b{};
  b.size = static_cast<int32_t>(sizeof(FringelParamBlock));
  return b;
}
}  // namespace fringel

// Each export takes the block and returns its result.
extern "C" {
// Hatches the polygon of the block's points: 1 drawn, 0 for fewer than 3
// points or an empty hatch box.
int32_t HatchingDraw(FringelParamBlock* block);
// Sets the hit flag for the pick rectangle: 1 tested, 0 for no rectangle,
// fewer than 3 points or an empty hatch box.
int32_t HatchingPick(FringelParamBlock* block);
// The hatch selection dialog: non-zero when the user chose a pattern.
int32_t HatchingSelect(FringelParamBlock* block);
// The hatch-table editor: non-zero when the user confirmed with OK.
int32_t HatchingTableMake(FringelParamBlock* block);
// Draws the decorative line of the block's line id along its points.
int32_t FringelDraw(FringelParamBlock* block);
// Whether the register file of the block's line id exists.
int32_t FringelIsEnable(FringelParamBlock* block);
// The decorative-line pattern editor.
int32_t FringelPaternMake(FringelParamBlock* block);
// The decorative-line register dialog.
int32_t FringelRegister(FringelParamBlock* block);
// The decorative-line selection dialog.
int32_t FringelSelect(FringelParamBlock* block);
}
