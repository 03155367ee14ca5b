// Automatic variables: the template table, its files and the run that makes
// the variables.
#include "macros/variables/var_auto.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/work_folder.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_marks.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_screen.h"
#include "messages/message_text.h"
#include "quarnel/picture_files.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace macros {

namespace {

// Without a dot, as the file dialogs take it; FilePath passes its own ".vau" with the dot.
constexpr const char* kAutoExtension = "vau";

// Takes a name field that may fill all its n bytes without a terminator.
std::string NameText(const char* name, int n) {
  std::string s(name, strnlen(name, static_cast<size_t>(n)));
  while (!s.empty() && (s.back() == ' ')) s.pop_back();
  return s;
}

bool SameName(const char* a, const char* b) { return VarNameCompare(a, b) == 0; }

// A name as VarNameCompare takes it: 8 bytes, blank-padded.
void Padded(const char* name, int n, char out[store::kVarNameBytes]) {
  // No terminator is written: the result is a fixed field and must not be used as a C string.
  std::memset(out, ' ', store::kVarNameBytes);
  std::memcpy(out, name, strnlen(name, static_cast<size_t>(std::min(n, kVarNameSignificant))));
}

// Templates can come straight from a file, so kind and list are checked for range before a run
// uses them.
bool Runnable(const AutoVarTemplate& t) {
  return t.kind >= 1 && t.kind <= kAutoKindLast && t.list >= 1 && t.list <= kVarLists;
}

// Answers 0 for a usable name, -3 for a leading digit and -2 for a name another template has.
// Either failure has already been shown to the user.
int16_t NameCheck(const AutoVarState& state, const AutoVarTemplate& t, int self) {
  const std::string name = NameText(t.name, sizeof t.name);
  if (!name.empty() && name[0] >= '0' && name[0] <= '9') {
    VarMessageShow("mvavname1", name.c_str());
    return -3;
  }
  for (int i = 0; i < state.count; ++i) {
    // The entry being replaced is left out, or storing it with its name unchanged would count as a
    // duplicate. Appending passes -1 and so compares with every template.
    if (i == self) continue;
    char a[store::kVarNameBytes], b[store::kVarNameBytes];
    Padded(state.table[i].name, sizeof t.name, a);
    Padded(t.name, sizeof t.name, b);
    if (SameName(a, b)) {
      VarMessageShow("mautofile2", name.c_str());
      return -2;
    }
  }
  return 0;
}

bool VariableExists(const char* name, int n) {
  char padded[store::kVarNameBytes];
  Padded(name, n, padded);
  int16_t list = 0, index = 0;
  VarRecord r;
  return VarRecordFindByName(padded, &list, &index, &r) == 0;
}

// Fills the display list with table numbers counted from 1. Kind 0 takes every kind; onlyNew
// leaves out templates whose name already belongs to a variable.
int16_t ListBuild(AutoVarState& state, int16_t kind, bool onlyNew) {
  state.displayCount = 0;
  for (int i = 0; i < state.count; ++i) {
    const AutoVarTemplate& t = state.table[i];
    if (kind != 0 && t.kind != kind) continue;
    if (onlyNew && VariableExists(t.name, sizeof t.name)) continue;
    state.display[state.displayCount++] = static_cast<int16_t>(i + 1);
  }
  return state.displayCount;
}

std::string FilePath(const char* folder, const char* name) {
  char path[store::kPathMax] = {};
  store::PathBuild(name, folder, ".vau", path);
  return path;
}

// "$tempauto.vau" of the work folder (the current folder until one is
// named).
std::string WorkingCopyPath() {
  const std::string work = files::WorkFolder();
  return FilePath(work.empty() ? " " : work.c_str(), kAutoWorkingCopy);
}

int16_t FileIo(AutoVarState& state, int16_t mode, const std::string& path) {
  std::vector<uint8_t> bytes(kAutoFileBytes, 0);
  // The image has one fixed size in both directions: the full table first, then the tail. Before a
  // write it is filled from the state.
  if (mode != store::kParRead) AutoVarImageWrite(state, bytes.data());
  const int16_t status = store::ParFileReadWrite(
      mode, path.c_str(), nullptr, 0, bytes.data(), kAutoTemplatesMax, kAutoTemplateBytes,
      bytes.data() + kAutoTemplatesMax * kAutoTemplateBytes, kAutoTailShorts);
  if (mode == store::kParRead) {
    if (status != 0) {
      // A failed read does not keep the old templates: the state is cleared and only the kind
      // filter survives.
      AutoVarFile(state, kAutoClear, 0);
      return status;
    }
    AutoVarImageRead(bytes.data(), state);
  }
  return status;
}

std::string Filter() {
  const char label[] = "AUTO VARIABLE (*.vau)";
  const char pattern[] = "*.vau";
  // The filter is a list of zero-terminated strings, label then pattern, closed by one more zero
  // byte. That is why sizeof, which counts the terminator, is used and not strlen.
  std::string f(label, sizeof label);  // with its zero byte
  f.append(pattern, sizeof pattern);
  f.push_back('\0');
  return f;
}

// Runs after the file access whatever its status; a cancelled dialog returns before it.
void BackToWorkFolder() {
  files::WorkFolderReturn();
  VarViewsRedraw();
}

int16_t OpenChosen(AutoVarState& state) {
  char folder[quarnel::kDlgBufferBytes] = {}, name[quarnel::kDlgBufferBytes] = {};
  const std::string filter = Filter();
  const std::string work = files::WorkFolder();
  // Cancelling or an empty name answers 1 and leaves the table as it was. Once a file is chosen, a
  // failed read empties the table.
  if (quarnel::DllDlgOpenDlg(store::ScreenWindow(), filter.c_str(), work.c_str(), kAutoExtension,
                             folder, name) == 0 ||
      name[0] == '\0')
    return 1;
  const int16_t status = FileIo(state, store::kParRead, FilePath(folder, name));
  BackToWorkFolder();
  return status;
}

int16_t SaveChosen(AutoVarState& state) {
  char folder[quarnel::kDlgBufferBytes] = {}, name[quarnel::kDlgBufferBytes] = {};
  // The current title is offered as the file name.
  std::snprintf(name, sizeof name, "%s", NameText(state.tail.title, kAutoTitleBytes).c_str());
  const std::string filter = Filter();
  const std::string work = files::WorkFolder();
  if (quarnel::DllDlgSaveDlg(store::ScreenWindow(), filter.c_str(), work.c_str(), kAutoExtension,
                             folder, name) == 0 ||
      name[0] == '\0')
    return 1;
  // The title is the chosen name up to its first ".".
  std::string title(name);
  // "sleeve.b.vau" gives the title "sleeve"; a name without a dot is taken whole.
  title = title.substr(0, title.find('.'));
  std::memset(state.tail.title, 0, sizeof state.tail.title);
  // One byte is held back, so the zeroed title keeps a terminator.
  std::memcpy(state.tail.title, title.data(), std::min<size_t>(title.size(), kAutoTitleBytes - 1));
  state.tail.marker = kAutoTailMarker;
  const int16_t status = FileIo(state, store::kParWrite, FilePath(folder, name));
  BackToWorkFolder();
  return status;
}

}  // namespace

