// The trace screen: its two view windows, the column of thirteen bitmap
// buttons under the overview, and the strip of picture buttons along the
// top that pages through the picture list.
#include "digitize/trace_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "digitize/trace_pictures.h"
#include "display/input/input_state.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/screen_palette.h"
#include "display/skin.h"
#include "display/views/window_list_modes.h"
#include "messages/message_text.h"
#include "platform/clock.h"
#include "platform/ui/gdi.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"

namespace digitize {

namespace {

// Holds the trace mode's shared state and lays out, draws and hit-tests its buttons.
// TraceButtonsReset sets the bitmap names, TraceScreenLayout then computes the rectangles and
// loads the bitmaps, and TraceViewsOpen creates the views from those rectangles, so they have to
// run in that order. Paging and selecting a picture both end in TraceStripBuild, which redefines
// the top buttons from the list, followed by TraceStripRedraw. Button rectangles are in panel
// coordinates, 30 pixels above the window's, while the two view rectangles are in window
// coordinates.
TraceRunState run;
TraceCurrentPicture current;

constexpr int kLineWidth = 40;
constexpr int16_t kPanelTop = 30;  // the panel origin's y on the trace screen
constexpr int16_t kBitmapSize = 64;
constexpr int16_t kTextButtonHeight = 25;

// The bitmap file and the caption line of buttons 1 to 13: the message, its
// line (1 or 2) and whether the button sits in the right column.
struct ColumnButton {
  const char* file;
  const char* key;
  int line;
};
// Entry 0 is empty so that the button number serves as the index.
constexpr ColumnButton kColumn[14] = {
    {},
    {"G_BMP\\DTR11.BMP", "dgtrc01", 1},
    {"G_BMP\\DTR12.BMP", "dgtrc01", 2},
    {"G_BMP\\DTR01.BMP", "dgtrc02", 1},
    {"G_BMP\\DTR02.BMP", "dgtrc02", 2},
    {"G_BMP\\DTR03.BMP", "dgtrc03", 1},
    {"G_BMP\\DTR04.BMP", "dgtrc03", 2},
    {"G_BMP\\DTR05.BMP", "dgtrc04", 1},
    {"G_BMP\\DTR06.BMP", "dgtrc04", 2},
    {"G_BMP\\DTR07.BMP", "dgtrc05", 1},
    {"G_BMP\\DTR08.BMP", "dgtrc05", 2},
    {"G_BMP\\DTR09.BMP", "dgtrc06", 1},
    {"G_BMP\\DTR10.BMP", "dgtrc06", 2},
    {"G_BMP\\DTR13.BMP", "dgtrc07", 1},
};

// One shared buffer: ButtonDefine takes its captions from whatever MessageRead fetched last, so
// the right message must be read just before.
char lines[4][kLineWidth];  // the message last read for captions

void MessageRead(const char* key) {
  // Cleared first, so a line the message does not have gives an empty caption and not one of the
  // previous message.
  std::memset(lines, 0, sizeof lines);
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, kLineWidth);
}

double CharWidth() { return display::ScreenMetricsCurrent().characterWidth; }

// The caption of a picture slot: the file name without its extension,
// shortened from the front to 8 bytes (a double-byte character goes whole),
// centred in blanks.
std::string PictureCaption(int slot) {
  // A slot past the list has an empty name: its (hidden) button keeps the
  // width of the blanks, so the strip's buttons stay where they are.
  const TracePictureList& list = TracePictures();
  std::string name = slot >= 0 && slot < list.count ? list.slots[slot].name : "";
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  // Cutting from the front keeps the end, where numbered files differ: "garden_plan" becomes
  // "den_plan". Removing both bytes of a wide character avoids starting on its second half.
  while (name.size() > 8) {
    const auto lead = static_cast<unsigned char>(name[0]);
    const bool wide = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    name.erase(0, wide && name.size() > 1 ? 2 : 1);
  }
  char text[16];
  // Two blanks, 8 places and two blanks give 12 characters for any name, the width
  // TraceScreenLayout counts with. With the terminator that fits the 16 bytes.
  std::snprintf(text, sizeof text, "  %8s  ", name.c_str());
  return text;
}

// Defines a button; source n >= 0 takes line n + 1 of the message last read,
// -k the picture name of slot k - 1.
int16_t ButtonDefine(TraceScreen& screen, int16_t kind, int16_t number, int source, int16_t left,
                     int16_t top) {
  TraceButton& b = screen.buttons[number];
  b.kind = kind;
  // The bitmap is loaded once and kept, so a new layout does not load it again. TraceButtonsReset
  // must have set the file name before.
  if (kind == kTraceBitmapButton && b.bitmap == 0 && b.bitmapFile[0] != '\0') {
    char path[store::kPathMax];
    store::PathBuild(b.bitmapFile, store::ProgramFolderText().c_str(), "", path);
    b.bitmap = quarnel::DllImgBmpLoad(store::ScreenWindow(), path);
  }
  const std::string caption =
      source >= 0
          ? std::string(lines[std::min(source, 3)], strnlen(lines[std::min(source, 3)], kLineWidth))
          : PictureCaption(-source - 1);
  std::memset(b.caption, 0, sizeof b.caption);
  // The caption may fill the array without a terminator; captionLength is what the drawing code
  // goes by.
  std::memcpy(b.caption, caption.data(), std::min(caption.size(), sizeof b.caption));
  b.captionLength = static_cast<int16_t>(std::min(caption.size(), sizeof b.caption));
  b.rect[0] = left;
  b.rect[1] = top;
  if (kind == kTraceBitmapButton) {
    b.rect[2] = static_cast<int16_t>(left + kBitmapSize);
    b.rect[3] = static_cast<int16_t>(top + kBitmapSize);
  } else {
    b.rect[2] = static_cast<int16_t>(left + int(b.captionLength * CharWidth() * 0.7));
    b.rect[3] = static_cast<int16_t>(top + kTextButtonHeight);
  }
  // Callers that want a button pressed or hidden must set the state after this call.
  b.state = kTraceReleased;
  return number;
}

}  // namespace

