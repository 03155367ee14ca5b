// The two stroke font files, "qkindx.dat" (header page and one 4-byte entry
// per glyph index) and "qkanji.dat" (the stroke bytes), and the glyph index of
// a Shift-JIS character in the Japanese language mode.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace strokefont {

// The table code (row byte high, cell byte low) of a two-byte Shift-JIS
// character, or -1 when the bytes are not one.
int32_t SjisToTable(int lead, int trail);

// The glyph index the program looks up for a table code in the Japanese
// language mode (the NEC special row moves above the kanji, the unused rows
// 9..15 are closed up).
int32_t GlyphIndexOfTable(int32_t code);

// Writes both files into `folder` from the glyphs by index (empty glyphs get
// no entry): entries up to the highest index, stroke bytes in index order,
// the header with the marker, the highest index and the next free position.
// Files are written whole under a temporary name first.  False with a message
// in *error.
bool FontFilesWrite(const std::map<int32_t, std::vector<uint8_t>>& glyphs,
                    const std::string& folder, std::string* error);

}  // namespace strokefont
