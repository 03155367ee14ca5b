// The panel item store and the define operations: the item records and
// their texts in the named block "GAMN;", the panel table, the layout of
// the next item, and the operations commands build their dialogs with.
//
// Record n occupies the 28 bytes at 28 x n of "GAMN;" (n from 1; the records
// end before byte 20,480, so 730 at most); texts follow from row 20 (byte
// 20,480) to the end of row 47, each taking its item's width.  Both limits
// are checked: an item or text that would not fit is refused with 1 and
// nothing is written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "store/files/le_codec.h"
#include "store/files/mem_blocks.h"
#include "store/screen_services.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/views/save_under_modes.h"

namespace display {

namespace {

using namespace panel_detail;

// Keeps the items of all panels as fixed-size records in one shared memory block, with a table in
// static memory that tells which run of records belongs to which panel. The define functions empty
// or keep a panel, add items through PanelItemAdd at the current layout position and then mark the
// chosen ones; record and text access from there on runs through PanelItemIo. PanelLayoutSet has
// to come before the adds, because the layout supplies row, column, step, style and colour.
// Records and text bytes are handed out upwards only: emptying one panel gives nothing back, and
// space returns when PanelsReset empties the whole table.
constexpr int32_t kRecordBytes = 28;
// Text positions are byte counts from the start of the block, split into rows of 1,024 bytes; rows
// 20 to 47 give 28,672 bytes for all texts together.
constexpr int32_t kTextRowBytes = 1024;
constexpr int16_t kTextFirstRow = 20;
constexpr int32_t kTextEnd = 48 * kTextRowBytes;  // end of row 47 = end of the 3 pages

// The 28-byte item record: row, column, width, text row, text offset,
// state, a 32-bit number, text length, style, colour; 6 bytes unused.
template <typename Io, typename R>
void RecordFields(Io&& io, R& r) {
  // One list of offsets serves both the writer and the reader, so a field moved here moves on both
  // sides. The number at 12 takes four bytes, which is why the next field starts at 16.
  io.Short(0, r.row);
  io.Short(2, r.column);
  io.Short(4, r.width);
  io.Short(6, r.textRow);
  io.Short(8, r.textOffset);
  io.Short(10, r.state);
  io.Long(12, r.number);
  io.Short(16, r.textLength);
  io.Short(18, r.style);
  io.Short(20, r.colour);
}

void RecordEncode(const PanelItem& r, uint8_t* b) {
  // Zeroing first gives the unused bytes 22 to 27 a fixed content.
  std::memset(b, 0, kRecordBytes);
  RecordFields(store::LeFieldWriter{b}, r);
}

PanelItem RecordDecode(const uint8_t* b) {
  PanelItem r;
  RecordFields(store::LeFieldReader{b}, r);
  return r;
}

// A panel's items are consecutive records: item i is record first + i - 1. Code that adds records
// has to keep the run unbroken.
struct PanelEntry {
  int16_t first = 0;  // record number of item 1 (0 = empty)
  int16_t count = 0;
  int16_t kind = 0;
  // Set to 1 when the input of a field starts; PanelValuesGet for panel 0 passes over panels where
  // it is still 0.
  int16_t changed = 0;
  // Layout step of the last item added with PanelItemAdd. For a pull-down list the popup reads it
  // again: step modulo 100 is the page length and 200 or more opens the list downwards.
  int16_t step = 0;
  int16_t defCount = 0;  // records in the last loaded form (survives resets)
  bool itemColours = false;
};

// Position and look of the next item. PanelItemAdd copies row, column, style and colour into the
// record and then lets LayoutAdvance move the position.
struct Layout {
  int16_t row = 0, column = 0, step = 0, style = 0, lineColour = 15, colour = 7;
};

struct ItemStore {
  store::MemHandle block = 0;
  PanelEntry panels[kPanelLabels + 1];
  // Highest record number handed out to any panel, 0 when there is none; new runs start just after
  // it.
  int16_t highWater = 0;
  int32_t textCursor = kTextFirstRow * kTextRowBytes;  // byte position of the next text
  Layout layout;
  // Highest order number given to a toggled item so far; PanelSequenceNext counts on from here.
  int16_t sequence = 0;
  bool inputActive = false;
  int16_t focusPanel = 0, focusItem = 0;
  int16_t entryPanel = 0, entryItem = 0;
  int16_t openList = 0;
};

ItemStore items;

// The block is opened at the first access and its handle is kept. Callers test the result for 0
// and then refuse the operation.
store::MemHandle Block() {
  if (items.block == 0) {
    int16_t error = 0;
    store::MemBlockOpen(3, "GAMN;", &items.block, &error);
  }
  return items.block;
}

bool RecordRead(int16_t n, PanelItem* r) {
  uint8_t b[kRecordBytes];
  if (n < 1 || n > kPanelRecordMax || Block() == 0) return false;
  if (store::MemBlockRecordCopy(1, items.block, kRecordBytes, n, b, 1) != 0) return false;
  *r = RecordDecode(b);
  return true;
}

bool RecordWrite(int16_t n, const PanelItem& r) {
  uint8_t b[kRecordBytes];
  if (n < 1 || n > kPanelRecordMax || Block() == 0) return false;
  RecordEncode(r, b);
  return store::MemBlockRecordCopy(2, items.block, kRecordBytes, n, b, 1) == 0;
}

// The stored offset counts from 1, so row 20 with offset 1 is byte 20,480. A record without text
// has 0 in both fields and gives -1, which TextFits refuses.
int32_t TextPosition(const PanelItem& r) { return r.textRow * kTextRowBytes + r.textOffset - 1; }

// A text position that lies wholly inside the text rows.
bool TextFits(int32_t position, int32_t bytes) {
  return position >= kTextFirstRow * kTextRowBytes && bytes >= 0 && position + bytes <= kTextEnd;
}

bool TextAccess(int16_t mode, const PanelItem& r, char* buffer, int32_t bytes) {
  // Mode 1 reads and mode 2 writes. The byte position is split again for the stream copy: position
  // 20,580 becomes row 20, offset 101.
  int32_t position = TextPosition(r);
  if (!TextFits(position, bytes) || Block() == 0) return false;
  int32_t nextRow = 0, nextOffset = 0;
  store::MemBlockStreamCopy(mode, items.block, 0, kTextRowBytes, position / kTextRowBytes,
                            position % kTextRowBytes + 1, buffer, bytes, &nextRow, &nextOffset);
  return true;
}

// Gives the record the next text position; false when its width no longer fits.
bool TextReserve(PanelItem* r) {
  // A negative width counts as 0. A text may run over a row end: with the cursor at 21,500 and
  // width 10 the item gets row 20, offset 1,021, and the cursor goes to 21,510.
  int32_t bytes = std::max<int16_t>(r->width, 0);
  if (!TextFits(items.textCursor, bytes)) return false;
  r->textRow = static_cast<int16_t>(items.textCursor / kTextRowBytes);
  r->textOffset = static_cast<int16_t>(items.textCursor % kTextRowBytes + 1);
  items.textCursor += bytes;
  return true;
}

// Writes the item's reserved width from text (at most kPanelTextMax bytes of
// it; the rest of a wider reservation is zero).
bool TextStore(const PanelItem& r, const char* text) {
  // The text must have at least min(width, kPanelTextMax) readable bytes, whatever its length,
  // because that many are copied without looking for a zero byte.
  int32_t bytes = std::max<int16_t>(r.width, 0);
  // The extra byte keeps the buffer non-empty when the width is 0.
  std::vector<char> buffer(static_cast<size_t>(bytes) + 1, 0);
  if (text)
    std::memcpy(buffer.data(), text, static_cast<size_t>(std::min<int32_t>(bytes, kPanelTextMax)));
  return TextAccess(2, r, buffer.data(), bytes);
}

// Panel numbers count from 1, so element 0 of the table stays unused; a number out of range gives
// null, which callers must test.
PanelEntry* Entry(int16_t panel) {
  if (panel < 1 || panel > kPanelLabels) return nullptr;
  return &items.panels[panel];
}

void LayoutAdvance() {
  Layout& l = items.layout;
  // A step of 1 to 99 goes down that many rows. Zero or a negative step goes right by its size, so
  // -12 takes column 10 to 22. From 100 on, the next item lies one row higher.
  if (l.step >= 1 && l.step <= 99)
    l.row = static_cast<int16_t>(l.row + l.step);
  else if (l.step <= 0)
    l.column = static_cast<int16_t>(l.column - l.step);
  else
    l.row = static_cast<int16_t>(l.row - 1);
}

// Only the table entry is cleared: kind and step stay, and the old records and texts remain
// occupied until the whole table is emptied.
void PanelEmpty(int16_t panel) {
  if (PanelEntry* e = Entry(panel)) {
    e->first = 0;
    e->count = 0;
  }
}

// A state holds a value and, added to it, an optional kPanelExitMark: kPanelExitMark + 2 has the
// value 2. ExitPart gives the other half, so a new value can be stored without losing the mark.
int16_t StateValue(int16_t state) {
  return static_cast<int16_t>(state >= kPanelExitMark ? state - kPanelExitMark : state);
}
int16_t ExitPart(int16_t state) {
  return static_cast<int16_t>(state >= kPanelExitMark ? kPanelExitMark : 0);
}

// Adds count items of width-byte slices of texts.
void SlicesAdd(int16_t panel, int16_t count, int16_t width, const char* texts) {
  // The texts lie one after another without separators: with width 8, item 3 starts at byte 16.
  // Without texts the items are created blank.
  for (int16_t k = 0; k < count; ++k) {
    const char* slice = texts ? texts + static_cast<ptrdiff_t>(k) * width : "";
    PanelItemAdd(kItemAddNew, panel, 0, 0, 0, width, slice, width);
  }
}

}  // namespace

// ---- helpers shared by the panel files ---------------------------------------

namespace panel_detail {

// No room is kept for a closing zero: a text of size bytes or more fills out completely, so the
// result must be used with its length.
int16_t TextCopyBounded(char* out, int size, const char* text, int n) {
  std::memset(out, 0, static_cast<size_t>(size));
  int k = 0;
  if (text)
    for (; k < n && k < size && text[k] != 0; ++k) out[k] = text[k];
  return static_cast<int16_t>(k);
}

int16_t NumberTextFormat(int16_t mode, float value, char* out) {
  const char* format = mode == 3 ? "%-20.8f" : mode == 4 ? "%-20.2f" : "%-20.3f";
  char print[64];
  std::snprintf(print, sizeof print, format, static_cast<double>(value));
  // Mode 2 prints 12.5 as "12.500"; the cut at the blank leaves 6 characters, and dropping the
  // zeros leaves "12.5" with length 4. For 100 the zeros go and then the point, giving "100".
  int n = 0;
  while (print[n] != 0 && print[n] != ' ' && n < 20) ++n;
  // Zeros are dropped only when a point is present; otherwise the zeros of a whole number would be
  // lost.
  if (std::memchr(print, '.', static_cast<size_t>(n))) {
    while (n > 0 && print[n - 1] == '0') --n;
    if (n > 0 && print[n - 1] == '.') --n;
  }
  std::memcpy(out, print, static_cast<size_t>(n));
  // A blank and a zero byte follow the text but are not counted in the length. With at most 20
  // characters this writes up to 22 bytes.
  out[n] = ' ';
  out[n + 1] = 0;
  return static_cast<int16_t>(n);
}

// An empty text is the number 0, not an error. Only the leading number counts, so "12abc" reads as
// 12; on a return of 1 the value is left unchanged.
int16_t NumberTextRead(const char* text, int16_t length, float* value) {
  if (length <= 0) {
    *value = 0.0f;
    return 0;
  }
  // The copy supplies the closing zero that sscanf needs, since field texts come with a length and
  // without one.
  char buffer[kPanelTextMax + 1] = {};
  std::memcpy(buffer, text, static_cast<size_t>(std::min<int16_t>(length, kPanelTextMax)));
  float v = 0.0f;
  // "inf", "nan" and numbers beyond a float's range are no value.
  if (std::sscanf(buffer, "%f", &v) != 1 || !std::isfinite(v)) return 1;
  *value = v;
  return 0;
}

float FloatFromBits(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The record has only an integer field for numbers, so a real is kept there as its bit pattern.
// Assigning it directly would convert the value and lose the decimals.
int32_t FloatToBits(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Code 2 gives 12; a code outside 1 to 7 gives 15.
int16_t ColourCodePalette(int16_t code) {
  static const int16_t kColours[7] = {10, 12, 14, 9, 11, 13, 15};
  return code >= 1 && code <= 7 ? kColours[code - 1] : 15;
}

bool ItemAtCell(int16_t row, int16_t column, int16_t* panel, int16_t* item, PanelItem* record) {
  // The first hit ends the search, so where items overlap the lower panel number wins, and within
  // a panel the lower item.
  for (int16_t p = 1; p <= kPanelMax; ++p) {
    const PanelEntry& e = items.panels[p];
    for (int16_t i = 1; i <= e.count; ++i) {
      PanelItem r;
      if (!RecordRead(static_cast<int16_t>(e.first + i - 1), &r)) continue;
      if (r.textRow == 0 && r.textOffset == 0) continue;
      // An area keeps its height in textLength: from row 5 with height 3 it covers rows 5 to 7.
      // Other items are hit on their own row only.
      bool hit = e.kind == kPanelArea
                     ? row >= r.row && row <= r.row + r.textLength - 1 && column >= r.column &&
                           column <= r.column + r.width - 1
                     : row == r.row && column >= r.column && column <= r.column + r.width - 1;
      if (hit) {
        *panel = p;
        *item = i;
        *record = r;
        return true;
      }
    }
  }
  return false;
}

void ItemsStateReset() {
  // The block is found again by name, so a freed block is never used.
  items = ItemStore{};
}

}  // namespace panel_detail

// ---- the item store ------------------------------------------------------------

int16_t PanelItemIo(int16_t mode, int16_t panel, int16_t* item, PanelItem* record, char* text,
                    int16_t* length) {
  // Emptying comes before the argument checks, so it works without a valid panel or record. Only
  // the table is cleared; the records in the block stay until they are overwritten.
  if (mode == 0) {
    for (int p = 1; p <= kPanelLabels; ++p) {
      PanelEntry& e = items.panels[p];
      int16_t keep = e.defCount;
      e = PanelEntry{};
      e.defCount = keep;
    }
    items.highWater = 0;
    items.textCursor = kTextFirstRow * kTextRowBytes;
    return 0;
  }
  PanelEntry* e = Entry(panel);
  if (!e || !item || !record) return 1;
  // Modes 1 and 2 read an item with and without its text, 3 writes it back, 4 appends, 5 replaces
  // an item and 6 reserves places. Items are numbered from 1 within their panel.
  switch (mode) {
    case 1:
    case 2:
    case 3: {
      if (e->count == 0 || *item < 1 || *item > e->count) return 1;
      int16_t n = static_cast<int16_t>(e->first + *item - 1);
      if (mode != 3) {
        if (!RecordRead(n, record)) return 1;
        // An item without text returns length 0 and leaves the caller's buffer as it was.
        if (mode == 1 && text && length) {
          *length = 0;
          if (record->textLength != 0 && (record->textRow != 0 || record->textOffset != 0)) {
            // The text buffer must hold kPanelTextMax bytes. The returned length is the record's
            // textLength, which is not limited to the width here, so callers that draw or copy
            // take the smaller of the two.
            int32_t bytes = std::clamp<int32_t>(record->width, 0, kPanelTextMax);
            std::memset(text, 0, static_cast<size_t>(bytes));
            if (!TextAccess(1, *record, text, bytes)) return 1;
            *length =
                static_cast<int16_t>(std::clamp<int32_t>(record->textLength, 0, kPanelTextMax));
          }
        }
        return 0;
      }
      // The work is done on a copy, so the caller's record changes only after everything was
      // written.
      PanelItem r = *record;
      // A null or zero length leaves the stored text alone and writes just the record. Callers
      // therefore read the record first and change single fields, so that the text position and
      // length are written back intact.
      if (length && *length != 0) {
        // An item that had no text so far gets its place now; one that has a place writes into the
        // same bytes again.
        if (r.textRow == 0 && r.textOffset == 0 && !TextReserve(&r)) return 1;
        if (!TextStore(r, text)) return 1;
        r.textLength = *length;
      }
      if (!RecordWrite(n, r)) return 1;
      *record = r;
      return 0;
    }
    case 4:
    case 5: {
      int16_t n;
      if (mode == 4) {
        // An empty panel starts its run directly after the highest record in use.
        int16_t first = e->count == 0 ? static_cast<int16_t>(items.highWater + 1) : e->first;
        // A panel's items lie next to each other. When another panel's
        // items were added after this one's, the next record is theirs:
        // this panel's items move to the end first instead of overwriting it.
        if (e->count > 0 && first + e->count <= items.highWater) {
          // If this panel holds records 1 to 3 and another 4 and 5, the three are copied to 6 to 8
          // and the new item becomes record 9. Texts need not move, because the records carry
          // their positions; records 1 to 3 stay unused.
          const int16_t to = static_cast<int16_t>(items.highWater + 1);
          // The sum is the number of the new item's record, so this one test covers the copies and
          // the item that follows them.
          if (to + e->count > kPanelRecordMax) return 1;
          for (int16_t k = 0; k < e->count; ++k) {
            PanelItem moved;
            if (!RecordRead(static_cast<int16_t>(first + k), &moved) ||
                !RecordWrite(static_cast<int16_t>(to + k), moved))
              return 1;
          }
          first = to;
          items.highWater = static_cast<int16_t>(to + e->count - 1);
        }
        n = static_cast<int16_t>(first + e->count);
        if (n > kPanelRecordMax) return 1;
        // Set before the text is reserved: if that fails, the panel already points at its complete
        // copies and its count is still right.
        e->first = first;
      } else {
        if (e->count == 0 || *item < 1 || *item > e->count) return 1;
        n = static_cast<int16_t>(e->first + *item - 1);
      }
      PanelItem r = *record;
      // Appending and replacing both drop the text place the caller's record came with. A replaced
      // item with a text thus takes new bytes each time, while mode 3 reuses the old ones.
      r.textRow = 0;
      r.textOffset = 0;
      if (length && *length >= 1) {
        if (!TextReserve(&r)) return 1;
        if (!TextStore(r, text)) return 1;
      }
      if (!RecordWrite(n, r)) return 1;
      if (mode == 4) {
        // The count goes up only after the record is written, so a refused item never becomes part
        // of the panel.
        ++e->count;
        *item = e->count;
        items.highWater = std::max(items.highWater, n);
      }
      *record = r;
      return 0;
    }
    case 6: {
      // Here item is the number of places to reserve, not an item number. The limit is checked for
      // all of them before the first is written.
      int16_t reserve = *item;
      if (reserve < 0 || items.highWater + reserve > kPanelRecordMax) return 1;
      if (e->count == 0) e->first = static_cast<int16_t>(items.highWater + 1);
      PanelItem zero;
      for (int16_t k = 1; k <= reserve; ++k)
        RecordWrite(static_cast<int16_t>(items.highWater + k), zero);
      e->count = static_cast<int16_t>(e->count + reserve);
      items.highWater = static_cast<int16_t>(items.highWater + reserve);
      return 0;
    }
    default: return 1;
  }
}

int16_t PanelItemAdd(int16_t mode, int16_t panel, int16_t item, int16_t state, int32_t number,
                     int16_t width, const char* text, int16_t length) {
  // Width 0 takes the width from the text, up to a zero byte or a semicolon: "YES;" gives 3. An
  // empty text is refused and creates no item.
  if (width == 0) {
    if (!text || text[0] == 0) return 1;
    int16_t n = 0;
    while (n < kPanelTextMax && text[n] != 0 && text[n] != ';') ++n;
    if (n == 0) return 1;
    width = n;
    if (length == 0 || length > n) length = n;
  }
  if (width < 0) return 1;
  // The caption of a drawn button longer than the cells it was given (an
  // English text where the cells were counted for a shorter one) gets the
  // cells it needs, so that it is kept and shown whole rather than cut.
  if (items.layout.style != 0 && width > 0 && text != nullptr && length > width) {
    // Counts the characters really present, since length may reach past the end of the text:
    // "CONTINUE" given 5 cells and length 10 gets width 8.
    int16_t n = 0;
    while (n < length && n < kPanelTextMax && text[n] != 0) ++n;
    width = std::max(width, n);
  }
  char buffer[kPanelTextMax] = {};
  TextCopyBounded(buffer, kPanelTextMax, text, width);
  const Layout& l = items.layout;
  PanelItem r;
  r.row = l.row;
  r.column = l.column;
  r.width = width;
  r.state = state;
  r.number = number;
  r.textLength = length;
  r.style = l.style;
  r.colour = l.colour;
  // A length below 1 stores the record without reserving any text bytes.
  int16_t textLength = length >= 1 ? length : 0;
  int16_t status = mode == 2
                       ? PanelItemIo(display::kItemOverwrite, panel, &item, &r, buffer, &textLength)
                       : PanelItemIo(display::kItemAppend, panel, &item, &r, buffer, &textLength);
  if (status != 0) return status;
  // Step and layout change only after success, so a refused item leaves no gap in the dialog.
  if (PanelEntry* e = Entry(panel)) e->step = l.step;
  LayoutAdvance();
  return 0;
}

int16_t PanelLayoutSet(int16_t row, int16_t column, int16_t step, int16_t style, int16_t lineColour,
                       int16_t colour) {
  // With style 0 the line colour is set to 0 whatever was passed.
  items.layout = Layout{row, column, step, style, style == 0 ? int16_t{0} : lineColour, colour};
  return 0;
}

// Each label is as wide as its own text. An empty or null text creates no item and does not move
// the layout, so the labels after it close up.
int16_t PanelLabelsAdd(int16_t panel, const char* const texts[10]) {
  int16_t status = 1;
  for (int k = 0; k < 10; ++k)
    status = PanelItemAdd(kItemAddNew, panel, 0, 0, 0, 0, texts ? texts[k] : nullptr, 0);
  return status;
}

int16_t PanelChoicesDefine(int16_t panel, int16_t kind, int16_t count, int16_t width,
                           const char* texts, const int16_t* choices) {
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  e->kind = kind;
  // A count of -1 keeps the items and only sets choices; any other count, 0 included, empties the
  // panel first.
  if (count != -1) {
    PanelEmpty(panel);
    SlicesAdd(panel, count, width, texts);
  }
  if (choices) {
    for (int16_t i = 1; i <= e->count; ++i) {
      PanelItem r;
      int16_t item = i, none = 0;
      int16_t value = 0;
      // For buttons and radio items choices holds a single item number; from kPanelToggle on it
      // holds one value per item, so the array must then be as long as the panel's count.
      if (kind == kPanelButton || kind == kPanelRadio)
        value = choices[0] == i ? i : int16_t{0};
      else if (kind >= kPanelToggle)
        value = choices[i - 1];
      if (value == 0 || kind == kPanelStatic) continue;
      if (int16_t status =
              PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr);
          status != 0)
        return status;
      // Replaces the value but keeps the item's exit mark.
      r.state = static_cast<int16_t>(ExitPart(r.state) + value);
      PanelItemIo(display::kItemWrite, panel, &item, &r, nullptr, &none);
      // Items chosen later must rank after the preset ones: with choices 2, 0, 1 the sequence is
      // at least 2 and the next number handed out is at least 3.
      if (kind >= kPanelToggle) items.sequence = std::max(items.sequence, value);
    }
  }
  PanelDraw(1, panel, 0);
  return 0;
}

int16_t PanelDropListDefine(int16_t panel, int16_t type, int16_t count, int16_t width,
                            const char* texts, const int16_t* choices) {
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  if (count != -1) {
    PanelEmpty(panel);
    SlicesAdd(panel, count, width, texts);
  }
  // Item 1 is the head, the visible field of the closed list; entry k of the list is item k + 1,
  // so there are count - 1 entries.
  e->kind = type == 2 ? kPanelListShow : kPanelListReport;
  int16_t none = 0;
  if (type == 2 && choices) {
    int16_t entry = choices[0];
    // An entry of 0 or beyond the list selects nothing and leaves the head with its own text.
    if (entry >= 1 && entry <= e->count - 1) {
      PanelItem chosen, head;
      char text[kPanelTextMax] = {};
      int16_t item = static_cast<int16_t>(entry + 1), length = 0, headItem = 1;
      if (PanelItemIo(display::kItemRead, panel, &item, &chosen, text, &length) == 0) {
        chosen.state = static_cast<int16_t>(ExitPart(chosen.state) + 1);
        PanelItemIo(display::kItemWrite, panel, &item, &chosen, nullptr, &none);
        if (PanelItemIo(display::kItemRecordRead, panel, &headItem, &head, nullptr, nullptr) == 0 &&
            length > 0) {
          // The head shows the chosen entry's text cut to the head's width: 12 characters in a
          // head of 8 cells give 8.
          int16_t headLength = std::min(length, head.width);
          PanelItemIo(display::kItemWrite, panel, &headItem, &head, text, &headLength);
        }
      }
    }
  } else if (type == 3 && choices) {
    // Here choices has one flag per entry, and any value other than 0 marks it; the head's text is
    // not changed.
    for (int16_t entry = 1; entry <= e->count - 1; ++entry) {
      if (choices[entry - 1] == 0) continue;
      PanelItem r;
      int16_t item = static_cast<int16_t>(entry + 1);
      if (PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) != 0) continue;
      r.state = static_cast<int16_t>(ExitPart(r.state) + 1);
      PanelItemIo(display::kItemWrite, panel, &item, &r, nullptr, &none);
    }
  }
  PanelDraw(1, panel, 1);
  return 0;
}

int16_t PanelNumbersDefine(int16_t panel, int16_t count, int16_t width, const float* values) {
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  e->kind = kPanelNumberField;
  char text[32];
  // A count of 0 or more builds the panel anew; a negative one keeps the items and fills in new
  // values, one for each existing item.
  if (count >= 0) {
    PanelEmpty(panel);
    for (int16_t k = 0; k < count; ++k) {
      float v = values ? values[k] : 0.0f;
      // Only the shown text is cut to the width: 1234.5 in 4 cells shows "1234", while the record
      // keeps 1234.5.
      int16_t n = std::min(NumberTextFormat(2, v, text), width);
      PanelItemAdd(kItemAddNew, panel, 0, 0, FloatToBits(v), width, text, n);
    }
  } else if (values) {
    for (int16_t i = 1; i <= e->count; ++i) {
      PanelItem r;
      int16_t item = i;
      if (PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) != 0) continue;
      if (r.textRow == 0 && r.textOffset == 0 && r.width == 0) {
        // A place left empty (a field the form hides, such as one holding
        // 9999) still carries its value, so that reading the panel back
        // gives the caller what it had, not 0.
        r.number = FloatToBits(values[i - 1]);
        int16_t none = 0;
        PanelItemIo(display::kItemWrite, panel, &item, &r, nullptr, &none);
        continue;
      }
      r.number = FloatToBits(values[i - 1]);
      int16_t n = std::min(NumberTextFormat(2, values[i - 1], text), r.width);
      // The write copies up to kPanelTextMax bytes from its text, more than the print buffer may
      // hold, so the number goes through a buffer of full size.
      char padded[kPanelTextMax] = {};
      TextCopyBounded(padded, kPanelTextMax, text, n);
      // A length of 0 would leave the old text standing beside the new number.
      int16_t length = std::max<int16_t>(n, 1);
      PanelItemIo(display::kItemWrite, panel, &item, &r, padded, &length);
    }
  }
  PanelDraw(1, panel, 0);
  return 0;
}

