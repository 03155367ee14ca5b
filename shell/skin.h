// The screen skin is drawn by the display (display/skin.h); the shell loads it
// at start-up and draws the toolbar from it under its own names.
#pragma once

#include "display/skin.h"

namespace shell {

using display::kSkinBitmapMax;
using display::kSkinNameMax;
using display::kSkinStartupCount;
using display::SkinBitmapCount;
using display::SkinBitmapLoad;
using display::SkinBitmapPaint;
using display::SkinBitmapShow;
using display::SkinButtonDraw;
using display::SkinEditFrameDraw;
using display::SkinFrameDraw;
using display::SkinFree;
using display::SkinLoad;
using display::SkinPixelSample;
using display::SkinReset;
using display::SkinSeparatorDraw;
using display::SkinThreePartDraw;
using display::SkinTitleDraw;

}  // namespace shell
