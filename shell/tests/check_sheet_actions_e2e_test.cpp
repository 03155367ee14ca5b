// End-to-end runs of the check-sheet commands 2 to 4 of the editing page
// (the items that change the pattern) on a pattern of five sizes: size 1
// holds the masters, sizes 2 to 5 their graded copies, every element named
// in its size. The check sheet's working copy "$$temp.chk" is written here
// with the items; the scripts of grading/tests/e2e/actions-*.txt open the
// item list, open an item in its editor and confirm it, go to the size
// strip and run. The pattern is then read back through the store library;
// seam lines and notches are checked with shapely
// (grading/tests/oracle/seam_notch_check.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "platform/tests/picture_compare.h"
#include "seams/records/seam_record.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace check_sheet_actions_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";
constexpr int16_t kSizes = 5;

struct Left {
  int16_t kind = 0, size = 0, master = 0, owner = 0;
  std::vector<float> rec;
};

// The scale of the seam piece in size k.
float Scale(int k) { return 1.0f + 0.1f * static_cast<float>(k - 1); }

// The deviations shapely finds for the cases (seam_notch_check.py), one a
// case; empty when the oracle cannot run.
std::vector<double> Oracle(const std::string& cases, const std::string& folder) {
  const std::string input = folder + "/oracle-input.txt";
  std::ofstream(input) << cases;
  const std::string command =
      "/usr/bin/python3 " + (kGrading / "oracle" / "seam_notch_check.py").string() + " < " + input;
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<double> out;
  if (pipe == nullptr) return out;
  char line[128];
  while (fgets(line, sizeof line, pipe) != nullptr) out.push_back(std::atof(line));
  pclose(pipe);
  return out;
}

