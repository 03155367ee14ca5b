// Picture files as pixel rows (platform/ui/bgr_picture.h): decoding and
// encoding through the toolkit's image readers and writers, the header read
// alone, turns and resampling.  Painting rows into a device context and
// reading a bitmap's rows sit with the other block copies in gdi_blit.cpp.
//
// These need no window system: they work before UiInit and without a display.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTransform>

#include <sys/uio.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/memory.h"
#include "platform/qt/gdi_private.h"
#include "platform/qt/picture_resolution.h"
#include "platform/ui/bgr_picture.h"

namespace platform::ui {
namespace {

using detail::ByteReader;
using detail::PictureResolution;

QString QPath(const std::string& path) {
  return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// The most bytes a decoding may take: the machine's memory (asked once).
std::uint64_t MemoryLimit() {
  static const std::uint64_t limit = [] {
    const std::size_t physical = MemPhysicalSize();
    return physical != 0 ? std::uint64_t{physical} : (std::uint64_t{4} << 30);
  }();
  return limit;
}

// A decoding or a resampling holds the toolkit's picture (4 bytes a pixel)
// and the caller's rows (3 bytes a pixel) at once.
constexpr std::uint64_t kWorkBytesPerPixel = 7;

bool WorkFits(int width, int height) {
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <=
         MemoryLimit() / kWorkBytesPerPixel;
}

PictureResolution FileResolution(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const ByteReader read = [&file](std::uint64_t offset, std::size_t size, unsigned char* out) {
    return file.seek(static_cast<qint64>(offset)) &&
           file.read(reinterpret_cast<char*>(out), static_cast<qint64>(size)) ==
               static_cast<qint64>(size);
  };
  return detail::PictureResolutionRead(read, static_cast<std::uint64_t>(file.size()));
}

bool RowsValid(const BgrRows& rows) {
  return rows.bytes != nullptr && rows.width > 0 && rows.height > 0;
}

std::size_t RowBytes(int width) { return static_cast<std::size_t>(width) * 3; }

// The plain BMP this system writes and most programs do: a BITMAPINFOHEADER
// (or a later, longer one), 24 bits a pixel, no compression, the rows padded
// to four bytes.  Its rows are already blue, green, red, so they are read
// straight into the caller's buffer; the toolkit's reader would go through a
// 32-bit picture and a conversion of every pixel.  Anything else, and any
// header that does not add up, goes to the toolkit's reader.
struct PlainBmp {
  int width = 0;
  int height = 0;
  bool topDown = false;
  std::uint64_t pixelsAt = 0;
  std::size_t stride = 0;
};

std::uint32_t Le32At(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool PlainBmpHeader(std::FILE* file, PlainBmp* bmp) {
  unsigned char h[54];
  if (std::fread(h, 1, sizeof h, file) != sizeof h) return false;
  if (h[0] != 'B' || h[1] != 'M') return false;
  const std::uint32_t offBits = Le32At(h + 10);
  const std::uint32_t infoSize = Le32At(h + 14);
  const auto width = static_cast<std::int32_t>(Le32At(h + 18));
  const auto height = static_cast<std::int32_t>(Le32At(h + 22));
  const unsigned planes = h[26] | h[27] << 8;
  const unsigned bits = h[28] | h[29] << 8;
  const std::uint32_t compression = Le32At(h + 30);
  if (infoSize != 40 && infoSize != 108 && infoSize != 124) return false;
  if (planes != 1 || bits != 24 || compression != 0) return false;
  if (width < 1 || height == 0 || height == INT32_MIN) return false;
  if (offBits < 14 + infoSize) return false;
  bmp->width = width;
  bmp->height = height < 0 ? -height : height;
  bmp->topDown = height < 0;
  bmp->pixelsAt = offBits;
  bmp->stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // The whole pixel area must be in the file.
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  if (size < 0) return false;
  const std::uint64_t need = bmp->pixelsAt + static_cast<std::uint64_t>(bmp->stride) *
                                                 static_cast<std::uint64_t>(bmp->height);
  return need <= static_cast<std::uint64_t>(size);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Reads the file from `offset` into the parts in turn, however the system
// splits the reads.  False at an error or the end of the file.
bool ReadParts(int fd, std::uint64_t offset, std::vector<iovec>& parts) {
  std::size_t first = 0;
  while (first < parts.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
    const ssize_t got = preadv(fd, parts.data() + first, count, static_cast<off_t>(offset));
    if (got <= 0) return false;
    offset += static_cast<std::uint64_t>(got);
    auto left = static_cast<std::size_t>(got);
    while (left > 0) {
      iovec& part = parts[first];
      if (left < part.iov_len) {
        part.iov_base = static_cast<unsigned char*>(part.iov_base) + left;
        part.iov_len -= left;
        break;
      }
      left -= part.iov_len;
      ++first;
    }
  }
  return true;
}

// 1 decoded, 0 not a plain BMP (the toolkit's turn), -1 a plain BMP that
// failed (size refused, or the file could not be read).
int PlainBmpDecode(const std::string& path, const BgrAllocator& allocate, int* width, int* height) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return 0;
  PlainBmp bmp;
  if (!PlainBmpHeader(file.get(), &bmp)) return 0;
  if (!WorkFits(bmp.width, bmp.height)) return -1;
  unsigned char* out = allocate(bmp.width, bmp.height);
  if (out == nullptr) return -1;
  // The rows in file order, each straight into its place (bottom-up rows
  // from the last one up), the padding into a scratch.
  const std::size_t rowBytes = RowBytes(bmp.width);
  unsigned char pad[4];
  const std::size_t padBytes = bmp.stride - rowBytes;
  std::vector<iovec> parts;
  parts.reserve(static_cast<std::size_t>(bmp.height) * (padBytes != 0 ? 2 : 1));
  for (int y = 0; y < bmp.height; ++y) {
    const int row = bmp.topDown ? y : bmp.height - 1 - y;
    parts.push_back(iovec{out + rowBytes * static_cast<std::size_t>(row), rowBytes});
    if (padBytes != 0) parts.push_back(iovec{pad, padBytes});
  }
  if (!ReadParts(fileno(file.get()), bmp.pixelsAt, parts)) return -1;
  *width = bmp.width;
  *height = bmp.height;
  return 1;
}

// The caller's rows seen as a toolkit picture, without a copy.
QImage RowsImage(const BgrRows& rows) {
  return QImage(rows.bytes, rows.width, rows.height, static_cast<qsizetype>(RowBytes(rows.width)),
                QImage::Format_BGR888);
}

// Copies a toolkit picture into a buffer from the allocator.  Colour with
// alpha keeps its colour bytes (premultiplied colour is the colour over
// black, which is what a turn's uncovered corners must show).
bool ImageToRows(const QImage& source, const BgrAllocator& allocate) {
  QImage img = source;
  const QImage::Format f = img.format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
      f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_BGR888)
    img = img.convertToFormat(QImage::Format_RGB32);
  if (img.isNull()) return false;
  const int width = img.width();
  const int height = img.height();
  unsigned char* out = allocate(width, height);
  if (out == nullptr) return false;
  const std::size_t rowBytes = RowBytes(width);
  // The toolkit's own converter (vectorised) a band of rows at a time, so
  // that no second whole picture is held beside the block.
  constexpr int kBandRows = 64;
  for (int top = 0; top < height; top += kBandRows) {
    const int rows = std::min(kBandRows, height - top);
    const QImage band =
        img.format() == QImage::Format_BGR888
            ? img.copy(0, top, width, rows)
            : QImage(img.constScanLine(top), width, rows, img.bytesPerLine(), img.format())
                  .convertToFormat(QImage::Format_BGR888);
    if (band.isNull()) return false;
    for (int y = 0; y < rows; ++y)
      std::memcpy(out + rowBytes * static_cast<std::size_t>(top + y), band.constScanLine(y),
                  rowBytes);
  }
  return true;
}

// The rows as an RGB picture of the toolkit's own (the writers take that
// order without converting each row again).
QImage RowsToRgb(const BgrRows& rows) {
  QImage img(rows.width, rows.height, QImage::Format_RGB888);
  if (img.isNull()) return img;
  const std::size_t rowBytes = RowBytes(rows.width);
  for (int y = 0; y < rows.height; ++y) {
    const unsigned char* src = rows.bytes + rowBytes * static_cast<std::size_t>(y);
    unsigned char* dst = img.scanLine(y);
    for (std::size_t i = 0; i < rowBytes; i += 3) {
      dst[i] = src[i + 2];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i];
    }
  }
  return img;
}

// A quarter turn clockwise on the screen (quarters 1 to 3): every pixel moves
// exactly; no resampling.
bool QuarterTurn(const BgrRows& rows, int quarters, const BgrAllocator& allocate) {
  const int w = rows.width;
  const int h = rows.height;
  const bool swap = quarters % 2 == 1;
  const int outW = swap ? h : w;
  const int outH = swap ? w : h;
  unsigned char* out = allocate(outW, outH);
  if (out == nullptr) return false;
  const std::size_t inRow = RowBytes(w);
  for (int y = 0; y < outH; ++y) {
    unsigned char* dst = out + RowBytes(outW) * static_cast<std::size_t>(y);
    for (int x = 0; x < outW; ++x, dst += 3) {
      // The source pixel that lands at (x, y).
      int sx = 0;
      int sy = 0;
      if (quarters == 1) {
        sx = y;
        sy = h - 1 - x;
      } else if (quarters == 2) {
        sx = w - 1 - x;
        sy = h - 1 - y;
      } else {
        sx = w - 1 - y;
        sy = x;
      }
      const unsigned char* src =
          rows.bytes + inRow * static_cast<std::size_t>(sy) + static_cast<std::size_t>(sx) * 3;
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
  }
  return true;
}

}  // namespace

namespace detail {

// The toolkit refuses to decode pictures above a fixed small size (real
// photographs pass it); our own check against the machine's memory, made from
// the header before decoding, takes its place.
void PictureReaderLimitSet() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::uint64_t megabytes = MemoryLimit() >> 20;
    QImageReader::setAllocationLimit(static_cast<int>(std::min<std::uint64_t>(megabytes, INT_MAX)));
  });
}

}  // namespace detail

