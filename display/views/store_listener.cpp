// The display's reactions to the store's announcements.
#include "display/views/store_listener.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "display/draw/damage_redraw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/element_names.h"
#include "display/input/input_wait.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/stroke_font.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/input/drag_feedback_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace display {

namespace {

int& DeferredDepth() {
  static int depth = 0;
  return depth;
}

// The element in the colour (-1 its own, 0 the background) unless a scope
// defers the drawing to its closing redraw.
void ChangeDraw(int16_t element, int16_t colour) {
  if (DeferredDepth() > 0) return;
  ViewDrawElements(display::kDrawElement, 0, element, colour);
}

// Past this many boxes a redraw of every window costs less than the
// bookkeeping.
constexpr size_t kGatheredMost = 20000;

// Whether some window showing work file 1 shows elements of this size.
bool SizeShown(int16_t size) {
  const ViewTable& t = ViewTableCurrent();
  if (size < 0 || size >= kSizeWords * 16) return false;
  for (int16_t n = 1; n <= t.viewCount; ++n) {
    const int16_t slot = ViewSlotOf(n);
    if (slot == 0 || t.displayMode[slot] != 1) continue;
    if ((t.sizesShown[slot][size / 16] & (1u << (size % 16))) != 0) return true;
  }
  return false;
}

// The box of element n of work file 1 as the redraw culls it (a line by its
// ends, a point by itself, others by their stored box), gathered when a
// window can show the element.
void BoxGather(ChangeBoxesGathered& g, int16_t n) {
  uint8_t entry[store::kEntrySize];
  int16_t kind = 0;
  if (n < 1 || n > store::WorkFileSlot(1).elementCount ||
      store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, entry) != 0)
    return;
  static store::ElementScratchBuffers b;
  int16_t page = 0, offset = 0, size = 0;
  store::ElementEntryDecode(entry, &kind, b.attrs, &page, &offset, &size);
  // Free and retired entries and the records are never drawn.
  if (kind <= 0 || kind >= 90 || !SizeShown(b.attrs[store::kAttrSize])) return;
  if (store::ElementGetByEntry(1, entry, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) {
    g.whole = true;
    return;
  }
  geometry::BoundBox box{b.extent[0], b.extent[1], b.extent[2], b.extent[3]};
  if (kind == store::kKindPoint) {
    box = {b.rec[0], b.rec[1], b.rec[0], b.rec[1]};
  } else if (kind == store::kKindLine) {
    box = {std::min(b.rec[0], b.rec[2]), std::min(b.rec[1], b.rec[3]), std::max(b.rec[0], b.rec[2]),
           std::max(b.rec[1], b.rec[3])};
  }
  if (g.boxes.size() >= kGatheredMost) {
    g.whole = true;
    g.boxes.clear();
    return;
  }
  g.boxes.push_back(box);
}

void ChangeGather(ChangeBoxesGathered& g, const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  if (g.whole) return;
  switch (event.kind) {
    case Kind::Stored:
    case Kind::Revived:
    case Kind::Deleting:
    case Kind::Updating:
    case Kind::Updated:
      if (event.slot != 1)
        g.whole = true;
      else
        BoxGather(g, event.number);
      break;
    // Updates made a run at a time: the boxes of every element of the run.
    case Kind::UpdatingMany:
    case Kind::UpdatedMany:
      if (event.slot != 1) {
        g.whole = true;
        break;
      }
      for (int i = 0; i < event.count && !g.whole; ++i) BoxGather(g, event.numbers[i]);
      break;
    // A retired element can no longer be read.
    case Kind::Retired:
    case Kind::StepUndone:
    case Kind::StepRedone:
    case Kind::DrawingCleared:
    case Kind::DrawingLoaded: g.whole = true; break;
    default: break;
  }
}

// The windows, the drawing mode and the screen state of a new drawing: one
// window showing the fresh drawing extent.
void DrawingCleared(int16_t flag) {
  ViewTableReset();
  ViewLayoutArrange(1);
  const float* extent = store::DrawingExtent(1);
  float box[4] = {extent[0], extent[1], extent[2], extent[3]};
  float scale = 0;
  ViewBoxAccess(kBoxSet, 1, box, &scale);
  ViewSelect(1);
  DrawModeSet(kDrawIntoView);
  ViewSizesReset();
  if (flag == 0) StrokeFontGlyphIo(0);
  CursorShapeSet(0, 0, 0);
  int16_t count = 0;
  ElementNameQuery(-1, nullptr, nullptr, 0, &count);
  DragFeedback(kDragOutlineEmpty, nullptr);
}

}  // namespace

void StoreEventHandle(const store::ElementEvent& event) {
  using Kind = store::ElementEventKind;
  switch (event.kind) {
    case Kind::Stored: ChangeDraw(event.number, -1); break;
    case Kind::Deleting: ChangeDraw(event.number, 0); break;
    case Kind::Updating:
      if (event.inPlace && event.redraw == 1) ChangeDraw(event.number, 0);
      break;
    case Kind::Updated:
      if (event.inPlace && event.redraw == 1) ChangeDraw(event.number, -1);
      break;
    case Kind::DrawingCleared: DrawingCleared(event.flag); break;
    case Kind::DrawingLoaded:
      SizeListBuild(SizeListMode());
      // Windows saved on a screen of another size are arranged for this one.
      ViewStateClientFit();
      break;
    default: break;
  }
}

ChangeDrawsDeferred::ChangeDrawsDeferred() { ++DeferredDepth(); }
ChangeDrawsDeferred::~ChangeDrawsDeferred() { --DeferredDepth(); }
bool ChangeDrawsDeferredOpen() { return DeferredDepth() > 0; }

ChangeBoxesGathered::ChangeBoxesGathered() {
  outer_ = store::ElementEventHandlerSet(store::ElementListener::Display, nullptr);
  // Without a display listener nothing is drawn and nothing gathered.
  if (!outer_) return;
  store::ElementEventHandlerSet(store::ElementListener::Display,
                                [this](const store::ElementEvent& event) {
                                  ChangeGather(*this, event);
                                  outer_(event);
                                });
}
ChangeBoxesGathered::~ChangeBoxesGathered() {
  store::ElementEventHandlerSet(store::ElementListener::Display, std::move(outer_));
}

int16_t GatheredChangesRedraw(ChangeBoxesGathered* gathered) {
  const bool whole = gathered == nullptr || gathered->whole || MarkOverlayMode() != 0;
  std::vector<geometry::BoundBox> boxes;
  if (gathered != nullptr) {
    boxes.swap(gathered->boxes);
    gathered->whole = false;
  }
  if (whole) {
    ViewRedraw(kRedrawAsIs, 0, nullptr, 0);
    return 0;
  }
  ViewRedrawDamaged(boxes);
  return 1;
}

int16_t ViewWorkFile(int16_t mode, int16_t value, int16_t viewRow) {
  ViewTable& t = ViewTableCurrent();
  switch (mode) {
    case 2: {
      const int16_t slot = ViewSlotOf(viewRow);
      if (slot != 0 && (value == 1 || value == 2)) t.displayMode[slot] = value;
      return 0;
    }
    case 4: {
      const int16_t slot = ViewSlotOf(viewRow);
      return slot != 0 ? t.displayMode[slot] : 0;
    }
    case 5: {
      const int16_t c = t.currentSlot;
      return (c >= 1 && c <= kViewSlotMax) ? t.displayMode[c] : 1;
    }
    default: return 0;
  }
}

}  // namespace display
