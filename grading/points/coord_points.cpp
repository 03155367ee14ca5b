// The coordinate-point registry and its drawing; see the header.
#include "grading/points/coord_points.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/le_codec.h"
#include "store/files/mem_blocks.h"

namespace grading {

namespace {

using geometry::PointF;

// The block holds 100 slots of 200 entries of 32 bytes: its 40 pages.
constexpr int16_t kBlockPages = 40;
constexpr int32_t kRecordBytes = 32;
constexpr float kFarAway = 9999.0f;
constexpr int16_t kMarkPen = 2;
constexpr int16_t kDefaultColour = 5;
constexpr int16_t kBaseColour = 2;
constexpr float kLabelPixels = 10.0f;
constexpr float kLabelShiftPixels = 5.0f;
constexpr int16_t kLabelPlacement = 1;

// The searches' runs of entries, and the padding that fills the last run.
constexpr size_t kRun = 16;
constexpr float kPadPlace = 1.0e30f;  // squared: infinity, never near
constexpr uint8_t kPadNumbered = 2;   // neither numbered (1) nor not (0)
constexpr float kInfinitelyFar = std::numeric_limits<float>::infinity();

// One entry as it lies in the block.
template <typename Io, typename R>
void EntryFields(Io&& io, R& r) {
  io.Short(0, r.number);
  io.Float(4, r.position.x);
  io.Float(8, r.position.y);
  io.Shorts(12, r.owners.data(), kCoordOwners);
}

struct Registry {
  store::MemHandle block{};
  int16_t slotsUsed = 0;
  std::array<int16_t, kCoordSlotsMax> slot{};   // per size 1..100, 0 none
  std::array<int16_t, kCoordSlotsMax> count{};  // entries per size
  // What the block holds, decoded, per size: every entry is written through
  // Write, so the searches read this instead of copying the size's records
  // out of the block for each point added or looked for.
  std::array<std::vector<CoordPointEntry>, kCoordSlotsMax> shown;
  // The same positions and whether each entry is numbered, one array a
  // field, so that the searches run through them in a tight loop; padded
  // to whole runs of kRun with places far away that are neither numbered
  // nor unnumbered.
  struct Positions {
    std::vector<float> x, y;
    std::vector<uint8_t> numbered;
  };
  std::array<Positions, kCoordSlotsMax> at;
  // A uniform grid over each size's entries for the nearest searches: the
  // entries of each cell, one list after another, the unnumbered ones of a
  // cell before its numbered ones, so that a search for one kind never
  // steps over the other. Rebuilt when a position changes; numbering an
  // entry or clearing its number moves it across its cell's split.
  struct Grid {
    bool stale = true;
    bool plain = true;  // a non-finite position: the searches scan instead
    double x0 = 0, y0 = 0, inv = 1, cell = 1;
    int nx = 0, ny = 0;
    std::vector<int16_t> start;   // nx * ny + 1 offsets into entry
    std::vector<int16_t> split;   // per cell: the offset of its first numbered entry
    std::vector<int16_t> entry;   // 0-based entry indexes
    std::vector<int16_t> where;   // per entry: its offset in entry
    std::vector<int16_t> cellOf;  // per entry: its cell
  };
  std::array<Grid, kCoordSlotsMax> grid;
  // Each size's entries hashed by the cell of 0.01 a side they lie in, for
  // the search of an entry within kCoordSame when a point is added: a chain
  // of entries per bucket (head and next hold 1-based entry indexes, 0
  // ends). Entries too far out or not finite to be placed (wild) make the
  // search look at every entry instead.
  struct Same {
    std::vector<int16_t> head;
    std::vector<int16_t> next;
    std::vector<int16_t> bucket;  // per entry, -1 for a wild one
    int wild = 0;
  };
  std::array<Same, kCoordSlotsMax> same;
  // While writes are held (CoordWritesHold), the entries written per size
  // from lo to hi (1-based, lo 0: none) wait for one write into the block.
  int held = 0;
  std::array<int16_t, kCoordSlotsMax> heldLo{};
  std::array<int16_t, kCoordSlotsMax> heldHi{};
  std::vector<uint8_t> image;  // one size's records on their way to the block
};

// One registry for the session; a plain object rather than a function's
// static, since the searches reach it in their inner loops.
Registry gRegistry;
Registry& R() { return gRegistry; }

bool SizeValid(int16_t size) { return size >= 1 && size <= kCoordSlotsMax; }
int16_t SlotOf(int16_t size) { return SizeValid(size) ? R().slot[size - 1] : int16_t{0}; }

int32_t RecordIndex(int16_t size, int16_t index) {
  return static_cast<int32_t>(SlotOf(size) - 1) * kCoordEntriesMax + (index - 1);
}

// The decoded copy holds every entry written: an entry is read from it.
bool Read(int16_t size, int16_t index, CoordPointEntry& e) {
  const std::vector<CoordPointEntry>& shown = R().shown[static_cast<size_t>(size - 1)];
  if (index < 1 || static_cast<size_t>(index) > shown.size()) return false;
  e = shown[static_cast<size_t>(index - 1)];
  return true;
}

// Entries lo..hi of a size from the decoded copy into the block, in one
// copy.
bool BlockWrite(int16_t size, int16_t lo, int16_t hi) {
  const std::vector<CoordPointEntry>& shown = R().shown[static_cast<size_t>(size - 1)];
  const int n = hi - lo + 1;
  if (n <= 0 || static_cast<size_t>(hi) > shown.size()) return false;
  // The records' room is kept between writes; the fields always fill the
  // same bytes, so the unused ones stay zero.
  std::vector<uint8_t>& bytes = R().image;
  if (bytes.size() < static_cast<size_t>(n) * kRecordBytes)
    bytes.resize(static_cast<size_t>(n) * kRecordBytes);
  for (int k = 0; k < n; ++k)
    EntryFields(store::LeFieldWriter{bytes.data() + static_cast<size_t>(k) * kRecordBytes},
                shown[static_cast<size_t>(lo - 1 + k)]);
  return store::MemBlockRecordCopy(store::kBufferToBlock, R().block, kRecordBytes,
                                   RecordIndex(size, lo), bytes.data(), n) == 0;
}

// The test of an entry within kCoordSame of p, the same expression for the
// hashed search and the scan so that both see the same floats (a position
// not finite counts as near, as the comparison leaves it).
bool SameNear(float x, float y, PointF p) {
  constexpr float kSame2 = kCoordSame * kCoordSame;
  const float dx = x - p.x, dy = y - p.y;
  return !(dx * dx + dy * dy >= kSame2);
}

// The cells of the search for an entry within kCoordSame are 0.01 a side,
// ten times that distance: an entry that near lies in one of the two
// columns and two rows of cells nearest the point, those on the side of
// the half of its own cell it lies in. The cell of a float is exact in
// double (24 bits times 100), so the cells never split a near pair
// wrongly.
constexpr double kSameCellsPerUnit = 100.0;
constexpr float kSameReach = 1.0e9f;  // farther out an entry is wild
constexpr int kSameBucketBits = 9;    // 512 buckets for at most 200 entries

bool SamePlaced(float x, float y) {
  return std::fabs(x) <= kSameReach && std::fabs(y) <= kSameReach;
}

int64_t SameCell(float v) {
  return static_cast<int64_t>(std::floor(static_cast<double>(v) * kSameCellsPerUnit));
}

size_t SameBucket(int64_t cx, int64_t cy) {
  const uint64_t h = (static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull) ^
                     (static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full);
  return static_cast<size_t>(h >> (64 - kSameBucketBits));
}

void SameLink(Registry::Same& s, size_t i, PointF p) {
  if (s.head.empty()) {
    s.head.assign(size_t{1} << kSameBucketBits, 0);
    s.next.assign(kCoordEntriesMax, 0);
    s.bucket.assign(kCoordEntriesMax, -1);
  }
  if (!SamePlaced(p.x, p.y)) {
    s.bucket[i] = -1;
    ++s.wild;
    return;
  }
  const size_t b = SameBucket(SameCell(p.x), SameCell(p.y));
  s.next[i] = s.head[b];
  s.head[b] = static_cast<int16_t>(i + 1);
  s.bucket[i] = static_cast<int16_t>(b);
}

void SameUnlink(Registry::Same& s, size_t i) {
  if (s.bucket[i] < 0) {
    --s.wild;
    return;
  }
  int16_t* link = &s.head[static_cast<size_t>(s.bucket[i])];
  while (*link != static_cast<int16_t>(i + 1)) link = &s.next[static_cast<size_t>(*link - 1)];
  *link = s.next[i];
}

// Moves entry i of a built grid across its cell's split.
void GridNumberedSet(Registry::Grid& g, size_t i, bool numbered) {
  if (g.stale || g.plain || i >= g.where.size()) return;
  const size_t c = static_cast<size_t>(g.cellOf[i]);
  const int16_t w = g.where[i];
  const int16_t u = numbered ? --g.split[c] : g.split[c]++;
  const int16_t other = g.entry[static_cast<size_t>(u)];
  g.entry[static_cast<size_t>(u)] = static_cast<int16_t>(i);
  g.entry[static_cast<size_t>(w)] = other;
  g.where[static_cast<size_t>(other)] = w;
  g.where[i] = u;
}

// Marks an entry written while writes are held, for the block.
void HeldMark(int16_t size, int16_t index) {
  int16_t& lo = R().heldLo[static_cast<size_t>(size - 1)];
  int16_t& hi = R().heldHi[static_cast<size_t>(size - 1)];
  lo = lo == 0 ? index : std::min(lo, index);
  hi = std::max(hi, index);
}

// Writes an entry: into the block at once, or when writes are held into
// the decoded copy only, marked for the block. False (nothing written) when
// the block cannot take it.
bool Write(int16_t size, int16_t index, const CoordPointEntry& e) {
  if (R().held == 0) {
    uint8_t bytes[kRecordBytes] = {};
    EntryFields(store::LeFieldWriter{bytes}, e);
    if (store::MemBlockRecordCopy(store::kBufferToBlock, R().block, kRecordBytes,
                                  RecordIndex(size, index), bytes, 1) != 0)
      return false;
  } else if (R().block == store::MemHandle{}) {
    return false;
  }
  const size_t k = static_cast<size_t>(size - 1), i = static_cast<size_t>(index - 1);
  std::vector<CoordPointEntry>& shown = R().shown[k];
  Registry::Positions& at = R().at[k];
  // A new entry or a moved one puts the size's grid out of date and is
  // hashed anew; a number given or cleared moves it within its cell.
  const bool existed = i < shown.size();
  bool moved = !existed;
  if (!existed) {
    if (shown.capacity() == 0) shown.reserve(kCoordEntriesMax);
    if (i == shown.size())
      shown.emplace_back();  // the usual case: the next entry
    else
      shown.resize(i + 1);
  }
  if (at.x.size() <= i) {
    const size_t padded = (i / kRun + 1) * kRun;
    if (at.x.capacity() == 0) {
      constexpr size_t kRunsMost = (kCoordEntriesMax + kRun - 1) / kRun * kRun;
      at.x.reserve(kRunsMost);
      at.y.reserve(kRunsMost);
      at.numbered.reserve(kRunsMost);
    }
    at.x.resize(padded, kPadPlace);
    at.y.resize(padded, kPadPlace);
    at.numbered.resize(padded, kPadNumbered);
  }
  moved = moved || !(at.x[i] == e.position.x && at.y[i] == e.position.y) ||
          std::signbit(at.x[i]) != std::signbit(e.position.x) ||
          std::signbit(at.y[i]) != std::signbit(e.position.y);
  const uint8_t numbered = e.number != 0 ? 1 : 0;
  if (moved) {
    R().grid[k].stale = true;
    if (existed) SameUnlink(R().same[k], i);
    SameLink(R().same[k], i, e.position);
  } else if (at.numbered[i] != numbered) {
    GridNumberedSet(R().grid[k], i, numbered != 0);
  }
  shown[i] = e;
  at.x[i] = e.position.x;
  at.y[i] = e.position.y;
  at.numbered[i] = numbered;
  if (R().held != 0) HeldMark(size, index);
  return true;
}

// Numbers an unnumbered entry in place while writes are held: only its
// number and its side of its grid cell's split change. Otherwise, or for
// an entry already numbered, as Write does it.
void NumberGive(int16_t size, int16_t index, int16_t number) {
  const size_t k = static_cast<size_t>(size - 1), i = static_cast<size_t>(index - 1);
  std::vector<CoordPointEntry>& shown = R().shown[k];
  Registry::Positions& at = R().at[k];
  if (R().held == 0 || R().block == store::MemHandle{} || number == 0 || at.numbered[i] != 0) {
    CoordPointEntry e = shown[i];
    e.number = number;
    Write(size, index, e);
    return;
  }
  GridNumberedSet(R().grid[k], i, true);
  shown[i].number = number;
  at.numbered[i] = 1;
  HeldMark(size, index);
}

// The held writes into the block.
void HeldWrite() {
  for (int16_t size = 1; size <= kCoordSlotsMax; ++size) {
    int16_t& lo = R().heldLo[static_cast<size_t>(size - 1)];
    int16_t& hi = R().heldHi[static_cast<size_t>(size - 1)];
    if (lo != 0 && SlotOf(size) != 0) BlockWrite(size, lo, hi);
    lo = hi = 0;
  }
}

// Every entry of a size.
const std::vector<CoordPointEntry>& All(int16_t size) {
  static const std::vector<CoordPointEntry> none;
  if (!SizeValid(size) || SlotOf(size) == 0) return none;
  return R().shown[static_cast<size_t>(size - 1)];
}

bool Open() {
  if (R().block != store::MemHandle{}) return true;
  int16_t error = 0;
  store::MemBlockOpen(kBlockPages, "cood;", &R().block, &error);
  return error == 0;
}

void Reset() {
  // The block is found again by its name: one freed since (a fresh
  // drawing state in tests) is made anew.
  R().block = store::MemHandle{};
  Open();
  R().slotsUsed = 0;
  R().slot.fill(0);
  R().count.fill(0);
  for (std::vector<CoordPointEntry>& shown : R().shown) shown.clear();
  for (Registry::Positions& at : R().at) {  // room kept for the next pass
    at.x.clear();
    at.y.clear();
    at.numbered.clear();
  }
  for (Registry::Grid& g : R().grid) g.stale = true;  // room kept as well
  for (Registry::Same& same : R().same) {             // kept for the next pass
    std::fill(same.head.begin(), same.head.end(), int16_t{0});
    same.wild = 0;
  }
  R().heldLo.fill(0);
  R().heldHi.fill(0);
  CoordGradeState& s = CoordGradeStateGet();
  s.display = kCoordShowNone;
  s.base = 0;
  s.selected = 0;
}

bool IndexValid(int16_t size, int16_t index) {
  return SlotOf(size) != 0 && index >= 1 && index <= R().count[size - 1];
}

// The first entry within kCoordSame of p (its 0-based index), or the
// entry count, looking at every entry. The distances of a run of entries
// are tested together first, a test the compiler can run several entries
// at a time.
size_t FirstWithinScan(const Registry::Positions& at, size_t count, PointF p) {
  const float* x = at.x.data();
  const float* y = at.y.data();
  for (size_t run = 0; run < at.x.size(); run += kRun) {
    int any = 0;
    for (size_t i = run; i < run + kRun; ++i) any |= SameNear(x[i], y[i], p) ? 1 : 0;
    if (any == 0) continue;
    for (size_t i = run; i < run + kRun; ++i)
      if (SameNear(x[i], y[i], p)) return std::min(i, count);
  }
  return count;
}

// The same answer from the entries hashed in the four cells that can hold
// one that near: the lowest index among those near.
size_t FirstWithin(size_t k, size_t count, PointF p) {
  const Registry::Positions& at = R().at[k];
  const Registry::Same& s = R().same[k];
  if (s.wild != 0 || !SamePlaced(p.x, p.y)) return FirstWithinScan(at, count, p);
  if (s.head.empty()) return count;
  const double tx = static_cast<double>(p.x) * kSameCellsPerUnit;
  const double ty = static_cast<double>(p.y) * kSameCellsPerUnit;
  const double fx = std::floor(tx), fy = std::floor(ty);
  const int64_t cx = static_cast<int64_t>(fx) - (tx - fx < 0.5 ? 1 : 0);
  const int64_t cy = static_cast<int64_t>(fy) - (ty - fy < 0.5 ? 1 : 0);
  size_t first = count;
  for (int64_t ox = 0; ox < 2; ++ox)
    for (int64_t oy = 0; oy < 2; ++oy)
      for (int16_t j = s.head[SameBucket(cx + ox, cy + oy)]; j != 0;
           j = s.next[static_cast<size_t>(j - 1)]) {
        const size_t i = static_cast<size_t>(j - 1);
        if (i < first && SameNear(at.x[i], at.y[i], p)) first = i;
      }
  return first;
}

// Gives a size (1 to 100) its slot when it has none. False when it cannot
// have one.
bool SlotTake(int16_t size) {
  if (!SizeValid(size) || !Open()) return false;
  if (SlotOf(size) != 0) return true;
  if (R().slotsUsed >= kCoordSlotsMax) return false;
  R().slot[size - 1] = ++R().slotsUsed;
  return true;
}

// Adds p with its owner to a size that has its slot: the first entry
// within kCoordSame takes the owner when it lacks it, else a new entry.
int16_t AddToSlot(int16_t& index, int16_t size, int16_t& number, PointF p, int16_t owner) {
  const size_t k = static_cast<size_t>(size - 1);
  const std::vector<CoordPointEntry>& all = R().shown[k];
  const size_t i = FirstWithin(k, all.size(), p);
  if (i < all.size()) {
    CoordPointEntry e = all[i];
    index = static_cast<int16_t>(i + 1);
    number = e.number;
    for (int16_t& o : e.owners) {
      if (o == owner) break;
      if (o != 0) continue;
      o = owner;
      Write(size, index, e);
      break;
    }
    return 0;
  }
  if (R().count[k] >= kCoordEntriesMax) return 1;
  CoordPointEntry e;
  e.position = p;
  e.owners[0] = owner;
  index = static_cast<int16_t>(R().count[k] + 1);
  if (!Write(size, index, e)) return 1;
  R().count[k] = index;
  number = 0;
  return 0;
}

int16_t Add(int16_t& index, int16_t size, int16_t& number, PointF p, const int16_t* owners) {
  if (!SlotTake(size)) return 1;
  return AddToSlot(index, size, number, p, owners != nullptr ? owners[0] : int16_t{0});
}

// The squared distance the nearest searches compare, the same expression
// for the scan and the grid so that both see the same floats.
float Distance2(float x, float y, PointF p) {
  const float dx = x - p.x, dy = y - p.y;
  return dx * dx + dy * dy;
}

// The nearest entry of the wanted kind (its 1-based index, 0 none) nearer
// than kFarAway, the first of equally near ones, over every entry in turn.
int16_t NearestScan(const Registry::Positions& at, uint8_t want, PointF p) {
  float best = kFarAway * kFarAway;
  int16_t found = 0;
  for (size_t i = 0; i < at.x.size(); ++i) {
    // The other kind (and the padding) as if infinitely far.
    const float d = at.numbered[i] == want ? Distance2(at.x[i], at.y[i], p) : kInfinitelyFar;
    if (d >= best) continue;
    best = d;
    found = static_cast<int16_t>(i + 1);
  }
  return found;
}

// About two entries a cell, and no more cells a side than this.
constexpr double kEntriesPerCell = 2.0;
constexpr int kCellsPerSideMax = 64;

void GridBuild(const Registry::Positions& at, size_t count, Registry::Grid& g) {
  // Every array is filled anew below; their room is kept.
  g.stale = false;
  g.plain = true;
  if (count == 0) return;
  double xmin = at.x[0], xmax = xmin, ymin = at.y[0], ymax = ymin;
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(at.x[i]) || !std::isfinite(at.y[i])) return;  // stays plain
    xmin = std::min<double>(xmin, at.x[i]);
    xmax = std::max<double>(xmax, at.x[i]);
    ymin = std::min<double>(ymin, at.y[i]);
    ymax = std::max<double>(ymax, at.y[i]);
  }
  const double w = xmax - xmin, h = ymax - ymin;
  const double cells = std::max(1.0, static_cast<double>(count) / kEntriesPerCell);
  double cell = std::sqrt(w * h / cells);
  if (!(cell > 0)) cell = std::max(w, h) / cells;  // all on one line
  if (!(cell > 0)) cell = 1.0;                     // all at one place
  cell = std::max({cell, w / kCellsPerSideMax, h / kCellsPerSideMax});
  g.plain = false;
  g.x0 = xmin;
  g.y0 = ymin;
  g.cell = cell;
  g.inv = 1.0 / cell;
  g.nx = std::clamp(static_cast<int>(w * g.inv) + 1, 1, kCellsPerSideMax);
  g.ny = std::clamp(static_cast<int>(h * g.inv) + 1, 1, kCellsPerSideMax);
  const auto cellOf = [&](size_t i) {
    const int cx = std::clamp(static_cast<int>((at.x[i] - g.x0) * g.inv), 0, g.nx - 1);
    const int cy = std::clamp(static_cast<int>((at.y[i] - g.y0) * g.inv), 0, g.ny - 1);
    return static_cast<size_t>(cy * g.nx + cx);
  };
  const size_t gridCells = static_cast<size_t>(g.nx * g.ny);
  g.start.assign(gridCells + 1, 0);
  g.split.assign(gridCells, 0);
  g.cellOf.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t c = cellOf(i);
    g.cellOf[i] = static_cast<int16_t>(c);
    ++g.start[c + 1];
    if (at.numbered[i] == 0) ++g.split[c];
  }
  for (size_t c = 1; c <= gridCells; ++c) g.start[c] += g.start[c - 1];
  std::vector<int16_t> unnumbered(g.start.begin(), g.start.end() - 1);
  for (size_t c = 0; c < gridCells; ++c) g.split[c] += g.start[c];
  std::vector<int16_t> numbered(g.split);
  g.entry.resize(count);
  g.where.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t c = static_cast<size_t>(g.cellOf[i]);
    const int16_t w = at.numbered[i] == 0 ? unnumbered[c]++ : numbered[c]++;
    g.entry[static_cast<size_t>(w)] = static_cast<int16_t>(i);
    g.where[i] = w;
  }
}

