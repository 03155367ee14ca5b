// A fixture for the design commands run through a test input: the
// replies to the point, pick and number steps in order, the box pick's
// piece, lines stored as elements, the yes/no answers, and the prompts that
// were shown.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drafting/design_input.h"
#include "geometry/curves/curve.h"
#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "notches/followups/follow_log.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace drafting {

using geometry::PointF;
using store::ValueHandle;

// The values stored as elements of work file 1 as the design operations'
// store does, answering their references.
inline store::ValueHandle StoreValuesAsElements(store::ValueHandle values) {
  // Append hands back the list, so the result is assigned to refs on every pass; an empty input
  // list gives an empty list of references.
  store::ValueHandle refs = store::ValueEmpty();
  for (const store::ValueHandle& v : store::ValueListHandles(values)) {
    geometry::ValueGeom g = geometry::ValueGeomGet(v);
    if (g.kind == store::kValueLine) {
      // A line element holds its two ends.
      const geometry::LineRec l = g.line();
      // The far end is the start plus the unit direction times the length: start (10,10),
      // direction (1,0) and length 10 give 10, 10, 20, 10. The record is copied into l first, so
      // overwriting coords cannot disturb it.
      const float ends[4] = {l.x, l.y, l.x + l.ux * l.length, l.y + l.uy * l.length};
      std::copy(ends, ends + 4, g.coords.begin());
    }
    // The leading 1 is the size, the same one SetUp makes current.
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, g.kind, attrs, g.coords.data(), g.info.data(), &n);
    refs = store::ValueListAppend(refs, geometry::ElementRefValueMake(1, 0, n, 0, 0));
  }
  return refs;
}

// A test queues replies, answers and a piece, then runs a command. The installed handlers consume
// the queues and log the prompts, and a derived fixture may replace a handler after SetUp and
// install again.
class DesignInputTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    store::DrawAttrsCurrent().size = 1;
    geometry::CurveReset();
    notches::FollowCallsReset();
    replies.clear();
    prompts.clear();
    answers.clear();
    piece = store::ValueEmpty();
    storetest::InputDouble& h = input;
    h.Clear();
    h.point = [this](const char* prompt, int16_t) {
      prompts.push_back(prompt);
      return Next();
    };
    // This copies the handler point holds now, so point must be assigned first. Point, pick and
    // number share one queue, so replies must stand in the order the command prompts.
    h.pick = h.point;
    h.number = [this](const char* prompt, int16_t) {
      prompts.push_back(prompt);
      return Next();
    };
    // The member is read at call time, so a test can set piece after SetUp. A box pick uses up no
    // reply and logs no prompt.
    h.boxPick = [this](int16_t, ValueHandle, ValueHandle) { return piece; };
    h.elementsStore = [this](ValueHandle values) {
      std::vector<ValueHandle> refs;
      // List positions count from 1, and asking for i to i takes out a single item.
      for (int16_t i = 1; i <= store::ValueCount(values); ++i) {
        // The line's two ends, however its value holds them.
        const ValueHandle v = store::ValueListItems(values, i, i);
        PointF a{}, b{};
        geometry::ValuePointGet(geometry::ElementPointAlong(v, 0.0f, store::ValueEmpty()), a);
        // The start has to be found first, because it is passed in as the reference point for
        // going the whole length to the other end.
        geometry::ValuePointGet(geometry::ElementPointAlong(v, geometry::ValueLength(v),
                                                            geometry::PointValueMake(a.x, a.y)),
                                b);
        refs.push_back(Ref(Line(a.x, a.y, b.x, b.y)));
      }
      // The lines are in the box too.
      piece = store::ValueListAppendArray(piece, refs.data(), static_cast<int>(refs.size()));
      return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                         static_cast<int>(refs.size()));
    };
    h.ask = [this](int16_t, char* answer) {
      *answer = answers.empty() ? 'n' : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return int16_t{0};
    };
    h.Install();
  }
  void TearDown() override {
    // The handlers capture this fixture, so they are taken out before it is torn down.
    input.Uninstall();
    WorkValueTest::TearDown();
  }
  ValueHandle Next() {
    // A command that prompts more often than the test planned gets the empty value instead of
    // reading past the queue.
    if (replies.empty()) return store::ValueEmpty();
    const ValueHandle v = replies.front();
    replies.erase(replies.begin());
    return v;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    return n;
  }
  // The x and y travel in the reference as the picked point, for tests where the place of the pick
  // matters.
  static ValueHandle Ref(int16_t n, float x = 0, float y = 0) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  // The square (10,10)-(20,20) as the piece.
  void Square() {
    // Braced initialisers run left to right, so the elements are stored as bottom, right, top,
    // left, each starting where the one before ends. The top thus runs from (20,20) to (10,20).
    const int16_t lines[] = {Line(10, 10, 20, 10), Line(20, 10, 20, 20), Line(20, 20, 10, 20),
                             Line(10, 20, 10, 10)};
    bottom = lines[0];
    top = lines[2];
    piece = store::ValueListCombine(Ref(lines[0]), Ref(lines[1]), Ref(lines[2]), Ref(lines[3]));
  }
  int Asked(const char* key) const {
    int n = 0;
    // Each match adds 1. Whole texts are compared, so two keys with the same wording would be
    // counted together.
    for (const std::string& p : prompts) n += p == messages::MessageTextGet(10, key);
    return n;
  }

  // The input the design operations ask.
  storetest::InputDouble input;
  std::vector<ValueHandle> replies;
  std::vector<std::string> prompts;
  std::string answers;
  ValueHandle piece;
  // Element numbers, 0 until Square has run.
  int16_t bottom = 0, top = 0;
};

inline ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
inline ValueHandle N(float x) { return store::ValueNumberMake(x); }

}  // namespace drafting
