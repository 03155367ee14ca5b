// Two commands of the symbol group that need more than their values.
#include "macros/commands/macro_size_text.h"

#include <algorithm>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/views/layer_file_modes.h"
#include "display/views/layers.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace macros {

namespace {

// Both limits are themselves allowed heights.
constexpr float kHeightLeast = 0.001f, kHeightMost = 1000.0f;
constexpr int16_t kHorizontal = 1, kVertical = 2;
constexpr int16_t kAlignAsSet = 0;
constexpr int kNameShown = 6;
// The layer quotients that have a name: 2 is entry 0 of the layer names and 11 is entry 9.
constexpr int kLayerQuotientFirst = 2, kLayerQuotientLast = 11;
constexpr int kTextMax = 1000;

// The dialog's answers and its nine sizes a page.
constexpr int kSizesShown = 9;
constexpr int kSlot = 80;
constexpr size_t kChosenMost = 100;
enum : int16_t {
  kPageBack = 1,
  kPageOn = 2,
  kStepBack = 3,
  kStepOn = 4,
  kConfirm = 5,
  kRedrawAndAgain = -99,
};
constexpr int16_t kRedrawWhole = 1;

// A name of a fixed-width field up to its first blank or zero.
std::string Word(const char* text, int width) {
  // strnlen keeps the read inside the field when the name fills its whole width and has no closing
  // zero.
  std::string s(text, strnlen(text, static_cast<size_t>(width)));
  return s.substr(0, s.find(' '));
}

// Size codes count from 1, the names from 0. A code outside the table gives an empty name, so "&"
// then adds nothing to a text.
std::string SizeName(int16_t size) {
  if (size < 1 || size > files::kSizeCount) return {};
  return Word(files::SizeCodeTableCurrent().names[size - 1], kNameShown);
}

// A scalar's name for "#": the next token of the played line, or typed on
// the prompt line ("macom31") and written into the line while recording.
bool ScalarNameArg(std::string& name) {
  name.clear();
  if (store::MacroPlayingNow()) {
    char token[kTokenMax];
    int16_t length = 0;
    // Asks again for as long as the call answers 1; the length is looked at only after the last
    // call.
    while (MacroLineCurrentGet(token, &length) == 1) {}
    if (length <= 0) return false;
    name.assign(token, static_cast<size_t>(length));
    return true;
  }
  if (MacroPromptText(MacroMessage("macom31").c_str(), name) != kPromptTyped) return false;
  if (name.empty()) return false;
  if (store::MacroRecordingNow()) {
    const std::string t = name + " ";
    MacroLineEdit(kEditInsert, t.c_str(), static_cast<int16_t>(t.size()));
  }
  return true;
}

}  // namespace

// Goes through the text once from left to right: "#" becomes a scalar's value, "&" the name of the
// current size and "$" the name of its layer. scalarName is called once for each "#", in their
// order, and what is inserted is not searched for further signs.
std::string MacroTextExpand(const std::string& text,
                            const std::function<bool(std::string& name)>& scalarName) {
  std::string out;
  const int16_t size = store::DrawAttrsCurrent().size;
  for (char c : text) {
    if (c == '#') {
      std::string name;
      // Without a name, or with one that is no scalar, the "#" simply disappears from the text.
      if (!scalarName(name)) continue;
      const std::string named = MacroNameWithAt(name);
      int16_t index = 0;
      if (MacroSymbolFind(named.c_str(), static_cast<int16_t>(named.size()), kListScal, &index) ==
          kListScal)
        out += MacroScalarText(Macro().lists[kListScal - 1][index].scalar);
    } else if (c == '&') {
      out += SizeName(size);
    } else if (c == '$') {
      // Size 57 gives quotient 5 and so entry 3 of the layer names; size 12 gives 1, which has no
      // name, and the "$" is dropped.
      const int quotient = size / 10;
      if (quotient < kLayerQuotientFirst || quotient > kLayerQuotientLast) continue;
      // Has to come before the names are read, since they are taken from the layer table it loads.
      display::LayerFileIo(display::kLayerLoad);
      out += Word(display::Layers().names[quotient - kLayerQuotientFirst], kNameShown);
    } else {
      out += c;
    }
    // Cut after each addition, so the result stays within 1000 bytes and its length fits the
    // int16_t the string value takes.
    if (out.size() > kTextMax) out.resize(kTextMax);
  }
  return out;
}

