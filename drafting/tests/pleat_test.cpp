// The pleat's arithmetic: the transforms a fold line's sub-folds add up to,
// and the stitch lines of each form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drafting/darts/pleat.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace drafting {
namespace {

// Compares pleat arithmetic with worked numbers: first that two composed transforms act like the
// same two applied in turn, then that the stitch line routine gives the expected segments for each
// form and direction. The stitch results come back as a handle to a value list, so Lines turns
// them into plain coordinates that can be matched with a table. Only the stitch part needs the
// value store, which its fixture provides.
TEST(Pleat, TransformsComposeAsOneTurnAndShift) {
  const PleatTransform first{{0, 0}, {2, 0}, 90.0f};
  const PleatTransform second{{2, 0}, {2, 3}, -30.0f};
  // The argument acts first and the receiver second, so the angles add up to 90 - 30 = 60.
  const PleatTransform both = second.After(first);
  EXPECT_EQ(both.a.x, 0.0f);
  EXPECT_NEAR(both.angle, 60.0f, 1e-5);
  // Three points not on one line fix a plane transform completely, so agreement here covers the
  // shift as well as the angle.
  for (const PointF p : {PointF{1, 0}, PointF{-3, 2}, PointF{5, 5}}) {
    const PointF want = second.Apply(first.Apply(p)), got = both.Apply(p);
    EXPECT_NEAR(got.x, want.x, 1e-4) << p.x << "," << p.y;
    EXPECT_NEAR(got.y, want.y, 1e-4) << p.x << "," << p.y;
  }
}

struct Seg {
  float x1, y1, x2, y2;
};

std::vector<Seg> Lines(store::ValueHandle list) {
  std::vector<Seg> out;
  // List positions count from 1, and the range k to k takes out one item.
  for (int16_t k = 1; k <= store::ValueCount(list); ++k) {
    const store::ValueHandle v = store::ValueListItems(list, k, k);
    PointF a{}, b{};
    geometry::ValuePointGet(geometry::ElementPointAlong(v, 0.0f, store::ValueEmpty()), a);
    // The end point is taken at the full length with the start as reference, so a has to be filled
    // first.
    geometry::ValuePointGet(geometry::ElementPointAlong(v, geometry::ValueLength(v),
                                                        geometry::PointValueMake(a.x, a.y)),
                            b);
    out.push_back({a.x, a.y, b.x, b.y});
  }
  return out;
}

class PleatValues : public storetest::WorkValueTest {};

TEST_F(PleatValues, StitchLinesOfEachForm) {
  // The fold line at x = 25, F1 at 27, F2 at 29, all from y = 10 to 30;
  // offsets from the ends at y = 10: first 1, depth 2, spacing 3.
  const auto line = [](float x) { return geometry::LineValueFromCoords(x, 10, x, 30); };
  const store::ValueHandle cur = line(25), f1 = line(27), f2 = line(29);
  const store::ValueHandle i1 = geometry::PointValueMake(25, 10);
  struct Case {
    const char* what;
    int16_t form, direction;
    std::vector<Seg> want;
  };
  // One way, direction 1: the first line starts at 10 + 1 = 11 and climbs the depth 2 to 13 at F2;
  // the second lies 3 higher, 14 to 16. Direction 2 puts the high end on the fold line instead.
  // Box and inverted forms meet at F1, so two stitch lines make four segments.
  const Case cases[] = {
      {"one way, direction 1", 1, 1, {{25, 11, 29, 13}, {25, 14, 29, 16}}},
      {"one way, direction 2", 1, 2, {{25, 13, 29, 11}, {25, 16, 29, 14}}},
      {"both ways", 4, 1, {{25, 11, 29, 13}, {25, 14, 29, 16}}},
      {"box: two lines each to F1",
       2,
       1,
       {{25, 13, 27, 11}, {29, 13, 27, 11}, {25, 16, 27, 14}, {29, 16, 27, 14}}},
      {"inverted", 3, 1, {{25, 11, 27, 13}, {29, 11, 27, 13}, {25, 14, 27, 16}, {29, 14, 27, 16}}},
  };
  for (const Case& c : cases) {
    const std::vector<Seg> got =
        Lines(PleatStitchLines(c.form, c.direction, 2, 1.0f, 2.0f, 3.0f, cur, f1, f2, i1));
    // A wrong size stops the test here, before c.want is indexed by the result's positions.
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].x1, c.want[k].x1, 1e-4) << c.what << " " << k;
      EXPECT_NEAR(got[k].y1, c.want[k].y1, 1e-4) << c.what << " " << k;
      EXPECT_NEAR(got[k].x2, c.want[k].x2, 1e-4) << c.what << " " << k;
      EXPECT_NEAR(got[k].y2, c.want[k].y2, 1e-4) << c.what << " " << k;
    }
  }
  EXPECT_EQ(store::ValueCount(PleatStitchLines(1, 1, 0, 1, 2, 3, cur, f1, f2, i1)), 0)
      << "no stitch lines";
}

}  // namespace
}  // namespace drafting
