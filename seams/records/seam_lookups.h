// Lookups in and around the seam-allowance records: the elements of an
// entry and its neighbour in a grading size, the seam line of a pattern
// edge, the sizes that hold copies of an element, the copy of an element in
// a size, the turning sense of a record's chain, and the corners of other
// records tied to a corner by a corner shape, with the one operation that
// re-points those partners.
//
// Copies of an element in other grading sizes carry the base element as
// their master; where several copies of one master lie in one size, the one
// whose mid point lies nearest the base element's wins, the first found on a
// tie. Every lookup is a walk over the elements of the work file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/primitives.h"
#include "seams/records/seam_record.h"
#include "store/values/value_heap.h"

namespace seams {

class SeamSizeRun;

// A table of the work file's elements by master, made in one walk by a run
// (a command's generation of a record in all its sizes, an update) and
// handed to the copy lookups it calls (SeamEntryNeighbours,
// SeamEntryElementsInSize, SeamGradedSizesList), which then read it instead
// of walking the work file for every entry; a lookup given none walks the
// work file. Elements given a master meanwhile are added with
// SeamCopyIndexNote; every candidate's entry is read again, so deleted and
// changed elements drop out. The table also keeps each element's size, so
// that a lookup in one size reads only the copies in that size (neither the
// generation nor the update changes the size of an element). The answers,
// ties included, are those of the walk. While it lives it listens to the
// store's announcements (one index at a time).
class SeamCopyIndex {
 public:
  SeamCopyIndex();
  ~SeamCopyIndex();
  SeamCopyIndex(const SeamCopyIndex&) = delete;
  SeamCopyIndex& operator=(const SeamCopyIndex&) = delete;

