// Grading files: the byte stream as written (read back with Python's struct
// from the layout as written down), a file read and written again, and the
// damaged files that are refused whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/size_settings.h"
#include "grading/tests/point_record.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/files/grading_file.h"
#include "grading/files/grading_file_screens.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "platform/paths.h"
#include "platform/tests/kill_steps.h"
#include "grading/tests/check_item_test_support.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"

namespace {

namespace fs = std::filesystem;
using grading::GradingFileIo;

std::vector<std::string> PythonRead(const std::string& path) {
  return itemtest::RecordsRead("grn", path);
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class GradingFileTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    files::DeviceFolderSet(files::kSystemFolder, fs::current_path().string());
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 5;
    grading::GradingFileClear(w_);
    grading::CheckSheetClear(grading::kGradingSheet);
    // Ten rows of kind 0 in 100 sizes: 4,540 bytes of data set, so that the
    // groups begin in page 9 and their entries cross page borders.
    grading::CheckSheetTable& sheet = grading::CheckSheet(grading::kGradingSheet);
    std::memcpy(sheet.title, "Skirt 40    ", 12);
    sheet.itemCount = 10;
    sheet.sizeCount = 100;
    for (int r = 0; r < 10; ++r) sheet.values[r][0] = static_cast<float>(r);
  }
  void TearDown() override {
    grading::GradingFileClear(w_);
    grading::CheckSheetClear(grading::kGradingSheet);
    files::DeviceFolderSet(files::kSystemFolder, "");
    WorkValueTest::TearDown();
  }
  static std::string Folder() { return files::DataFolder(); }
  static std::string Path(const char* name) {
    return platform::NativePath(files::FilePathMake(Folder().c_str(), name, ".grn"));
  }
  static int16_t Store(int16_t kind, int16_t size, int16_t colour, int16_t pen,
                       std::vector<float> rec, std::vector<int16_t> aux = {}) {
    int16_t attrs[store::kAttrCount] = {size, colour, pen, 1, 0, 0};
    rec.resize(store::kElementRecFloats);
    aux.resize(store::kElementAuxShorts);
    int16_t number = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &number), 0);
    return number;
  }
  // A point-type grading point with pitch number 7: an x row keyed 1 with
  // the formula "W1*2" and a y row keyed 2 with amounts 0, 0.5 ... 2.
  static int16_t GradingPoint(float x, float y) {
    const geometry::PointF at{x, y};
    int16_t k = 1, pitch = 7, flags[2] = {grading::kGradingPoint, 0};
    grading::GradingRecordAccess(gradingtest::PointRecord(), grading::kAccessInit, &k, nullptr,
                                 nullptr, flags, &at, 1, &pitch);
    grading::GradingPointRecord& r = gradingtest::PointRecord();
    r.rowCount = 2;
    r.rowPoint[0] = 1;
    r.rowPoint[1] = 2;
    r.rowFlag[0] = 1;
    std::memcpy(r.rowText[0], "W1*2", 4);
    r.rowTextLength[0] = 4;
    for (int s = 0; s < 5; ++s) r.values[1][s] = 0.5f * static_cast<float>(s);
    return grading::GradingPointStoreNew(gradingtest::PointRecord());
  }
  // Three groups: an outline of every kind with a grading point and a pitch
  // base point; a line alone; a curve with a grading point.
  void ThreeGroups() {
    const int16_t line = Store(store::kKindLine, 3, 2, 1, {0, 0, 10, 0});
    const int16_t arc = Store(store::kKindArc, 3, 2, 1, {5, 5, 2, 0, 90});
    const int16_t curve = Store(store::kKindCurve, 3, 2, 1, {0, 0, 5, 3, 10, 0, 0, 1}, {3});
    std::vector<int16_t> textAux = {1, 0, 3, 0, 2};
    textAux.resize(8);
    std::memcpy(textAux.data() + 5, "AB", 2);
    const int16_t text = Store(store::kKindText, 3, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, textAux);
    const int16_t polyline = Store(store::kKindPolyline, 3, 2, 1, {0, 0, 1, 1}, {2});
    const int16_t gpoint = GradingPoint(10, 0);
    const int16_t base = Store(store::kKindPoint, 200, 4, 11, {3, 4});
    const int16_t line2 = Store(store::kKindLine, 3, 2, 1, {20, 0, 30, 0});
    const int16_t curve3 = Store(store::kKindCurve, 3, 2, 1, {40, 0, 45, 3, 50, 0, 0, 1}, {3});
    const int16_t gpoint3 = GradingPoint(50, 0);
    grading::GradingFileSet& w = w_;
    w.groupCount = 3;
    const float box[4] = {0, 0, 50, 7};
    std::copy(box, box + 4, w.box);
    const char* names[3] = {"front", "back", "sleeve12"};
    const float boxes[3][4] = {{0, 0, 10, 7}, {20, 0, 30, 0}, {40, 0, 50, 3}};
    for (int g = 0; g < 3; ++g) {
      std::memcpy(w.groups[g].name, names[g], std::strlen(names[g]));
      std::copy(boxes[g], boxes[g] + 4, w.groups[g].box);
    }
    w.elements[0] = {line, arc, curve, text, polyline};
    w.marks[0] = {gpoint, base};
    w.elements[1] = {line2};
    w.elements[2] = {curve3};
    w.marks[2] = {gpoint3};
  }

  // The grading file a test builds, writes and reads.
  grading::GradingFileSet w_;
};

