// The menu-screen editor; see the header.
#include "macros/menu_screen_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/areas.h"
#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/view.h"
#include "display/redraw_modes.h"
#include "geometry/value_access.h"
#include "macros/menu_screen_compile.h"
#include "macros/menu_screen_items.h"
#include "macros/menu_screen_run.h"
#include "macros/menu_screen_standin.h"
#include "messages/message_text.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/value_lists.h"

namespace macros {

namespace {

using geometry::PointF;
using store::ValueHandle;

// Carries out the items of the menu-screen editor. MenuScreenEdit picks a handler by item number;
// the handler reads its arguments from the value list or asks for them through store::Input, then
// stores or updates elements, sets up the view, or hands over to the compile, run and item
// modules. Menu items travel as a MenuScreenItem that is encoded into the aux part of an element
// record. Handlers that read elements share the scratch buffers of store::ElementScratch, so a
// later read overwrites an earlier one. The result is kRepeat after a completed step and kEnd
// after a beep.
constexpr int16_t kEnd = 1;
constexpr int16_t kRepeat = 0;
constexpr int16_t kViewLayoutMenu = 4;
constexpr int16_t kGridOriginMode = 6;
constexpr int16_t kGridStepMode = 5;
constexpr int16_t kGridShowMode = 2;
constexpr int16_t kAreaStore = 2;
constexpr int16_t kPanelKindMax = 5;
constexpr int16_t kDirectionMax = 4;
constexpr int16_t kPanelPenBase = 10;
constexpr int16_t kFillPen = 2;
constexpr int16_t kFillStyle = 1;
constexpr int16_t kFillWidthBase = 8;
constexpr int16_t kScreenMax = 32000;
constexpr int16_t kLengthMax = 80;

// Serves as the common way out: bad input ends here, and so do commands such as Panels that simply
// run until the user stops giving input.
int16_t Fail() {
  store::Beep(1);
  return kEnd;
}

ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// Reads the first value as text and returns false when there is none. The length is held to 0 to
// 255 so that the copy stays inside the buffer.
bool TextOf(ValueHandle v, std::string& out) {
  char buffer[256] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(Item(v, 1), buffer, length) != 0)
    return false;
  out.assign(buffer, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
  return true;
}

// Leaves out untouched when the value is empty or not a number, so callers can preset a default.
bool NumberOf(ValueHandle v, float& out) {
  if (store::ValueIsEmpty(v) || store::ValueCount(v) < 1) return false;
  const ValueHandle n = Item(v, 1);
  if (n.kind != store::kValueNumber) return false;
  out = store::ValueNumberGet(n);
  return true;
}

bool PointOf(ValueHandle v, PointF& p) {
  return !store::ValueIsEmpty(v) && store::ValueCount(v) >= 1 &&
         geometry::ValuePointGet(Item(v, 1), p);
}

// Returns 0 for anything that is not an element of file 1, so callers can use 0 as "nothing usable
// picked".
int16_t ElementOf(ValueHandle v) {
  if (store::ValueIsEmpty(v) || store::ValueCount(v) < 1) return 0;
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(Item(v, 1), file, element) != 0 || file != 1) return 0;
  return element;
}

// Draws the element only once the store has accepted it, and returns its new number, or 0 when
// storing failed.
int16_t StoreElement(int16_t kind, const int16_t attrs[6], float* rec, int16_t* aux) {
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, rec, aux, &number) != 0) return 0;
  display::ElementDraw(kind, rec, aux);
  return number;
}

void CurrentAttrs(int16_t attrs[6]) {
  const store::DrawAttrs& d = store::DrawAttrsCurrent();
  attrs[store::kAttrSize] = d.size;
  attrs[store::kAttrColour] = d.colour;
  attrs[store::kAttrPenKind] = d.penKind;
  attrs[store::kAttrLineKind] = d.lineStyle;
  attrs[store::kAttrLineWidth] = d.width;
  attrs[store::kAttrGroup] = d.group;
}