// The scan's answer through the grid: the cells are visited ring by ring
// round p's cell until no entry of a further ring can be as near as the
// best found, and a cell is passed over when it lies farther than that. A
// ring r cells out lies at least r - 1 cells away plus p's distance to
// the nearest side of its own cell; each bound is shortened well past any
// rounding of the floats compared, so only entries strictly farther are
// passed over, and equally near entries are settled by index as the scan
// settles them. Only the part of each cell holding the wanted kind is read.
int16_t NearestGrid(const Registry::Positions& at, const Registry::Grid& g, uint8_t want,
                    PointF p) {
  constexpr double kLimit = 1.0e9;  // cells; far beyond any grid
  constexpr double kGapLeast = 1.0e-18;
  constexpr double kShorter = 1.0 - 1.0e-5;
  const double tx = std::clamp((p.x - g.x0) * g.inv, -kLimit, kLimit);
  const double ty = std::clamp((p.y - g.y0) * g.inv, -kLimit, kLimit);
  const int64_t px = static_cast<int64_t>(std::floor(tx));
  const int64_t py = static_cast<int64_t>(std::floor(ty));
  // Rings before the first that reaches the grid hold no cell; the last
  // that reaches every cell ends the search.
  const auto outside = [](int64_t c, int n) {
    return c < 0 ? -c : c >= n ? c - (n - 1) : int64_t{0};
  };
  const int64_t first = std::max(outside(px, g.nx), outside(py, g.ny));
  const int64_t last =
      std::max({px, static_cast<int64_t>(g.nx - 1) - px, py, static_cast<int64_t>(g.ny - 1) - py});
  const double slack = 1.0e-6 * (std::fabs(tx) + std::fabs(ty) + g.nx + g.ny + 1.0);
  const double fx = tx - static_cast<double>(px), fy = ty - static_cast<double>(py);
  const double side = std::min({fx, 1.0 - fx, fy, 1.0 - fy});
  // Whether an entry at least `cells` away (before shortening) can be
  // passed over.
  float best = kFarAway * kFarAway;
  const auto beyond = [&](double cells) {
    const double gap = (cells - slack) * g.cell;
    // Below kGapLeast a square could fall under the floats' normal range.
    return gap > kGapLeast && gap * gap * kShorter > static_cast<double>(best);
  };
  int16_t found = 0;
  // The cells passed in lie inside the grid: each ring's sides are cut to
  // it before they are walked.
  const int64_t nx = g.nx, ny = g.ny;
  const auto visit = [&](int64_t cx, int64_t cy) {
    const size_t c = static_cast<size_t>(cy * nx + cx);
    const int16_t end = want == 0 ? g.split[c] : g.start[c + 1];
    for (int16_t k = want == 0 ? g.start[c] : g.split[c]; k < end; ++k) {
      const size_t i = static_cast<size_t>(g.entry[static_cast<size_t>(k)]);
      const float d = Distance2(at.x[i], at.y[i], p);
      const int16_t n = static_cast<int16_t>(i + 1);
      if (d < best || (d == best && found != 0 && n < found)) {
        best = d;
        found = n;
      }
    }
  };
  for (int64_t r = first; r <= last; ++r) {
    if (r == 0) {  // the first ring is p's own cell, inside the grid
      visit(px, py);
      continue;
    }
    if (beyond(static_cast<double>(r) - 1.0 + side)) break;
    const int64_t xlo = std::max<int64_t>(px - r, 0), xhi = std::min<int64_t>(px + r, nx - 1);
    if (py - r >= 0)
      for (int64_t cx = xlo; cx <= xhi; ++cx) visit(cx, py - r);
    if (py + r < ny)
      for (int64_t cx = xlo; cx <= xhi; ++cx) visit(cx, py + r);
    const int64_t ylo = std::max<int64_t>(py - r + 1, 0),
                  yhi = std::min<int64_t>(py + r - 1, ny - 1);
    if (px - r >= 0)
      for (int64_t cy = ylo; cy <= yhi; ++cy) visit(px - r, cy);
    if (px + r < nx)
      for (int64_t cy = ylo; cy <= yhi; ++cy) visit(px + r, cy);
  }
  return found;
}