// Expects, after lists are opened out, the position, the height, the direction (1 horizontal, 2
// vertical) and the text. The last result is emptied first, so a refusal does not leave an older
// element there.
int16_t MacroTextWrite(const store::ValueHandle* values, int16_t count) {
  MacroLastResultSet({});
  std::vector<store::ValueHandle> v;
  for (int i = 0; values && i < count; ++i) {
    if (values[i].kind == store::kValueList) {
      for (const store::ValueHandle& h : store::ValueListHandles(values[i])) v.push_back(h);
    } else {
      v.push_back(values[i]);
    }
  }
  if (v.size() < 4 || v[1].kind != store::kValueNumber || v[2].kind != store::kValueNumber)
    return 1;
  geometry::PointF at{};
  if (!geometry::ValuePointGet(v[0], at)) return 1;
  const float h = store::ValueNumberGet(v[1]);
  const float d = store::ValueNumberGet(v[2]);
  // Written as a negated range so that a height that is not a number is refused too. The direction
  // is compared unrounded: 1.5 is neither value.
  if (!(h >= kHeightLeast && h <= kHeightMost) ||
      (d != static_cast<float>(kHorizontal) && d != static_cast<float>(kVertical)))
    return 1;
  char typed[kTextMax + 1] = {};
  int16_t length = kTextMax;
  if (v[3].kind != store::kValueString || store::ValueStringGet(v[3], typed, length) != 0) return 1;
  const std::string text =
      MacroTextExpand(std::string(typed, static_cast<size_t>(std::max<int16_t>(length, 0))),
                      [](std::string& name) { return ScalarNameArg(name); });
  if (text.empty()) return 1;
  return MacroTextElementStore(at.x, at.y, h, d == static_cast<float>(kVertical), kAlignAsSet,
                               text);
}

// The text value is made under changed text settings, which therefore have to be set before
// TextValueMake and put back right after it, ahead of the store and its early return.
int16_t MacroTextElementStore(float x, float y, float h, bool vertical, int16_t hAlign,
                              const std::string& text) {
  MacroLastResultSet({});
  if (text.empty()) return 1;
  // The text takes h for its width, height and pitch, then the settings
  // are as they were.
  float reals[7] = {}, saved[7] = {};
  int16_t shorts[4] = {}, savedShorts[4] = {};
  store::TextSettingsAccess(store::kTextRealsGet, saved);
  store::TextSettingsAccess(store::kTextShortsGet, savedShorts);
  std::copy(std::begin(saved), std::end(saved), reals);
  std::copy(std::begin(savedShorts), std::end(savedShorts), shorts);
  reals[0] = reals[1] = reals[2] = h;
  shorts[0] = vertical ? 1 : 0;
  if (hAlign != kAlignAsSet) shorts[2] = hAlign;
  store::TextSettingsAccess(store::kTextRealsSet, reals);
  store::TextSettingsAccess(store::kTextShortsSet, shorts);
  const store::ValueHandle made = geometry::TextValueMake(
      store::ValueStringMake(text.c_str(), static_cast<int16_t>(text.size())),
      geometry::PointValueMake(x, y), store::ValueEmpty());
  store::TextSettingsAccess(store::kTextShortsSet, savedShorts);
  store::TextSettingsAccess(store::kTextRealsSet, saved);
  store::ValueHandle stored = store::Input().ElementsStore(made);
  if (store::ValueIsEmpty(stored)) return 1;
  const store::MacroStateRecord& s = store::MacroState();
  // Only an element that was really stored is recorded and becomes the last result.
  if (s.mode == store::kMacroOn && s.runState >= 0) MacroRecordPick(&stored, kRecordMadeElement);
  MacroLastResultSet(stored);
  return 0;
}

