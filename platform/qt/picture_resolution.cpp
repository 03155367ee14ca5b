// The resolution stated in the header of a BMP, JPEG, TIFF or PNG file.
// Plain byte reading: each format's few fields are read where its layout puts
// them, and every offset or count taken from the file is checked against the
// file's size first, so a damaged header gives "not stated", never a read
// past the end.
#include "platform/qt/picture_resolution.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace platform::ui::detail {
namespace {

constexpr double kInchesPerMetre = 1.0 / 0.0254;
constexpr double kCentimetresPerInch = 2.54;
// A stated resolution above this is damage, not a picture.
constexpr double kMaxDpi = 1000000.0;
// The number of JPEG segments or PNG chunks looked at before giving up.
constexpr int kMaxBlocks = 1024;

std::uint32_t Be16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Be32(const unsigned char* p) { return (Be16(p) << 16) | Be16(p + 2); }
std::uint32_t Le16(const unsigned char* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }
std::uint32_t Le32(const unsigned char* p) { return (Le16(p + 2) << 16) | Le16(p); }

int DpiOf(double dotsPerInch) {
  if (!(dotsPerInch >= 0.5) || dotsPerInch > kMaxDpi) return 0;
  return static_cast<int>(std::lround(dotsPerInch));
}

PictureResolution FromMetres(double x, double y) {
  return {DpiOf(x / kInchesPerMetre), DpiOf(y / kInchesPerMetre)};
}

// BMP: a 14-byte file header, then the information header; from the 40-byte
// version on it holds the pixels per metre at offsets 38 and 42 of the file.
// The 12-byte core header of OS/2 has none.
PictureResolution BmpResolution(const ByteReader& read, std::uint64_t size) {
  unsigned char h[46];
  if (size < sizeof h || !read(0, sizeof h, h)) return {};
  if (Le32(h + 14) < 40) return {};
  const auto x = static_cast<std::int32_t>(Le32(h + 38));
  const auto y = static_cast<std::int32_t>(Le32(h + 42));
  return FromMetres(x, y);
}

// A TIFF structure starting at `base` and ending at `end` (a TIFF file, or
// the Exif block of a JPEG): the byte order and the offset of the first
// directory in 8 bytes, then in that directory the resolution tags.
//   0x011A XResolution, 0x011B YResolution  RATIONAL (two 32-bit counts at an offset)
//   0x0128 ResolutionUnit                   SHORT: 1 none, 2 inch (the default), 3 centimetre
PictureResolution TiffResolution(const ByteReader& read, std::uint64_t base, std::uint64_t end) {
  unsigned char h[8];
  if (end < base + sizeof h || !read(base, sizeof h, h)) return {};
  bool little = false;
  if (h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0) {
    little = true;
  } else if (!(h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42)) {
    return {};
  }
  auto u16 = [little](const unsigned char* p) { return little ? Le16(p) : Be16(p); };
  auto u32 = [little](const unsigned char* p) { return little ? Le32(p) : Be32(p); };
  const std::uint64_t ifd = base + u32(h + 4);
  unsigned char countBytes[2];
  if (ifd + 2 > end || !read(ifd, 2, countBytes)) return {};
  const std::uint32_t count = u16(countBytes);
  if (ifd + 2 + std::uint64_t{count} * 12 > end) return {};
  std::vector<unsigned char> entries(std::size_t{count} * 12);
  if (count > 0 && !read(ifd + 2, entries.size(), entries.data())) return {};

  constexpr std::uint32_t kShort = 3;
  constexpr std::uint32_t kRational = 5;
  double res[2] = {0.0, 0.0};
  std::uint32_t unit = 2;
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = entries.data() + std::size_t{i} * 12;
    const std::uint32_t tag = u16(e);
    const std::uint32_t type = u16(e + 2);
    if (tag == 0x0128 && type == kShort) unit = u16(e + 8);
    if ((tag == 0x011A || tag == 0x011B) && type == kRational && u32(e + 4) >= 1) {
      const std::uint64_t at = base + u32(e + 8);
      unsigned char r[8];
      if (at + 8 > end || !read(at, 8, r)) continue;
      const std::uint32_t den = u32(r + 4);
      if (den != 0) res[tag - 0x011A] = static_cast<double>(u32(r)) / den;
    }
  }
  if (unit == 3) return {DpiOf(res[0] * kCentimetresPerInch), DpiOf(res[1] * kCentimetresPerInch)};
  if (unit == 2) return {DpiOf(res[0]), DpiOf(res[1])};
  return {};
}

