// The combination patterns of group 12; see the header.
#include "macros/commands/macro_combo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_jump.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"

namespace macros {

namespace {

// Width in bytes of one text slot; a form's texts lie one after another, so slot n begins at byte
// n * 80.
constexpr int kSlot = 80;
constexpr int16_t kSizeLeast = 1, kSizeMost = 100;
constexpr int16_t kEveryWindow = 0;
constexpr int16_t kRedrawWhole = 1;
// In the order MacroComboDataLines makes them and MacroComboDataRead expects them: size names,
// base values, control numbers.
constexpr int kDataLines = 3;
constexpr int kPitchPages = 3;
// Just the last page may be shorter than the first, because the pitch dialog finds a page's first
// variable as page * kPitchRows[0]: 0, 20, 40.
constexpr int kPitchRows[kPitchPages] = {20, 20, 10};
constexpr int kTableColumns = 10;  // variables a page of the value table
constexpr int kTablePagesMost = kComboVariables / kTableColumns;

// The answers of the dialogs.
enum : int16_t {
  kSizesTake = 1,
  kPitchBack = 1,
  kPitchOn = 2,
  kPitchTake = 3,
  kMasterTake = 1,
  kMasterClear = 2,
  kTablePitches = 1,
  kTableMaster = 2,
  // Back, on and take must stay next to each other: the table dialog tests for them as a range
  // when it decides whether to keep the typed values.
  kTableBack = 3,
  kTableOn = 4,
  kTableTake = 5,
  kTableCancel = 6,
};
// What the table dialog hands the set-up.
enum : int16_t {
  // These share the return value with kTablePitches and kTableMaster, which the table dialog
  // passes through unchanged, so neither may become 1 or 2.
  kTableCancelled = 0,
  kTableDone = 3,
};

void Tell(const char* key) {
  store::Input().OkBox(messages::MessageTextGet(messages::kCategoryGeneral, key));
}

// Takes NUL bytes off the end as well as blanks; leading blanks stay.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// A field of a form's text slot, up to `width` bytes, trailing blanks off.
std::string SlotText(const char* texts, int slot, int width) {
  const char* at = texts + static_cast<size_t>(slot) * kSlot;
  // A full slot has no terminating NUL, so the length is bounded by the slot as well as by the
  // width asked for.
  return Trimmed(std::string(at, strnlen(at, static_cast<size_t>(std::min(width, kSlot)))));
}

// The whole slot is blanked first, so nothing of a longer earlier text remains; text beyond 80
// bytes is cut and no NUL is written.
void SlotPut(char* texts, int slot, const std::string& text) {
  char* at = texts + static_cast<size_t>(slot) * kSlot;
  std::memset(at, ' ', kSlot);
  std::memcpy(at, text.data(), std::min(text.size(), static_cast<size_t>(kSlot)));
}

// j counts from 1, while the arrays of the set count from 0: "@s1" belongs to base[0], pitch[0]
// and variableNames[0].
std::string ScalarName(int j) { return "@s" + std::to_string(j); }

bool ScalarRead(const std::string& name, float* value) {
  return MacroScalarPrompt(kScalarRead, name.c_str(), static_cast<int16_t>(name.size()), value) ==
         0;
}

// Sets a scalar, and its comment when one is given.
void ScalarWrite(const std::string& name, float value, const std::string& comment = {}) {
  // The value is set before the symbol is looked up, so that a scalar not there before can be
  // found and given its comment. List kinds count from 1, hence the - 1 on the index. An empty
  // comment returns early and leaves the one already there.
  MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), value);
  if (comment.empty()) return;
  int16_t index = 0;
  if (MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), kListScal, &index) ==
      kListScal)
    Macro().lists[kListScal - 1][index].comment =
        MacroCommentAdd(comment.data(), static_cast<int>(comment.size()));
}

// The pitch the file keeps for a scalar of the set-up, whatever value the
// steps through the sizes give it.
void ScalarPitchKeep(const std::string& name, float pitch) {
  int16_t index = 0;
  if (MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), kListScal, &index) !=
      kListScal)
    return;
  MacroSymbol& s = Macro().lists[kListScal - 1][index];
  s.savedKept = true;
  s.saved = pitch;
}

// Gives an empty string both when the scalar is unknown and when it has no comment text.
std::string ScalarComment(const std::string& name) {
  int16_t index = 0;
  if (MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), kListScal, &index) !=
      kListScal)
    return {};
  const char* text = MacroCommentText(Macro().lists[kListScal - 1][index].comment);
  return text ? std::string(text) : std::string();
}

