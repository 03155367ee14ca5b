// A program that leaves the window layer's shut-down to the exit hook: it
// draws a text into a bitmap (the font cache fills), converts a picture
// (JPEG out, decoded back, drawn) and returns from main without UiShutdown.
// It must end with status 0, also under the sanitizers.
//   platform_exit_hook FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/bgr_picture.h"
#include "platform/ui/gdi.h"

namespace ui = platform::ui;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::BitmapCreate(96, 48);
  ui::ObjectSelect(dc, bitmap);
  ui::FontSpec spec;
  spec.height = 20;
  spec.face = "MS Gothic";
  ui::ObjectSelect(dc, ui::FontCreate(spec));
  ui::TextOut(dc, 2, 2, "Quelmar");

  std::vector<unsigned char> rows(32 * 16 * 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>(i * 7);
  const std::string path = folder + "/exit-hook.jpg";
  if (!ui::PictureFileEncode(path, ui::PictureFileFormat::Jpeg, {rows.data(), 32, 16}, 0, 0, 90))
    return 4;
  std::vector<unsigned char> back;
  ui::PictureFileInfo info;
  if (!ui::PictureFileDecode(
          path,
          [&back](int w, int h) {
            back.resize(static_cast<size_t>(w) * h * 3);
            return back.data();
          },
          &info))
    return 5;
  ui::BgrRowsDraw(dc, {40, 20, 72, 36}, {back.data(), info.width, info.height}, {0, 0, 32, 16});
  std::remove(path.c_str());
  return 0;  // no UiShutdown: the exit hook does it
}
