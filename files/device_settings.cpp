// The device list, its forms and the start-up check of the data folder; see
// the header.
#include "files/device_settings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/file_ops.h"
#include "files/settings_services.h"
#include "files/work_folder.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "quarnel/folder_dialog.h"
#include "messages/message_text.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace files {

namespace {

namespace ui = platform::ui;

constexpr int kLineWidth = 42;
constexpr int kSlot = 80;          // text slots of a form
constexpr int kDialogRecord = 80;  // "dev1.par", "dev2.par"
constexpr int16_t kCategory = messages::kCategoryFiles;
constexpr int16_t kAnswerOk = 21;  // the OK command of the device forms

// One instance serves the whole module. Loading, the defaults and the reset replace the record,
// but the services stay as they were set.
struct DeviceState {
  DeviceSettingsRecord record;
  SettingsServices services;
};
DeviceState g_device;

// Stops at width, at a zero or at the stop character, so a field that is full and has no
// terminator is read correctly. With stop ',' the text "c:\klov3,main" gives "c:\klov3"; stop 0
// adds no further end.
std::string Cut(const char* text, size_t width, char stop) {
  size_t n = 0;
  while (n < width && text[n] != 0 && text[n] != stop) ++n;
  return std::string(text, n);
}

// Lines count from 0, and an index outside the eight fetched gives an empty text.
std::string LineOf(const char* key, int line) {
  char lines[8][kLineWidth + 1] = {};
  messages::MessageLinesGet(kCategory, key, &lines[0][0], kLineWidth + 1, 8);
  if (line < 0 || line >= 8) return {};
  return std::string(lines[line], strnlen(lines[line], kLineWidth));
}

std::string JoinedText(const char* key) { return messages::MessageTextGet(kCategory, key); }

void Box(const std::string& text, const std::string& caption, unsigned flags) {
  ui::MessageBoxShow(ui::ActiveWindowGet(), text, caption, flags);
}

void PathOf(const char* name, char* path) { store::SettingsPathBuild(name, ".par", path); }

// Mode 1 reads and 2 writes; a result other than 0 means failure. The size of the label block is
// passed in units of four bytes, 17 * 20 / 4 = 85, while the entries go as 20 items of 30 bytes.
int16_t DeviceFileIo(int16_t mode) {
  char path[store::kPathMax] = {};
  PathOf("$$device", path);
  DeviceSettingsRecord& r = g_device.record;
  return store::ParFileReadWrite(mode, path, r.labels, kDeviceLabelCount * kDeviceLabelBytes / 4,
                                 r.entries, kDeviceFolderCount, kDeviceEntryBytes, nullptr, 0);
}

// Keeps at most 29 characters, so the entry always ends in a zero. A longer text would be cut and
// name another folder, which is why paths that come from outside are checked for length before
// they get here.
void EntryWrite(char* entry, const std::string& text) {
  std::memset(entry, 0, kDeviceEntryBytes);
  std::memcpy(entry, text.data(), std::min<size_t>(text.size(), kDeviceEntryBytes - 1));
}

// Reads the list; every entry ends at its first blank.
void DeviceSettingsLoad() {
  WorkFolderReturn();
  if (DeviceFileIo(1) != 0) {
    // The defaults are only set in memory here; the file appears when a caller saves.
    DeviceSettingsDefaults();
    return;
  }
  for (auto& entry : g_device.record.entries) {
    for (int k = 0; k < kDeviceEntryBytes; ++k)
      if (entry[k] == ' ') {
        // The bytes behind the zero stay in the record, but Cut never reads past it.
        entry[k] = 0;
        break;
      }
  }
}

void DeviceSettingsSave() {
  WorkFolderReturn();
  DeviceFileIo(2);
}

bool FolderExists(const std::string& folder) {
  // An empty name counts as missing, and the check reports an existing folder with 0.
  return !folder.empty() && FolderExistsCheck(folder.c_str()) == 0;
}

// A chosen folder as it fits a record of room bytes: a long name is kept
// through a drive letter of its own (the per-user drive map), so that the
// record's bytes stay as they are and still name the folder chosen. Empty
// when it cannot be made to fit.
std::string Fitting(const std::string& chosen, size_t room) {
  if (chosen.size() <= room) return chosen;
  // Only a name longer than room takes this way; one of exactly room characters is kept as chosen.
  return platform::DriveFormFitting(platform::NativePath(chosen), room, platform::DriveMapPath());
}

// The folder dialog for an entry of 30 bytes: a folder whose name cannot be
// made to fit is refused with a plain message and the dialog comes back, so
// that no entry names another folder than the one chosen. Empty when
// cancelled.
std::string EntryFolderAsk(const std::string& title) {
  for (;;) {
    std::string chosen;
    if (quarnel::DllDlgFolderDlg(ui::ActiveWindowGet(), title.c_str(), "", &chosen) == 0) return {};
    // One byte of the 30 is kept for the terminator, so 29 is both the limit used here and the
    // number shown in the message.
    const std::string fitting = Fitting(chosen, kDeviceEntryBytes - 1);
    if (!fitting.empty()) return fitting;
    char text[2 * kLineWidth + 8] = {};
    messages::MessageFormat(text, sizeof text, LineOf("ufdev2", 0).c_str(), "d",
                            kDeviceEntryBytes - 1);
    Box(text + std::string("\n") + LineOf("ufdev3", 0), LineOf("ufdev2", 1),
        ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
}

// Clears the whole 81 bytes first, so the caller's buffer is always terminated. A null target is
// skipped, which lets callers pass only the folders they want.
void OutSet(char* out, const std::string& folder) {
  if (out == nullptr) return;
  std::memset(out, 0, kDeviceOutBytes);
  std::memcpy(out, folder.data(), std::min<size_t>(folder.size(), kDeviceOutBytes - 1));
}

// Without a form service the answer is 0. DevicesChoose takes that as cancelled, while ListEdit
// treats it like any answer other than 1 and 3.
int16_t FormRun(const char* name, char* texts, int16_t* choices) {
  if (g_device.services.formRun == nullptr) return 0;
  return g_device.services.formRun(name, texts, 40, 2, choices, 64);
}

void ViewsRedraw() {
  if (g_device.services.viewsRedraw != nullptr) g_device.services.viewsRedraw();
}

// Slots count from 1 here, so slot 19 starts at byte 18 * 80 = 1440. They are filled with blanks
// and carry no terminator.
void SlotSet(char* texts, int slot, const char* text, size_t n) {
  char* at = texts + static_cast<ptrdiff_t>(slot - 1) * kSlot;
  std::memset(at, ' ', kSlot);
  std::memcpy(at, text, std::min<size_t>(n, kSlot));
}

// "dev1.par" or "dev2.par": the folder last chosen by dialog.
std::string DialogFolderIo(int which, const std::string* write) {
  char path[store::kPathMax] = {};
  PathOf(which == 1 ? "dev1" : "dev2", path);
  char record[kDialogRecord] = {};
  // With a text given the folder is stored and handed back; with null the stored one is read, and
  // a failed read gives an empty text.
  if (write != nullptr) {
    std::memcpy(record, write->data(), std::min<size_t>(write->size(), kDialogRecord - 1));
    store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, record, 1, kDialogRecord, nullptr,
                            0);
    return *write;
  }
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, record, 1, kDialogRecord, nullptr,
                              0) != 0)
    return {};
  return Cut(record, kDialogRecord - 1, 0);
}

