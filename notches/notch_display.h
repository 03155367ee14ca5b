// Notch groups shown to the user on top of the view, gone with the next
// redraw: the direction arrow of each seam-chain element while a group is
// being defined, one group in every shown size, and paging through groups.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace notches {

class NotchCopyIndex;

// The arrow of chain element `position` (1 for the first): two strokes
// 15 pixels long at 20 degrees from the tip, the tip at the element's last
// point for direction +1, at its first otherwise; the first element also
// gets a point mark at its tail. points: the element's points in order. 0.
int16_t NotchChainArrowDraw(int16_t position, int16_t direction, int16_t kind,
                            const geometry::PointF* points, int count);

// The same arrow worked out for a view scale (world units a pixel) and
// drawn: a group display keeps it while the view's scale stays.
struct NotchChainArrow {
  bool valid = false;
  geometry::PointF tip{};
  geometry::PointF barbs[2] = {};
  bool tailMarked = false;
  geometry::PointF tail{};
};
NotchChainArrow NotchChainArrowOf(int16_t position, int16_t direction,
                                  const geometry::PointF* points, int count, double scale);
void NotchChainArrowShow(const NotchChainArrow& arrow);

// The arrows of a picked chain (each element's direction from its pick
// point: +1 when picked nearer its start), then the first two points of
// every item of `strokes` as a stroke. 0.
int16_t ChainPickArrowsShow(store::ValueHandle chain, store::ValueHandle strokes);

// Whether the mark's stroke (lengthened by 0.01 at both ends) crosses one
// of the listed elements, at a point on the stroke and on the element
// within 0.05: 0 when it does, 1 when not (also for no elements).
int16_t NotchMarkCrossTest(int16_t mark, const int16_t* elements, int count);

// Draws a notch group (element: its definition) in every shown size of the
// current view: seam chains in colour 4 (colour 8 in their own line style
// while the group follows edits) with their arrows, the reference element,
// forward marks in colour 4, backward marks in colour 5, a mark that no
// longer meets its seam or reference in colour 2. Mode 0 draws all, mode 1
// only the marks in colour 2. With noZoom 0 the view is fitted to the group
// first and the previous view kept as the area "before". For a mark of no
// group (mode 0): the mark in colour 1. 1 for a record, 0 for a lone mark,
// 1 for anything else (nothing drawn). copies: the copy index of a pass
// that shows many groups, or none (a group not yet kept makes its own).
int16_t NotchGroupShow(int16_t mode, int16_t element, int16_t noZoom,
                       const NotchCopyIndex* copies = nullptr);

// Pages through the notch groups: the group of the picked mark (the first
// item of `picked`), or with an empty value every group of the pattern (at
// most 300), each drawn with the view fitted to the first. Between groups
// the user gives a point for the next one or nothing to end; a view command
// shows the same group again. A mark of no group beeps and shows "numes5".
// 1.
int16_t NotchListShow(store::ValueHandle picked);

// The points of a stored element as the element's point list gives them
// (an arc or curve as its drawn points); empty for other kinds.
std::vector<geometry::PointF> NotchElementPoints(int16_t element);

// Category-14 notice box with the key's first line, exclamation icon.
void NotchNoticeBox(const char* key);

// What a group shows in each size is kept from one display to the next
// (the overlay draws every group on every redraw) until the drawing may have
// changed. The stamp changes with every write to the work files and every
// drop: whatever a caller keeps beside it holds while it stays. The store's
// change hooks drop it on every change they announce.
uint64_t NotchShowCacheStamp();
void NotchShowCacheDrop();

// Tests watch what a group display draws: each element with its colour.
using NotchShowObserver = void (*)(int16_t element, int16_t colour);
void NotchShowObserverSet(NotchShowObserver observer);

}  // namespace notches
