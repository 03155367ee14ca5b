// The tool's state record: the field list covers every byte once, a record
// survives writing and reading byte for byte (the stretches the tool never
// reads included), fields sit at their offsets, and the size-expansion
// carry-over copies exactly the armhole stretches.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sleeve/sleeve_state.h"

namespace sleeve {
namespace {

// A field accessor that counts, for every byte, how many fields claim it.
struct Coverage {
  std::vector<int>* hits;
  int base = 0;
  void Mark(int at, int n) const {
    for (int i = 0; i < n; ++i) ++(*hits)[static_cast<size_t>(base + at + i)];
  }
  template <typename T>
  void Short(int at, T&) const {
    Mark(at, 2);
  }
  template <typename T>
  void Float(int at, T&) const {
    Mark(at, 4);
  }
  template <typename T>
  void Bytes(int at, T*, size_t n) const {
    Mark(at, static_cast<int>(n));
  }
  template <typename T>
  void Shorts(int at, T*, int n) const {
    Mark(at, 2 * n);
  }
  template <typename T>
  void Floats(int at, T*, int n) const {
    Mark(at, 4 * n);
  }
  Coverage At(int at) const { return Coverage{hits, base + at}; }
};

TEST(SleeveState, TheFieldListsCoverEveryByteOnce) {
  std::vector<int> hits(kStateBytes, 0);
  SleeveToolState s;
  SleeveStateFields(Coverage{&hits}, s);
  for (int i = 0; i < kStateBytes; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)], 1) << "byte " << i;
  std::vector<int> item(kItemBlockBytes, 0);
  ItemParameterFields(Coverage{&item}, s.item);
  for (int i = 0; i < kItemBlockBytes; ++i) ASSERT_EQ(item[static_cast<size_t>(i)], 1) << i;
  EXPECT_EQ(kItemBlockBytes, 418);
}

std::vector<uint8_t> Pattern(int n, int salt) {
  std::vector<uint8_t> b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    b[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 37 + salt) & 0x7F);
  return b;
}

TEST(SleeveState, APatternSurvivesReadAndWriteReservedStretchesIncluded) {
  const std::vector<uint8_t> in = Pattern(kStateBytes, 11);
  SleeveToolState s;
  SleeveStateDecode(in.data(), s);
  std::vector<uint8_t> out(kStateBytes, 0xEE);
  SleeveStateEncode(s, out.data());
  EXPECT_EQ(out, in);
  const std::vector<uint8_t> block = Pattern(kItemBlockBytes, 5);
  ItemParameters p;
  ItemParametersDecode(block.data(), p);
  std::vector<uint8_t> back(kItemBlockBytes, 0xEE);
  ItemParametersEncode(p, back.data());
  EXPECT_EQ(back, block);
}

TEST(SleeveState, FieldsSitAtTheirOffsets) {
  std::vector<uint8_t> b(kStateBytes, 0);
  auto f = [&](int at, float v) { store::LeFloatPut(b.data() + at, v); };
  auto sh = [&](int at, int16_t v) { store::LeShortPut(b.data() + at, v); };
  sh(0, 3);
  sh(1628, 1);
  f(8 + 800 + 160 * 2 + 8 * 3 + 4, 7.5f);  // back element 2, point 3, y
  f(2958, 4.25f);                          // back lower side curve, first x
  f(3546, -2.0f);                          // cap base level
  sh(3818, 1);
  f(5460 + 12 + 8, 0.45f);  // back lower actual ease
  f(6150, 0.6f);            // cap top offset
  f(6208 + 12, 1.2f);       // back upper ease amount
  sh(6340, 2);
  f(6396, 11.0f);
  std::memcpy(b.data() + 6424, "coat", 5);
  SleeveToolState s;
  SleeveStateDecode(b.data(), s);
  EXPECT_EQ(s.toolStage, kStageSleeve);
  EXPECT_EQ(s.photoLineColour, 1);
  EXPECT_EQ(s.armholeElementPoints[1][2][3][1], 7.5f);
  EXPECT_EQ(s.armholeSideCurves[1][1][0][0], 4.25f);
  EXPECT_EQ(s.capBaseLevel, -2.0f);
  EXPECT_EQ(s.capBuilt, 1);
  EXPECT_EQ(s.actualEase[1][2], 0.45f);
  EXPECT_EQ(s.item.capTopOffset, 0.6f);
  EXPECT_EQ(s.item.easeAmount[1][0], 1.2f);
  EXPECT_EQ(s.item.sleeveKind, 2);
  EXPECT_EQ(s.item.ventLength, 11.0f);
  EXPECT_STREQ(s.item.itemName, "coat");
}

TEST(SleeveState, SizeExpansionCarriesExactlyTheArmholeStretches) {
  SleeveToolState before, loaded;
  const std::vector<uint8_t> a(kStateBytes, 0x2A), l(kStateBytes, 0x55);
  SleeveStateDecode(a.data(), before);
  SleeveStateDecode(l.data(), loaded);
  SizeExpansionCarry(before, loaded);
  std::vector<uint8_t> out(kStateBytes);
  SleeveStateEncode(loaded, out.data());
  auto carried = [](int i) {
    return (i >= 4 && i <= 1629) || (i >= 1648 && i <= 2143) || (i >= 3334 && i <= 3573) ||
           (i >= 6042 && i <= 6065);
  };
  for (int i = 0; i < kStateBytes; ++i)
    ASSERT_EQ(out[static_cast<size_t>(i)], carried(i) ? 0x2A : 0x55) << "byte " << i;
}

}  // namespace
}  // namespace sleeve
