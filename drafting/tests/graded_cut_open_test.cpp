// The graded cut-and-open on a square graded into three sizes (size 1 the
// master (10,10)-(20,20), sizes 2 and 3 the same square 1.2 and 1.5 times
// as large about (10,10)): cut lines made in every size and tied to the
// reference size's, and the refusal when the copies do not match.
#include "drafting/cuts/graded_cut_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drafting/tests/design_input_fixture.h"
#include "store/elements/element_records.h"

namespace drafting {
namespace {

class GradedCutOpenTest : public DesignInputTest {
 protected:
  std::vector<std::string> boxes;
  void SetUp() override {
    DesignInputTest::SetUp();
    input.messageBox = [this](const char* text, const char*, unsigned) {
      boxes.emplace_back(text);
      return 1;
    };
    // New lines go into the size being worked on.
    input.elementsStore = [](ValueHandle values) {
      ValueHandle refs = store::ValueEmpty();
      for (int16_t i = 1; i <= store::ValueCount(values); ++i) {
        const ValueHandle v = store::ValueListItems(values, i, i);
        PointF a{}, b{};
        geometry::ValuePointGet(geometry::ElementPointAlong(v, 0.0f, store::ValueEmpty()), a);
        geometry::ValuePointGet(geometry::ElementPointAlong(v, geometry::ValueLength(v),
                                                            geometry::PointValueMake(a.x, a.y)),
                                b);
        refs =
            store::ValueListAppend(refs, Ref(SizedLine(a, b, store::DrawAttrsCurrent().size, 0)));
      }
      return refs;
    };
    input.Install();
  }
  static int16_t SizedLine(PointF a, PointF b, int16_t size, int16_t master) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    int16_t link = master < 0 ? n : master;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
    return n;
  }
  // The square in `size` scaled by f about (10,10), tied to the masters.
  std::vector<int16_t> Square(int16_t size, float f, const std::vector<int16_t>& masters) {
    const PointF c[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    std::vector<int16_t> out;
    for (int i = 0; i < 4; ++i) {
      const PointF a{10 + f * (c[i].x - 10), 10 + f * (c[i].y - 10)};
      const PointF b{10 + f * (c[(i + 1) % 4].x - 10), 10 + f * (c[(i + 1) % 4].y - 10)};
      out.push_back(SizedLine(a, b, size, masters.empty() ? -1 : masters[static_cast<size_t>(i)]));
    }
    return out;
  }
  // The inputs of variant 3 with two cuts on the square `base` (the box
  // pick's piece): the bottom and top edges picked near their left ends as
  // guides, the amount 1.
  void TwoCutsAsked(const std::vector<int16_t>& base, ValueHandle* v) {
    piece = store::ValueEmpty();
    for (int16_t e : base) piece = store::ValueListAppend(piece, Ref(e));
    v[0] = store::ValueListCombine(P(5, 5), P(40, 40));
    v[1] = store::ValueListCombine(Ref(base[0], 11, 10), Ref(base[2], 11, 20));
    v[2] = N(2);
    v[3] = N(1);
  }
  static int16_t MasterOf(int16_t n, int16_t& size) {
    int16_t kind = 0, master = 0;
    store::ElementKindOf(n, &kind, &size, &master);
    return master;
  }
};

// Variant 3 with two cuts: each size gets two lines of its own, at a third
// and two thirds of its guides, and every new element of sizes 2 and 3 is
// tied to an element the reference size made.
TEST_F(GradedCutOpenTest, TwoCutsMadeInEverySizeAndTiedToTheReferenceSize) {
  const std::vector<int16_t> base = Square(1, 1.0f, {});
  Square(2, 1.2f, base);
  Square(3, 1.5f, base);
  const int16_t before = store::WorkFileSlot(1).elementCount;
  ValueHandle v[10] = {};
  TwoCutsAsked(base, v);
  EXPECT_EQ(GradedPartSeparate(3, 5, v), 0);
  EXPECT_TRUE(boxes.empty());
  // The first two new elements of each size are its cut lines, made before
  // any cut, at thirds of the guides measured from the picked ends.
  std::vector<int16_t> made[4];
  for (int16_t n = before + 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t size = 0;
    MasterOf(n, size);
    if (size >= 1 && size <= 3) made[size].push_back(n);
  }
  for (int16_t s = 1; s <= 3; ++s) {
    ASSERT_GE(made[s].size(), 2u) << s;
    int16_t size = 0;
    for (int k = 0; k < 2; ++k) {
      const int16_t line = made[s][static_cast<size_t>(k)];
      const int16_t master = MasterOf(line, size);
      EXPECT_EQ(master, s == 1 ? line : made[1][static_cast<size_t>(k)]) << s << " " << k;
    }
    for (int16_t n : made[s]) {
      const int16_t master = MasterOf(n, size);
      EXPECT_NE(master, 0) << "size " << s << " element " << n;
      int16_t masterSize = 0;
      MasterOf(master, masterSize);
      EXPECT_EQ(masterSize, 1) << "size " << s << " element " << n;
    }
  }
}

// A piece element with copies in fewer sizes than the others: the message,
// status 1 and nothing made or cut.
TEST_F(GradedCutOpenTest, CopiesInDifferentNumbersOfSizesCutNothing) {
  const std::vector<int16_t> base = Square(1, 1.0f, {});
  Square(2, 1.2f, base);
  const std::vector<int16_t> three = Square(3, 1.5f, base);
  store::ElementDelete(1, three[1]);
  const int16_t before = store::WorkFileSlot(1).elementCount;
  ValueHandle v[10] = {};
  TwoCutsAsked(base, v);
  EXPECT_EQ(GradedPartSeparate(3, 5, v), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The piece's copies differ between sizes.");
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before);
}

// The table of new elements holds 2,000 rows a size: an append past them
// reports 1 and leaves the rest out, across calls as within one; the tie
// gives each kept row of every size the reference size's element of that
// row, and the elements left out stay without a group.
TEST_F(GradedCutOpenTest, NewElementsPastTheTableStayUntied) {
  constexpr int kRows = kNewElementRows;
  std::vector<int16_t> made[3];
  std::vector<ValueHandle> refs[3];
  for (int16_t s = 1; s <= 2; ++s)
    for (int k = 0; k <= kRows; ++k) {
      const float y = static_cast<float>(k % 100);
      made[s].push_back(SizedLine({0, y}, {1, y}, s, 0));
      refs[s].push_back(Ref(made[s].back()));
    }
  const auto listOf = [](const std::vector<ValueHandle>& v, int from, int to) {
    return store::ValueListAppendArray(store::ValueEmpty(), v.data() + from, to - from);
  };
  CutNewElements table;
  // Size 1 in two calls: 1,999 fit, then one of the last two.
  EXPECT_EQ(GradedNewElementsLink(table, kNewElementsAppend, listOf(refs[1], 0, kRows - 1), 1), 0);
  EXPECT_EQ(
      GradedNewElementsLink(table, kNewElementsAppend, listOf(refs[1], kRows - 1, kRows + 1), 1),
      1);
  // Size 2 in one call of 2,001.
  EXPECT_EQ(GradedNewElementsLink(table, kNewElementsAppend, listOf(refs[2], 0, kRows + 1), 2), 1);
  ASSERT_EQ(table.columns[1].size(), static_cast<size_t>(kRows));
  ASSERT_EQ(table.columns[2].size(), static_cast<size_t>(kRows));
  EXPECT_EQ(GradedNewElementsLink(table, kNewElementsTie, store::ValueEmpty(), 1), 0);
  int16_t size = 0;
  for (const int k : {0, 1, kRows / 2, kRows - 1}) {
    SCOPED_TRACE(k);
    const int16_t reference = made[1][static_cast<size_t>(k)];
    EXPECT_EQ(MasterOf(reference, size), reference);
    EXPECT_EQ(MasterOf(made[2][static_cast<size_t>(k)], size), reference);
  }
  EXPECT_EQ(MasterOf(made[1][kRows], size), 0) << "size 1's 2,001st stays untied";
  EXPECT_EQ(MasterOf(made[2][kRows], size), 0) << "size 2's 2,001st stays untied";
}

}  // namespace
}  // namespace drafting
