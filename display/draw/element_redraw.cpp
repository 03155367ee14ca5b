// The element dispatch by kind and the redraw of the work file shown in one
// or every view window: cheap culling first (pick cells, kind, colour and
// size filters, the extent box), then each element with its own attributes,
// the open-end marks and the drawing-area limit circle.
//
// The outline kinds are drawn by the plotting module's registered drawer
// (display/input/operation_services.h).
#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "display/draw/damage_redraw.h"
#include "display/draw_attrs.h"
#include "display/element_names.h"
#include "display/draw/element_draw.h"
#include "display/views/ruler.h"
#include "display/input/pick.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "display/grading_overlay.h"
#include "display/input/operation_services.h"
#include "store/environment/aux_colour_mode.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/entry_pump.h"
#include "store/environment/environment_settings.h"
#include "store/files/paged_file_stamp.h"
#include "display/draw/segment_batch.h"
#include "store/files/work_file.h"
#include "display/views/size_visible_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "display/input/pick_grid_modes.h"

namespace display {
inline namespace draw {

namespace {

constexpr float kLimitCircleRadius = 10000.0f;
constexpr int16_t kLimitCircleColour = 6;
constexpr int16_t kLimitCircleStyle = 4;
constexpr int16_t kColourPicked = 9;
// A size colour is drawn as the element colour eight above it.
constexpr int16_t kSizeColourShift = 8;

struct PickedShown {
  std::set<int16_t> elements;  // of work file 1, drawn in the picked colour
};
PickedShown& PickedShownState() {
  static PickedShown state;
  return state;
}

const geometry::PointF* Points(const float* data) {
  return reinterpret_cast<const geometry::PointF*>(data);
}

// The pen of a named element: 4 pixels at the interface scale, at least 2.
int16_t NamedPenWidth() {
  int16_t scaled[4] = {};
  ScreenScaleRect(4, 0, 0, 0, scaled);
  return std::max<int16_t>(2, scaled[0]);
}

bool Visible(int16_t kind, const float* rec, const float* extent) {
  geometry::BoundBox box;
  if (kind == store::kKindLine) return true;
  if (kind == store::kKindPoint)
    box = {rec[0], rec[1], rec[0], rec[1]};
  else
    box = {extent[0], extent[1], extent[2], extent[3]};
  return BoxViewTest(box) != kTestOutside;
}

// One window's redraw: its element buffers (one element at a time) and the
// ends its end marks have met.
struct WindowRedraw {
  store::ElementScratchBuffers b;
  EndPointTable ends;
};

// Element n as read into the redraw's buffers, drawn when it is shown.
void ReadElementDraw(WindowRedraw& w, int16_t slot, int16_t n, int16_t kind, int16_t mode,
                     int16_t colour, const int16_t* saved) {
  const store::ElementScratchBuffers& b = w.b;
  if (kind <= 0) return;
  if (kind == store::kKindText) {
    if (TextDisplayMode() == 0) return;
  } else if (kind < 1 || kind > 89 || b.attrs[store::kAttrColour] == 0 || mode == 3) {
    return;
  }
  // Hidden auxiliary lines; polylines are drawn whatever their colour.
  if (b.attrs[store::kAttrColour] == store::kAuxColour && store::AuxColourHidden() &&
      kind != store::kKindPolyline)
    return;
  if (ViewSizeVisible(kSizeShownInView, 0, b.attrs[store::kAttrSize]) == 0) return;
  if (!Visible(kind, b.rec, b.extent)) return;
  DrawAttrsRestore(b.attrs);
  if (saved[store::kAttrLineKind] == kStyleInverting)
    DrawAttrsCurrent().lineStyle = kStyleInverting;
  if (colour != -1) DrawColourSet(colour);
  // Size colours: an element of a graded size drawn in its own colour takes
  // its size's colour on the screen (a colour asked for, such as the erasing
  // 0 or a pick highlight, stays; a plot keeps the element's colour).
  if (colour == -1 && DrawAttrsCurrent().colour != 0 && !PlotOutputActive()) {
    const int16_t sizeColour = GradingSizeColour(b.attrs[store::kAttrSize]);
    if (sizeColour > 0) DrawColourSet(static_cast<int16_t>(sizeColour + kSizeColourShift));
  }
  // A named element stands out while names are shown: a wide pen, colour 1
  // in place of its own (a colour asked for, the erasing 0 or a highlight,
  // stays), and its name label drawn again over it.
  const bool named = slot == 1 && display::ElementNameAssign(0, n, 5) == 1;
  // Lines, arcs, curves and texts (their marks and stroke glyphs; a text
  // that draws otherwise ends the gathering itself) go to the screen through
  // the segment batch alone, unless inverted: their batches are kept and
  // drawn together. Anything else draws the kept batches first. (A single
  // element drawn, mode 2, has nothing to share a call with.)
  display::PenRunsGather(mode == 1 && !named && DrawAttrsCurrent().lineStyle != kStyleInverting &&
                         (kind == store::kKindLine || kind == store::kKindArc ||
                          kind == store::kKindCurve || kind == store::kKindText));
  if (named) {
    display::RubberBandMode(display::kBatchHoldElement);
    if (colour == -1) DrawColourSet(1);
    store::ScreenPenWidthSet(NamedPenWidth());
  }
  ElementDraw(kind, b.rec, b.aux);
  // A line's owner decides its end marks, so it is read only while they show.
  int16_t owner = 0;
  if (kind == store::kKindLine && store::Environment().endMarksShown != 0)
    store::ElementInfoFieldIo(slot, store::kInfoRead, n, store::kInfoOwnerCode, &owner);
  EndPointMarks(w.ends, 1, kind, b.rec, b.aux, colour, owner);
  if (named) {
    display::RubberBandErase(display::kBatchHoldElement);
    display::RubberPenSelect(-1, 0, 0);
    store::ScreenPenWidthSet(1);
    display::ElementNameAssign(1, n, colour == 0 ? int16_t{0} : int16_t{5});
  }
}

void OneElement(WindowRedraw& w, int16_t slot, int16_t n, int16_t mode, int16_t colour,
                const int16_t* saved) {
  store::ElementScratchBuffers& b = w.b;
  int16_t kind = -1;
  if (store::ElementGet(slot, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) return;
  ReadElementDraw(w, slot, n, kind, mode, colour, saved);
}

// Whether an element read into the redraw's buffers lies outside the area:
// only for the kinds drawn within their box (a pen's or a mark's pixels
// aside, which the area's margin covers); the others are judged by their
// pick cells alone.
bool OutsideArea(const store::ElementScratchBuffers& b, const DamageArea& area, int16_t kind) {
  geometry::BoundBox box;
  switch (kind) {
    case store::kKindPoint: box = {b.rec[0], b.rec[1], b.rec[0], b.rec[1]}; break;
    case store::kKindLine:
      box = {std::min(b.rec[0], b.rec[2]), std::min(b.rec[1], b.rec[3]),
             std::max(b.rec[0], b.rec[2]), std::max(b.rec[1], b.rec[3])};
      break;
    case store::kKindArc:
    case store::kKindCurve:
    case store::kKindPolyline: box = {b.extent[0], b.extent[1], b.extent[2], b.extent[3]}; break;
    default: return false;
  }
  return !area.BoxMeets(box);
}

// The elements of work file 1 in the window's cells (and, given an area,
// those the area meets), in element order, drawn as a redraw draws them.
// The index entries are read a block at a time, the elements from them.
void WindowElements(WindowRedraw& w, const DamageArea* area, int16_t last, int16_t colour,
                    const int16_t* saved) {
  store::ElementScratchBuffers& b = w.b;
  int16_t window[2] = {0, 0};
  PickGridTest(kGridMaskOfBox, window, 0);
  // As many entries as one read of index pages brings.
  constexpr int kBlock = 1024;
  std::vector<uint8_t> entries(static_cast<size_t>(kBlock) * store::kEntrySize);
  int blockFirst = 0, blockLast = -1;
  // Every element's cells read from the table at once.
  const int16_t* table = store::ElementPickCellsRange(1, last);
  if (table == nullptr) return;
  const auto elementCount = [] {
    return store::WorkFileIsOpen(1) ? int{store::WorkFileSlot(1).elementCount} : 0;
  };
  int count = elementCount();
  for (int16_t n = 1; n <= last && n > 0; ++n) {
    // The window's cells tested on the cells read once (PickGridTest mode 1).
    const int16_t cells[2] = {table[2 * (n - 1)], table[2 * (n - 1) + 1]};
    if ((cells[0] & window[0]) == 0 || (cells[1] & window[1]) == 0) continue;
    if (area != nullptr && !area->CellsMeet(cells)) continue;
    // A redraw, of the whole window or of a damaged part, lets waiting
    // messages through at the moments an element read one by one would
    // (once for each element it reads), so that input arriving during a
    // long redraw is handled at the same points. What they handle may
    // change the elements: the entries are read again when anything was
    // written meanwhile.
    if (n > count) continue;
    const uint64_t written = store::PagedFileWriteStamp();
    if (store::ElementEntryPump()) {
      count = elementCount();
      if (store::PagedFileWriteStamp() != written) blockLast = -1;
    }
    if (n > blockLast) {
      const int take = std::min(kBlock, last - n + 1);
      if (store::ElementEntriesRead(1, n, static_cast<int16_t>(take), entries.data()) != 0)
        continue;
      blockFirst = n;
      blockLast = n + take - 1;
    }
    int16_t kind = -1;
    if (store::ElementGetByEntry(1,
                                 &entries[static_cast<size_t>(n - blockFirst) * store::kEntrySize],
                                 &kind, b.attrs, b.extent, b.rec, b.aux) != 0)
      continue;
    if (kind <= 0 || (area != nullptr && OutsideArea(b, *area, kind))) continue;
    ReadElementDraw(w, 1, n, kind, 1, colour, saved);
  }
}

void OneWindow(int16_t window, int16_t mode, int16_t element, int16_t colour, const int16_t* saved,
               const DamageArea* area = nullptr) {
  geometry::CurveSmoothLevelSet(3);
  ViewSelect(window);
  const ViewTable& t = ViewTableCurrent();
  const int16_t slot = t.displayMode[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
  if (slot != 1 && slot != 2) return;
  if (!store::WorkFileIsOpen(slot)) return;
  int16_t first = 1, last = store::WorkFileSlot(slot).elementCount;
  if (mode == 2) {
    if (slot != 1) return;
    first = last = element;
  }
  WindowRedraw w;
  if (area != nullptr) {
    if (slot == 1) WindowElements(w, area, last, -1, saved);
  } else if (slot == 1 && mode == 1) {
    WindowElements(w, nullptr, last, colour, saved);
  } else if (first <= last) {
    int16_t cells[2] = {0, 0};
    if (slot == 1) PickGridTest(kGridMaskOfBox, cells, 0);
    for (int16_t n = first; n <= last && n > 0; ++n) {
      if (slot == 1 && PickGridTest(kGridMaskMeets, cells, n) == 0) continue;
      OneElement(w, slot, n, mode, colour, saved);
    }
  }
  display::PenRunsGather(false);
  EndPointMarks(w.ends, 2, 0, nullptr, nullptr, colour, 0);
  if (mode == 1) {
    // The notch and seam-allowance marks lie on top of the pattern, unless
    // grading correction or its check shows its own marks there.
    if (slot == 1) {
      const int16_t grading = GradingDisplayState();
      if (grading == 1)
        GradedVariantDraw();
      else if (grading == 2)
        GradingDuplicateMarkDraw(1);
      else
        MarkOverlayDraw();
    }
    // The numbered points of coordinate grading.
    if (slot == 1) CoordMarksDraw();
    // The easy-order grading points and piece frames over both.
    if (slot == 1) EasyOrderOverlayDraw();
    DrawAttrsRestore(saved);
  }
}

}  // namespace

int16_t ElementDraw(int16_t kind, const float* data, const int16_t* record) {
  switch (kind) {
    case store::kKindPoint: return PointMarkDraw(Points(data)[0]);
    case store::kKindLine: return SegmentDraw(Points(data));
    case store::kKindArc: return ArcDraw(geometry::ArcRecFromGeom(Points(data)));
    case store::kKindValueLabel: return ValueLabelDraw(0, data, record);
    case store::kKindCurve: return CurveDraw(Points(data), record);
    case store::kKindPolyline: return PolylineDraw(Points(data), record);
    case store::kKindPictureBmp:
    case store::kKindPictureJpeg:
    case store::kKindPictureEmf:
    case store::kKindPictureWmf: return PictureElementDraw(kind, data, record);
    case store::kKindNotchMark: return NotchMarkDraw(data);
    case store::kKindCompositeMark: return CompositeMarkDraw(data);
    case store::kKindText: return TextElementDraw(data, record);
    case store::kKindMenuItem: return MenuScreenItemDraw(data, record);
    case store::kKindOutline:
    case store::kKindOutlineMerged:
    case store::kKindOutlineHatched: return OutlineDraw(kind, data, record);
    default: return kTestOutside;
  }
}

namespace {

int16_t ElementsDraw(int16_t mode, int16_t window, int16_t element, int16_t colour,
                     const DamageArea* area) {
  display::RubberBandMode(display::kBatchHoldPass);
  int16_t saved[6];
  DrawAttrsSave(saved);
  DrawModeSet(kDrawIntoView);
  const ViewTable& t = ViewTableCurrent();
  if (window == 0) {
    for (int16_t w = 1; w <= t.viewCount; ++w) OneWindow(w, mode, element, colour, saved);
  } else if (window <= t.viewCount) {
    OneWindow(window, mode, element, colour, saved, area);
  }
  DrawAttrsCurrent().lineStyle = 1;
  if (mode == 1) {
    // The drawing area ends at this circle; drawn last so it lies on top.
    DrawAttrs& a = DrawAttrsCurrent();
    a.colour = kLimitCircleColour;
    a.lineStyle = kLimitCircleStyle;
    ArcDraw(geometry::ArcRec{0.0f, 0.0f, kLimitCircleRadius, 0.0f, 0.0f});
  }
  DrawAttrsRestore(saved);
  geometry::CurveSmoothLevelSet(3);
  display::RubberBandErase(display::kBatchHoldPass);
  // A running curve ruler lies on top of the redrawn elements.
  if (mode == 1) {
    RulerDraw(0);
    RulerDraw(1);
  }
  return 0;
}

}  // namespace

int16_t ViewDrawElements(int16_t mode, int16_t window, int16_t element, int16_t colour) {
  if (mode == 2 && element < 1) return 1;
  PickedShown& shown = PickedShownState();
  if (mode == kDrawElement && colour == kColourPicked)
    shown.elements.insert(element);
  else if (mode == kDrawElement)
    shown.elements.erase(element);
  else if (mode == kDrawEverything && window == 0 && colour == -1)
    shown.elements.clear();
  return ElementsDraw(mode, window, element, colour, nullptr);
}

void PickedShownNote(const int16_t* elements, int count) {
  std::set<int16_t>& shown = PickedShownState().elements;
  // In rising order each element is found at, or goes in just before, the
  // place after the one before it: no search from the root.
  auto place = count > 0 ? shown.lower_bound(elements[0]) : shown.end();
  for (int i = 0; i < count; ++i) {
    if (elements[i] < 1) continue;
    place = std::next(shown.insert(place, elements[i]));
  }
}

void PickedShownForget(int16_t element) { PickedShownState().elements.erase(element); }

void PickedShownRestore() {
  std::set<int16_t> elements;
  elements.swap(PickedShownState().elements);
  // An element deleted meanwhile is not drawn: its kind is no longer one
  // that the redraw draws.
  for (const int16_t element : elements) ElementsDraw(kDrawElement, 0, element, -1, nullptr);
}

int16_t ViewDrawElementsMeeting(int16_t window, const DamageArea& area) {
  if (window < 1) return 1;
  return ElementsDraw(kDrawEverything, window, 0, -1, &area);
}

}  // namespace draw
}  // namespace display
