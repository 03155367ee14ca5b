// Pictures named by the script, decoded and kept as PNG copies in a private
// temporary folder until the workbook is written.
//
// Every picture goes through the platform's picture loader: a file that is
// missing or is not a picture is found out on the line that names it (the
// line is abandoned there), only a well-formed picture goes into the
// workbook, and formats the workbook cannot hold (TIFF, PPM) arrive as PNG.
// The copy has no resolution of its own, so the picture is placed at one
// pixel a screen pixel (96 an inch).
#pragma once

#include <string>

#include "celmacro/sheet_model.h"

namespace celmacro {

// The longest side of a picture, in pixels, that is taken in.
inline constexpr int kMaxPicturePixels = 16384;

class PictureFolder {
 public:
  PictureFolder() = default;
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;
  // Removes the copies and the folder.
  ~PictureFolder();

  // Decodes the picture file (native path) and fills the name, the copy's
  // path and the pixel size; the placement is left to the caller.  False
  // when the file cannot be read as a picture, is too large, or the copy
  // cannot be written.
  bool Import(const std::string& nativePath, Picture* out);

 private:
  std::string folder_;
  int count_ = 0;
};

}  // namespace celmacro
