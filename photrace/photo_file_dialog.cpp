/*
 * Runs the multi-file open dialog with its preview panel and, separately, the start-up picture. In
 * the dialog a selection change loads the photograph into the preview and repaints the panel,
 * while the panel's button opens the settings dialog. The start-up picture lives in two globals,
 * window and bitmap; its window procedure draws the bitmap and closes the window on a timer, key
 * or mouse press.
 */
#include "photrace/photo_file_dialog.h"

#include <sys/stat.h>

#include "photrace/scan_dialogs.h"
#include "photrace/scan_texts.h"
#include "photrace/settings_dialog.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"

namespace photrace {

namespace ui = platform::ui;
using ui::ControlKind;
using ui::Rect;

namespace {

// Template 129, the panel.
constexpr int kSettingsButton = 1000;
constexpr int kInfo = 1001;
constexpr int kFrame = 1002;

ui::DialogTemplate PanelTemplate() {
  ui::DialogTemplate t;
  t.width = 216;
  t.height = 300;
  t.controls = {
      {kFrame, ControlKind::Picture, "", Rect{8, 8, 208, 158}},
      {kInfo, ControlKind::Static, "Image information", Rect{8, 166, 208, 244}},
      {kSettingsButton, ControlKind::Button, PhotoScanTextGet(1), Rect{8, 256, 208, 288}},
  };
  return t;
}

// The text (n) the panel's filter list is made from: "label|pattern|...||".
std::vector<ui::FileFilter> FiltersOf(const std::string& text) {
  // A part ends at a bar, so text after the last bar is dropped. "Images|*.jpg||" yields the parts
  // "Images", "*.jpg" and an empty one, which has no partner and makes no filter.
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  std::vector<ui::FileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty()) filters.push_back(ui::FileFilter{parts[i], parts[i + 1]});
  return filters;
}

// stat follows links, so a link to a regular file passes; a folder or a missing path does not.
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

void PhotoFileDialog::SelectionChanged(ui::Hwnd panel, const std::string& path) {
  // A folder or missing file leaves the previous preview in place, and it is drawn again.
  if (IsFile(path)) {
    m_previewLoaded = m_preview.Load(path.c_str()) == 1;
    // Paint reads the size from m_preview even when nothing is loaded, so remains of a failed load
    // have to go.
    if (!m_previewLoaded) m_preview.Initialize();
  }
  Paint(panel);
}

ui::Hgdi PhotoFileDialog::PreviewBitmap(int frameWidth, int frameHeight) const {
  if (!m_previewLoaded || frameWidth < 1 || frameHeight < 1) return 0;
  const PreviewSize fit =
      PreviewSizeFit(frameWidth, frameHeight, m_preview.GetWidth(), m_preview.GetHeight());
  const ui::Hgdi bitmap = ui::BitmapCreate(frameWidth, frameHeight);
  const ui::Hdc dc = ui::MemoryDcCreate();
  // Without a memory DC the bitmap goes back undrawn; without a bitmap the DC is still deleted and
  // 0 is returned.
  if (bitmap != 0 && dc != 0) {
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    const ui::Hgdi back = ui::BrushCreate(kPreviewBackground);
    ui::FillRect(dc, Rect{0, 0, frameWidth, frameHeight}, back);
    ui::ObjectDelete(back);
    RECT destination{0, 0, fit.width, fit.height};
    RECT source{0, 0, m_preview.GetWidth(), m_preview.GetHeight()};
    m_preview.Draw(dc, &destination, &source);
    // The bitmap must leave the DC before the DC is deleted and the caller takes the bitmap over.
    ui::ObjectSelect(dc, old);
  }
  if (dc != 0) ui::DcDelete(dc);
  return bitmap;
}

void PhotoFileDialog::Paint(ui::Hwnd panel) {
  const Rect frame = ui::DialogItemRect(panel, kFrame);
  const ui::Hgdi bitmap = PreviewBitmap(frame.Width(), frame.Height());
  ui::DialogPictureSet(panel, kFrame, bitmap);
  // PreviewBitmap hands over ownership, so the bitmap is deleted here once the control has been
  // set.
  if (bitmap != 0) ui::ObjectDelete(bitmap);
  ui::DialogItemTextSet(panel, kInfo, PreviewInfoText(m_preview.GetWidth(), m_preview.GetHeight()));
}

int PhotoFileDialog::DoModal(const std::string& folder, std::vector<std::string>* paths) {
  // The same object may run the dialog again, so the last run's preview is cleared before the
  // first Paint.
  m_preview.Initialize();
  m_previewLoaded = false;
  ui::FileDialogPanel panel;
  panel.panel = PanelTemplate();
  panel.handlers.init = [this](ui::Hwnd dialog) {
    ui::DialogItemTextSet(dialog, kSettingsButton, PhotoScanTextGet(1));
    Paint(dialog);
  };
  panel.handlers.command = [this](ui::Hwnd dialog, int id, int code) {
    if (id != kSettingsButton || code != ui::BN_CLICKED) return false;
    PhotoScanSettingsDialog settings(m_settings);
    settings.DoModal(dialog);
    return true;
  };
  panel.selectionChanged = [this](ui::Hwnd dialog, const std::string& path) {
    SelectionChanged(dialog, path);
  };
  return ui::FileOpenDialogMultiPanel(0, "", folder, FiltersOf(PhotoScanTextGet(23)), panel, paths);
}

// ---- The start-up picture ----

namespace {

constexpr unsigned kSplashTimer = 1;
ui::Hwnd g_splash = 0;
ui::Hgdi g_splashPicture = 0;

void SplashClose() {
  if (g_splash == 0) return;
  const ui::Hwnd window = g_splash;
  // Cleared before the window is destroyed, so a message arriving during the destruction cannot
  // start a second close. The bitmap goes last because WM_PAINT draws from it.
  g_splash = 0;
  ui::WindowDestroy(window);
  if (g_splashPicture != 0) ui::ObjectDelete(g_splashPicture);
  g_splashPicture = 0;
}

std::intptr_t SplashProc(ui::Hwnd hwnd, unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
  switch (msg) {
    case ui::WM_PAINT: {
      Rect area;
      const ui::Hdc dc = ui::PaintBegin(hwnd, &area);
      const ui::Hdc source = ui::MemoryDcCreate(dc);
      const ui::Size size = ui::BitmapSize(g_splashPicture);
      const ui::Hgdi old = ui::ObjectSelect(source, g_splashPicture);
      ui::BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, ui::Rop3::SrcCopy);
      ui::ObjectSelect(source, old);
      ui::DcDelete(source);
      ui::PaintEnd(hwnd, dc);
      return 0;
    }
    case ui::WM_TIMER:
    case ui::WM_KEYDOWN:
    case ui::WM_SYSKEYDOWN:
    case ui::WM_LBUTTONDOWN:
    case ui::WM_RBUTTONDOWN:
    case ui::WM_MBUTTONDOWN:
    case ui::WM_NCRBUTTONDOWN:
      // A timer with another id goes on to the default handling. After SplashClose the window is
      // gone, so the procedure returns at once.
      if (msg != ui::WM_TIMER || wp == kSplashTimer) {
        SplashClose();
        return 0;
      }
      break;
    default: break;
  }
  return ui::WindowProcDefault(hwnd, msg, wp, lp);
}

}  // namespace

