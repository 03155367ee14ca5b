// The stroke font reader ("qkindx.dat", "qkanji.dat") and the Shift-JIS
// character stepping of the text routines (see stroke_font.h).
//
// The language mode of the environment decides how bytes are stepped and
// glyphs are indexed.
#include "display/draw/stroke_font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/environment/environment_settings.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/file_open_modes.h"

namespace display {

namespace {

// Index file header, page 0:
//   offset 0  size 2  marker (999 when the header is valid)
//   offset 2  size 4  highest glyph index present
//   offset 6  size 4  next free byte position in the data file
//   offset 10 ...     not used
template <typename Io, typename H>
void HeaderFields(Io&& io, H& h) {
  io.Short(0, h.marker);
  io.Long(2, h.highestIndex);
  io.Long(6, h.nextFree);
}

// Entry of glyph index k in page k div 64 + 1 at offset (k mod 64) x 4:
//   bytes 0..2  data position + 1, most significant byte first (0: no glyph)
//   byte  3     number of stroke bytes
constexpr int32_t kEntriesPerPage = kStrokeFontPage / kStrokeFontEntrySize;

// Record numbers reach the file wrappers as unsigned 16-bit pages, so an
// index whose page lies beyond them cannot be addressed.
constexpr int32_t kPageMax = 65535;

// Texts are counted and cut by at most this many characters.
constexpr int kStepLimit = 1000;

struct StrokeFontState {
  int16_t indexFile = store::kNoFile;
  int16_t dataFile = store::kNoFile;
  StrokeFontHeader header;
  // Glyphs read so far by glyph index (a missing glyph as an empty entry):
  // a redraw asks for the same few hundred glyphs over and over, and the
  // files do not change while they are open.
  std::unordered_map<int32_t, std::vector<uint8_t>> cache;
};

StrokeFontState font;
// Counts the openings and closings: strokes kept from the glyphs of an
// earlier font are not drawn again.
uint32_t fontGeneration = 0;

int16_t LanguageMode() { return store::Environment().languageMode; }

void CloseFiles() {
  ++fontGeneration;
  font.cache.clear();
  int16_t status = 0;
  if (font.indexFile != store::kNoFile) store::FileClose(font.indexFile, &status);
  if (font.dataFile != store::kNoFile) store::FileClose(font.dataFile, &status);
  font.indexFile = store::kNoFile;
  font.dataFile = store::kNoFile;
}

int16_t OpenFiles() {
  // Opening again must not leak the handles of the first opening.
  CloseFiles();
  font.header = StrokeFontHeader{};
  int16_t error = 0;
  // The font ships with the program.
  const std::string folder = store::ProgramFolderText();
  char path[store::kPathMax] = {};
  store::PathBuild(kStrokeFontIndexFile, folder.c_str(), "", path);
  store::FileOpen(path, store::kOpenReadOnly, &font.indexFile, &error);
  store::PathBuild(kStrokeFontDataFile, folder.c_str(), "", path);
  store::FileOpen(path, store::kOpenReadOnly, &font.dataFile, &error);
  if (font.indexFile == store::kNoFile || font.dataFile == store::kNoFile) {
    CloseFiles();
    return 1;
  }
  // A file shorter than the header leaves the zeros: no marker, defaults.
  uint8_t bytes[kStrokeFontHeaderBytes] = {};
  int16_t status = 0;
  store::FileReadRecord(font.indexFile, 0, 0, kStrokeFontPage, kStrokeFontHeaderBytes, bytes,
                        &status);
  StrokeFontHeaderDecode(bytes, font.header);
  return status;
}

int16_t GlyphFileRead(int32_t index, uint8_t* strokes, int16_t* count);

int16_t GlyphRead(int32_t code, uint8_t* strokes, int16_t* count) {
  *count = 0;
  const int32_t index = StrokeFontGlyphIndex(code, LanguageMode());
  if (font.header.marker == kStrokeFontMarker && index > font.header.highestIndex) return 1;
  // Codes below the table and indexes beyond what the pages can address have
  // no entry; reading one would land in the header or wrap around.
  if (index < 0 || index / kEntriesPerPage + 1 > kPageMax) return 0;
  if (const auto known = font.cache.find(index); known != font.cache.end()) {
    std::copy(known->second.begin(), known->second.end(), strokes);
    *count = static_cast<int16_t>(known->second.size());
    return 0;
  }
  const int16_t status = GlyphFileRead(index, strokes, count);
  if (status == 0) font.cache.emplace(index, std::vector<uint8_t>(strokes, strokes + *count));
  return status;
}

int16_t GlyphFileRead(int32_t index, uint8_t* strokes, int16_t* count) {
  uint8_t entry[kStrokeFontEntrySize] = {};
  int16_t status = 0;
  store::FileReadRecord(font.indexFile, static_cast<int16_t>(index / kEntriesPerPage + 1),
                        static_cast<int16_t>((index % kEntriesPerPage) * kStrokeFontEntrySize),
                        kStrokeFontPage, kStrokeFontEntrySize, entry, &status);
  if (status != 0) return 1;
  const int32_t stored = (entry[0] << 16) | (entry[1] << 8) | entry[2];
  // A zero position is a missing glyph whatever its count byte says.
  if (stored == 0 || entry[3] == 0) return 0;
  const int32_t position = stored - 1;
  const int16_t bytes = entry[3];  // one byte: never more than kStrokeGlyphMax
  // A run past the end of the stroke data would hand back whatever the
  // caller's buffer held before; such an entry is damaged: no glyph.
  if (position + bytes > StrokeFontHeaderGet().nextFree) return 0;
  store::FileReadRecord(font.dataFile, static_cast<int16_t>(position / kStrokeFontPage),
                        static_cast<int16_t>(position % kStrokeFontPage), kStrokeFontPage, bytes,
                        strokes, &status);
  if (status != 0) return 1;
  *count = bytes;
  return 0;
}

// Full-width katakana (trail bytes after the lead 0x83) of the half-width
// katakana 0xA6..0xDD; 0 where the byte is handled apart (0xB0).
constexpr uint8_t kHalfKanaTrail[0xDD - 0xA6 + 1] = {
    0x92, 0x40, 0x42, 0x44, 0x46, 0x48, 0x83, 0x85, 0x87, 0x62,  // A6..AF  ｦｧｨｩｪｫｬｭｮｯ
    0x00, 0x41, 0x43, 0x45, 0x47, 0x49, 0x4A, 0x4C, 0x4E, 0x50,  // B0..B9  ｰｱｲｳｴｵｶｷｸｹ
    0x52, 0x54, 0x56, 0x58, 0x5A, 0x5C, 0x5E, 0x60, 0x63, 0x65,  // BA..C3  ｺｻｼｽｾｿﾀﾁﾂﾃ
    0x67, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x71, 0x74, 0x77,  // C4..CD  ﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍ
    0x7A, 0x7D, 0x7E, 0x80, 0x81, 0x82, 0x84, 0x86, 0x88, 0x89,  // CE..D7  ﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗ
    0x8A, 0x8B, 0x8C, 0x8D, 0x8F, 0x93,                          // D8..DD  ﾘﾙﾚﾛﾜﾝ
};

// Trail bytes (lead 0x81) of the ASCII punctuation 0x20..0x2F and 0x3A..0x3F.
constexpr uint8_t kPunctTrailLow[16] = {0x40, 0x49, 0x8D, 0x94, 0x90, 0x93, 0x95, 0x8C,
                                        0x69, 0x6A, 0x96, 0x7B, 0x43, 0x5B, 0x44, 0x5E};
constexpr uint8_t kPunctTrailHigh[6] = {0x46, 0x47, 0x83, 0x81, 0x84, 0x48};

// The full-width two-byte pair of a single byte; (0, 0) when it has none.
void FullWidthPair(int b, int* s1, int* s2) {
  *s1 = 0;
  *s2 = 0;
  if (b >= 0x30 && b <= 0x39) {
    *s1 = 0x82, *s2 = 0x4F + b - 0x30;
  } else if (b >= 0x41 && b <= 0x5A) {
    *s1 = 0x82, *s2 = 0x60 + b - 0x41;
  } else if (b >= 0x61 && b <= 0x7A) {
    *s1 = 0x82, *s2 = b + 0x20;
  } else if (b >= 0x20 && b <= 0x2F) {
    *s1 = 0x81, *s2 = kPunctTrailLow[b - 0x20];
  } else if (b >= 0x3A && b <= 0x3F) {
    *s1 = 0x81, *s2 = kPunctTrailHigh[b - 0x3A];
  } else if (b == 0xB0) {
    *s1 = 0x81, *s2 = 0x5B;
  } else if (b == 0xDE || b == 0xDF) {
    *s1 = 0x81, *s2 = b == 0xDE ? 0x4A : 0x4B;
  } else if (b >= 0xA6 && b <= 0xDD) {
    *s1 = 0x83, *s2 = kHalfKanaTrail[b - 0xA6];
  }
}

// Two Shift-JIS bytes to the table code (bytes taken as 8 bits; the
// division truncates toward zero, which the pair (0, 0) relies on).
int32_t TableCode(int s1, int s2) {
  int32_t code = s1 * 256 + s2;
  if (s1 >= 0xE0) {
    code -= 0x4000;
    s1 -= 0x40;
  }
  const int32_t t = code - 64 * (s1 - 0x80) - 3 * (s1 - 0x81) - 0x8100 - (s1 - 0x81) - (s2 / 128);
  return (((t / 94 + 0x21) & 0xFF) << 8) | ((t % 94 + 0x21) & 0xFF);
}

}  // namespace

void StrokeFontHeaderDecode(const uint8_t* bytes, StrokeFontHeader& h) {
  HeaderFields(store::LeFieldReader{bytes}, h);
}

void StrokeFontHeaderEncode(const StrokeFontHeader& h, uint8_t* bytes) {
  HeaderFields(store::LeFieldWriter{bytes}, h);
}

int16_t StrokeFontGlyphIo(int16_t mode, int32_t code, uint8_t* strokes, int16_t* count) {
  switch (mode) {
    case 0: return OpenFiles();
    case 1: {
      int16_t ignored = 0;
      if (count == nullptr) count = &ignored;
      *count = 0;
      if (strokes == nullptr) return 1;
      return GlyphRead(code, strokes, count);
    }
    case -2: CloseFiles(); return 0;
    default: return 0;
  }
}

uint32_t StrokeFontGeneration() { return fontGeneration; }

StrokeFontHeader StrokeFontHeaderGet() {
  StrokeFontHeader h = font.header;
  if (h.marker != kStrokeFontMarker) {
    h.highestIndex = kStrokeFontDefaultHighest;
    h.nextFree = kStrokeFontDefaultNextFree;
  }
  return h;
}

int32_t StrokeFontGlyphIndex(int32_t code, int16_t languageMode) {
  int32_t j = code & 0xFFFF;
  if (j >= 0xA100) {
    if (languageMode == 1) return 7501 + 94 * ((j >> 8) - 0xA1) + ((j & 0xFF) - 0xA1);
    if (languageMode == 2 || languageMode == 4) return 7500 + (j - 0xA100);
  }
  // Rows 0x29..0x2F hold no characters, so the kanji rows close up behind row 8.
  if (j >= 0x3000) j -= 0x700;
  return j - 162 * (j / 256) - 3135;
}

int32_t SjisCharNext(const char* text, int32_t* position, int32_t length) {
  *position += 1;
  if (text == nullptr || *position > length || *position < 1) return -1;
  const auto byteAt = [text](int32_t pos) {
    return static_cast<int>(static_cast<uint8_t>(text[pos - 1]));
  };
  const int16_t mode = LanguageMode();
  const int b1 = byteAt(*position);
  int s1 = 0;
  int s2 = 0;
  const bool modeZeroLead = mode == 0 && ((b1 >= 0x7E && b1 <= 0xA0) || b1 >= 0xE0);
  const bool wideLead = (mode == 1 || mode == 2 || mode == 4) && b1 >= 0x7E;
  if (modeZeroLead || wideLead) {
    if (*position + 1 > length) return -1;
    *position += 1;
    const int b2 = byteAt(*position);
    if (wideLead && b1 >= 0xA0) return b1 * 256 + b2;
    s1 = b1;
    s2 = b2;
  } else if (mode == 3 && b1 >= 0x80) {
    return b1 <= 0xDF ? 0x2400 + (b1 - 0x60) : 0x2500 + (b1 - 0xC0);
  } else {
    FullWidthPair(b1, &s1, &s2);
  }
  int32_t code = TableCode(s1, s2);
  // The NEC special characters (row 13) move above the kanji rows.
  if (mode == 0 && code >= 0x2900 && code <= 0x3000) code += 0x4B00;
  return code;
}

int16_t SjisVerticalForm(int32_t* code, int16_t* flag) {
  const int32_t c = *code;
  if (LanguageMode() != 3 || c < 0x2420 || c > 0x253F) {
    *flag = 0;
    return 0;
  }
  const int16_t previous = *flag;
  *flag = 1;
  if (c >= 0x2528 && c <= 0x252C) {
    *code = c - (previous == -1 ? 0x102 : previous == 0 ? 0xFD : 0xED);
  } else if (c >= 0x2474 && c <= 0x2477) {
    *code = c - 0x53;
  } else if (c >= 0x2478 && c <= 0x2479) {
    *code = c + 0xC4;
  } else if (c == 0x2471) {
    *code = 0x2438;
  } else if (c == 0x2527) {
    *code = 0x243A;
  } else if (c == 0x245B) {
    *flag = -1;
  } else {
    *flag = 0;
  }
  return 0;
}

namespace {

// Display characters of up to `limit` characters (no limit when negative).
int32_t CountCharacters(const char* text, int32_t length, int limit, int32_t* position) {
  *position = 0;
  int32_t shown = 0;
  int16_t flag = 0;
  for (int n = 0; limit < 0 || n < limit; ++n) {
    int32_t code = SjisCharNext(text, position, length);
    if (code == -1) break;
    SjisVerticalForm(&code, &flag);
    if (flag == 0 || flag == -1) ++shown;
  }
  return shown;
}

}  // namespace

int32_t SjisTextCount(const char* text, int32_t length) {
  int32_t position = 0;
  return CountCharacters(text, length, kStepLimit, &position);
}

int32_t SjisTextLastChar(const char* text, int32_t length) {
  int32_t position = 0;
  int32_t end = 0;
  for (int n = 0; n < kStepLimit; ++n) {
    if (SjisCharNext(text, &position, length) == -1) break;
    end = position;
  }
  return end;
}

int16_t SjisTextStep(int16_t mode, const char* text, int32_t length, int32_t* position,
                     int32_t* result) {
  if (mode == 1) {
    *result = SjisCharNext(text, position, length);
  } else {
    *result = CountCharacters(text, length, -1, position);
  }
  return 0;
}

int16_t StrokeFontCommand() { return 0; }

void StrokeFontReset() {
  CloseFiles();
  font.header = StrokeFontHeader{};
}

}  // namespace display
