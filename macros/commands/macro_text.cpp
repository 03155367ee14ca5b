// The macro text table, its output file and its commands; see the header.
#include "macros/commands/macro_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "display/views/areas.h"
#include "display/views/layers.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "files/work_folder.h"
#include "macros/commands/macro_cmd_set.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_jump.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "macros/commands/macro_size_text.h"
#include "macros/variables/var_screen.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

// The text is counted by length and not ended by a null character, so readers go through TextOf
// and do not treat it as a C string.
struct Slot {
  char text[kTextSlotBytes] = {};
  int16_t length = 0;
};

// The slots, kept for the program's run and empty at its start, and whether
// item 6 has made a text element from them yet: the first turns the display
// of texts in brackets on.
struct SlotTable {
  // The table has its full size from the start and nothing here resizes it, which is what lets At
  // index it after a range check alone.
  std::vector<Slot> slots = std::vector<Slot>(kTextSlots);
  // Goes back to false with MacroTextSlotsReset, so the next text element made after a reset turns
  // the display on again.
  bool textMade = false;
};

// Built on first use and shared by the commands, so slot texts pass from one macro command to the
// next.
SlotTable& Slots() {
  static SlotTable table;
  return table;
}

int16_t& DisplaySwitch() {
  static int16_t on = 1;
  return on;
}

// One output file at a time, null while none is open. It stays open between commands until the
// close operation, or until another open replaces it.
std::FILE*& OutputFile() {
  static std::FILE* file = nullptr;
  return file;
}

constexpr int kSizeNameShown = 6;
constexpr size_t kPatternNameShown = 36;
// The largest int16_t: the length of a joined text is returned in that type and has to stay
// positive, because negative results mean errors.
constexpr int16_t kJoinedMax = 32767;
// Item 6's height range and directions, and the alignments they give.
constexpr float kTextHeightLeast = 0.001f, kTextHeightMost = 1000.0f;
constexpr int16_t kTextAcross = 1, kTextUpright = 2, kTextCentred = 3;
constexpr int16_t kAlignStart = 1, kAlignCentre = 2;

bool InRange(int16_t n) { return n >= 1 && n <= kTextSlots; }
// Does not check n: slot numbers run from 1 and the caller must have passed them through InRange
// first, or the index falls outside the vector.
Slot& At(int16_t n) { return Slots().slots[static_cast<size_t>(n - 1)]; }
std::string TextOf(const Slot& s) {
  // The length is clamped before the cast, since a negative one would turn into a huge size_t and
  // read far past the slot.
  return std::string(s.text, static_cast<size_t>(std::clamp<int16_t>(s.length, 0, kTextSlotBytes)));
}

// The name of the current grading size, up to its first blank.
std::string SizeNameCurrent() {
  const int16_t size = store::DrawAttrsCurrent().size;
  // Sizes count from 1. With no valid size current the name is empty, so an "&" in a slot text
  // simply disappears.
  if (size < 1 || size > files::kSizeCount) return {};
  const char* name = files::SizeCodeTableCurrent().names[size - 1];
  // The name may fill its field without a terminator, so strnlen bounds the read. With no blank in
  // it, find gives npos and substr keeps the whole name.
  std::string s(name, strnlen(name, kSizeNameShown));
  return s.substr(0, s.find(' '));
}

// Set or append with "/" starting the next slot (emptied first).
int16_t SlotsFill(int16_t a, std::string text, bool append, bool split) {
  // "&" is replaced before the text is cut at "/", so a "/" inside a size name splits as well. The
  // whole-text operations skip the cut but still replace "&".
  std::string expanded;
  for (char c : text) {
    if (c == '&')
      expanded += SizeNameCurrent();
    else
      expanded += c;
  }
  // With a = 5, "AB/CD" gives the parts "AB" for slot 5 and "CD" for slot 6. Two slashes in a row,
  // or one at the end, give an empty part, which empties its slot.
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t cut = split ? expanded.find('/', from) : std::string::npos;
    parts.push_back(expanded.substr(from, cut == std::string::npos ? cut : cut - from));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  int16_t used = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    const int16_t n = static_cast<int16_t>(a + k);
    // Checked part by part as the text runs on into later slots: parts already stored stay stored
    // when a later one falls past the last slot.
    if (!InRange(n)) return kSlotOutOfRange;
    Slot& s = At(n);
    // Appending concerns the first part alone; the slots that follow are emptied before they are
    // filled.
    if (k > 0 || !append) s = Slot{};
    // Has to come before the copy, which has no bound of its own. A slot emptied just above stays
    // empty when its part is refused here.
    if (s.length + parts[k].size() > static_cast<size_t>(kTextSlotFilled)) return kSlotFull;
    std::memcpy(s.text + s.length, parts[k].data(), parts[k].size());
    s.length = static_cast<int16_t>(s.length + parts[k].size());
    ++used;
  }
  // The number of slots filled, at least 1 because even an empty text makes one part. Errors are
  // negative, so the two cannot be confused.
  return used;
}

