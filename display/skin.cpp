// The screen skin: the set of loaded pictures and the widget routines that
// paint them through Quarnel's bitmap functions.
#include "display/skin.h"

#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "quarnel/image_bitmap.h"
#include "messages/message_text.h"
#include "store/environment/environment_settings.h"
#include "store/files/file_io.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "display/panels/panel_origin_modes.h"
#include "store/files/file_open_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;

// The palette index that stands for the colour PaletteCustomSet gives.

constexpr const char* kSkinNames[kSkinStartupCount] = {
    "GD_Title_1",     "GD_Title_2",     "GD_HSep_1",      "GD_HSep_2",      "GD_HSep_3",
    "GD_VSep_1",      "GD_VSep_2",      "GD_VSep_3",      "GD_CBtn_N_1",    "GD_CBtn_N_2",
    "GD_CBtn_N_3",    "GD_CBtn_O_1",    "GD_CBtn_O_2",    "GD_CBtn_O_3",    "GD_CBtn_D_1",
    "GD_CBtn_D_2",    "GD_CBtn_D_3",    "GD_MBtn_N_1",    "GD_MBtn_N_2",    "GD_MBtn_N_3",
    "GD_MBtn_O_1",    "GD_MBtn_O_2",    "GD_MBtn_O_3",    "GD_MBtn_D_1",    "GD_MBtn_D_2",
    "GD_MBtn_D_3",    "GD_REdit_1",     "GD_REdit_2",     "GD_REdit_3",     "GD_SEdit_1",
    "GD_SEdit_2",     "GD_SEdit_3",     "GD_Sframe_11",   "GD_Sframe_12",   "GD_Sframe_13",
    "GD_Sframe_21",   "GD_Sframe_23",   "GD_Sframe_31",   "GD_Sframe_32",   "GD_Sframe_33",
    "GS_SBack_1",     "GS_SBack_2",     "GS_SBack_3",     "GS_WBack_1",     "GS_WBack_2",
    "GS_WBack_3",     "GS_SREdit_1",    "GS_SREdit_2",    "GS_SREdit_3",    "GS_WREdit_U_1",
    "GS_WREdit_U_2",  "GS_WREdit_U_3",  "GS_WREdit_L_1",  "GS_WREdit_L_2",  "GS_WREdit_L_3",
    "GS_SCBtn_N_1",   "GS_SCBtn_N_2",   "GS_SCBtn_N_3",   "GS_SCBtn_O_1",   "GS_SCBtn_O_2",
    "GS_SCBtn_O_3",   "GS_SCBtn_D_1",   "GS_SCBtn_D_2",   "GS_SCBtn_D_3",   "GS_WCBtn_U_N_1",
    "GS_WCBtn_U_N_2", "GS_WCBtn_U_N_3", "GS_WCBtn_U_O_1", "GS_WCBtn_U_O_2", "GS_WCBtn_U_O_3",
    "GS_WCBtn_U_D_1", "GS_WCBtn_U_D_2", "GS_WCBtn_U_D_3", "GS_SBackD_2",
};

// Slots 0 to count - 1 pair a handle with the name it is looked up by; entries beyond count are
// stale or empty and must not be read. SkinBitmapLoad appends, SkinFree sets count back to 0 and
// SkinBitmapShow searches from slot 0, so of two slots with the same name the earlier one is
// painted.
struct SkinBitmapSet {
  quarnel::ImageHandle handles[kSkinBitmapMax] = {};
  // One byte more than kSkinNameMax, so that a name of 20 characters still ends in a zero.
  char names[kSkinBitmapMax][kSkinNameMax + 1] = {};
  int count = 0;
};

SkinBitmapSet skin;

