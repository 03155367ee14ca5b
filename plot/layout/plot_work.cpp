// The plot work file, pointers and page lists (see plot_work.h).
#include "plot/layout/plot_work.h"

#include <algorithm>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/line_eq.h"
#include "store/files/le_codec.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/mem_blocks.h"
#include "display/views/size_visible_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace plot {

namespace {

constexpr int32_t kWorkRecords = int32_t{kPlotGroups} * kPlotGroupFrames;  // 25,000
constexpr int32_t kPageRecords = int32_t{kPlotPages} * kPlotPageEntries;   // 50,000
constexpr int32_t kFirstPageBlockBytes = 65535;                            // "page1;"
// The division drops the remainder, so a record that would cross the end of the first block is not
// split but belongs to the second.
constexpr int32_t kFirstPageBlockRecords = kFirstPageBlockBytes / kPlotRecordBytes;

constexpr int16_t PagesFor(int32_t bytes) {
  // Rounds up to whole pages: one byte more than a full page takes another page.
  return static_cast<int16_t>((bytes + store::kMemBlockPage - 1) / store::kMemBlockPage);
}

// The counts say which records are valid. Each group has a fixed stretch of the block, and what
// lies behind its count is leftover data that must not be read.
struct WorkStore {
  store::MemHandle frames = 0;
  int16_t counts[kPlotGroups] = {};
};

struct PointerStore {
  store::MemHandle block = 0;
  int16_t count = 0;
};

struct PageStore {
  store::MemHandle first = 0;
  store::MemHandle second = 0;
  int16_t counts[kPlotPages] = {};
  PlotPageState state;
};

WorkStore& Work() {
  static WorkStore w;
  return w;
}
PointerStore& Pointers() {
  static PointerStore p;
  return p;
}
PageStore& Pages() {
  static PageStore p;
  return p;
}

// A handle of 0 stands for no block; RecordIo and the pointer access refuse to work with it.
store::MemHandle BlockOpen(int32_t bytes, const char* name) {
  store::MemHandle h = 0;
  int16_t error = 0;
  store::MemBlockOpen(PagesFor(bytes), name, &h, &error);
  return h;
}

// Mode 1 reads and mode 2 writes. The same field function serves both directions, so the stored
// layout is described in one place. When a read fails, r is left as it was.
template <typename R, typename Fields>
bool RecordIo(int16_t mode, store::MemHandle block, int32_t index, R& r, Fields fields) {
  // Starting from zeros gives any byte that no field covers a fixed value when the record is
  // written.
  uint8_t bytes[kPlotRecordBytes] = {};
  if (mode == 2) fields(store::LeFieldWriter{bytes}, r);
  if (block == 0 || store::MemBlockRecordCopy(mode, block, kPlotRecordBytes, index, bytes, 1) != 0)
    return false;
  if (mode == 1) fields(store::LeFieldReader{bytes}, r);
  return true;
}

bool FrameIo(int16_t mode, int16_t group, int16_t item, PlotWorkItem& rec) {
  // Groups and items count from 1, records from 0. With 250 frames to a group, item 3 of group 2
  // is record 252.
  const int32_t index = int32_t{group - 1} * kPlotGroupFrames + (item - 1);
  return RecordIo(mode, Work().frames, index, rec,
                  [](auto&& io, auto& r) { PlotWorkItemFields(io, r); });
}

bool EntryIo(int16_t mode, int16_t page, int16_t item, PlotPageEntry& e) {
  const int32_t index = int32_t{page - 1} * kPlotPageEntries + (item - 1);
  // A record that ends within the first 65,535 bytes lives in "page1;",
  // every other one in "page2;" at the same index.
  const store::MemHandle block = index < kFirstPageBlockRecords ? Pages().first : Pages().second;
  return RecordIo(mode, block, index, e, [](auto&& io, auto& r) { PlotPageEntryFields(io, r); });
}

// Removes record item of a run of n by moving the later ones down one.
template <typename R, typename Io>
void RecordRemove(int16_t item, int16_t n, Io io) {
  // Going upwards, each record is read before it is overwritten. Removing item 3 of 5 copies 4 to
  // 3 and 5 to 4; the old record 5 stays behind until the caller lowers the count. For the last
  // item the loop does nothing.
  for (int16_t i = item; i < n; ++i) {
    R next;
    io(1, static_cast<int16_t>(i + 1), next);
    io(2, i, next);
  }
}

bool GroupValid(int16_t group) { return group >= 1 && group <= kPlotGroups; }
bool ItemValid(int16_t group, int16_t item) {
  return GroupValid(group) && item >= 1 && item <= Work().counts[group - 1];
}

bool Inside(const float* box, float x, float y) {
  return geometry::PointInBoxTest({x, y}, {box[0], box[1]}, {box[2], box[3]}) != 0;
}

// The first frame under (x, y) in the groups shown, from 100 down.
int16_t Find(bool freeOnly, int16_t& group, int16_t& item, PlotWorkItem& rec) {
  // The point comes in through the first two box values of rec; rec, group and item are written
  // only when a frame is found.
  const float x = rec.box[0], y = rec.box[1];
  // Where frames of several shown groups overlap, the highest group wins, and within a group the
  // lowest item.
  for (int16_t g = kPlotGroups; g >= 1; --g) {
    if (Work().counts[g - 1] == 0 || display::ViewSizeVisible(display::kSizeShownInView, 0, g) != 1)
      continue;
    for (int16_t i = 1; i <= Work().counts[g - 1]; ++i) {
      PlotWorkItem f;
      if (!FrameIo(1, g, i, f)) continue;
      if (freeOnly && f.state != kFrameFree) continue;
      if (!Inside(f.box, x, y)) continue;
      group = g;
      item = i;
      rec = f;
      return 0;
    }
  }
  return 1;
}

void StatesClear(int16_t from) {
  for (int16_t g = 1; g <= kPlotGroups; ++g)
    for (int16_t i = 1; i <= Work().counts[g - 1]; ++i) {
      PlotWorkItem f;
      // Only frames in the state asked for become free, so clearing the marks does not release
      // placed frames and the other way round.
      if (!FrameIo(1, g, i, f) || f.state != from) continue;
      f.state = kFrameFree;
      FrameIo(2, g, i, f);
    }
}

}  // namespace

