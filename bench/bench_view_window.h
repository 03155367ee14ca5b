// An off-screen window with one view of 1,096 x 720 pixels over the world
// box (-1, -1)-(121, 81), drawn in normal mode: the picture the drag
// benchmarks draw their feedback into. Its lifetime is the window's.
#pragma once

#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"

namespace benchsupport {

class BenchViewWindow {
 public:
  explicit BenchViewWindow(const char* className) {
    namespace ui = platform::ui;
    ui::WindowClassRegister(className, ui::WindowProcDefault);
    hwnd_ = ui::WindowCreate(className, "bench", ui::Rect{0, 0, 1112, 800});
    store::ScreenWindowSet(hwnd_);
    display::ViewTableReset();
    display::DrawAttrsReset();
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{8, 72, 1104, 792};
    t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
    t.scale[1] = 122.0f / 1096.0f;
    t.displayMode[1] = 1;
    display::DrawModeSet(0);
  }
  ~BenchViewWindow() {
    store::ScreenWindowSet(0);
    platform::ui::WindowDestroy(hwnd_);
  }
  BenchViewWindow(const BenchViewWindow&) = delete;
  BenchViewWindow& operator=(const BenchViewWindow&) = delete;

 private:
  platform::ui::Hwnd hwnd_ = 0;
};

}  // namespace benchsupport
