// The display's reactions to the store's announcements.
#include "display/store_listener.h"

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/element_names.h"
#include "display/input_wait.h"
#include "display/pick.h"
#include "display/stroke_font.h"
#include "display/view.h"
#include "store/work_file.h"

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
  DrawModeSet(0);
  ViewSizesReset();
  if (flag == 0) StrokeFontGlyphIo(0);
  CursorShapeSet(0, 0, 0);
  int16_t count = 0;
  ElementNameQuery(-1, nullptr, nullptr, 0, &count);
  DragFeedback(0, nullptr);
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
    case Kind::DrawingLoaded: SizeListBuild(SizeListMode()); break;
    default: break;
  }
}

ChangeDrawsDeferred::ChangeDrawsDeferred() { ++DeferredDepth(); }
ChangeDrawsDeferred::~ChangeDrawsDeferred() { --DeferredDepth(); }
bool ChangeDrawsDeferredOpen() { return DeferredDepth() > 0; }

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
