// The fixture of the construction-line tests: elements stored by the test,
// and a result stage that stores with the current drawing attributes, as
// the command system's does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "editing/construct_lines.h"
#include "editing/tests/mark_fixture.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_log.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/elements/result_stage.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace constructtest {

using geometry::PointF;
using marktest::StageStore;
using store::ValueHandle;

// The next answer of a queue of scripted inputs; empty when none is left.
inline ValueHandle Next(std::vector<ValueHandle>& queue) {
  if (queue.empty()) return store::ValueEmpty();
  const ValueHandle v = queue.front();
  queue.erase(queue.begin());
  return v;
}

// The store, the display handlers, the drawing attributes, the result stage and the follow-up log
// are state shared by the whole process, so SetUp puts them in a known condition and TearDown
// undoes what a test changed. Helpers that take coordinates store in work file 1, except Pt and
// List, which build values and store nothing.
class Construct : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    store::DrawAttrsReset();
    store::ResultStageSet({&StageStore, {}});
    notches::FollowCallsReset();
  }
  void TearDown() override {
    store::ResultStageSet({});
    // Tests install input callbacks that capture their local queues by reference. Those locals are
    // gone by the time TearDown runs, so the callbacks have to go too.
    storetest::TestInputRemove();
    display::PanelDialogScriptReset();
    store::DrawAttrsReset();
    WorkValueTest::TearDown();
  }

  // Returns the number of the new element; a failed store is reported here but does not stop the
  // test. The record is copied without a length check, so it must fit the scratch buffer.
  static int16_t Store(int16_t kind, std::vector<float> rec, int16_t points = 0,
                       int16_t colour = 7) {
    int16_t attrs[store::kAttrCount] = {1, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = points;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // A stored line picked at (px, py).
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py,
                          int16_t colour = 7) {
    return geometry::ElementRefValueMake(1, 0, Store(store::kKindLine, {x1, y1, x2, y2}, 0, colour),
                                         px, py);
  }
  static ValueHandle Curve(const std::vector<PointF>& points, float px, float py) {
    std::vector<float> rec;
    // Three points give eight floats, six coordinates and two trailing zeros, while the count
    // handed to Store stays 3.
    for (PointF p : points) rec.insert(rec.end(), {p.x, p.y});
    rec.insert(rec.end(), {0.0f, 0.0f});
    return geometry::ElementRefValueMake(
        1, 0, Store(store::kKindCurve, rec, static_cast<int16_t>(points.size())), px, py);
  }
  static ValueHandle Pt(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle List(std::initializer_list<ValueHandle> items) {
    ValueHandle l = store::ValueEmpty();
    for (ValueHandle v : items) l = store::ValueListAppend(l, v);
    return l;
  }
  struct Got {
    int16_t kind = 0;
    int16_t colour = 0;
    int16_t style = 0;
    int16_t owner = 0;
    int16_t count = 0;
    std::vector<float> rec;
    // Reads the record as x, y pairs, which suits lines and curves: index 1 reads floats 2 and 3,
    // the second end of a line. An arc's record is laid out differently.
    float x(int i) const { return rec[static_cast<size_t>(2 * i)]; }
    float y(int i) const { return rec[static_cast<size_t>(2 * i + 1)]; }
  };
  // Walks the element numbers upwards, so the result is in number order. Unreadable elements and
  // kinds outside 1 to 89 are skipped, so an index here equals the number less one only while
  // nothing was skipped.
  static std::vector<Got> Live() {
    std::vector<Got> all;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      Got g;
      if (store::ElementGet(1, n, &g.kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          g.kind < 1 || g.kind > 89)
        continue;
      g.colour = sc.attrs[store::kAttrColour];
      g.style = sc.attrs[store::kAttrLineKind];
      g.count = sc.aux[0];
      // Copies 40 floats whatever the kind, enough for 20 points; those past the element's own
      // data mean nothing.
      g.rec.assign(sc.rec, sc.rec + 40);
      store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &g.owner);
      all.push_back(g);
    }
    return all;
  }
  // The elements stored after the first `before`.
  static std::vector<Got> Made(size_t before) {
    // The count must come from Live() earlier in the same test with nothing deleted since. Lines
    // built as arguments after the count was taken are included, which is why callers add 1 or 2.
    std::vector<Got> all = Live();
    return std::vector<Got>(all.begin() + static_cast<long>(before), all.end());
  }
  static geometry::LineRec LineOf(ValueHandle v) {
    // Takes the first item, so callers may pass a single value or a list.
    return geometry::ValueGeomGet(store::ValueListItems(v, 1, 1)).line();
  }
  static void ExpectLine(ValueHandle v, PointF a, PointF b, float tolerance = 0.01f) {
    // The direction counts: the far end is rebuilt as start plus unit direction times length, so a
    // reversed line fails. The ASSERT leaves this helper only; the calling test goes on.
    const geometry::LineRec l = LineOf(v);
    ASSERT_GT(l.length, 0.0f);
    EXPECT_NEAR(l.x, a.x, tolerance);
    EXPECT_NEAR(l.y, a.y, tolerance);
    EXPECT_NEAR(l.x + l.ux * l.length, b.x, tolerance);
    EXPECT_NEAR(l.y + l.uy * l.length, b.y, tolerance);
  }
};
}  // namespace constructtest
