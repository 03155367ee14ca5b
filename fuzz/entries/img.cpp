// A picture file (BMP, JPEG, TIFF, PNG) read by the picture library as the
// picture elements and the tracing read one: the header alone, then the
// whole picture. The input is named by the format its first bytes say (a
// damaged signature by its length), as a picture file is named.
#include <cstring>
#include <string>

#include "fuzz/fuzz_entry.h"
#include "img/image.h"
#include "img/image_options.h"

namespace {

int One(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {"hostile.bmp", "hostile.jpg", "hostile.tif", "hostile.png"};
  auto starts = [&](const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
  };
  int format = static_cast<int>(size % 4);
  if (starts("BM", 2)) format = 0;
  if (starts("\xFF\xD8", 2)) format = 1;
  if (starts("II*", 3) || starts("MM\0*", 4)) format = 2;
  if (starts("\x89PNG", 4)) format = 3;
  const std::string path = fuzz::RunPath(kNames[format]);
  fuzz::FileWrite(path, data, size);
  CLoadOption header;
  header.SetLoadOnlyHeader(true);
  CImage image;
  const int headerOnly = image.Load(path.c_str(), header);
  if (headerOnly != 1 && headerOnly != -2) fuzz::Broken("img", "an unknown answer to a header");
  if (headerOnly == 1 && (image.GetWidth() < 0 || image.GetHeight() < 0))
    fuzz::Broken("img", "a negative size");
  const int whole = image.Load(path.c_str(), CLoadOption());
  if (whole != 1 && whole != -2) fuzz::Broken("img", "an unknown answer to a picture");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("img", nullptr, One);
