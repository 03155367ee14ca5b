// The button bar.
#include "easyorder/windows/easy_grade_buttons.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/side_controls.h"
#include "platform/ui/template_dialog.h"
#include "platform/ui/window.h"
#include "quarnel/help_display.h"
#include "quarnel/image_bitmap.h"

namespace easyorder {

namespace ui = platform::ui;

namespace {

// Runs a side window with two sets of picture buttons, of which one set at a time is laid out
// below two radio buttons. A single BarState, reached through B(), holds the handles, the grid and
// the pressed buttons, and it outlives the window. Create builds the frame, buttons and pictures
// and ends in Layout, which fits the grid to the window and has Arrange place the buttons;
// resizing and a change of set lead back to Layout, scrolling to Arrange. A click reaches
// EasyGradeButtonPress through FrameProc, posts a command to the owner window and leaves the
// button sunken until EasyGradeButtonsRelease is called.
constexpr int kRadioFunctions = 1017;
constexpr int kRadioMeasurements = 1018;
constexpr int kScrollId = 1019;
// The picture library's display mode the bar passes (the whole picture).
constexpr int16_t kPictureMode = 1;
constexpr int kButtonSide = 48;  // S: pictures of 44 x 44 inside the frame
constexpr int kRadioHeight = 24;
constexpr int kSetSize[2] = {kFunctionButtons, kMeasurementButtons};

// One button: its control number, picture number and command number.
struct ButtonEntry {
  int control = 0;
  int picture = 0;
  int command = 0;
};

// Works out the numbers by rule instead of from a table. The control numbers of the two sets
// interlock without overlapping: set 0 has 1020 to 1044 and 1059 to 1062, set 1 has 1045 to 1058
// and 1063 to 1064. So set 0, i = 25 gives control 1059, picture 26 and command 30026. The index
// must lie inside the set, as it is not checked here.
ButtonEntry Entry(int set, int i) {
  if (set == 0) {
    return {i < 25 ? 1020 + i : 1059 + (i - 25), i + 1, 30001 + i};
  }
  return {i < 14 ? 1045 + i : 1063 + (i - 14), 101 + i, 30101 + i};
}

struct Grid {
  int count = 0;
  int columns = 0;
};

// Everything the bar remembers. Handles stay 0 until Create fills them.
struct BarState {
  EasyGradeSideFrame side{"EGScrDefClass", "EGSCRDEF", "FLAG", 0};
  ui::Hwnd radio[2] = {};
  ui::Hwnd scroll = 0;
  // Both rows have the length of the larger set; in row 1 the entries from kMeasurementButtons on
  // stay 0 and are not visited, since the loops stop at kSetSize.
  std::array<std::array<ui::Hwnd, kFunctionButtons>, 2> buttons{};
  std::array<std::array<quarnel::ImageHandle, kFunctionButtons>, 2> pictures{};
  int shown = 0;
  // Control number of the pressed button of each set, 0 for none. Each set has its own, so one
  // button may be down in both at once.
  int current[2] = {0, 0};
  // The grid last used for each set, which gives a set its old shape back when it is chosen again.
  // A count of 0 means that Layout must derive the grid from the window's size.
  Grid saved[2];
  int size = kButtonSide;
  int topMargin = kRadioHeight;
  int scrollWidth = 16;
  int count = 0, columns = 1, rows = 1;
  // Index in the set of the button in the top left cell. It moves together with position: with 2
  // columns and a size of 48, a position of 96 goes with first = 4.
  int first = 0;
  // Both in pixels and both multiples of size, because scrolling goes by whole rows.
  int position = 0, range = 0;
  bool scrollShown = false;
  int helpIndex = 0;
  // Set while the code itself moves the frame, so that the resulting WM_SIZE neither starts a
  // second layout nor clears the saved grids.
  bool layoutGuard = false;
};
// Built on first use and kept until the program ends, so there is one bar per process.
BarState& B() {
  static BarState b;
  return b;
}

// The handle alone is not enough, as the window behind a nonzero handle may already be gone.
bool Exists() { return B().side.frame != 0 && ui::WindowExists(B().side.frame); }

// The set and index of a control number; false for none of the buttons.
bool Find(int control, int* set, int* index) {
  // Searches through Entry, so the numbering is defined in one place. The outputs are left
  // untouched when nothing matches.
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < kSetSize[s]; ++i) {
      if (Entry(s, i).control == control) {
        *set = s;
        *index = i;
        return true;
      }
    }
  }
  return false;
}

