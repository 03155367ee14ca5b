// Picture dialogs and picture files of areas and of the clipboard, on top of
// the platform's dialogs, bitmaps and clipboard.
#include "quarnel/picture_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"

namespace quarnel {

namespace ui = platform::ui;

namespace {

// The label and the pattern of a "label\0pattern\0\0" filter.
std::vector<ui::FileFilter> FiltersOf(const char* filter) {
  std::vector<ui::FileFilter> out;
  if (filter == nullptr) return out;
  const char* p = filter;
  // Each round reads one label and one pattern, and an empty label ends the list. With
  // "Bitmap\0*.bmp\0\0" the label has 6 characters, so p moves 7 to the pattern, then 6 more to
  // offset 13, where the closing zero byte stops the loop.
  while (*p != '\0') {
    ui::FileFilter f;
    f.label = p;
    p += f.label.size() + 1;
    f.patterns = p;
    p += f.patterns.size() + 1;
    out.push_back(f);
  }
  return out;
}

// Splits the chosen path into the two buffers; false when either part is
// too long for its buffer.
bool PathSplit(const std::string& path, char* folderOut, char* nameOut) {
  // The name is what follows the last slash: "/a/b/x.bmp" gives "/a/b" and "x.bmp". A path without
  // a slash is all name and leaves the folder empty.
  const std::size_t cut = path.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // A part may have at most 255 characters, because the copies below also write the zero byte.
  // Both parts are checked before either is copied, so a refusal never leaves one buffer filled
  // and the other not.
  if (name.empty() || folder.size() >= kDlgBufferBytes || name.size() >= kDlgBufferBytes)
    return false;
  std::memcpy(folderOut, folder.c_str(), folder.size() + 1);
  std::memcpy(nameOut, name.c_str(), name.size() + 1);
  return true;
}

int16_t Dialog(bool save, ui::Hwnd window, const char* filter, const char* folder,
               const char* extension, char* folderOut, char* nameOut) {
  if (folderOut == nullptr || nameOut == nullptr) return 0;
  // The save dialog proposes the name the caller left in the name buffer.
  const std::string proposal =
      save ? std::string(nameOut, strnlen(nameOut, kDlgBufferBytes - 1)) : std::string();
  // The name buffer is input and output at once, so the proposal has to be copied out before this
  // clearing. Cancelled dialogs and paths that do not fit then leave both buffers as empty
  // strings.
  folderOut[0] = '\0';
  nameOut[0] = '\0';
  std::string path;
  const std::string start = folder != nullptr ? folder : "";
  const int r = save ? ui::FileSaveDialog(window, "", start, proposal, FiltersOf(filter), &path)
                     : ui::FileOpenDialog(window, "", start, FiltersOf(filter), &path);
  if (r != 0) return 0;
  // A name typed without an extension takes the default one.
  if (save && extension != nullptr && *extension != '\0') {
    // Only a dot after the last slash counts as the start of an extension. In "/a.b/plan" the
    // slash is at 4 and the dot at 2, so the dot belongs to the folder and "bmp" is added, giving
    // "/a.b/plan.bmp". The extension is expected without its own dot.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      path += std::string(".") + extension;
  }
  return PathSplit(path, folderOut, nameOut) ? 1 : 0;
}

// A bitmap holding the area of the device context; 0 for an empty area.
ui::Hgdi AreaBitmap(ui::Hdc dc, const ui::Rect& area) {
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  if (dc == 0 || w <= 0 || h <= 0) return 0;
  const ui::Hgdi bitmap = ui::BitmapCreate(w, h);
  const ui::Hdc memory = ui::MemoryDcCreate(dc);
  if (bitmap == 0 || memory == 0) {
    // Either creation can fail alone, so whichever object did come into being is released here.
    if (bitmap != 0) ui::ObjectDelete(bitmap);
    if (memory != 0) ui::DcDelete(memory);
    return 0;
  }
  const ui::Hgdi old = ui::ObjectSelect(memory, bitmap);
  ui::BitBlt(memory, 0, 0, w, h, dc, area.left, area.top, ui::Rop3::SrcCopy);
  // The bitmap is taken out of the memory context before that context is deleted, so the caller
  // receives one that is selected nowhere. The caller owns it and must delete it.
  ui::ObjectSelect(memory, old);
  ui::DcDelete(memory);
  return bitmap;
}

// Serves the BMP and the JPEG call alike; neither bits nor quality reaches it. The platform
// reports success as 0, which is turned into the 1 that callers expect.
int16_t AreaSave(ui::Hdc dc, const char* path, const ui::Rect& area) {
  if (path == nullptr || *path == '\0') return 0;
  const ui::Hgdi bitmap = AreaBitmap(dc, area);
  if (bitmap == 0) return 0;
  const int r = ui::BitmapSave(bitmap, path);
  ui::ObjectDelete(bitmap);
  return r == 0 ? 1 : 0;
}

int16_t AreaPut(ui::Hdc dc, const ui::Rect& area) {
  const ui::Hgdi bitmap = AreaBitmap(dc, area);
  if (bitmap == 0) return 0;
  const int r = ui::ClipboardPicturePut(bitmap);
  ui::ObjectDelete(bitmap);
  return r == 0 ? 1 : 0;
}

}  // namespace

int16_t DllDlgOpenDlg(ui::Hwnd window, const char* filter, const char* folder,
                      const char* extension, char* folderOut, char* nameOut) {
  return Dialog(false, window, filter, folder, extension, folderOut, nameOut);
}

int16_t DllDlgSaveDlg(ui::Hwnd window, const char* filter, const char* folder,
                      const char* extension, char* folderOut, char* nameOut) {
  return Dialog(true, window, filter, folder, extension, folderOut, nameOut);
}

int16_t DllImgBmpCreate2(ui::Hwnd, ui::Hdc dc, const char* path, ui::Rect area, int16_t) {
  return AreaSave(dc, path, area);
}

int16_t DllImgJpgCreate2(ui::Hwnd, ui::Hdc dc, const char* path, ui::Rect area, int16_t) {
  return AreaSave(dc, path, area);
}

int16_t DllImgClipboardPutBmp2(ui::Hwnd, ui::Hdc dc, ui::Rect area, int16_t) {
  return AreaPut(dc, area);
}
int16_t DllImgClipboardPutJpg2(ui::Hwnd, ui::Hdc dc, ui::Rect area) { return AreaPut(dc, area); }

int16_t DllImgClipboardConvert(ui::Hwnd, int16_t type, int16_t, ui::Rect, const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  // The type only decides whether the call goes ahead: metafile types stop here, before the
  // clipboard is read. PictureSave is given just the picture and the path.
  if (type != kClipBmp && type != kClipJpg) return 0;
  const ui::Hgdi picture = ui::ClipboardPictureGet();
  if (picture == 0) return 0;
  const int r = ui::PictureSave(picture, path);
  ui::ObjectDelete(picture);
  return r == 0 ? 1 : 0;
}

}  // namespace quarnel
