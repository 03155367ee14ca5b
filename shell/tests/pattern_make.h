// Making a pattern in the test process, to be saved and then opened by a
// scripted run of the program: the start every such fixture shares.
#pragma once

#include <filesystem>
#include <string>

#include "display/tests/display_test_support.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "macros/pattern_variables_standin.h"
#include "shell/command_table.h"
#include "shell/size_bar.h"
#include "shell/tests/program_run.h"
#include "store/drawing_attributes.h"
#include "store/environment_blocks.h"
#include "store/undo_journal.h"
#include "store/work_file.h"

namespace patterntest {

// Opens the command table in `work` (made, with "patterns" under `home`),
// resets what earlier tests in this process left behind (window metrics,
// views, attributes, records would otherwise be saved with the pattern),
// switches undo off and creates an empty work file 1. False when the work
// file cannot be created.
inline bool InProcessPatternBegin(const std::string& work, const std::string& home) {
  namespace fs = std::filesystem;
  fs::create_directories(work);
  fs::create_directories(home + "/patterns");
  for (const char* f : {"zive-venq.tbl", "zive-venq.mes"})
    fs::copy_file(programrun::kBin / f, fs::path(work) / f, fs::copy_options::overwrite_existing);
  fs::current_path(work);
  shell::CommandTableReset();
  int16_t status = 1;
  shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  disptest::DisplayStateReset();
  store::WorkFilesReset();
  store::EnvironmentStateReset();
  store::DrawingRecordsReset();
  macros::PatternVariablesStandinReset();
  shell::SizeBarReset();
  store::UndoControl(store::kUndoLevelsSet, -1);
  files::PatternInfoReset();
  files::PatternSaveReset();
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  return store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem) == 0;
}

}  // namespace patterntest
