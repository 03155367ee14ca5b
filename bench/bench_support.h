// Shared start of the benchmarks that run on the program's data: headless
// windows, a temporary folder of their own as the current folder, the
// program's message file copied in and opened (the store and the display
// fetch their texts from it), and the handlers of the lower modules
// registered as start-up registers them.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/ui/app.h"
#include "shell/commands/command_table.h"
#include "shell/startup.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace benchsupport {

inline std::filesystem::path ProgramDataFolderEnter(const char* argv0, const std::string& tag) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path bin =
      std::filesystem::weakly_canonical(std::filesystem::absolute(argv0))
          .parent_path()
          .parent_path() /
      "bin";
  std::string pattern = "/tmp/quelmar-" + tag + "-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  std::filesystem::current_path(folder);
  for (const char* ext : {".mes", ".tbl"}) {
    std::error_code ignored;
    std::filesystem::copy_file(bin / (std::string("zive-venq") + ext),
                               folder / (std::string("zive-venq") + ext), ignored);
  }
  int16_t status = 1;
  shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  shell::HandlersRegister();
  return folder;
}

// Runs the benchmarks in a folder of ProgramDataFolderEnter, then closes
// what they left open and removes the folder.
inline int ProgramDataBenchmarksRun(int argc, char** argv, const std::filesystem::path& folder) {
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

// A line of work file 1 in the size, colour 7, solid (the generated
// patterns of the benchmarks).
inline void LineStore(float x1, float y1, float x2, float y2, int16_t size) {
  store::ElementScratchBuffers sc;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  sc.aux[0] = 0;
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
}

}  // namespace benchsupport
