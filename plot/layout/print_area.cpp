// A box of the drawing put outside the program without plot jobs.
#include "plot/layout/print_area.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/input/drag_feedback_modes.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "files/work_folder.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "plot/plot_message.h"
#include "plot/output/plot_printer.h"
#include "quarnel/emf_export.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace plot {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

// The least box side, in units after the unit division; it keeps the divisions by Width() and
// Height() in EmfScale and PrintBoxArea away from zero.
constexpr double kBoxSideMin = 0.1;

float UnitFactor() { return store::UnitScale(); }

// The elements inside or crossing the box of the two corner values.
store::ValueHandle ElementsInBox(store::ValueHandle corners) {
  // The pick gets the corner values as they stand in the list, not an AreaBox: no unit division
  // and no widening to the least side has touched them.
  return store::Input().BoxPick(store::kBoxInsideOrCrossing, store::ValueListItems(corners, 1, 1),
                                store::ValueListItems(corners, 2, 2));
}

// The mapping of a drawing of the box: x from the box's left, y from its
// bottom and flipped within the drawing height, centred on a page.
display::DevDrawContext PageContext(ui::Hdc dc, const AreaBox& box, double scaleX, double scaleY,
                                    int pageWidth, int pageHeight) {
  // Scales are pixels per unit of the box, which is already divided by the unit factor;
  // unitDivisor lets the drawing bring the elements to the same unit.
  display::DevDrawContext c;
  c.dc = dc;
  c.kind = display::kDevPrinter;
  const float unit = UnitFactor();
  c.unitDivisor = unit;
  c.scaleX = static_cast<float>(scaleX);
  c.scaleY = static_cast<float>(scaleY);
  c.worldOffsetX = static_cast<float>(-box.left);
  c.worldOffsetY = static_cast<float>(-box.bottom);
  const int width = static_cast<int>(std::trunc(box.Width() * scaleX));
  const int height = static_cast<int>(std::trunc(box.Height() * scaleY));
  c.mirrorHeight = std::max(height, 2);
  // Half of what the box leaves free goes on each side: a 600 pixel drawing on a 1000 pixel page
  // starts at 200. A drawing larger than the page gets a negative offset and loses about the same
  // at both edges.
  c.offsetX = (pageWidth - width) / 2;
  c.offsetY = (pageHeight - height) / 2;
  c.area = display::DevRect{c.offsetX, c.offsetY, c.offsetX + width, c.offsetY + height};
  c.clip = display::DevRect{0, 0, pageWidth, pageHeight};
  return c;
}

// Needs a job already opened by PrinterJobOpen and ends it on both ways out, together with the
// return to the work folder, so a caller must not close it again. Gives 1 when the page cannot be
// started, else the drawing result.
int16_t PrintElements(const AreaBox& box, store::ValueHandle elements, double scaleX, double scaleY,
                      bool clipToBox) {
  if (PrinterPageStart() != 0) {
    PrinterJobClose();
    files::WorkFolderReturn();
    return 1;
  }
  const PrinterPage page = PrinterPageGet();
  const ui::Hdc dc = PrinterDc();
  display::DevDrawContext c = PageContext(dc, box, scaleX, scaleY, page.widthPx, page.heightPx);
  // The pick also takes elements that only cross the box, so without this clip their outer parts
  // would print beyond its edges.
  if (clipToBox) {
    const ui::Hgdi region =
        ui::RectRegionCreate(ui::Rect{c.area.left, c.area.top, c.area.right, c.area.bottom});
    ui::ClipRegionSelect(dc, region);
    // GDI keeps its own copy of a selected clip region, so the region object can go at once.
    ui::ObjectDelete(region);
    c.clip = c.area;
  }
  const int16_t result = display::DevDrawElementList(c, elements);
  PrinterPageEnd();
  PrinterJobClose();
  files::WorkFolderReturn();
  return result;
}

}  // namespace

// The two points may come in any order. With a unit factor of 10, (50, 20) and (10, 80) give left
// 1, bottom 2, right 5, top 8. On false the box is left as it was.
bool AreaBoxOf(store::ValueHandle corners, AreaBox* box) {
  if (store::ValueCount(corners) != 2) return false;
  PointF a{}, b{};
  if (!geometry::ValuePointGet(store::ValueListItems(corners, 1, 1), a) ||
      !geometry::ValuePointGet(store::ValueListItems(corners, 2, 2), b))
    return false;
  const float unit = UnitFactor();
  double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  if (unit != 0) {
    ax /= unit;
    ay /= unit;
    bx /= unit;
    by /= unit;
  }
  box->left = std::min(ax, bx);
  box->bottom = std::min(ay, by);
  box->right = std::max(ax, bx);
  box->top = std::max(ay, by);
  // A side that is too short grows to the right or upwards; left and bottom stay where they were
  // picked.
  if (box->Width() < kBoxSideMin) box->right = box->left + kBoxSideMin;
  if (box->Height() < kBoxSideMin) box->top = box->bottom + kBoxSideMin;
  return true;
}

