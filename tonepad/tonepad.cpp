/*
 * Runs three modal dialogs that correct a picture's red, green, blue, brightness and contrast. The
 * shared base locks the image, fills the sliders from its stored correction parameters, applies a
 * value when a slider movement ends and then asks for a redraw. Row tables tie control ids to
 * values, so one set of handlers serves the three layouts, while each subclass supplies its
 * template and its way to apply, reset and restore pixels. The RGB dialog corrects single channels
 * under the lock; the other two correct the whole image through its parameters. Cancel returns to
 * the values read at the start.
 */
#include "tonepad/tonepad.h"

#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace ui = platform::ui;
using ui::ControlKind;
using ui::Rect;

namespace {

// Turns each TONEPAD_TEXT entry of the included list into a string constant local to this source.
#define TONEPAD_TEXT(name, text) constexpr const char* name = text;
#include "resources/tonepad_texts.inc"
#undef TONEPAD_TEXT

constexpr int kReset = 1000;

// Control ids are unique only within one dialog: 1007 is the brightness slider in the first table
// and the red one in the second.
struct Row {
  int slider;
  int text;
  int value;  // CTonepadDialog's Value
};

// The sliders of each dialog with their value texts: red, green, blue,
// brightness and contrast as the dialog has them.
const std::vector<Row> kImageControlRows = {
    {1001, 1002, 0}, {1003, 1004, 1}, {1005, 1006, 2}, {1007, 1008, 3}, {1009, 1010, 4}};
// The text ids run against the slider ids here, so red's slider 1007 pairs with text 1012. Row
// order matters too, as Template() picks rows by index to match its labels.
const std::vector<Row> kRgbRows = {{1007, 1012, 0}, {1008, 1011, 1}, {1009, 1010, 2}};
const std::vector<Row> kContrastBrightnessRows = {{1001, 1004, 3}, {1002, 1003, 4}};

// The numbers must agree with CTonepadDialog's Value, which is cast to and from them; anything
// outside 0..3 is taken as contrast.
int ParamGet(const CCorrectionParam& p, int value) {
  switch (value) {
    case 0: return p.GetR();
    case 1: return p.GetG();
    case 2: return p.GetB();
    case 3: return p.GetBrightness();
    default: return p.GetContrast();
  }
}

void ParamSet(CCorrectionParam& p, int value, int v) {
  switch (value) {
    case 0: p.SetR(v); break;
    case 1: p.SetG(v); break;
    case 2: p.SetB(v); break;
    case 3: p.SetBrightness(v); break;
    default: p.SetContrast(v); break;
  }
}

// v is the setting itself, not a step: settings of 1, 2 and then 12 on a base red of 0 end at 12,
// not 15.
bool CorrectDirect(CImage& image, int value, int v) {
  switch (value) {
    case 0: return image.CorrectR(v);
    case 1: return image.CorrectG(v);
    case 2: return image.CorrectB(v);
    case 3: return image.CorrectBrightness(v);
    default: return image.CorrectContrast(v);
  }
}

// The whole-image correction with one value changed.
void CorrectThroughParam(CImage& image, int value, int v) {
  // Starting from the image's current parameters keeps the other four values: with contrast at 30,
  // setting brightness to 50 corrects with both.
  CCorrectionParam param = image.GetCorrectionParam();
  ParamSet(param, value, v);
  image.CorrectImage(param);
}

// Runs `correct` with the image locked, locking it for the while when it is
// not (after a whole-image correction or the close box let the lock go).
template <typename F>
void WithLock(CImage& image, F correct) {
  // True only when the lock was taken here, so a lock that was already held, such as the
  // constructor's, outlives the call.
  const bool relock = !image.IsLock() && image.Lock();
  correct();
  if (relock) image.UnLock();
}

// A block of one labelled slider with its value text.
void SliderBlock(std::vector<ui::ControlSpec>& c, const Row& r, const char* label, int top) {
  // Brightness and contrast pass no label because their group box already names them.
  if (label != nullptr)
    c.push_back({-1, ControlKind::Static, label, Rect{20, top + 4, 40, top + 24}});
  c.push_back({r.slider, ControlKind::Slider, "", Rect{44, top, 300, top + 26}});
  c.push_back({r.text, ControlKind::ReadOnlyEdit, "", Rect{308, top, 360, top + 26}});
}

// The row is 30 high, so the caller's top must leave room in the frame: 258 ends at 288 in a
// height of 300.
void Buttons(std::vector<ui::ControlSpec>& c, int top) {
  c.push_back({kReset, ControlKind::Button, kButtonReset, Rect{10, top, 180, top + 30}});
  c.push_back({ui::IDOK, ControlKind::DefaultButton, kButtonOk, Rect{190, top, 280, top + 30}});
  c.push_back({ui::IDCANCEL, ControlKind::Button, kButtonCancel, Rect{286, top, 376, top + 30}});
}

ui::DialogTemplate Frame(const char* caption, int height) {
  ui::DialogTemplate t;
  t.caption = caption;
  t.width = 386;
  t.height = height;
  return t;
}

}  // namespace