TraceRunState& TraceRun() { return run; }
TraceCurrentPicture& TracePictureCurrent() { return current; }

void TraceButtonsReset(TraceScreen& screen) {
  for (int n = 1; n <= kTraceButtonCount; ++n) {
    TraceButton& b = screen.buttons[n];
    // The bitmap handles are freed before the assignment below clears them, as they would
    // otherwise be lost.
    if (b.bitmap != 0) quarnel::DllImgBmpFree(store::ScreenWindow(), b.bitmap);
    b = TraceButton{};
  }
  for (int n = 1; n <= 13; ++n)
    std::strncpy(screen.buttons[n].bitmapFile, kColumn[n].file,
                 sizeof screen.buttons[n].bitmapFile - 1);
}

// Languages 2 to 4 take over the screen font's description. The others, or a failed query, get
// Terminal; the height is 14 in both cases. The font belongs to the screen until TraceScreenFree.
void TraceCaptionFontMake(TraceScreen& screen) {
  platform::ui::FontSpec spec;
  const int16_t language = store::Environment().languageMode;
  if (!platform::ui::FontSpecGet(display::ScreenFontHandle(0), &spec) || language < 2 ||
      language > 4) {
    spec = platform::ui::FontSpec{};
    spec.weight = 400;
    spec.charset = 1;
    spec.face = "Terminal";
  }
  spec.height = 14;
  screen.captionFont = platform::ui::FontCreate(spec);
}

void TraceScreenFree(TraceScreen& screen) {
  for (int n = 1; n <= kTraceButtonCount; ++n) {
    TraceButton& b = screen.buttons[n];
    if (b.bitmap != 0) quarnel::DllImgBmpFree(store::ScreenWindow(), b.bitmap);
    // With the handles zeroed a second call frees nothing, and since the file names stay, a later
    // layout can load the bitmaps again.
    b.bitmap = 0;
  }
  if (screen.captionFont != 0) platform::ui::ObjectDelete(screen.captionFont);
  screen.captionFont = 0;
}

