// Text blocks and the help text; see text_block.h.
#include "editing/text/text_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/draw/stroke_font.h"
#include "display/views/view.h"
#include "editing/transform/drag_stamp.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "editing/text/memo_lines.h"
#include "editing/transform/mouse_drag.h"
#include "editing/text/text_edit.h"
#include "editing/text/text_file.h"
#include "files/device_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace editing {

namespace {

using store::ValueHandle;

// Keeps named blocks of up to five text lines and puts them into the pattern, one copy after
// another. KanaTextPlaceRun reads the stored set, moves it through the form with FormFill and
// FormTake, and lets Compose turn the switched-on lines into final texts. AtCursor or InBox then
// makes text values from those, relying on the current text settings, which are changed on the way
// and put back at the end. Composing may ask the user for input, so it is kept apart from placing
// and its result can be placed repeatedly. The set is written back when the form is left. HelpShow
// stands apart and starts a viewer for the help text.
constexpr int kSlotBytes = 80;
constexpr int kShortRecord = 8;  // the 8-byte texts of records 9..13
// Line distance in a box, in character sizes. InBox uses it both to find the size and to step
// down, so the two must stay the same value or the lines no longer fit the height.
constexpr float kBoxLineStep = 1.2f;
constexpr const char* kHelpFile = "zor.hlp";
constexpr const char* kHelpViewer = "xdg-open";

enum FormAnswer : int16_t { kAtCursor = 1, kClose = 3 };

void BlockPath(const std::string& name, char* path) {
  store::PathBuild(name.c_str(), files::DataFolder().c_str(), ".kny", path);
}

// Character height, width and pitch of the next texts.
void SizeSet(float size) {
  // The reals are read first so that reals[3], the one entry not overwritten here, goes back with
  // its current value.
  float reals[7] = {};
  display::TextSettingsAccess(store::kTextRealsGet, reals);
  reals[0] = reals[1] = reals[2] = size;
  reals[4] = reals[5] = reals[6] = 0.0f;
  display::TextSettingsAccess(store::kTextRealsSet, reals);
}

// What Compose hands to the placing functions. lines and sizes run in parallel. AtCursor needs
// widest, the greatest characters times size, while InBox needs widestChars because it gives all
// lines one common size.
struct Composed {
  std::vector<std::string> lines;
  std::vector<float> sizes;
  int widestChars = 0;
  float widest = 0.0f;
  bool fromSet = false;
  bool abandoned = false;  // a chosen set line was empty: back to the form
};

int32_t DisplayChars(const std::string& text) {
  return display::SjisTextCount(text.data(), static_cast<int32_t>(text.size()));
}

// Asks once for each "?" and puts the answer in its place; a "?" inside an answer is not asked
// again. Going byte by byte cannot hit half a character, since the second byte of a Shift-JIS
// character is never the code of "?".
std::string AnswersFilled(const std::string& line) {
  std::string out;
  const std::string prompt = messages::MessageTextGet(messages::kCategoryViews, "qkmoji1");
  for (char c : line) {
    if (c != '?') {
      out += c;
      continue;
    }
    out += TextValueString(store::Input().Text(prompt.c_str()));
  }
  return TextCutWhole(out, kMemoTextMax);
}

// Goes through the lines in order and leaves out those that are off, name no set, or end up
// without characters, so the result may be empty. Each call asks the user again for "?" fields and
// set lines.
Composed Compose(const TextBlockSet& set) {
  Composed c;
  for (int line = 1; line <= kTextBlockLines; ++line) {
    if (!set.on(line)) continue;
    const std::string record = set.record(line);
    std::string text;
    if (!record.empty() && record[0] == '!') {
      // The set name runs from behind the "!" to the first blank: "!abc x" gives "abc", and a lone
      // "!" is passed over.
      const std::string rest = record.substr(1);
      const std::string setName = rest.substr(0, rest.find(' '));
      if (setName.empty()) continue;
      c.fromSet = true;
      // Room for the 255 bytes a composed line may have and the zero byte that is written behind
      // it.
      char chosen[256] = {};
      int16_t length = 0;
      const ValueHandle name =
          store::ValueStringMake(setName.data(), static_cast<int>(setName.size()));
      // A refused or unreadable set costs this one line only. Success with length 0 means that no
      // text was chosen, and this gives up the whole block.
      if (TextFileLinesPlace(3, name, chosen, &length) != 0) continue;
      if (length == 0) {
        c.abandoned = true;
        return c;
      }
      text.assign(chosen, static_cast<size_t>(length));
    } else {
      text = AnswersFilled(TextBlockPlainLine(record));
    }
    const int32_t chars = DisplayChars(text);
    if (chars < 1) continue;
    c.lines.push_back(text);
    c.sizes.push_back(set.size(line));
    c.widestChars = std::max<int>(c.widestChars, chars);
    // Four characters of size 2 and six of size 1 give widest 8 but widestChars 6, so the two
    // maxima may come from different lines.
    c.widest = std::max(c.widest, static_cast<float>(chars) * set.size(line));
  }
  return c;
}

// The block at the cursor, dragged into place: true when it was put down.
bool AtCursor(const TextBlockSet& set, const Composed& c) {
  const display::InputState& state = display::InputStateCurrent();
  geometry::PointF anchor = DragCursorWorld(state.mouseX, state.mouseY);
  // Centred texts hang on their middle, so the anchor moves half the widest line to the right and
  // the block still begins at the cursor: with widest 8 it moves by 4.
  if (set.alignment() == 2) anchor.x += c.widest / 2.0f;
  ValueHandle list = store::ValueEmpty();
  for (size_t i = 0; i < c.lines.size(); ++i) {
    // The size must be set before the text value is made, as the value is made without a size of
    // its own.
    SizeSet(c.sizes[i]);
    const ValueHandle text =
        store::ValueStringMake(c.lines[i].data(), static_cast<int>(c.lines[i].size()));
    const ValueHandle made = geometry::TextValueMake(
        text, geometry::PointValueMake(anchor.x, anchor.y), store::ValueEmpty());
    list = store::ValueIsEmpty(list) ? store::ValueListCombine(made)
                                     : store::ValueListAppend(list, made);
    anchor.y -= c.sizes[i] + set.gap();
  }
  return DragShapePlaceRun(list) == 0;
}

// The block fitted into a box of two points: false when none was given.
bool InBox(const TextBlockSet& set, const Composed& c) {
  // Asks for two corners, which may come in any order, and stores each line as its own element.
  // The lines' own sizes are not used here; one size fits all of them into the box.
  const std::string prompt = messages::MessageTextGet(messages::kCategoryViews, "qkmoji3");
  const ValueHandle points = store::Input().Point(prompt.c_str(), -2);
  geometry::PointF a, b;
  if (store::ValueCount(points) != 2 ||
      !geometry::ValuePointGet(store::ValueListItems(points, 1, 1), a) ||
      !geometry::ValuePointGet(store::ValueListItems(points, 2, 2), b))
    return false;
  const float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
  const auto lines = static_cast<float>(c.lines.size());
  // The smaller of the width per character and the height per line. A box 12 wide and 6 high with
  // two lines, the longest of 6 characters, gives min(12 / 6, 6 / 2.4) = 2. The caller has already
  // turned away an empty block, so the line count is not zero.
  const float size =
      std::min(w / static_cast<float>(std::max(c.widestChars, 1)), h / (lines * kBoxLineStep));
  geometry::PointF anchor{std::min(a.x, b.x), std::max(a.y, b.y) - size / 2.0f};
  if (set.alignment() == 2) anchor.x += w / 2.0f;
  SizeSet(size);
  for (const std::string& line : c.lines) {
    const ValueHandle text = store::ValueStringMake(line.data(), static_cast<int>(line.size()));
    ElementsStoreAsCurrent(geometry::TextValueMake(
        text, geometry::PointValueMake(anchor.x, anchor.y), store::ValueEmpty()));
    // With the top edge at 6 and size 2 the first anchor lies at 5 and the second at 5 - 2.4 =
    // 2.6.
    anchor.y -= size * kBoxLineStep;
  }
  return true;
}

// Slots count from 1 and are 80 bytes each. Clearing them first ends every text with a zero byte,
// as at most 26 bytes are copied, and leaves the unused slots 6..8 and 14..16 empty.
void FormFill(const TextBlockSet& set, std::vector<char>& slots) {
  std::fill(slots.begin(), slots.end(), 0);
  auto put = [&](int slot, const std::string& text, size_t max) {
    std::memcpy(slots.data() + (slot - 1) * kSlotBytes, text.data(), std::min(text.size(), max));
  };
  for (int i = 1; i <= kTextBlockLines; ++i) put(i, set.record(i), 26);
  for (int i = 9; i <= 13; ++i) put(i, set.record(i).substr(0, kShortRecord), kShortRecord);
}

// The counterpart of FormFill for the same slots. Texts are cut on whole characters, and records
// that the form does not show keep what was read from the file.
void FormTake(TextBlockSet& set, const std::vector<char>& slots) {
  auto get = [&](int slot, size_t max) {
    const char* at = slots.data() + (slot - 1) * kSlotBytes;
    return std::string(at, strnlen(at, max));
  };
  for (int i = 1; i <= kTextBlockLines; ++i) set.recordSet(i, TextCutWhole(get(i, 26), 26));
  for (int i = 9; i <= 13; ++i) set.recordSet(i, TextCutWhole(get(i, kShortRecord), kShortRecord));
}

bool MacroRunning() { return store::MacroState().mode == 1 && store::MacroState().runState != 0; }

}  // namespace

