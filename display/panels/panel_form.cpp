// Dialogs from panel definition files: loading a form into "GAFL;" with
// every count and position checked against the bytes loaded, its header and
// static decoration, building its panels from the records with the caller's
// texts, numbers and choices, and the dialog run.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "files/size_settings.h"
#include "platform/encoding.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "messages/message_text.h"
#include "display/skin.h"
#include "store/environment/panel_def_mode.h"
#include "store/files/mem_blocks.h"
#include "store/files/par_file.h"
#include "display/draw/segment_batch.h"
#include "store/values/value_lists.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/views/save_under_modes.h"

namespace display {

namespace panel_detail {
// The queued test answer of a form; false when there is none (panel_dialog_script.cpp).
// Slots at or past numberCount and choiceCount are not touched.
bool ScriptedAnswerTake(const char* form, float* numbers, int16_t numberCount, int16_t* choices,
                        int16_t choiceCount, int16_t* item, char* texts = nullptr,
                        int16_t textCount = 0);
}  // namespace panel_detail

namespace {

using namespace panel_detail;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative.
int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

constexpr int kSlotWidth = 80;
// Item numbers in a form start at 1, so item n uses slot n - 1 of the arrays sized by this.
constexpr int kSlots = kPanelDefIndexMax;

// The single loaded form and its buffers, shared by the functions below. PanelDefOpen replaces
// image and header together, and the record readers depend on the two belonging to the same file.
// The work arrays are refilled each time a dialog is shown.
struct FormState {
  std::vector<uint8_t> image;  // the bytes loaded into "GAFL;"
  PanelDefHeader header;
  char blankTexts[kSlots * kSlotWidth];
  // Stands in for a null numbers argument of PanelDefItemsBuild, so number fields then start at 0.
  float zeroNumbers[kSlots] = {};
  // Stands in for a null choices argument. It stays all zero, and item numbers start at 1, so no
  // item is marked as chosen.
  int16_t scratchChoices[kPanelMax] = {};
  // The values a dialog works on: the caller's, as far as its arrays go.
  char workTexts[kSlots * kSlotWidth];
  // Sized for the highest number a form can use rather than for the caller's arrays, so building
  // and reading back a form stays inside them.
  float workNumbers[kSlots] = {};
  int16_t workChoices[kPanelMax] = {};
  // The last dialog was ended by the Escape key.
  bool escaped = false;
};

FormState form;

// Category counts from 1, k from 0. It returns false past the category's count and also for a
// record that does not lie inside the loaded bytes, so the loops that run until false stop at the
// first unreadable record, whatever the count promises. On false, *r is left as it was.
bool RecordGet(int category, int k, PanelDefRecord* r) {
  if (k < 0 || k >= form.header.counts[category - 1]) return false;
  int32_t at = PanelDefRecordPosition(form.header, category, k, kPanelDefRecordBytes,
                                      static_cast<int32_t>(form.image.size()));
  if (at < 0) return false;
  PanelDefRecordDecode(form.image.data() + at, *r);
  // The length comes from the file. Holding it to 0..80 lets callers copy the text into 81-byte
  // buffers and still have room for the terminator.
  r->textLength = std::clamp<int16_t>(r->textLength, 0, kPanelDefTextBytes);
  return true;
}

// The line records up to the end mark, bounded by the bytes loaded.
std::vector<PanelDefLine> LinesGet() {
  std::vector<PanelDefLine> lines;
  // The count only tells whether there are lines at all; their end is found by the record of kind
  // 0.
  if (form.header.counts[kPanelDefLineCategory - 1] == 0) return lines;
  for (int k = 0;; ++k) {
    int32_t at = PanelDefRecordPosition(form.header, kPanelDefLineCategory, k, kPanelDefLineBytes,
                                        static_cast<int32_t>(form.image.size()));
    // Without an end mark the loop stops here, once the next 8 bytes would run past the loaded
    // image.
    if (at < 0) break;
    PanelDefLine l;
    PanelDefLineDecode(form.image.data() + at, l);
    if (l.kind < 1) break;
    lines.push_back(l);
  }
  return lines;
}

// Shows a general message whose first line is a format taking the path and whose second line is
// the box title.
void MessageBoxOf(const char* key, const char* path) {
  char lines[4][40] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, key, lines, 40);
  // One byte longer than the 40 copied, so a line that fills its whole slot still ends in a zero.
  char format[41] = {}, title[41] = {};
  std::memcpy(format, lines[0], 40);
  std::memcpy(title, lines[1], 40);
  char text[400];
  messages::MessageFormat(text, sizeof text, format, "s", path);
  platform::ui::MessageBoxShow(0, text, title, platform::ui::MB_OK);
}

// Length of the text up to its first blank or zero byte, at most n; an n of 0 or less gives 0.
int16_t TextBlank(const char* text, int n) {
  int16_t k = 0;
  while (k < n && text[k] != ' ' && text[k] != 0) ++k;
  return k;
}

// A field or choice panel the caller has no place for. A text field with the
// exit mark (a negative index) is a closing button: it carries no value
// back, so it is kept wherever the text buffer has its slot — a form of
// commands only is answered by a caller with no text values at all.
bool BeyondCapacity(int category, int16_t signedIndex, const PanelCapacity& capacity) {
  // The sign only carries the exit mark; the item number is the absolute value.
  const int16_t index = static_cast<int16_t>(std::abs(signedIndex));
  if (category == kDefNumberFields) return index > capacity.numbers;
  if (category == kDefTextFields)
    return index >
           (signedIndex < 0 ? std::max(capacity.texts, capacity.textSlots) : capacity.texts);
  // Category 10 is choice panel 1, so with 3 choices categories 10 to 12 stay and category 13
  // (panel 4) is left out. It is the panel number that is checked here, not the item number within
  // the panel.
  if (category > kDefLabels) return category - 9 > capacity.choices;
  return false;
}

// A user dialog's item shows its caption without the "@" and the symbol
// that bind it to a macro variable: the length up to the first single-byte
// "@" (a Shift-JIS second byte of the same code is no "@").
int16_t CaptionBeforeSymbol(char* caption, int16_t length) {
  // For example "Width@B" with length 7 becomes "Width" with length 5.
  for (int16_t k = 0; k < length; ++k) {
    const auto c = static_cast<unsigned char>(caption[k]);
    // These are the Shift-JIS lead bytes. The byte after one is stepped over unread, since it may
    // be 0x40, the code of "@".
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++k;
      continue;
    }
    if (c == '@') {
      std::memset(caption + k, 0, static_cast<size_t>(length - k));
      return k;
    }
  }
  return length;
}

