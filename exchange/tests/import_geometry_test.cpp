// The import geometry the AAMA and TIIP imports share: the unit scale, the
// piece frames and their layout, the reference polylines, the split of an
// outline into lines, curves and notch marks, the curve thinning, the point
// table with its work file, and the size names of a file against the size
// table in force.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "exchange/block_import.h"
#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "exchange/tests/exchange_test_support.h"
#include "files/size_settings.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using exchangetest::Element;
using exchangetest::Elements;
using geometry::PointF;

// Feeds hand-made blocks and point chains to the shared import geometry and reads back what it
// leaves in the exchange state, the point table and the element store. Frame tests fill the block
// table and then call DxfUnitScaleSet, which sets the scale and lays out the frames in one go.
// Outline tests load the point table first, because DxfPolylineStore and DxfCurveSplit get the
// coordinates as an array but can learn kinds, notches and angles only from that table. These
// tables outlive a single call, so a loop over several cases has to clear what the case before it
// left.
class ImportGeometryTest : public exchangetest::ExchangeStoreTest {
 protected:
  // The size settings are reset here and again in TearDown because tests write straight into the
  // size table in force, and its names and range would otherwise reach the next test.
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    files::SizeSettingsReset();
    // The outline tests expect this number unchanged on lines and curves, and 103 on reference
    // polylines.
    block_.size = 3;
    Exchange().options = DxfImportParams{};
  }
  void TearDown() override {
    files::SizeSettingsReset();
    ExchangeStoreTest::TearDown();
  }

  // A block with its piece and size name and its box in file units.
  static void Block(const char* piece, const char* size, float x0, float y0, float x1, float y1) {
    ExchangeState& s = Exchange();
    // The count is raised before it is used as an index, so the first block is entry 1 and entry 0
    // stays untouched.
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(++s.blockCount)];
    b = DxfBlockRecord{};
    DxfTextCopy(b.pieceName, piece);
    DxfTextCopy(b.sizeName, size);
    b.box[0] = x0;
    b.box[1] = y0;
    b.box[2] = x1;
    b.box[3] = y1;
  }

  // Points of a chain with their kinds and notches in the point table, the
  // cursor on the first.
  static void Chain(const std::vector<PointF>& points, const std::vector<int16_t>& kinds = {},
                    const std::vector<int16_t>& notches = {}, float angle = kDxfNone) {
    // Emptying first lets a test call Chain once per case without the points of the last case
    // staying in front.
    DxfImportPointTable(kPointsEmpty, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < points.size(); ++i) {
      const int16_t kind = i < kinds.size() ? kinds[i] : int16_t{0};
      const int16_t notch = i < notches.size() ? notches[i] : int16_t{0};
      // The length is passed as kDxfNone, so a notch has to take its length from the options. The
      // angle goes to every point of the chain, notched or not.
      DxfImportPointTable(kPointsAddAll, 0, points[i].x, points[i].y, kind, notch, kDxfNone, angle,
                          0);
    }
    DxfImportPointTable(kPointsSeek, 0, 0, 0, 0, 0, 0, 0, 0);
  }

  static std::vector<Element> OfKind(int16_t kind) {
    std::vector<Element> out;
    for (const Element& e : Elements())
      if (e.kind == kind) out.push_back(e);
    return out;
  }

  // The run whose block the elements are made for: size 3.
  ImportRun block_;
};

TEST_F(ImportGeometryTest, TheScaleFollowsTheUnitsText) {
  struct Case {
    int16_t unit;
    float scale;
  } cases[] = {
      {kUnitMetric, 0.1f}, {kUnitInch, 2.541f}, {kUnitEnglish, 2.541f}, {kUnitUnknown, 0.1f}};
  for (const Case& c : cases) {
    // With no blocks the call has no frames to lay out, and only the scale is of interest. An
    // unknown unit counts as metric, so 1,000 file units become 100 drawing units before the
    // store's own unit scale is applied.
    Exchange().blockCount = 0;
    ImportRun run;
    run.unitCode = c.unit;
    DxfUnitScaleSet(run);
    EXPECT_FLOAT_EQ(run.scale, c.scale * store::UnitScale()) << c.unit;
  }
}

