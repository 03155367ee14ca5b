// The text commands of the editing page; see text_edit.h.
#include "editing/text/text_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/stroke_font.h"
#include "editing/edit_asks.h"
#include "editing/text/memo_text.h"
#include "editing/stored_element.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace editing {

namespace {

using store::ValueHandle;

// Changes text elements that are already stored, without giving them a new number.
// TextElementsEdit picks the command; the commands read an element into a buffer, change its
// floats or its shorts, and write the whole element back. The helpers below hold the layout of the
// shorts, with the face name starting at an even offset behind the text, so a new text also moves
// the face. The text block and text file commands share the string helpers and TextSettingsKeep.
constexpr int kShortFace = 1;
constexpr int kShortLength = 4;
constexpr int kFloatHeight = 2;
constexpr int kFloatAngle = 7;
constexpr int kReplaceMax = 80;
constexpr float kScaleMin = 0.01f;
constexpr float kScaleMax = 100.0f;
constexpr float kSamePoint = 0.0001f;

// Also false for elements of another kind, so one test lets the callers pass over everything that
// is no text.
bool ReadText(ValueHandle item, StoredElement& s) {
  return StoredElementRead(item, s) && s.kind == store::kKindText;
}

// Types 1, 3 and 6: every text of the list in turn.
int16_t EachText(int16_t type, ValueHandle list, const ValueHandle* values, float factor,
                 ValueHandle font) {
  const std::string faceGiven = TextValueString(font);
  if (type == kTextFont && faceGiven.empty()) return 1;
  // Written as a negated range test so that a factor that is not a number is refused too.
  if (type == kTextScale && !(factor > kScaleMin && factor <= kScaleMax)) return 1;
  const std::string newText = type == kTextSet ? TextValueString(values[0]) : std::string();
  const int16_t count = store::ValueCount(list);
  for (int16_t i = 1; i <= count; ++i) {
    StoredElement s;
    if (!ReadText(store::ValueListItems(list, i, i), s)) continue;
    // Tested after the element was read, so an empty new text is refused only when the list holds
    // a text; a list without texts gives 0.
    if (type == kTextSet && newText.empty()) return 1;
    // A given font takes effect for types 1 and 3 as well; without one the element keeps its own
    // face.
    const std::string face = faceGiven.empty() ? TextElementFace(s.aux.data()) : faceGiven;
    const std::string text = type == kTextSet ? newText : TextElementText(s.aux.data());
    // Scales height, width, pitch and line pitch, floats 2 to 5, and leaves the anchor: factor 2
    // turns height 1.5 into 3.
    if (type == kTextScale)
      for (int f = kFloatHeight; f < kFloatHeight + 4; ++f) s.rec[f] *= factor;
    TextElementTextSet(s.aux.data(), text, face);
    StoredElementRewrite(s);
  }
  return 0;
}

// Works on the first element of the list. It makes a fresh memo of the same text in the new box,
// then copies that memo's floats and shorts into the old element and writes it back, so the old
// element keeps its number.
int16_t Refit(ValueHandle list, const ValueHandle* values) {
  StoredElement s;
  if (!ReadText(store::ValueListItems(list, 1, 1), s)) return 1;
  const std::string text = TextElementText(s.aux.data());
  const ValueHandle string = store::ValueStringMake(text.data(), static_cast<int>(text.size()));
  if (store::ValueIsEmpty(string) || store::ValueCount(values[0]) != 2) return 1;
  const ValueHandle made = MemoElementMake(1, store::ValueListItems(values[0], 1, 1),
                                           store::ValueListItems(values[0], 2, 2), string);
  if (store::ValueIsEmpty(made)) return 1;
  const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(made, 1, 1));
  if (g.kind != store::kKindText) return 1;
  std::copy(g.coords.begin(), g.coords.begin() + kTextFloats, s.rec.begin());
  // Both lengths are brought into range before the number of shorts is worked out from them.
  const int16_t length = std::clamp<int16_t>(g.info[kShortLength], 0, kMemoTextMax);
  const int16_t face = std::clamp<int16_t>(g.info[kShortFace], 0, kMemoFaceMax);
  // Five leading shorts, then text and face, each rounded up to whole shorts: 7 bytes of text and
  // 5 of face give 5 + 4 + 3 = 12.
  const size_t shorts = kTextShorts + (static_cast<size_t>(length) + 1) / 2 + (face + 1) / 2;
  std::copy(g.info.begin(), g.info.begin() + static_cast<long>(std::min(shorts, g.info.size())),
            s.aux.begin());
  return StoredElementRewrite(s) ? 0 : 1;
}

