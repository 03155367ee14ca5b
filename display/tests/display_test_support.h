// Shared set-up of the display tests: every piece of display state (and the
// stand-ins it reads) back to start, and a main window that draws off-screen
// with its drawing calls logged.
#pragma once

#include <gtest/gtest.h>

#include "display/draw_attrs.h"
#include "display/pick.h"
#include "display/screen_palette.h"
#include "display/view.h"
#include "display/view_bridge.h"
#include "files/size_table_standin.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/environment.h"
#include "shell/window_metrics_standin.h"
#include "store/screen_services.h"

namespace disptest {

namespace ui = platform::ui;

inline void DisplayStateReset()
{
  shell::WindowMetricsStandinReset();
  shell::EnvironmentReset();
  files::SizeCodeTableStandinReset();
  display::ViewTableReset();
  display::ScreenPaletteReset();
  display::DrawAttrsReset();
  display::PickStateReset();
  display::bridge::PreviousViewForget();
}

// A fixture with the display state reset and, when asked, a main window of
// the metrics' client size.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { DisplayStateReset(); }
  void TearDown() override
  {
    if (window_ != 0) {
      ui::DrawLogStop();
      store::ScreenWindowSet(0);
      ui::WindowDestroy(window_);
      window_ = 0;
    }
    DisplayStateReset();
  }
  void WindowOpen()
  {
    static const bool registered = ui::WindowClassRegister("DisplayTest", ui::WindowProcDefault) != 0;
    (void)registered;
    const shell::ScreenMetrics& m = shell::ScreenMetricsCurrent();
    window_ = ui::WindowCreate("DisplayTest", "display", {0, 0, m.clientWidth, m.clientHeight});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
  }
  ui::ColorRef Pixel(int x, int y)
  {
    const ui::Hdc dc = ui::WindowDcGet(window_);
    const ui::ColorRef c = ui::PixelGet(dc, x, y);
    ui::WindowDcRelease(window_, dc);
    return c;
  }

  ui::Hwnd window_ = 0;
};

}  // namespace disptest