// The folder of device n as the choice forms take it; false when it does
// not exist (told with "ufdev8").
bool DeviceChecked(const std::string& folder) {
  if (FolderExists(folder)) return true;
  char text[kLineWidth + kDeviceOutBytes + 8] = {};
  messages::MessageFormat(text, sizeof text, "%s [ %s ]", "ss", LineOf("ufdev8", 1).c_str(),
                          folder.c_str());
  Box(text, LineOf("ufdev8", 0), ui::MB_OK | ui::MB_ICONSTOP);
  return false;
}

// Shows the form again and again until it is cancelled, a single folder is chosen by dialog, or
// every device needed passes its check. Type 2 needs two folders, the other types one. The result
// is 0 with the folders in first and second, or 1 when no command should follow.
int16_t DevicesChoose(int16_t type, char* first, char* second) {
  char texts[kSlot * 40] = {};
  std::memset(texts, ' ', sizeof texts);
  const DeviceSettingsRecord& r = g_device.record;
  for (int k = 1; k <= kDeviceLabelCount; ++k) {
    const std::string label = Cut(r.labels[k - 1], kDeviceLabelBytes, 0);
    // Slot k stands for device k. An empty or all-blank label is shown as "$$", as is the unused
    // purpose text in slot 19.
    if (label.find_first_not_of(' ') == std::string::npos)
      SlotSet(texts, k, "$$", 2);
    else
      SlotSet(texts, k, r.labels[k - 1], kDeviceLabelBytes);
  }
  if (type == 4) {
    const std::string purpose = JoinedText("ufdev4").substr(0, 12);
    SlotSet(texts, 19, purpose.data(), purpose.size());
  } else {
    SlotSet(texts, 19, "$$", 2);
  }
  const char* form = type == 2 ? "sys$dev2" : "sys$dev1";
  std::string dialogFolder[2];
  // Remembers over the rounds of the form which side was settled by a folder dialog, so that OK
  // does not ask for a device number there.
  bool byDialog[2] = {false, false};
  int16_t choices[64] = {};
  for (;;) {
    const int16_t answer = FormRun(form, texts, choices);
    if (answer <= 0) return 1;
    if (answer == 22 || answer == 23) {
      const int which = answer == 22 ? 1 : 2;
      const int titleLine = which == 2 ? 2 : type == 2 ? 1 : 0;
      const std::string initial = DialogFolderIo(which, nullptr);
      std::string chosen;
      if (quarnel::DllDlgFolderDlg(ui::ActiveWindowGet(), LineOf("ufdev6", titleLine).c_str(),
                                   initial.c_str(), &chosen) == 0)
        continue;
      // The limit is the caller's 80 characters, not the 29 of a list entry, because this folder
      // never goes into the device list.
      chosen = Fitting(chosen, kDeviceOutBytes - 1);
      if (chosen.empty()) {
        char text[2 * kLineWidth + 8] = {};
        messages::MessageFormat(text, sizeof text, LineOf("ufdev2", 0).c_str(), "d",
                                kDeviceOutBytes - 1);
        Box(text, LineOf("ufdev2", 1), ui::MB_OK | ui::MB_ICONEXCLAMATION);
        continue;
      }
      // Stored at once, so the next dialog for this side opens at the same folder even if the
      // command is cancelled later.
      DialogFolderIo(which, &chosen);
      dialogFolder[which - 1] = chosen;
      byDialog[which - 1] = true;
      OutSet(which == 1 ? first : second, chosen);
      // A single choice is complete with the dialog. For a pair the form comes back so that the
      // other side can be chosen and confirmed.
      if (which == 1 && type != 2) return 0;
      continue;
    }
    // Opens the last dialog folder in the system's file window and ends as cancelled, so the
    // caller starts no file work.
    if (answer == 24) {
      const std::string folder = DialogFolderIo(1, nullptr);
      if (!folder.empty()) platform::ShellOpen(platform::NativePath(folder));
      return 1;
    }
    // Confirmed: the devices chosen in the form, unless a dialog chose them.
    std::string folders[2];
    bool refused = false;
    // The first refusal ends the loop, so the user gets one message per round even when both sides
    // are wrong.
    for (int which = 1; which <= (type == 2 ? 2 : 1) && !refused; ++which) {
      if (byDialog[which - 1]) {
        folders[which - 1] = dialogFolder[which - 1];
        continue;
      }
      const int16_t device = choices[which - 1];
      // OK with no device chosen (its label clicked rather than its
      // number) is told and the form comes back: ending without a word
      // looked like a save that had been made. Cancel still cancels.
      if (device == 0 && answer == kAnswerOk) {
        Box(LineOf("ufdev10", 0), LineOf("ufdev10", 1), ui::MB_OK | ui::MB_ICONEXCLAMATION);
        refused = true;
        break;
      }
      // Reached with 0 only for answers other than OK, which then end the choice as cancelled.
      if (device < 1 || device > kDeviceFolderCount) return 1;
      folders[which - 1] = DeviceFolder(device);
      // DeviceChecked has already told the user about a missing folder, so the refusal needs no
      // message here.
      if (!DeviceChecked(folders[which - 1])) refused = true;
    }
    if (refused) {
      // A refusal clears both sides, including a folder chosen by dialog, so a pair must be chosen
      // again as a whole.
      choices[0] = choices[1] = 0;
      byDialog[0] = byDialog[1] = false;
      ViewsRedraw();
      continue;
    }
    OutSet(first, folders[0]);
    if (type == 2) OutSet(second, folders[1]);
    return 0;
  }
}