// Hides every button and places `count` of the shown set from `first`.
void Arrange() {
  BarState& b = B();
  // Both sets are hidden first; otherwise buttons of the other set, or those scrolled out of the
  // grid, would remain on the screen.
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < kSetSize[s]; ++i) ui::WindowShow(b.buttons[s][i], ui::SW_HIDE);
  for (int cell = 0; cell < b.count; ++cell) {
    const int i = b.first + cell;
    // The last rows of a scrolled grid may have more cells than buttons left; those cells stay
    // empty.
    if (i >= kSetSize[b.shown]) break;
    const int row = cell / b.columns, column = cell % b.columns;
    const int x = column * b.size, y = b.topMargin + row * b.size;
    const ui::Hwnd h = b.buttons[b.shown][i];
    ui::WindowMove(h, ui::Rect{x, y, x + b.size, y + b.size});
    ui::WindowShow(h, ui::SW_SHOW);
  }
}

// Settles columns and count, shrinks or grows the window to whole cells, then places the radio
// buttons, the grid and, if needed, the scroll bar. Scrolling starts again at the top each time.
void Layout() {
  BarState& b = B();
  if (!Exists() || b.layoutGuard) return;
  b.layoutGuard = true;
  const int setSize = kSetSize[b.shown];
  if (b.saved[b.shown].count > 0) {
    b.count = b.saved[b.shown].count;
    b.columns = b.saved[b.shown].columns;
  } else {
    const ui::Rect client = ui::WindowClientRect(b.side.frame);
    // Room for two columns and one row is the least assumed, so columns cannot become 0 in the
    // divisions below. With a scroll bar of 16, a client of 120 x 200 gives w = 16 + 96 = 112 and
    // h = 24 + 144 = 168, thus 2 columns and 6 buttons.
    int w = std::max(client.Width(), b.scrollWidth + 2 * b.size);
    w = b.scrollWidth + (w - b.scrollWidth) / b.size * b.size;
    int h = std::max(client.Height(), b.topMargin + b.size);
    h = b.topMargin + (h - b.topMargin) / b.size * b.size;
    b.columns = (w - b.scrollWidth) / b.size;
    b.count = b.columns * ((h - b.topMargin) / b.size);
  }
  // Cells beyond the end of the set are dropped, so the rows are counted from real buttons: the 16
  // buttons of set 1 in 4 columns take 4 rows, however tall the window was.
  if (b.count > setSize - 1) b.count = setSize;
  const bool whole = b.count >= setSize;
  // Stored after the limit is applied, so a later call with this set takes the same grid without
  // measuring the window.
  b.saved[b.shown] = Grid{b.count, b.columns};
  // Rounded up, so a partly filled last row counts: 29 buttons in 4 columns make 8 rows.
  b.rows = (b.count + b.columns - 1) / b.columns;
  // The window takes the grid's size; its top left corner stays.
  const ui::Size extra = ui::ToolWindowFrameExtra(b.side.frame);
  ui::Rect frame = ui::WindowFrameRect(b.side.frame);
  // The strip for the scroll bar is added only when part of the set does not fit.
  frame.right = frame.left + b.size * b.columns + (whole ? 0 : b.scrollWidth) + extra.cx;
  frame.bottom = frame.top + b.size * b.rows + b.topMargin + extra.cy;
  ui::ToolWindowMove(b.side.frame, frame);
  const int half = (b.size * b.columns) / 2;
  ui::WindowMove(b.radio[0], ui::Rect{0, 0, std::max(half, 1), b.topMargin});
  ui::WindowMove(b.radio[1],
                 ui::Rect{half, 0, std::max(b.size * b.columns, half + 1), b.topMargin});
  ui::WindowShow(b.radio[0], ui::SW_SHOW);
  ui::WindowShow(b.radio[1], ui::SW_SHOW);
  ui::WindowShow(b.scroll, ui::SW_HIDE);
  b.first = 0;
  b.position = 0;
  b.range = 0;
  b.scrollShown = !whole;
  Arrange();
  if (!whole) {
    // Buttons not yet visible, turned into whole rows and then pixels. Of 29 buttons, a grid of 2
    // x 3 leaves 23, which need 12 more rows, so the range is 48 * 12 = 576.
    const int left = setSize - b.columns * b.rows;
    b.range = b.size * ((left + b.columns - 1) / b.columns);
    ui::WindowMove(b.scroll,
                   ui::Rect{b.size * b.columns, b.topMargin, b.size * b.columns + b.scrollWidth,
                            b.topMargin + b.size * b.rows});
    ui::ScrollBarRangeSet(b.scroll, 0, b.range);
    ui::ScrollBarPosSet(b.scroll, 0);
    ui::WindowShow(b.scroll, ui::SW_SHOW);
  }
  b.layoutGuard = false;
}

