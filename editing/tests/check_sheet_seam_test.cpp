// The check sheet's seam-allowance items: widths laid along the chain of a
// rectangle piece (a single width, a taper), corner codes from the item's
// corner types, the record built in the first element's home size and
// mapped to the graded sizes, a second run replacing the first, an item
// no size builds, and a piece that is not found.
//
// The piece "A" is the rectangle (0,0) (40,0) (40,30) (0,30) scaled by
// 1 + 0.1 (k - 1) about the origin in size k; its edges are named B1
// (bottom), R1 (right), T1 (top) and L1 (left), stored in that order. Its
// chain runs counter-clockwise from (0,0): point 1 (0,0), 2 (40,0),
// 3 (40,30), 4 (0,30); edge e starts at point e. Positive widths lie
// outside the piece.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/element_names.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "editing/graded/check_sheet_seam.h"
#include "editing/tests/graded_test_lines.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_actions.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/run/grading_run.h"
#include "grading/handlers_register.h"
#include "grading/run/size_element_count.h"
#include "seams/records/seam_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/environment/macro_state.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"

namespace {

using gradedtest::Seg;
using store::ValueHandle;

struct Width {
  const char* name;
  int16_t neighbour, end;
  float width;
};
struct Corner {
  const char* name;
  int16_t neighbour, end, type;
  float parameter;
};

struct Element {
  int16_t kind = 0, size = 0, master = 0, owner = 0;
};

Element Read(int16_t n) {
  Element e;
  store::ElementScratchBuffers sc;
  if (store::ElementGet(1, n, &e.kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return Element{};
  store::ElementKindOf(n, &e.kind, &e.size, &e.master);
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &e.owner);
  return e;
}

int16_t Count() { return store::WorkFileSlot(1).elementCount; }

// The lines of the size being worked on that lie in the box; pattern edges
// only (no seam-allowance element) for the outline.
ValueHandle InBox(ValueHandle a, ValueHandle b, bool edgesOnly) {
  geometry::PointF p{}, q{};
  geometry::ValuePointGet(a, p);
  geometry::ValuePointGet(b, q);
  ValueHandle out = store::ValueEmpty();
  for (int16_t n = 1; n <= Count(); ++n) {
    const Element e = Read(n);
    if (e.kind == 0 || display::ViewSizeVisible(0, 0, e.size) == 0) continue;
    if (e.kind != store::kKindLine || (edgesOnly && e.owner == seams::kOwnerCodeSeam)) continue;
    const Seg g = gradedtest::LineRead(n);
    if (std::min(g.x1, g.x2) < p.x || std::min(g.y1, g.y2) < p.y || std::max(g.x1, g.x2) > q.x ||
        std::max(g.y1, g.y2) > q.y)
      continue;
    out = store::ValueListAppend(out, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  }
  return out;
}

class CheckSheetSeam : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::HandlersRegister(true);
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 3;
    t.groupWidth = 0;
    store::DrawAttrsCurrent().size = 1;
    // The outline comes from the stored pieces whatever a test before left
    // in the environment.
    keptOutlineMethod_ = store::Environment().outlineMethod;
    store::Environment().outlineMethod = 2;
    input_.messageBox = [](const char* text, const char*, unsigned) {
      Boxes().emplace_back(text);
      return 1;
    };
    input_.boxPick = [](int16_t, ValueHandle a, ValueHandle b) { return InBox(a, b, false); };
    input_.pieceOutline = [](ValueHandle a, ValueHandle b, int16_t& status) {
      status = 0;
      return InBox(a, b, true);
    };
    input_.Install();
    AreasSet({{-10, -10, 60, 45}, {90, -10, 145, 35}});
    Boxes().clear();
    // One main window: the sizes it shows are those the box picks find.
    display::ViewTable& v = display::ViewTableCurrent();
    v.viewCount = 1;
    v.windowSlot[1] = 1;
    v.displayMode[1] = 1;
  }
  void TearDown() override {
    input_.Uninstall();
    grading::GradingFollowUpsSet({});
    grading::CheckSheetClear(grading::kGradingSheet);
    grading::HandlersRegister(false);
    formula::FormulaStateReset();
    store::MacroState().mode = 0;
    store::AreaTableMain() = store::AreaTable{};
    store::Environment().outlineMethod = keptOutlineMethod_;
    display::ViewTableReset();
    WorkValueTest::TearDown();
  }
  int16_t keptOutlineMethod_ = 0;
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }

