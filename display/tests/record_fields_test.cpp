// The display's byte records written and read back through their field
// lists: the expected images are laid out from the records' offset/width
// tables (panel definition record 102 bytes, line 8, header 342; the
// view-state block 522; the stroke font index header 10).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/draw/stroke_font.h"
#include "display/tests/display_test_support.h"
#include "display/views/view_state.h"
#include "store/tests/layout_bytes.h"

namespace display {
namespace {

using storetest::LayoutBytes;

TEST(PanelDefFields, ItemRecord) {
  PanelDefRecord r;
  r.index = -12;  // the exit mark on item 12
  r.rect[0] = 10;
  r.rect[1] = 20;
  r.rect[2] = 310;
  r.rect[3] = 44;
  r.row = 3;
  r.column = 17;
  r.style = 2;
  r.flag[0] = 1;
  r.flag[1] = 2;
  r.colour = 7;
  r.textLength = 5;
  std::memcpy(r.text, "Title", 5);
  r.text[79] = 'Z';
  LayoutBytes want(kPanelDefRecordBytes);
  want.I16(0, -12).I16s(2, {10, 20, 310, 44}).I16(10, 3).I16(12, 17).I16(14, 2);
  want.Raw(16, {1, 2}).I16(18, 7).I16(20, 5).Text(22, "Title").Raw(22 + 79, {'Z'});
  std::vector<uint8_t> image(kPanelDefRecordBytes, 0xEE);
  PanelDefRecordEncode(r, image.data());
  EXPECT_EQ(image, want.bytes);

  PanelDefRecord back;
  PanelDefRecordDecode(want.bytes.data(), back);
  EXPECT_EQ(back.index, -12);
  EXPECT_EQ(back.rect[2], 310);
  EXPECT_EQ(back.column, 17);
  EXPECT_EQ(back.flag[1], 2);
  EXPECT_EQ(back.textLength, 5);
  EXPECT_EQ(std::string(back.text, 5), "Title");
  EXPECT_EQ(back.text[79], 'Z');
}

TEST(PanelDefFields, LineRecord) {
  PanelDefLine l;
  l.kind = 2;
  l.colourA = 9;
  l.colourB = 250;
  l.x = -4;
  l.y = 600;
  LayoutBytes want(kPanelDefLineBytes);
  want.I16(0, 2).Raw(2, {9, 250}).I16(4, -4).I16(6, 600);
  std::vector<uint8_t> image(kPanelDefLineBytes, 0xEE);
  PanelDefLineEncode(l, image.data());
  EXPECT_EQ(image, want.bytes);

  PanelDefLine back;
  PanelDefLineDecode(want.bytes.data(), back);
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.colourB, 250);
  EXPECT_EQ(back.x, -4);
  EXPECT_EQ(back.y, 600);
}

// 57 counts, then 57 (page, offset) pairs.
TEST(PanelDefFields, Header) {
  PanelDefHeader h;
  h.counts[0] = 1;
  h.counts[56] = 4;
  h.pages[0] = 2;
  h.offsets[0] = 1;
  h.pages[56] = 3;
  h.offsets[56] = 1021;
  LayoutBytes want(kPanelDefHeaderBytes);
  want.I16(0, 1).I16(2 * 56, 4).I16s(114, {2, 1}).I16s(114 + 4 * 56, {3, 1021});
  std::vector<uint8_t> image(kPanelDefHeaderBytes, 0xEE);
  PanelDefHeaderEncode(h, image.data());
  EXPECT_EQ(image, want.bytes);

  PanelDefHeader back;
  PanelDefHeaderDecode(want.bytes.data(), back);
  EXPECT_EQ(back.counts[56], 4);
  EXPECT_EQ(back.pages[56], 3);
  EXPECT_EQ(back.offsets[56], 1021);
}

// The stroke font index header: the marker short, the highest glyph index
// and the next free data position as 32-bit values; the rest of page 0 is
// not the header's and stays as it lies.
TEST(StrokeFontFields, IndexHeader) {
  StrokeFontHeader h;
  h.marker = 999;
  h.highestIndex = 70000;  // beyond 16 bits
  h.nextFree = 0x40000;
  LayoutBytes want(kStrokeFontHeaderBytes + 2);
  want.I16(0, 999).I32(2, 70000).I32(6, 0x40000).Raw(10, {0xEE, 0xEE});
  std::vector<uint8_t> image(kStrokeFontHeaderBytes + 2, 0xEE);
  StrokeFontHeaderEncode(h, image.data());
  EXPECT_EQ(image, want.bytes);

  StrokeFontHeader back;
  StrokeFontHeaderDecode(want.bytes.data(), back);
  EXPECT_EQ(back.marker, 999);
  EXPECT_EQ(back.highestIndex, 70000);
  EXPECT_EQ(back.nextFree, 0x40000);
}

class ViewStateFields : public disptest::DrawingTest {};

// One window kept in a block laid out from the table: rows of six slots for
// the order, rectangles (4 shorts), world boxes (4 floats, a seventh for the
// test box), scales, grid modes, origins and steps, 16 size words and the
// work file shown. Unpacked and packed again it gives the same bytes.
TEST_F(ViewStateFields, OneWindowBlockComesBackByteForByte) {
  LayoutBytes block(kViewStateBlockBytes);
  block.I16(0, 1).I16(2, 1).I16(4, 24).I16s(6, {3, 4});
  block.I16s(10, {1, 0, 0, 0, 0, 0});
  block.I16s(22, {0, 0, 400, 300});
  block.F32s(70, {-10, -5, 30, 25});
  block.F32s(70 + 16 * 6, {3, 4, 5, 6});  // the test box
  block.F32(182, 0.1f);
  block.I16(206, 4);
  block.F32s(218, {1.5f, -2.5f});
  for (int i = 0; i < 6; ++i) block.F32s(266 + 8 * i, {5, 7.5f});
  block.I16(314, 0x0005).I16(314 + 30, -32768);
  block.I16s(506, {2, 1, 1, 1, 1, 1});
  block.I16(518, 1).I16(520, 9);

  ViewStateUnpack(block.bytes.data());
  const ViewTable& t = ViewTableCurrent();
  EXPECT_EQ(t.viewCount, 1);
  const int16_t s = t.windowSlot[1];
  EXPECT_EQ(s, 1);
  EXPECT_EQ(t.rect[s].right, 400);
  EXPECT_EQ(t.world[s].xmin, -10);
  EXPECT_EQ(t.world[s].ymax, 25);
  EXPECT_EQ(t.scale[s], 0.1f);
  EXPECT_EQ(t.gridMode[s], 4);
  EXPECT_EQ(t.gridOrigin[s].y, -2.5f);
  EXPECT_EQ(t.gridStep[s].y, 7.5f);
  EXPECT_EQ(t.sizesShown[s][0], 0x0005);
  EXPECT_EQ(t.sizesShown[s][15], 0x8000);
  EXPECT_EQ(t.displayMode[s], 2);
  EXPECT_EQ(t.testBox.xmax, 5);
  EXPECT_EQ(ViewStateKeptCurrent().gridSetting, 24);
  EXPECT_EQ(ViewStateKeptCurrent().layout[1], 4);
  EXPECT_EQ(ViewStateKeptCurrent().displayOption2, 9);

  std::vector<uint8_t> again(kViewStateBlockBytes, 0xEE);
  ViewStatePack(again.data());
  EXPECT_EQ(again, block.bytes);
}

}  // namespace
}  // namespace display
