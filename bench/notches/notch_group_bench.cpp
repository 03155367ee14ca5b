// Creating a five-mark notch group on a ten-element seam chain with its
// copies in all 20 sizes, on a generated pattern of 20 pieces graded into
// 20 sizes (10,000 lines), beside one full redraw of the same pattern in the
// same run. docs/performance.md keeps the ratio; the goal is within three
// redraws. Placing a four-block group again after an edit (regeneration
// mode 1), with its copies in all 20 sizes, beside the same redraw; the goal
// is within two redraws. Then the full redraw of the pattern with a group on every piece
// in the mark display modes 0, 3 and 4 (the overlay is drawn on every
// redraw while a mode is on); the goal is within twice mode 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/mark_display.h"
#include "notches/notch_create.h"
#include "notches/notch_entry.h"
#include "notches/notch_multi.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"
#include "shell/commands/command_table.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;

constexpr int kPieces = 20;
constexpr int kEdges = 25;
constexpr int kSizes = 20;

// The first ten edges of each piece in size 1, each with its start.
std::vector<std::vector<std::pair<int16_t, geometry::PointF>>> chains;

int16_t Line(float x1, float y1, float x2, float y2, int16_t size, int16_t master) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  if (master != 0) notches::NotchEntryLinksWrite(n, -1, -1, master);
  return n;
}

// Pieces of 25 sides around circles, graded by scaling about their centres.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  display::DrawAttrsCurrent().size = 1;
  chains.assign(kPieces, {});
  for (int p = 0; p < kPieces; ++p) {
    const float cx = 24.0f * (p % 5) + 12, cy = 20.0f * (p / 5) + 10;
    std::vector<int16_t> base(kEdges);
    for (int16_t size = 1; size <= kSizes; ++size) {
      const float r = 7.0f + 0.1f * (size - 1);
      for (int i = 0; i < kEdges; ++i) {
        const double a1 = 2 * M_PI * i / kEdges, a2 = 2 * M_PI * (i + 1) / kEdges;
        const float x1 = cx + r * float(std::cos(a1)), y1 = cy + r * float(std::sin(a1));
        const float x2 = cx + r * float(std::cos(a2)), y2 = cy + r * float(std::sin(a2));
        const int16_t n = Line(x1, y1, x2, y2, size, size == 1 ? int16_t{0} : base[i]);
        if (size == 1) base[i] = n;
        if (size == 1 && i < 10) chains[p].push_back({n, geometry::PointF{x1, y1}});
      }
    }
  }
}

ui::Hwnd ViewOpen() {
  ui::WindowClassRegister("NotchBench", ui::WindowProcDefault);
  const ui::Hwnd window = ui::WindowCreate("NotchBench", "bench", ui::Rect{0, 0, 1112, 800});
  store::ScreenWindowSet(window);
  display::ViewTableReset();
  display::DrawAttrsReset();
  PatternMake();
  display::ViewTable& t = display::ViewTableCurrent();
  t.viewCount = 1;
  t.windowSlot[1] = 1;
  t.currentSlot = t.drawSlot = 1;
  t.rect[1] = display::ViewRect{8, 72, 1104, 792};
  t.world[1] = geometry::BoundBox{-1, -1, 121, 81};
  t.scale[1] = 122.0f / 1096.0f;
  t.displayMode[1] = 1;
  return window;
}

// A group of five forward marks on the piece's chain, copied into every size.
int16_t GroupMake(int piece) {
  store::ValueHandle list = store::ValueEmpty();
  for (const auto& [n, start] : chains[piece])
    list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, start.x, start.y));
  notches::NotchFormValues v;
  v.floats[1] = v.floats[2] = v.floats[3] = v.floats[4] = v.floats[5] = 2;
  v.floats[8] = 0.3f;
  v.floats[9] = 0.5f;
  v.shorts[0] = v.shorts[3] = v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
  const float cx = 24.0f * (piece % 5) + 12, cy = 20.0f * (piece / 5) + 10;
  return notches::NotchSeamGroupMake(list, geometry::PointValueMake(cx, cy), v);
}

void ViewClose(ui::Hwnd window) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
}