  // The automatic areas: one box round each piece.
  static void AreasSet(std::vector<std::array<float, 4>> boxes) {
    grading::GradingFollowUps f;
    f.areasAutoBuild = [boxes] {
      store::AreaTable& t = store::AreaTableMain();
      t = store::AreaTable{};
      for (const auto& b : boxes) {
        std::memcpy(t.boxes[t.count], b.data(), sizeof(float) * 4);
        std::memcpy(t.names[t.count], "piece       ", 12);
        ++t.count;
      }
      return int16_t{0};
    };
    grading::GradingFollowUpsSet(std::move(f));
  }

  static void Name(int16_t n, const char* name) {
    char six[8] = {};
    std::memset(six, ' ', 6);
    std::memcpy(six, name, std::strlen(name));
    int16_t count = 0, number = n;
    display::ElementNameQuery(2, six, &number, 0, &count);
  }

  // Piece A in sizes 1 to 3, its masters in size `home`; piece B (names
  // P1 to P4) in size 1 only, its own master.
  void PiecesMake(int16_t home) {
    const char* names[4] = {"B1", "R1", "T1", "L1"};
    const Seg base[4] = {{0, 0, 40, 0}, {40, 0, 40, 30}, {40, 30, 0, 30}, {0, 30, 0, 0}};
    for (int16_t k : {home, int16_t(home == 1 ? 2 : 1), int16_t(3)}) {
      const float s = 1.0f + 0.1f * static_cast<float>(k - 1);
      for (int e = 0; e < 4; ++e) {
        const Seg g{base[e].x1 * s, base[e].y1 * s, base[e].x2 * s, base[e].y2 * s};
        const int16_t master = k == home ? -1 : masters_[e];
        const int16_t n = gradedtest::LineStore(g, k, master);
        if (k == home) masters_[e] = n;
        Name(n, names[e]);
        edges_[k][e] = n;
      }
    }
    const char* other[4] = {"P1", "P2", "P3", "P4"};
    const Seg b[4] = {{100, 0, 130, 0}, {130, 0, 130, 20}, {130, 20, 100, 20}, {100, 20, 100, 0}};
    for (int e = 0; e < 4; ++e) Name(gradedtest::LineStore(b[e], 1, -1), other[e]);
  }

  static void Fill(char* field, size_t n, const char* text) {
    std::memset(field, ' ', n);
    std::memcpy(field, text, std::strlen(text));
  }

  static int Row(int16_t kind, const char* tag) {
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    const int r = t.itemCount++;
    t.kinds[r] = kind;
    t.computeFlags[r] = 1;
    Fill(t.names[r], grading::kCheckNameBytes, tag);
    Fill(t.tags[r], grading::kCheckTagBytes, tag);
    return r;
  }

  // The sheet: the element names as "entity" rows, sizes `flags` in use.
  static void SheetBegin(std::vector<int16_t> flags) {
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    t.sizeCount = 3;
    for (int16_t k : flags) t.sizeFlags[k - 1] = 1;
    for (const char* e : {"B1", "R1", "T1", "L1", "P1", "P2", "P3", "P4"})
      Row(grading::kItemEntity, e);
  }