int16_t PanelTextsDefine(int16_t panel, int16_t count, int16_t width, const char* texts) {
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  e->kind = kPanelTextField;
  if (count >= 0) {
    PanelEmpty(panel);
    SlicesAdd(panel, count, width, texts);
  } else if (texts) {
    for (int16_t i = 1; i <= e->count; ++i) {
      PanelItem r;
      int16_t item = i;
      if (PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) != 0) continue;
      // A place without text or width is passed over, but its slice still counts: the next item
      // reads the slice of its own number.
      if (r.textRow == 0 && r.textOffset == 0 && r.width == 0) continue;
      char slice[kPanelTextMax] = {};
      std::memcpy(slice, texts + static_cast<ptrdiff_t>(i - 1) * width,
                  static_cast<size_t>(std::min<int16_t>(width, kPanelTextMax)));
      int16_t length = std::min(width, r.width);
      if (length < 1) continue;
      PanelItemIo(display::kItemWrite, panel, &item, &r, slice, &length);
    }
  }
  PanelDraw(1, panel, 0);
  return 0;
}

int16_t PanelAreaDefine(int16_t panel, int16_t item, int16_t row, int16_t column, int16_t height,
                        int16_t width, int16_t fillColour) {
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  e->kind = kPanelArea;
  PanelItem r;
  r.row = row;
  r.column = column;
  r.width = width;
  // An area has no caption, so textLength holds its height in rows.
  r.textLength = height;
  char empty[kPanelTextMax] = {};
  // Passing the height as the text length reserves a text place for the area. Without one
  // ItemAtCell would skip it and clicks would not find it.
  int16_t length = height;
  int16_t status = PanelItemIo(display::kItemAppend, panel, &item, &r, empty, &length);
  if (status == 0 && fillColour != 0) {
    store::PixelRect cell;
    store::CellToPixels(0, row, column, width, &cell);
    // With the top at 100, cells 20 pixels high and a height of 3 the bottom is 160. The three
    // frames after the fill each lie one pixel inside the one before.
    int16_t bottom = static_cast<int16_t>(cell.top + height * store::CellHeight());
    PanelRectFill(cell.left, cell.top, cell.right, bottom, fillColour);
    PanelRectFrame(cell.left, cell.top, cell.right, bottom, -1);
    PanelRectFrame(static_cast<int16_t>(cell.left + 1), static_cast<int16_t>(cell.top + 1),
                   static_cast<int16_t>(cell.right - 1), static_cast<int16_t>(bottom - 1), -4);
    PanelRectFrame(static_cast<int16_t>(cell.left + 2), static_cast<int16_t>(cell.top + 2),
                   static_cast<int16_t>(cell.right - 2), static_cast<int16_t>(bottom - 2), -3);
  }
  return status;
}

