// The menu-screen editor; see the header.
#include "macros/screens/menu_screen_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "display/draw/redraw_modes.h"
#include "geometry/values/value_access.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/screens/menu_screen_run.h"
#include "macros/screens/menu_screen_support.h"
#include "macros/screens/menu_screen_forms.h"
#include "macros/dialogs/user_dialog_edit.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr int16_t kEnd = kScreenEnd;
constexpr int16_t kRepeat = kScreenRepeat;
constexpr int16_t kViewLayoutMenu = 4;
constexpr int16_t kGridOriginMode = 6;
constexpr int16_t kGridStepMode = 5;
constexpr int16_t kGridShowMode = 2;
constexpr int16_t kAreaStore = 2;
// Panel kinds run from 1 to this value. Added to kPanelPenBase they give pen kinds 11 to 15, the
// same numbers as the drawing codes kDrawPanelFirst to kDrawPanelLast.
constexpr int16_t kPanelKindMax = 5;
constexpr int16_t kDirectionMax = 4;
constexpr int16_t kPanelPenBase = 10;
constexpr int16_t kFillPen = 2;
constexpr int16_t kFillStyle = 1;
constexpr int16_t kFillWidthBase = 8;
// Screen numbers are stored negated in an int16_t, and 32000 fits with either sign.
constexpr int16_t kScreenMax = 32000;
// This bound is exclusive: LengthSet accepts 79 and refuses 80.
constexpr int16_t kLengthMax = 80;

// Items 1 and 2.
int16_t ViewSetUp() {
  display::ViewLayoutArrange(kViewLayoutMenu);
  const float unit = store::UnitScale();
  // The box starts at the origin and grows with the unit scale: at scale 1 it is 150 by 100, at
  // scale 2 it is 300 by 200. The same array sets the box of view 1 and is then stored in the area
  // table.
  float box[4] = {0, 0, 150.0f * unit, 100.0f * unit};
  float scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewRedraw(display::kRedrawAsIs, 1, nullptr, 1.0f);
  const char* name = messages::MessageTextGet(messages::kCategoryViews, "qzoom1");
  char area[13] = {};
  // The message text is cut at its line end or after 12 characters. The thirteenth byte of the
  // zero-filled array is never written, so the name stays terminated.
  for (int k = 0; k < 12 && name[k] != 0 && name[k] != '\n'; ++k) area[k] = name[k];
  display::AreaTableAccess(kAreaStore, area, nullptr, nullptr, box);
  return kRepeat;
}

int16_t GridSetUp() {
  const float origin[2] = {4.0f, -5.6224f};
  const float step[2] = {8.0f, 17.13f};
  // Origin, step and visibility are all set for view 1 before the redraw, so a single redraw shows
  // the finished grid.
  display::ViewGridSet(kGridOriginMode, 1, origin);
  display::ViewGridSet(kGridStepMode, 1, step);
  display::ViewGridSet(kGridShowMode, 1, nullptr);
  display::ViewRedraw(display::kRedrawAsIs, 1, nullptr, 1.0f);
  return kRepeat;
}