// The master index of the tier that varies. With two tiers, masters 3 and 5 and varying 2 this is
// 5; with one tier it is the first master whatever varying holds.
int16_t MasterIndex(const MacroComboSet& c) {
  return c.master[c.tiers == 2 ? std::clamp<int16_t>(c.varying, 1, 2) - 1 : 0];
}

// Makes `size` the current size, the only one shown, and redraws.
void SizeShowOnly(int16_t size) {
  display::ViewSizesShow(display::kSizesShowOnly, kEveryWindow, size, size);
  display::DrawSizeSet(size);
  display::ViewRedraw(kRedrawWhole, 0, nullptr, 0.0f);
}

// Empty fields are kept, since the reader checks exact field counts: "a||b" gives three fields,
// "a|" gives two, and an empty line gives one empty field.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t bar = line.find('|', from);
    out.push_back(line.substr(from, bar == std::string::npos ? bar : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return out;
}

// Reads a decimal whole number within least..most. The range is tested on the long, before
// narrowing to 16 bits, and *out is left alone on failure. The test for empty text is needed
// because strtol stops at the end of an empty string without complaint and gives 0.
bool Whole(const std::string& text, int least, int most, int16_t* out) {
  const std::string t = Trimmed(text);
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (t.empty() || *end != '\0' || v < least || v > most) return false;
  *out = static_cast<int16_t>(v);
  return true;
}

// Every combination names a grading size of the program.
bool SizesInRange(const MacroComboSet& c) {
  const int16_t current = store::DrawAttrsCurrent().size;
  for (int q = 0; q < c.listCount; ++q) {
    const int16_t s = MacroComboSizeOf(c, c.list[q], current);
    if (s < kSizeLeast || s > kSizeMost) return false;
  }
  // The master is tested apart from the list, because control numbers read from a played line need
  // not have the master among the listed indexes.
  const int16_t m = MacroComboSizeOf(c, MasterIndex(c), current);
  return m >= kSizeLeast && m <= kSizeMost;
}

// A new line after the caret's, the caret on it.
void NewLineAfter() {
  store::MacroState().freshLine = 1;
  MacroLineEdit(kEditNewLine, nullptr, 0);
}

// The set-up's data lines and control lines written into the macro: while
// recording as new lines after the current one, while played to the stop
// line over the data lines it read (first the line after `setupLine`).
void DataWrite(const MacroComboSet& c, bool inPlace, int setupLine) {
  // Writing in place replaces existing lines and skips positions past the end of the macro, so the
  // line count does not change. The label and \gno lines are written while recording only; the
  // played macro resumes after its data lines, where recording put them.
  const std::vector<std::string> lines = MacroComboDataLines(c);
  if (inPlace) {
    for (int k = 0; k < kDataLines; ++k) {
      const int at = MacroLineBase() + setupLine + 1 + k;
      if (at < Macro().lineCount) Macro().lines[at] = lines[static_cast<size_t>(k)];
    }
    return;
  }
  // Relies on the caret standing on a fresh line, which the set-up made after the tier number.
  // Each call leaves another fresh line for the next text.
  auto write = [](const std::string& text) {
    MacroLineEdit(kEditInsert, text.c_str(), static_cast<int16_t>(text.size()));
    NewLineAfter();
  };
  for (const std::string& l : lines) write(l);
  write("\\lab l11 ");
  write("\\gno ");
}

}  // namespace

// The one set-up shared by the set-up, step and reset commands. It is handed out by reference, so
// a change made through one caller is seen by the others.
MacroComboSet& MacroCombo() {
  static MacroComboSet set;
  return set;
}

int16_t MacroComboSizeOf(const MacroComboSet& c, int16_t index, int16_t currentSize) {
  // Integer division drops the units of the current size: with current size 34, index 5 gives 30 +
  // 5 = 35.
  if (c.tiers != 2) return static_cast<int16_t>(currentSize / 10 * 10 + index);
  const int16_t step = static_cast<int16_t>(index - MasterIndex(c));
  // For the master's own index the step is 0, so masters 3 and 5 give 30 + 5 + 9 = 44.
  return static_cast<int16_t>(10 * c.master[0] + c.master[1] + 9 +
                              (c.varying == 2 ? step * 10 : step));
}

