// Enhanced metafiles made by the program.
#include "quarnel/emf_export.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/gdi.h"
#include "platform/ui/metafile_emf.h"

namespace quarnel {

namespace ui = platform::ui;

// The right and bottom edges are origin plus size, so x 5 with width 10 gives the frame 5 to 15.
ui::Hdc DllImgEmfGetHDC(ui::Hwnd, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width < 1 || height < 1) return 0;
  return ui::MetafileDcCreate(ui::Rect{x, y, x + width, y + height});
}

// The bytes are taken while the context is still open, because MetafileClose ends it and leaves a
// picture handle alone. That handle is deleted here whether or not the clipboard took the picture.
int16_t DllImgClipboardPutEmf(ui::Hwnd, ui::Hdc dc) {
  if (dc == 0) return 1;
  const std::string emf = ui::MetafileEmfBytes(dc);
  const ui::Hgdi picture = ui::MetafileClose(dc);
  if (picture == 0) return 1;
  const int r = ui::ClipboardEmfPut(emf, picture);
  ui::ObjectDelete(picture);
  return r == 0 ? 0 : 1;
}

int16_t DllImgEmfCreate(ui::Hwnd, ui::Hdc dc, const char* path) {
  if (dc == 0) return 1;
  const std::string emf = ui::MetafileEmfBytes(dc);
  const ui::Hgdi picture = ui::MetafileClose(dc);
  // Only the bytes go to the file, so the picture is dropped at once. Closing before the path is
  // checked means the context is gone even when the path is null or empty.
  if (picture != 0) ui::ObjectDelete(picture);
  if (path == nullptr || *path == '\0' || emf.empty()) return 1;
  const std::string target = platform::NativePath(path);
  const std::string temporary = target + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(emf.data(), static_cast<std::streamsize>(emf.size()));
    // Closing before the test lets a failed final flush show in the stream's state, ahead of the
    // rename.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

}  // namespace quarnel