// Takes a full path from SkinBitmapLoad but the bare picture name from SkinBitmapShow, which may
// pass null; null is shown as empty brackets.
void NotFoundShow(const char* what) {
  char text[400];
  messages::MessageFormat(text, sizeof text, "NOT Found BMP File [%s]", "s",
                          platform::PathShown(what ? what : "").c_str());
  ui::MessageBoxShow(0, text, "GAMEN_DISPLAY", ui::MB_OK);
}

// The caller supplies the buffer for the built path; both callers give 300 bytes.
void SkinPath(const char* name, char* path) {
  store::PathBuild(name, store::ProgramFolderText("g_bmp").c_str(), ".bmp", path);
}

struct Shifted {
  int16_t left, top, right, bottom;
};

// Turns panel coordinates into window coordinates. With the origin at (100, 50), the rectangle
// (10, 20, 40, 60) becomes (110, 70, 140, 110). SkinBitmapShow and the Screen routines need this
// shift first, while the Panel routines add the origin themselves, so a shifted rectangle must not
// go to those.
Shifted PanelShift(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  int16_t r[4] = {left, top, right, bottom};
  PanelOrigin(kOriginShiftRect, r);
  return {r[0], r[1], r[2], r[3]};
}

// The middle part of a button picture's name, as in "GD_CBtn" + "_D_" + "1". A state other than 1
// or 2 gives the normal picture.
const char* StateWord(int16_t state) { return state == 1 ? "_D_" : state == 2 ? "_O_" : "_N_"; }

// The given length is an upper limit: "OK" with length 10 gives 2, "Cancel" with length 3 gives 3.
// Null text or a length of 0 or less gives 0, which the callers take as no text to draw.
int16_t TextLength(const char* text, int16_t length) {
  if (!text || length <= 0) return 0;
  int16_t n = 0;
  while (n < length && text[n] != 0) ++n;
  return n;
}

}  // namespace

int16_t SkinLoad() {
  // A reload gives back the bitmaps of the load before.
  SkinFree();
  // Stops at the first failure and keeps the pictures loaded so far, so SkinBitmapCount then tells
  // how far the load came.
  for (const char* name : kSkinNames)
    if (SkinBitmapLoad(name) != 0) return 1;
  return 0;
}

int16_t SkinBitmapLoad(const char* name) {
  // SkinLoad takes 74 of the 300 slots, which leaves 226 for pictures loaded by name afterwards.
  if (skin.count >= kSkinBitmapMax) {
    ui::MessageBoxShow(0, "BMP Over", "BMP", ui::MB_OK);
    return 1;
  }
  char path[300];
  SkinPath(name, path);
  int16_t handle = store::kNoFile;
  int16_t error = 0;
  // Opening the file is only a test that it can be read, so that a missing picture is reported
  // with its full path. It is closed again before the bitmap loader gets the same path.
  store::FileOpen(path, store::kOpenReadOnly, &handle, &error);
  if (error != 0 || handle == store::kNoFile) {
    NotFoundShow(path);
    return 1;
  }
  int16_t status = 0;
  store::FileClose(handle, &status);
  skin.handles[skin.count] = quarnel::DllImgBmpLoad(store::ScreenWindow(), path);
  // The slot may hold a longer name from an earlier load. Clearing it first also gives the ending
  // zero that strncpy leaves out when the name fills all 20 characters.
  std::memset(skin.names[skin.count], 0, sizeof skin.names[skin.count]);
  std::strncpy(skin.names[skin.count], name, kSkinNameMax);
  // The count goes up last, so the early returns above leave the set as it was.
  ++skin.count;
  return 0;
}

int16_t SkinFree() {
  // An empty set answers 1, which is no failure for SkinLoad: it ignores the result, as nothing is
  // loaded before the first load.
  if (skin.count == 0) return 1;
  for (int i = 0; i < skin.count; ++i)
    quarnel::DllImgBmpFree(store::ScreenWindow(), skin.handles[i]);
  // Freed handles are never painted or freed again.
  skin.count = 0;
  return 0;
}

