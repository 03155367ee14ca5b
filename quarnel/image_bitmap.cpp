// Quarnel's bitmap functions on the platform's pictures: a picture file
// (BMP, JPEG, PNG, TIFF) is decoded once into a packed bitmap block, painted
// stretched as often as the caller likes, and freed.
#include "quarnel/image_bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/ui/bgr_picture.h"

namespace quarnel {

namespace {

constexpr double kMetresPerInch = 0.0254;

// Bytes in a row, rounded up to whole 32-bit words. Five pixels of 24 bits are 120 bits, (120 +
// 31) / 32 gives 4 words, so 16 bytes for 15 of pixels. The product is taken in size_t so that
// wide rows do not overflow an int.
size_t Stride(int width, int bits) { return ((size_t(width) * size_t(bits) + 31) / 32) * 4; }

// Built byte by byte, so the result depends on neither the host's byte order nor the alignment of
// p.
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Shared by the three size functions, so the file's format is not taken from which one was called.
// The outputs are written only on success.
int16_t SizeOf(const char* path, int* width, int* height) {
  if (path == nullptr || width == nullptr || height == nullptr) return 0;
  const std::string native = platform::NativePath(path);
  platform::ui::PictureFileInfo info;
  if (native.empty() || !platform::ui::PictureFileInfoRead(native, &info)) return 0;
  *width = info.width;
  *height = info.height;
  return 1;
}

// The decoder calls allocate once it knows the picture's size, and writes its pixels where
// allocate points. The header is filled in afterwards from info, and the block is handed over
// unlocked. The caller then owns it and releases it with DllImgBmpFree.
ImageHandle Load(const char* path, DibDepth depth) {
  if (path == nullptr) return 0;
  const std::string native = platform::NativePath(path);
  if (native.empty()) return 0;
  const int bits = depth == DibDepth::Bits32 ? 32 : 24;
  const size_t pixelBytes = size_t(bits) / 8;
  // Rows are kept from the top down (a negative height in the header), so
  // that a picture whose rows need no padding is decoded straight into its
  // block.
  platform::MemHandle block = platform::kNoMemHandle;
  unsigned char* base = nullptr;
  std::vector<unsigned char> padded;  // only for rows that need padding
  platform::ui::PictureFileInfo info;
  const auto allocate = [&](int w, int h) -> unsigned char* {
    const size_t stride = Stride(w, bits);
    block = platform::MemMovableAlloc(1, kDibHeaderBytes + stride * size_t(h));
    // base stays null here, which the check after decoding turns into a failed load.
    if (block == platform::kNoMemHandle) return nullptr;
    base = static_cast<unsigned char*>(platform::MemMovableLock(block));
    // Rows of 32 bits always fit exactly, and 24-bit rows do when the width is a multiple of four:
    // 4 pixels are 12 bytes, but 5 are 15 in a stride of 16. Only the second kind takes the detour
    // through padded.
    if (stride == size_t(w) * pixelBytes) return base + kDibHeaderBytes;
    padded.resize(size_t(w) * size_t(h) * pixelBytes);
    return padded.data();
  };
  const bool ok = bits == 32 ? platform::ui::PictureFileDecode32(native, allocate, &info)
                             : platform::ui::PictureFileDecode(native, allocate, &info);
  // Decoding can fail after allocate has already made the block, so the block is freed here as
  // well.
  if (!ok || info.width <= 0 || info.height <= 0 || base == nullptr) {
    if (block != platform::kNoMemHandle) platform::MemMovableFree(block);
    return 0;
  }
  // Recomputed from info, so the layout relies on info giving the same width and height that
  // allocate was called with.
  const size_t stride = Stride(info.width, bits);
  unsigned char* p = base;
  Put32(p, kDibHeaderBytes);
  Put32(p + 4, uint32_t(info.width));
  Put32(p + 8, uint32_t(-info.height));  // negative: rows from the top down
  Put16(p + 12, 1);                      // planes
  Put16(p + 14, uint16_t(bits));         // bits a pixel
  Put32(p + 16, 0);                      // no compression
  Put32(p + 20, uint32_t(stride * size_t(info.height)));
  // Dots per inch become pixels per metre, rounded: 96 / 0.0254 + 0.5 is stored as 3780. A
  // resolution that is not positive is stored as 0.
  Put32(p + 24, uint32_t(info.dpiX > 0 ? info.dpiX / kMetresPerInch + 0.5 : 0));
  Put32(p + 28, uint32_t(info.dpiY > 0 ? info.dpiY / kMetresPerInch + 0.5 : 0));
  // Spreads the tightly packed rows out to the stride. At 5 pixels of 24 bits, row 2 is read from
  // byte 30 and written at byte 32 after the header.
  if (!padded.empty()) {
    const size_t rowBytes = size_t(info.width) * pixelBytes;
    for (int y = 0; y < info.height; ++y)
      std::memcpy(p + kDibHeaderBytes + stride * size_t(y), padded.data() + rowBytes * size_t(y),
                  rowBytes);
  }
  platform::MemMovableUnlock(block);
  return static_cast<ImageHandle>(block);
}

// The header's fields of a locked block; false when it is no bitmap this reads.
struct DibView {
  // Both pointers lead into the locked block, so they may be used only until it is unlocked. The
  // plain numbers stay usable afterwards.
  const unsigned char* rows = nullptr;
  const unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;  // always positive here
  bool topDown = false;
  int bits = 0;
  size_t stride = 0;
};

// Checks a block before its pixels are touched: first that a header fits, then the fields, then
// that palette and rows fit in size. The view is complete only when this returns true.
bool DibRead(const unsigned char* p, size_t size, DibView* v) {
  if (size < kDibHeaderBytes) return false;
  const uint32_t headerBytes = Le32(p);
  // A longer header is accepted, which is why the palette is found from headerBytes and not from
  // the fixed 40.
  if (headerBytes < kDibHeaderBytes || headerBytes > size) return false;
  const int32_t w = int32_t(Le32(p + 4)), h = int32_t(Le32(p + 8));
  const int bits = Le16(p + 14);
  // INT32_MIN is refused because its sign cannot be turned round in 32 bits, as the height below
  // needs.
  if (Le32(p + 16) != 0 || w <= 0 || h == 0 || h == INT32_MIN) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  size_t colours = bits <= 8 ? size_t(1) << bits : 0;
  const uint32_t used = Le32(p + 32);
  // A shorter palette also moves the rows forward: 4 bits a pixel with 10 colours used takes 40
  // palette bytes, not 64.
  if (bits <= 8 && used > 0 && used < colours) colours = used;
  v->width = w;
  v->height = h < 0 ? -h : h;
  v->topDown = h < 0;
  v->bits = bits;
  v->stride = Stride(w, bits);
  // For 5 x 2 pixels of 24 bits this is 40 + 0 + 2 * 16 = 72 bytes.
  const size_t need = headerBytes + colours * 4 + v->stride * size_t(v->height);
  if (need > size) return false;
  v->palette = p + headerBytes;
  v->rows = p + headerBytes + colours * 4;
  return true;
}

}  // namespace

int16_t DllImgBmpRect(platform::ui::Hwnd, const char* path, int* width, int* height) {
  return SizeOf(path, width, height);
}
int16_t DllImgJpgRect(platform::ui::Hwnd, const char* path, int* width, int* height) {
  return SizeOf(path, width, height);
}
int16_t DllImgTiffRect(platform::ui::Hwnd, const char* path, int* width, int* height) {
  return SizeOf(path, width, height);
}

ImageHandle DllImgBmpLoad(platform::ui::Hwnd, const char* path, DibDepth depth) {
  return Load(path, depth);
}
ImageHandle DllImgJpgLoad(platform::ui::Hwnd, const char* path, DibDepth depth) {
  return Load(path, depth);
}
ImageHandle DllImgTiffLoad(platform::ui::Hwnd, const char* path, DibDepth depth) {
  return Load(path, depth);
}

// On success the lock is deliberately kept, because the returned pointer is good only while it
// holds. Each success therefore needs one DibUnlock, and a null return needs none.
unsigned char* DibScreenRowsLock(ImageHandle image, int* width, int* height) {
  const auto block = static_cast<platform::MemHandle>(image);
  auto* p = static_cast<unsigned char*>(platform::MemMovableLock(block));
  if (p == nullptr) return nullptr;
  DibView v;
  if (!DibRead(p, platform::MemMovableSize(block), &v) || v.bits != 32 || !v.topDown ||
      v.stride != size_t(v.width) * 4) {
    platform::MemMovableUnlock(block);
    return nullptr;
  }
  *width = v.width;
  *height = v.height;
  // The offset is applied to p because v.rows points to const bytes while the caller gets writable
  // ones.
  return p + (v.rows - p);
}

void DibUnlock(ImageHandle image) {
  platform::MemMovableUnlock(static_cast<platform::MemHandle>(image));
}

bool DibSize(ImageHandle image, int* width, int* height) {
  const auto block = static_cast<platform::MemHandle>(image);
  const void* p = platform::MemMovableLock(block);
  if (p == nullptr) return false;
  DibView v;
  const bool ok =
      DibRead(static_cast<const unsigned char*>(p), platform::MemMovableSize(block), &v);
  platform::MemMovableUnlock(block);
  if (!ok) return false;
  *width = v.width;
  *height = v.height;
  return true;
}

// Rows of 24 bits go to the platform as they lie. Other depths are clipped to the picture,
// converted to packed blue, green, red rows, and drawn into the matching part of dest. Each way
// out after a successful lock unlocks the block.
int16_t DibStretch(platform::ui::Hdc dc, ImageHandle image, const platform::ui::Rect& dest,
                   const platform::ui::Rect& source) {
  const auto block = static_cast<platform::MemHandle>(image);
  const void* locked = platform::MemMovableLock(block);
  if (locked == nullptr) return 1;
  DibView v;
  if (!DibRead(static_cast<const unsigned char*>(locked), platform::MemMovableSize(block), &v)) {
    platform::MemMovableUnlock(block);
    return 1;
  }
  if (v.bits == 24) {
    // The rows as they lie in the block: nothing is copied on the way.
    const int16_t answer = platform::ui::BgrStridedRowsDraw(dc, dest, v.rows, v.width, v.height,
                                                            int(v.stride), !v.topDown, source) == 0
                               ? 0
                               : 1;
    platform::MemMovableUnlock(block);
    return answer;
  }
  // Other depths: the source's rows inside the picture are turned into
  // plain rows first.
  platform::ui::Rect src = source;
  // Edges given in reverse are put in order, so that the clipping and the scale below work with
  // positive sizes.
  if (src.left > src.right) std::swap(src.left, src.right);
  if (src.top > src.bottom) std::swap(src.top, src.bottom);
  const int x0 = std::max(0, src.left), x1 = std::min(v.width, src.right);
  const int y0 = std::max(0, src.top), y1 = std::min(v.height, src.bottom);
  int16_t answer = 0;
  // A source wholly outside the picture paints nothing and still answers 0.
  if (x1 > x0 && y1 > y0) {
    const int w = x1 - x0, h = y1 - y0;
    std::vector<unsigned char> rows(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
      // Bottom-up blocks store the last row first: in a picture 10 rows high, row 2 from the top
      // is stored row 7.
      const int fileRow = v.topDown ? y0 + y : v.height - 1 - (y0 + y);
      const unsigned char* in = v.rows + v.stride * size_t(fileRow);
      unsigned char* out = rows.data() + size_t(w) * 3 * size_t(y);
      if (v.bits == 24) {
        std::memcpy(out, in + size_t(x0) * 3, size_t(w) * 3);
        continue;
      }
      for (int x = x0; x < x1; ++x, out += 3) {
        if (v.bits == 32) {
          // The fourth byte of the pixel is dropped.
          std::memcpy(out, in + size_t(x) * 4, 3);
          continue;
        }
        const int perByte = 8 / v.bits;
        const int byte = in[x / perByte];
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 lies in byte 1 with shift
        // 4, and x = 3 in the same byte with shift 0. At 8 bits the shift is always 0.
        const int shift = 8 - v.bits * (x % perByte + 1);
        const int index = (byte >> shift) & ((1 << v.bits) - 1);
        std::memcpy(out, v.palette + size_t(index) * 4, 3);
      }
    }
    // The destination part that the clipped source covers.
    const double sx = double(dest.right - dest.left) / (src.right - src.left);
    const double sy = double(dest.bottom - dest.top) / (src.bottom - src.top);
    // Clipping must not change the scale, so the target shrinks along with the source. With source
    // -10 to 40, a picture 30 wide and dest 0 to 100, the scale is 2 and the part painted is 20 to
    // 80.
    const platform::ui::Rect to{
        int(dest.left + (x0 - src.left) * sx + 0.5), int(dest.top + (y0 - src.top) * sy + 0.5),
        int(dest.left + (x1 - src.left) * sx + 0.5), int(dest.top + (y1 - src.top) * sy + 0.5)};
    answer = platform::ui::BgrRowsDraw(dc, to, platform::ui::BgrRows{rows.data(), w, h},
                                       platform::ui::Rect{0, 0, w, h}) == 0
                 ? 0
                 : 1;
  }
  platform::MemMovableUnlock(block);
  return answer;
}

// A source with any non-zero side goes straight to DibStretch. The whole picture takes a different
// platform call at 24 bits, and DibStretch with the full size at other depths.
int16_t DllImgBmpDisplay(platform::ui::Hwnd, platform::ui::Hdc dc, ImageHandle image,
                         int16_t /*mode*/, int16_t left, int16_t top, int16_t right, int16_t bottom,
                         int16_t sl, int16_t st, int16_t sr, int16_t sb) {
  if (image == 0) return 1;
  const platform::ui::Rect dest{left, top, right, bottom};
  if (sl != 0 || st != 0 || sr != 0 || sb != 0)
    return DibStretch(dc, image, dest, platform::ui::Rect{sl, st, sr, sb});
  // The whole picture, painted as every picture file is (the skin's bitmaps).
  const auto block = static_cast<platform::MemHandle>(image);
  const void* locked = platform::MemMovableLock(block);
  if (locked == nullptr) return 1;
  DibView v;
  // Stays 1 when the block holds no readable bitmap.
  int16_t answer = 1;
  if (DibRead(static_cast<const unsigned char*>(locked), platform::MemMovableSize(block), &v)) {
    if (v.bits == 24) {
      answer = platform::ui::BgrStridedPictureDraw(dc, dest, v.rows, v.width, v.height,
                                                   int(v.stride), !v.topDown) == 0
                   ? 0
                   : 1;
    } else {
      // DibStretch takes its own lock, so this one is released first. The width and height passed
      // on are copies in v.
      platform::MemMovableUnlock(block);
      return DibStretch(dc, image, dest, platform::ui::Rect{0, 0, v.width, v.height});
    }
  }
  platform::MemMovableUnlock(block);
  return answer;
}

int16_t DllImgBmpFree(platform::ui::Hwnd, ImageHandle image) {
  const auto block = static_cast<platform::MemHandle>(image);
  // A block size of 0 is taken as the sign of an unknown handle.
  if (image == 0 || platform::MemMovableSize(block) == 0) return 1;
  platform::MemMovableFree(block);
  return 0;
}

}  // namespace quarnel
