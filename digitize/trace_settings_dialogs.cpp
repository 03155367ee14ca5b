// The settings dialogs of the trace screen (see trace_settings_dialogs.h).
#include "digitize/trace_settings_dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "digitize/elastic_line.h"
#include "digitize/image_trace.h"
#include "digitize/trace_area_command.h"
#include "digitize/trace_dialogs.h"
#include "digitize/trace_figure.h"
#include "digitize/trace_pictures.h"
#include "digitize/trace_screen.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "messages/message_text.h"
#include "platform/ui/gdi.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"
#include "store/screen_services.h"

namespace digitize {

namespace ui = platform::ui;
using ui::ControlKind;
using ui::ControlSpec;

namespace {

// Runs the trace screen's modal settings dialogs for colours, line size, picture data, layout and
// automatic area. Each pairs a template, built on first use, with a run function whose handlers
// fill the controls from the shared TraceSettings and replace the built-in English captions with
// message lines read by key. Values go back into the settings when the dialog is accepted, except
// colours, which change at once and are put back unless OK ends the dialog. A text field that
// fails its check leaves its setting as it was, and the dialog still closes. Follow-up work, such
// as loading pictures or starting the outline tool, waits until DialogRun has returned.
constexpr int kLineWidth = 40;
// This and the ranges below are inclusive limits for TraceFieldInt, so 1 and 20 are accepted while
// 0 and 21 leave the width alone.
constexpr int kLineSizeMin = 1, kLineSizeMax = 20;
constexpr int kDpiMin = 10, kDpiMax = 1000;
constexpr int kCurveDistanceMin = 1, kCurveDistanceMax = 200;
// The largest value an int16_t holds, so the cast into piecesRow cannot overflow.
constexpr int kPiecesRowMax = 32767;
// Ties three things together: the message lines added to the drop-down, the accepted list indexes
// 0 to 2 and the stored choices 1 to 3.
constexpr int kChoiceCount = 3;
// Actions of the buttons.
constexpr int16_t kButtonColours = 3, kButtonLineSize = 4, kButtonPicture = 11;
constexpr int16_t kButtonLayout = 12, kButtonArea = 13;
// Carries the pressed button from the area dialog's command handler to the code after DialogRun; 0
// there means neither was pressed.
enum AreaMode : int16_t { kAreaTrace = 1, kAreaParts = 2 };

// One message block as fixed rows of kLineWidth bytes, zeroed at the start so that a row left
// unfilled reads as an empty string.
struct Lines {
  char text[8][kLineWidth] = {};
  std::string operator[](int n) const {  // line n counted from 1
    return n >= 1 && n <= 8 ? std::string(text[n - 1], strnlen(text[n - 1], kLineWidth)) : "";
  }
};

Lines Read(const char* key) {
  Lines l;
  messages::MessageLinesGet(messages::kCategoryExchange, key, l.text, kLineWidth);
  return l;
}

bool Inches() {
  const float f = store::UnitScale();
  return f > 0.1f && f < 0.4f;
}

// Formats through a 32-byte buffer, so snprintf cuts longer results at 31 characters. A width in
// the format pads on the left: 1.5 with "%6.2f" becomes two blanks and "1.50". The field parsers
// skip leading blanks, so such text reads back as a number.
std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Takes a position and a size, whereas ControlSpec holds edges: x 12 with width 170 gives a right
// edge of 182.
ControlSpec C(int id, ControlKind kind, int x, int y, int w, int h, const char* text = "") {
  return ControlSpec{id, kind, text, ui::Rect{x, y, x + w, y + h}};
}

// The ending of dialogs 164, 160, 162 and 161.
void SettingsDialogEnd(int16_t button) {
  TraceRun().eraseCountdown = 1;
  TraceButtonDraw(TraceRun().screen, button, kTraceReleased);
  TraceColumnRedraw(TraceRun().screen);
}

// Fills the swatch's picture with the colour.
void SwatchFill(ui::Hwnd dialog, int id, uint32_t colour) {
  const ui::Rect r = ui::DialogItemRect(dialog, id);
  // At least one pixel each way, so that an empty control rectangle does not ask for a bitmap of
  // size zero.
  const int w = std::max(1, r.Width()), h = std::max(1, r.Height());
  const ui::Hgdi bitmap = ui::BitmapCreate(w, h);
  if (bitmap == 0) return;
  const ui::Hdc dc = ui::MemoryDcCreate();
  // The object selected before is kept because GDI does not delete a bitmap that is still selected
  // into a device context. It goes back in before the context and the bitmap are deleted.
  const ui::Hgdi before = ui::ObjectSelect(dc, bitmap);
  const ui::Hgdi brush = ui::BrushCreate(colour);
  ui::FillRect(dc, ui::Rect{0, 0, w, h}, brush);
  ui::ObjectSelect(dc, before);
  ui::ObjectDelete(brush);
  ui::DcDelete(dc);
  ui::DialogPictureSet(dialog, id, bitmap);
  ui::ObjectDelete(bitmap);
}

}  // namespace

// Accepts a text that is one decimal number within low to high, with blanks allowed on either
// side. "12 " gives 12, while "", "12a" and "1.5" return false. On failure *value is not touched,
// so callers can keep their old setting.
bool TraceFieldInt(const std::string& text, int low, int high, int* value) {
  const char* s = text.c_str();
  char* end = nullptr;
  // A number too long for a long comes back as the largest or smallest long, which the callers'
  // ranges then reject. The range test is made on the long, before the cast to int could cut it.
  const long v = std::strtol(s, &end, 10);
  if (end == s) return false;
  while (*end == ' ') ++end;
  if (*end != '\0' || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

// Reads the number at the start of the text and, unlike TraceFieldInt, does not look at what
// follows it: "2.5 x" gives 2.5. Zero and negative numbers pass, so a caller that needs a positive
// value must test for it. *value is written on success alone.
bool TraceFieldFloat(const std::string& text, float* value) {
  const char* s = text.c_str();
  char* end = nullptr;
  const float v = std::strtof(s, &end);
  // The finite test turns down "nan" and "inf", which strtof accepts as words, and a number too
  // large for a float, such as 1e99, which it returns as infinity.
  if (end == s || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

const ui::DialogTemplate& TraceColourTemplate() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. The other templates work the same way.
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"Display Color", 300, 200, {}};
    // Label i and swatch i share a row, and the order must match the arrays in
    // TraceColourDialogRun, which pair the same index with a colour setting.
    const int labels[4] = {kTdMakeLabel, kTdEditLineLabel, kTdEditCurveLabel, kTdEditingLabel};
    const int swatches[4] = {kTdMakeSwatch, kTdEditLineSwatch, kTdEditCurveSwatch,
                             kTdEditingSwatch};
    // Rows are 32 apart: the last swatch, i = 3, covers y 106 to 132 and so ends above the buttons
    // at 150.
    for (int i = 0; i < 4; ++i) {
      d.controls.push_back(C(labels[i], ControlKind::Static, 12, 14 + 32 * i, 170, 20));
      d.controls.push_back(C(swatches[i], ControlKind::Picture, 190, 10 + 32 * i, 90, 26));
    }
    d.controls.push_back(C(kTdOk, ControlKind::DefaultButton, 60, 150, 80, 28, "OK"));
    d.controls.push_back(C(kTdCancel, ControlKind::Button, 160, 150, 80, 28, "CANCEL"));
    return d;
  }();
  return t;
}

const ui::DialogTemplate& TraceLineSizeTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"LINE SIZE", 280, 110, {}};
    d.controls.push_back(C(kTdSizeLabel, ControlKind::Static, 12, 18, 100, 20, "LINE SIZE "));
    d.controls.push_back(C(kTdSizeEdit, ControlKind::Edit, 120, 14, 60, 24));
    d.controls.push_back(C(kTdSizeUnit, ControlKind::Static, 190, 18, 60, 20, "dot"));
    d.controls.push_back(C(kTdOk, ControlKind::DefaultButton, 50, 60, 80, 28, "OK"));
    d.controls.push_back(C(kTdCancel, ControlKind::Button, 150, 60, 80, 28, "CANCEL"));
    return d;
  }();
  return t;
}

