// Dart rotation by dragging: the share of one drag step between the source
// and the receiving darts, and which dart's values a click hits.
#include <gtest/gtest.h>

#include <vector>

#include "drafting/darts/dart_drag_rotate.h"

namespace drafting {
namespace {

// Current angles at 20..29 of the value table.
struct Values {
  float v[kDragValues] = {};
  Values(std::initializer_list<float> angles) {
    int i = 0;
    for (float a : angles) v[i] = v[20 + i] = a, ++i;
  }
};

TEST(DartDrag, TheReceiversShareWhatTheSourceTakes) {
  struct Case {
    const char* what;
    float delta;
    std::vector<int16_t> receivers;
    float angles[3];
  };
  const Case cases[] = {
      {"one receiver", 4, {2}, {14, 6, 0}},
      {"two receivers share equally", 4, {2, 3}, {14, 8, -2}},
      {"the source closing gives to them", -6, {2, 3}, {4, 13, 3}},
      {"below 0 the source stops at 0; the receivers take the rest", -25, {2}, {0, 20, 0}},
  };
  for (const Case& c : cases) {
    Values t{10, 10, 0};
    DragShare(c.delta, 1, c.receivers, t.v);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.v[20 + i], c.angles[i], 1e-4) << c.what << " " << i;
    EXPECT_EQ(t.v[0], 10.0f) << "the picked angles stay";
  }
  Values t{10, 10};
  DragShare(5, 1, {}, t.v);
  EXPECT_EQ(t.v[20], 10.0f) << "no receiver, no change";
}

TEST(DartDrag, AClickHitsTheDartWhoseValuesItIsOn) {
  DragLabelCells cells;
  cells.cell[0][0] = 20, cells.cell[0][1] = 10;
  cells.cell[1][0] = 20, cells.cell[1][1] = 20;
  struct Case {
    int16_t row, column, dart;
  };
  for (const Case c : {Case{20, 10, 1}, Case{21, 15, 1}, Case{20, 16, 0}, Case{22, 10, 0},
                       Case{19, 12, 0}, Case{21, 25, 2}, Case{20, 9, 0}})
    EXPECT_EQ(DragLabelHit(c.row, c.column, cells, 2), c.dart) << c.row << "," << c.column;
  EXPECT_EQ(DragLabelHit(20, 20, cells, 1), 0) << "only the picked darts count";
}

}  // namespace
}  // namespace drafting
