// The current drawing attributes that every new element takes (grading size,
// colour, pen kind, line style, width, group) with their save and restore and
// the 22 bytes the work files keep beside them; the settings of new texts
// with the text display mode; and the named-area tables. A work file stores
// all of them (store/environment_blocks.h), the display draws with them.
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
// 1..4 / 5..9 set one field when in range; -1 / -2 copy the shorts / reals
// out; -3 / -4 set them unchecked; 10 display mode (written to
// "$$text.par"); 11, 12 force mode 2 (data 1) or restore it.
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