// The smaller ratio makes the longer side decide: size 200 for a box of 50 by 100 gives min(4, 2)
// = 2, a picture of 100 by 200. The box must have sides above 0, as AreaBoxOf leaves them.
double EmfScale(const AreaBox& box, float size) {
  if (size >= 1) return std::min(size / box.Width(), size / box.Height());
  const double view = display::ViewTransformCurrent().scale;
  double scale = view > 0 ? 1.0 / view : 1.0;
  // The box was divided by the unit factor, so the scale takes it back in: a view scale of 0.5 and
  // a factor of 10 give 2 * 10 = 20 per unit of the box.
  if (UnitFactor() != 0) scale *= UnitFactor();
  return scale;
}

int16_t DrawingEmfExport(int16_t mode, const char* folder, const char* name,
                         store::ValueHandle corners, float size) {
  AreaBox box;
  if (!AreaBoxOf(corners, &box)) return 1;
  const store::ValueHandle elements = ElementsInBox(corners);
  if (store::ValueCount(elements) < 1) return 1;
  const double scale = EmfScale(box, size);
  // The picture size is held between 1 and 1,000,000, so that a tiny box still has a picture and
  // the casts to int32_t stay in range. The scale itself is not changed by this.
  const double w = std::trunc(std::clamp(box.Width() * scale, 1.0, 1e6));
  const double h = std::trunc(std::clamp(box.Height() * scale, 1.0, 1e6));
  const ui::Hwnd owner = store::ScreenWindow();
  const ui::Hdc dc =
      quarnel::DllImgEmfGetHDC(owner, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h));
  if (dc == 0) return 1;
  display::DevDrawContext c;
  c.dc = dc;
  c.kind = display::kDevMetafile;
  c.unitDivisor = UnitFactor();
  c.scaleX = c.scaleY = static_cast<float>(scale);
  c.worldOffsetX = static_cast<float>(-box.left);
  c.flip = 1;
  // Unlike the printer mapping, which shifts by the bottom and mirrors within the pixel height,
  // the metafile is flipped about the top of the box, so no vertical world offset is set.
  c.flipExtent = static_cast<float>(box.top);
  c.originX = c.originY = 0.5f;
  c.area = display::DevRect{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  c.clip = c.area;
  display::DevDrawElementList(c, elements);
  if (mode == kEmfToClipboard) return quarnel::DllImgClipboardPutEmf(owner, dc);
  char path[store::kPathMax] = {};
  store::PathBuild(name != nullptr ? name : "", folder != nullptr ? folder : "", ".emf", path);
  const int16_t result = quarnel::DllImgEmfCreate(owner, dc, path);
  // Only a failed file is told to the user here; the clipboard way has already returned its result
  // without a message.
  if (result != 0) PlotMessageShow("emfsave2");
  return result;
}

// The box and the elements are checked before the job is opened, so these early returns have
// nothing to close.
int16_t PrintBoxArea(store::ValueHandle corners) {
  AreaBox box;
  if (!AreaBoxOf(corners, &box)) return 1;
  const store::ValueHandle elements = ElementsInBox(corners);
  if (store::ValueCount(elements) < 1) return 1;
  if (PrinterJobOpen() != 0) return 1;
  const PrinterPage page = PrinterPageGet();
  // One scale for both directions keeps the proportions. A page of 2000 by 3000 pixels and a box
  // of 100 by 100 give 20, so the drawing fills the width and PageContext leaves 500 pixels above
  // and below.
  const double scale = std::min(page.widthPx / box.Width(), page.heightPx / box.Height());
  return PrintElements(box, elements, scale, scale, false);
}

int16_t PrintViewArea() {
  const display::ViewTable& views = display::ViewTableCurrent();
  // The slot is clamped to 1 to 16 before it is used as an index. The world corners go on
  // undivided, since AreaBoxOf applies the unit factor.
  const geometry::BoundBox& w = views.world[std::clamp<int16_t>(views.currentSlot, 1, 16)];
  const store::ValueHandle corners = store::ValueListCombine(
      geometry::PointValueMake(w.xmin, w.ymin), geometry::PointValueMake(w.xmax, w.ymax));
  return PrintBoxArea(corners);
}

