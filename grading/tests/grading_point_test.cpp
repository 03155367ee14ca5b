// The grading-point working record: rows kept in key order, the row and
// position limits, the nearest position, and the stored form of a kind-4
// element (the count part and the coordinate part, byte for byte).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/size_settings.h"
#include "grading/tests/point_record.h"
#include "grading/points/grading_point.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"

namespace {

using geometry::PointF;
using grading::GradingPointRecord;
using grading::GradingRecordAccess;

// Distance in floats between the two rows of amounts in one call: the first row starts at
// amounts[0], the second at amounts[kRow].
constexpr int kRow = 100;

// Starts the shared record afresh with a type and its positions. The size table is set first, from
// 1 to `sizes`, because it governs how many amounts per row reach the stored form: the
// byte-for-byte test passes 2 and finds 2 amounts per row. The ASSERT only leaves this helper, so
// a calling test runs on even when the set-up failed.
void Init(int16_t type, std::vector<PointF> points, int16_t sizes = 3) {
  files::SizeCodeTableCurrent().first = 1;
  files::SizeCodeTableCurrent().last = sizes;
  int16_t k = 0, pitch = 0, flags[2] = {type, 0};
  ASSERT_EQ(
      GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInit, &k, nullptr, nullptr,
                          flags, points.data(), static_cast<int16_t>(points.size()), &pitch),
      0);
}

// Offers one row to the shared record and hands back the status unchecked: 0 written, 1 key
// already present, 2 refused. Only the first amount of each half is set, the rest stay 0. The
// second half gets first + 100, so a value from the wrong half shows up at once: Insert(1, 1.5f)
// carries 1.5 and 101.5.
int16_t Insert(int16_t key, float first, int16_t mode = grading::kAccessInsert,
               const char* text = nullptr, int16_t flag = 0) {
  float amounts[2 * kRow] = {};
  amounts[0] = first;
  amounts[kRow] = first + 100;
  char texts[80];
  // The text is blank-padded and has no terminating zero; the stored-form test gets length 3 for
  // "abc", so the padding is not counted.
  std::memset(texts, ' ', sizeof texts);
  if (text != nullptr) std::memcpy(texts, text, std::strlen(text));
  int16_t flags[2] = {flag, flag}, pitch = 0;
  return GradingRecordAccess(gradingtest::PointRecord(), mode, &key, amounts, texts, flags, nullptr,
                             0, &pitch);
}

// Reads only the first rowCount entries, in record order, so comparing the result checks the
// number of rows and their order as well as the keys.
std::vector<int16_t> Keys() {
  std::vector<int16_t> keys;
  for (int i = 0; i < gradingtest::PointRecord().rowCount; ++i)
    keys.push_back(gradingtest::PointRecord().rowPoint[i]);
  return keys;
}

TEST(GradingRecordTest, RowsStayInKeyOrderWithTheirAmounts) {
  Init(grading::kGradingXLine, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  // The order 3, 1, 2 forces one insertion in front and one in the middle, so rows already present
  // must move together with their amounts.
  EXPECT_EQ(Insert(3, 30), 0);
  EXPECT_EQ(Insert(1, 10), 0);
  EXPECT_EQ(Insert(2, 20), 0);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2, 3}));
  // A reference to the shared record, so the checks below see what each later Insert changes.
  const GradingPointRecord& r = gradingtest::PointRecord();
  EXPECT_EQ(r.values[0][0], 10);
  EXPECT_EQ(r.values[1][0], 20);
  EXPECT_EQ(r.values[2][0], 30);
  EXPECT_EQ(Insert(2, 99), 1) << "an existing key is not written again";
  EXPECT_EQ(r.values[1][0], 20);
  EXPECT_EQ(Insert(2, 55, grading::kAccessPut), 0) << "put overwrites";
  EXPECT_EQ(r.values[1][0], 55);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2, 3}));
}

TEST(GradingRecordTest, ASixthRowIsRefusedAndTheFiveStay) {
  // Six positions make key 6 a valid number; the refusal below can then come only from the limit
  // of five rows.
  Init(grading::kGradingYLine, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  for (int16_t k = 1; k <= 5; ++k) ASSERT_EQ(Insert(k, k), 0);
  EXPECT_EQ(Insert(6, 6), 2);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2, 3, 4, 5}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(gradingtest::PointRecord().values[i][0], i + 1);
}

TEST(GradingRecordTest, AreaRowsAreWrittenAndDeletedTogether) {
  // The outline is closed: the fifth position repeats the first.
  Init(grading::kGradingArea, {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_EQ(Insert(1, 1.5f), 0);
  ASSERT_EQ(Insert(2, 2.5f), 0);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(gradingtest::PointRecord().values[0][0], 1.5f);
  EXPECT_EQ(gradingtest::PointRecord().values[1][0], 2.5f);
  // Deleting needs only the key. The first call empties the record, so the same call again finds
  // nothing and returns 1.
  int16_t k = 1;
  EXPECT_EQ(GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessDelete, &k, nullptr,
                                nullptr, nullptr, nullptr, 0, nullptr),
            0);
  EXPECT_EQ(gradingtest::PointRecord().rowCount, 0) << "the x row takes the y row with it";
  EXPECT_EQ(GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessDelete, &k, nullptr,
                                nullptr, nullptr, nullptr, 0, nullptr),
            1);
}