TEST_F(GradingFileTest, ThreeGroupsByteForByte) {
  ThreeGroups();
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt"), 0);
  // Data set 20 + 200 + 320 + 10 x 400 = 4,540 bytes; count, box 16 and
  // table 108 put group 1 at 4,666. Entries: line 30, arc 34, curve
  // 14 + 2 + 32 = 48, text 14 + 10 + 2 + 36 = 62, polyline 14; the grading
  // point 14 + 12 + 12 + 4 + 8 + 2 x 5 x 4 = 90, the point 22; so group 1's
  // marks at 4,854, group 2 at 4,966 (marks 4,996), group 3 at 4,996
  // (marks 5,044), the end at 5,134: 11 pages.
  const std::vector<std::string> expected = {
      "length 5632 pages 11",
      "flag 1",
      "groups 3 at 4540",
      "box 0,0,50,7",
      "group 1 [front] box 0,0,10,7 elements 5 at 4666 marks 2 at 4854",
      "  line 2 3,2,1,1,0,0 0,0,10,0",
      "  arc 3 3,2,1,1,0,0 5,5,2,0,90",
      "  curve 7 3,2,1,1,0,0 n=3 0,0,5,3,10,0,0,1",
      "  text 32 3,2,1,1,0,0 1,0,3,0,2 [AB] 1,2,3,4,5,6,7,8,9",
      "  bare 8 3,2,1,1,0,0",
      "  gpoint 4 200,1,0,0,0,0 p=1 type=5 pitch=7 rows=2 sizes=5 keys=(1, 2) flags=(1, 0) "
      "texts=['W1*2', ''] pos=10,0 amounts=0,0,0,0,0,0,0.5,1,1.5,2",
      "  point 1 200,4,11,1,0,0 3,4",
      "group 2 [back] box 20,0,30,0 elements 1 at 4966 marks 0 at 4996",
      "  line 2 3,2,1,1,0,0 20,0,30,0",
      "group 3 [sleeve12] box 40,0,50,3 elements 1 at 4996 marks 1 at 5044",
      "  curve 7 3,2,1,1,0,0 n=3 40,0,45,3,50,0,0,1",
      "  gpoint 4 200,1,0,0,0,0 p=1 type=5 pitch=7 rows=2 sizes=5 keys=(1, 2) flags=(1, 0) "
      "texts=['W1*2', ''] pos=50,0 amounts=0,0,0,0,0,0,0.5,1,1.5,2"};
  EXPECT_EQ(PythonRead(Path("skirt")), expected);
}

