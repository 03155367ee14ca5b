// What the shared record level reads of a seam-allowance record (element
// kind 92) and of a notch mark (element kind 22): the element columns of the
// record and the three fields that tie a mark to its entry and to the
// element it stands on. The seam code owns both layouts whole and writes
// them; this level lies below it, so it reads these fields through field
// lists of its own, at the same offsets:
//
//   seam-allowance record         mark block (16 floats, 64 bytes)
//   offset  width                 offset  width
//        4  short    entry count      36  short  entry of the seam record
//        6  short[100] edges          38  short  crossing element
//      206  short[100] seam lines     62  short  mark type (4: a notch mark)
//      406  short[100] corner lines 1
//      606  short[100] corner lines 2
//     9206  short[100] notch marks
//     9406  short[100] corner lines 3
#pragma once

#include <algorithm>
#include <cstdint>

#include "store/files/le_codec.h"

namespace notches {

inline constexpr int16_t kSeamRecordKind = 92;
inline constexpr int16_t kMarkKind = 22;
inline constexpr int16_t kMarkTypeNotch = 4;
inline constexpr int kSeamColumnSlots = 100;
inline constexpr int kSeamCornerLineLists = 3;
inline constexpr int kMarkBodyFloats = 16;

struct SeamColumns {
  int16_t count = 0;  // as stored
  int16_t edge[kSeamColumnSlots] = {};
  int16_t seamLine[kSeamColumnSlots] = {};
  int16_t cornerLine[kSeamCornerLineLists][kSeamColumnSlots] = {};
  int16_t notchMark[kSeamColumnSlots] = {};

  // The entries a walk may read: the count kept within 0..100.
  int Entries() const { return std::clamp<int>(count, 0, kSeamColumnSlots); }
};

// The per-entry columns cover the entries below the count; the notch-mark
// column all its positions, whatever the count.
template <typename Io, typename C>
void SeamColumnFields(Io&& io, C& c) {
  io.Short(4, c.count);
  const int n = c.Entries();
  io.Shorts(6, c.edge, n);
  io.Shorts(206, c.seamLine, n);
  io.Shorts(406, c.cornerLine[0], n);
  io.Shorts(606, c.cornerLine[1], n);
  io.Shorts(9406, c.cornerLine[2], n);
  io.Shorts(9206, c.notchMark, kSeamColumnSlots);
}

// `image` is the record as the element store hands it out.
inline SeamColumns SeamColumnsDecode(const uint8_t* image) {
  SeamColumns c;
  SeamColumnFields(store::LeFieldReader{image}, c);
  return c;
}

struct MarkNotchLink {
  int16_t entry = 0;
  int16_t element = 0;
  int16_t type = 0;
};

template <typename Io, typename M>
void MarkNotchFields(Io&& io, M& m) {
  io.Short(36, m.entry);
  io.Short(38, m.element);
  io.Short(62, m.type);
}

// `body` is the mark's 16 floats as the element store hands them out; the
// fields are read from their little-endian image.
inline MarkNotchLink MarkNotchDecode(const float* body) {
  uint8_t image[4 * kMarkBodyFloats];
  store::LeFieldWriter{image}.Floats(0, body, kMarkBodyFloats);
  MarkNotchLink m;
  MarkNotchFields(store::LeFieldReader{image}, m);
  return m;
}

}  // namespace notches
