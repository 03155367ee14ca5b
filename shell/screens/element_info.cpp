// The information line of an element, and the relation text that tells
// which notch definitions and seam-allowance records own or use it.
#include "shell/screens/element_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/element_queries.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "notch_records/ref_index.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/decor/outline_info.h"
#include "seams/records/seam_record.h"
#include "shell/commands/command_state.h"
#include "shell/main_window.h"
#include "shell/input/prompt_line.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "store/values/heap_slot_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/window_list_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace shell {

using store::ValueHandle;

namespace {

constexpr int kLineWidth = 40;
constexpr size_t kTextShown = 62;  // bytes of a text element shown
constexpr int kCornerNames = 24;   // corner codes 1..24 have names
constexpr int kShapeNames = 7;     // corner shapes 1..7 have names
// Capacity of the array that receives the users of one element; it is passed along with the array
// as its limit.
constexpr int kUsersMax = 64;

using messages::kCategoryExchange;
using messages::kCategoryGeneral;
using messages::kCategoryNotches;

// The two ranges are the CP932 lead bytes; a byte in either starts a two-byte character.
bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Line n (1-based) of a message read as 40-byte lines; empty past its end.
std::string MessageLine(int16_t category, const char* key, int n) {
  return messages::MessageLine(category, key, n, kLineWidth);
}

using messages::MessageFormatted;

template <typename... Args>
std::string Fixed(const char* format, Args... args) {
  // Results longer than 255 bytes are cut by snprintf. The arguments go through unchecked, so
  // strings must be passed as `const char*` and each must match its format letter.
  char out[256] = {};
  std::snprintf(out, sizeof out, format, args...);
  return out;
}

// The element's buffers: the information line reads one element while the
// relation text reads its owner record.
struct ElementRead {
  int16_t kind = -1;
  int16_t attrs[store::kAttrCount] = {};
  float extent[4] = {};
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);

  // True only for a live element, with a kind above 0 and below the retired mark. After false the
  // buffers must not be interpreted, since nothing says what they hold.
  bool Read(int16_t file, int16_t number) {
    return store::ElementGet(file, number, &kind, attrs, extent, rec.data(), aux.data()) == 0 &&
           kind > 0 && kind < store::kKindRetired;
  }
  // The offset is in bytes while `aux` is indexed in shorts: AuxBytes(10) starts at aux[5],
  // directly behind the length kept in aux[4].
  const char* AuxBytes(int offset) const {
    return reinterpret_cast<const char*>(aux.data()) + offset;
  }
  int16_t RecShort(int offset) const {
    // Copied bytewise because the record is stored as floats but holds packed shorts; reading it
    // through a short pointer would break the aliasing rules. The offset is in bytes, so 32 lies
    // at rec[8].
    int16_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(rec.data()) + offset, sizeof v);
    return v;
  }
};

// The size name of the element's grading size (its layer).
std::string LayerName(int16_t size) {
  // A size that is not in the list gives an empty name, and the information line is still built
  // with the number alone.
  const int16_t n = display::SizeListFind(size);
  char name[8] = {};
  if (n < 1 || display::SizeListName(1, n, name) < 0) return {};
  return name;
}

std::string Bytes(const char* p, int length, size_t max) {
  if (length <= 0) return {};
  // Stops at the first zero byte or at `length`, whichever comes first, so a stored text without a
  // terminator is not overrun.
  std::string s(p, strnlen(p, static_cast<size_t>(length)));
  InfoTextCut(&s, max);
  return s;
}

// The points come back through `points`; kinds other than line, curve and polyline leave it empty.
// Coordinates lie in pairs, so three points use r[0] to r[5].
std::string PointsOf(const ElementRead& e, std::vector<geometry::PointF>* points) {
  points->clear();
  const float* r = e.rec.data();
  if (e.kind == store::kKindLine) {
    points->push_back({r[0], r[1]});
    points->push_back({r[2], r[3]});
  } else if (e.kind == store::kKindCurve || e.kind == store::kKindPolyline) {
    // The stored count is clamped to the largest a record may have, which keeps a bad count from
    // running past the buffer.
    const int16_t n = std::clamp<int16_t>(e.aux[0], 0, store::kPolylineMaxPoints);
    for (int16_t i = 0; i < n; ++i) points->push_back({r[2 * i], r[2 * i + 1]});
  }
  return {};
}

