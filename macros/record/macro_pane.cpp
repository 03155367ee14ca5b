// The macro text pane: line edits, caret and scrolling, drawing.
#include "macros/record/macro_pane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/draw/screen_palette.h"
#include "display/views/view_bridge.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "messages/message_text.h"
#include "store/environment/macro_state.h"

namespace macros {
namespace {

// Edits the lines of the current macro level at a caret and draws five of them with buttons and a
// scroll bar. Caret, scroll offset, first visible line and run state lie in the shared macro
// state, the text in the macro data, and only the rectangles and the pressed button are kept here.
// MacroPaneKey and MacroPaneClick turn input into a line edit, a caret move or a button action and
// then redraw. MacroLineEdit and MacroPaneScroll change state without drawing, so their callers
// call MacroPaneRedraw. MacroPaneLayoutSet has to run before drawing or hit tests, since both read
// the rectangles it works out.
MacroPaneLayout layout;
// Until this is set the rectangles are empty, and MacroPaneWidth answers 80 instead of measuring
// them.
bool layoutSet = false;
// The button drawn pressed. A hit test in MacroPaneButtons moves it, and the next drawing of the
// row shows the change.
int16_t currentButton = 0;

constexpr int kButtons = 8;
// Both the spacing of the buttons and the longest label, so the painted row and the hit rectangles
// change together.
constexpr int kButtonChars = 8;
constexpr int kModeButtonChars = 6;
constexpr int16_t kPaneFill = 6;
constexpr int16_t kNumberColour = 12;
constexpr int16_t kCurrentNumberColour = 11;
constexpr int16_t kTextColour = 14;

// The caret's line within the level, and its absolute index.
int CaretLine() { return store::MacroState().firstVisible + store::MacroState().caretRow; }
// Screen state counts lines from the start of the level, while the line store is shared, so an
// index into the store needs the level's base added.
int Absolute(int levelLine) { return MacroLineBase() + levelLine; }

// No bounds test is made here: the line must be below MacroLevelLineCount() before the reference
// is used.
std::string& LineAt(int levelLine) { return Macro().lines[Absolute(levelLine)]; }

// Opens an empty line at the given place and moves the later ones up by one. When the store is
// full it tells the user and returns false with nothing changed, so callers must leave the caret
// alone in that case.
bool LineInsert(int levelLine) {
  MacroData& m = Macro();
  if (m.lineCount >= kMacroLinesMax) {
    MacroFullTell("lines");
    return false;
  }
  // The place is kept between the level's base and the end of the stored lines, so an insertion
  // never lands in the lines before this level or leaves a gap after the last.
  const int at = std::clamp(Absolute(levelLine), static_cast<int>(MacroLineBase()),
                            static_cast<int>(m.lineCount));
  for (int i = m.lineCount; i > at; --i) m.lines[i] = std::move(m.lines[i - 1]);
  // A string that was moved from has unspecified contents, so the opened slot has to be emptied
  // explicitly.
  m.lines[at].clear();
  ++m.lineCount;
  return true;
}

// Closes the gap by moving later lines down, then empties the slot left over at the end, so no
// stale text stays behind the new count. A place past the end is ignored.
void LineRemove(int levelLine) {
  MacroData& m = Macro();
  const int at = Absolute(levelLine);
  if (at >= m.lineCount) return;
  for (int i = at; i + 1 < m.lineCount; ++i) m.lines[i] = std::move(m.lines[i + 1]);
  m.lines[m.lineCount - 1].clear();
  --m.lineCount;
}

int LineLength(int levelLine) { return static_cast<int>(MacroLevelLine(levelLine).size()); }

// Pulls the caret back to the end of its line when it stands beyond it. The position in the text
// is column plus scroll: with length 10, scroll 4 and column 9 the place is 13, so the column
// becomes 6.
void ColumnLimit() {
  const int length = LineLength(CaretLine());
  const int place = store::MacroState().caretColumn + store::MacroState().scroll;
  if (place > length)
    store::MacroState().caretColumn =
        static_cast<int16_t>(std::max(0, length - store::MacroState().scroll));
}

}  // namespace

// Measures upwards from the bottom of the area: one row of buttons above five rows of text, with
// the bar as wide as a line is high. With bottom 600 and height 16 the buttons run from 504 to 520
// and the text from 520 to 600. A height or character width that is not positive falls back to 16
// or 8.
void MacroPaneLayoutSet(const store::PixelRect& area, float h, int16_t cw) {
  layout.lineHeight = h > 0 ? h : 16.0f;
  layout.charWidth = cw > 0 ? cw : 8;
  auto at = [&](float rows) {
    return static_cast<int16_t>(area.bottom - rows * layout.lineHeight);
  };
  layout.buttons = {area.left, at(6), area.right, at(5)};
  layout.text = {area.left, at(5), static_cast<int16_t>(area.right - layout.lineHeight),
                 area.bottom};
  layout.bar = {static_cast<int16_t>(area.right - layout.lineHeight), at(5), area.right,
                area.bottom};
  layoutSet = true;
}

const MacroPaneLayout& MacroPaneLayoutGet() { return layout; }

// At least 1, so a very narrow area still gives callers a usable width. A text area 784 pixels
// wide with 8-pixel characters gives 98.
int16_t MacroPaneWidth() {
  if (!layoutSet) return 80;
  const int w = (layout.text.right - layout.text.left) / std::max<int>(layout.charWidth, 1);
  return static_cast<int16_t>(std::max(1, w));
}

// Modes 1 to 3 change characters within the caret's line, and the others add or remove whole
// lines. The result is 0 whether or not anything changed, so a caller cannot tell a refused edit
// from a finished one. Nothing is drawn here.
int16_t MacroLineEdit(int16_t mode, const char* text, int16_t length) {
  if (store::MacroState().mode != store::kMacroOn) return 0;
  MacroData& m = Macro();
  const int width = MacroPaneWidth();
  const int line = CaretLine();
  if (mode >= kEditInsert && mode <= kEditDeleteAt) {
    if (mode == kEditInsert) {
      if (length < 1 || text == nullptr) return 0;
      // An empty level has no line to type into, so the first text creates one.
      if (MacroLevelLineCount() == 0 && !LineInsert(0)) return 0;
      if (line >= MacroLevelLineCount()) return 0;
      std::string& s = LineAt(line);
      // Text that would make the line longer than kMacroLineChars is refused whole, not cut.
      if (s.size() + static_cast<size_t>(length) > static_cast<size_t>(kMacroLineChars)) return 0;
      // The caret may stand past the end of the text; the insertion then goes to the end, as
      // string::insert throws for a place beyond the size.
      const size_t place = std::min(s.size(), static_cast<size_t>(store::MacroState().caretColumn +
                                                                  store::MacroState().scroll));
      s.insert(place, text, static_cast<size_t>(length));
      // Either the view or the caret advances, never both, so column plus scroll grows by exactly
      // the inserted length. With width 80, column 79 and 3 characters, scroll grows by 3 and the
      // column stays at 79.
      if (store::MacroState().caretColumn + length > width)
        store::MacroState().scroll = static_cast<int16_t>(store::MacroState().scroll + length);
      else
        store::MacroState().caretColumn =
            static_cast<int16_t>(store::MacroState().caretColumn + length);
    } else if (mode == kEditDeleteBefore) {
      if (store::MacroState().caretColumn == 0 || line >= MacroLevelLineCount()) return 0;
      std::string& s = LineAt(line);
      const size_t place =
          static_cast<size_t>(store::MacroState().caretColumn + store::MacroState().scroll);
      // Keeps place - 1 a valid index into the line before the erase.
      if (place == 0 || place > s.size()) return 0;
      s.erase(place - 1, 1);
      // Scroll stays as it is, so the caret's place in the text moves back by one along with the
      // erased character.
      --store::MacroState().caretColumn;
    } else {
      if (line >= MacroLevelLineCount()) return 0;
      std::string& s = LineAt(line);
      const size_t place =
          static_cast<size_t>(store::MacroState().caretColumn + store::MacroState().scroll);
      // At the end of the line there is nothing to delete; the next line is not joined on.
      if (place >= s.size()) return 0;
      s.erase(place, 1);
    }
    if (line < store::MacroState().currentLine)
      store::MacroState().currentLine = static_cast<int16_t>(line);
    return 0;
  }
  // Taken before any line is removed; the cap in kEditRemoveLine relies on that.
  const int16_t last = static_cast<int16_t>(std::max(0, MacroLevelLineCount() - 1));
  switch (mode) {
    case kEditNewLine:
      // freshLine decides the side. At 0 the new line opens in the caret's own place and pushes
      // that line down, and the caret stays put; otherwise it opens below and the caret follows
      // it.
      if (store::MacroState().freshLine == 0) {
        if (!LineInsert(line)) return 0;
        store::MacroState().freshLine = 1;
      } else {
        if (!LineInsert(std::min(line + 1, static_cast<int>(MacroLevelLineCount())))) return 0;
        // On the bottom row the text moves up instead of the caret: with five rows, row 4 is the
        // last, so firstVisible grows.
        if (store::MacroState().caretRow + 1 >= kPaneRows)
          ++store::MacroState().firstVisible;
        else
          ++store::MacroState().caretRow;
      }
      store::MacroState().scroll = 0;
      store::MacroState().caretColumn = 0;
      // The current line follows the caret to the new line, held within the level's last line.
      store::MacroState().currentLine =
          static_cast<int16_t>(std::min<int>(CaretLine(), std::max(0, MacroLevelLineCount() - 1)));
      return 0;
    case kEditRemoveEmpty:
      // Only a line without text is removed here; kEditRemoveLine also takes lines that hold text.
      if (line >= MacroLevelLineCount() || !LineAt(line).empty()) return 0;
      LineRemove(line);
      // With freshLine back at 0, the next new line opens in the place of the removed one.
      store::MacroState().freshLine = 0;
      // Lines after the removed one have moved down by one index, so a current line among them
      // moves with its text.
      if (store::MacroState().currentLine > line) --store::MacroState().currentLine;
      return 0;
    case kEditRemoveLine:
      if (line >= MacroLevelLineCount()) return 0;
      // The level's only line is emptied rather than removed, so this command never leaves the
      // level without lines.
      if (MacroLevelLineCount() == 1) {
        LineAt(line).clear();
      } else {
        LineRemove(line);
      }
      store::MacroState().freshLine = 0;
      if (store::MacroState().currentLine > line) --store::MacroState().currentLine;
      // last dates from before the removal, so last - 1 is the last line now: of 6 lines, last is
      // 5 and the cap is 4.
      store::MacroState().currentLine =
          std::min<int16_t>(store::MacroState().currentLine, std::max<int16_t>(0, last - 1));
      (void)m;
      return 0;
    default: return 0;
  }
}

// Moves the caret or the visible part for keys, clicks and the bar, and does nothing while the
// pane is hidden. The meaning of kind depends on type, as the same numbers stand for caret
// directions and for pages.
int16_t MacroPaneScroll(int16_t type, int16_t kind, const int16_t point[2]) {
  if (store::MacroState().mode != store::kMacroOn || store::MacroState().paneShown == 0) return 0;
  const int width = MacroPaneWidth();
  const int count = MacroLevelLineCount();
  // Needed after moving to another line. With width 80, scroll 30 and column 60, arriving on a
  // line of 20 characters first resets scroll to 0 and then limits the column to 20.
  auto fitScroll = [&] {
    if (LineLength(CaretLine()) <= width) store::MacroState().scroll = 0;
    ColumnLimit();
  };
  if (type == kScrollCaret) {
    switch (kind) {
      case kCaretUp:
        if (CaretLine() <= 0) return 0;
        if (store::MacroState().caretRow > 0)
          --store::MacroState().caretRow;
        else
          --store::MacroState().firstVisible;
        fitScroll();
        break;
      case kCaretLeft:
        // The caret walks to the left edge first; only then does the text scroll back, one
        // character at a time.
        if (store::MacroState().caretColumn > 0)
          --store::MacroState().caretColumn;
        else if (store::MacroState().scroll > 0)
          --store::MacroState().scroll;
        break;
      case kCaretRight: {
        const int length = LineLength(CaretLine());
        // At or past the end of the text the caret is set to the end and goes no further.
        if (store::MacroState().caretColumn + store::MacroState().scroll >= length) {
          store::MacroState().caretColumn =
              static_cast<int16_t>(std::max(0, length - store::MacroState().scroll));
        } else if (store::MacroState().caretColumn + 1 > width) {
          ++store::MacroState().scroll;
        } else {
          ++store::MacroState().caretColumn;
        }
        break;
      }
      case kCaretDown:
        if (CaretLine() >= count - 1) return 0;
        if (store::MacroState().caretRow + 1 >= kPaneRows)
          ++store::MacroState().firstVisible;
        else
          ++store::MacroState().caretRow;
        fitScroll();
        break;
      default: break;
    }
  } else if (type == kScrollClick && point) {
    // Rows outside the pane are clamped: with top 520, height 16 and y 570 the row is 3. The row
    // may lie below the last line, and the character edits in MacroLineEdit test for that
    // themselves.
    const int row = static_cast<int>((point[1] - layout.text.top) / layout.lineHeight);
    store::MacroState().caretRow = static_cast<int16_t>(std::clamp(row, 0, kPaneRows - 1));
    const int room = point[0] - layout.text.left - 5 * layout.charWidth;
    const int chars = room <= 0 ? 0 : room / std::max<int>(layout.charWidth, 1) + 1;
    store::MacroState().caretColumn = static_cast<int16_t>(std::max(0, chars - 1));
  } else if (type == kScrollPage) {
    int16_t k = kind;
    // A click on the bar becomes a caret step in the 25 pixels at either end, and a page step
    // between them. For a bar from 520 to 600, y 530 steps up, 550 pages up, 570 pages down and
    // 590 steps down.
    if (k == kScrollBar && point) {
      const int top = layout.bar.top, bottom = layout.bar.bottom;
      constexpr int kBarButton = 25;
      if (point[1] < top + kBarButton) return MacroPaneScroll(kScrollCaret, kCaretUp, nullptr);
      if (point[1] > bottom - kBarButton) return MacroPaneScroll(kScrollCaret, kCaretDown, nullptr);
      k = point[1] < (top + bottom) / 2 ? kPageUp : kPageDown;
    }
    if (k == kPageDown) {
      // Pages only while a line exists beyond the visible five. With 12 lines the first visible
      // goes 0, 5, 10 and stops there.
      if (store::MacroState().firstVisible + kPaneRows < count) {
        store::MacroState().firstVisible =
            static_cast<int16_t>(store::MacroState().firstVisible + kPaneRows);
        // The last page may be short: with 12 lines and first visible 10, the caret row is held at
        // 1 so that it stays on a line.
        store::MacroState().caretRow = static_cast<int16_t>(
            std::min<int>(store::MacroState().caretRow,
                          std::max(0, count - 1 - store::MacroState().firstVisible)));
      }
    } else if (k == kPageUp) {
      // A full page back keeps the caret's row. With less than a page above, the view goes to the
      // start and the caret to the first row.
      if (store::MacroState().firstVisible - kPaneRows >= 0) {
        store::MacroState().firstVisible =
            static_cast<int16_t>(store::MacroState().firstVisible - kPaneRows);
      } else {
        store::MacroState().firstVisible = 0;
        store::MacroState().caretRow = 0;
      }
    }
  }
  // The line under the caret may now be a shorter one, so the column is limited again after a
  // click or a page.
  ColumnLimit();
  return 0;
}

// Points on an edge count as outside. The buttons and the text share an edge, so a point on it
// belongs to neither.
int16_t MacroPaneHitTest(const int16_t p[2], const store::PixelRect& r) {
  return p[0] > r.left && p[0] < r.right && p[1] > r.top && p[1] < r.bottom ? 0 : 1;
}

namespace {

// Used for painting and for hit tests alike, so both agree. With 8-pixel characters button 2 runs
// from 129 to 190 pixels after the row's left, which leaves a small gap before the next one at
// 193.
store::PixelRect ButtonRect(int i) {
  const int16_t cw = layout.charWidth;
  const int16_t x = static_cast<int16_t>(layout.buttons.left + i * kButtonChars * cw);
  return {static_cast<int16_t>(x + 1), static_cast<int16_t>(layout.buttons.top + 1),
          static_cast<int16_t>(x + kButtonChars * cw - 2),
          static_cast<int16_t>(layout.buttons.top + layout.lineHeight - 1)};
}

// Stands after the file path, so it moves when folder or name changes. The path is drawn with
// three extra characters, a blank and two brackets, and the 4 leaves one more free.
store::PixelRect ModeButtonRect() {
  const int16_t cw = layout.charWidth;
  int16_t x = static_cast<int16_t>(layout.buttons.left + kButtons * kButtonChars * cw);
  const std::string path = MacroFilePath(store::MacroState().folder, store::MacroState().name);
  x = static_cast<int16_t>(x + (path.size() + 4) * cw);
  // As wide as its label: from x + 10, six characters and a margin.
  return {static_cast<int16_t>(x + 10), static_cast<int16_t>(layout.buttons.top + 1),
          static_cast<int16_t>(x + 10 + kModeButtonChars * cw + 6),
          static_cast<int16_t>(layout.buttons.top + layout.lineHeight - 1)};
}

void ButtonPaint(const store::PixelRect& r, bool pressed, const char* label, int length) {
  display::ScreenButtonBox(pressed ? 2 : 1, r.left, r.top, r.right, r.bottom, kPaneFill);
  // A label wider than its button is cut to what fits, so that it never runs
  // over the button beside it.
  int16_t n = static_cast<int16_t>(length), width = 0, height = 0;
  // Drops characters from the end until the measured width fits, leaving 3 pixels on the left and
  // 2 on the right; n can reach 0.
  for (; n > 0; --n) {
    display::ScreenTextExtent(label, n, &width, &height);
    if (width <= r.right - r.left - 5) break;
  }
  display::ScreenTextAt(label, n, static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.top + 2),
                        pressed ? 11 : 12);
}

// Copies one line of a message into out, which must hold bytes + 1 characters as the terminator is
// written too. A line outside 0 to 9 gives an empty label. bytes must not exceed 40, the size of a
// slot.
void LabelLine(const char* key, int line, int bytes, char* out) {
  // Each line lies in a slot of 40 bytes, without a terminator when full.
  char lines[10][40] = {};
  messages::MessageLinesGet(8, key, lines, 40);
  std::memset(out, 0, static_cast<size_t>(bytes) + 1);
  if (line >= 0 && line < 10)
    std::memcpy(out, lines[line], strnlen(lines[line], static_cast<size_t>(bytes)));
}

}  // namespace

