// An element's owner fields as the element store hands them out and takes
// them back (`store::kInfoLinks`): the owner code and the owner record or
// partner link as shorts, then the 14 entry bytes from byte 18 as stored.
// Those begin with the grading-group word (entry bytes 18-19) beside a
// second short, the two hundredth shorts of the scaled values; files of
// version 10002 and below kept two reals in entry bytes 18-25 instead.
//
//   offset  width     field
//        0  short     owner code
//        2  short     owner record or partner link
//        4  short[2]  grading-group word / hundredths (entry bytes 18-21)
//        4  float[2]  version 10002 and below: the two reals (18-25)
//        8  10 bytes  entry bytes 22-31
#pragma once

#include <cstdint>

#include "store/files/le_codec.h"

namespace files {

inline constexpr int kOwnerFieldsBytes = 18;

struct OwnerFields {
  int16_t ownerCode = 0;
  int16_t owner = 0;
  int16_t words[2] = {};  // the grading-group word, then the second hundredth
  uint8_t rest[10] = {};
};

template <typename Io, typename F>
void OwnerFieldList(Io&& io, F& f) {
  io.Short(0, f.ownerCode);
  io.Short(2, f.owner);
  io.Shorts(4, f.words, 2);
  io.Bytes(8, f.rest, sizeof f.rest);
}

inline OwnerFields OwnerFieldsDecode(const uint8_t* bytes) {
  OwnerFields f;
  OwnerFieldList(store::LeFieldReader{bytes}, f);
  return f;
}

inline void OwnerFieldsEncode(const OwnerFields& f, uint8_t* bytes) {
  OwnerFieldList(store::LeFieldWriter{bytes}, f);
}

// The two reals of the oldest files, at offset 4.
inline void OwnerOldRealsDecode(const uint8_t* bytes, float reals[2]) {
  store::LeFieldReader{bytes}.Floats(4, reals, 2);
}

}  // namespace files
