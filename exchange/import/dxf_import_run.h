// The generic DXF import (exchange item 61): a DXF file of any origin read,
// its choices made in the import dialog, its blocks assembled into pieces
// and its entities made into elements of work file 1 at a placement point.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace exchange {

struct DxfInTables;

// 0 when the import ran to its end, 1 when cancelled or the file was not
// readable (nothing stored).
int16_t DxfImportRun();

// The fixed notch length of the DXF export's working options as last
// applied (0 until an export applied them): what a TIIP notch asked for
// with default values gets.
double& DxfExportNotchLength();

// The placed drawing of a plain file: min x, min y, max x, max y.
struct DxfInBox {
  bool set = false;
  double v[4] = {0, 0, 0, 0};
  void Add(double x, double y);
};

// Prepares the tables for making elements: INSERTs of a plain file expanded
// into the ENTITIES list (nesting stops at 16 levels, cycles are cut) and
// the drawing box, or the pieces of a TIIP or AAMA file resolved. 0.
int16_t DxfInPiecesResolve(DxfInTables& t, DxfInBox* drawing);

struct DxfInOptions;
// The exchange scale of the run: the file's unit, the system unit factor
// and the scale option.
double DxfInScale(const DxfInTables& t, const DxfInOptions& o);
// Whether every resolved coordinate, moved to its anchor and scaled, stays
// within what the store's floats hold.
bool DxfInScaledFits(const DxfInTables& t, const DxfInBox& drawing, double scale);

// Makes the elements of the resolved tables with the placement point p. 0.
int16_t DxfInElementsMake(DxfInTables& t, geometry::PointF p, const DxfInBox& drawing);

}  // namespace exchange
