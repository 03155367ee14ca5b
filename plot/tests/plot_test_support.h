// What the plot tests share: a line of a grading size stored in a work file,
// and the texts of the message boxes a run showed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/script.h"
#include "store/element_ops.h"
#include "store/element_records.h"

namespace plottest {

inline int16_t LineStore(float x1, float y1, float x2, float y2, int16_t size, int16_t colour = 7,
                         int16_t slot = 1) {
  const int16_t attrs[store::kAttrCount] = {size, colour, 1, 1, 0, 0};
  store::ElementScratchBuffers& sc = store::ElementScratch();
  std::fill(sc.rec, sc.rec + 10, 0.0f);
  sc.rec[0] = x1;
  sc.rec[1] = y1;
  sc.rec[2] = x2;
  sc.rec[3] = y2;
  sc.aux[0] = 0;
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(slot, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  return n;
}

inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") out.push_back(e.text);
  return out;
}

}  // namespace plottest
