/*
 * Turns a seed into a new input by applying random edits to a copy of it. Mutate draws how many
 * edits to make and calls Step for each, so later edits work on the result of earlier ones. Step
 * draws one of thirteen kinds of edit, some of which take values from the tables below or bytes
 * from the pool. All choices come from the one generator, so an added, removed or reordered draw
 * changes the inputs that follow for a given seed.
 */
#include "fuzz/fuzz_mutate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace fuzz {
namespace {

constexpr uint8_t kBytes[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFE, 0xFF, '0',  '9',  ' ',
                              '\n', '\r', '\t', ',',  '.',  '-',  '=',  ';',  '[',  ']',
                              '(',  ')',  '\\', '/',  ':',  '"',  0x81, 0x9F, 0xE0, 0xFC};
constexpr int16_t kShorts[] = {0,    1,    -1,    2,      3,     15,  16,   20,    21,
                               99,   100,  101,   255,    256,   500, 501,  1000,  1024,
                               2048, 4096, 32767, -32768, 32766, -2,  -100, -1000, 30000};
constexpr int32_t kLongs[] = {0,         1,          -1,   65535, 65536,    100000,     0x7FFFFFFF,
                              INT32_MIN, 0x7FFFFFFE, 2048, -2048, 16777216, 0x40000000, -65536};
const float kFloats[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         NAN,
                         INFINITY,
                         -INFINITY,
                         3e38f,
                         -3e38f,
                         1e-45f,
                         1e30f,
                         100000.0f,
                         std::numeric_limits<float>::max()};
// Texts at the edges of number parsing: 32768 and -32769 lie one outside a 16-bit short,
// 2147483648 one above the largest 32-bit int, and 1e999 is beyond a double.
const char* const kNumberTexts[] = {
    "0",   "-1",  "32767", "32768", "65535", "99999999999", "1e38",   "-1e38",
    "nan", "inf", "1e999", "-0",    "0.000", "2147483648",  "-32769", "."};

}  // namespace

