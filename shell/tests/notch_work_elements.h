// The live elements of the work file a scripted run left, as the notch
// end-to-end tests read them: entry fields, the first sixteen floats of the
// record, and the blocks of a notch definition.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/curve.h"
#include "notches/notch_def_block.h"
#include "notches/notch_mark.h"
#include "notches/ref_index.h"
#include "seams/seam_entry_keys.h"
#include "seams/seam_record.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/value_heap.h"

namespace notchwork {

struct Element {
  int16_t number = 0, kind = 0, size = 0, ownerCode = 0, owner = 0, master = 0;
  std::vector<float> rec;
  std::vector<uint8_t> data;  // the record of a notch definition
  int16_t blocks = 0;
};

// Empty when the run left no work file.
inline std::vector<Element> WorkElements(const std::string& home) {
  std::vector<Element> out;
  if (!programrun::WorkFileLeftOpen(home)) return out;
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    Element e;
    e.number = n;
    e.kind = kind;
    e.size = sc.attrs[store::kAttrSize];
    e.rec.assign(sc.rec, sc.rec + 16);
    if (kind == notches::kNotchDefKind) {
      e.blocks = sc.aux[0];
      const uint8_t* b = reinterpret_cast<const uint8_t*>(sc.rec);
      e.data.assign(b, b + notches::kNotchBlockBytes * e.blocks);
    }
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoMaster, &e.master);
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.ownerCode);
    store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwner, &e.owner);
    out.push_back(e);
  });
  programrun::WorkFileLeftClose(home);
  return out;
}

inline notches::NotchMarkBody Body(const Element& e) {
  return notches::NotchMarkDecode(reinterpret_cast<const uint8_t*>(e.rec.data()));
}

inline std::vector<Element> OfKind(const std::vector<Element>& all, int16_t kind) {
  std::vector<Element> out;
  for (const Element& e : all)
    if (e.kind == kind) out.push_back(e);
  return out;
}

inline notches::NotchDefBlock Block(const Element& record, int q) {
  notches::NotchDefBlock b;
  notches::NotchDefBlockDecode(record.data.data() + q * notches::kNotchBlockBytes, b);
  return b;
}

inline const Element* Find(const std::vector<Element>& all, int16_t n) {
  for (const Element& e : all)
    if (e.number == n) return &e;
  return nullptr;
}

// The graded copy of a master in a size.
inline const Element* CopyIn(const std::vector<Element>& all, int16_t master, int16_t size) {
  for (const Element& e : all)
    if (e.master == master && e.size == size && e.number != master) return &e;
  return nullptr;
}

// The notch fixtures lay each size out beside the last, shifted along x.
struct SeamLine {
  geometry::PointF a, b;
};

// Distance along the line (in the size's place, `shift` apart) of the mark's
// seam point; -1 when the mark is missing or off the line.
inline double Along(const Element* mark, const SeamLine& l, int16_t size, float shift) {
  if (mark == nullptr) return -1;
  const geometry::PointF s = Body(*mark).seam;
  const float dx = shift * static_cast<float>(size - 1);
  const double ux = l.b.x - l.a.x, uy = l.b.y - l.a.y, len = std::hypot(ux, uy);
  const double px = s.x - (l.a.x + dx), py = s.y - l.a.y;
  if (std::fabs(px * uy - py * ux) / len > 1e-3) return -1;
  return (px * ux + py * uy) / len;
}

// The graded pieces of the cut fixtures: size s is scaled by 1 + 0.1 (s - 1)
// about (5,10) and set 40 units to the right per size.
inline geometry::PointF InSize(geometry::PointF p, int size) {
  const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
  return geometry::PointF{5 + f * (p.x - 5) + 40.0f * static_cast<float>(size - 1),
                          10 + f * (p.y - 10)};
}

// Stores a line of the size; a graded copy names its base line as master
// (0: the line is its own master).
inline int16_t GradedLineStore(geometry::PointF a, geometry::PointF b, int16_t size,
                               int16_t master) {
  store::ElementScratchBuffers& sc = store::ElementScratch();
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  seams::EntryOwnerWrite(n, -1, -1, master == 0 ? n : master);
  return n;
}

// Begins the in-process pattern a fixture is made in, with an empty value
// heap, curve store, seam work record and reference index.
inline void FixturePatternBegin(const std::string& work, const std::string& home) {
  ASSERT_TRUE(patterntest::InProcessPatternBegin(work, home));
  ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
  geometry::CurveReset();
  seams::SeamWorkReset();
  notches::RefIndexReset();
}

}  // namespace notchwork
