// A saved pattern decoded from its bytes read whole (store/elements/saved_bytes.h)
// gives every element exactly as the second work file gives it: kind,
// attributes, extent, record and counts, in both forms of the file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/tests/pattern_file_fixture.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/environment/pattern_word.h"
#include "store/elements/saved_bytes.h"
#include "store/files/work_file.h"

namespace {

// Reads the file in binary so that no byte is changed on the way. A file that cannot be opened
// gives an empty vector.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// One element's decoded fields, compared whole.
struct Decoded {
  // -1 means not yet read and -2 that reading failed. Both readers use -2, so two failures would
  // compare equal; the test therefore also asks for a kind above 0.
  int16_t kind = -1;
  store::ElementScratchBuffers fields;
};

class SavedBytesRead : public filestest::PatternFileTest {
 protected:
  // A line, an arc, a curve, a polyline and a text, saved in the form given
  // (1 two-part, 2 one file).
  void SaveMixed(int16_t form) {
    // Stores into work file 1 as it is, so the caller must provide an empty one. The elements mix
    // records of fixed length with ones whose length depends on a count, such as the five points
    // of the curve and the four characters of the text.
    Store(store::kKindLine, {1, 2, 30, 40}, {});
    Store(store::kKindArc, {50, 50, 12, 10, 200}, {});
    Store(store::kKindCurve, {0, 0, 10, 5, 20, -3, 30, 8, 40, 0, 0, 0}, {5});
    Store(store::kKindPolyline, {5, 5, 15, 25, 35, 5}, {3});
    const char text[] = "Abcd";
    Store(store::kKindText, {10, 10, 0, 5, 5, 1, 0, 0, 0}, {0, 0, 0, 0, 4}, text, 4, 10);
    files::SavedFileForm() = form;
    ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "mixed"), 0);
  }

  // Every element as the second work file reads it.
  std::vector<Decoded> FromWorkFile(int16_t form) {
    std::vector<Decoded> out;
    // The open call goes by this form to choose between one file and two, so it has to be set
    // first.
    files::CurrentFileForm() = form;
    EXPECT_EQ(files::PatternFilesOpenClose(files::kPatternOpen, folder_.c_str(), "mixed", nullptr),
              0);
    for (int16_t n = 1; n <= store::WorkFileSlot(2).elementCount; ++n) {
      // make_unique clears the whole struct, so the parts of the buffers an element does not fill
      // are zero in both lists. Without that, comparing the full buffers would compare leftovers.
      auto d = std::make_unique<Decoded>();
      store::ElementScratchBuffers& f = d->fields;
      if (store::ElementGet(2, n, &d->kind, f.attrs, f.extent, f.rec, f.aux) != 0) d->kind = -2;
      out.push_back(*d);
    }
    // Slot 2 is freed so that the next form can be opened in it.
    store::WorkFileOpenClose(2, store::kWorkFileClose, "", "");
    return out;
  }

  // Every element decoded from the bytes of the index and data parts.
  static std::vector<Decoded> FromBytes(const std::vector<uint8_t>& index,
                                        const std::vector<uint8_t>& data) {
    // Follows the same path as the work file by hand: the header gives the count, the index entry
    // gives the attributes and the place of the record, and the record is then read from the data
    // bytes. For a single file, index and data are the same bytes.
    std::vector<Decoded> out;
    store::WorkFileHeader h;
    store::WorkFileHeaderDecode(index.data(), h);
    EXPECT_TRUE(store::WorkFileHeaderPossible(h));
    for (int n = 1; n <= h.elementCount; ++n) {
      int16_t page = 0, offset = 0, size = 0;
      store::ElementEntryPosition(static_cast<int16_t>(n), &page, &offset);
      // Offsets within a page count from 1, so page 0 with offset 1 is byte 0.
      const size_t at = static_cast<size_t>(page) * store::kIndexPageSize + (offset - 1);
      auto d = std::make_unique<Decoded>();
      store::ElementScratchBuffers& f = d->fields;
      // page and offset are used twice: up to here they locate the index entry, and from here on
      // the element's record in the data part.
      store::ElementEntryDecode(index.data() + at, &d->kind, f.attrs, &page, &offset, &size);
      // From version 10008 on the offset is stored in a changed form and has to be turned back
      // before the position is worked out from it.
      if (h.version >= 10008) offset = store::PatternWordTransform(2, offset);
      const int32_t position = page * store::kDataPageSize + offset - 1;
      if (store::ElementRecordFromBytes(h.version, d->kind, data.data(),
                                        static_cast<int32_t>(data.size()), position, f.extent,
                                        f.rec, f.aux) != 0)
        d->kind = -2;
      out.push_back(*d);
    }
    return out;
  }
};

