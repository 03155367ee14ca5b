// The trace screen's picture: a 4096 x 3000 JPEG from its file to its first
// paint in the picture window (size query, decode into a bitmap block, the
// off-screen copy, the paint), against the platform's picture load of the
// same file alone (goal: within 1.5 times); and one scroll step painted from
// the off-screen copy (goal: under a 60 Hz frame, 16.7 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "digitize/trace_pictures.h"
#include "digitize/trace_screen.h"
#include "display/input/input_state.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "platform/ui/bgr_picture.h"
#include "quarnel/image_bitmap.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "store/screen_services.h"

namespace {

namespace ui = platform::ui;

const std::string& PictureFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "quelmar-trace-bench.jpg").string();
    // A sheet of paper with a grid of dark lines, as a scanned pattern is.
    const int w = 4096, h = 3000;
    std::vector<unsigned char> rows(size_t(w) * h * 3, 235);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x % 256 < 3 || y % 256 < 3) {
          unsigned char* px = &rows[(size_t(y) * w + x) * 3];
          px[0] = px[1] = px[2] = 30;
        }
    ui::PictureFileEncode(p, ui::PictureFileFormat::Jpeg, ui::BgrRows{rows.data(), w, h}, 300, 300,
                          90);
    return p;
  }();
  return path;
}

// An off-screen main window with the trace screen's two views, and the
// picture registered as the first of the list.
class TraceScreenBench {
 public:
  TraceScreenBench() {
    ui::WindowClassRegister("TraceBench", ui::WindowProcDefault);
    hwnd_ = ui::WindowCreate("TraceBench", "bench", ui::Rect{0, 0, 1112, 800});
    store::ScreenWindowSet(hwnd_);
    display::ViewTableReset();
    display::ScreenMetrics& m = display::ScreenMetricsCurrent();
    m.clientWidth = 1112;
    m.clientHeight = 800;
    digitize::TraceScreen& s = digitize::TraceRun().screen;
    s.picture = display::ViewRect{10, 45, 942, 725};
    s.overview = display::ViewRect{952, 10, 1102, 140};
    display::ViewTableCurrent().viewCount = 0;
    int16_t found = 0;
    int16_t a[4] = {s.picture.left, s.picture.top, s.picture.right, s.picture.bottom};
    int16_t b[4] = {s.overview.left, s.overview.top, s.overview.right, s.overview.bottom};
    display::ViewWindowManage(display::kWindowAdd, &s.pictureWindow, a, &found);
    display::ViewWindowManage(display::kWindowAdd, &s.overviewWindow, b, &found);
    digitize::TraceSettingsDefaults();
    digitize::TracePictures() = digitize::TracePictureList{};
    digitize::TracePictures().slots.resize(digitize::kTracePictureMax);
    const std::filesystem::path file = PictureFile();
    digitize::TracePictureRegister(file.parent_path().c_str(), file.filename().c_str());
    digitize::TracePictures().count = 1;
  }
  ~TraceScreenBench() {
    digitize::TracePictureFree();
    store::ScreenWindowSet(0);
    ui::WindowDestroy(hwnd_);
  }

 private:
  ui::Hwnd hwnd_ = 0;
};

void PlatformLoadAlone(benchmark::State& state) {
  const std::string& path = PictureFile();
  for (auto _ : state) {
    const ui::Hgdi picture = ui::PictureLoad(path);
    benchmark::DoNotOptimize(picture);
    ui::ObjectDelete(picture);
  }
}

// The library's load alone: decode into a bitmap block.
void LibraryLoad(benchmark::State& state) {
  const std::string& path = PictureFile();
  for (auto _ : state) {
    const quarnel::ImageHandle image = quarnel::DllImgJpgLoad(0, path.c_str());
    benchmark::DoNotOptimize(image);
    quarnel::DllImgBmpFree(0, image);
  }
}

void FileToFirstPaint(benchmark::State& state) {
  TraceScreenBench screen;
  int failed = 0;
  for (auto _ : state) {
    failed += digitize::TracePictureLoad(digitize::TraceRun().screen, 0) != 1;
    digitize::TracePicturePaint(digitize::TraceRun().screen,
                                digitize::TraceRun().screen.pictureWindow);
  }
  if (failed != 0) state.SkipWithError("the picture did not load");
}

void ScrollStep(benchmark::State& state) {
  TraceScreenBench screen;
  if (digitize::TracePictureLoad(digitize::TraceRun().screen, 0) != 1) {
    state.SkipWithError("the picture did not load");
    return;
  }
  const int16_t window = digitize::TraceRun().screen.pictureWindow;
  // Zoomed in to a quarter of the picture's width, then moved a step at a
  // time: the part shown is stretched from the copy at every step.
  const digitize::TraceCurrentPicture& c = digitize::TracePictureCurrent();
  float box[4] = {0, 0, c.worldW / 4, c.worldH / 4}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, window, box, &scale);
  float step = 0.05f * c.worldW / 4;
  for (auto _ : state) {
    float now[4];
    display::ViewBoxAccess(display::kBoxRead, window, now, &scale);
    if (now[2] + step > c.worldW || now[0] + step < 0) step = -step;
    float moved[4] = {now[0] + step, now[1], now[2] + step, now[3]};
    display::ViewBoxAccess(display::kBoxSet, window, moved, &scale);
    digitize::TracePicturePaint(digitize::TraceRun().screen, window);
  }
}

}  // namespace

BENCHMARK(PlatformLoadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FileToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