// Items 1 and 2.
int16_t ViewSetUp() {
  display::ViewLayoutArrange(kViewLayoutMenu);
  const float unit = store::UnitScale();
  // The box is scaled by the drawing unit: with a unit scale of 1 it is 150 by 100. The same box
  // is then stored as a named area.
  float box[4] = {0, 0, 150.0f * unit, 100.0f * unit};
  float scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewRedraw(display::kRedrawAsIs, 1, nullptr, 1.0f);
  const char* name = messages::MessageTextGet(messages::kCategoryViews, "qzoom1");
  char area[13] = {};
  // The area name is the first line of the message, cut to 12 characters; the zero-filled array of
  // 13 keeps it terminated.
  for (int k = 0; k < 12 && name[k] != 0 && name[k] != '\n'; ++k) area[k] = name[k];
  display::AreaTableAccess(kAreaStore, area, nullptr, nullptr, box);
  return kRepeat;
}

int16_t GridSetUp() {
  const float origin[2] = {4.0f, -5.6224f};
  const float step[2] = {8.0f, 17.13f};
  display::ViewGridSet(kGridOriginMode, 1, origin);
  display::ViewGridSet(kGridStepMode, 1, step);
  display::ViewGridSet(kGridShowMode, 1, nullptr);
  // The redraw follows all three grid settings, so one pass takes them all in.
  display::ViewRedraw(display::kRedrawAsIs, 1, nullptr, 1.0f);
  return kRepeat;
}

// Items 4 to 7: text, point, number (and a second number for item 7).
int16_t OlderItem(int16_t item, const ValueHandle* v, int16_t count) {
  std::string text;
  PointF at;
  if (count < 2 || !TextOf(v[0], text) || text.empty() || !PointOf(v[1], at)) return Fail();
  float number = 0;
  // The number is optional: when it is missing or not numeric it stays 0, which ends up as screen
  // zero.
  if (count >= 3 && !store::ValueIsEmpty(v[2])) NumberOf(v[2], number);
  MenuScreenItem m;
  // Screen numbers are stored negated, so 25 becomes -25. The clamp keeps the conversion within
  // int16_t; numbers outside the range are still refused further down.
  m.value = static_cast<int16_t>(-std::clamp(number, 0.0f, static_cast<float>(kScreenMax)));
  switch (item) {
    case kEditMessage: m.group = kGroupMessage; break;
    case kEditBranch: m.group = kGroupBranch; break;
    case kEditBranchOverlap: m.group = kGroupBranchOverlap; break;
    // Here the first number is the group and the second the screen: 3 and 12 give group 3 and
    // value -12, provided 3 is within the floppy groups. The second number is required and must be
    // at least 1.
    default: {
      float second = 0;
      if (number < 0 || number > static_cast<float>(kGroupFloppyLast) || count < 4 ||
          !NumberOf(v[3], second) || second < 1 || second > kScreenMax)
        return Fail();
      m.group = static_cast<int16_t>(number);
      m.value = static_cast<int16_t>(-second);
    }
  }
  if (item != kEditFloppy && (number < 0 || number > kScreenMax)) return Fail();
  // Zero cannot carry the negative sign that marks a screen number, so screen 0 is kept as a
  // special value; MenuScreenItemDescribe turns it back into 0.
  if (m.value == 0) m.value = kScreenZeroValue;
  // Text beyond the item's capacity is cut without a message, and the length starts out equal to
  // the text length until LengthSet widens it.
  m.textLength = static_cast<int16_t>(std::min<size_t>(text.size(), kMenuItemTextBytes));
  std::memcpy(m.text, text.data(), static_cast<size_t>(m.textLength));
  m.length = m.textLength;
  int16_t aux[store::kElementAuxShorts] = {};
  MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
  float rec[store::kElementRecFloats] = {};
  // All five points of the record get the one given position.
  for (int k = 0; k < 5; ++k) {
    rec[2 * k] = at.x;
    rec[2 * k + 1] = at.y;
  }
  int16_t attrs[6];
  CurrentAttrs(attrs);
  attrs[store::kAttrGroup] = 0;
  return StoreElement(store::kKindMenuItem, attrs, rec, aux) != 0 ? kRepeat : Fail();
}