// Marks the points in colour 8 with mark kind 5 (the first with kind 3
// while a macro runs), the colour and mark kind kept.
void PointsMark(const std::vector<geometry::PointF>& points) {
  if (points.empty()) return;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // `attrs` refers to the live drawing attributes, so both values must be saved before
  // DrawColourSet changes them.
  const int16_t colour = attrs.colour, pen = attrs.penKind;
  store::DrawColourSet(8);
  display::DrawModeSet(display::kDrawIntoView);
  for (size_t i = 0; i < points.size(); ++i) {
    attrs.penKind = (i == 0 && store::MacroState().mode == 1) ? 3 : 5;
    display::PointMarkDraw(points[i]);
  }
  attrs.penKind = pen;
  store::DrawColourSet(colour);
}

// The type of a menu-screen item by its code; positive codes are shown as
// numbers.
std::string MenuItemType(int16_t code) {
  static const int16_t kCodes[] = {-2, -1, 0, -3, -4, -8};
  for (int i = 0; i < 6; ++i)
    if (kCodes[i] == code) return MessageLine(kCategoryExchange, "qexver1", i + 1);
  return std::to_string(code);
}

std::string CornerName(int16_t code) {
  if (code < 1 || code > kCornerNames) return std::to_string(code);
  static const char* kKeys[] = {"qexver2", "qexver3", "qexver4"};
  return MessageLine(kCategoryExchange, kKeys[(code - 1) / 8], (code - 1) % 8 + 1);
}

std::string ShapeName(int16_t shape) {
  if (shape < 1 || shape > kShapeNames) return std::to_string(shape);
  return MessageLine(kCategoryExchange, "qexver8", shape);
}

int16_t RecordShort(const std::vector<float>& rec, int offset) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const char*>(rec.data()) + offset, sizeof v);
  return v;
}

// The entry of the seam-allowance record whose generated elements hold the
// element (type 3: its seam line, the entry after it when the element was
// picked nearer its last end).
int16_t SeamEntryOf(const std::vector<float>& rec, int16_t type, int16_t element,
                    ValueHandle value) {
  const int16_t n = RecordShort(rec, seams::kSeamOffCount);
  // An entry count out of range yields 0, which makes the caller leave out the seam text instead
  // of indexing with a bad count.
  if (n < 1 || n > seams::kSeamEntriesMax) return 0;
  // Columns hold two-byte values and entries count from 1, so entry 3 is read 4 bytes after the
  // column's start.
  auto column = [&](int offset, int i) { return RecordShort(rec, offset + 2 * (i - 1)); };
  if (type == notches::kRefSeamLine) {
    for (int16_t i = 1; i <= n; ++i) {
      if (column(seams::kSeamOffSeamLine, i) != element) continue;
      ValueHandle a, b;
      geometry::PointF start{}, end{};
      const ValueHandle pick = geometry::ValuePickPoint(value);
      // A pick nearer the last end, or exactly in the middle, belongs to the corner that the next
      // entry describes. The entries form a ring: with four of them, entry 4 leads to entry 1.
      // Without a pick point or end points the element's own entry is used.
      if (!store::ValueIsEmpty(pick) && geometry::ValueEndPoints(value, a, b, start, end) == 0 &&
          geometry::ValuePointDistance(pick, a) >= geometry::ValuePointDistance(pick, b))
        return static_cast<int16_t>(i == n ? 1 : i + 1);
      return i;
    }
    return 1;
  }
  // The last entry is not searched, because it is the answer after the loop anyway: for a match
  // there and for no match at all.
  for (int16_t i = 1; i < n; ++i)
    if (column(seams::kSeamOffCornerLine, i) == element ||
        column(seams::kSeamOffCornerLine2, i) == element ||
        column(seams::kSeamOffCornerLine3, i) == element)
      return i;
  return n;
}