// Draws the row or finds the button under a point. While the facility is off or the pane hidden it
// returns before touching *button, so a caller should set its own starting value.
int16_t MacroPaneButtons(int16_t mode, int16_t* button, const int16_t point[2]) {
  if (store::MacroState().mode != store::kMacroOn || store::MacroState().paneShown == 0) return 0;
  if (mode == kButtonsDraw) {
    display::ScreenRectFill(layout.buttons.left, layout.buttons.top, layout.buttons.right,
                            layout.buttons.bottom, -1);
    for (int i = 0; i < kButtons; ++i) {
      char label[kButtonChars + 1];
      LabelLine("mamdsp1", i, kButtonChars, label);
      ButtonPaint(ButtonRect(i), i == currentButton, label, static_cast<int>(std::strlen(label)));
    }
    const std::string path =
        " [" + MacroFilePath(store::MacroState().folder, store::MacroState().name) + "]";
    display::ScreenTextAt(
        path.c_str(), static_cast<int16_t>(path.size()),
        static_cast<int16_t>(layout.buttons.left + kButtons * kButtonChars * layout.charWidth + 1),
        static_cast<int16_t>(layout.buttons.top + 3), -2);
    char label[kModeButtonChars + 1];
    LabelLine("mamdsp2", store::MacroState().loaded, kModeButtonChars, label);
    // Drawn pressed as long as the run state is not suspended, so its look follows button 8 of
    // MacroPaneButtonAct and not currentButton.
    ButtonPaint(ModeButtonRect(), store::MacroState().runState != store::kMacroSuspended, label,
                static_cast<int>(std::strlen(label)));
    return 0;
  }
  // Set before the tests, so a missing point or a click between buttons reports no button.
  if (button) *button = -1;
  if (!point) return 0;
  if (MacroPaneHitTest(point, ModeButtonRect()) == 0) {
    if (button) *button = 8;
    return 0;
  }
  for (int i = 0; i < kButtons; ++i) {
    if (MacroPaneHitTest(point, ButtonRect(i)) != 0) continue;
    if (button) *button = static_cast<int16_t>(i);
    // Only buttons 0 to 7 become the pressed one; the mode button returned earlier. The new look
    // appears when the row is drawn next, which MacroPaneButtonAct does.
    if (i != currentButton) currentButton = static_cast<int16_t>(i);
    return 0;
  }
  return 0;
}

