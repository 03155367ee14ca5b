#include "platform/qt/png_palette.h"

#include <zlib.h>

#include <bit>
#include <cstring>

namespace platform::ui::detail {
namespace {

void Put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24);
  at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8);
  at[3] = static_cast<uint8_t>(v);
}

// Appends a chunk whose data the caller writes into the `length` bytes
// returned; ChunkEnd then adds its CRC.
uint8_t* ChunkBegin(std::vector<uint8_t>& out, size_t& at, const char* type, uint32_t length) {
  Put32(out.data() + at, length);
  std::memcpy(out.data() + at + 4, type, 4);
  at += 8;
  return out.data() + at;
}

void ChunkEnd(std::vector<uint8_t>& out, size_t& at, uint32_t length) {
  // The CRC covers the type and the data.
  const uint8_t* typed = out.data() + at - 4;
  const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), typed, length + 4);
  at += length;
  Put32(out.data() + at, static_cast<uint32_t>(crc));
  at += 4;
}

// Packs each row's 8-bit indices to kBits a pixel in place (the packed
// rows never overtake the bytes still to be read) and returns the new row
// size.
template <int kBits>
size_t RowsPackTo(std::vector<uint8_t>& rows, int width, int height) {
  constexpr int kPer = 8 / kBits;
  const size_t wide = static_cast<size_t>(width) + 1;
  const size_t packed = (static_cast<size_t>(width) + kPer - 1) / kPer + 1;
  uint8_t* base = rows.data();
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t* in = base + y * wide + 1;
    uint8_t* line = base + y * packed;
    line[0] = 0;
    uint8_t* to = line + 1;
    int x = 0;
    if constexpr (kBits == 1 && std::endian::native == std::endian::little) {
      // Eight indices of 0 or 1 in one word: the multiply gathers the low
      // bit of each byte into the top byte, the first pixel highest.
      for (; x + 8 <= width; x += 8) {
        uint64_t v;
        std::memcpy(&v, in + x, sizeof v);
        *to++ = static_cast<uint8_t>((v * 0x8040201008040201ull) >> 56);
      }
    }
    for (; x + kPer <= width; x += kPer) {
      unsigned b = 0;
      for (int k = 0; k < kPer; ++k) b = (b << kBits) | in[x + k];
      *to++ = static_cast<uint8_t>(b);
    }
    if (x < width) {
      // The last byte's unused low bits are zero.
      unsigned b = 0;
      int k = 0;
      for (; x < width; ++x, ++k) b = (b << kBits) | in[x];
      *to = static_cast<uint8_t>(b << (kBits * (kPer - k)));
    }
  }
  return packed;
}

size_t RowsPack(std::vector<uint8_t>& rows, int width, int height, int bits) {
  switch (bits) {
    case 1: return RowsPackTo<1>(rows, width, height);
    case 2: return RowsPackTo<2>(rows, width, height);
    case 4: return RowsPackTo<4>(rows, width, height);
    default: return static_cast<size_t>(width) + 1;
  }
}

// One deflate stream kept from picture to picture: an export saves many,
// and making the stream allocates and clears its tables each time.
struct Deflater {
  z_stream z{};
  bool ready = false;
  Deflater() {
    // The fastest level: a drawing's packed rows repeat from row to row
    // (a line across many rows is the same bytes a row apart), which the
    // string matches find; measured faster than the run-length strategy.
    ready = deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ready) deflateEnd(&z);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
};

}  // namespace

bool PalettePngEncode(std::vector<uint8_t>& rows, int width, int height, const uint32_t* table,
                      int colours, std::vector<uint8_t>& out, size_t& length) {
  if (width <= 0 || height <= 0 || colours < 1 || colours > 256 || table == nullptr) return false;
  if (rows.size() < (static_cast<size_t>(width) + 1) * static_cast<size_t>(height)) return false;
  const int bits = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
  const size_t row = RowsPack(rows, width, height, bits);
  const size_t raw = row * static_cast<size_t>(height);
  if (raw > 0xFFFFFFFFu) return false;  // one IDAT chunk and one deflate call

  static Deflater deflater;
  if (!deflater.ready || deflateReset(&deflater.z) != Z_OK) return false;
  const uLong bound = deflateBound(&deflater.z, static_cast<uLong>(raw));
  if (bound > 0x7FFFFFFFu) return false;
  const uint32_t plte = static_cast<uint32_t>(colours) * 3;
  // Grown, never shrunk or cleared: every byte up to `length` is written.
  const size_t most = 8 + (12 + 13) + (12 + plte) + (12 + bound) + 12;
  if (out.size() < most) out.resize(most);
  size_t at = 0;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(out.data(), kSignature, 8);
  at = 8;

  uint8_t* d = ChunkBegin(out, at, "IHDR", 13);
  Put32(d, static_cast<uint32_t>(width));
  Put32(d + 4, static_cast<uint32_t>(height));
  d[8] = static_cast<uint8_t>(bits);
  d[9] = 3;   // palette
  d[10] = 0;  // deflate
  d[11] = 0;  // adaptive filtering, every row filter 0
  d[12] = 0;  // not interlaced
  ChunkEnd(out, at, 13);

  d = ChunkBegin(out, at, "PLTE", plte);
  for (int i = 0; i < colours; ++i) {
    d[3 * i] = static_cast<uint8_t>(table[i] >> 16);
    d[3 * i + 1] = static_cast<uint8_t>(table[i] >> 8);
    d[3 * i + 2] = static_cast<uint8_t>(table[i]);
  }
  ChunkEnd(out, at, plte);

  d = ChunkBegin(out, at, "IDAT", 0);
  z_stream& z = deflater.z;
  z.next_in = rows.data();
  z.avail_in = static_cast<uInt>(raw);
  z.next_out = d;
  z.avail_out = static_cast<uInt>(bound);
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
  const uint32_t packed = static_cast<uint32_t>(z.total_out);
  Put32(d - 8, packed);
  ChunkEnd(out, at, packed);

  ChunkBegin(out, at, "IEND", 0);
  ChunkEnd(out, at, 0);
  length = at;
  return true;
}

}  // namespace platform::ui::detail