// Derives the rectangles from the client size. At 1024 x 768 the overview spans 864 to 1014 across
// and the picture runs from (10, 45) to (854, 693).
void TraceScreenLayout(TraceScreen& screen) {
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const int16_t w = m.clientWidth, h = m.clientHeight;
  screen.overview = display::ViewRect{int16_t(w - 160), 10, int16_t(w - 10), 140};
  screen.picture = display::ViewRect{10, 45, int16_t(w - 170), int16_t(h - 75)};
  const int16_t gap = h > 800 ? 10 : 5;
  const int16_t offset = h > 800 ? 95 : 90;
  const int16_t leftX = int16_t(screen.overview.left + 2);
  // The bitmap is 64 wide, so this leaves 2 pixels to the overview's right edge, as leftX does on
  // the left.
  const int16_t rightX = int16_t(screen.overview.right - 66);
  // Buttons 1 and 2 at the bottom, the others in pairs under the overview
  // (panel coordinates are 30 pixels above the screen's).
  MessageRead(kColumn[1].key);
  const int16_t bottomTop = int16_t(screen.picture.bottom - offset);
  ButtonDefine(screen, kTraceBitmapButton, 1, 0, leftX, bottomTop);
  ButtonDefine(screen, kTraceBitmapButton, 2, 1, rightX, bottomTop);
  // 120 in panel coordinates is 150 on the screen, 10 pixels below the overview. With the gap of 5
  // the rows follow 69 pixels apart.
  int16_t top = int16_t(140 - kPanelTop + 10);
  for (int16_t n = 3; n <= 13; n += 2) {
    MessageRead(kColumn[n].key);
    ButtonDefine(screen, kTraceBitmapButton, n, 0, leftX, top);
    // Button 13 stands alone in its row.
    if (n + 1 <= 12) ButtonDefine(screen, kTraceBitmapButton, int16_t(n + 1), 1, rightX, top);
    top = int16_t(screen.buttons[n].rect[3] + gap);
  }
  // Width of one picture button, 12 characters at 0.7 of the character width, plus the 5 pixels
  // between buttons. It must agree with PictureCaption, ButtonDefine and TraceStripBuild.
  const double cell = 12 * CharWidth() * 0.7 + 5;
  // With a character width of 8 a cell is 72.2 pixels, so a picture view 844 wide gives (844 -
  // 200) / 72.2, cut to 8 pictures. The 200 leaves room for the other buttons of the strip.
  screen.pageSize = static_cast<int16_t>(
      std::max(1, int((screen.picture.right - screen.picture.left - 200) / cell)));
  // Keeps nextPage, which is pageSize + 21, within the button array.
  screen.pageSize = std::min<int16_t>(screen.pageSize, kTraceButtonCount - 21);
  screen.previousPage = int16_t(screen.pageSize + 20);
  screen.nextPage = int16_t(screen.pageSize + 21);
  // Comes last, because the strip needs the page size and the numbers of the two page buttons.
  TraceStripBuild(screen);
}

void TraceViewsOpen(TraceScreen& screen) {
  display::ViewTable& t = display::ViewTableCurrent();
  // The existing views are dropped before the two trace views are added, so the rectangles must
  // already be laid out.
  t.viewCount = 0;
  display::ViewWindowRedraw(0);
  // The menu bar, toolbar and size bar are gone: the screen starts clean.
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  display::ScreenRectFill(0, 0, m.clientWidth, m.clientHeight, -1);
  int16_t rect[4] = {screen.picture.left, screen.picture.top, screen.picture.right,
                     screen.picture.bottom};
  int16_t found = 0;
  display::ViewWindowManage(display::kWindowAdd, &screen.pictureWindow, rect, &found);
  int16_t orect[4] = {screen.overview.left, screen.overview.top, screen.overview.right,
                      screen.overview.bottom};
  display::ViewWindowManage(display::kWindowAdd, &screen.overviewWindow, orect, &found);
}