// Items 4 to 7: text, point, number (and a second number for item 7).
int16_t OlderItem(int16_t item, const ValueHandle* v, int16_t count) {
  std::string text;
  PointF at;
  // The count is tested first because v[0] and v[1] are read in the same condition. An empty text
  // is refused, so no item is stored without one.
  if (count < 2 || !ScreenTextOf(v[0], text) || text.empty() || !ScreenPointOf(v[1], at))
    return ScreenFail();
  float number = 0;
  // The third value is optional: when it is absent or empty, number stays 0 and the item leads to
  // screen 0.
  if (count >= 3 && !store::ValueIsEmpty(v[2])) ScreenNumberOf(v[2], number);
  MenuScreenItem m;
  // The screen number is kept negated, so 12 becomes -12. Clamping comes before the cast because a
  // float outside the int16_t range has no defined conversion; a number that had to be clamped is
  // refused further down.
  m.value = static_cast<int16_t>(-std::clamp(number, 0.0f, static_cast<float>(kScreenMax)));
  switch (item) {
    case kEditMessage: m.group = kGroupMessage; break;
    case kEditBranch: m.group = kGroupBranch; break;
    case kEditBranchOverlap: m.group = kGroupBranchOverlap; break;
    // For item 7 the third value is the group, from 0 to kGroupFloppyLast, and the fourth is the
    // screen. With group 3 and screen 25, m.group is 3 and m.value is -25, replacing the value
    // derived from the first number. The screen must be at least 1 here, unlike in the other
    // items.
    default: {
      float second = 0;
      if (number < 0 || number > static_cast<float>(kGroupFloppyLast) || count < 4 ||
          !ScreenNumberOf(v[3], second) || second < 1 || second > kScreenMax)
        return ScreenFail();
      m.group = static_cast<int16_t>(number);
      m.value = static_cast<int16_t>(-second);
    }
  }
  if (item != kEditFloppy && (number < 0 || number > kScreenMax)) return ScreenFail();
  // Screen 0 has no negative form, so it gets a marker value of its own, which
  // MenuScreenItemDescribe turns back into 0.
  if (m.value == 0) m.value = kScreenZeroValue;
  // A longer text is cut to what the item record holds. The length starts equal to the text
  // length, and LengthSet can widen it later.
  m.textLength = static_cast<int16_t>(std::min<size_t>(text.size(), kMenuItemTextBytes));
  std::memcpy(m.text, text.data(), static_cast<size_t>(m.textLength));
  m.length = m.textLength;
  int16_t aux[store::kElementAuxShorts] = {};
  MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
  float rec[store::kElementRecFloats] = {};
  // The record takes five points, and all of them are put on the one given point.
  for (int k = 0; k < 5; ++k) {
    rec[2 * k] = at.x;
    rec[2 * k + 1] = at.y;
  }
  int16_t attrs[6];
  ScreenAttrsCurrent(attrs);
  // The item's own group travels inside the encoded aux record, so the group attribute taken from
  // the current settings is cleared.
  attrs[store::kAttrGroup] = 0;
  return ScreenElementStore(store::kKindMenuItem, attrs, rec, aux) != 0 ? kRepeat : ScreenFail();
}

// Item 8: the length of a picked item, at least its text and below 80.
int16_t LengthSet(const ValueHandle* v, int16_t count) {
  float n = 0;
  const int16_t number = count >= 2 ? ScreenElementOf(v[1]) : 0;
  int16_t attrs[6];
  MenuScreenItem item;
  store::ElementScratchBuffers b;
  if (!ScreenNumberOf(v[0], n) || number == 0 || !ScreenItemRead(number, attrs, item, b))
    return ScreenFail();
  // The length may not drop below the text already stored. A text of 10 characters accepts lengths
  // from 10 up to, but not including, 80.
  if (n < item.textLength || n >= kLengthMax) return ScreenFail();
  item.length = static_cast<int16_t>(n);
  // A nonzero style is what MenuScreenItemDescribe reports as "yes", so giving an item a length
  // also switches this on.
  item.style = 1;
  // The bytes between the text and the new length are filled with blanks, so the widened part
  // holds no leftover bytes. For a text of 10 and a length of 15, bytes 10 to 14 become blanks.
  std::memset(item.text + item.textLength, ' ', static_cast<size_t>(item.length - item.textLength));
  MenuScreenItemEncode(item, reinterpret_cast<uint8_t*>(b.aux));
  int16_t updated = number;
  // The coordinates go back as they were read and only the aux record is encoded anew. A result of
  // 0 means success.
  return store::ElementUpdate(store::kUpdateGeometry, 1, 1, &updated, 0, b.rec, b.aux) == 0
             ? kRepeat
             : ScreenFail();
}