class CheckSheetActionsEndToEnd : public programrun::ProgramRunTest {
 protected:
  CheckSheetActionsEndToEnd() : ProgramRunTest("chkact") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    data_ = programrun::DefaultDataFolderOf(programrun::DataHomeOf(home_));
    fs::create_directories(data_);
    programrun::NamedSizeTableWrite(home_);
    PatternMake();
  }

  static void Name(int16_t n, const char* name) {
    char six[8] = {};
    std::memset(six, ' ', 6);
    std::memcpy(six, name, std::strlen(name));
    int16_t count = 0;
    display::ElementNameQuery(2, six, &n, 0, &count);
  }

  // A named line of size k, linked to the master of its name (size 1).
  int16_t Line(float x1, float y1, float x2, float y2, int16_t size, const char* name) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    sc.rec[0] = x1;
    sc.rec[1] = y1;
    sc.rec[2] = x2;
    sc.rec[3] = y2;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    int16_t& master = masters_[name];
    if (size == 1) master = n;
    int16_t link = master;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
    Name(n, name);
    return n;
  }

  // In size k:
  // - "AB" (10,10)-(10+3k,10+4k), 5k long, with "CD" from its top end to
  //   (60,10+4k);
  // - "GH" (70,10)-(70+3k,14); "IJ" (100,10)-(100+3k,10+4k);
  // - "KL" (10,70)-(10,70+2k) and "MN" (40,60)-(40,62);
  // - "OP" (70,60)-(70+k,70);
  // - the notch seam "SA" (10,100)-(40,100), "SB" (40,100)-(40,120);
  // - the seam piece, the rectangle (140,60) (140+40s,60) (140+40s,60+30s)
  //   (140,60+30s), s = 1 + 0.1 (k - 1): "B1" and "B2" the two halves of
  //   the bottom, "R1" right, "T1" top, "L1" left.
  void PatternMake() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    for (int16_t k = 1; k <= kSizes; ++k) {
      const float f = k, s = Scale(k);
      Line(10, 10, 10 + 3 * f, 10 + 4 * f, k, "AB");
      Line(10 + 3 * f, 10 + 4 * f, 60, 10 + 4 * f, k, "CD");
      Line(70, 10, 70 + 3 * f, 14, k, "GH");
      Line(100, 10, 100 + 3 * f, 10 + 4 * f, k, "IJ");
      Line(10, 70, 10, 70 + 2 * f, k, "KL");
      Line(40, 60, 40, 62, k, "MN");
      Line(70, 60, 70 + f, 70, k, "OP");
      Line(10, 100, 40, 100, k, "SA");
      Line(40, 100, 40, 120, k, "SB");
      Line(140, 60, 140 + 20 * s, 60, k, "B1");
      Line(140 + 20 * s, 60, 140 + 40 * s, 60, k, "B2");
      Line(140 + 40 * s, 60, 140 + 40 * s, 60 + 30 * s, k, "R1");
      Line(140 + 40 * s, 60 + 30 * s, 140, 60 + 30 * s, k, "T1");
      Line(140, 60 + 30 * s, 140, 60, k, "L1");
    }
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 205, 135);
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "actions", previous_);
  }

  static void Fill(char* field, size_t n, const char* text) {
    std::memset(field, ' ', n);
    std::memcpy(field, text, std::strlen(text));
  }

  // The working copy: the element names as "entity" rows, sizes 1 to 5 in
  // use, and the items of the three kinds:
  // - "modify": AB's top end to length 25 along itself (mode 1, guide 3),
  //   GH's top end to length 5 horizontally (mode 1, guide 1), IJ's top end
  //   20 from its bottom end along their line (mode 2, guide 3), KL's top
  //   end 20 across from MN's bottom end (mode 3), OP parallel to OP in the
  //   current size, its top end moving vertically (mode 5, no target);
  // - notch: spacings 5, 2+8 and 20+5 along SA (from its left end) and SB
  //   (from its bottom end), each from the notch before: notches 5, 15
  //   and 40 along the seam; the label above;
  // - seam (the outline is walked clockwise from (140,60): L1, T1, R1,
  //   B2, B1): widths 1 up to T1's right end, -2 up to R1's bottom end (a
  //   taper from 1), 0.5 up to B1's left end; corners of type 3 (200) at
  //   R1's top end, type 6 (an end cut) where B2 meets B1, type 2 at the
  //   left end of the element after L1.
  void SheetWrite() {
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    Fill(t.title, 12, "Actions");
    t.sizeCount = kSizes;
    for (int s = 0; s < kSizes; ++s) t.sizeFlags[s] = 1;
    auto row = [&](int16_t kind, const char* tag) {
      const int r = t.itemCount++;
      t.kinds[r] = kind;
      t.computeFlags[r] = 1;
      Fill(t.names[r], grading::kCheckNameBytes, tag);
      Fill(t.tags[r], grading::kCheckTagBytes, tag);
      return grading::CheckSheetItemRecords().records[r];
    };
    for (const auto& [name, n] : masters_) row(grading::kItemEntity, name.c_str());
    struct Modify {
      const char* tag;
      int16_t mode, guide;
      const char *target, *element, *second;
      int16_t end, secondEnd;
    };
    const Modify modifies[] = {
        {"MV1", 1, 3, "25", "AB", "", grading::kEndTop, 0},
        {"MV2", 1, 1, "5", "GH", "", grading::kEndTop, 0},
        {"MV3", 2, 3, "20", "IJ", "", grading::kEndTop, 0},
        {"MV4", 3, 0, "20", "KL", "MN", grading::kEndTop, grading::kEndBottom},
        {"MV5", 5, 2, "", "OP", "", grading::kEndTop, 0},
    };
    for (const Modify& m : modifies) {
      grading::ModifyItem item;
      item.mode = m.mode;
      item.guide = m.guide;
      Fill(item.target, sizeof item.target, m.target);
      Fill(item.element, sizeof item.element, m.element);
      Fill(item.second, sizeof item.second, m.second);
      item.end = m.end;
      item.secondEnd = m.secondEnd;
      grading::ModifyItemPut(item, row(grading::kItemModify, m.tag));
    }
    grading::NotchItem n;
    n.mode = 1;
    Fill(n.seams[0], 6, "SA");
    Fill(n.seams[1], 6, "SB");
    Fill(n.seams[2], 6, "");
    n.seamEnds[0] = grading::kEndLeft;
    n.seamEnds[1] = grading::kEndBottom;
    n.seamEnds[2] = 1;
    const char* firsts[5] = {"5", "2", "20", "", ""};
    const char* seconds[5] = {"0", "8", "5", "", ""};
    for (int k = 0; k < 5; ++k) {
      Fill(n.positions[k], 10, firsts[k]);
      Fill(n.secondPositions[k], 10, seconds[k]);
    }
    n.parameters[0] = 0.5f;
    n.parameters[1] = 1.0f;
    n.style = 2;
    n.labelDirection = 1;
    grading::NotchItemPut(n, row(grading::kItemNotch, "NT"));
    grading::SeamItem s;
    s.widthCount = 3;
    const char* widthNames[3] = {"T1", "R1", "B1"};
    const int16_t widthEnds[3] = {grading::kEndRight, grading::kEndBottom, grading::kEndLeft};
    const float widths[3] = {1.0f, -2.0f, 0.5f};
    for (int i = 0; i < 3; ++i) {
      Fill(s.widthNames[i], grading::kElementNameBytes, widthNames[i]);
      s.widthEnds[i] = widthEnds[i];
      s.widths[i] = widths[i];
    }
    s.cornerCount = 3;
    const char* cornerNames[3] = {"R1", "B1", "L1"};
    const int16_t cornerEnds[3] = {grading::kEndTop, grading::kEndRight, grading::kEndLeft};
    const int16_t cornerTypes[3] = {3, 6, 2};
    const int16_t cornerNeighbours[3] = {0, 0, 2};
    const float parameters[3] = {200.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
      Fill(s.cornerNames[i], grading::kElementNameBytes, cornerNames[i]);
      Fill(s.cornerSeconds[i], grading::kElementNameBytes, "");
      s.cornerEnds[i] = cornerEnds[i];
      s.cornerTypes[i] = cornerTypes[i];
      s.cornerNeighbours[i] = cornerNeighbours[i];
      s.cornerParameters[i] = parameters[i];
      s.cornerSecondEnds[i] = 1;
      s.cornerShapeValues[i][1] = 0.2f;
    }
    grading::SeamItemPut(s, row(grading::kItemSeam, "SEAM"));
    ASSERT_EQ(grading::CheckSheetFileIo(grading::kSheetWrite, grading::kSheetCheck, data_.c_str(),
                                        "$$temp"),
              0);
    grading::CheckSheetClear(grading::kGradingSheet);
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/actions.pan"}, 120);
  }

  // Every live element the runs left, with its master and owner code; the
  // seam-allowance records read whole.
  std::map<int16_t, Left> Elements() {
    std::map<int16_t, Left> out;
    records_.clear();
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Left l;
      l.kind = kind;
      l.size = sc.attrs[store::kAttrSize];
      int16_t k = 0, s = 0, m = 0;
      store::ElementKindOf(n, &k, &s, &m);
      l.master = m;
      store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &l.owner);
      l.rec.assign(sc.rec, sc.rec + 6);
      out[n] = l;
    });
    for (const auto& [n, l] : out) {
      seams::SeamAllowanceRecord r;
      if (l.kind == store::kKindSeamRecord && seams::SeamRecordRead(n, r)) records_.push_back(r);
    }
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  // The element of `size` named by its master.
  static const Left* In(const std::map<int16_t, Left>& all, int16_t master, int16_t size,
                        int16_t* number = nullptr) {
    for (const auto& [n, l] : all)
      if (l.size == size && (n == master || l.master == master)) {
        if (number != nullptr) *number = n;
        return &l;
      }
    return nullptr;
  }

  std::string home_, data_;
  std::map<std::string, int16_t> masters_;
  std::vector<seams::SeamAllowanceRecord> records_;
};