  static void SeamRow(const char* tag, std::vector<Width> widths, std::vector<Corner> corners) {
    grading::SeamItem item;
    item.widthCount = static_cast<int16_t>(widths.size());
    for (size_t i = 0; i < widths.size(); ++i) {
      Fill(item.widthNames[i], grading::kElementNameBytes, widths[i].name);
      item.widthNeighbours[i] = widths[i].neighbour;
      item.widthEnds[i] = widths[i].end;
      item.widths[i] = widths[i].width;
    }
    item.cornerCount = static_cast<int16_t>(corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
      Fill(item.cornerNames[i], grading::kElementNameBytes, corners[i].name);
      Fill(item.cornerSeconds[i], grading::kElementNameBytes, "");
      item.cornerNeighbours[i] = corners[i].neighbour;
      item.cornerEnds[i] = corners[i].end;
      item.cornerTypes[i] = corners[i].type;
      item.cornerParameters[i] = corners[i].parameter;
    }
    grading::SeamItemPut(item,
                         grading::CheckSheetItemRecords().records[Row(grading::kItemSeam, tag)]);
  }

  static std::vector<int16_t> Records() {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= Count(); ++n)
      if (Read(n).kind == store::kKindSeamRecord) out.push_back(n);
    return out;
  }

  // The one seam-allowance record of the pattern; false when there is not
  // exactly one.
  static bool OnlyRecord(seams::SeamAllowanceRecord& r) {
    const std::vector<int16_t> records = Records();
    EXPECT_EQ(records.size(), 1u);
    return records.size() == 1 && seams::SeamRecordRead(records[0], r);
  }

  // The seam lines of a size: generated lines.
  static int SeamLines(int16_t size) {
    int lines = 0;
    for (int16_t n = 1; n <= Count(); ++n) {
      const Element e = Read(n);
      if (e.kind == store::kKindLine && e.size == size && e.owner == seams::kOwnerCodeSeam) ++lines;
    }
    return lines;
  }

  // The copy in `size` of the element whose master is `master`.
  static int16_t CopyOf(int16_t master, int16_t size) {
    for (int16_t n = 1; n <= Count(); ++n) {
      const Element e = Read(n);
      if (e.kind != 0 && e.size == size && (e.master == master || n == master)) return n;
    }
    return 0;
  }

  // Every entry's seam line in `size` lies at its laid width from its edge
  // (linear between the chain-start and chain-end widths), outside the
  // piece.
  static void WidthsExpect(const seams::SeamAllowanceRecord& r, int16_t size) {
    const float s = 1.0f + 0.1f * static_cast<float>(size - 1);
    const geometry::PointF centre{20 * s, 15 * s};
    for (int i = 0; i < r.Entries(); ++i) {
      SCOPED_TRACE("size " + std::to_string(size) + " entry " + std::to_string(i));
      const int16_t edge = CopyOf(r.edge[i], size), line = CopyOf(r.seamLine[i], size);
      ASSERT_NE(edge, 0);
      ASSERT_NE(line, 0);
      Seg g = gradedtest::LineRead(edge);
      if (r.direction[i] < 0) g = {g.x2, g.y2, g.x1, g.y1};
      const Seg l = gradedtest::LineRead(line);
      const float dx = g.x2 - g.x1, dy = g.y2 - g.y1, len = std::hypot(dx, dy);
      for (const geometry::PointF p : {geometry::PointF{l.x1, l.y1}, {l.x2, l.y2}}) {
        const float t = ((p.x - g.x1) * dx + (p.y - g.y1) * dy) / (len * len);
        const float d = std::fabs((p.x - g.x1) * dy - (p.y - g.y1) * dx) / len;
        EXPECT_NEAR(d, r.width[i][0] + (r.width[i][1] - r.width[i][0]) * t, 1e-4);
      }
      const geometry::PointF mid{(l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2};
      const geometry::PointF edgeMid{(g.x1 + g.x2) / 2, (g.y1 + g.y2) / 2};
      EXPECT_GT(std::hypot(mid.x - centre.x, mid.y - centre.y),
                std::hypot(edgeMid.x - centre.x, edgeMid.y - centre.y));
    }
  }

  storetest::InputDouble input_;
  int16_t masters_[4] = {};
  int16_t edges_[4][4] = {};
};

