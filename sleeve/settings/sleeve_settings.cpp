// Whole snapshots of the tool's state.
#include "sleeve/settings/sleeve_settings.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/work_folder.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "quarnel/picture_files.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_texts.h"
#include "store/files/file_io.h"
#include "store/files/file_open_modes.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace sleeve {
namespace {

// Keeps snapshots of the whole tool state in two work files of equal slots: the working list, with
// its header in slot 0 and entries from 1, and the undo file, with steps from 1. Loading copies a
// chosen ".ahs" file into the working list, converting older layouts, and registering writes the
// list out again. SleeveSettingsFile and SleeveUndo choose the operation by mode and share the
// file handles, the list header and the loaded entry. Their reset or create mode has to run before
// entries or steps are written. Recording an undo step also stores the state as entry 1.
std::string WorkPath(const char* name) {
  char path[store::kPathMax] = {};
  const std::string& folder = files::WorkFolder();
  store::PathBuild(name, folder.empty() ? " " : folder.c_str(), ".tmp", path);
  return path;
}

constexpr size_t kPatternNameBytes = 256;  // store::CurrentPatternName()
constexpr size_t kUnnamedBytes = 4;

// The working list, recreated by kSettingsReset and deleted by kSettingsClose.
std::string ListPath() { return WorkPath("$$ahstemp1"); }
// The undo steps, in a file of their own so that restarting them leaves the list alone.
std::string UndoPath() { return WorkPath("$$ahstemp2"); }

// Writing and reading go through the same field list, so the two directions cannot disagree about
// the layout.
void HeaderToBytes(const SleeveSettingsHeader& h, uint8_t* b) {
  SettingsHeaderFields(store::LeFieldWriter{b}, h);
}
void HeaderFromBytes(const uint8_t* b, SleeveSettingsHeader& h) {
  SettingsHeaderFields(store::LeFieldReader{b}, h);
}

// Notes count from 1 like the entries, so the note of entry k is notes[k - 1]. The slot is cleared
// so that no tail of a longer earlier note remains.
void NoteSet(SleeveSettingsHeader& h, int k, const char* text) {
  char* slot = h.notes[k - 1];
  std::memset(slot, 0, kSettingsNoteBytes);
  TextCopy(slot, text, kSettingsNoteBytes);
}

// Slots are spaced by kStateBytes whatever is written, so the shorter header still fills the start
// of slot 0. The status begins as failed, so success has to be reported by the call itself. The
// slot number is narrowed to 16 bits, which is what limits the number of undo steps.
bool SlotWrite(int16_t file, int k, const void* bytes, int count) {
  int16_t status = 1;
  if (file == store::kNoFile) return false;
  store::FileWriteRecord(file, static_cast<int16_t>(k), 0, static_cast<int16_t>(kStateBytes),
                         static_cast<int16_t>(count), bytes, &status);
  return status == 0;
}

// Here `size` is both the slot spacing and the bytes read, which lets Load walk files of the
// older, differently sized records. The header can be read with its own size because slot 0 starts
// at the beginning under any spacing.
bool SlotRead(int16_t file, int k, int size, void* bytes) {
  int16_t status = 1;
  if (file == store::kNoFile) return false;
  store::FileReadRecord(file, static_cast<int16_t>(k), 0, static_cast<int16_t>(size),
                        static_cast<int16_t>(size), bytes, &status);
  return status == 0;
}

void WriteFailedTell(const std::string& path) {
  store::NoticeBoxShow(SleeveTextWith(SleeveText::kWriteFailed, platform::NativePath(path)).c_str(),
                       SleeveTextGet(SleeveText::kSettingsFileTitle));
}

// Writes the header held in memory, so count and notes must be brought up to date in f.list first.
bool ListHeaderWrite(const SleeveSettingsFiles& f) {
  uint8_t b[kSettingsHeaderBytes] = {};
  HeaderToBytes(f.list, b);
  return SlotWrite(f.listFile, 0, b, kSettingsHeaderBytes);
}

// Used for the list as well as the undo file; both hold encoded records of the same size.
bool StateWriteAt(SleeveToolState& state, int16_t file, int k) {
  uint8_t b[kStateBytes];
  SleeveStateEncode(state, b);
  return SlotWrite(file, k, b, kStateBytes);
}

// The folder of the ".ahs" dialogs: "$asdir.par", or the settings folder.
void SettingsFolderRead(char folder[kItemTextBytes]) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$asdir", ".par", path);
  std::memset(folder, 0, kItemTextBytes);
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, folder, 1, kItemTextBytes, nullptr,
                              0) != 0 ||
      folder[0] == '\0') {
    TextCopy(folder, store::SettingsFolderText().c_str(), kItemTextBytes - 1);
  }
  // A stored folder may fill all 80 bytes, so the end is set here before it is used as text.
  folder[kItemTextBytes - 1] = '\0';
}