bool PictureFileInfoRead(const std::string& path, PictureFileInfo* info) {
  if (path.empty()) return false;
  const QString qpath = QPath(path);
  {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    PlainBmp bmp;
    if (file && PlainBmpHeader(file.get(), &bmp)) {
      file.reset();
      const PictureResolution res = FileResolution(qpath);
      if (info != nullptr) *info = PictureFileInfo{bmp.width, bmp.height, res.dpiX, res.dpiY};
      return true;
    }
  }
  detail::PictureReaderLimitSet();  // some readers hold the header's size against the limit too
  QImageReader reader(qpath);
  reader.setAutoTransform(false);
  if (!reader.canRead()) return false;
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return false;
  const PictureResolution res = FileResolution(qpath);
  if (info != nullptr) *info = PictureFileInfo{size.width(), size.height(), res.dpiX, res.dpiY};
  return true;
}

bool PictureFileDecode(const std::string& path, const BgrAllocator& allocate,
                       PictureFileInfo* info) {
  if (path.empty()) return false;
  const QString qpath = QPath(path);
  int width = 0, height = 0;
  const int plain = PlainBmpDecode(path, allocate, &width, &height);
  if (plain < 0) return false;
  if (plain > 0) {
    if (info != nullptr) {
      const PictureResolution res = FileResolution(qpath);
      *info = PictureFileInfo{width, height, res.dpiX, res.dpiY};
    }
    return true;
  }
  detail::PictureReaderLimitSet();
  QImageReader reader(qpath);
  reader.setAutoTransform(false);
  // The header's size is checked before a single pixel buffer is taken.
  const QSize claimed = reader.size();
  if (claimed.isValid() && !WorkFits(claimed.width(), claimed.height())) return false;
  const QImage img = reader.read();
  if (img.isNull()) return false;
  if (!ImageToRows(img, allocate)) return false;
  if (info != nullptr) {
    const PictureResolution res = FileResolution(qpath);
    *info = PictureFileInfo{img.width(), img.height(), res.dpiX, res.dpiY};
  }
  return true;
}