// Draws only for flag 0 with the pane shown. The end boxes are 25 pixels high, which must match
// kBarButton in MacroPaneScroll or clicks would not agree with the picture.
int16_t MacroPaneScrollBarDraw(int16_t flag) {
  if (flag != 0 || store::MacroState().mode != store::kMacroOn ||
      store::MacroState().paneShown == 0)
    return 0;
  const store::PixelRect& b = layout.bar;
  display::ScreenRectFill(b.left, b.top, b.right, b.bottom, kPaneFill);
  char up[3], down[3];
  LabelLine("mamode1", 0, 2, up);
  LabelLine("mamode2", 0, 2, down);
  ButtonPaint({b.left, b.top, b.right, static_cast<int16_t>(b.top + 25)}, false, up, 2);
  ButtonPaint({b.left, static_cast<int16_t>(b.bottom - 25), b.right, b.bottom}, false, down, 2);
  return 0;
}

int16_t MacroPaneRedraw() {
  if (store::MacroState().mode != store::kMacroOn) return 0;
  if (store::MacroState().paneShown != 0) {
    const store::PixelRect& t = layout.text;
    display::ScreenRectFill(static_cast<int16_t>(t.left + 1), static_cast<int16_t>(t.top + 1),
                            static_cast<int16_t>(t.right - 1), static_cast<int16_t>(t.bottom - 1),
                            kPaneFill);
    const int width = MacroPaneWidth();
    // An empty level still shows one row with the number 1, so the caret has a line to stand on.
    const int count = std::max<int>(1, MacroLevelLineCount());
    for (int i = store::MacroState().firstVisible;
         i < std::min(count, store::MacroState().firstVisible + kPaneRows); ++i) {
      const int16_t y = static_cast<int16_t>(
          t.top + (i - store::MacroState().firstVisible) * layout.lineHeight + 5);
      char number[16];
      std::snprintf(number, sizeof number, "%4d ", i + 1);
      display::ScreenTextAt(
          number, 5, static_cast<int16_t>(t.left + 2), y,
          i == store::MacroState().currentLine ? kCurrentNumberColour : kNumberColour);
      const std::string& s = MacroLevelLine(i);
      std::string shown = s;
      // Scroll applies to each visible line wider than the pane, not just the caret's; a line that
      // fits is shown from its start. With width 80, scroll 30 and 100 characters, the 70 from
      // index 30 on are shown.
      if (static_cast<int>(s.size()) > width)
        shown = store::MacroState().scroll < static_cast<int>(s.size())
                    ? s.substr(store::MacroState().scroll, width)
                    : "";
      display::ScreenTextAt(shown.c_str(), static_cast<int16_t>(shown.size()),
                            static_cast<int16_t>(t.left + 2 + 6 * layout.charWidth), y,
                            kTextColour);
    }
    // The caret: a bar before the character at the caret.
    if (store::MacroState().runState == store::kMacroRecording ||
        store::MacroState().runState == store::kMacroRunToStop) {
      // The 6 is the same offset at which the line text starts, so the bar stays in step with the
      // characters. With 8-pixel characters, column 3 lies 74 pixels from the left edge.
      const int16_t x = static_cast<int16_t>(
          t.left + 2 + (6 + store::MacroState().caretColumn) * layout.charWidth);
      const int16_t y =
          static_cast<int16_t>(t.top + store::MacroState().caretRow * layout.lineHeight + 4);
      display::ScreenLineDraw(x, y, x, static_cast<int16_t>(y + layout.lineHeight - 2),
                              kTextColour);
    }
  }
  // Stands outside the test for a shown pane, so the temporary file is rewritten on a redraw even
  // while the pane is hidden. It is written only at depth 0.
  if (store::MacroState().runState == store::kMacroRecording && store::MacroState().depth == 0)
    MacroFileWrite(kMacroFileTemp, nullptr, nullptr);
  return 0;
}

