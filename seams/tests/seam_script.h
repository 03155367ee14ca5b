// Scripted input steps for the seam commands' tests: queued points, picks
// and numbers handed out in order, every prompt asked logged; and a joint
// neighbour finder over work file 1 (the screen finder needs a window).
#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_joints.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/seam_input.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace seamtest {

struct Script {
  std::deque<store::ValueHandle> points, picks, numbers;
  std::deque<store::ValueHandle> chains;
  std::vector<std::string> asked;
  char answer = 'n';
};

inline Script& Steps() {
  static Script s;
  return s;
}

inline store::ValueHandle Take(std::deque<store::ValueHandle>& q) {
  if (q.empty()) return store::ValueEmpty();
  const store::ValueHandle v = q.front();
  q.pop_front();
  return v;
}

// The input the script answers through.
inline storetest::InputDouble& ScriptInput() {
  static storetest::InputDouble input;
  return input;
}

// Clears the script and registers an input that reads it.
inline void ScriptHooksInstall() {
  Steps() = Script{};
  storetest::InputDouble& h = ScriptInput();
  h.Clear();
  h.point = [](const char* prompt, int16_t) {
    Steps().asked.emplace_back(prompt);
    return Take(Steps().points);
  };
  h.pick = [](const char* prompt, int16_t) {
    Steps().asked.emplace_back(prompt);
    return Take(Steps().picks);
  };
  h.number = [](const char* prompt, int16_t) {
    Steps().asked.emplace_back(prompt);
    return Take(Steps().numbers);
  };
  h.text = [](const char* prompt) {
    Steps().asked.emplace_back(prompt);
    return store::ValueEmpty();
  };
  // The chain of edges, whichever way the outline setting finds it.
  h.contour = [](store::ValueHandle, store::ValueHandle, int16_t& status) {
    status = 0;
    return Take(Steps().chains);
  };
  h.pieceOutline = h.contour;
  h.ask = [](int16_t, char* answer) {
    *answer = Steps().answer;
    return int16_t{0};
  };
  h.Install();
}

// Takes the script's input away again.
inline void ScriptHooksRemove() { ScriptInput().Uninstall(); }

// The lines of work file 1 with an end at the element's end nearer the
// joint, in element order.
inline void JointFinderInstall() {
  geometry::JointNeighboursFinderSet(
      [](store::ValueHandle element, store::ValueHandle joint, int16_t) {
        geometry::PointF j{}, s, e;
        geometry::ValuePointGet(joint, j);
        store::ValueHandle a, b;
        geometry::ValueEndPoints(element, a, b, s, e);
        const geometry::PointF end =
            std::hypot(s.x - j.x, s.y - j.y) < std::hypot(e.x - j.x, e.y - j.y) ? s : e;
        int16_t file = 0, self = 0;
        store::ValueElementRef(store::ValueListItems(element, 1, 1), file, self);
        store::ValueHandle out;
        for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
          seams::EntryKeys k;
          seams::EntryKeysRead(n, k);
          if (n == self || k.kind != store::kKindLine) continue;
          int16_t kind = 0, attrs[store::kAttrCount];
          float extent[4];
          store::ElementScratchBuffers sc;
          store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux);
          const geometry::PointF p{sc.rec[0], sc.rec[1]}, q{sc.rec[2], sc.rec[3]};
          if (Near(p, end, 0.05f) || Near(q, end, 0.05f))
            out = store::ValueListAppend(out, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
        }
        return out;
      });
}

}  // namespace seamtest
