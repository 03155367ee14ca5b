// A new drawing starts afresh: the drawing attributes, the settings of new
// texts and the extent flag, and the listeners hear of it (the display then
// starts its windows and drawing mode afresh).
#include <gtest/gtest.h>

#include "store/environment/drawing_attributes.h"
#include "store/elements/pick_grid.h"
#include "store/tests/work_store_fixture.h"

namespace {

using namespace store;

class DrawingStateTest : public storetest::WorkStoreTest {};

TEST_F(DrawingStateTest, NewDrawingResetsAttributesTextSettingsAndIsAnnounced) {
  store::DrawAttrsCurrent() = store::DrawAttrs{12, 3, 2, 4, 5, 9};
  int16_t shorts[4] = {1, 0, 3, 3};
  float reals[7] = {4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f};
  store::TextSettingsAccess(store::kTextShortsSet, shorts);
  store::TextSettingsAccess(store::kTextRealsSet, reals);
  Announced().clear();

  ASSERT_EQ(DrawingStateInit(1), 0);

  const store::DrawAttrs& a = store::DrawAttrsCurrent();
  const int16_t attrs[6] = {a.size, a.colour, a.penKind, a.lineStyle, a.width, a.group};
  const int16_t freshAttrs[6] = {43, 7, 1, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(attrs[i], freshAttrs[i]) << "attribute " << i;

  store::TextSettingsAccess(store::kTextShortsGet, shorts);
  store::TextSettingsAccess(store::kTextRealsGet, reals);
  const int16_t freshShorts[4] = {0, 1, 2, 2};
  const float freshReals[7] = {1.0f, 1.0f, 1.0f, 1.2f, 0, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shorts[i], freshShorts[i]) << "text short " << i;
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(reals[i], freshReals[i]) << "text value " << i;

  ASSERT_EQ(Announcements(ElementEventKind::DrawingCleared), 1);
  EXPECT_EQ(Announced().front().kind, ElementEventKind::DrawingCleared);
  EXPECT_EQ(Announced().front().flag, 1);
  EXPECT_TRUE(PieceExtentFlag()) << "the new drawing's extent is recomputed on first use";
}

}  // namespace