// Has no Cancel button: the dialog ends through OK or the open button, and its close handler in
// TracePictureDialogRun goes with that.
const ui::DialogTemplate& TracePictureTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"JPEG INFORMATION", 520, 330, {}};
    auto add = [&](int id, ControlKind k, int x, int y, int w, int h, const char* text = "") {
      d.controls.push_back(C(id, k, x, y, w, h, text));
    };
    add(kTdFileLabel, ControlKind::Static, 12, 14, 90, 20, "FILE NAME ");
    add(kTdFileName, ControlKind::ReadOnlyEdit, 110, 10, 390, 24);
    // Two rows, horizontal and vertical: dots, dpi, length.
    const struct {
      int title, dotsLabel, pixels, dpiLabel, dpi, lengthLabel, world, unit;
      const char* text;
    } rows[2] = {{kTdHorizontal, kTdDotsLabelX, kTdPixelsX, kTdDpiLabelX, kTdDpiX, kTdLengthLabelX,
                  kTdWorldX, kTdUnitX, "HORIZONTAL"},
                 {kTdVertical, kTdDotsLabelY, kTdPixelsY, kTdDpiLabelY, kTdDpiY, kTdLengthLabelY,
                  kTdWorldY, kTdUnitY, "VERTICAL"}};
    for (int r = 0; r < 2; ++r) {
      // The first row lies at y 46 and the second at 78. Plain labels sit 4 lower than the taller
      // edit fields so that their texts line up.
      const int y = 46 + 32 * r;
      add(rows[r].title, ControlKind::Static, 12, y + 4, 90, 20, rows[r].text);
      add(rows[r].pixels, ControlKind::ReadOnlyEdit, 104, y, 56, 24);
      add(rows[r].dotsLabel, ControlKind::Static, 164, y + 4, 40, 20, "DOTS");
      add(rows[r].dpi, ControlKind::Edit, 208, y, 50, 24);
      add(rows[r].dpiLabel, ControlKind::Static, 262, y + 4, 36, 20, "DPI");
      add(rows[r].lengthLabel, ControlKind::Static, 302, y + 4, 60, 20, "LENGTH");
      add(rows[r].world, ControlKind::ReadOnlyEdit, 366, y, 80, 24);
      add(rows[r].unit, ControlKind::Static, 450, y + 4, 50, 20, "INCH");
    }
    add(kTdXChange, ControlKind::Static, 12, 118, 90, 20, "X Change");
    add(kTdXBefore, ControlKind::Edit, 104, 114, 60, 24);
    // The arrows carry -1 as their id because no handler addresses them; they keep this text in
    // each language.
    add(-1, ControlKind::Static, 168, 118, 24, 20, "->");
    add(kTdXAfter, ControlKind::Edit, 194, 114, 60, 24);
    add(kTdYChange, ControlKind::Static, 12, 150, 90, 20, "Y Change");
    add(kTdYBefore, ControlKind::Edit, 104, 146, 60, 24);
    add(-1, ControlKind::Static, 168, 150, 24, 20, "->");
    add(kTdYAfter, ControlKind::Edit, 194, 146, 60, 24);
    add(kTdCurveDistanceLabel, ControlKind::Static, 270, 118, 170, 20, "Auto Curv Pnt Dist");
    add(kTdCurveDistance, ControlKind::Edit, 444, 114, 56, 24);
    add(kTdOnLine, ControlKind::CheckBox, 12, 186, 240, 22, "Digitize On Line ");
    add(kTdHoldScroll, ControlKind::CheckBox, 12, 214, 240, 22, "Scrool While Button Down");
    add(kTdSpeeding, ControlKind::CheckBox, 12, 242, 240, 22, "Speeding");
    add(kTdOk, ControlKind::DefaultButton, 300, 280, 90, 28, "OK");
    add(kTdPictureOpen, ControlKind::Button, 400, 280, 110, 28, "JPEG OPEN ...");
    return d;
  }();
  return t;
}