// Each row is a combination and each column a variable: the distance of its index from the master
// times the pitch, plus the base. With master 5, index 7, pitch 0.5 and base 10 the value is 2 *
// 0.5 + 10 = 11; the master's own row holds the bases. The whole table is rewritten, so values
// typed into the table dialog are lost when this runs again.
void MacroComboTableFill(MacroComboSet& c) {
  const int16_t master = MasterIndex(c);
  for (int q = 0; q < kComboIndexes; ++q)
    for (int j = 0; j < kComboVariables; ++j)
      c.table[q][j] =
          q < c.listCount ? static_cast<float>(c.list[q] - master) * c.pitch[j] + c.base[j] : 0.0f;
}

// Builds the three lines that MacroComboDataRead takes apart again. Fields are parted by "|" and
// each line with fields ends in a blank, not a bar, as a closing bar would add an empty field.
std::vector<std::string> MacroComboDataLines(const MacroComboSet& c) {
  std::string names;
  const int count = std::clamp<int>(c.tiers, 1, 2) * kComboIndexes;
  for (int k = 0; k < count; ++k) {
    std::string n = c.sizeNames[k / kComboIndexes][k % kComboIndexes];
    // A bar inside a name would split it into two fields on reading and make the count of names
    // wrong.
    n.erase(std::remove(n.begin(), n.end(), '|'), n.end());
    names += n.substr(0, kComboSizeNameBytes) + (k + 1 < count ? "|" : " ");
  }
  std::string values;
  for (int j = 0; j < c.count; ++j) {
    char v[64];
    // Base values go into the line with two decimals, so finer digits are not there when the macro
    // is played: 1.256 is written as 1.26.
    std::snprintf(v, sizeof v, "%4.2f", static_cast<double>(c.base[j]));
    values += std::string(v) + (j + 1 < c.count ? "|" : " ");
  }
  // Thirteen fields: both masters, ten list places filled up with 0, and the varying tier. Masters
  // 3 and 1 with list 2, 3, 5 and varying 1 give "3|1|2|3|5|0|0|0|0|0|0|0|1 ".
  std::string control = std::to_string(c.master[0]) + "|" + std::to_string(c.master[1]) + "|";
  for (int q = 0; q < kComboIndexes; ++q)
    control += std::to_string(q < c.listCount ? c.list[q] : 0) + "|";
  control += std::to_string(c.varying) + " ";
  return {names, values, control};
}

bool MacroComboDataRead(const std::vector<std::string>& lines, int16_t tiers, MacroComboSet& c) {
  if ((tiers != 1 && tiers != 2) || lines.size() < kDataLines) return false;
  // The lines are read into a copy that replaces c only after everything has passed, so a refused
  // line leaves the set as it was. Starting from c keeps the fields the lines do not carry, such
  // as the pitches.
  MacroComboSet r = c;
  r.tiers = tiers;
  const std::vector<std::string> names = Split(Trimmed(lines[0]));
  // Exactly 10 or 20 names must be there; empty ones count too, because their bars remain after
  // trimming.
  if (names.size() != static_cast<size_t>(tiers * kComboIndexes)) return false;
  for (size_t k = 0; k < names.size(); ++k)
    r.sizeNames[k / kComboIndexes][k % kComboIndexes] =
        Trimmed(names[k].substr(0, kComboSizeNameBytes));
  // Base values up to the first empty token, at most 50.
  r.count = 0;
  for (const std::string& t : Split(Trimmed(lines[1]))) {
    const std::string v = Trimmed(t);
    // A line without values is accepted and leaves count at 0.
    if (v.empty()) break;
    if (r.count >= kComboVariables) return false;
    char* end = nullptr;
    const double x = std::strtod(v.c_str(), &end);
    // One token that is not a plain finite number refuses the whole set, rather than ending the
    // list early.
    if (*end != '\0' || !std::isfinite(x)) return false;
    r.base[r.count++] = static_cast<float>(x);
  }
  const std::vector<std::string> control = Split(Trimmed(lines[2]));
  if (control.size() != 2 + kComboIndexes + 1) return false;
  if (!Whole(control[0], 1, kComboIndexes, &r.master[0]) ||
      !Whole(control[1], 1, kComboIndexes, &r.master[1]))
    return false;
  r.listCount = 0;
  for (int q = 0; q < kComboIndexes; ++q) {
    int16_t entry = 0;
    if (!Whole(control[static_cast<size_t>(2 + q)], 0, kComboIndexes, &entry)) return false;
    // Zeros mark unused places and are dropped wherever they stand, so 2, 0, 4 becomes the list 2,
    // 4 without a gap.
    if (entry != 0) r.list[r.listCount++] = entry;
  }
  for (int q = r.listCount; q < kComboIndexes; ++q) r.list[q] = 0;
  if (!Whole(control.back(), 1, 2, &r.varying)) return false;
  c = r;
  return true;
}

