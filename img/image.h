// CImage: a picture of the photo digitizer family, with the file it was
// loaded from, the rotation applied since, its resolution and a colour
// correction workflow.  Pictures are held as 24-bit pixels (blue, green, red,
// rows top first: a CPixelArray) and reach files and screens through the
// platform layer's picture functions (platform/ui/bgr_picture.h).
//
// Results: Load answers 1, -1 (no path) or -2 (not loaded); Save 1 or -1;
// every other operation true or false, the single-pixel getters 0 on failure.
// Nothing throws and nothing shows a message.
//
// States: empty after construction, Initialize, UnLoad or a failed full
// Load; loaded (pixels present) after a full Load or a Create; header-only
// after a header-only Load (size and resolution known, no pixels, IsLoad
// false).  Locked (IsLock) while a correction base is held.
//
// Colour corrections never accumulate: each is computed from the correction
// base, the pixels of the image's own file as loaded, turned by the recorded
// angle and scaled to the current size.  Lock reads that base, the Correct*
// operations work only while locked, UnLock keeps the corrected pixels and
// drops the base, and CorrectImage does the whole round by itself.
#pragma once

#include <string>

#include "img/correction_param.h"
#include "img/image_info.h"
#include "img/image_options.h"
#include "img/img_types.h"
#include "img/pixel_array.h"

class CImage {
 public:
  CImage() = default;
  CImage(const CImage& other);
  CImage& operator=(const CImage& other);
  virtual ~CImage() = default;

  // Loads a picture file (BMP, JPEG, TIFF, PNG, PPM, ...; native path) as
  // 24-bit pixels, or with `option`'s header-only flag its size and
  // resolution alone.  1 on success; -1 when path is null (nothing changes);
  // -2 when the file cannot be read, is no picture or has more pixels than
  // this machine's memory holds: the path and the file's resolution stay
  // recorded, the image is not loaded and its info is empty.  Any earlier
  // picture, corrections and angle are dropped first.
  int Load(const char* path, const CLoadOption& option = CLoadOption());
  // Saves the picture in the format that `option` names, else by the path's
  // extension, with the option's resolution (none given: the picture's own)
  // and, for JPEG, its compression factor, at the option's bits per pixel: 24
  // in every format, 1 (black and white) in BMP and TIFF, 8 (grey) in BMP,
  // TIFF and JPEG, 32 and 64 (with an opaque alpha channel) in TIFF.  1 when
  // written; -1 for an unknown format or extension, the two further kit
  // formats, a depth the format does not hold, no pixels, or a failed write
  // (an existing file then stays as it was).  A resolution given in `option`
  // stays with the picture for later saves.
  int Save(const char* path, const CSaveOption& option = CSaveOption()) const;

  // Replaces the picture by the array's pixels (no file, resolution unknown).
  // False when the array is empty; the image is then empty.
  bool Create(const CPixelArray& pixels);
  // Replaces the picture by the top-left rect width x rect height pixels of
  // `bitmap` (the rectangle gives only the size; its left and top are not an
  // offset).  False for a null or empty rectangle, an unknown bitmap or one
  // smaller than the rectangle; the image is then unchanged.  `dc` is the
  // context the bitmap belongs to and is not needed here.
  bool Create(const HDC& dc, RECT* const rect, const HBITMAP& bitmap);

  // Paints the source rectangle of the picture (null: all of it) stretched
  // into the destination rectangle of the context (null: the source's size at
  // the origin), replacing what lies there.  Nothing for a null context or an
  // image without pixels.
  void Draw(HDC dc, RECT* destination, RECT* source) const;

  // Reads the rectangle (null: the whole picture) into `out`, which takes its
  // size.  False, `out` unchanged, when not loaded, when right < left,
  // bottom < top, left or top is negative, right exceeds the width or bottom
  // the height, or the rectangle is empty.
  bool GetPixel(CPixelArray& out, const RECT* rect = nullptr) const;
  // Hands the whole picture over to `out` without copying it; the image is
  // then empty, as after Initialize.  False, `out` unchanged, when not loaded.
  bool TakePixel(CPixelArray& out);
  // Writes the array into the picture at the rectangle, which must have the
  // array's size (null: the array must have the picture's size).  False, the
  // picture unchanged, when not loaded, the array is empty, or the rectangle
  // is negative, inverted, of another size or does not fit.
  bool SetPixel(const CPixelArray& pixels, const RECT* rect = nullptr);
  // One channel of one pixel; 0 when it cannot be read.  For single lookups
  // only: each call copies the pixel out through GetPixel.
  unsigned char GetR(int row, int column) const;
  unsigned char GetG(int row, int column) const;
  unsigned char GetB(int row, int column) const;