// A caller hides a field through its value: 9999 for a number, "$$" for a text. The value is read
// at index - 1 with no bounds check here, so the index limit and BeyondCapacity must be tested
// first, as both passes of PanelDefItemsBuild do.
bool SkippedField(int category, const PanelDefRecord& r, const char* texts, int16_t slotWidth,
                  const float* numbers) {
  int16_t index = static_cast<int16_t>(std::abs(r.index));
  if (category == kDefNumberFields && index >= 1 &&
      std::fabs(numbers[index - 1] - 9999.0f) <= 0.001f)
    return true;
  if (category == kDefTextFields && index >= 1) {
    const char* slot = texts + static_cast<ptrdiff_t>(index - 1) * slotWidth;
    // The slot must hold exactly "$$" before its first blank or zero; "$$5" has length 3 and stays
    // a normal text.
    if (TextBlank(slot, slotWidth) == 2 && slot[0] == '$' && slot[1] == '$') return true;
  }
  return false;
}

}  // namespace

namespace panel_detail {

// With all counts zero RecordGet fails for every category, so the form reads as empty. The work
// arrays and the Escape flag are not touched.
void FormStateReset() {
  form.image.clear();
  form.header = PanelDefHeader{};
}

}  // namespace panel_detail

// Loads the file through the "GAFL;" memory block into form.image and decodes the header from
// there. On failure it returns before image and header are replaced, so the caller must stop and
// not read records.
int16_t PanelDefOpen(const char* folder, const char* name) {
  PanelsReset(1);
  // Forms named without a folder are the ones shipped with the program;
  // their names have at most 10 characters, those of user dialogs 50.
  const bool shipped = folder == nullptr || folder[0] == 0 || folder[0] == ' ';
  const int nameMax = shipped ? 10 : 50;
  char cut[51] = {};
  // Stops at the first blank, so blank-padded names work. The zeroed buffer is one longer than the
  // longest name and so keeps its terminator; a null name gives an empty one.
  for (int k = 0; name && k < nameMax && name[k] != 0 && name[k] != ' '; ++k) cut[k] = name[k];
  char path[store::kPathMax] = {};
  // User dialogs are the only definitions outside the program folder that
  // are ".dlg" files.
  store::PathBuild(cut, shipped ? store::ProgramFolderText().c_str() : folder,
                   shipped ? ".ptn" : store::PanelDefExtension(), path);
  store::MemHandle block = 0;
  int16_t error = 0;
  store::MemBlockOpen(3, "GAFL;", &block, &error);
  int32_t pageSize = 0, pages = 0, rest = 0;
  if (block == 0 || store::MemBlockFileIo(1, block, path, &pageSize, &pages, &rest) != 0) {
    // The user reads the path as the system names it, not in the program's
    // backslash form.
    std::string shown = platform::NativePath(path), text;
    // If the native path cannot be converted to code page 932, the box shows the program's own
    // form of the path.
    if (shown.empty() || platform::Utf8ToCp932(shown, &text) != 0) text = path;
    MessageBoxOf("gafopn1", text.c_str());
    PanelInputActiveSet(false);
    return 1;
  }
  // Full pages plus the rest of the last one, capped at the most a block file may hold.
  int32_t size = std::min(pages * store::kMemBlockPage + rest, store::kMemBlockFileMax);
  form.image.assign(static_cast<size_t>(size), 0);
  if (size > 0) store::MemBlockRecordCopy(1, block, size, 0, form.image.data(), 1);
  // A file shorter than 1024 + 342 = 1366 bytes has no whole header. It keeps this empty one and
  // behaves as a form without records, not as an open error.
  form.header = PanelDefHeader{};
  if (size >= kPanelDefPage + kPanelDefHeaderBytes)
    PanelDefHeaderDecode(form.image.data() + kPanelDefPage, form.header);
  // Negative counts from a damaged file become 0, so later tests for "== 0" and "> 0" agree.
  for (int16_t& count : form.header.counts) count = std::max<int16_t>(count, 0);
  return 0;
}

