// Codecs of the panel definition files; see the header.  Every field is read
// and written little-endian, one by one.
#include "display/panel_def_codec.h"

#include <cstring>

#include "store/le_codec.h"

namespace display {

// Offset / size / field of a 102-byte record:
//    0   2  index            2   8  rectangle (left, top, right, bottom)
//   10   2  row             12   2  column           14  2  style
//   16   2  alignment codes / ruled-line flag (two bytes)
//   18   2  colour code     20   2  text length      22 80  text
void PanelDefRecordDecode(const uint8_t* b, PanelDefRecord& r) {
  // These offsets must stay equal to those in PanelDefRecordEncode. b must hold a full record;
  // nothing is checked here, so textLength comes back as stored, whatever its value.
  r.index = store::LeShortGet(b);
  for (int k = 0; k < 4; ++k) r.rect[k] = store::LeShortGet(b + 2 + 2 * k);
  r.row = store::LeShortGet(b + 10);
  r.column = store::LeShortGet(b + 12);
  r.style = store::LeShortGet(b + 14);
  r.flag[0] = b[16];
  r.flag[1] = b[17];
  r.colour = store::LeShortGet(b + 18);
  r.textLength = store::LeShortGet(b + 20);
  // The text field is copied whole and no terminator is added.
  std::memcpy(r.text, b + 22, kPanelDefTextBytes);
}

void PanelDefRecordEncode(const PanelDefRecord& r, uint8_t* b) {
  store::LeShortPut(b, r.index);
  for (int k = 0; k < 4; ++k) store::LeShortPut(b + 2 + 2 * k, r.rect[k]);
  store::LeShortPut(b + 10, r.row);
  store::LeShortPut(b + 12, r.column);
  store::LeShortPut(b + 14, r.style);
  b[16] = r.flag[0];
  b[17] = r.flag[1];
  store::LeShortPut(b + 18, r.colour);
  store::LeShortPut(b + 20, r.textLength);
  std::memcpy(b + 22, r.text, kPanelDefTextBytes);
}

// Offset / size / field of an 8-byte line record:
//   0 2 kind   2 1 colour A   3 1 colour B   4 2 x   6 2 y
void PanelDefLineDecode(const uint8_t* b, PanelDefLine& l) {
  l.kind = store::LeShortGet(b);
  l.colourA = b[2];
  l.colourB = b[3];
  l.x = store::LeShortGet(b + 4);
  l.y = store::LeShortGet(b + 6);
}

void PanelDefLineEncode(const PanelDefLine& l, uint8_t* b) {
  store::LeShortPut(b, l.kind);
  b[2] = l.colourA;
  b[3] = l.colourB;
  store::LeShortPut(b + 4, l.x);
  store::LeShortPut(b + 6, l.y);
}

// The header: 57 counts (114 bytes), then 57 (page, offset) pairs (228 bytes).
void PanelDefHeaderDecode(const uint8_t* b, PanelDefHeader& h) {
  for (int c = 0; c < kPanelDefCategories; ++c) {
    // The counts lie together, but pages and offsets alternate: category 3 (c = 2) has its count
    // at byte 4, its page at 122 and its offset at 124.
    h.counts[c] = store::LeShortGet(b + 2 * c);
    h.pages[c] = store::LeShortGet(b + 114 + 4 * c);
    h.offsets[c] = store::LeShortGet(b + 116 + 4 * c);
  }
}

void PanelDefHeaderEncode(const PanelDefHeader& h, uint8_t* b) {
  for (int c = 0; c < kPanelDefCategories; ++c) {
    store::LeShortPut(b + 2 * c, h.counts[c]);
    store::LeShortPut(b + 114 + 4 * c, h.pages[c]);
    store::LeShortPut(b + 116 + 4 * c, h.offsets[c]);
  }
}

// Byte position of record k (from 0) of a category (from 1), or -1. k is tested against the file
// size only, not against the category's count, so the caller must keep it below that count.
int32_t PanelDefRecordPosition(const PanelDefHeader& h, int category, int k, int32_t recordBytes,
                               int32_t size) {
  if (category < 1 || category > kPanelDefCategories || k < 0) return -1;
  int32_t page = h.pages[category - 1], offset = h.offsets[category - 1];
  // Offsets are stored counting from 1. Page 0 is refused, which also turns away an entry left at
  // zero.
  if (page < 1 || offset < 1 || offset > kPanelDefPage) return -1;
  // Summed in 64 bits, because k times recordBytes can pass the 32-bit range before the size test.
  // Page 2, offset 307, k = 1 and 102-byte records give 2 * kPanelDefPage + 408.
  int64_t position = static_cast<int64_t>(page) * kPanelDefPage + offset - 1 +
                     static_cast<int64_t>(k) * recordBytes;
  if (position + recordBytes > size) return -1;
  return static_cast<int32_t>(position);
}

std::vector<uint8_t> PanelDefFileBuild(
    const std::vector<PanelDefRecord> (&records)[kPanelDefCategories - 1],
    const std::vector<PanelDefLine>& lines) {
  // Page 0 stays zero and page 1 is kept for the header, so the first record lands at page 2,
  // offset 1.
  std::vector<uint8_t> file(2 * kPanelDefPage, 0);
  PanelDefHeader header;
  // Enters the present end of the file as the category's start, so it must run before the first
  // record is appended. PanelDefRecordPosition reverses this split into page and offset.
  auto place = [&](int category, int32_t count) {
    int32_t at = static_cast<int32_t>(file.size());
    header.counts[category - 1] = static_cast<int16_t>(count);
    header.pages[category - 1] = static_cast<int16_t>(at / kPanelDefPage);
    header.offsets[category - 1] = static_cast<int16_t>(at % kPanelDefPage + 1);
  };
  for (int c = 1; c < kPanelDefCategories; ++c) {
    const std::vector<PanelDefRecord>& list = records[c - 1];
    // An empty category gets no place; its header entry keeps its initial values.
    if (list.empty()) continue;
    place(c, static_cast<int32_t>(list.size()));
    for (const PanelDefRecord& r : list) {
      // resize can move the buffer, so the start is kept as an index and data() is asked again
      // afterwards.
      size_t at = file.size();
      file.resize(at + kPanelDefRecordBytes);
      PanelDefRecordEncode(r, file.data() + at);
    }
  }
  if (!lines.empty()) {
    place(kPanelDefLineCategory, static_cast<int32_t>(lines.size()));
    std::vector<PanelDefLine> ended = lines;
    // A default line record closes the list. It is not counted, as place was given lines.size().
    ended.push_back(PanelDefLine{});
    for (const PanelDefLine& l : ended) {
      size_t at = file.size();
      file.resize(at + kPanelDefLineBytes);
      PanelDefLineEncode(l, file.data() + at);
    }
  }
  // Written last, because the entries are complete only once the lists have been placed.
  PanelDefHeaderEncode(header, file.data() + kPanelDefPage);
  return file;
}

}  // namespace display