bool PictureFileDecode32(const std::string& path, const BgrAllocator& allocate,
                         PictureFileInfo* info) {
  if (path.empty()) return false;
  const QString qpath = QPath(path);
  detail::PictureReaderLimitSet();
  QImageReader reader(qpath);
  reader.setAutoTransform(false);
  const QSize claimed = reader.size();
  if (!claimed.isValid() || claimed.isEmpty() || !WorkFits(claimed.width(), claimed.height()))
    return false;
  const int width = claimed.width(), height = claimed.height();
  unsigned char* out = allocate(width, height);
  if (out == nullptr) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // A reader that makes 32-bit colour of this size decodes into the caller's
  // pixels; any other picture it makes is converted into them afterwards.
  QImage img(out, width, height, static_cast<qsizetype>(rowBytes), QImage::Format_RGB32);
  if (!reader.read(&img) || img.size() != claimed) return false;
  if (img.constBits() != out || img.format() != QImage::Format_RGB32) {
    // Through the same three-byte colour as PictureFileDecode, so that
    // both give the same colours for every kind of picture.
    const QImage::Format f = img.format();
    if (f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied &&
        f != QImage::Format_BGR888)
      img = img.convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) return false;
    constexpr int kBandRows = 64;
    for (int top = 0; top < height; top += kBandRows) {
      const int rows = std::min(kBandRows, height - top);
      const QImage band = img.copy(0, top, width, rows)
                              .convertToFormat(QImage::Format_BGR888)
                              .convertToFormat(QImage::Format_RGB32);
      if (band.isNull()) return false;
      for (int y = 0; y < rows; ++y)
        std::memcpy(out + rowBytes * static_cast<std::size_t>(top + y), band.constScanLine(y),
                    rowBytes);
    }
  }
  if (info != nullptr) {
    const PictureResolution res = FileResolution(qpath);
    *info = PictureFileInfo{width, height, res.dpiX, res.dpiY};
  }
  return true;
}