const ui::DialogTemplate& TraceLayoutTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"Layout Set", 360, 170, {}};
    auto add = [&](int id, ControlKind k, int x, int y, int w, int h, const char* text = "") {
      d.controls.push_back(C(id, k, x, y, w, h, text));
    };
    add(kTdRowLabel, ControlKind::Static, 12, 14, 180, 20, "HORIZONTAL NUMS");
    add(kTdPiecesRow, ControlKind::Edit, 200, 10, 80, 24);
    add(kTdDxLabel, ControlKind::Static, 12, 46, 180, 20, "HORIZONTAL DISTANCE");
    add(kTdDx, ControlKind::Edit, 200, 42, 80, 24);
    add(kTdDxUnit, ControlKind::Static, 290, 46, 50, 20, "INCH");
    add(kTdDyLabel, ControlKind::Static, 12, 78, 180, 20, "VERTICAL DISTANCE");
    add(kTdDy, ControlKind::Edit, 200, 74, 80, 24);
    add(kTdDyUnit, ControlKind::Static, 290, 78, 50, 20, "INCH");
    add(kTdOk, ControlKind::DefaultButton, 80, 120, 80, 28, "OK");
    add(kTdCancel, ControlKind::Button, 190, 120, 80, 28, "CANCEL");
    return d;
  }();
  return t;
}