// Item 9: compiles the drawing as screen `number` of a classification.
int16_t Register(const ValueHandle* v, int16_t count) {
  std::string cls;
  float number = -1;
  // The classification must be exactly two characters, and it is checked before its characters are
  // handed on to build the file name.
  if (count < 2 || !ScreenTextOf(v[0], cls) || cls.size() != 2 || !ScreenNumberOf(v[1], number) ||
      number < 0 || number > kScreenMax)
    return ScreenFail();
  char name[13] = {};
  MenuScreenFileName(cls.data(), static_cast<int16_t>(number), name);
  const char* label = messages::MessageTextGet(messages::kCategoryGeneral, "ucomreg1");
  std::string line = std::string(label) + std::string(name, 10);
  store::Input().PromptShow(line.c_str(), static_cast<int16_t>(line.size()), 6);
  // Only a negative result, a definition too large to load, counts as failure. The number of
  // ending buttons is not used here. The blank folder selects the work folder.
  return ScreenDefCompile(" ", name) < 0 ? ScreenFail() : kRepeat;
}

// Item 16: panels by two corners, kind, direction, width and colours.
int16_t Panels() {
  // The loop ends only through ScreenFail, on the first missing or refused answer. Each panel is
  // stored as soon as its questions are answered, so those entered earlier remain.
  for (;;) {
    PointF corners[2];
    const ValueHandle points = store::Input().Point(ScreenMessageLine("ucompnl1", 1).c_str(), 2);
    if (store::ValueCount(points) != 2 ||
        !geometry::ValuePointGet(ScreenValueItem(points, 1), corners[0]) ||
        !geometry::ValuePointGet(ScreenValueItem(points, 2), corners[1]))
      return ScreenFail();
    float kind = 0, direction = 0, width = 0, face = 0, shadow = 0;
    if (!ScreenNumberAsk("ucompnl2", kind) || kind < 1 || kind > kPanelKindMax) return ScreenFail();
    // Only kinds 2 and 3 have a direction, and kind 1 has neither width nor shadow colour.
    // Questions that are skipped leave their value at 0.
    if ((kind == 2 || kind == 3) &&
        (!ScreenNumberAsk("ucompnl3", direction) || direction < 1 || direction > kDirectionMax))
      return ScreenFail();
    if (kind > 1 && !ScreenNumberAsk("ucompnl4", width)) return ScreenFail();
    if (!ScreenNumberAsk("ucompnl5", face)) return ScreenFail();
    if (kind > 1 && !ScreenNumberAsk("ucompnl6", shadow)) return ScreenFail();
    const PointF a = corners[0], b = corners[1];
    // The two corners are opposite ends of a diagonal and become a closed rectangle that repeats
    // its first point. Corners (0,0) and (10,5) give (0,0), (10,0), (10,5), (0,5), (0,0), hence
    // the point count of 5 in aux.
    float rec[store::kElementRecFloats] = {a.x, a.y, b.x, a.y, b.x, b.y, a.x, b.y, a.x, a.y};
    int16_t aux[store::kElementAuxShorts] = {5};
    int16_t attrs[6];
    ScreenAttrsCurrent(attrs);
    // A panel is an ordinary polyline whose attributes carry its meaning; PanelOf reads them back,
    // so both must keep the same layout.
    attrs[store::kAttrPenKind] = static_cast<int16_t>(kPanelPenBase + kind);
    attrs[store::kAttrLineKind] = static_cast<int16_t>(direction);
    attrs[store::kAttrLineWidth] = static_cast<int16_t>(kind > 1 ? width : 0);
    // The face colour takes the low byte and the shadow colour the high byte: face 7 with shadow 3
    // gives 3 * 256 + 7 = 775.
    attrs[store::kAttrGroup] = static_cast<int16_t>((static_cast<int>(face) & 0xFF) |
                                                    ((static_cast<int>(shadow) & 0xFF) << 8));
    attrs[store::kAttrColour] = static_cast<int16_t>(face);
    if (ScreenElementStore(store::kKindPolyline, attrs, rec, aux) == 0) return ScreenFail();
  }
}

// Item 18: the panel's attributes as the change menu shows them.
struct PanelAttrs {
  // Direction 0 means none was given. Face and shadow are single bytes, so they run from 0 to 255.
  int16_t kind = 0, direction = 0, width = 0, face = 0, shadow = 0;
};

