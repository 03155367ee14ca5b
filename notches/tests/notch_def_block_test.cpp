// The notch definition block's codec: every byte kept, every field at its
// offset.
#include "notch_records/notch_def_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/files/le_codec.h"

namespace {

// Decodes a patterned block and encodes it again, then compares chosen fields with values read
// straight from the bytes. The second step is needed because a round trip alone would pass if both
// directions used the same wrong offset.
TEST(NotchDefBlock, FieldsAtTheirOffsets) {
  uint8_t bytes[notches::kNotchBlockBytes];
  // As 5 is odd, the 256 byte values all differ, so a field taken from a wrong offset shows.
  for (int i = 0; i < notches::kNotchBlockBytes; ++i) bytes[i] = static_cast<uint8_t>(5 * i + 3);
  notches::NotchDefBlock b;
  notches::NotchDefBlockDecode(bytes, b);
  uint8_t again[notches::kNotchBlockBytes];
  notches::NotchDefBlockEncode(b, again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0) << "all 256 bytes are fields";

  const struct {
    const char* name;
    int16_t value;
    int offset;
  } shorts[] = {
      {"chain count", b.chainCount, 4},
      {"first chain element", b.chain[0], 6},
      {"last direction", b.direction[9], 44},
      {"reference element", b.ReferenceElement(), 50},
      {"subtype", b.subtype, 66},
      {"backward count", b.backwardCount, 148},
      {"follow mode", b.followMode, 250},
      {"seam option", b.seamOption, 254},
  };
  for (const auto& s : shorts) EXPECT_EQ(s.value, store::LeShortGet(bytes + s.offset)) << s.name;
  EXPECT_EQ(b.backwardExtra[9], store::LeFloatGet(bytes + 246));

  // The accessors bound stored values: 12 and -3 are clamped, and subtype 9 reads as 1.
  b.chainCount = 12;
  EXPECT_EQ(b.ChainEntries(), notches::kNotchChainMax);
  b.chainCount = -3;
  EXPECT_EQ(b.ChainEntries(), 0);
  b.subtype = 9;
  EXPECT_EQ(b.Subtype(), 1);
}

}  // namespace