  // Copies width, height, resolutions and the file path into `info` through
  // its setters (so a 0 value leaves info's old one).  Always true.
  bool GetInfo(CImageInfo& info) const;
  // Pixels, from the image info: also known after a header-only load; 0
  // before a load.
  int GetWidth() const { return m_imageInfo.GetWidth(); }
  int GetHeight() const { return m_imageInfo.GetHeight(); }
  // The path of the last Load; an empty text for none or a created picture.
  const char* GetFilePath() const { return m_filePath.c_str(); }
  // Degrees of rotation applied since the load, 0 to 360.
  double GetAngle() const { return m_angle; }
  bool IsLoad() const { return m_loaded; }
  bool IsLock() const { return m_locked; }

  // Reads the correction base from the image's own file (turned by the
  // recorded angle, scaled to the current size).  True at once when locked;
  // false when the file cannot be loaded (a created picture has none) or
  // turned.  The picture itself is not touched.
  bool Lock();
  // Keeps the corrected pixels and drops the base.  True.
  bool UnLock();
  // Set one channel of every pixel to its base value + value (clamped to
  // 0..255), the other channels as they are.  The same value as recorded
  // gives true at once; otherwise the value is recorded (false when out of
  // range) and applied; false when not locked, though the value stays recorded.
  bool CorrectR(int value);
  bool CorrectG(int value);
  bool CorrectB(int value);
  // Replace every earlier correction by the base changed in brightness
  // (intensity value * 10) or contrast (value * 10).  False when not locked
  // or the value is outside -100..100 (then nothing is recorded).
  bool CorrectBrightness(int value);
  bool CorrectContrast(int value);
  // Lock, base with brightness then contrast, then each channel offset that
  // is not 0 (which sets that channel to base + offset), UnLock, and record
  // all five values.  Nothing happens when the image cannot be locked.  A
  // lock held before is released afterwards.
  void CorrectImage(const CCorrectionParam& param);
  CCorrectionParam GetCorrectionParam() const { return m_correctionParam; }
  // Records the values; no pixel changes.
  void SetCorrectionParam(const CCorrectionParam& param) { m_correctionParam = param; }

  // Turns the picture clockwise on the screen by the whole degrees of
  // `degrees` onto a canvas enlarged to hold it (uncovered corners black) and
  // adds `degrees`, fraction included, to the recorded angle, kept in 0..360.
  // False for degrees below 0 or above 360, or without pixels.
  bool Rotate(double degrees);
  // Resamples the picture smoothly to width x height.  False when either is
  // below 1 or there are no pixels.
  bool Resize(int width, int height);

  // Back to empty: picture, path, flags, corrections, angle, resolution and info.
  void Initialize();
  // Drops the pixels and the correction base; path, corrections, angle,
  // resolution and info stay.
  void UnLoad();

 protected:
  // The imaging kit's format code for a save: 10 JPEG, 6 BMP, 3 TIFF, 29 and
  // 106 the further kit formats, 107 PPM; -1 for an unknown extension.
  int GetSaveFileFormat(const char* path, const CSaveOption& option) const;
  // Sets channel `channel` (0 blue, 1 green, 2 red: the byte within a pixel)
  // of every pixel to the base value + value, clamped.  False when not
  // locked or the base does not have the picture's size.
  bool CorrectRGB(int channel, int value);
  // Refreshes the image info from the picture, the path and the resolution.
  void UpdateImageInfo();

  // The picture: its pixels while loaded, and its size, also known without
  // pixels after a header-only load.
  CPixelArray m_bitmap;
  int m_bitmapWidth = 0;
  int m_bitmapHeight = 0;
  // The resolution a save writes when its option names none: the file's on
  // load, and a save's option changes it (so even a const save may).
  mutable int m_bitmapResolutionX = 0;
  mutable int m_bitmapResolutionY = 0;

  std::string m_filePath;  // the path of the last Load
  bool m_loaded = false;   // pixels are present
  bool m_locked = false;   // a correction base is held
  CCorrectionParam m_correctionParam;
  CPixelArray m_correctionBase;  // the uncorrected pixels while locked
  CImageInfo m_imageInfo;
  double m_angle = 0.0;   // degrees turned since the load, 0..360
  int m_resolutionX = 0;  // dots per inch read from the file, 0 = unknown
  int m_resolutionY = 0;
};
