// CImage: loading, saving, making, painting, reading and writing pixels,
// turning and resizing.  The colour-correction workflow is in
// image_correction.cpp.
//
// The picture is a CPixelArray, always top row first, so pixels move between
// the picture and a caller's array as whole rows.  Files, turns, resampling
// and painting go through the platform layer's picture functions, which
// write their results straight into the picture's array.
#include "img/image.h"

#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/ui/bgr_picture.h"

namespace ui = platform::ui;

namespace {

// The imaging kit's file-format codes.
constexpr int kCodeTiff = 3;
constexpr int kCodeBmp = 6;
constexpr int kCodeJpeg = 10;
constexpr int kCodeFormat29 = 29;
constexpr int kCodeFormat106 = 106;
constexpr int kCodePpm = 107;

// The code each ESaveFormat from 1 to 6 selects.
constexpr int kFormatCodes[] = {kCodeJpeg,     kCodeBmp,       kCodeTiff,
                                kCodeFormat29, kCodeFormat106, kCodePpm};

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths are settled first, so the loop can index both texts by the same i without
  // running past the shorter one.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a path byte above 127
    // becomes where char is signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The JPEG quality (1 to 100) of the kit's compression factor, which is
// (101 - quality) * 2.
int JpegQualityOf(int qFactor) { return 101 - qFactor / 2; }

// Borrows the array's buffer instead of copying it, so the result must not be used once `pixels`
// is resized, moved from or destroyed.
ui::BgrRows RowsOf(const CPixelArray& pixels) {
  return ui::BgrRows{pixels.GetPixelPtr(), pixels.GetWidth(), pixels.GetHeight()};
}

// An allocator that sizes `target` for a result of the platform's picture
// functions and hands out its buffer.
ui::BgrAllocator Into(CPixelArray& target) {
  // Captures the array by reference: `target` must outlive the allocator. A null return tells the
  // picture function that the buffer could not be had.
  return [&target](int width, int height) -> unsigned char* {
    return target.Resize(width, height) ? target.GetPixelPtr() : nullptr;
  };
}

}  // namespace

CImage::CImage(const CImage& other) { *this = other; }

CImage& CImage::operator=(const CImage& other) {
  // Needed because Initialize below would wipe the source as well when an image is assigned to
  // itself.
  if (this == &other) return *this;
  Initialize();
  m_bitmap = other.m_bitmap;
  m_bitmapWidth = other.m_bitmapWidth;
  m_bitmapHeight = other.m_bitmapHeight;
  m_bitmapResolutionX = other.m_bitmapResolutionX;
  m_bitmapResolutionY = other.m_bitmapResolutionY;
  m_loaded = other.m_loaded;
  // The lock flag and the correction base are copied together, so a copy of a locked image can go
  // on correcting by itself.
  m_locked = other.m_locked;
  m_correctionParam = other.m_correctionParam;
  m_angle = other.m_angle;
  m_imageInfo = other.m_imageInfo;
  m_correctionBase = other.m_correctionBase;
  m_resolutionX = other.m_resolutionX;
  m_resolutionY = other.m_resolutionY;
  m_filePath = other.m_filePath;
  return *this;
}

