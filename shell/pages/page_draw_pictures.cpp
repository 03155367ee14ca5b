// Pictures of the drawing page: BMP, JPEG, EMF and WMF files opened into the
// drawing or saved from an area of it, areas put on the clipboard and the
// clipboard pasted as a picture. An opened or pasted picture is kept as a
// working copy "$temp_..." in the system folder, and the picture element
// names that copy; each copy has a name of its own, so two pictures never
// share one and a paste never overwrites another element's copy.
// Calls up: files::DeviceFolder (files/), plot::DrawingEmfExport (plot/),
// display::ViewWorldToScreen, display::ViewRedraw (display/).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "display/views/view.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "platform/paths.h"
#include "geometry/values/value_access.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "plot/layout/print_area.h"
#include "quarnel/picture_files.h"
#include "quarnel/picture_paint.h"
#include "shell/commands/command_table.h"
#include "shell/main_window.h"
#include "shell/pages/page_draw.h"
#include "shell/pages/page_draw_internal.h"
#include "store/files/file_io.h"
#include "store/screen_services.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/views/world_screen_modes.h"
#include "store/files/file_open_modes.h"

namespace shell {

namespace fs = std::filesystem;
namespace ui = platform::ui;

namespace {

constexpr const char* kTempPrefix = "$temp_";
constexpr int kCopyNumbers = 999;   // working-copy numbers 0 .. 998
constexpr int kFolderChars = 256;   // the longest folder text the page takes
constexpr int kNameBytesMax = 255;  // the longest name a string value holds
constexpr int kFramePixels = 2;     // the frame lies this far outside the picture
constexpr int kMessageLine = 40;    // bytes of a message line

struct PictureType {
  const char* filter;     // label, zero byte, pattern, two zero bytes
  const char* extension;  // default extension of the dialogs
  const char* suffix;     // of pasted copies
  int16_t clipCode;       // the clipboard transfer's code
};
// By the painting and value code 1 BMP, 2 JPEG, 3 EMF, 4 WMF.
constexpr PictureType kTypes[4] = {
    {"Bitmap File(*.bmp)\0*.bmp\0", "bmp", ".bmp", quarnel::kClipBmp},
    {"Jpg File(*.jpg)\0*.jpg\0", "jpg", ".jpg", quarnel::kClipJpg},
    {"Emf File(*.emf)\0*.emf\0", "emf", ".emf", quarnel::kClipEmf},
    {"Wmf File(*.wmf)\0*.wmf\0", "wmf", ".wmf", quarnel::kClipWmf},
};

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  return std::equal(std::istreambuf_iterator<char>(fa), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(fb));
}

// A folder setting as a native folder (drive letters mapped).
std::string FolderOf(int n) {
  const std::string f = files::DeviceFolder(n);
  if (f.empty()) return f;
  std::string native = platform::NativePath(f);
  if (static_cast<int>(native.size()) > kFolderChars) native.resize(kFolderChars);
  return native;
}

// Every picture command ends back in the program's work folder, where the
// work files are.
void BackToWorkFolder() { files::WorkFolderReturn(); }

// Copies source to target through the file wrappers; false on any failure.
bool CopyFile(const std::string& source, const std::string& target) {
  int16_t in = -1, out = -1, error = 0, status = 0;
  store::FileOpen(source.c_str(), store::kOpenReadOnly, &in, &error);
  if (in < 0) return false;
  store::FileCreate(target.c_str(), 0, &out, &error);
  if (out < 0) {
    store::FileClose(in, &status);
    return false;
  }
  int16_t copied = 0;
  store::FileCopyHandles(in, out, &copied);
  int16_t closedIn = 0, closedOut = 0;
  store::FileClose(in, &closedIn);
  store::FileClose(out, &closedOut);
  return copied == 0 && closedOut == 0;
}

// Both corners of the picture's box in client pixels of the current view.
bool ScreenBox(store::ValueHandle corners, ui::Rect& box) {
  geometry::PointF a{}, b{};
  if (store::ValueCount(corners) != 2) return false;
  if (!geometry::ValuePointGet(store::ValueListItems(corners, 1, 1), a) ||
      !geometry::ValuePointGet(store::ValueListItems(corners, 2, 2), b))
    return false;
  int16_t sa[2] = {0, 0}, sb[2] = {0, 0};
  display::ViewWorldToScreen(display::kWorldToPixels, &a, sa);
  display::ViewWorldToScreen(display::kWorldToPixels, &b, sb);
  box = ui::Rect{std::min(sa[0], sb[0]), std::min(sa[1], sb[1]), std::max(sa[0], sb[0]),
                 std::max(sa[1], sb[1])};
  return true;
}

store::ValueHandle WorldPoint(int x, int y) {
  int16_t s[2] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  geometry::PointF w{};
  display::ViewWorldToScreen(display::kPixelsToWorld, &w, s);
  return geometry::PointValueMake(w.x, w.y);
}

int16_t Paint(int16_t type, const std::string& path, const ui::Rect& box) {
  const ui::Hwnd window = store::ScreenWindow();
  const ui::Hdc dc = ui::WindowDcGet(window);
  int16_t r = 1;
  if (dc != 0) {
    const char* p = path.c_str();
    if (type == 1) r = quarnel::DllImgBmpPaint(window, dc, p, &box, 1, 0, box);
    if (type == 2) r = quarnel::DllImgJpgPaint(window, dc, p, &box, 1, 0, box);
    if (type == 3) r = quarnel::DllImgEmfPaint(window, dc, p, &box, 1, 0, 0, 0, box, 100);
    if (type == 4) r = quarnel::DllImgWmfPaint(window, dc, p, &box, 1, 0, 0, 0, box, 100);
    ui::WindowDcRelease(window, dc);
  }
  return r;
}

// The saves of group 11 (EMF) and 12 (WMF): the text, then the title.
void MetafileSaveRefused() {
  char lines[2][kMessageLine] = {};
  MessageLinesGet(messages::kCategoryExchange, "emfsave1", lines, kMessageLine);
  ui::MessageBoxShow(MainWindowHandle(), std::string(lines[0], strnlen(lines[0], kMessageLine)),
                     std::string(lines[1], strnlen(lines[1], kMessageLine)), ui::MB_OK);
}

// Group 13 items 1, 3, 5 and 7: the area onto the clipboard.
int16_t ClipboardPut(int16_t item, store::ValueHandle corners, const ui::Rect& box) {
  if (item == 5) {
    plot::DrawingEmfExport(plot::kEmfToClipboard, "", "", corners, 0.0f);
    return 0;
  }
  if (item == 7) {
    // No metafile writer of ours: the WMF copy is not there yet.
    store::NotAvailableTell();
    return page_draw::kPassEnd;
  }
  const ui::Hwnd window = store::ScreenWindow();
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc != 0) {
    if (item == 1) quarnel::DllImgClipboardPutBmp2(window, dc, box, 24);
    if (item == 3) quarnel::DllImgClipboardPutJpg2(window, dc, box);
    ui::WindowDcRelease(window, dc);
  }
  return page_draw::kPassEnd;
}