TEST_F(ImportGeometryTest, SizesOfAPieceShareAFrameAndFramesFillRows) {
  ImportRun run;
  run.unitCode = kUnitMetric;
  // 100 drawing units are 1,000 file units.
  Block("A", "S", 0, 0, 1000, 500);
  Block("A", "M", 0, 0, 1000, 600);
  // Piece A already has an S in frame 1, so this second S opens frame 2. That is why seven blocks
  // give six frames.
  Block("A", "S", 0, 0, 1000, 400);
  Block("B", "S", 0, 0, 1000, 300);
  Block("C", "S", 0, 0, 1000, 300);
  // The box is inside out, its minimum above its maximum, which marks a block without geometry. It
  // still gets a frame number, 5.
  Block("$MODEL_SPACE", "", kDxfBoxEmpty, kDxfBoxEmpty, -kDxfBoxEmpty, -kDxfBoxEmpty);
  Block("D", "S", 0, 0, 1000, 300);
  ASSERT_EQ(DxfUnitScaleSet(run), 1);
  const ExchangeState& s = Exchange();
  ASSERT_EQ(s.frameCount, 6);
  const int16_t frameOf[] = {0, 1, 1, 2, 3, 4, 5, 6};
  // Blocks and frames both count from 1, so the first entry of frameOf only fills the place of
  // index 0.
  for (int16_t n = 1; n <= 7; ++n) EXPECT_EQ(s.blocks[static_cast<size_t>(n)].frame, frameOf[n]);
  // Frames at 0, 115 and 230 drawing units; after the third the position,
  // 345, lies past the 300 of a row, so the fourth starts the next row above
  // the tallest frame of the first (60 units) and the gap.
  const struct {
    int16_t frame;
    float x, y;
  } offsets[] = {{1, 0, 0},   {2, 1150, 0},   {3, 2300, 0},
                 {4, 0, 750}, {5, 1150, 750}, {6, 1150, 750}};
  // Offsets are in file units. A frame 100 wide plus a gap of 15 gives 115 drawing units, or 1150
  // here; the second row starts at 60 + 15 = 75, or 750. Frames 5 and 6 share an offset because
  // the empty block of frame 5 does not move the position on.
  for (const auto& o : offsets) {
    EXPECT_FLOAT_EQ(s.frames[static_cast<size_t>(o.frame)].offset[0], o.x) << o.frame;
    EXPECT_FLOAT_EQ(s.frames[static_cast<size_t>(o.frame)].offset[1], o.y) << o.frame;
  }
  // A block without geometry took no room: D follows C directly.
  EXPECT_FLOAT_EQ(s.blocks[7].insertion[0], 1150);
  EXPECT_FLOAT_EQ(s.blocks[2].box[3], 600) << "a block takes its frame's box";
}

TEST_F(ImportGeometryTest, ReferencePolylinesRunFifteenPointsEach) {
  struct Case {
    int points;
    std::vector<int> counts;
  } cases[] = {{15, {15}}, {16, {15, 2}}, {29, {15, 15}}, {1, {1}}};
  // A new run starts on the last point of the run before it. With 16 points the first run takes 0
  // to 14 and the second takes 14 and 15, hence 15 and 2; with 29 the second takes 14 to 28 and is
  // full again. A single point still gives one polyline.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // The check below counts all polylines in the store, so those of the previous case must go
    // first.
    for (const Element& e : Elements()) store::ElementDelete(1, e.number);
    std::vector<PointF> chain;
    for (int i = 0; i < c.points; ++i) chain.push_back({static_cast<float>(i), 0.0f});
    Chain(chain);
    ASSERT_EQ(DxfPolylineStore(block_, chain.data(), c.points, 0), 0);
    const std::vector<Element> made = OfKind(store::kKindPolyline);
    ASSERT_EQ(made.size(), c.counts.size());
    for (size_t k = 0; k < made.size(); ++k) {
      EXPECT_EQ(made[k].aux[0], c.counts[k]);
      EXPECT_EQ(made[k].attrs[store::kAttrSize], 103) << "the size raised by 100";
      EXPECT_EQ(made[k].attrs[store::kAttrColour], 4);
      // The points lie at x = 0, 1, 2 and so on, so the first x of a run is also the index of its
      // first point: 0 for the first run, 14 for the second.
      EXPECT_FLOAT_EQ(made[k].rec[0], 14.0f * static_cast<float>(k)) << "runs share their ends";
    }
    // Chain left the cursor at 0, so its position now tells how many points were read. A shared
    // end is not counted twice.
    EXPECT_EQ(DxfImportPointTable(kPointsCursor, 0, 0, 0, 0, 0, 0, 0, 0), c.points);
    EXPECT_EQ(DxfCreatedCount(), 0) << "reference polylines are not listed";
  }
}

