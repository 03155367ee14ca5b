// Curve template files byte for byte, headers that no template holds, the
// mapping onto two placed points and the curve at an offset.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "messages/message_text.h"
#include "platform/tests/seeded_mutation.h"
#include "geometry/values/value_constructors.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;

// open_ carries the open template from one call to the next, so a test closes it before using it
// for another file.
class CurveTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("crv-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Folder() const { return folder_.string() + "/"; }
  std::filesystem::path folder_;
  drafting::CurveTemplateFile open_;
};

TEST_F(CurveTemplate, FileByteForByte) {
  // Two base points and the reference point. The point count n is given here once and holds for
  // all curves of the file.
  PointF head[3] = {{0, 0}, {10, 0}, {5, 1}};
  int16_t count = 3, n = 2;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, -1, Folder().c_str(), "arm", count, head, n), 0);
  for (int16_t k = 1; k <= 3; ++k) {
    PointF curve[2] = {{0, 0}, {10, float(k)}};
    int16_t number = k;
    ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 2, nullptr, nullptr, number, curve, n), 0);
  }
  int16_t none = 0;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, none, head, none), 0);
  std::ifstream in(folder_ / "arm.crv", std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  // The head is two 2-byte counts and three points of two 4-byte floats, 4 + 24 = 28 bytes. Three
  // curves of two points at 8 bytes each add 48, which makes 76.
  ASSERT_EQ(b.size(), 28u + 3 * 2 * 8);
  EXPECT_EQ(store::LeShortGet(b.data()), 3);
  EXPECT_EQ(store::LeShortGet(b.data() + 2), 2);
  // The reference point is the third of the head, so it starts after the counts and two points: 4
  // + 16 = 20.
  EXPECT_EQ(store::LeFloatGet(b.data() + 20), 5.0f) << "reference x";
  // Curves follow each other without gaps, 16 bytes each here. Curve 3 starts at 28 + 32 = 60, and
  // its second point's y is 12 bytes further on, at 72.
  EXPECT_EQ(store::LeFloatGet(b.data() + 28 + 2 * 16 + 12), 3.0f) << "curve 3's end y";

  PointF back[3];
  int16_t c = 0, m = 0;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 0, Folder().c_str(), "arm", c, back, m), 0);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(back[2].y, 1.0f);
  PointF curve[drafting::kTemplatePointsMax];
  // Curves are numbered from 1, and any of them can be read directly: curve 2 is asked for without
  // reading curve 1 first.
  int16_t number = 2;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 1, nullptr, nullptr, number, curve, m), 0);
  EXPECT_EQ(curve[1].y, 2.0f);
  number = 4;
  EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 1, nullptr, nullptr, number, curve, m), 1)
      << "no fourth curve";
  drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, none, head, none);
  // An empty name has an answer of its own, 99, distinct from the 1 given for a file that cannot
  // be opened.
  EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 0, Folder().c_str(), "", c, back, m), 99);
  EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 3, Folder().c_str(), "arm", c, back, m), 1)
      << "deleted (the file delete answers 1)";
  EXPECT_FALSE(std::filesystem::exists(folder_ / "arm.crv"));
  EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 0, Folder().c_str(), "arm", c, back, m), 1);
}

TEST_F(CurveTemplate, HeadersNoTemplateHoldsAreRefused) {
  // Every header with its curves' bytes, but the last (3 curves of 3
  // points) with one byte missing.
  for (auto [count, points, missing] :
       {std::tuple{6, 3, 0}, {3, 16, 0}, {-1, 3, 0}, {3, -2, 0}, {0, 3, 0}, {3, 1, 0}, {3, 3, 1}}) {
    // The length agrees with the header in all cases but the last, so those refusals must come
    // from the counts themselves. For 6 curves of 3 points it is 28 + 144 = 172 bytes; the last
    // case has 28 + 72 - 1 = 99.
    std::vector<char> b(static_cast<size_t>(28 + std::max(0, count * points * 8) - missing), 0);
    store::LeShortPut(reinterpret_cast<uint8_t*>(b.data()), static_cast<int16_t>(count));
    store::LeShortPut(reinterpret_cast<uint8_t*>(b.data()) + 2, static_cast<int16_t>(points));
    std::ofstream(folder_ / "bad.crv", std::ios::binary)
        .write(b.data(), static_cast<std::streamsize>(b.size()));
    PointF back[3];
    int16_t c = 0, m = 0;
    EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 0, Folder().c_str(), "bad", c, back, m), 1)
        << count << " " << points << " " << missing;
  }
}