// Takes window coordinates, not panel ones. The name is compared over 21 characters, ending zero
// included, so "GD_HSep_1" does not match a longer name that begins the same way.
int16_t SkinBitmapShow(const char* name, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (skin.count > 0) {
    ui::Hwnd window = store::ScreenWindow();
    // A minimised window and an empty rectangle both count as success and return before the
    // search, so an unknown name is not reported then.
    if (window != 0 && ui::WindowIsMinimised(window)) return 0;
    // SkinThreePartDraw relies on this: when the end slices leave no room, the middle slice has
    // left >= right and is skipped without a message.
    if (left >= right || top >= bottom) return 0;
    for (int i = 0; i < skin.count; ++i) {
      if (std::strncmp(skin.names[i], name ? name : "", kSkinNameMax + 1) != 0) continue;
      // Without a window or a device context a known name still answers 0; just the painting is
      // left out.
      ui::Hdc dc = window != 0 ? ui::WindowDcGet(window) : 0;
      if (dc != 0) {
        quarnel::DllImgBmpDisplay(window, dc, skin.handles[i], 0, left, top, right, bottom, 0, 0, 0,
                                  0);
        ui::WindowDcRelease(window, dc);
      }
      return 0;
    }
  }
  // Reached when nothing is loaded or no name matches. The message box comes up on each such call,
  // so a widget made of three missing slices shows three.
  NotFoundShow(name);
  return 1;
}

// Works without SkinLoad, since the file is read again on each call and the loaded set is not
// used.
int16_t SkinBitmapPaint(const char* name, int16_t left, int16_t top, int16_t right,
                        int16_t bottom) {
  char path[300];
  SkinPath(name, path);
  Shifted r = PanelShift(left, top, right, bottom);
  return BitmapFilePaint(path, r.left, r.top, r.right, r.bottom) == 0 ? 0 : 1;
}

// The two end slices keep their size and the middle one stretches between them. Horizontally from
// 0 to 100 with w1 and w3 of 12, the slices cover 0 to 12, 12 to 88 and 88 to 100. The horizontal
// form ignores w2 and bottom, since the slice heights set how far down it paints; the vertical
// form ignores h2 and right.
int16_t SkinThreePartDraw(int16_t vertical, int16_t relative, int16_t left, int16_t top,
                          int16_t right, int16_t bottom, const char* name1, int16_t w1, int16_t h1,
                          const char* name2, int16_t w2, int16_t h2, const char* name3, int16_t w3,
                          int16_t h3) {
  // Pass 1 for panel coordinates; a rectangle already shifted needs another value, or the origin
  // is added twice.
  if (relative == 1) {
    Shifted r = PanelShift(left, top, right, bottom);
    left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  }
  auto s = [](int v) { return static_cast<int16_t>(v); };
  if (vertical == 0) {
    SkinBitmapShow(name1, left, top, s(left + w1), s(top + h1));
    SkinBitmapShow(name2, s(left + w1), top, s(right - w3), s(top + h2));
    SkinBitmapShow(name3, s(right - w3), top, right, s(top + h3));
  } else {
    SkinBitmapShow(name1, left, top, s(left + w1), s(top + h1));
    SkinBitmapShow(name2, left, s(top + h1), s(left + w2), s(bottom - h3));
    SkinBitmapShow(name3, left, s(bottom - h3), s(left + w3), bottom);
  }
  // The results of the three paints are dropped, so a missing slice does not show in the answer.
  return 0;
}

