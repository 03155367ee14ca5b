// Compiles a curve template written as text into its ".crv" file:
//
//   crvgen SOURCE.txt TARGET.crv
//
// The source holds numbers separated by blanks or line ends ('#' starts a
// comment to the end of the line): the curve count and the points per curve,
// the three header points (base point 1, base point 2, reference point) as
// x y pairs, then every curve's points as x y pairs. The file written is the
// template layout: two little-endian 16-bit counts, then the header points
// and the curves as pairs of little-endian 4-byte reals.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Numbers(const char* path, std::vector<double>& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      size_t used = 0;
      try {
        out.push_back(std::stod(word, &used));
      } catch (...) {
        return false;
      }
      if (used != word.size()) return false;
    }
  }
  return true;
}

void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}
void PutReal(std::vector<uint8_t>& b, double v) {
  const float f = float(v);
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof f);
  __builtin_memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t((bits >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: crvgen SOURCE.txt TARGET.crv\n");
    return 2;
  }
  std::vector<double> v;
  if (!Numbers(argv[1], v) || v.size() < 2) {
    std::fprintf(stderr, "crvgen: %s: unreadable or not numbers\n", argv[1]);
    return 1;
  }
  const int count = int(v[0]), points = int(v[1]);
  if (count < 1 || count > 5 || points < 2 || points > 15) {
    std::fprintf(stderr, "crvgen: %s: 1 to 5 curves of 2 to 15 points\n", argv[1]);
    return 1;
  }
  const size_t want = 2 + 6 + size_t(count) * size_t(points) * 2;
  if (v.size() != want) {
    std::fprintf(stderr, "crvgen: %s: %zu numbers, %zu expected\n", argv[1], v.size(), want);
    return 1;
  }
  std::vector<uint8_t> bytes;
  Put16(bytes, count);
  Put16(bytes, points);
  for (size_t i = 2; i < v.size(); ++i) PutReal(bytes, v[i]);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "crvgen: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