int CImage::Load(const char* path, const CLoadOption& option) {
  // Tested before Initialize, so a null path leaves the present picture as it was.
  if (path == nullptr) return -1;
  Initialize();
  m_filePath = path;
  ui::PictureFileInfo header;
  // The header is read on its own before decoding, so the resolution is already recorded if the
  // decoding then fails.
  const bool headerRead = ui::PictureFileInfoRead(m_filePath, &header);
  if (headerRead) {
    m_resolutionX = header.dpiX;
    m_resolutionY = header.dpiY;
  }
  // This branch leaves m_loaded false: the size comes from the header, and no pixel buffer is
  // made.
  if (option.GetLoadOnlyHeader()) {
    if (!headerRead) return -2;
    m_bitmapWidth = header.width;
    m_bitmapHeight = header.height;
    m_bitmapResolutionX = m_resolutionX;
    m_bitmapResolutionY = m_resolutionY;
    UpdateImageInfo();
    return 1;
  }
  ui::PictureFileInfo decoded;
  if (!ui::PictureFileDecode(m_filePath, Into(m_bitmap), &decoded)) {
    // The decoder writes straight into m_bitmap, so a failure part way may leave a sized buffer
    // there; it is dropped to keep the image empty.
    m_bitmap.Initialize();
    return -2;
  }
  m_resolutionX = decoded.dpiX;
  m_resolutionY = decoded.dpiY;
  m_bitmapWidth = m_bitmap.GetWidth();
  m_bitmapHeight = m_bitmap.GetHeight();
  m_bitmapResolutionX = m_resolutionX;
  m_bitmapResolutionY = m_resolutionY;
  m_loaded = true;
  UpdateImageInfo();
  return 1;
}

int CImage::Save(const char* path, const CSaveOption& option) const {
  // m_bitmapResolutionX and Y are mutable, which lets this const method record them. That happens
  // ahead of the checks, so the option's values stay even when the save answers -1.
  if (option.GetResolutionX() != 0) m_bitmapResolutionX = option.GetResolutionX();
  if (option.GetResolutionY() != 0) m_bitmapResolutionY = option.GetResolutionY();
  const int code = GetSaveFileFormat(path, option);
  // The path needs its own test: with a format named in the option, GetSaveFileFormat returns a
  // code without looking at the path.
  if (code < 0 || path == nullptr) return -1;
  ui::PictureFileFormat format = ui::PictureFileFormat::Jpeg;
  switch (code) {
    case kCodeJpeg: format = ui::PictureFileFormat::Jpeg; break;
    case kCodeBmp: format = ui::PictureFileFormat::Bmp; break;
    case kCodeTiff: format = ui::PictureFileFormat::Tiff; break;
    case kCodePpm: format = ui::PictureFileFormat::Ppm; break;
    default: return -1;  // the further kit formats: nothing to write them with
  }
  if (m_bitmap.GetPixelPtr() == nullptr) return -1;
  // A depth the format cannot hold is refused there, as the kit refuses it.
  const bool written = ui::PictureFileEncode(
      path, format, RowsOf(m_bitmap), m_bitmapResolutionX, m_bitmapResolutionY,
      JpegQualityOf(option.GetQFactor()), option.GetBitsPerPixel());
  return written ? 1 : -1;
}

int CImage::GetSaveFileFormat(const char* path, const CSaveOption& option) const {
  const int format = option.GetFormat();
  // The range test keeps the table index within 0 to 5. Format 3, for instance, takes entry 2, the
  // TIFF code.
  if (format >= ESF_JPEG && format <= ESF_PPM) return kFormatCodes[format - ESF_JPEG];
  if (path == nullptr) return -1;
  // The last dot counts, so "scan.old.TIF" gives "TIF" and the TIFF code. With a dot only in a
  // folder name, as in "a.b/scan", the text after it is "b/scan", which matches nothing and gives
  // -1.
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return -1;
  const std::string_view ext(dot + 1);
  if (SameTextIgnoringCase(ext, "jpg") || SameTextIgnoringCase(ext, "jpeg")) return kCodeJpeg;
  if (SameTextIgnoringCase(ext, "bmp")) return kCodeBmp;
  if (SameTextIgnoringCase(ext, "tif") || SameTextIgnoringCase(ext, "tiff")) return kCodeTiff;
  if (SameTextIgnoringCase(ext, "ppm")) return kCodePpm;
  return -1;
}

bool CImage::Create(const CPixelArray& pixels) {
  Initialize();
  if (pixels.GetPixelPtr() == nullptr) return false;
  m_bitmap = pixels;
  if (m_bitmap.GetPixelPtr() == nullptr) return false;  // no memory for the copy
  m_bitmapWidth = m_bitmap.GetWidth();
  m_bitmapHeight = m_bitmap.GetHeight();
  m_loaded = true;
  UpdateImageInfo();
  return true;
}