// Command 2: the list of modify items, one opened in its editor and
// confirmed, the size strip, run. In every size the measures meet their
// targets with the far ends in place, and the line joined at AB's top end
// follows it about its other end.
TEST_F(CheckSheetActionsEndToEnd, ModifyItemsMeetTheirTargetsInEverySize) {
  SheetWrite();
  Run("actions-modify.txt");
  const std::map<int16_t, Left> all = Elements();
  auto line = [&](const char* name, int16_t k) {
    const Left* l = In(all, masters_[name], k);
    EXPECT_NE(l, nullptr) << name << " in size " << k;
    return l != nullptr ? l->rec : std::vector<float>(4, 0.0f);
  };
  for (int16_t k = 1; k <= kSizes; ++k) {
    SCOPED_TRACE("size " + std::to_string(k));
    const float f = k;
    const std::vector<float> ab = line("AB", k), cd = line("CD", k), gh = line("GH", k),
                             ij = line("IJ", k), kl = line("KL", k), op = line("OP", k);
    // Mode 1, guide 3: AB 25 long along itself from (10,10).
    EXPECT_NEAR(ab[0], 10, 1e-4);
    EXPECT_NEAR(ab[1], 10, 1e-4);
    EXPECT_NEAR(std::hypot(ab[2] - 10, ab[3] - 10), 25, 1e-4);
    EXPECT_NEAR(ab[2], 25, 1e-4);
    EXPECT_NEAR(ab[3], 30, 1e-4);
    // CD: its near end follows AB's top end, its far end stays.
    EXPECT_NEAR(cd[0], 25, 1e-4);
    EXPECT_NEAR(cd[1], 30, 1e-4);
    EXPECT_NEAR(cd[2], 60, 1e-4);
    EXPECT_NEAR(cd[3], 10 + 4 * f, 1e-4);
    // Mode 1, guide 1: GH 5 long, its top end moved horizontally (size 1
    // was 5 long already and stays).
    EXPECT_NEAR(gh[0], 70, 1e-4);
    EXPECT_NEAR(gh[1], 10, 1e-4);
    EXPECT_NEAR(gh[3], 14, 1e-4);
    EXPECT_NEAR(std::hypot(gh[2] - 70, gh[3] - 10), 5, 1e-4);
    // Mode 2, guide 3: IJ's ends 20 apart along their line.
    EXPECT_NEAR(ij[0], 100, 1e-4);
    EXPECT_NEAR(ij[1], 10, 1e-4);
    EXPECT_NEAR(std::hypot(ij[2] - 100, ij[3] - 10), 20, 1e-4);
    EXPECT_NEAR((ij[2] - 100) * 4 - (ij[3] - 10) * 3, 0, 1e-3);
    // Mode 3: KL's top end 20 across from MN's bottom end (40,60), at its
    // own height; its bottom end stays.
    EXPECT_NEAR(kl[0], 10, 1e-4);
    EXPECT_NEAR(kl[1], 70, 1e-4);
    EXPECT_NEAR(std::fabs(kl[2] - 40), 20, 1e-4);
    EXPECT_NEAR(kl[3], 70 + 2 * f, 1e-4);
    // Mode 5: OP parallel to size 1's OP (direction (1,10)), its top end
    // moved vertically: (70+k, 60+10k); size 1 unchanged.
    EXPECT_NEAR(op[0], 70, 1e-4);
    EXPECT_NEAR(op[1], 60, 1e-4);
    EXPECT_NEAR(op[2], 70 + f, 1e-4);
    EXPECT_NEAR(op[3], 60 + 10 * f, 1e-4);
  }
}

