// The open dialog of the photo digitizer: several photographs chosen at
// once, with a panel beside the file list that previews the selected
// photograph with its size and opens the settings dialog.
#pragma once

#include <string>
#include <vector>

#include "img/image.h"
#include "photrace/scan_settings.h"
#include "platform/ui/types.h"

namespace photrace {

inline constexpr platform::ui::ColorRef kPreviewBackground = platform::ui::Rgb(240, 240, 240);

class PhotoFileDialog {
 public:
  explicit PhotoFileDialog(PhotoScanSettings& settings) : m_settings(settings) {}
  // Runs the dialog on `folder` (empty: the system's choice).  0 with the
  // chosen paths in the order the dialog gives them; -1 when not closed with
  // OK.
  int DoModal(const std::string& folder, std::vector<std::string>* paths);

  // The selection moved to `path`: the photograph is loaded whole into the
  // preview (emptied when it cannot be), then the panel is drawn again.
  void SelectionChanged(platform::ui::Hwnd panel, const std::string& path);
  // Draws the preview into its frame and the information text beside it.
  void Paint(platform::ui::Hwnd panel);
  bool PreviewLoaded() const { return m_previewLoaded; }
  // The preview as drawn into a frame of that size (0 without a preview; the
  // caller deletes it): the photograph at the top left, the rest
  // kPreviewBackground.
  platform::ui::Hgdi PreviewBitmap(int frameWidth, int frameHeight) const;
  const CImage& Preview() const { return m_preview; }

 private:
  PhotoScanSettings& m_settings;
  CImage m_preview;
  bool m_previewLoaded = false;
};

// The start-up picture: a window the size of its picture, centred, that
// closes itself after 750 ms or at the first key or mouse button pressed on
// it.  Does nothing when a picture is already up.
void SplashWindowShow(platform::ui::Hwnd parent);
// Whether the start-up picture is still up.
bool SplashWindowUp();
// Its window (0 when it is not up).
platform::ui::Hwnd SplashWindowGet();
// The start-up picture as a bitmap of the platform layer (the caller deletes
// it).
platform::ui::Hgdi SplashPictureMake();

}  // namespace photrace