// The buffer is cleared first because all 80 bytes go to the file, not just the text. The result
// is not reported: a later read falls back to the settings folder.
void SettingsFolderWrite(const char* chosen) {
  char folder[kItemTextBytes] = {};
  TextCopy(folder, chosen, kItemTextBytes - 1);
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$asdir", ".par", path);
  store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, folder, 1, kItemTextBytes, nullptr,
                          0);
}

// Label and pattern each end in a zero byte and a further zero closes the list; the result must be
// passed on whole, not rebuilt from a C string.
std::string DialogFilter(SleeveText label, const char* pattern) {
  std::string f = SleeveTextGet(label);
  f.push_back('\0');
  f += pattern;
  f.push_back('\0');
  f.push_back('\0');
  return f;
}

// An unreadable size counts as 0, which SettingsFileSound then refuses.
uint64_t FileBytes(const std::string& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(platform::NativePath(path), ec);
  return ec ? 0 : static_cast<uint64_t>(n);
}

// Whether a file of version v and count entries holds every entry it names.
bool SettingsFileSound(int16_t v, int16_t count, uint64_t size) {
  // Up to version 10000 the file is a single old record without a header in front, so its size is
  // the whole test.
  if (v <= 10000) return size >= static_cast<uint64_t>(kOldStateBytes);
  if (count < 1 || count > kSettingsEntriesMax) return false;
  const uint64_t slot = v == kSettingsVersionOld ? kOldStateBytes : kStateBytes;
  // One slot more than the count, for the header: three entries need four slots.
  return size >= slot * static_cast<uint64_t>(count + 1);
}

// Replaces the working list by a chosen ".ahs" file. Cancelling, a file that does not open and a
// refused file return before the list is touched. Once copying has begun the old list is gone, so
// a write failure returns 1 with the new file's header already in f.list.
int16_t Load(SleeveSettingsFiles& f) {
  char folder[kItemTextBytes];
  SettingsFolderRead(folder);
  char chosenFolder[quarnel::kDlgBufferBytes] = {};
  char name[quarnel::kDlgBufferBytes] = {};
  const std::string filter = DialogFilter(SleeveText::kSettingsFilter, "*.ahs");
  if (quarnel::DllDlgOpenDlg(store::ScreenWindow(), filter.c_str(), folder, "ahs", chosenFolder,
                             name) == 0 ||
      name[0] == '\0')
    return 1;
  SettingsFolderWrite(chosenFolder);
  char path[store::kPathMax] = {};
  store::PathBuild(name, chosenFolder, ".ahs", path);
  int16_t file = store::kNoFile, error = 0;
  store::FileOpen(path, store::kOpenReadOnly, &file, &error);
  if (file == store::kNoFile) return 1;
  uint8_t head[kSettingsHeaderBytes] = {};
  SlotRead(file, 0, kSettingsHeaderBytes, head);
  SleeveSettingsHeader onFile;
  HeaderFromBytes(head, onFile);
  const int16_t v = onFile.version;
  // A count outside 1..50 or a file shorter than its count says would read
  // entries that are not there: refused before the working list is touched.
  if (!SettingsFileSound(v, onFile.count, FileBytes(path))) {
    int16_t closed = 0;
    store::FileClose(file, &closed);
    store::NoticeBoxShow(SleeveTextGet(SleeveText::kSettingsFileRefused),
                         SleeveTextGet(SleeveText::kSettingsFileTitle));
    return 1;
  }
  ItemNameTake(f.item, name, ".ahs");
  SleeveSettingsHeader list;
  // Newer files bring their own count and notes. An older file has neither, so a header of one
  // entry is made for it.
  if (v > 10000) {
    list = onFile;
  } else {
    list.version = kSettingsVersionOld;
    list.count = 1;
    NoteSet(list, 1, SleeveTextGet(SleeveText::kCurrentSettings));
  }
  f.list = list;
  bool written = ListHeaderWrite(f);
  std::vector<uint8_t> old(kOldStateBytes);
  uint8_t entry[kStateBytes];
  // Entries are put into the working list in the present layout whatever the version in its header
  // says; ListWrite sets the version when the list goes out.
  for (int k = 1; k <= f.list.count; ++k) {
    std::memset(entry, 0, sizeof entry);
    if (v >= kSettingsVersion) {
      SlotRead(file, k, kStateBytes, entry);
    } else {
      std::fill(old.begin(), old.end(), 0);
      // In the oldest files the record itself starts at slot 0; later ones have the header there
      // and entry k in slot k.
      SlotRead(file, v <= 10000 ? 0 : k, kOldStateBytes, old.data());
      OldStateConvert(old.data(), entry);
    }
    // Passes through the loaded entry, which ends up holding the last one. A caller that wants the
    // first must read it again.
    SleeveStateDecode(entry, f.loaded);
    // The write stands first in the condition so that the remaining entries are still copied after
    // one has failed.
    written = SlotWrite(f.listFile, k, entry, kStateBytes) && written;
  }
  int16_t closed = 0;
  store::FileClose(file, &closed);
  f.current = 1;
  if (!written) {
    WriteFailedTell(ListPath());
    return 1;
  }
  return 0;
}