// Gathers the tier count, names, bases, pitches and master, from dialogs or from the played lines,
// fills the value table and hands the result to the macro as scalars. Returns 0 when set up and 1
// when refused or abandoned. setUp is raised only at the very end, so after a refusal the command
// can be run again; once it is raised, a second set-up is refused until the reset.
int16_t MacroComboSetup() {
  MacroComboSet& c = MacroCombo();
  if (c.setUp == 1) return 1;
  c = MacroComboSet{};
  const int16_t run = store::MacroState().runState;
  const bool playing = store::MacroState().mode == store::kMacroOn &&
                       (run == store::kMacroRunToStop || run == store::kMacroPlaying);
  const bool recording = store::MacroRecordingNow();
  const int setupLine = store::MacroState().currentLine;
  // When not playing, a typed answer other than 1 or 2 brings the question again; an answer that
  // is not typed text ends the command.
  for (;;) {
    std::string typed;
    const int16_t r = MacroPromptText(MacroMessage("macmb1").c_str(), typed);
    if (r == kPromptAbandoned) return 1;
    if (typed == "1" || typed == "2") {
      c.tiers = static_cast<int16_t>(typed[0] - '0');
      break;
    }
    // A played line that names no tier is refused before anything is set.
    if (playing) {
      Tell("macmb2");
      return 1;
    }
    if (r != kPromptTyped) return 1;
  }
  // The tier number completes the set-up's own line. The new line after it is where DataWrite
  // begins, which puts the data on the lines directly after, where playing looks for them.
  if (recording) {
    const std::string t = std::to_string(c.tiers) + " ";
    MacroLineEdit(kEditInsert, t.c_str(), static_cast<int16_t>(t.size()));
    NewLineAfter();
    MacroPaneRedraw();
  }
  if (playing) {
    std::vector<std::string> lines;
    for (int k = 1; k <= kDataLines; ++k) lines.push_back(MacroLevelLine(setupLine + k));
    if (!MacroComboDataRead(lines, c.tiers, c)) {
      Tell("macmb2");
      return 1;
    }
    // The data lines carry no pitches and no variable names. Both come from the scalars @s1
    // onwards: the pitch is the value, the name is the comment.
    for (int j = 1; j <= c.count; ++j) {
      float pitch = 0;
      ScalarRead(ScalarName(j), &pitch);
      c.pitch[j - 1] = pitch;
      c.variableNames[j - 1] = ScalarComment(ScalarName(j)).substr(0, kComboVariableNameBytes);
    }
  }
  // The dialogs: all of them while recording, pitches and master while
  // played to the stop line, only the value table while a file plays.
  const bool dialogs = !playing;
  bool pitches = dialogs || run == store::kMacroRunToStop;
  bool master = pitches;
  if (dialogs && MacroComboSizesDialog(c) != 0) return 1;
  // The table dialog can send the user back. Asking for the pitches reopens pitches and master,
  // asking for the master reopens that alone; either way the sizes are checked again and the table
  // is refilled before it is shown. The size names are asked once, before the loop.
  for (;;) {
    if (pitches && MacroComboPitchDialog(c) != 0) return 1;
    if (master && MacroComboMasterDialog(c) != 0) return 1;
    if (!SizesInRange(c)) {
      Tell("macmb3");
      return 1;
    }
    MacroComboTableFill(c);
    const int16_t t = MacroComboTableDialog(c);
    if (t == kTableCancelled) return 1;
    if (t == kTablePitches) {
      pitches = master = true;
      continue;
    }
    if (t == kTableMaster) {
      pitches = false;
      master = true;
      continue;
    }
    break;
  }
  if (recording || (playing && run == store::kMacroRunToStop)) DataWrite(c, playing, setupLine);
  // A macro played from a file has just read its pitches and names from these scalars, so they
  // need no writing back.
  if (!playing || run == store::kMacroRunToStop)
    for (int j = 1; j <= c.count; ++j)
      ScalarWrite(ScalarName(j), c.pitch[j - 1], c.variableNames[j - 1]);
  // The played set-up reads its pitches from these scalars: a macro saved
  // after the steps below must still hold them.
  for (int j = 1; j <= c.count; ++j) ScalarPitchKeep(ScalarName(j), c.pitch[j - 1]);
  // @s61 holds the number of combinations and @s62 the position of the current one in the list,
  // counted from 1. Position 0 stands before the first, so the next step begins there.
  ScalarWrite("@s61", static_cast<float>(c.listCount), MacroMessage("macmb4"));
  ScalarWrite("@s62", 0.0f, MacroMessage("macmb5"));
  SizeShowOnly(MacroComboSizeOf(c, MasterIndex(c), store::DrawAttrsCurrent().size));
  // The played macro goes on after its data lines.
  if (playing) MacroLineGo(setupLine + 1 + kDataLines);
  // Has to follow the writing of @s62, from which the step takes its position.
  if (recording) MacroComboNext();
  c.setUp = 1;
  if (store::MacroState().mode == store::kMacroOn && run != store::kMacroPlaying) MacroPaneRedraw();
  return 0;
}

