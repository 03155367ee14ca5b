// The image adjustment dialogs: sliders that correct the colours, the
// brightness and the contrast of a caller's CImage while the caller's view
// follows.  Each dialog is built on the image (not owned) and a parent window
// (may be 0), locks the image when built, applies a value when a slider move
// ends (its release, or each key action), and after every change that reached
// the pixels asks the caller to refresh: through the update function when one
// is set, otherwise by invalidating the parent.
//
// Reset puts every value of the dialog back to no correction; Cancel (also
// Esc and the close box) puts back the values the image had when the dialog
// opened, pixels included; OK keeps the corrected pixels.
#pragma once

#include "img/image.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/types.h"

// The base of the three dialogs: the modal run, the calls of the caller and
// what the sliders of all three do.
class CTonepadDialog {
 public:
  using UpdateFunc = void (*)();
  CTonepadDialog(const CTonepadDialog&) = delete;
  CTonepadDialog& operator=(const CTonepadDialog&) = delete;
  virtual ~CTonepadDialog() = default;

  // Runs the dialog modally; IDOK or IDCANCEL.
  int DoModal();
  // The function UpdateImage calls (null: invalidate the parent instead).
  void SetUpdateFuncs(UpdateFunc update) { m_update = update; }

 protected:
  // The values a slider can stand for.
  enum Value { kRed, kGreen, kBlue, kBrightness, kContrast };
  // Which dialog: its sliders, value texts and ranges.
  enum class Kind { ImageControl, Rgb, ContrastBrightness };
  CTonepadDialog(CImage& image, platform::ui::Hwnd parent, Kind kind);

  virtual platform::ui::DialogTemplate Template() const = 0;
  // Ranges, the image's values as the initial ones, sliders and texts.
  virtual void OnInitDialog();
  // The value text follows the slider; a finished move applies its value.
  virtual void OnHScroll(int slider, int code, int position);
  // Button 1000: every slider to 0 and the pixels without correction.
  virtual void OnButtonImageControlInitialize();
  virtual void OnCancel() = 0;
  // The close box: unlocks the image, then cancels.
  virtual void OnClose();
  // What a finished move of the slider of `value` does to the image.
  virtual void ApplyValue(Value value, int position) = 0;
  // The pixels back to no correction of the dialog's values.
  virtual void ResetPixels() = 0;
  void UpdateImage();

  // Whether the slider of `value` stands elsewhere than its initial value.
  bool SliderMoved(Value value) const;
  void EndDialog(int code);

  CImage& m_image;
  platform::ui::Hwnd m_parent;
  platform::ui::Hwnd m_dialog = 0;
  UpdateFunc m_update = nullptr;
  Kind m_kind;
  CCorrectionParam m_initial;
};

// Red, green, blue, brightness and contrast (-100 to 100 each).
class CImageControlDlg : public CTonepadDialog {
 public:
  CImageControlDlg(CImage& image, platform::ui::Hwnd parent);

 protected:
  platform::ui::DialogTemplate Template() const override;
  void ApplyValue(Value value, int position) override;
  void ResetPixels() override;
  void OnCancel() override;
};

// Red, green and blue (-255 to 255 each).
class CRGBDlg : public CTonepadDialog {
 public:
  CRGBDlg(CImage& image, platform::ui::Hwnd parent);

 protected:
  platform::ui::DialogTemplate Template() const override;
  void ApplyValue(Value value, int position) override;
  void ResetPixels() override;
  void OnCancel() override;
};

// Brightness and contrast (-100 to 100 each).
class CContrastAndBrightnessDlg : public CTonepadDialog {
 public:
  CContrastAndBrightnessDlg(CImage& image, platform::ui::Hwnd parent);

 protected:
  platform::ui::DialogTemplate Template() const override;
  void ApplyValue(Value value, int position) override;
  void ResetPixels() override;
  void OnCancel() override;
};