void AutoVarImageWrite(const AutoVarState& s, uint8_t* bytes) {
  // Zeroing first means that the places after the last template are written as zeros.
  std::memset(bytes, 0, kAutoFileBytes);
  const int n = std::clamp<int>(s.count, 0, kAutoTemplatesMax);
  for (int i = 0; i < n; ++i)
    AutoVarTemplateFields(store::LeFieldWriter{bytes + kAutoTemplateBytes * i}, s.table[i]);
  AutoVarFileTail tail = s.tail;
  // The count written is the number of templates stored above, set in a copy so that the state's
  // own tail is unchanged.
  tail.count = static_cast<int16_t>(n);
  AutoVarFileTailFields(store::LeFieldWriter{bytes + kAutoTemplatesMax * kAutoTemplateBytes}, tail);
}

void AutoVarImageRead(const uint8_t* bytes, AutoVarState& s) {
  // The tail lies behind the table but is read first, because its count decides how many records
  // are decoded.
  AutoVarFileTailFields(store::LeFieldReader{bytes + kAutoTemplatesMax * kAutoTemplateBytes},
                        s.tail);
  // A count that cannot be right gives an empty table.
  if (s.tail.count < 1 || s.tail.count > kAutoTemplatesMax) s.tail.count = 0;
  s.count = s.tail.count;
  for (int i = 0; i < kAutoTemplatesMax; ++i) {
    // Places past the count are reset too, so no template of the previous table remains there.
    s.table[i] = AutoVarTemplate{};
    if (i >= s.count) continue;
    const uint8_t* rec = bytes + kAutoTemplateBytes * i;
    AutoVarTemplateFields(store::LeFieldReader{rec}, s.table[i]);
  }
  s.tail.title[kAutoTitleBytes - 1] = '\0';
  // The display list holds numbers of the old table and is void after a read.
  s.displayCount = 0;
}

