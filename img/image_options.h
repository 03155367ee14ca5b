// The options of loading and saving a CImage: CLoadOption (the whole picture
// or only its header) and CSaveOption (resolution, JPEG compression, bits per
// pixel and file format, with the enumeration ESaveFormat).
#pragma once

// The file format of a save.  32 bits wide: it is stored as an int.
enum ESaveFormat : int {
  ESF_BY_EXTENSION = 0,    // chosen by the path's extension (jpg, jpeg, bmp, tif, tiff, ppm)
  ESF_JPEG = 1,            // JPEG (imaging kit code 10)
  ESF_BMP = 2,             // 24-bit BMP (code 6)
  ESF_TIFF = 3,            // uncompressed TIFF (code 3)
  ESF_KIT_FORMAT_29 = 4,   // a further format of the imaging kit (code 29): nothing is saved
  ESF_KIT_FORMAT_106 = 5,  // a further format of the imaging kit (code 106): nothing is saved
  ESF_PPM = 6,             // binary PPM (code 107)
};

class CLoadOption {
 public:
  CLoadOption() = default;
  CLoadOption(const CLoadOption& other) = default;
  CLoadOption& operator=(const CLoadOption& other) = default;
  virtual ~CLoadOption() = default;

  // True: read the size and resolution only, no pixels.  Always true.
  bool SetLoadOnlyHeader(bool onlyHeader) {
    m_loadOnlyHeader = onlyHeader;
    return true;
  }
  bool GetLoadOnlyHeader() const { return m_loadOnlyHeader; }
  // Resolutions in dots per inch; the setters refuse values below 1.
  // CImage::Load does not use them.
  bool SetResolutionX(int dpi);
  bool SetResolutionY(int dpi);
  int GetResolutionX() const { return m_resolutionX; }
  int GetResolutionY() const { return m_resolutionY; }
  // Back to a full load with no resolution.
  void SetDefault() { *this = CLoadOption(); }

 protected:
  bool m_loadOnlyHeader = false;
  int m_resolutionX = 0;
  int m_resolutionY = 0;
};

class CSaveOption {
 public:
  CSaveOption() = default;
  CSaveOption(const CSaveOption& other) = default;
  CSaveOption& operator=(const CSaveOption& other) = default;
  virtual ~CSaveOption() = default;

  // Resolutions in dots per inch written into the file; 0 (the default)
  // keeps the resolution the picture has.  The setters refuse values below 1.
  bool SetResolutionX(int dpi);
  bool SetResolutionY(int dpi);
  int GetResolutionX() const { return m_resolutionX; }
  int GetResolutionY() const { return m_resolutionY; }
  // Takes a JPEG quality from 2 to 99 and stores the imaging kit's
  // compression factor (101 - quality) * 2: quality 99 gives 4, quality 2
  // gives 198.  False, value kept, outside 2..99.
  bool SetQFactor(int quality);
  // The stored compression factor (default 2, the best picture), not the quality.
  int GetQFactor() const { return m_qFactor; }
  // 1, 8, 24, 32 or 64 (default 24); false, value kept, for any other.
  bool SetBitsPerPixel(int bits);
  int GetBitsPerPixel() const { return m_bitsPerPixel; }
  // 1 to 6 only (ESF_BY_EXTENSION comes back only through SetDefault).
  bool SetFormat(ESaveFormat format);
  ESaveFormat GetFormat() const { return m_format; }
  // All five back to their defaults.
  void SetDefault() { *this = CSaveOption(); }

 protected:
  int m_resolutionX = 0;
  int m_resolutionY = 0;
  int m_qFactor = 2;
  int m_bitsPerPixel = 24;
  ESaveFormat m_format = ESF_BY_EXTENSION;
};