int16_t PlotWorkFileAccess(int16_t op, int16_t& group, int16_t& item, PlotWorkItem& rec) {
  // The result is 0 when done and 1 when refused. Which arguments are read or written depends on
  // op; group and item count from 1.
  WorkStore& w = Work();
  switch (op) {
    case kWorkOpen:
      w.frames = BlockOpen(kWorkRecords * kPlotRecordBytes, "wkhed1;");
      // With the counts at zero no record passes ItemValid, whatever the block contains.
      std::fill(std::begin(w.counts), std::end(w.counts), int16_t{0});
      return 0;
    case kWorkFree:
      std::fill(std::begin(w.counts), std::end(w.counts), int16_t{0});
      if (w.frames != 0) store::MemBlockFree(w.frames);
      w.frames = 0;
      return 0;
    case kWorkRead: return ItemValid(group, item) && FrameIo(1, group, item, rec) ? 0 : 1;
    case kWorkWrite: return ItemValid(group, item) && FrameIo(2, group, item, rec) ? 0 : 1;
    case kWorkAppend: {
      if (!GroupValid(group) || w.counts[group - 1] >= kPlotGroupFrames) return 1;
      const int16_t at = static_cast<int16_t>(w.counts[group - 1] + 1);
      // The count rises only after the record has been written, so a failed write leaves the group
      // unchanged.
      if (!FrameIo(2, group, at, rec)) return 1;
      w.counts[group - 1] = at;
      item = at;
      return 0;
    }
    case kWorkRemove: {
      if (!ItemValid(group, item)) return 1;
      const int16_t n = w.counts[group - 1];
      RecordRemove<PlotWorkItem>(item, n, [group](int16_t mode, int16_t i, PlotWorkItem& r) {
        FrameIo(mode, group, i, r);
      });
      // Later frames of the group now have a number one lower, so item numbers kept elsewhere for
      // them no longer fit.
      w.counts[group - 1] = static_cast<int16_t>(n - 1);
      return 0;
    }
    case kWorkCount:
      if (!GroupValid(group)) return 1;
      item = w.counts[group - 1];
      return 0;
    case kWorkFindFree: return Find(true, group, item, rec);
    case kWorkFindAny: return Find(false, group, item, rec);
    case kWorkUnplace: StatesClear(kFramePlaced); return 0;
    case kWorkUnmark: StatesClear(kFrameMarked); return 0;
    case kWorkShownTotal: {
      // Added up in 32 bits and capped, because item can hold no more than 32,767.
      int32_t total = 0;
      for (int16_t g = 1; g <= kPlotGroups; ++g)
        if (display::ViewSizeVisible(display::kSizeShownInView, 0, g) == 1)
          total += w.counts[g - 1];
      item = static_cast<int16_t>(std::min<int32_t>(total, INT16_MAX));
      return 1;
    }
    case kWorkFindInGroup: {
      // There are three outcomes: 0 with an item when a frame is hit, 0 with item 0 when the group
      // is empty, and 1 when the group is invalid or nothing lies under the point. Unlike Find,
      // this search does not ask whether the group is shown.
      item = 0;
      if (!GroupValid(group)) return 1;
      if (w.counts[group - 1] == 0) return 0;
      const float x = rec.box[0], y = rec.box[1];
      for (int16_t i = 1; i <= w.counts[group - 1]; ++i) {
        PlotWorkItem f;
        if (!FrameIo(1, group, i, f) || !Inside(f.box, x, y)) continue;
        item = i;
        rec = f;
        return 0;
      }
      return 1;
    }
    default: return 1;
  }
}