// ---- What the three share ----

namespace {

// In the order of CTonepadDialog::Kind.
const std::vector<Row>& RowsOf(int kind) {
  // Kind's numbering must stay in step with these cases; any number other than 0 or 1 gets the
  // brightness and contrast rows.
  switch (kind) {
    case 0: return kImageControlRows;
    case 1: return kRgbRows;
    default: return kContrastBrightnessRows;
  }
}

}  // namespace

// The lock is taken before the dialog runs and is not released by OK, after which the caller
// unlocks.
CTonepadDialog::CTonepadDialog(CImage& image, ui::Hwnd parent, Kind kind)
    : m_image(image), m_parent(parent), m_kind(kind) {
  m_image.Lock();
}

int CTonepadDialog::DoModal() {
  ui::DialogHandlers handlers;
  handlers.init = [this](ui::Hwnd dialog) {
    m_dialog = dialog;
    OnInitDialog();
  };
  // Returning true claims the click. OK is not claimed, so DialogRun deals with it and the pixels
  // stay as corrected.
  handlers.command = [this](ui::Hwnd, int id, int code) {
    if (code != ui::BN_CLICKED) return false;
    if (id == kReset) OnButtonImageControlInitialize();
    if (id == ui::IDCANCEL) OnCancel();
    return id == kReset || id == ui::IDCANCEL;
  };
  handlers.scroll = [this](ui::Hwnd, int id, int code, int position) {
    OnHScroll(id, code, position);
  };
  handlers.close = [this](ui::Hwnd) {
    OnClose();
    return true;
  };
  const int result = ui::DialogRun(m_parent, Template(), handlers);
  // The window is gone once the run ends, so its handle must not be used again.
  m_dialog = 0;
  return result;
}

// Taken once per run, m_initial is what Cancel compares with and restores. The range is set before
// the position, and the text is read back from the slider so that both show the same number. The
// 10 is the page step: PGDN takes 2 to 12.
void CTonepadDialog::OnInitDialog() {
  const int limit = m_kind == Kind::Rgb ? 255 : 100;
  m_initial = m_image.GetCorrectionParam();
  for (const Row& r : RowsOf(static_cast<int>(m_kind))) {
    ui::DialogSliderRangeSet(m_dialog, r.slider, -limit, limit, 10);
    ui::DialogSliderPosSet(m_dialog, r.slider, ParamGet(m_initial, r.value));
    ui::DialogItemTextSet(m_dialog, r.text,
                          std::to_string(ui::DialogSliderPosGet(m_dialog, r.slider)));
  }
}

