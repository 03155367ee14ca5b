// See easy_grade_rule_set.h. The rule set itself, its set files and its
// screen; the choosers are in easy_grade_rule_lists.cpp.
#include "easyorder/rules/easy_grade_rule_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/work_folder.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/values/value_heap.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

constexpr int16_t kRedrawAll = 1;  // ViewRedraw: every window as it is
// Marks 1 to this value give a place in RuleSetReordered; anything outside counts as unmarked
// there.
constexpr int16_t kMarkLast = 9;

// A field up to its first blank or zero byte.
std::string UpToBlank(const char* field, size_t width) {
  // The field may be full without a zero byte, so its width bounds the search; without a blank the
  // whole text is kept.
  std::string s(field, strnlen(field, width));
  return s.substr(0, s.find(' '));
}

void Told(const char* key, int textLine, int titleLine) {
  EasyGradeMessageBox(key, textLine, titleLine, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace

// ---- the set ------------------------------------------------------------------------

std::vector<RuleSetEntry> RuleSetEntries() {
  // The set is kept as three parallel lists, and `rules` decides how many entries there are; a
  // shorter folder or source list yields empty strings. The result is a copy, so changes take
  // effect only through RuleSetEntriesPut.
  const EasyGradeWorkspace& w = EasyGradeStateGet().ruleSet;
  std::vector<RuleSetEntry> out;
  for (size_t k = 0; k < w.rules.size(); ++k)
    out.push_back({w.rules[k], k < w.folders.size() ? w.folders[k] : std::string(),
                   k < w.sources.size() ? w.sources[k] : std::string()});
  return out;
}

// Replaces the whole set. Each text is cut one byte short of its field, which leaves room for the
// closing zero in a set file. The number of entries is not limited here: RuleSetAdd and
// RuleSetLoad check kRuleSetMax first.
void RuleSetEntriesPut(const std::vector<RuleSetEntry>& entries) {
  EasyGradeWorkspace& w = EasyGradeStateGet().ruleSet;
  w.rules.clear();
  w.sources.clear();
  w.folders.clear();
  for (const RuleSetEntry& e : entries) {
    w.rules.push_back(e.name.substr(0, kRuleSetNameBytes - 1));
    w.folders.push_back(e.folder.substr(0, kRuleSetFolderBytes - 1));
    w.sources.push_back(e.comment.substr(0, kRuleSetCommentBytes - 1));
  }
}

// Goes through the entries once per mark, so entries with equal marks keep their order, and the
// unmarked ones follow in theirs. A, B, C with marks 2, 0, 1 become C, A, B. An entry beyond the
// end of `marks` counts as unmarked.
std::vector<RuleSetEntry> RuleSetReordered(const std::vector<RuleSetEntry>& entries,
                                           const std::vector<int16_t>& marks) {
  auto markOf = [&](size_t k) { return k < marks.size() ? marks[k] : int16_t{0}; };
  std::vector<RuleSetEntry> out;
  for (int16_t m = 1; m <= kMarkLast; ++m)
    for (size_t k = 0; k < entries.size(); ++k)
      if (markOf(k) == m) out.push_back(entries[k]);
  for (size_t k = 0; k < entries.size(); ++k)
    if (markOf(k) < 1 || markOf(k) > kMarkLast) out.push_back(entries[k]);
  return out;
}

// Entries beyond the end of `marks` are kept. A, B, C with marks 0, 1, 0 leave A, C.
std::vector<RuleSetEntry> RuleSetUnmarked(const std::vector<RuleSetEntry>& entries,
                                          const std::vector<int16_t>& marks) {
  std::vector<RuleSetEntry> out;
  for (size_t k = 0; k < entries.size(); ++k)
    if (k >= marks.size() || marks[k] == 0) out.push_back(entries[k]);
  return out;
}

// ---- set files ----------------------------------------------------------------------

RuleSetLayout RuleSetFileRead(const std::string& nativePath, std::vector<RuleSetEntry>* entries,
                              int16_t* count) {
  // Both results are emptied first, so a file that cannot be read leaves no entries and a count of
  // 0.
  entries->clear();
  *count = 0;
  std::vector<uint8_t> bytes;
  if (!RuleFileBytesLoad(nativePath, kSetFileLongBytes, &bytes).empty()) return kSetUnread;
  size_t width = 0, folderBytes = 0;
  RuleSetLayout layout = kSetUnread;
  // The exact file size alone tells the two layouts apart; any other size is refused.
  if (bytes.size() == static_cast<size_t>(kSetFileShortBytes)) {
    width = kRuleSetNameBytes;
    layout = kSetNamesOnly;
  } else if (bytes.size() == static_cast<size_t>(kSetFileLongBytes)) {
    width = kRuleSetFolderBytes + kRuleSetNameBytes;
    folderBytes = kRuleSetFolderBytes;
    layout = kSetWithFolders;
  } else {
    return kSetUnread;
  }
  *count = store::LeShortGet(bytes.data() + kRuleSetMax * width);
  // The count, stored behind the last possible record, is handed back as read, and only this loop
  // is bounded by kRuleSetMax. A caller that relies on the count must check its range, as
  // RuleSetLoad does.
  for (int i = 0; i < *count && i < kRuleSetMax; ++i) {
    const char* record =
        reinterpret_cast<const char*>(bytes.data()) + static_cast<size_t>(i) * width;
    RuleSetEntry e;
    // In the long layout the folder comes first and the name behind it. In the short one
    // folderBytes is 0, so the name starts the record and the folder stays empty.
    e.name = UpToBlank(record + folderBytes, kRuleSetNameBytes);
    if (folderBytes != 0) e.folder = UpToBlank(record, folderBytes);
    entries->push_back(e);
  }
  return layout;
}

std::string RuleSetFilePath(const std::string& name) {
  return platform::NativePath(
      files::FilePathMake(files::DataFolder().c_str(), name.c_str(), ".egp"));
}

// Writes the layout with folders at its full fixed size however few entries there are, since
// RuleSetFileRead recognises it by that size. Returns an empty string, or the reason of the
// failure.
std::string RuleSetFileWrite(const std::string& nativePath,
                             const std::vector<RuleSetEntry>& entries) {
  constexpr size_t kRecord = kRuleSetFolderBytes + kRuleSetNameBytes;
  // The zero fill supplies the closing zero of each text, as the copies stop one byte short of the
  // field, and it blanks the unused records.
  std::vector<uint8_t> bytes(static_cast<size_t>(kSetFileLongBytes), 0);
  const size_t n = std::min<size_t>(entries.size(), kRuleSetMax);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* record = bytes.data() + i * kRecord;
    const std::string& folder = entries[i].folder;
    const std::string& name = entries[i].name;
    std::memcpy(record, folder.data(), std::min<size_t>(folder.size(), kRuleSetFolderBytes - 1));
    std::memcpy(record + kRuleSetFolderBytes, name.data(),
                std::min<size_t>(name.size(), kRuleSetNameBytes - 1));
  }
  store::LeShortPut(bytes.data() + kRuleSetMax * kRecord, static_cast<int16_t>(n));
  return RuleFileBytesStore(nativePath, bytes);
}

// Appends a set file to the current set. Returns an empty string, or the key of the message that
// the screen then shows. The set is written back only after the last check, so a refused file
// changes nothing.
std::string RuleSetLoad(const std::string& name) {
  std::vector<RuleSetEntry> loaded;
  int16_t count = 0;
  const RuleSetLayout layout = RuleSetFileRead(RuleSetFilePath(name), &loaded, &count);
  if (layout == kSetUnread || count < 1 || count > kRuleSetMax) return "egruinp4";
  if (layout == kSetNamesOnly) {
    // The older layout names no folder per rule: its rules lie in the
    // remembered rule folder, as the easy-order link reads them.
    std::string folder = RuleFolderRead();
    if (folder.empty()) folder = files::DataFolder();
    for (RuleSetEntry& e : loaded) e.folder = folder;
  }
  // A rule file is named in its folder, as a typed name is: a name that
  // leads elsewhere ("..\\coat", "c:coat") refuses the set.
  for (const RuleSetEntry& e : loaded)
    if (!files::FileNamePlain(e.name)) return "egruinp6";
  std::vector<RuleSetEntry> entries = RuleSetEntries();
  // Checked for the whole file at once: it is added completely or not at all.
  if (entries.size() + static_cast<size_t>(count) > static_cast<size_t>(kRuleSetMax))
    return "egruinp2";
  for (RuleSetEntry& e : loaded) {
    // The set's name becomes the comment of its rules and appears in the screen's middle column;
    // the file itself holds no comments.
    e.comment = name;
    entries.push_back(e);
  }
  RuleSetEntriesPut(entries);
  return "";
}

// Returns an empty string or a reason in words, not a message key as RuleSetLoad does, so the
// screen builds its own message from it.
std::string RuleSetSave(const std::string& name) {
  const std::string path = RuleSetFilePath(name);
  const std::string why = RuleSetFileWrite(path, RuleSetEntries());
  if (!why.empty()) return why;
  std::vector<RuleSetEntry> back;
  int16_t count = 0;
  // The file just written is read again and replaces the current set, so the screen shows what the
  // file really holds. If that fails, the set stays as it was.
  if (RuleSetFileRead(path, &back, &count) != kSetWithFolders) return "it cannot be read back";
  for (RuleSetEntry& e : back) e.comment = name;
  RuleSetEntriesPut(back);
  return "";
}

int16_t RuleSetAdd(const RuleSetEntry& entry) {
  std::vector<RuleSetEntry> entries = RuleSetEntries();
  if (entries.size() >= static_cast<size_t>(kRuleSetMax)) {
    EasyGradeMessageBox("egruinp2", 1, 2, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  entries.push_back(entry);
  RuleSetEntriesPut(entries);
  return 0;
}

// ---- apply --------------------------------------------------------------------------

int16_t RuleSetApply() {
  EasyGradeState& s = EasyGradeStateGet();
  // Works as a switch: a call that brings the counter to 1 loads the rules, the next one tells the
  // user, resets the work and puts the counter back to 0.
  s.rulesLoaded = static_cast<int16_t>(s.rulesLoaded + 1);
  if (s.rulesLoaded == 1) {
    // Copied before the reset, so the loop below does not depend on what the reset does to the
    // state.
    const std::vector<RuleSetEntry> entries = RuleSetEntries();
    EasyGradeReset(kResetKeepWork);
    store::ValueHeapControl(store::kHeapBaseClear);
    std::memset(grading::CheckSheet(grading::kEasyOrderSheet).title, 0, grading::kCheckTitleBytes);
    s.auxRenamed = 0;
    std::string shared = RuleFolderRead();
    if (shared.empty()) shared = RuleWorkFolder();
    int16_t k = 0;
    for (const RuleSetEntry& e : entries) {
      if (!files::FileNamePlain(e.name)) continue;  // never a file outside its folder
      // Only names that pass the check use up a number: with the second of three names refused,
      // the files get 1 and 2. A file that fails to read still keeps its number.
      s.ruleFileNumber = ++k;
      const std::string folder = e.folder.empty() ? shared : e.folder;
      // One that cannot be read is skipped (told by the reader when it is
      // damaged); the others are read.
      EasyGradeRuleFileIo(kRuleFileRead, folder.c_str(), e.name.c_str());
    }
    // The heap base is cleared once before the first file and pinned once after the last, not per
    // file.
    store::ValueHeapControl(store::kHeapBasePin);
    s.auxRenamed = 0;
  } else {
    std::string text;
    for (int line = 2; line <= 5; ++line) text += EasyGradeLine("egruinp5", line) + "\n";
    store::Input().MessageBoxShow(text.c_str(), EasyGradeLine("egruinp5", 1).c_str(),
                                  ui::MB_OK | ui::MB_ICONEXCLAMATION);
    EasyGradeReset(kResetAll);
    s.rulesLoaded = 0;
    EasyGradeEditorRefresh();
  }
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return 0;
}

// ---- the screen ---------------------------------------------------------------------

namespace {

constexpr int16_t kTextColour = 7;
constexpr int16_t kDialogStart = 0;
enum SetPanel : int16_t { kMarks = 1, kButtons = 2, kLabels = 3, kButtonsOn = 4 };
enum SetButton : int16_t {
  kAdd = 1,
  kLoadSet = 2,
  kApply = 3,
  kClear = 4,
  kSaveSet = 5,
  kReorder = 6,
  kDelete = 7,
  kCancel = 8,
};
// These widths keep the columns apart: a name from column 6 ends at 25 before the comment at 27,
// which ends at 46 before the folder at 48.
constexpr size_t kNameShown = 20, kCommentShown = 20, kFolderShown = 18;

void Label(int16_t row, int16_t column, const std::string& text) {
  grading::SheetLabel(kLabels, row, column, text.empty() ? " " : text, kTextColour);
}

// Builds the whole screen anew from the set. `marks` must be at least as long as `entries`, as it
// is indexed without a check; the caller resizes it first.
void ScreenBuild(const std::vector<RuleSetEntry>& entries, const std::vector<int16_t>& marks) {
  const std::string title = EasyGradeLine("egruinp1", 1);
  display::PanelsReset(kDialogStart);
  display::PanelPlace(1, 0, 0, 780, 400, title.c_str(), static_cast<int16_t>(title.size()), 1, 1);
  Label(1, 1, EasyGradeLine("egruinp1", 2));
  Label(1, 48, EasyGradeLine("egruinp1", 3));
  std::vector<int16_t> states;
  for (size_t k = 0; k < entries.size(); ++k) {
    // Entries start below the headings in row 1, and the buttons stand in rows 12 and 13, so rows
    // 2 to 11 have room for ten entries.
    const int16_t row = static_cast<int16_t>(2 + k);
    char number[8];
    std::snprintf(number, sizeof number, "%3d", static_cast<int>(k + 1));
    display::PanelLayoutSet(row, 1, 0, 1, 15, kTextColour);
    display::PanelItemAdd(display::kItemAddNew, kMarks, 0, 0, 0, 4, number,
                          static_cast<int16_t>(std::strlen(number)));
    states.push_back(marks[k] != 0 ? 1 : 0);
    Label(row, 6, entries[k].name.substr(0, kNameShown));
    Label(row, 27, entries[k].comment.substr(0, kCommentShown));
    Label(row, 48, entries[k].folder.substr(0, kFolderShown));
  }
  // With an empty set no toggle was added, so there is no panel to define.
  if (!states.empty())
    display::PanelChoicesDefine(kMarks, display::kPanelToggle, -1, 0, nullptr, states.data());
  // Eight buttons in two rows of four, each row a panel.
  for (int16_t half = 0; half < 2; ++half) {
    display::PanelLayoutSet(static_cast<int16_t>(12 + half), 1, -12, 1, 15, kTextColour);
    for (int line = 4 + 4 * half; line < 8 + 4 * half; ++line) {
      const std::string text = EasyGradeLine("egruinp1", line);
      display::PanelItemAdd(display::kItemAddNew, half == 0 ? kButtons : kButtonsOn, 0, 0, 0, 11,
                            text.c_str(), static_cast<int16_t>(text.size()));
    }
    display::PanelChoicesDefine(half == 0 ? kButtons : kButtonsOn, display::kPanelButton, -1, 0,
                                nullptr, nullptr);
  }
  Label(14, 1, EasyGradeLine("egruinp3", 1));
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Takes the toggles over as 0 or 1, so on this screen reordering moves the ticked entries to the
// front. If the panel gives no values, the marks stay unchanged.
void MarksRead(std::vector<int16_t>& marks) {
  int16_t states[kRuleSetMax + 1] = {};
  int16_t n = 0, changed = 0;
  if (marks.empty() || display::PanelValuesGet(kMarks, states, &n, &changed) != 0) return;
  for (int16_t k = 0; k < n && static_cast<size_t>(k) < marks.size(); ++k)
    marks[static_cast<size_t>(k)] = states[k] != 0 ? 1 : 0;
}

}  // namespace

// Each pass rebuilds the screen from the stored set, waits for one choice and carries it out, so a
// case only has to change the set and the marks. The marks live outside the loop, which lets ticks
// survive a rebuild.
int16_t EasyGradeRuleSetInput() {
  EasyGradeWindowsShow(kWindowsHide);
  std::vector<int16_t> marks;
  for (bool going = true; going;) {
    const std::vector<RuleSetEntry> entries = RuleSetEntries();
    // A rule added in the last pass gets an unticked mark here, while the others keep theirs.
    marks.resize(entries.size(), 0);
    ScreenBuild(entries, marks);
    int16_t panel = 0, item = 0;
    display::ValueCommandCode(1);
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    const bool command = !store::ValueIsEmpty(value);
    display::ValueCommandCode(0);
    // A value returned by the wait is not a choice on the panels; the screen is simply built
    // again.
    if (command) continue;
    if ((panel == 0 && item == 0) || display::PanelsWaitEscaped(panel, item)) break;
    // Read before the panel is tested, since a click on a toggle also ends the wait and the
    // rebuild would otherwise lose the tick.
    MarksRead(marks);
    if (panel != kButtons && panel != kButtonsOn) continue;
    // The second row counts its items from 1 again, so 4 is added: its item 3 becomes 7, kDelete.
    switch (panel == kButtonsOn ? item + 4 : item) {
      case kAdd: {
        // Tested before the chooser opens, so the user does not pick a file that RuleSetAdd would
        // then refuse.
        if (entries.size() >= static_cast<size_t>(kRuleSetMax)) {
          Told("egruinp2", 1, 2);
          break;
        }
        RuleSetEntry e;
        if (EasyGradeRuleFilePick(kChooseFromList, &e.name, &e.folder) == 0) RuleSetAdd(e);
        break;
      }
      case kLoadSet: {
        std::string name;
        if (EasyGradeFileNamePick(kNameExisting, &name) != 0) break;
        const std::string refused = RuleSetLoad(name);
        if (!refused.empty()) Told(refused.c_str(), 1, 2);
        // Marks belong to positions, so they are cleared to the new length whenever the set may
        // have changed.
        marks.assign(RuleSetEntries().size(), 0);
        break;
      }
      case kApply:
        RuleSetApply();
        going = false;
        break;
      case kClear:
        RuleSetEntriesPut({});
        marks.clear();
        break;
      case kSaveSet: {
        std::string name;
        if (EasyGradeFileNamePick(kNameNew, &name) != 0) break;
        const std::string why = RuleSetSave(name);
        if (!why.empty()) {
          const std::string text = "The rule set " + name + " was not saved: " + why + ".";
          store::Input().MessageBoxShow(text.c_str(), EasyGradeLine("egruinp1", 1).c_str(),
                                        ui::MB_OK | ui::MB_ICONSTOP);
        }
        marks.assign(RuleSetEntries().size(), 0);
        break;
      }
      case kReorder:
        // `entries` is the copy from the start of this pass and matches the marks by index.
        RuleSetEntriesPut(RuleSetReordered(entries, marks));
        marks.assign(entries.size(), 0);
        break;
      case kDelete:
        RuleSetEntriesPut(RuleSetUnmarked(entries, marks));
        marks.assign(RuleSetEntries().size(), 0);
        break;
      case kCancel: going = false; break;
      default: break;
    }
  }
  // Every way out of the loop arrives here, which brings back the windows hidden at the start; a
  // return inside the loop would leave them hidden.
  display::PanelsReset(kDialogStart);
  EasyGradeWindowsShow(kWindowsShow);
  return 0;
}

}  // namespace easyorder
