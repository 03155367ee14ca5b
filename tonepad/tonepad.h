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

#include <map>

#include "img/image.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/types.h"

// The base of the three dialogs: the modal run and the calls of the caller.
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
  CTonepadDialog(CImage& image, platform::ui::Hwnd parent);

  // The template of the dialog.
  virtual platform::ui::DialogTemplate Template() const = 0;
  virtual void OnInitDialog() = 0;
  // A slider moved (scroll code and position).
  virtual void OnHScroll(int slider, int code, int position) = 0;
  // Button 1000: back to no correction.
  virtual void OnButtonImageControlInitialize() = 0;
  virtual void OnCancel() = 0;
  // The close box: unlocks the image, then cancels.
  virtual void OnClose();
  void UpdateImage();

  // Slider and value text of the dialog.
  int SliderPos(int slider) const;
  void SliderSet(int slider, int position);
  void ValueTextShow(int slider, int text);
  void EndDialog(int code);

  CImage& m_image;
  platform::ui::Hwnd m_parent;
  platform::ui::Hwnd m_dialog = 0;
  UpdateFunc m_update = nullptr;
};

// Red, green, blue, brightness and contrast (-100 to 100 each).
class CImageControlDlg : public CTonepadDialog {
 public:
  CImageControlDlg(CImage& image, platform::ui::Hwnd parent);
  ~CImageControlDlg() override;

 protected:
  platform::ui::DialogTemplate Template() const override;
  void OnInitDialog() override;
  void OnHScroll(int slider, int code, int position) override;
  void OnButtonImageControlInitialize() override;
  void OnCancel() override;

 private:
  CCorrectionParam m_initial;
};

// Red, green and blue (-255 to 255 each).
class CRGBDlg : public CTonepadDialog {
 public:
  CRGBDlg(CImage& image, platform::ui::Hwnd parent);
  ~CRGBDlg() override;

 protected:
  platform::ui::DialogTemplate Template() const override;
  void OnInitDialog() override;
  void OnHScroll(int slider, int code, int position) override;
  void OnButtonImageControlInitialize() override;
  void OnCancel() override;

 private:
  CCorrectionParam m_initial;
};

// Brightness and contrast (-100 to 100 each).
class CContrastAndBrightnessDlg : public CTonepadDialog {
 public:
  CContrastAndBrightnessDlg(CImage& image, platform::ui::Hwnd parent);
  ~CContrastAndBrightnessDlg() override;

 protected:
  platform::ui::DialogTemplate Template() const override;
  void OnInitDialog() override;
  void OnHScroll(int slider, int code, int position) override;
  void OnButtonImageControlInitialize() override;
  void OnCancel() override;

 private:
  CCorrectionParam m_initial;
};
