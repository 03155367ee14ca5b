// The bottom bar of the main window (a message strip and a row of fields
// painted from the skin) and the status line: the current size and pattern
// in its fields and the program's state in the window caption.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/draw_attrs.h"
#include "display/input/input_wait.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "display/input/operation_services.h"
#include "files/size_settings.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/environment/environment_settings.h"
#include "display/skin.h"
#include "display/input/input_state.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "display/views/window_list_modes.h"

namespace display {

namespace {

// Narrows the int pixel sums to shorts; a value out of range stops at the limit instead of
// wrapping round to the other side.
int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Holds two rows of 26 pixels, measured up from the bottom edge: the message strip from 59 to 33
// and the fields from 30 to 4.
constexpr int kBarHeight = 65;

struct StatusState {
  std::string caption;
};

StatusState status;

// Boundary k (0..8) of the lower fields.
int Boundary(int k, int clientWidth) {
  // The first six boundaries are fixed from the left and the last three follow the right edge, so
  // of fields 1 to 8 only field 6, between 721 and clientWidth - 290, stretches with the window.
  static const int kFixed[6] = {8, 286, 391, 501, 611, 721};
  if (k <= 5) return kFixed[k];
  return k == 6 ? clientWidth - 290 : k == 7 ? clientWidth - 156 : clientWidth - 8;
}

// A field other than 10 keeps one pixel inside its two boundaries: field 1 runs from 9 to 285.
// Field 10 is one wide field over the place of fields 3 to 6, so it and they overwrite each other.
void FieldSpan(int field, int clientWidth, int* left, int* right) {
  if (field == 10) {
    *left = 391;
    *right = clientWidth - 290;
  } else {
    *left = Boundary(field - 1, clientWidth) + 1;
    *right = Boundary(field, clientWidth) - 1;
  }
}

// The faces are pictures of the skin: before the skin is loaded (or where it
// could not be) only the texts are written, so that a missing picture is
// reported once by the skin's loading, not by every prompt.
bool SkinShown() { return SkinBitmapCount() > 0; }

void FieldSkin(int field, int clientWidth, int clientHeight) {
  if (!SkinShown()) return;
  int left = 0, right = 0;
  FieldSpan(field, clientWidth, &left, &right);
  int16_t top = S(clientHeight - 30), bottom = S(clientHeight - 4);
  if (field == 10)
    SkinThreePartDraw(0, 0, S(left), top, S(right), bottom, "GS_SBackD_2", 2, 26, "GS_SBackD_2", 1,
                      26, "GS_SBackD_2", 2, 26);
  else
    SkinThreePartDraw(0, 0, S(left), top, S(right), bottom, "GS_WREdit_L_1", 11, 26,
                      "GS_WREdit_L_2", 1, 26, "GS_WREdit_L_3", 11, 26);
}

// Field 10 and interface style 0 override the requested colour. Otherwise 1 to 7 pick from the
// table, 6 giving 13, and other numbers fall back to 10.
int16_t TextColour(int field, int16_t colourIndex) {
  static const int16_t kColours[7] = {10, 12, 14, 9, 11, 13, 15};
  if (field == 10) return 10;
  if (store::InterfaceStyle() == 0) return -2;
  return colourIndex >= 1 && colourIndex <= 7 ? kColours[colourIndex - 1] : int16_t{10};
}

std::string Trimmed(const char* text, size_t n) {
  // strnlen stops at n, so a message slot filled to its last byte without a terminator is not read
  // past its end.
  std::string s(text, strnlen(text, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// Mode 0 paints the bar, 1 writes a text, 2 clears the message strip or repaints one field's face;
// other modes do nothing. In row 1 `field` is an x offset for the text, not a field number.
int16_t ScreenButtonFaceDraw(int16_t mode, int16_t row, int16_t field, const char* text,
                             int16_t length, int16_t colourIndex) {
  const ScreenMetrics& m = ScreenMetricsCurrent();
  int cw = m.clientWidth, ch = m.clientHeight;
  if (mode == 0) {
    if (!SkinShown()) return 0;
    SkinThreePartDraw(0, 0, 0, S(ch - kBarHeight), S(cw), S(ch), "GS_WBack_1", 4, 65, "GS_WBack_2",
                      1, 65, "GS_WBack_3", 4, 65);
    SkinThreePartDraw(0, 0, 9, S(ch - 59), S(cw - 9), S(ch - 33), "GS_WREdit_U_1", 11, 26,
                      "GS_WREdit_U_2", 1, 26, "GS_WREdit_U_3", 11, 26);
    for (int k : {1, 7, 8}) FieldSkin(k, cw, ch);
    return 0;
  }
  if (mode == 2) {
    // The fill stays 4 pixels inside the strip's top and bottom, so the strip's frame remains.
    if (row == 1) return core::ScreenRectFill(24, S(ch - 55), S(cw - 24), S(ch - 37), -4);
    if (field >= 1 && field <= 10) FieldSkin(field, cw, ch);
    return 0;
  }
  if (mode != 1 || !text || length <= 0) return 0;
  int16_t width = 0, height = 0;
  core::ScreenTextExtent(text, length, &width, &height);
  // TextColour is given field 1 here, because an x offset of 10 would otherwise be taken for field
  // 10. The text is centred in the row: one 16 pixels high starts 5 below the top.
  if (row == 1)
    return core::ScreenTextAt(text, length, S(8 + 15 + field), S(ch - 59 + (26 - height) / 2),
                              TextColour(1, colourIndex));
  if (field < 1 || field > 10) return 0;
  // Repainting the face wipes the former text. Field 10 is left out, so its face has to be
  // repainted through mode 2 first.
  if (field < 10) FieldSkin(field, cw, ch);
  int left = 0, right = 0;
  FieldSpan(field, cw, &left, &right);
  return core::ScreenTextAt(text, length, S(left + 15), S(ch - 30 + (26 - height) / 2),
                            TextColour(field, colourIndex));
}

int16_t StatusLineDraw() {
  int16_t views = 0, window = 0;
  ViewWindowManage(kWindowCount, &window, nullptr, &views);
  int16_t size = DrawAttrsCurrent().size;
  // The size indexes sizes.names below, hence 1 to 100. With no view or another size nothing is
  // drawn and the former caption stays.
  if (views <= 0 || size < 1 || size > 100) return 0;
  // The bar goes first, since its background would cover the field texts.
  ScreenButtonFaceDraw(0, 0, 0, nullptr, 0, 0);
  char lines[8][40] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "dslay", lines, 40);
  const files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  std::string sizeText = Trimmed(lines[0], 40) + "[" + Trimmed(sizes.names[size - 1], 6) + "]";
  ScreenButtonFaceDraw(1, 2, 8, sizeText.c_str(), S(static_cast<int>(sizeText.size())), 6);
  std::string pattern = Trimmed(lines[1], 40) + Trimmed(store::CurrentPatternName(), 256) + "]";
  ScreenButtonFaceDraw(1, 2, 1, pattern.c_str(), S(static_cast<int>(pattern.size())), 6);

  char title[1][40] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "vdslay1", title, 40);
  std::string caption = Trimmed(title[0], 40);
  caption += store::Environment().unitSystem == 0 ? " [CM]  " : " [INCH]  ";
  // With an error code, current_path reports a failure instead of throwing; the caption then goes
  // without the folder.
  std::error_code error;
  std::string folder = std::filesystem::current_path(error).string();
  if (!error && !folder.empty()) caption += "   [ " + folder + " ]  ";
  // The mark display mode n names itself by line n of "vdslay5".
  const int16_t marks = MarkOverlayMode();
  if (marks >= 1 && marks <= 4) {
    char names[4][40] = {};
    messages::MessageLinesGet(messages::kCategoryGeneral, "vdslay5", names, 40);
    caption += "  [" + Trimmed(names[marks - 1], 40) + "]";
  }
  // Kept even when there is no main window, so that StatusCaptionGet still has the text.
  status.caption = caption;
  if (store::ScreenWindow() != 0) platform::ui::WindowCaptionSet(store::ScreenWindow(), caption);
  return 0;
}

// The pointer leads into status.caption and holds only until the next StatusLineDraw replaces the
// text.
const char* StatusCaptionGet() { return status.caption.c_str(); }

}  // namespace display
