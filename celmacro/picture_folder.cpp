// Decoding the script's pictures into PNG copies.
#include "celmacro/picture_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/ui/gdi.h"

namespace celmacro {

namespace ui = platform::ui;

namespace {

// Drops the resolution chunk ("pHYs") of a PNG file, so that the workbook
// places the picture at one pixel a screen pixel whatever resolution the
// toolkit wrote.  A PNG is its 8-byte signature and chunks of
// length (4 bytes, big-endian), type (4), data (length) and CRC (4).
bool ResolutionDrop(const std::string& path) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  constexpr size_t kSignature = 8, kFrame = 12;
  if (bytes.size() < kSignature) return false;
  std::string kept = bytes.substr(0, kSignature);
  size_t at = kSignature;
  while (at < bytes.size()) {
    if (bytes.size() - at < kFrame) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const uint64_t length = (uint64_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    if (length > bytes.size() - at - kFrame) return false;
    if (bytes.compare(at + 4, 4, "pHYs") != 0) kept.append(bytes, at, kFrame + length);
    at += kFrame + length;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << kept;
  return static_cast<bool>(out);
}

}  // namespace

PictureFolder::~PictureFolder() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool PictureFolder::Import(const std::string& nativePath, Picture* out) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(nativePath, error)) return false;
  if (folder_.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/celmacro-pictures-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder_ = pattern;
  }
  const ui::Hgdi picture = ui::PictureLoad(nativePath);
  if (picture == 0) return false;
  const ui::Size size = ui::PictureSize(picture);
  bool ok =
      size.cx > 0 && size.cy > 0 && size.cx <= kMaxPicturePixels && size.cy <= kMaxPicturePixels;
  const std::string copy = folder_ + "/picture" + std::to_string(++count_) + ".png";
  ok = ok && ui::PictureSave(picture, copy) == 0 && ResolutionDrop(copy);
  ui::ObjectDelete(picture);
  if (!ok) return false;
  out->name = std::filesystem::path(nativePath).filename().string();
  out->pngPath = copy;
  out->pixelWidth = size.cx;
  out->pixelHeight = size.cy;
  return true;
}

}  // namespace celmacro
