// Work-file environment blocks: round trips in both format versions, the
// record table of block 8, the pattern-variable lists, clamped counts and
// in-place rewrites that must not reach the element records.
#include "store/environment/environment_blocks.h"

#include <gtest/gtest.h>

#include <array>

#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_records.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"

namespace storetest {
namespace {

using namespace store;

// The view-state block stands for the display's windows, which the display
// packs and restores (its own tests check that); here a stand-in codec hands
// over a patterned block and keeps the one it gets back.
using ViewBlock = std::array<uint8_t, kViewStateBytes>;

class EnvironmentTest : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    Packed().fill(0);
    Unpacked().fill(0);
    ViewStateCodecSet(
        {[](uint8_t* b) { std::memcpy(b, Packed().data(), kViewStateBytes); },
         [](const uint8_t* b) { std::memcpy(Unpacked().data(), b, kViewStateBytes); }});
    ASSERT_EQ(DrawingStateInit(0), 0);
  }
  void TearDown() override {
    ViewStateCodecSet({});
    WorkStoreTest::TearDown();
  }

  static ViewBlock& Packed() {
    static ViewBlock block;
    return block;
  }
  static ViewBlock& Unpacked() {
    static ViewBlock block;
    return block;
  }

  // A drawing state that differs from the fresh one in every block.
  static void FillState() {
    float* e = DrawingExtent(1);
    e[0] = -10;
    e[1] = -20;
    e[2] = 150;
    e[3] = 90;
    // The view windows as the display packs them.
    for (int i = 0; i < kViewStateBytes; ++i) Packed()[i] = static_cast<uint8_t>(7 * i + 1);
    store::AreaTable& a = store::AreaTableMain();
    a.count = 2;
    a.second = 4;
    std::memcpy(a.names[0], "FRONTPIECE01", 12);
    std::memcpy(a.names[31], "BACK        ", 12);
    a.boxes[31][3] = 44.5f;
    std::memcpy(LastPointState(), "\x00\x00\x80\x3f", 4);
    store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    attrs.size = 12;
    attrs.colour = 3;
    attrs.group = 77;
    store::DrawAttrsExtra()[21] = 0xEE;
    int16_t text[4] = {1, 2, 3, 4};
    store::TextSettingsAccess(store::kTextShortsSet, text);
    store::CalculatorRegisters()[7] = 8.5f;
    EnvironmentRecordFlags()[0] = 1;
    EnvironmentRecordFlags()[13] = 1;  // row 3, column 2
    std::memset(EnvironmentRecord(1, 1), 'a', kRecordTableRecordBytes);
    std::memset(EnvironmentRecord(3, 2), 'b', kRecordTableRecordBytes);
    store::VarTables& vt = store::VarTablesGet();
    LeShortPut(vt.header + 4, 2);  // current list: kept as it lies
    LeShortPut(vt.header + 16, 5);
    LeShortPut(vt.header + 20, 1);
    for (int i = 0; i < 5; ++i) std::memset(vt.records[0][i], 'v' + i, store::kVarRecordBytes);
    std::memset(vt.records[2][0], 'z', store::kVarRecordBytes);
    vt.tail[19] = 0x42;
  }

  static void ExpectFilledState(bool withAreaTail) {
    EXPECT_EQ(DrawingExtent(1)[2], 150.0f);
    EXPECT_FLOAT_EQ(GridCellSize()[0], 160.0f / 16);
    EXPECT_EQ(Unpacked(), Packed()) << "the display gets its windows back as it packed them";
    store::AreaTable& a = store::AreaTableMain();
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.second, 4);
    EXPECT_EQ(std::string(a.names[0], withAreaTail ? 12 : 6),
              withAreaTail ? "FRONTPIECE01" : "FRONTP");
    EXPECT_EQ(a.boxes[31][3], 44.5f);
    EXPECT_EQ(LastPointState()[3], 0x3f);
    EXPECT_EQ(store::DrawAttrsCurrent().size, 12);
    EXPECT_EQ(store::DrawAttrsCurrent().group, 77);
    EXPECT_EQ(store::DrawAttrsExtra()[21], 0xEE);
    int16_t text[4];
    store::TextSettingsAccess(store::kTextShortsGet, text);
    EXPECT_EQ(text[3], 4);
    EXPECT_EQ(store::CalculatorRegisters()[7], 8.5f);
    EXPECT_EQ(EnvironmentRecordFlags()[13], 1);
    EXPECT_EQ(EnvironmentRecord(1, 1)[119], 'a');
    EXPECT_EQ(EnvironmentRecord(3, 2)[0], 'b');
  }

  static void ClearState() {
    store::DrawingRecordsReset();
    Unpacked().fill(0);
    store::DrawAttrsReset();
    store::EnvironmentRecordsReset();
    EnvironmentStateReset();
    std::memset(store::CalculatorRegisters(), 0, 32);
    float* e = DrawingExtent(1);
    e[0] = e[1] = e[2] = e[3] = 0;
  }
};