// Writes the working list as the file at path, version 10002, each entry
// carrying the ease it actually has as its designated ease.
int16_t ListWrite(SleeveSettingsFiles& f, const char* path) {
  int16_t file = store::kNoFile, error = 0;
  // Written under a temporary name and put in place when whole, so that a
  // registered list is never left cut.
  const std::string temporary = platform::WholeFileTemporary(path);
  store::FileCreate(temporary.c_str(), 0, &file, &error);
  if (file == store::kNoFile) {
    WriteFailedTell(path);
    return 1;
  }
  std::vector<uint8_t> slot(kStateBytes, 0);
  // The header comes from the work file and replaces f.list, so changes made just in memory and
  // not written with ListHeaderWrite are lost here.
  SlotRead(f.listFile, 0, kSettingsHeaderBytes, slot.data());
  HeaderFromBytes(slot.data(), f.list);
  f.list.version = kSettingsVersion;
  // The header is padded with zeros to a full slot, so that slot 0 has the same length as the
  // entries after it.
  std::fill(slot.begin(), slot.end(), 0);
  HeaderToBytes(f.list, slot.data());
  bool written = SlotWrite(file, 0, slot.data(), kStateBytes);
  for (int k = 1; k <= f.list.count && k <= kSettingsEntriesMax; ++k) {
    SlotRead(f.listFile, k, kStateBytes, slot.data());
    // The loaded entry serves as working space and afterwards holds the last entry with its
    // changed ease. The working list itself keeps the ease values it had.
    SleeveStateDecode(slot.data(), f.loaded);
    SleeveToolState& e = f.loaded;
    for (int s = 0; s < 2; ++s) {
      for (int z = 0; z < 3; ++z) {
        e.item.easeAmount[s][z] = e.actualEase[s][z];
        // A zone without length has no percentage (0 rather than a
        // division by zero).
        const float zone = e.armholeZoneLength[s][z];
        // An actual ease of 1.2 on a zone 10 long gives 12 percent.
        e.item.easePercent[s][z] = zone != 0.0f ? e.actualEase[s][z] / zone * 100.0f : 0.0f;
      }
    }
    SleeveStateEncode(e, slot.data());
    written = SlotWrite(file, k, slot.data(), kStateBytes) && written;
  }
  int16_t closed = 0;
  store::FileClose(file, &closed);
  // Closing can fail as well, for instance when the last data cannot be stored, so its status
  // decides too before the temporary file replaces the real one.
  if (!written || closed != 0) {
    store::FileDelete(temporary.c_str(), &closed);
    WriteFailedTell(path);
    return 1;
  }
  if (platform::WholeFileCommit(platform::NativePath(temporary), platform::NativePath(path)) != 0) {
    WriteFailedTell(path);
    return 1;
  }
  return 0;
}