// Steps to the next combination that is not the master: sets the scalars from its table row and
// shows its size. The position lives in the scalar @s62, not in the set. Returns 1 when there is
// nothing left to step to or @s62 cannot be read.
int16_t MacroComboNext() {
  MacroComboSet& c = MacroCombo();
  float current = 0;
  if (!ScalarRead("@s62", &current)) return 1;
  const int16_t master = MasterIndex(c);
  int q = static_cast<int>(current);
  do {
    // The bounds are tested before the list is indexed. With list 2, 3, 5 and master 3, a step
    // from position 1 passes over position 2 and stops at 3, which is index 5.
    ++q;
  } while (q >= 1 && q <= c.listCount && c.list[q - 1] == master);
  // Past the last combination: nothing more to step to.
  if (q < 1 || q > c.listCount) return 1;
  ScalarWrite("@s62", static_cast<float>(q));
  for (int j = 1; j <= c.count; ++j) ScalarWrite(ScalarName(j), c.table[q - 1][j - 1]);
  SizeShowOnly(MacroComboSizeOf(c, c.list[q - 1], store::DrawAttrsCurrent().size));
  return 0;
}

// Puts the base values, not the pitches, into the scalars, goes back to the master's size and
// lowers setUp so that a new set-up is accepted. Returns 1 when nothing is set up.
int16_t MacroComboReset() {
  MacroComboSet& c = MacroCombo();
  if (c.setUp == 0) return 1;
  for (int j = 1; j <= c.count; ++j) ScalarWrite(ScalarName(j), c.base[j - 1]);
  SizeShowOnly(MacroComboSizeOf(c, MasterIndex(c), store::DrawAttrsCurrent().size));
  c.setUp = 0;
  return 0;
}

int16_t MacroComboCommands(int16_t item) {
  switch (item) {
    case 1: return MacroComboSetup();
    case 2: return MacroComboNext();
    case 3: return MacroComboReset();
    default: return 1;
  }
}

// ---- the dialogs ----------------------------------------------------------

namespace {

// Runs a form with the run state -1 while it shows.
int16_t FormRun(const char* name, char* texts, int16_t textSlots, float* numbers,
                int16_t numberCount, int16_t* choices, int16_t choiceCount) {
  // The earlier run state is put back whatever the answer, so callers still find the state they
  // started with.
  const int16_t run = store::MacroState().runState;
  store::MacroState().runState = store::kMacroSuspended;
  // The buttons are choice panel 1: a form without choices of its own
  // still needs its slot, or the dialog leaves them out.
  int16_t buttons[1] = {};
  if (choices == nullptr) {
    choices = buttons;
    choiceCount = 1;
  }
  const int16_t answer = display::PanelDialogRun(name, 0, 1, texts, 2, numbers, 2, choices,
                                                 {textSlots, numberCount, choiceCount});
  store::MacroState().runState = run;
  return answer;
}

}  // namespace

