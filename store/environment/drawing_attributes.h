// The current drawing attributes that every new element takes (grading size,
// colour, pen kind, line style, width, group) with their save and restore and
// the 22 bytes the work files keep beside them; the settings of new texts
// with the text display mode; and the named-area tables. A work file stores
// all of them (store/environment/environment_blocks.h), the display draws with them.
#pragma once

#include <cstdint>

namespace store {

inline constexpr int16_t kDecorStyleFirst = 101;  // line styles 101..255 are decorative lines

struct DrawAttrs {
  int16_t size = 43;    // grading size 1..255
  int16_t colour = 7;   // drawn in palette index colour + 8
  int16_t penKind = 1;  // mark kind for points
  int16_t lineStyle = 1;
  int16_t width = 0;
  int16_t group = 0;
};
DrawAttrs& DrawAttrsCurrent();
// The decorative sub-style, saved into the pen-kind field while the line
// style is decorative.
int16_t& DrawDecorSubStyle();
// The 22 bytes the work files keep with the current drawing attributes.
uint8_t* DrawAttrsExtra();

int16_t DrawAttrsSave(int16_t record[6]);
int16_t DrawAttrsRestore(const int16_t record[6]);
int16_t DrawSizeSet(int16_t size);
int16_t DrawColourSet(int16_t colour);
int16_t DrawKindSet(int16_t which, int16_t value);

struct TextSettings {
  int16_t vertical = 0;
  int16_t secondCode = 1;
  int16_t hAlign = 2;
  int16_t vAlign = 2;
  float height = 1.0f;
  float width = 1.0f;
  float pitch = 1.0f;
  float linePitch = 1.2f;
  float slant = 0.0f;
  float angle = 0.0f;
  float secondAngle = 0.0f;
};
const TextSettings& TextSettingsCurrent();
int16_t TextDisplayMode();
// The modes of TextSettingsAccess: 1..9 set one field when it is in range.
enum TextSettingsMode : int16_t {
  kTextVertical = 1,         // short: 0 horizontal, 1 vertical
  kTextSecondCode = 2,       // short: 0..4
  kTextHAlign = 3,           // short: 1..3
  kTextVAlign = 4,           // short: 1..3
  kTextHeight = 5,           // real: 0.001..9999
  kTextWidth = 6,            // real: 0.001..9999
  kTextPitch = 7,            // real: 0.001..9999
  kTextLinePitch = 8,        // real: 0.001..9999
  kTextSlant = 9,            // real: -360..360
  kTextShortsGet = -1,       // the four shorts out
  kTextRealsGet = -2,        // the seven reals out
  kTextShortsSet = -3,       // the four shorts in, unchecked
  kTextRealsSet = -4,        // the seven reals in, unchecked
  kTextDisplayModeSet = 10,  // the display mode, written to "$$text.par"
  kTextDisplayForce = 11,    // data 1 forces display mode 2, anything else restores it
  kTextDisplayRestore = 12,  // as 11 (callers restore with it)
};
int16_t TextSettingsAccess(int16_t mode, void* data);

// The named-area table: the drawing's own and the one filled from work file 2.
struct AreaTable {
  int16_t count = 0;
  int16_t second = 0;
  char names[120][12] = {};
  float boxes[120][4] = {};
};
AreaTable& AreaTableMain();
AreaTable& AreaTableSecond();

// Start values of the attributes and text settings (tests and a new drawing).
void DrawAttrsReset();
// Both named-area tables and the 22 bytes emptied.
void DrawingRecordsReset();

}  // namespace store