// Draws a button and, with a state of 0 or more, changes its state first; -1 redraws it as it is.
// Returns 1 for a number out of range or when no device context is available.
int16_t TraceButtonDraw(TraceScreen& screen, int16_t number, int16_t state) {
  if (number < 1 || number > kTraceButtonCount) return 1;
  TraceButton& b = screen.buttons[number];
  // A hidden button ignores the new state too, so it can be shown again only by setting its state
  // directly, as TraceStripBuild does.
  if (b.state == kTraceHidden) return 0;
  if (state >= 0) b.state = state;
  const bool pressed = b.state == kTracePressed;
  int16_t origin[2] = {0, kPanelTop};
  display::PanelOrigin(display::kOriginSet, origin);
  // The bitmap button is drawn straight into the window, so the panel offset is added here. The
  // skin call below gets the plain panel coordinates, relying on the origin just set.
  const int left = b.rect[0], top = b.rect[1] + kPanelTop;
  const int right = b.rect[2], bottom = b.rect[3] + kPanelTop;
  if (b.kind != kTraceBitmapButton) {
    display::SkinButtonDraw(b.kind, pressed ? 1 : 0, b.rect[0], b.rect[1], b.rect[2], b.rect[3],
                            b.caption, b.captionLength);
    return 0;
  }
  const platform::ui::Hwnd window = store::ScreenWindow();
  const platform::ui::Hdc dc = platform::ui::WindowDcGet(window);
  if (dc == 0) return 1;
  const int grey = pressed ? 128 : 200;
  const platform::ui::Hgdi pen = platform::ui::PenCreate(platform::ui::PenStyle::Solid, 2,
                                                         platform::ui::Rgb(grey, grey, grey));
  const platform::ui::Hgdi oldPen = platform::ui::ObjectSelect(dc, pen);
  const platform::ui::Hgdi oldBrush = platform::ui::ObjectSelect(
      dc, platform::ui::StockObjectGet(platform::ui::StockObject::NullBrush));
  platform::ui::Rectangle(dc, left, top, right, bottom);
  // Bitmap and caption move by one pixel down and right when pressed, up and left when released,
  // which gives the effect of a key going in.
  const int shift = pressed ? 1 : -1;
  const int l = left + shift, t = top + shift, r = right + shift, bt = bottom + shift;
  quarnel::DllImgBmpDisplay(window, dc, b.bitmap, quarnel::kImgDisplayStretched, int16_t(l),
                            int16_t(t), int16_t(r), int16_t(bt), 0, 0, 0, 0);
  if (screen.captionFont != 0 && b.captionLength > 0) {
    const platform::ui::Hgdi oldFont = platform::ui::ObjectSelect(dc, screen.captionFont);
    platform::ui::BkModeSet(dc, platform::ui::BkMode::Transparent);
    platform::ui::TextColorSet(dc, platform::ui::Rgb(0, 0, 0));
    platform::ui::TextOut(dc, l + 5, t + 2, std::string(b.caption, size_t(b.captionLength)));
    platform::ui::ObjectSelect(dc, oldFont);
  }
  // The old objects go back before the pen is deleted, since GDI does not delete an object still
  // selected. The brush is a stock object and needs no deletion.
  platform::ui::ObjectSelect(dc, oldBrush);
  platform::ui::ObjectSelect(dc, oldPen);
  platform::ui::ObjectDelete(pen);
  platform::ui::WindowDcRelease(window, dc);
  return 0;
}

void TraceColumnRedraw(TraceScreen& screen) {
  for (int16_t n = 1; n <= 18; ++n) TraceButtonDraw(screen, n, -1);
}

void TraceStripBuild(TraceScreen& screen) {
  MessageRead("dgtrc10");
  ButtonDefine(screen, kTraceTextButton, kTraceButtonAdd, 0, 10, -20);
  screen.buttons[kTraceButtonAdd].kind = kTraceTextButtonAlt;
  const TracePictureList& list = TracePictures();
  int16_t left = int16_t(screen.buttons[kTraceButtonAdd].rect[2] + 20);
  // The buttons run from left to right, each starting 5 pixels after the one before. Places past
  // the end of the list are defined as well but hidden, which keeps the page buttons at the same
  // position on a short last page.
  for (int i = 0; i < screen.pageSize; ++i) {
    const int slot = screen.first + i;
    const int16_t number = int16_t(kTraceButtonFirstPicture + i);
    ButtonDefine(screen, kTraceTextButton, number, -(slot + 1), left, -20);
    TraceButton& b = screen.buttons[number];
    b.state = slot >= list.count     ? kTraceHidden
              : slot == list.current ? kTracePressed
                                     : kTraceReleased;
    left = int16_t(b.rect[2] + 5);
  }
  left = int16_t(left + 15);
  ButtonDefine(screen, kTraceTextButton, screen.previousPage, 1, left, -20);
  ButtonDefine(screen, kTraceTextButton, screen.nextPage, 2,
               int16_t(screen.buttons[screen.previousPage].rect[2] + 5), -20);
  // With a page size of 8, eight pictures fit and both page buttons are hidden; a ninth brings
  // them out.
  if (list.count <= screen.pageSize) {
    screen.buttons[screen.previousPage].state = kTraceHidden;
    screen.buttons[screen.nextPage].state = kTraceHidden;
  }
}