// The set is changed only when the form is taken with every tier named; any other answer but take
// returns 1 and leaves the names as they were.
int16_t MacroComboSizesDialog(MacroComboSet& c) {
  const int tiers = std::clamp<int>(c.tiers, 1, 2);
  const int slots = tiers * kComboIndexes;
  std::vector<char> texts(static_cast<size_t>(slots) * kSlot, ' ');
  for (int k = 0; k < slots; ++k)
    SlotPut(texts.data(), k, c.sizeNames[k / kComboIndexes][k % kComboIndexes]);
  // The texts are filled before the loop, so a form refused for a missing name comes back with
  // what was typed.
  for (;;) {
    const int16_t answer = FormRun(tiers == 1 ? "mac$siz1" : "mac$siz2", texts.data(),
                                   static_cast<int16_t>(slots), nullptr, 0, nullptr, 0);
    if (answer != kSizesTake) return 1;
    // Every tier needs a name that does not begin with a blank.
    bool named = true;
    for (int t = 0; t < tiers; ++t) {
      bool any = false;
      for (int i = 0; i < kComboIndexes; ++i) {
        const char first = texts[static_cast<size_t>(t * kComboIndexes + i) * kSlot];
        any = any || (first != ' ' && first != '\0');
      }
      named = named && any;
    }
    if (!named) continue;
    for (int k = 0; k < slots; ++k)
      c.sizeNames[k / kComboIndexes][k % kComboIndexes] =
          SlotText(texts.data(), k, kComboSizeNameBytes);
    return 0;
  }
}

// Edits the variables page by page and returns 0 once taken, 1 when abandoned. Each page is stored
// in the set before turning, so abandoning later does not undo pages already turned.
int16_t MacroComboPitchDialog(MacroComboSet& c) {
  int page = 0;
  for (;;) {
    const int first = page * kPitchRows[0];
    const int rows = kPitchRows[page];
    std::vector<char> texts(static_cast<size_t>(rows) * kSlot, ' ');
    std::vector<float> numbers(static_cast<size_t>(rows) * 2, 0.0f);
    for (int r = 0; r < rows; ++r) {
      SlotPut(texts.data(), r, c.variableNames[first + r]);
      // Numbers go in pairs, base then pitch: row 3 counted from 0 uses places 6 and 7.
      numbers[static_cast<size_t>(2 * r)] = c.base[first + r];
      numbers[static_cast<size_t>(2 * r + 1)] = c.pitch[first + r];
    }
    const std::string form = "mac$pch" + std::to_string(page + 1);
    const int16_t answer = FormRun(form.c_str(), texts.data(), static_cast<int16_t>(rows),
                                   numbers.data(), static_cast<int16_t>(2 * rows), nullptr, 0);
    if (answer != kPitchBack && answer != kPitchOn && answer != kPitchTake) return 1;
    for (int r = 0; r < rows; ++r) {
      c.variableNames[first + r] = SlotText(texts.data(), r, kComboVariableNameBytes);
      const float base = numbers[static_cast<size_t>(2 * r)];
      const float pitch = numbers[static_cast<size_t>(2 * r + 1)];
      c.base[first + r] = std::isfinite(base) ? base : 0.0f;
      c.pitch[first + r] = std::isfinite(pitch) ? pitch : 0.0f;
    }
    // Turning back from the first page or on from the last shows the same page again.
    if (answer == kPitchBack) page = std::max(0, page - 1);
    if (answer == kPitchOn) page = std::min(kPitchPages - 1, page + 1);
    if (answer != kPitchTake) continue;
    // The count runs to the last variable with a name, so unnamed ones before it are included:
    // names at 1, 2 and 5 give 5. With no name at all the page is shown again.
    int n = kComboVariables;
    while (n > 0 && c.variableNames[n - 1].find_first_not_of(' ') == std::string::npos) --n;
    if (n == 0) continue;
    c.count = static_cast<int16_t>(n);
    return 0;
  }
}

