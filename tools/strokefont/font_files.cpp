// Writing the stroke font files (see font_files.h).
//
// "qkindx.dat":
//   offset 0        size 2  marker 999, little-endian
//   offset 2        size 4  highest glyph index present, little-endian
//   offset 6        size 4  next free byte position in "qkanji.dat", little-endian
//   offset 10       size 246 zero
//   offset 256+4k   size 3  data position of glyph k + 1, most significant byte first; 0 for none
//   offset 256+4k+3 size 1  number of stroke bytes
// The index file is padded with zeros to whole 256-byte pages.
#include "tools/strokefont/font_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace strokefont {

namespace {

// Builds the index and the stroke data in memory, then puts each on disk through a temporary file.
// One pass over the ordered glyph map appends the stroke bytes to the data and records their start
// and length in the index, so the two files belong together. Two separate functions lead from a
// Shift-JIS character to a table code and from there to a glyph index, the key of that map.
constexpr int kPage = 256;
constexpr int16_t kMarker = 999;
constexpr int32_t kDataPositionMax = 0xFFFFFE;  // a 24-bit field holds position + 1

void PutLe16(std::vector<uint8_t>& out, size_t at, int16_t v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

void PutLe32(std::vector<uint8_t>& out, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<uint8_t>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write failure still shows in the test below, and the
    // file is no longer open when it is renamed.
    out.close();
    if (!out) {
      *error = temporary + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    *error = path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int32_t SjisToTable(int lead, int trail) {
  const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
  if (!leadOk || trail < 0x40 || trail > 0xFC || trail == 0x7F) return -1;
  // Closes the gap between the two lead ranges: 0xE0 becomes 0xA0 and follows 0x9F.
  const int l = lead >= 0xE0 ? lead - 0x40 : lead;
  const int high = trail >= 0x9F;
  // Each lead byte covers two rows, and trails from 0x9F on belong to the second. 0x88 0x9F gives
  // row 0x30, cell 0x21.
  const int row = (l - 0x81) * 2 + 0x21 + high;
  // Trail 0x7F is unused, so later trails in the first row move down by one: 0x7E gives cell 0x5F
  // and 0x80 gives 0x60.
  const int cell = high ? trail - 0x9F + 0x21 : trail - 0x40 + 0x21 - (trail > 0x7F ? 1 : 0);
  return row << 8 | cell;
}

int32_t GlyphIndexOfTable(int32_t code) {
  int32_t j = code;
  // The order matters, as moved codes also pass the next test: 0x2D21 becomes 0x7821, then 0x7121,
  // index 7520. Code 0x3021 becomes 0x2921, index 752, right after row 0x28.
  if (j >= 0x2900 && j <= 0x3000) j += 0x4B00;
  if (j >= 0x3000) j -= 0x700;
  return 94 * ((j >> 8) - 0x21) + ((j & 0xFF) - 0x21);
}

bool FontFilesWrite(const std::map<int32_t, std::vector<uint8_t>>& glyphs,
                    const std::string& folder, std::string* error) {
  int32_t highest = -1;
  for (const auto& [index, strokes] : glyphs) {
    if (index < 0) {
      *error = "negative glyph index";
      return false;
    }
    if (!strokes.empty()) highest = std::max(highest, index);
  }
  const size_t entryBytes = 4 * static_cast<size_t>(highest + 1);
  // Rounds the entries up to whole pages: 65 entries take 260 bytes, hence 512 after the header
  // page. Without glyphs only the header page remains.
  std::vector<uint8_t> index(kPage + (entryBytes + kPage - 1) / kPage * kPage, 0);
  std::vector<uint8_t> data;
  for (const auto& [k, strokes] : glyphs) {
    if (strokes.empty()) continue;
    if (strokes.size() > 255) {
      *error = "glyph " + std::to_string(k) + " has more than 255 stroke bytes";
      return false;
    }
    const auto position = static_cast<int32_t>(data.size());
    if (position > kDataPositionMax) {
      *error = "the stroke data outgrow 24-bit positions";
      return false;
    }
    const size_t at = kPage + 4 * static_cast<size_t>(k);
    // Stored one higher so that 0 can mean "no glyph" although the first glyph starts at position
    // 0.
    const int32_t stored = position + 1;
    index[at] = static_cast<uint8_t>((stored >> 16) & 0xFF);
    index[at + 1] = static_cast<uint8_t>((stored >> 8) & 0xFF);
    index[at + 2] = static_cast<uint8_t>(stored & 0xFF);
    index[at + 3] = static_cast<uint8_t>(strokes.size());
    data.insert(data.end(), strokes.begin(), strokes.end());
  }
  PutLe16(index, 0, kMarker);
  PutLe32(index, 2, highest < 0 ? 0 : highest);
  PutLe32(index, 6, static_cast<int32_t>(data.size()));
  // The index is written only once the data file is in place.
  return WriteWhole(folder + "/qkanji.dat", data, error) &&
         WriteWhole(folder + "/qkindx.dat", index, error);
}

}  // namespace strokefont
