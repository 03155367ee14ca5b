// The record of one run of the generation in one size: its line seam
// lines, and the neighbour lookups of its steps.
//
// The line seam lines are held in plain points between the steps that cut
// them (the trim, then the corners at both ends): each is written to its
// element once, when the run lets go of it, where every step wrote it
// before. What a step reads of a held line (its record and ends, the mid
// point the copy lookups measure) is what it would read from the element
// written with it, float for float.
//
// A run holds lines only where nothing is drawn between its steps (the
// corner feedback off: the run's opener redraws every window when it is
// done), since each write is drawn when it is made. A step that reads or
// changes seam-line elements through values first has the run write what
// it holds, so that it finds the elements as the steps before left them.
//
// A run looks each entry's neighbours up three times a size (the trim of
// its seam line and of the one before, its corner). A lookup is kept while
// no element of the work file has changed and no copy was noted since,
// where every base element is a line with at most one copy in the size:
// its answer then hangs on nothing but that copy's distance from its base,
// which is measured again at each use (a held line moves its mid point).
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/primitives.h"
#include "geometry/values/value_queries.h"
#include "seams/records/seam_lookups.h"

namespace seams {

class SeamSizeRun {
 public:
  // on false: nothing is held, every write goes to its element at once.
  // `copies`: the copy index the run's lookups read, or none.
  explicit SeamSizeRun(bool on, SeamCopyIndex* copies = nullptr) : on_(on), copies_(copies) {}
  // Whatever is still held is written.
  ~SeamSizeRun() { WriteAll(); }
  SeamSizeRun(const SeamSizeRun&) = delete;
  SeamSizeRun& operator=(const SeamSizeRun&) = delete;

  // Whether the run holds lines at all, and whether it holds any now.
  bool On() const { return on_; }
  bool Any() const { return !held_.empty(); }
  SeamCopyIndex* Copies() const { return copies_; }
  // Holds `line` as the geometry of line element `element` (work file 1)
  // in place of writing it; false, with nothing held, when the run holds
  // no lines.
  bool Hold(int16_t element, const geometry::LineEnds& line);
  // Notes that line element `element` was just stored with `line`, so that
  // the run's steps read it from here (nothing is written for it). Nothing
  // when the run holds no lines.
  void Know(int16_t element, const geometry::LineEnds& line);
  // The held line of `element` as reading the element back would give it;
  // nullptr when none is held.
  const geometry::LineEnds* Read(int16_t element) const;
  // Its mid point as the copy lookups measure it from the element's
  // record; false when none is held.
  bool MidPoint(int16_t element, geometry::PointF& at) const;
  // Writes the held line of `element`, if any, and lets go of it.
  void Write(int16_t element);
  // Writes every held line, in the order they were first held, and lets go
  // of every line the run knows.
  void WriteAll();

  // A neighbour lookup of the run (SeamEntryNeighbours), as kept.
  struct KeptNeighbours {
    int16_t size = 0, entry = 0, mode = 0;
    uint64_t stamp = 0;  // SeamCopyIndexStamp of the run's index when it was made
    int16_t base[4] = {}, corners[3] = {};
    int16_t copy[4] = {};  // the one copy of each base in the size, or 0
    int16_t cornerCopy = 0;
  };
  // The kept lookup of entry `entry` in `size` and mode `mode`; nullptr
  // when none is kept (always in a run that holds nothing).
  const KeptNeighbours* Kept(int16_t size, int16_t entry, int16_t mode) const;
  void Keep(const KeptNeighbours& kept);

 private:
  struct Held {
    int16_t element = 0;
    geometry::LineRec written;  // what the last step would have written
    geometry::LineEnds read;    // what reading it back gives
    geometry::PointF mid;
    bool unwritten = false;  // false: the element holds it already
  };
  Held& Take(int16_t element, const geometry::LineEnds& line);
  const Held* Find(int16_t element) const;
  void WriteOne(const Held& h);

  bool on_;
  SeamCopyIndex* copies_;
  std::vector<Held> held_;
  // held_'s index + 1 by element number (0 none).
  std::vector<int16_t> at_;
  std::vector<KeptNeighbours> kept_;
};

}  // namespace seams