int16_t PlotWorkFileAccess(int16_t op) {
  // With group 0 any operation on a single group or frame is refused, so this form suits those
  // that work on the whole store.
  int16_t group = 0, item = 0;
  PlotWorkItem rec;
  return PlotWorkFileAccess(op, group, item, rec);
}

int16_t PlotWorkPointerAccess(int16_t op, int16_t& value, int16_t n, int16_t& first) {
  PointerStore& p = Pointers();
  switch (op) {
    case kPointerOpen:
      p.block = BlockOpen(int32_t{kPlotPointersMax} * 2, "wkptr;");
      p.count = 0;
      return 0;
    case kPointerFree:
      if (p.block != 0) store::MemBlockFree(p.block);
      p.block = 0;
      p.count = 0;
      return 0;
    case kPointerRead: {
      // The run's start plus the position in it, both from 1: first 11 and n 3 give entry 13. The
      // check is against the whole list and not the run, so the caller must keep n within the
      // frame's count.
      const int32_t entry = int32_t{first} + n - 1;
      if (entry < 1 || entry > p.count || p.block == 0) return 1;
      uint8_t bytes[2] = {};
      if (store::MemBlockRecordCopy(1, p.block, 2, entry - 1, bytes, 1) != 0) return 1;
      value = store::LeShortGet(bytes);
      return 0;
    }
    case kPointerAppend: {
      // The runs only grow until the next reset; past the block's room an
      // append is refused rather than written over its end.
      if (p.block == 0 || p.count >= kPlotPointersMax) return 1;
      uint8_t bytes[2];
      store::LeShortPut(bytes, value);
      if (store::MemBlockRecordCopy(2, p.block, 2, p.count, bytes, 1) != 0) return 1;
      ++p.count;
      // The first element of a run reports where the run begins; with 10 entries stored, first
      // becomes 11. The rest must follow without another run in between, since reading relies on
      // adjacent entries.
      if (n == 1) first = p.count;
      return 0;
    }
    default: return 1;
  }
}

int16_t PlotWorkPointerAccess(int16_t op) {
  int16_t value = 0, first = 0;
  return PlotWorkPointerAccess(op, value, 0, first);
}

int16_t PlotWorkPointerCount() { return Pointers().count; }

// The reference stays good over a reset, because kPageOpen assigns new values to the same object.
PlotPageState& PlotPages() { return Pages().state; }

int16_t PlotPageListAccess(int16_t op, int16_t page, int16_t& item, PlotPageEntry& entry) {
  PageStore& p = Pages();
  const bool pageValid = page >= 1 && page <= kPlotPages;
  // A lambda, so that the item is checked only by the operations that take one as input; the
  // others use it for output alone.
  const auto itemValid = [&] { return pageValid && item >= 1 && item <= p.counts[page - 1]; };
  switch (op) {
    case kPageOpen:
      p.first = BlockOpen(kFirstPageBlockBytes, "page1;");
      // The second block has room for all records, so those beyond the first block can keep their
      // index without an offset.
      p.second = BlockOpen(kPageRecords * kPlotRecordBytes, "page2;");
      std::fill(std::begin(p.counts), std::end(p.counts), int16_t{0});
      p.state = PlotPageState{};
      return 0;
    case kPageFree:
      std::fill(std::begin(p.counts), std::end(p.counts), int16_t{0});
      if (p.first != 0) store::MemBlockFree(p.first);
      if (p.second != 0) store::MemBlockFree(p.second);
      p.first = p.second = 0;
      return 0;
    case kPageRead: return itemValid() && EntryIo(1, page, item, entry) ? 0 : 1;
    case kPageWrite: return itemValid() && EntryIo(2, page, item, entry) ? 0 : 1;
    case kPageAppend: {
      if (!pageValid || p.counts[page - 1] >= kPlotPageEntries) return 1;
      const int16_t at = static_cast<int16_t>(p.counts[page - 1] + 1);
      // As with the frames, the entry is written before the count makes it valid.
      if (!EntryIo(2, page, at, entry)) return 1;
      p.counts[page - 1] = at;
      item = at;
      return 0;
    }
    case kPageRemove: {
      if (!itemValid()) return 1;
      const int16_t n = p.counts[page - 1];
      RecordRemove<PlotPageEntry>(item, n, [page](int16_t mode, int16_t i, PlotPageEntry& r) {
        EntryIo(mode, page, i, r);
      });
      p.counts[page - 1] = static_cast<int16_t>(n - 1);
      return 0;
    }
    case kPageCount:
      if (!pageValid) return 1;
      item = p.counts[page - 1];
      return 0;
    case kPageFind: {
      item = 0;
      if (!pageValid || p.counts[page - 1] == 0) return 1;
      const float x = entry.box[0], y = entry.box[1];
      // Of all boxes containing the point the smallest wins, so a small frame inside a large one
      // can still be picked. Boxes of area 8000 and 200 give the second; equal areas keep the
      // earlier entry.
      double best = 9999999999.0;
      for (int16_t i = 1; i <= p.counts[page - 1]; ++i) {
        PlotPageEntry e;
        if (!EntryIo(1, page, i, e) || !Inside(e.box, x, y)) continue;
        const double area = (double{e.box[2]} - e.box[0]) * (double{e.box[3]} - e.box[1]);
        if (area < best) {
          best = area;
          item = i;
        }
      }
      if (item == 0) return 1;
      // The point in entry is replaced only now, after the search has finished with it.
      EntryIo(1, page, item, entry);
      return 0;
    }
    default: return 1;
  }
}