// The nearest entry of the wanted kind in a size that has its slot (its
// 1-based index, 0 none): through the size's grid, built first when out of
// date, or entry by entry when the grid cannot place p or an entry.
int16_t NearestIn(size_t k, uint8_t want, PointF p) {
  const Registry::Positions& at = R().at[k];
  Registry::Grid& g = R().grid[k];
  if (g.stale) GridBuild(at, R().shown[k].size(), g);
  return g.plain || !std::isfinite(p.x) || !std::isfinite(p.y) ? NearestScan(at, want, p)
                                                               : NearestGrid(at, g, want, p);
}

int16_t Nearest(bool numbered, int16_t& index, int16_t size, int16_t& number, PointF p) {
  if (SlotOf(size) == 0) return 1;
  const size_t k = static_cast<size_t>(size - 1);
  const int16_t found = NearestIn(k, numbered ? 1 : 0, p);
  if (found == 0) return 1;
  index = found;
  number = R().shown[k][static_cast<size_t>(found - 1)].number;
  return 0;
}

// Modes 7 and 8 over every size.
void InBox(bool clear, int16_t number, PointF a, PointF b) {
  const CoordWritesHold hold;
  for (int16_t size = 1; size <= kCoordSlotsMax; ++size) {
    const std::vector<CoordPointEntry> all = All(size);  // a copy: written below
    for (size_t i = 0; i < all.size(); ++i) {
      CoordPointEntry e = all[i];
      if (geometry::PointInBoxTest(e.position, a, b) == 0) continue;
      if (clear ? e.number == 0 : e.number != 0) continue;
      e.number = clear ? int16_t{0} : number;
      Write(size, static_cast<int16_t>(i + 1), e);
    }
  }
}

