// Loading a saved pattern (see pattern_load.h). The size list, the size bar
// and the reference index of the new pattern are rebuilt by the listeners of
// the store's announcement of a loaded drawing (store/elements/element_events.h).
#include "files/pattern_load.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/file_ops.h"
#include "files/owner_fields.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/pattern_word.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/environment/aux_colour_mode.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/environment/environment_records.h"
#include "store/elements/pick_grid.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace files {

namespace {

constexpr int64_t kIndexPageBytes = 2048;
// No coordinate of a loaded drawing lies farther out than this.
constexpr float kCoordinateLimit = 100000.0f;
constexpr int64_t kDataPageBytes = 4096;

int16_t g_matchMarks = 0;
int16_t g_sewingLines = 0;

void AttributesClamp(int16_t kind, int16_t* attrs) {
  if (attrs[store::kAttrSize] < 1 || attrs[store::kAttrSize] > 255) attrs[store::kAttrSize] = 43;
  if (attrs[store::kAttrColour] < 1 || attrs[store::kAttrColour] > 7) attrs[store::kAttrColour] = 7;
  if (kind == store::kKindPoint || kind == store::kKindLine || kind == store::kKindArc ||
      kind == store::kKindCurve) {
    if (attrs[store::kAttrPenKind] < 0 || attrs[store::kAttrPenKind] > 19)
      attrs[store::kAttrPenKind] = 1;
    const int16_t style = attrs[store::kAttrLineKind];
    if (!((style >= 0 && style <= 4) || (style >= 101 && style <= 255)))
      attrs[store::kAttrLineKind] = 1;
  }
}

// Named areas read from a file: an impossible count empties the table, areas
// with coordinates beyond any drawing are dropped and the rest close up.
void AreaTableClean() {
  store::AreaTable& t = store::AreaTableMain();
  if (t.count > 120 || t.count < 0) {
    t.count = 0;
    return;
  }
  int16_t kept = 0;
  for (int16_t i = 0; i < t.count; ++i) {
    bool inside = true;
    for (float c : t.boxes[i]) inside = inside && c >= -50000.0f && c <= 50000.0f;
    if (!inside) continue;
    if (kept != i) {
      std::memcpy(t.boxes[kept], t.boxes[i], sizeof t.boxes[i]);
      std::memcpy(t.names[kept], t.names[i], sizeof t.names[i]);
    }
    ++kept;
  }
  t.count = kept;
}

// A text's own settings: sizes that cannot be drawn, and alignments the
// text layout does not know (one of the two is put right per load).
void TextRecordClamp(float* rec, int16_t* aux) {
  for (int i : {2, 3, 4})
    if (!(rec[i] >= 0.001f && rec[i] <= 100.0f)) rec[i] = 1.0f;
  if (!(rec[5] >= 0.001f && rec[5] <= 100.0f)) rec[5] = 1.2f;
  if (aux[2] < 1 || aux[2] > 3)
    aux[2] = 2;
  else if (aux[3] < 1 || aux[3] > 3)
    aux[3] = 2;
}

bool ExtentWithinLimit(int16_t kind, float* rec, int16_t* aux) {
  float extent[4] = {};
  store::ElementStoredExtent(kind, rec, aux, extent);
  for (float c : extent)
    if (!(c >= -kCoordinateLimit && c <= kCoordinateLimit)) return false;
  return true;
}

// Copies the elements of slot 2 into work file 1; false when a read or an
// append failed. page/offset end behind the last data record.
bool CopyElements(int16_t version, int16_t* endPage, int16_t* endOffset) {
  store::ElementScratchBuffers sc;
  const int16_t count = store::WorkFileSlot(2).elementCount;
  int16_t firstSize = 0;
  bool graded = false;
  for (int16_t e = 1; e <= count; ++e) {
    int16_t kind = 0, page = 0, offset = 0, size = 0, number = e;
    if (store::ElementEntryLocate(2, store::kEntryRead, &kind, sc.attrs, &page, &offset, &size,
                                  &number) != 0)
      return false;
    if (version > 10007) offset = PatternWordTransform(2, offset);
    if (kind <= 0 || kind >= store::kKindRetired || offset < 1 || offset > store::kDataPageSize)
      continue;
    if (store::ElementRecordDecode(2, store::kRecordRead, &page, &offset, &size, kind, sc.extent,
                                   sc.rec, sc.aux) != 0)
      return false;
    *endPage = page;
    *endOffset = offset;
    uint8_t links[kOwnerFieldsBytes] = {};
    if (store::ElementInfoFieldIo(2, store::kInfoRead, e, store::kInfoLinks, links) != 0)
      return false;
    OwnerFields owner = OwnerFieldsDecode(links);
    const int16_t ownerCode = owner.ownerCode;
    if (version < 10004 && ownerCode == 3) {
      if (kind == store::kKindArc) continue;
      if (kind == store::kKindLine) {
        float notch[14] = {};
        std::memcpy(notch, sc.rec, 4 * sizeof(float));
        notch[4] = (sc.rec[0] + sc.rec[2]) / 2;
        notch[5] = (sc.rec[1] + sc.rec[3]) / 2;
        std::memcpy(sc.rec, notch, sizeof notch);
        kind = store::kKindNotchMark;
      }
    }
    AttributesClamp(kind, sc.attrs);
    if (kind == store::kKindText) TextRecordClamp(sc.rec, sc.aux);
    // An element lying beyond any drawing (or nowhere: not a number) is left
    // out before it is stored, so that no grid or view is ever sized by it.
    if (!ExtentWithinLimit(kind, sc.rec, sc.aux)) continue;
    int16_t added = 0;
    if (store::ElementStore(1, kind, sc.attrs, sc.rec, sc.aux, &added) != 0 || added < 1)
      return false;
    if (version <= 10002) {
      // The two reals become two shorts of hundredths; the bytes the second
      // real took are cleared.
      float reals[2] = {};
      OwnerOldRealsDecode(links, reals);
      for (int i = 0; i < 2; ++i) owner.words[i] = static_cast<int16_t>(std::trunc(reals[i] * 100));
      std::fill(owner.rest, owner.rest + 4, 0);
    }
    if (version < 10004) {
      owner.words[0] = 0;
      if (ownerCode >= 1 && ownerCode <= 3) owner.owner = 0;
      if (ownerCode == 3) ++g_matchMarks;
      if (ownerCode == 1) ++g_sewingLines;
    }
    OwnerFieldsEncode(owner, links);
    if (store::ElementInfoFieldIo(1, store::kInfoWrite, added, store::kInfoLinks, links) != 0)
      return false;
    const int16_t gs = sc.attrs[store::kAttrSize];
    if (gs >= 1 && gs <= 100) {
      if (firstSize == 0)
        firstSize = gs;
      else if (gs != firstSize)
        graded = true;
    }
  }
  if (!graded) {
    const int16_t n = store::WorkFileSlot(1).elementCount;
    for (int16_t i = 1; i <= n; ++i) {
      int16_t word = i;  // the element is the first of its own grading group
      store::ElementInfoFieldIo(1, store::kInfoWrite, i, store::kInfoMaster, &word);
    }
  }
  return true;
}

}  // namespace