bool CImage::Create(const HDC& /*dc*/, RECT* const rect, const HBITMAP& bitmap) {
  if (rect == nullptr) return false;
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return false;
  // The capture goes into a local array first, so that each failure up to the reading of the
  // bitmap leaves the present picture untouched.
  CPixelArray captured;
  if (!captured.Resize(width, height)) return false;
  if (!ui::BitmapBgrRowsRead(bitmap, width, height, captured.GetPixelPtr())) return false;
  Initialize();
  m_bitmap = std::move(captured);
  m_bitmapWidth = width;
  m_bitmapHeight = height;
  m_loaded = true;
  UpdateImageInfo();
  return true;
}

void CImage::Draw(HDC dc, RECT* destination, RECT* source) const {
  if (dc == 0 || m_bitmap.GetPixelPtr() == nullptr) return;
  const RECT from =
      source != nullptr ? *source : RECT{0, 0, m_bitmap.GetWidth(), m_bitmap.GetHeight()};
  // Without a destination the source keeps its size but moves to the origin: a source of {10, 20,
  // 110, 70} is painted to {0, 0, 100, 50}.
  const RECT to = destination != nullptr ? *destination : RECT{0, 0, from.Width(), from.Height()};
  ui::BgrRowsDraw(dc, to, RowsOf(m_bitmap), from);
}

bool CImage::GetPixel(CPixelArray& out, const RECT* rect) const {
  if (!m_loaded) return false;
  const RECT whole{0, 0, m_bitmap.GetWidth(), m_bitmap.GetHeight()};
  const RECT r = rect != nullptr ? *rect : whole;
  // Only inverted rectangles are refused here; the test against the picture's bounds is left to
  // GetPixelArray.
  if (r.right < r.left || r.bottom < r.top) return false;
  return m_bitmap.GetPixelArray(r, out);
}

bool CImage::TakePixel(CPixelArray& out) {
  if (!m_loaded) return false;
  out = std::move(m_bitmap);
  // Runs after the move, so that size, path, flags and info do not go on describing pixels that
  // now belong to `out`.
  Initialize();
  return true;
}

bool CImage::SetPixel(const CPixelArray& pixels, const RECT* rect) {
  if (!m_loaded || pixels.GetPixelPtr() == nullptr) return false;
  if (rect == nullptr) {
    // A null rectangle stands for the whole picture, so a smaller array is refused rather than
    // placed in the top-left corner.
    if (pixels.GetWidth() != m_bitmap.GetWidth() || pixels.GetHeight() != m_bitmap.GetHeight())
      return false;
    return m_bitmap.CopyPixel(0, 0, pixels);
  }
  if (rect->left < 0 || rect->top < 0 || rect->right < rect->left || rect->bottom < rect->top)
    return false;
  if (rect->Width() != pixels.GetWidth() || rect->Height() != pixels.GetHeight()) return false;
  // CopyPixel takes the row before the column, hence top before left.
  return m_bitmap.CopyPixel(rect->top, rect->left, pixels);  // false when it does not fit
}

unsigned char CImage::GetR(int row, int column) const {
  // RECT lists left, top, right, bottom, so the column comes first although the parameters start
  // with the row. Row 2, column 5 gives {5, 2, 6, 3}, a single pixel that is then read at (0, 0)
  // of the copy.
  const RECT one{column, row, column + 1, row + 1};
  CPixelArray pixel;
  return GetPixel(pixel, &one) ? pixel.GetR(0, 0) : 0;
}

unsigned char CImage::GetG(int row, int column) const {
  const RECT one{column, row, column + 1, row + 1};
  CPixelArray pixel;
  return GetPixel(pixel, &one) ? pixel.GetG(0, 0) : 0;
}

