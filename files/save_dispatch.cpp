// The pattern-file command and the disk-space check (see save_dispatch.h).
// What it shows and asks goes through the registered screen side
// (file_screen.h).
#include "files/save_dispatch.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "files/detail_form.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "platform/paths.h"
#include "messages/message_text.h"
#include "store/environment/environment_blocks.h"
#include "store/files/file_io.h"
#include "store/elements/pick_grid.h"
#include "store/files/work_file.h"

namespace files {

namespace {

// Runs one pattern-file command per call: PatternSaveDispatch sends the kind to Open, Save, a
// delete or CopyOne and hands back a kDispatch result. Open and Save pass through the detail form
// before they touch a pattern, and both work on the shared information record, which becomes the
// current one on a load or after a successful write. The reference pattern is opened through a
// private copy, and g_dispatch remembers its origin and form so that ReferencePatternReopen can
// open that copy again. SaveSpaceCheck stands apart: it compares the space a save needs with the
// free space and leaves the percentages in g_dispatch.
struct DispatchState {
  int32_t usedBefore = 0;
  int32_t usedAfter = 0;
  std::string referenceFolder;
  std::string referenceName;
  std::string referenceExtension;
  int16_t referenceForm = 0;  // the form the copy was opened with; 0 none
};
DispatchState g_dispatch;

// Changes only the letters A to Z; other bytes, such as those of national characters, stay as they
// are.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The bytes a file takes on disk; 0 when it is missing.
int64_t FileBytes(const std::string& programPath) {
  // With the error code, file_size reports a missing file here instead of throwing, and the size
  // then counts as 0.
  std::error_code ec;
  const auto size = std::filesystem::file_size(platform::NativePath(programPath), ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// The folders of the list: up to two, ended by an empty string.
std::vector<std::string> FolderList(const char* folders) {
  std::vector<std::string> out;
  const char* p = folders != nullptr ? folders : "";
  out.emplace_back(p);
  p += out.back().size() + 1;
  // For "a\0b\0\0" p now stands on "b", which becomes the second folder; for "a\0\0" it stands on
  // the closing empty string and the list keeps one entry. A first folder of kArchivePathBytes or
  // more characters ends the list at once.
  if (out.back().size() < kArchivePathBytes && *p != '\0') out.emplace_back(p);
  return out;
}

// The parts of a saved file: ".pa1"/".mk1" bring their second part.
std::vector<std::string> PartExtensions(const char* ext) {
  // The given extension stays first and in its own case; only the comparison ignores case. ".PA1"
  // gives ".PA1" and ".pa2", while ".pan" or ".pa2" gives just itself.
  std::vector<std::string> exts{ext};
  const std::string lower = Lower(ext);
  if (lower == ".pa1") exts.emplace_back(".pa2");
  if (lower == ".mk1") exts.emplace_back(".mk2");
  return exts;
}

// One saved file copied into the target folder under its name, part by
// part. A source that does not open is passed over.
int16_t CopyOne(const char* folder, const char* name, const char* ext, const char* targetFolder) {
  for (const std::string& e : PartExtensions(ext)) {
    const int16_t status = FileCopyChecked(FilePathMake(folder, name, e.c_str()),
                                           FilePathMake(targetFolder, name, e.c_str()));
    // These two statuses end the copy at the current part. Other statuses let the loop go on, so
    // kDispatchDone means that no target failed, not that each part was found.
    if (status == kCopyDiskFull) return kDispatchDiskFull;
    if (status == kCopyTargetFailed) return kDispatchTargetFailed;
  }
  return kDispatchDone;
}

}  // namespace

// Works in a fixed order: check the pair, close the reference pattern, replace the copy, open it,
// and only then remember where it came from. A refusal at the first step leaves the open reference
// untouched.
int16_t ReferencePatternOpen(const char* folder, const char* name, const char* extension) {
  // A ".pa1" and a ".pa2" of two different saves are no pattern, as for a
  // load (unless the user takes the whole pair a cut save left); the
  // reference in use stays.
  if (PatternFileProbe(folder, name, extension) == 1 && !PairStampsAgree(folder, name) &&
      !TornPairTaken(folder, name)) {
    const std::string first = FilePathMake(folder, name, ".pa1");
    const std::string shown = platform::NativePath(first);
    FileMessageShow("qfload8", shown.empty() ? first : shown);
    return 1;
  }
  // The close comes before the deletes below, because the reference in use is itself the
  // "sys$sansho" copy that is about to be replaced.
  PatternFilesOpenClose(kPatternClose, folder, name, nullptr);
  const std::string data = DataFolder();
  bool copied = true;
  for (const std::string& e : PartExtensions(extension)) {
    const std::string to = FilePathMake(data.c_str(), "sys$sansho", e.c_str());
    int16_t status = 0;
    store::FileDelete(to.c_str(), &status);
    // Once a part has failed, the && skips the remaining copies, but the loop still deletes their
    // old targets, so parts of two patterns do not mix under the one name.
    copied = copied && FileCopyChecked(FilePathMake(folder, name, e.c_str()), to) == kCopyDone;
  }
  if (!copied) return 1;
  // The form is taken from the chosen file, where a probe of 1 means the two-part save. It is set
  // before the open because that call is given no extension.
  const int16_t form = PatternFileProbe(folder, name, extension) == 1 ? kFormTwoPart : kFormSingle;
  CurrentFileForm() = form;
  if (PatternFilesOpenClose(kPatternOpen, data.c_str(), "sys$sansho", nullptr) != 0) return 1;
  // A form other than 0 is what allows ReferencePatternReopen to run, so it is set only after the
  // open succeeded.
  g_dispatch.referenceForm = form;
  g_dispatch.referenceFolder = folder;
  g_dispatch.referenceName = name;
  g_dispatch.referenceExtension = extension;
  store::WorkFileSizeTableLoad();
  return 0;
}

// Opens the existing copy without copying again. The current file form belongs to the work
// pattern, so it is swapped for this one open and put back whether or not the open worked.
int16_t ReferencePatternReopen() {
  if (g_dispatch.referenceForm == 0) return 1;
  const int16_t kept = CurrentFileForm();
  CurrentFileForm() = g_dispatch.referenceForm;
  const std::string data = DataFolder();
  const int16_t status = PatternFilesOpenClose(kPatternOpen, data.c_str(), "sys$sansho", nullptr);
  CurrentFileForm() = kept;
  return status == 0 ? 0 : 1;
}

namespace {

// Reads the information record, shows the form and then acts by kind; kDispatchInfo ends after the
// form. A load returns the status of PatternFileLoad.
int16_t Open(int16_t kind, const char* folder, const char* name, const char* extension) {
  PatternInfoState& info = PatternInfo();
  SavedFileForm() = CurrentFileForm();
  // A reference pattern changes neither the shared record nor the colours.
  const PatternInfoRecord keptRecord = info.shared;
  uint32_t keptColours[kLayerCount];
  std::memcpy(keptColours, info.layerColours, sizeof keptColours);

  PatternInfoAccess(kInfoReadAll, folder, name, &info.shared);
  int16_t answer = 0, option1 = 0, option2 = 0;
  PatternDetailForm(&answer, &option1, &option2, name, extension);
  int16_t result = kDispatchDone;
  // Answer 1 cancels and 3 asks for another file; other answers go on to the load or reference.
  if (answer == 1) result = kDispatchCancelled;
  if (answer == 3) result = kDispatchOtherFile;
  if (result == kDispatchDone && kind == kDispatchLoad) {
    // The first option wins when both are set: it gives mode 3, the second alone gives mode 4, and
    // neither gives mode 1.
    const int16_t mode = option1 != 0 ? 3 : (option2 != 0 ? 4 : 1);
    result = PatternFileLoad(mode, folder, name);
    info.current = info.shared;
    if (option1 != 0) {
      store::PieceExtent(1);
      if (FileScreen().informationShow) FileScreen().informationShow();
    }
  } else if (result == kDispatchDone && kind == kDispatchReference) {
    ReferencePatternOpen(folder, name, extension);
    info.shared = keptRecord;
    std::memcpy(info.layerColours, keptColours, sizeof keptColours);
  }
  return result;
}

// The base size the information record stores: within the sizes the work
// pattern uses.
void BaseSizeFit(int16_t kind) {
  // Finds the smallest and largest of the sizes 1 to 100 in use and limits the base size by their
  // list entries. With no size in use the limits are skipped.
  PatternInfoState& info = PatternInfo();
  int16_t first = 0, last = 0;
  for (int16_t s = 1; s <= 100; ++s) {
    if (!FileScreen().sizeUsage || FileScreen().sizeUsage(1, s) <= 0) continue;
    if (first == 0) first = s;
    last = s;
  }
  if (first != 0) {
    const auto entry = [](int16_t n) {
      return FileScreen().sizeListEntry ? FileScreen().sizeListEntry(n) : int16_t{-1};
    };
    const int16_t a = entry(first);
    const int16_t b = entry(last);
    // The upper limit is applied last and wins if the two conflict. With a = 10 and b = 14 a base
    // of 3 becomes 6 and one of 12 becomes 10; with b = 20 a base of 5 is first raised to 12, then
    // cut to 10.
    if (info.baseSize < b - 8) info.baseSize = static_cast<int16_t>(b - 8);
    if (info.baseSize > a) info.baseSize = a;
  }
  // For the other three formats this replaces the limited value, so the limits above matter for
  // kDispatchSave alone. A current size of 10 stores 8.
  if (kind != kDispatchSave)
    info.baseSize = static_cast<int16_t>(store::DrawAttrsCurrent().size - 2);
}

// Returns the writer's status unchanged; Save reads 0 as done, -1 as no space and anything else as
// a failed write. The default branch serves kDispatchSave10008, the one save kind without its own
// case.
int16_t Write(int16_t kind, const char* folder, const char* name) {
  switch (kind) {
    case kDispatchSave: SavedFileForm() = kFormSingle; return PatternFileSave(folder, name);
    case kDispatchSave10003: {
      const int16_t status = PatternSavePa1(folder, name);
      SavedFileForm() = kFormTwoPart;  // the information block goes into the ".pa2"
      return status;
    }
    case kDispatchSave10009: SavedFileForm() = kFormSingle; return PatternExportAltB(folder, name);
    default: SavedFileForm() = kFormSingle; return PatternExportAltA(folder, name);
  }
}

// Prepares the record, settles the name and overwriting, shows the form, then writes to each
// folder in turn. The edits go into info.shared, so leaving before a write has succeeded keeps
// info.current as it was.
int16_t Save(int16_t kind, const std::vector<std::string>& folders, const char* name,
             const char* extension) {
  PatternInfoState& info = PatternInfo();
  info.shared = info.current;
  int16_t weekday = 0;
  DateTodayGet(&info.shared.year, &info.shared.month, &info.shared.day, &weekday);
  // The name field is filled with blanks and has no terminator; a longer name is cut to the field.
  std::memset(info.shared.name, ' ', sizeof info.shared.name);
  std::memcpy(info.shared.name, name, std::min<size_t>(std::strlen(name), sizeof info.shared.name));

  if (name[0] != '\0' && name[0] != ' ' && !FileNamePlain(name)) {
    FileNameRefusedTell(name);
    return kDispatchRefused;
  }
  const int16_t probe = PatternFileProbe(folders[0].c_str(), name, extension);
  if (probe == -1) return kDispatchRefused;
  if (probe > 0) {
    // The old file is replaced only once the new one is complete (the save
    // writes under a temporary name), so nothing is deleted here.
    int16_t answer = -99;
    // An answer of -99 repeats the question. Without a registered question the answer is 1, which
    // cancels, so an existing file is not replaced unasked.
    while (answer == -99)
      answer = FileScreen().overwriteAsk ? FileScreen().overwriteAsk() : int16_t{1};
    // Below 2 cancels, 2 refuses, and 3 or more goes on to overwrite.
    if (answer < 2) return kDispatchCancelled;
    if (answer == 2) return kDispatchRefused;
  }
  BaseSizeFit(kind);
  int16_t answer = 0, option1 = 0, option2 = 0;
  PatternDetailForm(&answer, &option1, &option2, name, extension);
  if (answer == 1) return kDispatchFormCancelled;
  if (answer == 3) return kDispatchOtherFile;

  int16_t result = kDispatchDone;
  for (const std::string& folder : folders) {
    // The block goes into the file before it takes its name.
    SaveInfoBlockRequest(kInfoWrite, &info.shared);
    const int16_t status = Write(kind, folder.c_str(), name);
    if (status == -1) {
      // Stops at the first folder that fails. If folder one was written and folder two has no
      // room, the result is kDispatchNoSpace, yet info.current already holds the record saved in
      // folder one.
      result = kDispatchNoSpace;
      break;
    }
    if (status != 0) {
      result = kDispatchWriteFailed;
      break;
    }
    info.current = info.shared;
  }
  // Write may have left the two-part form set, so it goes back to single on success and failure
  // alike.
  SavedFileForm() = kFormSingle;
  return result;
}

}  // namespace

// This pointer and the next two lead into g_dispatch and last only until another reference pattern
// is remembered; before the first one they give empty strings.
const char* ReferenceFolder() { return g_dispatch.referenceFolder.c_str(); }
const char* ReferenceName() { return g_dispatch.referenceName.c_str(); }
const char* ReferenceExtension() { return g_dispatch.referenceExtension.c_str(); }

void SaveSpaceLastUse(int32_t* before, int32_t* after) {
  *before = g_dispatch.usedBefore;
  *after = g_dispatch.usedAfter;
}

// Measures the drive, estimates the save, then either refuses or shows the use before and after.
int16_t SaveSpaceCheck(const char* folder) {
  int64_t freeForCaller = 0, total = 0, totalFree = 0;
  const char* path = folder != nullptr ? folder : "";
  // A failed query counts as no free space, and since at least 2000 bytes are needed the check
  // then refuses.
  if (DiskFreeSpaceGet(path, static_cast<int32_t>(std::strlen(path)), &freeForCaller, &total,
                       &totalFree) != 0)
    freeForCaller = total = totalFree = 0;
  // Whole percent, rounded down: with 3000 bytes in total and 1000 free, 2000 * 100 * 1000 / 3000
  // is 66666, and / 1000 gives 66. A total of 0 would divide by zero, hence the test.
  g_dispatch.usedBefore =
      total > 0 ? static_cast<int32_t>((total - totalFree) * 100 * 1000 / total / 1000) : 0;

  // What the save will write: the work pattern's two parts as far as they
  // are filled, and the packed archive.
  int64_t work = 0;
  if (store::WorkFileIsOpen(1)) {
    const store::WorkFile& wf = store::WorkFileSlot(1);
    // The append pages count from 0, so page 0 already takes one page, hence the + 1. The cast to
    // uint16_t makes a negative 16-bit number count as the upper half of the range, -25536 as
    // 40000.
    work =
        static_cast<int64_t>(static_cast<uint16_t>(wf.indexAppendPage) + 1) *
            store::kIndexPageSize +
        static_cast<int64_t>(static_cast<uint16_t>(wf.dataAppendPage) + 1) * store::kDataPageSize;
  }
  const int64_t needed = work + FileBytes(ArchiveTempPath()) + 2000;
  // The test uses the space free to the caller, which a quota can make smaller than the drive's
  // total free space used for the percentages.
  if (needed > freeForCaller) {
    if (FileScreen().diskFullShow) FileScreen().diskFullShow();
    return 1;
  }
  // Set only when the save fits; after a refusal SaveSpaceLastUse still gives the value of an
  // earlier check here.
  g_dispatch.usedAfter =
      total > 0 ? static_cast<int32_t>((total - totalFree + needed) * 100 * 1000 / total / 1000)
                : 0;
  constexpr int kWidth = 40;
  char lines[3][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "chdsk", lines, kWidth);
  const float numbers[3] = {9999.0f, static_cast<float>(g_dispatch.usedBefore),
                            static_cast<float>(g_dispatch.usedAfter)};
  if (FileScreen().numberField)
    for (int i = 0; i < 3; ++i)
      FileScreen().numberField(static_cast<int16_t>(i + 1), lines[i],
                               static_cast<int16_t>(strnlen(lines[i], kWidth)), numbers[i]);
  return 0;
}

// Only the save kinds use the whole folder list; the others take its first entry. A null name or
// extension counts as empty, and an unknown kind does nothing and returns kDispatchDone.
int16_t PatternSaveDispatch(int16_t kind, const char* folders, const char* targetFolder,
                            const char* name, const char* extension) {
  const std::vector<std::string> list = FolderList(folders);
  const char* folder = list[0].c_str();
  const char* ext = extension != nullptr ? extension : "";
  if (name == nullptr) name = "";
  switch (kind) {
    case kDispatchLoad:
    case kDispatchReference:
    case kDispatchInfo: return Open(kind, folder, name, ext);
    case kDispatchSave:
    case kDispatchSave10003:
    case kDispatchSave10009:
    case kDispatchSave10008: return Save(kind, list, name, ext);
    case kDispatchDelete:
      PatternFilesOpenClose(kPatternDelete, folder, name, ext);
      return kDispatchDone;
    case kDispatchMove:
    case kDispatchCopy: {
      const int16_t status =
          CopyOne(folder, name, ext, targetFolder != nullptr ? targetFolder : "");
      // A move is a copy followed by a delete, and the source is deleted only after CopyOne
      // reported no target failure.
      if (status != kDispatchDone) return status;
      if (kind != kDispatchMove) return kDispatchDone;
      PatternFilesOpenClose(kPatternDelete, folder, name, ext);
      // A source that stays (a read-only folder) is not a moved file.
      for (const std::string& e : PartExtensions(ext))
        if (FileMissingCheck(folder, name, e.c_str()) == 0) return kDispatchNotRemoved;
      return kDispatchDone;
    }
    default: return kDispatchDone;
  }
}

}  // namespace files