int16_t PlotPageListAccess(int16_t op) {
  // Page 0 is invalid, so apart from opening and freeing every operation is refused in this form.
  int16_t item = 0;
  PlotPageEntry e;
  return PlotPageListAccess(op, 0, item, e);
}

void PlotWorkReset() {
  // The three stores are reset together because they refer to each other by number: page entries
  // name frames by size and item, and frames name runs in the pointer list.
  PlotWorkFileAccess(kWorkOpen);
  PlotWorkPointerAccess(kPointerOpen);
  PlotPageListAccess(kPageOpen);
}

namespace {

// Frames first..last of group in the selected view.
void FramesDraw(int16_t group, int16_t first, int16_t last, int16_t show) {
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  for (int16_t i = first; i <= last; ++i) {
    PlotWorkItem f;
    if (!FrameIo(1, group, i, f)) continue;
    // With show 0 each frame is drawn in colour 0; otherwise the colour tells the state: 6 placed,
    // 1 marked, 4 free.
    const int16_t colour = show == 0                 ? 0
                           : f.state == kFramePlaced ? 6
                           : f.state == kFrameMarked ? 1
                                                     : 4;
    // The line style belongs to the shared attributes, so it is put back after each frame.
    const int16_t style = attrs.lineStyle;
    attrs.lineStyle = 1;
    const geometry::PointF corners[2] = {{f.box[0], f.box[1]}, {f.box[2], f.box[3]}};
    display::draw::BoxFrameDraw(corners, colour);
    attrs.lineStyle = style;
  }
}

}  // namespace

void PlotWorkDraw(int16_t group, int16_t item, int16_t show) {
  // Item 0 is allowed and stands for all frames of the group.
  if (!GroupValid(group) || item < 0 || item > Work().counts[group - 1]) return;
  const int16_t n = Work().counts[group - 1];
  if (n == 0) return;
  const display::ViewTable& views = display::ViewTableCurrent();
  display::DrawModeSet(display::kDrawIntoView);
  // Draws in each open view and leaves the last of them selected, so a caller that goes on drawing
  // has to select its own view again.
  for (int16_t w = 1; w <= views.viewCount; ++w) {
    if (display::ViewSlotOf(w) == 0) continue;
    display::ViewSelect(w);
    FramesDraw(group, item == 0 ? 1 : item, item == 0 ? n : item, show);
  }
}

void PlotWorkWindowDraw(int16_t window) {
  if (window < 1 || display::ViewSlotOf(window) == 0) return;
  // The window is selected once, at the first group that holds frames; with no frames at all the
  // current selection is left alone.
  bool selected = false;
  for (int16_t g = 1; g <= kPlotGroups; ++g) {
    if (Work().counts[g - 1] == 0) continue;
    if (!selected) {
      display::ViewSelect(window);
      display::DrawModeSet(display::kDrawIntoView);
      selected = true;
    }
    if (display::ViewSizeVisible(display::kSizeShownInView, 0, g) != 1) continue;
    FramesDraw(g, 1, Work().counts[g - 1], 1);
  }
}

}  // namespace plot
