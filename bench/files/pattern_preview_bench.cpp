// The file utility's preview grid: one page of 18 small drawings (6 by 3),
// each reading a saved pattern of 2,000 elements (lines, arcs and curves)
// whole, fitting a view to it and drawing every element, against reading the
// same 18 files whole in the same run. Goal: within 2x.
// Both are measured twice: with the files in the page cache (a page shown
// again) and with their pages dropped first (a folder shown for the first
// time, the files read from the disk).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/views/pattern_preview.h"
#include "display/draw/segment_batch.h"
#include "files/file_index.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 18;
constexpr int kElements = 2000;
fs::path g_folder;
fs::path g_list;

void Store(int16_t kind, const std::vector<float>& rec, const std::vector<int16_t>& aux) {
  int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
  std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
  std::copy(rec.begin(), rec.end(), sc.rec);
  std::copy(aux.begin(), aux.end(), sc.aux);
  int16_t n = 0;
  store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
}

// One pattern of 2,000 elements (two thirds lines, then arcs and curves of
// six points over a 1 m square), saved under 18 names.
void FolderMake() {
  store::WorkFilesReset();
  files::PatternInfoReset();
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem);
  for (int i = 0; i < kElements; ++i) {
    const float x = static_cast<float>(i % 50) * 20, y = static_cast<float>(i / 50) * 25;
    if (i % 3 != 2) {
      Store(store::kKindLine, {x, y, x + 15, y + 10}, {});
    } else if (i % 6 == 2) {
      // Centre, radius, start and end angles.
      Store(store::kKindArc, {x + 8, y + 8, 6, 0.0f, 3.0f}, {});
    } else {
      std::vector<float> points;
      for (int k = 0; k < 6; ++k) {
        points.push_back(x + 3.0f * static_cast<float>(k));
        points.push_back(y + 4.0f * std::sin(static_cast<float>(k)));
      }
      Store(store::kKindCurve, points, {6});
    }
  }
  // The extent a drawing keeps of its elements, so that each cell shows
  // the whole pattern (the store's starting extent is far wider).
  const float extent[4] = {-10, -10, 1010, 1010};
  std::copy(extent, extent + 4, store::DrawingExtent(1));
  store::DrawAttrsCurrent().size = 43;
  fs::create_directories(g_folder / "data");
  filestest::DeviceFolderPoint(files::kSystemFolder, (g_folder / "data").string());
  files::WorkFolder() = g_folder.string();
  g_list = g_folder / "list";
  fs::create_directories(g_list);
  files::PatternFileSave(g_list.c_str(), "base");
  files::PatternInfoAccess(files::kInfoWrite, g_list.c_str(), "base", nullptr);
  char name[32];
  for (int i = 1; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "p%02d.pan", i);
    fs::copy_file(g_list / "base.pan", g_list / name, fs::copy_options::overwrite_existing);
  }
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem);
}

// The pattern files of the list folder, in name order.
std::vector<fs::path> ListedFiles() {
  std::vector<fs::path> paths;
  for (const fs::directory_entry& d : fs::directory_iterator(g_list))
    if (d.path().extension() == ".pan") paths.push_back(d.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Drops the files' pages from the page cache, as for a folder shown for the
// first time since its files were read: the next read of each comes from
// the disk. Only pages already written out can be dropped.
void PagesDrop(const std::vector<fs::path>& paths) {
  for (const fs::path& p : paths) {
    const int fd = ::open(p.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// One page of the grid per run; with fromDisk the files' pages are dropped
// from the page cache (outside the timing) before each page.
void PreviewPages(benchmark::State& state, bool fromDisk) {
  benchsupport::BenchViewWindow window("PreviewBench");
  // The pen kept from an earlier run belongs to that run's window, gone
  // since (a new one may get its number): without this every stroke after
  // the first run goes to a context with nothing to draw on.
  display::RubberPenSelect(-1, 0, 0);
  const std::string folder = g_list.string();
  const std::vector<fs::path> paths = ListedFiles();
  files::FileIndexAccess(0, nullptr, nullptr);
  int32_t count = 0;
  files::FileListFilter(files::kFilterAll, folder.c_str(), ".pan", &count);
  int drawn = 0;
  for (auto _ : state) {
    if (fromDisk) {
      state.PauseTiming();
      PagesDrop(paths);
      state.ResumeTiming();
    }
    drawn = 0;
    // The cells of a 6 by 3 grid over 984 x 572 pixels.
    for (int32_t k = 0; k < kFiles && k < count; ++k) {
      const int16_t left = static_cast<int16_t>(24 + (k % 6) * 164);
      const int16_t top = static_cast<int16_t>(40 + (k / 6) * 190);
      char label[16] = {};
      if (display::PatternPreviewDraw(display::kPreviewOpenClose, 0, k + 1, folder.c_str(), left,
                                      top, static_cast<int16_t>(left + 150),
                                      static_cast<int16_t>(top + 160), label, 12, nullptr) == 0)
        ++drawn;
    }
  }
  files::FileIndexAccess(-1, nullptr, nullptr);
  state.counters["drawn"] = drawn;
}

void BM_PreviewPage18(benchmark::State& state) { PreviewPages(state, false); }
BENCHMARK(BM_PreviewPage18)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same files read whole with plain reads; with fromDisk their pages
// dropped first, as for the page.
void PlainReads(benchmark::State& state, bool fromDisk) {
  const std::vector<fs::path> paths = ListedFiles();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    if (fromDisk) {
      state.PauseTiming();
      PagesDrop(paths);
      state.ResumeTiming();
    }
    size_t total = 0;
    for (const fs::path& p : paths) {
      const int fd = ::open(p.c_str(), O_RDONLY);
      if (fd < 0) continue;
      ssize_t got = 0;
      while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        total += static_cast<size_t>(got);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
    state.counters["files"] = static_cast<double>(paths.size());
  }
}

void BM_ReadTheSame18Whole(benchmark::State& state) { PlainReads(state, false); }
BENCHMARK(BM_ReadTheSame18Whole)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A folder shown for the first time: the page and the plain reads with the
// files coming from the disk.
void BM_PreviewPage18FromDisk(benchmark::State& state) { PreviewPages(state, true); }
BENCHMARK(BM_PreviewPage18FromDisk)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_ReadTheSame18WholeFromDisk(benchmark::State& state) { PlainReads(state, true); }
BENCHMARK(BM_ReadTheSame18WholeFromDisk)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  g_folder = benchsupport::ProgramDataFolderEnter(argv[0], "files-preview-bench");
  FolderMake();
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, g_folder);
}