int16_t PanelValuesGet(int16_t panel, void* values, int16_t* count, int16_t* changed) {
  if (panel == -1) panel = kPanelTexts;
  if (panel == -2) panel = kPanelNumbers;
  // Either output may be null; the dummies spare a test at each assignment.
  int16_t dummyCount = 0, dummyChanged = 0;
  if (!count) count = &dummyCount;
  if (!changed) changed = &dummyChanged;
  if (panel == 0) {
    int16_t* out = static_cast<int16_t*>(values);
    *count = 0;
    *changed = 0;
    // Reports only changed panels of the choice kinds: out[p - 1] gets the last marked item, and
    // the elements of other panels are not written. If panels 3 and 7 changed, count is 7, the
    // highest panel number, and changed is 2.
    for (int16_t p = 1; p <= 62; ++p) {
      const PanelEntry& e = items.panels[p];
      if (e.count == 0 || e.changed == 0) continue;
      if (e.kind != kPanelButton && e.kind != kPanelRadio && e.kind != kPanelListReport &&
          e.kind != kPanelListShow)
        continue;
      int16_t last = 0;
      for (int16_t i = 1; i <= e.count; ++i) {
        PanelItem r;
        int16_t item = i;
        if (PanelItemIo(display::kItemRecordRead, p, &item, &r, nullptr, nullptr) == 0 &&
            StateValue(r.state) != 0)
          last = i;
      }
      if (out) out[p - 1] = last;
      *count = p;
      ++*changed;
    }
    return 0;
  }
  PanelEntry* e = Entry(panel);
  if (!e || panel > kPanelMax) return 1;
  *changed = e->changed;
  *count = e->count;
  // Count and changed are already set here, so a caller may pass no values just to learn how many
  // there are.
  if (e->count == 0 || !values) return 0;
  // The panel's kind decides what values points to: one short for single choices, one short per
  // item for toggles and counters, characters for texts and floats for numbers.
  switch (e->kind) {
    case kPanelButton:
    case kPanelRadio:
    case kPanelArea:
    case kPanelListReport:
    case kPanelListShow: {
      int16_t last = 0;
      for (int16_t i = 1; i <= e->count; ++i) {
        PanelItem r;
        int16_t item = i;
        if (PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) == 0 &&
            r.state != 0)
          last = i;
      }
      // Drops the head from the numbering: item 3 is entry 2, and 0 means that no entry is chosen.
      if (last != 0 && (e->kind == kPanelListReport || e->kind == kPanelListShow)) --last;
      static_cast<int16_t*>(values)[0] = last;
      break;
    }
    case kPanelToggle:
    case kPanelCounter: {
      int16_t* out = static_cast<int16_t*>(values);
      int16_t state[kPanelRecordMax + 1] = {};
      for (int16_t i = 1; i <= e->count; ++i) {
        PanelItem r;
        int16_t item = i;
        if (PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) == 0)
          state[i] = StateValue(r.state);
      }
      // Turns the order values into ranks without gaps: states 5, 0, 2 give 2, 0, 1. Equal values
      // rank by item number, and values outside 1 to 100 give 0.
      for (int16_t i = 1; i <= e->count; ++i) {
        out[i - 1] = 0;
        if (state[i] < 1 || state[i] > 100) continue;
        int16_t rank = 1;
        for (int16_t k = 1; k <= e->count; ++k)
          if (state[k] >= 1 && state[k] <= 100 &&
              (state[k] < state[i] || (state[k] == state[i] && k < i)))
            ++rank;
        out[i - 1] = rank;
      }
      break;
    }
    case kPanelTextField: {
      char* out = static_cast<char*>(values);
      for (int16_t i = 1; i <= e->count; ++i) {
        PanelItem r;
        char text[kPanelTextMax] = {};
        int16_t item = i, length = 0;
        if (PanelItemIo(display::kItemRead, panel, &item, &r, text, &length) != 0) continue;
        int16_t width = std::max<int16_t>(r.width, 0);
        // The texts are packed one after another, each padded with blanks to its item's width, so
        // the caller's buffer must hold the sum of the widths.
        std::memset(out, ' ', static_cast<size_t>(width));
        std::memcpy(out, text,
                    static_cast<size_t>(
                        std::clamp<int16_t>(length, 0, std::min<int16_t>(width, kPanelTextMax))));
        out += width;
      }
      break;
    }
    case kPanelNumberField: {
      float* out = static_cast<float*>(values);
      for (int16_t i = 1; i <= e->count; ++i) {
        PanelItem r;
        int16_t item = i;
        // Taken from the record's number, not from the shown text, so the decimals the field had
        // no room for are kept.
        out[i - 1] = PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) == 0
                         ? FloatFromBits(r.number)
                         : 0.0f;
      }
      break;
    }
    default: break;
  }
  return 0;
}

