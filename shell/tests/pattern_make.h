// Making a pattern in the test process, to be saved and then opened by a
// scripted run of the program: the start every such fixture shares.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/size_settings.h"
#include "macros/variables/pattern_variables.h"
#include "shell/commands/command_table.h"
#include "shell/screens/size_bar.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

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
  macros::PatternVariablesReset();
  shell::SizeBarReset();
  store::UndoControl(store::kUndoLevelsSet, -1);
  files::PatternInfoReset();
  files::PatternSaveReset();
  files::SavedFileForm() = 2;
  files::CurrentFileForm() = 2;
  return store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem) == 0;
}

// Stores an element of work file 1 in the size (colour 7, line kind 1,
// width 1) with its record's reals and first auxiliary short, and the
// owner code when one is given: the elements the export tests' pieces are
// drawn with.
inline void ElementStoreIn(int16_t kind, int16_t size, const std::vector<float>& rec,
                           int16_t aux0 = 0, int16_t owner = 0) {
  store::ElementScratchBuffers sc;
  std::fill(sc.rec, sc.rec + 64, 0.0f);
  std::copy(rec.begin(), rec.end(), sc.rec);
  std::fill(sc.aux, sc.aux + 16, int16_t{0});
  sc.aux[0] = aux0;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  ASSERT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
  if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &owner);
}

// Writes size table 1 into the data folder: the sizes S, M and the third
// name (6 characters), six blank ones after them.
inline void SizeTableOneWrite(const std::string& dataFolder, const char* third = "L     ") {
  files::SizeCodeTable t;
  t.first = 1;
  t.last = 9;
  std::memset(t.names, ' ', sizeof t.names);
  std::memset(t.codes, ' ', sizeof t.codes);
  std::memcpy(t.names[0], "S     ", 6);
  std::memcpy(t.names[1], "M     ", 6);
  std::memcpy(t.names[2], third, 6);
  std::filesystem::create_directories(dataFolder);
  std::ofstream(dataFolder + "/$$size1.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(&t), sizeof t);
}

// Shows the box from (x0, y0) to (x1, y1) alone in view 1: the view whose
// pixels the scripts' picks are measured in.
inline void StartViewSet(float x0, float y0, float x1, float y1) {
  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  float box[4] = {x0, y0, x1, y1}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
}

// Saves the pattern made in process as home/patterns/<name>.pan with its
// information block (size table 1), then leaves it: work file 1 closed, the
// work files and the command table put back and `back` the current folder
// again.
inline void InProcessPatternSave(const std::string& home, const char* name,
                                 const std::filesystem::path& back) {
  const std::string folder = home + "/patterns";
  files::PatternInfo().sizeTableNumber = 1;
  ASSERT_EQ(files::PatternFileSave(folder.c_str(), name), 0);
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, folder.c_str(), name, nullptr), 0);
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", store::kSystemWorkStem);
  store::WorkFilesReset();
  shell::CommandTableReset();
  std::filesystem::current_path(back);
}

}  // namespace patterntest