// Besides filling attrs and item, this leaves the whole element in the shared scratch buffers.
// LengthSet and Show go on using that content, so no other element may be read in between.
bool ReadItem(int16_t number, int16_t attrs[6], MenuScreenItem& item) {
  store::ElementScratchBuffers& b = store::ElementScratch();
  int16_t kind = 0;
  if (store::ElementGet(1, number, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
      kind != store::kKindMenuItem)
    return false;
  std::copy(b.attrs, b.attrs + 6, attrs);
  item = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(b.aux));
  return true;
}

// Item 8: the length of a picked item, at least its text and below 80.
int16_t LengthSet(const ValueHandle* v, int16_t count) {
  float n = 0;
  const int16_t number = count >= 2 ? ElementOf(v[1]) : 0;
  int16_t attrs[6];
  MenuScreenItem item;
  if (!NumberOf(v[0], n) || number == 0 || !ReadItem(number, attrs, item)) return Fail();
  // An item with 12 characters of text accepts lengths from 12 up to, but not including, 80.
  if (n < item.textLength || n >= kLengthMax) return Fail();
  store::ElementScratchBuffers& b = store::ElementScratch();
  item.length = static_cast<int16_t>(n);
  item.style = 1;
  // The added width is filled with blanks: going from 12 characters to 20 blanks positions 12 to
  // 19, while textLength stays 12.
  std::memset(item.text + item.textLength, ' ', static_cast<size_t>(item.length - item.textLength));
  MenuScreenItemEncode(item, reinterpret_cast<uint8_t*>(b.aux));
  int16_t updated = number;
  // b.rec still holds the geometry ReadItem fetched, so the update changes the aux part and writes
  // the position back as it was.
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &updated, 0, b.rec, b.aux) == 0
             ? kRepeat
             : Fail();
}

// Item 9: compiles the drawing as screen `number` of a classification.
int16_t Register(const ValueHandle* v, int16_t count) {
  std::string cls;
  float number = -1;
  // The classification must be exactly two bytes and the number 0 to 32000, since both go into the
  // file name built below.
  if (count < 2 || !TextOf(v[0], cls) || cls.size() != 2 || !NumberOf(v[1], number) || number < 0 ||
      number > kScreenMax)
    return Fail();
  char name[13] = {};
  MenuScreenFileName(cls.data(), static_cast<int16_t>(number), name);
  const char* label = messages::MessageTextGet(messages::kCategoryGeneral, "ucomreg1");
  std::string line = std::string(label) + std::string(name, 10);
  store::Input().PromptShow(line.c_str(), static_cast<int16_t>(line.size()), 6);
  return ScreenDefCompile(" ", name) < 0 ? Fail() : kRepeat;
}

// Returns 0 on success and 1 otherwise, the reverse of NumberOf, so that calls can be chained with
// the range checks.
int16_t NumberAsk(const char* key, float& out) {
  const char* prompt = messages::MessageTextGet(messages::kCategoryGeneral, key);
  return NumberOf(store::Input().Number(prompt, 1), out) ? 0 : 1;
}

const char* Line(const char* key, int line) {
  static std::string text;
  text = messages::MessageTextGet(messages::kCategoryGeneral, key);
  size_t at = 0;
  for (int k = 1; k < line && at != std::string::npos; ++k) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return "";
  text = text.substr(at, text.find('\n', at) - at);
  return text.c_str();
}

