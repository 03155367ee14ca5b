// CImageInfo: what is known of an image's size, resolution and file name.
// CImage keeps one, refreshed after every change of its picture, and copies
// it out through CImage::GetInfo.
#pragma once

#include <string>

class CImageInfo {
 public:
  CImageInfo() = default;
  CImageInfo(const CImageInfo& other) = default;
  CImageInfo& operator=(const CImageInfo& other) = default;
  virtual ~CImageInfo() = default;

  int GetWidth() const { return m_width; }  // pixels, 0 = unknown
  int GetHeight() const { return m_height; }
  int GetResolutionX() const { return m_resolutionX; }  // dots per inch, 0 = unknown
  int GetResolutionY() const { return m_resolutionY; }
  // The file name; an empty text when there is none.
  const char* GetFileName() const { return m_fileName.c_str(); }

  // The setters of the numbers refuse a value below 1 (false, old value kept).
  bool SetWidth(int width);
  bool SetHeight(int height);
  bool SetResolutionX(int dpi);
  bool SetResolutionY(int dpi);
  // A null name is taken as empty.  Always true.
  bool SetFileName(const char* name);
  // All numbers 0, the name empty.
  void Initialize();

 protected:
  std::string m_fileName;
  int m_width = 0;
  int m_height = 0;
  int m_resolutionX = 0;
  int m_resolutionY = 0;
};
