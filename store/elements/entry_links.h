// The fields of an element's 32-byte index entry that say what the element
// is and what it belongs to: kind, grading size, colour, owner code, group,
// owner and graded master. The seam and notch code reads them from raw
// entries (a bulk read gives many entries at once) and changes the owner
// fields in place, so one field list serves both directions and a write
// touches these bytes only.
#pragma once

#include <cstdint>

#include "store/files/le_codec.h"

namespace store {

struct EntryLinks {
  uint8_t kind = 0;       // byte 0: the element kind, + 100 when retired, 0 free
  uint8_t size = 0;       // byte 2: grading size
  uint8_t colour = 0;     // byte 3: colour index as stored
  uint8_t ownerCode = 0;  // byte 7
  int16_t group = 0;      // bytes 8-9
  int16_t owner = 0;      // bytes 10-11: partner element or owner record
  int16_t master = 0;     // bytes 18-19: master of the graded copies
};

template <typename Io, typename L>
void EntryLinkFields(Io&& io, L& l) {
  io.Byte(0, l.kind);
  io.Byte(2, l.size);
  io.Byte(3, l.colour);
  io.Byte(7, l.ownerCode);
  io.Short(8, l.group);
  io.Short(10, l.owner);
  io.Short(18, l.master);
}

inline EntryLinks EntryLinksDecode(const uint8_t* entry) {
  EntryLinks l;
  EntryLinkFields(LeFieldReader{entry}, l);
  return l;
}

// Writes the fields into the entry image; its other bytes stay as they are.
inline void EntryLinksEncode(const EntryLinks& l, uint8_t* entry) {
  EntryLinkFields(LeFieldWriter{entry}, l);
}

}  // namespace store
