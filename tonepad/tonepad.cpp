#include "tonepad/tonepad.h"

#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace ui = platform::ui;
using ui::ControlKind;
using ui::Rect;

namespace {

#define TONEPAD_TEXT(name, text) constexpr const char* name = text;
#include "resources/tonepad_texts.inc"
#undef TONEPAD_TEXT

constexpr int kReset = 1000;

enum class Value { R, G, B, Brightness, Contrast };

struct Row {
  int slider;
  int text;
  Value value;
};

// The sliders of each dialog with their value texts.
const std::vector<Row> kImageControlRows = {{1001, 1002, Value::R},
                                            {1003, 1004, Value::G},
                                            {1005, 1006, Value::B},
                                            {1007, 1008, Value::Brightness},
                                            {1009, 1010, Value::Contrast}};
const std::vector<Row> kRgbRows = {
    {1007, 1012, Value::R}, {1008, 1011, Value::G}, {1009, 1010, Value::B}};
const std::vector<Row> kContrastBrightnessRows = {{1001, 1004, Value::Brightness},
                                                  {1002, 1003, Value::Contrast}};

int ParamGet(const CCorrectionParam& p, Value v) {
  switch (v) {
    case Value::R: return p.GetR();
    case Value::G: return p.GetG();
    case Value::B: return p.GetB();
    case Value::Brightness: return p.GetBrightness();
    case Value::Contrast: return p.GetContrast();
  }
  return 0;
}

void ParamSet(CCorrectionParam& p, Value v, int value) {
  switch (v) {
    case Value::R: p.SetR(value); break;
    case Value::G: p.SetG(value); break;
    case Value::B: p.SetB(value); break;
    case Value::Brightness: p.SetBrightness(value); break;
    case Value::Contrast: p.SetContrast(value); break;
  }
}

bool CorrectDirect(CImage& image, Value v, int value) {
  switch (v) {
    case Value::R: return image.CorrectR(value);
    case Value::G: return image.CorrectG(value);
    case Value::B: return image.CorrectB(value);
    case Value::Brightness: return image.CorrectBrightness(value);
    case Value::Contrast: return image.CorrectContrast(value);
  }
  return false;
}

const Row* RowOf(const std::vector<Row>& rows, int slider) {
  for (const Row& r : rows)
    if (r.slider == slider) return &r;
  return nullptr;
}

// A block of one labelled slider with its value text.
void SliderBlock(std::vector<ui::ControlSpec>& c, const Row& r, const char* label, int top) {
  if (label != nullptr)
    c.push_back({-1, ControlKind::Static, label, Rect{20, top + 4, 40, top + 24}});
  c.push_back({r.slider, ControlKind::Slider, "", Rect{44, top, 300, top + 26}});
  c.push_back({r.text, ControlKind::ReadOnlyEdit, "", Rect{308, top, 360, top + 26}});
}

void Buttons(std::vector<ui::ControlSpec>& c, int top) {
  c.push_back({kReset, ControlKind::Button, kButtonReset, Rect{10, top, 180, top + 30}});
  c.push_back({ui::IDOK, ControlKind::DefaultButton, kButtonOk, Rect{190, top, 280, top + 30}});
  c.push_back({ui::IDCANCEL, ControlKind::Button, kButtonCancel, Rect{286, top, 376, top + 30}});
}

// Runs `correct` with the image locked, locking it for the while when it is
// not (after a whole-image correction or the close box let the lock go).
template <typename F>
void WithLock(CImage& image, F correct) {
  const bool relock = !image.IsLock() && image.Lock();
  correct();
  if (relock) image.UnLock();
}

}  // namespace

// ---- The base ----

CTonepadDialog::CTonepadDialog(CImage& image, ui::Hwnd parent) : m_image(image), m_parent(parent) {
  m_image.Lock();
}

int CTonepadDialog::DoModal() {
  ui::DialogHandlers handlers;
  handlers.init = [this](ui::Hwnd dialog) {
    m_dialog = dialog;
    OnInitDialog();
  };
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
  m_dialog = 0;
  return result;
}

void CTonepadDialog::OnClose() {
  m_image.UnLock();
  OnCancel();
}