// Command 3, run twice: one notch group on SA and SB, its three marks in
// every size, each on the seam at its place along it (the item's values
// are spacings, each from the notch before).
TEST_F(CheckSheetActionsEndToEnd, NotchItemsPlaceOneGroupInEverySize) {
  SheetWrite();
  Run("actions-notch.txt");
  Run("actions-notch.txt");
  const std::map<int16_t, Left> all = Elements();
  std::map<int16_t, int> marks;
  int groups = 0;
  std::string cases;
  const float positions[3] = {5, 15, 40};
  std::map<int16_t, std::vector<float>> along;
  for (const auto& [n, l] : all) {
    if (l.kind == store::kKindNotchDef) ++groups;
    if (l.kind != store::kKindNotchMark) continue;
    ++marks[l.size];
    along[l.size].push_back(l.rec[4] == 40 ? 30 + (l.rec[5] - 100) : l.rec[4] - 10);
  }
  EXPECT_EQ(groups, 1);
  for (int16_t k = 1; k <= kSizes; ++k) EXPECT_EQ(marks[k], 3) << "size " << k;
  // Each mark's seam point against its position, by shapely.
  cases.clear();
  std::vector<std::string> what;
  for (const auto& [n, l] : all) {
    if (l.kind != store::kKindNotchMark) continue;
    // The position the mark stands for: the nearest of the three.
    float best = positions[0];
    const float d = l.rec[4] >= 40 - 1e-3f ? 30 + (l.rec[5] - 100) : l.rec[4] - 10;
    for (float p : positions)
      if (std::fabs(p - d) < std::fabs(best - d)) best = p;
    char line[256];
    std::snprintf(line, sizeof line, "n %g 10 100 40 100 40 120 ; %.6f %.6f\n", best, l.rec[4],
                  l.rec[5]);
    cases += line;
    what.push_back("mark " + std::to_string(n) + " size " + std::to_string(l.size) + " at " +
                   std::to_string(l.rec[4]) + ", " + std::to_string(l.rec[5]));
  }
  const std::vector<double> deviations = Oracle(cases, home_);
  if (deviations.empty()) GTEST_SKIP() << "shapely is not installed";
  ASSERT_EQ(deviations.size(), what.size());
  for (size_t i = 0; i < what.size(); ++i) EXPECT_LT(deviations[i], 1e-4) << what[i];
  for (int16_t k = 1; k <= kSizes; ++k) {
    std::vector<float> a = along[k];
    std::sort(a.begin(), a.end());
    ASSERT_EQ(a.size(), 3u) << k;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[static_cast<size_t>(i)], positions[i], 1e-3) << k;
  }
}