  // The table and the mid points kept with it, read by the lookups alone.
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An element's mid point, read without making a value: the lookups ask for
// the mid points of every candidate copy, many times over. In a run that
// may hold its seam lines (`held`), a held line's own; with a copy index,
// kept in it.
struct SeamMidPoint {
  bool has = false;
  geometry::PointF at;
};
SeamMidPoint SeamMidPointOf(int16_t element, const SeamSizeRun* held = nullptr,
                            SeamCopyIndex* copies = nullptr);
// The ends of element `element` (work file 1) as the graded copies' edge
// direction reads them (grading::GradingEdgeEnds of a reference to it).
// With a copy index a line's are kept like its mid point.
void SeamEdgeEndsOf(int16_t element, geometry::PointF ends[2], SeamCopyIndex* copies = nullptr);
// The distance of two mid points; 9999 (no match) when either is missing.
float SeamMidDistance(const SeamMidPoint& a, const SeamMidPoint& b);

// The elements around the corner at the start of an entry, in one size.
struct SeamNeighbours {
  int16_t previousEdge = 0;
  int16_t edge = 0;
  int16_t previousSeamLine = 0;
  int16_t seamLine = 0;
  store::ValueHandle previousEdgeValue;  // references to the four elements (empty for 0)
  store::ValueHandle edgeValue;
  store::ValueHandle previousSeamLineValue;
  store::ValueHandle seamLineValue;
  store::ValueHandle cornerLineValue;  // the entry's corner line (list C1) in the size, or empty
};

// Modes of SeamEntryNeighbours.
enum SeamNeighboursMode : int16_t {
  kNeighboursFind = 0,
  // Also deletes, when the size is the record's own, every element (in any
  // size) whose master is one of the entry's corner lines; no corner line
  // is given then.
  kNeighboursDropCornerLines = 1,
};

// Element `element` now has master `master` (nothing without an index).
void SeamCopyIndexNote(SeamCopyIndex* copies, int16_t element, int16_t master);
// Changes whenever a copy is noted or the store announces any change of an
// element of work file 1 while the index lives; 0 without an index.
uint64_t SeamCopyIndexStamp(const SeamCopyIndex* copies);
// Adds to `out` (kept ascending, without repeats) the elements that had
// `master` as master, in `size` only unless it is 0. false without an index.
bool SeamCopiesCollect(const SeamCopyIndex* copies, int16_t master, std::vector<int16_t>& out,
                       int16_t size = 0);

// For entry `entry` of the work record (the previous entry of entry 0 is
// the last): the previous and this entry's edge and seam line in `size`.
// 0 when all four were found, 1 when any is missing (the found ones are
// given all the same). `run`: the run of a size asking, whose held lines
// are measured where they are held and which keeps what it may keep (with a
// copy index only). `copies`: the run's copy index, or none.
int16_t SeamEntryNeighbours(int16_t size, int16_t entry, int16_t mode, SeamNeighbours& out,
                            SeamSizeRun* run = nullptr, SeamCopyIndex* copies = nullptr);

// The seam line of a pattern edge (or of any of its graded copies: the
// master is looked up): the first record in element order with an entry on
// that edge that has a seam line. `out` picks the seam line at its end on
// the side of `point` (the end of the edge nearer the point). 0 found, 1
// none. Loads the records it reads into the work record.
int16_t SeamLineOfEdge(store::ValueHandle edge, store::ValueHandle point, store::ValueHandle& out);

// Modes of SeamGradedSizesList.
enum SeamSizesMode : int16_t {
  kSizesAll = 0,           // every size that holds a copy
  kSizesOtherThanOwn = 1,  // every such size but the element's own
};
// The grading sizes that hold a copy of `element` (those whose master is
// the element's master, in element order, not sorted or made unique); an
// element without master gives its own size alone. At most `capacity`
// sizes are written. The count. `copies`: the run's copy index, or none.
int16_t SeamGradedSizesList(int16_t mode, int16_t element, int16_t* sizes, int16_t capacity,
                            const SeamCopyIndex* copies = nullptr);

// Makes the graded copies of the edges (n base-size edges, sizes the m
// sizes of the record, the first edge's own size among them) run the same
// way as their base edges, reversing the copies that run against them. 0;
// 1 for no edges. At most 100 edges and 100 sizes are worked on.
int16_t SeamEdgesMapToSizes(const int16_t* edges, int16_t n, const int16_t* sizes, int16_t m);

// The copy of `element` in `size`: the element itself when it lies there,
// else the first element of that size with the same master (an element
// whose master field is 0 is its own master). `out` 0 when none, and for an
// element that is not a live pattern element.
void SeamSizeOfElement(int16_t size, int16_t element, int16_t& out);

// The turning sense (+1 clockwise, -1 counter-clockwise) of a stored
// record's chain of edges, walked from the start of its first edge; 0 when
// it is no record or the chain gives no sense.
int16_t SeamRecordOrientation(int16_t record);

// A corner of another record that follows a corner by a corner shape.
struct SeamCornerPartner {
  int16_t entry = 0;
  int16_t record = 0;
  int16_t side = 0;   // the corner item's own side
  int16_t shape = 0;  // its corner shape
};
// Room the callers of SeamCornerPartnersFind give.
inline constexpr int16_t kSeamPartnersMax = 20;
// The corners of every record of work file 1 (work file 2 for a negative
// record) that follow corner `entry` of `record` by a shape, are not held,
// and name it as their partner. At most `capacity` are written. The count.
int16_t SeamCornerPartnersFind(int16_t entry, int16_t record, SeamCornerPartner* out,
                               int16_t capacity);

// For the shaped corner `entry` of the work record (stored as `record`):
// its partners (the corner it follows, or the corners that follow it in
// other records) get their shape flag released (value 0) or their partner
// record set to `value`, and are rewritten. The work record stays as it is.
// 0.
int16_t SeamEntryFlagSet(int16_t entry, int16_t record, int16_t value);

// The corners of other records that name corner `from` of record `record`
// as their partner (or, for a following corner, the corner it follows) are
// told that it now lies at entry `to`. Nothing for an item without shape.
void SeamCornerPartnerRepoint(int16_t record, const SeamCornerItem& item, int from, int to);

}  // namespace seams