// Group 9/10 item 1: the area saved as a BMP or JPEG file.
int16_t AreaSave(int16_t type, const std::string& path, const ui::Rect& box) {
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  const ui::Hwnd window = store::ScreenWindow();
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc != 0) {
    if (type == 1) quarnel::DllImgBmpCreate2(window, dc, path.c_str(), box, 24);
    if (type == 2) quarnel::DllImgJpgCreate2(window, dc, path.c_str(), box, 100);
    ui::WindowDcRelease(window, dc);
  }
  return page_draw::kPassEnd;
}

}  // namespace

std::string PictureWorkingName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
    return {};
  if (name.rfind(kTempPrefix, 0) == 0) return name;
  const std::size_t cut = name.find('_');
  const std::string rest = cut == std::string::npos ? name : name.substr(cut + 1);
  if (rest.empty() || rest == "." || rest == "..") return {};
  const std::string working = kTempPrefix + rest;
  return static_cast<int>(working.size()) > kNameBytesMax ? std::string() : working;
}

std::string PictureWorkingNameFree(const std::string& folder, const std::string& wanted,
                                   const std::string& source) {
  const auto usable = [&](const std::string& name) {
    const std::string path = folder + "/" + name;
    return !Exists(path) || SameBytes(path, source);
  };
  if (usable(wanted)) return wanted;
  const std::size_t dot = wanted.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && dot > std::string(kTempPrefix).size();
  const std::string stem = hasExtension ? wanted.substr(0, dot) : wanted;
  const std::string extension = hasExtension ? wanted.substr(dot) : std::string();
  for (int n = 1; n < kCopyNumbers; ++n) {
    const std::string name = stem + "_" + std::to_string(n) + extension;
    if (static_cast<int>(name.size()) > kNameBytesMax) return {};
    if (usable(name)) return name;
  }
  return {};
}

