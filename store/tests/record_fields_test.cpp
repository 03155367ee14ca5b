// The store's byte records written and read back through their field lists:
// the expected images are laid out from the records' offset/width tables.
#include <gtest/gtest.h>

#include "store/elements/element_records.h"
#include "store/elements/entry_links.h"
#include "store/environment/environment_blocks.h"
#include "store/tests/layout_bytes.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace storetest {
namespace {

using namespace store;

TEST(RecordFields, WorkFileHeader) {
  WorkFileHeader h;
  h.indexAppendPage = 3;
  h.indexAppendOffset = 2017;
  h.dataAppendPage = -2;  // a page above 32,767 stands as a negative short
  h.dataAppendOffset = 4096;
  h.elementCount = 191;
  h.version = 10010;
  h.reserved = 0x1234;
  h.extent[0] = -5;
  h.extent[1] = -5.5f;
  h.extent[2] = 126;
  h.extent[3] = 84.25f;
  LayoutBytes want(kWorkFileHeaderSize);
  want.I16(0, 3).I16(2, 2017).I16(4, -2).I16(6, 4096).I16(8, 191).I16(10, 10010).I16(12, 0x1234);
  want.F32s(14, {-5, -5.5f, 126, 84.25f});

  uint8_t image[kWorkFileHeaderSize] = {};
  WorkFileHeaderEncode(h, image);
  EXPECT_EQ(std::vector<uint8_t>(image, image + kWorkFileHeaderSize), want.bytes);

  WorkFileHeader back;
  back.version = 0;
  WorkFileHeaderDecode(want.bytes.data(), back);
  EXPECT_EQ(back.indexAppendPage, 3);
  EXPECT_EQ(back.indexAppendOffset, 2017);
  EXPECT_EQ(back.dataAppendPage, -2);
  EXPECT_EQ(back.dataAppendOffset, 4096);
  EXPECT_EQ(back.elementCount, 191);
  EXPECT_EQ(back.version, 10010);
  EXPECT_EQ(back.reserved, 0x1234);
  EXPECT_EQ(back.extent[1], -5.5f);
  EXPECT_EQ(back.extent[3], 84.25f);
}

// A handle record (kind, tag, count, first taken as unsigned) and a point
// record (x, y), both 8 bytes.
TEST(RecordFields, ValueHandleAndPointRecords) {
  ValueHandle h;
  h.kind = 54;
  h.tag = 2;
  h.count = 7;
  h.first = 40000;
  LayoutBytes handle(8);
  handle.I16(0, 54).I16(2, 2).I16(4, 7).I16(6, 40000 - 65536);
  const ValueRecord r = ValueRecordFromHandle(h);
  EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.end()), handle.bytes);
  const ValueHandle back = ValueRecordToHandle(handle.bytes.data());
  EXPECT_EQ(back.kind, 54);
  EXPECT_EQ(back.tag, 2);
  EXPECT_EQ(back.count, 7);
  EXPECT_EQ(back.first, 40000);

  LayoutBytes point(8);
  point.F32(0, 12.5f).F32(4, -3.75f);
  const ValueRecord p = ValueRecordFromPoint(12.5f, -3.75f);
  EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.end()), point.bytes);
  float x = 0, y = 0;
  ValueRecordToPoint(point.bytes.data(), x, y);
  EXPECT_EQ(x, 12.5f);
  EXPECT_EQ(y, -3.75f);
  EXPECT_EQ(ValueRecordFloat(point.bytes.data(), 0), 12.5f);
  EXPECT_EQ(ValueRecordFloat(point.bytes.data(), 1), -3.75f);
}

// The pick records of four shorts: an element reference's first record
// (54, screen x, screen y, element number) and a screen pick's second
// (screen x, screen y, four zero bytes).
TEST(RecordFields, PickShortRecords) {
  struct Case {
    std::array<int16_t, 4> shorts;
  };
  const Case cases[] = {{{54, 640, -12, 1203}}, {{311, 455, 0, 0}}};
  for (const Case& c : cases) {
    LayoutBytes want(8);
    want.I16s(0, {c.shorts[0], c.shorts[1], c.shorts[2], c.shorts[3]});
    const ValueRecord r = ValueRecordFromShorts(c.shorts[0], c.shorts[1], c.shorts[2], c.shorts[3]);
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.end()), want.bytes);
    for (int f = 0; f < 4; ++f)
      EXPECT_EQ(ValueRecordShort(want.bytes.data(), f), c.shorts[static_cast<size_t>(f)]) << f;
  }
}

