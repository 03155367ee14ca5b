// The file utility's pattern list: a folder of 5,000 saved patterns listed
// as the list form shows them (the folder scan, each file's information
// block read for its line, the entries kept in name order), against a plain
// directory scan that reads the same 660-byte blocks and sorts the names in
// the same run. Goal: within 3x of the plain scan.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "files/file_index.h"
#include "files/tests/device_folder_support.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/work_folder.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 5000;
fs::path g_folder;
fs::path g_list;

// One small pattern saved with its information block, copied under 5,000
// names.
void FolderMake() {
  store::WorkFilesReset();
  files::PatternInfoReset();
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem);
  int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  for (int i = 0; i < 20; ++i) {
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    sc.rec[0] = static_cast<float>(i);
    sc.rec[2] = static_cast<float>(i + 10);
    sc.rec[3] = 5.0f;
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  }
  fs::create_directories(g_folder / "data");
  filestest::DeviceFolderPoint(files::kSystemFolder, (g_folder / "data").string());
  files::WorkFolder() = g_folder.string();
  files::PatternFileSave(g_folder.c_str(), "base");
  files::PatternInfoAccess(files::kInfoWrite, g_folder.c_str(), "base", nullptr);
  g_list = g_folder / "list";
  fs::create_directories(g_list);
  char name[32];
  for (int i = 0; i < kFiles; ++i) {
    // Names out of order, so that the sort has work to do.
    std::snprintf(name, sizeof name, "p%04d.pan", (i * 7919) % kFiles);
    fs::copy_file(g_folder / "base.pan", g_list / name, fs::copy_options::overwrite_existing);
  }
}

void BM_PatternList5000(benchmark::State& state) {
  const std::string folder = g_list.string();
  size_t bytes = 0;
  for (auto _ : state) {
    files::FileIndexAccess(0, nullptr, nullptr);
    int32_t count = 0;
    files::FileListFilter(files::kFilterAll, folder.c_str(), ".pan", &count);
    bytes = 0;
    for (int32_t n = 1; n <= count; ++n) {
      files::FileIndexEntry e;
      files::FileIndexAccess(1, &n, &e);
      bytes += files::FileListLine(n, e, folder.c_str(), ".pan").size();
    }
    files::FileIndexAccess(-1, nullptr, nullptr);
    benchmark::DoNotOptimize(bytes);
    state.counters["files"] = count;
  }
}
BENCHMARK(BM_PatternList5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_PlainScanReadingBlocks5000(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> names;
    unsigned char block[files::kPatternInfoBytes];
    size_t sum = 0;
    for (const fs::directory_entry& d : fs::directory_iterator(g_list)) {
      if (d.path().extension() != ".pan") continue;
      const int fd = ::open(d.path().c_str(), O_RDONLY);
      if (fd < 0) continue;
      if (::pread(fd, block, sizeof block, files::kPatternInfoStartSingle) ==
          static_cast<ssize_t>(sizeof block))
        sum += block[0];
      ::close(fd);
      names.push_back(d.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(sum);
    state.counters["files"] = static_cast<double>(names.size());
  }
}
BENCHMARK(BM_PlainScanReadingBlocks5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  g_folder = benchsupport::ProgramDataFolderEnter(argv[0], "files-list-bench");
  FolderMake();
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, g_folder);
}