// Asks for a name and writes the list there. Returns 1 when the dialog is cancelled or left
// without a name; otherwise the result is that of ListWrite.
int16_t Register(SleeveSettingsFiles& f) {
  char folder[kItemTextBytes];
  SettingsFolderRead(folder);
  const std::string filter = DialogFilter(SleeveText::kSettingsFilter, "*.ahs");
  std::string start = folder;
  // Shown again after a No, the dialog proposes the name chosen before.
  char name[quarnel::kDlgBufferBytes] = {};
  TextCopy(name, SettingsNameProposal().c_str(), sizeof name - 1);
  for (;;) {
    char chosenFolder[quarnel::kDlgBufferBytes] = {};
    if (quarnel::DllDlgSaveDlg(store::ScreenWindow(), filter.c_str(), start.c_str(), "ahs",
                               chosenFolder, name) == 0 ||
        name[0] == '\0')
      return 1;
    // After a No the dialog opens in the folder just chosen instead of the remembered one.
    start = chosenFolder;
    char path[store::kPathMax] = {};
    store::PathBuild(name, chosenFolder, ".ahs", path);
    if (SleeveFileExists(path) &&
        store::Input().MessageBoxShow(SleeveTextGet(SleeveText::kAlreadyRegistered),
                                      SleeveTextGet(SleeveText::kRegisterTitle),
                                      platform::ui::MB_YESNO) != platform::ui::IDYES)
      continue;
    // Remembered once the choice is final, so a declined file does not change the stored folder.
    SettingsFolderWrite(chosenFolder);
    return ListWrite(f, path);
  }
}

// Saves the list without any dialog, under a fixed name in the remembered folder; an earlier file
// of that name is replaced without a question.
int16_t Keep(SleeveSettingsFiles& f) {
  char folder[kItemTextBytes];
  SettingsFolderRead(folder);
  char path[store::kPathMax] = {};
  store::PathBuild("$$TEMP", folder, ".ahs", path);
  const int16_t r = ListWrite(f, path);
  SettingsFolderWrite(folder);
  return r;
}

// Entry 1 cannot be deleted: it holds the current settings, which each recorded undo step writes.
// With four entries, deleting 2 moves 3 to 2 and 4 to 3, and the count becomes 3. The old slot 4
// stays in the file but is out of reach, since reads stop at the count.
int16_t Delete(SleeveSettingsFiles& f, int16_t n) {
  if (n <= 1 || n > f.list.count) return 1;
  uint8_t entry[kStateBytes];
  bool written = true;
  // Goes upwards, so each slot is read before the next round overwrites it.
  for (int k = n + 1; k <= f.list.count; ++k) {
    SlotRead(f.listFile, k, kStateBytes, entry);
    written = SlotWrite(f.listFile, k - 1, entry, kStateBytes) && written;
    std::memcpy(f.list.notes[k - 2], f.list.notes[k - 1], kSettingsNoteBytes);
  }
  std::memset(f.list.notes[f.list.count - 1], 0, kSettingsNoteBytes);
  --f.list.count;
  // The new count is written after the entries have moved, and even if one of them failed, so that
  // file and memory agree on the count.
  written = ListHeaderWrite(f) && written;
  if (!written) {
    WriteFailedTell(ListPath());
    return 1;
  }
  return 0;
}

}  // namespace

std::string SettingsNameProposal() {
  // The name's buffer need not end in a zero, so its length is looked for within 256 bytes at
  // most.
  const char* current = store::CurrentPatternName();
  std::string name(current, strnlen(current, kPatternNameBytes));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return name;
  // A new drawing is named by the first four bytes of this text.
  std::string unnamed(messages::MessageTextGet(messages::kCategoryFiles, "vinit1"), 0,
                      kUnnamedBytes);
  while (!unnamed.empty() && unnamed.back() == ' ') unnamed.pop_back();
  // Both texts have lost their trailing blanks by now. A drawing that still has the unnamed text
  // gives no proposal, so the dialog opens with an empty name.
  return name == unnamed ? std::string() : name;
}

// Hands the header to the caller without touching f.list; when the read fails, `header` keeps its
// contents.
int16_t SettingsListHeaderRead(const SleeveSettingsFiles& f, SleeveSettingsHeader& header) {
  uint8_t b[kSettingsHeaderBytes] = {};
  if (!SlotRead(f.listFile, 0, kSettingsHeaderBytes, b)) return 1;
  HeaderFromBytes(b, header);
  return 0;
}

