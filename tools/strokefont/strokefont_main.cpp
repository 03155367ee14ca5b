// strokefont_make: builds the program's stroke font "qkindx.dat" and
// "qkanji.dat".
//   strokefont_make OUTPUT_FOLDER [HERSHEY_FILE]
//   strokefont_make --show SJIS_HEX... [HERSHEY_FILE]   prints glyphs as pictures
// The ASCII characters (stored under their full-width codes, which is how the
// program steps them) come from the Hershey font when one is given.  Every
// other character of the two-byte table -- symbols, kana, Greek, Cyrillic,
// the NEC special row and both kanji levels -- is rendered with IPA Gothic
// through the platform's drawing layer, thinned to its centre lines and
// traced onto the grid.  A character the font cannot draw gets no glyph.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "tools/strokefont/font_files.h"
#include "tools/strokefont/glyph_strokes.h"
#include "tools/strokefont/hershey.h"
#include "tools/strokefont/skeleton.h"

namespace {

namespace ui = platform::ui;
using strokefont::Bitmap;
using strokefont::Polyline;
using strokefont::Pt;

constexpr int kEm = 64;                    // rendering size: pixels per em
constexpr double kSpurPixels = 0.1 * kEm;  // shorter branches are thinning artefacts
constexpr int kSolidPixels = kEm / 8;      // deeper ink is a filled shape: drawn by its outline
constexpr double kTolerance = 0.4;         // simplification, grid units
constexpr double kHersheyTolerance = 0.25;
const char* const kRenderFace = "IPAGothic";

// The full-width Shift-JIS form under which each printable ASCII character is
// stored.  The program steps ASCII to these codes; the quotes go to the prime
// marks as the program maps them.  The hyphen is stored as the full-width
// minus: the long vowel mark the program maps it to keeps the kana glyph.
struct AsciiForm {
  char ascii;
  int lead;
  int trail;
};
constexpr AsciiForm kPunctuation[] = {
    {'!', 0x81, 0x49}, {'"', 0x81, 0x8D},  {'#', 0x81, 0x94}, {'$', 0x81, 0x90},  {'%', 0x81, 0x93},
    {'&', 0x81, 0x95}, {'\'', 0x81, 0x8C}, {'(', 0x81, 0x69}, {')', 0x81, 0x6A},  {'*', 0x81, 0x96},
    {'+', 0x81, 0x7B}, {',', 0x81, 0x43},  {'-', 0x81, 0x7C}, {'.', 0x81, 0x44},  {'/', 0x81, 0x5E},
    {':', 0x81, 0x46}, {';', 0x81, 0x47},  {'<', 0x81, 0x83}, {'=', 0x81, 0x81},  {'>', 0x81, 0x84},
    {'?', 0x81, 0x48}, {'@', 0x81, 0x97},  {'[', 0x81, 0x6D}, {'\\', 0x81, 0x5F}, {']', 0x81, 0x6E},
    {'^', 0x81, 0x4F}, {'_', 0x81, 0x51},  {'`', 0x81, 0x4D}, {'{', 0x81, 0x6F},  {'|', 0x81, 0x62},
    {'}', 0x81, 0x70}, {'~', 0x81, 0x60},
};

std::vector<AsciiForm> AsciiForms() {
  std::vector<AsciiForm> forms(std::begin(kPunctuation), std::end(kPunctuation));
  for (int c = '0'; c <= '9'; ++c) forms.push_back({static_cast<char>(c), 0x82, 0x4F + c - '0'});
  for (int c = 'A'; c <= 'Z'; ++c) forms.push_back({static_cast<char>(c), 0x82, 0x60 + c - 'A'});
  for (int c = 'a'; c <= 'z'; ++c) forms.push_back({static_cast<char>(c), 0x82, 0x81 + c - 'a'});
  return forms;
}

// Lead bytes of the rows the table defines: symbols, alphanumerics, kana,
// Greek, Cyrillic, box drawing (0x81..0x84), the NEC special row (0x87) and
// the kanji (0x88..0x9F, 0xE0..0xEA).
bool LeadWanted(int lead) {
  return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x87 && lead <= 0x9F) ||
         (lead >= 0xE0 && lead <= 0xEA);
}