// The frame, the picture and, when the texts file asks for them, the captions.
void Draw(int control, ui::Hdc dc) {
  BarState& b = B();
  int set = 0, index = 0;
  if (!Find(control, &set, &index)) return;
  // The pressed look comes from b.current alone, so whoever changes that must also have the button
  // redrawn.
  const bool sunken = b.current[set] == control;
  const int l = 0, t = 0, r = b.size, bo = b.size;
  const ui::ColorRef white = ui::Rgb(255, 255, 255), grey = ui::Rgb(128, 128, 128);
  const ui::Hgdi face = ui::BrushCreate(ui::Rgb(192, 192, 192));
  ui::FillRect(dc, ui::Rect{l, t, r, bo}, face);
  ui::ObjectDelete(face);
  const ui::Hgdi whitePen = ui::PenCreate(ui::PenStyle::Solid, 1, white);
  const ui::Hgdi greyPen = ui::PenCreate(ui::PenStyle::Solid, 1, grey);
  const auto line = [&](ui::Hgdi pen, int x1, int y1, int x2, int y2) {
    // The former pen is put back after each line, because a GDI object must not be deleted while
    // it is selected, and both pens are deleted below.
    const ui::Hgdi old = ui::ObjectSelect(dc, pen);
    ui::MoveTo(dc, x1, y1);
    ui::LineTo(dc, x2, y2);
    ui::ObjectSelect(dc, old);
  };
  const ui::Hgdi light = sunken ? greyPen : whitePen;
  const ui::Hgdi dark = sunken ? whitePen : greyPen;
  line(light, l, t, r - 1, t);
  line(light, l, bo - 1, l, t);
  line(dark, r - 1, t, r - 1, bo - 1);
  line(dark, r - 1, bo - 1, l, bo - 1);
  if (sunken) {
    line(greyPen, l + 1, t + 1, r - 2, t + 1);
    line(greyPen, l + 1, bo - 2, l + 1, t + 1);
  } else {
    line(greyPen, r - 2, t + 1, r - 2, bo - 2);
    line(greyPen, r - 2, bo - 2, l + 1, bo - 2);
  }
  ui::ObjectDelete(whitePen);
  ui::ObjectDelete(greyPen);
  // A sunken picture sits one pixel further right and down: 3 to 46 instead of 2 to 45 for a
  // button of 48.
  const ui::Rect picture =
      sunken ? ui::Rect{l + 3, t + 3, r - 2, bo - 2} : ui::Rect{l + 2, t + 2, r - 3, bo - 3};
  quarnel::DllImgBmpDisplay(b.side.frame, dc, b.pictures[set][index], kPictureMode,
                            static_cast<int16_t>(picture.left), static_cast<int16_t>(picture.top),
                            static_cast<int16_t>(picture.right),
                            static_cast<int16_t>(picture.bottom), 0, 0, 0, 0);
  const std::string& texts = EasyGradeTextsPath();
  if (platform::ProfileIntGet("EGSCRDEF", "DISPSTR", 0, texts) == 0) return;
  // The number is padded to three digits and the second line has a further 2 at the end: button 5
  // of set 0 reads DEF1BUTTON005 and DEF1BUTTON0052. Without a first line the second is not looked
  // up.
  std::string key = std::string(set == 0 ? "DEF1BUTTON" : "DEF2BUTTON") +
                    std::string(index + 1 < 10 ? "00" : "0") + std::to_string(index + 1);
  const std::string first = platform::ProfileStringGet("EGSCRDEF", key.c_str(), "", texts);
  if (first.empty()) return;
  const std::string second = platform::ProfileStringGet("EGSCRDEF", (key + "2").c_str(), "", texts);
  ui::FontSpec spec;
  spec.height = 14;
  spec.weight = 400;
  spec.charset = 1;
  spec.face = "Terminal";
  const ui::Hgdi font = ui::FontCreate(spec);
  const ui::Hgdi oldFont = ui::ObjectSelect(dc, font);
  ui::BkModeSet(dc, ui::BkMode::Transparent);
  ui::TextOut(dc, picture.left + 5, picture.top + 2, first);
  if (!second.empty()) ui::TextOut(dc, picture.left + 5, picture.top + 18, second);
  // The old font must be selected again before the new one can be deleted.
  ui::ObjectSelect(dc, oldFont);
  ui::ObjectDelete(font);
}

