/*
 * Runs the two modal dialogs that edit a PhotoScanSettings. Each builds a template of controls and
 * hands it to DialogRun with an init handler that fills the controls and a command handler that
 * reacts to them. The settings dialog gathers its input in members that the OK branch writes back
 * together; its sheet button opens the size dialog, which shows a drawing made by
 * SheetPictureMake. Typed numbers go through IntParse and SizeParse, which read the same way
 * whatever the locale. Saving to disk is left to the caller.
 */
#include "photrace/settings_dialog.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "photrace/scan_dialogs.h"
#include "photrace/scan_texts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/template_dialog.h"

namespace photrace {

namespace ui = platform::ui;
using ui::ControlKind;
using ui::Rect;

namespace {

// Template 130.
constexpr int kFolderGroup = 1028, kFolder = 1003, kBrowse = 1004;
constexpr int kNameGroup = 1029, kAffix = 1007, kAffixLabel = 1030;
constexpr int kAffixStart = 1005, kAffixEnd = 1006;
constexpr int kFormatGroup = 1031, kJpeg = 1009, kBmp = 1010;
constexpr int kSizeGroup = 1032, kDpi = 1008;
// These three ids must stay consecutive and in the order of the inputDisposal values, because the
// init handler checks kKeep + m_disposal: 1011 + 1 is kRename.
constexpr int kDisposalGroup = 1033, kKeep = 1011, kRename = 1012, kDelete = 1013;
constexpr int kSheetButton = 1022;
// Template 136.
constexpr int kSheetWidth = 1023, kSheetHeight = 1024, kSheetPicture = 1025;

// Each Rect holds left, top, right and bottom, so the folder edit at 18, 32, 370, 58 is 352 wide
// and 26 high. The id -1 marks a label that no handler addresses.
ui::DialogTemplate SettingsTemplate() {
  ui::DialogTemplate t;
  t.caption = PhotoScanTextGet(6);
  t.width = 480;
  t.height = 392;
  t.controls = {
      {kFolderGroup, ControlKind::GroupBox, PhotoScanTextGet(7), Rect{8, 6, 472, 70}},
      {kFolder, ControlKind::Edit, "", Rect{18, 32, 370, 58}},
      {kBrowse, ControlKind::Button, PhotoScanTextGet(8), Rect{378, 31, 462, 59}},
      {kNameGroup, ControlKind::GroupBox, PhotoScanTextGet(9), Rect{8, 76, 472, 140}},
      {kAffix, ControlKind::Edit, "", Rect{18, 102, 110, 128}},
      {kAffixLabel, ControlKind::Static, PhotoScanTextGet(10), Rect{118, 106, 340, 126}},
      {kAffixStart, ControlKind::Radio, PhotoScanTextGet(11), Rect{344, 94, 462, 114}, true},
      {kAffixEnd, ControlKind::Radio, PhotoScanTextGet(12), Rect{344, 116, 462, 136}},
      {kFormatGroup, ControlKind::GroupBox, PhotoScanTextGet(13), Rect{8, 146, 236, 200}},
      {kJpeg, ControlKind::Radio, "JPEG", Rect{18, 170, 110, 192}, true},
      {kBmp, ControlKind::Radio, "BMP", Rect{120, 170, 226, 192}},
      {kSizeGroup, ControlKind::GroupBox, PhotoScanTextGet(14), Rect{244, 146, 472, 200}},
      {kDpi, ControlKind::Edit, "", Rect{254, 168, 340, 194}},
      {-1, ControlKind::Static, "dpi", Rect{348, 172, 400, 192}},
      {kDisposalGroup, ControlKind::GroupBox, PhotoScanTextGet(15), Rect{8, 206, 472, 262}},
      {kKeep, ControlKind::Radio, PhotoScanTextGet(16), Rect{18, 230, 160, 252}, true},
      {kRename, ControlKind::Radio, PhotoScanTextGet(17), Rect{168, 230, 310, 252}},
      {kDelete, ControlKind::Radio, PhotoScanTextGet(18), Rect{318, 230, 462, 252}},
      {kSheetButton, ControlKind::Button, PhotoScanTextGet(19), Rect{8, 274, 236, 304}},
      {ui::IDOK, ControlKind::DefaultButton, "OK", Rect{276, 350, 366, 380}},
      {ui::IDCANCEL, ControlKind::Button, PhotoScanTextGet(20), Rect{374, 350, 472, 380}},
  };
  return t;
}

// The picture control is 336 x 180 here; the init handler measures it and has the drawing made to
// that size, so changing this Rect also rescales the drawing.
ui::DialogTemplate SheetTemplate() {
  ui::DialogTemplate t;
  t.caption = PhotoScanTextGet(4);
  t.width = 360;
  t.height = 300;
  t.controls = {
      {kSheetPicture, ControlKind::Picture, "", Rect{12, 12, 348, 192}},
      {-1, ControlKind::Static, "Width", Rect{12, 208, 80, 228}},
      {kSheetWidth, ControlKind::Edit, "", Rect{84, 204, 184, 230}},
      {-1, ControlKind::Static, "mm", Rect{190, 208, 230, 228}},
      {-1, ControlKind::Static, "Height", Rect{12, 240, 80, 260}},
      {kSheetHeight, ControlKind::Edit, "", Rect{84, 236, 184, 262}},
      {-1, ControlKind::Static, "mm", Rect{190, 240, 230, 260}},
      {ui::IDOK, ControlKind::DefaultButton, "OK", Rect{246, 204, 348, 232}},
      {ui::IDCANCEL, ControlKind::Button, PhotoScanTextGet(5), Rect{246, 238, 348, 266}},
  };
  return t;
}

// A whole decimal integer, as the dialog's integer edits take it.
bool IntParse(const std::string& text, int* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over first.
  if (begin < end && *begin == '+') ++begin;
  int v = 0;
  const auto [stop, error] = std::from_chars(begin, end, v);
  // The whole text must be used up: " 40 " gives 40, while "40x" stops early and fails. On failure
  // *value is left untouched, which FromEdits relies on.
  if (error != std::errc() || stop != end || begin == end) return false;
  *value = v;
  return true;
}

}  // namespace

// The form of to_chars without a precision reads back as the same double, and 64 characters are
// ample for it. The default width shows as "1360".
std::string SizeText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Checks only the form of the number: "1360,5" fails at the comma, but "0" and "-5" pass, and the
// setters of PhotoScanSettings then put the default size in their place.
bool SizeParse(const std::string& text, double* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  if (begin < end && *begin == '+') ++begin;
  double v = 0;
  const auto [stop, error] = std::from_chars(begin, end, v);
  if (error != std::errc() || stop != end || begin == end) return false;
  *value = v;
  return true;
}

// Draws into a memory DC with the new bitmap selected. Each drawing object made on the way is
// deleted here; only the bitmap survives and belongs to the caller.
ui::Hgdi SheetPictureMake(int width, int height) {
  const ui::Hgdi bitmap = ui::BitmapCreate(width, height);
  const ui::Hdc dc = ui::MemoryDcCreate();
  // Without a DC the bitmap goes back undrawn, and without a bitmap the result is 0, so the caller
  // has to test it before deleting.
  if (bitmap == 0 || dc == 0) return bitmap;
  // The DC's own bitmap is kept and selected back at the end, so that the returned one is no
  // longer tied to the DC when that is deleted.
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  const ui::Hgdi white = ui::BrushCreate(ui::Rgb(255, 255, 255));
  ui::FillRect(dc, Rect{0, 0, width, height}, white);
  ui::ObjectDelete(white);
  // The sheet with its 17 x 16 cells, a marker at every corner of a cell.
  const int left = 40, top = 16, right = width - 16, bottom = height - 40;
  const ui::Hgdi grid = ui::PenCreate(ui::PenStyle::Solid, 1, ui::Rgb(170, 170, 170));
  const ui::Hgdi oldPen = ui::ObjectSelect(dc, grid);
  for (int c = 0; c <= 17; ++c) {
    // Multiplying before dividing spreads the rounding and makes the last line land exactly on the
    // edge. For a width of 336 the grid runs from 40 to 320: column 1 is at 40 + 280 / 17 = 56 and
    // column 17 at 320.
    const int x = left + (right - left) * c / 17;
    ui::MoveTo(dc, x, top);
    // One pixel further than the edge, since LineTo in the GDI manner leaves out its end point.
    ui::LineTo(dc, x, bottom + 1);
  }
  for (int r = 0; r <= 16; ++r) {
    const int y = top + (bottom - top) * r / 16;
    ui::MoveTo(dc, left, y);
    ui::LineTo(dc, right + 1, y);
  }
  const ui::Hgdi ink = ui::BrushCreate(ui::Rgb(0, 0, 0));
  for (int c = 0; c <= 17; ++c) {
    for (int r = 0; r <= 16; ++r) {
      const int x = left + (right - left) * c / 17, y = top + (bottom - top) * r / 16;
      // Right and bottom are exclusive, so this is a 3 x 3 square centred on the crossing.
      ui::FillRect(dc, Rect{x - 1, y - 1, x + 2, y + 2}, ink);
    }
  }
  ui::ObjectDelete(ink);
  // The two distances: across the 17 cells and down the 16.
  const ui::Hgdi arrow = ui::PenCreate(ui::PenStyle::Solid, 2, ui::Rgb(200, 0, 0));
  // The pen returned here is the grid pen, already held in grid; the DC's original one is in
  // oldPen from the first selection.
  ui::ObjectSelect(dc, arrow);
  const int ay = bottom + 14, ax = left - 14;
  ui::MoveTo(dc, left, ay);
  ui::LineTo(dc, right, ay);
  ui::MoveTo(dc, ax, top);
  ui::LineTo(dc, ax, bottom);
  // Draws one arrowhead as two strokes that meet at the tip (x, y).
  auto head = [dc](int x, int y, int x1, int y1, int x2, int y2) {
    ui::MoveTo(dc, x1, y1);
    ui::LineTo(dc, x, y);
    ui::LineTo(dc, x2, y2);
  };
  head(left, ay, left + 7, ay - 4, left + 7, ay + 4);
  head(right, ay, right - 7, ay - 4, right - 7, ay + 4);
  head(ax, top, ax - 4, top + 7, ax + 4, top + 7);
  head(ax, bottom, ax - 4, bottom - 7, ax + 4, bottom - 7);
  // The original pen has to be back in the DC before the two pens are deleted, as a selected pen
  // must not be.
  ui::ObjectSelect(dc, oldPen);
  ui::ObjectDelete(arrow);
  ui::ObjectDelete(grid);
  ui::BkModeSet(dc, ui::BkMode::Transparent);
  ui::TextColorSet(dc, ui::Rgb(200, 0, 0));
  ui::TextOut(dc, (left + right) / 2 - 20, ay + 4, "Width");
  ui::TextOut(dc, 2, (top + bottom) / 2 - 8, "Height");
  ui::ObjectSelect(dc, old);
  ui::DcDelete(dc);
  return bitmap;
}

SheetSizeDialog::SheetSizeDialog(const PhotoScanSettings& settings)
    : m_width(settings.sheetWidth), m_height(settings.sheetHeight) {}

// The handlers capture picture and this by reference, which holds because DialogRun returns only
// after the dialog has ended.
int SheetSizeDialog::DoModal(ui::Hwnd owner) {
  ui::Hgdi picture = 0;
  ui::DialogHandlers handlers;
  handlers.init = [&](ui::Hwnd dialog) {
    ui::DialogItemTextSet(dialog, kSheetWidth, SizeText(m_width));
    ui::DialogItemTextSet(dialog, kSheetHeight, SizeText(m_height));
    const Rect frame = ui::DialogItemRect(dialog, kSheetPicture);
    picture = SheetPictureMake(frame.Width(), frame.Height());
    ui::DialogPictureSet(dialog, kSheetPicture, picture);
  };
  handlers.command = [&](ui::Hwnd dialog, int id, int code) {
    // Everything but a click on OK is declined, so Cancel leaves the members at the sizes they
    // were constructed with.
    if (id != ui::IDOK || code != ui::BN_CLICKED) return false;
    double width = 0, height = 0;
    // Both edits are parsed into locals before either member changes, so a valid width beside an
    // unreadable height is not taken on its own. The message names no field, and the dialog stays
    // open because DialogEnd is not reached.
    for (const auto& [edit, value] : {std::pair{kSheetWidth, &width}, {kSheetHeight, &height}}) {
      if (!SizeParse(ui::DialogItemTextGet(dialog, edit), value)) {
        ui::MessageBoxShow(dialog, "Please enter a number.", kPhotoScanBoxTitle, ui::MB_OK);
        return true;
      }
    }
    m_width = width;
    m_height = height;
    ui::DialogEnd(dialog, ui::IDOK);
    return true;
  };
  const int result = ui::DialogRun(owner, SheetTemplate(), handlers);
  // Deleted only now, since the picture control shows the bitmap for as long as the dialog runs.
  if (picture != 0) ui::ObjectDelete(picture);
  return result;
}

PhotoScanSettingsDialog::PhotoScanSettingsDialog(PhotoScanSettings& settings)
    : m_settings(settings),
      m_dpi(settings.outputDpi),
      m_affix(settings.nameAffix),
      m_folder(settings.outputFolder),
      m_format(settings.outputFormat),
      m_disposal(settings.inputDisposal),
      m_affixPosition(settings.affixPosition) {}

// Reads all three edits whichever one changed. The result of IntParse is ignored on purpose: while
// the dpi edit is empty or half typed, m_dpi keeps its last readable value.
void PhotoScanSettingsDialog::FromEdits(ui::Hwnd dialog) {
  m_folder = ui::DialogItemTextGet(dialog, kFolder);
  m_affix = ui::DialogItemTextGet(dialog, kAffix);
  IntParse(ui::DialogItemTextGet(dialog, kDpi), &m_dpi);
}

bool PhotoScanSettingsDialog::Command(ui::Hwnd dialog, int id, int code) {
  if (code == ui::EN_CHANGE) {
    // Typing in the folder edit has no branch of its own; that text is picked up by the next
    // FromEdits, at the latest with OK.
    if (id == kAffix) FromEdits(dialog);
    if (id == kDpi) {
      // Must be saved before FromEdits overwrites m_dpi. Typing 400 passes through 4 and 40, then
      // 400 exceeds the maximum of 60, the message appears and the edit returns to 40.
      const int remembered = m_dpi;
      FromEdits(dialog);
      std::string message;
      if (!OutputDpiTypedCheck(m_dpi, message)) {
        ui::MessageBoxShow(dialog, message, kPhotoScanBoxTitle, ui::MB_OK);
        m_dpi = remembered;
        ui::DialogItemTextSet(dialog, kDpi, std::to_string(m_dpi));
      }
    }
    return true;
  }
  switch (id) {
    case kAffixStart: m_affixPosition = 0; return true;
    case kAffixEnd: m_affixPosition = 1; return true;
    case kJpeg: m_format = 0; return true;
    case kBmp: m_format = 1; return true;
    case kKeep: m_disposal = 0; return true;
    case kRename: m_disposal = 1; return true;
    case kDelete: m_disposal = 2; return true;
    case kBrowse: {
      std::string folder;
      if (ui::FolderDialog(dialog, PhotoScanTextGet(21), "", &folder) == 0 && !folder.empty()) {
        // Keeps the rule that folders end with '/'. A folder typed by hand may lack it, and
        // OutputFolderPrepare adds it then.
        if (folder.back() != '/') folder.push_back('/');
        m_folder = folder;
        // The edit has to be updated as well, because FromEdits reads m_folder back from it and
        // would otherwise discard the chosen folder.
        ui::DialogItemTextSet(dialog, kFolder, m_folder);
      }
      return true;
    }
    case kSheetButton: {
      // Built from m_settings on each click, so reopening it shows a size accepted earlier in the
      // same session.
      SheetSizeDialog sheet(m_settings);
      if (sheet.DoModal(dialog) == ui::IDOK) {
        // Taken at once: a later Cancel of this dialog keeps the size.
        m_settings.SheetWidthSet(sheet.SheetWidth());
        m_settings.SheetHeightSet(sheet.SheetHeight());
      }
      return true;
    }
    case ui::IDOK:
      FromEdits(dialog);
      m_settings.outputFolder = m_folder;
      m_settings.inputDisposal = m_disposal;
      // A typed 0 passes the check against the maximum, but this setter ignores it and the former
      // dpi stays.
      m_settings.OutputDpiSet(m_dpi);
      m_settings.outputFormat = m_format;
      m_settings.affixPosition = m_affixPosition;
      m_settings.nameAffix = m_affix;
      ui::DialogEnd(dialog, ui::IDOK);
      return true;
    default: return false;
  }
}

int PhotoScanSettingsDialog::DoModal(ui::Hwnd owner) {
  ui::DialogHandlers handlers;
  handlers.init = [this](ui::Hwnd dialog) {
    ui::DialogItemCheck(dialog, m_affixPosition == 1 ? kAffixEnd : kAffixStart, true);
    // Format 2 (TIFF) has no radio button, so none is checked for it; m_format still holds 2, and
    // OK stores it again unless the user picks another.
    if (m_format == 0 || m_format == 1)
      ui::DialogItemCheck(dialog, m_format == 0 ? kJpeg : kBmp, true);
    if (m_disposal >= 0 && m_disposal <= 2) ui::DialogItemCheck(dialog, kKeep + m_disposal, true);
    ui::DialogItemTextSet(dialog, kFolder, m_folder);
    ui::DialogItemTextSet(dialog, kAffix, m_affix);
    ui::DialogItemTextSet(dialog, kDpi, std::to_string(m_dpi));
  };
  handlers.command = [this](ui::Hwnd dialog, int id, int code) {
    return Command(dialog, id, code);
  };
  return ui::DialogRun(owner, SettingsTemplate(), handlers);
}

}  // namespace photrace