// One record for the whole run of the program, handed out by reference: the chosen sizes and the
// first size shown last from one call to the next.
MacroSizeChoiceRecord& MacroSizeChoice() {
  static MacroSizeChoiceRecord choice;
  return choice;
}

// Works on a flag for each size and writes the list back only at the end: confirming fills it from
// the flags, cancelling leaves it empty and returns 1.
int16_t MacroSizeChoose(MacroSizeChoiceRecord& choice) {
  std::vector<int16_t>& chosen = choice.sizes;
  const files::SizeCodeTable& table = files::SizeCodeTableCurrent();
  const int16_t low = std::max<int16_t>(table.first, 1);
  // Raising the last size to at least low keeps the range from being turned round, which
  // std::clamp requires: a first size of 1 and a last of 0 give 1 to 1.
  const int16_t high = std::min<int16_t>(std::max(table.last, low), files::kSizeCount);
  int16_t& first = choice.first;
  first = std::clamp(first, low, high);
  // One place more than there are sizes, so that a size code is its own index.
  std::vector<bool> on(files::kSizeCount + 1, false);
  for (int16_t s : chosen)
    if (s >= 1 && s <= files::kSizeCount) on[static_cast<size_t>(s)] = true;
  store::MacroStateRecord& state = store::MacroState();
  const int16_t runState = state.runState;
  // Put back after the loop, which is left only by break; a return inside it would leave the macro
  // waiting.
  state.runState = store::kMacroWaiting;
  int16_t result = 1;
  for (;;) {
    char texts[kSizesShown * kSlot];
    std::memset(texts, ' ', sizeof texts);
    // Choice panels 2 to 10 hold one toggle each: a shown size chosen or not.
    int16_t choices[1 + kSizesShown] = {};
    for (int i = 0; i < kSizesShown; ++i) {
      const int size = first + i;
      if (size > high) continue;
      std::string label = std::to_string(size) + " " + SizeName(static_cast<int16_t>(size));
      std::memcpy(texts + i * kSlot, label.data(), std::min(label.size(), size_t{kSlot}));
      choices[1 + i] = on[static_cast<size_t>(size)] ? 1 : 0;
    }
    const int16_t answer = display::PanelDialogRun("mac$usiz", 0, 1, texts, 2, nullptr, 0, choices,
                                                   {kSizesShown, 0, 1 + kSizesShown});
    if (answer == kRedrawAndAgain) {
      display::ViewRedraw(kRedrawWhole, 0, nullptr, 0.0f);
      continue;
    }
    // The toggles belong to the sizes counted from the present first, so they are stored before
    // the answer moves it.
    if (answer >= kPageBack && answer <= kConfirm) {
      for (int i = 0; i < kSizesShown && first + i <= high; ++i)
        on[static_cast<size_t>(first + i)] = choices[1 + i] != 0;
    }
    if (answer == kPageBack) {
      // Held within the range: from first 5 with low 1, a page back gives -4 and so shows from 1.
      first = static_cast<int16_t>(std::max<int>(low, first - kSizesShown));
    } else if (answer == kPageOn) {
      first = static_cast<int16_t>(std::min<int>(high, first + kSizesShown));
    } else if (answer == kStepBack) {
      first = static_cast<int16_t>(std::max<int>(low, first - 1));
    } else if (answer == kStepOn) {
      first = static_cast<int16_t>(std::min<int>(high, first + 1));
    } else if (answer == kConfirm) {
      chosen.clear();
      // Reading the flags upwards gives the sizes in rising order without duplicates, and at most
      // 100 of them.
      for (int s = 1; s <= files::kSizeCount && chosen.size() < kChosenMost; ++s)
        if (on[static_cast<size_t>(s)]) chosen.push_back(static_cast<int16_t>(s));
      result = 0;
      break;
    } else {
      chosen.clear();
      break;
    }
  }
  state.runState = runState;
  return result;
}

}  // namespace macros