// The corner text of a seam line or corner line: "<Seam CORNER:name,SHAPE[..]>".
std::string SeamEntryText(const std::vector<float>& rec, int16_t entry, int16_t type) {
  // Entries count from 1 and the corner items have a fixed size, so entry 1 sits at the start of
  // the block. The numbers added to `item` below are byte offsets within one item.
  const int item = seams::kSeamOffCorners + seams::kSeamCornerItemBytes * (entry - 1);
  const int16_t code = RecordShort(rec, item + 2);
  const int16_t shapeFlag = RecordShort(rec, item + 24);
  const int16_t shape = RecordShort(rec, item + 26);
  auto line = [](int n) { return MessageLine(kCategoryExchange, "qexver5", n); };
  std::string text = line(type == notches::kRefSeamLine ? 1 : 2) + line(3) + CornerName(code);
  // The shape is added only when its flag is 1. A non-zero short at 44 then selects the text with
  // the shape's name, and zero a fixed text without it.
  if (shapeFlag == 1) {
    text += ",";
    if (RecordShort(rec, item + 44) != 0)
      text += MessageFormatted(MessageLine(kCategoryExchange, "qexver9", 1), "s",
                               ShapeName(shape).c_str());
    else
      text += MessageLine(kCategoryExchange, "qexver10", 1);
  }
  text += ">";
  text += RecordShort(rec, item + 58) != 0 ? line(5) : line(4);
  return text;
}

}  // namespace