int16_t MacroComboMasterDialog(MacroComboSet& c) {
  const bool two = c.tiers == 2;
  // Choice panels 2 to 11: one toggle each, the sizes of the varying tier.
  int16_t choices[1 + kComboIndexes] = {};
  for (int q = 0; q < c.listCount; ++q)
    if (c.list[q] >= 1 && c.list[q] <= kComboIndexes) choices[c.list[q]] = 1;
  float numbers[3] = {static_cast<float>(c.master[0]), static_cast<float>(c.master[1]),
                      static_cast<float>(c.varying)};
  for (;;) {
    const int tier = two ? std::clamp(static_cast<int>(numbers[2]), 1, 2) - 1 : 0;
    std::vector<char> texts(static_cast<size_t>(kComboIndexes) * kSlot, ' ');
    for (int i = 0; i < kComboIndexes; ++i) SlotPut(texts.data(), i, c.sizeNames[tier][i]);
    const int16_t answer = FormRun(two ? "mac$mst2" : "mac$mst1", texts.data(), kComboIndexes,
                                   numbers, two ? 3 : 1, choices, 1 + kComboIndexes);
    if (answer == kMasterClear) {
      // Clears the toggles but not the numbers, so the masters and the varying tier stay as typed.
      std::fill(std::begin(choices), std::end(choices), int16_t{0});
      continue;
    }
    if (answer != kMasterTake) return 1;
    auto index = [](float v) {
      // Limits first and then cuts the decimals: 3.7 becomes 3, 0 becomes 1, 25 becomes 10. A
      // value that is not finite becomes 1.
      return std::isfinite(v) ? static_cast<int16_t>(std::clamp(v, 1.0f, 10.0f)) : int16_t{1};
    };
    c.master[0] = index(numbers[0]);
    // With one tier the unused second master is still set to 1, because reading the control line
    // demands 1 to 10 for both.
    c.master[1] = two ? index(numbers[1]) : int16_t{1};
    c.varying = two ? std::clamp<int16_t>(index(numbers[2]), 1, 2) : int16_t{1};
    // The master's index and every toggled one, in index order.
    const int16_t master = MasterIndex(c);
    c.listCount = 0;
    // The list comes out ascending, without duplicates and never empty: master 3 with toggles 2
    // and 5 gives 2, 3, 5.
    for (int16_t i = 1; i <= kComboIndexes; ++i)
      if (i == master || choices[i] != 0) c.list[c.listCount++] = i;
    return 0;
  }
}

int16_t MacroComboTableDialog(MacroComboSet& c) {
  // Rounds up to whole pages: 23 variables need (23 + 9) / 10 = 3. Without variables one page is
  // still shown.
  const int pages = std::clamp((c.count + kTableColumns - 1) / kTableColumns, 1, kTablePagesMost);
  int page = 0;
  const int tier = c.tiers == 2 ? std::clamp<int>(c.varying, 1, 2) - 1 : 0;
  for (;;) {
    // Text slots 1 to 10 the combinations' size names, 11 to 20 the page's
    // variable names; number k x 10 + j the value of combination k,
    // variable j of the page.
    std::vector<char> texts(static_cast<size_t>(2 * kComboIndexes) * kSlot, ' ');
    float numbers[kComboIndexes * kTableColumns] = {};
    const int first = page * kTableColumns;
    for (int q = 0; q < c.listCount; ++q)
      SlotPut(texts.data(), q, c.sizeNames[tier][std::clamp<int>(c.list[q], 1, 10) - 1]);
    for (int j = 0; j < kTableColumns && first + j < c.count; ++j)
      SlotPut(texts.data(), kComboIndexes + j, c.variableNames[first + j]);
    for (int q = 0; q < kComboIndexes; ++q)
      for (int j = 0; j < kTableColumns; ++j)
        numbers[q * kTableColumns + j] = c.table[q][first + j];
    const std::string form = "mac$hyo" + std::to_string(page + 1);
    const int16_t answer = FormRun(form.c_str(), texts.data(), 2 * kComboIndexes, numbers,
                                   kComboIndexes * kTableColumns, nullptr, 0);
    // Typed values are kept when turning pages or taking the table. On the way back to pitches or
    // master they are dropped, as the table is then worked out anew.
    if (answer >= kTableBack && answer <= kTableTake) {
      for (int q = 0; q < c.listCount; ++q)
        for (int j = 0; j < kTableColumns && first + j < c.count; ++j) {
          const float v = numbers[q * kTableColumns + j];
          // A number that is not finite leaves the earlier table value in place.
          if (std::isfinite(v)) c.table[q][first + j] = v;
        }
    }
    if (answer == kTableBack) {
      page = std::max(0, page - 1);
      continue;
    }
    if (answer == kTableOn) {
      page = std::min(pages - 1, page + 1);
      continue;
    }
    if (answer == kTableTake) return kTableDone;
    if (answer == kTablePitches || answer == kTableMaster) return answer;
    // Any answer not handled above counts as cancelling, which makes the set-up return 1.
    return kTableCancelled;
  }
}

}  // namespace macros
