// The sizes shown per view and the size list of a command.
#include "display/draw_attrs.h"

#include <algorithm>
#include <cstring>

#include "display/views/view.h"
#include "files/size_settings.h"

namespace display {
inline namespace core {

namespace {

// Names are fixed fields of this width, padded with blanks or zero bytes, so their length is found
// by trimming from the end.
constexpr int kSizeNameWidth = 6;
constexpr int kSizeNamesKept = 100;

struct AttrState {
  int16_t singleSize = 0;  // 0 none
  int16_t listMode = 0;
  int16_t listCount = 0;
  int16_t list[kSizeListMax] = {};
};

// One state serves all windows and lasts between calls: a built list stays readable until the next
// build or reset.
AttrState& ShownSizes() {
  static AttrState state;
  return state;
}

// Size n is bit n % 16 of word n / 16, so size 35 is bit 3 of word 2. Both ends are included, and
// first > last changes nothing.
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

// The group correction of modes other than 0: a current size outside the
// range becomes the first size, lastingly.
int16_t CurrentSizeInRange(const files::SizeCodeTable& t) {
  DrawAttrs& a = DrawAttrsCurrent();
  if (a.size < t.first || a.size > t.last) a.size = t.first;
  return a.size;
}

}  // namespace

int16_t ViewSizesShow(int16_t mode, int16_t window, int16_t first, int16_t last) {
  // Only modes 1 to 3 use the range. A rejected range returns 0 as success does, so the result
  // does not tell them apart.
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
        // Clearing first is what sets mode 1 apart from mode 2, which keeps the sizes already
        // shown.
        std::fill(words, words + kSizeWords, uint16_t{0});
        BitsSetRange(words, first, last, true);
        break;
      case 2: BitsSetRange(words, first, last, true); break;
      case 3: BitsSetRange(words, first, last, false); break;
      case 4: std::fill(words, words + kSizeWords, uint16_t{0xFFFF}); break;
      case 5:
        std::fill(words, words + kSizeWords, uint16_t{0});
        BitsSetRange(words, DrawAttrsCurrent().size, DrawAttrsCurrent().size, true);
        break;
      default: break;
    }
  }
  return 0;
}

int16_t ViewSizeVisible(int16_t mode, int16_t, int16_t size) {
  const ViewTable& t = ViewTableCurrent();
  // The clamp keeps the index inside the table; a current slot below 1 is read as slot 1.
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax);
  switch (mode) {
    case 0: return BitGet(t.sizesShown[slot], size) ? 1 : 0;
    case 1:
      // A single size overrides the view's bits completely, even for sizes the view shows.
      if (ShownSizes().singleSize != 0) return ShownSizes().singleSize == size ? 1 : 0;
      return BitGet(t.sizesShown[slot], size) ? 1 : 0;
    case 2: ShownSizes().singleSize = size; return 0;
    case 3: ShownSizes().singleSize = 0; return 0;
    default: return 0;
  }
}

int16_t SizeListBuild(int16_t mode) {
  AttrState& st = ShownSizes();
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  st.listMode = mode;
  st.listCount = 0;
  const int first = std::max<int>(t.first, 1), last = std::min<int>(t.last, kSizeListMax);
  const int g = t.groupWidth;
  auto add = [&](int s) {
    if (st.listCount < kSizeListMax) st.list[st.listCount++] = static_cast<int16_t>(s);
  };
  // A group width of 0 or less falls back to the full list, which also keeps the divisions below
  // from dividing by zero.
  if (mode == 0 || g <= 0) {
    for (int s = first; s <= last; ++s) add(s);
    return 0;
  }
  const int s0 = CurrentSizeInRange(t);
  if (mode < 0) {
    // Takes every g-th size in step with the current one: s0 = 7, g = 4 and sizes 1 to 12 give 3,
    // 7, 11. The remainder of a negative difference is negative in C++, so g is added before the
    // second %.
    for (int s = first; s <= last; ++s)
      if (((s - s0) % g + g) % g == 0) add(s);
  } else {
    // With t.first = 1, g = 4 and s0 = 7 the group starts at 1 + (6 / 4) * 4 = 5 and holds 5 to 8,
    // cut off at the last size.
    const int groupStart = t.first + ((s0 - t.first) / g) * g;
    for (int s = groupStart; s <= groupStart + g - 1 && s <= last; ++s)
      if (s >= first) add(s);
  }
  return 0;
}

int16_t SizeListCount() { return ShownSizes().listCount; }
int16_t SizeListMode() { return ShownSizes().listMode; }
void SizeListModeSet(int16_t mode) { ShownSizes().listMode = mode; }

// Positions count from 1; -1 marks one outside the list.
int16_t SizeListEntry(int16_t n) {
  return (n >= 1 && n <= ShownSizes().listCount) ? ShownSizes().list[n - 1] : int16_t{-1};
}

int16_t SizeListFind(int16_t size) {
  for (int16_t i = 0; i < ShownSizes().listCount; ++i)
    if (ShownSizes().list[i] == size) return static_cast<int16_t>(i + 1);
  return -1;
}

int16_t SizeListName(int16_t style, int16_t n, char* out) {
  const int16_t size = SizeListEntry(n);
  if (size < 0) return -1;
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  char name[kSizeNameWidth];
  std::memset(name, ' ', sizeof name);
  // Sizes above the kept names leave the field blank, which trims to length 0 and gives an empty
  // or all-blank result.
  if (size >= 1 && size <= kSizeNamesKept) std::memcpy(name, t.names[size - 1], sizeof name);
  int len = kSizeNameWidth;
  while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == 0)) --len;
  if (style == 1) {
    std::memcpy(out, name, static_cast<size_t>(len));
    out[len] = 0;
  } else {
    std::memset(out, ' ', kSizeNameWidth);
    // An odd blank goes to the right: a name of 3 characters gets (6 - 3) / 2 = 1 blank before it
    // and 2 after.
    std::memcpy(out + (kSizeNameWidth - len) / 2, name, static_cast<size_t>(len));
    out[kSizeNameWidth] = 0;
  }
  return size;
}

// The sizes shown per view live in the view table and are not touched here.
void ViewSizesReset() { ShownSizes() = AttrState{}; }

void DrawAttrsReset() {
  // The store:: prefix is needed, since the plain name would call this function again without end.
  store::DrawAttrsReset();
  ViewSizesReset();
}

}  // namespace core
}  // namespace display
