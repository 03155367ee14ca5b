// The armhole and sleeve tool's whole working state.
#include "sleeve/sleeve_state.h"

#include <cstring>

namespace sleeve {

void SleeveStateDecode(const uint8_t* bytes, SleeveToolState& s) {
  SleeveStateFields(store::LeFieldReader{bytes}, s);
}

void SleeveStateEncode(const SleeveToolState& s, uint8_t* bytes) {
  SleeveStateFields(store::LeFieldWriter{bytes}, s);
}

void ItemParametersDecode(const uint8_t* bytes, ItemParameters& p) {
  ItemParameterFields(store::LeFieldReader{bytes}, p);
}

void ItemParametersEncode(const ItemParameters& p, uint8_t* bytes) {
  ItemParameterFields(store::LeFieldWriter{bytes}, p);
}

void SizeExpansionCarry(const SleeveToolState& before, SleeveToolState& loaded) {
  // The picked armhole elements, the armhole curves with their guides and
  // lengths, the placed points and lines, and the armhole lengths of the
  // item block (inclusive byte ranges).
  static constexpr struct {
    int first;
    int last;
  } kCarried[] = {{4, 1629}, {1648, 2143}, {3334, 3573}, {6042, 6065}};
  uint8_t from[kStateBytes];
  uint8_t to[kStateBytes];
  SleeveStateEncode(before, from);
  SleeveStateEncode(loaded, to);
  for (const auto& r : kCarried) std::memcpy(to + r.first, from + r.first, r.last - r.first + 1);
  SleeveStateDecode(to, loaded);
}

}  // namespace sleeve
