// The grading sizes each view shows and the list of grading sizes a command
// works on; and, under the display's names, the current drawing attributes
// and the settings of new texts that the store keeps.
#pragma once

#include <cstdint>

#include "store/environment/drawing_attributes.h"

namespace display {
inline namespace core {

inline constexpr int16_t kSizeListMax = 255;

// The attributes and text settings themselves are kept by the store
// (store/environment/drawing_attributes.h), which files them with the drawing.
using store::DrawAttrs;
using store::DrawAttrsCurrent;
using store::DrawAttrsExtra;
using store::DrawAttrsRestore;
using store::DrawAttrsSave;
using store::DrawColourSet;
using store::DrawDecorSubStyle;
using store::DrawKindSet;
using store::DrawSizeSet;
using store::kDecorStyleFirst;
using store::TextDisplayMode;
using store::TextSettings;
using store::TextSettingsAccess;
using store::TextSettingsCurrent;

// 1 show exactly first..last, 2 also show, 3 hide, 4 show all, 5 show only
// the current grading size; window 0 = every window.
int16_t ViewSizesShow(int16_t mode, int16_t window, int16_t first, int16_t last);
// 0 test the current view; 1 test the single shown size when set, else the
// view; 2 set the single shown size; 3 clear it. Tests give 1 or 0.
int16_t ViewSizeVisible(int16_t mode, int16_t unused, int16_t size);

int16_t SizeListBuild(int16_t mode);
int16_t SizeListCount();
int16_t SizeListMode();
// Records a build mode without building (a list built with all sizes that
// keeps the mode it had).
void SizeListModeSet(int16_t mode);
int16_t SizeListEntry(int16_t n);
int16_t SizeListFind(int16_t size);
// Style 1: the trimmed name and a zero byte; other styles: six characters,
// the name centred, and a zero byte (out holds 7 bytes). The size, or -1.
int16_t SizeListName(int16_t style, int16_t n, char* out);

// Start values of the single shown size and the size list (a new drawing).
void ViewSizesReset();
// The same and the store's attributes and text settings (tests).
void DrawAttrsReset();

}  // namespace core
}  // namespace display