void DrawOne(int16_t number, int16_t colour) {
  std::vector<PointF> line;
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  a.penKind = kMarkPen;
  store::DrawColourSet(colour);
  for (int16_t size = 1; size <= kCoordSlotsMax; ++size) {
    int16_t index = 0, n = number;
    PointF p{};
    if (CoordPointRegistry(kCoordFindNumber, index, size, n, &p, nullptr) != 0) continue;
    display::PointMarkDraw(p);
    line.push_back(p);
  }
  if (line.empty()) return;
  const int16_t record[1] = {static_cast<int16_t>(line.size())};
  display::PolylineDraw(line.data(), record);
  const display::ViewTable& t = display::ViewTableCurrent();
  const int slot = t.currentSlot >= 1 && t.currentSlot <= display::kViewSlotMax ? t.currentSlot : 1;
  const float shift = kLabelShiftPixels * t.scale[slot];
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", number);
  display::SegmentRecordingSpoil();
  display::ViewLabelDraw(display::ViewWindowOfCurrentSlot(), line.back().x + shift,
                         line.back().y + shift, kLabelPlacement, kLabelPlacement, kLabelPixels,
                         text, static_cast<int16_t>(length), colour);
}

}  // namespace

void CoordNumberNearest(int16_t size, const PointF* points, const int16_t* numbers, size_t count) {
  if (SlotOf(size) == 0) return;
  const size_t k = static_cast<size_t>(size - 1);
  for (size_t j = 0; j < count; ++j) {
    const int16_t found = NearestIn(k, 0, points[j]);
    if (found != 0) NumberGive(size, found, numbers[j]);
  }
}