// JPEG: segments after the start marker, each FF, a marker byte and (for most
// markers) a 16-bit big-endian length that counts itself.  The header ends at
// the start of the scan.  APP0 "JFIF\0": version (2), units (1: 0 none, 1 per
// inch, 2 per centimetre), X and Y density (2 each).  APP1 "Exif\0\0": a TIFF
// structure.  A JFIF density with units wins over Exif.
PictureResolution JpegResolution(const ByteReader& read, std::uint64_t size) {
  PictureResolution exif;
  std::uint64_t pos = 2;
  for (int block = 0; block < kMaxBlocks && pos + 4 <= size; ++block) {
    unsigned char m[4];
    if (!read(pos, 4, m) || m[0] != 0xFF) break;
    const unsigned char marker = m[1];
    if (marker == 0xFF) {  // a fill byte before the marker
      pos += 1;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      pos += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // scan data or the end: no more header
    const std::uint32_t length = Be16(m + 2);
    if (length < 2 || pos + 2 + length > size) break;
    const std::uint64_t payload = pos + 4;
    const std::uint32_t payloadSize = length - 2;
    if (marker == 0xE0 && payloadSize >= 12) {
      unsigned char j[12];
      if (read(payload, sizeof j, j) && std::memcmp(j, "JFIF\0", 5) == 0 &&
          (j[7] == 1 || j[7] == 2)) {
        const double perInch = j[7] == 2 ? kCentimetresPerInch : 1.0;
        return {DpiOf(Be16(j + 8) * perInch), DpiOf(Be16(j + 10) * perInch)};
      }
    } else if (marker == 0xE1 && payloadSize > 6 && exif.dpiX == 0 && exif.dpiY == 0) {
      unsigned char tag[6];
      if (read(payload, sizeof tag, tag) && std::memcmp(tag, "Exif\0\0", 6) == 0)
        exif = TiffResolution(read, payload + 6, payload + payloadSize);
    }
    pos += 2 + length;
  }
  return exif;
}

// PNG: the 8-byte signature, then chunks of length (4, big-endian), type (4),
// data and CRC (4).  pHYs (9 bytes): pixels per unit X and Y (4 each) and the
// unit (1 = metre, 0 = aspect ratio only); it comes before the image data.
PictureResolution PngResolution(const ByteReader& read, std::uint64_t size) {
  std::uint64_t pos = 8;
  for (int block = 0; block < kMaxBlocks && pos + 8 <= size; ++block) {
    unsigned char c[8];
    if (!read(pos, 8, c)) break;
    const std::uint32_t length = Be32(c);
    if (std::memcmp(c + 4, "IDAT", 4) == 0 || std::memcmp(c + 4, "IEND", 4) == 0) break;
    if (std::memcmp(c + 4, "pHYs", 4) == 0) {
      unsigned char p[9];
      if (length != 9 || pos + 8 + 9 > size || !read(pos + 8, 9, p) || p[8] != 1) return {};
      return FromMetres(Be32(p), Be32(p + 4));
    }
    pos += 12 + std::uint64_t{length};
  }
  return {};
}

}  // namespace

PictureResolution PictureResolutionRead(const ByteReader& read, std::uint64_t fileSize) {
  unsigned char sig[8] = {};
  if (fileSize < 4 || !read(0, fileSize < 8 ? 4 : 8, sig)) return {};
  if (sig[0] == 'B' && sig[1] == 'M') return BmpResolution(read, fileSize);
  if (sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF) return JpegResolution(read, fileSize);
  if ((sig[0] == 'I' && sig[1] == 'I') || (sig[0] == 'M' && sig[1] == 'M'))
    return TiffResolution(read, 0, fileSize);
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (fileSize >= 8 && std::memcmp(sig, kPng, 8) == 0) return PngResolution(read, fileSize);
  return {};
}

}  // namespace platform::ui::detail
