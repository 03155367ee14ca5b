// A saved ".pan" compared byte for byte with a file built here from the
// format's layouts: header, information block, element entries, environment
// blocks, element records and the attached archive. The encoder below is the
// test's own; it takes from the program only what the format leaves to it:
// the extents the store computed, the view-state block (display's mapping),
// the entry words bytes 18-31 as the elements carry them, and the archive
// bytes of our packer for the same file. Unwritten bytes are zero, and the
// data-offset words go through the transform documented for the format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/tests/device_folder_support.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_records.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "store/environment/environment_records.h"
#include "quarnel/lzh.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "files/tests/pattern_file_fixture.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;

// Little-endian writer into a file image that grows as needed.
class Image {
 public:
  // Moves the write position only; the image grows at the next write, and a gap left behind reads
  // as zeros. Moving back and writing again overwrites in place, which is how the directory, the
  // entries and the header are filled in after the data they describe.
  void At(size_t at) { at_ = at; }
  size_t Pos() const { return at_; }
  Image& B(uint8_t v) {
    Grow(1);
    bytes[at_++] = v;
    return *this;
  }
  // Low byte first: 10010 (0x271A) becomes 1A 27. The cast to unsigned before the shift keeps a
  // negative value from dragging its sign into the high byte.
  Image& S(int16_t v) {
    return B(static_cast<uint8_t>(v & 0xFF))
        .B(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
  }
  Image& L(uint32_t v) {
    for (int i = 0; i < 4; ++i) B(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  // The bit pattern is copied, not converted, so the comparison is exact and needs no tolerance.
  Image& F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return L(u);
  }
  Image& Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) B(b[i]);
    return *this;
  }
  Image& Zeros(size_t n) {
    for (size_t i = 0; i < n; ++i) B(0);
    return *this;
  }
  std::vector<uint8_t> bytes;

 private:
  void Grow(size_t n) {
    // Grows only when the write ends past the last byte, so going back to an earlier place never
    // cuts the image short.
    if (bytes.size() < at_ + n) bytes.resize(at_ + n, 0);
  }
  size_t at_ = 0;
};

// The data-offset word as the format stores it from version 10008 on.
int16_t Scrambled(int16_t offset) {
  // An exclusive-or followed by a rotation to the left by 5 bits. Offset 1 gives 0x5A3D, whose low
  // eleven bits move up to 0x47A0 and whose top five come round as 0x0B: 0x47AB. The unsigned type
  // keeps the right shift free of sign bits, and the cast drops what the left shift pushes above
  // bit 15.
  const uint16_t x = static_cast<uint16_t>(offset) ^ 0x5A3C;
  return static_cast<int16_t>(static_cast<uint16_t>((x << 5) | (x >> 11)));
}

// A 1-based (page, offset) pair of a byte of the file.
std::pair<int16_t, int16_t> PageOffset(size_t at) {
  // Byte 0 gives (0, 1) and byte 4150 gives (1, 55): the page is the plain quotient, and the 1 is
  // added to the offset alone.
  return {static_cast<int16_t>(at / 4096), static_cast<int16_t>(at % 4096 + 1)};
}

using SavedBytes = filestest::PatternFileTest;

