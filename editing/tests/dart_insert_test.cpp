// A dart cut into a seam on elements stored by the test: the opened seam,
// the legs to the centre line's far end, the seam and centre line gone, and
// the refusal when a part is shorter than half the width. What is stored
// goes through a result stage of the test, as the command system's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/dart_insert.h"
#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_decode.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/result_stage.h"
#include "store/tests/work_store_fixture.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace {

using store::ValueHandle;

ValueHandle StageStore(ValueHandle value) {
  if (store::HighlightModeGet() != store::kHighlightStore) return value;
  ValueHandle refs = store::ValueEmpty();
  for (int i = 1; i <= store::ValueCount(value); ++i) {
    geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(value, i, i));
    if (g.kind == store::kKindLine) {
      const geometry::LineRec l = g.line();
      g.coords[0] = l.x;
      g.coords[1] = l.y;
      g.coords[2] = l.x + l.ux * l.length;
      g.coords[3] = l.y + l.uy * l.length;
    }
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    if (store::ElementStore(1, g.kind, attrs, g.coords.data(), g.info.data(), &n) != 0) continue;
    refs = store::ValueListAppend(refs, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  }
  return refs;
}

ValueHandle StageDelete(ValueHandle list, int16_t, int16_t) {
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
    if (element != 0) store::ElementDelete(file, element);
  }
  return store::ValueEmpty();
}

struct Segment {
  float x1, y1, x2, y2;
};

class DartInsert : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    store::DrawAttrsReset();
    store::ResultStageSet({&StageStore, &StageDelete});
  }
  void TearDown() override {
    store::ResultStageSet({});
    store::DrawAttrsReset();
    WorkValueTest::TearDown();
  }
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers& sc = store::ElementScratch();
    const float rec[4] = {x1, y1, x2, y2};
    std::copy(rec, rec + 4, sc.rec);
    sc.aux[0] = 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return geometry::ElementRefValueMake(1, 0, n, px, py);
  }
  // The live lines of work file 1 in store order.
  static std::vector<Segment> Lines() {
    std::vector<Segment> out;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers& sc = store::ElementScratch();
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind != store::kKindLine)
        continue;
      out.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    }
    return out;
  }
};

void ExpectSegment(const Segment& s, float x1, float y1, float x2, float y2) {
  // Either direction.
  const bool forward = std::fabs(s.x1 - x1) < 1e-3f && std::fabs(s.y1 - y1) < 1e-3f &&
                       std::fabs(s.x2 - x2) < 1e-3f && std::fabs(s.y2 - y2) < 1e-3f;
  const bool backward = std::fabs(s.x1 - x2) < 1e-3f && std::fabs(s.y1 - y2) < 1e-3f &&
                        std::fabs(s.x2 - x1) < 1e-3f && std::fabs(s.y2 - y1) < 1e-3f;
  EXPECT_TRUE(forward || backward) << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
}

TEST_F(DartInsert, TheSeamOpensAndTheLegsReachTheCentreLinesFarEnd) {
  // A seam of 20 crossed at its middle by a centre line of 10.
  const ValueHandle seam = Line(0, 0, 20, 0, 2, 0);
  const ValueHandle centre = Line(10, 0, 10, 10, 10, 5);
  ASSERT_EQ(editing::JointDartInsert(seam, centre, 4, geometry::ValuePickPoint(seam)), 0);
  const std::vector<Segment> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  ExpectSegment(lines[0], 0, 0, 8, 0);
  ExpectSegment(lines[1], 8, 0, 10, 10);
  ExpectSegment(lines[2], 10, 10, 12, 0);
  ExpectSegment(lines[3], 12, 0, 20, 0);
}

TEST_F(DartInsert, APartShorterThanHalfTheWidthChangesNothing) {
  const ValueHandle seam = Line(0, 0, 20, 0, 2, 0);
  const ValueHandle centre = Line(1.5f, 0, 1.5f, 10, 1.5f, 5);
  EXPECT_EQ(editing::JointDartInsert(seam, centre, 4, geometry::ValuePickPoint(seam)), 1);
  const std::vector<Segment> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  ExpectSegment(lines[0], 0, 0, 20, 0);
  ExpectSegment(lines[1], 1.5f, 0, 1.5f, 10);
}

}  // namespace
