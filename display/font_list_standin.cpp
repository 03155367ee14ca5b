// See font_list_standin.h.
#include "display/font_list_standin.h"

namespace display {

void FontListBegin() {}
void FontListEnd() {}
void DrawFontSettingLoad() {}

}  // namespace display
