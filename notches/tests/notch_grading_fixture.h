// A notch group made straight in the store for the notch grading tests,
// the end-to-end run and the benchmark: per block a seam of two lines
// along y = 10 * block, size s placed 100 units right of size s - 1 and
// base + (s - master) * growth long; master marks in the master size at
// the given places, and copies in every other size at the same spacings
// (forward from the seam start, backward from its end), so every ease is 0.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "geometry/records.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace gradingfix {

using geometry::PointF;

struct BlockSpec {
  std::vector<float> forward;   // positions from the seam start
  std::vector<float> backward;  // distances from the seam end, nearest the end first
  float base = 30;              // seam length in the master size
  float growth = 2;             // added per size step
};

struct GradedGroup {
  int16_t record = 0;
  int16_t master = 3;
  std::vector<int16_t> sizes;
  std::vector<BlockSpec> blocks;
  // Per block: the master marks in table order (forward, then backward
  // from the innermost out) and their copy in each size.
  std::array<std::vector<int16_t>, 4> marks;
  std::array<std::map<int16_t, std::vector<int16_t>>, 4> copies;

  float Length(int block, int size) const {
    return blocks[static_cast<size_t>(block - 1)].base +
           static_cast<float>(size - master) * blocks[static_cast<size_t>(block - 1)].growth;
  }
  static PointF Start(int block, int size) {
    return PointF{100.0f * static_cast<float>(size - 1), 10.0f * static_cast<float>(block)};
  }
  // Where a seam position lies in the size.
  static PointF At(int block, int size, float along) {
    const PointF s = Start(block, size);
    return PointF{s.x + along, s.y};
  }
};

inline int16_t GradedLine(PointF a, PointF b, int16_t size, int16_t master) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  if (master != 0) store::ElementInfoFieldIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
  return n;
}

inline int16_t GradedMark(PointF seam, int16_t size) {
  notches::NotchMarkBody body;
  body.seam = seam;
  body.endA = PointF{seam.x, seam.y + 2.0f};
  body.endB = PointF{seam.x, seam.y - 2.0f};
  store::DrawAttrsCurrent().size = size;
  return notches::NotchMarkStore(body);
}

// Makes the group; the record number is 0 when the store refused it.
inline GradedGroup GradedGroupMake(const std::vector<BlockSpec>& blocks,
                                   const std::vector<int16_t>& sizes, int16_t master) {
  GradedGroup g;
  g.master = master;
  g.sizes = sizes;
  g.blocks = blocks;
  const int16_t remembered = store::DrawAttrsCurrent().size;
  notches::NotchDefBlock defs[4];
  const auto count = static_cast<int16_t>(blocks.size());
  for (int b = 1; b <= count; ++b) {
    const BlockSpec& spec = blocks[static_cast<size_t>(b - 1)];
    notches::NotchDefBlock& d = defs[b - 1];
    d.blockCount = count;
    d.blockNumber = static_cast<int16_t>(b);
    d.subtype = 1;
    d.followMode = 1;
    d.chainCount = 2;
    d.direction[0] = d.direction[1] = 1;
    // The seam in the master size first, then its copies.
    std::vector<int16_t> order{master};
    for (int16_t s : sizes)
      if (s != master) order.push_back(s);
    for (int16_t s : order) {
      const float l = g.Length(b, s);
      const PointF a = GradedGroup::At(b, s, 0), m = GradedGroup::At(b, s, l / 2),
                   e = GradedGroup::At(b, s, l);
      const int16_t first = GradedLine(a, m, s, s == master ? 0 : d.chain[0]);
      const int16_t second = GradedLine(m, e, s, s == master ? 0 : d.chain[1]);
      if (s == master) d.chain[0] = first, d.chain[1] = second;
    }
    // Master marks, then their copies.
    const float lm = g.Length(b, master);
    float previous = 0;
    for (size_t k = 0; k < spec.forward.size(); ++k) {
      const int16_t m = GradedMark(GradedGroup::At(b, master, spec.forward[k]), master);
      if (k < static_cast<size_t>(notches::kNotchForwardSlots)) {
        d.forward[k] = m;
        d.forwardSpacing[k] = spec.forward[k] - previous;
      }
      previous = spec.forward[k];
      g.marks[static_cast<size_t>(b - 1)].push_back(m);
    }
    d.forwardCount = static_cast<int16_t>(std::min<size_t>(spec.forward.size(), 9));
    std::vector<int16_t> backward;
    previous = 0;
    for (size_t k = 0; k < spec.backward.size(); ++k) {
      const int16_t m = GradedMark(GradedGroup::At(b, master, lm - spec.backward[k]), master);
      d.backward[k] = m;
      d.backwardSpacing[k] = spec.backward[k] - previous;
      previous = spec.backward[k];
      backward.push_back(m);
    }
    d.backwardCount = static_cast<int16_t>(spec.backward.size());
    for (auto it = backward.rbegin(); it != backward.rend(); ++it)
      g.marks[static_cast<size_t>(b - 1)].push_back(*it);
    for (int16_t s : sizes) {
      if (s == master) continue;
      const float l = g.Length(b, s);
      std::vector<int16_t>& list = g.copies[static_cast<size_t>(b - 1)][s];
      for (size_t k = 0; k < spec.forward.size(); ++k) {
        const int16_t c = GradedMark(GradedGroup::At(b, s, spec.forward[k]), s);
        notches::NotchEntryLinksWrite(c, notches::kOwnerCodeNotch, 0,
                                      g.marks[static_cast<size_t>(b - 1)][k]);
        list.push_back(c);
      }
      for (size_t k = spec.backward.size(); k-- > 0;) {
        const int16_t c = GradedMark(GradedGroup::At(b, s, l - spec.backward[k]), s);
        notches::NotchEntryLinksWrite(c, notches::kOwnerCodeNotch, 0, backward[k]);
        list.push_back(c);
      }
    }
    for (int16_t m : g.marks[static_cast<size_t>(b - 1)])
      g.copies[static_cast<size_t>(b - 1)][master].push_back(m);
  }
  store::DrawAttrsCurrent().size = master;
  g.record = notches::NotchDefStore(notches::kNotchStoreCreate, count, 0, defs);
  for (int b = 0; b < count; ++b)
    for (int16_t m : g.marks[static_cast<size_t>(b)])
      notches::NotchEntryLinksWrite(m, notches::kOwnerCodeNotch, g.record, m);
  store::DrawAttrsCurrent().size = remembered;
  return g;
}

}  // namespace gradingfix