TEST_F(GradingFileTest, AFileReadAndWrittenAgainIsIdentical) {
  ThreeGroups();
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt"), 0);
  grading::GradingFileSet& w = w_;
  w.groupCount = 0;
  grading::CheckSheetClear(grading::kGradingSheet);
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileRead, Folder().c_str(), "skirt"), 0);
  EXPECT_EQ(w.groupCount, 3);
  EXPECT_EQ(std::string(w.groups[2].name, 8), "sleeve12");
  EXPECT_EQ(w.groups[2].markCount, 1);
  EXPECT_EQ(std::string(grading::CheckSheet(grading::kGradingSheet).title, 12), "Skirt 40    ");
  // The element lists of the save still stand: written again from what
  // was read, the file comes out the same.
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "again"), 0);
  EXPECT_EQ(Bytes(Path("again")), Bytes(Path("skirt")));
  // The entries come back through the reader, a polyline with no payload.
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileRead, Folder().c_str(), "skirt"), 0);
  grading::GradingFileReader reader{w_.path};
  ASSERT_EQ(
      grading::GradingFileElementRead(reader, grading::kEntryReaderOpen, nullptr, nullptr, nullptr),
      0);
  formula::BlockFilePos at = w.groups[0].elements;
  store::ElementScratchBuffers b;
  std::vector<int16_t> kinds, answers;
  for (int e = 0; e < 5; ++e) {
    int16_t kind = 0;
    answers.push_back(
        grading::GradingFileElementRead(reader, grading::kEntryElement, &at, &kind, &b));
    kinds.push_back(kind);
  }
  EXPECT_EQ(kinds, (std::vector<int16_t>{2, 3, 7, 32, 8}));
  EXPECT_EQ(answers, (std::vector<int16_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(at.page, w.groups[0].marks.page);
  EXPECT_EQ(at.offset, w.groups[0].marks.offset);
  grading::GradingFileElementRead(reader, grading::kEntryReaderClose, nullptr, nullptr, nullptr);
}

TEST_F(GradingFileTest, NoGroupsWritesTheDataSetAndCountOnly) {
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "empty"), 0);
  EXPECT_EQ(PythonRead(Path("empty")),
            (std::vector<std::string>{"length 4608 pages 9", "flag 1", "groups 0 at 4540"}));
  w_.groupCount = 5;
  EXPECT_EQ(GradingFileIo(w_, grading::kGradingFileRead, Folder().c_str(), "empty"), 0);
  EXPECT_EQ(w_.groupCount, 0);
}

TEST_F(GradingFileTest, DamagedFilesAreRefusedWhole) {
  ThreeGroups();
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt"), 0);
  const std::string good = Bytes(Path("skirt"));
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    size_t keep;  // bytes kept (0: all)
  };
  const Case cases[] = {
      {"a group count of 21", 4540, {21, 0}, 0},
      {"a curve of 16 points", 4730 + 14, {16, 0}, 0},
      {"a text of 300 bytes", 4778 + 14 + 8, {0x2C, 0x01}, 0},
      {"a grading point of 16 positions", 4854 + 14, {16, 0}, 0},
      {"a grading point of 6 rows", 4854 + 14 + 8, {6, 0}, 0},
      {"a grading point of 101 sizes", 4854 + 14 + 10, {101, 0}, 0},
      {"a formula of 41 bytes", 4854 + 14 + 12 + 8, {41, 0}, 0},
      {"marks placed beyond the file", 4558 + 72 + 32, {40, 0}, 0},
      {"a file cut inside the last group", 0, {}, 5120},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    for (size_t i = 0; i < c.bytes.size(); ++i) bytes[c.at + i] = static_cast<char>(c.bytes[i]);
    if (c.keep != 0) bytes.resize(c.keep);
    {
      std::ofstream out(Path("bad"), std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    w_.groupCount = 9;
    EXPECT_EQ(GradingFileIo(w_, grading::kGradingFileRead, Folder().c_str(), "bad"), 1) << c.what;
    EXPECT_EQ(w_.groupCount, 0) << c.what;
  }
}

TEST_F(GradingFileTest, TheListShowsOnlyFilesWithGroupsAndNoWorkingCopies) {
  ThreeGroups();
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt"), 0);
  for (const char* copy : {"$$TEMPgf", "$$tempab", "coat"})
    fs::copy_file(Path("skirt"), Path(copy));
  {
    std::string bytes = Bytes(Path("skirt"));
    bytes.resize(5120);  // cut inside its last group
    std::ofstream(Path("cut"), std::ios::binary) << bytes;
  }
  grading::GradingFileSet& w = w_;
  const int16_t groups = w.groupCount;
  w.groupCount = 0;
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "empty"), 0);
  w.groupCount = groups;
  // A probe reads the groups and the title but leaves the check sheet.
  grading::CheckSheetClear(grading::kGradingSheet);
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileProbe, Folder().c_str(), "coat"), 0);
  EXPECT_EQ(w.groupCount, 3);
  EXPECT_EQ(std::string(w.title, 12), "Skirt 40    ");
  EXPECT_EQ(grading::CheckSheet(grading::kGradingSheet).itemCount, 0);
  std::vector<std::string> names;
  for (const grading::GradingListed& f : grading::GradingFilesListed(Folder(), ""))
    names.push_back(f.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"coat", "skirt"}));
  // The typed beginning narrows the search.
  const std::vector<grading::GradingListed> sk = grading::GradingFilesListed(Folder(), "sk");
  ASSERT_EQ(sk.size(), 1u);
  EXPECT_EQ(sk[0].name, "skirt");
  EXPECT_EQ(sk[0].entry, 1);
}