// Joins slots a to b with commas. Empty slots keep their place: "A", "" and "C" give "A,,C". Both
// ends must be in range already.
std::string Joined(int16_t a, int16_t b) {
  std::string out;
  for (int16_t n = a; n <= b; ++n) {
    if (n > a) out += ',';
    out += TextOf(At(n));
  }
  if (out.size() > static_cast<size_t>(kJoinedMax)) out.resize(kJoinedMax);
  return out;
}

// Writes or reads slots a to b as one table of texts and one of lengths. Gives 0, 1 when the file
// cannot be read or written, or kSlotFileRefused for a bad prefix; the caller has to treat the
// positive 1 as a failure too.
int16_t SlotFileIo(int16_t mode, int16_t a, int16_t b, const std::string& prefix, int16_t number) {
  const std::string name = MacroSlotFileName(prefix, number);
  if (name.empty()) return kSlotFileRefused;
  char path[store::kPathMax] = {};
  store::PathBuild(name.c_str(), files::WorkFolder().c_str(), "", path);
  const int16_t n = static_cast<int16_t>(b - a + 1);
  std::vector<char> texts(static_cast<size_t>(n) * kTextSlotBytes);
  std::vector<int16_t> lengths(static_cast<size_t>(n));
  if (mode == store::kParWrite)
    for (int16_t k = 0; k < n; ++k) {
      // The full slot goes into the table, not just its used part, because the file holds records
      // of fixed size; the length goes beside it.
      std::memcpy(&texts[static_cast<size_t>(k) * kTextSlotBytes], At(a + k).text, kTextSlotBytes);
      lengths[static_cast<size_t>(k)] = At(a + k).length;
    }
  // The file must exist to be read: a missing one leaves the slots as
  // they are.
  if (mode == store::kParRead && !std::ifstream(platform::NativePath(path)).good()) return 1;
  if (store::ParFileReadWrite(mode, path, nullptr, 0, texts.data(), n, kTextSlotBytes,
                              lengths.data(), n) != 0)
    return 1;
  // The slots are touched only after the whole file has been read, so a failed read leaves them as
  // they were.
  if (mode == store::kParRead)
    for (int16_t k = 0; k < n; ++k) {
      Slot& s = At(a + k);
      std::memcpy(s.text, &texts[static_cast<size_t>(k) * kTextSlotBytes], kTextSlotBytes);
      // Outside input: a length outside the slot is kept to it.
      s.length = std::clamp<int16_t>(lengths[static_cast<size_t>(k)], 0, kTextSlotFilled);
    }
  return 0;
}

void Tell(const char* key) {
  store::Input().OkBox(messages::MessageTextGet(messages::kCategoryGeneral, key));
}

// A name of a file in the work folder: no folder part, no "..".
bool PlainName(const std::string& name) {
  // ".." is refused anywhere in the name, so "a..b" fails as well as "../b". An empty name fails
  // too.
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos &&
         name.find("..") == std::string::npos;
}

// Stores the display switch as a table of one number, with no texts. The result is not looked at:
// when writing fails, the switch still holds for this run.
void SwitchWrite() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$vmcdsp", ".par", path);
  int16_t on = DisplaySwitch();
  store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, nullptr, 0, 0, &on, 1);
}

void SwitchRead() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$vmcdsp", ".par", path);
  // The display is on unless a stored value says otherwise, so a missing or unreadable settings
  // file means on.
  int16_t on = 1;
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, nullptr, 0, 0, &on, 1) != 0)
    on = 1;
  // Whatever number the file holds is brought to 0 or 1.
  DisplaySwitch() = on == 0 ? int16_t{0} : int16_t{1};
}

// The words of a text split at blanks.
std::vector<std::string> Words(const std::string& text) {
  // Runs of blanks make no empty words, and a text of blanks gives an empty list. Start relies on
  // that to tell whether a program was named.
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const size_t end = text.find(' ', at);
    out.push_back(text.substr(at, end == std::string::npos ? end : end - at));
    // After the last word this is npos, from which the next search finds nothing, and so the loop
    // ends.
    at = end;
  }
  return out;
}

