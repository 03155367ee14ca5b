// Text elements (kind 32): drawn glyph by glyph in the program's stroke font
// (through the one segment routine, so texts are picked, dragged and plotted
// like any stroke) or, with the outline setting on and on the screen, in the
// installed font of the text's face: upright texts written as text, turned,
// slanted or vertical ones as filled outlines taken from a 100-pixel-high
// glyph path and placed point by point. Also the outline setting with its
// file "$drawfnt.par", its suspension around drags, and the expansion of "&"
// into the current size name.
//
// A text element as the store hands it over:
//   floats: anchor x, anchor y, character height, character width,
//           character pitch, line pitch, slant (degrees), angle (degrees),
//           character rotation (degrees, added to the angle for the glyphs)
//   shorts: direction (1 vertical), face-name length (0..31; more counts as
//           0), horizontal alignment (1 left, 2 centre, 3 right), vertical
//           alignment (1 bottom line on the anchor, 2 block centred, 3 top
//           of the first line on the anchor), text length, then the text
//           (Shift-JIS, lines split by line feeds) padded to an even length,
//           then the face name
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace display {
struct SpanGather;
inline namespace draw {

inline constexpr int16_t kTextLinesMax = 80;
inline constexpr int kTextBytesMax = 255;
inline constexpr int kTextExpandedMax = 254;  // an expanded text stays below 255 bytes
inline constexpr int kFaceNameMax = 31;
inline constexpr int kTextFloats = 9;

// What text drawing asks of the layers above the display, registered by the
// program at start-up. Unregistered: a text is one line of all its
// characters, texts beginning with "(" are shown, and no plot runs.
struct TextDrawServices {
  // The memo line split (text, byte length, line count out, characters per
  // line out, most lines) -> the longest line's characters.
  int16_t (*linesSplit)(const char*, int32_t, int16_t*, int16_t*, int16_t) = nullptr;
  // The macro display switch: 0 hides texts whose first byte is "(".
  int16_t (*parenthesisTextsShown)() = nullptr;
  // 1 while a plot is being written.
  int16_t (*plotOutputActive)() = nullptr;
};
void TextDrawServicesSet(const TextDrawServices& services);
// Whether a plot is being written (through the registered service).
bool PlotOutputActive();
// The line split through the registered service; counts holds maxLines.
int16_t TextLinesSplit(const char* text, int32_t length, int16_t* lineCount, int16_t* counts,
                       int16_t maxLines);

// One text element in the current view; the test result (0, 1, 2).
int16_t TextElementDraw(const float* data, const int16_t* record);
// TextElementDraw of a label drawn again with every redraw: on the screen,
// the calls its strokes made are kept and made again while the window, the
// view, the pen width, the language and the font stay, without laying the
// glyphs out again. The same pixels and result.
int16_t TextLabelDraw(const float* data, const int16_t* record);
// Which frame labels are kept in now: a number that changes whenever what
// a label's strokes become may change (the window, the view, the pen width,
// the language, the font, the text services, the text display mode, the
// "(" switch; the run's other frames never share it), or 0 when labels are
// not kept now (a plot, a test pass, a drag, a recording, outline text).
uint64_t TextLabelFrameStamp();
// Forgets the labels' strokes kept so far: the next TextLabelDraw of each
// lays its glyphs out anew, as in a program just started (benchmarks of a
// cold view).
void TextLabelsKeptForget();
// While set, each TextLabelDraw adds the pixels of its strokes to the
// gather (SegmentDrawsGather); a label not drawn from kept strokes or kept
// by its drawing spoils it. nullptr stops.
void TextLabelSpansGather(SpanGather* gather);

// The outline setting: 0 texts in the stroke font, 1 in installed fonts.
// Sets the setting to 0 and reads "$drawfnt.par" (missing: stays 0).
int16_t DrawFontSettingLoad();
// 16 sets the setting to 0, 17 to 1, other codes keep it; then writes
// "$drawfnt.par". 0, or 1 when the file could not be written.
int16_t DrawFontSettingSave(int16_t code);
// Nesting: the outermost suspend keeps the setting and sets it to 0, the
// matching resume puts it back. The new depth.
int16_t DrawFontOutlineSuspend();
int16_t DrawFontOutlineResume();

// Outline drawing of one text on the main window (the setting decides) or
// on a caller's device (always, with the device's pixels per unit and a
// palette index). The begins return 1 when outline drawing is active.
int16_t TextOutlineBegin(const int16_t* record, const float* data);
int16_t TextOutlineEnd();
int16_t TextOutlineDcBegin(platform::ui::Hdc dc, int16_t palette, double pixelsPerUnit,
                           const int16_t* record, const float* data);
int16_t TextOutlineDcEnd();
// One character (its bytes) with its glyph origin: world units, or device
// pixels for a device. 1 when drawn, 0 when the stroke font must draw it.
int16_t TextOutlineChar(const char* bytes, int16_t length, const int16_t* record, const float* data,
                        double x, double y);
// The filled-outline part of TextOutlineChar.
int16_t TextPathDraw(const char* bytes, int16_t length, const int16_t* record, const float* data,
                     double x, double y);
// The off-screen context the glyph paths are taken in: 1 when it exists.
int16_t OffscreenIcOpen();
void OffscreenIcClose();
// True between a begin and its end while the outline is drawn as paths.
bool TextOutlinePathMode();

// Copies the text replacing every "&" by the current grading size's name
// (trailing blanks cut); the output holds at most 254 bytes: a byte or a
// name that would make it longer is left out. *displayCount is the display
// characters of the output. 0.
int16_t TextSizeNameExpand(const char* text, int32_t length, char* out, int16_t* outLength,
                           int16_t* displayCount);

// A text element's text as it is drawn: "&" expanded, split into lines.
struct TextLines {
  char text[kTextExpandedMax + 1] = {};
  int16_t length = 0;                 // bytes of the expanded text
  int16_t shown = 0;                  // its display characters
  int16_t count = 0;                  // lines
  int16_t chars[kTextLinesMax] = {};  // display characters of each line
};
void TextLinesOf(const int16_t* record, TextLines* lines);
// The number of lines and the display characters of the longest, for the
// element boxes of the geometry kernel (geometry/element_extent.h).
void TextLinesMeasured(const int16_t* record, int* lines, int* longest);

// The face name a text element carries (empty when its length is out of
// range) and its text bounded by the record.
const char* TextElementText(const int16_t* record, int32_t* length);
int16_t TextElementFaceName(const int16_t* record, char* out);

// Start state: setting 0, nothing suspended, no outline open, services kept
// (tests).
void TextElementReset();

}  // namespace draw
}  // namespace display