void HelpMenu(ui::Hwnd button, std::intptr_t screen) {
  BarState& b = B();
  int set = 0, index = 0;
  for (int i = 0; i < kSetSize[b.shown]; ++i) {
    if (b.buttons[b.shown][i] == button) {
      set = b.shown;
      index = i;
    }
  }
  (void)set;
  b.helpIndex = index;
  const std::vector<ui::MenuItem> items = {
      ui::MenuCommand(kHelpCommand, EasyGradeWindowText("HELP") + "(&H)")};
  // WM_CONTEXTMENU packs the screen position into one value, x in the low word and y in the high
  // word.
  const ui::Point at{ui::LoShort(static_cast<std::uintptr_t>(screen)),
                     ui::HiShort(static_cast<std::uintptr_t>(screen))};
  if (ui::PopupMenuRun(b.side.frame, items, at, false) == kHelpCommand)
    EasyGradeButtonHelp(index + 1);
}

std::intptr_t FrameProc(ui::Hwnd h, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
  BarState& b = B();
  switch (msg) {
    case ui::WM_CREATE:
      b.current[0] = b.current[1] = 0;
      b.saved[0] = b.saved[1] = Grid{};
      return 0;
    case ui::WM_SIZE:
      // While Create is still making the frame, scroll is 0 and there is nothing to lay out.
      // Later, a size set from outside voids the grids of both sets, not just the one shown.
      if (!b.layoutGuard && b.scroll != 0) {
        b.saved[0] = b.saved[1] = Grid{};
        Layout();
      }
      return 0;
    // Swallowed, so closing the frame does not destroy it; EasyGradeButtonBarDestroy does that.
    case ui::WM_CLOSE: return 0;
    case ui::WM_DRAWITEM: Draw(static_cast<int>(wParam), static_cast<ui::Hdc>(lParam)); return 1;
    case ui::WM_CONTEXTMENU: HelpMenu(static_cast<ui::Hwnd>(wParam), lParam); return 0;
    case ui::WM_VSCROLL:
      EasyGradeButtonBarScroll(ui::LoWord(wParam), ui::HiShort(wParam));
      return 0;
    case ui::WM_COMMAND: {
      const int id = ui::LoWord(wParam);
      if (ui::HiWord(wParam) != ui::kNoticeClicked) return 0;
      if (id == kRadioFunctions || id == kRadioMeasurements) {
        EasyGradeButtonSetChoose(id == kRadioFunctions ? 0 : 1);
        return 0;
      }
      int set = 0, index = 0;
      if (Find(id, &set, &index)) EasyGradeButtonPress(set, index + 1);
      return 0;
    }
    default: return ui::WindowProcDefault(h, msg, wParam, lParam);
  }
}

}  // namespace