void CTonepadDialog::OnHScroll(int slider, int code, int position) {
  for (const Row& r : RowsOf(static_cast<int>(m_kind))) {
    if (r.slider != slider) continue;
    ui::DialogItemTextSet(m_dialog, r.text,
                          std::to_string(ui::DialogSliderPosGet(m_dialog, r.slider)));
    // The text follows the slider at each scroll message, but the pixels wait for the end of the
    // movement, which saves correcting the image at each step of a drag.
    if (code == ui::SB_ENDSCROLL) {
      ApplyValue(static_cast<Value>(r.value), position);
      UpdateImage();
    }
  }
}

// Goes to zero, not to the starting values, and leaves m_initial alone, so Cancel after a reset
// still brings those back.
void CTonepadDialog::OnButtonImageControlInitialize() {
  for (const Row& r : RowsOf(static_cast<int>(m_kind))) {
    ui::DialogSliderPosSet(m_dialog, r.slider, 0);
    ui::DialogItemTextSet(m_dialog, r.text, "0");
  }
  ResetPixels();
  UpdateImage();
}

// The lock goes first; an RGB restore in OnCancel() then takes its own through WithLock and
// releases it, leaving the image unlocked.
void CTonepadDialog::OnClose() {
  m_image.UnLock();
  OnCancel();
}

// The update function takes the place of the parent's redraw; with neither, nothing is refreshed.
void CTonepadDialog::UpdateImage() {
  if (m_update != nullptr) {
    m_update();
  } else if (m_parent != 0) {
    ui::WindowInvalidate(m_parent, nullptr);
  }
}

// Compares positions, not history: a slider moved from 30 to 50 and back to 30 counts as unmoved.
// It reads the live control, so OnCancel() must call it before EndDialog().
bool CTonepadDialog::SliderMoved(Value value) const {
  for (const Row& r : RowsOf(static_cast<int>(m_kind)))
    if (r.value == value)
      return ui::DialogSliderPosGet(m_dialog, r.slider) != ParamGet(m_initial, value);
  return false;
}

void CTonepadDialog::EndDialog(int code) { ui::DialogEnd(m_dialog, code); }

// ---- Red, green, blue, brightness and contrast ----

CImageControlDlg::CImageControlDlg(CImage& image, ui::Hwnd parent)
    : CTonepadDialog(image, parent, Kind::ImageControl) {}

ui::DialogTemplate CImageControlDlg::Template() const {
  ui::DialogTemplate t = Frame(kCaptionImageControl, 300);
  std::vector<ui::ControlSpec>& c = t.controls;
  c.push_back({-1, ControlKind::GroupBox, kGroupColour, Rect{8, 6, 378, 120}});
  SliderBlock(c, kImageControlRows[0], kLabelRed, 28);
  SliderBlock(c, kImageControlRows[1], kLabelGreen, 58);
  SliderBlock(c, kImageControlRows[2], kLabelBlue, 88);
  c.push_back({-1, ControlKind::GroupBox, kGroupBrightness, Rect{8, 128, 378, 180}});
  SliderBlock(c, kImageControlRows[3], nullptr, 150);
  c.push_back({-1, ControlKind::GroupBox, kGroupContrast, Rect{8, 188, 378, 240}});
  SliderBlock(c, kImageControlRows[4], nullptr, 210);
  Buttons(c, 258);
  return t;
}

void CImageControlDlg::ApplyValue(Value value, int position) {
  CorrectThroughParam(m_image, value, position);
}

void CImageControlDlg::ResetPixels() {
  // The whole-image correction locks for itself: the direct corrections
  // would find the lock gone after the first finished move.
  if (m_image.IsLoad()) m_image.CorrectImage(CCorrectionParam());
}

void CImageControlDlg::OnCancel() {
  bool moved = false;
  // One moved slider is enough, since m_initial holds all five values and a single correction
  // restores them together.
  for (Value v : {kRed, kGreen, kBlue, kBrightness, kContrast}) moved = SliderMoved(v) || moved;
  if (moved) {
    m_image.CorrectImage(m_initial);
    UpdateImage();
  }
  EndDialog(ui::IDCANCEL);
}

