// CPixelArray: the plain 24-bit pixel buffer that every image algorithm of the
// photo digitizer family works on.  Pictures come into an array from a
// CImage (CImage::GetPixel), the analysis reads and writes the array, and a
// new picture is made from an array (CImage::Create).
//
// Layout: width x height pixels of three bytes in the order blue, green, red;
// rows top first, each left to right, no gap between rows.  The pixel at row
// r and column c starts at byte (r * width + c) * 3.  Every operation takes
// the row first and the column second.  An empty array has width 0, height 0
// and no buffer.
//
// The image-analysis classes derive from this class and are then their own
// output picture.
#pragma once

#include <cstddef>
#include <memory>

#include "img/img_types.h"

class CPixelArray {
 public:
  CPixelArray() = default;
  // Sized as Resize sizes; when `pixels` is given and the size was accepted,
  // width * height * 3 bytes are copied from it.  A refused size gives an
  // empty array.
  CPixelArray(int width, int height, const unsigned char* pixels = nullptr);
  CPixelArray(const CPixelArray& other);
  CPixelArray(CPixelArray&& other) noexcept;
  CPixelArray& operator=(const CPixelArray& other);
  CPixelArray& operator=(CPixelArray&& other) noexcept;
  virtual ~CPixelArray() = default;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Bytes in the buffer: width * height * 3.
  long GetSize() const { return static_cast<long>(m_width) * m_height * 3; }
  // The buffer, or null for an empty array.
  unsigned char* GetPixelPtr() { return m_pixels.get(); }
  const unsigned char* GetPixelPtr() const { return m_pixels.get(); }

  // Unchecked access for the analysis loops: the caller keeps (row, column)
  // inside the array.
  unsigned char GetR(int row, int column) const { return m_pixels[Offset(row, column) + 2]; }
  unsigned char GetG(int row, int column) const { return m_pixels[Offset(row, column) + 1]; }
  unsigned char GetB(int row, int column) const { return m_pixels[Offset(row, column)]; }
  bool SetR(int row, int column, unsigned char value) {
    m_pixels[Offset(row, column) + 2] = value;
    return true;
  }
  bool SetG(int row, int column, unsigned char value) {
    m_pixels[Offset(row, column) + 1] = value;
    return true;
  }
  bool SetB(int row, int column, unsigned char value) {
    m_pixels[Offset(row, column)] = value;
    return true;
  }

  // Checked access: the getters give 0 and the setters false for a position
  // outside the array or an empty array.
  unsigned char GetAtR(int row, int column) const;
  unsigned char GetAtG(int row, int column) const;
  unsigned char GetAtB(int row, int column) const;
  bool SetAtR(int row, int column, unsigned char value);
  bool SetAtG(int row, int column, unsigned char value);
  bool SetAtB(int row, int column, unsigned char value);

  // The byte of one channel: 0 red, 1 green, 2 blue.  For an unknown channel
  // or a position outside the array the first byte of the buffer stands in;
  // an empty array hands out a spare byte of its own (writes to it are lost,
  // it reads as 0), so a caller never receives an invalid reference.
  unsigned char& operator()(const int& row, const int& column, const int& channel);
  // The same for reading: the first byte of the buffer for an unknown channel
  // or a position outside, 0 for an empty array.
  unsigned char operator()(const int& row, const int& column, const int& channel) const;

  // Gives the array width x height pixels whose bytes are not set.  False,
  // with the array unchanged, when a size is below 1 or the buffer would be
  // larger than this machine's memory or cannot be allocated; true at once,
  // pixels kept, when the size is already that.
  bool Resize(int width, int height);
  // Frees the buffer: the array is empty.
  void Initialize();

  // Copies the whole of `source` into this array with its top-left pixel at
  // (row, column); the rest of this array stays.  False, nothing copied, when
  // row or column is negative or the source does not fit.  Declared const as
  // the family's code calls it, though it writes into this array's pixels.
  bool CopyPixel(int row, int column, const CPixelArray& source) const;
  // Copies the rectangle (left and top inclusive, right and bottom exclusive)
  // into `out`, which takes its size; its row 0 is the rectangle's top row.
  // False, `out` unchanged, when left or top is negative, right exceeds the
  // width or bottom the height, or `out` cannot take the size (an empty
  // rectangle included).
  bool GetPixelArray(RECT rect, CPixelArray& out) const;

 protected:
  std::size_t Offset(int row, int column) const {
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
            static_cast<std::size_t>(column)) *
           3;
  }
  bool Inside(int row, int column) const {
    return m_pixels && row >= 0 && column >= 0 && row < m_height && column < m_width;
  }

  std::unique_ptr<unsigned char[]> m_pixels;  // width * height * 3 bytes, or null
  int m_width = 0;                            // pixels a row
  int m_height = 0;                           // rows
  unsigned char m_spare = 0;                  // what operator() hands out without a buffer
};