// Item 16: panels by two corners, kind, direction, width and colours.
int16_t Panels() {
  // Draws one panel per round. The loop has no normal exit: the first missing or invalid answer
  // leaves through Fail, and panels already stored stay in the drawing.
  for (;;) {
    PointF corners[2];
    const ValueHandle points = store::Input().Point(Line("ucompnl1", 1), 2);
    if (store::ValueCount(points) != 2 || !geometry::ValuePointGet(Item(points, 1), corners[0]) ||
        !geometry::ValuePointGet(Item(points, 2), corners[1]))
      return Fail();
    float kind = 0, direction = 0, width = 0, face = 0, shadow = 0;
    if (NumberAsk("ucompnl2", kind) != 0 || kind < 1 || kind > kPanelKindMax) return Fail();
    // Questions depend on the kind: direction is asked for kinds 2 and 3 only, width and shadow
    // colour for kinds above 1. Unasked values stay 0.
    if ((kind == 2 || kind == 3) &&
        (NumberAsk("ucompnl3", direction) != 0 || direction < 1 || direction > kDirectionMax))
      return Fail();
    if (kind > 1 && NumberAsk("ucompnl4", width) != 0) return Fail();
    if (NumberAsk("ucompnl5", face) != 0) return Fail();
    if (kind > 1 && NumberAsk("ucompnl6", shadow) != 0) return Fail();
    const PointF a = corners[0], b = corners[1];
    // The two corners become a closed rectangle of five points: (0,0) and (40,20) give (0,0),
    // (40,0), (40,20), (0,20) and (0,0) again. The 5 in aux is the point count.
    float rec[store::kElementRecFloats] = {a.x, a.y, b.x, a.y, b.x, b.y, a.x, b.y, a.x, a.y};
    int16_t aux[store::kElementAuxShorts] = {5};
    int16_t attrs[6];
    CurrentAttrs(attrs);
    // The panel's properties travel in the ordinary drawing attributes: kinds 1 to 5 become pen
    // kinds 11 to 15, and the direction takes the place of the line kind.
    attrs[store::kAttrPenKind] = static_cast<int16_t>(kPanelPenBase + kind);
    attrs[store::kAttrLineKind] = static_cast<int16_t>(direction);
    attrs[store::kAttrLineWidth] = static_cast<int16_t>(kind > 1 ? width : 0);
    // Both colours share the group attribute, face in the low byte and shadow in the high byte:
    // face 3 and shadow 5 give 3 + 5 * 256 = 1283.
    attrs[store::kAttrGroup] = static_cast<int16_t>((static_cast<int>(face) & 0xFF) |
                                                    ((static_cast<int>(shadow) & 0xFF) << 8));
    attrs[store::kAttrColour] = static_cast<int16_t>(face);
    if (StoreElement(store::kKindPolyline, attrs, rec, aux) == 0) return Fail();
  }
}

// Item 17: a fill mark inside an area bounded by a picked element.
int16_t FillMark() {
  PointF at;
  const ValueHandle point = store::Input().Point(Line("ucomfil1", 1), 1);
  if (!geometry::ValuePointGet(Item(point, 1), at)) return Fail();
  const int16_t boundary = ElementOf(store::Input().Pick(Line("ucomfil1", 2), 1));
  int16_t kind = 0, size = 0, master = 0;
  if (boundary == 0 || store::ElementKindOf(boundary, &kind, &size, &master) != 0) return Fail();
  store::ElementScratchBuffers& b = store::ElementScratch();
  if (store::ElementGet(1, boundary, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) return Fail();
  // Copied out of the shared scratch buffers before the next prompt, so later use of them cannot
  // change it.
  const int16_t boundaryColour = b.attrs[store::kAttrColour];
  float colour = 0;
  if (!NumberOf(store::Input().Number(Line("ucomfil1", 3), 1), colour)) return Fail();
  float rec[store::kElementRecFloats] = {at.x, at.y};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[6];
  CurrentAttrs(attrs);
  attrs[store::kAttrColour] = static_cast<int16_t>(colour);
  attrs[store::kAttrPenKind] = kFillPen;
  attrs[store::kAttrLineKind] = kFillStyle;
  // The line width carries the boundary's colour, shifted by 8: a boundary of colour 3 gives width
  // 11.
  attrs[store::kAttrLineWidth] = static_cast<int16_t>(boundaryColour + kFillWidthBase);
  StoreElement(store::kKindPoint, attrs, rec, aux);
  store::Beep(1);
  return kEnd;
}

// Item 11: the read-out of picked items until none or a non-item.
int16_t Show(const ValueHandle* v, int16_t count) {
  int16_t number = count >= 1 ? ElementOf(v[0]) : 0;
  while (number != 0) {
    int16_t attrs[6];
    MenuScreenItem item;
    store::ElementScratchBuffers& b = store::ElementScratch();
    if (!ReadItem(number, attrs, item)) break;
    char text[120] = {};
    // Relies on ReadItem having just left this item's aux record in the scratch buffers. The text
    // array matches the 120-byte limit MenuScreenItemDescribe formats to.
    MenuScreenItemDescribe(attrs, b.aux, text);
    store::Input().PromptShow(text, static_cast<int16_t>(std::strlen(text)), 6);
    number = ElementOf(store::Input().Pick(Line("ucomshw1", 1), 1));
  }
  store::Beep(1);
  return kEnd;
}

}  // namespace

