// The partial redraw of the windows after a change of a few elements: the
// part of each window the changed boxes cover is drawn again from the
// background up (grid, the elements that meet it, overlays) and the rest
// of the screen is put back as it was. The redraw runs the same steps as a
// redraw of every window and then copies back, outside the changed part,
// the pixels it had before: everything drawn outside that part (frames,
// status lines, size bars) comes out as before, whatever it drew.
#include "display/draw/damage_redraw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "display/views/areas.h"
#include "display/draw/element_draw.h"
#include "display/element_names.h"
#include "display/input/input_state.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/views/view_bridge.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "store/environment/environment_settings.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "display/draw/redraw_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;

// The pixels a pen, a line width or a point mark reaches past an element's
// box, at interface scale 1.
constexpr float kReachPixels = 32.0f;
// More changed boxes than this are gathered into the cells of a coarse grid
// over them, so that the screen is put together from few rectangles.
constexpr size_t kBoxesMost = 64;
constexpr int kCoarseCells = 16;
// The box test's bucket grid: at most this many cells a side.
constexpr int kBucketsSide = 64;

geometry::BoundBox Grown(const geometry::BoundBox& b, float by) {
  return {b.xmin - by, b.ymin - by, b.xmax + by, b.ymax + by};
}

bool Meet(const geometry::BoundBox& a, const geometry::BoundBox& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

geometry::BoundBox Union(const std::vector<geometry::BoundBox>& boxes) {
  geometry::BoundBox u = boxes.front();
  for (const geometry::BoundBox& b : boxes) {
    u.xmin = std::min(u.xmin, b.xmin), u.ymin = std::min(u.ymin, b.ymin);
    u.xmax = std::max(u.xmax, b.xmax), u.ymax = std::max(u.ymax, b.ymax);
  }
  return u;
}

// Many boxes as the runs of cells of a 16 x 16 grid over them that hold
// one: every box lies within the runs, and there are at most 256 of them.
std::vector<geometry::BoundBox> Coarsened(const std::vector<geometry::BoundBox>& boxes) {
  if (boxes.size() <= kBoxesMost) return boxes;
  const geometry::BoundBox u = Union(boxes);
  const double cw = std::max(1e-6, (double(u.xmax) - u.xmin) / kCoarseCells);
  const double ch = std::max(1e-6, (double(u.ymax) - u.ymin) / kCoarseCells);
  auto cell = [](double at, double size) {
    return std::clamp(static_cast<int>(at / size), 0, kCoarseCells - 1);
  };
  bool used[kCoarseCells][kCoarseCells] = {};
  for (const geometry::BoundBox& b : boxes) {
    const int x0 = cell(b.xmin - u.xmin, cw), x1 = cell(b.xmax - u.xmin, cw);
    const int y0 = cell(b.ymin - u.ymin, ch), y1 = cell(b.ymax - u.ymin, ch);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) used[y][x] = true;
  }
  std::vector<geometry::BoundBox> runs;
  for (int y = 0; y < kCoarseCells; ++y)
    for (int x = 0; x < kCoarseCells; ++x) {
      if (!used[y][x]) continue;
      int end = x;
      while (end + 1 < kCoarseCells && used[y][end + 1]) ++end;
      // The outer edges are the union's own, so float rounding of the
      // cell arithmetic never leaves a box's edge outside.
      runs.push_back(
          {x == 0 ? u.xmin : static_cast<float>(u.xmin + x * cw),
           y == 0 ? u.ymin : static_cast<float>(u.ymin + y * ch),
           end == kCoarseCells - 1 ? u.xmax : static_cast<float>(u.xmin + (end + 1) * cw),
           y == kCoarseCells - 1 ? u.ymax : static_cast<float>(u.ymin + (y + 1) * ch)});
      x = end;
    }
  return runs;
}

// A bitmap of the window's size with its memory context, kept from one
// partial redraw to the next: a fresh window-size bitmap each time costs
// more than the partial redraw saves (BM_RedrawDamaged: 1.2 ms with the
// bitmaps kept, 47 ms with two made for each redraw).
struct SnapshotBuffer {
  int width = 0, height = 0;
  ui::Hdc memory = 0;
  ui::Hgdi bitmap = 0, old = 0;
};