// Takes the values from the first dialog record. A form without one gets the box around all its
// records and line points, an empty title and alignment code 4 both ways.
int16_t PanelDefHeaderRead(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom,
                           char* title, int16_t* titleLength, int16_t* hAlign, int16_t* vAlign) {
  PanelDefRecord dialog;
  if (RecordGet(kDefDialog, 0, &dialog)) {
    *left = dialog.rect[0];
    *top = dialog.rect[1];
    *right = dialog.rect[2];
    *bottom = dialog.rect[3];
    std::memcpy(title, dialog.text, static_cast<size_t>(dialog.textLength));
    // textLength is at most 80, which is why title must have 81 bytes.
    title[dialog.textLength] = 0;
    *titleLength = dialog.textLength;
    *hAlign = static_cast<int8_t>(dialog.flag[0]);
    *vAlign = static_cast<int8_t>(dialog.flag[1]);
  } else {
    // Starts inside out so that the first rectangle sets all four sides. A form with no records
    // and no lines returns these values unchanged, with left greater than right.
    int16_t l = 9999, t = 9999, r = -9999, b = -9999;
    for (int c = 1; c <= kPanelDefCategories - 1; ++c) {
      PanelDefRecord rec;
      for (int k = 0; RecordGet(c, k, &rec); ++k) {
        l = std::min(l, rec.rect[0]);
        t = std::min(t, rec.rect[1]);
        r = std::max(r, rec.rect[2]);
        b = std::max(b, rec.rect[3]);
      }
    }
    // A line record is a single point, so it can widen the box on either side.
    for (const PanelDefLine& line : LinesGet()) {
      l = std::min(l, line.x);
      t = std::min(t, line.y);
      r = std::max(r, line.x);
      b = std::max(b, line.y);
    }
    *left = l;
    *top = t;
    *right = r;
    *bottom = b;
    title[0] = 0;
    *titleLength = 0;
    *hAlign = 4;
    *vAlign = 4;
  }
  PanelInputActiveSet(false);
  return 0;
}

