// Values over stored elements: references decoded from the store, lists
// resolved into free geometry, and the element groups (new groups, lookup,
// picks and the remapping of groups when grouped elements are copied).
#include "display/draw_attrs.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "geometry/values/value_decode.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace storetest {
namespace {

class ValueElements : public WorkValueTest {
 protected:
  // The drawing attributes hold the current group number, which the group tests read and change,
  // so each test starts from their reset state.
  void SetUp() override {
    WorkValueTest::SetUp();
    display::ScreenPaletteReset();
    display::DrawAttrsReset();
  }

  static int16_t StoreGrouped(int16_t group) {
    // The group is the last of the six attributes. The tests using this helper look only at
    // groups, so one fixed line serves for every element.
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, group};
    store::ElementScratchBuffers sc;
    sc.rec[0] = 0;
    sc.rec[1] = 0;
    sc.rec[2] = 1;
    sc.rec[3] = 1;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // An element reference of work file 1 made without a pick.
  static store::ValueHandle Ref(int16_t n) {
    // The element number goes in the fourth short. The position shorts and the point record stay
    // zero, as there was no pick to fill them.
    const store::ValueRecord a = store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, n);
    const store::ValueRecord b = store::ValueRecordFromPoint(0, 0);
    std::vector<uint8_t> recs(a.begin(), a.end());
    recs.insert(recs.end(), b.begin(), b.end());
    return store::ValueAppend(store::kValueElementRef, 1, 0, recs.data(), 2);
  }

  static int16_t GroupOf(int16_t n) {
    // Mode 5 answers through g. Starting at -1 keeps a call that writes nothing from passing as
    // group 0, which means ungrouped.
    int16_t g = -1;
    display::ElementGroupControl(5, g, Ref(n));
    return g;
  }
};

TEST_F(ValueElements, CopiesOfAGroupFormOneNewGroup) {
  const int16_t a = StoreGrouped(5), b = StoreGrouped(9), c = StoreGrouped(5), d = StoreGrouped(0);
  StoreGrouped(11);  // the highest group so far: the next free one is 12
  // Mode 0 builds the map from the listed elements and mode 1 looks a group up in it. New numbers
  // are given in the order the groups are first met: 5 becomes 12 and 9 becomes 13, and the second
  // element of group 5 shares 12. Group 0 stays 0, and group 4, which no listed element has, comes
  // back unchanged.
  display::ElementGroupRemap(0, store::ValueListCombine(Ref(a), Ref(b), Ref(c), Ref(d)), 0);
  const int16_t cases[][2] = {{5, 12}, {9, 13}, {0, 0}, {4, 4}};
  for (const auto& k : cases)
    EXPECT_EQ(display::ElementGroupRemap(1, store::ValueEmpty(), k[0]), k[1]) << k[0];
  EXPECT_EQ(store::DrawAttrsCurrent().group, 12)
      << "the current group number is raised to the next free one";
}

TEST_F(ValueElements, ANewGroupFollowsTheHighestLiveGroup) {
  // One start lies above the highest live group, 7, and one below it. The new group is 8 both
  // times, so the current number does not decide it.
  for (int16_t start : {20, 3}) {
    SCOPED_TRACE(start);
    // Emptying the store on each pass restarts the element numbers, and the checks after the loop
    // rely on the pair being elements 1 and 2.
    store::DrawingStateInit(0);
    const int16_t a = StoreGrouped(7), b = StoreGrouped(0);
    store::DrawAttrsCurrent().group = start;
    int16_t unused = 0;
    // Mode 3 puts the listed elements into one new group, replacing the 7 that the first one had.
    // The number value in the list is no element and must not disturb this.
    display::ElementGroupControl(
        3, unused, store::ValueListCombine(Ref(a), Ref(b), store::ValueNumberMake(1)));
    EXPECT_EQ(GroupOf(a), 8);
    EXPECT_EQ(GroupOf(b), 8);
    // A current number above the new group moves on by one, 20 to 21; a lower one is raised to the
    // new group, 3 to 8.
    EXPECT_EQ(store::DrawAttrsCurrent().group, start > 8 ? start + 1 : 8);
  }

  int16_t g = 8;
  // Mode 1 collects the members of group g, here the two elements left by the loop's last pass.
  const store::ValueHandle picked = display::ElementGroupControl(1, g, store::ValueEmpty());
  EXPECT_EQ(store::ValueCount(picked), 2);
  int16_t wf = 0, n = 0;
  store::ValueElementRef(store::ValueListItems(picked, 2, 2), wf, n);
  EXPECT_EQ(n, 2);
  g = 0;
  EXPECT_TRUE(store::ValueIsEmpty(display::ElementGroupControl(1, g, store::ValueEmpty())));

  int16_t unused = 0;
  display::ElementGroupControl(4, unused, Ref(1));
  EXPECT_EQ(GroupOf(1), 0) << "out of every group";
}

TEST_F(ValueElements, ReferencesDecodeAsTheStoreDeliversThem) {
  const int16_t line = StoreLine(1, 1, 1, 4, 5);
  int16_t kind = 0;
  // The decoder gets bare pointers with no lengths, so both buffers take their full size from the
  // store's constants.
  std::vector<int16_t> info(store::kValueGeometryInfoShorts);
  std::vector<float> c(store::kValueGeometryFloats);
  geometry::ValueGeometryGet(store::ValueListCombine(Ref(line)), kind, info.data(), c.data());
  EXPECT_EQ(kind, store::kKindLine);
  // The record is start point, unit direction and length. From (1, 1) to (4, 5) the step is (3,
  // 4), so the length is 5 and the direction (3/5, 4/5).
  EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 5), (std::vector<float>{1, 1, 0.6f, 0.8f, 5}))
      << "a stored line becomes its line record";

  // Deleting comes after the first decode, since a retired element gives kind 0, unlike a number
  // that was never stored, which gives -1.
  store::ElementDelete(1, line);
  geometry::ValueGeometryGet(Ref(line), kind, info.data(), c.data());
  EXPECT_EQ(kind, 0) << "a retired element";
  geometry::ValueGeometryGet(Ref(99), kind, info.data(), c.data());
  EXPECT_EQ(kind, -1) << "no such element";
}

TEST_F(ValueElements, ResolvedListsHoldFreeGeometry) {
  const int16_t line = StoreLine(1, 0, 0, 3, 4);
  const store::ValueHandle point = geometry::PointValueMake(7, 7);
  // The reference is replaced by a line value of its own, while the point, already free geometry,
  // keeps its kind and its place in the list.
  const store::ValueHandle resolved =
      geometry::ValueListResolve(store::ValueListCombine(Ref(line), point));
  ASSERT_EQ(store::ValueCount(resolved), 2);
  const store::ValueHandle first = store::ValueListItems(resolved, 1, 1);
  EXPECT_EQ(first.kind, store::kValueLine);
  int16_t kind = 0;
  std::vector<int16_t> info(store::kValueGeometryInfoShorts);
  std::vector<float> c(store::kValueGeometryFloats);
  geometry::ValueGeometryGet(first, kind, info.data(), c.data());
  // The fifth float is the length: (0, 0) to (3, 4) gives 5, so the geometry came through along
  // with the kind.
  EXPECT_FLOAT_EQ(c[4], 5);
  EXPECT_EQ(store::ValueListItems(resolved, 2, 2).kind, store::kValuePoint);

  EXPECT_EQ(geometry::ValueListResolve(store::ValueListCombine(Ref(line))).kind, store::kValueLine)
      << "one item gives the item itself";
}

}  // namespace
}  // namespace storetest
