/*
 * Sets up the state a fuzz entry's reader runs against and shows what its message boxes said.
 * StoreStart builds everything once, with one shared input double that logs each box and answers
 * OK. EasyOrderStart adds fresh grading state on top, while WorkFileFresh renews only work file 1
 * and leaves the rest of the setup alone.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "easyorder/easy_grade_state.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "fuzz/fuzz_entry.h"
#include "geometry/element_extent.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_events.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_records.h"
#include "store/elements/pick_grid.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace fuzz {

namespace fs = std::filesystem;

// The lines of before are answered first, then 200 OKs. A non-empty before must end with a
// newline, because the first "box OK" is appended straight to it.
void BoxesAnswer(const std::string& before) {
  platform::ui::ScriptReset();
  std::string answers = before;
  for (int i = 0; i < 200; ++i) answers += "box OK\n";
  platform::ui::ScriptAppend(answers);
  platform::ui::ScriptLogTake();
}

storetest::InputDouble& Input() {
  static storetest::InputDouble input;
  return input;
}

// A box titled T with text U, answered OK, prints as "box T: U (OK)" under the input's line.
void InputShown(long round, size_t size) {
  std::printf("input %ld (%zu bytes)\n", round, size);
  for (const platform::ui::ScriptLogEntry& e : platform::ui::ScriptLogTake())
    std::printf("  %s %s: %s (%s)\n", e.kind.c_str(), e.title.c_str(), e.text.c_str(),
                e.answer.c_str());
}

std::string DataFolder() { return RunPath("data"); }

// Resolves only after StoreStart has bound drive x to the run's folder.
std::string RunFolderAsDrive() { return "x:\\"; }

void StoreStart() {
  for (const char* name : {"zive-venq.mes", "zive-venq.tbl"}) {
    std::error_code error;
    // Without an overwrite option the copy fails when the target exists, so the run's folder must
    // not hold these files yet.
    fs::copy_file(fs::path(QUELMAR_BIN_DIR) / name, RunPath(name), error);
    if (error) Broken("start", std::string("no ") + name + " in " + QUELMAR_BIN_DIR);
  }
  messages::MessageTextReset();
  if (messages::MessageFilesOpen("zive-venq.tbl", "zive-venq.mes") != 0)
    Broken("start", "the message files do not open");
  store::WorkFilesReset();
  store::EnvironmentStateReset();
  store::DrawingRecordsReset();
  store::EnvironmentRecordsReset();
  store::ElementEventHandlersReset();
  store::ElementExtentFunctionSet(geometry::ElementExtentFloats);
  store::UndoControl(store::kUndoLevelsSet, -1);
  // An existing folder is fine; a real failure throws instead of going through Broken.
  fs::create_directories(DataFolder());
  platform::DriveFolderSet(platform::DriveNumberOfLetter('x'), RunFolder());
  platform::DriveFolderSet(platform::DriveNumberOfLetter('s'), DataFolder());
  files::DeviceFolderSet(files::kSystemFolder, "s:\\");
  files::WorkFolder() = RunFolder();
  // Returns OK whatever buttons were asked for, without reading the script. Null text or title is
  // logged as empty, since a std::string cannot be built from null.
  Input().messageBox = [](const char* text, const char* title, unsigned) {
    platform::ui::ScriptLogAdd(
        {"box", title != nullptr ? title : "", text != nullptr ? text : "", "OK"});
    return platform::ui::IDOK;
  };
  Input().Install();
  if (store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem) != 0)
    Broken("start", "work file 1 cannot be made");
  if (store::DrawingStateInit(0) != 0) Broken("start", "no drawing state");
  if (store::ValueHeapControl(store::kHeapCreate) != 0) Broken("start", "no value heap");
  BoxesAnswer();
}

void EasyOrderStart() {
  StoreStart();
  easyorder::EasyGradeStateGet() = easyorder::EasyGradeState{};
  easyorder::EasyGradeReset(easyorder::kResetAll);
}

void WorkFileFresh() {
  // The close result is ignored; only failing to create the file again counts as broken.
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  store::WorkFilesReset();
  if (store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem) != 0)
    Broken("start", "work file 1 cannot be made again");
}

}  // namespace fuzz
