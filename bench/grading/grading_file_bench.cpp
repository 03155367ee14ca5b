// The grading-file list's count and first page over a folder of 500 ".grn"
// files of 20 groups each (every file read, its groups' entries checked,
// then the first ten read again for their titles), against reading the same
// 500 files whole in the same run. Goal: within 2 whole reads.
// docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/files/grading_file.h"
#include "grading/files/grading_file_screens.h"
#include "grading/points/grading_point.h"
#include "platform/paths.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kFiles = 500;
constexpr int kGroups = 20;
// With four marks this makes 16 elements a group and 320 in the drawing that the file is written
// from.
constexpr int kOutline = 12;  // lines and curves of a group
constexpr int kMarks = 4;     // grading points of a group

// Worked out again from the current directory at each call, so that directory must stay the same
// between writing the files and reading them.
std::string Folder() { return std::filesystem::current_path().string() + "/grn"; }

// One file of 20 groups, copied 500 times.
void FilesMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  files::SizeCodeTableCurrent().first = 1;
  files::SizeCodeTableCurrent().last = 10;
  grading::GradingFileSet w;
  store::ElementScratchBuffers sc;
  for (int g = 0; g < kGroups; ++g) {
    // Groups start 40 apart. The outline reaches from x0 to x0 + 24 and the marks to x0 + 15, all
    // inside the group's box, which is 30 wide and ends at y = 10.
    const float x0 = static_cast<float>(g) * 40.0f;
    for (int i = 0; i < kOutline; ++i) {
      int16_t attrs[store::kAttrCount] = {3, 7, 1, 1, 0, 0};
      int16_t n = 0;
      const float x = x0 + static_cast<float>(i) * 2.0f;
      // Every third element is a curve, giving 4 curves and 8 lines a group. The curve's record
      // holds four points as x, y pairs and then two more values; aux[0] carries the point count.
      if (i % 3 == 0) {
        sc.aux[0] = 4;
        const float pts[10] = {x, 0, x + 1, 3, x + 2, 5, x + 3, 9, 0, 1};
        std::copy(pts, pts + 10, sc.rec);
        store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &n);
      } else {
        const float pts[4] = {x, 0, x + 2, 10};
        std::copy(pts, pts + 4, sc.rec);
        // The buffers are shared by all elements, so the 4 left by a curve has to be cleared
        // before a line is stored.
        sc.aux[0] = 0;
        store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
      }
      w.elements[g].push_back(n);
    }
    for (int m = 0; m < kMarks; ++m) {
      const geometry::PointF at{x0 + static_cast<float>(m) * 5.0f, 5.0f};
      int16_t k = 1, pitch = 0, flags[2] = {grading::kGradingPoint, 0};
      grading::GradingPointRecord record;
      grading::GradingRecordAccess(record, grading::kAccessInit, &k, nullptr, nullptr, flags, &at,
                                   1, &pitch);
      // Another name for the same record: the rows set through it are what GradingPointStoreNew
      // receives below. They are set after the initialising call, so that it cannot overwrite
      // them.
      grading::GradingPointRecord& r = record;
      r.rowCount = 2;
      r.rowPoint[0] = 1;
      r.rowPoint[1] = 2;
      w.marks[g].push_back(grading::GradingPointStoreNew(record));
    }
    // Eight bytes padded with blanks, copied without the terminating zero.
    std::memcpy(w.groups[g].name, "group   ", 8);
    w.groups[g].box[0] = x0;
    w.groups[g].box[2] = x0 + 30.0f;
    w.groups[g].box[3] = 10.0f;
  }
  w.groupCount = kGroups;
  // 800 wide, which takes in the last group's box from 760 to 790.
  w.box[2] = 40.0f * kGroups;
  w.box[3] = 10.0f;
  std::filesystem::create_directories(Folder());
  grading::GradingFileIo(w, grading::kGradingFileWrite, Folder().c_str(), "f0000");
  // Read after the write, which is given just the folder and the bare name; the copies below start
  // from this path.
  const std::string first = platform::NativePath(w.path);
  // Starts at 1 because f0000 is the source itself. The four digits are replaced in place: 257
  // gives "f0257.grn". Overwriting lets a later repetition fill the same folder again.
  for (int f = 1; f < kFiles; ++f) {
    char name[16] = "f0000.grn";
    name[1] = static_cast<char>('0' + f / 1000);
    name[2] = static_cast<char>('0' + f / 100 % 10);
    name[3] = static_cast<char>('0' + f / 10 % 10);
    name[4] = static_cast<char>('0' + f % 10);
    std::filesystem::copy_file(first, Folder() + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

void BM_GradingFileListCountAndFirstPage(benchmark::State& state) {
  FilesMake();
  size_t listed = 0;
  grading::GradingFileSet probe;
  for (auto _ : state) {
    const std::vector<grading::GradingListed> all = grading::GradingFilesListed(Folder(), "");
    // The first page is ten files, or fewer if the list is shorter. Their second reading is timed
    // together with the listing.
    for (size_t i = 0; i < all.size() && i < 10; ++i)
      grading::GradingFileIo(probe, grading::kGradingFileProbe, Folder().c_str(),
                             all[i].name.c_str());
    listed = all.size();
  }
  // The count must match exactly, so a stray file that gets listed fails the benchmark just as a
  // missing one does.
  if (listed != static_cast<size_t>(kFiles)) state.SkipWithError("not every file was listed");
}

void BM_ReadTheFilesWhole(benchmark::State& state) {
  FilesMake();
  size_t bytes = 0;
  for (auto _ : state) {
    // Starts again in each iteration, so the total is that of one pass over the folder.
    bytes = 0;
    // Takes every entry whatever its extension, so the folder should hold the 500 files and
    // nothing else for the two times to compare.
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string all((std::istreambuf_iterator<char>(in)), {});
      bytes += all.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}

BENCHMARK(BM_GradingFileListCountAndFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadTheFilesWhole)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "gradingfile");
  // Set before any benchmark runs, so that the system folder is the program data folder entered
  // above.
  files::DeviceFolderSet(files::kSystemFolder, folder.string());
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