TEST(CheckSeamCornerCode, TypesGiveCodesOneAboveSaveTheEndCuts) {
  const int16_t want[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 10}, {5, 11}, {6, 12}};
  for (const auto& w : want) EXPECT_EQ(editing::CheckSeamCornerCode(w[0]), w[1]) << w[0];
}

// One width at the chain's first point covers every edge of the closed
// outline, in size 1 and mapped to sizes 2 and 3; the record takes the
// seam toggle's style as its colour.
TEST_F(CheckSheetSeam, OneWidthAtTheFirstPointCoversTheWholeOutline) {
  PiecesMake(1);
  SheetBegin({1, 2, 3});
  SeamRow("SEAM", {{"B1", 0, grading::kEndLeft, 1.0f}}, {});
  EXPECT_EQ(editing::CheckSheetSeamRun(), 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(OnlyRecord(r));
  EXPECT_EQ(r.size, 1);
  EXPECT_EQ(r.colour, grading::kSeamModeFirst);
  ASSERT_EQ(r.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.edge[i], masters_[i]) << i;
    EXPECT_FLOAT_EQ(r.width[i][0], 1.0f) << i;
    EXPECT_FLOAT_EQ(r.width[i][1], 1.0f) << i;
  }
  for (int16_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(SeamLines(k) >= 4, true) << k;
    WidthsExpect(r, k);
  }
  EXPECT_TRUE(Boxes().empty());
}

