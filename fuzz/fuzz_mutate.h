// The mutations of the fuzz driver: a seed changed in one to eight steps,
// each a bit flipped, a byte or a little-endian short, long or float set to
// a value readers trip over (0, -1, 32767, 65535, NaN, 3e38, ...), a number
// in a text line replaced, a run of bytes cut, erased, duplicated, copied
// over another or spliced from another seed, or random bytes inserted. The
// same generator seed gives the same inputs.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "fuzz/fuzz_entry.h"

namespace fuzz {

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : random_(seed) {}
  // A mutated copy of `base`; `pool` (the other seeds) feeds the splices.
  // The result is at most `maxSize` bytes.
  Bytes Mutate(const Bytes& base, const std::vector<Bytes>& pool, size_t maxSize);
  uint64_t Next() { return random_(); }

 private:
  void Step(Bytes& b, const std::vector<Bytes>& pool, size_t maxSize);
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  std::mt19937_64 random_;
};

}  // namespace fuzz