// The argument's meaning depends on op: a position in the display list for kAutoLoad, a table
// number for kAutoStore, a kind for the two list operations. Append and the lists answer a count;
// the others answer 0 for success.
int16_t AutoVarFile(AutoVarState& state, int16_t op, int16_t argument) {
  switch (op) {
    case kAutoClear: {
      const int16_t filter = state.kindFilter;
      state = AutoVarState{};
      state.kindFilter = filter;
      return 0;
    }
    case kAutoLoad:
      if (argument < 1 || argument > state.displayCount) return 1;
      // Two steps, each counted from 1: with display {2, 5}, argument 2 gives table number 5,
      // which is table[4].
      state.edit = state.table[state.display[argument - 1] - 1];
      return 0;
    case kAutoStore: {
      if (argument < 1 || argument > state.count) return 1;
      const int16_t check = NameCheck(state, state.edit, argument - 1);
      // A refused name leaves the table untouched, and the edited template stays in state.edit for
      // another try.
      if (check != 0) return check;
      state.table[argument - 1] = state.edit;
      return 0;
    }
    case kAutoAppend: {
      if (state.count >= kAutoTemplatesMax) {
        VarMessageShow("mautofile1");
        return -1;
      }
      const int16_t check = NameCheck(state, state.edit, -1);
      if (check != 0) return check;
      state.table[state.count++] = state.edit;
      return state.count;
    }
    case kAutoList: return ListBuild(state, argument, false);
    case kAutoListNew: return ListBuild(state, argument, true);
    case kAutoReorder: {
      // Unselected templates get the highest order number, so they come after the selected ones.
      std::vector<int16_t> order(static_cast<size_t>(state.count), kAutoTemplatesMax);
      for (int k = 0; k < state.displayCount; ++k)
        if (state.selectOrder[k] != 0) order[state.display[k] - 1] = state.selectOrder[k];
      std::vector<AutoVarTemplate> rebuilt;
      // Going through the table once per order number keeps equal ones in table order. Of A, B, C,
      // D with D selected first and B second, the result is D, B, A, C.
      for (int16_t o = 1; o <= kAutoTemplatesMax; ++o)
        for (int i = 0; i < state.count; ++i)
          if (order[static_cast<size_t>(i)] == o) rebuilt.push_back(state.table[i]);
      std::copy(rebuilt.begin(), rebuilt.end(), state.table);
      return 0;
    }
    case kAutoDelete: {
      // The templates to go are marked before anything moves, because the display list refers to
      // the places as they are now. It keeps those old numbers until the next kAutoList.
      std::vector<bool> gone(static_cast<size_t>(state.count), false);
      for (int k = 0; k < state.displayCount; ++k)
        if (state.selectOrder[k] != 0) gone[state.display[k] - 1] = true;
      int kept = 0;
      for (int i = 0; i < state.count; ++i)
        if (!gone[static_cast<size_t>(i)]) state.table[kept++] = state.table[i];
      for (int i = kept; i < state.count; ++i) state.table[i] = AutoVarTemplate{};
      state.count = static_cast<int16_t>(kept);
      return 0;
    }
    case kAutoOpen: return OpenChosen(state);
    case kAutoSaveAs: return SaveChosen(state);
    case kAutoReadWork: return FileIo(state, store::kParRead, WorkingCopyPath());
    case kAutoWriteWork:
      state.tail.marker = kAutoTailMarker;
      return FileIo(state, store::kParWrite, WorkingCopyPath());
    default: return 1;
  }
}