// Works in three stages: fill the store with known values, save and read the file back, then build
// the reference image and compare. What comes from the program (extents, link words) is fetched
// before the save. The elements must be stored in this order, because the reference takes their
// numbers as 1 to 7.
TEST_F(SavedBytes, SinglePatternFileMatchesTheLayoutByteForByte) {
  // ---- the pattern ----------------------------------------------------------
  fs::create_directories(Path("data"));
  filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
  files::WorkFolder() = folder_;
  std::vector<uint8_t> picture(3000);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>((i * 7) % 13);
  FileWrite(Path("data/pic.bmp"), picture);
  fs::last_write_time(Path("data/pic.bmp"),
                      fs::file_time_type::clock::now() - std::chrono::hours(50));

  const int16_t point = Store(store::kKindPoint, {12.5f, -3.25f}, {});
  const int16_t line = Store(store::kKindLine, {0, 0, 40, 30}, {});
  const int16_t arc = Store(store::kKindArc, {20, 20, 5, 0, 180}, {});
  const int16_t text =
      Store(store::kKindText, {0, 0, 1, 1, 1, 1.2f, 0, 0, 0}, {0, 0, 1, 1, 5}, "hello", 5, 10);
  const int16_t pic =
      Store(store::kKindPictureBmp, {1, 1, 21, 11}, {0, 0, 0, 0, 7}, "pic.bmp", 7, 10);
  // The words at 4 and 6 are set the same way as in the seam below. The byte at 200 lies far into
  // the record, so a copy that is cut short or shifted shows up in the comparison.
  std::vector<uint8_t> notch(256, 0);
  store::LeShortPut(notch.data() + 4, 1);
  store::LeShortPut(notch.data() + 6, line);
  notch[200] = 0x5A;
  const int16_t notchDef = StoreRaw(store::kKindNotchDef, notch, 1);
  std::vector<uint8_t> seam(store::kSeamRecordBytes, 0);
  store::LeShortPut(seam.data() + 4, 1);
  store::LeShortPut(seam.data() + 6, line);
  // These marks sit inside the parts the file keeps of a seam record. The one at 2406 + 66 is the
  // last short of a 68-byte slot, so a slot written too narrow would lose it.
  store::LeShortPut(seam.data() + 1606, 0x1234);
  store::LeShortPut(seam.data() + 2406 + 66, 0x4321);
  store::LeShortPut(seam.data() + 9206, line);
  store::LeShortPut(seam.data() + 9406, 0x0777);
  const int16_t seamRec = StoreRaw(store::kKindSeamRecord, seam, 0);
  ASSERT_EQ(seamRec, 7);
  // The line is owned by the notch definition and the arc by the seam record, which the reference
  // repeats in their entries. The line is also the master of the point, whose owner word stays 0.
  int16_t owners[3] = {notchDef, seamRec, line};
  ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, line, store::kInfoOwner, &owners[0]),
            0);
  ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, arc, store::kInfoOwner, &owners[1]), 0);
  ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoWrite, point, store::kInfoMaster, &owners[2]),
            0);

  // ---- the environment state -----------------------------------------------
  float* extent = store::DrawingExtent(1);
  const float ext[4] = {-5, -5, 126, 84};
  std::copy(ext, ext + 4, extent);
  store::AreaTable& areas = store::AreaTableMain();
  areas = store::AreaTable{};
  // Blanks, not zeros, are what the reference expects in unused names; "front" then leaves seven
  // of them in its 12-byte name.
  std::memset(areas.names, ' ', sizeof areas.names);
  areas.count = 1;
  areas.second = 2;
  std::memcpy(areas.names[0], "front", 5);
  const float box[4] = {1, 2, 30, 40};
  std::memcpy(areas.boxes[0], box, sizeof box);
  for (int i = 0; i < store::kPointStateBytes; ++i)
    store::LastPointState()[i] = static_cast<uint8_t>(i + 1);
  store::DrawAttrsCurrent() = store::DrawAttrs{44, 3, 2, 2, 0, 6};
  const int16_t textShorts[4] = {0, 3, 1, 3};
  const float textReals[7] = {2.5f, 1.5f, 0.5f, 1.25f, 10, 20, 30};
  // The calls are given copies, so the arrays the reference reads later are ones the program never
  // had in hand.
  int16_t shortsIn[4];
  float realsIn[7];
  std::copy(textShorts, textShorts + 4, shortsIn);
  std::copy(textReals, textReals + 7, realsIn);
  store::TextSettingsAccess(store::kTextShortsSet, shortsIn);
  store::TextSettingsAccess(store::kTextRealsSet, realsIn);
  for (int i = 0; i < 8; ++i) store::CalculatorRegisters()[i] = static_cast<float>(i) * 0.5f;
  store::EnvironmentRecordFlags()[1 * 6 + 2] = 1;  // row 2, column 3
  // The fill byte spells the two arguments as hex digits, 0x23 for (2, 3), so the order of the
  // records can be read from the file.
  std::memset(store::EnvironmentRecord(2, 3), 0x23, store::kRecordTableRecordBytes);
  std::memset(store::EnvironmentRecord(2, 1), 0x21, store::kRecordTableRecordBytes);
  std::memset(store::EnvironmentRecord(3, 1), 0x31, store::kRecordTableRecordBytes);
  store::VarTables& vars = store::VarTablesGet();
  store::LeShortPut(vars.header + 16, 2);  // list 1: two records
  store::LeShortPut(vars.header + 20, 1);  // list 3: one record
  store::LeShortPut(vars.records[0][0], 9);
  store::LeShortPut(vars.records[0][1], 9);
  vars.records[0][1][59] = 0x61;
  store::LeShortPut(vars.records[2][0], 9);
  vars.records[2][0][10] = 0x63;
  files::SideFileFlags()[5] = 1;  // a flag without a file: stored, nothing packed
  files::PatternInfo().sizeTableNumber = 7;
  files::PatternInfo().baseSize = 40;
  // Each layer gets its own letter and colour, and the colour's bytes differ from one another, so
  // a swapped layer or byte order cannot go unnoticed.
  for (int i = 0; i < files::kLayerCount; ++i) {
    std::memset(files::PatternInfo().layerNames[i], 'a' + i, files::kLayerNameBytes);
    files::PatternInfo().layerColours[i] = 0x010203u * static_cast<uint32_t>(i + 1);
  }
  files::PatternInfoRecord record;
  std::memcpy(record.name, "COAT    ", 8);
  record.year = 2026;
  record.month = 12;
  record.day = 13;
  std::memcpy(record.text1, "maker", 5);
  record.number = 17;
  record.flags1 = 0x1E;
  std::memcpy(record.text7, "seven", 5);
  record.flags3 = 0x2;

  // What the program computed and the format leaves to it.
  std::vector<std::vector<float>> extents;
  // Of the seven elements, only these three have an extent in front of their data in the
  // reference.
  for (int16_t n : {arc, text, pic}) extents.push_back(Extent(n));
  // Indexed by element number, so slot 0 stays unused. The first 4 of the 18 link bytes are
  // skipped; the other 14 fill an entry from byte 18 to 31.
  std::vector<std::array<uint8_t, 14>> words(8);
  for (int16_t n = 1; n <= 7; ++n) {
    uint8_t links[18];
    ASSERT_EQ(store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoLinks, links), 0);
    std::memcpy(words[n].data(), links + 4, 14);
  }

  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  // The information goes into the file that was just saved, so the bytes are read only after both
  // calls.
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, folder_.c_str(), "coat", &record), 0);
  const std::vector<uint8_t> saved = FileBytes(Path("coat.pan"));

  uint8_t view[store::kViewStateBytes];
  store::SessionViewStateIo(1, view);
  const std::string listEntry = files::DataFolder() + "\\pic.bmp";
  // The packer gets the path in a slot of fixed size, with zeros after the name.
  std::vector<char> list(files::kArchivePathBytes, '\0');
  std::memcpy(list.data(), listEntry.data(), listEntry.size());
  ASSERT_EQ(quarnel::DllFileCompress(0, Path("expected.lzh").c_str(), 1, list.data()),
            quarnel::kLzhOk);
  const std::vector<uint8_t> archive = FileBytes(Path("expected.lzh"));
  // Keeps two empty archives from counting as a match.
  ASSERT_GT(archive.size(), 20u);
  // Debian's lhasa accepts the archive the file carries (the same bytes, as
  // the comparison below shows).
  EXPECT_EQ(
      std::system(("/usr/bin/lhasa t '" + Path("expected.lzh") + "' >/dev/null 2>&1").c_str()), 0);

  // ---- the reference --------------------------------------------------------
  Image f;
  // Information block at byte 30: head, record, layer names and colours.
  f.At(30);
  f.S(1).S(0).S(7).S(1).Zeros(12);
  f.Raw("COAT    ", 8).S(4000).S(2026).S(12).S(13);
  f.Raw("maker", 5).Zeros(15).S(17).S(0x1E);
  f.Zeros(30 + 14 + 3 + 1 + 2 + 44).S(0).S(0x2).Raw("seven", 5).Zeros(49);
  f.Zeros(8);
  for (int i = 0; i < files::kLayerCount; ++i)
    for (int c = 0; c < files::kLayerNameBytes; ++c) f.B(static_cast<uint8_t>('a' + i));
  f.Zeros(320);
  for (int i = 0; i < files::kLayerCount; ++i) f.L(0x010203u * static_cast<uint32_t>(i + 1));
  ASSERT_EQ(f.Pos(), 30u + 660u);

  // Environment at data page D = ((7 - 1) / 64 + 1) / 2 + 1 = 1, offset 1.
  const size_t envStart = 4096;
  std::vector<std::pair<size_t, int16_t>> blocks;  // start, length
  // The directory holds nine entries of three shorts, 54 bytes. They are skipped here and written
  // once the block positions are known.
  f.At(envStart + 54);
  // Notes where a block starts and the length the directory will state. The length is not checked
  // against what is then written.
  auto begin = [&](int16_t length) { blocks.emplace_back(f.Pos(), length); };
  begin(16);
  for (float v : ext) f.F(v);
  begin(store::kViewStateBytes);
  f.Raw(view, sizeof view);
  // Two shorts, 120 names of 12 bytes and 120 boxes of 16: 4 + 1440 + 1920 = 3364.
  begin(3364);
  f.S(1).S(2).Raw("front       ", 12);
  for (int i = 1; i < 120; ++i) f.Raw("            ", 12);
  for (float v : box) f.F(v);
  f.Zeros(119 * 16);
  begin(24);
  for (int i = 0; i < 24; ++i) f.B(static_cast<uint8_t>(i + 1));
  begin(34);
  f.S(44).S(3).S(2).S(2).S(0).S(6).Raw(store::DrawAttrsExtra(), 22);
  begin(36);
  for (int16_t v : textShorts) f.S(v);
  for (float v : textReals) f.F(v);
  begin(32);
  for (int i = 0; i < 8; ++i) f.F(static_cast<float>(i) * 0.5f);
  begin(84);
  // Row 2, column 3 of rows of six is index 1 * 6 + 2 = 8.
  for (int i = 0; i < 42; ++i) f.S(i == 8 ? 1 : 0);
  // No call of begin here: this block gets no directory entry of its own.
  const size_t block8 = f.Pos();
  for (uint8_t fill : {0x23, 0x21, 0x31})
    for (int i = 0; i < 120; ++i) f.B(fill);
  // A header of 32 bytes. The counts 2, 0 and 1 of the three lists stand at 16, 18 and 20, and the
  // records follow list by list without gaps for unused places.
  f.S(10001).Zeros(14).S(2).S(0).S(1).Zeros(10);
  std::vector<uint8_t> var(60, 0);
  store::LeShortPut(var.data(), 9);
  f.Raw(var.data(), 60);
  var[59] = 0x61;
  f.Raw(var.data(), 60);
  var[59] = 0;
  var[10] = 0x63;
  f.Raw(var.data(), 60);
  // The area has room for 300 records of 60 bytes; three are in use.
  f.Zeros(297 * 60);
  f.S(0).S(0).S(0).S(0).S(0).S(1).S(0).S(0).S(0).S(0);  // the side-file flags
  ASSERT_EQ(f.Pos() - block8, 3u * 120 + 32 + 300 * 60 + 20);
  // Room for the largest record table follows block 8.
  f.At(block8 + 23092);
  // Directory: entries 0-7, entry 8 repeats entry 7.
  {
    const size_t end = f.Pos();
    f.At(envStart);
    for (int b = 0; b < 9; ++b) {
      const auto& blk = blocks[static_cast<size_t>(std::min(b, 7))];
      const auto [p, o] = PageOffset(blk.first);
      f.S(p).S(o).S(blk.second);
    }
    f.At(end);
  }

  // Element records, then the archive; entries at index page 1.
  struct Entry {
    int16_t kind;
    size_t at;
    int16_t length;
    int16_t owner;
  };
  std::vector<Entry> entries;
  // Opens an entry at the current position with length 0. The matching close must come before the
  // next record is opened, since it works on the last entry in the list.
  auto recordAt = [&](int16_t kind, int16_t owner) {
    entries.push_back({kind, f.Pos(), 0, owner});
  };
  auto close = [&]() { entries.back().length = static_cast<int16_t>(f.Pos() - entries.back().at); };
  recordAt(1, 0);
  f.F(12.5f).F(-3.25f);
  close();
  recordAt(2, notchDef);
  f.F(0).F(0).F(40).F(30);
  close();
  recordAt(3, seamRec);
  for (float v : extents[0]) f.F(v);
  f.F(20).F(20).F(5).F(0).F(180);
  close();
  recordAt(32, 0);
  for (float v : extents[1]) f.F(v);
  for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.2f, 0.0f, 0.0f, 0.0f}) f.F(v);
  f.S(0).S(0).S(1).S(1).S(5).Raw("hello", 5);
  close();
  recordAt(10, 0);
  for (float v : extents[2]) f.F(v);
  // Of the five shorts given to the store, the reference has just the last one, the length of the
  // name.
  f.F(1).F(1).F(21).F(11).S(7).Raw("pic.bmp", 7);
  close();
  recordAt(91, 0);
  f.S(1).Raw(notch.data(), 256);
  close();
  recordAt(92, 0);
  f.Raw(seam.data(), 6);
  // Each pair is an offset in the full record and the width of one slot there. The seam's count is
  // 1, so one slot of each array is kept: 92 bytes, with 6 before and 202 after, 300 in all.
  for (const auto& [at, width] : std::vector<std::pair<int, int>>{{6, 2},
                                                                  {206, 2},
                                                                  {406, 2},
                                                                  {606, 2},
                                                                  {806, 2},
                                                                  {1006, 4},
                                                                  {1406, 2},
                                                                  {1606, 8},
                                                                  {2406, 68}})
    f.Raw(seam.data() + at, static_cast<size_t>(width));
  f.Raw(seam.data() + 9206, 200).Raw(seam.data() + 9406, 2);
  close();
  EXPECT_EQ(entries.back().length, 94 + 206);
  // The archive follows the last element record directly, with its own length in four bytes ahead
  // of it.
  f.L(static_cast<uint32_t>(archive.size())).Raw(archive.data(), archive.size());
  const size_t dataEnd = f.Pos();

  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const auto [page, offset] = PageOffset(e.at);
    f.At(2048 + 32 * i);
    f.B(static_cast<uint8_t>(e.kind)).B(2).B(3).B(5).B(2).B(1).B(0).B(0);
    // The page is stored plainly; only the offset goes through the transform.
    f.S(4).S(e.owner).S(page).S(Scrambled(offset)).S(e.length);
    std::array<uint8_t, 14> w = words[i + 1];
    f.Raw(w.data(), 14);
  }

  // Header.
  const auto [dataPage, dataOffset] = PageOffset(dataEnd);
  // The header comes last because it needs the end of the data. Its seven shorts and four floats
  // take 30 bytes, exactly up to the information block.
  f.At(0);
  // The second short is the 1-based offset just after the seven entries: 7 * 32 + 1 = 225.
  f.S(1).S(7 * 32 + 1).S(dataPage).S(dataOffset).S(7).S(10010).S(7);
  for (float v : ext) f.F(v);

  // The cache writes whole pages: the file ends at a page boundary.
  std::vector<uint8_t> expected = f.bytes;
  ASSERT_GE(saved.size(), expected.size());
  EXPECT_LT(saved.size() - expected.size(), 4096u);
  expected.resize(saved.size(), 0);
  // Searching for the first difference gives a message with one position and two values instead of
  // a dump of both files. When all bytes match, first equals the size, and the checks below keep
  // the message from reading past the end.
  size_t first = 0;
  while (first < saved.size() && saved[first] == expected[first]) ++first;
  EXPECT_EQ(first, saved.size()) << "first difference at byte " << first << ": saved "
                                 << (first < saved.size() ? int{saved[first]} : -1) << ", expected "
                                 << (first < expected.size() ? int{expected[first]} : -1);
}

}  // namespace
