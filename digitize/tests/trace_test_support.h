// What the trace screen's tests share: a drawing with two pictures listed
// (the second current, traced under size 102) at 60 dots an inch, the
// figure empty, and the elements read back with their attributes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "digitize/elastic_line.h"
#include "digitize/tests/digitizer_test_support.h"
#include "digitize/trace_figure.h"
#include "digitize/trace_screen.h"
#include "display/input/input_state.h"
#include "geometry/values/value_constructors.h"

namespace tracetest {

using geometry::PointF;
using namespace digitize;

// Gives the trace tests a known starting state and drives the figure as the screen's loop would.
// Clicks and key changes go through the global run state into the tracing code, which stores
// elements in the drawing; these are then read back into plain structs for comparison.
struct Element {
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<PointF> points;
};

inline std::vector<Element> Elements() {
  std::vector<Element> out;
  store::ElementScratchBuffers sc;
  // Numbers start at 1, and the first failed read or negative kind ends the list. Kinds other than
  // line and curve are skipped, so an index in the result need not match the element's number.
  for (int16_t n = 1; n < 400; ++n) {
    Element e;
    float extent[4] = {};
    if (store::ElementGet(1, n, &e.kind, e.attrs, extent, sc.rec, sc.aux) != 0 || e.kind < 0) break;
    if (e.kind == store::kKindLine) {
      e.points = {{sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}};
    } else if (e.kind == store::kKindCurve) {
      // The point count is in aux[0], and the coordinates lie in rec as x, y pairs.
      for (int i = 0; i < sc.aux[0]; ++i) e.points.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
    } else {
      continue;
    }
    out.push_back(e);
  }
  return out;
}

class TraceTest : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    TracePictures() = TracePictureList{};
    TracePictures().slots.resize(kTracePictureMax);
    TracePictures().count = 2;
    TracePictures().current = 1;  // size 102
    TraceSettingsDefaults();
    // Replaces the whole run state, so the pen kind must be set after it.
    TraceRun() = TraceRunState{};
    TraceRun().penKind = 4;
    TraceFigureReset(TraceRun());
    TraceCurrentPicture& c = TracePictureCurrent();
    c = TraceCurrentPicture{};
    c.copyW = 600;
    c.copyH = 300;
    c.worldW = 25.4f;  // 60 dots an inch
    c.worldH = 12.7f;
    display::KeyCtrlHeldSet(false);
    TraceModeKeySync(TraceRun());
  }
  // Lets go of Ctrl and drops the elastic line, so that neither reaches the next test through the
  // globals.
  void TearDown() override {
    display::KeyCtrlHeldSet(false);
    TraceRun().elastic = ElasticLineState{};
    DigitizerTest::TearDown();
  }
  static void Click(float x, float y) {
    TraceRun().action = 0;
    TracePointAdd(TraceRun(), geometry::PointValueMake(x, y));
  }
  // The key state must be set before the sync, which acts on it.
  static void Ctrl(bool held) {
    display::KeyCtrlHeldSet(held);
    TraceModeKeySync(TraceRun());
  }
  // The right button is told by the input state, not by the value, which is empty. The state goes
  // back to free afterwards so that a later Click counts as an ordinary point.
  static void RightClick() {
    TraceRun().inputState = kTraceInputRightButton;
    TracePointAdd(TraceRun(), store::ValueEmpty());
    TraceRun().inputState = kTraceInputFree;
  }
};

}  // namespace tracetest