TEST_F(ImportGeometryTest, OutlinesSplitAtTheirCorners) {
  // Two segments of length 1, the second turned from the direction of the first by the given
  // angle. The cases at 19.9 and 20.1 degrees enclose the limit of 20 without resting on how a
  // turn of exactly 20 would round.
  const auto turn = [](double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return std::vector<PointF>{
        {0, 0}, {1, 0}, {1 + static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))}};
  };
  std::vector<PointF> circle;
  // Forty steps of 9 degrees, with i = 40 repeating the start to close the circle. Each turn is
  // well under the corner limit, so no point splits the outline and one curve results.
  for (int i = 0; i <= 40; ++i) {
    const double a = i * 9.0 * std::numbers::pi / 180.0;
    circle.push_back({10 * static_cast<float>(std::cos(a)), 10 * static_cast<float>(std::sin(a))});
  }
  struct Case {
    const char* name;
    std::vector<PointF> points;
    std::vector<int16_t> kinds;
    int lines;
    int curves;
  } cases[] = {
      {"square with its corners", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {}, 4, 0},
      {"a turn of 19.9 degrees becomes a curve point", turn(19.9), {}, 0, 1},
      {"a turn of 20.1 degrees stays a corner", turn(20.1), {}, 2, 0},
      {"40 points of a circle", circle, {}, 0, 1},
      {"a collinear plain point is dropped", {{0, 0}, {1, 0}, {2, 0}}, {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Element& e : Elements()) store::ElementDelete(1, e.number);
    // The list of created elements is kept apart from the store, so deleting the elements is not
    // enough. Without this the count checked below would include earlier cases.
    DxfCreatedElements(kCreatedEmpty, 0);
    Chain(c.points, c.kinds);
    ASSERT_EQ(DxfCurveSplit(block_, c.points.data(), static_cast<int>(c.points.size()), 0), 0);
    EXPECT_EQ(OfKind(store::kKindLine).size(), static_cast<size_t>(c.lines));
    EXPECT_EQ(OfKind(store::kKindCurve).size(), static_cast<size_t>(c.curves));
    // Lines and curves of an outline are listed as created, unlike the reference polylines.
    EXPECT_EQ(DxfCreatedCount(), c.lines + c.curves);
    for (const Element& e : Elements()) {
      EXPECT_EQ(e.attrs[store::kAttrSize], 3);
      EXPECT_EQ(e.attrs[store::kAttrColour], 7);
    }
  }
}

TEST_F(ImportGeometryTest, CurvePointsOnTheChordGiveTheirEndsAndMidpoint) {
  // The same straight run as plain points would shrink to one line. Here the kinds 1, 2, 2, 1 mark
  // two curve points between two ends, so it stays a curve, thinned to three points. The middle
  // one is computed as (0 + 3) / 2 = 1.5, which is none of the given points.
  const std::vector<PointF> run = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  Chain(run, {1, 2, 2, 1});
  ASSERT_EQ(DxfCurveSplit(block_, run.data(), 4, 0), 0);
  const std::vector<Element> curves = OfKind(store::kKindCurve);
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].aux[0], 3);
  const float expected[] = {0, 0, 1.5f, 0, 3, 0};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(curves[0].rec[static_cast<size_t>(i)], expected[i], 1e-5f);
}