// A tenth of the millimetres is the side in centimetres, and a twentieth is half of it. A 200 by
// 280 page at factor 1 around (50, 50) gives left 40, bottom 36, right 60, top 64. The factor is
// multiplied in because x and y are undivided; AreaBoxOf takes it out again.
AreaBox PickedAreaDefault(float x, float y, double pageWidthMm, double pageHeightMm, float unit) {
  double w = pageWidthMm, h = pageHeightMm;
  if (unit != 0) {
    w *= unit;
    h *= unit;
  }
  AreaBox box;
  box.left = x - w / 20;
  box.bottom = y - h / 20;
  box.right = box.left + w / 10;
  box.top = box.bottom + h / 10;
  return box;
}

// The job is opened first because the offered box depends on the page size of the chosen printer.
// From then on each early end must go through closeAndStop, while PrintElements closes the job
// itself.
int16_t PrintPickedArea() {
  if (PrinterJobOpen() != 0) return 1;
  auto closeAndStop = [] {
    PrinterJobClose();
    files::WorkFolderReturn();
    return int16_t{1};
  };
  const store::ValueHandle at =
      store::Input().Point(messages::MessageTextGet(messages::kCategoryExchange, "print1"), 1);
  PointF p{};
  if (!geometry::ValuePointGet(store::ValueListItems(at, 1, 1), p)) return closeAndStop();
  const PrinterPage page = PrinterPageGet();
  const AreaBox offered = PickedAreaDefault(p.x, p.y, page.widthMm, page.heightMm, UnitFactor());

  // The offered box as a rubber band, held inside the current view.
  const display::ViewTransform tf = display::ViewTransformCurrent();
  const display::ViewTable& views = display::ViewTableCurrent();
  const display::ViewRect& r = views.rect[std::clamp<int16_t>(views.currentSlot, 1, 16)];
  int16_t a[2], b[2];
  display::ViewTransformApply(tf, static_cast<float>(offered.left),
                              static_cast<float>(offered.bottom), a);
  display::ViewTransformApply(tf, static_cast<float>(offered.right),
                              static_cast<float>(offered.top), b);
  // Minimum and maximum are taken again after the transform, as a flipped axis can swap the
  // corners; the clamp then keeps the band within the view.
  const int16_t l = std::clamp(std::min(a[0], b[0]), r.left, r.right);
  const int16_t rr = std::clamp(std::max(a[0], b[0]), r.left, r.right);
  const int16_t t = std::clamp(std::min(a[1], b[1]), r.top, r.bottom);
  const int16_t bb = std::clamp(std::max(a[1], b[1]), r.top, r.bottom);
  const int16_t sides[4][4] = {{l, t, rr, t}, {rr, t, rr, bb}, {rr, bb, l, bb}, {l, bb, l, t}};
  display::DragFeedback(display::kDragOutlineStart, nullptr);
  for (const auto& side : sides) display::DragFeedback(display::kDragOutlineAdd, side);
  display::DragFeedback(display::kDragOutlineClose, nullptr);
  display::DragFeedback(display::kDragOutlineDraw, nullptr);
  const store::ValueHandle given =
      store::Input().Point(messages::MessageTextGet(messages::kCategoryExchange, "print2"), -2);
  // The same sides are drawn a second time after the prompt and before the outline is emptied, so
  // the two draws stand as a pair around the prompt.
  display::DragFeedback(display::kDragOutlineDraw, nullptr);
  display::DragFeedback(display::kDragOutlineEmpty, nullptr);

  store::ValueHandle corners;
  const int16_t count = store::ValueCount(given);
  // No points given accepts the offered box, two points replace it, and any other count ends the
  // job without printing.
  if (count == 0) {
    corners = store::ValueListCombine(geometry::PointValueMake(static_cast<float>(offered.left),
                                                               static_cast<float>(offered.bottom)),
                                      geometry::PointValueMake(static_cast<float>(offered.right),
                                                               static_cast<float>(offered.top)));
  } else if (count == 2) {
    corners = given;
  } else {
    return closeAndStop();
  }
  AreaBox box;
  if (!AreaBoxOf(corners, &box)) return closeAndStop();
  const store::ValueHandle elements = ElementsInBox(corners);
  if (store::ValueCount(elements) < 1) return closeAndStop();
  char lines[2][80] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, "print3", lines[0], 80, 2);
  const std::string text(lines[0], strnlen(lines[0], 80));
  const std::string caption(lines[1], strnlen(lines[1], 80));
  if (ui::MessageBoxShow(store::ScreenWindow(), text, caption, ui::MB_OKCANCEL) != ui::IDOK)
    return closeAndStop();
  // Pixels per centimetre of paper: the box prints at real size.
  const double sx = page.widthMm > 0 ? page.widthPx / page.widthMm * 10 : 1;
  const double sy = page.heightMm > 0 ? page.heightPx / page.heightMm * 10 : 1;
  PrintElements(box, elements, sx, sy, true);
  return 1;
}

}  // namespace plot