int16_t PanelItemsClear(int16_t panel, int16_t clear) {
  if (panel == -1) panel = kPanelTexts;
  if (panel == -2) panel = kPanelNumbers;
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  for (int16_t i = 1; i <= e->count; ++i) {
    PanelItem r;
    int16_t item = i;
    if (PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr) != 0) continue;
    // Places without a text position are neither cleared nor asked.
    if (r.textRow == 0 && r.textOffset == 0) continue;
    // With clear 1 a field is emptied before it is asked; any other value asks with the present
    // content.
    if (clear == 1) {
      char text[kPanelTextMax] = {};
      int16_t length = r.width;
      r.number = 0;
      if (e->kind == kPanelNumberField) {
        text[0] = '0';
        length = 1;
      }
      // Length 0 would make the write keep the old text.
      if (length < 1) length = 1;
      PanelItemIo(display::kItemWrite, panel, &item, &r, text, &length);
    }
    // Each field is edited before the loop goes on to the next. The two tests after the input only
    // look at the click or Escape and do not take it, so it is still there for the wait of the
    // panels.
    if (e->kind == kPanelTextField || e->kind == kPanelNumberField) {
      PanelFieldInput(panel, i);
      // A click outside the field chose something else: the user leaves
      // the fields for what was clicked.
      if (panel_detail::FieldEndClickWaiting()) break;
      // Escape leaves the form: the fields after this one are not asked.
      if (panel_detail::FieldEscapeWaiting()) break;
    }
  }
  return 0;
}