// A record filled to its last byte has no closing zero, so the search is bounded by the record
// size.
std::string TextBlockSet::record(int i) const {
  const auto& r = records[static_cast<size_t>(i - 1)];
  return std::string(r.data(), strnlen(r.data(), r.size()));
}

// The record is cleared first so that nothing of a longer earlier text stays behind the new one.
// Longer text is cut by bytes here, so callers cut it to whole characters beforehand.
void TextBlockSet::recordSet(int i, const std::string& text) {
  auto& r = records[static_cast<size_t>(i - 1)];
  r.fill(0);
  std::memcpy(r.data(), text.data(), std::min(text.size(), r.size()));
}

TextBlockSet TextBlockDefaults() {
  TextBlockSet set;
  set.floats.fill(1.0f);
  set.floats[8] = 0.2f;
  set.shorts.fill(1);
  return set;
}

// Reads into a local set, so a read that fails halfway leaves nothing of itself in the caller's
// set, which gets the defaults instead.
int16_t TextBlockRead(const std::string& name, TextBlockSet& set) {
  char path[store::kPathMax] = {};
  BlockPath(name, path);
  TextBlockSet read;
  if (store::ParFileReadWrite(store::kParRead, path, read.floats.data(), 9, read.records.data(), 16,
                              26, read.shorts.data(), 9) != 0) {
    set = TextBlockDefaults();
    return 1;
  }
  set = read;
  return 0;
}

