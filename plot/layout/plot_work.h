// The three in-memory stores of plotting, kept in named memory blocks for the
// whole run: the plot work file (the frames of every grading size), the plot
// work pointers (the element numbers each frame holds) and the page lists
// (the frames placed on each page). PlotWorkReset empties all three.
#pragma once

#include <cstdint>

namespace plot {

inline constexpr int16_t kPlotGroups = 100;         // one group per grading size
inline constexpr int16_t kPlotGroupFrames = 250;    // frames a group holds
inline constexpr int16_t kPlotPages = 100;          // page lists kept
inline constexpr int16_t kPlotPageEntries = 500;    // entries a page holds
inline constexpr int16_t kPlotPointersMax = 32767;  // pointer entries kept
inline constexpr int kPlotRecordBytes = 22;         // a frame and a page entry alike

// The state of a frame.
enum PlotFrameState : int16_t {
  kFrameFree = 0,    // drawn in colour 4
  kFramePlaced = 1,  // placed on a page, or handled by a piece tool; colour 6
  kFrameMarked = 2,  // a second mark; colour 1
};

// One frame (22 bytes): the corners, its state, the number of its elements
// and the index of the first of them in the pointers.
struct PlotWorkItem {
  float box[4] = {};  // x1, y1 (lower left), x2, y2 (upper right)
  int16_t state = kFrameFree;
  int16_t count = 0;
  int16_t first = 0;
};

template <typename Io, typename R>
void PlotWorkItemFields(Io&& io, R& r) {
  io.Floats(0, r.box, 4);
  io.Short(16, r.state);
  io.Short(18, r.count);
  io.Short(20, r.first);
}

// One frame on a page (22 bytes): where it lies on the page, its turn in
// degrees and which frame it is.
struct PlotPageEntry {
  float box[4] = {};
  int16_t angle = 0;
  int16_t size = 0;
  int16_t item = 0;
};

template <typename Io, typename R>
void PlotPageEntryFields(Io&& io, R& r) {
  io.Floats(0, r.box, 4);
  io.Short(16, r.angle);
  io.Short(18, r.size);
  io.Short(20, r.item);
}

// Operations of PlotWorkFileAccess.
enum PlotWorkOp : int16_t {
  kWorkFree = -1,         // counts to 0, the block freed
  kWorkOpen = 0,          // the block opened or found, counts to 0
  kWorkRead = 1,          // frame (group, item) into rec
  kWorkWrite = 2,         // frame (group, item) from rec
  kWorkAppend = 3,        // rec appended to group; item receives its index
  kWorkRemove = 4,        // frame (group, item) removed, later ones move down
  kWorkCount = 5,         // item receives the count of group
  kWorkFindFree = 6,      // a free frame under the point rec.box[0..1] in the shown sizes
  kWorkFindAny = 7,       // the same over every state
  kWorkUnplace = 8,       // every state 1 back to 0
  kWorkUnmark = 9,        // every state 2 back to 0
  kWorkShownTotal = 10,   // item receives the frames of the shown sizes
  kWorkFindInGroup = 11,  // within group only, the first frame under the point
};

// 0 done (or found), 1 not: an item beyond the count, a full group, nothing
// found. Operation 10 answers 1 as it always has.
int16_t PlotWorkFileAccess(int16_t op, int16_t& group, int16_t& item, PlotWorkItem& rec);
// The operations that take no frame (-1, 0, 8, 9).
int16_t PlotWorkFileAccess(int16_t op);

// Operations of PlotWorkPointerAccess.
enum PlotPointerOp : int16_t {
  kPointerFree = -1,
  kPointerOpen = 0,
  kPointerRead = 1,    // value receives entry first + n - 1
  kPointerAppend = 3,  // value appended; with n 1, first receives its index
};
// 0, or 1 for an entry beyond the count or an append past the pointers' room.
int16_t PlotWorkPointerAccess(int16_t op, int16_t& value, int16_t n, int16_t& first);
int16_t PlotWorkPointerAccess(int16_t op);
// The number of pointer entries in use.
int16_t PlotWorkPointerCount();

// Operations of PlotPageListAccess.
enum PlotPageOp : int16_t {
  kPageFree = -1,
  kPageOpen = 0,  // counts 0, 10 pages, current page 1
  kPageRead = 1,
  kPageWrite = 2,
  kPageAppend = 3,
  kPageRemove = 4,
  kPageCount = 5,
  kPageFind = 6,  // the smallest entry under the point entry.box[0..1]
};
int16_t PlotPageListAccess(int16_t op, int16_t page, int16_t& item, PlotPageEntry& entry);
int16_t PlotPageListAccess(int16_t op);

// The page lists' shared state: pages in use (10 after a reset), the page
// being worked on (1 after a reset) and the scroll position of the page tabs.
struct PlotPageState {
  int32_t pageCount = 10;
  int16_t currentPage = 1;
  int16_t tabScroll = 0;
};
PlotPageState& PlotPages();

// Opens (or finds) the three stores and empties them.
void PlotWorkReset();

// Outlines frame item of group (item 0: every frame of the group) in every
// view window: colour 4 free, 6 placed, 1 marked when show is 1; the
// background (erasing) when show is 0.
void PlotWorkDraw(int16_t group, int16_t item, int16_t show);
// The frames of the sizes window shows, as its redraw draws them.
void PlotWorkWindowDraw(int16_t window);

}  // namespace plot
