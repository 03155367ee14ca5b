// `Form1`: drawn into the window's back buffer with the platform's drawing
// calls (labels, sunken white boxes, texts clipped to their box).
#include "celmacro/form1.h"

#include <algorithm>

#include "celmacro/messages.h"
#include "platform/encoding.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

namespace celmacro {

namespace ui = platform::ui;

namespace {

constexpr const char* kClassName = "CelmacroForm1";
constexpr ui::ColorRef kFace = ui::Rgb(240, 240, 240);
constexpr ui::ColorRef kShadow = ui::Rgb(160, 160, 160);
constexpr ui::ColorRef kLight = ui::Rgb(255, 255, 255);
constexpr ui::ColorRef kText = ui::Rgb(0, 0, 0);
constexpr int kLabelLeft = 16;
constexpr int kBoxLeft = 124;
constexpr int kBoxRight = kForm1Width - 16;
constexpr int kBoxHeight = 26;
// Indexed by IndexOf, as are the texts in the record. With a box height of 26 the rows cover 18 to
// 44 and 60 to 86, inside the client height of 104.
constexpr int kRowTop[] = {18, 60};
constexpr int kFontHeight = -14;

// Every value but Workbook gives 1, so a further box needs its own case here and a further entry
// in each array the index reaches.
int IndexOf(Form1Box box) { return box == Form1Box::Workbook ? 0 : 1; }

void TextDraw(ui::Hdc dc, int x, int y, const std::string& utf8) {
  std::string cp932;
  platform::Utf8ToCp932(utf8, &cp932);
  ui::TextOut(dc, x, y, cp932);
}

// Redraws the whole client area from the record, never a part of it. Without a window it does
// nothing, so a text set before Form1Load is only stored and appears when the window is made.
void Paint(const Form1& s) {
  if (s.hwnd == 0) return;
  const ui::Hdc dc = ui::WindowDcGet(s.hwnd);
  const ui::Rect client = ui::WindowClientRect(s.hwnd);
  const ui::Hgdi face = ui::BrushCreate(kFace);
  ui::FillRect(dc, client, face);
  ui::ObjectDelete(face);

  ui::FontSpec spec;
  spec.height = kFontHeight;
  spec.face = "MS UI Gothic";
  const ui::Hgdi font = ui::FontCreate(spec);
  // The previous font is kept because a font must not be deleted while it is selected; it goes
  // back in before the delete at the end.
  const ui::Hgdi oldFont = ui::ObjectSelect(dc, font);
  ui::BkModeSet(dc, ui::BkMode::Transparent);
  ui::TextColorSet(dc, kText);
  const char* labels[] = {kLabelWorkbook, kLabelWorksheet};
  const ui::Hgdi white = ui::BrushCreate(kLight);
  const ui::Hgdi shadow = ui::PenCreate(ui::PenStyle::Solid, 1, kShadow);
  const ui::Hgdi light = ui::PenCreate(ui::PenStyle::Solid, 1, kLight);
  for (int i = 0; i < 2; ++i) {
    const int top = kRowTop[i];
    TextDraw(dc, kLabelLeft, top + 5, labels[i]);
    // A sunken box: shadow above and left, light below and right.
    const ui::Rect frame{kBoxLeft, top, kBoxRight, top + kBoxHeight};
    ui::FillRect(dc, frame, white);
    // Only this first select returns the pen that was there before. It is put back in each pass,
    // so neither pen is still selected when both are deleted after the loop.
    ui::Hgdi oldPen = ui::ObjectSelect(dc, shadow);
    ui::MoveTo(dc, frame.left, frame.bottom - 1);
    ui::LineTo(dc, frame.left, frame.top);
    ui::LineTo(dc, frame.right, frame.top);
    ui::ObjectSelect(dc, light);
    // The light lines start on the pixel where the shadow began and are drawn later, so they take
    // the bottom left corner. For the first box they run along y 43 and then up x 543.
    ui::MoveTo(dc, frame.left, frame.bottom - 1);
    ui::LineTo(dc, frame.right - 1, frame.bottom - 1);
    ui::LineTo(dc, frame.right - 1, frame.top);
    ui::ObjectSelect(dc, oldPen);
    // Clipping to the inside of the frame cuts a long path at the box edge and keeps it off the
    // border lines.
    const ui::Rect inner = Form1BoxRect(i == 0 ? Form1Box::Workbook : Form1Box::Worksheet);
    const ui::Hgdi clip = ui::RectRegionCreate(inner);
    ui::ClipRegionSelect(dc, clip);
    TextDraw(dc, inner.left + 2, top + 5, s.texts[i]);
    // Lifts the clip; otherwise the next row's label and box would be cut to this box.
    ui::ClipRegionSelect(dc, 0);
    ui::ObjectDelete(clip);
  }
  ui::ObjectDelete(white);
  ui::ObjectDelete(shadow);
  ui::ObjectDelete(light);
  ui::ObjectSelect(dc, oldFont);
  ui::ObjectDelete(font);
  ui::WindowDcRelease(s.hwnd, dc);
  // The drawing is only in the back buffer so far; this queues the paint that brings it to the
  // screen.
  ui::WindowInvalidate(s.hwnd, nullptr);
}

// The class's procedure; each window takes FormProc over once it is made.
std::intptr_t Proc(ui::Hwnd hwnd, unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
  switch (msg) {
    case ui::WM_PAINT: {
      ui::Rect area;
      // Nothing is drawn here, since Paint has already filled the buffer. The begin and end pair
      // marks the area as painted, so the message does not keep coming back.
      ui::PaintEnd(hwnd, ui::PaintBegin(hwnd, &area));
      return 0;
    }
    case ui::WM_CLOSE:
      // The conversion ends the window; closing it meanwhile is not offered.
      return 0;
    default: return ui::WindowProcDefault(hwnd, msg, wp, lp);
  }
}

// The procedure of one window, drawing from its record.
ui::WndProc FormProc(const Form1& form) {
  return [&form](ui::Hwnd hwnd, unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
    // Handled here and not in Proc because only this closure knows the form to redraw.
    if (msg == ui::WM_SIZE) {
      if (wp != ui::SIZE_MINIMIZED) Paint(form);
      return std::intptr_t{0};
    }
    return Proc(hwnd, msg, wp, lp);
  };
}

// Hands the window system what is queued (paints), without taking input.
void Drain() {
  while (ui::MessagePumpOne()) {}
}

}  // namespace

ui::Hwnd Form1Load(Form1& form) {
  if (form.hwnd != 0) return form.hwnd;
  // A class registered by an earlier window is taken as it is.
  ui::WindowClassRegister(kClassName, Proc);
  const ui::Size screen = ui::ScreenSize();
  // On a screen narrower than the window the left edge stays at 0: a width of 480 would otherwise
  // give -40.
  const int left = std::max(0, (screen.cx - kForm1Width) / 2);
  const int top = std::max(0, (screen.cy - kForm1Height) / 2);
  form.hwnd = ui::WindowCreate(kClassName, kFormCaption,
                               ui::Rect{left, top, left + kForm1Width, top + kForm1Height});
  if (form.hwnd == 0) return 0;
  // Put in place before the window is shown, so that messages caused by showing it already reach
  // the form's own procedure.
  ui::WindowProcReplace(form.hwnd, FormProc(form));
  ui::WindowShow(form.hwnd, ui::SW_SHOWNORMAL);
  Paint(form);
  Drain();
  return form.hwnd;
}

// The text is stored first because Paint reads it from the record; draining then delivers the
// queued paint before the caller goes on with its work.
void Form1TextSet(Form1& form, Form1Box box, const std::string& utf8) {
  form.texts[IndexOf(box)] = utf8;
  Paint(form);
  Drain();
}

std::string Form1TextGet(const Form1& form, Form1Box box) { return form.texts[IndexOf(box)]; }

// One pixel inside the frame on each side: the workbook box gives 125, 19 to 543, 43.
ui::Rect Form1BoxRect(Form1Box box) {
  const int top = kRowTop[IndexOf(box)];
  return ui::Rect{kBoxLeft + 1, top + 1, kBoxRight - 1, top + kBoxHeight - 1};
}

void Form1Settle(const Form1& form, int ms) {
  if (form.hwnd == 0) return;
  Drain();
  ui::MessagePumpFor(ms);
}

// The window goes before the texts its procedure draws from. The zeroed handle lets Form1Load make
// a new window, and gives a message box shown afterwards no owner.
void Form1Unload(Form1& form) {
  if (form.hwnd != 0) ui::WindowDestroy(form.hwnd);
  form.hwnd = 0;
  form.texts[0].clear();
  form.texts[1].clear();
}

}  // namespace celmacro