TEST_F(SavedBytesRead, EveryElementReadsAsTheSecondWorkFileReadsIt) {
  const struct {
    int16_t form;
    const char* index;
    const char* data;
  } forms[] = {{2, ".pan", ".pan"}, {1, ".pa1", ".pa2"}};
  for (const auto& c : forms) {
    SCOPED_TRACE(c.index);
    // Work file 1 is closed and created anew for each form; otherwise the second round would save
    // ten elements instead of five.
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileClose, "", ""), 0);
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    SaveMixed(c.form);
    const std::vector<Decoded> expected = FromWorkFile(c.form);
    const std::vector<Decoded> got = FromBytes(Bytes(Path(std::string("mixed") + c.index)),
                                               Bytes(Path(std::string("mixed") + c.data)));
    ASSERT_EQ(got.size(), expected.size());
    // Comparing the sizes alone would also pass with two empty lists.
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(got[i].kind, 0);
      EXPECT_EQ(got[i].kind, expected[i].kind);
      EXPECT_EQ(
          std::memcmp(got[i].fields.attrs, expected[i].fields.attrs, sizeof got[i].fields.attrs),
          0);
      EXPECT_EQ(
          std::memcmp(got[i].fields.extent, expected[i].fields.extent, sizeof got[i].fields.extent),
          0);
      EXPECT_EQ(std::memcmp(got[i].fields.rec, expected[i].fields.rec, sizeof got[i].fields.rec),
                0);
      EXPECT_EQ(std::memcmp(got[i].fields.aux, expected[i].fields.aux, sizeof got[i].fields.aux),
                0);
    }
  }
}

// A record that runs past the bytes is refused, whatever its count says,
// and nothing beyond the bytes is read.
TEST_F(SavedBytesRead, ARecordRunningPastTheBytesIsRefused) {
  std::vector<uint8_t> bytes(64, 0);
  // Fifteen points of two 4-byte coordinates need 120 bytes, more than the whole buffer, so the
  // count itself must not be believed.
  store::LeShortPut(bytes.data() + 16, 15);  // a curve of 15 points after its extent
  auto d = std::make_unique<Decoded>();
  store::ElementScratchBuffers& f = d->fields;
  // Apart from the curve, the starts are what is wrong: at 50 only 14 bytes are left, at 40 the
  // arc has 24, -4 lies in front of the buffer and 64 exactly at its end.
  const struct {
    int16_t kind;
    int32_t at;
  } cases[] = {{store::kKindCurve, 0},
               {store::kKindLine, 50},
               {store::kKindArc, 40},
               {store::kKindLine, -4},
               {store::kKindLine, 64}};
  for (const auto& c : cases)
    EXPECT_EQ(store::ElementRecordFromBytes(store::kFormatVersionCurrent, c.kind, bytes.data(),
                                            static_cast<int32_t>(bytes.size()), c.at, f.extent,
                                            f.rec, f.aux),
              store::kRecordDamaged)
        << c.kind << " at " << c.at;
  // The counterpart to the refusals: a line at 48 has exactly the 16 bytes up to the end and must
  // be accepted, so the limit is not one byte too strict.
  EXPECT_EQ(
      store::ElementRecordFromBytes(store::kFormatVersionCurrent, store::kKindLine, bytes.data(),
                                    static_cast<int32_t>(bytes.size()), 48, f.extent, f.rec, f.aux),
      0);
}

}  // namespace
