// What the menu-screen editor's items share; see the header.
#include "macros/screens/menu_screen_support.h"

#include <algorithm>
#include <cstring>

#include "display/draw/element_draw.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {

using store::ValueHandle;

// Callers can return this result directly, so the beep and the end of the command come from one
// statement.
int16_t ScreenFail() {
  store::Beep(1);
  return kScreenEnd;
}

ValueHandle ScreenValueItem(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// Reads item 1 of the value, so a list answers with its first entry. An empty value or one whose
// text cannot be read gives false and leaves out as it was.
bool ScreenTextOf(ValueHandle v, std::string& out) {
  char buffer[256] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(ScreenValueItem(v, 1), buffer, length) != 0)
    return false;
  // The length is bounded before it becomes an unsigned size: -1 would turn into a huge count, and
  // a value above 256 would copy from beyond the buffer.
  out.assign(buffer, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
  return true;
}

bool ScreenNumberOf(ValueHandle v, float& out) {
  if (store::ValueIsEmpty(v) || store::ValueCount(v) < 1) return false;
  const ValueHandle n = ScreenValueItem(v, 1);
  // The kind is tested first, so that a point or a text in the answer gives false instead of being
  // read as a number.
  if (n.kind != store::kValueNumber) return false;
  out = store::ValueNumberGet(n);
  return true;
}

bool ScreenPointOf(ValueHandle v, geometry::PointF& p) {
  return !store::ValueIsEmpty(v) && store::ValueCount(v) >= 1 &&
         geometry::ValuePointGet(ScreenValueItem(v, 1), p);
}

int16_t ScreenElementOf(ValueHandle v) {
  if (store::ValueIsEmpty(v) || store::ValueCount(v) < 1) return 0;
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(ScreenValueItem(v, 1), file, element) != 0 || file != 1) return 0;
  return element;
}

// References to other work files, element number 0 and repeats are dropped, and the first
// occurrence fixes the position: references to 7, 3, 7 give 7, 3. An empty list gives an empty
// vector.
std::vector<int16_t> ScreenElementsOf(ValueHandle list) {
  std::vector<int16_t> out;
  const int n = store::ValueIsEmpty(list) ? 0 : store::ValueCount(list);
  for (int k = 1; k <= n; ++k) {
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(ScreenValueItem(list, k), file, element) == 0 && file == 1 &&
        element != 0 && std::find(out.begin(), out.end(), element) == out.end())
      out.push_back(element);
  }
  return out;
}

void ScreenAttrsCurrent(int16_t attrs[6]) {
  const store::DrawAttrs& d = store::DrawAttrsCurrent();
  attrs[store::kAttrSize] = d.size;
  attrs[store::kAttrColour] = d.colour;
  attrs[store::kAttrPenKind] = d.penKind;
  attrs[store::kAttrLineKind] = d.lineStyle;
  attrs[store::kAttrLineWidth] = d.width;
  attrs[store::kAttrGroup] = d.group;
}

int16_t ScreenElementStore(int16_t kind, const int16_t attrs[6], float* rec, int16_t* aux) {
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, rec, aux, &number) != 0) return 0;
  // Drawn after the store has accepted it, so a refused element leaves no trace on the screen.
  display::ElementDraw(kind, rec, aux);
  return number;
}

bool ScreenItemRead(int16_t number, int16_t attrs[6], MenuScreenItem& item,
                    store::ElementScratchBuffers& b) {
  int16_t kind = 0;
  // The kind must match before aux is decoded, because another kind's aux does not hold a
  // menu-screen item. On false, attrs and item are untouched, but b may already be overwritten.
  if (store::ElementGet(1, number, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
      kind != store::kKindMenuItem)
    return false;
  std::copy(b.attrs, b.attrs + 6, attrs);
  item = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(b.aux));
  return true;
}

std::vector<std::string> ScreenMessageLines(const char* key) {
  constexpr int kSlot = 80, kSlots = 16;
  char lines[kSlots][kSlot] = {};
  const int count = messages::MessageLinesGet(messages::kCategoryGeneral, key, lines, kSlot);
  std::vector<std::string> out;
  for (int k = 0; k < count && k < kSlots; ++k) {
    // A line that fills its 80 bytes may have no terminator, so the scan stops at the slot's end.
    // Blank lines stay in the result as empty strings, which keeps the line numbers of
    // ScreenMessageLine right.
    std::string text(lines[k], strnlen(lines[k], kSlot));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}

std::string ScreenMessageLine(const char* key, int line) {
  const std::vector<std::string> lines = ScreenMessageLines(key);
  return line >= 1 && line <= static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line - 1)]
                                                             : std::string();
}

bool ScreenNumberAsk(const char* key, float& out) {
  const std::string prompt = ScreenMessageLine(key, 1);
  return ScreenNumberOf(store::Input().Number(prompt.c_str(), 1), out);
}

void ScreenFormBox(const std::string& text) {
  store::Input().MessageBoxShow(text.c_str(), "GAMEN", platform::ui::MB_OK);
}

}  // namespace macros
