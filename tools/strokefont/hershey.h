// Latin glyphs from a Hershey font file (".jhf": one glyph per record, the
// first 96 records are the ASCII characters from the space on), turned into
// polylines on the font's grid.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/strokefont/glyph_strokes.h"

namespace strokefont {

// The glyphs of the ASCII characters 0x20..0x7F by character, as grid
// polylines: the base line lies on row 4, capitals reach row 14 or 15 and
// descenders row 0 or 1; each glyph is centred on column 7.  False with a
// message in *error when the text is not a Hershey font.
bool HersheyParse(const std::string& text, std::map<int, std::vector<Polyline>>* glyphs,
                  std::string* error);

}  // namespace strokefont