// Writes a one-line description into text, which must hold 120 bytes. The group selects both the
// message and its arguments: messages show no screen, branches add it, and other groups add the
// group number as well.
void MenuScreenItemDescribe(const int16_t* attrs, const int16_t* record, char* text) {
  const MenuScreenItem item = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(record));
  const char* key = item.group == kGroupMessage         ? "ucomshw2"
                    : item.group == kGroupBranch        ? "ucomshw3"
                    : item.group == kGroupBranchOverlap ? "ucomshw4"
                                                        : "ucomshw5";
  // Undoes the stored form: -25 reads as 25 and the special zero value as 0.
  const int screen = item.value == kScreenZeroValue ? 0 : std::abs(static_cast<int>(item.value));
  const char* frame = item.style == 0 ? "no" : "yes";
  std::string format = messages::MessageTextGet(messages::kCategoryGeneral, key);
  const int lay = attrs[store::kAttrSize];
  const int length = item.length;
  if (item.group == kGroupMessage)
    messages::MessageFormat(text, 120, format.c_str(), "dsd", lay, frame, length);
  else if (item.group == kGroupBranch || item.group == kGroupBranchOverlap)
    messages::MessageFormat(text, 120, format.c_str(), "dsdd", lay, frame, length, screen);
  else
    messages::MessageFormat(text, 120, format.c_str(), "dsddd", lay, frame, length,
                            static_cast<int>(item.group), screen);
}

// Returns kRepeat or kEnd for the chosen item; a negative count or an unknown item ends with a
// beep.
int16_t MenuScreenEdit(int16_t item, const ValueHandle* values, int16_t count) {
  if (count < 0) return Fail();
  switch (item) {
    case kEditViewSetUp: return ViewSetUp();
    case kEditGrid: return GridSetUp();
    case kEditNothing: return kRepeat;
    case kEditMessage:
    case kEditBranch:
    case kEditBranchOverlap:
    case kEditFloppy: return OlderItem(item, values, count);
    case kEditLength: return LengthSet(values, count);
    case kEditRegister: return Register(values, count);
    case kEditShow: return Show(values, count);
    case kEditPanels: return Panels();
    case kEditFillMark: return FillMark();
    case kEditUserDialog:
    case kEditUserDialogReset:
      UserDialogEdit(item == kEditUserDialog ? 1 : 0);
      store::Beep(1);
      return kEnd;
    // Generate, modify, arrange and panel change run their whole dialogue inside the call, so Fail
    // here is their regular ending and their outcome is not looked at.
    case kEditGenerate: MenuScreenItemGenerate(); return Fail();
    case kEditModify: MenuScreenItemModify(); return Fail();
    case kEditArrange: MenuScreenItemArrange(0, ValueHandle{}); return Fail();
    case kEditRun: {
      std::string cls;
      if (count < 1 || !TextOf(values[0], cls) || cls.size() != 2) return Fail();
      return ScreenChainRun(cls.c_str()) == 0 ? kRepeat : Fail();
    }
    case kEditTryOnce:
    case kEditTryRepeat: {
      std::string name;
      // Names of 1 to 10 bytes are accepted, unlike the run item above, which takes a two-byte
      // classification.
      if (count < 1 || !TextOf(values[0], name) || name.empty() || name.size() > 10) return Fail();
      const int16_t failed =
          item == kEditTryOnce ? ScreenTryOnce(name.c_str()) : ScreenTryRepeat(name.c_str());
      return failed == 0 ? kRepeat : Fail();
    }
    case kEditPanelsChange: MenuScreenPanelsChange(); return Fail();
    default: return Fail();
  }
}

}  // namespace macros
