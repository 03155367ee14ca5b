// The bitmap half of the outside library Quarnel: the pixel size of a BMP,
// JPEG or TIFF file, the file loaded as a packed device-independent bitmap
// in a global-memory block (a 40-byte header, no colour table, 24-bit rows
// each padded to four bytes, or 32-bit rows, from the top down: the
// header's height is negative), the block stretched (any of the layouts such a block may hold,
// bottom-up rows too) into a
// rectangle of a device context, and freed. The skin paints its bitmaps the
// same way.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace quarnel {

// A loaded picture: the handle of its global-memory block; 0 is none.
using ImageHandle = int32_t;

// Bytes of the bitmap header at the start of a block.
inline constexpr int kDibHeaderBytes = 40;

// The pixel size of the picture file at the program path (Windows or native
// form); non-zero on success, 0 when the file is missing or not a picture.
int16_t DllImgBmpRect(platform::ui::Hwnd window, const char* path, int* width, int* height);
int16_t DllImgJpgRect(platform::ui::Hwnd window, const char* path, int* width, int* height);
int16_t DllImgTiffRect(platform::ui::Hwnd window, const char* path, int* width, int* height);

// The rows a loader writes: 24 bits a pixel padded to four bytes a row, or
// the screen's 32 bits (blue, green, red, 255; no padding), which a bitmap
// can share (DibScreenRowsLock).
enum class DibDepth { Bits24, Bits32 };

// Loads the picture file at the program path. Returns its handle, or 0 when
// the file is missing or not a picture. The three read every format the
// platform reads; the names keep the callers' choice readable.
ImageHandle DllImgBmpLoad(platform::ui::Hwnd window, const char* path,
                          DibDepth depth = DibDepth::Bits24);
ImageHandle DllImgJpgLoad(platform::ui::Hwnd window, const char* path,
                          DibDepth depth = DibDepth::Bits24);
ImageHandle DllImgTiffLoad(platform::ui::Hwnd window, const char* path,
                           DibDepth depth = DibDepth::Bits24);

// The pixel rows of a block of 32 bits a pixel from the top down, as the
// loaders make it with DibDepth::Bits32, with its size; the block stays
// locked until DibUnlock. Null, and no lock, for any other block.
unsigned char* DibScreenRowsLock(ImageHandle image, int* width, int* height);
void DibUnlock(ImageHandle image);

// The display mode of DllImgBmpDisplay (kept for the callers' sake).
inline constexpr int16_t kImgDisplayStretched = 0;

// Paints the picture stretched into (left, top)-(right, bottom) of the
// device context, from the source rectangle (sl, st)-(sr, sb) in picture
// pixels counted from the top left; a source of four zeros is the whole
// picture. The mode is kept for the callers' sake. 0, or 1 for an unknown
// handle.
int16_t DllImgBmpDisplay(platform::ui::Hwnd window, platform::ui::Hdc dc, ImageHandle image,
                         int16_t mode, int16_t left, int16_t top, int16_t right, int16_t bottom,
                         int16_t sl, int16_t st, int16_t sr, int16_t sb);

// Frees the picture; 0, or 1 for an unknown handle.
int16_t DllImgBmpFree(platform::ui::Hwnd window, ImageHandle image);

// The width and height of a loaded picture from its header; false for an
// unknown handle or a block that holds no bitmap header.
bool DibSize(ImageHandle image, int* width, int* height);

// Stretches the source rectangle (picture pixels, rows from the top) of a
// packed bitmap block of 1, 4, 8, 24 or 32 bits a pixel into the destination
// rectangle of the device context. 0, or 1 when the block holds no bitmap
// this can read.
int16_t DibStretch(platform::ui::Hdc dc, ImageHandle image, const platform::ui::Rect& dest,
                   const platform::ui::Rect& source);

}  // namespace quarnel
