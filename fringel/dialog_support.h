// What the library's dialogs share: off-screen pictures shown in picture
// controls, texts from the message file, colours of the block, hit tests
// and running a template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fringel/message_texts.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/types.h"

namespace fringel {

platform::ui::ColorRef ColourOf(const int32_t rgb[3]);
bool Inside(const platform::ui::Rect& r, int x, int y);

// An off-screen picture of a control's size, drawn and then shown in it.
class OffscreenBitmap {
 public:
  OffscreenBitmap(int width, int height);
  ~OffscreenBitmap();
  OffscreenBitmap(const OffscreenBitmap&) = delete;
  OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;
  platform::ui::Hdc Dc() const { return dc_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Fill(platform::ui::ColorRef colour);
  // A one-pixel frame along the inside of the edges.
  void Frame(platform::ui::ColorRef colour);
  void Show(platform::ui::Hwnd dialog, int id) const;

 private:
  int width_, height_;
  platform::ui::Hdc dc_ = 0;
  platform::ui::Hgdi bitmap_ = 0, old_ = 0;
};

std::unique_ptr<OffscreenBitmap> BitmapFor(platform::ui::Hwnd dialog, int id);

// The dialog's title and the listed controls' texts from the message texts.
void TextsApply(platform::ui::Hwnd dialog, const MessageTexts& texts, int number, const int* ids,
                size_t count);

// Asks for a file of the library's own type to write (save) or read
// (open), beginning in the folder: the path chosen, with the extension
// added when the name has none. True when the user confirmed, the path fits
// the library's 260-byte paths (told otherwise) and, for a save over an
// existing file, the user allowed the overwrite; the block's folder text
// (kFolderBytes) then takes the path's folder.
enum class FileAsk { Open, Save };
bool FileAskFor(platform::ui::Hwnd owner, FileAsk ask, const std::string& caption,
                const std::string& description, const char* extension, char* blockFolder,
                std::string* path);

// Runs the template of that number; a template that cannot be built is
// told under the caption and counts as cancelled.
int DialogTemplateRun(platform::ui::Hwnd owner, int number,
                      const platform::ui::DialogHandlers& handlers, const std::string& caption);

}  // namespace fringel