void TraceStripRedraw(TraceScreen& screen) {
  int16_t origin[2] = {0, kPanelTop};
  display::PanelOrigin(display::kOriginSet, origin);
  // Clears the band from y 10 to 35 first, because hidden buttons are skipped in drawing and would
  // leave their old image behind.
  display::ScreenRectFill(screen.picture.left, -20 + kPanelTop, screen.picture.right, 5 + kPanelTop,
                          -1);
  for (int16_t n = kTraceButtonAdd; n <= kTraceButtonCount; ++n) TraceButtonDraw(screen, n, -1);
}

// Expects panel coordinates, as the rectangles are compared without the 30-pixel offset. Edges
// count as inside, the lowest matching number wins, and 0 means no button.
int16_t TraceButtonAt(const TraceScreen& screen, int16_t x, int16_t y) {
  for (int16_t n = 1; n <= kTraceButtonCount; ++n) {
    const TraceButton& b = screen.buttons[n];
    if (b.state < 0) continue;
    if (x >= b.rect[0] && x <= b.rect[2] && y >= b.rect[1] && y <= b.rect[3]) return n;
  }
  return 0;
}

void TracePageTurn(TraceScreen& screen, int16_t action) {
  if (action != screen.previousPage && action != screen.nextPage) return;
  TraceButtonDraw(screen, action, kTracePressed);
  // Holds the pressed look long enough to be seen before the strip is rebuilt.
  platform::SleepMs(100);
  const int first = action == screen.previousPage ? screen.first - screen.pageSize
                                                  : screen.first + screen.pageSize;
  // Paging past the last picture changes nothing but the button's look. With 9 pictures and pages
  // of 8, going on from 8 would start at 16, so the page stays.
  if (first >= TracePictures().count) {
    TraceButtonDraw(screen, action, kTraceReleased);
    return;
  }
  // Paging back from a start below the page size stops at 0: from 5 with pages of 8 the result is
  // -3, raised to 0.
  screen.first = std::max(0, first);
  TraceStripBuild(screen);
  TraceStripRedraw(screen);
}

void TracePictureSelect(TraceRunState& run, int16_t action) {
  TraceScreen& screen = run.screen;
  // Numbers from previousPage upwards are page buttons and do not stand for pictures.
  if (action < kTraceButtonFirstPicture || action >= screen.previousPage) return;
  // A repeated click on the same button does not load the picture again.
  if (action == run.previousAction) return;
  // The button's place is added to the first slot of the page shown. The strip is rebuilt only
  // after a successful load, so a failure leaves the old button marked.
  if (TracePictureLoad(screen, screen.first + action - kTraceButtonFirstPicture) == 1) {
    TraceStripBuild(screen);
    TraceStripRedraw(screen);
    display::ViewRedraw(display::kRedrawAsIs, screen.pictureWindow, nullptr, 0.0f);
  }
}

// Takes window coordinates, unlike TraceButtonAt, and counts the border as inside.
bool TraceInPicture(const TraceScreen& screen, int16_t x, int16_t y) {
  return x >= screen.picture.left && x <= screen.picture.right && y >= screen.picture.top &&
         y <= screen.picture.bottom;
}

bool TraceInOverview(const TraceScreen& screen, int16_t x, int16_t y) {
  return x >= screen.overview.left && x <= screen.overview.right && y >= screen.overview.top &&
         y <= screen.overview.bottom;
}

}  // namespace digitize