int16_t PanelItemRectGet(int16_t panel, int16_t item, int16_t* row, int16_t* column,
                         int16_t* width) {
  PanelItem r;
  int16_t status = PanelItemIo(display::kItemRecordRead, panel, &item, &r, nullptr, nullptr);
  // Any output may be null; on failure none is written.
  if (status == 0) {
    if (row) *row = r.row;
    if (column) *column = r.column;
    if (width) *width = r.width;
  }
  return status;
}

// ---- the panel table -----------------------------------------------------------

int16_t PanelKindGet(int16_t panel) { return Entry(panel) ? Entry(panel)->kind : int16_t{0}; }

// Emptying the table switches this off again, so it has to be set after PanelsReset.
int16_t PanelItemColoursSet(int16_t panel, bool on) {
  PanelEntry* e = Entry(panel);
  if (!e) return 1;
  e->itemColours = on;
  return 0;
}

bool PanelItemColours(int16_t panel) { return Entry(panel) && Entry(panel)->itemColours; }
int16_t PanelCountGet(int16_t panel) { return Entry(panel) ? Entry(panel)->count : int16_t{0}; }
int16_t PanelChangedGet(int16_t panel) { return Entry(panel) ? Entry(panel)->changed : int16_t{0}; }
void PanelChangedSet(int16_t panel) {
  if (PanelEntry* e = Entry(panel)) e->changed = 1;
}
int16_t PanelStepGet(int16_t panel) { return Entry(panel) ? Entry(panel)->step : int16_t{0}; }
void PanelDefCountSet(int16_t panel, int16_t count) {
  if (PanelEntry* e = Entry(panel)) e->defCount = count;
}
int16_t PanelDefCountGet(int16_t panel) {
  return Entry(panel) ? Entry(panel)->defCount : int16_t{0};
}
bool PanelInputActive() { return items.inputActive; }
// PanelInputWait notes the old value, sets the flag for its own duration and puts the old value
// back.
void PanelInputActiveSet(bool on) { items.inputActive = on; }
void PanelFocusFieldSet(int16_t panel, int16_t item) {
  items.focusPanel = panel;
  items.focusItem = item;
}
void PanelFocusFieldGet(int16_t* panel, int16_t* item) {
  *panel = items.focusPanel;
  *item = items.focusItem;
}
// The entry field is the one being edited: PanelFieldInput sets it, and EditCommit reads it to
// know where the typed text belongs. The focus field is kept apart from it.
void PanelEntryFieldSet(int16_t panel, int16_t item) {
  items.entryPanel = panel;
  items.entryItem = item;
}
void PanelEntryFieldGet(int16_t* panel, int16_t* item) {
  *panel = items.entryPanel;
  *item = items.entryItem;
}
int16_t PanelOpenListGet() { return items.openList; }
void PanelOpenListSet(int16_t panel) { items.openList = panel; }
// Counts up before returning, so the first number after a reset is 1; 0 is left to mean not
// chosen.
int16_t PanelSequenceNext() { return ++items.sequence; }
int16_t PanelLayoutLineColour() { return items.layout.lineColour; }

