// The exchange kind's picture and sound; see the header.
#include "dexlan/form_flag.h"

#include "platform/folders.h"
#include "platform/paths.h"

namespace dexlan {

namespace ui = platform::ui;

namespace {

std::string FolderFile(const std::string& folder, const std::string& name) {
  std::string path = folder.empty() ? std::string(".") : folder;
  if (path.back() != '/') path.push_back('/');
  path.append("G_BMP/");
  path.append(name);
  // Found whatever the case of the folder's and the file's names.
  return platform::NativePath(path);
}

// The image list's pictures: one colour per kind, with its name.
ui::ColorRef KindColour(const std::string& kind) {
  if (kind == "DXF") return ui::Rgb(0, 96, 160);
  if (kind == "Tiip") return ui::Rgb(160, 64, 0);
  return ui::Rgb(0, 128, 64);
}

}  // namespace

std::string FlagFilePath(const std::string& kind, const std::string& extension) {
  for (const std::string& folder : {platform::ProgramFolder(), std::string(".")}) {
    const std::string path = FolderFile(folder, kind + extension);
    if (!path.empty() && platform::PathKindGet(path) == platform::PathKind::File) return path;
  }
  return std::string();
}

void FormFlagShow(ui::Form& form, const std::string& kind) {
  if (ui::FormControl* image = ui::FormFind(form, "imgFlag")) {
    image->picturePath = FlagFilePath(kind, ".bmp");
    image->pictureText = kind;
    image->pictureColour = KindColour(kind);
  }
  const std::string sound = FlagFilePath(kind, ".wav");
  if (!sound.empty()) ui::SoundFilePlay(sound);
}

}  // namespace dexlan
