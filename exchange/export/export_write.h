// The writing of a generic DXF export from its piece table: the BLOCKS
// section (one block per written piece size with the piece texts, the outer
// and inner contour as polylines whose vertices carry the notches, grain
// lines, drill points, cross and marker lines and inner-line chains), the
// ENTITIES section (the header texts and one INSERT per block), and the line
// and polyline writers both sections share. TIIP keeps every entity on
// layer 1 with its meaning in a 999 comment; AAMA puts each kind on its own
// layer and follows the base size's entities with their grade points.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/export/piece_table.h"
#include "geometry/records.h"

namespace exchange {

struct ExportRun;

// The point table the polylines are assembled in.
inline constexpr int kExportVertexMax = 5000;

// Point kinds of a vertex.
enum ExportVertexKind : int16_t { kVertexTurn = 1, kVertexCurve = 2 };

struct ExportVertex {
  int16_t kind = kVertexTurn;
  int16_t notch = 0;
  geometry::PointF point;
  float angle = 0.0f;
  float depth = 0.0f;
  float width = 0.0f;
  int16_t lineType = 0;
  char label[4] = {};
};

// The AAMA grade numbering state of the next grade point.
enum AamaNumbering : int16_t { kNumberNone = 0, kNumberTurns = 1, kNumberNext = 2 };

// One LINE of the kind (TIIP attribute kind, AAMA layer) relative to the
// origin. 0 when the run's written-point list could not grow (nothing
// written).
int16_t ExportLineWrite(ExportRun& run, int16_t flavour, int16_t kind, geometry::PointF origin,
                        geometry::PointF a, geometry::PointF b, int16_t lineType,
                        const char* label);
// One POLYLINE of the first n records of the run's point table. 0 when the
// written-point list could not grow or n is beyond the table.
int16_t ExportPolylineWrite(ExportRun& run, int16_t flavour, int16_t kind, geometry::PointF origin,
                            int n);
// Moves the point off every point the run wrote before it in the block
// (AAMA, target maker 2).
void ExportPointNudge(const ExportRun& run, geometry::PointF& p);

// An AAMA grade point: POINT on the layer of the point kind (a notch POINT
// on layer 4 first) with its "# n" rule text as the run's numbering state
// asks.
void AamaGradePointWrite(ExportRun& run, int16_t pointKind, geometry::PointF p, int16_t notch,
                         float angle, float depth, float width);
// The rule numbers start at 1 again.
void ExportRuleNumbersReset(ExportRun& run);

// True when the size record is written in the flavour: its size chosen in
// the run and 1..100, its outer contour traced and, in AAMA with mismatched
// sizes left out, no contour mismatch.
bool ExportSizeWritten(const ExportRun& run, int16_t flavour, const DxfExportSizeRecord& r);

// The block's text angle and height for the text base point b and the
// direction point d.
void ExportTextDirection(geometry::PointF b, geometry::PointF d, float* angle, float* height);

// The outer (side 1) or inner (side 0) contour of the record as point-table
// records: its number of vertices (beyond kExportVertexMax: nothing filled).
int ExportContourVertices(const DxfExportPiece& piece, const DxfExportSizeRecord& r, int16_t side,
                          bool notches, std::vector<ExportVertex>& out);
// The most vertices a polyline or chain of the record needs with the
// options o.
int ExportRecordVertexMax(const DxfExportOptions& o, const DxfExportPiece& piece,
                          const DxfExportSizeRecord& r);

// The sections of the run's piece table.
void ExportBlocksWrite(ExportRun& run, int16_t flavour);
void ExportBlockHeaderWrite(ExportRun& run, int16_t flavour, int piece, int record);
void ExportPieceMarksWrite(ExportRun& run, int16_t flavour, int piece, int record);
void ExportInnerLinesWrite(ExportRun& run, int16_t flavour, int piece, int record);
void ExportEntitiesWrite(ExportRun& run, int16_t flavour);

}  // namespace exchange