// Works directly on the record in memory, with the form's texts as a second copy that is brought
// back into the record after every round. The file is written only on leaving with an answer other
// than 1; after answer 1 the record keeps the edited texts until the next load.
int16_t ListEdit() {
  char texts[kSlot * 40] = {};
  std::memset(texts, ' ', sizeof texts);
  DeviceSettingsRecord& r = g_device.record;
  // The record pads with zeros and the form with blanks, so the entry is cut at its end and padded
  // anew. Cut returns at most 30 characters, which just fit padded.
  auto entryToSlot = [&](int k) {
    const std::string entry = Cut(r.entries[k - 1], kDeviceEntryBytes, 0);
    char padded[kDeviceEntryBytes];
    std::memset(padded, ' ', sizeof padded);
    std::memcpy(padded, entry.data(), entry.size());
    SlotSet(texts, k, padded, kDeviceEntryBytes);
  };
  for (int k = 1; k <= kDeviceFolderCount; ++k) entryToSlot(k);
  for (int k = 1; k <= kDeviceLabelCount; ++k) {
    const std::string label = Cut(r.labels[k - 1], kDeviceLabelBytes, 0);
    // The labels follow the 20 entries and take slots 21 to 37 of the 40.
    SlotSet(texts, 20 + k, label.data(), label.size());
  }
  int16_t choices[64] = {};
  for (;;) {
    const int16_t answer = FormRun("sys$dev3", texts, choices);
    // Done before the answer is looked at, so that saving takes in what was typed. The entries are
    // now padded with blanks and may fill all 30 bytes; DeviceFolder and DeviceSettingsLoad cut
    // the blanks off again.
    for (int k = 1; k <= kDeviceFolderCount; ++k)
      std::memcpy(r.entries[k - 1], texts + (k - 1) * kSlot, kDeviceEntryBytes);
    for (int k = 1; k <= kDeviceLabelCount; ++k)
      std::memcpy(r.labels[k - 1], texts + (20 + k - 1) * kSlot, kDeviceLabelBytes);
    if (answer == 1) return 1;
    if (answer != 3) {
      DeviceSettingsSave();
      return 0;
    }
    const std::string chosen = EntryFolderAsk(JoinedText("ufdev5"));
    WorkFolderReturn();
    if (chosen.empty()) continue;
    // Switches 0 to 19 mark single entries and switch 20 stands for all of them. With switches 0
    // and 4 set, the chosen folder goes into entries 1 and 5.
    const bool all = choices[20] != 0;
    for (int k = 1; k <= kDeviceFolderCount; ++k) {
      if (!all && choices[k - 1] == 0) continue;
      EntryWrite(r.entries[k - 1], chosen);
      // The slot must follow the entry, since the next round copies the slots over the record and
      // would bring the old folder back.
      entryToSlot(k);
    }
  }
}

}  // namespace

