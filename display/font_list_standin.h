// Stand-in for the list of installed font families and the text drawing
// setting, held here until the text elements and fonts are built: no list
// is made and the text setting keeps its defaults.
#pragma once

#include <cstdint>

namespace display {

// Enumerates the font families (start-up).
void FontListBegin();
// Frees the list (shut-down).
void FontListEnd();
// Loads the text drawing setting (start-up).
void DrawFontSettingLoad();

}  // namespace display