// The result depends on the mode: for most, 0 is success and 1 failure or cancelling, but
// kSettingsStore returns the number of the stored entry and 0 when nothing was stored.
int16_t SleeveSettingsFile(SleeveToolState& state, SleeveSettingsFiles& f, int16_t mode,
                           int16_t n) {
  switch (mode) {
    case kSettingsReset: {
      int16_t closed = 0, error = 0;
      if (f.listFile != store::kNoFile) store::FileClose(f.listFile, &closed);
      f.list = SleeveSettingsHeader{};
      store::FileCreate(ListPath().c_str(), 0, &f.listFile, &error);
      // The list starts with one entry that so far has just a count and a note; its record is
      // written by a later kSettingsWrite or by the first undo step.
      f.list.count = 1;
      NoteSet(f.list, 1, SleeveTextGet(SleeveText::kCurrentSettings));
      if (!ListHeaderWrite(f)) {
        WriteFailedTell(ListPath());
        return 1;
      }
      return 0;
    }
    case kSettingsClose: {
      int16_t status = 0;
      if (f.listFile != store::kNoFile) store::FileClose(f.listFile, &status);
      f.listFile = store::kNoFile;
      store::FileDelete(ListPath().c_str(), &status);
      return 0;
    }
    case kSettingsLoad: return Load(f);
    case kSettingsRegister: return Register(f);
    case kSettingsKeep: return Keep(f);
    case kSettingsRead: {
      // n 0 only checks that the header reads: SettingsListHeaderRead hands
      // it to a caller that wants it.
      if (n == 0) {
        SleeveSettingsHeader header;
        return SettingsListHeaderRead(f, header);
      }
      uint8_t b[kStateBytes] = {};
      // Slots above the count can still hold bytes of deleted entries, so the count is the limit
      // and not the file's length.
      if (n < 0 || n > f.list.count) return 1;
      if (!SlotRead(f.listFile, n, kStateBytes, b)) return 1;
      SleeveStateDecode(b, f.loaded);
      return 0;
    }
    case kSettingsWrite: {
      // Writing does not change the count, even for an entry beyond it; kSettingsStore is the mode
      // that adds entries. With n 0 the header is written and `state` is not used.
      if (n < 0 || n > kSettingsEntriesMax) return 1;
      const bool ok = n == 0 ? ListHeaderWrite(f) : StateWriteAt(state, f.listFile, n);
      if (!ok) WriteFailedTell(ListPath());
      return ok ? 0 : 1;
    }
    case kSettingsStore: {
      if (n < 1 || n > kSettingsEntriesMax) return 0;
      const int16_t before = f.list.count;
      // Storing 4 in a list of 3 raises the count to 4; storing 2 replaces that entry and leaves
      // the count at 3.
      if (n > f.list.count) f.list.count = n;
      // The record goes first, so the header in the file does not count an entry whose write
      // failed.
      if (!StateWriteAt(state, f.listFile, n) || !ListHeaderWrite(f)) {
        // The list does not grow by an entry that is not there.
        f.list.count = before;
        WriteFailedTell(ListPath());
        return 0;
      }
      f.current = n;
      return n;
    }
    case kSettingsDelete: return Delete(f, n);
    default: return 0;
  }
}