void SettingsServicesSet(const SettingsServices& services) { g_device.services = services; }
const SettingsServices& SettingsServicesGet() { return g_device.services; }

std::string DeviceFolder(int n) {
  if (n < 1 || n > kDeviceFolderCount) return {};
  // The comma ends the folder and blanks left at its end are dropped, so an entry just edited in
  // the form gives the same folder as one loaded from the file.
  std::string folder = Cut(g_device.record.entries[n - 1], kDeviceEntryBytes, ',');
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  return folder;
}

// Changes the record in memory only. DeviceSettingsRun begins by reading the file again, so the
// new folder is lost there unless it was saved before. A path of 29 characters fits, one of 30 is
// refused.
int16_t DeviceFolderSet(int n, const std::string& path) {
  if (n < 1 || n > kDeviceFolderCount || path.size() >= static_cast<size_t>(kDeviceEntryBytes))
    return 1;
  EntryWrite(g_device.record.entries[n - 1], path);
  return 0;
}

std::string DataFolder() { return DeviceFolder(kSystemFolder); }

void OwnFolderMake(const std::string& folder) {
  // The length is tested first because folder[1] is read next. Names without a drive letter and
  // folders that exist need nothing.
  if (folder.size() < 2 || folder[1] != ':' || FolderExists(folder)) return;
  const int drive = platform::DriveNumberOfLetter(folder[0]);
  // A drive that the user has pointed elsewhere is not touched, so no folder is made in a place of
  // the user's own.
  if (drive == 0 || !platform::DriveFolderIsDefault(drive)) return;
  const std::string native = platform::NativePath(folder);
  if (!native.empty()) platform::FolderMakeAll(native);
}