const ui::DialogTemplate& TraceAreaTemplate() {
  static const ui::DialogTemplate t = [] {
    ui::DialogTemplate d{"AUTO AREA", 440, 330, {}};
    auto add = [&](int id, ControlKind k, int x, int y, int w, int h, const char* text = "") {
      d.controls.push_back(C(id, k, x, y, w, h, text));
    };
    add(kTdAreaLabel, ControlKind::Static, 12, 10, 200, 20, "Area Auto Trace");
    add(kTdTraceInside, ControlKind::CheckBox, 12, 34, 200, 22, "Trace Inside");
    add(kTdAllPoints, ControlKind::CheckBox, 12, 60, 200, 22, "Disp All Points");
    add(kTdCurveAuto, ControlKind::CheckBox, 12, 86, 200, 22, "Curve Auto Make");
    add(kTdChoice, ControlKind::DropDown, 12, 118, 200, 26);
    add(kTdWidthLabel, ControlKind::Static, 12, 200, 70, 20, "Width");
    add(kTdWidth, ControlKind::Edit, 86, 196, 70, 24);
    add(kTdRadiusLabel, ControlKind::Static, 12, 228, 70, 20, "Radius");
    add(kTdRadius, ControlKind::Edit, 86, 224, 70, 24);
    add(kTdCrossLabel, ControlKind::Static, 12, 256, 70, 20, "Cross");
    add(kTdCross, ControlKind::Edit, 86, 252, 70, 24);
    add(kTdCommandLabel, ControlKind::Static, 240, 10, 180, 20, "Command");
    // These entries are static texts that list the command letters, not buttons. The dialog's init
    // replaces them with the letter prefix and a message line.
    const struct {
      int id;
      const char* text;
    } commands[7] = {{kTdUndo, "(U)Undo"},
                     {kTdAddPoint, "(A)Add Point"},
                     {kTdChangeCurve, "(C)Change Curve"},
                     {kTdDeletePoint, "(D)Delete Point"},
                     {kTdChangeLine, "(L)Change Line"},
                     {kTdMovePoint, "(M)Move Point"},
                     {kTdChangeArc, "(R)Change Arc"}};
    for (int i = 0; i < 7; ++i)
      add(commands[i].id, ControlKind::Static, 240, 36 + 24 * i, 190, 20, commands[i].text);
    // The default button carries the OK id although it starts the outline trace. The command
    // handler tells it from Make Parts by that id.
    add(kTdOk, ControlKind::DefaultButton, 30, 290, 110, 28, "Auto Trace");
    add(kTdMakeParts, ControlKind::Button, 160, 290, 110, 28, "Make Parts");
    add(kTdCancel, ControlKind::Button, 290, 290, 110, 28, "Cancel");
    return d;
  }();
  return t;
}

// The chosen colours go straight into the settings while the dialog is open, through the pointers
// in colours. That is why the old values are copied before it runs.
void TraceColourDialogRun() {
  TraceSettings& s = TraceSettingsCurrent();
  uint32_t* colours[4] = {&s.makeColour, &s.editLineColour, &s.editCurveColour, &s.editingColour};
  const int swatches[4] = {kTdMakeSwatch, kTdEditLineSwatch, kTdEditCurveSwatch, kTdEditingSwatch};
  const uint32_t saved[4] = {s.makeColour, s.editLineColour, s.editCurveColour, s.editingColour};
  ui::DialogHandlers h;
  h.init = [&](ui::Hwnd dialog) {
    const Lines l = Read("dgtrc20");
    ui::DialogCaptionSet(dialog, l[1]);
    ui::DialogItemTextSet(dialog, kTdOk, l[2]);
    ui::DialogItemTextSet(dialog, kTdCancel, l[3]);
    const int labels[4] = {kTdMakeLabel, kTdEditLineLabel, kTdEditCurveLabel, kTdEditingLabel};
    for (int i = 0; i < 4; ++i) {
      ui::DialogItemTextSet(dialog, labels[i], l[4 + i]);
      SwatchFill(dialog, swatches[i], *colours[i]);
    }
  };
  h.mouse = [&](ui::Hwnd dialog, ui::DialogMouse action, int x, int y) {
    if (action != ui::DialogMouse::LeftDown) return;
    for (int i = 0; i < 4; ++i) {
      const ui::Rect r = ui::DialogItemRect(dialog, swatches[i]);
      // The edges count as inside. Clicks outside a swatch run through the loop without effect.
      if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
      *colours[i] = ColourChooseDialog(dialog, *colours[i]);
      // The swatch is filled again from the setting, since its picture is a bitmap that does not
      // follow the colour by itself.
      SwatchFill(dialog, swatches[i], *colours[i]);
      return;
    }
  };
  const int result = ui::DialogRun(store::ScreenWindow(), TraceColourTemplate(), h);
  // Any result but OK puts all four colours back, including those changed several times while the
  // dialog was open.
  if (result != ui::IDOK)
    for (int i = 0; i < 4; ++i) *colours[i] = saved[i];
  SettingsDialogEnd(kButtonColours);
}

