// Piece outline assembly: the outline of a pattern piece as the ordered,
// signed element numbers of the chain that encloses the largest box, built
// from loose lines, arcs and curves of one grading size; and the outer
// contour of an element set traced by the contour tracer.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "geometry/element_queries.h"
#include "store/values/value_heap.h"

namespace geometry {

// What an item's element is to the pieces of the work file.
enum PieceFlag : int32_t {
  kPieceNone = 0,
  kPieceSeamLine = 1,  // seam-allowance line, seam line or generated element of a piece
  kPieceEdge = 2,      // edge element of a piece
};

struct ContourLink {
  int16_t end = 0;        // end of the linked item at the joint: 0 first point, 1 last
  float distance = 0.0f;  // between the two meeting ends
  float turn = 0.0f;      // turning angle, radians 0..2 pi
  int32_t item = 0;       // index of the linked item
};

struct ContourItem {
  int16_t element = 0;
  int16_t kind = 0;
  int16_t ownerCode = 0;
  int16_t owner = 0;
  int32_t pieceFlag = kPieceNone;
  std::vector<PointF> points;
  int32_t used = 0;
  BoundBox box = geometry::kEmptyBox;
  float chord = 0.0f;
  float cornerDistance = 0.0f;
  std::vector<ContourLink> links[2];  // at the first and at the last point
};

struct ContourEntry {
  int16_t end = 0;  // the end by which the item is entered
  int32_t item = 0;
};

// Chain statuses.
enum ContourChainStatus : int16_t {
  kChainDropped = -1,
  kChainClosed = 0,
  kChainOpen = 1,
  kChainClosedLater = 2,  // closed on an item after its first
};

struct ContourChain {
  std::vector<ContourEntry> entries;
  int16_t status = kChainOpen;
  int32_t start = 0;
  BoundBox box = geometry::kEmptyBox;
};

// The items' links and the start list of the assembly.
struct ContourLinkSet {
  std::vector<ContourEntry> starts;
  BoundBox box = geometry::kEmptyBox;
};

// The join tolerance of the assembly: JoinTolerance x UnitScale, refreshed
// by PieceJoinToleranceRefresh before an assembly.
float PieceJoinTolerance();
void PieceJoinToleranceRefresh();
// Sets the join tolerance for assemblies that join by their own measure
// (the export's inner-line chains); answers the old value to give back.
float PieceJoinToleranceSet(float tolerance);

// The point at path length L along the polyline, measured from the end
// nearer R, the last segment extended by 500 units; out unchanged when L is
// never reached.
void PolylinePointAtLength(const PointF* points, int n, PointF r, float length, PointF& out);

// Links, turning angles, the start list (ordered by corner distance).
ContourLinkSet ContourLinksBuild(std::vector<ContourItem>& items);

// Follows the chain from the link; 0 closed, 1 dead end, 2 closed on a later item.
int16_t ContourFollow(int16_t mode, std::vector<ContourItem>& items, ContourLink link,
                      ContourChain& chain);

// The chain chosen among those followed from every start item: entries from
// the start entry for a closed chain, else from its first entry. Status 0
// closed, 1 open (an empty chain when there was nothing to follow).
ContourChain ContourAssemble(int16_t mode, std::vector<ContourItem>& items);

// Items of kind 2, 3 or 7 of the listed elements with the owner codes of
// piece outlines; -1 for bad arguments, else the item count.
int32_t ContourItemsCollect(int16_t size, int16_t workFile, const ElementNumberList* numbers,
                            std::vector<ContourItem>* items);

// Marks the items that belong to a piece record of the size. 0 when any was marked.
int16_t ContourItemsMarkPieces(int16_t size, int16_t workFile, std::vector<ContourItem>& items);

// The outline of the listed elements of one size in the work file of a view
// row: result gets the signed element numbers (+e walked first to last
// point). Modes 0 and 1 prefer seam-allowance lines at a joint, mode 2 edge
// elements. 0 closed, 1 open or failure (also when result cannot hold the
// outline), 2 closed on a later item. With drawFlag 1 the start and direction
// marks are left for OutlineMarksTake (geometry/outlines/contour.h).
int16_t PieceContourElements(int16_t first, int16_t drawFlag, int16_t size, int16_t viewRow,
                             int16_t mode, const ElementNumberList* numbers,
                             ElementNumberList* result);

void PieceOutlineReset();

}  // namespace geometry