// The new position goes in behind position k, and keys greater than k grow by one. With k = 1, key
// 1 stays and key 3 becomes 4; with k = 0, keys 1 and 3 become 2 and 4. A k outside 0 to count - 1
// gives 2, a full list of fifteen gives 1, and in both cases the keys stay as they were.
TEST(GradingRecordTest, InsertedPositionsRenumberTheRowsBehind) {
  struct Case {
    const char* label;
    int16_t positions, k;
    int16_t result;
    std::vector<int16_t> keys;
  };
  const Case cases[] = {
      {"position 2 of three: key 3 becomes 4", 3, 1, 0, {1, 4}},
      {"in front of the first: every key grows", 3, 0, 0, {2, 4}},
      {"a number past the positions", 3, 3, 2, {1, 3}},
      {"a negative number", 3, -1, 2, {1, 3}},
      {"fifteen positions already", 15, 1, 1, {1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<PointF> p;
    for (int i = 0; i < c.positions; ++i) p.push_back({static_cast<float>(i), 0});
    Init(grading::kGradingXLine, p);
    Insert(1, 1);
    Insert(3, 3);
    int16_t k = c.k;
    const PointF at{7, 7};
    EXPECT_EQ(GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInsertPosition, &k,
                                  nullptr, nullptr, nullptr, &at, 1, nullptr),
              c.result)
        << c.label;
    EXPECT_EQ(Keys(), c.keys) << c.label;
    if (c.result == 0) {
      EXPECT_EQ(gradingtest::PointRecord().pointCount, c.positions + 1) << c.label;
      // Positions are numbered from 1 but indexed from 0, so the one inserted behind position k is
      // found at points[k].
      EXPECT_EQ(gradingtest::PointRecord().points[c.k].x, 7) << c.label;
    }
  }
}

// The position number comes back through k, while the return value tells whether that position has
// a row. The point (1, 0) lies 1 away from both positions 1 and 2; k becomes 1, and the result is
// 0 because only position 2 has a row.
TEST(GradingRecordTest, NearestPositionTakesTheLowerNumberOnATie) {
  Init(grading::kGradingXLine, {{0, 0}, {2, 0}, {4, 0}});
  Insert(2, 1);
  int16_t k = 0;
  const PointF between{1, 0};
  EXPECT_EQ(GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessNearest, &k, nullptr,
                                nullptr, nullptr, &between, 1, nullptr),
            0)
      << "position 1 has no row";
  EXPECT_EQ(k, 1);
  const PointF near3{3.9f, 0};
  EXPECT_EQ(GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessNearest, &k, nullptr,
                                nullptr, nullptr, &near3, 1, nullptr),
            0);
  EXPECT_EQ(k, 3);
  Init(grading::kGradingPoint, {{5, 5}});
  Insert(1, 1);
  Insert(2, 2);
  // Cleared because k still holds 3 from the search before; the 1 expected below must be written
  // by the call.
  k = 0;
  EXPECT_EQ(GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessNearest, &k, nullptr,
                                nullptr, nullptr, &near3, 1, nullptr),
            1)
      << "areas and points: always key 1";
  EXPECT_EQ(k, 1);
}

// The stored form, laid out from the table of the count part and the
// coordinate part.
TEST(GradingRecordTest, StoredFormByteForByte) {
  Init(grading::kGradingXLine, {{1, 2}, {3, 4}}, 2);
  Insert(1, 0.5f, grading::kAccessInsert, "abc", 1);
  Insert(2, 0.25f, grading::kAccessInsert, "W/2", 0);
  GradingPointRecord& r = gradingtest::PointRecord();
  // Set directly to non-zero values so that both can be recognised in the count part, as its third
  // and fourth shorts.
  r.reserved = 77;
  r.number = 9;
  std::vector<int16_t> aux(2048);
  std::vector<float> rec(3000);
  // Mode 2 writes the record into the two buffers, mode 3 returns the stored length, and mode 1
  // reads the buffers back into a record.
  display::ValueLabelDecode(2, rec.data(), aux.data(), &r);
  // Count part: 2 positions, type 1, reserved, pitch 9, 2 rows, 2 sizes,
  // keys 1 2, flags 1 0, lengths 3 3, then "abcW/2".
  const int16_t counts[] = {2, 1, 77, 9, 2, 2, 1, 2, 1, 0, 3, 3};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(aux[i], counts[i]) << "short " << i;
  // The texts follow the 12 shorts directly, joined without padding or terminator; only the stored
  // lengths tell where one ends.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(aux.data() + 12), 6), "abcW/2");
  // The length is in bytes: 12 for the six leading shorts, 12 for keys, flags and lengths of two
  // rows, 6 of text, 16 for two positions and 16 for two rows of two amounts, 62 in all.
  EXPECT_EQ(display::ValueLabelDecode(3, rec.data(), aux.data(), nullptr), 12 + 12 + 6 + 16 + 16);
  // Coordinate part: positions, then the first 2 amounts of each row.
  const float coords[] = {1, 2, 3, 4, 0.5f, 0, 0.25f, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rec[i], coords[i]) << "float " << i;
  GradingPointRecord back;
  ASSERT_EQ(display::ValueLabelDecode(1, rec.data(), aux.data(), &back), 0);
  EXPECT_EQ(back.reserved, 77) << "kept as found";
  EXPECT_EQ(back.rowTextLength[0], 3);
  // All 40 bytes are compared: behind the text the decoded field holds zeros, not the blanks that
  // Insert passed.
  EXPECT_EQ(std::string(back.rowText[0], 40), std::string("abc") + std::string(37, '\0'));
}

