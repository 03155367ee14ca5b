// Redraw of a full view into the window's 1024 x 768 back buffer: 10,000 line
// segments and 1,000 short texts (the load of a large pattern on screen).
// Goal: the median under one 60 Hz frame (16.7 ms).  Runs off-screen unless a
// display platform is set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"
#include "platform/ui/window.h"

namespace ui = platform::ui;

namespace {

struct Scene {
  std::vector<ui::Point> segments;  // pairs
  std::vector<ui::Point> textAt;
  std::vector<std::string> texts;
};

Scene MakeScene() {
  Scene s;
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> x(0, 1023), y(0, 767), d(-40, 40);
  for (int i = 0; i < 10000; ++i) {
    const ui::Point a{x(rng), y(rng)};
    s.segments.push_back(a);
    s.segments.push_back(ui::Point{a.x + d(rng), a.y + d(rng)});
  }
  // Piece names and sizes as the views label them, some in Shift-JIS.
  const std::string kanji = "\x91\x4f\x90\x67";  // a two-character piece name
  for (int i = 0; i < 1000; ++i) {
    s.textAt.push_back(ui::Point{x(rng), y(rng)});
    s.texts.push_back(i % 3 == 0 ? kanji + std::to_string(i % 40) : "P" + std::to_string(i) + "-M");
  }
  return s;
}

ui::Hwnd BenchWindow() {
  static ui::Hwnd hwnd = 0;
  if (hwnd == 0) {
    ui::WindowClassRegister("BenchClass",
                            [](ui::Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
                              return ui::WindowProcDefault(h, m, w, l);
                            });
    hwnd = ui::WindowCreate("BenchClass", "bench", ui::Rect{0, 0, 1024, 768});
    ui::WindowShow(hwnd, ui::SW_SHOW);
    ui::MessagePumpFor(10);
  }
  return hwnd;
}

void BM_ViewRedraw(benchmark::State& state) {
  const Scene scene = MakeScene();
  const ui::Hwnd hwnd = BenchWindow();
  ui::FontSpec spec;
  spec.face = "MS Gothic";
  spec.height = -12;
  const ui::Hgdi font = ui::FontCreate(spec);
  const ui::Hgdi pens[3] = {ui::PenCreate(ui::PenStyle::Solid, 1, ui::Rgb(255, 255, 255)),
                            ui::PenCreate(ui::PenStyle::Dash, 1, ui::Rgb(0, 255, 255)),
                            ui::PenCreate(ui::PenStyle::Solid, 2, ui::Rgb(255, 0, 0))};
  const ui::Hgdi back = ui::BrushCreate(ui::Rgb(0, 0, 0));
  for (auto _ : state) {
    const ui::Hdc dc = ui::WindowDcGet(hwnd);
    ui::FillRect(dc, ui::Rect{0, 0, 1024, 768}, back);
    const ui::Hgdi oldPen = ui::ObjectSelect(dc, pens[0]);
    const ui::Hgdi oldFont = ui::ObjectSelect(dc, font);
    for (size_t i = 0; i < scene.segments.size(); i += 2) {
      // Elements change colour and style now and then, as pattern pieces do.
      if (i % 2000 == 0) ui::ObjectSelect(dc, pens[(i / 2000) % 3]);
      ui::MoveTo(dc, scene.segments[i].x, scene.segments[i].y);
      ui::LineTo(dc, scene.segments[i + 1].x, scene.segments[i + 1].y);
    }
    ui::BkModeSet(dc, ui::BkMode::Transparent);
    ui::TextColorSet(dc, ui::Rgb(255, 255, 0));
    for (size_t i = 0; i < scene.texts.size(); ++i)
      ui::TextOut(dc, scene.textAt[i].x, scene.textAt[i].y, scene.texts[i]);
    ui::ObjectSelect(dc, oldPen);
    ui::ObjectSelect(dc, oldFont);
    ui::WindowDcRelease(hwnd, dc);
    benchmark::ClobberMemory();
  }
  for (ui::Hgdi p : pens) ui::ObjectDelete(p);
  ui::ObjectDelete(font);
  ui::ObjectDelete(back);
}
BENCHMARK(BM_ViewRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The rubber band: one XOR polyline of 130 points drawn and undrawn.
void BM_XorRubberBand(benchmark::State& state) {
  const ui::Hwnd hwnd = BenchWindow();
  std::vector<ui::Point> pts;
  for (int i = 0; i < 130; ++i) pts.push_back(ui::Point{100 + i * 6, 300 + ((i * 37) % 200)});
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 1, ui::Rgb(255, 255, 255));
  const ui::Hdc dc = ui::WindowDcGet(hwnd);
  ui::ObjectSelect(dc, pen);
  ui::Rop2Set(dc, ui::Rop2::XorPen);
  for (auto _ : state) {
    ui::Polyline(dc, pts.data(), static_cast<int>(pts.size()));
    ui::Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  }
  ui::ObjectSelect(dc, ui::StockObjectGet(ui::StockObject::BlackPen));
  ui::WindowDcRelease(hwnd, dc);
  ui::ObjectDelete(pen);
}
BENCHMARK(BM_XorRubberBand)->Unit(benchmark::kMicrosecond);

// Two-pixel segments straight into the buffer, as the notch group overlay
// draws them: 14,000 point pairs 8 to 24 pixels long at every slope, drawn
// with one call per 500 (the batch's size).
void BM_TwoPixelSegments(benchmark::State& state) {
  std::mt19937 rng(4321);
  std::uniform_int_distribution<int> x(30, 990), y(30, 730), len(8, 24);
  std::uniform_real_distribution<double> turn(0, 6.283185307179586);
  std::vector<ui::Point> pts;
  for (int i = 0; i < 14000; ++i) {
    const ui::Point a{x(rng), y(rng)};
    const double t = turn(rng), l = len(rng);
    ui::Point b{a.x + static_cast<int>(std::lround(l * std::cos(t))),
                a.y + static_cast<int>(std::lround(l * std::sin(t)))};
    if (b == a) b.x += 1;
    pts.push_back(a);
    pts.push_back(b);
  }
  const std::vector<int> counts(250, 2);
  const ui::Hwnd hwnd = BenchWindow();
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 2, ui::Rgb(255, 0, 0));
  const ui::Hdc dc = ui::WindowDcGet(hwnd);
  const ui::Hgdi oldPen = ui::ObjectSelect(dc, pen);
  for (auto _ : state) {
    for (size_t i = 0; i < pts.size(); i += 500)
      ui::PolyPolyline(dc, pts.data() + i, counts.data(),
                       static_cast<int>(std::min<size_t>(500, pts.size() - i) / 2));
    benchmark::ClobberMemory();
  }
  state.counters["segments"] = static_cast<double>(pts.size() / 2);
  ui::ObjectSelect(dc, oldPen);
  ui::WindowDcRelease(hwnd, dc);
  ui::ObjectDelete(pen);
}
BENCHMARK(BM_TwoPixelSegments)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ui::UiInit(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ui::UiShutdown();
  return 0;
}