// The toolkit's pixel format that writes the depth in the file format, or
// Format_Invalid when the file format does not hold that depth (the toolkit
// would quietly write another one).
QImage::Format DepthFormat(PictureFileFormat format, int bitsPerPixel) {
  const bool tiff = format == PictureFileFormat::Tiff;
  const bool bmp = format == PictureFileFormat::Bmp;
  switch (bitsPerPixel) {
    case 24: return QImage::Format_RGB888;
    case 1: return tiff || bmp ? QImage::Format_Mono : QImage::Format_Invalid;
    case 8:
      return tiff || bmp || format == PictureFileFormat::Jpeg ? QImage::Format_Grayscale8
                                                              : QImage::Format_Invalid;
    case 32: return tiff ? QImage::Format_ARGB32 : QImage::Format_Invalid;
    case 64: return tiff ? QImage::Format_RGBA64 : QImage::Format_Invalid;
    default: return QImage::Format_Invalid;
  }
}

bool PictureFileEncode(const std::string& path, PictureFileFormat format, const BgrRows& rows,
                       int dpiX, int dpiY, int jpegQuality, int bitsPerPixel) {
  if (path.empty() || !RowsValid(rows)) return false;
  const QImage::Format depth = DepthFormat(format, bitsPerPixel);
  if (depth == QImage::Format_Invalid) return false;
  QImage img = RowsToRgb(rows);
  if (img.isNull()) return false;
  // Black and white is split at the middle grey, without dithering, so the
  // same picture always gives the same file.
  if (depth != QImage::Format_RGB888) img = img.convertToFormat(depth, Qt::ThresholdDither);
  if (img.isNull()) return false;
  constexpr double kMetresPerInch = 0.0254;
  if (dpiX > 0) img.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / kMetresPerInch)));
  if (dpiY > 0) img.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / kMetresPerInch)));
  const char* name = "jpeg";
  switch (format) {
    case PictureFileFormat::Jpeg: name = "jpeg"; break;
    case PictureFileFormat::Bmp: name = "bmp"; break;
    case PictureFileFormat::Tiff: name = "tiff"; break;
    case PictureFileFormat::Ppm: name = "ppm"; break;
  }
  QSaveFile file(QPath(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, name);
  if (format == PictureFileFormat::Jpeg) writer.setQuality(std::clamp(jpegQuality, 1, 100));
  if (!writer.write(img)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool BgrRowsRotate(const BgrRows& rows, int degrees, const BgrAllocator& allocate) {
  if (!RowsValid(rows) || degrees < 0 || degrees > 360) return false;
  const int turn = degrees % 360;
  if (turn % 90 == 0) {
    if (turn != 0) return QuarterTurn(rows, turn / 90, allocate);
    unsigned char* out = allocate(rows.width, rows.height);
    if (out == nullptr) return false;
    std::memcpy(out, rows.bytes, RowBytes(rows.width) * static_cast<std::size_t>(rows.height));
    return true;
  }
  // The toolkit turns clockwise for a positive angle (y grows downwards) and
  // sizes the result to the turned picture's bounding box; the corners come
  // out transparent, which premultiplied colour makes black.
  const QImage turned = RowsImage(rows)
                            .convertToFormat(QImage::Format_RGB32)
                            .transformed(QTransform().rotate(turn), Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return ImageToRows(turned, allocate);
}

bool BgrRowsResize(const BgrRows& rows, int width, int height, const BgrAllocator& allocate) {
  if (!RowsValid(rows) || width < 1 || height < 1) return false;
  if (!WorkFits(width, height)) return false;
  const QImage scaled =
      RowsImage(rows).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return ImageToRows(scaled, allocate);
}

}  // namespace platform::ui