namespace {

std::string Trimmed(const char* line, int width) {
  std::string s(line, strnlen(line, static_cast<size_t>(width)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void NewerVersionShow() {
  constexpr int kWidth = 40;
  char lines[3][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "qfload2", lines, kWidth);
  platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(),
                               Trimmed(lines[0], kWidth) + "\n\n" + Trimmed(lines[1], kWidth),
                               Trimmed(lines[2], kWidth),
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

// The file as the user knows it: a native path, "/" between its parts.
std::string ShownPath(const char* folder, const char* name) {
  const char* extension = CurrentFileForm() == kFormTwoPart ? ".pa1" : ".pan";
  return platform::PathShown(FilePathMake(folder, name, extension));
}

// Why a file was not loaded (key "qfload3" missing or unreadable, "qfload4"
// not a pattern file or damaged); the pattern being worked on stays.
void LoadRefusedShow(const char* key, const std::string& path) { FileMessageShow(key, path); }

// What the unpacking of the attached archive left undone.
void ArchiveProblemsShow(const std::string& shown) {
  const ArchiveUnpackReport& report = ArchiveUnpackLast();
  if (report.damaged) FileMessageShow("qfload7", shown);
  if (!report.refused.empty()) FileMessageShow("qfload5", shown, report.refused);
  if (!report.kept.empty()) FileMessageShow("qfload6", shown, report.kept);
}

// Bytes a file has; -1 when it cannot be asked.
int64_t FileBytes(const std::string& programPath) {
  std::error_code error;
  const auto size = std::filesystem::file_size(platform::NativePath(programPath), error);
  return error ? -1 : static_cast<int64_t>(size);
}

// Whether the saved file in slot 2 holds everything its header counts: the
// index entries and the data up to the append positions. A file cut short
// reads as zeros past its end, which would load as an empty or broken
// pattern.
bool SavedFileWhole(const char* folder, const char* name) {
  const store::WorkFile& wf = store::WorkFileSlot(2);
  const bool twoPart = CurrentFileForm() == kFormTwoPart;
  const int64_t index = FileBytes(FilePathMake(folder, name, twoPart ? ".pa1" : ".pan"));
  const int64_t data = twoPart ? FileBytes(FilePathMake(folder, name, ".pa2")) : index;
  const int64_t indexEnd = int64_t{wf.indexAppendPage} * kIndexPageBytes + wf.indexAppendOffset - 1;
  const int64_t dataEnd = int64_t{wf.dataAppendPage} * kDataPageBytes + wf.dataAppendOffset - 1;
  return index >= indexEnd && data >= dataEnd;
}

// The work pattern as it was before a load that failed half way.
constexpr const char* kBeforeLoadStem = "$$-4";

void ResetCountShow(const char* key, int16_t count) {
  constexpr int kWidth = 40;
  char lines[1][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, key, lines, kWidth);
  char text[kWidth + 16] = {};
  messages::MessageFormat(text, sizeof text, Trimmed(lines[0], kWidth).c_str(), "d", int{count});
  platform::ui::BeepSound();
  platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), text, "Load",
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

// Work file 1 becomes the kept copy of that stem again, with its settings;
// false when the copy cannot be brought back or opened.
bool KeptCopyReopen(const char* stem) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  const bool copied =
      WorkFilesCopy(kFilePattern, kFormTwoPart, "", stem, "", store::kSystemWorkStem) == 0;
  if (store::WorkFileOpenClose(1, store::kWorkFileOpen, "", store::kSystemWorkStem) != 0)
    return false;
  if (!copied) return false;
  store::WorkFileEnvironmentIo(1, store::kEnvRead);
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t i = 1; i <= count; ++i) {
    uint8_t entry[store::kEntrySize];
    int16_t kind = 0;
    if (store::ElementEntryRawIo(1, store::kEntryRead, i, &kind, entry) != 0) break;
    const int16_t cells[2] = {static_cast<int16_t>(kind >= 1 && kind <= 99),
                              static_cast<int16_t>(kind >= 1 && kind <= 99)};
    store::ElementPickCellsSet(i, cells);
  }
  return true;
}

// Brings back the work pattern kept before a load that failed, as it was
// (modified or not).
void BeforeLoadRestore(bool modified) {
  KeptCopyReopen(kBeforeLoadStem);
  PatternFilesOpenClose(kPatternDelete, "", kBeforeLoadStem, ".pa1");
  store::WorkFileModifiedFlag(modified ? 1 : 0);
  store::PieceExtentFlagSet();
  store::PieceExtent(1);
}

}  // namespace

void FileMessageShow(const char* key, const std::string& shownPath,
                     const std::vector<std::string>& details) {
  constexpr int kWidth = 40;
  constexpr size_t kDetailsShown = 10;
  char lines[2][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, key, lines, kWidth);
  char text[1200] = {};
  messages::MessageFormat(text, sizeof text, Trimmed(lines[0], kWidth).c_str(), "s",
                          shownPath.c_str());
  std::string body = text;
  for (size_t i = 0; i < details.size() && i < kDetailsShown; ++i) body += "\n" + details[i];
  if (details.size() > kDetailsShown)
    body += "\n(" + std::to_string(details.size() - kDetailsShown) + " more)";
  platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), body, Trimmed(lines[1], kWidth),
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

bool TornPairTaken(const char* folder, const char* name) {
  const std::vector<PartMove> moves = TornPairMoves(folder, name);
  if (moves.empty()) return false;
  constexpr int kWidth = 40;
  char lines[3][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "qfload9", lines, kWidth);
  const std::string first = FilePathMake(folder, name, ".pa1");
  const std::string native = platform::NativePath(first);
  char text[1200] = {};
  messages::MessageFormat(text, sizeof text, Trimmed(lines[0], kWidth).c_str(), "s",
                          (native.empty() ? first : native).c_str());
  if (platform::ui::MessageBoxShow(
          platform::ui::ActiveWindowGet(), std::string(text) + "\n" + Trimmed(lines[1], kWidth),
          Trimmed(lines[2], kWidth),
          platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) != platform::ui::IDYES)
    return false;
  return TornPairFinish(moves) == 0 && PairStampsAgree(folder, name);
}

void FileNameRefusedTell(const std::string& name) {
  constexpr int kWidth = 40;
  char lines[3][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "qfname1", lines, kWidth);
  char text[600] = {};
  messages::MessageFormat(text, sizeof text, Trimmed(lines[0], kWidth).c_str(), "s", name.c_str());
  platform::ui::MessageBoxShow(
      platform::ui::ActiveWindowGet(), std::string(text) + "\n" + Trimmed(lines[1], kWidth),
      Trimmed(lines[2], kWidth), platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

void TextSettingsClamp() {
  int16_t shorts[4] = {};
  float reals[7] = {};
  store::TextSettingsAccess(store::kTextShortsGet, shorts);
  store::TextSettingsAccess(store::kTextRealsGet, reals);
  if (shorts[0] != 1) shorts[0] = 0;
  if (shorts[1] < 0) shorts[1] = 0;
  for (int i : {2, 3})
    if (shorts[i] < 1 || shorts[i] > 3) shorts[i] = 2;
  for (int i : {0, 1, 2})
    if (!(reals[i] >= 0.001f && reals[i] <= 999.0f)) reals[i] = 1.0f;
  if (!(reals[3] >= 0.001f && reals[3] <= 999.0f)) reals[3] = 1.2f;
  for (int i : {4, 5, 6})
    if (!(reals[i] >= 0.0f && reals[i] <= 360.0f)) reals[i] = 0.0f;
  store::TextSettingsAccess(store::kTextShortsSet, shorts);
  store::TextSettingsAccess(store::kTextRealsSet, reals);
}

int16_t LoadMatchMarksReset() { return g_matchMarks; }
int16_t LoadSewingLinesReset() { return g_sewingLines; }

namespace {
PatternLoadedHandler g_loadedHandler = nullptr;
}  // namespace

void PatternLoadedHandlerSet(PatternLoadedHandler handler) { g_loadedHandler = handler; }

int16_t PatternLoadFinish() {
  RecordOwnerSweep();
  store::ElementScratchBuffers sc;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t i = 1; i <= count; ++i) {
    int16_t kind = 0;
    if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 0) break;
    if (kind == 0 || kind >= store::kKindRetired) continue;
    if (kind == store::kKindNotchMark || kind == store::kKindNotchDef ||
        kind == store::kKindSeamRecord || kind == store::kKindMenuItem ||
        kind == store::kKindPointText)
      continue;
    if (!ElementSaveValid(kind, sc.extent, sc.rec, sc.aux, kCoordinateLimit))
      store::ElementDelete(1, i);
  }
  return 0;
}

int16_t PatternFileLoad(int16_t mode, const char* folder, const char* name) {
  g_matchMarks = 0;
  g_sewingLines = 0;
  // The source first: a file that cannot be opened, or is no pattern file,
  // must not cost the current pattern.
  const std::string shown = ShownPath(folder, name);
  if (platform::PathKindGet(platform::NativePath(
          FilePathMake(folder, name, CurrentFileForm() == kFormTwoPart ? ".pa1" : ".pan"))) !=
      platform::PathKind::File) {
    LoadRefusedShow("qfload3", shown);
    return 1;
  }
  // A ".pa1" and a ".pa2" of two different saves are no pattern, unless the
  // user takes the whole pair the cut save left.
  if (CurrentFileForm() == kFormTwoPart && !PairStampsAgree(folder, name) &&
      !TornPairTaken(folder, name)) {
    LoadRefusedShow("qfload8", shown);
    return 1;
  }
  if (PatternFilesOpenClose(kPatternOpen, folder, name, nullptr) != 0) {
    LoadRefusedShow("qfload4", shown);
    return 1;
  }
  if (!SavedFileWhole(folder, name)) {
    PatternFilesOpenClose(kPatternClose, folder, name, nullptr);
    LoadRefusedShow("qfload4", shown);
    return 1;
  }
  const int16_t version = store::WorkFileSlot(2).version;
  if (version > store::WorkFileNewVersion()) NewerVersionShow();
  int16_t status = 0;
  const bool modified = store::WorkFileModifiedFlag(2) == 1;
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  // The pattern as it is, should the file turn out damaged half way.
  const bool kept = WorkFilesCopy(kFilePattern, kFormTwoPart, "", store::kSystemWorkStem, "",
                                  kBeforeLoadStem) == 0;
  // From here on work file 1 is rewritten.
  // A modified pattern is kept as "$$-2" so that it can be reopened.
  if (modified) WorkFilesRename(kFilePattern, kFormTwoPart, "", store::kSystemWorkStem, "", "$$-2");
  if (store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem) != 0) {
    PatternFilesOpenClose(kPatternClose, folder, name, nullptr);
    if (kept)
      BeforeLoadRestore(modified);
    else
      store::DrawingReplaced();
    return 1;
  }
  if (mode != 3) status = store::WorkFileEnvironmentIo(2, store::kEnvRead);
  if (status == 0) status = store::WorkFileEnvironmentIo(1, store::kEnvAppend);
  if (status == 0 && mode != 3) {
    AreaTableClean();
    // The side-file flags came with the environment's 20-byte block (zero
    // for files older than 10010, whose block the reader clears).
    const uint8_t* tail = store::VarTablesGet().tail;
    store::LeFieldReader{tail}.Shorts(0, SideFileFlags(), kSideFileFlagCount);
  }
  int16_t endPage = 0, endOffset = 0;
  if (status == 0) {
    if (!CopyElements(version, &endPage, &endOffset)) status = 1;
  }
  if (status != 0 && kept) {
    // Damaged: said so, and the pattern worked on before comes back whole.
    PatternFilesOpenClose(kPatternClose, folder, name, nullptr);
    LoadRefusedShow("qfload4", shown);
    BeforeLoadRestore(modified);
    return status;
  }
  // Without a kept copy what could be read stays, and the damage is told.
  if (status != 0) LoadRefusedShow("qfload4", shown);
  if (kept) PatternFilesOpenClose(kPatternDelete, "", kBeforeLoadStem, ".pa1");
  // Another drawing is worked on now (a failed load without a kept copy
  // leaves a partly filled one).
  store::DrawingReplaced();
  if (status == 0 && version >= 10008 && endPage > 0 &&
      FileCompressRun(kArchiveExtract, nullptr, endPage, endOffset) != 0)
    ArchiveProblemsShow(shown);
  // The pattern's size table (1..100; anything else is none).
  const int16_t table = store::WorkFileSlot(2).reserved;
  PatternInfo().sizeTableNumber = table >= 1 && table <= 100 ? table : 0;
  PatternFilesOpenClose(kPatternClose, folder, name, nullptr);
  // The sizes, the size bar and the references of the new pattern.
  store::ElementEvent loaded;
  loaded.kind = store::ElementEventKind::DrawingLoaded;
  loaded.flag = mode;
  store::ElementEventAnnounce(loaded);
  if (g_matchMarks > 0) ResetCountShow("aijinit", g_matchMarks);
  if (g_sewingLines > 0) ResetCountShow("sewinit", g_sewingLines);
  if (mode != 4) {
    PatternLoadFinish();
    if (g_loadedHandler != nullptr) g_loadedHandler();
  }
  store::UndoControl(store::kUndoReset, 0);
  store::WorkFileModifiedFlag(0);
  store::PieceExtentFlagSet();
  TextSettingsClamp();
  store::DrawAttrsCurrent().colour = 7;
  store::DrawAttrsCurrent().lineStyle = 1;
  // No auxiliary line is pending in the loaded pattern.
  store::AuxColourModeSwitch(0);
  return status;
}

int16_t PatternWorkReopen(int16_t which) {
  if (!KeptCopyReopen(which == -1 ? "$$-1" : "$$-2")) return 1;
  store::UndoControl(store::kUndoReset, 0);
  return 1;
}

}  // namespace files
