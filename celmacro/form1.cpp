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
constexpr int kRowTop[] = {18, 60};
constexpr int kFontHeight = -14;

struct Form1State {
  ui::Hwnd hwnd = 0;
  std::string texts[2];
  bool registered = false;
};
Form1State& State() {
  static Form1State s;
  return s;
}

int IndexOf(Form1Box box) { return box == Form1Box::Workbook ? 0 : 1; }

void TextDraw(ui::Hdc dc, int x, int y, const std::string& utf8) {
  std::string cp932;
  platform::Utf8ToCp932(utf8, &cp932);
  ui::TextOut(dc, x, y, cp932);
}

void Paint() {
  Form1State& s = State();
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
    ui::Hgdi oldPen = ui::ObjectSelect(dc, shadow);
    ui::MoveTo(dc, frame.left, frame.bottom - 1);
    ui::LineTo(dc, frame.left, frame.top);
    ui::LineTo(dc, frame.right, frame.top);
    ui::ObjectSelect(dc, light);
    ui::MoveTo(dc, frame.left, frame.bottom - 1);
    ui::LineTo(dc, frame.right - 1, frame.bottom - 1);
    ui::LineTo(dc, frame.right - 1, frame.top);
    ui::ObjectSelect(dc, oldPen);
    const ui::Rect inner = Form1BoxRect(i == 0 ? Form1Box::Workbook : Form1Box::Worksheet);
    const ui::Hgdi clip = ui::RectRegionCreate(inner);
    ui::ClipRegionSelect(dc, clip);
    TextDraw(dc, inner.left + 2, top + 5, s.texts[i]);
    ui::ClipRegionSelect(dc, 0);
    ui::ObjectDelete(clip);
  }
  ui::ObjectDelete(white);
  ui::ObjectDelete(shadow);
  ui::ObjectDelete(light);
  ui::ObjectSelect(dc, oldFont);
  ui::ObjectDelete(font);
  ui::WindowDcRelease(s.hwnd, dc);
  ui::WindowInvalidate(s.hwnd, nullptr);
}

std::intptr_t Proc(ui::Hwnd hwnd, unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
  switch (msg) {
    case ui::WM_SIZE:
      if (wp != ui::SIZE_MINIMIZED) Paint();
      return 0;
    case ui::WM_PAINT: {
      ui::Rect area;
      ui::PaintEnd(hwnd, ui::PaintBegin(hwnd, &area));
      return 0;
    }
    case ui::WM_CLOSE:
      // The conversion ends the window; closing it meanwhile is not offered.
      return 0;
    default: return ui::WindowProcDefault(hwnd, msg, wp, lp);
  }
}

// Hands the window system what is queued (paints), without taking input.
void Drain() {
  while (ui::MessagePumpOne()) {}
}

}  // namespace

ui::Hwnd Form1Load() {
  Form1State& s = State();
  if (s.hwnd != 0) return s.hwnd;
  if (!s.registered) s.registered = ui::WindowClassRegister(kClassName, Proc) == 1;
  const ui::Size screen = ui::ScreenSize();
  const int left = std::max(0, (screen.cx - kForm1Width) / 2);
  const int top = std::max(0, (screen.cy - kForm1Height) / 2);
  s.hwnd = ui::WindowCreate(kClassName, kFormCaption,
                            ui::Rect{left, top, left + kForm1Width, top + kForm1Height});
  if (s.hwnd == 0) return 0;
  ui::WindowShow(s.hwnd, ui::SW_SHOWNORMAL);
  Paint();
  Drain();
  return s.hwnd;
}

ui::Hwnd Form1Handle() { return State().hwnd; }

void Form1TextSet(Form1Box box, const std::string& utf8) {
  State().texts[IndexOf(box)] = utf8;
  Paint();
  Drain();
}

std::string Form1TextGet(Form1Box box) { return State().texts[IndexOf(box)]; }

ui::Rect Form1BoxRect(Form1Box box) {
  const int top = kRowTop[IndexOf(box)];
  return ui::Rect{kBoxLeft + 1, top + 1, kBoxRight - 1, top + kBoxHeight - 1};
}

void Form1Settle(int ms) {
  if (State().hwnd == 0) return;
  Drain();
  ui::MessagePumpFor(ms);
}

void Form1Unload() {
  Form1State& s = State();
  if (s.hwnd != 0) ui::WindowDestroy(s.hwnd);
  s.hwnd = 0;
  s.texts[0].clear();
  s.texts[1].clear();
}

}  // namespace celmacro
