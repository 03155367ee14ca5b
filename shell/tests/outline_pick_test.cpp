// The contour of an element set traced by the contour tracer, through the
// shell's outline picks.
#include "shell/input/outline_pick.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "geometry/outlines/piece_outline.h"
#include "geometry/tests/piece_outline_fixture.h"
#include "shell/startup.h"

namespace storetest {
namespace {

class OutlinePickTest : public OutlineStoreTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
};

TEST_F(OutlinePickTest, ElementSetContourTraceOfRectangleWithDiagonal) {
  auto r = Rectangle(0, 0, 10, 6);
  auto all = r;
  all.push_back(Line(0, 0, 10, 6));
  Numbers in(all), out({}, 10);
  std::vector<store::ValueHandle> path;
  ASSERT_EQ(shell::ElementSetContourTrace(0, 0, 0, 1, 0, &in.list, &out.list, &path), 0);
  const auto got = out.Got();
  ASSERT_EQ(got.size(), 4u);
  for (int16_t e : got) EXPECT_LE(std::abs(e), 4);
  EXPECT_EQ(path.size(), 4u);
  // A result list too small for the contour reports failure.
  Numbers small({}, 2);
  EXPECT_EQ(shell::ElementSetContourTrace(0, 0, 0, 1, 0, &in.list, &small.list), 1);
  EXPECT_EQ(small.list.count, 2);
  Numbers zeros({0, 0});
  EXPECT_EQ(shell::ElementSetContourTrace(0, 0, 0, 1, 0, &zeros.list, &out.list), 1);
}

}  // namespace
}  // namespace storetest