// Returns 1 when the bar is there, also if it was before, and 0 when the frame could not be made.
// A second call changes neither captions nor place.
int16_t EasyGradeButtonBarCreate(const std::string& title, const std::string& functionCaption,
                                 const std::string& measurementCaption) {
  BarState& b = B();
  if (Exists()) return 1;
  if (EasyGradeSideFrameCreate(b.side, title, FrameProc) != 1) return 0;
  const ui::Hwnd f = b.side.frame;
  b.radio[0] = ui::ButtonCreate(f, kRadioFunctions, ui::ButtonKind::Radio, functionCaption, {});
  b.radio[1] =
      ui::ButtonCreate(f, kRadioMeasurements, ui::ButtonKind::Radio, measurementCaption, {});
  b.scroll = ui::ScrollBarCreate(f, kScrollId, {});
  for (int s = 0; s < 2; ++s) {
    for (int i = 0; i < kSetSize[s]; ++i) {
      const ButtonEntry e = Entry(s, i);
      b.buttons[s][i] = ui::ButtonCreate(f, e.control, ui::ButtonKind::OwnerDraw, "", {});
      std::string number = std::to_string(e.picture);
      // Picture files have three-digit names: picture 1 is G_BMP/001.bmp, picture 101 is
      // G_BMP/101.bmp.
      number.insert(0, 3 - std::min<size_t>(number.size(), 3), '0');
      const std::string path = platform::ProgramFilePath("G_BMP/" + number + ".bmp");
      b.pictures[s][i] = quarnel::DllImgBmpLoad(f, path.c_str());
    }
  }
  b.size = kButtonSide;
  b.topMargin = kRadioHeight;
  b.scrollWidth = ui::ScrollBarWidth();
  b.current[0] = b.current[1] = 0;
  b.saved[0] = b.saved[1] = Grid{};
  b.shown = EasyGradeSideOption(b.side, 0) == 1 ? 1 : 0;
  ui::ButtonCheckSet(b.radio[b.shown], true);
  ui::Rect place;
  // Without a saved place the bar stands at the left edge of the owner's client area, two columns
  // wide and as tall as that area, with two rows as the minimum.
  if (!EasyGradeSideSavedRect(b.side, &place)) {
    const ui::Rect owner = EasyGradeOwnerClientScreen();
    const ui::Size extra = ui::ToolWindowFrameExtra(f);
    const int width = b.scrollWidth + 2 * b.size + extra.cx;
    int height = std::max(owner.Height(), b.topMargin + 2 * b.size + extra.cy);
    place.left = owner.left + extra.cx / 2;
    place.right = place.left + width;
    place.bottom = owner.bottom - extra.cx / 2;
    place.top = place.bottom - height;
    // An editor that already exists has its height taken off the bottom of the bar, while the top
    // stays. An absent editor yields an empty rectangle and changes nothing.
    const ui::Rect editor = EasyGradeEditorRect();
    if (editor.Height() > 0) height -= editor.Height();
    place.bottom = place.top + std::max(height, 1);
  }
  // The buttons exist by now, so an unguarded move would run Layout from WM_SIZE as well as from
  // the call below.
  b.layoutGuard = true;
  ui::ToolWindowMove(f, place);
  b.layoutGuard = false;
  Layout();
  return 1;
}

int16_t EasyGradeButtonBarDestroy() {
  BarState& b = B();
  if (!Exists()) return 1;
  for (int s = 0; s < 2; ++s) {
    if (b.pictures[s][0] == 0) continue;
    for (int i = 0; i < kSetSize[s]; ++i) {
      // Pictures are released before the frame is destroyed, because the release takes the frame's
      // handle.
      if (b.pictures[s][i] != 0) quarnel::DllImgBmpFree(b.side.frame, b.pictures[s][i]);
      b.pictures[s][i] = 0;
    }
  }
  EasyGradeSideFrameDestroy(b.side, b.shown);
  // FrameProc tells by this 0 that a frame made later has no controls yet.
  b.scroll = 0;
  b.radio[0] = b.radio[1] = 0;
  return 1;
}

int16_t EasyGradeButtonBarShow(int16_t show) { return EasyGradeSideShow(B().side, show); }

int16_t EasyGradeButtonBarMove(int x, int y, int width, int height) {
  return EasyGradeSideMove(B().side, x, y, width, height);
}

int16_t EasyGradeButtonBarRect(ui::Rect* rect) {
  if (!Exists()) {
    *rect = ui::Rect{};
    return 1;
  }
  *rect = ui::WindowFrameRect(B().side.frame);
  return 1;
}

int16_t EasyGradeButtonsRelease() {
  BarState& b = B();
  if (!Exists()) return 1;
  for (int s = 0; s < 2; ++s) {
    if (b.current[s] == 0) continue;
    int set = 0, index = 0;
    const int control = b.current[s];
    // Cleared before the redraw, since Draw would otherwise find the button still pressed and
    // paint it sunken.
    b.current[s] = 0;
    if (Find(control, &set, &index)) ui::ButtonRedraw(b.buttons[set][index]);
  }
  return 1;
}

int16_t EasyGradeButtonPress(int set, int n) {
  BarState& b = B();
  if (!Exists() || set < 0 || set > 1 || n < 1 || n > kSetSize[set]) return 1;
  // While a button of the set is down, further presses are dropped, so its command is not posted
  // twice before the release.
  if (b.current[set] != 0) return 1;
  const ButtonEntry e = Entry(set, n - 1);
  b.current[set] = e.control;
  ui::ButtonRedraw(b.buttons[set][n - 1]);
  // Posted, not sent: the click is finished before the owner handles the command.
  ui::MessagePost(EasyGradeWindowsOwner(), ui::WM_COMMAND, static_cast<std::uintptr_t>(e.command),
                  0);
  return 1;
}

int16_t EasyGradeButtonSetChoose(int set) {
  BarState& b = B();
  if (!Exists() || set < 0 || set > 1) return 1;
  // The radio marks are set even if the set does not change, which keeps them right for calls that
  // do not come from a click.
  ui::ButtonCheckSet(b.radio[set], true);
  ui::ButtonCheckSet(b.radio[1 - set], false);
  if (set == b.shown) return 1;
  b.shown = set;
  Layout();
  return 1;
}