// A 28-byte template whose header claims 32,767 curves of 32,767 points:
// refused before anything is multiplied, listed as damaged, not opened.
TEST_F(CurveTemplate, AHeaderClaimingMoreThanTheFileHoldsIsListedAsDamaged) {
  const std::string bin = QUELMAR_BIN_DIR;
  ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                       (bin + "/zive-venq.mes").c_str()),
            0);
  // The middle pairs make only one of the two counts huge. In the last pair two negative counts
  // give a positive product, 2^30; times 8 bytes that is 2^33, whose low 32 bits are zero. A size
  // worked out in 32 bits would then match the 28 bytes of the file.
  for (auto [count, points] :
       {std::pair{32767, 32767}, {5, 32767}, {32767, 15}, {-32768, -32768}}) {
    std::vector<uint8_t> b(28, 0);
    store::LeShortPut(b.data(), static_cast<int16_t>(count));
    store::LeShortPut(b.data() + 2, static_cast<int16_t>(points));
    std::ofstream(folder_ / "huge.crv", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    PointF back[3];
    int16_t c = 0, m = 0;
    EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 0, Folder().c_str(), "huge", c, back, m), 1)
        << count << " " << points;
    EXPECT_FALSE(drafting::CurveTemplateIntact(Folder().c_str(), "huge"));
    EXPECT_EQ(drafting::CurveTemplateListedName(Folder().c_str(), "huge"), "huge (damaged)");
  }
  // A whole template is listed by its name alone.
  std::vector<uint8_t> b(28 + 2 * 3 * 8, 0);
  store::LeShortPut(b.data(), 2);
  store::LeShortPut(b.data() + 2, 3);
  std::ofstream(folder_ / "whole.crv", std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  // The points are all zero, so being intact depends on the counts and the file size, 28 + 48 = 76
  // bytes, and not on the shape of the curves.
  EXPECT_TRUE(drafting::CurveTemplateIntact(Folder().c_str(), "whole"));
  EXPECT_EQ(drafting::CurveTemplateListedName(Folder().c_str(), "whole"), "whole");
  messages::MessageFilesClose();
}