// The link fields of a whole 32-byte entry: kind, size, colour and owner code
// as bytes, group, owner and master as shorts. Writing them back changes
// those bytes only: the slot, pen and line bytes, the data position, the
// second hundredth, the four bytes and the name stay.
TEST(RecordFields, EntryLinksReadAndPatchedInPlace) {
  auto entry = [](int kind, int size, int colour, int ownerCode, int group, int owner, int master) {
    LayoutBytes e(kEntrySize);
    e.Raw(0, {kind, 1, size, colour, 4, 101, 3, ownerCode}).I16(8, group).I16(10, owner);
    e.I16(12, 4).I16(14, 2017).I16(16, 94).I16(18, master).I16(20, 250);
    e.Raw(22, {9, 8, 7, 6}).Text(26, "FRONT1");
    return e.bytes;
  };
  const std::vector<uint8_t> stored = entry(92, 5, 157, 21, -7, 300, 12);
  const EntryLinks l = EntryLinksDecode(stored.data());
  EXPECT_EQ(l.kind, 92);
  EXPECT_EQ(l.size, 5);
  EXPECT_EQ(l.colour, 157);
  EXPECT_EQ(l.ownerCode, 21);
  EXPECT_EQ(l.group, -7);
  EXPECT_EQ(l.owner, 300);
  EXPECT_EQ(l.master, 12);

  EntryLinks changed;
  changed.kind = 120;  // retired notch mark
  changed.size = 2;
  changed.colour = 6;
  changed.ownerCode = 33;
  changed.group = 9;
  changed.owner = -3;  // a copy's former number while elements are copied
  changed.master = 40;
  std::vector<uint8_t> image = stored;
  EntryLinksEncode(changed, image.data());
  EXPECT_EQ(image, entry(120, 2, 6, 33, 9, -3, 40));
}

// The environment's directory: nine (page, offset, length) triples of
// shorts, block k at byte 6k.
TEST(RecordFields, EnvironmentDirectory) {
  EnvDirectory d;
  for (int k = 0; k < kEnvBlockCount; ++k) {
    d.entry[k][0] = static_cast<int16_t>(k + 1);
    d.entry[k][1] = static_cast<int16_t>(100 * k + 55);
    d.entry[k][2] = static_cast<int16_t>(-k);
  }
  LayoutBytes want(kEnvDirectoryBytes);
  for (int k = 0; k < kEnvBlockCount; ++k)
    want.I16s(static_cast<size_t>(6 * k), {k + 1, 100 * k + 55, -k});
  std::vector<uint8_t> image(kEnvDirectoryBytes, 0xEE);
  EnvDirectoryEncode(d, image.data());
  EXPECT_EQ(image, want.bytes);

  EnvDirectory back;
  EnvDirectoryDecode(want.bytes.data(), back);
  EXPECT_EQ(back.entry[2][0], 3);
  EXPECT_EQ(back.entry[2][1], 255);
  EXPECT_EQ(back.entry[8][2], -8);
}

// Block 0, the drawing extent (four floats), and block 4, the drawing state:
// six attribute shorts, then 22 bytes kept with them.
TEST(RecordFields, ExtentAndDrawingStateBlocks) {
  const float box[4] = {-10.5f, -20, 150, 90.25f};
  LayoutBytes extent(16);
  extent.F32s(0, {-10.5f, -20, 150, 90.25f});
  uint8_t image[16] = {};
  EnvExtentEncode(box, image);
  EXPECT_EQ(std::vector<uint8_t>(image, image + 16), extent.bytes);
  float back[4] = {};
  EnvExtentDecode(extent.bytes.data(), back);
  EXPECT_EQ(std::vector<float>(back, back + 4), std::vector<float>(box, box + 4));

  DrawingStateImage s{{12, 3, 5, 2, 1, -7}, {}};
  s.extra[0] = 0x11;
  s.extra[21] = 0xEE;
  LayoutBytes state(kDrawingStateBytes);
  state.I16s(0, {12, 3, 5, 2, 1, -7}).Raw(12, {0x11}).Raw(33, {0xEE});
  std::vector<uint8_t> bytes(kDrawingStateBytes, 0x55);
  DrawingStateEncode(s, bytes.data());
  EXPECT_EQ(bytes, state.bytes);
  DrawingStateImage read;
  DrawingStateDecode(state.bytes.data(), read);
  EXPECT_EQ(std::vector<int16_t>(read.attrs, read.attrs + 6),
            (std::vector<int16_t>{12, 3, 5, 2, 1, -7}));
  EXPECT_EQ(read.extra[21], 0xEE);
}

class EntryFields : public WorkStoreTest {};

// An appended entry of work file 1: the attribute bytes, the group and the
// data position as shorts; bytes 7, 10-11 and 18-31 zero.
TEST_F(EntryFields, AppendedEntryAndItsReading) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  int16_t kind = 2, page = 4, offset = 100, size = 16, number = 0;
  int16_t attrs[6] = {3, 5, 1, 2, 0, -7};
  ASSERT_EQ(ElementEntryLocate(1, kEntryAppend, &kind, attrs, &page, &offset, &size, &number), 0);
  uint8_t raw[kEntrySize] = {};
  int16_t rawKind = 0;
  ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, number, &rawKind, raw), 0);
  LayoutBytes want(kEntrySize);
  want.Raw(0, {2, 1, 3, 5, 1, 2, 0}).I16(8, -7).I16(12, 4).I16(14, 100).I16(16, 16);
  EXPECT_EQ(std::vector<uint8_t>(raw, raw + kEntrySize), want.bytes);

  int16_t k = 0, a[6] = {}, p = 0, o = 0, s = 0;
  ElementEntryDecode(want.bytes.data(), &k, a, &p, &o, &s);
  EXPECT_EQ(k, 2);
  EXPECT_EQ(std::vector<int16_t>(a, a + 6), std::vector<int16_t>(attrs, attrs + 6));
  EXPECT_EQ(p, 4);
  EXPECT_EQ(o, 100);
  EXPECT_EQ(s, 16);
}

}  // namespace
}  // namespace storetest
