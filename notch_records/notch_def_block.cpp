// The codec of one notch definition block.
#include "notch_records/notch_def_block.h"

#include "store/files/le_codec.h"

namespace notches {

namespace {

// One walk over the block's fields serves the reader and the writer.
template <typename Io, typename B>
void BlockFields(Io&& io, B& b) {
  io.Short(0, b.blockCount);
  io.Short(2, b.blockNumber);
  io.Short(4, b.chainCount);
  for (int i = 0; i < kNotchChainMax; ++i) io.Short(6 + 2 * i, b.chain[i]);
  for (int i = 0; i < kNotchChainMax; ++i) io.Short(26 + 2 * i, b.direction[i]);
  io.Short(46, b.forwardCount);
  // Nine slots here against ten in the backward list: the last one starts at 48 + 2 * 8 = 64 and
  // ends where the subtype begins, at 66.
  for (int i = 0; i < kNotchForwardSlots; ++i) io.Short(48 + 2 * i, b.forward[i]);
  io.Short(66, b.subtype);
  for (int i = 0; i < 10; ++i) io.Float(68 + 4 * i, b.forwardSpacing[i]);
  for (int i = 0; i < 10; ++i) io.Float(108 + 4 * i, b.forwardExtra[i]);
  io.Short(148, b.backwardCount);
  for (int i = 0; i < kNotchBackwardSlots; ++i) io.Short(150 + 2 * i, b.backward[i]);
  for (int i = 0; i < 10; ++i) io.Float(170 + 4 * i, b.backwardSpacing[i]);
  for (int i = 0; i < 10; ++i) io.Float(210 + 4 * i, b.backwardExtra[i]);
  io.Short(250, b.followMode);
  io.Short(252, b.markCode);
  io.Short(254, b.seamOption);
}

}  // namespace

// The bytes must cover a whole 256-byte block. Counts and subtype arrive as stored, even out of
// range, so a walk over the chain has to go by ChainEntries() rather than chainCount.
void NotchDefBlockDecode(const uint8_t* bytes, NotchDefBlock& out) {
  out = NotchDefBlock{};
  BlockFields(store::LeFieldReader{bytes}, out);
}

// Fills all 256 bytes of the block, the last field ending at 254 + 2; values go out as they stand,
// without clamping.
void NotchDefBlockEncode(const NotchDefBlock& block, uint8_t* bytes) {
  BlockFields(store::LeFieldWriter{bytes}, block);
}

}  // namespace notches
