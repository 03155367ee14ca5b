// The current drawing attributes (grading size, colour, pen kind, line style,
// width, group) with their save and restore, the grading sizes each view
// shows, the settings of new texts with the text display mode, and the list
// of grading sizes a command works on.
#pragma once

#include <cstdint>

namespace display {
inline namespace core {

inline constexpr int16_t kDecorStyleFirst = 101;  // line styles 101..255 are decorative lines
inline constexpr int16_t kSizeListMax = 255;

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

int16_t DrawAttrsSave(int16_t record[6]);
int16_t DrawAttrsRestore(const int16_t record[6]);
int16_t DrawSizeSet(int16_t size);
int16_t DrawColourSet(int16_t colour);
int16_t DrawKindSet(int16_t which, int16_t value);

// 1 show exactly first..last, 2 also show, 3 hide, 4 show all, 5 show only
// the current grading size; window 0 = every window.
int16_t ViewSizesShow(int16_t mode, int16_t window, int16_t first, int16_t last);
// 0 test the current view; 1 test the single shown size when set, else the
// view; 2 set the single shown size; 3 clear it. Tests give 1 or 0.
int16_t ViewSizeVisible(int16_t mode, int16_t unused, int16_t size);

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

int16_t SizeListBuild(int16_t mode);
int16_t SizeListCount();
int16_t SizeListMode();
int16_t SizeListEntry(int16_t n);
int16_t SizeListFind(int16_t size);
// Style 1: the trimmed name and a zero byte; other styles: six characters,
// the name centred, and a zero byte (out holds 7 bytes). The size, or -1.
int16_t SizeListName(int16_t style, int16_t n, char* out);

// Start values (tests and a new drawing).
void DrawAttrsReset();

}  // namespace core
}  // namespace display
