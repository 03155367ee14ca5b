// Memos (see memo_text.h): breaking a memo into single-line texts and making
// a memo in a box; the line rules are memo_lines'.
#include "editing/text/memo_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/draw/font_list.h"
#include "display/views/view.h"
#include "editing/stored_element.h"
#include "editing/text/text_edit.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"
#include "display/draw/text_element.h"
#include "geometry/values/value_access.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "display/draw/redraw_modes.h"

namespace editing {

namespace {

// Breaks a memo, one text element with several lines, into single-line texts, and makes a new memo
// sized to fit a box. Exploding stores the lines first and deletes the memo afterwards. Making a
// memo works through the shared text settings, which are saved, changed for one call and put back.
// The dialog hands its text back as a string value, the form in which the making takes it, and can
// change the current font.
constexpr float kBoxMin = 0.1f;  // a box side below this is no box
// Short position of a text element's length.
constexpr int kShortLength = 4;

// The text with every "&" replaced by the current grading size's name, as
// the text drawing shows it.
std::string SizeNameExpanded(const char* text, int length) {
  char out[256] = {};
  int16_t outLength = 0, displayCount = 0;
  display::TextSizeNameExpand(text, length, out, &outLength, &displayCount);
  // The length is held within 0 to 254, so the string stays inside the 256-byte buffer whatever
  // length the expansion reports.
  return std::string(out, static_cast<size_t>(std::clamp<int16_t>(outLength, 0, 254)));
}

}  // namespace

// Returns how many texts were stored, 0 when n is no text or has fewer than two lines. The memo
// itself is left in place; deleting it is up to the caller.
int16_t MemoElementLinesStore(int16_t n) {
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  if (store::ElementGet(1, n, &kind, attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != store::kKindText)
    return 0;
  // The memo's record is kept aside: every store refills the buffers.
  float floats[kTextFloats];
  std::copy(sc.rec, sc.rec + kTextFloats, floats);
  int16_t shorts[store::kElementAuxShorts];
  std::copy(sc.aux, sc.aux + store::kElementAuxShorts, shorts);
  const int16_t lines = MemoTextLineCount(shorts);
  if (lines < 2) return 0;
  int16_t stored = 0;
  for (int16_t line = 1; line <= lines; ++line) {
    float lineFloats[store::kElementRecFloats] = {};
    int16_t lineShorts[store::kElementAuxShorts] = {};
    MemoTextLineLayout(floats, shorts, line, lineFloats, lineShorts);
    // A skipped line keeps its number, so the gap remains: "a", an empty line and "b" give two
    // texts two line pitches apart.
    if (lineShorts[kShortLength] == 0) continue;  // an empty line makes no text
    int16_t made = 0;
    if (store::ElementStore(1, store::kKindText, attrs, lineFloats, lineShorts, &made) != 0 ||
        made == 0)
      break;
    ++stored;
  }
  return stored;
}

store::ValueHandle MemoElementMake(int16_t mode, store::ValueHandle cornerA,
                                   store::ValueHandle cornerB, store::ValueHandle text) {
  geometry::PointF a, b;
  if (!geometry::ValuePointGet(cornerA, a) || !geometry::ValuePointGet(cornerB, b))
    return store::ValueEmpty();
  const float ax = a.x, ay = a.y, bx = b.x, by = b.y;
  char typed[256] = {};
  int16_t typedLength = 0;
  if (store::ValueStringGet(text, typed, typedLength) != 0 || typedLength < 1)
    return store::ValueEmpty();

  // Measured with the size names in; made of the text as typed.
  const std::string measured = SizeNameExpanded(typed, typedLength);
  int16_t lines = 0;
  int16_t counts[kMemoLinesMax] = {};
  const int16_t longest = MemoTextLinesSplit(measured.data(), static_cast<int16_t>(measured.size()),
                                             &lines, counts, kMemoLinesMax);
  // A text of line feeds alone has lines but no characters. It must end here, before the box is
  // divided by these two counts.
  if (longest == 0 || lines == 0) return store::ValueEmpty();

  // The memo sets the text settings for itself only.
  int16_t savedShorts[4];
  float savedReals[7];
  display::TextSettingsAccess(store::kTextShortsGet, savedShorts);
  display::TextSettingsAccess(store::kTextRealsGet, savedReals);
  const display::TextSettings current = display::TextSettingsCurrent();

  double x1 = std::min(ax, bx), x2 = std::max(ax, bx);
  double y1 = std::min(ay, by), y2 = std::max(ay, by);
  double w = x2 - x1, h = y2 - y1;
  // A box 100 wide and 20 high with 2 lines, the longest of 4 characters, gives cw 25 and lh 10.
  // The smaller one, 10, becomes the character size, so it exceeds neither pitch.
  double cw = w / longest, lh = h / lines;
  double size = std::min(lh, cw), width = size;
  bool vertical = false;
  if (mode == 2) {
    if (h < kBoxMin) {
      size = lh = current.height;
      h = lines * current.height;
      // The flat box grows up for alignment 1, both ways for 2 and down otherwise, so that the
      // anchor worked out below comes back to the height that was given.
      if (current.vAlign == 1) y2 += h;
      if (current.vAlign == 2) y2 += h / 2;
      y1 = y2 - h;
    }
    if (w < kBoxMin) {
      width = size;
      cw = current.pitch;
      w = longest * cw;
      // With x at 50, 4 characters and a pitch of 5, w is 20: alignment 2 gives 40 to 60,
      // alignment 3 gives 30 to 50, and alignment 1 keeps 50 as the left side.
      if (current.hAlign == 2) x1 -= w / 2;
      if (current.hAlign == 3) x1 -= w;
      x2 = x1 + w;
    }
  } else {
    // Mode 3 forces vertical writing; otherwise the box's shape decides, and a square box counts
    // as upright.
    vertical = mode == 3 || !(w > h);
  }

  store::ValueHandle made = store::ValueEmpty();
  if (h >= kBoxMin && w >= kBoxMin) {
    const double anchorX = current.hAlign == 1 ? x1 : current.hAlign == 2 ? (x1 + x2) / 2 : x2;
    const double anchorY = current.vAlign == 1 ? y1 : current.vAlign == 2 ? (y1 + y2) / 2 : y2;
    if (vertical) {
      // Characters now run down the box and lines stand side by side, so the sides change roles:
      // 20 wide and 100 high with 2 lines of 4 gives cw 25 and lh 10.
      cw = h / longest;
      lh = w / lines;
      size = std::min(lh, cw);
      width = size;
    }
    float reals[7] = {static_cast<float>(size),
                      static_cast<float>(width),
                      static_cast<float>(cw),
                      static_cast<float>(lh),
                      0.0f,
                      0.0f,
                      0.0f};
    // Only the writing direction changes. The alignments must stay as they were, because the
    // anchor was worked out for them.
    int16_t shortsNow[4] = {static_cast<int16_t>(vertical ? 1 : 0), savedShorts[1], savedShorts[2],
                            savedShorts[3]};
    display::TextSettingsAccess(store::kTextRealsSet, reals);
    display::TextSettingsAccess(store::kTextShortsSet, shortsNow);
    const store::ValueHandle anchor =
        geometry::PointValueMake(static_cast<float>(anchorX), static_cast<float>(anchorY));
    made = geometry::TextValueMake(text, anchor, store::ValueEmpty());
  }
  // Reached whether or not a memo was made. A return added between the saving and this point would
  // have to put the settings back too.
  display::TextSettingsAccess(store::kTextShortsSet, savedShorts);
  display::TextSettingsAccess(store::kTextRealsSet, savedReals);
  return made;
}

int16_t MemoElementsExplode(store::ValueHandle list) {
  int16_t replaced = 0;
  const int16_t count = store::ValueCount(list);
  for (int16_t i = 1; i <= count; ++i) {
    int16_t workFile = 0, n = 0;
    if (store::ValueElementRef(store::ValueListItems(list, i, i), workFile, n) != 0 ||
        workFile != 1 || n < 1)
      continue;
    if (MemoElementLinesStore(n) < 2) continue;
    store::ElementDelete(1, n);
    ++replaced;
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return replaced;
}

int16_t MemoEditDialog(store::ValueHandle* value) {
  constexpr int kLineBytes = 40;
  platform::ui::TextDialogSpec spec;
  StoredElement picked;
  if (value != nullptr && StoredElementRead(*value, picked) && picked.kind == store::kKindText) {
    spec.text = TextElementText(picked.aux.data());
    const std::string face = TextElementFace(picked.aux.data());
    // Set before the current face is read below, so the list opens on the element's own font.
    if (!face.empty()) display::FontCurrentFaceSet(face);
  }
  char lines[4][kLineBytes] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, "memoed1", lines, kLineBytes);
  auto line = [&](int i, const char* fallback) {
    // The length is bounded by the 40 bytes of the line in case no zero stands in them; an empty
    // or blank line gives way to the fallback.
    std::string text(lines[i], strnlen(lines[i], kLineBytes));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? std::string(fallback) : text;
  };
  spec.caption = line(0, "Memo Edit");
  spec.label = line(1, "FONT");
  spec.okText = line(2, "OK");
  spec.cancelText = line(3, "CANCEL");
  spec.maxBytes = kMemoTextMax;
  const std::string current = display::FontCurrentFace();
  for (int i = 0; i < display::FontListCount(); ++i) {
    const display::LogFont& f = display::FontListEntry(i);
    spec.faces.emplace_back(f.faceName, strnlen(f.faceName, display::kFaceBytes));
    if (spec.faces.back() == current) spec.selected = i;
  }
  std::string typed;
  int chosen = -1;
  if (platform::ui::TextDialogRun(store::ScreenWindow(), spec, &typed, &chosen) !=
      platform::ui::IDOK)
    return 0;
  if (chosen >= 0) display::FontCurrentFaceSet(spec.faces[static_cast<size_t>(chosen)]);
  // The chosen font is already set here, so OK with an empty text changes the font but leaves the
  // value as it was.
  if (typed.empty() || value == nullptr) return 0;
  *value = store::ValueStringMake(typed.data(), static_cast<int>(typed.size()));
  return static_cast<int16_t>(typed.size());
}

}  // namespace editing
