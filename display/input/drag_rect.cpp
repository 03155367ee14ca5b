// The entry-box backdrop and the frame flag. While the entry box is open the
// window does not redraw its views on a repaint: the part of the screen the
// repaint touched is put back from a copy taken when the box opened.
//
// Whether the entry box is open comes from the shell's registered entry box
// (entry_box.h).
#include "display/input/drag_rect.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/gdi.h"
#include "store/environment/environment_settings.h"
#include "display/input/input_state.h"
#include "display/input/entry_box.h"
#include "store/screen_services.h"

namespace display {

namespace {

namespace ui = platform::ui;

// Left of the entry box, the copy reaches this far: room for the label in
// front of a panel field.
constexpr int kRegionLeftMargin = 80;

struct Backdrop {
  int16_t frameFlag = 0;
  int16_t state = 0;   // 0 none, 1 prepared, 2 saved
  int region[4] = {};  // left, top, right, bottom
  int box[4] = {};
  ui::Hdc copy = 0;
  ui::Hgdi bitmap = 0, oldBitmap = 0;
  int width = 0, height = 0;
};

Backdrop backdrop;

void CopyFree() {
  if (backdrop.copy != 0) {
    ui::ObjectSelect(backdrop.copy, backdrop.oldBitmap);
    ui::ObjectDelete(backdrop.bitmap);
    ui::DcDelete(backdrop.copy);
  }
  backdrop.copy = 0;
  backdrop.bitmap = backdrop.oldBitmap = 0;
  backdrop.width = backdrop.height = 0;
}

// A copy of the client size; remade when the window changed size.
bool CopyReady(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (backdrop.copy != 0 && backdrop.width == width && backdrop.height == height) return true;
  CopyFree();
  backdrop.copy = ui::MemoryDcCreate(0);
  backdrop.bitmap = ui::BitmapCreate(width, height);
  backdrop.oldBitmap = ui::ObjectSelect(backdrop.copy, backdrop.bitmap);
  backdrop.width = width;
  backdrop.height = height;
  return backdrop.copy != 0 && backdrop.bitmap != 0;
}

void WholeClient(int* r) {
  const ScreenMetrics& m = ScreenMetricsCurrent();
  r[0] = 0;
  r[1] = 0;
  r[2] = m.clientWidth;
  r[3] = m.clientBottom;
}

// Copies (l, t)-(r, b), limited to the saved region, between the screen and the copy.
void Blit(int l, int t, int r, int b, bool toScreen) {
  l = std::max(l, backdrop.region[0]);
  t = std::max(t, backdrop.region[1]);
  r = std::min(r, backdrop.region[2]);
  b = std::min(b, backdrop.region[3]);
  if (l >= r || t >= b) return;
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return;
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc == 0) return;
  if (toScreen)
    ui::BitBlt(dc, l, t, r - l, b - t, backdrop.copy, l, t, ui::Rop3::SrcCopy);
  else
    ui::BitBlt(backdrop.copy, l, t, r - l, b - t, dc, l, t, ui::Rop3::SrcCopy);
  ui::WindowDcRelease(window, dc);
}

}  // namespace

int16_t DragFrameFlag() { return backdrop.frameFlag; }
void DragFrameFlagSet(int16_t flag) { backdrop.frameFlag = flag; }

int16_t DragRectTrack(int16_t mode, const int16_t* rect) {
  const bool boxOpen = EntryBoxMode() != 0;
  switch (mode) {
    case 3: {
      if (!rect) return 0;
      std::copy(rect, rect + 4, backdrop.box);
      WholeClient(backdrop.region);
      const int language = store::Environment().languageMode;
      if (language != 2 && language != 3 && language != 4)
        backdrop.region[0] = std::max(0, rect[0] - kRegionLeftMargin);
      backdrop.state = 1;
      return 0;
    }
    case 1: {
      if (!boxOpen || backdrop.state == 2) return 0;
      if (backdrop.state == 0) WholeClient(backdrop.region);
      const ScreenMetrics& m = ScreenMetricsCurrent();
      if (!CopyReady(m.clientWidth, m.clientBottom)) return 0;
      Blit(backdrop.region[0], backdrop.region[1], backdrop.region[2], backdrop.region[3], false);
      backdrop.state = 2;
      return 0;
    }
    case 2: {
      if (!rect || !boxOpen || backdrop.state != 2 || backdrop.copy == 0) return 0;
      if (rect[3] - rect[1] < ScreenMetricsCurrent().cellHeight) return 0;
      // The repaint lies mostly above or mostly below the box: only that side
      // is put back, the box itself paints its own face.
      if (std::abs(rect[1] - backdrop.box[1]) > std::abs(rect[3] - backdrop.box[3]))
        Blit(rect[0], rect[1], rect[2], std::min<int>(rect[3], backdrop.box[1]), true);
      else
        Blit(rect[0], std::max<int>(rect[1], backdrop.box[3]), rect[2], rect[3], true);
      return 0;
    }
    case 0:
      backdrop.state = 0;
      CopyFree();
      return 0;
    default: return 0;
  }
}

int16_t DragRectState(int16_t* region) {
  if (region)
    for (int k = 0; k < 4; ++k) region[k] = static_cast<int16_t>(backdrop.region[k]);
  return backdrop.state;
}

void DragRectReset() {
  CopyFree();
  backdrop = Backdrop{};
}

}  // namespace display
