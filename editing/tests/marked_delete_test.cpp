// The deletion of the elements of the grading sizes the current view shows,
// with the reference index rebuilt once after them.
#include "editing/marked_delete.h"

#include <gtest/gtest.h>

#include "display/draw_attrs.h"
#include "display/tests/display_test_support.h"
#include "notch_records/ref_index.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"

namespace {

// A fresh drawing shown in the display's one window, every size shown.
class MarkedDelete : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
  }

  static int16_t KindOf(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = -2;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return kind;
  }
};

TEST_F(MarkedDelete, ShownSizesGoAndTheIndexIsRebuiltOnce) {
  const int16_t a = StoreLine(1, 0, 0, 10, 0);
  const int16_t b = StoreLine(1, 0, 5, 1, 5);
  int16_t attrs[store::kAttrCount] = {7, 7, 1, 1, 0, 0};
  store::ElementScratchBuffers sc;
  sc.rec[0] = 0;
  sc.rec[1] = 0;
  sc.rec[2] = 3;
  sc.rec[3] = 3;
  int16_t hidden = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &hidden), 0);
  display::ViewSizesShow(3, 0, 7, 7);  // grading size 7 is not shown

  const int rebuilds = notches::RefIndexRebuildCount();
  EXPECT_EQ(editing::ElementMarkedDelete(), 0);
  EXPECT_EQ(KindOf(a), 0);
  EXPECT_EQ(KindOf(b), 0);
  EXPECT_EQ(KindOf(hidden), store::kKindLine) << "a size the view hides stays";
  EXPECT_EQ(notches::RefIndexRebuildCount(), rebuilds + 1) << "one rebuild after the deletion";
}

}  // namespace
