// The seam-allowance items of the grading check sheet ("nuisro") run over
// the sizes in use: each finds the piece that holds its first named
// element, replaces the piece's seam allowance by one with the item's
// widths at named points of the outline and its corners at named points,
// built in the element's home size and mapped to every other size in use.
#pragma once

#include <cstdint>

#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "seams/seam_create.h"
#include "seams/records/seam_record.h"

namespace editing {

// Lays the item's widths (into `widths`) onto the seam chain of the
// creation tables `t` (filled by seams::SeamEdgeChainSet): every edge from
// the last width point up to the next gets that entry's width (a negative
// width tapers the first edge of its run from the previous width), its
// offset line computed and drawn with its width label. The named points
// are found through the run's name map in `size`; `row` (0-based) names the item in the errors. 1 when
// no edge received a width, else 0.
int16_t CheckSheetSeamWidthsSet(const grading::CheckSheetNameMap& map, int16_t size, int16_t row,
                                const grading::SeamItem& item, seams::SeamCreationTables& t,
                                seams::SeamWidths& widths);

// Cuts the chain's offset lines to their crossings (or the ends of their
// extensions where neighbours do not meet) and lays the item's corners on
// record `r` at the chain points nearest the points named in `size`: corner
// code = type + 1 (types 4 to 6: codes 10 to 12), code 3 at 90 degrees,
// code 4 at the item's angle kept within 10 to 170. A corner that cannot
// be built ends the laying. Always 0.
int16_t CheckSheetSeamCornersSet(const grading::CheckSheetNameMap& map, int16_t size, int16_t row,
                                 const grading::SeamItem& item, seams::SeamCreationTables& t,
                                 seams::SeamAllowanceRecord& r);

// The corner code of a corner type of the item.
int16_t CheckSeamCornerCode(int16_t type);

// Runs every seam-allowance item whose compute flag is set and that has
// widths. 0 done (or nothing to do); 1 stopped by a failure (its error
// shown; later items are not run). Registered as the check sheet's seam
// run.
int16_t CheckSheetSeamRun();

}  // namespace editing