// Paints the background, then the focus frame, then the text, so that the label ends up on top.
// Picture buttons are 25 pixels high whatever bottom says, yet the label is centred between top
// and bottom, so the two agree when the rectangle is 25 high.
int16_t SkinButtonDraw(int16_t type, int16_t state, int16_t left, int16_t top, int16_t right,
                       int16_t bottom, const char* text, int16_t length, int16_t textColour) {
  std::string word = StateWord(state);
  if (type == 1 || type == 4) {
    std::string base = "GD_CBtn" + word;
    SkinThreePartDraw(0, 1, left, top, right, bottom, (base + "1").c_str(), 12, 25,
                      (base + "2").c_str(), 1, 25, (base + "3").c_str(), 12, 25);
  } else if (type == 2 || type == 3 || type == 5) {
    std::string base = "GD_MBtn" + word;
    SkinThreePartDraw(0, 1, left, top, right, bottom, (base + "1").c_str(), 1, 25,
                      (base + "2").c_str(), 1, 25, (base + "3").c_str(), 1, 25);
  } else {
    // Any other type is a flat fill: 0 becomes palette colour 15 and the rest are used as the
    // palette index themselves.
    PanelRectFill(left, top, right, bottom, type == 0 ? 15 : type);
  }
  int16_t n = TextLength(text, length);
  int16_t textWidth = 0, textHeight = 0;
  ScreenTextExtent(text, n, &textWidth, &textHeight);
  // Offsets from left and top, not positions. A button 100 wide with a text 40 wide gives x = 30.
  int16_t x = type == 3 ? 8 : static_cast<int16_t>((right - left - textWidth) / 2);
  int16_t y = static_cast<int16_t>((bottom - top - textHeight) / 2);
  // Type 4 frames the text closely, type 5 frames the button 3 pixels inside its edges; both use
  // palette colour 10.
  if (type == 4)
    PanelRectFrame(static_cast<int16_t>(left + x), static_cast<int16_t>(top + y),
                   static_cast<int16_t>(left + x + textWidth + 1),
                   static_cast<int16_t>(top + y + textHeight + 2), 10);
  else if (type == 5)
    PanelRectFrame(static_cast<int16_t>(left + 3), static_cast<int16_t>(top + 3),
                   static_cast<int16_t>(right - 3), static_cast<int16_t>(bottom - 3), 10);
  if (n > 0)
    PanelTextAt(text, n, static_cast<int16_t>(left + x), static_cast<int16_t>(top + y), textColour);
  return 0;
}

int16_t SkinEditFrameDraw(int16_t kind, int16_t left, int16_t top, int16_t right, int16_t bottom,
                          const char* text, int16_t length, int16_t textColour) {
  // A kind outside 1 to 3 draws no background, just the text.
  if (kind == 1 || kind == 2) {
    std::string base = kind == 1 ? "GD_REdit_" : "GD_SEdit_";
    SkinThreePartDraw(0, 1, left, top, right, bottom, (base + "1").c_str(), 12, 25,
                      (base + "2").c_str(), 1, 25, (base + "3").c_str(), 12, 25);
  } else if (kind == 3) {
    PanelRectFill(static_cast<int16_t>(left + 3), static_cast<int16_t>(top + 2),
                  static_cast<int16_t>(right - 3), static_cast<int16_t>(bottom - 2), -4);
  }
  int16_t n = TextLength(text, length);
  if (n == 0) return 0;
  int16_t textWidth = 0, textHeight = 0;
  ScreenTextExtent(text, n, &textWidth, &textHeight);
  // In this language mode the text starts 4 pixels further right and sits 2 pixels higher. With a
  // field 25 high and a text 15 high, y is top + 5 otherwise and top + 3 here.
  bool wide = store::Environment().languageMode == 3;
  int16_t x = static_cast<int16_t>(left + (wide ? 12 : 8));
  int16_t y = static_cast<int16_t>(top + (bottom - top - textHeight) / 2 - (wide ? 2 : 0));
  PanelTextAt(text, n, x, y, textColour);
  return 0;
}

