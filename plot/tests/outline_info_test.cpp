// The information lines of outlines: the segment nearest the pick point with
// the segment count and length, then that segment's own line; and of a
// hatched outline its length with the spacings and angles of both families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "plot/decor/hatch_params.h"
#include "plot/decor/outline_combine.h"
#include "plot/decor/outline_info.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"

namespace {

class OutlineInfoTest : public disptest::DrawingTest {
 protected:
  // The square (0,0)-(10,10) of four lines, stored as an outline of the
  // kind with the extra shorts, and a reference to it picked at (x, y).
  static store::ValueHandle Square(int16_t valueKind, int16_t extraCount, int16_t* extra, float x,
                                   float y) {
    const store::ValueHandle parts = store::ValueListCombine(
        geometry::LineValueFromCoords(0, 0, 10, 0), geometry::LineValueFromCoords(10, 0, 10, 10),
        geometry::LineValueFromCoords(10, 10, 0, 10), geometry::LineValueFromCoords(0, 10, 0, 0));
    const store::ValueHandle outline = plot::OutlineBuild(parts, valueKind, extraCount, extra);
    geometry::ValueGeom g = geometry::ValueGeomGet(outline);
    const int16_t kind =
        valueKind == store::kValueOutline ? store::kKindOutline : store::kKindOutlineHatched;
    const store::ValueHandle stored =
        geometry::ValueGeometryStore(1, store::ValueEmpty(), kind, g.info.data(), g.coords.data());
    int16_t file = 0, number = 0;
    EXPECT_EQ(store::ValueElementRef(stored, file, number), 0);
    return geometry::ElementRefValueMake(1, 1, number, x, y);
  }
};

TEST_F(OutlineInfoTest, TheSegmentNearestThePickWithItsOwnLine) {
  store::DrawAttrsCurrent().size = 1;
  struct Case {
    float x, y;
    const char* text;
  };
  // The nearest segment is the first holding the point's nearest vertex.
  const Case cases[] = {
      {10.1f, 9.9f, "OUTLINE segment 2 of 4  L40.00  LINE LAY1:base GRP    0 L10.00"},
      {0.2f, 9.8f, "OUTLINE segment 3 of 4  L40.00  LINE LAY1:base GRP    0 L10.00"},
      {0.1f, 0.2f, "OUTLINE segment 1 of 4  L40.00  LINE LAY1:base GRP    0 L10.00"},
  };

  for (const Case& c : cases) {
    const store::ValueHandle ref = Square(store::kValueOutline, 0, nullptr, c.x, c.y);
    std::string text;
    EXPECT_EQ(plot::OutlineInfoShow(ref, store::kKindOutline, "base", &text), store::kKindOutline);
    EXPECT_EQ(text, c.text);
  }
  // Not an outline of that kind: no line.
  const store::ValueHandle ref = Square(store::kValueOutline, 0, nullptr, 5, 0);
  std::string text = "x";
  EXPECT_EQ(plot::OutlineInfoShow(ref, store::kKindOutlineMerged, "base", &text), 0);
  EXPECT_TRUE(text.empty());
}

TEST_F(OutlineInfoTest, AHatchedOutlinesSpacingsAndAngles) {
  store::DrawAttrsCurrent().size = 2;
  plot::HatchParams p;
  p.xSpacing = 12.5f;
  p.ySpacing = 20;
  p.xAngle = 45;
  p.yAngle = -30;
  int16_t extra[plot::kHatchParamsShorts];
  plot::HatchParamsToShorts(p, extra);
  const store::ValueHandle ref =
      Square(store::kValueOutlineHatched, plot::kHatchParamsShorts, extra, 5, 0);
  std::string text;
  EXPECT_EQ(plot::HatchInfoFormat(ref, store::kKindOutlineHatched, "back", &text),
            store::kKindOutlineHatched);
  EXPECT_EQ(
      text,
      "HATCH LAY2:back GRP    0 L40.00 Y spacing 20.00 angle -30.0 X spacing 12.50 angle 45.0");
}

}  // namespace