bool Defined(int lead, int trail) {
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  std::string utf8;
  return platform::Cp932ToUtf8(std::string_view(bytes, 2), &utf8) == 0 && !utf8.empty();
}

// One memory context with a bitmap and the rendering font, used for every glyph.
class Renderer {
 public:
  Renderer() {
    dc_ = ui::MemoryDcCreate();
    ui::FontSpec spec;
    spec.height = -kEm;
    spec.face = kRenderFace;
    font_ = ui::FontCreate(spec);
    ui::ObjectSelect(dc_, font_);
    const ui::TextMetrics m = ui::TextMetricsGet(dc_);
    // The text is written with its cell's top at y = 0; the em box ends
    // where the font's ascent leaves off, whatever descent the font reports.
    height_ = std::max(m.ascent + m.descent, kEm);
    emBottom_ = m.ascent + std::max(0, kEm - m.ascent);
    bitmap_ = ui::BitmapCreate(kEm, height_);
    ui::ObjectSelect(dc_, bitmap_);
    ui::BkModeSet(dc_, ui::BkMode::Transparent);
    ui::TextColorSet(dc_, ui::Rgb(0, 0, 0));
    white_ = ui::BrushCreate(ui::Rgb(255, 255, 255));
  }
  ~Renderer() {
    ui::DcDelete(dc_);
    ui::ObjectDelete(bitmap_);
    ui::ObjectDelete(font_);
    ui::ObjectDelete(white_);
  }

  Bitmap Render(const std::string& cp932) {
    ui::FillRect(dc_, ui::Rect{0, 0, kEm, height_}, white_);
    ui::TextOut(dc_, 0, 0, cp932);
    Bitmap b;
    b.width = kEm;
    b.height = height_;
    b.ink.assign(static_cast<size_t>(kEm) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < kEm; ++x) b.set(x, y, ui::RgbGreen(ui::PixelGet(dc_, x, y)) < 128);
    }
    return b;
  }

  // Pixel coordinates to grid units: the em box spans columns 0..14 and rows 0..16.
  Pt ToGrid(const Pt& p) const {
    return Pt{p.x * (strokefont::kColumns - 1) / kEm,
              (emBottom_ - p.y) * (strokefont::kRows - 1) / kEm};
  }

 private:
  ui::Hdc dc_ = 0;
  ui::Hgdi font_ = 0;
  ui::Hgdi bitmap_ = 0;
  ui::Hgdi white_ = 0;
  int height_ = kEm;
  int emBottom_ = kEm;
};

std::vector<uint8_t> RenderedGlyph(Renderer& renderer, int lead, int trail,
                                   Bitmap* picture = nullptr) {
  const std::string text{static_cast<char>(lead), static_cast<char>(trail)};
  const Bitmap bitmap = renderer.Render(text);
  if (picture != nullptr) *picture = bitmap;
  std::vector<Polyline> lines = strokefont::CentreLines(bitmap, kSpurPixels, kSolidPixels);
  for (Polyline& line : lines) {
    for (Pt& p : line) p = renderer.ToGrid(p);
  }
  return strokefont::GlyphEncode(lines, kTolerance);
}

void Show(const std::vector<uint8_t>& strokes) {
  // Draws the strokes into a character picture of the grid, top row first.
  std::vector<std::string> rows(strokefont::kRows * 2 - 1,
                                std::string(strokefont::kColumns * 2 - 1, '.'));
  int lastCol = -1, lastRow = -1;
  for (uint8_t b : strokes) {
    if (b == strokefont::kPenUp) {
      lastCol = -1;
      continue;
    }
    const int col = b % strokefont::kColumns, row = b / strokefont::kColumns;
    if (lastCol >= 0) {
      const int steps = std::max(std::abs(col - lastCol), std::abs(row - lastRow)) * 2;
      for (int s = 0; s <= steps; ++s) {
        const int x =
            static_cast<int>(std::lround(lastCol * 2 + (col - lastCol) * 2.0 * s / steps));
        const int y =
            static_cast<int>(std::lround(lastRow * 2 + (row - lastRow) * 2.0 * s / steps));
        rows[rows.size() - 1 - y][x] = '#';
      }
    }
    rows[rows.size() - 1 - row * 2][col * 2] = '#';
    lastCol = col, lastRow = row;
  }
  for (const std::string& r : rows) std::printf("  %s\n", r.c_str());
  std::printf("  %zu bytes\n", strokes.size());
}

