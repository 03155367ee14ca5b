// Seeded random damage to a good ease file for a few seconds: every damaged
// file is refused with the table kept as it was, or read as 2,000 numbers.
// QUELMAR_MUTATION_SEED replays a run whose seed a failure printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "notches/notch_ease.h"
#include "notches/notch_record.h"
#include "platform/tests/seeded_mutation.h"

namespace {

TEST(NotchEaseHostile, DamagedEaseFilesAreRefusedOrReadAsNumbers) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("ease-hostile-" + std::to_string(getpid()));
  fs::create_directories(folder);
  notches::NotchEaseTableType ease{};
  for (int16_t size = 1; size <= 100; size += 7)
    notches::NotchEaseRow(ease, size)[size % 20] = 0.25f * size;
  const std::string good = (folder / "good.ae1").string();
  ASSERT_EQ(notches::NotchEaseFileSave(good.c_str(), ease), 0);
  const std::string hostile = (folder / "hostile.ae1").string();
  const uint64_t seed = mutationtest::Seed();
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  const int rounds = mutationtest::ForSeconds(
      1.5, seed, mutationtest::FileRead(good),
      [&](const mutationtest::Bytes& b) {
        mutationtest::FileWrite(hostile, b);
        const notches::NotchEaseTableType before = ease;
        if (notches::NotchEaseFileLoad(hostile.c_str(), ease) != 0) {
          EXPECT_EQ(ease, before) << "a refused file changed the table";
          return;
        }
        EXPECT_EQ(b.size(), static_cast<size_t>(notches::kEaseFileBytes));
        for (float v : ease) EXPECT_FALSE(std::isnan(v));
      },
      [] { return ::testing::Test::HasFailure(); });
  EXPECT_GT(rounds, 0);
  fs::remove_all(folder);
}

}  // namespace
