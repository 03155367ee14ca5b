// The side lists of the marked pieces: the notch groups on a piece's edges
// go into the notch list as their notch definitions, whether a piece is
// registered (masters) or an area is made from a template (owner records),
// since the rebuild in each size reads those definitions.
#include <gtest/gtest.h>

#include <vector>

#include "easyorder/easy_grade_commands.h"
#include "easyorder/easy_grade_state.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_create.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notch_records/notch_def_block.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace easyorder {
namespace {

using geometry::PointF;

class SideLists : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    EasyGradeStateGet() = EasyGradeState{};
    geometry::CurveReset();
    seams::SeamWorkReset();
    notches::RefIndexReset();
    store::DrawAttrsCurrent().size = 1;
  }

  static int16_t Line(PointF a, PointF b) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &n);
    return n;
  }

  // A square of side 30 with two marks 10 and 15 along its bottom edge;
  // the notch definition's number. `picked` gets every element.
  int16_t PieceMake(store::ValueHandle& picked) {
    const PointF c[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    std::vector<int16_t> edges;
    for (int i = 0; i < 4; ++i) edges.push_back(Line(c[i], c[(i + 1) % 4]));
    notches::NotchFormValues v;
    v.floats[1] = 10;
    v.floats[2] = 5;
    v.floats[8] = 2;
    v.floats[9] = 3;
    v.shorts[0] = 2;
    v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
    const int16_t record = notches::NotchSeamGroupMake(
        geometry::ElementRefValueMake(1, 0, edges[0], 5, 0), geometry::PointValueMake(10, 2), v);
    picked = store::ValueEmpty();
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      store::ElementScratchBuffers sc;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
      if (kind == store::kKindLine || kind == notches::kNotchMarkKind)
        picked = store::ValueListAppend(picked, geometry::ElementRefValueMake(1, 0, n, 0, 0));
    }
    return record;
  }

  // Picking with `field` lists the definition once, also when picked again
  // (it is then the list's first entry).
  void DefinitionListedOnce(int16_t field) {
    store::ValueHandle picked;
    const int16_t record = PieceMake(picked);
    ASSERT_GT(record, 0);
    int16_t kind = 0;
    store::ElementScratchBuffers sc;
    ASSERT_EQ(store::ElementGet(1, record, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    ASSERT_EQ(kind, notches::kNotchDefKind);
    EXPECT_TRUE(EasyGradeSideListsAppend(picked, field));
    EXPECT_EQ(EasyGradeStateGet().notchRecords, std::vector<int16_t>{record});
    EXPECT_TRUE(EasyGradeSideListsAppend(picked, field));
    EXPECT_EQ(EasyGradeStateGet().notchRecords, std::vector<int16_t>{record});
  }
};

TEST_F(SideLists, ARegisteredPieceListsItsNotchDefinition) {
  DefinitionListedOnce(store::kInfoMaster);
}

TEST_F(SideLists, AnAreaFromATemplateListsItsNotchDefinition) {
  DefinitionListedOnce(store::kInfoOwner);
}

}  // namespace
}  // namespace easyorder
