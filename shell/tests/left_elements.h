// The elements a scripted run of the program left in its work file, read
// into plain records that the end-to-end tests look up by their geometry.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace programrun {

struct LeftElement {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t count = 0;  // through-points of a curve
  int16_t colour = 0;
  int16_t style = 0;
  int16_t owner = 0;   // the owner code
  int16_t record = 0;  // the part of its owner
  int16_t size = 0;    // the grading size
  std::string name;    // the element name, without trailing blanks
  std::vector<float> rec;
  std::vector<int16_t> segments;  // point counts of an outline's segments

  float x(int i) const { return rec[static_cast<size_t>(2 * i)]; }
  float y(int i) const { return rec[static_cast<size_t>(2 * i + 1)]; }
};

// One live element of work file 1, from the store's scratch buffers as
// LiveElementsVisit hands them over.
inline LeftElement LeftElementRead(int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
  LeftElement e;
  e.number = n;
  e.kind = kind;
  e.count = kind == store::kKindCurve ? sc.aux[0] : 0;
  e.colour = sc.attrs[store::kAttrColour];
  e.style = sc.attrs[store::kAttrLineKind];
  e.size = sc.attrs[store::kAttrSize];
  e.rec.assign(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 1));
  if (kind >= store::kKindOutline && kind <= store::kKindOutlineHatched) {
    // Counts: total points, segment count, then each segment's points; only
    // the segments whose points were copied above are kept.
    int points = 0;
    for (int k = 0; k < sc.aux[1]; ++k) {
      points += sc.aux[2 + k];
      if (points > store::kCurveMaxPoints + 1) break;
      e.segments.push_back(sc.aux[2 + k]);
    }
  }
  store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.owner);
  store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwner, &e.record);
  char name[8] = {};
  if (store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoName, name) == 0) {
    e.name.assign(name, 6);
    while (!e.name.empty() && (e.name.back() == ' ' || e.name.back() == '\0')) e.name.pop_back();
  }
  return e;
}

struct LeftElements {
  std::vector<LeftElement> all;

  static bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

  // The line with these ends, in either direction; null when none.
  const LeftElement* Line(float x1, float y1, float x2, float y2, float tolerance = 0.02f) const {
    for (const LeftElement& e : all) {
      if (e.kind != store::kKindLine) continue;
      if ((Near(e.x(0), x1, tolerance) && Near(e.y(0), y1, tolerance) &&
           Near(e.x(1), x2, tolerance) && Near(e.y(1), y2, tolerance)) ||
          (Near(e.x(0), x2, tolerance) && Near(e.y(0), y2, tolerance) &&
           Near(e.x(1), x1, tolerance) && Near(e.y(1), y1, tolerance)))
        return &e;
    }
    return nullptr;
  }
  // The outline that holds a straight segment with these ends, in either
  // direction; null when none.
  const LeftElement* OutlineSegment(float x1, float y1, float x2, float y2,
                                    float tolerance = 0.02f) const {
    for (const LeftElement& e : all) {
      int first = 0;
      for (const int16_t n : e.segments) {
        if (n == 2) {
          const float ax = e.x(first), ay = e.y(first), bx = e.x(first + 1), by = e.y(first + 1);
          if ((Near(ax, x1, tolerance) && Near(ay, y1, tolerance) && Near(bx, x2, tolerance) &&
               Near(by, y2, tolerance)) ||
              (Near(ax, x2, tolerance) && Near(ay, y2, tolerance) && Near(bx, x1, tolerance) &&
               Near(by, y1, tolerance)))
            return &e;
        }
        first += n;
      }
    }
    return nullptr;
  }
  std::vector<const LeftElement*> Curves() const {
    std::vector<const LeftElement*> out;
    for (const LeftElement& e : all)
      if (e.kind == store::kKindCurve) out.push_back(&e);
    return out;
  }
  size_t Count(int16_t kind) const {
    return static_cast<size_t>(std::count_if(all.begin(), all.end(),
                                             [&](const LeftElement& e) { return e.kind == kind; }));
  }
  size_t OwnedBy(int16_t owner) const {
    return static_cast<size_t>(std::count_if(
        all.begin(), all.end(), [&](const LeftElement& e) { return e.owner == owner; }));
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const LeftElement& e : all) {
      out << "#" << e.number << " kind " << e.kind << " colour " << e.colour << " style " << e.style
          << " owner " << e.owner << "/" << e.record << ":";
      const int points = e.kind == store::kKindCurve ? e.count : 2;
      for (int i = 0; i < points; ++i) out << " " << e.x(i) << "," << e.y(i);
      out << "\n";
    }
    return out.str();
  }
};

// One case of a table of script runs: the script and the check of what the
// run left.
struct ScriptCase {
  const char* script;
  std::function<void(const LeftElements&)> check;
};

}  // namespace programrun