// Steps are numbered from 1: undoCurrent is the one shown or last recorded, undoTop the last that
// can be reached going forward. Both are 0 in a new file.
int16_t SleeveUndo(SleeveToolState& state, SleeveSettingsFiles& f, int16_t mode) {
  switch (mode) {
    case kUndoCreate: {
      int16_t closed = 0, error = 0;
      if (f.undoFile != store::kNoFile) store::FileClose(f.undoFile, &closed);
      store::FileCreate(UndoPath().c_str(), 0, &f.undoFile, &error);
      f.undoTop = 0;
      f.undoCurrent = 0;
      f.undoStepShown = false;
      return 0;
    }
    case kUndoClose: {
      int16_t status = 0;
      if (f.undoFile != store::kNoFile) store::FileClose(f.undoFile, &status);
      f.undoFile = store::kNoFile;
      store::FileDelete(UndoPath().c_str(), &status);
      return 0;
    }
    case kUndoRecord: {
      // Keeps the next step within the 16 bits of a slot number.
      if (f.undoCurrent >= INT16_MAX - 1) return 1;
      const int16_t step = static_cast<int16_t>(f.undoCurrent + 1);
      if (!StateWriteAt(state, f.undoFile, step)) {
        WriteFailedTell(UndoPath());
        return 1;
      }
      f.undoCurrent = step;
      // Recording cuts off the steps ahead: after going back from 5 to 3, the new step is 4 and
      // becomes the top, and the old step 5 can no longer be reached.
      f.undoTop = step;
      f.undoStepShown = false;
      // Entry 1 of the working list follows the drawing, so a saved list starts with the latest
      // recorded state.
      return SleeveSettingsFile(state, f, kSettingsWrite, 1);
    }
    case kUndoBack:
    case kUndoForward: {
      const bool back = mode == kUndoBack;
      // Computed as int, so that one step past the largest 16-bit value cannot wrap round.
      const int step = f.undoCurrent + (back ? -1 : 1);
      if (back ? step < 1 : step > f.undoTop) {
        // Nothing recorded since the file restarted leaves no step to show.
        f.undoCurrent = back ? (f.undoTop > 0 ? 1 : 0) : f.undoTop;
        store::NoticeBoxShow(SleeveTextGet(back ? SleeveText::kUndoNoFurtherBack
                                                : SleeveText::kUndoNoFurtherForward),
                             SleeveTextGet(SleeveText::kUndoTitle));
        return 1;
      }
      uint8_t b[kStateBytes];
      // The position moves after the step has been read, so a failed read leaves both state and
      // position unchanged.
      if (!SlotRead(f.undoFile, step, kStateBytes, b)) return 1;
      f.undoCurrent = static_cast<int16_t>(step);
      SleeveStateDecode(b, state);
      f.undoStepShown = true;
      return 0;
    }
    default: return 0;
  }
}

// Turns one older record into the present layout. `old` must hold kOldStateBytes and `out`
// kStateBytes, and they must not overlap, since `out` is cleared first. Fields the older layout
// did not have stay zero unless they are set at the end.
void OldStateConvert(const uint8_t* old, uint8_t* out) {
  std::memset(out, 0, kStateBytes);
  // Stretches moved whole (old offset, new offset, bytes).
  static constexpr struct {
    int from, to, bytes;
  } kMoved[] = {
      {0, 0, 2140},      {2140, 2152, 1262}, {3450, 3510, 308}, {3758, 3818, 1374},
      {5180, 5288, 230}, {5410, 5518, 524},  {5934, 6042, 68},  {6042, 6150, 8},
      {6050, 6158, 4},   {6050, 6162, 4},    {6054, 6166, 4},   {6054, 6170, 4},
      {6058, 6174, 126}, {6066, 6300, 4},    {6070, 6304, 4},   {6078, 6308, 4},
      {6082, 6312, 4},   {6224, 6340, 80},
  };
  // Old bytes 2140..3401 go to 2152..3413, twelve further on. The gaps at 3402 and 5132, 48 bytes
  // each, are the zone lines rebuilt below. Some old values are copied to two places, such as 6050
  // to 6158 and 6162.
  for (const auto& m : kMoved) std::memcpy(out + m.to, old + m.from, m.bytes);
  // The zone lines of the older layout were points; they become horizontal
  // segments from the x stored at 3330 to the point.
  const float fromX = store::LeFloatGet(old + 3330);
  for (const auto& block : {std::pair{3402, 3414}, std::pair{5132, 5192}}) {
    for (int z = 0; z < 3; ++z) {
      for (int s = 0; s < 2; ++s) {
        // The old blocks run zone by zone with both sides together, the new ones side by side with
        // three zones each. For zone 1 of side 1 the point at 3402 + 24 = 3426 becomes the segment
        // at 3414 + 64 = 3478.
        const uint8_t* p = old + block.first + 16 * z + 8 * s;
        uint8_t* q = out + block.second + 48 * s + 16 * z;
        store::LeFloatPut(q, fromX);
        // The point's y is used for both ends, which makes the segment horizontal; the next copy
        // puts the point itself at the far end.
        std::memcpy(q + 4, p + 4, 4);
        std::memcpy(q + 8, p, 8);
      }
    }
  }
  store::LeShortPut(out + 6110, 1);      // trim by height
  store::LeFloatPut(out + 6112, 50.0f);  // front and back trim percentages
  store::LeFloatPut(out + 6116, 50.0f);
  store::LeShortPut(out + 6120, 2);  // zones by the notch line heights
  store::LeShortPut(out + 6420, 1);
  store::LeShortPut(out + 6422, 2);
}

}  // namespace sleeve