// Draws the border alone: 5 x 5 corners with stretched edges between them. The middle is not
// painted, so what is there stays.
int16_t SkinFrameDraw(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  auto s = [](int v) { return static_cast<int16_t>(v); };
  SkinThreePartDraw(0, 1, left, top, right, s(top + 5), "GD_Sframe_11", 5, 5, "GD_Sframe_12", 1, 5,
                    "GD_Sframe_13", 5, 5);
  SkinThreePartDraw(0, 1, left, s(bottom - 5), right, bottom, "GD_Sframe_31", 5, 5, "GD_Sframe_32",
                    1, 5, "GD_Sframe_33", 5, 5);
  // SkinBitmapShow does not add the panel origin, unlike the two strips above, so the sides are
  // shifted here. In a box 10 pixels high or less they are empty and skipped.
  Shifted side = PanelShift(left, s(top + 5), right, s(bottom - 5));
  SkinBitmapShow("GD_Sframe_21", side.left, side.top, s(side.left + 5), side.bottom);
  SkinBitmapShow("GD_Sframe_23", s(side.right - 5), side.top, side.right, side.bottom);
  return 0;
}

int16_t SkinSeparatorDraw(int16_t vertical, int16_t left, int16_t top, int16_t right,
                          int16_t bottom) {
  auto s = [](int v) { return static_cast<int16_t>(v); };
  if (vertical != 0) {
    Shifted r = PanelShift(left, top, right, bottom);
    // The vertical line is this one picture stretched to the full height, 3 pixels wide; right is
    // not used.
    SkinBitmapShow("GD_VSep_2", r.left, r.top, s(r.left + 3), r.bottom);
    return 0;
  }
  // The ends share what the middle picture's 231 pixels leave over, but get at least 30 each. A
  // width of 331 gives e = 50 and a middle of 231; a width of 251 gives 10, raised to 30, and a
  // middle of 191.
  int e = (right - left - 231) / 2;
  if (e < 30) e = 30;
  Shifted r = PanelShift(left, top, right, s(top + 2));
  SkinBitmapShow("GD_HSep_1", r.left, r.top, s(r.left + e), r.bottom);
  SkinBitmapShow("GD_HSep_2", s(r.left + e), r.top, s(r.right - e), r.bottom);
  SkinBitmapShow("GD_HSep_3", s(r.right - e), r.top, r.right, r.bottom);
  return 0;
}

// The bar is 26 pixels high: a fixed piece of 30 at the left, the rest stretched. The bar is
// painted even when the text is empty; the dialog routines below check for that before they call.
int16_t SkinTitleDraw(int16_t left, int16_t top, int16_t right, const char* text, int16_t length) {
  auto s = [](int v) { return static_cast<int16_t>(v); };
  Shifted r = PanelShift(left, top, right, s(top + 26));
  SkinBitmapShow("GD_Title_1", r.left, r.top, s(r.left + 30), r.bottom);
  SkinBitmapShow("GD_Title_2", s(r.left + 30), r.top, r.right, r.bottom);
  int16_t n = TextLength(text, length);
  if (n == 0) return 0;
  int16_t textWidth = 0, textHeight = 0;
  ScreenTextExtent(text, n, &textWidth, &textHeight);
  // The rectangle is already shifted, so the text goes through ScreenTextAt; PanelTextAt would add
  // the origin again. A text 100 x 16 in a bar 300 wide starts 100 pixels in and 5 down.
  ScreenTextAt(text, n, s(r.left + (right - left - textWidth) / 2),
               s(r.top + (26 - textHeight) / 2), -2);
  return 0;
}

