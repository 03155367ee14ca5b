// Codecs of the panel definition files; see the header.  Every field is read
// and written little-endian, one by one.
#include "display/panels/panel_def_codec.h"

#include <cstring>

#include "store/files/le_codec.h"

namespace display {

namespace {

// The 102-byte item record: index, rectangle (left, top, right, bottom),
// row, column, style, the two alignment codes / ruled-line flag bytes,
// colour code, text length and 80 text bytes.
template <typename Io, typename R>
void RecordFields(Io&& io, R& r) {
  io.Short(0, r.index);
  io.Shorts(2, r.rect, 4);
  io.Short(10, r.row);
  io.Short(12, r.column);
  io.Short(14, r.style);
  io.Byte(16, r.flag[0]);
  io.Byte(17, r.flag[1]);
  io.Short(18, r.colour);
  io.Short(20, r.textLength);
  io.Bytes(22, r.text, kPanelDefTextBytes);
}

// The 8-byte line record: kind, colours A and B (a byte each), x, y.
template <typename Io, typename L>
void LineFields(Io&& io, L& l) {
  io.Short(0, l.kind);
  io.Byte(2, l.colourA);
  io.Byte(3, l.colourB);
  io.Short(4, l.x);
  io.Short(6, l.y);
}

// The header: 57 counts (114 bytes), then 57 (page, offset) pairs (228 bytes).
template <typename Io, typename H>
void HeaderFields(Io&& io, H& h) {
  io.Shorts(0, h.counts, kPanelDefCategories);
  for (int c = 0; c < kPanelDefCategories; ++c) {
    io.Short(114 + 4 * c, h.pages[c]);
    io.Short(116 + 4 * c, h.offsets[c]);
  }
}

}  // namespace

void PanelDefRecordDecode(const uint8_t* b, PanelDefRecord& r) {
  RecordFields(store::LeFieldReader{b}, r);
}

void PanelDefRecordEncode(const PanelDefRecord& r, uint8_t* b) {
  RecordFields(store::LeFieldWriter{b}, r);
}

void PanelDefLineDecode(const uint8_t* b, PanelDefLine& l) {
  LineFields(store::LeFieldReader{b}, l);
}

void PanelDefLineEncode(const PanelDefLine& l, uint8_t* b) {
  LineFields(store::LeFieldWriter{b}, l);
}

void PanelDefHeaderDecode(const uint8_t* b, PanelDefHeader& h) {
  HeaderFields(store::LeFieldReader{b}, h);
}

void PanelDefHeaderEncode(const PanelDefHeader& h, uint8_t* b) {
  HeaderFields(store::LeFieldWriter{b}, h);
}

int32_t PanelDefRecordPosition(const PanelDefHeader& h, int category, int k, int32_t recordBytes,
                               int32_t size) {
  if (category < 1 || category > kPanelDefCategories || k < 0) return -1;
  int32_t page = h.pages[category - 1], offset = h.offsets[category - 1];
  if (page < 1 || offset < 1 || offset > kPanelDefPage) return -1;
  int64_t position = static_cast<int64_t>(page) * kPanelDefPage + offset - 1 +
                     static_cast<int64_t>(k) * recordBytes;
  if (position + recordBytes > size) return -1;
  return static_cast<int32_t>(position);
}

std::vector<uint8_t> PanelDefFileBuild(
    const std::vector<PanelDefRecord> (&records)[kPanelDefCategories - 1],
    const std::vector<PanelDefLine>& lines) {
  std::vector<uint8_t> file(2 * kPanelDefPage, 0);
  PanelDefHeader header;
  auto place = [&](int category, int32_t count) {
    int32_t at = static_cast<int32_t>(file.size());
    header.counts[category - 1] = static_cast<int16_t>(count);
    header.pages[category - 1] = static_cast<int16_t>(at / kPanelDefPage);
    header.offsets[category - 1] = static_cast<int16_t>(at % kPanelDefPage + 1);
  };
  for (int c = 1; c < kPanelDefCategories; ++c) {
    const std::vector<PanelDefRecord>& list = records[c - 1];
    if (list.empty()) continue;
    place(c, static_cast<int32_t>(list.size()));
    for (const PanelDefRecord& r : list) {
      size_t at = file.size();
      file.resize(at + kPanelDefRecordBytes);
      PanelDefRecordEncode(r, file.data() + at);
    }
  }
  if (!lines.empty()) {
    place(kPanelDefLineCategory, static_cast<int32_t>(lines.size()));
    std::vector<PanelDefLine> ended = lines;
    ended.push_back(PanelDefLine{});
    for (const PanelDefLine& l : ended) {
      size_t at = file.size();
      file.resize(at + kPanelDefLineBytes);
      PanelDefLineEncode(l, file.data() + at);
    }
  }
  PanelDefHeaderEncode(header, file.data() + kPanelDefPage);
  return file;
}

}  // namespace display