// Turns the first element again for each direction pointed. The anchor stays, so all directions
// are measured from the same point.
int16_t Turn(ValueHandle list) {
  StoredElement s;
  if (!ReadText(store::ValueListItems(list, 1, 1), s)) return 1;
  const std::string prompt = messages::MessageTextGet(messages::kCategoryViews, "qetrn1");
  for (;;) {
    const geometry::PointF anchor{s.rec[0], s.rec[1]};
    const ValueHandle pointed = DirectionAsk(anchor, prompt.c_str());
    geometry::PointF to;
    if (!geometry::ValuePointGet(store::ValueListItems(pointed, 1, 1), to)) return 0;
    // A point on the anchor gives no direction and ends the command like no point at all.
    if (std::fabs(to.x - anchor.x) < kSamePoint && std::fabs(to.y - anchor.y) < kSamePoint)
      return 0;
    float angle = 0.0f;
    geometry::PointAngleDeg(anchor, to, angle);
    // Brings the angle into 0 up to, but not including, 360: -90 becomes 270.
    if (angle < 0.0f) angle += 360.0f;
    if (angle >= 360.0f) angle -= 360.0f;
    s.rec[kFloatAngle] = angle;
    if (!StoredElementRewrite(s)) return 1;
  }
}

// Goes through all of work file 1 and changes the texts that equal the searched one as a whole.
// Finding none still counts as done.
int16_t Replace(const ValueHandle* values) {
  const std::string find = TextValueString(values[0]);
  const std::string by = TextValueString(values[1]);
  if (find.empty() || by.empty() || find.size() > kReplaceMax || by.size() > kReplaceMax) return 1;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  if (count < 1) return 1;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind != store::kKindText)
      continue;
    const int16_t length = sc.aux[kShortLength];
    // The length is compared first, so "AB" does not match "ABC" and the comparison stays within
    // the stored text.
    if (length != static_cast<int16_t>(find.size()) ||
        std::memcmp(sc.aux + kTextShorts, find.data(), find.size()) != 0)
      continue;
    // The face is copied into a string before the call writes, which matters because the new text
    // may overwrite the place where it lies.
    TextElementTextSet(sc.aux, by, TextElementFace(sc.aux));
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
  }
  return 0;
}

}  // namespace

std::string TextValueString(ValueHandle v) {
  char buffer[256] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(v, buffer, length) != 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

TextSettingsKeep::TextSettingsKeep() {
  display::TextSettingsAccess(store::kTextShortsGet, shorts_);
  display::TextSettingsAccess(store::kTextRealsGet, reals_);
}

// Runs on every return of the command that holds the object. When commands nest, the inner one
// puts back what the outer one had set.
TextSettingsKeep::~TextSettingsKeep() {
  display::TextSettingsAccess(store::kTextShortsSet, shorts_);
  display::TextSettingsAccess(store::kTextRealsSet, reals_);
}

// Walks character by character and remembers the last end that still fits. Two double-byte
// characters with max 3 end at 2 and 4, so the first one is kept. The walk also stops where no
// further character can be read.
std::string TextCutWhole(const std::string& text, int max) {
  int32_t position = 0, end = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (position < length) {
    if (display::SjisCharNext(text.data(), &position, length) == -1) break;
    if (position > max) break;
    end = position;
  }
  return text.substr(0, static_cast<size_t>(end));
}

std::string TextElementText(const int16_t* shorts) {
  const int16_t length = std::clamp<int16_t>(shorts[kShortLength], 0, kMemoTextMax);
  return std::string(reinterpret_cast<const char*>(shorts + kTextShorts),
                     static_cast<size_t>(length));
}

std::string TextElementFace(const int16_t* shorts) {
  const int16_t face = shorts[kShortFace];
  if (face < 1 || face > kMemoFaceMax) return {};
  const int16_t length = std::clamp<int16_t>(shorts[kShortLength], 0, kMemoTextMax);
  // The face starts behind the text rounded up to an even length: 7 bytes of text put it at offset
  // 8.
  const char* at = reinterpret_cast<const char*>(shorts + kTextShorts) + 2 * ((length + 1) / 2);
  return std::string(at, static_cast<size_t>(face));
}

// text and face must not point into the shorts being written. The buffer needs room for the five
// shorts, up to 256 bytes of padded text and up to 32 bytes of padded face. An odd length gets a
// zero byte as filler, which the stored lengths do not count.
void TextElementTextSet(int16_t* shorts, const std::string& text, const std::string& face) {
  const std::string t = TextCutWhole(text, kMemoTextMax);
  const std::string f = face.substr(0, kMemoFaceMax);
  char* bytes = reinterpret_cast<char*>(shorts + kTextShorts);
  std::memcpy(bytes, t.data(), t.size());
  const size_t padded = 2 * ((t.size() + 1) / 2);
  if (padded > t.size()) bytes[t.size()] = 0;
  std::memcpy(bytes + padded, f.data(), f.size());
  if (f.size() % 2 != 0) bytes[padded + f.size()] = 0;
  shorts[kShortLength] = static_cast<int16_t>(t.size());
  shorts[kShortFace] = static_cast<int16_t>(f.size());
}

int16_t TextElementsEdit(int16_t type, ValueHandle list, const ValueHandle* values, float factor,
                         ValueHandle font) {
  switch (type) {
    case kTextSet:
    case kTextScale:
    case kTextFont: return EachText(type, list, values, factor, font);
    case kTextRefit: return Refit(list, values);
    case kTextTurn: return Turn(list);
    case kTextReplace: return Replace(values);
    default: return 0;
  }
}

}  // namespace editing
