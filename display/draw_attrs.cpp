// Drawing attributes, the sizes shown per view, the settings of new texts
// and the size list of a command.
// Calls up: files/size_settings.h (the current size table),
// store/par_file.h ("$$text.par").
#include "display/draw_attrs.h"

#include <algorithm>
#include <cstring>

#include "display/view.h"
#include "files/size_settings.h"
#include "store/par_file.h"

namespace display {
inline namespace core {

namespace {

constexpr int kSizeNameWidth = 6;
constexpr int kSizeNamesKept = 100;

struct AttrState {
  DrawAttrs attrs;
  int16_t decorSubStyle = 0;
  int16_t singleSize = 0;  // 0 none
  TextSettings text;
  int16_t textMode = 2;
  int16_t textModeKept = 0;
  int16_t listMode = 0;
  int16_t listCount = 0;
  int16_t list[kSizeListMax] = {};
};

AttrState& A() {
  static AttrState state;
  return state;
}

bool Decorative(int16_t style) { return style >= kDecorStyleFirst && style <= 255; }

void BitsSetRange(uint16_t* words, int first, int last, bool on) {
  for (int n = first; n <= last; ++n) {
    const uint16_t bit = static_cast<uint16_t>(1u << (n % 16));
    if (on)
      words[n / 16] |= bit;
    else
      words[n / 16] = static_cast<uint16_t>(words[n / 16] & ~bit);
  }
}

bool BitGet(const uint16_t* words, int n) {
  return n >= 0 && n <= 255 && (words[n / 16] & (1u << (n % 16))) != 0;
}

void TextModeWrite() {
  int16_t value = A().textMode;
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$text", ".par", path);
  store::ParFileReadWrite(2, path, nullptr, 0, nullptr, 0, 0, &value, 1);
}

// The group correction of modes other than 0: a current size outside the
// range becomes the first size, lastingly.
int16_t CurrentSizeInRange(const files::SizeCodeTable& t) {
  DrawAttrs& a = A().attrs;
  if (a.size < t.first || a.size > t.last) a.size = t.first;
  return a.size;
}

}  // namespace

DrawAttrs& DrawAttrsCurrent() { return A().attrs; }
int16_t& DrawDecorSubStyle() { return A().decorSubStyle; }

int16_t DrawAttrsSave(int16_t record[6]) {
  const DrawAttrs& a = A().attrs;
  record[0] = a.size;
  record[1] = a.colour;
  record[2] = Decorative(a.lineStyle) ? A().decorSubStyle : a.penKind;
  record[3] = a.lineStyle;
  record[4] = a.width;
  record[5] = a.group;
  return 0;
}

int16_t DrawAttrsRestore(const int16_t record[6]) {
  DrawAttrs& a = A().attrs;
  a = DrawAttrs{record[0], record[1], record[2], record[3], record[4], record[5]};
  if (Decorative(a.lineStyle)) A().decorSubStyle = record[2];
  return 0;
}

int16_t DrawSizeSet(int16_t size) {
  if (size >= 1 && size <= 255) A().attrs.size = size;
  return 0;
}

int16_t DrawColourSet(int16_t colour) {
  A().attrs.colour = colour;
  return 0;
}

int16_t DrawKindSet(int16_t which, int16_t value) {
  if (value < 1 || value > 255) return 0;
  if (which == 1)
    A().attrs.penKind = value;
  else
    A().attrs.lineStyle = value;
  return 0;
}

int16_t ViewSizesShow(int16_t mode, int16_t window, int16_t first, int16_t last) {
  if (mode >= 1 && mode <= 3 && !(first >= 1 && first <= last && last <= 255)) return 0;
  ViewTable& t = ViewTableCurrent();
  int16_t from = window, to = window;
  if (window == 0) {
    from = 1;
    to = t.viewCount;
  } else if (ViewSlotOf(window) == 0) {
    return 0;
  }
  for (int16_t n = from; n <= to; ++n) {
    uint16_t* words = t.sizesShown[ViewSlotOf(n)];
    switch (mode) {
      case 1:
        std::fill(words, words + kSizeWords, uint16_t{0});
        BitsSetRange(words, first, last, true);
        break;
      case 2: BitsSetRange(words, first, last, true); break;
      case 3: BitsSetRange(words, first, last, false); break;
      case 4: std::fill(words, words + kSizeWords, uint16_t{0xFFFF}); break;
      case 5:
        std::fill(words, words + kSizeWords, uint16_t{0});
        BitsSetRange(words, A().attrs.size, A().attrs.size, true);
        break;
      default: break;
    }
  }
  return 0;
}

int16_t ViewSizeVisible(int16_t mode, int16_t, int16_t size) {
  const ViewTable& t = ViewTableCurrent();
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax);
  switch (mode) {
    case 0: return BitGet(t.sizesShown[slot], size) ? 1 : 0;
    case 1:
      if (A().singleSize != 0) return A().singleSize == size ? 1 : 0;
      return BitGet(t.sizesShown[slot], size) ? 1 : 0;
    case 2: A().singleSize = size; return 0;
    case 3: A().singleSize = 0; return 0;
    default: return 0;
  }
}

const TextSettings& TextSettingsCurrent() { return A().text; }
int16_t TextDisplayMode() { return A().textMode; }

int16_t TextSettingsAccess(int16_t mode, void* data) {
  TextSettings& s = A().text;
  int16_t* shorts[4] = {&s.vertical, &s.secondCode, &s.hAlign, &s.vAlign};
  float* reals[7] = {&s.height, &s.width, &s.pitch,      &s.linePitch,
                     &s.slant,  &s.angle, &s.secondAngle};
  static constexpr int16_t kShortMin[4] = {0, 0, 1, 1};
  static constexpr int16_t kShortMax[4] = {1, 4, 3, 3};
  if (mode >= 1 && mode <= 4) {
    int16_t v;
    std::memcpy(&v, data, sizeof v);
    if (v >= kShortMin[mode - 1] && v <= kShortMax[mode - 1]) *shorts[mode - 1] = v;
    return 0;
  }
  if (mode >= 5 && mode <= 9) {
    float v;
    std::memcpy(&v, data, sizeof v);
    const bool angle = mode == 9;
    const float lo = angle ? -360.0f : 0.001f, hi = angle ? 360.0f : 9999.0f;
    if (v >= lo && v <= hi) *reals[mode - 5] = v;
    return 0;
  }
  auto* bytes = static_cast<uint8_t*>(data);
  switch (mode) {
    case -1:
      for (int i = 0; i < 4; ++i) std::memcpy(bytes + 2 * i, shorts[i], 2);
      return 0;
    case -2:
      for (int i = 0; i < 7; ++i) std::memcpy(bytes + 4 * i, reals[i], 4);
      return 0;
    case -3:
      for (int i = 0; i < 4; ++i) std::memcpy(shorts[i], bytes + 2 * i, 2);
      return 0;
    case -4:
      for (int i = 0; i < 7; ++i) std::memcpy(reals[i], bytes + 4 * i, 4);
      return 0;
    case 10: {
      int16_t v;
      std::memcpy(&v, data, sizeof v);
      A().textMode = std::min<int16_t>(v, 2);
      TextModeWrite();
      // Redrawing the texts in their new form belongs to the element
      // drawing; the status line to the status Part.
      return 0;
    }
    case 11:
    case 12: {
      int16_t v;
      std::memcpy(&v, data, sizeof v);
      if (v == 1) {
        A().textModeKept = A().textMode;
        A().textMode = 2;
      } else {
        A().textMode = A().textModeKept;
      }
      return 0;
    }
    default: return 0;
  }
}

int16_t SizeListBuild(int16_t mode) {
  AttrState& st = A();
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  st.listMode = mode;
  st.listCount = 0;
  const int first = std::max<int>(t.first, 1), last = std::min<int>(t.last, kSizeListMax);
  const int g = t.groupWidth;
  auto add = [&](int s) {
    if (st.listCount < kSizeListMax) st.list[st.listCount++] = static_cast<int16_t>(s);
  };
  if (mode == 0 || g <= 0) {
    for (int s = first; s <= last; ++s) add(s);
    return 0;
  }
  const int s0 = CurrentSizeInRange(t);
  if (mode < 0) {
    for (int s = first; s <= last; ++s)
      if (((s - s0) % g + g) % g == 0) add(s);
  } else {
    const int groupStart = t.first + ((s0 - t.first) / g) * g;
    for (int s = groupStart; s <= groupStart + g - 1 && s <= last; ++s)
      if (s >= first) add(s);
  }
  return 0;
}

int16_t SizeListCount() { return A().listCount; }
int16_t SizeListMode() { return A().listMode; }

int16_t SizeListEntry(int16_t n) {
  return (n >= 1 && n <= A().listCount) ? A().list[n - 1] : int16_t{-1};
}

int16_t SizeListFind(int16_t size) {
  for (int16_t i = 0; i < A().listCount; ++i)
    if (A().list[i] == size) return static_cast<int16_t>(i + 1);
  return -1;
}

int16_t SizeListName(int16_t style, int16_t n, char* out) {
  const int16_t size = SizeListEntry(n);
  if (size < 0) return -1;
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  char name[kSizeNameWidth];
  std::memset(name, ' ', sizeof name);
  if (size >= 1 && size <= kSizeNamesKept) std::memcpy(name, t.names[size - 1], sizeof name);
  int len = kSizeNameWidth;
  while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == 0)) --len;
  if (style == 1) {
    std::memcpy(out, name, static_cast<size_t>(len));
    out[len] = 0;
  } else {
    std::memset(out, ' ', kSizeNameWidth);
    std::memcpy(out + (kSizeNameWidth - len) / 2, name, static_cast<size_t>(len));
    out[kSizeNameWidth] = 0;
  }
  return size;
}

void DrawAttrsReset() { A() = AttrState{}; }

}  // namespace core
}  // namespace display
