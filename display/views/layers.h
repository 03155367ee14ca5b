// Layers: ten layers A to J, each only a name (8 bytes, blank-padded) and a
// colour. Named areas go on a layer by the letter in their name; frames on a
// layer are drawn in its colour. The table is loaded from the kept file
// "$$layer.par" at start-up and then worked on through the working copy
// "$$ltemp.par" (both in the data folder, 120 bytes: the names, then the
// colours as little-endian 32-bit RGB values), so that the layer dialog can
// abandon changes. A colour of 0 never stands: it reads as palette colour 16.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace display {

inline constexpr int kLayerTableCount = 10;
inline constexpr int kLayerNameLength = 8;

struct LayerTable {
  char names[kLayerTableCount][kLayerNameLength] = {};
  platform::ui::ColorRef colours[kLayerTableCount] = {};
};
LayerTable& Layers();

// 1 load the working copy (the kept file when it is missing, then written as
// the working copy; the defaults when both are): 0 read, 1 both missing.
// 2 write the working copy, 4 the kept file: 0, or 1 when the file cannot be
// written. 3 read the kept file (defaults when missing): 0 read, 1 missing.
// 5 read only the colours of the working copy: 0. Other modes: 0.
// After every mode a colour 0 becomes palette colour 16.
int16_t LayerFileIo(int16_t mode);

// show 0 only loads the working copy (mode 1) and returns its status;
// otherwise the layer dialog runs: 0 accepted, 1 abandoned.
int16_t LayerDialog(int16_t show);

// The layer number (1..10) of a letter 'A'..'J', else 0.
int LayerOfLetter(char letter);

void LayersReset();

}  // namespace display