// Widths 1 up to point 2, -2 up to point 3 (a taper from 1), 0.5 up to
// point 1 (edges 3 and 4). Corners: type 3 with 200 at R1's top (point 3,
// R1 at chain position 2: side 0), type 6 at L1's bottom (point 1, L1 at
// position 4: side 0), type 2 at the top of B1's previous element L1
// (point 4, side 1), type 3 with 5 at R1's bottom (point 2, side 1).
TEST_F(CheckSheetSeam, WidthsTaperAndCornersTakeTheirCodes) {
  PiecesMake(1);
  SheetBegin({1, 2, 3});
  SeamRow("SEAM",
          {{"R1", 0, grading::kEndBottom, 1.0f},
           {"T1", 0, grading::kEndRight, -2.0f},
           {"B1", 0, grading::kEndLeft, 0.5f}},
          {{"R1", 0, grading::kEndTop, 3, 200.0f},
           {"L1", 0, grading::kEndBottom, 6, 0.0f},
           {"B1", 1, grading::kEndTop, 2, 0.0f},
           {"R1", 0, grading::kEndBottom, 3, 5.0f}});
  EXPECT_EQ(editing::CheckSheetSeamRun(), 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(OnlyRecord(r));
  ASSERT_EQ(r.count, 4);
  const float widths[4][2] = {{1, 1}, {1, 2}, {0.5f, 0.5f}, {0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(r.width[i][0], widths[i][0]) << i;
    EXPECT_FLOAT_EQ(r.width[i][1], widths[i][1]) << i;
  }
  struct Want {
    int16_t side, code;
    float angle;
  };
  const Want corners[4] = {{0, 12, 0}, {1, 4, 10}, {0, 4, 170}, {1, 3, 90}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("corner " + std::to_string(i));
    EXPECT_EQ(r.corner[i].side, corners[i].side);
    EXPECT_EQ(r.corner[i].cornerCode, corners[i].code);
    EXPECT_FLOAT_EQ(r.corner[i].angle, corners[i].angle);
  }
  for (int16_t k = 1; k <= 3; ++k) WidthsExpect(r, k);
}

// A second run replaces the piece's seam allowance: one record, and the
// seam lines of the first run are gone in every size.
TEST_F(CheckSheetSeam, ARunAgainReplacesTheSeamAllowance) {
  PiecesMake(1);
  SheetBegin({1, 2, 3});
  SeamRow("SEAM", {{"B1", 0, grading::kEndLeft, 1.0f}}, {});
  ASSERT_EQ(editing::CheckSheetSeamRun(), 0);
  int before[4] = {};
  for (int16_t k = 1; k <= 3; ++k) before[k] = SeamLines(k);
  ASSERT_EQ(editing::CheckSheetSeamRun(), 0);
  EXPECT_EQ(Records().size(), 1u);
  for (int16_t k = 1; k <= 3; ++k) EXPECT_EQ(SeamLines(k), before[k]) << k;
}

// The masters in size 2: the visit of size 1 finds a copy and passes over
// it; the record is built in size 2 and mapped to sizes 1 and 3.
TEST_F(CheckSheetSeam, ACopyInTheFirstSizeIsBuiltInItsHomeSize) {
  PiecesMake(2);
  SheetBegin({1, 2, 3});
  SeamRow("SEAM", {{"B1", 0, grading::kEndLeft, 1.5f}}, {});
  EXPECT_EQ(editing::CheckSheetSeamRun(), 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(OnlyRecord(r));
  EXPECT_EQ(r.size, 2);
  for (int16_t k = 1; k <= 3; ++k) WidthsExpect(r, k);
}

// Sizes 1 and 3 in use, piece A's masters in size 2: no size builds the
// first item, which stores nothing; the second item (piece B) is built.
TEST_F(CheckSheetSeam, AnItemNoSizeBuildsStoresNothingAndTheNextFollows) {
  PiecesMake(2);
  SheetBegin({1, 3});
  SeamRow("SEAM", {{"B1", 0, grading::kEndLeft, 1.0f}}, {});
  SeamRow("OTHER", {{"P1", 0, grading::kEndLeft, 2.0f}}, {});
  EXPECT_EQ(editing::CheckSheetSeamRun(), 0);
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(OnlyRecord(r));
  EXPECT_EQ(r.size, 1);
  ASSERT_EQ(r.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r.width[i][0], 2.0f) << i;
  EXPECT_TRUE(Boxes().empty());
}

// The bottom of piece B split in two halves that run on (P1 from (100,0)
// to (115,0), P5 on to (130,0)): an end cut (type 6) where they meet cuts
// both seam lines square to the bottom, without a message.
TEST_F(CheckSheetSeam, AnEndCutWhereTwoEdgesRunOnCutsBothSeamLines) {
  Name(gradedtest::LineStore({100, 0, 115, 0}, 1, -1), "P1");
  Name(gradedtest::LineStore({115, 0, 130, 0}, 1, -1), "P5");
  Name(gradedtest::LineStore({130, 0, 130, 20}, 1, -1), "P2");
  Name(gradedtest::LineStore({130, 20, 100, 20}, 1, -1), "P3");
  Name(gradedtest::LineStore({100, 20, 100, 0}, 1, -1), "P4");
  SheetBegin({1});
  Row(grading::kItemEntity, "P5");
  SeamRow("SEAM", {{"P1", 0, grading::kEndLeft, 1.0f}}, {{"P1", 0, grading::kEndRight, 6, 0.0f}});
  EXPECT_EQ(editing::CheckSheetSeamRun(), 0);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
  seams::SeamAllowanceRecord r;
  ASSERT_TRUE(OnlyRecord(r));
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.corner[1].cornerCode, 12);
}

// No area holds the first element's end: error 8 names the item and the
// size; nothing is stored and the area table is given back.
TEST_F(CheckSheetSeam, APieceNotFoundIsError8) {
  PiecesMake(1);
  SheetBegin({1});
  SeamRow("SEAM", {{"B1", 0, grading::kEndLeft, 1.0f}}, {});
  AreasSet({{200, 200, 300, 300}});
  store::AreaTable& areas = store::AreaTableMain();
  areas.count = 1;
  std::memcpy(areas.names[0], "kept        ", 12);
  EXPECT_EQ(editing::CheckSheetSeamRun(), 1);
  EXPECT_TRUE(Records().empty());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("no piece"), std::string::npos) << Boxes()[0];
  EXPECT_EQ(areas.count, 1);
  EXPECT_EQ(std::string(areas.names[0], 4), "kept");
}

}  // namespace