PanelAttrs PanelOf(const int16_t attrs[6]) {
  PanelAttrs p;
  p.kind = static_cast<int16_t>(attrs[store::kAttrPenKind] - kPanelPenBase);
  p.direction = attrs[store::kAttrLineKind];
  p.width = attrs[store::kAttrLineWidth];
  p.face = static_cast<int16_t>(attrs[store::kAttrGroup] & 0xFF);
  // The mask after the shift removes the sign bits. A shadow of 200 makes the packed value
  // negative, -14336 with face 0; the shift gives -56 and the mask brings back 200.
  p.shadow = static_cast<int16_t>((attrs[store::kAttrGroup] >> 8) & 0xFF);
  return p;
}

void PanelStatusShow(const PanelAttrs& p) {
  // A kind outside 1 to 5, as an ordinary polyline can have, shows as a question mark, and a
  // missing direction as two blanks. Neither is used as a message line number.
  const std::string kind =
      p.kind >= 1 && p.kind <= kPanelKindMax ? ScreenMessageLine("ucompch4", p.kind) : "?";
  const std::string direction = p.direction >= 1 && p.direction <= kDirectionMax
                                    ? ScreenMessageLine("ucompch5", p.direction)
                                    : "  ";
  const std::string format = ScreenMessageLine("ucompch2", 1);
  char text[160] = {};
  messages::MessageFormat(text, sizeof text, format.c_str(), "ssddd", kind.c_str(),
                          direction.c_str(), static_cast<int>(p.width), static_cast<int>(p.face),
                          static_cast<int>(p.shadow));
  store::Input().PromptShow(text, static_cast<int16_t>(std::strlen(text)), 6);
}

// One answer of the change menu on the panel's attributes: false when the
// answer left nothing to store (a reply out of range).
bool PanelChange(int16_t answer, int16_t attrs[6]) {
  float x = 0;
  switch (answer) {
    case 1:
      store::Beep(1);
      if (!ScreenNumberAsk("ucompnl2", x) || x < 1 || x > kPanelKindMax) return false;
      attrs[store::kAttrPenKind] = static_cast<int16_t>(kPanelPenBase + x);
      return true;
    case 2:
      if (!ScreenNumberAsk("ucompnl3", x) || x < 1 || x > kDirectionMax) return false;
      attrs[store::kAttrLineKind] = static_cast<int16_t>(x);
      return true;
    case 3:
      // A width of 0 passes here, but PanelComplete asks again if the kind needs one.
      if (!ScreenNumberAsk("ucompnl4", x) || x < 0 || x > 255) return false;
      attrs[store::kAttrLineWidth] = static_cast<int16_t>(x);
      return true;
    case 4:
    case 5: {
      if (!ScreenNumberAsk(answer == 4 ? "ucompnl5" : "ucompnl6", x) || x < 0 || x > 255)
        return false;
      const int colour = static_cast<int>(x);
      int group = attrs[store::kAttrGroup] & 0xFFFF;
      // Only the byte of the chosen colour is replaced. With 775 (face 7, shadow 3), a new face of
      // 5 gives 773 and leaves the shadow at 3. Masking to 16 bits first keeps a negative group
      // from spreading its sign.
      group = answer == 4 ? (group & 0xFF00) | colour : (group & 0xFF) | (colour << 8);
      attrs[store::kAttrGroup] = static_cast<int16_t>(group);
      // The face colour is also the polyline's own colour, as when Panels stores it, so both are
      // changed together.
      if (answer == 4) attrs[store::kAttrColour] = static_cast<int16_t>(colour);
      return true;
    }
    default: return false;
  }
}

// What a panel still lacks is asked: false when a reply leaves it lacking.
bool PanelComplete(int16_t attrs[6]) {
  const PanelAttrs p = PanelOf(attrs);
  // This matters after a change of kind: a plain panel stored with direction 0 and width 0 that
  // becomes kind 2 is asked for both. A direction or width already present is kept without a
  // question.
  if ((p.kind == 2 || p.kind == 3) && p.direction == 0 && !PanelChange(2, attrs)) return false;
  // PanelChange accepts a width of 0, so the stored width is tested again after the answer.
  if (p.kind >= 2 && p.kind <= kPanelKindMax && p.width <= 0 &&
      (!PanelChange(3, attrs) || attrs[store::kAttrLineWidth] <= 0))
    return false;
  return true;
}