// Command 4, run twice: the piece gets one seam allowance, built in size 1
// and mapped to sizes 2 to 5; widths 1 up the left edge and along the
// top, 1 to 2 down the right edge, 0.5 along the bottom; corners of codes
// 4 (170 degrees) at the top right, 12 where the bottom halves meet and 3
// (90 degrees) at the top left. Every seam line lies at its width from
// its edge (shapely), tapers included.
TEST_F(CheckSheetActionsEndToEnd, SeamItemsBuildTheSeamAllowanceInEverySize) {
  SheetWrite();
  Run("actions-seam.txt");
  // The seam item's editor stands right of one view of the pattern, from 5
  // pixels to 475 short of the window's right edge, on view 1's box
  // narrowed to 0.8 times its height, with the element names; the left of
  // that view, which the editor leaves free on this narrow window.
  const picturetest::Pixels editor =
      picturetest::Load(programrun::WorkFolderOf(home_) + "/seam-editor.png");
  ASSERT_GT(editor.width, 500);
  picturetest::ExpectLikeReference(picturetest::Crop(editor, {0, 60, 155, editor.height - 80}),
                                   "check_sheet_seam_editor_view.png", 400);
  Run("actions-seam.txt");
  const std::map<int16_t, Left> all = Elements();
  ASSERT_EQ(records_.size(), 1u);
  const seams::SeamAllowanceRecord& r = records_[0];
  EXPECT_EQ(r.size, 1);
  ASSERT_EQ(r.count, 5);
  std::map<int16_t, std::pair<float, float>> byEdge;
  for (int i = 0; i < 5; ++i) byEdge[r.edge[i]] = {r.width[i][0], r.width[i][1]};
  const std::pair<float, float> one{1.0f, 1.0f}, taper{1.0f, 2.0f}, half{0.5f, 0.5f};
  EXPECT_EQ(byEdge[masters_["L1"]], one);
  EXPECT_EQ(byEdge[masters_["T1"]], one);
  EXPECT_EQ(byEdge[masters_["R1"]], taper);
  EXPECT_EQ(byEdge[masters_["B2"]], half);
  EXPECT_EQ(byEdge[masters_["B1"]], half);
  std::multiset<int16_t> codes;
  for (int i = 0; i < 5; ++i) {
    codes.insert(r.corner[i].cornerCode);
    if (r.corner[i].cornerCode == 4) {
      EXPECT_FLOAT_EQ(r.corner[i].angle, 170.0f);
    }
    if (r.corner[i].cornerCode == 3) {
      EXPECT_FLOAT_EQ(r.corner[i].angle, 90.0f);
    }
  }
  EXPECT_EQ(codes.count(4), 1u);
  EXPECT_EQ(codes.count(12), 1u);
  EXPECT_EQ(codes.count(3), 1u);
  std::string cases;
  std::vector<std::string> what;
  for (int16_t k = 1; k <= kSizes; ++k) {
    int seamLines = 0;
    for (const auto& [n, l] : all)
      if (l.size == k && l.owner == seams::kOwnerCodeSeam && l.kind == store::kKindLine)
        ++seamLines;
    EXPECT_GE(seamLines, 5) << "size " << k;
    for (int i = 0; i < 5; ++i) {
      const Left* edge = In(all, r.edge[i], k);
      const Left* line = In(all, r.seamLine[i], k);
      ASSERT_NE(edge, nullptr) << "edge " << i << " size " << k;
      ASSERT_NE(line, nullptr) << "seam line " << i << " size " << k;
      std::vector<float> e = edge->rec;
      if (r.direction[i] < 0) e = {e[2], e[3], e[0], e[1]};
      char text[512];
      std::snprintf(text, sizeof text, "w %.6f %.6f %.6f %.6f %g %g %.6f %.6f %.6f %.6f\n", e[0],
                    e[1], e[2], e[3], r.width[i][0], r.width[i][1], line->rec[0], line->rec[1],
                    line->rec[2], line->rec[3]);
      cases += text;
      what.push_back("entry " + std::to_string(i) + " size " + std::to_string(k));
    }
  }
  // The piece as the window shows it after the second run: size 1, the
  // seam allowance round it in its style's colour.
  {
    const picturetest::Pixels whole =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/seam-after.png");
    const picturetest::Pixels piece =
        picturetest::Crop(whole, platform::ui::Rect{500, 280, 700, 430});
    picturetest::ExpectLikeReference(piece, "check_sheet_seam_after.png", 200);
  }
  const std::vector<double> deviations = Oracle(cases, home_);
  if (deviations.empty()) GTEST_SKIP() << "shapely is not installed";
  ASSERT_EQ(deviations.size(), what.size());
  for (size_t i = 0; i < what.size(); ++i) EXPECT_LT(deviations[i], 1e-4) << what[i];
}

}  // namespace
}  // namespace check_sheet_actions_e2e_cases
}  // namespace shell