// The window's client pixels copied into one of the kept bitmaps.
class Snapshot {
 public:
  Snapshot(ui::Hwnd window, SnapshotBuffer& buffer) : window_(window), buffer_(buffer) {
    const ui::Rect client = ui::WindowClientRect(window);
    const int width = std::max(client.right - client.left, 1);
    const int height = std::max(client.bottom - client.top, 1);
    const ui::Hdc dc = ui::WindowDcGet(window);
    if (buffer.memory == 0 || buffer.width != width || buffer.height != height) {
      if (buffer.memory != 0) {
        ui::ObjectSelect(buffer.memory, buffer.old);
        ui::ObjectDelete(buffer.bitmap);
        ui::DcDelete(buffer.memory);
      }
      buffer.memory = ui::MemoryDcCreate(dc);
      buffer.bitmap = ui::BitmapCreate(width, height);
      buffer.old = ui::ObjectSelect(buffer.memory, buffer.bitmap);
      buffer.width = width;
      buffer.height = height;
    }
    ui::BitBlt(buffer.memory, 0, 0, width, height, dc, 0, 0, ui::Rop3::SrcCopy);
    ui::WindowDcRelease(window, dc);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // Puts the copied pixels of the rectangle (right and bottom outside)
  // back on the window.
  void Restore(const ui::Rect& r) const {
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min(r.right, buffer_.width), bottom = std::min(r.bottom, buffer_.height);
    if (right <= left || bottom <= top) return;
    const ui::Hdc dc = ui::WindowDcGet(window_);
    ui::BitBlt(dc, left, top, right - left, bottom - top, buffer_.memory, left, top,
               ui::Rop3::SrcCopy);
    ui::WindowDcRelease(window_, dc);
  }
  void Restore() const { Restore(ui::Rect{0, 0, buffer_.width, buffer_.height}); }

 private:
  ui::Hwnd window_ = 0;
  const SnapshotBuffer& buffer_;
};

// The two kept bitmaps: the window before the redraw and after it.
SnapshotBuffer& BeforeBuffer() {
  static SnapshotBuffer buffer;
  return buffer;
}
SnapshotBuffer& AfterBuffer() {
  static SnapshotBuffer buffer;
  return buffer;
}

// The pixels of a world box in the current view, clipped to the window's
// rectangle (frame included); right and bottom outside. Empty when the box
// is out of the window.
ui::Rect PixelsOf(const geometry::BoundBox& box, const ViewRect& window) {
  const ViewTransform tf = ViewTransformCurrent();
  int16_t lo[2], hi[2];
  ViewTransformApply(tf, box.xmin, box.ymax, lo);
  ViewTransformApply(tf, box.xmax, box.ymin, hi);
  // One pixel more each way for the rounding of the transform.
  return ui::Rect{std::max<int>(lo[0] - 1, window.left), std::max<int>(lo[1] - 1, window.top),
                  std::min<int>(hi[0] + 2, window.right + 1),
                  std::min<int>(hi[1] + 2, window.bottom + 1)};
}

// The world rectangle a window's client pixels show.
geometry::BoundBox WindowWorld(const ViewTable& t, int16_t slot) {
  const ViewRect& r = t.rect[slot];
  const geometry::BoundBox& w = t.world[slot];
  const double s = t.scale[slot] > 0 ? t.scale[slot] : 1.0;
  return {w.xmin, w.ymin, static_cast<float>(w.xmin + (double(r.right) - r.left) * s),
          static_cast<float>(w.ymin + (double(r.bottom) - r.top) * s)};
}

// The parts of the boxes inside the rectangle; boxes outside it are left out.
std::vector<geometry::BoundBox> ClippedTo(const std::vector<geometry::BoundBox>& boxes,
                                          const geometry::BoundBox& within) {
  std::vector<geometry::BoundBox> inside;
  inside.reserve(boxes.size());
  for (const geometry::BoundBox& b : boxes) {
    if (!Meet(b, within)) continue;
    inside.push_back({std::max(b.xmin, within.xmin), std::max(b.ymin, within.ymin),
                      std::min(b.xmax, within.xmax), std::min(b.ymax, within.ymax)});
  }
  return inside;
}

}  // namespace

DamageArea::DamageArea(const std::vector<geometry::BoundBox>& boxes, float margin) {
  boxes_.reserve(boxes.size());
  for (const geometry::BoundBox& b : boxes) boxes_.push_back(Grown(b, margin));
  if (boxes_.empty()) return;
  for (const geometry::BoundBox& b : boxes_) {
    const float corners[4] = {b.xmin, b.ymin, b.xmax, b.ymax};
    int16_t mask[2] = {0, 0};
    store::PickGridCells(0, corners, mask);
    const uint16_t columns = static_cast<uint16_t>(mask[0]), rows = static_cast<uint16_t>(mask[1]);
    for (int r = 0; r < store::kPickGrid; ++r)
      if ((rows >> r) & 1u) rowColumns_[r] |= columns;
  }
  all_ = Union(boxes_);
  const double w = double(all_.xmax) - all_.xmin, h = double(all_.ymax) - all_.ymin;
  cell_ = std::max({w / kBucketsSide, h / kBucketsSide,
                    std::sqrt(std::max(w * h, 1e-12) / double(boxes_.size())), 1e-6});
  nx_ = std::min(kBucketsSide, static_cast<int>(w / cell_) + 1);
  ny_ = std::min(kBucketsSide, static_cast<int>(h / cell_) + 1);
  auto range = [&](const geometry::BoundBox& b, int& x0, int& x1, int& y0, int& y1) {
    x0 = std::clamp(static_cast<int>((double(b.xmin) - all_.xmin) / cell_), 0, nx_ - 1);
    x1 = std::clamp(static_cast<int>((double(b.xmax) - all_.xmin) / cell_), 0, nx_ - 1);
    y0 = std::clamp(static_cast<int>((double(b.ymin) - all_.ymin) / cell_), 0, ny_ - 1);
    y1 = std::clamp(static_cast<int>((double(b.ymax) - all_.ymin) / cell_), 0, ny_ - 1);
  };
  start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < boxes_.size(); ++i) {
      int x0, x1, y0, y1;
      range(boxes_[i], x0, x1, y0, y1);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const size_t c = static_cast<size_t>(y) * nx_ + x;
          if (pass == 0)
            ++start_[c + 1];
          else
            members_[static_cast<size_t>(fill[c]++)] = static_cast<int>(i);
        }
    }
    if (pass == 0) {
      for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
      members_.resize(static_cast<size_t>(start_.back()));
    }
  }
}