// Item 17: a fill mark inside an area bounded by a picked element.
int16_t FillMark() {
  PointF at;
  const ValueHandle point = store::Input().Point(ScreenMessageLine("ucomfil1", 1).c_str(), 1);
  if (!geometry::ValuePointGet(ScreenValueItem(point, 1), at)) return ScreenFail();
  const int16_t boundary =
      ScreenElementOf(store::Input().Pick(ScreenMessageLine("ucomfil1", 2).c_str(), 1));
  int16_t kind = 0, size = 0, master = 0;
  // The boundary has to be an existing, readable element, because its colour goes into the mark.
  if (boundary == 0 || store::ElementKindOf(boundary, &kind, &size, &master) != 0)
    return ScreenFail();
  store::ElementScratchBuffers b;
  if (store::ElementGet(1, boundary, &kind, b.attrs, b.extent, b.rec, b.aux) != 0)
    return ScreenFail();
  const int16_t boundaryColour = b.attrs[store::kAttrColour];
  float colour = 0;
  if (!ScreenNumberOf(store::Input().Number(ScreenMessageLine("ucomfil1", 3).c_str(), 1), colour))
    return ScreenFail();
  float rec[store::kElementRecFloats] = {at.x, at.y};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[6];
  ScreenAttrsCurrent(attrs);
  attrs[store::kAttrColour] = static_cast<int16_t>(colour);
  attrs[store::kAttrPenKind] = kFillPen;
  attrs[store::kAttrLineKind] = kFillStyle;
  // The mark records its boundary by colour, carried in the line width with an offset of 8: a
  // boundary of colour 3 gives width 11.
  attrs[store::kAttrLineWidth] = static_cast<int16_t>(boundaryColour + kFillWidthBase);
  ScreenElementStore(store::kKindPoint, attrs, rec, aux);
  store::Beep(1);
  return kEnd;
}

// Item 11: the read-out of picked items until none or a non-item.
int16_t Show(const ValueHandle* v, int16_t count) {
  // The first item comes from the given values and later ones from picking. Without a value the
  // loop is skipped and the command ends at once.
  int16_t number = count >= 1 ? ScreenElementOf(v[0]) : 0;
  store::ElementScratchBuffers b;
  while (number != 0) {
    int16_t attrs[6];
    MenuScreenItem item;
    if (!ScreenItemRead(number, attrs, item, b)) break;
    char text[120] = {};
    // The description is made from the raw aux record, which MenuScreenItemDescribe decodes again;
    // its text buffer must hold 120 bytes.
    MenuScreenItemDescribe(attrs, b.aux, text);
    store::Input().PromptShow(text, static_cast<int16_t>(std::strlen(text)), 6);
    number = ScreenElementOf(store::Input().Pick(ScreenMessageLine("ucomshw1", 1).c_str(), 1));
  }
  store::Beep(1);
  return kEnd;
}

}  // namespace