void CTonepadDialog::UpdateImage() {
  if (m_update != nullptr) {
    m_update();
  } else if (m_parent != 0) {
    ui::WindowInvalidate(m_parent, nullptr);
  }
}

int CTonepadDialog::SliderPos(int slider) const { return ui::DialogSliderPosGet(m_dialog, slider); }

void CTonepadDialog::SliderSet(int slider, int position) {
  ui::DialogSliderPosSet(m_dialog, slider, position);
}

void CTonepadDialog::ValueTextShow(int slider, int text) {
  ui::DialogItemTextSet(m_dialog, text, std::to_string(SliderPos(slider)));
}

void CTonepadDialog::EndDialog(int code) { ui::DialogEnd(m_dialog, code); }

namespace {

// What the three dialogs share at initialisation: ranges, the image's
// values as the initial ones, sliders and texts.
CCorrectionParam SlidersInit(ui::Hwnd dialog, const std::vector<Row>& rows, int limit,
                             const CImage& image) {
  const CCorrectionParam initial = image.GetCorrectionParam();
  for (const Row& r : rows) {
    ui::DialogSliderRangeSet(dialog, r.slider, -limit, limit, 10);
    ui::DialogSliderPosSet(dialog, r.slider, ParamGet(initial, r.value));
    ui::DialogItemTextSet(dialog, r.text, std::to_string(ui::DialogSliderPosGet(dialog, r.slider)));
  }
  return initial;
}

}  // namespace

// ---- Red, green, blue, brightness and contrast ----

CImageControlDlg::CImageControlDlg(CImage& image, ui::Hwnd parent)
    : CTonepadDialog(image, parent) {}
CImageControlDlg::~CImageControlDlg() = default;