// The width is stored in the settings by the OK handler, then passed on to the screen pen and the
// elastic line once the dialog has closed.
void TraceLineSizeDialogRun() {
  TraceSettings& s = TraceSettingsCurrent();
  store::PromptTextShow(messages::MessageTextGet(messages::kCategoryExchange, "dgtrc15"));
  ui::DialogHandlers h;
  h.init = [&](ui::Hwnd dialog) {
    const Lines l = Read("dgtrc21");
    ui::DialogCaptionSet(dialog, l[1]);
    ui::DialogItemTextSet(dialog, kTdOk, l[2]);
    ui::DialogItemTextSet(dialog, kTdCancel, l[3]);
    ui::DialogItemTextSet(dialog, kTdSizeLabel, l[4]);
    ui::DialogItemTextSet(dialog, kTdSizeUnit, l[5]);
    ui::DialogItemTextSet(dialog, kTdSizeEdit, std::to_string(s.lineWidth));
  };
  h.command = [&](ui::Hwnd dialog, int id, int code) {
    if (id != kTdOk || code != ui::BN_CLICKED) return false;
    int width = 0;
    // An entry such as "0", "21" or "abc" keeps the old width, and the dialog closes without a
    // message.
    if (TraceFieldInt(ui::DialogItemTextGet(dialog, kTdSizeEdit), kLineSizeMin, kLineSizeMax,
                      &width))
      s.lineWidth = static_cast<int16_t>(width);
    ui::DialogEnd(dialog, ui::IDOK);
    return true;
  };
  ui::DialogRun(store::ScreenWindow(), TraceLineSizeTemplate(), h);
  // Also done after Cancel, when it sets the unchanged width again. The screen pen and the elastic
  // line are set together so that both use the same width.
  store::ScreenPenWidthSet(s.lineWidth);
  ElasticLineStyleSet(TraceRun().elastic, 0, s.lineWidth, 3);
  SettingsDialogEnd(kButtonLineSize);
}