// A save killed at each of its file calls in turn (the check sheet, the
// groups, the flush, the rename) leaves the old file or the new one whole,
// never a cut or missing one, and nothing cut under the file's name. The
// new file is the one an uninterrupted save writes ("again" below).
TEST_F(GradingFileTest, ASaveKilledAtAnyStepLeavesTheOldFileOrTheNew) {
  ThreeGroups();
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt"), 0);
  const std::string before = Bytes(Path("skirt"));
  // The next save: another title and the second group left out.
  std::memcpy(grading::CheckSheet(grading::kGradingSheet).title, "Skirt 42    ", 12);
  w_.elements[1].clear();
  ASSERT_EQ(GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "again"), 0);
  const std::string after = Bytes(Path("again"));
  ASSERT_NE(before, after);

  const auto outcomes = platform_test::KillEverySave(
      Path("skirt"), [&] { std::ofstream(Path("skirt"), std::ios::binary) << before; },
      [&] { GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt"); });
  ASSERT_GE(outcomes.size(), 10u) << "every page write is a step";
  EXPECT_FALSE(outcomes.back().killed);
  int old = 0, fresh = 0;
  for (const auto& o : outcomes) {
    ASSERT_TRUE(o.bytes.has_value()) << "step " << o.step << ": no file";
    const bool isOld = *o.bytes == before, isNew = *o.bytes == after;
    EXPECT_TRUE(isOld || isNew) << "step " << o.step << ": " << o.bytes->size() << " bytes";
    EXPECT_FALSE(fresh > 0 && isOld) << "step " << o.step;
    old += isOld;
    fresh += isNew;
  }
  EXPECT_GT(old, 0);
  EXPECT_GT(fresh, 0);
  // What a killed save left beside the file is no grading file of the list.
  ASSERT_TRUE(platform_test::SaveKilledAt(static_cast<int>(outcomes.size() / 2), [&] {
    GradingFileIo(w_, grading::kGradingFileWrite, Folder().c_str(), "skirt");
  }));
  std::vector<std::string> names;
  for (const grading::GradingListed& f : grading::GradingFilesListed(Folder(), ""))
    names.push_back(f.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"again", "skirt"}));
}

TEST_F(GradingFileTest, TheFolderSettingsAreEightyFourBytes) {
  // Missing: the work folder, both shorts 0.
  const grading::GradingFolderPar missing = grading::GradingFolderRead();
  EXPECT_EQ(missing.folder, Folder());
  EXPECT_EQ(missing.pageStart, 0);
  grading::GradingFolderWrite({"c:\\grading", 11, 1});
  const std::string path = grading::GradingParPath("$grddir");
  const std::string bytes = Bytes(platform::NativePath(path));
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(bytes.substr(0, 10), "c:\\grading");
  EXPECT_EQ(bytes[10], '\0');
  EXPECT_EQ(bytes.substr(80), std::string("\x0b\x00\x01\x00", 4));
  const grading::GradingFolderPar read = grading::GradingFolderRead();
  EXPECT_EQ(read.folder, "c:\\grading");
  EXPECT_EQ(read.pageStart, 11);
  EXPECT_EQ(read.option, 1);
  fs::remove(platform::NativePath(path));
}

}  // namespace