TEST_F(EnvironmentTest, CurrentVersionRoundTripsEveryBlock) {
  FillState();
  ASSERT_EQ(WorkFileEnvironmentIo(1, kEnvRewrite), 0);
  ClearState();
  ASSERT_EQ(WorkFileEnvironmentIo(1, kEnvRead), 0);
  ExpectFilledState(true);
  store::VarTables& vt = store::VarTablesGet();
  EXPECT_EQ(LeShortGet(vt.header), 10001);
  EXPECT_EQ(LeShortGet(vt.header + 4), 2);
  EXPECT_EQ(LeShortGet(vt.header + 16), 5);
  EXPECT_EQ(LeShortGet(vt.header + 20), 1);
  EXPECT_EQ(vt.records[0][4][59], 'v' + 4);
  EXPECT_EQ(vt.records[2][0][0], 'z');
  EXPECT_EQ(vt.tail[19], 0x42);
}

TEST_F(EnvironmentTest, RecordTableAndVariableListsLieAsStored) {
  FillState();
  EnvironmentRecordFlags()[13] = 0;  // only row 1, column 1 flagged
  ASSERT_EQ(WorkFileEnvironmentIo(1, kEnvRewrite), 0);
  ASSERT_EQ(WorkFileOpenClose(1, kWorkFileClose, " ", kSystemWorkStem), 0);
  std::vector<uint8_t> data = FileBytes("sys$data.pa2");
  // Block 8 follows directory and blocks 0 to 7 at data byte 4,096.
  const size_t block8 = 4096 + 54 + 16 + 522 + 3364 + 24 + 34 + 36 + 32 + 84;
  ASSERT_GT(data.size(), block8 + 3 * 120 + 32 + 300 * 60 + 20);
  EXPECT_EQ(data[block8], 'a');
  // Fewer than three records flagged: column 1 of rows 2 and 3 follow.
  EXPECT_EQ(data[block8 + 120], 0);
  const size_t lists = block8 + 3 * 120;
  EXPECT_EQ(LeShortGet(data.data() + lists), 10001);
  EXPECT_EQ(data[lists + 32], 'v');
  EXPECT_EQ(data[lists + 32 + 4 * 60], 'v' + 4);
  EXPECT_EQ(data[lists + 32 + 5 * 60], 'z');  // list 3 follows list 1 directly
  EXPECT_EQ(data[lists + 32 + 6 * 60], 0);    // zero records up to 300
  EXPECT_EQ(data[lists + 32 + 300 * 60 + 19], 0x42);
  // The directory holds each block's place; entry 8 repeats entry 7.
  EXPECT_EQ(LeShortGet(data.data() + 4096 + 0), 1);
  EXPECT_EQ(LeShortGet(data.data() + 4096 + 2), 55);
  EXPECT_EQ(LeShortGet(data.data() + 4096 + 4), 16);
  EXPECT_EQ(LeShortGet(data.data() + 4096 + 46), 84);
  EXPECT_EQ(LeShortGet(data.data() + 4096 + 48 + 4), 84);
}

TEST_F(EnvironmentTest, OldestVersionReadsThirtyTwoShortNamedAreasAndNoVariables) {
  WorkFileNewVersionSet(10000);
  SecondFileKindIo(kLayoutTwoFiles);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileCreate, folder_.c_str(), "old"), 0);
  FillState();
  ASSERT_EQ(WorkFileEnvironmentIo(2, kEnvAppend), 0);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileClose, folder_.c_str(), "old"), 0);
  std::vector<uint8_t> data = FileBytes("old.pa2");
  // Block 2 of 708 bytes: names of 6 bytes from 4, boxes from 196.
  const size_t block2 = 4096 + 54 + 16 + 522;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data()) + block2 + 4, 6), "FRONTP");
  EXPECT_EQ(LeFloatGet(data.data() + block2 + 196 + 31 * 16 + 12), 44.5f);
  EXPECT_EQ(LeShortGet(data.data() + 4096 + 6 * 2 + 4), 708);

  ClearState();
  WorkFileLayoutRecord(kLayoutTwoFiles);
  ASSERT_EQ(WorkFileOpenClose(2, kWorkFileOpen, folder_.c_str(), "old"), 0);
  ASSERT_EQ(WorkFileEnvironmentIo(2, kEnvRead), 0);
  ExpectFilledState(false);
  store::VarTables& vt = store::VarTablesGet();
  EXPECT_EQ(LeShortGet(vt.header + 16), 0);
  EXPECT_EQ(vt.records[0][0][0], 0);
  EXPECT_EQ(vt.tail[19], 0);

  ClearState();
  ASSERT_EQ(WorkFileSizeTableLoad(), 0);
  EXPECT_EQ(store::AreaTableSecond().count, 2);
  EXPECT_EQ(std::string(store::AreaTableSecond().names[0], 6), "FRONTP");
}

