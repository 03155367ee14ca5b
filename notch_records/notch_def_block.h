// The notch definition record (element kind 91): one to four blocks of 256
// bytes, one per seam chain of a notch group. The element store hands the
// blocks out as raw bytes with the block count; this is their layout and
// the codec between the bytes and the struct. All little-endian:
//
//   offset  width        field
//        0  short        block count of the record (1, 2 or 4)
//        2  short        block number, 1-based
//        4  short        chain count, at most 10
//        6  short[10]    seam-chain elements in chain order
//       26  short[10]    direction flags (+1 picked nearer the start, -1 not)
//       46  short        forward count
//       48  short[9]     forward marks; subtypes 4 and 5: the slot at 50 holds
//                        the reference element, 52 and 54 the side flags
//       66  short        subtype 1..5 (other values read as 1)
//       68  float[10]    forward spacings
//      108  float[10]    forward extra spacings
//      148  short        backward count
//      150  short[10]    backward marks
//      170  float[10]    backward spacings
//      210  float[10]    backward extra spacings
//      250  short        follow mode (0 read as 1)
//      252  short        mark code
//      254  short        seam-allowance notch option
#pragma once

#include <cstdint>

namespace notches {

inline constexpr int kNotchBlockBytes = 256;
inline constexpr int kNotchBlocksMax = 4;
inline constexpr int kNotchChainMax = 10;
inline constexpr int kNotchForwardSlots = 9;
inline constexpr int kNotchBackwardSlots = 10;
inline constexpr int16_t kNotchDefKind = 91;
// Owner code of the notch marks of a definition.
inline constexpr int16_t kOwnerCodeNotch = 33;

// Subtypes whose one-block definitions name a reference element.
inline constexpr int16_t kNotchSubtypeCrossing = 4;  // on an element crossing the seam
inline constexpr int16_t kNotchSubtypeCorner = 5;    // at the corner with an element

struct NotchDefBlock {
  int16_t blockCount = 0;
  int16_t blockNumber = 0;
  int16_t chainCount = 0;
  int16_t chain[kNotchChainMax] = {};
  int16_t direction[kNotchChainMax] = {};
  int16_t forwardCount = 0;
  int16_t forward[kNotchForwardSlots] = {};
  int16_t subtype = 0;  // as stored
  float forwardSpacing[10] = {};
  float forwardExtra[10] = {};
  int16_t backwardCount = 0;
  int16_t backward[kNotchBackwardSlots] = {};
  float backwardSpacing[10] = {};
  float backwardExtra[10] = {};
  int16_t followMode = 0;  // as stored
  int16_t markCode = 0;
  int16_t seamOption = 0;

  // The chain positions a walk may read: the chain count kept within 0..10.
  int ChainEntries() const {
    return chainCount < 0 ? 0 : (chainCount > kNotchChainMax ? kNotchChainMax : chainCount);
  }
  // The reference element of subtypes 4 and 5 (the forward slot at 50).
  int16_t ReferenceElement() const { return forward[1]; }
  int16_t Subtype() const { return subtype >= 1 && subtype <= 5 ? subtype : 1; }
};

void NotchDefBlockDecode(const uint8_t* bytes, NotchDefBlock& out);
void NotchDefBlockEncode(const NotchDefBlock& block, uint8_t* bytes);

}  // namespace notches
