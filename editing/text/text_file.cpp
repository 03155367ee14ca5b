// Text files and their placement; see text_file.h.
#include "editing/text/text_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "editing/text/memo_text.h"
#include "editing/text/text_edit.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_decode.h"
#include "macros/record/macro_record.h"
#include "store/environment/environment_records.h"
#include "messages/message_text.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace editing {

namespace {

using store::ValueHandle;

// Edits files of prepared text lines and places those lines as text elements. TextFileLinesPlace
// checks the name, then runs Edit for type 2 or Place for the other types. Place shows the
// selected lines, lets Compose fill in the typed parts, and either hands the text back (type 3) or
// has LinePlace store its copies. Stored elements are gathered in one list over the whole run,
// which becomes the last made value at the end. The text settings are changed per line and put
// back when the command ends.
constexpr int kSlotBytes = 80;       // a text slot of the forms
constexpr int kListShown = 8;        // bytes of a line the placing list shows
constexpr int kSaveAnswer = 16;      // the edit form's save, the placing form's "all lines"
constexpr int kCloseAnswer = 17;     // both forms' close
constexpr int kPromptLabel = 25;     // bytes of the formatted placing prompt kept
constexpr float kPitchLeast = 1.2f;  // pitch at least this many heights
constexpr int16_t kEditPanels = 46;

void SetPath(const std::string& name, char* path) {
  store::PathBuild(name.c_str(), " ", ".moj", path);
}

// Line `line` (1-based) of a key of the views' category, trailing blanks cut.
std::string KeyLine(const char* key, int line) {
  return EditMessageLine(messages::kCategoryViews, key, line - 1);
}

// Copies at most 79 bytes, so the cleared slot keeps a closing zero whatever the length of the
// text.
void Slot(std::vector<char>& slots, int i, const std::string& text) {
  char* slot = slots.data() + (i - 1) * kSlotBytes;
  std::memset(slot, 0, kSlotBytes);
  std::memcpy(slot, text.data(), std::min<size_t>(text.size(), kSlotBytes - 1));
}

std::string SlotText(const std::vector<char>& slots, int i) {
  const char* slot = slots.data() + (i - 1) * kSlotBytes;
  return std::string(slot, strnlen(slot, kSlotBytes));
}

// Shows the form again after each click on a line and leaves it on any other answer. Texts are
// carried in the slots from round to round and reach the set only when saving.
int16_t Edit(const std::string& name) {
  TextFileSet set;
  // A name without a readable file starts a new set; nothing is written unless the user saves.
  if (TextFileSetRead(name, set) != 0) set = TextFileSetNew(name);
  std::vector<char> texts(static_cast<size_t>(kTextFileRecords) * kSlotBytes);
  for (int i = 1; i <= kTextFileRecords; ++i)
    Slot(texts, i,
         std::string(set.records[static_cast<size_t>(i - 1)].data(), kTextFileRecordBytes));
  for (;;) {
    // The form may change the shorts while it runs, so the state before it is kept to decide which
    // way a click on a line switches.
    const std::array<int16_t, 45> before = set.shorts;
    // The form's closing buttons are panel 46, after the 45 shorts.
    int16_t choices[kEditPanels] = {};
    std::copy(set.shorts.begin(), set.shorts.end(), choices);
    const int16_t answer = display::PanelDialogRun(
        "sys$moj1", 0, 1, texts.data(), 2, set.floats.data(), 2, choices,
        {kTextFileRecords, static_cast<int16_t>(set.floats.size()), kEditPanels});
    std::copy(choices, choices + set.shorts.size(), set.shorts.begin());
    if (answer == kSaveAnswer) {
      // Only the line texts are taken over; the record that holds the name stays as it was.
      for (int i = 1; i <= kTextFileLines; ++i) set.textSet(i, SlotText(texts, i));
      if (TextFileSetWrite(name, set) != 0)
        EditMessageBox(messages::kCategoryViews, "qsmoji8", 0, 1);
      break;
    }
    // Leaves without writing, so all changes since the form was opened are dropped.
    if (answer < 1 || answer > kTextFileLines) break;
    // A selected line holds its own number, an unselected one 0: answer 4 turns 0 into 4 and
    // anything else into 0.
    set.shorts[static_cast<size_t>(answer - 1)] =
        before[static_cast<size_t>(answer - 1)] == 0 ? answer : int16_t{0};
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

// The placing prompt of copy k of count of a line.
std::string PlacingPrompt(const TextFileSet& set, int line, const std::string& text, int k,
                          int count) {
  const int16_t align = set.alignment(line);
  // A line placed in a box (alignment 3) has its own wording in place of a writing direction. An
  // alignment outside 1 to 3 is moved to the nearest one for the prompt.
  const int directionLine = align == 3 ? 3 : set.direction(line) == 1 ? 1 : 2;
  const int alignLine = std::clamp<int>(align, 1, 3);
  char formatted[128] = {};
  messages::MessageFormat(
      formatted, sizeof formatted, messages::MessageTextGet(messages::kCategoryViews, "qsmoji3"),
      "ddssf", k, count, KeyLine("qsmoji1", directionLine).c_str(),
      KeyLine("qsmoji2", alignLine).c_str(), static_cast<double>(set.height(line)));
  std::string label(formatted, strnlen(formatted, sizeof formatted));
  // Cut or filled with blanks to a fixed length, so the end of the prompt does not shift with the
  // numbers in it.
  label.resize(kPromptLabel, ' ');
  return " [ " + text + " ]  " + label + " : ";
}

// The line with each "?" replaced by what the user types for it, cut at
// 255 bytes on a whole character.
std::string Compose(const std::string& text, const std::string& prompt) {
  std::string out;
  int field = 0;
  for (char c : text) {
    if (c != '?') {
      out += c;
      continue;
    }
    // Numbers the questions within the line, so "A?B?" asks for field 1 and then field 2.
    ++field;
    char question[256] = {};
    messages::MessageFormat(question, sizeof question,
                            messages::MessageTextGet(messages::kCategoryViews, "qsmoji4"), "sd",
                            prompt.c_str(), field);
    out += TextValueString(store::Input().Text(question));
  }
  return TextCutWhole(out, kMemoTextMax);
}

// Places copies of one line; false when a point input gave nothing.
bool LinePlace(const TextFileSet& set, int line, ValueHandle& made) {
  // Alignment 3 asks for two corners and makes a memo; the others ask for one point and make a
  // single text. Zero copies place nothing and count as success. What is stored is added to made,
  // which keeps the copies placed before a break-off.
  const std::string text = set.text(line);
  const int count = set.copies(line);
  std::string composed;
  for (int k = 1; k <= count; ++k) {
    const std::string prompt = PlacingPrompt(set, line, text, k, count);
    // The typed parts are asked for with the first copy and reused for the rest.
    if (k == 1) composed = Compose(text, prompt);
    const ValueHandle string =
        store::ValueStringMake(composed.data(), static_cast<int>(composed.size()));
    if (store::ValueIsEmpty(string)) return false;
    ValueHandle value;
    if (set.alignment(line) == 3) {
      const std::string ask = prompt + KeyLine("qsmoji6", 1);
      const ValueHandle points = store::Input().Point(ask.c_str(), -2);
      if (store::ValueCount(points) != 2) return false;
      value = MemoElementMake(1, store::ValueListItems(points, 1, 1),
                              store::ValueListItems(points, 2, 2), string);
    } else {
      const float h = set.height(line);
      int16_t shorts[4] = {};
      // The current shorts and reals are read first, so entries not set here, shorts[1] and
      // reals[3], keep their values.
      display::TextSettingsAccess(store::kTextShortsGet, shorts);
      shorts[0] = static_cast<int16_t>(set.direction(line) == 1 ? 1 : 0);
      shorts[2] = set.alignment(line);
      shorts[3] = 2;
      float reals[7] = {};
      display::TextSettingsAccess(store::kTextRealsGet, reals);
      reals[0] = reals[1] = h;
      // Height 2 with a stored pitch of 2 gives 2.4, while a stored pitch of 3 stays 3.
      reals[2] = std::max(set.pitch(line), kPitchLeast * h);
      reals[4] = reals[5] = reals[6] = 0.0f;
      display::TextSettingsAccess(store::kTextShortsSet, shorts);
      display::TextSettingsAccess(store::kTextRealsSet, reals);
      const std::string ask = prompt + KeyLine("qsmoji5", 1);
      const ValueHandle point = store::Input().Point(ask.c_str(), -1);
      if (store::ValueCount(point) < 1) return false;
      // A clicked point comes as a screen pick; the text anchors on its point.
      value = geometry::TextValueMake(
          string, geometry::ValueListResolve(store::ValueListItems(point, 1, 1)),
          store::ValueEmpty());
    }
    // When no text value came about, this copy is left out and the next one is still asked for.
    if (store::ValueIsEmpty(value)) continue;
    const ValueHandle stored = ElementsStoreAsCurrent(value);
    made = store::ValueIsEmpty(made) ? store::ValueListCombine(stored)
                                     : store::ValueListAppend(made, stored);
  }
  return true;
}

// Looks at the first byte of the raw record, because a text ends at its first blank and would be
// empty if it began with one.
bool LinePlaceable(const TextFileSet& set, int line) {
  const char first = set.records[static_cast<size_t>(line - 1)][0];
  return set.selected(line) != 0 && first != 0 && first != ' ';
}

// Runs the list form until it is closed; type 3 returns with the first line chosen. A file that
// cannot be read gives 1 before anything is shown.
int16_t Place(int16_t type, const std::string& name, char* outText, int16_t* outLength) {
  TextFileSet set;
  if (TextFileSetRead(name, set) != 0) return 1;
  if (outLength != nullptr) *outLength = 0;
  std::vector<char> texts(static_cast<size_t>(kTextFileRecords) * kSlotBytes);
  // Lines that are not selected keep an empty slot, so slot numbers and line numbers stay the
  // same.
  for (int i = 1; i <= kTextFileLines; ++i)
    if (set.selected(i) != 0) Slot(texts, i, TextCutWhole(set.text(i), kListShown));
  ValueHandle made = store::ValueEmpty();
  for (;;) {
    int16_t panel[1] = {};
    const int16_t answer = display::PanelDialogRun("sys$moj2", 0, 1, texts.data(), 0, nullptr, 0,
                                                   panel, {kTextFileRecords, 0, 1});
    if (answer < 1 || answer >= kCloseAnswer) break;
    const bool all = answer == kSaveAnswer;
    // Type 3 needs a single line, so "all lines" just brings the form back.
    if (all && type == 3) continue;
    const int first = all ? 1 : answer, last = all ? kTextFileLines : answer;
    for (int line = first; line <= last; ++line) {
      if (!LinePlaceable(set, line)) continue;
      if (type == 3) {
        const std::string composed = Compose(set.text(line), set.text(line));
        if (outText != nullptr) {
          // outText needs room for 256 bytes: up to 255 of text and the closing zero. A length of
          // 0 can also come from empty answers, which text blocks treat like closing the list.
          std::memcpy(outText, composed.data(), composed.size());
          outText[composed.size()] = 0;
        }
        if (outLength != nullptr) *outLength = static_cast<int16_t>(composed.size());
        return 0;
      }
      if (LinePlace(set, line, made)) continue;
      const int16_t end = store::Input().EndState();
      // With "all lines" a line that was broken off does not keep the following ones from being
      // placed.
      if (end != 0 || all) continue;
      break;
    }
  }
  // Done once for all lines placed, so the last made value and the macro record get the whole list
  // instead of its last text.
  if (!store::ValueIsEmpty(made)) {
    store::Input().LastMadeSet(made);
    const store::MacroStateRecord& macro = store::MacroState();
    if (macro.mode == 1 && macro.runState != -1) macros::MacroRecordPick(&made, -2);
  }
  return 0;
}

}  // namespace

// The count is stored as a float: 2.9 gives 2, negative values give 0 and large ones 1000.
// Infinite values and those that are no number give 0, as converting them to an integer is
// undefined.
int TextFileSet::copies(int line) const {
  const float n = floats[static_cast<size_t>(2 * kTextFileLines + line - 1)];
  return std::isfinite(n) ? static_cast<int>(std::clamp(n, 0.0f, 1000.0f)) : 0;
}

// Stops at the first blank or zero byte, or at the end of a full record, which has no closing
// byte.
std::string TextFileSet::text(int line) const {
  const auto& r = records[static_cast<size_t>(line - 1)];
  size_t n = 0;
  while (n < r.size() && r[n] != ' ' && r[n] != 0) ++n;
  return std::string(r.data(), n);
}

// Fills the rest with blanks, the padding that text() stops at. A blank inside the text is stored
// too, so "AB CD" is kept but text() gives back "AB".
void TextFileSet::textSet(int line, const std::string& text) {
  auto& r = records[static_cast<size_t>(line - 1)];
  const std::string cut = TextCutWhole(text, kTextFileRecordBytes);
  std::fill(r.begin(), r.end(), ' ');
  std::copy(cut.begin(), cut.end(), r.begin());
}

// Every float is 1, so each line starts with one copy. The line texts are blank and the last
// record takes the name. Every line is selected by holding its own number.
TextFileSet TextFileSetNew(const std::string& name) {
  TextFileSet set;
  set.floats.fill(1.0f);
  for (auto& r : set.records) r.fill(' ');
  set.textSet(kTextFileRecords, name);
  for (int i = 1; i <= kTextFileLines; ++i) {
    set.shorts[static_cast<size_t>(i - 1)] = static_cast<int16_t>(i);
    set.shorts[static_cast<size_t>(kTextFileLines + i - 1)] = 2;
    set.shorts[static_cast<size_t>(2 * kTextFileLines + i - 1)] = 2;
  }
  return set;
}

// Refuses what could lead a name out of its folder, and names of blanks alone. A single dot is
// allowed, so "a.b" passes and "a..b" does not. Text blocks use the same rule.
bool TextSetNameSafe(const std::string& name) {
  if (name.empty() || name.find_first_not_of(' ') == std::string::npos) return false;
  if (name.find_first_of("/\\:") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

// Unlike TextBlockRead this leaves the caller's set untouched on failure; Edit then makes a new
// set and Place gives up.
int16_t TextFileSetRead(const std::string& name, TextFileSet& set) {
  char path[store::kPathMax] = {};
  SetPath(name, path);
  TextFileSet read;
  if (store::ParFileReadWrite(store::kParRead, path, read.floats.data(), 45, read.records.data(),
                              kTextFileRecords, kTextFileRecordBytes, read.shorts.data(), 45) != 0)
    return 1;
  set = read;
  return 0;
}

int16_t TextFileSetWrite(const std::string& name, const TextFileSet& set) {
  char path[store::kPathMax] = {};
  SetPath(name, path);
  TextFileSet copy = set;
  return store::ParFileReadWrite(store::kParWrite, path, copy.floats.data(), 45,
                                 copy.records.data(), kTextFileRecords, kTextFileRecordBytes,
                                 copy.shorts.data(), 45);
}

// The length is cleared first, so a refused name or an unreadable file also leaves 0 there.
int16_t TextFileLinesPlace(int16_t type, ValueHandle name, char* outText, int16_t* outLength) {
  if (outLength != nullptr) *outLength = 0;
  const std::string setName = TextValueString(name);
  if (!TextSetNameSafe(setName)) {
    EditMessageBox(messages::kCategoryViews, "qsmoji7", 0, 1);
    return 1;
  }
  TextSettingsKeep keep;
  const int16_t result = type == 2 ? Edit(setName) : Place(type, setName, outText, outLength);
  store::Input().PromptShow(nullptr, 0, 0);
  return result;
}

}  // namespace editing