// Seeded random damage to a good template for a few seconds: the open, the
// curve reads and the listing stay within the template's bounds.
TEST_F(CurveTemplate, DamagedTemplatesAreRefusedOrReadWithinBounds) {
  PointF head[3] = {{0, 0}, {10, 0}, {5, 1}};
  int16_t count = 3, n = 4;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, -1, Folder().c_str(), "good", count, head, n), 0);
  for (int16_t k = 1; k <= 3; ++k) {
    PointF curve[4] = {{0, 0}, {3, float(k)}, {7, float(k)}, {10, 0}};
    int16_t number = k;
    ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 2, nullptr, nullptr, number, curve, n), 0);
  }
  int16_t none = 0;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, none, head, none), 0);
  const std::string path = (folder_ / "good.crv").string();
  // The undamaged bytes are kept in memory and every damaged copy goes to a file of another name,
  // so each round starts from the same good template.
  const mutationtest::Bytes good = mutationtest::FileRead(path);
  const uint64_t seed = mutationtest::Seed();
  // A failure prints the seed with its message, which names the random sequence that led to it.
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  const int rounds = mutationtest::ForSeconds(
      1.5, seed, good,
      [&](const mutationtest::Bytes& b) {
        mutationtest::FileWrite((folder_ / "hostile.crv").string(), b);
        const bool intact = drafting::CurveTemplateIntact(Folder().c_str(), "hostile");
        PointF back[drafting::kTemplatePointsMax + 1] = {};
        int16_t c = 0, m = 0;
        const int16_t opened =
            drafting::CurveTemplateFileIo(open_, 0, Folder().c_str(), "hostile", c, back, m);
        // The listing and the open have to agree on each file: a template shown as damaged must
        // not open, and one shown as whole must.
        EXPECT_EQ(opened == 0, intact);
        if (opened != 0) return;
        // Damage may leave a header that is still valid but has other counts, so the test asks for
        // the permitted ranges and not for the 3 and 4 written above.
        EXPECT_GE(c, 1);
        EXPECT_LE(c, drafting::kTemplateCurvesMax);
        EXPECT_GE(m, 2);
        EXPECT_LE(m, drafting::kTemplatePointsMax);
        // Each curve the header promises must be readable, with the point count that the open
        // reported.
        for (int16_t k = 1; k <= c; ++k) {
          int16_t number = k, read = 0;
          EXPECT_EQ(drafting::CurveTemplateFileIo(open_, 1, nullptr, nullptr, number, back, read),
                    0);
          EXPECT_EQ(read, m);
        }
        // open_ is used again in the next round, so a template that did open is closed here. A
        // refused one has already left by the return above.
        int16_t closed = 0;
        drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, closed, back, closed);
      },
      [this] { return HasFailure(); });
  // Without this the test would pass even if the loop ended before a single damaged file was
  // tried.
  EXPECT_GT(rounds, 0);
}

TEST(CurveTemplateMap, AxesScaledApartOrShifted) {
  // Each axis has its own scale between the base points: x is 5 / 10 * 20 = 10, and in the next
  // line y is 5 / 10 * 5 = 2.5.
  EXPECT_EQ(drafting::CurveTemplateMapPoint({5, 5}, {0, 0}, {10, 10}, {0, 0}, {20, 5}).x, 10);
  EXPECT_EQ(drafting::CurveTemplateMapPoint({5, 5}, {0, 0}, {10, 10}, {0, 0}, {20, 5}).y, 2.5f);
  // Base x differing by less than 0.01: x only shifted.
  const PointF p = drafting::CurveTemplateMapPoint({3, 5}, {1, 0}, {1.005f, 10}, {4, 0}, {9, 20});
  // Shifted by 4 - 1, so 3 becomes 6. Scaling by the tiny base width would give 4 + 2 * 5 / 0.005
  // = 2004, which is why nearly equal base coordinates are not divided by. The y axis is scaled as
  // usual, 5 * 20 / 10 = 10.
  EXPECT_FLOAT_EQ(p.x, 6);
  EXPECT_FLOAT_EQ(p.y, 10);
}

TEST(CurveTemplateMap, CurveAtOffset) {
  PointF curves[3][drafting::kTemplatePointsMax + 1] = {};
  // Only the first point of each curve is set, at heights 0, 1 and 2, because the calls below ask
  // for one point. With offsets -1, 0 and 1 the height expected is x + 1, also beyond the outer
  // curves.
  for (int k = 0; k < 3; ++k) curves[k][0] = {0, float(k)};
  const float offsets[3] = {-1, 0, 1};
  PointF out[1];
  struct Case {
    float x, y;
  } cases[] = {{0, 1}, {0.5f, 1.5f}, {-0.5f, 0.5f}, {3, 4}, {-2, -1}};
  for (const Case& c : cases) {
    drafting::CurveTemplateAtOffset(curves, 3, offsets, 1, c.x, out);
    EXPECT_FLOAT_EQ(out[0].y, c.y) << c.x;
  }
  // The first two offsets lie 0.0005 apart. Carrying their line on to -5 would multiply the step
  // between the curves by 10,000, so the lower curve is taken as it stands.
  const float same[3] = {0, 0.0005f, 1};
  drafting::CurveTemplateAtOffset(curves, 3, same, 1, -5, out);
  EXPECT_FLOAT_EQ(out[0].y, 0) << "the lower curve of a pair at one place";
  // The offsets array still holds three values, but with a count of 1 neither it nor the 7 affects
  // the result.
  drafting::CurveTemplateAtOffset(curves, 1, offsets, 1, 7, out);
  EXPECT_FLOAT_EQ(out[0].y, 0) << "one curve: every offset gives it";
}