namespace {

// Makes the target list of the template current; false when it has no
// room for one more record.
bool ListReady(const AutoVarTemplate& t) {
  // VarRecordRoom and VarRecordCommit take no list number, so the target list is made current
  // first. AutoVarSequenceRun puts the user's list back at its end.
  VarListControl c = VarControl();
  c.current = t.list;
  VarControlPut(c);
  return VarRecordRoom(1) == 0;
}

VarRecord Staged(const AutoVarTemplate& t) {
  VarRecord r;
  r.kind = t.kind;
  r.autoModify = 1;
  std::memset(r.name, ' ', sizeof r.name);
  std::memcpy(r.name, t.name, strnlen(t.name, sizeof t.name));
  if (t.kind != store::kVarFormula) {
    // Any mark value other than 2 counts as 1. A formula skips this block and keeps the record's
    // defaults.
    r.markState = t.mark == 2 ? 2 : 1;
    r.fixedPoint = t.modify[0];
    r.side = t.modify[1];
    r.direction = t.modify[2];
  }
  return r;
}

std::string Prompt(const AutoVarTemplate& t) {
  const std::string format = VarText("mvaautoseq2", 1, 60);
  char text[120] = {};
  if (messages::MessageFormat(text, sizeof text, format.c_str(), "s",
                              NameText(t.name, sizeof t.name).c_str()) != 0)
    std::snprintf(text, sizeof text, "%s", format.c_str());
  // If the name cannot be put into the message, the prompt is the unfilled format, so the user is
  // still asked.
  return text;
}

// 0 made or skipped; 1 the list is full (the run stops).
int16_t LengthRun(const AutoVarTemplate& t) {
  if (t.registered != 1 || !Runnable(t)) return 0;
  // Room is checked before the pick, so the user is not asked to point at a line for a variable
  // that could not be stored.
  if (!ListReady(t)) return 1;
  const std::string prompt = Prompt(t);
  const store::ValueHandle picks = store::Input().Pick(prompt.c_str(), 1);
  VarRecord r = Staged(t);
  // A pick that gives no usable link only skips this variable; the answer stays 0 and the run goes
  // on.
  if (VarLinksFromPicks(kVarPicksNearest, picks, r.links, r.choices) == 1) VarRecordCommit(-1, r);
  return 0;
}

// Makes a variable out of existing ones, without asking the user. If something it refers to does
// not exist yet, it is skipped with 0, and a later run tries it again because its name is still
// new.
int16_t BuiltRun(const AutoVarTemplate& t) {
  if (t.registered != 1 || !Runnable(t)) return 0;
  if (!ListReady(t)) return 1;
  VarRecord r = Staged(t);
  if (t.kind == store::kVarFormula) {
    char names[20][10] = {};
    const int16_t n = VarFormulaNames(t.formula, kAutoFormulaBytes, names, 20);
    if (n < 0) return 0;
    for (int k = 0; k < n; ++k) {
      float value = 0;
      // Every name in the formula must already be a variable; 0 and negative answers both mean it
      // is not.
      if (VarNameFind(names[k], &value) <= 0) return 0;
    }
    std::memcpy(r.text, t.formula, sizeof r.text);
  } else {
    for (int k = 0; k < kAutoRefs; ++k) {
      const std::string ref = NameText(t.refs[k], kVarNameSignificant);
      // An empty reference is passed over but k still advances, so the other references keep their
      // own places in links and choices.
      if (ref.empty() || ref.find_first_not_of('\0') == std::string::npos) continue;
      char padded[store::kVarNameBytes];
      Padded(t.refs[k], kVarNameSignificant, padded);
      int16_t list = 0, index = 0;
      VarRecord found;
      if (VarRecordFindByName(padded, &list, &index, &found) != 0) return 0;
      // The element comes from the first link of the variable referred to, while the point choice
      // comes from the template.
      r.links[k] = found.links[0];
      r.choices[k] = t.refChoice[k];
    }
  }
  VarRecordCommit(-1, r);
  return 0;
}

}  // namespace

// Position 0 runs every template that has no variable yet; any other value runs that one row of
// the display list, which must be a length. Answers 1 when the run stopped at a full list or the
// position was refused.
int16_t AutoVarSequenceRun(AutoVarState& state, int16_t position) {
  const int16_t current = VarControl().current;
  int16_t result = 0;
  if (position != 0) {
    if (position < 1 || position > state.displayCount) return 1;
    const AutoVarTemplate t = state.table[state.display[position - 1] - 1];
    if (t.kind != store::kVarLength) {
      VarMessageShow("mvaautoseq1");
      return 1;
    }
    result = LengthRun(t);
  } else {
    // The display list is the run's own; the screen builds its list again.
    ListBuild(state, store::kVarLength, true);
    // The loops walk a copy of the table numbers, so a change to the display list meanwhile cannot
    // affect them.
    const std::vector<int16_t> lengths(state.display, state.display + state.displayCount);
    for (const int16_t n : lengths) {
      result = LengthRun(state.table[n - 1]);
      if (result != 0) break;
    }
    // Kinds are made in rising order, and each list is built only when the kinds before it are
    // done. A distance that refers to L1 and L2 therefore finds both, made in the length pass
    // above. A full list ends both loops.
    for (int16_t kind = store::kVarDistance; kind <= store::kVarFormula && result == 0; ++kind) {
      ListBuild(state, kind, true);
      const std::vector<int16_t> built(state.display, state.display + state.displayCount);
      for (const int16_t n : built) {
        result = BuiltRun(state.table[n - 1]);
        if (result != 0) break;
      }
    }
  }
  // The control is read again, not restored from a copy, because new records have changed its
  // counts; only the current list is put back.
  VarListControl c = VarControl();
  c.current = current;
  VarControlPut(c);
  // The values are brought up to date before the marks that show them are drawn, also after a run
  // that stopped early at a full list.
  VarApplyAll(0);
  VarMarksDraw(kVarMarksDrawAll, 0);
  return result;
}

}  // namespace macros