TEST(GradingRecordTest, AnAreaStoredWithOneRowDecodesWithTwo) {
  // Five positions, type 4, one row, one size, then key 1, flag 0 and length 0. The five positions
  // take ten floats, so the row's only amount, 2.5, is the eleventh.
  int16_t aux[64] = {5, 4, 0, 0, 1, 1, 1, 0, 0};
  float rec[64] = {0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 2.5f};
  GradingPointRecord r;
  ASSERT_EQ(display::ValueLabelDecode(1, rec, aux, &r), 0);
  EXPECT_EQ(r.rowCount, 2);
  EXPECT_EQ(r.values[0][0], 2.5f);
}

// Each case spoils one count, and drawing must turn the same data away as decoding does. The
// limits just exceeded are 15 positions, 5 rows, 100 sizes and 40 text bytes; a key must lie
// between 1 and the number of positions.
TEST(GradingRecordTest, DamagedStoredCountsAreRefused) {
  struct Case {
    const char* label;
    std::vector<int16_t> counts;
  };
  // positions, type, reserved, pitch, rows, sizes, keys, flags, lengths
  const Case cases[] = {
      {"16 positions", {16, 1, 0, 0, 0, 1}},
      {"no position", {0, 1, 0, 0, 0, 1}},
      {"six rows", {2, 1, 0, 0, 6, 1, 1, 1, 1, 1, 1, 1}},
      {"101 sizes", {2, 1, 0, 0, 0, 101}},
      {"a formula of 41 bytes", {2, 1, 0, 0, 1, 1, 1, 1, 41}},
      {"a negative formula length", {2, 1, 0, 0, 1, 1, 1, 1, -1}},
      {"a key past the positions", {2, 1, 0, 0, 1, 1, 3, 0, 0}},
      {"a key of 0", {2, 1, 0, 0, 1, 1, 0, 0, 0}},
      {"type 6", {2, 6, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    // Zero-filled, so whatever a case does not list reads as 0.
    std::vector<int16_t> aux(2048);
    std::copy(c.counts.begin(), c.counts.end(), aux.begin());
    std::vector<float> rec(3000);
    GradingPointRecord r;
    EXPECT_EQ(display::ValueLabelDecode(1, rec.data(), aux.data(), &r), display::kLabelDamaged)
        << c.label;
    EXPECT_EQ(display::ValueLabelDraw(0, rec.data(), aux.data()), display::kTestOutside) << c.label;
  }
}

class GradingPointStoreTest : public storetest::WorkValueTest {};

TEST_F(GradingPointStoreTest, ANewGradingPointIsAKind4ElementOfTheMarkSize) {
  Init(grading::kGradingSlantLine, {{0, 0}, {10, 5}, {20, 0}});
  Insert(2, 1.25f);
  const int16_t n = grading::GradingPointStoreNew(gradingtest::PointRecord());
  ASSERT_GT(n, 0);
  int16_t kind = 0, size = 0, master = 0;
  store::ElementKindOf(n, &kind, &size, &master);
  EXPECT_EQ(kind, store::kKindValueLabel);
  EXPECT_EQ(size, grading::kGradingMarkSize);
  // Wiping the shared record ensures that the values checked below come from the store and not
  // from the set-up above.
  gradingtest::PointRecord() = GradingPointRecord{};
  store::ElementScratchBuffers sc;
  ASSERT_EQ(grading::GradingPointLoad(n, gradingtest::PointRecord(), sc), grading::kPointRead);
  EXPECT_EQ(sc.attrs[store::kAttrColour], 1);
  EXPECT_EQ(gradingtest::PointRecord().kind, grading::kGradingSlantLine);
  EXPECT_EQ(Keys(), (std::vector<int16_t>{2}));
  EXPECT_EQ(gradingtest::PointRecord().values[0][0], 1.25f);
  EXPECT_EQ(gradingtest::PointRecord().points[1].x, 10);
  EXPECT_EQ(grading::GradingPointLoad(999, gradingtest::PointRecord()), grading::kPointOther);
}

}  // namespace