void BM_FullRedraw(benchmark::State& state) {
  const ui::Hwnd window = ViewOpen();
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
  ViewClose(window);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// One group: five forward marks on the chain, the record, the copies in
// sizes 2..20. The group is deleted again outside the timing. A deleted
// element keeps its number, so each group uses up about a hundred of the
// store's numbers for good: when fewer than two groups' worth are left, the
// pattern is made afresh outside the timing.
void BM_NotchGroupCreate(benchmark::State& state) {
  const ui::Hwnd window = ViewOpen();
  store::ValueHeapSlot(1, 30);
  for (auto _ : state) {
    const int32_t before = store::WorkFileSlot(1).elementCount;
    store::ValueHeapSlot(2, 30);
    const int16_t record = GroupMake(0);
    notches::NotchRecord r;
    if (record <= 0 || !notches::NotchRecordRead(record, r)) {
      state.SkipWithError("no group made");
      break;
    }
    state.PauseTiming();
    notches::NotchGroupDelete(r.blocks[0].forward[0]);
    const int32_t used = store::WorkFileSlot(1).elementCount - before;
    if (store::WorkFileSlot(1).elementCount + 2 * used > store::kStoreLimit) {
      PatternMake();
      store::ValueHeapSlot(1, 30);
    }
    state.ResumeTiming();
  }
  ViewClose(window);
}
BENCHMARK(BM_NotchGroupCreate)->Unit(benchmark::kMillisecond);

// The full redraw of the pattern with a group on every piece, with the mark
// display mode of the argument (0 none, 3 every group, 4 the marks off
// their seams).
void BM_FullRedrawMarkMode(benchmark::State& state) {
  const ui::Hwnd window = ViewOpen();
  for (int p = 0; p < kPieces; ++p) GroupMake(p);
  notches::MarkDisplayRegister(true);
  notches::MarkDisplayModeCycle(0);
  while (notches::MarkDisplayMode() != state.range(0)) notches::MarkDisplayModeCycle(1);
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
  notches::MarkDisplayModeCycle(0);
  notches::MarkDisplayRegister(false);
  ViewClose(window);
}
BENCHMARK(BM_FullRedrawMarkMode)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      benchsupport::ProgramDataFolderEnter(argv[0], "notches-bench");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::ValueHeapControl(store::kHeapClose);
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}

// A group of four blocks on the chains of pieces 0 to 3 (five marks each,
// follow mode 2) with its copies in every size, then placed again as the
// follow-up after an edit does.
void BM_NotchGroupRegenerate(benchmark::State& state) {
  const ui::Hwnd window = ViewOpen();
  notches::NotchMultiValues v;
  for (int row : {0, 1, 3, 4})
    for (int i = 1; i <= 5; ++i) v.floats[row * 8 + i] = 2;
  v.floats[48] = 0.3f;
  v.floats[49] = 0.5f;
  const int16_t shorts[9] = {1, 1, 2, 1, 0, 2, 1, 1, 1};
  for (int i = 0; i < 9; ++i) v.shorts[i] = shorts[i];
  notches::NotchMultiFormWrite(4, true, v);
  store::ValueHandle lists[4];
  std::vector<int16_t> none[4];
  for (int p = 0; p < 4; ++p) {
    lists[p] = store::ValueEmpty();
    for (const auto& [n, start] : chains[p])
      lists[p] = store::ValueListAppend(lists[p],
                                        geometry::ElementRefValueMake(1, 0, n, start.x, start.y));
  }
  const notches::NotchEaseTableType ease{};
  const int16_t record = notches::NotchMultiSeamRun(1, 1, 0, lists, none, ease, 1);
  notches::NotchRecord r;
  if (!notches::NotchRecordRead(record, r)) state.SkipWithError("no group made");
  const store::ValueHandle mark = geometry::ElementRefValueMake(1, 0, r.blocks[0].forward[0], 0, 0);
  store::ValueHeapSlot(1, 31);
  for (auto _ : state) {
    store::ValueHeapSlot(2, 31);
    notches::NotchGroupRegenerate(notches::kRegenFollow, mark);
  }
  state.counters["marks"] =
      static_cast<double>(notches::NotchCopiesOf(r.blocks[0].forward[0], 0).size());
  ViewClose(window);
}
BENCHMARK(BM_NotchGroupRegenerate)->Unit(benchmark::kMillisecond);