// ---- Red, green and blue ----

CRGBDlg::CRGBDlg(CImage& image, ui::Hwnd parent) : CTonepadDialog(image, parent, Kind::Rgb) {}

ui::DialogTemplate CRGBDlg::Template() const {
  ui::DialogTemplate t = Frame(kCaptionRgb, 176);
  std::vector<ui::ControlSpec>& c = t.controls;
  c.push_back({-1, ControlKind::GroupBox, kGroupColour, Rect{8, 6, 378, 120}});
  SliderBlock(c, kRgbRows[0], kLabelRed, 28);
  SliderBlock(c, kRgbRows[1], kLabelGreen, 58);
  SliderBlock(c, kRgbRows[2], kLabelBlue, 88);
  Buttons(c, 136);
  return t;
}

// Takes no lock of its own and relies on the one from the constructor.
void CRGBDlg::ApplyValue(Value value, int position) { CorrectDirect(m_image, value, position); }

void CRGBDlg::ResetPixels() {
  WithLock(m_image, [this] {
    for (Value v : {kRed, kGreen, kBlue}) CorrectDirect(m_image, v, 0);
  });
}

void CRGBDlg::OnCancel() {
  bool moved = false;
  // One lock spans the three channels, and only those whose slider differs from the start are
  // corrected again. The refresh follows once, after the lock is settled.
  WithLock(m_image, [this, &moved] {
    for (Value v : {kRed, kGreen, kBlue}) {
      if (!SliderMoved(v)) continue;
      CorrectDirect(m_image, v, ParamGet(m_initial, v));
      moved = true;
    }
  });
  if (moved) UpdateImage();
  EndDialog(ui::IDCANCEL);
}

// ---- Brightness and contrast ----

CContrastAndBrightnessDlg::CContrastAndBrightnessDlg(CImage& image, ui::Hwnd parent)
    : CTonepadDialog(image, parent, Kind::ContrastBrightness) {}

ui::DialogTemplate CContrastAndBrightnessDlg::Template() const {
  ui::DialogTemplate t = Frame(kCaptionContrastBrightness, 188);
  std::vector<ui::ControlSpec>& c = t.controls;
  c.push_back({-1, ControlKind::GroupBox, kGroupBrightness, Rect{8, 6, 378, 58}});
  SliderBlock(c, kContrastBrightnessRows[0], nullptr, 28);
  c.push_back({-1, ControlKind::GroupBox, kGroupContrast, Rect{8, 66, 378, 118}});
  SliderBlock(c, kContrastBrightnessRows[1], nullptr, 88);
  Buttons(c, 146);
  return t;
}

void CContrastAndBrightnessDlg::ApplyValue(Value value, int position) {
  CorrectThroughParam(m_image, value, position);
}

void CContrastAndBrightnessDlg::ResetPixels() {
  // Keeps the red, green and blue corrections, which this dialog has no sliders for.
  CCorrectionParam param = m_image.GetCorrectionParam();
  param.SetBrightness(0);
  param.SetContrast(0);
  m_image.CorrectImage(param);
}

void CContrastAndBrightnessDlg::OnCancel() {
  // Contrast, then brightness, back to their initial values: recorded and
  // applied to the pixels (recording alone would leave the picture as
  // corrected while its parameters say otherwise).
  CCorrectionParam param = m_image.GetCorrectionParam();
  bool moved = false;
  // With contrast starting at 30 and brightness moved from 0 to 50, only brightness is put back;
  // both values then reach the pixels in one correction.
  for (Value v : {kContrast, kBrightness}) {
    if (!SliderMoved(v)) continue;
    ParamSet(param, v, ParamGet(m_initial, v));
    moved = true;
  }
  if (moved) {
    m_image.CorrectImage(param);
    UpdateImage();
  }
  EndDialog(ui::IDCANCEL);
}
