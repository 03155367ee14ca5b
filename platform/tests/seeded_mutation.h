// Seeded random damage to the bytes of a good file, for the tests that feed
// a reader hostile input for a few seconds: bytes overwritten, shorts set to
// 32767, -1 or a small negative count, floats set to NaN or 3e38, the file
// cut short. The seed is printed by the caller (SCOPED_TRACE) when something
// fails; QUELMAR_MUTATION_SEED replays one.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace mutationtest {

using Bytes = std::vector<uint8_t>;

// The seed of this run: QUELMAR_MUTATION_SEED when given, else the clock.
inline uint64_t Seed() {
  const char* given = std::getenv("QUELMAR_MUTATION_SEED");
  if (given != nullptr && given[0] != 0) return std::strtoull(given, nullptr, 10);
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// One to six changes to the bytes (little-endian shorts and floats).
inline Bytes Mutate(std::mt19937_64& random, Bytes b) {
  auto putShort = [&b](size_t at, int16_t v) {
    if (at + 2 > b.size()) return;
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  };
  auto putFloat = [&b](size_t at, float v) {
    if (at + 4 > b.size()) return;
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
  };
  if (b.empty()) return b;
  const int changes = 1 + static_cast<int>(random() % 6);
  for (int k = 0; k < changes && !b.empty(); ++k) {
    const size_t at = random() % b.size();
    switch (random() % 7) {
      case 0: b[at] = static_cast<uint8_t>(random()); break;
      case 1: putShort(at & ~size_t{1}, 32767); break;
      case 2: putShort(at & ~size_t{1}, -1); break;
      case 3: putShort(at & ~size_t{1}, static_cast<int16_t>(-(1 + random() % 1000))); break;
      case 4: putFloat(at & ~size_t{3}, (random() & 1) ? NAN : 3e38f); break;
      case 5: b[at] = "[(),.\\/ \n\r\t0123456789"[random() % 23]; break;
      default: b.resize(at); break;
    }
  }
  return b;
}

inline Bytes FileRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void FileWrite(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Runs `round` (given the mutated bytes) on damaged copies of `good` for
// the given time or until `stop` says so; the number of rounds run.
template <class Round, class Stop>
int ForSeconds(double seconds, uint64_t seed, const Bytes& good, Round round, Stop stop) {
  std::mt19937_64 random(seed);
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  int rounds = 0;
  while (std::chrono::steady_clock::now() < end && !stop()) {
    round(Mutate(random, good));
    ++rounds;
  }
  return rounds;
}

}  // namespace mutationtest