// Moves by whole rows; a page step equals a line step. Codes not listed move nothing.
int16_t EasyGradeButtonBarScroll(int code, int thumb) {
  BarState& b = B();
  if (!Exists() || !b.scrollShown) return 1;
  int step = 0;
  switch (code) {
    case ui::SB_LINELEFT:
    case ui::SB_PAGELEFT:
      if (b.position >= 1) step = -b.size;
      break;
    case ui::SB_LINERIGHT:
    case ui::SB_PAGERIGHT:
      if (b.position < b.range) step = b.size;
      break;
    case ui::SB_THUMBPOSITION:
      if (b.position >= 0 && b.position <= b.range) {
        // The distance is rounded up to whole rows, away from the present position: from 48 to a
        // thumb at 130 is 82, which becomes 96, so position ends at 144 and first grows by two
        // rows. A thumb within 0 to range cannot overshoot, as range is itself a multiple of size.
        const int d = thumb - b.position;
        const int whole = (std::abs(d) + b.size - 1) / b.size * b.size;
        step = d < 0 ? -whole : whole;
      }
      break;
    default: return 1;
  }
  if (step == 0) return 1;
  b.position += step;
  b.first += b.columns * (step / b.size);
  b.first = std::max(b.first, 0);
  ui::ScrollBarPosSet(b.scroll, b.position);
  Arrange();
  return 1;
}

int16_t EasyGradeButtonHelp(int n) {
  BarState& b = B();
  if (!Exists() || n < 1 || n > kSetSize[b.shown]) return 1;
  const ButtonEntry e = Entry(b.shown, n - 1);
  const ui::Hwnd button = b.buttons[b.shown][n - 1];
  // The help numbers derive from the command: 30001 gives 300010 and 300011.
  quarnel::HelpRecord record{e.command, e.command * 10, e.command * 10 + 1, 0};
  const ui::Rect client = ui::WindowClientRect(button);
  const ui::Point at = ui::ClientToScreen(button, ui::Point{0, 0});
  quarnel::QuarnelHelpDisplay(button, &record, EasyGradeTextsPath().c_str(),
                              ui::Rect{at.x, at.y, at.x + client.Width(), at.y + client.Height()});
  return 1;
}

EasyGradeButtonGrid EasyGradeButtonBarGrid() {
  const BarState& b = B();
  EasyGradeButtonGrid g;
  if (!Exists()) return g;
  g.set = b.shown;
  g.count = b.count;
  g.columns = b.columns;
  g.rows = b.rows;
  g.first = b.first;
  g.size = b.size;
  g.scrollShown = b.scrollShown;
  g.scrollRange = b.range;
  // Read from the scroll bar itself, whereas the other values come from the stored state.
  g.scrollPos = ui::ScrollBarPosGet(b.scroll);
  g.pressed[0] = b.current[0];
  g.pressed[1] = b.current[1];
  return g;
}

std::string EasyGradeButtonsShown() {
  const BarState& b = B();
  std::string out;
  if (!Exists()) return out;
  for (int i = 0; i < kSetSize[b.shown]; ++i) {
    // Asks the windows themselves, not first and count, so the answer shows what Arrange really
    // did.
    if (!ui::WindowIsVisible(b.buttons[b.shown][i])) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(i + 1);
  }
  return out;
}

ui::Hwnd EasyGradeButtonBarFrame() { return Exists() ? B().side.frame : 0; }

int16_t EasyGradeButtonBarClientSize(int width, int height) {
  BarState& b = B();
  if (!Exists()) return 1;
  const ui::Size extra = ui::ToolWindowFrameExtra(b.side.frame);
  ui::Rect frame = ui::WindowFrameRect(b.side.frame);
  frame.right = frame.left + width + extra.cx;
  frame.bottom = frame.top + height + extra.cy;
  // As the user's sizing: the grids are made afresh for the new size (a
  // hidden window hears of its size only when it is shown).
  b.layoutGuard = true;
  ui::ToolWindowMove(b.side.frame, frame);
  b.layoutGuard = false;
  // Both grids are dropped so that Layout measures the new size. It then rounds down to whole
  // cells, so the client may end up smaller than asked for.
  b.saved[0] = b.saved[1] = Grid{};
  Layout();
  return 1;
}

}  // namespace easyorder