// Works on a copy because the one function for reading and writing takes pointers it may write
// through.
int16_t TextBlockWrite(const std::string& name, const TextBlockSet& set) {
  char path[store::kPathMax] = {};
  BlockPath(name, path);
  TextBlockSet copy = set;
  return store::ParFileReadWrite(store::kParWrite, path, copy.floats.data(), 9, copy.records.data(),
                                 16, 26, copy.shorts.data(), 9);
}

std::string TextBlockPlainLine(const std::string& record) {
  const std::string line = record.substr(0, record.find(' '));
  return TextCutWhole(line, kTextBlockPlainMax);
}

// Two loops: the outer one shows the form until it is closed, the inner one places blocks until a
// placement ends without result, then the form comes back.
int16_t KanaTextPlaceRun(ValueHandle name) {
  // Puts the text settings back on every way out, since SizeSet and the alignment below change
  // them.
  TextSettingsKeep keep;
  const std::string blockName = TextValueString(name);
  if (blockName.empty()) return 1;
  // The name becomes part of a file path, so it is checked before anything is read or written
  // under it.
  if (!TextSetNameSafe(blockName)) {
    EditMessageBox(messages::kCategoryViews, "qsmoji7", 0, 1);
    return 1;
  }
  TextBlockSet set;
  // The result is not needed: an unknown name simply starts with the defaults and gets its file at
  // the end.
  TextBlockRead(blockName, set);
  for (int i = 0; i < kTextBlockLines; ++i)
    if (set.shorts[static_cast<size_t>(i)] != 1) set.shorts[static_cast<size_t>(i)] = 0;
  int16_t result = 1;
  std::vector<char> slots(static_cast<size_t>(16) * kSlotBytes);
  for (;;) {
    FormFill(set, slots);
    // Nine shorts and a tenth panel that has no short behind it; it starts at 0 in every round.
    int16_t choices[10] = {};
    std::copy(set.shorts.begin(), set.shorts.end(), choices);
    const int16_t answer = display::PanelDialogRun("sys$moj3", 0, 1, slots.data(), 2,
                                                   set.floats.data(), 2, choices, {16, 9, 10});
    // Taken over before the answer is looked at, so changes made in the form are kept, and later
    // written, even when the user closes it.
    FormTake(set, slots);
    std::copy(choices, choices + 9, set.shorts.begin());
    if (answer <= 0 || answer == kClose) break;
    const bool cursor = answer == kAtCursor;
    // Placing again and again until the user goes back to the form.
    for (;;) {
      const Composed c = Compose(set);
      if (c.abandoned || c.lines.empty()) break;
      // Set after Compose and before placing, because the text values take their alignment from
      // these settings. TextSettingsKeep in TextFileLinesPlace has ended by then and cannot undo
      // them.
      int16_t shorts[4] = {0, 0, set.alignment(), 3};
      display::TextSettingsAccess(store::kTextShortsSet, shorts);
      store::UndoControl(store::kUndoCommandBegin, 0);
      bool placed = false;
      if (cursor) {
        // Counts as soon as a placement at the cursor starts, even if the user then puts nothing
        // down; box placements leave the result at 1.
        result = 0;
        placed = AtCursor(set, c);
      } else {
        placed = InBox(set, c);
      }
      if (!placed) break;
      // A line from a text file is chosen anew for the next block; else
      // the same block is placed again.
      if (!(c.fromSet && !MacroRunning())) {
        // Repeats the block without composing again, so the answers to "?" are asked once for all
        // copies. A block with a set line also comes here while a macro runs. Each copy begins its
        // own undo command.
        bool again = true;
        while (again) {
          store::UndoControl(store::kUndoCommandBegin, 0);
          again = cursor ? AtCursor(set, c) : InBox(set, c);
        }
        break;
      }
    }
  }
  if (TextBlockWrite(blockName, set) != 0)
    EditMessageBox(messages::kCategoryViews, "qsmoji8", 0, 1);
  store::Input().PromptShow(nullptr, 0, 0);
  return result;
}

int16_t HelpShow() {
  namespace ui = platform::ui;
  const std::string file = platform::ProgramFilePath(kHelpFile);
  std::error_code ec;
  platform::ProcessHandle handle = 0;
  const bool present = std::filesystem::exists(file, ec);
  if (present && platform::ProcessStart({kHelpViewer, file}, "", &handle) == 0) {
    platform::ProcessClose(handle);
  } else {
    ui::MessageBoxShow(ui::ActiveWindowGet(),
                       EditMessageLine(messages::kCategoryViews, "qhelpv1", present ? 0 : 1),
                       EditMessageLine(messages::kCategoryViews, "qhelpv1", 2),
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 1;
}

}  // namespace editing
