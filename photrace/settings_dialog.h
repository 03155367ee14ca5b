// The settings dialog reached from the file dialog, and the reference-sheet
// size dialog reached from it.  The settings dialog works on copies and
// stores them with OK; the sheet size goes into the settings as soon as its
// own dialog closes with OK, so a later Cancel keeps it.
#pragma once

#include <string>

#include "photrace/scan_settings.h"
#include "platform/ui/types.h"

namespace photrace {

// The title of the program's message boxes.
inline constexpr const char* kPhotoScanBoxTitle = "Photrace";

class SheetSizeDialog {
 public:
  explicit SheetSizeDialog(const PhotoScanSettings& settings);
  // IDOK with the sizes taken, IDCANCEL otherwise.
  int DoModal(platform::ui::Hwnd owner);
  double SheetWidth() const { return m_width; }
  double SheetHeight() const { return m_height; }

 private:
  double m_width;
  double m_height;
};

class PhotoScanSettingsDialog {
 public:
  explicit PhotoScanSettingsDialog(PhotoScanSettings& settings);
  int DoModal(platform::ui::Hwnd owner);

 private:
  // The working copies from the dialog's edits (a dpi that is no number
  // stays as it was).
  void FromEdits(platform::ui::Hwnd dialog);
  bool Command(platform::ui::Hwnd dialog, int id, int code);

  PhotoScanSettings& m_settings;
  int m_dpi;
  std::string m_affix;
  std::string m_folder;
  int m_format;
  int m_disposal;
  int m_affixPosition;
};

// The picture of the reference sheet with the two distances its size means
// (a bitmap of the platform layer; the caller deletes it).
platform::ui::Hgdi SheetPictureMake(int width, int height);

// A double as the dialogs show it: shortest form, decimal point.
std::string SizeText(double value);
// A typed size: true with *value for a whole decimal number.
bool SizeParse(const std::string& text, double* value);

}  // namespace photrace