bool HersheyLoad(const char* path, std::map<int, std::vector<Polyline>>* glyphs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", path);
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  if (!strokefont::HersheyParse(text, glyphs, &error)) {
    std::fprintf(stderr, "%s: %s\n", path, error.c_str());
    return false;
  }
  return true;
}

int Build(const std::string& folder, const char* hersheyPath) {
  const auto started = std::chrono::steady_clock::now();
  std::map<int32_t, std::vector<uint8_t>> glyphs;
  if (hersheyPath != nullptr) {
    std::map<int, std::vector<Polyline>> latin;
    if (!HersheyLoad(hersheyPath, &latin)) return 1;
    for (const AsciiForm& f : AsciiForms()) {
      const auto it = latin.find(static_cast<unsigned char>(f.ascii));
      if (it == latin.end() || it->second.empty()) continue;
      glyphs[strokefont::GlyphIndexOfTable(strokefont::SjisToTable(f.lead, f.trail))] =
          strokefont::GlyphEncode(it->second, kHersheyTolerance);
    }
  }
  Renderer renderer;
  int rendered = 0;
  for (int lead = 0x81; lead <= 0xEA; ++lead) {
    if (!LeadWanted(lead)) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const int32_t code = strokefont::SjisToTable(lead, trail);
      if (code < 0 || !Defined(lead, trail)) continue;
      const int32_t index = strokefont::GlyphIndexOfTable(code);
      if (glyphs.count(index)) continue;
      glyphs[index] = RenderedGlyph(renderer, lead, trail);
      ++rendered;
    }
  }
  std::string error;
  if (!strokefont::FontFilesWrite(glyphs, folder, &error)) {
    std::fprintf(stderr, "strokefont_make: %s\n", error.c_str());
    return 1;
  }
  size_t bytes = 0;
  for (const auto& [index, strokes] : glyphs) bytes += strokes.size();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("strokefont_make: %zu glyphs (%d rendered), %zu stroke bytes, %.1f s\n",
              glyphs.size(), rendered, bytes, seconds);
  return 0;
}

int ShowGlyphs(const std::vector<int>& codes, const char* hersheyPath) {
  std::map<int, std::vector<Polyline>> latin;
  if (hersheyPath != nullptr && !HersheyLoad(hersheyPath, &latin)) return 1;
  Renderer renderer;
  for (int sjis : codes) {
    std::printf("%04X\n", sjis);
    if (sjis < 0x100) {
      Show(strokefont::GlyphEncode(latin[sjis], kHersheyTolerance));
      continue;
    }
    Bitmap picture;
    const std::vector<uint8_t> strokes = RenderedGlyph(renderer, sjis >> 8, sjis & 0xFF, &picture);
    strokefont::Thin(picture);
    for (int y = 0; y < picture.height && std::getenv("STROKEFONT_SHOW_PIXELS") != nullptr; ++y) {
      std::string row;
      for (int x = 0; x < picture.width; ++x) row += picture.at(x, y) ? '#' : '.';
      std::printf("  %s\n", row.c_str());
    }
    Show(strokes);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: %s OUTPUT_FOLDER [HERSHEY_FILE]\n       %s --show SJIS_HEX... [HERSHEY_FILE]\n",
        argv[0], argv[0]);
    return 2;
  }
  ui::UiInit(argc, argv);
  int status = 0;
  if (std::strcmp(argv[1], "--show") == 0) {
    std::vector<int> codes;
    const char* hershey = nullptr;
    for (int i = 2; i < argc; ++i) {
      char* end = nullptr;
      const long v = std::strtol(argv[i], &end, 16);
      if (end != nullptr && *end == '\0')
        codes.push_back(static_cast<int>(v));
      else
        hershey = argv[i];
    }
    status = ShowGlyphs(codes, hershey);
  } else {
    status = Build(argv[1], argc > 2 ? argv[2] : nullptr);
  }
  ui::UiShutdown();
  return status;
}
