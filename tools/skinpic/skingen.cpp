// skingen: draws the skin and toolbar pictures from their text description
// and writes them as 24-bit BMP files.
// Usage: skingen DESCRIPTION OUTPUT_FOLDER
//
// Description (one statement a line, "#" starts a comment line):
//   bitmap NAME W H      a picture; the drawing statements below paint it
//   face N|O|D           the 30 x 30 face of a toolbar button in that state
//   button NUMBER        a toolbar picture: its statements draw the symbol,
//                        which goes on each face as TB_Pattern_N_NUMBER,
//                        _O_ and _D_ (the down picture one pixel lower right)
// Drawing (colours RRGGBB, coordinates in pixels, corners inclusive):
//   fill C | vgrad C1 C2 | hgrad C1 C2 | edge SIDES C (SIDES of "ltrb")
//   line X1 Y1 X2 Y2 C | rect L T R B C | box L T R B C
//   circle X Y R C | disc X Y R C | like NAME (the statements of NAME)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns a text description into BMP files in two stages: the reading loop first collects the raw
// statements of each picture into named blocks, then each picture is painted on a fresh canvas and
// saved. Since painting waits until the whole description is read, a "like" statement may name a
// picture that comes further down. Statements are interpreted one at a time, and later ones paint
// over earlier ones. A picture that fails to draw is reported and not written, and the exit code
// becomes 1.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  // Points outside the picture are dropped, so shapes may run over the border and a shifted symbol
  // needs no clipping of its own.
  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
  }
};

struct Block {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::string> statements;
  // Line of the block's heading. Drawing errors are reported with it, not with the line of the
  // failing statement.
  int line = 0;
};

