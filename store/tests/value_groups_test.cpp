// Element groups through list values: new groups, group lookup and picks,
// and the remapping of groups when grouped elements are copied.
#include "display/palette.h"
#include "store/tests/work_store_fixture.h"
#include "store/value_heap.h"
#include "store/value_lists.h"

namespace storetest {
namespace {

// Checks how elements get, share and lose group numbers. Each test stores lines with a chosen
// group in work file 1, wraps their numbers as list values and passes these to the group calls,
// then reads the groups back. The value heap is started after the drawing state and shut down
// before the base fixture.
class ValueGroups : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(0), 0);
    store::ValueListsReset();
    display::PaletteReset();
  }
  void TearDown() override {
    store::ValueHeapControl(-1);
    WorkStoreTest::TearDown();
  }

  // The group goes in the last attribute, where 0 means ungrouped. The geometry is the same for
  // each line, as only the group matters.
  static int16_t StoreGrouped(int16_t group) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, group};
    store::ElementScratchBuffers& sc = store::ElementScratch();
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
    const store::ValueRecord a = store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, n);
    const store::ValueRecord b = store::ValueRecordFromPoint(0, 0);
    std::vector<uint8_t> recs(a.begin(), a.end());
    recs.insert(recs.end(), b.begin(), b.end());
    return store::ValueAppend(store::kValueElementRef, 1, 0, recs.data(), 2);
  }

  // The call writes the group into g through a reference; -1 comes back if it writes nothing.
  static int16_t GroupOf(int16_t n) {
    int16_t g = -1;
    store::ElementGroupControl(5, g, Ref(n));
    return g;
  }
};

TEST_F(ValueGroups, CopiesOfAGroupFormOneNewGroup) {
  const int16_t a = StoreGrouped(5), b = StoreGrouped(9), c = StoreGrouped(5), d = StoreGrouped(0);
  StoreGrouped(11);  // the highest group so far: the next free one is 12
  // Mode 0 builds the map and mode 1 looks a group up. Both elements of group 5 share 12, group 9
  // gets 13, and 4, which no listed element has, stays as it is.
  store::ElementGroupRemap(0, store::ValueListCombine(Ref(a), Ref(b), Ref(c), Ref(d)), 0);
  const int16_t cases[][2] = {{5, 12}, {9, 13}, {0, 0}, {4, 4}};
  for (const auto& k : cases) EXPECT_EQ(store::ElementGroupRemap(1, store::ValueEmpty(), k[0]), k[1]) << k[0];
  EXPECT_EQ(display::DrawAttrsCurrent().group, 12) << "the current group number is raised to the next free one";
}

TEST_F(ValueGroups, ANewGroupFollowsTheHighestLiveGroup) {
  for (int16_t start : {20, 3}) {
    SCOPED_TRACE(start);
    store::DrawingStateInit(0);
    const int16_t a = StoreGrouped(7), b = StoreGrouped(0);
    display::DrawAttrsCurrent().group = start;
    int16_t unused = 0;
    // The new number comes from the live elements, not from the current group: 7 + 1 = 8 for both
    // starts. The current group ends at 21 for start 20 and at 8 for start 3.
    store::ElementGroupControl(3, unused, store::ValueListCombine(Ref(a), Ref(b), store::ValueNumberMake(1)));
    EXPECT_EQ(GroupOf(a), 8);
    EXPECT_EQ(GroupOf(b), 8);
    EXPECT_EQ(display::DrawAttrsCurrent().group, start > 8 ? start + 1 : 8);
  }

  int16_t g = 8;
  const store::ValueHandle picked = store::ElementGroupControl(1, g, store::ValueEmpty());
  EXPECT_EQ(store::ValueCount(picked), 2);
  int16_t wf = 0, n = 0;
  store::ValueElementRef(store::ValueListItems(picked, 2, 2), wf, n);
  EXPECT_EQ(n, 2);
  g = 0;
  EXPECT_TRUE(store::ValueIsEmpty(store::ElementGroupControl(1, g, store::ValueEmpty())));

  int16_t unused = 0;
  // Element 1 is the first line of the last pass, since the drawing state is set up anew in each.
  store::ElementGroupControl(4, unused, Ref(1));
  EXPECT_EQ(GroupOf(1), 0) << "out of every group";
}

}  // namespace
}  // namespace storetest
