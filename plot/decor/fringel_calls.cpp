// What the main program's calls into the Fringel library share.
#include "plot/decor/fringel_calls.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/draw/dev_draw.h"
#include "files/work_folder.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "plot/plot_message.h"
#include "quarnel/folder_dialog.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace plot {

namespace {

constexpr int kFolderRecordBytes = 80;

// Shared by all calls in this file. hatchRead is kept apart from hatchFolder so that a setting
// read as empty is not read again each time.
struct CallState {
  bool hatchRead = false;
  std::string hatchFolder;
  int16_t hatchNotices = 0;
  int16_t decorNotices = 0;
};

CallState& State() {
  static CallState s;
  return s;
}

const char* ParName(int16_t kind) { return kind == kFolderHatch ? "$hatcdir.par" : "$frngdir.par"; }

std::string FolderOf(int16_t kind) {
  return kind == kFolderHatch ? HatchFolderGet() : display::FringeFolderGet();
}

// Clearing the whole buffer first removes the tail of a longer earlier folder, and copying at most
// kFolderBytes - 1 bytes keeps a closing zero.
void FolderFill(int16_t kind, FringelParamBlock& block) {
  const std::string folder = FolderOf(kind);
  std::memset(block.folder, 0, sizeof block.folder);
  std::memcpy(block.folder, folder.data(),
              std::min<size_t>(folder.size(), fringel::kFolderBytes - 1));
}

// Setting hatchRead along with the folder stops a later HatchFolderGet from reading the setting
// and replacing the new choice.
void FolderTake(int16_t kind, const std::string& folder) {
  if (kind == kFolderHatch) {
    State().hatchRead = true;
    State().hatchFolder = folder;
  } else {
    display::FringeFolderSet(folder);
  }
}

}  // namespace

std::string HatchFolderGet() {
  CallState& s = State();
  if (!s.hatchRead) {
    s.hatchRead = true;
    s.hatchFolder = display::FringelFolderSettingRead("$hatcdir.par", "hatching", {"HATCHING.HTP"});
    while (!s.hatchFolder.empty() && s.hatchFolder.back() == '/') s.hatchFolder.pop_back();
  }
  // The stored folder has no trailing slash and gets exactly one here: "a//" is kept as "a" and
  // returned as "a/". An empty folder stays empty instead of turning into "/".
  return s.hatchFolder.empty() ? std::string() : s.hatchFolder + "/";
}

int16_t FringelFolderSave(int16_t kind, const std::string& folder) {
  char record[kFolderRecordBytes] = {};
  // At most 79 bytes are copied into the zeroed record, so it always ends in a zero.
  std::memcpy(record, folder.data(), std::min<size_t>(folder.size(), kFolderRecordBytes - 1));
  int16_t closing = 0;
  return store::ParFileReadWrite(store::kParWrite,
                                 display::FringelFolderSettingPath(ParName(kind)).c_str(), nullptr,
                                 0, record, 1, kFolderRecordBytes, &closing, 1);
}

// The guard is shared through display, so a call made while another runs returns 0 without
// reaching the library; callers can't tell that from a 0 the library returned.
int32_t FringelGuardedCall(int32_t (*exportCall)(FringelParamBlock*), FringelParamBlock& block) {
  int16_t& guard = display::FringelCallGuard();
  if (guard != 0) return 0;
  ++guard;
  const int32_t result = exportCall(&block);
  --guard;
  return result;
}

int32_t FringelFolderLoop(int16_t kind, FringelParamBlock& block,
                          int32_t (*exportCall)(FringelParamBlock*)) {
  // A nested call leaves here, before the block's folder is overwritten or WorkFolderReturn runs.
  if (display::FringelCallGuard() != 0) return 0;
  int32_t result = 0;
  for (;;) {
    FolderFill(kind, block);
    result = FringelGuardedCall(exportCall, block);
    // A result of 0 with the folder emptied asks for another folder; anything else ends the loop.
    // FolderFill therefore has to run again on each turn.
    if (result != 0 || block.folder[0] != '\0') break;
    // The folder-change button: another folder, or the old one again.
    const char* key = kind == kFolderHatch ? "hatch5" : "fringe3";
    const std::string prompt = messages::MessageTextGet(messages::kCategoryExchange, key);
    std::string current = FolderOf(kind);
    while (!current.empty() && current.back() == '/') current.pop_back();
    std::string chosen;
    // A cancelled, empty or over-long choice (80 bytes or more) changes nothing, and the selection
    // opens again with the old folder.
    if (quarnel::DllDlgFolderDlg(store::ScreenWindow(), prompt.c_str(), current.c_str(), &chosen) !=
            0 &&
        !chosen.empty() && chosen.size() < kFolderRecordBytes) {
      FringelFolderSave(kind, chosen);
      FolderTake(kind, platform::NativePath(chosen));
    }
  }
  files::WorkFolderReturn();
  return result;
}

void PlotPageNoticesClear() {
  State().hatchNotices = 0;
  State().decorNotices = 0;
}

void PlotPageNoticeShow(const char* key) {
  int16_t& count = std::strcmp(key, "hatch1") == 0 ? State().hatchNotices : State().decorNotices;
  // The count is tested before it goes up, so the first call shows the message and later ones stay
  // silent until PlotPageNoticesClear.
  if (count++ > 0) return;
  PlotMessageShow(key);
}

// Clears hatchRead as well, so the next HatchFolderGet reads the setting again; the
// decorative-line folder is held by display and is not touched.
void FringelCallsReset() { State() = CallState{}; }

}  // namespace plot