TEST_F(ImportGeometryTest, NotchMarksStandOnTheInnerSideOrAtTheirAngle) {
  // The point table gives no length in this test, so the mark is as long as this option says and
  // its tip lies 0.5 from the outline.
  Exchange().options.notchLengthMode = 2;
  Exchange().options.notchLength = 0.5f;
  const std::vector<PointF> ccw = {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  // The same square as ccw walked the other way, which moves the notched point (2, 0) from index 1
  // to index 4. The inner side is still above it, so both directions must give the tip (2, 0.5).
  // An angle of 270 degrees points down and wins over the inner side, although the tip then lies
  // outside.
  const std::vector<PointF> cw = {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, 0}, {0, 0}};
  struct Case {
    const char* name;
    std::vector<PointF> points;
    std::vector<int16_t> notches;
    float angle;
    PointF tip;
  } cases[] = {
      {"counter-clockwise, no angle", ccw, {0, 1}, kDxfNone, {2, 0.5f}},
      {"clockwise, no angle", cw, {0, 0, 0, 0, 1}, kDxfNone, {2, 0.5f}},
      {"an angle of 270 degrees", ccw, {0, 1}, 270.0f, {2, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Element& e : Elements()) store::ElementDelete(1, e.number);
    Chain(c.points, {}, c.notches, c.angle);
    ASSERT_EQ(DxfCurveSplit(block_, c.points.data(), static_cast<int>(c.points.size()), 0), 0);
    const std::vector<Element> marks = OfKind(store::kKindNotchMark);
    ASSERT_EQ(marks.size(), 1u);
    const std::vector<float>& r = marks[0].rec;
    // The record holds the tip in its first two floats and the foot on the outline in the next
    // two.
    EXPECT_NEAR(r[2], 2, 1e-5f);
    EXPECT_NEAR(r[3], 0, 1e-5f);
    EXPECT_NEAR(r[0], c.tip.x, 1e-5f);
    EXPECT_NEAR(r[1], c.tip.y, 1e-5f);
    int16_t owner = 0;
    store::ElementInfoIo(1, store::kInfoRead, marks[0].number, store::kInfoOwnerCode, &owner);
    EXPECT_EQ(owner, 33);
  }
}

TEST_F(ImportGeometryTest, PointRecordsKeepTheirThirtyByteLayout) {
  DxfPointRecord r;
  r.kind = 2;
  r.notch = 1;
  r.x = 1.5f;
  r.y = -2.0f;
  r.angle = 90.0f;
  r.length = 999.0f;
  r.width = 0.25f;
  r.fifth = 7;
  std::memcpy(r.label, "AB", 3);
  uint8_t bytes[kDxfPointRecordBytes] = {};
  DxfPointRecordEncode(r, bytes);
  // The kind and the notch are 16-bit numbers with the low byte first, followed by x and y as
  // floats: 1.5 is 3FC00000 and -2 is C0000000, each stored from its lowest byte.
  const uint8_t head[] = {2, 0, 1, 0, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0};
  EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
  // The two shorts and five floats take 4 + 20 = 24 bytes, so the fifth value starts at byte 24
  // and the label at 26, leaving four bytes for the label in a record of 30.
  EXPECT_EQ(bytes[24], 7);
  EXPECT_EQ(bytes[26], 'A');
  const DxfPointRecord back = DxfPointRecordDecode(bytes);
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.angle, 90.0f);
  EXPECT_EQ(back.width, 0.25f);
  EXPECT_STREQ(back.label, "AB");
}

