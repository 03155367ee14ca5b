// Saving and loading a whole pattern: 10,000 elements (lines, curves, texts
// and points) and a 1 MB attached picture, against copying the saved file
// with cp. Goals: the save and the load each within 5x of the copy, the
// save within 1.5x of the load. The LZH packing and unpacking of the same
// attachment alone, in the same run, give their share of each.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/tests/device_folder_support.h"
#include "bench/bench_support.h"
#include "bench/pattern_begin.h"
#include "store/environment/drawing_attributes.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/app.h"
#include "quarnel/lzh.h"
#include "shell/commands/command_table.h"
#include "shell/screens/size_bar.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

// Measures saving and loading one generated pattern, with the packing of its attachment and a
// plain cp of the saved file as yardsticks. main builds the pattern once in work file 1 and in
// g_folder, and the benchmarks share both. Each benchmark that reads a saved file or an archive
// first writes it outside its timed loop, so any of them can run alone under a filter. Loading
// puts the saved pattern back into work file 1, the slot it was built in.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kElements = 10000;
constexpr size_t kAttachmentBytes = 1 << 20;
fs::path g_folder;

// Stores one element in work file 1 by way of scratch buffers, which must be large enough for rec
// and aux because the copies are not checked. textAt is a byte offset into aux: 10 places the text
// right after five 16-bit values. The text goes in without an ending zero; the callers give its
// length as the fifth value, 9 for "front.bmp" and 8 for "front 12".
void StoreOne(int16_t kind, const std::vector<float>& rec, const std::vector<int16_t>& aux,
              const char* text = nullptr, size_t textAt = 0) {
  int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  std::copy(rec.begin(), rec.end(), sc.rec);
  std::copy(aux.begin(), aux.end(), sc.aux);
  if (text != nullptr)
    std::memcpy(reinterpret_cast<char*>(sc.aux) + textAt, text, std::strlen(text));
  int16_t n = 0;
  store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n);
}

void PatternMake() {
  // Must come first: it creates the data folder the picture is written to and the work file the
  // elements go into.
  benchsupport::EmptyPatternBegin(g_folder);
  // A scanned picture: runs of equal pixels with some noise.
  std::mt19937 gen(1);
  std::vector<char> bytes(kAttachmentBytes);
  // About one byte in eight is noise. The others follow i / 37, so bytes 0 to 36 are 0, bytes 37
  // to 73 are 1, and the values wrap after 37 * 256 = 9472 bytes. The fixed seed gives the same
  // picture on every run.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = (gen() % 8 == 0) ? static_cast<char>(gen()) : static_cast<char>((i / 37) & 0xFF);
  std::ofstream(g_folder / "data" / "front.bmp", std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  // The picture is element 0, which is why the loop below starts at 1 and the total is still
  // kElements.
  StoreOne(store::kKindPictureBmp, {0, 0, 50, 40}, {0, 0, 0, 0, 9}, "front.bmp", 10);
  for (int i = 1; i < kElements; ++i) {
    // Elements lie on a lattice 100 wide, and the kind follows i % 4: element 257 is a curve at
    // (57, 2).
    const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
    switch (i % 4) {
      case 0: StoreOne(store::kKindLine, {x, y, x + 3, y + 2}, {}); break;
      case 1: StoreOne(store::kKindCurve, {x, y, x + 1, y + 2, x + 3, y + 1, 0, 0}, {3}); break;
      case 2:
        StoreOne(store::kKindText, {x, y, 1, 1, 1, 1.2f, 0, 0, 0}, {0, 0, 1, 1, 8}, "front 12", 10);
        break;
      default: StoreOne(store::kKindPoint, {x, y}, {}); break;
    }
  }
}

int CopyWithCp(const std::string& from, const std::string& to) {
  // cp run directly, without a shell between.
  pid_t pid = 0;
  const char* argv[] = {"/bin/cp", from.c_str(), to.c_str(), nullptr};
  // posix_spawn reports failure by a nonzero return, not through errno. cp gets this process's own
  // environment.
  if (posix_spawn(&pid, "/bin/cp", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return -1;
  int status = 0;
  // Waiting makes the timing cover the whole run of cp. The result is the raw wait status, which
  // is 0 only when cp exited with code 0.
  waitpid(pid, &status, 0);
  return status;
}

void BM_PatternSave10kWith1MB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(files::PatternFileSave(g_folder.c_str(), "bench"));
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(g_folder / "bench.pan"));
}
BENCHMARK(BM_PatternSave10kWith1MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PatternLoad10kWith1MB(benchmark::State& state) {
  files::PatternFileSave(g_folder.c_str(), "bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(files::PatternFileLoad(1, g_folder.c_str(), "bench"));
  // Read after the last load, so the report shows how many elements arrived in the slot.
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_PatternLoad10kWith1MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The pattern's attachment as the save packs it and the load unpacks it,
// into an archive of its own.
std::vector<char> AttachmentList() {
  // The buffer is zero-filled, so the path copied into it ends in zeros. The path has to be
  // shorter than 260 bytes, since the copy does not check.
  std::vector<char> list(260, '\0');
  const std::string path = (g_folder / "data" / "front.bmp").string();
  std::copy(path.begin(), path.end(), list.begin());
  return list;
}

void BM_AttachmentPack1MB(benchmark::State& state) {
  const std::vector<char> list = AttachmentList();
  const std::string archive = (g_folder / "alone.lzh").string();
  for (auto _ : state) quarnel::DllFileCompress(0, archive.c_str(), 1, list.data());
}
BENCHMARK(BM_AttachmentPack1MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_AttachmentUnpack1MB(benchmark::State& state) {
  const std::vector<char> list = AttachmentList();
  const std::string archive = (g_folder / "alone.lzh").string();
  // Packed once before the loop, so only the unpacking is timed.
  quarnel::DllFileCompress(0, archive.c_str(), 1, list.data());
  fs::create_directories(g_folder / "unpacked");
  const std::string into = (g_folder / "unpacked").string();
  for (auto _ : state) quarnel::DllFileExpand(0, archive.c_str(), into.c_str());
}
BENCHMARK(BM_AttachmentUnpack1MB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CopySavedFileWithCp(benchmark::State& state) {
  files::PatternFileSave(g_folder.c_str(), "bench");
  const std::string from = (g_folder / "bench.pan").string();
  const std::string to = (g_folder / "copy.pan").string();
  for (auto _ : state) benchmark::DoNotOptimize(CopyWithCp(from, to));
}
BENCHMARK(BM_CopySavedFileWithCp)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // The folder must be set before PatternMake, which writes into it, and before the benchmarks,
  // which build their paths from it.
  g_folder = benchsupport::ProgramDataFolderEnter(argv[0], "patfiles-bench");
  PatternMake();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  store::WorkFilesReset();
  shell::CommandTableReset();
  platform::ui::UiShutdown();
  std::error_code ignored;
  fs::remove_all(g_folder, ignored);
  return 0;
}
