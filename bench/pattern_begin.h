// An empty pattern for the benchmarks that save and load whole patterns:
// what earlier runs left is reset (work files, environment, drawing
// records, variables, size bar, pattern information and archive), undo is
// switched off, work file 1 is created and saves take the one-file form 2, and the
// system folder points at `folder`/data, the work folder at `folder`.
#pragma once

#include <filesystem>

#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "macros/variables/pattern_variables.h"
#include "shell/screens/size_bar.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace benchsupport {

inline void EmptyPatternBegin(const std::filesystem::path& folder) {
  store::WorkFilesReset();
  store::EnvironmentStateReset();
  store::DrawingRecordsReset();
  macros::PatternVariablesReset();
  shell::SizeBarReset();
  store::UndoControl(store::kUndoLevelsSet, -1);
  files::PatternInfoReset();
  files::PatternArchiveReset();
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem);
  std::filesystem::create_directories(folder / "data");
  filestest::DeviceFolderPoint(files::kSystemFolder, (folder / "data").string());
  files::WorkFolder() = folder.string();
}

}  // namespace benchsupport