// Shows the current picture's data and edits the resolution, calibration and tracing options. OK
// stores the fields and then works out the picture's world size again; the open button leaves the
// fields unread and goes on to load pictures.
void TracePictureDialogRun() {
  TraceSettings& s = TraceSettingsCurrent();
  TracePictureList& list = TracePictures();
  TraceCurrentPicture& c = TracePictureCurrent();
  // Fixed before the dialog opens; init uses it to choose the unit caption for both rows.
  const bool inches = Inches();
  ui::DialogHandlers h;
  h.init = [&](ui::Hwnd dialog) {
    const Lines a = Read("dgtrc22"), b = Read("dgtrc23"), d = Read("dgtrc24");
    ui::DialogCaptionSet(dialog, a[1]);
    ui::DialogItemTextSet(dialog, kTdOk, a[2]);
    ui::DialogItemTextSet(dialog, kTdPictureOpen, a[3]);
    ui::DialogItemTextSet(dialog, kTdFileLabel, b[1]);
    ui::DialogItemTextSet(dialog, kTdHorizontal, b[2]);
    ui::DialogItemTextSet(dialog, kTdVertical, b[3]);
    for (int id : {int(kTdDotsLabelX), int(kTdDotsLabelY)}) ui::DialogItemTextSet(dialog, id, b[4]);
    for (int id : {int(kTdDpiLabelX), int(kTdDpiLabelY)}) ui::DialogItemTextSet(dialog, id, b[5]);
    for (int id : {int(kTdLengthLabelX), int(kTdLengthLabelY)})
      ui::DialogItemTextSet(dialog, id, b[6]);
    for (int id : {int(kTdUnitX), int(kTdUnitY)})
      ui::DialogItemTextSet(dialog, id, b[inches ? 8 : 7]);
    const int labels[6] = {kTdXChange,    kTdYChange, kTdOnLine, kTdCurveDistanceLabel,
                           kTdHoldScroll, kTdSpeeding};
    for (int i = 0; i < 6; ++i) ui::DialogItemTextSet(dialog, labels[i], d[i + 1]);
    const int current = list.current;
    // With no valid current slot the file name field is left as the template made it. The slot
    // index is signed, so it is tested on both sides before the cast to size_t.
    if (current >= 0 && current < int(list.slots.size()))
      ui::DialogItemTextSet(dialog, kTdFileName, list.slots[size_t(current)].name);
    ui::DialogItemTextSet(dialog, kTdPixelsX, std::to_string(c.pixelW));
    ui::DialogItemTextSet(dialog, kTdPixelsY, std::to_string(c.pixelH));
    ui::DialogItemTextSet(dialog, kTdDpiX, std::to_string(s.dpiX));
    ui::DialogItemTextSet(dialog, kTdDpiY, std::to_string(s.dpiY));
    ui::DialogItemTextSet(dialog, kTdWorldX, Format("%8.2f", c.worldW));
    ui::DialogItemTextSet(dialog, kTdWorldY, Format("%8.2f", c.worldH));
    ui::DialogItemTextSet(dialog, kTdXBefore, Format("%6.2f", s.xBefore));
    ui::DialogItemTextSet(dialog, kTdXAfter, Format("%6.2f", s.xAfter));
    ui::DialogItemTextSet(dialog, kTdYBefore, Format("%6.2f", s.yBefore));
    ui::DialogItemTextSet(dialog, kTdYAfter, Format("%6.2f", s.yAfter));
    ui::DialogItemCheck(dialog, kTdOnLine, s.digitizeOnLine != 0);
    ui::DialogItemCheck(dialog, kTdHoldScroll, s.holdScroll != 0);
    ui::DialogItemCheck(dialog, kTdSpeeding, s.speeding != 0);
    ui::DialogItemTextSet(dialog, kTdCurveDistance, std::to_string(s.autoCurveDistance));
  };
  h.command = [&](ui::Hwnd dialog, int id, int code) {
    if (code != ui::BN_CLICKED) return false;
    if (id == kTdPictureOpen) {
      // The button's own id becomes the dialog's result, which the code after DialogRun tests for.
      // Whatever was typed into the fields is dropped.
      ui::DialogEnd(dialog, kTdPictureOpen);
      return true;
    }
    // Cancel is the one other click answered with false, although the template has no such button.
    if (id != kTdOk) return id != kTdCancel;
    int value = 0;
    // Each field is checked on its own, so a wrong horizontal value does not stop a valid vertical
    // one from being stored. The limit of 1000 keeps the cast to int16_t exact.
    if (TraceFieldInt(ui::DialogItemTextGet(dialog, kTdDpiX), kDpiMin, kDpiMax, &value))
      s.dpiX = static_cast<int16_t>(value);
    if (TraceFieldInt(ui::DialogItemTextGet(dialog, kTdDpiY), kDpiMin, kDpiMax, &value))
      s.dpiY = static_cast<int16_t>(value);
    // A calibration value of 0 or below would divide the world size by
    // zero or turn it over: the old value stays.
    const struct {
      int id;
      float* value;
    } calibration[4] = {{kTdXBefore, &s.xBefore},
                        {kTdXAfter, &s.xAfter},
                        {kTdYBefore, &s.yBefore},
                        {kTdYAfter, &s.yAfter}};
    for (const auto& f : calibration) {
      float v = 0;
      // This test is stricter than TraceFieldFloat itself: "0" and "-1" parse but do not replace
      // the old value.
      if (TraceFieldFloat(ui::DialogItemTextGet(dialog, f.id), &v) && v > 0) *f.value = v;
    }
    s.digitizeOnLine = ui::DialogItemChecked(dialog, kTdOnLine) ? 1 : 0;
    s.holdScroll = ui::DialogItemChecked(dialog, kTdHoldScroll) ? 1 : 0;
    s.speeding = ui::DialogItemChecked(dialog, kTdSpeeding) ? 1 : 0;
    if (TraceFieldInt(ui::DialogItemTextGet(dialog, kTdCurveDistance), kCurveDistanceMin,
                      kCurveDistanceMax, &value))
      s.autoCurveDistance = static_cast<int16_t>(value);
    ui::DialogEnd(dialog, ui::IDOK);
    return true;
  };
  h.close = [](ui::Hwnd) { return true; };  // only its buttons end it
  const int result = ui::DialogRun(store::ScreenWindow(), TracePictureTemplate(), h);
  if (result == ui::IDOK) {
    const int current = list.current;
    // Without a current picture the new values stay in the settings alone, as there is no slot or
    // world size to update.
    if (current >= 0 && current < int(list.slots.size())) {
      // The resolution is kept per picture as well as in the settings, so the slot must follow.
      // The world size is worked out after the handler has stored both resolution and calibration,
      // because the call reads both.
      list.slots[size_t(current)].dpiX = s.dpiX;
      list.slots[size_t(current)].dpiY = s.dpiY;
      TraceWorldSize(c.pixelW, c.pixelH, s.dpiX, s.dpiY, s, store::UnitScale(), &c.worldW,
                     &c.worldH);
    }
  } else if (result == kTdPictureOpen) {
    TraceRunState& run = TraceRun();
    // TracePicturesAcquire takes its source from the run state, so the source is switched to files
    // for this one call and then put back. Otherwise the run would go on with the wrong source.
    const int16_t source = run.source;
    run.source = kTraceFromFiles;
    TracePicturesAcquire(run);
    run.source = source;
  }
  SettingsDialogEnd(kButtonPicture);
}