// Blends each channel on its own: t = 0 gives a, t = 1 gives b. Halfway from 00 to FF is 127.5,
// which rounds to 128. t has to stay within 0..1, or a channel could spill into its neighbour's
// bits.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto channel = [&](int shift) {
    double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<uint32_t>(std::lround(v)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

bool Colour(const std::string& s, uint32_t* c) {
  // Checked before the conversion because stoul would also take a sign or a 0x prefix, and would
  // stop quietly at the first bad character.
  if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  *c = static_cast<uint32_t>(std::stoul(s, nullptr, 16));
  return true;
}

// Bresenham's line for all directions, both ends included. dy is kept negative so that one error
// term serves both axes.
void Line(Picture& p, int x1, int y1, int x2, int y2, uint32_t c) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    p.Set(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    // Doubled once, before either step, so that both tests see the same value; when both hold, the
    // step is diagonal. From (0,0) to (2,1) err starts at 1, both axes step to (1,1), then only x
    // steps to (2,1).
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

// Paints one statement. The offset dx, dy moves lines, rectangles and circles, also those reached
// through "like", while fills, gradients and edges always cover the picture itself. On false,
// *error holds the message and whatever was painted before stays in p.
bool Draw(Picture& p, const std::string& statement, int dx, int dy,
          const std::map<std::string, Block>& blocks, std::string* error, int depth = 0) {
  std::stringstream ss(statement);
  std::string op;
  ss >> op;
  std::vector<std::string> args;
  for (std::string a; ss >> a;) args.push_back(a);
  // A missing or unreadable number throws here, and the catch below turns that into a message.
  auto num = [&](size_t i) { return std::stoi(args.at(i)); };
  uint32_t c1 = 0, c2 = 0;
  try {
    if (op == "fill" && args.size() == 1 && Colour(args[0], &c1)) {
      for (auto& px : p.pixels) px = c1;
    } else if ((op == "vgrad" || op == "hgrad") && args.size() == 2 && Colour(args[0], &c1) &&
               Colour(args[1], &c2)) {
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          // Counts steps rather than pixels so that the last one gets exactly C2: 30 rows make 29
          // steps. A single row or column has none and takes C1.
          int span = op == "vgrad" ? p.height - 1 : p.width - 1;
          int at = op == "vgrad" ? y : x;
          p.Set(x, y, Mix(c1, c2, span > 0 ? static_cast<double>(at) / span : 0));
        }
    } else if (op == "edge" && args.size() == 2 && Colour(args[1], &c1)) {
      for (char side : args[0]) {
        if (side == 'l')
          Line(p, 0, 0, 0, p.height - 1, c1);
        else if (side == 'r')
          Line(p, p.width - 1, 0, p.width - 1, p.height - 1, c1);
        else if (side == 't')
          Line(p, 0, 0, p.width - 1, 0, c1);
        else if (side == 'b')
          Line(p, 0, p.height - 1, p.width - 1, p.height - 1, c1);
        else
          return *error = "bad side in " + statement, false;
      }
    } else if (op == "line" && args.size() == 5 && Colour(args[4], &c1)) {
      Line(p, num(0) + dx, num(1) + dy, num(2) + dx, num(3) + dy, c1);
    } else if ((op == "rect" || op == "box") && args.size() == 5 && Colour(args[4], &c1)) {
      // Corners must come in order: with r < l or b < t the loops do not run and nothing is drawn.
      int l = num(0) + dx, t = num(1) + dy, r = num(2) + dx, b = num(3) + dy;
      for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x)
          if (op == "box" || y == t || y == b || x == l || x == r) p.Set(x, y, c1);
    } else if ((op == "circle" || op == "disc") && args.size() == 4 && Colour(args[3], &c1)) {
      int cx = num(0) + dx, cy = num(1) + dy, r = num(2);
      for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
          // The margins decide which pixels near the rim count. With r = 1 the corner (1,1) lies
          // 1.41 away: a disc leaves it out (limit 1.3), a circle draws it (0.41 off).
          double d = std::sqrt(static_cast<double>(x * x + y * y));
          if (op == "disc" ? d <= r + 0.3 : std::fabs(d - r) < 0.6) p.Set(cx + x, cy + y, c1);
        }
    } else if (op == "like" && args.size() == 1) {
      auto it = blocks.find(args[0]);
      // The depth limit ends pictures that refer to themselves or to each other in a ring; they
      // get the same message as an unknown name.
      if (it == blocks.end() || depth > 4) return *error = "unknown picture in " + statement, false;
      for (const std::string& s : it->second.statements)
        if (!Draw(p, s, dx, dy, blocks, error, depth + 1)) return false;
    } else {
      return *error = "bad statement: " + statement, false;
    }
  } catch (const std::exception&) {
    return *error = "bad number in " + statement, false;
  }
  return true;
}

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bottom-up 24-bit BMP, rows padded to four bytes.
bool WriteBmp(const std::string& path, const Picture& p) {
  // Rounds up to a multiple of four: 30 pixels take 90 bytes and are stored as 92.
  size_t row = (static_cast<size_t>(p.width) * 3 + 3) / 4 * 4;
  size_t size = 54 + row * p.height;
  std::vector<uint8_t> b(size, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(size));
  // Pixel data start after the 14-byte file header and the 40-byte information header.
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(p.width));
  // A positive height tells readers that the rows run from bottom to top, which the row arithmetic
  // below has to match.
  Put32(b, 22, static_cast<uint32_t>(p.height));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, static_cast<uint32_t>(row * p.height));
  Put32(b, 38, 2835);
  Put32(b, 42, 2835);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t c = p.pixels[static_cast<size_t>(y) * p.width + x];
      // Picture row 0 lands in the last stored row. Each pixel is stored blue, green, red, which
      // is the low byte of the colour first.
      size_t at = 54 + row * (p.height - 1 - y) + 3 * x;
      b[at] = static_cast<uint8_t>(c), b[at + 1] = static_cast<uint8_t>(c >> 8),
      b[at + 2] = static_cast<uint8_t>(c >> 16);
    }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::map<std::string, Block> blocks;
  std::vector<std::string> order;
  std::vector<int> buttons;
  Block* current = nullptr;
  int lineNo = 0;
  bool ok = true;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    std::stringstream ss(raw);
    std::string word;
    if (!(ss >> word) || word[0] == '#') continue;
    std::string name;
    if (word == "bitmap" || word == "face" || word == "button") {
      Block b;
      b.line = lineNo;
      ss >> name;
      if (word == "bitmap") {
        ss >> b.width >> b.height;
      } else {
        b.width = b.height = 30;
        if (word == "button") buttons.push_back(std::atoi(name.c_str()));
        // Bitmap names are read as one word and hold no space, so this prefix keeps faces and
        // buttons apart from them. It also puts both out of reach of "like", which takes a single
        // word.
        name = word + " " + name;
      }
      // A missing or unreadable size leaves 0 and is refused here too.
      if (name.empty() || b.width <= 0 || b.height <= 0 || b.width > 4096 || b.height > 4096 ||
          blocks.count(name)) {
        std::fprintf(stderr, "%s:%d: bad or repeated picture\n", argv[1], lineNo);
        ok = false;
        // Without this the statements after a refused heading would be added to the picture before
        // it.
        current = nullptr;
        continue;
      }
      b.name = name;
      blocks[name] = b;
      order.push_back(name);
      current = &blocks[name];
      continue;
    }
    if (!current) {
      std::fprintf(stderr, "%s:%d: drawing outside a picture\n", argv[1], lineNo);
      ok = false;
      continue;
    }
    size_t start = raw.find_first_not_of(" \t");
    current->statements.push_back(raw.substr(start));
  }
  std::string folder = argv[2];
  // Paints the layers in order on one black canvas; b only supplies the size. The first bad
  // statement abandons the picture before a file is written.
  auto render = [&](const Block& b, const std::vector<const Block*>& layers,
                    const std::string& file, int shift) {
    Picture p;
    p.width = b.width, p.height = b.height;
    p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    for (size_t i = 0; i < layers.size(); ++i)
      for (const std::string& s : layers[i]->statements) {
        std::string error;
        // Only the top layer moves: for a down button the face is drawn at 0 and the symbol at 1.
        int d = i + 1 == layers.size() ? shift : 0;
        if (!Draw(p, s, d, d, blocks, &error)) {
          std::fprintf(stderr, "%s:%d: %s\n", argv[1], layers[i]->line, error.c_str());
          ok = false;
          return;
        }
      }
    if (!WriteBmp(folder + "/" + file + ".bmp", p)) {
      std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
      ok = false;
    }
  };
  for (const std::string& name : order) {
    const Block& b = blocks[name];
    if (name.rfind("face ", 0) == 0 || name.rfind("button ", 0) == 0) continue;
    render(b, {&b}, name, 0);
  }
  for (int n : buttons) {
    const Block& glyph = blocks["button " + std::to_string(n)];
    for (const char* state : {"N", "O", "D"}) {
      auto face = blocks.find(std::string("face ") + state);
      // A missing face ends the run at once, unlike a bad statement, which costs only its own
      // picture.
      if (face == blocks.end()) {
        std::fprintf(stderr, "%s: face %s is missing\n", argv[1], state);
        return 1;
      }
      render(glyph, {&face->second, &glyph},
             std::string("TB_Pattern_") + state + "_" + std::to_string(n), state[0] == 'D' ? 1 : 0);
    }
  }
  return ok ? 0 : 1;
}