void CoordPointsAdd(int16_t size, const PointF* points, const int16_t* owners, size_t count,
                    uint8_t* added) {
  std::fill(added, added + count, uint8_t{0});
  if (count == 0 || !SlotTake(size)) return;
  for (size_t j = 0; j < count; ++j) {
    int16_t index = 0, number = 0;
    added[j] = AddToSlot(index, size, number, points[j], owners[j]) == 0 ? 1 : 0;
  }
}

CoordWritesHold::CoordWritesHold() { ++R().held; }

CoordWritesHold::~CoordWritesHold() {
  if (--R().held == 0) HeldWrite();
}

CoordGradeState& CoordGradeStateGet() {
  static CoordGradeState s;
  return s;
}

int16_t CoordPointCount(int16_t size) { return SlotOf(size) != 0 ? R().count[size - 1] : 0; }

int16_t CoordPointRegistry(int16_t mode, int16_t& index, int16_t size, int16_t& number,
                           PointF* position, int16_t* owners) {
  switch (mode) {
    case kCoordReset: Reset(); return 0;
    case kCoordGet: {
      CoordPointEntry e;
      if (!IndexValid(size, index) || !Read(size, index, e)) return 1;
      number = e.number;
      if (position != nullptr) *position = e.position;
      if (owners != nullptr)
        for (int i = 0; i < kCoordOwners; ++i) owners[i] = e.owners[static_cast<size_t>(i)];
      return 0;
    }
    case kCoordPut: {
      if (!IndexValid(size, index) || position == nullptr) return 1;
      CoordPointEntry e;
      if (owners == nullptr && !Read(size, index, e)) return 1;
      e.number = number;
      e.position = *position;
      if (owners != nullptr)
        for (int i = 0; i < kCoordOwners; ++i) e.owners[static_cast<size_t>(i)] = owners[i];
      return Write(size, index, e) ? 0 : 1;
    }
    case kCoordAdd:
      return position == nullptr ? int16_t{1} : Add(index, size, number, *position, owners);
    case kCoordFindNumber: {
      if (SlotOf(size) == 0) return 1;
      const std::vector<CoordPointEntry>& all = All(size);
      for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].number != number) continue;
        index = static_cast<int16_t>(i + 1);
        if (position != nullptr) *position = all[i].position;
        return 0;
      }
      return 1;
    }
    case kCoordNearestNumbered:
    case kCoordNearestUnnumbered:
      if (position == nullptr) return 1;
      return Nearest(mode == kCoordNearestNumbered, index, size, number, *position);
    case kCoordClearInBox:
    case kCoordNumberInBox:
      if (position == nullptr) return 1;
      InBox(mode == kCoordClearInBox, number, position[0], position[1]);
      return 0;
    default: return 1;
  }
}

int16_t CoordPointMarkDraw(int16_t number, int16_t colour) {
  const CoordGradeState& s = CoordGradeStateGet();
  if (s.display == kCoordShowNone) return 0;
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  const int16_t savedColour = a.colour, savedPen = a.penKind;
  const auto colourOf = [&](int16_t n) {
    if (colour != -1) return colour;
    return n == s.base && n != 0 ? kBaseColour : kDefaultColour;
  };
  if (number != 0) {
    DrawOne(number, colourOf(number));
  } else if (s.display == kCoordShowAll) {
    const int16_t current = store::DrawAttrsCurrent().size;
    for (int16_t n = 1; n <= CoordPointCount(current); ++n) DrawOne(n, colourOf(n));
  } else {
    for (int16_t i = 0; i < s.selected && i < kCoordSelectMax; ++i)
      DrawOne(s.selection[static_cast<size_t>(i)], colourOf(s.selection[static_cast<size_t>(i)]));
    if (s.base != 0) DrawOne(s.base, colourOf(s.base));
  }
  store::DrawColourSet(savedColour);
  a.penKind = savedPen;
  return 0;
}

}  // namespace grading