ui::DialogTemplate CImageControlDlg::Template() const {
  ui::DialogTemplate t;
  t.caption = kCaptionImageControl;
  t.width = 386;
  t.height = 300;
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

void CImageControlDlg::OnInitDialog() {
  m_initial = SlidersInit(m_dialog, kImageControlRows, 100, m_image);
}

void CImageControlDlg::OnHScroll(int slider, int code, int position) {
  const Row* r = RowOf(kImageControlRows, slider);
  if (r == nullptr) return;
  ValueTextShow(r->slider, r->text);
  if (code != ui::SB_ENDSCROLL) return;
  CCorrectionParam param = m_image.GetCorrectionParam();
  ParamSet(param, r->value, position);
  m_image.CorrectImage(param);
  UpdateImage();
}

void CImageControlDlg::OnButtonImageControlInitialize() {
  for (const Row& r : kImageControlRows) {
    SliderSet(r.slider, 0);
    ValueTextShow(r.slider, r.text);
  }
  // The whole-image correction locks for itself: the direct corrections
  // would find the lock gone after the first finished move.
  if (m_image.IsLoad()) m_image.CorrectImage(CCorrectionParam());
  UpdateImage();
}

void CImageControlDlg::OnCancel() {
  bool differed = false;
  for (const Row& r : kImageControlRows)
    differed = differed || SliderPos(r.slider) != ParamGet(m_initial, r.value);
  if (differed) {
    m_image.CorrectImage(m_initial);
    UpdateImage();
  }
  EndDialog(ui::IDCANCEL);
}

// ---- Red, green and blue ----

CRGBDlg::CRGBDlg(CImage& image, ui::Hwnd parent) : CTonepadDialog(image, parent) {}
CRGBDlg::~CRGBDlg() = default;

ui::DialogTemplate CRGBDlg::Template() const {
  ui::DialogTemplate t;
  t.caption = kCaptionRgb;
  t.width = 386;
  t.height = 176;
  std::vector<ui::ControlSpec>& c = t.controls;
  c.push_back({-1, ControlKind::GroupBox, kGroupColour, Rect{8, 6, 378, 120}});
  SliderBlock(c, kRgbRows[0], kLabelRed, 28);
  SliderBlock(c, kRgbRows[1], kLabelGreen, 58);
  SliderBlock(c, kRgbRows[2], kLabelBlue, 88);
  Buttons(c, 136);
  return t;
}

void CRGBDlg::OnInitDialog() { m_initial = SlidersInit(m_dialog, kRgbRows, 255, m_image); }

void CRGBDlg::OnHScroll(int slider, int code, int position) {
  const Row* r = RowOf(kRgbRows, slider);
  if (r == nullptr) return;
  ValueTextShow(r->slider, r->text);
  if (code != ui::SB_ENDSCROLL) return;
  CorrectDirect(m_image, r->value, position);
  UpdateImage();
}

void CRGBDlg::OnButtonImageControlInitialize() {
  for (const Row& r : kRgbRows) {
    SliderSet(r.slider, 0);
    ValueTextShow(r.slider, r.text);
  }
  WithLock(m_image, [this] {
    for (const Row& r : kRgbRows) CorrectDirect(m_image, r.value, 0);
  });
  UpdateImage();
}

void CRGBDlg::OnCancel() {
  bool differed = false;
  WithLock(m_image, [this, &differed] {
    for (const Row& r : kRgbRows) {
      const int initial = ParamGet(m_initial, r.value);
      if (SliderPos(r.slider) == initial) continue;
      CorrectDirect(m_image, r.value, initial);
      differed = true;
    }
  });
  if (differed) UpdateImage();
  EndDialog(ui::IDCANCEL);
}

// ---- Brightness and contrast ----

CContrastAndBrightnessDlg::CContrastAndBrightnessDlg(CImage& image, ui::Hwnd parent)
    : CTonepadDialog(image, parent) {}
CContrastAndBrightnessDlg::~CContrastAndBrightnessDlg() = default;

ui::DialogTemplate CContrastAndBrightnessDlg::Template() const {
  ui::DialogTemplate t;
  t.caption = kCaptionContrastBrightness;
  t.width = 386;
  t.height = 188;
  std::vector<ui::ControlSpec>& c = t.controls;
  c.push_back({-1, ControlKind::GroupBox, kGroupBrightness, Rect{8, 6, 378, 58}});
  SliderBlock(c, kContrastBrightnessRows[0], nullptr, 28);
  c.push_back({-1, ControlKind::GroupBox, kGroupContrast, Rect{8, 66, 378, 118}});
  SliderBlock(c, kContrastBrightnessRows[1], nullptr, 88);
  Buttons(c, 146);
  return t;
}

void CContrastAndBrightnessDlg::OnInitDialog() {
  m_initial = SlidersInit(m_dialog, kContrastBrightnessRows, 100, m_image);
}

void CContrastAndBrightnessDlg::OnHScroll(int slider, int code, int position) {
  const Row* r = RowOf(kContrastBrightnessRows, slider);
  if (r == nullptr) return;
  ValueTextShow(r->slider, r->text);
  if (code != ui::SB_ENDSCROLL) return;
  CCorrectionParam param = m_image.GetCorrectionParam();
  ParamSet(param, r->value, position);
  m_image.CorrectImage(param);
  UpdateImage();
}

void CContrastAndBrightnessDlg::OnButtonImageControlInitialize() {
  for (const Row& r : kContrastBrightnessRows) {
    SliderSet(r.slider, 0);
    ValueTextShow(r.slider, r.text);
  }
  CCorrectionParam param = m_image.GetCorrectionParam();
  param.SetBrightness(0);
  param.SetContrast(0);
  m_image.CorrectImage(param);
  UpdateImage();
}

void CContrastAndBrightnessDlg::OnCancel() {
  // Contrast, then brightness, back to their initial values: recorded and
  // applied to the pixels (recording alone would leave the picture as
  // corrected while its parameters say otherwise).
  CCorrectionParam param = m_image.GetCorrectionParam();
  bool differed = false;
  for (Value v : {Value::Contrast, Value::Brightness}) {
    const Row* r = nullptr;
    for (const Row& row : kContrastBrightnessRows)
      if (row.value == v) r = &row;
    const int initial = ParamGet(m_initial, v);
    if (SliderPos(r->slider) == initial) continue;
    ParamSet(param, v, initial);
    differed = true;
  }
  if (differed) {
    m_image.CorrectImage(param);
    UpdateImage();
  }
  EndDialog(ui::IDCANCEL);
}