bool DamageArea::CellsMeet(const int16_t cells[2]) const {
  const uint16_t columns = static_cast<uint16_t>(cells[0]);
  // Only the element's own rows are looked at.
  for (unsigned rows = static_cast<uint16_t>(cells[1]); rows != 0; rows &= rows - 1)
    if ((rowColumns_[std::countr_zero(rows)] & columns) != 0) return true;
  return false;
}

bool DamageArea::BoxMeets(const geometry::BoundBox& box) const {
  if (boxes_.empty() || !Meet(box, all_)) return false;
  const int x0 = std::clamp(static_cast<int>((double(box.xmin) - all_.xmin) / cell_), 0, nx_ - 1);
  const int x1 = std::clamp(static_cast<int>((double(box.xmax) - all_.xmin) / cell_), 0, nx_ - 1);
  const int y0 = std::clamp(static_cast<int>((double(box.ymin) - all_.ymin) / cell_), 0, ny_ - 1);
  const int y1 = std::clamp(static_cast<int>((double(box.ymax) - all_.ymin) / cell_), 0, ny_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(y) * nx_ + x;
      for (int i = start_[c]; i < start_[c + 1]; ++i)
        if (Meet(box, boxes_[static_cast<size_t>(members_[static_cast<size_t>(i)])])) return true;
    }
  return false;
}

int16_t ViewRedrawDamaged(const std::vector<geometry::BoundBox>& boxes) {
  if (boxes.empty()) return 0;
  if (store::Environment().endMarksShown != 0 || ElementNamesShown())
    return ViewRedraw(kRedrawAsIs, 0, nullptr, 0);
  const std::vector<geometry::BoundBox> changed = Coarsened(boxes);
  const ui::Hwnd window = store::ScreenWindow();
  std::optional<Snapshot> before;
  if (window != 0) before.emplace(window, BeforeBuffer());

  // The steps of a redraw of every window, with only the elements near the
  // change drawn.
  ViewTable& t = ViewTableCurrent();
  const float reach = kReachPixels * std::max(1.0f, ScreenMetricsCurrent().interfaceScale);
  std::vector<ui::Rect> redrawn;
  ScreenCellsClear(0, 0, 0, 0);
  for (int16_t n = 1; n <= t.viewCount; ++n) {
    const int16_t slot = ViewSlotOf(n);
    if (slot == 0) continue;
    ViewWindowRedraw(n);
    ViewSelect(n);
    // A window of the second work file shows nothing that changed.
    if (t.displayMode[slot] != 1) continue;
    const float scale = t.scale[slot] > 0 ? t.scale[slot] : 1.0f;
    const size_t first = redrawn.size();
    for (const geometry::BoundBox& b : changed) {
      const ui::Rect r = PixelsOf(Grown(b, reach * scale), t.rect[slot]);
      if (r.right > r.left && r.bottom > r.top) redrawn.push_back(r);
    }
    if (redrawn.size() == first) continue;
    // What a changed pixel shows comes from the elements within the reach
    // of it: those within twice the reach of a changed box. Only the part
    // of a changed box near the window can reach a pixel of it: the boxes
    // are cut to the window's world rectangle grown by that margin, so that
    // the elements of changes elsewhere are not read only to be passed by.
    const float margin = 2.0f * reach * scale + scale;
    const std::vector<geometry::BoundBox> near =
        ClippedTo(changed, Grown(WindowWorld(t, slot), margin + 2.0f * scale));
    const DamageArea area(near, margin);
    GridDraw(n, 4);
    ViewDrawElementsMeeting(n, area);
    if (AreaTableMain().second == 1) AreaFrameDraw(n, 0, 8);
    bridge::ViewDrawn(n);
  }
  if (before) {
    const Snapshot after(window, AfterBuffer());
    before->Restore();
    for (const ui::Rect& r : redrawn) after.Restore(r);
  }
  return 0;
}

}  // namespace display