// ---- reset -----------------------------------------------------------------------

int16_t PanelsReset(int16_t mode) {
  // Mode -1 ends the input state and opens the named blocks if no handle is held yet; the items
  // stay. Any other mode starts a new dialog and empties the table.
  if (mode == -1) {
    items.inputActive = false;
    PanelFocusFieldSet(0, 0);
    PanelCaretSet(0);
    int16_t status = 0;
    store::MemHandle handle = 0;
    int16_t error = 0;
    if (items.block == 0) {
      store::MemBlockOpen(3, "GAMN;", &items.block, &status);
      store::MemBlockOpen(3, "GAFL;", &handle, &error);
      if (error != 0) status = error;
      store::MemBlockOpen(4, "GA-W;", &handle, &error);
      status = error;
    }
    PanelMouseDrag(0, nullptr, 0);
    PanelSaveUnder(kSaveUnderPrepare, 0, 0, 0, 0, 0);
    return status;
  }
  items.inputActive = true;
  PanelFocusFieldSet(0, 0);
  PanelCaretSet(0);
  items.openList = 0;
  // An Escape no wait took belongs to the dialog before this one.
  panel_detail::FieldEscapeTake();
  PanelDialogNameSet("");
  // Step and style carry over into the new dialog, while row, column and both colours go back to
  // their defaults.
  Layout keep = items.layout;
  items.layout = Layout{};
  items.layout.step = keep.step;
  items.layout.style = keep.style;
  items.sequence = 0;
  int16_t none = 0;
  PanelItem scratch;
  // The arguments after the mode only fill the parameter list; emptying does not look at them.
  return PanelItemIo(display::kItemsEmpty, 0, &none, &scratch, nullptr, &none);
}

// Goes further than PanelsReset: the layout, the defCount values and the block handle are
// forgotten too, and the next record access opens the block again.
void PanelsStateReset() {
  ItemsStateReset();
  PaintStateReset();
  MovesStateReset();
  InputStateReset();
  FormStateReset();
}

}  // namespace display