ui::Hgdi SplashPictureMake() {
  constexpr int kWidth = 360, kHeight = 200;
  const ui::Hgdi bitmap = ui::BitmapCreate(kWidth, kHeight);
  const ui::Hdc dc = ui::MemoryDcCreate();
  if (bitmap == 0 || dc == 0) return bitmap;
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  const ui::Hgdi back = ui::BrushCreate(ui::Rgb(34, 60, 94));
  ui::FillRect(dc, Rect{0, 0, kWidth, kHeight}, back);
  ui::ObjectDelete(back);
  // A corner of the marker sheet behind the name.
  const ui::Hgdi dots = ui::BrushCreate(ui::Rgb(120, 150, 190));
  // Squares of 5 pixels, 28 apart: x runs from 20 to 356 and y from 20 to 188, which makes 13
  // columns and 7 rows.
  for (int x = 20; x < kWidth; x += 28)
    for (int y = 20; y < kHeight; y += 28) ui::FillRect(dc, Rect{x - 2, y - 2, x + 3, y + 3}, dots);
  ui::ObjectDelete(dots);
  ui::FontSpec spec;
  spec.face = "Sans";
  // As in GDI, a negative height asks for the height of the characters, not of the cell.
  spec.height = -40;
  spec.weight = 700;
  const ui::Hgdi font = ui::FontCreate(spec);
  const ui::Hgdi oldFont = ui::ObjectSelect(dc, font);
  ui::BkModeSet(dc, ui::BkMode::Transparent);
  ui::TextColorSet(dc, ui::Rgb(255, 255, 255));
  ui::TextOut(dc, 30, 60, "Photrace");
  // From here the DC has its former font again, so the second line of text is drawn in that one
  // and not in the large bold one.
  ui::ObjectSelect(dc, oldFont);
  ui::ObjectDelete(font);
  ui::TextOut(dc, 32, 120, "Photographs of pattern pieces, traced to scale");
  ui::ObjectSelect(dc, old);
  ui::DcDelete(dc);
  return bitmap;
}

void SplashWindowShow(ui::Hwnd parent) {
  (void)parent;  // the picture stands alone: its owner has no window yet
  if (g_splash != 0) return;
  // Registration runs once per process; a failure is remembered, and later calls return without a
  // window.
  static const bool registered = ui::WindowClassRegister("PhotraceSplash", SplashProc) == 1;
  if (!registered) return;
  g_splashPicture = SplashPictureMake();
  const ui::Size size = ui::BitmapSize(g_splashPicture);
  const ui::Size screen = ui::ScreenSize();
  // On a 1920 x 1080 screen a 360 x 200 picture gets left 780, top 440, right 1140, bottom 640.
  const Rect frame{(screen.cx - size.cx) / 2, (screen.cy - size.cy) / 2, (screen.cx + size.cx) / 2,
                   (screen.cy + size.cy) / 2};
  g_splash = ui::WindowCreate("PhotraceSplash", "Photrace", frame);
  if (g_splash == 0) {
    // SplashClose does nothing while g_splash is 0, so the bitmap has to be freed here.
    ui::ObjectDelete(g_splashPicture);
    g_splashPicture = 0;
    return;
  }
  ui::CursorSet(g_splash, ui::CursorShape::Arrow);
  ui::TimerSet(g_splash, kSplashTimer, 750);
  ui::WindowShow(g_splash, ui::SW_SHOW);
}

bool SplashWindowUp() { return g_splash != 0; }

ui::Hwnd SplashWindowGet() { return g_splash; }

}  // namespace photrace