int16_t MenuScreenPanelsChange() {
  constexpr int16_t kPreview = 6;
  for (;;) {
    const std::string prompt = ScreenMessageLine("ucompch1", 1);
    int16_t number = ScreenElementOf(store::Input().Pick(prompt.c_str(), 1));
    // An empty pick is the way out of the command. An element that cannot be read or is not a
    // polyline only leads to another pick.
    if (number == 0) return ScreenFail();
    std::vector<float> rec(store::kElementRecFloats);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    int16_t kind = 0, attrs[6] = {};
    {
      // The inner block limits the scratch buffers to the read. The menu below works on its own
      // copies, which last through compiling, running and storing.
      store::ElementScratchBuffers b;
      if (store::ElementGet(1, number, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
          kind != store::kKindPolyline)
        continue;
      std::copy(b.attrs, b.attrs + 6, attrs);
      std::copy(b.rec, b.rec + store::kElementRecFloats, rec.begin());
      std::copy(b.aux, b.aux + store::kElementAuxShorts, aux.begin());
    }
    for (;;) {
      PanelStatusShow(PanelOf(attrs));
      float answer = 0;
      // A missing or out-of-range answer leaves this panel and returns to the pick, with the
      // changes made so far already stored.
      if (!ScreenNumberAsk("ucompch3", answer) || answer < 1 || answer > kPreview) break;
      if (answer == kPreview) {
        // The preview compiles the whole drawing, not just this panel, under a temporary name in
        // the work folder. A refused definition has no new file to show, so the run is skipped.
        if (ScreenDefCompile(" ", "$$temp") >= 0) {
          ScreenValues v;
          ScreenValuesPreset(v);
          ScreenRunOnce("$$temp", v);
        }
        continue;
      }
      int16_t changed[6];
      // Changes are tried on a copy. If a plain panel is switched to kind 3 and the direction then
      // asked for is refused, the kind change is dropped as well.
      std::copy(attrs, attrs + 6, changed);
      if (!PanelChange(static_cast<int16_t>(answer), changed) || !PanelComplete(changed)) continue;
      // The attributes are the panel's meaning, so the panel is stored anew
      // with them rather than changed attribute by attribute.
      std::vector<float> r = rec;
      // The store call gets copies of the coordinates and aux data, so the originals are intact
      // for the next change in this loop.
      std::vector<int16_t> a = aux;
      int16_t made = 0;
      if (store::ElementStore(1, store::kKindPolyline, changed, r.data(), a.data(), &made) != 0 ||
          made == 0)
        return ScreenFail();
      // The old panel is deleted only after the new one is stored, so a failed store leaves the
      // drawing with the old one. From here on number must name the new element, or the next
      // change would delete the wrong one.
      store::ElementDelete(1, number);
      number = made;
      std::copy(changed, changed + 6, attrs);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
    }
  }
}

// The text buffer must have room for 120 bytes, the limit passed to the formatter. The order of
// the arguments is fixed by the type letters, so a change to either must match the message texts.
void MenuScreenItemDescribe(const int16_t* attrs, const int16_t* record, char* text) {
  const MenuScreenItem item = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(record));
  const char* key = item.group == kGroupMessage         ? "ucomshw2"
                    : item.group == kGroupBranch        ? "ucomshw3"
                    : item.group == kGroupBranchOverlap ? "ucomshw4"
                                                        : "ucomshw5";
  // Screens are stored negated, so -12 is shown as 12, and the marker for screen 0 is shown as 0.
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

// Each case checks count before it reads values, as far as it needs any. The result is kRepeat,
// kEnd or whatever ScreenFail returns.
int16_t MenuScreenEdit(int16_t item, const ValueHandle* values, int16_t count) {
  if (count < 0) return ScreenFail();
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
      UserDialogEdit(item == kEditUserDialog ? kDialogEditOpen : kDialogEditReset);
      store::Beep(1);
      return kEnd;
    // Generate, modify and arrange return the ScreenFail result whatever they did, so a caller
    // cannot tell their outcome from it.
    case kEditGenerate: MenuScreenItemGenerate(); return ScreenFail();
    case kEditModify: MenuScreenItemModify(); return ScreenFail();
    case kEditArrange: MenuScreenItemArrange(0, ValueHandle{}); return ScreenFail();
    case kEditRun: {
      std::string cls;
      // The classification is exactly two characters, as in Register.
      if (count < 1 || !ScreenTextOf(values[0], cls) || cls.size() != 2) return ScreenFail();
      return ScreenChainRun(cls.c_str()) == 0 ? kRepeat : ScreenFail();
    }
    case kEditTryOnce:
    case kEditTryRepeat: {
      std::string name;
      // The name is that of a single screen, 1 to 10 characters long, unlike the two-character
      // classification that a chain run takes.
      if (count < 1 || !ScreenTextOf(values[0], name) || name.empty() || name.size() > 10)
        return ScreenFail();
      const int16_t failed =
          item == kEditTryOnce ? ScreenTryOnce(name.c_str()) : ScreenTryRepeat(name.c_str());
      return failed == 0 ? kRepeat : ScreenFail();
    }
    case kEditPanelsChange: return MenuScreenPanelsChange();
    default: return ScreenFail();
  }
}

}  // namespace macros