// Paints from back to front: dialog, pictures, frames, separators, then lines. Changing the order
// would let a picture or frame cover what now lies on it. Mode 1 leaves out the dialog record.
int16_t PanelDefStaticDraw(int16_t mode) {
  PanelDefRecord r;
  if (mode != 1 && RecordGet(kDefDialog, 0, &r))
    SkinPixelSample(r.rect[0], r.rect[1], r.rect[2], r.rect[3], r.text, r.textLength);
  for (int k = 0; RecordGet(kDefPictures, k, &r); ++k) {
    char name[kPanelDefTextBytes + 1] = {};
    // The picture name ends at the first blank of the record's text.
    std::memcpy(name, r.text, static_cast<size_t>(TextBlank(r.text, r.textLength)));
    SkinBitmapPaint(name, r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
  }
  for (int k = 0; RecordGet(kDefFrames, k, &r); ++k)
    SkinFrameDraw(r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
  for (int k = 0; RecordGet(kDefSeparatorsH, k, &r); ++k)
    SkinSeparatorDraw(0, r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
  for (int k = 0; RecordGet(kDefSeparatorsV, k, &r); ++k)
    SkinSeparatorDraw(1, r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
  // Line records work like a pen: each holds one point, and the shape runs from the previous
  // record's point to this one. Filled shapes also take a colour from the previous record.
  PanelDefLine previous;
  int16_t px = -1, py = -1;
  for (const PanelDefLine& line : LinesGet()) {
    // Colours above 100 are used less 100, so 107 draws as 7.
    int16_t a = static_cast<int16_t>(line.colourA > 100 ? line.colourA - 100 : line.colourA);
    int16_t previousA =
        static_cast<int16_t>(previous.colourA > 100 ? previous.colourA - 100 : previous.colourA);
    // Puts the two corners in order, whichever was given first: (10, 20) followed by (50, 5) gives
    // 10, 5, 50, 20.
    int16_t rect[4] = {std::min(px, line.x), std::min(py, line.y), std::max(px, line.x),
                       std::max(py, line.y)};
    switch (line.kind) {
      case 2:
        // Set for each line, because the style stays in force for what is drawn after it.
        core::ScreenPenStyleSet(line.colourB == 2 ? static_cast<int16_t>(0x9999) : int16_t{-1});
        PanelLineDraw(px, py, line.x, line.y, S(a + 8));
        break;
      case 11: PanelRectFill(rect[0], rect[1], rect[2], rect[3], previousA); break;
      case 12:
      case 13:
        // The core:: calls get the rectangle after PanelOrigin has worked on it in place; the
        // Panel... calls of kinds 2 and 11 take form coordinates as they stand.
        PanelOrigin(kOriginShiftRect, rect);
        core::ScreenShadowBox(previous.colourB, rect[0], rect[1], rect[2], rect[3],
                              line.kind == 12 ? 2 : 1, line.colourB, a, previousA);
        break;
      case 14:
        PanelOrigin(kOriginShiftRect, rect);
        core::ScreenBevelDraw(rect[0], rect[1], rect[2], rect[3], line.colourB, 2, a, previousA);
        break;
      case 15:
        PanelOrigin(kOriginShiftRect, rect);
        core::ScreenButtonBox(line.colourB, rect[0], rect[1], rect[2], rect[3], previousA);
        break;
      // Any other kind draws nothing but still moves the point below, so it serves as a pen-up
      // move or as the start corner of the next shape.
      default: break;
    }
    previous = line;
    px = line.x;
    py = line.y;
  }
  // Undoes the pattern a kind 2 line may have set, so it does not carry over into later drawing.
  core::ScreenPenStyleSet(-1);
  return 0;
}

// "%k" becomes a size name centred in 6 columns, "#k" the text of slot k cut to width. The caption
// buffer must hold 80 bytes. For "#k" texts must be null or have a slot k, up to 400, in steps of
// 80 bytes whatever slot width the form was built with.
int16_t PanelCaptionExpand(int16_t width, const char* texts, char* caption,
                           int16_t* captionLength) {
  if (*captionLength < 2 || (caption[0] != '%' && caption[0] != '#')) return 0;
  char digits[kPanelDefTextBytes + 1] = {};
  std::memcpy(digits, caption + 1, static_cast<size_t>(TextBlank(caption + 1, *captionLength - 1)));
  char* end = nullptr;
  long k = std::strtol(digits, &end, 10);
  // No digits, or a number outside 1..400, leaves the caption as written, so a plain caption such
  // as "% of total" survives.
  if (end == digits || k < 1 || k > kSlots) return 0;
  int16_t w = std::clamp<int16_t>(width, 0, kPanelDefTextBytes);
  if (caption[0] == '%') {
    const files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    // k counts from the table's first size: with first = 5, "%2" is size 6. A first below 1 counts
    // as 1.
    int size = static_cast<int>(k) + std::max<int>(sizes.first, 1) - 1;
    std::memset(caption, ' ', static_cast<size_t>(std::max<int16_t>(w, 6)));
    if (size >= 1 && size <= 100) {
      const char* name = sizes.names[size - 1];
      int16_t n = TextBlank(name, 6);
      // A 3-character name starts at column (6 - 3) / 2 = 1. A size outside 1..100 leaves the 6
      // columns blank.
      std::memcpy(caption + (6 - n) / 2, name, static_cast<size_t>(n));
    }
    *captionLength = 6;
    return 0;
  }
  std::memset(caption, ' ', static_cast<size_t>(w));
  const char* slot = texts ? texts + (k - 1) * kSlotWidth : nullptr;
  // A slot that begins with "$$" gives a blank caption of full width instead of showing the mark.
  if (slot && !(slot[0] == '$' && slot[1] == '$'))
    std::memcpy(caption, slot, static_cast<size_t>(w));
  *captionLength = w;
  return 0;
}

// Works in two passes over the records: the first counts the items of each panel and finds the
// highest number, the second adds them once counts and space are set. Both passes must apply the
// same filters, or the counts would not match the items added. The panels are defined last, over
// their finished items.
int16_t PanelDefItemsBuild(const char* texts, int16_t slotWidth, const float* numbers,
                           const int16_t* choices, const PanelCapacity* capacityGiven) {
  PanelCapacity capacity =
      capacityGiven ? *capacityGiven : PanelCapacity{kSlots, kSlots, kPanelMax};
  if (!texts) {
    std::memset(form.blankTexts, ' ', sizeof form.blankTexts);
    texts = form.blankTexts;
    slotWidth = kSlotWidth;
    // The blank buffer has all 400 slots, so closing buttons can be shown although no texts were
    // given.
    capacity.textSlots = kSlots;
  }
  if (!numbers) numbers = form.zeroNumbers;
  if (!choices) choices = form.scratchChoices;
  for (int16_t p = 1; p <= kPanelLabels; ++p) PanelDefCountSet(p, 0);
  int16_t largest[kPanelLabels + 1] = {};
  int16_t counts[kPanelLabels + 1] = {};
  bool others = false;
  bool toldTooHigh = false;
  // Maps a category to its panel: 7, 8 and 9 to the number, text and label panels, 10..56 to
  // choice panels 1..47.
  auto panelOf = [](int category) -> int16_t {
    if (category == kDefLabels) return kPanelLabels;
    if (category == kDefTextFields) return kPanelTexts;
    if (category == kDefNumberFields) return kPanelNumbers;
    return static_cast<int16_t>(category - 9);
  };
  for (int c = 1; c <= kPanelDefCategories - 1; ++c) {
    // Goes by the header's count, so even a dialog record or a frame is enough to keep the form
    // from returning 99.
    if (c != kDefLabels && form.header.counts[c - 1] > 0) others = true;
    // Lower categories are decoration drawn by PanelDefStaticDraw and have no panel.
    if (c < kDefNumberFields) continue;
    PanelDefRecord r;
    for (int k = 0; RecordGet(c, k, &r); ++k) {
      int16_t index = static_cast<int16_t>(std::abs(r.index));
      if (c != kDefLabels && index > kPanelDefIndexMax) {
        // Told once per form: a damaged form may hold hundreds of them.
        if (!toldTooHigh)
          platform::ui::MessageBoxShow(
              0, messages::MessageTextGet(messages::kCategoryGeneral, "gafile1"), "Form",
              platform::ui::MB_OKCANCEL);
        toldTooHigh = true;
        continue;
      }
      if (c != kDefLabels && index < 1) continue;  // no item 0: such a record has no place
      if (BeyondCapacity(c, r.index, capacity)) continue;
      if (SkippedField(c, r, texts, slotWidth, numbers)) continue;
      int16_t p = panelOf(c);
      ++counts[p];
      // Count and highest number differ when numbers have gaps: fields 1 and 5 give a count of 2
      // but need room for 5.
      if (c != kDefLabels) largest[p] = std::max(largest[p], index);
    }
  }
  if (!others) return 99;
  for (int16_t p = 1; p <= kPanelLabels; ++p) PanelDefCountSet(p, counts[p]);
  for (int16_t p = 1; p <= kPanelMax; ++p) {
    if (largest[p] == 0) continue;
    PanelItem zero;
    int16_t reserve = largest[p], none = 0;
    PanelItemIo(display::kItemsReserve, p, &reserve, &zero, nullptr, &none);
  }
  for (int c = kDefNumberFields; c <= kPanelDefCategories - 1; ++c) {
    PanelDefRecord r;
    for (int k = 0; RecordGet(c, k, &r); ++k) {
      int16_t index = static_cast<int16_t>(std::abs(r.index));
      // The first pass has already told the user of numbers that are too high, so here they are
      // passed over silently.
      if (c != kDefLabels && (index > kPanelDefIndexMax || index < 1)) continue;
      if (BeyondCapacity(c, r.index, capacity)) continue;
      if (SkippedField(c, r, texts, slotWidth, numbers)) continue;
      int16_t p = panelOf(c);
      // Position, style, ruled-line flag and colour are not arguments of PanelItemAdd, so they
      // must be set before each item.
      PanelLayoutSet(r.row, r.column, 1, r.style,
                     (r.flag[0] | r.flag[1]) != 0 ? int16_t{1} : int16_t{0},
                     ColourCodePalette(r.colour));
      int16_t state = r.index < 0 ? kPanelExitMark : int16_t{0};
      // The wider of the rectangle's pixels / 14 and the text length, at most 80: a rectangle 140
      // pixels wide gives 10, but with a text of 12 characters the width is 12.
      int16_t width = std::max<int16_t>(S((r.rect[2] - r.rect[0]) / 14), r.textLength);
      width = std::min<int16_t>(width, kPanelDefTextBytes);
      char caption[kPanelDefTextBytes + 1] = {};
      std::memcpy(caption, r.text, static_cast<size_t>(r.textLength));
      int16_t length = r.textLength;
      // Only user dialogs bind items with "@"; in other forms the character is part of the
      // caption. The cut comes before the expansion, so an "@" in an inserted slot text is kept.
      if (store::PanelDefMode() == store::kPanelDefUserDialog)
        length = CaptionBeforeSymbol(caption, length);
      PanelCaptionExpand(width, texts, caption, &length);
      if (c == kDefLabels) {
        if (length > 0) PanelItemAdd(kItemAddNew, p, 0, 0, 0, width, caption, length);
      } else if (c == kDefTextFields) {
        PanelItemAdd(kItemAddReplace, p, index, state, 0, width, caption, length);
      } else if (c == kDefNumberFields) {
        // The value travels through an integer parameter as its bit pattern, not as a rounded
        // number.
        PanelItemAdd(kItemAddReplace, p, index, state, FloatToBits(numbers[index - 1]), width,
                     caption, length);
      } else {
        // Adds the chosen state on top of a possible exit mark. With choices[2] == 4, item 4 of
        // panel 3 (category 12) starts chosen.
        if (choices[p - 1] == index) ++state;
        PanelItemAdd(kItemAddReplace, p, index, state, 0, width, caption, length);
      }
    }
  }
  for (int16_t p = 1; p <= kPanelLabels; ++p) {
    // A panel whose records were all filtered out is not defined.
    if (counts[p] == 0) continue;
    if (p == kPanelNumbers)
      PanelNumbersDefine(p, -1, 0, numbers);
    else if (p == kPanelTexts)
      PanelTextsDefine(p, -1, slotWidth, texts);
    else if (p == kPanelLabels)
      PanelChoicesDefine(p, kPanelStatic, -1, 0, nullptr, nullptr);
    else
      PanelChoicesDefine(p, kPanelRadio, -1, 0, nullptr, &choices[p - 1]);
  }
  return 0;
}

int16_t PanelDialogRun(const char* name, int16_t mode, int16_t restore, char* texts,
                       int16_t textFlag, float* numbers, int16_t numberFlag, int16_t* choices,
                       const PanelCapacity& given, const PanelPaintHook& painted) {
  return PanelDialogRunFrom(" ", name, mode, restore, texts, textFlag, numbers, numberFlag, choices,
                            given, painted);
}

// Each turn of the loop loads, paints, fills and waits for the form, then copies the values back.
// It leaves with an item or code, or goes round again after a command event that does not end the
// dialog.
int16_t PanelDialogRunFrom(const char* folder, const char* name, int16_t mode, int16_t restore,
                           char* texts, int16_t textFlag, float* numbers, int16_t numberFlag,
                           int16_t* choices, const PanelCapacity& given,
                           const PanelPaintHook& painted) {
  if (folder == nullptr || folder[0] == '\0') folder = " ";
  // What the caller's arrays hold, and no more than a form can number.
  PanelCapacity capacity;
  capacity.texts = texts ? std::clamp<int16_t>(given.texts, 0, kSlots) : int16_t{0};
  // With numberFlag 0 the capacity is 0 and the form's number fields are left out. Texts are still
  // shown with textFlag 0; they are just not written back.
  capacity.numbers =
      numbers && numberFlag != 0 ? std::clamp<int16_t>(given.numbers, 0, kSlots) : int16_t{0};
  capacity.choices = choices ? std::clamp<int16_t>(given.choices, 0, kPanelMax) : int16_t{0};
  // Cleared before the scripted answer is tried, so a scripted run or a failed open never reports
  // an earlier dialog's Escape.
  form.escaped = false;
  int16_t scripted = 0;
  // A scripted answer goes straight into the caller's arrays, within the same capacities as a real
  // run; texts are only passed on when textFlag would bring them back.
  if (ScriptedAnswerTake(name ? name : "", numbers, capacity.numbers, choices, capacity.choices,
                         &scripted, textFlag != 0 ? texts : nullptr, capacity.texts))
    return scripted;
  // The form works on copies as large as any form can number; only the
  // caller's part goes in and comes back.
  auto copyIn = [&] {
    std::memset(form.workTexts, ' ', sizeof form.workTexts);
    std::fill(std::begin(form.workNumbers), std::end(form.workNumbers), 0.0f);
    std::fill(std::begin(form.workChoices), std::end(form.workChoices), int16_t{0});
    if (capacity.texts > 0)
      std::memcpy(form.workTexts, texts, static_cast<size_t>(capacity.texts) * kSlotWidth);
    if (capacity.numbers > 0) std::copy(numbers, numbers + capacity.numbers, form.workNumbers);
    if (capacity.choices > 0) std::copy(choices, choices + capacity.choices, form.workChoices);
  };
  for (;;) {
    display::RubberBandMode(display::kBatchHoldPass);
    if (PanelDefOpen(folder, name) != 0) return -3;
    int16_t left = 0, top = 0, right = 0, bottom = 0, titleLength = 0, hAlign = 0, vAlign = 0;
    char title[kPanelDefTextBytes + 1] = {};
    PanelDefHeaderRead(&left, &top, &right, &bottom, title, &titleLength, &hAlign, &vAlign);
    PanelsReset(mode);
    if (mode == 0) PanelPlace(1, left, top, right, bottom, title, titleLength, hAlign, vAlign);
    PanelDefStaticDraw(mode);
    // Refilled on every turn. Values written back below return to the form here, so edits survive
    // a command event that shows it again.
    copyIn();
    PanelCapacity builtCapacity = capacity;
    builtCapacity.textSlots = kSlots;  // the work buffer holds every slot
    int16_t built = PanelDefItemsBuild(texts ? form.workTexts : nullptr, kSlotWidth,
                                       numberFlag != 0 && numbers ? form.workNumbers : nullptr,
                                       form.workChoices, &builtCapacity);
    display::RubberBandErase(display::kBatchHoldPass);
    if (built == 99) {
      // A form of labels only has nothing to answer: it counts as cancelled.
      if (mode == 0) PanelSaveUnder(kSaveUnderRestore, 1, 0, 0, 0, 0);
      PanelInputActiveSet(false);
      return 0;
    }
    if (painted) {
      int16_t x = 0, y = 0;
      EffectiveOriginGet(&x, &y);
      painted(x, y);
    }
    // Flag 1 differs from other non-zero flags only here. The clearing must follow the build,
    // which has just put the caller's values in.
    if (textFlag == 1) PanelItemsClear(kPanelTexts, 0);
    if (numberFlag == 1) PanelItemsClear(kPanelNumbers, 0);
    int16_t panel = 0, item = 0;
    store::ValueHandle value =
        PanelsWait(mode == 0 && restore != 0 ? int16_t{1} : int16_t{0}, &panel, &item);
    int16_t command = display::ValueCommandCode(4, value);
    int16_t count = 0, changed = 0;
    // Reads into the work array because the form may have more choice panels than the caller has
    // room for; only the caller's part is copied on.
    PanelValuesGet(0, form.workChoices, &count, &changed);
    if (capacity.choices > 0)
      std::copy(form.workChoices, form.workChoices + capacity.choices, choices);
    if (textFlag != 0 && texts && PanelChangedGet(kPanelTexts) != 0) {
      // Bounded by the caller's slots as well as the panel's count, so a closing button numbered
      // beyond them is not written back.
      const int16_t last = std::min(PanelCountGet(kPanelTexts), capacity.texts);
      for (int16_t i = 1; i <= last; ++i) {
        PanelItem r;
        char text[kPanelTextMax] = {};
        int16_t n = i, length = 0;
        if (PanelItemIo(display::kItemRead, kPanelTexts, &n, &r, text, &length) != 0 || r.width < 1)
          continue;
        char* slot = texts + static_cast<ptrdiff_t>(i - 1) * kSlotWidth;
        int16_t w = std::min<int16_t>(r.width, kSlotWidth);
        // Only the field's own width is rewritten: a field 10 wide holding "AB" stores "AB" and 8
        // blanks, and the other 70 bytes of the slot stay as they were.
        std::memset(slot, ' ', static_cast<size_t>(w));
        std::memcpy(slot, text, static_cast<size_t>(std::clamp<int16_t>(length, 0, w)));
      }
    }
    if (numberFlag != 0 && numbers && PanelCountGet(kPanelNumbers) > 0) {
      PanelValuesGet(kPanelNumbers, form.workNumbers, &count, &changed);
      std::copy(form.workNumbers, form.workNumbers + capacity.numbers, numbers);
    }
    // Checked after the values are copied back, so the caller has the edits even when a command
    // code ends the dialog.
    if (!store::ValueIsEmpty(value) && command != 0) {
      if (display::ValueCommandCode(5) != 0) {
        display::ValueCommandCode(0);
        return command;
      }
      display::ValueCommandCode(2, value);
      continue;
    }
    display::ValueCommandCode(0);
    // Cancelled or aborted input is returned as it is, with the Escape flag still false.
    if (item <= 0) return item;
    // Must be set before items from 100 up are turned into 0, since the return value alone no
    // longer tells which of them ended the dialog.
    form.escaped = PanelsWaitEscaped(0, item);
    if (item >= 100) return 0;
    return item;
  }
}

// Holds until the next PanelDialogRun or PanelDialogRunFrom, which clears it at its start.
bool PanelDialogEndedByEscape() { return form.escaped; }

}  // namespace display