std::string PictureClipName(const std::string& folder, const char* extension) {
  for (int n = 0; n < kCopyNumbers; ++n) {
    const std::string name = std::string(kTempPrefix) + "clip" + std::to_string(n) + extension;
    if (!Exists(folder + "/" + name)) return name;
  }
  return {};
}

namespace page_draw {

int16_t DrawPictures(DrawPass& p) {
  const int16_t group = p.triple.group, item = p.triple.item;
  ui::Rect box{};
  if (!ScreenBox(p.v[0], box)) return kPassEnd;
  const std::string systemFolder = FolderOf(files::kSystemFolder);
  const bool clipboard = group == 13;
  const bool paste = clipboard && item >= 2 && item <= 8 && item % 2 == 0;
  if (clipboard && !paste) return ClipboardPut(item, p.v[0], box);
  if (!clipboard && item != 1 && item != 2) return kPassEnd;
  const int16_t type = static_cast<int16_t>(clipboard ? item / 2 : group - 8);
  const PictureType& t = kTypes[type - 1];

  char chosenFolder[quarnel::kDlgBufferBytes] = {};
  char chosenName[quarnel::kDlgBufferBytes] = {};
  const bool save = !clipboard && item == 1;
  if (save && type == 4) {
    // No WMF file can be written on this system: said before a file is
    // chosen, and nothing is written.
    MetafileSaveRefused();
    return kPassEnd;
  }
  if (!clipboard) {
    const ui::Hwnd window = store::ScreenWindow();
    const int16_t answer = save ? quarnel::DllDlgSaveDlg(window, t.filter, systemFolder.c_str(),
                                                         t.extension, chosenFolder, chosenName)
                                : quarnel::DllDlgOpenDlg(window, t.filter, systemFolder.c_str(),
                                                         t.extension, chosenFolder, chosenName);
    if (answer == 0) return kPassEnd;
    if (save && type == 3) {
      // The drawing inside the box as an enhanced metafile, its longer side
      // 24000 picture units.
      plot::DrawingEmfExport(plot::kEmfToFile, chosenFolder, chosenName, p.v[0], 24000.0f);
      BackToWorkFolder();
      return kPassEnd;
    }
  }
  std::error_code ec;
  if (systemFolder.empty() || !fs::is_directory(systemFolder, ec)) {
    BackToWorkFolder();
    return kPassEnd;
  }
  const std::string source = std::string(chosenFolder) + "/" + chosenName;
  std::string working;
  if (paste)
    working = PictureClipName(systemFolder, t.suffix);
  else if (!save) {
    working = PictureWorkingName(chosenName);
    if (!working.empty()) working = PictureWorkingNameFree(systemFolder, working, source);
  }
  BackToWorkFolder();
  if (save) return AreaSave(type, source, box);
  // No free name: refused rather than writing over another element's copy.
  if (working.empty()) return kPassEnd;
  const store::ValueHandle name =
      store::ValueStringMake(working.c_str(), static_cast<int>(working.size()));
  const std::string workingPath = systemFolder + "/" + working;
  if (paste && quarnel::DllImgClipboardConvert(store::ScreenWindow(), t.clipCode, 100, box,
                                               workingPath.c_str()) == 0)
    return kPassEnd;
  if (!Exists(workingPath) && !CopyFile(source, workingPath)) return kPassEnd;
  Paint(type, workingPath, box);
  const store::ValueHandle a = WorldPoint(box.left - kFramePixels, box.bottom + kFramePixels);
  const store::ValueHandle b = WorldPoint(box.right + kFramePixels, box.top - kFramePixels);
  p.result = geometry::PictureValueMake(type, a, b, name);
  return kPassCommit;
}

}  // namespace page_draw

}  // namespace shell