TEST_F(ImportGeometryTest, ThePointTableIsBoundedAndItsFileChecked) {
  // One answer is queued because just one box is expected, however many points are refused after
  // the table is full.
  platform::ui::ScriptAppend("box OK");
  for (int i = 0; i < kDxfPointMax; ++i)
    ASSERT_EQ(
        DxfImportPointTable(kPointsAdd, 0, static_cast<float>(i), 0, 0, 0, kDxfNone, kDxfNone, 0),
        i + 1);
  EXPECT_EQ(DxfImportPointTable(kPointsAdd, 0, 1, 1, 0, 0, kDxfNone, kDxfNone, 0), kPointsFull);
  EXPECT_EQ(DxfImportPointTable(kPointsAdd, 0, 2, 2, 0, 0, kDxfNone, kDxfNone, 0), kPointsFull);
  int boxes = 0;
  for (const auto& e : platform::ui::ScriptLogTake()) boxes += e.kind == "box" ? 1 : 0;
  EXPECT_EQ(boxes, 1) << "one message for the table, not one per point";
  // Nearest-point marking: the kind unless 999, the notch with its values.
  EXPECT_EQ(DxfImportPointTable(kPointsMark, 0, 10.2f, 0.1f, 2, kDxfKeep, 0, 0, 0), 11);
  // Points are numbered from 1 here, so the one at x = 10 is 11. The call before set its kind and
  // kept its notch; this one keeps the kind and sets the notch with length 6 and angle 45. The
  // loaded record must show both.
  EXPECT_EQ(DxfImportPointTable(kPointsMark, 0, 10.0f, 0.0f, kDxfKeep, 1, 6, 45, 0), 11);
  // Without its file the table is not written, and says so.
  EXPECT_EQ(DxfImportPointTable(kPointsSave, 1, 0, 0, 0, 0, 0, 0, 0), kPointsFailed);
  ASSERT_EQ(DxfImportPointTable(kPointsCreate, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  // File records count from 0 and hold a whole table of 150000 bytes each, so writing record 2
  // makes the file three records long.
  ASSERT_EQ(DxfImportPointTable(kPointsSave, 2, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(std::filesystem::file_size("INPORT.TMP"), 3u * 150000u);
  // The table in memory is cleared so that the values checked below can come only from the file.
  DxfImportPointTable(kPointsEmpty, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(DxfImportPointTable(kPointsLoad, 2, 0, 0, 0, 0, 0, 0, 0), 0);
  // Seeking counts from 0, so position 10 makes the next read return the point that marking called
  // 11.
  DxfImportPointTable(kPointsSeek, 10, 0, 0, 0, 0, 0, 0, 0);
  DxfPointRecord r;
  DxfPointNext(&r);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.notch, 1);
  EXPECT_EQ(r.length, 6.0f);
  EXPECT_EQ(r.angle, 45.0f);
  EXPECT_EQ(DxfImportPointTable(kPointsLoad, 9, 0, 0, 0, 0, 0, 0, 0), kPointsFailed)
      << "a record past the end of the file is no table";
  DxfImportPointTable(kPointsClose, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST_F(ImportGeometryTest, FileSizesMatchTheTableOrReplaceIt) {
  // This is a reference to the table in force, so the replacement made later in the test is seen
  // through t as well.
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t.first = 1;
  t.last = 3;
  // A name fills six characters, padded with blanks and without a terminating zero, which is why
  // it is copied as bytes.
  std::memcpy(t.names[0], "S     ", 6);
  std::memcpy(t.names[1], "M     ", 6);
  std::memcpy(t.names[2], "L     ", 6);
  DxfFileSizeList(kSizeListEmpty, nullptr);
  EXPECT_EQ(DxfFileSizeList(kSizeListAdd, "m"), 2) << "names match without case";
  EXPECT_EQ(DxfFileSizeList(kSizeListAdd, "L"), 3);
  EXPECT_EQ(DxfFileSizeList(kSizeListAdd, "m"), 2) << "a stored name is not added again";
  EXPECT_EQ(DxfFileSizeCount(), 2);
  EXPECT_EQ(DxfFileSizeList(kSizeListNumber, nullptr), 0) << "the table stays";
  EXPECT_FALSE(std::filesystem::exists("$$sizeK.par"));
  EXPECT_EQ(DxfFileSizeList(kSizeListFind, "L"), 3);

  DxfFileSizeList(kSizeListEmpty, nullptr);
  // M is in the table but the next name is not, and one unknown name is enough to replace the
  // whole table. The sizes are then numbered in the order of the file, so M goes from 2 to 1.
  // Numbers returned before kSizeListNumber must therefore not be kept.
  DxfFileSizeList(kSizeListAdd, "M");
  DxfFileSizeList(kSizeListAdd, "XXLARGE");  // no such size
  EXPECT_EQ(DxfFileSizeList(kSizeListNumber, nullptr), 2) << "the table replaced";
  EXPECT_EQ(DxfFileSizeList(kSizeListFind, "M"), 1);
  EXPECT_EQ(DxfFileSizeList(kSizeListFind, "XXLARGE"), 2);
  EXPECT_EQ(files::SizeTableNumber(), 20);
  EXPECT_EQ(std::filesystem::file_size("$$sizeK.par"), 1006u);
  EXPECT_EQ(t.first, 1);
  EXPECT_EQ(t.last, 2);
  EXPECT_EQ(std::string(t.names[1], 6), "XXLARG") << "cut to six characters";
  char name[7] = {};
  // The buffer has room for six characters and a zero, and the name comes back without its
  // padding.
  DxfSizeNameGet(1, name);
  EXPECT_STREQ(name, "M");
  // The full seven letters still find size 2 although the table holds only six of them, so the
  // search goes by the name as the file wrote it.
  DxfTextCopy(DxfBaseSizeName(), kDxfFileSizeNameBytes, "XXLARGE");
  EXPECT_EQ(DxfFileSizeList(kSizeListBase, nullptr), 2);
}

// A file that names no sizes (no size texts, no sample size) leaves the
// size table as it is: its blocks go to the current drawing size when the
// table holds it, else to the table's first size, or to size 1 without a
// table; the prompt line says which.
TEST_F(ImportGeometryTest, AFileWithoutSizeNamesGoesToASizeOfTheTable) {
  struct Case {
    int16_t first, last, current;
    int16_t size;
    const char* told;
  };
  const Case cases[] = {
      {1, 3, 2, 2, "M"},  // the current size
      {1, 3, 7, 1, "S"},  // outside the table: its first size
      {0, 0, 5, 1, "1"},  // no table: size 1, which has no name
  };
  std::vector<std::string> prompts;
  // The hook holds a reference to the local list of prompts, so it has to be removed before this
  // test returns. The text comes with a length, which is used instead of looking for a terminating
  // zero.
  storetest::TestInputFresh().prompt = [&](const char* text, int16_t length, int16_t) {
    if (text != nullptr) prompts.emplace_back(text, static_cast<size_t>(length));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    files::SizeSettingsReset();
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = c.first;
    t.last = c.last;
    if (c.first == 1) {
      std::memcpy(t.names[0], "S     ", 6);
      std::memcpy(t.names[1], "M     ", 6);
      std::memcpy(t.names[2], "L     ", 6);
    }
    // The current size must be in place before DxfUnitScaleSet, which makes the choice for the
    // blocks without a size.
    store::DrawAttrsCurrent().size = c.current;
    DxfExchangeReset(kResetAll);
    Block("FRONT", "", 0, 0, 1000, 500);
    Block("BACK", "", 0, 0, 800, 500);
    prompts.clear();
    ImportRun run;
    ASSERT_GE(DxfUnitScaleSet(run), 0);
    EXPECT_EQ(DxfUnnamedSize(), c.size);
    EXPECT_EQ(DxfFileSizeCount(), 0) << "no empty name is added";
    EXPECT_FALSE(std::filesystem::exists("$$sizeK.par")) << "the table stays";
    EXPECT_EQ(t.first, c.first);
    // Two blocks lack a size name, yet the prompt comes once for the file.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], std::string("The file names no sizes: all in size ") + c.told + ".");
  }
  // A file that names its sizes says nothing of it.
  files::SizeSettingsReset();
  DxfExchangeReset(kResetAll);
  Block("FRONT", "M", 0, 0, 1000, 500);
  prompts.clear();
  ImportRun named;
  ASSERT_GE(DxfUnitScaleSet(named), 0);
  EXPECT_TRUE(prompts.empty());
  storetest::TestInputRemove();
}

}  // namespace
}  // namespace exchange