void Mutator::Step(Bytes& b, const std::vector<Bytes>& pool, size_t maxSize) {
  // Writes the low byte first, so 1000 (0x03E8) becomes E8 03; bytes that would fall past the end
  // are dropped.
  auto putLittle = [&b](size_t at, uint32_t v, int width) {
    for (int i = 0; i < width && at + i < b.size(); ++i)
      b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  // Twelve numbered cases plus the default make 13; a new case needs a larger modulus, or it is
  // never drawn.
  switch (random_() % 13) {
    case 0:
      if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
      break;
    case 1:
      if (!b.empty()) b[Below(b.size())] = static_cast<uint8_t>(random_());
      break;
    case 2:
      if (!b.empty()) b[Below(b.size())] = kBytes[Below(sizeof kBytes)];
      break;
    case 3:
      if (b.size() >= 2) {
        // Shorts sit mostly at even offsets in the binary formats.
        size_t at = Below(b.size() - 1);
        // Clearing the low bit only lowers the offset, so the value still fits: with 5 bytes the
        // offset is at most 3, and 3 becomes 2.
        if (random_() % 4 != 0) at &= ~size_t{1};
        putLittle(at, static_cast<uint16_t>(kShorts[Below(std::size(kShorts))]), 2);
      }
      break;
    case 4:
      if (b.size() >= 4) {
        size_t at = Below(b.size() - 3);
        if (random_() % 4 != 0) at &= ~size_t{1};
        uint32_t v = 0;
        if (random_() % 2 == 0) {
          v = static_cast<uint32_t>(kLongs[Below(std::size(kLongs))]);
        } else {
          const float f = kFloats[Below(std::size(kFloats))];
          // Copies the bit pattern, so NaN, the infinities and -0 reach the file unchanged.
          std::memcpy(&v, &f, 4);
        }
        putLittle(at, v, 4);
      }
      break;
    case 5:
      // The new size is below the old one and may be 0, which is why the other cases test for an
      // empty input.
      if (!b.empty()) b.resize(Below(b.size()));
      break;
    case 6: {  // a run duplicated in place
      if (b.empty()) break;
      const size_t from = Below(b.size());
      // At least one byte and never past the end: with 10 bytes and from = 7, the length is 1 to
      // 3.
      const size_t length = 1 + Below(std::min<size_t>(b.size() - from, 256));
      // Copied out first, because a vector may not insert a range of its own elements.
      const Bytes run(b.begin() + static_cast<ptrdiff_t>(from),
                      b.begin() + static_cast<ptrdiff_t>(from + length));
      b.insert(b.begin() + static_cast<ptrdiff_t>(Below(b.size() + 1)), run.begin(), run.end());
      break;
    }
    case 7: {  // a run erased
      if (b.empty()) break;
      const size_t from = Below(b.size());
      const size_t length = 1 + Below(std::min<size_t>(b.size() - from, 256));
      b.erase(b.begin() + static_cast<ptrdiff_t>(from),
              b.begin() + static_cast<ptrdiff_t>(from + length));
      break;
    }
    case 8: {  // the head of this seed and the tail of another
      if (pool.empty()) break;
      const Bytes& other = pool[Below(pool.size())];
      // Either part may be empty, so the result can be all head, all tail or nothing.
      const size_t keep = Below(b.size() + 1);
      const size_t from = Below(other.size() + 1);
      b.resize(keep);
      b.insert(b.end(), other.begin() + static_cast<ptrdiff_t>(from), other.end());
      break;
    }
    case 9: {  // random bytes inserted
      const size_t at = Below(b.size() + 1);
      const size_t count = 1 + Below(16);
      Bytes more(count);
      for (uint8_t& c : more) c = static_cast<uint8_t>(random_());
      b.insert(b.begin() + static_cast<ptrdiff_t>(at), more.begin(), more.end());
      break;
    }
    case 10: {  // a run copied over another place
      if (b.size() < 2) break;
      const size_t from = Below(b.size());
      const size_t to = Below(b.size());
      const size_t length = 1 + Below(std::min<size_t>({b.size() - from, b.size() - to, 64}));
      // The two runs may overlap, which memcpy does not allow.
      std::memmove(b.data() + to, b.data() + from, length);
      break;
    }
    case 11: {  // a number of a text line replaced
      if (b.empty()) break;
      size_t at = Below(b.size());
      size_t tries = 0;
      // Searches forward from a random place and wraps round; the count of tries ends the loop
      // when there is no digit.
      while (tries < b.size() && !(b[at] >= '0' && b[at] <= '9')) {
        at = (at + 1) % b.size();
        ++tries;
      }
      if (tries == b.size()) break;
      size_t end = at;
      while (end < b.size() && ((b[end] >= '0' && b[end] <= '9') || b[end] == '.')) ++end;
      // The search may start inside a number, and then only its rest is replaced: in "X=1250" from
      // the 5, "-1" gives "X=12-1".
      const std::string text = kNumberTexts[Below(std::size(kNumberTexts))];
      b.erase(b.begin() + static_cast<ptrdiff_t>(at), b.begin() + static_cast<ptrdiff_t>(end));
      b.insert(b.begin() + static_cast<ptrdiff_t>(at), text.begin(), text.end());
      break;
    }
    default: {  // a run of one byte, as counts and padding are
      if (b.empty()) break;
      const size_t at = Below(b.size());
      const size_t length = 1 + Below(std::min<size_t>(b.size() - at, 32));
      std::memset(b.data() + at, random_() % 2 ? 0xFF : 0x00, length);
      break;
    }
  }
  // Cut after every step, so that repeated insertions cannot build up beyond the limit.
  if (b.size() > maxSize) b.resize(maxSize);
}

Bytes Mutator::Mutate(const Bytes& base, const std::vector<Bytes>& pool, size_t maxSize) {
  Bytes b = base;
  // Mostly few changes, so that the input stays close enough to a good
  // file to reach deep into the reader.
  const int steps =
      random_() % 4 == 0 ? 1 + static_cast<int>(Below(8)) : 1 + static_cast<int>(Below(2));
  for (int i = 0; i < steps; ++i) Step(b, pool, maxSize);
  return b;
}

}  // namespace fuzz