// Carries out buttons 0 to 8 and then redraws the row and the text; any other number returns 1 and
// changes nothing. Buttons 2, 3 and 4 only set a stop line and, from recording, switch the run
// state to run-to-stop; no macro line is carried out here.
int16_t MacroPaneButtonAct(int16_t b) {
  store::MacroStateRecord& s = store::MacroState();
  MacroData& m = Macro();
  const int16_t last = static_cast<int16_t>(std::max(0, MacroLevelLineCount() - 1));
  switch (b) {
    case 0:
      s.currentLine = s.lineCursor = s.caretRow = s.firstVisible = 0;
      // Going back to the start also resets the values in both lists, while the entries themselves
      // stay.
      for (int l = 0; l < 2; ++l)
        for (int i = 0; i < m.counts[l]; ++i) m.lists[l][i].value = {};
      break;
    case 1:
      s.currentLine = last;
      s.firstVisible = static_cast<int16_t>(std::max(0, last - 1));
      break;
    case 2:
      // Stopping at the current line itself limits the run to that one line; the caret then moves
      // on to the next.
      s.stopLine = s.currentLine;
      MacroPaneScroll(kScrollCaret, kCaretDown, nullptr);
      if (s.runState == store::kMacroRecording) s.runState = store::kMacroRunToStop;
      break;
    case 3: {
      const int16_t stop = static_cast<int16_t>(s.firstVisible + s.caretRow - 1);
      if (stop < s.currentLine) return 0;
      s.stopLine = stop;
      if (s.runState == store::kMacroRecording) s.runState = store::kMacroRunToStop;
      break;
    }
    case 4:
      s.stopLine = last;
      if (s.runState == store::kMacroRecording) s.runState = store::kMacroRunToStop;
      break;
    case 5: MacroLineEdit(kEditNewLine, nullptr, 0); break;
    case 6: MacroLineEdit(kEditRemoveEmpty, nullptr, 0); break;
    case 7: MacroLineEdit(kEditRemoveLine, nullptr, 0); break;
    case 8:
      // Suspending stores the run state and the waiting state, and a second click puts both back,
      // so a run in progress resumes in the state it was left in.
      if (s.runState != store::kMacroSuspended) {
        s.resumableRunState = s.runState;
        s.resumableWaiting = s.waitingRunState;
        s.runState = store::kMacroSuspended;
      } else {
        s.runState = s.resumableRunState;
        s.waitingRunState = s.resumableWaiting;
      }
      break;
    default: return 1;
  }
  MacroPaneButtons(kButtonsDraw, nullptr, nullptr);
  MacroPaneRedraw();
  return 0;
}

}  // namespace macros