void DeviceSettingsDefaults() {
  DeviceSettingsRecord& r = g_device.record;
  // Starts from an empty record, so entries not named below are unset and nothing of an earlier
  // list remains.
  r = DeviceSettingsRecord{};
  EntryWrite(r.entries[0], "c:\\klov3");
  EntryWrite(r.entries[1], "a:\\");
  EntryWrite(r.entries[kAskedFolder - 1], "c:\\klov3");
  EntryWrite(r.entries[kSystemFolder - 1], "c:\\klov3");
  // Index 19 is entry 20, since entries count from 1 for callers.
  EntryWrite(r.entries[19], "a:\\");
  char labels[kDeviceLabelCount][kDeviceLabelBytes + 1] = {};
  messages::MessageLinesGet(kCategory, "ufdev1", &labels[0][0], kDeviceLabelBytes + 1,
                            kDeviceLabelCount);
  // A label of 20 characters fills its field without a terminator; readers bound it by the width.
  for (int k = 0; k < kDeviceLabelCount; ++k)
    std::memcpy(r.labels[k], labels[k], strnlen(labels[k], kDeviceLabelBytes));
}

int16_t DeviceFolderAsk(int16_t mode, int16_t save) {
  // An existing folder ends the call here, so the file is not written even with save 1.
  if (FolderExists(DeviceFolder(kAskedFolder))) return 0;
  DeviceSettingsRecord& r = g_device.record;
  // Cleared before asking, so a return of -1 leaves the entry empty instead of naming the missing
  // folder.
  std::memset(r.entries[kAskedFolder - 1], 0, kDeviceEntryBytes);
  std::string chosen;
  if (mode != 3) {
    // Only mode 0 repeats the question after a cancel; modes 1 and 2 ask once and mode 3 skips the
    // dialog.
    do {
      Box(LineOf("ufdev9", 0), LineOf("ufdev9", 1), ui::MB_OK | ui::MB_ICONEXCLAMATION);
      chosen = EntryFolderAsk(LineOf("ufdev9", 1));
    } while (mode == 0 && chosen.empty());
  }
  WorkFolderReturn();
  if (!chosen.empty()) {
    EntryWrite(r.entries[kAskedFolder - 1], chosen);
  } else if (mode == 0 || mode == 1) {
    return -1;
  } else {
    const std::string home = WorkFolderRemembered().folder;
    // A work folder of 30 or more characters is not cut to fit: the entry stays empty and the
    // result is still 0.
    if (home.size() < static_cast<size_t>(kDeviceEntryBytes))
      EntryWrite(r.entries[kAskedFolder - 1], home);
  }
  if (save == 1) DeviceSettingsSave();
  return 0;
}

// Loads the list, runs the chosen type and saves. The out-folders are emptied before anything can
// fail, so a caller never sees old contents in them.
int16_t DeviceSettingsRun(int16_t type, char* first, char* second) {
  OutSet(first, "");
  OutSet(second, "");
  DeviceSettingsLoad();
  int16_t result = 0;
  switch (type) {
    case 0: {
      DeviceSettingsRecord& r = g_device.record;
      // Must come before the checks below: folders the program may make itself then exist already,
      // and a new user is not asked for them.
      for (int n : {1, kAskedFolder, kSystemFolder}) OwnFolderMake(DeviceFolder(n));
      if (!FolderExists(DataFolder())) {
        Box(LineOf("ufdev7", 0), LineOf("ufdev7", 1), ui::MB_OK | ui::MB_ICONEXCLAMATION);
        std::memset(r.entries[kSystemFolder - 1], 0, kDeviceEntryBytes);
        const std::string chosen = EntryFolderAsk(LineOf("ufdev7", 1));
        // After a cancel the entry stays empty and is saved that way, so the question comes again
        // at the next start.
        if (!chosen.empty()) EntryWrite(r.entries[kSystemFolder - 1], chosen);
        WorkFolderReturn();
      }
      // Asks at most once and does not save, because the save at the end covers both entries. Its
      // -1 is not passed on, so start-up returns 0 even without this folder.
      DeviceFolderAsk(1, 0);
      break;
    }
    case 1:
    case 2:
    case 4: result = DevicesChoose(type, first, second); break;
    // Returns past the common save: ListEdit has saved already, or has ended with answer 1, which
    // must leave the file as it was.
    case 3: return ListEdit();
    default: break;
  }
  // Also reached after a cancelled choice, so a list that had to be filled with defaults is
  // written to the file in that case too.
  DeviceSettingsSave();
  return result;
}

void DeviceSettingsReset() { g_device.record = DeviceSettingsRecord{}; }

}  // namespace files
