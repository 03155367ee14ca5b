// The plotting-subsystem operations the drawing page calls, held here until
// plotting and printing are built: regions, outline pieces, hatching, printing on
// the printer and the metafile export of an area. None of them makes
// anything yet; each answers as the real one does when it cannot.
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace plot {

// A merged region (kind 41) from the picked elements; empty when none can
// be made. Empty until built.
store::ValueHandle OutlineRegionCombine(store::ValueHandle elements);
// Builds and stores the outlines of the picked pieces. Stores nothing yet.
void OutlinePieceBuild(store::ValueHandle elements);

// The hatch folder and editor; the hatched outlines (kind 42) of the picked
// outlines, empty when nothing was hatched; the hatch editor per item.
void HatchFolderChoose();
store::ValueHandle HatchApplyCommand(store::ValueHandle outlines);
void HatchTableMakeCommand(store::ValueHandle list);

// Printing on the printer: 1 when the command is to end. Nothing is printed
// yet, so each answers 1.
int16_t PrintBoxArea(store::ValueHandle corners);
int16_t PrintViewArea();
int16_t PrintPickedArea();

// The drawing inside the box as an enhanced metafile (mode 1 clipboard,
// mode 2 the file folder\name): 1 when nothing was written, as now always.
int16_t DrawingEmfExport(int16_t mode, const char* folder, const char* name,
                         store::ValueHandle corners, float scale);

}  // namespace plot