void InfoTextCut(std::string* text, size_t max) {
  if (text->size() <= max) return;
  size_t i = 0;
  while (i < max) {
    // Steps by whole characters. With `max` 62 and a lead byte at index 61, 61 + 2 exceeds 62 and
    // the text ends at 61 bytes.
    const size_t step = LeadByte(static_cast<unsigned char>((*text)[i])) ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  text->resize(i);
}

// Returns 1 only after the message box about conflicting users, and the caller must then show
// nothing. Otherwise it returns 0, and an empty `text` simply means that there is no relation to
// tell. Elements outside file 1 give no relation.
int16_t VerifyListShow(ValueHandle element, std::string* text) {
  text->clear();
  int16_t file = 0, number = 0;
  if (store::ValueElementRef(element, file, number) != 0 || number < 1 || file != 1) return 0;
  int16_t master = 0, ownerCode = 0, owner = 0;
  store::ElementInfoFieldIo(1, store::kInfoRead, number, store::kInfoMaster, &master);
  store::ElementInfoFieldIo(1, store::kInfoRead, number, store::kInfoOwnerCode, &ownerCode);
  store::ElementInfoFieldIo(1, store::kInfoRead, number, store::kInfoOwner, &owner);
  // Users are looked up under the master's number when the element has one, so it shows the
  // relations recorded for its master.
  const int16_t base = master > 0 ? master : number;
  int16_t kind = 0;
  uint8_t entry[32] = {};
  store::ElementEntryRawIo(1, 1, number, &kind, entry);
  int16_t ownerKind = 0;
  // `entry` is overwritten by this second read; only the two kinds are used afterwards.
  if (owner > 0) store::ElementEntryRawIo(1, 1, owner, &ownerKind, entry);

  notches::ElementRefEntry rows[kUsersMax];
  int32_t count = 0;
  notches::RefIndexUsersFind(notches::kRefByNumber, base, store::ValueEmpty(), rows, kUsersMax,
                             count);
  // With no user recorded, the relation is judged from the element's own kind and its owner. A
  // text element without a seam record as owner gets none.
  if (count == 0) {
    if (kind == store::kKindNotchMark) {
      *text = owner > 0 && ownerKind == store::kKindNotchDef
                  ? MessageLine(kCategoryExchange, "qexver6", 1)
                  : MessageLine(kCategoryExchange, "numes7", 1);
    } else if (kind == store::kKindCompositeMark || kind == store::kKindText) {
      if (owner > 0 && ownerKind == store::kKindSeamRecord)
        *text = MessageLine(kCategoryExchange, "qexver6", 1);
      else if (kind == store::kKindCompositeMark)
        *text = MessageLine(kCategoryExchange, "numes6", 1);
    } else if ((kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve) &&
               ownerCode == seams::kOwnerCodeSeam) {
      *text = MessageLine(kCategoryExchange, "numes6", 1);
    }
    // The blanks separate the relation from the information that ElementInfoText puts behind it,
    // so they are added only when there is a relation.
    if (!text->empty()) *text += "   ";
    return 0;
  }
  int seamKinds = 0;
  // Types 2 to 4 are the seam relations, and an element may have at most one of them. A second
  // stops the display with a message, since one seam text could not describe both.
  for (int32_t i = 0; i < count; ++i)
    if (rows[i].type >= 2 && rows[i].type <= 4) ++seamKinds;
  if (seamKinds > 1) {
    platform::ui::MessageBoxShow(MainWindowHandle(), MessageLine(kCategoryExchange, "qexver7", 1),
                                 MessageLine(kCategoryExchange, "qexver7", 2), platform::ui::MB_OK);
    return 1;
  }
  // These three are collected as flags and written once after the loop, so several users of one
  // sort give a single mark. The seam texts are appended at once, in row order.
  bool notch = false, edge = false, notchElement = false;
  ElementRead record;
  for (int32_t i = 0; i < count; ++i) {
    const int16_t type = rows[i].type;
    if (type == notches::kRefNotchChain || type > 10) {
      notch = true;
    } else if (type == notches::kRefSeamEdge) {
      edge = true;
    } else if (type == notches::kRefSeamNotchElement) {
      notchElement = true;
    } else if (owner > 0 && ownerCode == seams::kOwnerCodeSeam && record.Read(1, owner) &&
               record.kind == store::kKindSeamRecord) {
      // The search uses the element's own number, not `base`, because the seam record of its owner
      // lists the elements it generated.
      const int16_t at = SeamEntryOf(record.rec, type, number, element);
      if (at > 0) *text += SeamEntryText(record.rec, at, type);
    } else {
      *text += MessageLine(kCategoryExchange, "numes6", 1);
    }
  }
  if (notch || edge || notchElement) {
    auto line = [](int n) { return MessageLine(kCategoryExchange, "qexver5", n); };
    std::string marks;
    if (notch) marks += line(7);
    if (edge) marks += (marks.empty() ? "" : ",") + line(8);
    if (notchElement) marks += (marks.empty() ? "" : ",") + line(9);
    *text += line(6) + marks + ">";
  }
  *text += "   ";
  return 0;
}

// Returns the element's kind when a line was built, 0 when there is nothing to show, and -1 when a
// running macro took the length. In the last two cases `text` is empty. It also draws the marks at
// the element's points, so the right view must be selected first.
int16_t ElementInfoText(ValueHandle element, std::string* text, int16_t macroSwitch) {
  text->clear();
  int16_t file = 0, number = 0;
  if (store::ValueElementRef(element, file, number) != 0 || number < 1) return 0;
  std::string relation;
  // Comes first because it can end the display; nothing has been drawn or handed to the macro by
  // then.
  if (VerifyListShow(element, &relation) == 1) return 0;
  ElementRead e;
  if (!e.Read(file, number)) return 0;
  const int16_t kind = e.kind;
  float length = 0.0f;
  // The range test relies on the line, arc, curve and polyline kinds having values that lie
  // together. For other kinds `length` stays 0.
  if (kind >= store::kKindLine && kind <= store::kKindPolyline) {
    length = geometry::ValueLength(element);
    if (store::MacroState().mode == 1 && macroSwitch == 1 && macros::MacroScalarArg(length) == 1)
      return -1;
  }
  const int16_t layer = e.attrs[store::kAttrSize];
  const int16_t group = e.attrs[store::kAttrGroup];
  const std::string name = LayerName(layer);
  auto ver = [](int n) { return MessageLine(kCategoryGeneral, "qe6ver", n); };
  const float* r = e.rec.data();
  std::string body;
  std::vector<geometry::PointF> marks;
  switch (kind) {
    case store::kKindPoint:
      // The letters give the type of each argument in order, d for whole numbers, s for strings
      // and f for floats, and must be changed together with the arguments.
      body = MessageFormatted(ver(1), "dsdff", layer, name.c_str(), group, r[0], r[1]);
      break;
    case store::kKindLine:
    case store::kKindArc:
      // The kind itself serves as the line number in the message, so the values of the line and
      // arc kinds must agree with the order of its lines.
      body = MessageFormatted(ver(kind), "dsdf", layer, name.c_str(), group, length);
      if (kind == store::kKindLine) {
        PointsOf(e, &marks);
      } else {
        ValueHandle a, b;
        geometry::PointF start{}, end{};
        // An arc's record is not read as a list of points; its two ends are computed from the
        // value instead, and without them no marks are drawn.
        if (geometry::ValueEndPoints(element, a, b, start, end) == 0) marks = {start, end};
      }
      break;
    case store::kKindValueLabel:
      body = Fixed("G-LINE  LAY%d GRP%5d P%d  ", layer, group, e.aux[0]);
      break;
    case store::kKindCurve:
    case store::kKindPolyline:
      body = MessageFormatted(ver(kind == store::kKindCurve ? 4 : 5), "dsddf", layer, name.c_str(),
                              group, static_cast<int>(e.aux[0]), length);
      PointsOf(e, &marks);
      break;
    case store::kKindPictureBmp:
    case store::kKindPictureJpeg:
    case store::kKindPictureEmf:
    case store::kKindPictureWmf: {
      // Indexed by the distance from the BMP kind, so the tags must stay in the order of the four
      // picture kinds.
      static const char* kTags[] = {"BMP", "JPG", "EMF", "WMF"};
      const std::string file = Bytes(e.AuxBytes(10), e.aux[4], kInfoLineMax);
      body = Fixed("%s  LAY %d:%s GRP%5d  [%s]  ", kTags[kind - store::kKindPictureBmp], layer,
                   name.c_str(), group, file.c_str());
      break;
    }
    case store::kKindText: {
      std::string shown = Bytes(e.AuxBytes(10), e.aux[4], kTextShown);
      // A text element may have several lines but the prompt has one, so line breaks become
      // blanks.
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      body = MessageFormatted(ver(6), "dsdfs", layer, name.c_str(), group, r[2], shown.c_str());
      break;
    }
    case store::kKindMenuItem: {
      const int16_t textLength = e.aux[5];
      // The first six bytes of the item's text are skipped: a length of 10 shows the 4 bytes from
      // byte 18 on. A length of 6 or less shows empty brackets.
      const std::string shown =
          textLength > 6 ? Bytes(e.AuxBytes(12 + 6), textLength - 6, kInfoLineMax) : std::string();
      body = Fixed("com LAY%3d type[%s] no%3d max%2d waku%2d [%s]", layer,
                   MenuItemType(e.aux[0]).c_str(), e.aux[1], e.aux[2], e.aux[3], shown.c_str());
      break;
    }
    case store::kKindNotchMark: {
      const int16_t code = e.RecShort(32);
      const int line = code == 1 ? 1 : code == 2 ? 2 : code == 4 ? 3 : 0;
      const std::string subtype =
          line > 0 ? MessageLine(kCategoryNotches, "aijver1", line) : std::to_string(code);
      body = Fixed("[%s] LAY %d:%s GRP%5d ", subtype.c_str(), layer, name.c_str(), group);
      break;
    }
    case store::kKindCompositeMark: {
      body = Fixed("%s  LAY %d:%s GRP%5d  %s %8.2f",
                   MessageLine(kCategoryExchange, "nuver", 1).c_str(), layer, name.c_str(), group,
                   "L", static_cast<double>(geometry::ValueLength(element)));
      break;
    }
    case store::kKindOutline:
    case store::kKindOutlineMerged:
      plot::OutlineInfoShow(element, kind, name.c_str(), &body);
      break;
    case store::kKindOutlineHatched:
      plot::HatchInfoFormat(element, kind, name.c_str(), &body);
      break;
    default: return 0;
  }
  // `marks` is filled only for lines, arcs, curves and polylines; for the other kinds the call
  // returns without touching the drawing state.
  PointsMark(marks);
  char stored[7] = {};
  store::ElementInfoFieldIo(file, store::kInfoRead, number, store::kInfoName, stored);
  // The name field has six bytes and may be filled to the last, so its length is bounded. It is
  // cut at the first blank, and a name that starts with one counts as no name.
  std::string elementName(stored, strnlen(stored, 6));
  const size_t blank = elementName.find(' ');
  if (blank != std::string::npos) elementName.resize(blank);
  if (!elementName.empty())
    body +=
        MessageFormatted(MessageLine(kCategoryExchange, "qex6003", 1), "s", elementName.c_str());
  *text = relation + body;
  // The relation stands in front, so an overlong line loses the end of the element's own
  // information first.
  InfoTextCut(text, kInfoLineMax);
  return kind;
}

// Each item replaces the line of the one before, so the last one with a text stays on the prompt.
// Returns -1 as soon as the macro has taken a length; the remaining items are then not visited.
int16_t ElementInfoShow(ValueHandle list, int16_t macroSwitch) {
  const int16_t n = store::ValueCount(list);
  for (int16_t i = 1; i <= n; ++i) {
    const ValueHandle item = store::ValueListItems(list, i, i);
    int16_t view = 0, position[2] = {};
    // The points are marked while the text is built, so the item's view has to be selected before
    // that.
    if (display::ValuePositionGet(item, view, position) == 0 && view > 0) display::ViewSelect(view);
    std::string text;
    const int16_t kind = ElementInfoText(item, &text, macroSwitch);
    if (kind < 0) return -1;
    if (kind != 0) {
      int16_t file = 0, number = 0;
      ElementRead e;
      // The element is read again because ElementInfoText keeps its buffers to itself. Only line
      // kinds above 100 get the two additions, and the text is cut once more as they may push it
      // over the limit.
      if (store::ValueElementRef(item, file, number) == 0 && e.Read(file, number) &&
          e.attrs[store::kAttrLineKind] > 100) {
        text += MessageFormatted(MessageLine(kCategoryExchange, "ltype1", 1), "d",
                                 static_cast<int>(e.attrs[store::kAttrLineKind]));
        text += MessageFormatted(MessageLine(kCategoryExchange, "lweight1", 1), "d",
                                 static_cast<int>(e.attrs[store::kAttrLineWidth]));
        InfoTextCut(&text, kInfoLineMax);
      }
    }
    // An item without a text leaves the earlier line on the prompt instead of blanking it.
    if (!text.empty()) {
      PromptLineShow(kPromptReset);
      PromptLineShow(kPromptAppend, text.c_str(), static_cast<int16_t>(text.size()), 3);
    }
    if (kind > 90) break;
  }
  return 0;
}

namespace {

// The elements a plain click marked in the pick colour, with the crosses at
// their points: the views are drawn again once the information line goes
// (drawing the elements alone would leave the crosses on the screen).
struct InfoMarked {
  // The sign carries the file: element 15 is kept as 15, but as -15 when it belongs to file 2.
  std::vector<std::pair<int16_t, int16_t>> elements;  // view, element (file 2 negative)
};
InfoMarked g_infoMarked;

}  // namespace

void ElementInfoMarkClear() {
  // With nothing marked there is no redraw, so this can be called freely. The list is emptied
  // before the redraw, and a second call does nothing.
  if (g_infoMarked.elements.empty()) return;
  g_infoMarked.elements.clear();
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

// Returns 0 when an element was found and its information requested, and 1 when a command is
// nested or nothing was hit.
int16_t ElementInfoAtCursor(int16_t x, int16_t y) {
  if (CommandNestingDepth() > 0) return 1;
  ElementInfoMarkClear();
  // Pairs with the restore at the end. There is no return in between, and one added there would
  // have to restore the slot first.
  store::ValueHeapSlot(store::kHeapSlotSave, 49);
  int16_t window = 0, found = 0, point[2] = {x, y};
  int16_t answer = 1;
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, point, &found) == 0 &&
      window > 0) {
    display::ViewSelect(window);
    ValueHandle picked;
    int16_t count = 0;
    display::ElementPick(0, window, point, &picked, &count);
    if (count > 0 && !store::ValueIsEmpty(picked)) {
      for (int i = 1; i <= store::ValueCount(picked); ++i) {
        const ValueHandle item = store::ValueListItems(picked, i, i);
        int16_t file = 0, element = 0, view = 0, position[2] = {0, 0};
        // Items that are not element references are left out of the marked list, but the whole
        // pick still goes to ElementInfoShow.
        if (item.kind != store::kValueElementRef) continue;
        store::ValueElementRef(item, file, element);
        display::ValuePositionGet(item, view, position);
        if (element > 0)
          g_infoMarked.elements.emplace_back(view,
                                             static_cast<int16_t>(file == 2 ? -element : element));
      }
      // The 0 keeps a running macro from taking the length, so a plain click just shows the
      // information.
      ElementInfoShow(picked, 0);
      answer = 0;
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, 49);
  return answer;
}

}  // namespace shell
