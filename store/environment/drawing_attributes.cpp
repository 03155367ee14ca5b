// The current drawing attributes, the settings of new texts and the
// named-area tables.
#include "store/environment/drawing_attributes.h"

#include <algorithm>
#include <cstring>

#include "store/environment/aux_colour_mode.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace store {

namespace {

// Kept apart from RecordState so that DrawAttrsReset can bring back these start values in one
// assignment without emptying the area tables or the 22 bytes.
struct AttrState {
  DrawAttrs attrs;
  int16_t decorSubStyle = 0;
  TextSettings text;
  int16_t textMode = 2;
  int16_t textModeKept = 0;
};

struct RecordState {
  AreaTable areas[2];
  uint8_t attrsExtra[22] = {};
};

// The state is built on the first call, so it is ready even when another file's static initialiser
// asks for it.
AttrState& Attrs() {
  static AttrState state;
  return state;
}

RecordState& Records() {
  static RecordState state;
  return state;
}

bool Decorative(int16_t style) { return style >= kDecorStyleFirst && style <= 255; }

void TextModeWrite() {
  int16_t value = Attrs().textMode;
  char path[kPathMax] = {};
  SettingsPathBuild("$$text", ".par", path);
  ParFileReadWrite(kParWrite, path, nullptr, 0, nullptr, 0, 0, &value, 1);
}

}  // namespace

DrawAttrs& DrawAttrsCurrent() { return Attrs().attrs; }
int16_t& DrawDecorSubStyle() { return Attrs().decorSubStyle; }
uint8_t* DrawAttrsExtra() { return Records().attrsExtra; }

// Slot 2 has two meanings, chosen by the line style in slot 3: style 120 with sub-style 3 stores 3
// there, while style 1 stores the pen kind.
int16_t DrawAttrsSave(int16_t record[6]) {
  const DrawAttrs& a = Attrs().attrs;
  record[0] = a.size;
  record[1] = a.colour;
  record[2] = Decorative(a.lineStyle) ? Attrs().decorSubStyle : a.penKind;
  record[3] = a.lineStyle;
  record[4] = a.width;
  record[5] = a.group;
  return 0;
}

// The six values are taken unchecked, unlike in the setters below. The style must be in place
// before the Decorative test, since it decides whether slot 2 is also the sub-style.
int16_t DrawAttrsRestore(const int16_t record[6]) {
  DrawAttrs& a = Attrs().attrs;
  a = DrawAttrs{record[0], record[1], record[2], record[3], record[4], record[5]};
  if (Decorative(a.lineStyle)) Attrs().decorSubStyle = record[2];
  return 0;
}

// An out-of-range size leaves the old one in force and still returns 0, so the caller cannot tell
// from the result.
int16_t DrawSizeSet(int16_t size) {
  if (size >= 1 && size <= 255) Attrs().attrs.size = size;
  return 0;
}

int16_t DrawColourSet(int16_t colour) {
  Attrs().attrs.colour = colour;
  return 0;
}

// Any selector other than 1 sets the line style.
int16_t DrawKindSet(int16_t which, int16_t value) {
  if (value < 1 || value > 255) return 0;
  if (which == 1)
    Attrs().attrs.penKind = value;
  else
    Attrs().attrs.lineStyle = value;
  return 0;
}

const TextSettings& TextSettingsCurrent() { return Attrs().text; }
int16_t TextDisplayMode() { return Attrs().textMode; }

int16_t TextSettingsAccess(int16_t mode, void* data) {
  AttrState& state = Attrs();
  TextSettings& s = state.text;
  // The order of these two tables fixes both the mode numbers and the packed layout of modes -1 to
  // -4: mode 3 reaches shorts[2], hAlign, which lies at byte 4 of the 8-byte run. The reals fill
  // 28 bytes.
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
  // Modes 5 to 9 reach only reals[0] to reals[4]; the two angles go in and out through -4 and -2.
  // A NaN fails both comparisons and is ignored.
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
      // Values above 2 are cut to 2, so 5 is stored and written as 2.
      state.textMode = std::min<int16_t>(v, 2);
      TextModeWrite();
      // Redrawing the texts in their new form belongs to the element
      // drawing; the status line redraws itself.
      return 0;
    }
    case 11:
    case 12: {
      int16_t v;
      std::memcpy(&v, data, sizeof v);
      // One value is kept, so forces do not nest: pair each with one restore, or a second force
      // would keep the forced 2. Neither step writes the settings file.
      if (v == 1) {
        state.textModeKept = state.textMode;
        state.textMode = 2;
      } else {
        state.textMode = state.textModeKept;
      }
      return 0;
    }
    default: return 0;
  }
}

AreaTable& AreaTableMain() { return Records().areas[0]; }
AreaTable& AreaTableSecond() { return Records().areas[1]; }

// The auxiliary mode is reset together with the colour; otherwise it could stay on while the
// drawing colour is already back at 7.
void DrawAttrsReset() {
  Attrs() = AttrState{};
  AuxColourModeReset();
}
void DrawingRecordsReset() { Records() = RecordState{}; }

}  // namespace store