// Curves and points are handles into the value heap, so the heap is created once the work store is
// up and closed before the store is torn down.
class CurveTemplateSave : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    folder_ = std::filesystem::temp_directory_path() / ("crvs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  static store::ValueHandle Curve(std::vector<PointF> p) {
    store::ValueHandle list = store::ValueEmpty();
    for (PointF q : p) {
      const store::ValueHandle v = geometry::PointValueMake(q.x, q.y);
      list =
          store::ValueIsEmpty(list) ? store::ValueListCombine(v) : store::ValueListAppend(list, v);
    }
    return geometry::CurveValueMake(list);
  }
  // Needs at least one item, as the list is begun from the first.
  static store::ValueHandle List(std::vector<store::ValueHandle> items) {
    store::ValueHandle list = store::ValueListCombine(items[0]);
    for (size_t i = 1; i < items.size(); ++i) list = store::ValueListAppend(list, items[i]);
    return list;
  }
  std::filesystem::path folder_;
  drafting::CurveTemplateFile open_;
};

TEST_F(CurveTemplateSave, StatusesAndTheWrittenFile) {
  const std::string folder = folder_.string() + "/";
  const auto a = Curve({{0, 0}, {5, 2}, {10, 0}});
  const auto b = Curve({{0, 0}, {5, 3}, {10, 0}});
  const auto c = Curve({{0, 0}, {5, 4}, {10, 0}});
  const auto four = Curve({{0, 0}, {3, 2}, {7, 2}, {10, 0}});
  // Ends at x = 11, while the second base point p2 lies at 10.
  const auto off = Curve({{0, 0}, {5, 4}, {11, 0}});
  const auto p1 = geometry::PointValueMake(0, 0), p2 = geometry::PointValueMake(10, 0),
             r = geometry::PointValueMake(5, 3);
  // Status 1 answers a number of curves that is not accepted, here 2 and 7. Status 2 answers an
  // item that is no curve; a lone point gets it rather than 1. Status 3 means curves of unequal
  // point counts, and 4 a curve whose end is off the base point.
  struct Case {
    std::vector<store::ValueHandle> curves;
    int16_t status;
  } cases[] = {
      {{a, b}, 1}, {{a, b, c, a, b, c, a}, 1}, {{p1}, 2}, {{a, four, c}, 3}, {{a, off, c}, 4},
  };
  for (const Case& k : cases)
    EXPECT_EQ(drafting::CurveTemplateSave(folder.c_str(), "t", List(k.curves), p1, p2, r), k.status)
        << k.curves.size();
  ASSERT_EQ(drafting::CurveTemplateSave(folder.c_str(), "t", List({a, b, c}), p1, p2, r), 0);
  // Three curves of three points at 8 bytes each follow the 28-byte head, 100 bytes in all.
  EXPECT_EQ(std::filesystem::file_size(folder_ / "t.crv"), 28u + 3 * 3 * 8);
  PointF head[3];
  int16_t count = 0, n = 0;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 0, folder.c_str(), "t", count, head, n), 0);
  PointF curve[drafting::kTemplatePointsMax];
  // Curve 3 is c, the only one of the three with a middle height of 4, so reading it shows the
  // order.
  int16_t number = 3;
  ASSERT_EQ(drafting::CurveTemplateFileIo(open_, 1, nullptr, nullptr, number, curve, n), 0);
  EXPECT_FLOAT_EQ(curve[1].y, 4) << "stored in pick order";
  int16_t none = 0;
  drafting::CurveTemplateFileIo(open_, -2, nullptr, nullptr, none, head, none);
}

}  // namespace
