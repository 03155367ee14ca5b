// The plot layout records, the overlap test and the fabric filter (see
// plot_layout.h).
#include "plot/layout/plot_layout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "display/views/areas.h"
#include "display/views/layers.h"
#include "geometry/units.h"
#include "plot/plot_message.h"
#include "store/environment/aux_colour_mode.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "display/views/layer_file_modes.h"

namespace plot {

namespace {

// Lists the elements of one work file by size and answers reads from memory. A rebuild passes over
// the elements twice: the first pass counts them to give each size its place, the second fills in
// the records, and the finished image is then written out if a file is open. A change of source
// slot shows only after the next rebuild. The rectangle test stands on its own, and the fabric
// filter uses it to find which named areas a frame touches.
constexpr int16_t kKindFirst = 1;
constexpr int16_t kKindLast = 89;
constexpr float kToleranceMin = 0.005f;
constexpr int kDirectoryBytes = kLayoutSizeMax * 4;
// Records go to the file in runs of this many, so that a run's byte count
// and its number both fit the file layer's shorts.
constexpr int kRecordsPerWrite = 1000;

// One layout record (20 bytes): element number, extent, two reserved bytes.
struct LayoutRecord {
  int16_t element = 0;
  float box[4] = {};
  int16_t reserved = 0;
};

// One field list serves both the writer and the reader, so their offsets cannot drift apart. The
// file's 20 bytes are packed, unlike the struct, where alignment may put padding before the
// floats.
template <typename Io, typename R>
void LayoutRecordFields(Io&& io, R& r) {
  io.Short(0, r.element);
  io.Floats(2, r.box, 4);
  io.Short(18, r.reserved);
}

// The base is kept wide: a work file near its 32,767 elements puts the last
// sizes' bases past a short, which the file's directory then holds cut.
struct DirectoryEntry {
  int16_t count = 0;
  int32_t base = 0;
};

struct LayoutFile {
  // Negative while no file is open; FileWrite then does nothing and the records exist only in
  // image.
  int16_t handle = -1;
  DirectoryEntry dir[kLayoutSizeMax];
  bool overflow = false;
  // The file's image from record 0 on; the records are read back from here.
  std::vector<uint8_t> image;
};

LayoutFile& Layout() {
  static LayoutFile f;
  return f;
}

void DirectoryClear() {
  for (DirectoryEntry& d : Layout().dir) d = DirectoryEntry{};
}

void TooManyTell() { PlotMessageShow("pflay1", kLayoutSizeElementsMax); }

}  // namespace

bool PlotLayoutOverflow() { return Layout().overflow; }

namespace {

bool SizeInRange(int size) { return size >= 1 && size <= kLayoutSizeMax; }

int16_t FileWrite() {
  LayoutFile& f = Layout();
  if (f.handle < 0) return 0;
  for (int s = 0; s < kLayoutSizeMax; ++s) {
    store::LeShortPut(f.image.data() + 4 * s, f.dir[s].count);
    // A base of 32,780 is stored as -32,756. Reads are not affected, as they use the wide base in
    // memory.
    store::LeShortPut(f.image.data() + 4 * s + 2, static_cast<int16_t>(f.dir[s].base));
  }
  const int chunk = kRecordsPerWrite * kLayoutRecordBytes;
  const size_t total = f.image.size();
  int16_t status = 0;
  // An image of 50,000 bytes goes out as runs 0, 1 and 2 of 20,000, 20,000 and 10,000 bytes; the
  // first failing status ends the loop and is returned.
  for (size_t at = 0, run = 0; at < total && status == 0; at += chunk, ++run) {
    const size_t n = std::min<size_t>(chunk, total - at);
    store::FileWriteRecord(f.handle, static_cast<int16_t>(run), 0, static_cast<int16_t>(chunk),
                           static_cast<int16_t>(n), f.image.data() + at, &status);
  }
  return status;
}

int16_t Rebuild() {
  store::WaitPump(0);
  LayoutFile& f = Layout();
  f.overflow = false;
  DirectoryClear();
  const int16_t slot = PlotSourceFile();
  // A slot that is not open counts as empty, so the rebuild still leaves a valid image with no
  // records.
  const int16_t elements = store::WorkFileIsOpen(slot) ? store::WorkFileSlot(slot).elementCount : 0;
  // Count pass, on the index entries alone. Sizes outside 1..100 (the image
  // tracing parks elements in 101 to 199) have no directory entry: skipped.
  int32_t counts[kLayoutSizeMax] = {};
  // The test n >= 1 ends the loop when n wraps to a negative number after 32,767; without it a
  // full work file would never finish.
  for (int16_t n = 1; n >= 1 && n <= elements; ++n) {
    int16_t kind = 0, attrs[store::kAttrCount] = {}, page = 0, offset = 0, bytes = 0, number = n;
    if (store::ElementEntryLocate(slot, store::kEntryRead, &kind, attrs, &page, &offset, &bytes,
                                  &number) != 0)
      continue;
    if (kind < kKindFirst || kind > kKindLast || !SizeInRange(attrs[store::kAttrSize])) continue;
    ++counts[attrs[store::kAttrSize] - 1];
  }
  // Item i of a size is record base + i. The directory fills records 0 to 19 (100 entries of 4
  // bytes), so the first base of 20 puts item 1 in record 21. If that size has 3 elements, they
  // take 21 to 23 and the next base is 23.
  int32_t base = kLayoutFirstBase;
  for (int s = 0; s < kLayoutSizeMax; ++s) {
    // A size over the limit is dropped whole: its base stays 0, which the record pass takes as the
    // sign to skip it. The other sizes are still listed.
    if (counts[s] > kLayoutSizeElementsMax) {
      TooManyTell();
      f.overflow = true;
      continue;
    }
    if (counts[s] == 0) continue;
    f.dir[s].base = base;
    base += counts[s];
  }
  f.image.assign(static_cast<size_t>(base + 1) * kLayoutRecordBytes, 0);
  // Record pass.
  store::ElementScratchBuffers sc;
  const bool auxHidden = store::AuxColourHidden();
  for (int16_t n = 1; n >= 1 && n <= elements; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(slot, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind < kKindFirst || kind > kKindLast) continue;
    // The count pass does not look at the colour, so hidden elements have room reserved but get no
    // record. With 5 counted and 1 hidden, the size's count ends at 4 and its last record stays
    // zero.
    if (auxHidden && sc.attrs[store::kAttrColour] == store::kAuxColour) continue;
    const int size = sc.attrs[store::kAttrSize];
    if (!SizeInRange(size)) continue;
    DirectoryEntry& d = f.dir[size - 1];
    if (d.base == 0 || d.count >= kLayoutSizeElementsMax) continue;
    // A line is the box of its two points, a point the point itself, any
    // other element its extent as stored.
    const float* e = kind == store::kKindLine ? sc.rec : sc.extent;
    float c[4] = {e[0], e[1], e[2], e[3]};
    if (kind == store::kKindPoint) {
      c[2] = c[0] = sc.rec[0];
      c[3] = c[1] = sc.rec[1];
    }
    LayoutRecord r;
    r.element = n;
    r.box[0] = std::min(c[0], c[2]);
    r.box[1] = std::min(c[1], c[3]);
    r.box[2] = std::max(c[0], c[2]);
    r.box[3] = std::max(c[1], c[3]);
    ++d.count;
    const size_t at = static_cast<size_t>(d.base + d.count) * kLayoutRecordBytes;
    if (at + kLayoutRecordBytes > f.image.size()) continue;
    LayoutRecordFields(store::LeFieldWriter{f.image.data() + at}, r);
  }
  return FileWrite();
}

}  // namespace

// Handed out by reference so that callers can assign it.
int16_t& PlotSourceFile() {
  static int16_t slot = 1;
  return slot;
}

int16_t PlotLayoutFileAccess(int16_t op, int16_t size, int16_t* item, int16_t* element,
                             float* box) {
  LayoutFile& f = Layout();
  switch (op) {
    case kLayoutCreate: {
      if (f.handle >= 0) {
        int16_t ignored = 0;
        store::FileClose(f.handle, &ignored);
      }
      int16_t error = 0;
      store::FileCreate(kLayoutFileName, 0, &f.handle, &error);
      DirectoryClear();
      f.image.clear();
      return error;
    }
    case kLayoutClose: {
      DirectoryClear();
      f.image.clear();
      int16_t status = 0;
      if (f.handle >= 0) store::FileClose(f.handle, &status);
      // With the handle negative again, a second close or a later rebuild does not touch the
      // closed file.
      f.handle = -1;
      return status;
    }
    case kLayoutRebuild: return Rebuild();
    case kLayoutRead: {
      if (!SizeInRange(size) || item == nullptr) return 1;
      const DirectoryEntry& d = f.dir[size - 1];
      // An empty or dropped size has count 0, so every item is refused here and the caller's
      // element and box keep their values.
      if (*item < 1 || *item > d.count) return 1;
      const size_t at = static_cast<size_t>(d.base + *item) * kLayoutRecordBytes;
      if (at + kLayoutRecordBytes > f.image.size()) return 1;
      LayoutRecord r;
      LayoutRecordFields(store::LeFieldReader{f.image.data() + at}, r);
      if (element != nullptr) *element = r.element;
      if (box != nullptr) std::copy(r.box, r.box + 4, box);
      return 0;
    }
    case kLayoutCount:
      if (!SizeInRange(size) || item == nullptr) return 1;
      *item = f.dir[size - 1].count;
      return 0;
    default: return 0;
  }
}

// The checks run from apart to sticking out, and what passes both is inside. With a unit factor of
// 1 and tolerance 0, t is 0.005: for a from 0 to 10 at the same height, b starting at 10.01 is
// apart, but b starting at 10.003 overlaps.
int16_t RectOverlapTest(const float* a, const float* b, float tolerance) {
  const float t = geometry::UnitFactor() * std::max(tolerance, kToleranceMin);
  const float ax1 = std::min(a[0], a[2]), ax2 = std::max(a[0], a[2]);
  const float ay1 = std::min(a[1], a[3]), ay2 = std::max(a[1], a[3]);
  const float bx1 = std::min(b[0], b[2]), bx2 = std::max(b[0], b[2]);
  const float by1 = std::min(b[1], b[3]), by2 = std::max(b[1], b[3]);
  if (ax1 > bx2 + t || ay1 > by2 + t || ax2 < bx1 - t || ay2 < by1 - t) return kRectApart;
  if (ax1 < bx1 - t || ay1 < by1 - t || ax2 > bx2 + t || ay2 > by2 + t) return kRectOverlap;
  return kRectInside;
}

namespace {

// The fabric letter of an area name ('A'..'J'), or 0 without a fabric suffix.
char FabricOf(const char* name12) {
  display::AreaNameParts p;
  display::AreaNameSplit(name12, &p);
  if (p.suffix != display::kAreaSuffixBytes) return 0;
  return p.letters[0] >= 'A' && p.letters[0] <= 'J' ? p.letters[0] : 0;
}

// The entry of a letter in the listed fabrics, or the last entry.
int EntryOf(const PlotFabricState& s, char letter) {
  // The count includes the entry for no fabric, so only used - 1 letters are searched. With A and
  // C listed, used is 3: C gives 1, while 0 or an unlisted letter gives 10.
  for (int i = 0; i + 1 < s.used && letter != 0; ++i)
    if (s.letters[i] == letter) return i;
  return kFabricEntries - 1;
}

// Before anything is collected, used is 0 and the last flag is 1, so this holds and every frame
// passes.
bool AllChosen(const PlotFabricState& s) {
  for (int i = 0; i + 1 < s.used; ++i)
    if (s.chosen[i] == 0) return false;
  return s.chosen[kFabricEntries - 1] != 0;
}

}  // namespace

int16_t PlotFabricFilter(PlotFabricState& s, int16_t mode, const float* frame) {
  const store::AreaTable& areas = store::AreaTableMain();
  const int count = std::clamp<int>(areas.count, 0, display::kAreaMax);
  switch (mode) {
    case kFabricCollect: {
      s = PlotFabricState{};
      // A fresh state has every flag set; after collecting, nothing is chosen until the caller
      // sets flags.
      std::fill(std::begin(s.chosen), std::end(s.chosen), int16_t{0});
      bool used[10] = {};
      for (int a = 0; a < count; ++a) {
        if (display::AreaIsPrevious(areas.names[a])) continue;
        const char letter = FabricOf(areas.names[a]);
        if (letter != 0) used[letter - 'A'] = true;
      }
      if (display::LayerFileIo(display::kLayerLoad) != 0) return 1;
      for (int l = 0; l < 10; ++l) {
        if (!used[l]) continue;
        s.letters[s.used] = static_cast<char>('A' + l);
        std::snprintf(s.labels[s.used], sizeof s.labels[s.used], " %c ", 'A' + l);
        ++s.used;
      }
      ++s.used;  // the entry of the frames in no fabric area
      return 0;
    }
    case kFabricTest: {
      if (AllChosen(s)) return 1;
      if (frame == nullptr) return 0;
      bool touched = false;
      for (int a = 0; a < count; ++a) {
        if (display::AreaIsPrevious(areas.names[a])) continue;
        if (RectOverlapTest(frame, areas.boxes[a], 0.0f) == kRectApart) continue;
        touched = true;
        // One chosen area among those touched is enough. An area without a fabric letter uses the
        // last entry's flag, as does a frame that touches no area at all.
        if (s.chosen[EntryOf(s, FabricOf(areas.names[a]))] != 0) return 1;
      }
      return !touched && s.chosen[kFabricEntries - 1] != 0 ? 1 : 0;
    }
    default: return 0;
  }
}

}  // namespace plot
