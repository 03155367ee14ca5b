// Shared fixture of the outline and contour tests: fresh work files and a
// value heap, view row 1 showing work file 1, and makers of lines with owner
// codes and line kinds.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "store/environment/environment_settings.h"
#include "store/elements/element_ops.h"
#include "geometry/element_queries.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace storetest {

class OutlineStoreTest : public WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    // The default of the settings: ends within 0.2 count as joined.
    store::Environment().joinTolerance = 0.2f;
    // The display's windows stand aside: every view row shows work file 1.
    store::ViewWorkFileAccessorSet([](int16_t mode, int16_t, int16_t row) -> int16_t {
      if (mode == 4) return row >= 1 ? 1 : 0;
      return mode == 5 ? 1 : 0;
    });
  }
  void TearDown() override {
    store::ViewWorkFileAccessorSet(nullptr);
    WorkValueTest::TearDown();
  }

  // A line of work file 1 with an owner code and a line kind.
  static int16_t Line(float x1, float y1, float x2, float y2, int16_t ownerCode = 0,
                      int16_t lineKind = 1) {
    const int16_t n = StoreLine(1, x1, y1, x2, y2);
    if (ownerCode != 0) {
      EXPECT_EQ(store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &ownerCode),
                0);
    }
    if (lineKind != 1) {
      int16_t number = n;
      EXPECT_EQ(
          store::ElementUpdate(store::kUpdateLineKind, 1, 0, &number, lineKind, nullptr, nullptr),
          0);
    }
    return n;
  }

  static int16_t Arc(float cx, float cy, float r, float start, float end) {
    store::ElementScratchBuffers sc;
    const float rec[5] = {cx, cy, r, start, end};
    std::copy(rec, rec + 5, sc.rec);
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindArc, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // The four sides of the rectangle (x0, y0)-(x1, y1), drawn bottom, right,
  // top (right to left), left (top to bottom).
  static std::vector<int16_t> Rectangle(float x0, float y0, float x1, float y1) {
    return {Line(x0, y0, x1, y0), Line(x1, y0, x1, y1), Line(x1, y1, x0, y1), Line(x0, y1, x0, y0)};
  }

  struct Numbers {
    std::vector<int16_t> storage;
    geometry::ElementNumberList list;
    explicit Numbers(std::vector<int16_t> v, int32_t capacity = 0) : storage(std::move(v)) {
      if (static_cast<int32_t>(storage.size()) < capacity) storage.resize(capacity);
      list = geometry::ElementNumberList{capacity ? 0 : static_cast<int32_t>(storage.size()),
                                         storage.data(), static_cast<int32_t>(storage.size())};
    }
    std::vector<int16_t> Got() const {
      return std::vector<int16_t>(storage.begin(), storage.begin() + list.count);
    }
  };
};

}  // namespace storetest