// Edits the number of pieces in a row and the two distances between them; the settings change in
// the OK handler alone, so Cancel needs nothing undone.
void TraceLayoutDialogRun() {
  TraceSettings& s = TraceSettingsCurrent();
  const bool inches = Inches();
  ui::DialogHandlers h;
  h.init = [&](ui::Hwnd dialog) {
    const Lines l = Read("dgtrc25");
    ui::DialogCaptionSet(dialog, l[1]);
    ui::DialogItemTextSet(dialog, kTdOk, l[2]);
    ui::DialogItemTextSet(dialog, kTdCancel, l[3]);
    ui::DialogItemTextSet(dialog, kTdRowLabel, l[4]);
    ui::DialogItemTextSet(dialog, kTdDxLabel, l[5]);
    ui::DialogItemTextSet(dialog, kTdDyLabel, l[6]);
    ui::DialogItemTextSet(dialog, kTdDxUnit, l[inches ? 8 : 7]);
    ui::DialogItemTextSet(dialog, kTdDyUnit, l[inches ? 8 : 7]);
    ui::DialogItemTextSet(dialog, kTdPiecesRow, std::to_string(s.piecesRow));
    ui::DialogItemTextSet(dialog, kTdDx, Format("%8.3f", s.layoutDx));
    ui::DialogItemTextSet(dialog, kTdDy, Format("%8.3f", s.layoutDy));
  };
  h.command = [&](ui::Hwnd dialog, int id, int code) {
    if (id != kTdOk || code != ui::BN_CLICKED) return false;
    int row = 0;
    // The lower limit of 1 keeps a row from having no pieces. "0" leaves the old number.
    if (TraceFieldInt(ui::DialogItemTextGet(dialog, kTdPiecesRow), 1, kPiecesRowMax, &row))
      s.piecesRow = static_cast<int16_t>(row);
    float v = 0;
    // Any finite distance is taken, zero and negative ones included; an unreadable one keeps the
    // old value, and the two fields do not depend on each other.
    if (TraceFieldFloat(ui::DialogItemTextGet(dialog, kTdDx), &v)) s.layoutDx = v;
    if (TraceFieldFloat(ui::DialogItemTextGet(dialog, kTdDy), &v)) s.layoutDy = v;
    ui::DialogEnd(dialog, ui::IDOK);
    return true;
  };
  ui::DialogRun(store::ScreenWindow(), TraceLayoutTemplate(), h);
  SettingsDialogEnd(kButtonLayout);
}

namespace {

// Two points in the picture window, the first inside the area and the
// second outside it; the outline tool then runs on them.
void AreaOutlineStart() {
  TraceRunState& run = TraceRun();
  // Input mode 1 holds just while the two points are asked for. The mode saved in the run state is
  // set again before the result is looked at, so it returns on both paths.
  store::Input().InputModeSet(1);
  const Lines l = Read("dgtrc30");
  geometry::PointF inside, outside;
  const std::string first = l[1], second = l[2];
  // The && stops after a failed first point, so the second prompt does not appear. The order
  // matters: AutoAreaTrace takes the inside point first.
  const bool both = TracePointInput(run, first.c_str(), &inside) &&
                    TracePointInput(run, second.c_str(), &outside);
  store::Input().InputModeSet(run.savedInputMode);
  // Giving up on either point releases the button and redraws the column, and no trace is started.
  if (!both) {
    TraceButtonDraw(run.screen, kButtonArea, kTraceReleased);
    TraceColumnRedraw(run.screen);
    return;
  }
  AutoAreaTrace(inside, outside);
}

}  // namespace

