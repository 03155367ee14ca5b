// Pictures as plain pixel rows, for the image library of the photo digitizer
// family, which sees no Qt: files decoded into rows and encoded from them,
// the size and resolution of a file read from its header alone, turns and
// smooth resampling, rows painted into a device context, and the rows of a
// bitmap read back.
//
// Pixel rows everywhere here: width x height pixels of three bytes in the
// order blue, green, red; rows top first, width * 3 bytes a row, no padding.
// The caller owns every pixel buffer: a function that makes pixels asks the
// caller's allocator for the buffer once it knows the size, so that a picture
// is written straight into the array that keeps it.
//
// Resolutions are in dots per inch, 0 when unknown.  They are read from the
// file's own header (JFIF or Exif for JPEG, the header of BMP, the tags of
// TIFF, pHYs of PNG), the same way for a header-only read and a full decode,
// so the two always agree; PPM has no resolution.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/types.h"

namespace platform::ui {

// Rows held by the caller (see the opening comment for the layout).
struct BgrRows {
  const unsigned char* bytes = nullptr;
  int width = 0;
  int height = 0;
};

// Gives the buffer for a result of width x height pixels (width * height * 3
// bytes), or null to refuse that size; the call asking then fails.
using BgrAllocator = std::function<unsigned char*(int width, int height)>;

// What a picture file says of itself.
struct PictureFileInfo {
  int width = 0;  // pixels
  int height = 0;
  int dpiX = 0;  // dots per inch, 0 = the file does not say
  int dpiY = 0;
};

// Reads the size and resolution of a picture file (native path) from its
// header without decoding pixels.  False when the file cannot be opened or is
// no picture the toolkit can read.
bool PictureFileInfoRead(const std::string& path, PictureFileInfo* info);

// Decodes a whole picture file (BMP, JPEG, PNG, TIFF, PPM and the other
// formats the toolkit reads) into rows.  An alpha channel is dropped, grey and
// palette pictures become colour, and an orientation tag in the file is not
// applied (the pixels stay as stored).  False when the file cannot be read,
// is no picture, claims more pixels than this machine's memory can hold, or
// the allocator refuses the size; a buffer already handed out may then hold
// anything.  `info` (may be null) receives the size and resolution.
bool PictureFileDecode(const std::string& path, const BgrAllocator& allocate,
                       PictureFileInfo* info);

// PictureFileDecode into 32-bit pixels instead: blue, green, red and 255
// for each pixel, rows top first, width * 4 bytes a row, the pixels of a
// colour bitmap (BitmapOverPixels in gdi.h makes one over them without a
// copy). The allocator is asked for width x height pixels of four bytes
// each; the common colour pictures are decoded straight into that buffer.
// Fails as PictureFileDecode does.
bool PictureFileDecode32(const std::string& path, const BgrAllocator& allocate,
                         PictureFileInfo* info);

// The formats rows are written in.
enum class PictureFileFormat {
  Jpeg,  // baseline JPEG with the resolution in its JFIF header
  Bmp,   // uncompressed BMP (24-bit unless another depth is asked for)
  Tiff,  // uncompressed TIFF (24-bit RGB unless another depth is asked for)
  Ppm,   // binary PPM (P6), which keeps no resolution
};

// Writes rows as a picture file.  dpiX/dpiY 0 write the toolkit's default of
// 96; jpegQuality runs from 1 (smallest file) to 100 (best picture), values
// outside are taken as the nearest end.  bitsPerPixel is the depth of the
// file: 24 colour in every format; 1 black and white (split at the middle
// grey) in BMP and TIFF; 8 grey in BMP, TIFF and JPEG; 32 colour with an
// opaque alpha channel and 64 the same at 16 bits a channel, in TIFF only.
// The file is replaced only once the new one is complete, so a failed write
// leaves an existing file as it was.  False when nothing was written (also
// for a depth the format does not hold).
bool PictureFileEncode(const std::string& path, PictureFileFormat format, const BgrRows& rows,
                       int dpiX, int dpiY, int jpegQuality, int bitsPerPixel = 24);

// Turns the picture clockwise on the screen by whole degrees (0 to 360) onto a
// canvas just large enough to hold all of it; the corners the picture does not
// cover are black.  Quarter turns move the pixels exactly; other angles are
// resampled bilinearly.  False for an angle outside 0..360, empty rows or a
// size the allocator refuses.
bool BgrRowsRotate(const BgrRows& rows, int degrees, const BgrAllocator& allocate);

// Resamples the picture to width x height (each at least 1): averaged when it
// shrinks, bilinear when it grows.  False for empty rows, a size below 1 or a
// size the allocator refuses.
bool BgrRowsResize(const BgrRows& rows, int width, int height, const BgrAllocator& allocate);

// Paints the source rectangle of the rows into the destination rectangle of a
// device context, stretched smoothly as the two sizes require, replacing what
// lies there (a plain copy whatever the context's raster operation; the
// context's clip region applies).  Areas of the source outside the picture
// paint black.  A recording context records it as a stretched block copy.
// 0 when painted (also when a rectangle is empty), 1 for an unknown context,
// empty rows or a destination larger than 32767 x 32767.
int BgrRowsDraw(Hdc dc, const Rect& dest, const BgrRows& rows, const Rect& source);

// BgrRowsDraw for rows kept `stride` bytes apart (at least width * 3), stored
// from the bottom up when bottomUp (as a device-independent bitmap keeps
// them); the source rectangle counts rows from the picture's top. Only the
// rows the source takes are read.
int BgrStridedRowsDraw(Hdc dc, const Rect& dest, const unsigned char* rows, int width, int height,
                       int stride, bool bottomUp, const Rect& source);

// The whole of such rows stretched into the destination as PictureDraw
// paints a picture (smoothly scaled, recorded as a picture by a recording
// context).
int BgrStridedPictureDraw(Hdc dc, const Rect& dest, const unsigned char* rows, int width,
                          int height, int stride, bool bottomUp);

// Copies the top `height` rows of a bitmap, the first `width` pixels of each,
// into `out` (width * height * 3 bytes).  False when the bitmap is unknown or
// smaller than width x height, or a size is below 1.
bool BitmapBgrRowsRead(Hgdi bitmap, int width, int height, unsigned char* out);

}  // namespace platform::ui
