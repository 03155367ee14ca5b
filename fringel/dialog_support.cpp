/*
 * Gives the dialogs their common drawing and file handling. A picture is drawn into a memory
 * bitmap as large as its control and then handed to that control. File questions go through one
 * function that completes the name, checks its length and asks before an overwrite, and only then
 * changes the caller's folder and path. Templates are fetched by number and run with the caller's
 * handlers, whose ending value goes back unchanged.
 */
#include "fringel/dialog_support.h"

#include <algorithm>
#include <vector>

#include "fringel/call_utility.h"
#include "fringel/decor_pattern.h"
#include "fringel/dialog_templates.h"
#include "fringel/fringel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"

namespace fringel {

namespace ui = platform::ui;

namespace {
int Channel(int32_t v) { return static_cast<int>(v & 0xFF); }
}  // namespace

ui::ColorRef ColourOf(const int32_t rgb[3]) {
  return ui::Rgb(Channel(rgb[0]), Channel(rgb[1]), Channel(rgb[2]));
}

// All four edges count as inside, so a point on an edge shared by two controls hits both; callers
// that loop take the first.
bool Inside(const ui::Rect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Sizes are raised to at least 1, so a control without area still gets a valid one-pixel bitmap.
OffscreenBitmap::OffscreenBitmap(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  dc_ = ui::MemoryDcCreate();
  bitmap_ = ui::BitmapCreate(width_, height_);
  old_ = ui::ObjectSelect(dc_, bitmap_);
}

OffscreenBitmap::~OffscreenBitmap() {
  // GDI cannot delete a bitmap while it is selected into a device context, so the former one goes
  // back first.
  ui::ObjectSelect(dc_, old_);
  ui::ObjectDelete(bitmap_);
  ui::DcDelete(dc_);
}

void OffscreenBitmap::Fill(ui::ColorRef colour) {
  // Dropping the clip region lets the fill reach the whole picture even if earlier drawing left
  // one set.
  ui::ClipRegionSelect(dc_, 0);
  const ui::Hgdi brush = ui::BrushCreate(colour);
  ui::FillRect(dc_, ui::Rect{0, 0, width_, height_}, brush);
  ui::ObjectDelete(brush);
}

void OffscreenBitmap::Frame(ui::ColorRef colour) {
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 1, colour);
  const ui::Hgdi old = ui::ObjectSelect(dc_, pen);
  // The null brush keeps the rectangle's inside unpainted, so the picture drawn before remains
  // visible.
  const ui::Hgdi brush = ui::ObjectSelect(dc_, ui::StockObjectGet(ui::StockObject::NullBrush));
  ui::Rectangle(dc_, 0, 0, width_, height_);
  ui::ObjectSelect(dc_, brush);
  // The pen must leave the device context before it is deleted; a stock pen takes its place when
  // no former one was returned.
  ui::ObjectSelect(dc_, old != 0 ? old : ui::StockObjectGet(ui::StockObject::NullPen));
  ui::ObjectDelete(pen);
}

void OffscreenBitmap::Show(ui::Hwnd dialog, int id) const {
  ui::DialogPictureSet(dialog, id, bitmap_);
}

std::unique_ptr<OffscreenBitmap> BitmapFor(ui::Hwnd dialog, int id) {
  const ui::Rect r = ui::DialogItemRect(dialog, id);
  return std::make_unique<OffscreenBitmap>(r.Width(), r.Height());
}

void TextsApply(ui::Hwnd dialog, const MessageTexts& texts, int number, const int* ids,
                size_t count) {
  std::string text;
  // The title is stored under the dialog number as both section and key. A text that is not found
  // leaves the template's own wording in place.
  if (texts.Get(number, number, &text)) ui::DialogCaptionSet(dialog, text);
  for (size_t i = 0; i < count; ++i)
    if (texts.Get(number, ids[i], &text)) ui::DialogItemTextSet(dialog, ids[i], text);
}

bool FileAskFor(ui::Hwnd owner, FileAsk ask, const std::string& caption,
                const std::string& description, const char* extension, char* blockFolder,
                std::string* path) {
  const std::string folder = BoundedText(blockFolder, kFolderBytes);
  const std::vector<ui::FileFilter> filters = {
      {description + " (*." + extension + ")", std::string("*.") + extension},
      {"All files (*.*)", "*"}};
  std::string chosen;
  const int answer = ask == FileAsk::Open
                         ? ui::FileOpenDialog(owner, caption, folder, filters, &chosen)
                         : ui::FileSaveDialog(owner, caption, folder, "", filters, &chosen);
  if (answer != 0 || chosen.empty()) return false;
  // The extension is added before the length and existence checks, so they judge the name that
  // will really be written.
  if (ask == FileAsk::Save && PathToPieces(chosen).extension.empty())
    chosen += std::string(".") + extension;
  std::string chosenFolder, name;
  PathSplit(chosen, &chosenFolder, &name);
  // The folder needs one byte for its terminator, hence >= here.
  if (chosenFolder.size() >= static_cast<size_t>(kFolderBytes) || chosen.size() > kFringePathMax) {
    ui::MessageBoxShow(owner, "The path is too long for the decorative-line library: " + chosen,
                       caption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return false;
  }
  if (ask == FileAsk::Save && FileExists(chosen) &&
      ui::MessageBoxShow(owner, "The file already exists.", "Overwrite it?",
                         ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) != ui::IDOK)
    return false;
  // Reached only after every check has passed, so a cancel or refusal leaves the block's folder
  // and the path untouched.
  chosenFolder.copy(blockFolder, chosenFolder.size());
  blockFolder[chosenFolder.size()] = '\0';
  *path = chosen;
  return true;
}

int DialogTemplateRun(ui::Hwnd owner, int number, const ui::DialogHandlers& handlers,
                      const std::string& caption) {
  ui::DialogTemplate t;
  std::string error;
  if (!DialogTemplateGet(number, &t, &error)) {
    ui::MessageBoxShow(owner, "The dialog could not be built: " + error, caption,
                       ui::MB_OK | ui::MB_ICONSTOP);
    return ui::IDCANCEL;
  }
  return ui::DialogRun(owner, t, handlers);
}

}  // namespace fringel
