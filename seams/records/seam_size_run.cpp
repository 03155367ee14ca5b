// The seam lines of a run held in plain points until they are written once.
#include "seams/records/seam_size_run.h"

#include <algorithm>

#include "geometry/records.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_store_modes.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"

namespace seams {

namespace {

using geometry::LineRec;
using geometry::PointF;

static_assert(int{store::kValueLine} == int{geometry::kGeomLine} &&
                  int{store::kKindLine} == int{geometry::kGeomLine},
              "a line value, a line element and a line geometry share one code");

// What writing `written` into a line element and reading the element back
// gives: the element keeps the line's start and the point its length away
// along it, and a read makes the line's record anew from those two points
// (the reference decode, its ends, and the mid point of its record).
void ReadBack(const LineRec& written, geometry::LineEnds& read, PointF& mid) {
  const PointF a{written.x, written.y};
  const PointF e = geometry::LineRecPointAt(written, a, written.length);
  geometry::LineRecMake(a, e, read.rec);
  PointF geom[3];
  geometry::LineRecToGeom(read.rec, geom);
  geometry::GeomRecEnds(geometry::kGeomLine, geom, read.ends[0], read.ends[1]);
  mid = geometry::LineRecPointAt(read.rec, PointF{read.rec.x, read.rec.y}, read.rec.length / 2.0f);
}

}  // namespace

SeamSizeRun::Held& SeamSizeRun::Take(int16_t element, const geometry::LineEnds& line) {
  Held* h = const_cast<Held*>(Find(element));
  if (h == nullptr) {
    held_.push_back(Held{});
    h = &held_.back();
    h->element = element;
    if (static_cast<size_t>(element) >= at_.size()) at_.resize(static_cast<size_t>(element) + 1, 0);
    at_[static_cast<size_t>(element)] = static_cast<int16_t>(held_.size());
  }
  h->written = line.rec;
  ReadBack(line.rec, h->read, h->mid);
  return *h;
}

bool SeamSizeRun::Hold(int16_t element, const geometry::LineEnds& line) {
  if (!on_ || element <= 0) return false;
  Take(element, line).unwritten = true;
  return true;
}

void SeamSizeRun::Know(int16_t element, const geometry::LineEnds& line) {
  if (!on_ || element <= 0) return;
  // A store keeps a line as a write does.
  Take(element, line).unwritten = false;
}

const SeamSizeRun::Held* SeamSizeRun::Find(int16_t element) const {
  if (element <= 0 || static_cast<size_t>(element) >= at_.size()) return nullptr;
  const int16_t at = at_[static_cast<size_t>(element)];
  return at > 0 ? &held_[static_cast<size_t>(at - 1)] : nullptr;
}

const geometry::LineEnds* SeamSizeRun::Read(int16_t element) const {
  const Held* h = Find(element);
  return h != nullptr ? &h->read : nullptr;
}

bool SeamSizeRun::MidPoint(int16_t element, PointF& at) const {
  const Held* h = Find(element);
  if (h == nullptr) return false;
  at = h->mid;
  return true;
}

void SeamSizeRun::WriteOne(const Held& h) {
  if (!h.unwritten) return;
  PointF coords[3];
  geometry::LineRecToGeom(h.written, coords);
  geometry::ValueGeometryStore(geometry::kStoreOverReference, SeamRef(h.element), store::kValueLine,
                               nullptr, &coords[0].x);
}

void SeamSizeRun::Write(int16_t element) {
  const auto it = std::find_if(held_.begin(), held_.end(),
                               [element](const Held& h) { return h.element == element; });
  if (it == held_.end()) return;
  const Held h = *it;
  held_.erase(it);
  std::fill(at_.begin(), at_.end(), int16_t{0});
  for (size_t k = 0; k < held_.size(); ++k)
    at_[static_cast<size_t>(held_[k].element)] = static_cast<int16_t>(k + 1);
  WriteOne(h);
}

void SeamSizeRun::WriteAll() {
  // Taken out first: a write's listeners may start another run.
  std::vector<Held> held;
  held.swap(held_);
  std::fill(at_.begin(), at_.end(), int16_t{0});
  for (const Held& h : held) WriteOne(h);
}

const SeamSizeRun::KeptNeighbours* SeamSizeRun::Kept(int16_t size, int16_t entry,
                                                     int16_t mode) const {
  if (entry < 0 || static_cast<size_t>(entry) >= kept_.size()) return nullptr;
  const KeptNeighbours& k = kept_[static_cast<size_t>(entry)];
  return k.entry == entry && k.size == size && k.mode == mode && k.stamp != 0 ? &k : nullptr;
}

void SeamSizeRun::Keep(const KeptNeighbours& kept) {
  if (!on_ || kept.entry < 0) return;
  if (static_cast<size_t>(kept.entry) >= kept_.size())
    kept_.resize(static_cast<size_t>(kept.entry) + 1);
  kept_[static_cast<size_t>(kept.entry)] = kept;
}

}  // namespace seams