namespace {

// The shade under the right and the bottom edge of a dialog box: it
// darkens toward the box, 60 % of the colour below it nearest, 90 %
// farthest.
void DialogShadeDraw(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  auto s = [](int v) { return static_cast<int16_t>(v); };
  ui::ColorRef under = 0;
  ui::Hwnd window = store::ScreenWindow();
  if (window != 0) {
    ui::Hdc dc = ui::WindowDcGet(window);
    under = ui::PixelGet(dc, right + 1, bottom + 1);
    ui::WindowDcRelease(window, dc);
  }
  int16_t origin[2] = {0, 0};
  PanelOrigin(kOriginGet, origin);
  for (int i = 0; i <= 3; ++i) {
    // The scale is (i + 6) / 10 and the line lies 3 - i pixels out: a channel of 200 becomes 120
    // at distance 3 and 180 at distance 0. There is one custom colour for all drawing, so it must
    // be set before the lines of its pass, and the last shade stays in it afterwards.
    PaletteCustomSet(s(ui::RgbRed(under) * (i + 6) / 10), s(ui::RgbGreen(under) * (i + 6) / 10),
                     s(ui::RgbBlue(under) * (i + 6) / 10));
    // The lines use window coordinates, hence the origin added to each point.
    ScreenLineDraw(s(origin[0] + left + 3 - i), s(origin[1] + bottom + 3 - i),
                   s(origin[0] + right + 3 - i), s(origin[1] + bottom + 3 - i), kCustomColour);
    ScreenLineDraw(s(origin[0] + right + 3 - i), s(origin[1] + top + 3 - i),
                   s(origin[0] + right + 3 - i), s(origin[1] + bottom + 3 - i), kCustomColour);
  }
}

// The edge and the face of a dialog box over the rectangle.
void DialogFaceFill(int16_t left, int16_t top, int16_t right, int16_t bottom, bool edgeLeft,
                    bool edgeTop) {
  auto s = [](int v) { return static_cast<int16_t>(v); };
  // The whole rectangle is filled in the edge colour first; the face then covers all but a line
  // one pixel wide, which remains as the edge.
  PaletteCustomSet(165, 169, 183);
  PanelRectFill(left, top, right, bottom, kCustomColour);
  PaletteCustomSet(223, 227, 235);
  // The right and bottom edges are always kept. Left and top are optional, so that SkinDialogWiden
  // can join new face to old without a line between them.
  PanelRectFill(s(left + (edgeLeft ? 1 : 0)), s(top + (edgeTop ? 1 : 0)), s(right - 1),
                s(bottom - 1), kCustomColour);
}

}  // namespace

// The face covers the whole rectangle, so this must run before the contents of the box are drawn.
// The title goes over the face, and the shade lies outside the box.
int16_t SkinPixelSample(int16_t left, int16_t top, int16_t right, int16_t bottom, const char* title,
                        int16_t length) {
  DialogFaceFill(left, top, right, bottom, true, true);
  if (TextLength(title, length) > 0) SkinTitleDraw(left, top, right, title, length);
  DialogShadeDraw(left, top, right, bottom);
  return 0;
}

int16_t SkinDialogWiden(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t newRight,
                        int16_t newBottom, const char* title, int16_t length) {
  // The old right and bottom edges and their shade become face (a box
  // grows by 4 pixels at least, the shade's width).
  auto s = [](int v) { return static_cast<int16_t>(v); };
  // Starting at right - 1 covers the old edge line too. Growing from (0, 0, 200, 100) to (0, 0,
  // 250, 130), this fills x 199 to 250 over the full new height, and the next line fills y 99 to
  // 130 over the full new width.
  if (newRight > right) DialogFaceFill(s(right - 1), top, newRight, newBottom, false, true);
  if (newBottom > bottom) DialogFaceFill(left, s(bottom - 1), newRight, newBottom, true, false);
  // The title is centred on the new width, so the bar is painted again from the left to cover the
  // old text.
  if (TextLength(title, length) > 0) SkinTitleDraw(left, top, newRight, title, length);
  DialogShadeDraw(left, top, newRight, newBottom);
  return 0;
}

int SkinBitmapCount() { return skin.count; }

void SkinReset() {
  // Freeing comes first, because clearing the set loses the handles. SkinFree resets just the
  // count; the assignment also wipes the old names and handles.
  SkinFree();
  skin = SkinBitmapSet{};
}

}  // namespace display