unsigned char CImage::GetB(int row, int column) const {
  const RECT one{column, row, column + 1, row + 1};
  CPixelArray pixel;
  return GetPixel(pixel, &one) ? pixel.GetB(0, 0) : 0;
}

bool CImage::GetInfo(CImageInfo& info) const {
  info.SetWidth(m_imageInfo.GetWidth());
  info.SetHeight(m_imageInfo.GetHeight());
  info.SetResolutionX(m_imageInfo.GetResolutionX());
  info.SetResolutionY(m_imageInfo.GetResolutionY());
  info.SetFileName(m_filePath.c_str());
  return true;
}

void CImage::UpdateImageInfo() {
  // The info's setters ignore a 0, so without this reset an unknown resolution would leave the
  // previous picture's value standing.
  m_imageInfo.Initialize();
  m_imageInfo.SetFileName(m_filePath.c_str());
  m_imageInfo.SetWidth(m_bitmapWidth);
  m_imageInfo.SetHeight(m_bitmapHeight);
  m_imageInfo.SetResolutionX(m_resolutionX);
  m_imageInfo.SetResolutionY(m_resolutionY);
}

bool CImage::Rotate(double degrees) {
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(degrees >= 0.0 && degrees <= 360.0)) return false;
  if (m_bitmap.GetPixelPtr() == nullptr) return false;
  // The turn is by whole degrees; the recorded angle keeps the fraction.
  CPixelArray turned;
  // The result goes to a separate array because the source rows are still being read, and a failed
  // turn then leaves the picture as it was.
  if (!ui::BgrRowsRotate(RowsOf(m_bitmap), static_cast<int>(degrees), Into(turned))) return false;
  m_bitmap = std::move(turned);
  m_bitmapWidth = m_bitmap.GetWidth();
  m_bitmapHeight = m_bitmap.GetHeight();
  UpdateImageInfo();
  m_angle += degrees;
  if (m_angle < 0.0) m_angle += 360.0;
  // Keeps the sum in the range that Rotate itself accepts, since Lock passes m_angle back to it:
  // 350 turned by 20.5 gives 370.5, recorded as 10.5. Exactly 360 stays 360.
  if (m_angle > 360.0) m_angle -= 360.0;
  return true;
}

bool CImage::Resize(int width, int height) {
  if (width < 0 || height < 0) return false;
  if (m_bitmap.GetPixelPtr() == nullptr) return false;
  CPixelArray scaled;
  if (!ui::BgrRowsResize(RowsOf(m_bitmap), width, height, Into(scaled))) return false;
  m_bitmap = std::move(scaled);
  m_bitmapWidth = width;
  m_bitmapHeight = height;
  // Lock scales its fresh copy to the size held in the info, and CorrectRGB compares against it,
  // so the info must follow each change of size.
  UpdateImageInfo();
  return true;
}

// The common starting point of Load, both Create overloads, assignment and TakePixel. A new field
// needs its reset here and its copy in operator=, or it would carry over from one picture to the
// next.
void CImage::Initialize() {
  m_bitmap.Initialize();
  m_bitmapWidth = 0;
  m_bitmapHeight = 0;
  m_bitmapResolutionX = 0;
  m_bitmapResolutionY = 0;
  m_loaded = false;
  m_locked = false;
  m_filePath.clear();
  m_correctionBase.Initialize();
  m_correctionParam.Initialize();
  m_angle = 0.0;
  m_resolutionX = 0;
  m_resolutionY = 0;
  m_imageInfo.Initialize();
}

// The info is left alone, so GetWidth and GetHeight still answer the old size while IsLoad is
// false.
void CImage::UnLoad() {
  m_bitmap.Initialize();
  m_bitmapWidth = 0;
  m_bitmapHeight = 0;
  m_loaded = false;
  m_locked = false;
  // Goes together with m_locked = false, as the flag means that a base is held.
  m_correctionBase.Initialize();
}
