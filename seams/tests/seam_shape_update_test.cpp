// Corner shapes through the update after edits: a leading corner whose
// piece changed rebuilds its following corner on the other piece in every
// size.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_update.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Piece;

class SeamShapeUpdate : public seamtest::SeamTest {
 protected:
  static constexpr int16_t kSizes[3] = {1, 2, 3};

  // A 10 x 6 rectangle at (x, 0) in sizes 1..3 with its seam allowance
  // generated (width 1, plain crossings) and stored.
  Piece Made(float x) {
    Piece piece = Rectangle(x, 0, {1, 2, 3}, {}, false);
    SeamLinesRemove(piece);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (int i = 0; i < r.count; ++i) r.corner[i] = seams::SeamCornerItem::Fresh();
    seams::SeamWork().turningSense = 0;
    for (int16_t size : kSizes) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    EXPECT_GT(piece.record, 0);
    for (int16_t size : kSizes) piece.seamLines[size] = SeamLinesIn(size);
    return piece;
  }

  static int16_t KindOf(int16_t n) {
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    store::ElementScratchBuffers sc;
    store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux);
    return kind;
  }
};

// The run-out: the corner (10,0) of the first piece leads the corner
// (30,0) of the second. After the first piece's right side moves out, its
// update rebuilds the follower: the seam line leaving the corner is run out
// into a curve in every size, under its number.
TEST_F(SeamShapeUpdate, MovingTheLeadersEdgeRebuildsTheFollowerInEverySize) {
  const Piece a = Made(0), b = Made(20);
  for (const auto& [record, partner, role] :
       {std::tuple{a.record, b.record, int16_t{0}}, std::tuple{b.record, a.record, int16_t{1}}}) {
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(record, r));
    seams::SeamCornerItem& item = r.corner[1];
    item.shapeFlag = seams::kShapeJoined;
    item.shape = 2;
    item.partnerRecord = partner;
    item.partnerEntry = 1;
    item.runOutLength = 3;
    item.linkRole = role;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }
  for (int16_t size : kSizes)
    ASSERT_EQ(KindOf(b.seamLines.at(size)[1]), store::kKindLine) << "plain before";

  for (int16_t size : kSizes) {
    const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
    for (int16_t e : a.edges.at(size)) {
      auto [p, q] = LineEnds(e);
      for (PointF* end : {&p, &q})
        if (std::fabs(end->x - 10 * f) < 1e-3f) end->x = 12 * f;
      store::ElementScratchBuffers sc;
      sc.rec[0] = p.x;
      sc.rec[1] = p.y;
      sc.rec[2] = q.x;
      sc.rec[3] = q.y;
      store::ElementUpdate(store::kUpdateGeometry, 1, 0, &e, 0, sc.rec, sc.aux);
    }
  }
  store::ValueHandle list = store::ValueListAppend(store::ValueHandle{}, Ref(a.seamLines.at(1)[0]));
  EXPECT_EQ(seams::SeamAllowanceUpdate(seams::kUpdateRecords, list), 0);
  for (int16_t size : kSizes) {
    SCOPED_TRACE(size);
    const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
    EXPECT_TRUE(seamtest::Near(LineEnds(a.seamLines.at(size)[1]).first, {12 * f + 1, -1}))
        << "the leader follows its edge";
    EXPECT_EQ(KindOf(b.seamLines.at(size)[1]), store::kKindCurve) << "run out, same number";
  }
}

}  // namespace
