// The piece table of the generic DXF export: one piece per piece frame (a
// named area), one size record per graded size with the elements of that
// size inside the frame sorted into contours, texts, grade points, inner
// lines, special lines and notch marks, the contours and inner lines turned
// into point lists, and the piece named, given a category and a quantity.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/export/contour_points.h"

namespace exchange {

inline constexpr int kPieceTextBytes = 64;
inline constexpr int kPieceCommentBytes = 256;

// Codes of the special lines (a negative code: taken).
enum SpecialLineCode : int16_t {
  kSpecialGrain = 4,
  kSpecialDrill = 9,
  kSpecialCross = 10,
  kSpecialMarker = 11,
  kSpecialPartner = 12,
};

// Chains of inner lines: list ranges [first, end).
struct DxfInnerLineChains {
  std::vector<int32_t> closed, first, end;
  size_t Count() const { return first.size(); }
  void Add(int32_t from, int32_t to, int32_t isClosed) {
    first.push_back(from);
    end.push_back(to);
    closed.push_back(isClosed);
  }
};

struct DxfExportSizeRecord {
  char blockName[kPieceTextBytes] = {};
  char comment[kPieceCommentBytes] = {};
  int16_t size = 0;
  int32_t outerMismatch = 0;
  int32_t innerMismatch = 0;
  int32_t otherMismatch = 0;
  int32_t outerNotchMismatch = 0;
  int32_t innerNotchMismatch = 0;
  int32_t grainLineCount = 0;
  int32_t unpairedLineCount = 0;
  // The outer and inner contours with their point lists, statuses, notch
  // records and the free notch marks.
  SizeContours contours;
  std::vector<int16_t> texts;
  std::vector<int16_t> gradePoints;
  std::vector<geometry::PointF> gradePointCoordinates;
  // Inner lines with one point list each.
  ContourPoints innerLines;
  std::vector<int16_t> specialLines, specialCodes;
  DxfInnerLineChains chains;
};

struct DxfExportPiece {
  char name[kPieceTextBytes] = {};
  char category[kPieceTextBytes] = {};
  char comment[kPieceCommentBytes] = {};
  int32_t quantity = 1;
  int16_t duplicate = 0;
  int16_t outlineOnlyHandling = 0;
  int16_t notchSides = 0;
  int16_t innerLinesOut = 0;
  int16_t notchShape = 0;
  int16_t innerLineMismatchCount = 0;
  int16_t state = 0;
  std::vector<DxfExportSizeRecord> sizes;
};

// The text checks of the export: piece names, categories, size names,
// comments and annotation lines that hold double-byte characters.
enum ExportTextCheck : int {
  kCheckPieceNames = 0,
  kCheckCategories,
  kCheckSizeNames,
  kCheckComments,
  kCheckAnnotations,
  kTextCheckCount,
};

struct ExportRun;

// Frees the run's piece table.
void ExportPieceTableFree(ExportRun& run);

// Builds the run's piece table from the piece frames of the exchange state
// for its sizes, reading the elements of work file 1. 0, or -1 for a
// flavour other than TIIP and AAMA or no frames.
int16_t DxfExportPiecesBuild(ExportRun& run, int16_t flavour);

// Appends the record of one size to the piece and fills it from the
// elements (those a contour takes are set to 0); annotation texts with
// double-byte characters are noted in the run's text checks. False when the
// record could not be added (nothing changes).
bool DxfSizeRecordBuild(ExportRun& run, int16_t flavour, const PointListSettings& settings,
                        DxfExportPiece& piece, bool outlineOnly, int16_t size,
                        std::vector<int16_t>& elements);

// Groups the inner lines of the size into chains (reordering the list) as
// the options o say.
void DxfInnerLineChainsBuild(const DxfExportOptions& o, int16_t size,
                             std::vector<int16_t>& innerLines, DxfInnerLineChains& chains);

// Naming of a piece from its frame name as the options o say: the layer
// names A..J, the piece counter for numbered names (grows when used).
void ExportPieceName(const DxfExportOptions& o, DxfExportPiece& piece, const char* frameName,
                     const char layerNames[10][9], int* counter);
// Sets the duplicate flag when an earlier piece has the same name.
void ExportPieceDuplicateMark(std::vector<DxfExportPiece>& table, size_t index);

}  // namespace exchange