// Stores the area settings on either action button and then starts the chosen tool. Any figure in
// progress is dropped before the dialog opens, so it is gone even if the user cancels.
void TraceAreaDialogRun() {
  TraceRunState& run = TraceRun();
  TraceSettings& s = TraceSettingsCurrent();
  // The elastic line is ended and the points, action and input state are cleared together, so that
  // the tools do not start on a half-made figure.
  ElasticLineEnd(run.elastic);
  run.figure.count = 0;
  run.action = 0;
  run.inputState = kTraceInputFree;
  int16_t mode = 0;
  ui::DialogHandlers h;
  h.init = [&](ui::Hwnd dialog) {
    // The keys are not in numeric order: c holds the drop-down choices from dgtrc34 and d the
    // field labels from dgtrc33.
    const Lines a = Read("dgtrc31"), b = Read("dgtrc32"), c = Read("dgtrc34"), d = Read("dgtrc33"),
                e = Read("dgtrc36");
    ui::DialogCaptionSet(dialog, a[1]);
    ui::DialogItemTextSet(dialog, kTdOk, a[2]);
    ui::DialogItemTextSet(dialog, kTdMakeParts, a[3]);
    ui::DialogItemTextSet(dialog, kTdCancel, a[4]);
    const int labels[4] = {kTdAreaLabel, kTdTraceInside, kTdAllPoints, kTdCurveAuto};
    for (int i = 0; i < 4; ++i) ui::DialogItemTextSet(dialog, labels[i], b[i + 1]);
    // traceInside uses 1 for on and 2 for off, unlike the other two boxes, which use 1 and 0.
    // Testing for nonzero here would show the box checked in both cases.
    ui::DialogItemCheck(dialog, kTdTraceInside, s.traceInside == 1);
    ui::DialogItemCheck(dialog, kTdAllPoints, s.displayAllPoints == 1);
    ui::DialogItemCheck(dialog, kTdCurveAuto, s.curveAutoMake == 1);
    ui::DialogListReset(dialog, kTdChoice);
    for (int i = 1; i <= kChoiceCount; ++i) ui::DialogListAdd(dialog, kTdChoice, c[i]);
    // The list counts from 0 and the setting from 1: choice 1 selects entry 0, and the handler
    // adds the 1 back when it stores the selection.
    ui::DialogListSelect(dialog, kTdChoice, s.autoAreaChoice - 1);
    ui::DialogItemTextSet(dialog, kTdWidthLabel, d[1]);
    ui::DialogItemTextSet(dialog, kTdRadiusLabel, d[2]);
    ui::DialogItemTextSet(dialog, kTdCrossLabel, d[3]);
    ui::DialogItemTextSet(dialog, kTdWidth, Format("%6.2f", s.autoWidth));
    ui::DialogItemTextSet(dialog, kTdRadius, Format("%6.2f", s.autoRadius));
    ui::DialogItemTextSet(dialog, kTdCross, Format("%6.2f", s.autoCross));
    ui::DialogItemTextSet(dialog, kTdCommandLabel, e[1]);
    ui::DialogItemTextSet(dialog, kTdUndo, "(U)" + e[2]);
    const struct {
      int id;
      const char* prefix;
      const char* key;
    } commands[6] = {{kTdAddPoint, "(A)", "dgtrc41"},    {kTdChangeCurve, "(C)", "dgtrc42"},
                     {kTdDeletePoint, "(D)", "dgtrc43"}, {kTdChangeLine, "(L)", "dgtrc44"},
                     {kTdMovePoint, "(M)", "dgtrc45"},   {kTdChangeArc, "(R)", "dgtrc46"}};
    for (const auto& cmd : commands)
      ui::DialogItemTextSet(dialog, cmd.id, std::string(cmd.prefix) + Read(cmd.key)[1]);
  };
  h.command = [&](ui::Hwnd dialog, int id, int code) {
    if (code != ui::BN_CLICKED) return false;
    if (id != kTdOk && id != kTdMakeParts) return id != kTdCancel;
    // Both action buttons store the same settings below; the mode alone decides which tool runs
    // afterwards.
    mode = id == kTdOk ? kAreaTrace : kAreaParts;
    s.traceInside = ui::DialogItemChecked(dialog, kTdTraceInside) ? 1 : 2;
    s.curveAutoMake = ui::DialogItemChecked(dialog, kTdCurveAuto) ? 1 : 0;
    s.displayAllPoints = ui::DialogItemChecked(dialog, kTdAllPoints) ? 1 : 0;
    const int choice = ui::DialogListSelection(dialog, kTdChoice);
    // A selection outside 0 to 2, such as none at all, keeps the old choice. Entry 2 is stored as
    // 3.
    if (choice >= 0 && choice < kChoiceCount) s.autoAreaChoice = static_cast<int16_t>(choice + 1);
    const struct {
      int id;
      float* value;
    } fields[3] = {{kTdWidth, &s.autoWidth}, {kTdRadius, &s.autoRadius}, {kTdCross, &s.autoCross}};
    for (const auto& f : fields) {
      float v = 0;
      // No sign or range test here: zero and negative sizes are stored as typed, and unreadable
      // text keeps the old size.
      if (TraceFieldFloat(ui::DialogItemTextGet(dialog, f.id), &v)) *f.value = v;
    }
    // Ends with the id of the pressed button, so the caller compares the result with the two
    // button ids.
    ui::DialogEnd(dialog, id);
    return true;
  };
  const int result = ui::DialogRun(store::ScreenWindow(), TraceAreaTemplate(), h);
  // The tools run after the dialog is gone, because the outline tool needs clicks in the picture
  // window.
  if (result == kTdOk || result == kTdMakeParts) {
    if (mode == kAreaTrace) {
      AreaOutlineStart();
    } else if (mode == kAreaParts) {
      PartPlaceRun();
    }
  }
  // Reached after the tool has returned and also after Cancel. This dialog does not go through
  // SettingsDialogEnd: it releases its button itself and redraws the view instead of the button
  // column.
  TraceButtonDraw(run.screen, kButtonArea, kTraceReleased);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

}  // namespace digitize