TEST_F(EnvironmentTest, CountsReadFromAFileAreClampedToTheirTables) {
  FillState();
  ASSERT_EQ(WorkFileEnvironmentIo(1, kEnvRewrite), 0);
  ASSERT_EQ(WorkFileOpenClose(1, kWorkFileClose, " ", kSystemWorkStem), 0);
  std::vector<uint8_t> data = FileBytes("sys$data.pa2");
  const size_t block1 = 4096 + 54 + 16;
  const size_t block2 = block1 + 522;
  const size_t block4 = block2 + 3364 + 24;
  const size_t lists = block4 + 34 + 36 + 32 + 84 + 3 * 120;
  LeShortPut(data.data() + block1, 9);        // current view
  LeShortPut(data.data() + block1 + 2, -3);   // view count
  LeShortPut(data.data() + block1 + 10, 40);  // view order
  LeShortPut(data.data() + block1 + 506, 7);  // work file of a view
  LeShortPut(data.data() + block2, 500);      // areas
  LeShortPut(data.data() + block4, 0);        // grading size
  LeShortPut(data.data() + block4 + 2, 12);   // colour
  LeShortPut(data.data() + block4 + 6, 9);    // line kind
  LeShortPut(data.data() + lists + 16, 150);  // list 1
  LeShortPut(data.data() + lists + 18, 150);  // list 2
  LeShortPut(data.data() + lists + 20, 150);  // list 3
  FileWrite("sys$data.pa2", data);

  ClearState();
  ASSERT_EQ(WorkFileOpenClose(1, kWorkFileOpen, " ", kSystemWorkStem), 0);
  ASSERT_EQ(WorkFileEnvironmentIo(1, kEnvRead), 0);
  // The view block goes to the display as stored: the display clamps it.
  EXPECT_EQ(LeShortGet(Unpacked().data()), 9);
  EXPECT_EQ(LeShortGet(Unpacked().data() + 2), -3);
  EXPECT_EQ(store::AreaTableMain().count, 120);
  EXPECT_EQ(store::DrawAttrsCurrent().size, 43);
  EXPECT_EQ(store::DrawAttrsCurrent().colour, 7);
  EXPECT_EQ(store::DrawAttrsCurrent().lineStyle, 1);
  store::VarTables& vt = store::VarTablesGet();
  EXPECT_EQ(LeShortGet(vt.header + 16), 100);
  EXPECT_EQ(LeShortGet(vt.header + 18), 100);
  EXPECT_EQ(LeShortGet(vt.header + 20), 100);
}

TEST_F(EnvironmentTest, ARewriteThatWouldReachTheElementsIsRefused) {
  // A file written without room behind its record table (as an older
  // writer left it): the first element record follows block 8 directly.
  WorkFile& wf = WorkFileSlot(1);
  const int32_t block8End =
      54 + 16 + 522 + 3364 + 24 + 34 + 36 + 32 + 84 + 3 * 120 + 32 + 300 * 60 + 20;
  wf.dataAppendPage = static_cast<int16_t>(1 + block8End / kDataPageSize);
  wf.dataAppendOffset = static_cast<int16_t>(block8End % kDataPageSize + 1);
  int16_t n = StoreLine(1, 1, 2, 3, 4);
  ASSERT_EQ(WorkFileEnvironmentIo(1, kEnvRewrite), 0);  // the same length fits

  for (int i = 0; i < 10; ++i) EnvironmentRecordFlags()[i] = 1;
  EXPECT_EQ(WorkFileEnvironmentIo(1, kEnvRewrite), 1);
  ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, kKindLine);
  EXPECT_EQ(sc.rec[3], 4.0f);

  // A fresh environment keeps room for the largest table.
  ASSERT_EQ(DrawingStateInit(1), 0);
  for (int i = 0; i < 42; ++i) EnvironmentRecordFlags()[i] = 1;
  n = StoreLine(1, 1, 2, 3, 4);
  EXPECT_EQ(WorkFileEnvironmentIo(1, kEnvRewrite), 0);
  ASSERT_EQ(ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(sc.rec[3], 4.0f);
}

TEST_F(EnvironmentTest, LinkTableBackupRenumbersElementLinks) {
  store::VarTables& vt = store::VarTablesGet();
  LeShortPut(vt.records[0][0], 6);
  LeShortPut(vt.records[0][0] + 30, 40);  // link 1 -> element 40
  LeShortPut(vt.records[0][0] + 32, 77);  // not in the map: unchanged
  LeShortPut(vt.records[1][0], 7);        // kind 7 keeps its links
  LeShortPut(vt.records[1][0] + 30, 40);
  store::VarTables backup;
  ASSERT_EQ(LinkTableBackup(backup, 0, nullptr, 0), 0);
  std::memset(vt.records, 0, sizeof vt.records);
  const int16_t map[3] = {10, 40, 40};
  ASSERT_EQ(LinkTableBackup(backup, 1, map, 3), 0);
  EXPECT_EQ(LeShortGet(vt.records[0][0] + 30), 2);
  EXPECT_EQ(LeShortGet(vt.records[0][0] + 32), 77);
  EXPECT_EQ(LeShortGet(vt.records[1][0] + 30), 40);
}

}  // namespace
}  // namespace storetest
