// The element-name mode of the macro facility (the macro page's "Element names as symbols").
#include "macros/record/macro_element_names.h"

#include <cstring>
#include <utility>

#include "display/element_names.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

// Lets element names and check-sheet tags stand for macro symbols while the element-name mode is
// on. MacroSymbolFind comes here when its lists have no match, or when a pick symbol is empty; a
// name that is recognised gets an entry in the current level. MacroPickNamedLikeElement goes the
// other way, from an element to the symbol of its name. The tag lookup depends on a hook that must
// be set beforehand.
constexpr int16_t kNamesOff = -1;
constexpr int16_t kNamesOn = 0;
constexpr int16_t kNameRead = 1;
constexpr int16_t kNameInSize = 4;
constexpr int kElementNameBytes = 6;
constexpr int kTagBytes = 8;

// The hook is made on first use and stays empty until MacroSheetItemSet fills it. While it is
// empty, MacroScalarByItemTag finds nothing.
MacroSheetItemHook& SheetItem() {
  static MacroSheetItemHook hook;
  return hook;
}

bool ModeOn() {
  const store::MacroStateRecord& s = store::MacroState();
  return s.mode == store::kMacroOn && s.elementNameMode == 1;
}

void NamesShow(int16_t mode) {
  int16_t none = 0, count = 0;
  display::ElementNameQuery(mode, nullptr, &none, 0, &count);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

}  // namespace

void MacroSheetItemSet(MacroSheetItemHook hook) { SheetItem() = std::move(hook); }

void MacroElementNamesOn() {
  store::MacroState().elementNameMode = 1;
  NamesShow(kNamesOn);
}

// The shown state is read before the query that turns the names off, so a redraw is made only if
// they were on screen. The elementNameMode flag stays as it is.
void MacroElementNamesHide() {
  const bool shown = display::ElementNamesShown();
  int16_t none = 0, count = 0;
  display::ElementNameQuery(kNamesOff, nullptr, &none, 0, &count);
  if (shown) display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

bool MacroPickByElementName(const std::string& symbol, int16_t* index) {
  if (!ModeOn() || symbol.size() < 2 || symbol[0] != '@') return false;
  const std::string name = symbol.substr(1);
  if (name.size() > kElementNameBytes) return false;
  char names[kTagBytes];
  // The name is padded with blanks to 8 bytes for the query: "@AB12" is asked as "AB12" and four
  // blanks.
  std::memset(names, ' ', sizeof names);
  std::memcpy(names, name.data(), name.size());
  int16_t element = 0, count = 1;
  display::ElementNameQuery(kNameInSize, names, &element, store::DrawAttrsCurrent().size, &count);
  if (element <= 0) return false;
  MacroData& m = Macro();
  // An entry of this name is used again if there is one, as for an empty pick symbol that
  // MacroSymbolFind wants filled. A second entry would leave the first one empty.
  int16_t i = MacroListBase(kListPick);
  while (i < m.counts[kListPick - 1] && MacroSymbolName(m.lists[kListPick - 1][i]) != symbol) ++i;
  if (i >= m.counts[kListPick - 1]) {
    i = MacroListAppend(kListPick);
    if (i < 0) return false;
    MacroSymbolNameSet(m.lists[kListPick - 1][i], symbol.data(), static_cast<int>(symbol.size()));
  }
  store::ValueHandle stored{};
  // The value heap is emptied after every command, so the reference is kept in the node table.
  MacroNodeTable(kNodeFromHeap, &stored, geometry::ElementRefValueMake(1, 0, element, 0, 0), 0);
  m.lists[kListPick - 1][i].value = stored;
  MacroSymbolLabelDraw(kLabelPick, stored, i, -1);
  *index = i;
  return true;
}

// Only the value's first item counts, and it must be an element of work file 1. The match is by
// name alone: the entry's stored value is not compared, and no entry is added.
int16_t MacroPickNamedLikeElement(store::ValueHandle value) {
  if (!ModeOn()) return -1;
  const store::ValueHandle first = store::ValueListItems(value, 1, 1);
  int16_t workFile = 0, element = 0;
  if (first.kind != store::kValueElementRef ||
      store::ValueElementRef(first, workFile, element) != 0 || workFile != 1 || element < 1)
    return -1;
  char name[kTagBytes] = {};
  int16_t count = 0;
  if (display::ElementNameQuery(kNameRead, name, &element, 0, &count) != 0) return -1;
  int length = 0;
  while (length < kElementNameBytes && name[length] != ' ' && name[length] != '\0') ++length;
  if (length == 0) return -1;
  const std::string symbol = "@" + std::string(name, static_cast<size_t>(length));
  const MacroData& m = Macro();
  for (int16_t i = MacroListBase(kListPick); i < m.counts[kListPick - 1]; ++i)
    if (MacroSymbolName(m.lists[kListPick - 1][i]) == symbol) return i;
  return -1;
}

// The hook is asked with the full tag before the list is touched, so an unknown tag adds nothing.
// Once the entry exists, MacroSymbolFind finds it by its exact name and does not come here again,
// so the number is not refreshed.
bool MacroScalarByItemTag(const std::string& name, int16_t* index) {
  if (!ModeOn() || !SheetItem() || name.size() < 2 || name[0] != '@') return false;
  const std::string tag = name.substr(1);
  if (tag.size() > kTagBytes) return false;
  float v = 0.0f;
  if (!SheetItem()(tag, &v)) return false;
  // Added here, not through the scalar setter, whose lookup comes back here.
  const std::string symbol = name.substr(0, kMacroSymbolBytes);
  MacroData& m = Macro();
  int16_t i = MacroListBase(kListScal);
  while (i < m.counts[kListScal - 1] && MacroSymbolName(m.lists[kListScal - 1][i]) != symbol) ++i;
  if (i >= m.counts[kListScal - 1]) {
    i = MacroListAppend(kListScal);
    if (i < 0) return false;
    MacroSymbolNameSet(m.lists[kListScal - 1][i], symbol.data(), static_cast<int>(symbol.size()));
  }
  m.lists[kListScal - 1][i].scalar = v;
  *index = i;
  return true;
}

}  // namespace macros
