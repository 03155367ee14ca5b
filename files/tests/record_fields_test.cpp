// The file records written and read back through their field lists: the
// expected images are laid out from the records' offset/width tables (the
// pattern information record of 192 bytes in its 660-byte block, the search
// settings of 294, the measure table of 1,476; an element's owner fields of
// 18 and the archive's length field of 4).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/measure_table.h"
#include "files/owner_fields.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/search_settings.h"
#include "store/tests/layout_bytes.h"

namespace files {
namespace {

using storetest::LayoutBytes;

// The same values are laid out by hand in InfoLayout, so a change here needs the matching change
// there. They sit at the edges of fields where they can: the name fills its 8 bytes, and text6 and
// text7 are marked in their last byte, so a field that is shifted or cut short shows up.
PatternInfoRecord SampleInfo() {
  PatternInfoRecord r;
  std::memcpy(r.name, "SKIRT-01", 8);
  r.baseSize = 1100;
  r.year = 2026;
  r.month = 12;
  r.day = 15;
  std::memcpy(r.text1, "Orin-AndTavik", 13);
  r.number = -7;
  // The top bit is set on purpose. The layout writes the same 16 bits as a signed short, 0x8005 -
  // 0x10000 = -32763, and decoding must give 0x8005 again, not the negative number.
  r.flags1 = 0x8005;
  std::memcpy(r.text2, "MasterSize", 10);
  std::memcpy(r.text3, "three", 5);
  std::memcpy(r.text4, "abc", 3);
  r.unused87 = 0x5A;
  std::memcpy(r.text5, "xy", 2);
  r.text6[43] = '6';
  r.flags2 = 0x1234;
  r.flags3 = 0x0002;
  r.text7[0] = '7';
  r.text7[53] = '!';
  return r;
}

// Takes the place of the record as an argument, because the record stands at 0 when tested alone
// and at 20 inside the block. The offsets are written out by hand rather than taken from the
// encoder, so the encoder is not checked against itself.
void InfoLayout(LayoutBytes& b, size_t at) {
  b.Text(at + 0, "SKIRT-01").I16(at + 8, 1100).I16s(at + 10, {2026, 12, 15});
  b.Text(at + 16, "Orin-AndTavik").I16(at + 36, -7).I16(at + 38, 0x8005 - 0x10000);
  b.Text(at + 40, "MasterSize").Text(at + 70, "three").Text(at + 84, "abc").Raw(at + 87, {0x5A});
  // text6 starts at 90, so its byte 43 is 133, just before flags2 at 134.
  b.Text(at + 88, "xy").Raw(at + 90 + 43, {'6'}).I16(at + 134, 0x1234).I16(at + 136, 2);
  // 138 + 53 = 191, the last byte of the 192-byte record.
  b.Raw(at + 138, {'7'}).Raw(at + 138 + 53, {'!'});
}

TEST(FileRecordFields, PatternInfoRecord) {
  LayoutBytes want(kPatternInfoRecordBytes);
  InfoLayout(want, 0);
  // Filled with 0xEE so that a byte the encoder leaves unwritten differs from the expected image.
  // The encoder must write the whole record, unused bytes included.
  std::vector<uint8_t> image(kPatternInfoRecordBytes, 0xEE);
  PatternInfoRecordEncode(SampleInfo(), image.data());
  EXPECT_EQ(image, want.bytes);

  PatternInfoRecord back;
  // Decodes the hand-laid bytes, not the encoder's output; otherwise the same mistake in both
  // directions would cancel out.
  PatternInfoRecordDecode(want.bytes.data(), back);
  EXPECT_EQ(std::string(back.name, 8), "SKIRT-01");
  EXPECT_EQ(back.baseSize, 1100);
  EXPECT_EQ(back.day, 15);
  EXPECT_EQ(back.number, -7);
  EXPECT_EQ(back.flags1, 0x8005);
  EXPECT_EQ(std::string(back.text2, 10), "MasterSize");
  EXPECT_EQ(back.unused87, 0x5A);
  EXPECT_EQ(back.text6[43], '6');
  EXPECT_EQ(back.flags3, 2);
  EXPECT_EQ(back.text7[53], '!');
}

// The head (1, 0, the size table number, the layer flag 1), the record at
// 20, ten 8-byte layer names at 220 and ten 32-bit colours at 620.
TEST(FileRecordFields, PatternInfoBlock) {
  char names[kLayerCount][kLayerNameBytes] = {};
  uint32_t colours[kLayerCount] = {};
  // The first and the last layer are enough to fix both the start and the step of each table.
  std::memcpy(names[0], "Base", 4);
  std::memcpy(names[9], "Layer 10", 8);
  colours[0] = 0x00FF8000;
  colours[9] = 0x00010203;
  LayoutBytes want(kPatternInfoBytes);
  want.I16s(0, {1, 0, 42, 1});
  InfoLayout(want, 20);
  // Layer 10 has index 9, so its name lies at 220 + 9 * 8 = 292 and its colour at 620 + 9 * 4 =
  // 656, the last four bytes of the 660.
  want.Text(220, "Base").Text(220 + 72, "Layer 10").I32(620, 0x00FF8000).I32(620 + 36, 0x00010203);
  std::vector<uint8_t> image(kPatternInfoBytes, 0xEE);
  PatternInfoBlockEncode(SampleInfo(), 42, names, colours, image.data());
  EXPECT_EQ(image, want.bytes);
}

TEST(FileRecordFields, SearchSettings) {
  // In most arrays an entry behind the first is set, so that a wrong entry width moves the value
  // away from where the image expects it.
  SearchSettings s;
  s.listMode = 3;
  std::memcpy(s.namePattern, "SK*", 3);
  s.criteria[0] = 1;
  s.criteria[6] = 1;
  std::memcpy(s.itemNames[3], "Flags", 5);
  std::memcpy(s.flagNames[1], "Second", 6);
  s.flagValues[3] = 1;
  std::memcpy(s.keywords[2], "wool,linen", 10);
  s.fromDate[0] = 2025;
  s.fromDate[2] = 31;
  s.toDate[1] = 12;
  s.anyMode = 1;
  s.fromToday = 0;
  s.toToday = 1;
  LayoutBytes want(kSearchSettingsBytes);
  // The seventh criterion lies at 62 + 6 * 2 = 74, right before the item names at 76.
  want.I16(0, 3).Text(2, "SK*").I16(62, 1).I16(62 + 12, 1);
  // Item names are 20 bytes apart (3 * 20 = 60) and flag names 8. The fourth flag value, at 194,
  // ends where the keywords begin.
  want.Text(76 + 60, "Flags").Text(156 + 8, "Second").I16(188 + 6, 1);
  want.Text(196 + 40, "wool,linen").I16(276, 2025).I16(276 + 4, 31).I16(282 + 2, 12);
  // The last three shorts end at 294, the size of the record. The 0 between two ones shows up a
  // swap with either neighbour.
  want.I16s(288, {1, 0, 1});
  std::vector<uint8_t> image(kSearchSettingsBytes, 0xEE);
  SearchSettingsEncode(s, image.data());
  EXPECT_EQ(image, want.bytes);

  SearchSettings back;
  SearchSettingsDecode(want.bytes.data(), back);
  EXPECT_EQ(back.listMode, 3);
  EXPECT_EQ(back.criteria[6], 1);
  EXPECT_EQ(std::string(back.flagNames[1], 6), "Second");
  EXPECT_EQ(back.flagValues[3], 1);
  EXPECT_EQ(std::string(back.keywords[2], 10), "wool,linen");
  EXPECT_EQ(back.fromDate[2], 31);
  EXPECT_EQ(back.toDate[1], 12);
  EXPECT_EQ(back.toToday, 1);
}

TEST(FileRecordFields, MeasureTable) {
  // The new table does not start out as all zeros: the result switches and the factors are 1, as
  // the two loops below expect for the entries not set here.
  MeasureTable t = MeasureTableNew();
  std::memcpy(t.inputNames[0], "Pick the waist", 14);
  std::memcpy(t.inputNames[17], "Last", 4);
  t.inputKinds[1] = 2;
  t.inputUsed[17] = 1;
  t.resultSwitch[4] = 2;
  std::memcpy(t.labels[2], "Hip", 3);
  t.labelLengths[2] = 3;
  t.resultKinds[17] = 7;
  t.refs[0][0] = 1;
  t.refs[0][1] = 2;
  // The second reference of the last of the 18 rows, the far corner of that table.
  t.refs[17][1] = 18;
  t.factors[3] = 0.5f;
  LayoutBytes want(kMeasureFileBytes);
  want.Text(0, "Pick the waist").Text(40 * 17, "Last");
  want.I16(720 + 2, 2).I16(756 + 34, 1);
  // Each switch is laid out, since the default of 1 has to reach the file too; only entry 4 was
  // changed.
  for (int i = 0; i < 18; ++i) want.I16(792 + 2 * i, i == 4 ? 2 : 1);
  want.Text(828 + 40, "Hip").I16(1188 + 4, 3).I16(1224 + 34, 7);
  // The references lie in the file as 32-bit reals, two to a row of 8 bytes. Row 17 has its second
  // one at 1260 + 136 + 4 = 1400, directly before the factors at 1404.
  want.F32s(1260, {1, 2}).F32(1260 + 8 * 17 + 4, 18);
  // The last factor lies at 1404 + 4 * 17 = 1472 and ends the table at 1476.
  for (int i = 0; i < 18; ++i) want.F32(1404 + 4 * i, i == 3 ? 0.5f : 1.0f);
  EXPECT_EQ(MeasureTableBytes(t), want.bytes);

  const MeasureTable back = MeasureTableFromBytes(want.bytes.data());
  EXPECT_EQ(std::string(back.inputNames[17], 4), "Last");
  EXPECT_EQ(back.inputKinds[1], 2);
  EXPECT_EQ(back.resultSwitch[4], 2);
  EXPECT_EQ(std::string(back.labels[2], 3), "Hip");
  EXPECT_EQ(back.resultKinds[17], 7);
  EXPECT_EQ(back.refs[17][1], 18);
  EXPECT_EQ(back.factors[3], 0.5f);
  EXPECT_EQ(back.factors[4], 1.0f);
}

// The owner fields: owner code, owner record, the grading-group word and
// the second hundredth (entry bytes 18-21), then entry bytes 22-31 as they
// lie; the oldest files' two reals read from the same place.
TEST(FileRecordFields, OwnerFields) {
  OwnerFields f;
  f.ownerCode = 21;
  f.owner = -300;
  f.words[0] = 1207;
  f.words[1] = 250;
  f.rest[0] = 0xA1;
  f.rest[9] = 0xB2;
  LayoutBytes want(kOwnerFieldsBytes);
  // Four shorts take bytes 0 to 7 and the ten bytes of rest follow, so rest[9] is byte 17, the
  // last of the 18.
  want.I16s(0, {21, -300, 1207, 250}).Raw(8, {0xA1}).Raw(17, {0xB2});
  std::vector<uint8_t> image(kOwnerFieldsBytes, 0xEE);
  OwnerFieldsEncode(f, image.data());
  EXPECT_EQ(image, want.bytes);

  const OwnerFields back = OwnerFieldsDecode(want.bytes.data());
  EXPECT_EQ(back.ownerCode, 21);
  EXPECT_EQ(back.owner, -300);
  EXPECT_EQ(back.words[0], 1207);
  EXPECT_EQ(back.words[1], 250);
  EXPECT_EQ(back.rest[9], 0xB2);

  LayoutBytes old(kOwnerFieldsBytes);
  // The two reals take bytes 4 to 11, where the newer fields keep both words and the first four
  // bytes of rest. 1.25 and -0.5 are exact in binary, so they can be compared for equality.
  old.I16s(0, {3, 0}).F32s(4, {1.25f, -0.5f});
  float reals[2] = {};
  OwnerOldRealsDecode(old.bytes.data(), reals);
  EXPECT_EQ(reals[0], 1.25f);
  EXPECT_EQ(reals[1], -0.5f);
}

// The archive's length: a signed 4-byte count, 0 for no archive.
TEST(FileRecordFields, ArchiveLength) {
  // 10000000 does not fit in two bytes and -1 shows that the sign survives.
  for (const int32_t length : {0, 4096, 10000000, -1}) {
    LayoutBytes want(kArchiveLengthBytes);
    want.I32(0, length);
    uint8_t image[kArchiveLengthBytes] = {};
    ArchiveLengthEncode(length, image);
    EXPECT_EQ(std::vector<uint8_t>(image, image + kArchiveLengthBytes), want.bytes) << length;
    EXPECT_EQ(ArchiveLengthDecode(want.bytes.data()), length);
  }
}

}  // namespace
}  // namespace files