namespace macros {

void MacroCommandLineStart() {
  if (!store::MacroRecordingNow() || store::MacroState().depth != 0) return;
  if (MacroLevelLineCount() == 0 || LineAt(CaretLine()).empty()) return;
  // Forces the branch of kEditNewLine that opens the line below the caret; at 0 the new line would
  // go above the text already there.
  store::MacroState().freshLine = 1;
  MacroLineEdit(kEditNewLine, nullptr, 0);
}

// A key listed here counts as taken even when it changes nothing, such as an arrow at the first
// line; the redraw follows in either case.
bool MacroPaneKey(int16_t code) {
  if (store::MacroState().mode != store::kMacroOn || store::MacroState().paneShown == 0)
    return false;
  switch (code) {
    case 22: MacroLineEdit(kEditDeleteAt, nullptr, 0); break;
    case 23: MacroPaneScroll(kScrollPage, kPageDown, nullptr); break;
    case 24: MacroPaneScroll(kScrollPage, kPageUp, nullptr); break;
    case 25: MacroPaneScroll(kScrollCaret, kCaretUp, nullptr); break;
    case 26: MacroPaneScroll(kScrollCaret, kCaretLeft, nullptr); break;
    case 27: MacroPaneScroll(kScrollCaret, kCaretRight, nullptr); break;
    case 28: MacroPaneScroll(kScrollCaret, kCaretDown, nullptr); break;
    default: return false;
  }
  MacroPaneRedraw();
  return true;
}

bool MacroPaneClick(int16_t x, int16_t y) {
  if (store::MacroState().mode != store::kMacroOn || store::MacroState().paneShown == 0)
    return false;
  const int16_t p[2] = {x, y};
  if (MacroPaneHitTest(p, layout.text) == 0) {
    MacroPaneScroll(kScrollClick, kScrollAtPoint, p);
    MacroPaneRedraw();
    return true;
  }
  if (MacroPaneHitTest(p, layout.bar) == 0) {
    MacroPaneScroll(kScrollPage, kScrollBar, p);
    MacroPaneRedraw();
    return true;
  }
  // The whole row takes the click, also between buttons. MacroPaneButtonAct redraws by itself, so
  // no redraw is needed here.
  if (MacroPaneHitTest(p, layout.buttons) == 0) {
    int16_t button = -1;
    MacroPaneButtons(kButtonsHit, &button, p);
    if (button >= 0) MacroPaneButtonAct(button);
    return true;
  }
  return false;
}

namespace {

// Reports the button row's top, which is the top of the whole pane, and the bar as left, top,
// right, bottom.
void PanePlace(int16_t* top, int16_t bar[4]) {
  *top = layout.buttons.top;
  bar[0] = layout.bar.left;
  bar[1] = layout.bar.top;
  bar[2] = layout.bar.right;
  bar[3] = layout.bar.bottom;
}

// Only moves the caret or the page; unlike MacroPaneClick it does not draw, which is left to the
// separate redraw hook.
void PaneBarClick(const int16_t point[2]) { MacroPaneScroll(kScrollPage, kScrollBar, point); }

void PaneRedraw() { MacroPaneRedraw(); }

}  // namespace

// Switching off hands over a hooks object in which none of the three functions has been set, in
// place of the ones given before.
void MacroPaneViewHooksRegister(bool on) {
  display::bridge::MacroPaneHooks hooks;
  if (on) {
    hooks.place = &PanePlace;
    hooks.barClick = &PaneBarClick;
    hooks.redraw = &PaneRedraw;
  }
  display::bridge::MacroPaneHooksSet(hooks);
}

}  // namespace macros