// Slot a names a program with its own arguments, slot b one more argument. With slot a blank, slot
// b is taken as a document and opened through the shell. Failure shows a message and gives 1.
int16_t Start(int16_t a, int16_t b) {
  const std::string program = TextOf(At(a));
  const std::string argument = TextOf(At(b));
  int r = 0;
  std::vector<std::string> argv = Words(program);
  if (!argv.empty()) {
    // The argument slot goes in as one argument with its blanks kept, while the program slot is
    // split at them: "prog -x" and "my file" give "prog", "-x" and "my file".
    if (!Words(argument).empty()) argv.push_back(argument);
    platform::ProcessHandle h = 0;
    r = platform::ProcessStart(argv, "", &h);
    // Nothing here waits for the started program, so its handle is given back at once.
    if (r == 0) platform::ProcessClose(h);
  } else {
    std::string document = argument;
    while (!document.empty() && document.back() == ' ') document.pop_back();
    // An empty document is not passed to the shell; any value other than 0 serves to bring up the
    // failure message below.
    r = document.empty() ? 2 : platform::ShellOpen(platform::NativePath(document));
  }
  if (r != 0) Tell("mabfrun1");
  return r == 0 ? 0 : 1;
}

// ---- the commands' values -------------------------------------------------------

store::ValueHandle Plain(store::ValueHandle v) {
  // A list stands for its first item, so a command accepts a value either bare or wrapped in a
  // list. An empty list is passed on as it is and then fails the caller's kind check.
  return v.kind == store::kValueList && store::ValueCount(v) >= 1 ? store::ValueListItems(v, 1, 1)
                                                                  : v;
}
// Reads value i as a whole number and gives false, leaving out alone, when it is missing, no
// number or not finite. The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
bool Int(const store::ValueHandle* v, int16_t count, int i, int16_t& out) {
  if (v == nullptr || i >= count) return false;
  const store::ValueHandle n = Plain(v[i]);
  if (n.kind != store::kValueNumber) return false;
  const float x = store::ValueNumberGet(n);
  // Must precede the cast: a NaN passes through clamp unchanged, and converting it to an integer
  // is undefined.
  if (!std::isfinite(x)) return false;
  out = static_cast<int16_t>(std::clamp(x, -32767.0f, 32767.0f));
  return true;
}
// Reads value i as a text of at most 255 characters, false when it is missing or the string cannot
// be read.
bool Text(const store::ValueHandle* v, int16_t count, int i, std::string& out) {
  if (v == nullptr || i >= count) return false;
  char buffer[256] = {};
  int16_t length = 0;
  if (store::ValueStringGet(Plain(v[i]), buffer, length) != 0) return false;
  out.assign(buffer, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
  return true;
}

// The slot messages of a failed operation: 1, else 0.
int16_t Checked(int16_t result) {
  // Turns a table result into a command result. Counts and lengths are positive and become 0, and
  // so does the 1 of a failed slot file, which items 12 and 13 therefore handle themselves.
  if (result == kSlotFull) Tell("macom46");
  if (result == kSlotOutOfRange) Tell("macom45");
  if (result == kSlotFileRefused) Tell("mabffle2");
  return result < 0 ? 1 : 0;
}

constexpr int16_t kAreaAtPoint = 6;
constexpr int16_t kAreaCount = 7;
constexpr int16_t kAreaBoxOf = 8;
constexpr int16_t kLayersLoad = 1;

// The name of the area holding a point; with a layer part, the name, "/",
// the layer's name (its letter when it has none), "/" and the first and
// "/" and the second of the two further characters. "" when none holds it.
std::string AreaTextAt(geometry::PointF at) {
  // The box carries the question in: its first two numbers are the point looked for.
  float box[4] = {at.x, at.y, 0, 0};
  char name[display::kAreaNameBytes + 1] = {};
  int16_t number = 0;
  if (display::AreaTableAccess(kAreaAtPoint, name, &number, nullptr, box) != 0) return "";
  display::AreaNameParts parts;
  display::AreaNameSplit(name, &parts);
  std::string text(name, static_cast<size_t>(std::clamp<int16_t>(parts.part, 0, 12)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Without the full layer suffix the area name is the whole answer.
  if (parts.suffix != display::kAreaSuffixBytes) return text;
  // Has to come before the layer names are read below.
  display::LayerFileIo(kLayersLoad);
  const char letter = parts.letters[0];
  // Layer numbers count from 1 and the name table from 0. A letter that gives no layer falls
  // outside the range test and stands for itself in the text.
  const int layer = display::LayerOfLetter(letter) - 1;
  std::string layerName;
  if (layer >= 0 && layer < display::kLayerTableCount) {
    const char* stored = display::Layers().names[layer];
    layerName.assign(stored, strnlen(stored, std::min(8, display::kLayerNameLength)));
    while (!layerName.empty() && layerName.back() == ' ') layerName.pop_back();
  }
  if (layerName.empty()) layerName.assign(1, letter);
  return text + "/" + layerName + "/" + parts.letters[1] + "/" + parts.letters[2];
}

// Items 10 and 14: the question and the default answer, taken from the
// played line or typed (and written into the line while recording); while
// the macro plays the question is shown to the user, whose answer, when not
// empty, replaces the default. false when the user abandons it.
bool QuestionAsked(const char* defaultKey, std::string& answer) {
  std::string question;
  // The order matters: the question comes before the default answer on the macro's line, both when
  // it is recorded and when it is played.
  if (!MacroTextArg("macom42", question) || !MacroTextArg(defaultKey, answer)) return false;
  if (!store::MacroPlayingNow()) return true;
  // The user answers, not the macro's line.
  store::MacroStateRecord& state = store::MacroState();
  // Under the playing state the prompt would take its answer from the macro, so the state is
  // changed for this one prompt.
  const int16_t before = state.runState;
  state.runState = store::kMacroRecording;
  std::string typed;
  const int16_t r = MacroPromptText(question.c_str(), typed);
  // Put back before the answer is looked at, so an abandoned prompt leaves the macro's state as it
  // was too.
  state.runState = before;
  if (r == kPromptAbandoned) return false;
  if (!typed.empty()) answer = typed;
  return true;
}

// The menu of slots: panel 1 the choices (buttons), panel 2 the second
// column and the title (labels).
constexpr int16_t kMenuChoices = 1, kMenuLabels = 2;
constexpr int16_t kPanelsNewDialog = 0;

void MenuLabel(int16_t row, int16_t column, const std::string& text) {
  // An empty slot gets no label; its row stays blank.
  if (text.empty()) return;
  display::PanelLayoutSet(row, column, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kMenuLabels, 0, 0, 0,
                        static_cast<int16_t>(text.size()), text.c_str(),
                        static_cast<int16_t>(text.size()));
}

// Holds the function that item 37 calls to find seam pairs. It is empty until MacroSeamPairSet
// gives one, and item 37 then stores the empty value.
MacroSeamPairHook& SeamPairHook() {
  static MacroSeamPairHook hook;
  return hook;
}

}  // namespace

// Slot a is the title and slots a + 1 to b the choices; second, when above 0, names the slot
// before those of the second column. Gives the choice from 1, 0 when the menu is left without one,
// or kSlotOutOfRange. At least one choice is needed, so b = 0 or b = a is refused.
int16_t MacroTextMenu(int16_t a, int16_t b, int16_t row, int16_t column, int16_t second) {
  if (b == 0) b = a;
  if (!InRange(a) || !InRange(b) || b <= a) return kSlotOutOfRange;
  const int16_t count = static_cast<int16_t>(b - a);
  if (second > 0 && (!InRange(static_cast<int16_t>(second + 1)) ||
                     !InRange(static_cast<int16_t>(second + count))))
    return kSlotOutOfRange;
  row = std::clamp<int16_t>(row, 0, 60);
  column = std::clamp<int16_t>(column, 0, 200);
  // Widths start at 1, so a menu of empty slots still has buttons that can be picked.
  int16_t first = 1, wide = 1;
  for (int16_t k = 1; k <= count; ++k) {
    first = std::max<int16_t>(first, At(static_cast<int16_t>(a + k)).length);
    if (second > 0) wide = std::max<int16_t>(wide, At(static_cast<int16_t>(second + k)).length);
  }
  const int16_t titleWidth = At(a).length;
  // With a title of 6 characters, choices up to 8 and a second column up to 5, this is max(6, 8 +
  // 2 + 6) + 2 = 18 cells; without the second column it is max(6, 10) + 2 = 12.
  const int16_t columns =
      static_cast<int16_t>(std::max<int>(titleWidth, first + 2 + (second > 0 ? wide + 1 : 0)) + 2);
  display::PanelsReset(kPanelsNewDialog);
  // The panel stands at the row and column given, not where dialogs go.
  int16_t zero[2] = {0, 0};
  display::PanelOrigin(display::kOriginSet, zero);
  store::PixelRect box;
  store::CellToPixels(0, row, column, columns, &box);
  // The box of one text row gives the row height. The panel takes the title, the choices and two
  // rows more: three choices make six row heights.
  const int16_t bottom = static_cast<int16_t>(box.top + (count + 3) * (box.bottom - box.top));
  display::PanelPlace(1, box.left, box.top, box.right, bottom, "VMC", 3, 0, 0);
  MenuLabel(static_cast<int16_t>(row + 1), static_cast<int16_t>(column + 1), TextOf(At(a)));
  for (int16_t k = 1; k <= count; ++k) {
    const std::string t = TextOf(At(static_cast<int16_t>(a + k)));
    display::PanelLayoutSet(static_cast<int16_t>(row + 1 + k), static_cast<int16_t>(column + 1), 0,
                            1, 15, 7);
    // The buttons share one width, first + 1, so they line up. An empty slot is shown as a blank,
    // which keeps item k equal to slot a + k.
    display::PanelItemAdd(display::kItemAddNew, kMenuChoices, 0, 0, 0,
                          static_cast<int16_t>(first + 1), t.empty() ? " " : t.c_str(),
                          static_cast<int16_t>(t.empty() ? 1 : t.size()));
    if (second > 0)
      MenuLabel(static_cast<int16_t>(row + 1 + k), static_cast<int16_t>(column + first + 3),
                TextOf(At(static_cast<int16_t>(second + k))));
  }
  display::PanelChoicesDefine(kMenuChoices, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kMenuLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  store::MacroStateRecord& state = store::MacroState();
  // The macro is marked as waiting while the menu stands, and its earlier state is put back after
  // the loop.
  const int16_t run = state.runState;
  state.runState = store::kMacroWaiting;
  const std::string prompt = MacroMessage("mabftxt1");
  store::Input().PromptShow(prompt.c_str(), static_cast<int16_t>(prompt.size()),
                            store::kPromptColour);
  int16_t chosen = 0;
  for (;;) {
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    if (panel == kMenuChoices && item >= 1 && item <= count) chosen = item;
    // Clicks that choose nothing keep the menu open; it ends with a valid choice or with panel 0,
    // which leaves chosen at 0.
    if (chosen != 0 || panel == 0) break;
  }
  state.runState = run;
  // The panel goes, and the input steps that follow start from idle input.
  VarScreenEnd();
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  return chosen;
}

void MacroSeamPairSet(MacroSeamPairHook hook) { SeamPairHook() = std::move(hook); }

// A number out of range gives an empty text, just as an empty slot does.
std::string MacroTextSlot(int16_t n) { return InRange(n) ? TextOf(At(n)) : std::string(); }

// Empties the slots and forgets that a text element was made. The display switch and an open
// output file are kept elsewhere and stay as they are.
void MacroTextSlotsReset() { Slots() = SlotTable{}; }

std::string MacroSlotFileName(const std::string& prefix, int16_t number) {
  // At most three characters of the prefix count: "ABCD" with number 12 gives "ABC12.mbf". An
  // empty prefix, or one with a folder character or dot among those three, gives an empty name,
  // which SlotFileIo refuses.
  const std::string three = prefix.substr(0, 3);
  if (three.empty() || three.find_first_of("/\\:.") != std::string::npos) return {};
  return three + std::to_string(number) + ".mbf";
}

// The one entry to the slots for the commands. The text goes in for setting, appending and
// comparing, comes out for joining, and is the file prefix for writing and reading. Negative
// results are errors; what a positive one means depends on the operation.
int16_t MacroTextTable(int16_t operation, int16_t a, int16_t b, std::string& text, int16_t number) {
  if (b == 0) b = a;
  const bool ranged = operation == kSlotsEmpty || operation == kSlotsJoin ||
                      operation == kSlotsWrite || operation == kSlotsRead;
  // The range is checked here once for the operations below; b matters only to those that work on
  // a range.
  if (!InRange(a) || (ranged && (!InRange(b) || b < a))) return kSlotOutOfRange;
  switch (operation) {
    case kSlotsEmpty:
      for (int16_t n = a; n <= b; ++n) At(n) = Slot{};
      return 0;
    case kSlotsJoin: text = Joined(a, b); return static_cast<int16_t>(text.size());
    case kSlotSet: return SlotsFill(a, text, false, true);
    case kSlotAppend: return SlotsFill(a, text, true, true);
    case kSlotSetWhole: return SlotsFill(a, text, false, false);
    case kSlotAppendWhole: return SlotsFill(a, text, true, false);
    case kSlotsWrite: return SlotFileIo(store::kParWrite, a, b, text, number);
    case kSlotsRead: return SlotFileIo(store::kParRead, a, b, text, number);
    // The comparison is exact, blanks at the end included: 0 when equal, 1 when not.
    case kSlotCompare: return TextOf(At(a)) == text ? 0 : 1;
    case kSlotLength: return At(a).length;
    default: return 0;
  }
}

// Sets texts side by side: a positive width aligns left, a negative one right, and 0 puts the text
// in as it stands. "abc" gives "abc  " at 5 and "  abc" at -5; "abcdef" is cut to "abcd" at 4 or
// -4.
std::string MacroTextColumns(const std::string* texts, const int* widths, int count) {
  std::string line;
  for (int k = 0; k < count; ++k) {
    const std::string& t = texts[k];
    const int w = widths[k];
    if (w == 0) {
      line += t;
      continue;
    }
    const size_t field = static_cast<size_t>(std::abs(w));
    const std::string cut = t.substr(0, field);
    const std::string blanks(field - cut.size(), ' ');
    line += w > 0 ? cut + blanks : blanks + cut;
  }
  return line;
}

int16_t MacroTextFile(int16_t operation, int16_t a, int16_t b, int16_t c) {
  std::FILE*& file = OutputFile();
  // Handled before the range check, because closing needs no slots and item 34 passes zeros.
  // Closing with no file open does nothing.
  if (operation == kTextFileClose) {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    return 0;
  }
  if (b == 0) b = a;
  if (!InRange(a) || !InRange(b) || b < a) return Checked(kSlotOutOfRange);
  switch (operation) {
    case kTextFileOpen: {
      std::string name = TextOf(At(a));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!PlainName(name)) {
        Tell("mabffle2");
        return 1;
      }
      char path[store::kPathMax] = {};
      store::PathBuild(name.c_str(), files::WorkFolder().c_str(), "", path);
      // The earlier file is closed first. If the new one then cannot be opened, no file is open
      // and later lines are dropped.
      if (file != nullptr) std::fclose(file);
      // An existing file of that name is emptied.
      file = std::fopen(platform::NativePath(path).c_str(), "w+");
      if (file == nullptr) {
        Tell("mabffle1");
        return 1;
      }
      return 0;
    }
    case kTextFileLine:
      // Without an open file the line is dropped and the command still succeeds, so a macro runs
      // on.
      if (file != nullptr) std::fprintf(file, "%s\n", Joined(a, b).c_str());
      return 0;
    case kTextFileColumns: {
      if (file == nullptr) return 0;
      const int n = b - a + 1;
      // Slots c onward give one width for each text slot, so the last of them has to be in range
      // too.
      if (!InRange(c) || !InRange(static_cast<int16_t>(c + n - 1))) return Checked(kSlotOutOfRange);
      std::vector<std::string> texts;
      std::vector<int> widths;
      for (int k = 0; k < n; ++k) {
        texts.push_back(TextOf(At(static_cast<int16_t>(a + k))));
        // A width slot that is empty or holds no number reads as 0, which puts its text in uncut.
        widths.push_back(
            std::clamp(std::atoi(TextOf(At(static_cast<int16_t>(c + k))).c_str()), -255, 255));
      }
      std::fprintf(file, "%s\n", MacroTextColumns(texts.data(), widths.data(), n).c_str());
      return 0;
    }
    case kTextFileStart: return Start(a, b);
    default: return 0;
  }
}

std::string MacroSlotNumberText(double value, int16_t format) {
  // The last digit of the format is the number of decimals and the rest the width: 82 means 8
  // characters with 2 decimals, so 3.14159 becomes "3.14" with four blanks before it. A width of 0
  // leaves the text as long as it is.
  const int decimals = std::clamp(format % 10, 0, 9);
  const int width = std::max(format / 10, 0);
  char text[352] = {};
  std::snprintf(text, sizeof text, "%.*f", decimals, MacroRoundDecimals(value, decimals));
  std::string s = text;
  if (width > 0) {
    // A number too long for its width loses characters at the right: 12345.678 with format 52 is
    // first "12345.68" and then "12345".
    if (s.size() > static_cast<size_t>(width)) s.resize(static_cast<size_t>(width));
    s = std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
  }
  return s;
}

int16_t MacroDisplaySwitch() { return DisplaySwitch(); }

// Runs one item of the text commands: its values are read by position, the work goes to the
// functions above, and 0 or 1 comes back. Values of the wrong kind mostly end the item with 1
// before anything is changed.
int16_t MacroTextSlotCommands(int16_t item, const store::ValueHandle* values, int16_t count) {
  int16_t a = 0, b = 0, c = 0, n = 0;
  std::string text;
  switch (item) {
    case 0: SwitchRead(); return 0;
    case 1:
      if (!Int(values, count, 0, a) || !Int(values, count, 1, b)) return 1;
      return Checked(MacroTextTable(kSlotsEmpty, a, b, text));
    case 2:
    case 3:
      if (!Int(values, count, 0, a) || !Text(values, count, 1, text)) return 1;
      return Checked(MacroTextTable(item == 2 ? kSlotSet : kSlotAppend, a, 0, text));
    case 4: {
      int16_t format = 0;
      if (!Int(values, count, 0, a) || !Text(values, count, 1, text) ||
          !Int(values, count, 2, format) || format < 0)
        return 1;
      const std::string name = MacroNameWithAt(text);
      int16_t index = 0;
      // The name has to be a known scalar; a symbol of another kind refuses the command and leaves
      // the slot alone.
      if (name.empty() || MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()),
                                          kListScal, &index) != kListScal)
        return 1;
      text = MacroSlotNumberText(Macro().lists[kListScal - 1][index].scalar, format);
      // Appended whole, so the number stays in this one slot.
      return Checked(MacroTextTable(kSlotAppendWhole, a, 0, text));
    }
    case 5: {
      if (!Int(values, count, 0, a) || !Int(values, count, 1, b) || !Int(values, count, 2, c))
        return 1;
      // Slots b to c are joined before slot a changes, so a may lie among them. With "X" in slot
      // 1, "A" in 2 and "B" in 3, the values 1, 2, 3 leave "XA,B" in slot 1.
      const int16_t joined = MacroTextTable(kSlotsJoin, b, c, text);
      if (joined < 0) return Checked(joined);
      return Checked(MacroTextTable(kSlotAppendWhole, a, 0, text));
    }
    case 9: {
      // The slot's text read as a number; a text that is none refuses.
      if (!Int(values, count, 0, a) || !InRange(a)) return Checked(kSlotOutOfRange);
      const std::string t = TextOf(At(a));
      char* end = nullptr;
      const double x = std::strtod(t.c_str(), &end);
      // A number at the start of the text is enough: "12abc" gives 12. When strtod takes no
      // character, end stays at the start and the command refuses.
      if (end == t.c_str() || !std::isfinite(x)) return 1;
      MacroScalarNamed(MacroMessage("macom43"), static_cast<float>(x));
      return 0;
    }
    case 15: {
      if (!Int(values, count, 0, a) || !Text(values, count, 1, text)) return 1;
      const int16_t r = MacroTextTable(kSlotCompare, a, 0, text);
      // Only a bad slot number is an error here; 0 for equal and 1 for different both go into the
      // scalar.
      if (r < 0) return Checked(r);
      MacroScalarNamed(MacroMessage("macom49"), static_cast<float>(r));
      return 0;
    }
    case 12:
    case 13: {
      // The prefix must have exactly three characters here, although MacroSlotFileName would also
      // take a shorter one or cut a longer one.
      if (!Text(values, count, 0, text) || text.size() != 3 || !Int(values, count, 1, b) ||
          !Int(values, count, 2, c) || !Int(values, count, 3, n))
        return 1;
      const int16_t r = MacroTextTable(item == 12 ? kSlotsWrite : kSlotsRead, b, c, text, n);
      if (r > 0) Tell("mabffle1");
      // Checked gives 0 for the positive result of a failed file, so max raises it to 1 and the
      // command still reports failure.
      return r != 0 ? std::max<int16_t>(Checked(r), 1) : 0;
    }
    case 21:
    case 22:
      // The new state is stored for later runs and the view is then drawn again to show it.
      DisplaySwitch() = item == 21 ? 1 : 0;
      SwitchWrite();
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
      return 0;
    case 31: return Int(values, count, 0, a) ? MacroTextFile(kTextFileOpen, a, a) : 1;
    case 32:
      if (!Int(values, count, 0, a) || !Int(values, count, 1, b)) return 1;
      return MacroTextFile(kTextFileLine, a, b);
    case 33:
      if (!Int(values, count, 0, a) || !Int(values, count, 1, b) || !Int(values, count, 2, c))
        return 1;
      return MacroTextFile(kTextFileColumns, a, b, c);
    case 34: return MacroTextFile(kTextFileClose, 0, 0);
    case 35:
      if (!Int(values, count, 0, a) || !Int(values, count, 1, b)) return 1;
      return MacroTextFile(kTextFileStart, a, b);
    case 36: {
      if (!Int(values, count, 0, a)) return 1;
      const char* name = store::CurrentPatternName();
      // The pattern name is read to at most 36 characters and cut at its first blank, so no
      // terminator is needed within that length.
      std::string s(name, strnlen(name, kPatternNameShown));
      s = s.substr(0, s.find(' '));
      return Checked(MacroTextTable(kSlotSetWhole, a, 0, s));
    }
    case 7: {
      int16_t row = 0, column = 0, colour = 0;
      if (!Int(values, count, 0, row) || !Int(values, count, 1, column) ||
          !Int(values, count, 2, colour) || !Int(values, count, 3, a) || !Int(values, count, 4, b))
        return 1;
      if (!InRange(a) || (b != 0 && !InRange(b))) return Checked(kSlotOutOfRange);
      if (b == 0) b = a;
      // Slot a goes to the given row and the following slots to the rows below it. When b lies
      // before a nothing is drawn and the command still succeeds.
      for (int16_t n = a; n <= b; ++n) {
        const std::string line = TextOf(At(n));
        display::ScreenTextAtCell(static_cast<int16_t>(row + (n - a)), column,
                                  std::max<int16_t>(colour, 0), line.c_str(),
                                  static_cast<int16_t>(line.size()));
      }
      return 0;
    }
    case 11: {
      geometry::PointF at;
      if (!Int(values, count, 0, a) || count < 2 || !geometry::ValuePointGet(Plain(values[1]), at))
        return 1;
      text = AreaTextAt(at);
      if (text.empty()) return 1;  // no area holds the point
      return Checked(MacroTextTable(kSlotSetWhole, a, 0, text));
    }
    case 16: {
      if (!Text(values, count, 0, text)) return 1;
      int16_t areas = 0;
      display::AreaTableAccess(kAreaCount, nullptr, &areas, nullptr, nullptr);
      const std::string name = MacroNameWithAt(text);
      return MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), areas);
    }
    case 17: {
      if (!Int(values, count, 0, n) || !Text(values, count, 1, text) || n < 1) return 1;
      float box[4] = {};
      int16_t number = n;
      if (display::AreaTableAccess(kAreaBoxOf, nullptr, &number, nullptr, box) != 0) return 1;
      // The box becomes a list of two points, its first corner and then its second.
      const store::ValueHandle corners =
          store::ValueListAppend(store::ValueListCombine(geometry::PointValueMake(box[0], box[1])),
                                 geometry::PointValueMake(box[2], box[3]));
      const std::string name = MacroNameWithAt(text);
      return MacroDigSet(name.c_str(), static_cast<int16_t>(name.size()), corners);
    }
    case 6: {
      // A point, height h, direction d (1 across, 2 upright, 3 across and
      // centred) and slots e to f joined as one text element.
      geometry::PointF at;
      if (count < 5 || !geometry::ValuePointGet(Plain(values[0]), at)) return 1;
      const store::ValueHandle hv = Plain(values[1]);
      if (hv.kind != store::kValueNumber) return 1;
      const float h = store::ValueNumberGet(hv);
      int16_t d = 0;
      // Written as a negated range so that a NaN height is refused too, since its comparisons are
      // false.
      if (!(h >= kTextHeightLeast && h <= kTextHeightMost) || !Int(values, count, 2, d) ||
          d < kTextAcross || d > kTextCentred || !Int(values, count, 3, a) ||
          !Int(values, count, 4, b))
        return 1;
      const int16_t joined = MacroTextTable(kSlotsJoin, a, b, text);
      if (joined < 0) return Checked(joined);
      // Joining empty slots a to b gives commas when there are several, so this refuses just the
      // single empty slot.
      if (text.empty()) return 1;
      if (MacroTextElementStore(at.x, at.y, h, d == kTextUpright,
                                d == kTextCentred ? kAlignCentre : kAlignStart, text) != 0)
        return 1;
      // Done once, after the first element has been stored. If the user later switches the display
      // off with item 22, further elements leave it off.
      if (!Slots().textMade) {
        Slots().textMade = true;
        DisplaySwitch() = 1;
        SwitchWrite();
      }
      return 0;
    }
    case 10: {
      if (!Int(values, count, 0, a)) return 1;
      // The slot is checked before the question, so the user is not asked for an answer that has
      // nowhere to go.
      if (!InRange(a)) return Checked(kSlotOutOfRange);
      if (!QuestionAsked("macom48", text)) return 1;
      return Checked(MacroTextTable(kSlotSetWhole, a, 0, text));
    }
    case 14: {
      if (!QuestionAsked("macom44", text)) return 1;
      char* end = nullptr;
      const double x = std::strtod(text.c_str(), &end);
      // An answer with no number at its start gets a message, unlike the same case in item 9,
      // which refuses silently.
      if (end == text.c_str() || !std::isfinite(x)) {
        Tell("macom50");
        return 1;
      }
      MacroScalarNamed(MacroMessage("macom43"), static_cast<float>(x));
      return 0;
    }
    case 37: {
      // The edge and seam-line pair at the pick and its neighbouring pair,
      // or the empty value when there is none.
      if (count < 2 || !Text(values, count, 1, text)) return 1;
      const store::ValueHandle picked = Plain(values[0]);
      store::ValueHandle pairs = store::ValueEmpty();
      // Without an element reference or a hook, pairs stays the empty value, which is still stored
      // under the name so that the macro can test it.
      if (picked.kind == store::kValueElementRef && SeamPairHook())
        pairs = SeamPairHook()(picked, geometry::ValuePickPoint(picked));
      const std::string name = MacroNameWithAt(text);
      return MacroPickSet(name.c_str(), static_cast<int16_t>(name.size()), pairs);
    }
    case 8: {
      // Slots a to b as a menu at row c, column d, slot e's followers
      // beside; the chosen slot's number goes into a named scalar.
      int16_t row = 0, column = 0, e = 0;
      if (!Int(values, count, 0, a) || !Int(values, count, 1, b) || !Int(values, count, 2, row) ||
          !Int(values, count, 3, column) || !Int(values, count, 4, e))
        return 1;
      const int16_t chosen = MacroTextMenu(a, b, row, column, e);
      if (chosen < 0) return Checked(chosen);
      // Leaving the menu without a choice fails the command and does not set the scalar.
      if (chosen == 0) return 1;
      // The choice counts from 1 after the title slot, so a + chosen is the slot itself: with a =
      // 10, the second choice gives 12.
      MacroScalarNamed(MacroMessage("macom47"), static_cast<float>(a + chosen));
      return 0;
    }
    default: return 1;
  }
}

}  // namespace macros
