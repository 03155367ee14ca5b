// The seam allowance and notch groups through a design cut: the checks and
// notes before and during the cut, the follow-up of divided and copied
// elements, the record split after a cut and the record and notch groups of
// a separated part, and the seam-line guards of the design edits. A small
// driver plays the cut core's calls in their order on pieces made here.
#include "notches/followups/design_cut_refs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/views/store_listener.h"
#include "display/tests/display_test_support.h"

#include "notch_records/cut_notes.h"
#include "notches/followups/design_cut_split.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/edit_repair.h"
#include "notches/notch_command.h"
#include "notch_records/ref_index.h"
#include "geometry/primitives.h"
#include "notches/tests/notch_fixture.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_elements.h"
#include "seams/seam_input.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using seamtest::Piece;
using store::ValueHandle;

std::vector<std::string> gBoxes;
std::vector<std::string> gPrompts;
std::vector<std::string> gWarnings;
bool gAnswer = true;

class DesignCutRefsTest : public notchtest::NotchTest {
 protected:
  void SetUp() override {
    NotchTest::SetUp();
    gBoxes.clear();
    gPrompts.clear();
    gWarnings.clear();
    gAnswer = true;
    notches::CutRefsBoxHandlerSet([](int16_t, const char* key, bool) {
      gBoxes.emplace_back(key);
      return gAnswer;
    });
    notches::NotchWarningHandlerSet([](const char* key) { gWarnings.emplace_back(key); });
    seams::SeamMessageHandlerSet([](const char*) {});
    input_.number = [](const char* prompt, int16_t) {
      gPrompts.emplace_back(prompt);
      return store::ValueNumberMake(1.0f);
    };
    input_.Install();
  }
  void TearDown() override {
    notches::CutRefsBoxHandlerSet(nullptr);
    notches::NotchWarningHandlerSet(nullptr);
    seams::SeamMessageHandlerSet(nullptr);
    input_.Uninstall();
    NotchTest::TearDown();
  }

  storetest::InputDouble input_;
  // The notes of the cut a test runs, as the cut core hands them on.
  notches::DesignCutNotes notes_;
  // The snapshot of the element a test divides or copies.
  notches::EditSnapshot snapshot_;

  static ValueHandle List(const std::vector<int16_t>& elements) {
    ValueHandle out = store::ValueEmpty();
    for (int16_t e : elements) out = store::ValueListAppend(out, Ref(e));
    return out;
  }
  static std::vector<int16_t> Edges(const seams::SeamAllowanceRecord& r) {
    return std::vector<int16_t>(r.edge, r.edge + r.Entries());
  }
  static std::vector<int16_t> Sorted(std::vector<int16_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  static seams::SeamAllowanceRecord Record(int16_t n) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(n, r)) << n;
    return r;
  }
  // The records of the work file.
  static std::vector<int16_t> Records() {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n)
      if (Keys(n).kind == seams::kSeamRecordKind) out.push_back(n);
    return out;
  }
  // The records the reference index names for an element.
  static std::vector<int16_t> IndexUsers(int16_t element) {
    std::vector<notches::ElementRefEntry> rows(50);
    int32_t count = 0;
    notches::RefIndexUsersFind(notches::kRefByNumber, element, store::ValueEmpty(), rows.data(), 50,
                               count);
    std::vector<int16_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(rows[static_cast<size_t>(i)].record);
    return out;
  }
  // A type-4 notch mark of the record on `element`, its first stroke
  // around p; stored in notch slot `slot` of the stored record.
  static int16_t SeamMark(int16_t record, int slot, int16_t element, PointF p, int16_t entry) {
    seams::SeamMarkBlock m;
    m.stroke1[0] = PointF{p.x - 0.2f, p.y};
    m.stroke1[1] = PointF{p.x + 0.2f, p.y};
    m.stroke2[0] = m.stroke1[0];
    m.stroke2[1] = m.stroke1[1];
    m.form1 = m.form2 = 1;
    m.markType = seams::kMarkTypeNotch;
    m.element = element;
    m.entry = entry;
    store::ElementScratchBuffers sc;
    seams::SeamMarkBlockToFloats(m, sc.rec);
    const int16_t mark = Stored(seams::kSeamMarkKind, 1, -1, sc);
    seams::EntryOwnerWrite(mark, seams::kOwnerCodeSeam, record, mark);
    seams::SeamAllowanceRecord r = Record(record);
    r.notchMark[slot] = mark;
    EXPECT_TRUE(seams::SeamRecordWrite(record, r));
    return mark;
  }
  static int16_t MarkElement(int16_t mark) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, mark, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    seams::SeamMarkBlock m;
    seams::SeamMarkBlockFromFloats(sc.rec, m);
    return m.element;
  }
  int16_t Check(const Piece& piece, const std::vector<int16_t>& path,
                const std::vector<PointF>& points, int16_t side, bool separation,
                PointF* start = nullptr) {
    PointF s{};
    const int16_t result =
        separation ? notches::CutSeamRefCheckAlt(
                         List(piece.edges.at(1)), static_cast<int16_t>(path.size()), path.data(), s,
                         points.data(), static_cast<int16_t>(points.size()), side, notes_)
                   : notches::CutSeamRefCheck(
                         List(piece.edges.at(1)), static_cast<int16_t>(path.size()), path.data(), s,
                         points.data(), static_cast<int16_t>(points.size()), side, notes_);
    if (start != nullptr) *start = s;
    return result;
  }
};

// ---- checks and notes --------------------------------------------------------

TEST_F(DesignCutRefsTest, TheSeamWidthIsAskedOnlyWhenItIsNearZero) {
  const Piece piece = Rectangle();
  const int16_t cut = Line({5, -2}, {5, 8});
  const std::vector<PointF> points{{5, -2}, {5, 8}};
  struct Case {
    float width;
    size_t asked;
    float after;
  };
  for (const Case c : {Case{0.005f, 1, 1.0f}, Case{0.01f, 0, 0.01f}, Case{-0.02f, 0, -0.02f}}) {
    gPrompts.clear();
    seams::SeamWork().currentSeamWidth = c.width;
    // The first check also shortens the cut line onto the edges.
    EXPECT_NE(Check(piece, {cut}, points, 1, false), 1) << c.width;
    EXPECT_EQ(gPrompts.size(), c.asked) << c.width;
    EXPECT_FLOAT_EQ(seams::SeamWork().currentSeamWidth, c.after) << c.width;
    EXPECT_EQ(notes_.seam[notches::kCutNoteActive], 1);
    EXPECT_EQ(notes_.seam[notches::kCutNoteRecord], piece.record);
  }
  // A separation always asks.
  gPrompts.clear();
  seams::SeamWork().currentSeamWidth = 2.0f;
  EXPECT_EQ(Check(piece, {cut}, points, 1, true), 0);
  EXPECT_EQ(gPrompts.size(), 1u);
  EXPECT_EQ(notes_.separate[notches::kSepNoteEntries], 4);
}

TEST_F(DesignCutRefsTest, TheChecksRefuseTwoRecordsAndOverlongPathsAndPassPiecesWithout) {
  const Piece a = Rectangle();
  const Piece b = Rectangle(20, 0);
  Piece both = a;
  for (int16_t e : b.edges.at(1)) both.edges[1].push_back(e);
  const int16_t cut = Line({5, -2}, {5, 8});
  const std::vector<PointF> points{{5, -2}, {5, 8}};
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (bool separation : {false, true}) {
    gBoxes.clear();
    EXPECT_EQ(Check(both, {cut}, points, 1, separation), 1);
    EXPECT_EQ(gBoxes, std::vector<std::string>{"nuerr10"});
  }
  // More cut-path elements than the notes hold under a record: refused
  // before anything is noted or asked.
  std::vector<int16_t> path;
  for (int i = 0; i < 11; ++i) path.push_back(Line({5, -2.0f + i}, {5, -1.0f + i}));
  for (bool separation : {false, true}) {
    gBoxes.clear();
    gPrompts.clear();
    EXPECT_EQ(Check(a, path, points, 1, separation), 1);
    EXPECT_EQ(gBoxes, std::vector<std::string>{"nucut1"});
    EXPECT_TRUE(gPrompts.empty());
  }
  EXPECT_EQ(notes_.seam[notches::kCutNoteActive], 0);
  // A piece without seam allowance: nothing noted, the cut goes on.
  const int16_t plain = Line({40, 0}, {50, 0});
  Piece none;
  none.edges[1] = {plain};
  gBoxes.clear();
  EXPECT_EQ(Check(none, {cut}, points, 1, false), 0);
  EXPECT_TRUE(gBoxes.empty());
  EXPECT_EQ(notes_.seam[notches::kCutNoteActive], 0);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count + 12);
}

TEST_F(DesignCutRefsTest, SuccessorsAreNotedForTheFirstTenPathElementsOnly) {
  notes_.seam[notches::kCutNoteActive] = 1;
  notes_.separate[notches::kSepNoteActive] = 1;
  for (int16_t i : {0, 9, 10, 11, -1})
    notches::CutSeamElementNote(i, static_cast<int16_t>(100 + i), notes_);
  EXPECT_EQ(notes_.seam[13], 100);
  EXPECT_EQ(notes_.seam[22], 109);
  EXPECT_EQ(notes_.seam[23], 0);  // the first crossing slot is untouched
  EXPECT_EQ(notes_.separate[22], 109);
  EXPECT_EQ(notes_.separate[23], 0);
}

TEST_F(DesignCutRefsTest, AMarkOnThePathGoesByTheSidesOfTheChainStartAndTheSidePoint) {
  // The cut runs up x = 5; the chain starts at (0, 0.1), left of it (side
  // taken against the point list). The mark's middle lies exactly on it.
  const Piece piece = Rectangle();
  const int16_t cut = Line({5, -2}, {5, 8});
  const std::vector<PointF> points{{5, -2}, {5, 8}};
  const int16_t onPath = SeamMark(piece.record, 0, piece.edges.at(1)[0], {5, 0}, 0);
  const int16_t right = SeamMark(piece.record, 1, piece.edges.at(1)[0], {8, 0}, 0);
  PointF start{};
  const int16_t s0 = geometry::PolylineNearestSegment(points.data(), 2, PointF{0, 0.1f});
  struct Case {
    bool separation;
    bool sameSide;
    int16_t farOnPath;
  };
  for (const Case c :
       {Case{false, true, 1}, Case{false, false, 0}, Case{true, true, 0}, Case{true, false, 1}}) {
    const int16_t side = c.sameSide ? s0 : static_cast<int16_t>(-s0);
    Check(piece, {cut}, points, side, c.separation, &start);
    const notches::CutElementTableType& t = notes_.marks;
    EXPECT_EQ(t[0][notches::kCutElMark], onPath);
    EXPECT_EQ(t[0][notches::kCutElFarSide], c.farOnPath) << c.separation << c.sameSide;
    EXPECT_EQ(t[1][notches::kCutElMark], right);
    EXPECT_EQ(t[1][notches::kCutElFarSide], 1);   // the other side of the chain start
    EXPECT_EQ(t[1][notches::kCutElNearEnd], 1);   // nearer the end (10, 0)
    EXPECT_EQ(t[0][notches::kCutElNearEnd], -1);  // halfway: not strictly nearer
  }
  EXPECT_NEAR(start.x, 0.0f, 1e-4f);
  EXPECT_NEAR(start.y, 0.1f, 1e-4f);
}

TEST_F(DesignCutRefsTest, TheRejoinShortensPathElementsOntoTheEdgesInEverySize) {
  const Piece piece = Rectangle(0, 0, {1, 2, 3});
  const std::vector<int16_t>& edges = piece.edges.at(1);
  // Size 1 crosses the bottom edge; the copy in size 2 already ends on it
  // (within 0.05); size 3 has no copy of the path.
  const int16_t path = Line({5, -2}, {5, 3});
  const int16_t path2 = Line({5, 0.03f}, {5, 3}, 2, path);
  struct Case {
    int16_t element;
    PointF a, b;
  };
  EXPECT_EQ(notches::CutEdgesRejoin(edges.data(), 4, &path, 1, notes_), 2);
  for (const Case c : {Case{path, {5, 0}, {5, 3}}, Case{path2, {5, 0.03f}, {5, 3}}}) {
    const auto [a, b] = LineEnds(c.element);
    EXPECT_TRUE(seamtest::Near(a, c.a)) << c.element << ": " << a.x << "," << a.y;
    EXPECT_TRUE(seamtest::Near(b, c.b)) << c.element;
  }
  // Done once, nothing is left to change.
  EXPECT_EQ(notches::CutEdgesRejoin(edges.data(), 4, &path, 1, notes_), 0);
}

// ---- follow-up of divided and copied elements -------------------------------

TEST_F(DesignCutRefsTest, ADividedChainElementTakesItsPartsOrGivesTheDefinitionUp) {
  struct Case {
    int parts;
    bool kept;
  };
  for (const Case c : {Case{2, true}, Case{3, false}}) {
    std::vector<int16_t> chain, dirs;
    for (int i = 0; i < 9; ++i) {
      chain.push_back(Line({float(i), 0}, {float(i + 1), 0}));
      dirs.push_back(i == 4 ? -1 : 1);
    }
    notches::NotchMarkBody body;
    body.seam = {1, 0};
    body.endA = {1, -0.5f};
    body.endB = {1, 0.5f};
    const int16_t mark = notches::NotchMarkStore(body);
    notches::NotchDefBlock b;
    b.blockCount = b.blockNumber = 1;
    b.chainCount = 9;
    for (int i = 0; i < 9; ++i) b.chain[i] = chain[size_t(i)], b.direction[i] = dirs[size_t(i)];
    b.subtype = 1;
    b.forwardCount = 1;
    b.forward[0] = mark;
    b.forwardSpacing[0] = 1;
    const int16_t def = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b);
    const int16_t divided = chain[4];
    std::vector<int16_t> parts{divided};
    for (int k = 1; k < c.parts; ++k) parts.push_back(Line({4.5f, 0}, {5, 0}));
    gWarnings.clear();
    notches::EditSnapshotTake(snapshot_, 1, divided, store::ValueEmpty());
    notches::EditFollowUpRun(snapshot_, 5, List(parts), notes_);
    if (c.kept) {
      notches::NotchRecord r;
      ASSERT_TRUE(notches::NotchRecordRead(def, r));
      ASSERT_EQ(r.blocks[0].chainCount, 10);
      EXPECT_EQ(r.blocks[0].chain[4], parts[1]);
      EXPECT_EQ(r.blocks[0].chain[5], parts[0]);
      EXPECT_EQ(r.blocks[0].direction[4], -1);
      EXPECT_EQ(r.blocks[0].direction[5], -1);
      EXPECT_EQ(r.blocks[0].chain[9], chain[8]);
      EXPECT_TRUE(gWarnings.empty());
    } else {
      EXPECT_FALSE(Live(def));
      EXPECT_TRUE(IndexUsers(chain[0]).empty());
      EXPECT_EQ(gWarnings, std::vector<std::string>{"aijchk15"});
      EXPECT_EQ(Keys(mark).owner, 0);
    }
  }
}

TEST_F(DesignCutRefsTest, AThirdDividedEdgeOfOneRecordGivesThePendingSeamFollowUpUp) {
  const Piece piece = Rectangle();
  notes_.seam[notches::kCutNoteActive] = 1;
  notes_.seam[notches::kCutNoteSlot1 + 1] = -1;
  notes_.seam[notches::kCutNoteSlot2 + 1] = -1;
  const std::vector<int16_t>& e = piece.edges.at(1);
  for (int k = 0; k < 3; ++k) {
    const int16_t part = Line({0, 0}, {1, 1});
    notches::EditSnapshotTake(snapshot_, 1, e[size_t(k)], store::ValueEmpty());
    notches::EditFollowUpRun(snapshot_, 5, List({e[size_t(k)], part}), notes_);
    const notches::CutSeamNoteType& n = notes_.seam;
    if (k == 0) {
      EXPECT_EQ((std::vector<int16_t>{n[23], n[24], n[25], n[26]}),
                (std::vector<int16_t>{e[0], 0, e[0], part}));
    }
    if (k == 1) {
      EXPECT_EQ((std::vector<int16_t>{n[27], n[28], n[29], n[30]}),
                (std::vector<int16_t>{e[1], 1, e[1], part}));
    }
    EXPECT_EQ(n[notches::kCutNoteActive], k < 2 ? 1 : 0) << k;
  }
}

TEST_F(DesignCutRefsTest, ASeparationNotesTwentyNotchBlocksAtMost) {
  std::vector<int16_t> lines;
  for (int i = 0; i < 21; ++i) {
    const int16_t l = Line({0, float(i)}, {5, float(i)});
    lines.push_back(l);
    notches::NotchDefBlock b;
    b.blockCount = b.blockNumber = 1;
    b.chainCount = 1;
    b.chain[0] = l;
    b.direction[0] = 1;
    b.subtype = 1;
    notches::NotchMarkBody body;
    body.seam = {1, float(i)};
    b.forwardCount = 1;
    b.forward[0] = notches::NotchMarkStore(body);
    ASSERT_GT(notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b), 0);
  }
  for (int16_t l : lines) {
    const int16_t copy = Line({20, 0}, {25, 0});
    notches::EditSnapshotTake(snapshot_, 1, l, store::ValueEmpty());
    notches::EditFollowUpRun(snapshot_, 6, List({l, copy}), notes_);
  }
  int used = 0;
  for (const notches::CutNotchRow& row : notes_.notchBlocks) used += row[0] == 1;
  EXPECT_EQ(used, 20);
  for (const notches::CutNotchRow& row : notes_.notchBlocks)
    EXPECT_NE(row[notches::kCutNotchChainOld], lines[20]);
}

// ---- the record split after a cut -------------------------------------------

TEST_F(DesignCutRefsTest, ACutThroughTwoVerticesSplitsTheRecordAtTheEntriesEndingThere) {
  // The diagonal from (0,0) to (10,6) meets the rectangle at two corners.
  // The record's chain starts at (10,0) and runs up the right edge: the
  // right and bottom edges stay with the old record, the top and left go
  // to the new one, each closed by its copy of the diagonal.
  const Piece piece = MakePiece({{10, 0}, {10, 6}, {0, 6}, {0, 0}});
  const std::vector<int16_t> e = piece.edges.at(1);
  const int16_t cut = Line({0, 0}, {10, 6});
  const std::vector<PointF> points{{0, 0}, {10, 6}};
  const int16_t far = SeamMark(piece.record, 0, e[1], {5, 6}, 1);   // top: beyond the cut
  const int16_t near = SeamMark(piece.record, 1, e[3], {5, 0}, 3);  // bottom: this side
  seams::SeamWork().currentSeamWidth = 1.0f;
  ASSERT_EQ(Check(piece, {cut}, points, 1, false), 0);
  EXPECT_EQ(notes_.marks[0][notches::kCutElFarSide], 1);
  EXPECT_EQ(notes_.marks[1][notches::kCutElFarSide], 0);
  const int16_t copy = Line({0, 0}, {10, 6});
  notches::CutSeamElementNote(0, copy, notes_);
  ASSERT_EQ(notches::CutSeamRecordRebuild(0, notes_), 0) << (gBoxes.empty() ? "" : gBoxes[0]);

  const notches::CutResultSeamRecordPair pair = notes_.seamRecords;
  EXPECT_EQ(pair.oldRecord, piece.record);
  ASSERT_GT(pair.newRecord, 0);
  EXPECT_EQ(Records(), (std::vector<int16_t>{piece.record, pair.newRecord}));
  const seams::SeamAllowanceRecord r = Record(piece.record);
  const seams::SeamAllowanceRecord r2 = Record(pair.newRecord);
  // Side flag 0: the old record takes the successors' path, the new one the
  // path as it was.
  EXPECT_EQ(Sorted(Edges(r)), Sorted({e[0], e[3], copy}));
  EXPECT_EQ(Sorted(Edges(r2)), Sorted({e[1], e[2], cut}));
  for (const seams::SeamAllowanceRecord* rec : {&r, &r2})
    for (int i = 0; i < rec->Entries(); ++i) EXPECT_TRUE(Live(rec->seamLine[i])) << i;
  // Index rows for both.
  EXPECT_EQ(IndexUsers(e[0]), std::vector<int16_t>{piece.record});
  EXPECT_EQ(IndexUsers(e[1]), std::vector<int16_t>{pair.newRecord});
  // The seam lines of the new record are its own.
  for (int i = 0; i < r2.Entries(); ++i) {
    EXPECT_EQ(Keys(r2.seamLine[i]).owner, pair.newRecord);
    for (int k = 0; k < r.Entries(); ++k) EXPECT_NE(r2.seamLine[i], r.seamLine[k]);
  }
  // The mark beyond the cut left the old record (its slot went to the new
  // record, whose regeneration places the notch marks again); the near one
  // never reaches the new record.
  for (int q = 0; q < seams::kSeamNotchSlots; ++q) {
    EXPECT_NE(r.notchMark[q], far);
    EXPECT_NE(r2.notchMark[q], near);
    if (r2.notchMark[q] != 0) {
      EXPECT_EQ(Keys(r2.notchMark[q]).owner, pair.newRecord);
    }
  }
  EXPECT_FALSE(Live(far));
}

// The window after a cut under a record, which redraws only the part the
// cut changed (the moves of the cut and the record split with both
// regenerations), shows what a redraw of the whole window shows.
TEST_F(DesignCutRefsTest, TheWindowAfterACutShowsWhatAFullRedrawShows) {
  namespace ui = platform::ui;
  // The display hears the store's announcements, as in the program.
  disptest::DisplayStateReset();
  display::DrawAttrsCurrent().size = 1;
  const float world[4] = {-30, -20, 60, 40};
  const ui::Hwnd window = disptest::ScreenWindowOpen("DesignCutRefsTest", world);
  ASSERT_NE(window, 0u);

  const Piece piece = MakePiece({{10, 0}, {10, 6}, {0, 6}, {0, 0}});
  // Lines across the piece, drawn before and after it, and one the cut
  // moves away from them.
  const int16_t moved = Line({-20, 3}, {-12, 9});
  for (int i = 0; i < 8; ++i) Line({-25, -10.0f + 4 * i}, {50, -8.0f + 4 * i});
  const int16_t cut = Line({0, 0}, {10, 6});
  auto picture = [&](const char* name) { return disptest::WindowPicture(window, name); };
  display::ViewRedraw(1, 0, nullptr, 0);
  const std::string before = picture("cut-before");

  seams::SeamWork().currentSeamWidth = 1.0f;
  ASSERT_EQ(Check(piece, {cut}, {{0, 0}, {10, 6}}, 1, false), 0);
  // The cut core moves elements and draws each as it changes.
  {
    store::ElementScratchBuffers sc;
    int16_t kind = 0, n = moved;
    ASSERT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    sc.rec[0] += 25, sc.rec[2] += 25;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &n, 0, sc.rec, sc.aux), 0);
  }
  notches::CutSeamElementNote(0, Line({0, 0}, {10, 6}), notes_);
  ASSERT_EQ(notches::CutSeamRecordRebuild(0, notes_), 0);
  ASSERT_GT(notes_.seamRecords.newRecord, 0);
  const std::string cutShown = picture("cut-shown");
  display::ViewRedraw(1, 0, nullptr, 0);
  EXPECT_NE(cutShown, before);
  EXPECT_EQ(cutShown, picture("cut-full"));

  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
  disptest::DisplayStateReset();
}

TEST_F(DesignCutRefsTest, ACutWhoseCrossingsAreNotFoundLeavesTheRecordAlone) {
  const Piece piece = Rectangle();
  const int16_t cut = Line({3, 2}, {7, 4});  // inside the piece: touches no edge
  const std::vector<PointF> points{{3, 2}, {7, 4}};
  seams::SeamWork().currentSeamWidth = 1.0f;
  ASSERT_EQ(Check(piece, {cut}, points, 1, false), 0);
  notches::CutSeamElementNote(0, Line({3, 2}, {7, 4}), notes_);
  const seams::SeamAllowanceRecord before = Record(piece.record);
  const int16_t count = store::WorkFileSlot(1).elementCount;
  gBoxes.clear();
  EXPECT_EQ(notches::CutSeamRecordRebuild(1, notes_), 1);
  EXPECT_EQ(gBoxes, std::vector<std::string>{"nucut2"});
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, count);
  EXPECT_EQ(Edges(Record(piece.record)), Edges(before));
  EXPECT_EQ(Records(), std::vector<int16_t>{piece.record});
  // An inactive note does nothing at all.
  notes_.seam.fill(0);
  gBoxes.clear();
  EXPECT_EQ(notches::CutSeamRecordRebuild(1, notes_), 1);
  EXPECT_TRUE(gBoxes.empty());
}

// ---- the separated part ------------------------------------------------------

TEST_F(DesignCutRefsTest, ASeparatedPartGetsARecordOverTheCopiesAndTheOldStaysAsItWas) {
  // The right half of the rectangle, beyond x = 5, is copied out 20 to the
  // right: the bottom and top edges are cut (their right parts copied), the
  // right edge copied whole; the left edge has no seam line and is not
  // carried.
  Piece piece = Rectangle();
  const std::vector<int16_t> e = piece.edges.at(1);
  {
    seams::SeamAllowanceRecord r = Record(piece.record);
    seams::SeamElementUnlink(seams::kUnlinkFromRecord, r.seamLine[3]);
  }
  const seams::SeamAllowanceRecord before = Record(piece.record);
  ASSERT_EQ(before.seamLine[3], 0);
  const int16_t cut = Line({5, -2}, {5, 8});
  const std::vector<PointF> points{{5, -2}, {5, 8}};
  ASSERT_EQ(Check(piece, {cut}, points, 1, true), 0);
  const int16_t c0 = Line({25, 0}, {30, 0}), c1 = Line({30, 0}, {30, 6}),
                c2 = Line({30, 6}, {25, 6}), c3 = Line({20, 6}, {20, 0});
  const int16_t copies[4] = {c0, c1, c2, c3};
  for (int k = 0; k < 4; ++k) {
    notches::EditSnapshotTake(snapshot_, 1, e[size_t(k)], store::ValueEmpty());
    notches::EditFollowUpRun(snapshot_, 6, List({e[size_t(k)], copies[k]}), notes_);
  }
  const int16_t cutCopy = Line({25, -2}, {25, 8});
  notches::CutSeamElementNote(0, cutCopy, notes_);
  ASSERT_EQ(notches::SeparateSeamRecordSplit(1, notes_), 0);
  notches::SeparateNotchFollow(0, notes_);

  const int16_t r2n = notes_.seamRecords.newRecord;
  ASSERT_GT(r2n, 0);
  const seams::SeamAllowanceRecord after = Record(piece.record);
  EXPECT_EQ(Edges(after), Edges(before));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.seamLine[i], before.seamLine[i]);
  const seams::SeamAllowanceRecord r2 = Record(r2n);
  const std::vector<int16_t> edges2 = Edges(r2);
  for (int16_t c : {c0, c1, c2, cutCopy})
    EXPECT_NE(std::find(edges2.begin(), edges2.end(), c), edges2.end()) << c;
  EXPECT_EQ(std::find(edges2.begin(), edges2.end(), c3), edges2.end());
  for (int16_t old : e) EXPECT_EQ(std::find(edges2.begin(), edges2.end(), old), edges2.end());
  for (int i = 0; i < r2.Entries(); ++i) {
    EXPECT_TRUE(Live(r2.seamLine[i]));
    EXPECT_EQ(Keys(r2.seamLine[i]).owner, r2n);
  }
  EXPECT_EQ(IndexUsers(c1), std::vector<int16_t>{r2n});
  EXPECT_EQ(IndexUsers(e[1]), std::vector<int16_t>{piece.record});
}

TEST_F(DesignCutRefsTest, ACrossingNotchDefinitionKeepsItsReferenceAsTheNotedCopy) {
  const int16_t seam = Line({0, 0}, {10, 0});
  const int16_t crossing = Line({5, -1}, {5, 1});
  notches::NotchMarkBody body;
  body.seam = {5, 0};
  body.endA = {5, -0.5f};
  body.endB = {5, 0.5f};
  const int16_t mark = notches::NotchMarkStore(body);
  notches::NotchDefBlock b;
  b.blockCount = b.blockNumber = 1;
  b.chainCount = 1;
  b.chain[0] = seam;
  b.direction[0] = 1;
  b.subtype = notches::kNotchSubtypeCrossing;
  b.forwardCount = 1;
  b.forward[0] = mark;
  b.forward[1] = crossing;
  const int16_t def = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b);
  ASSERT_GT(def, 0);
  notes_.notchBlocks = notches::CutNotchTableType{};
  const int16_t seamCopy = Line({20, 0}, {30, 0}), crossingCopy = Line({25, -1}, {25, 1});
  notches::NotchMarkBody moved = body;
  moved.seam = {25, 0};
  const int16_t markCopy = notches::NotchMarkStore(moved);
  for (auto [old, copy] : {std::pair{seam, seamCopy}, std::pair{crossing, crossingCopy}}) {
    notches::EditSnapshotTake(snapshot_, 1, old, store::ValueEmpty());
    notches::EditFollowUpRun(snapshot_, 6, List({old, copy}), notes_);
  }
  EXPECT_EQ(notches::CutNotchRefNote(List({mark, markCopy}), notes_), 0);
  // A mark of no notch definition is not noted.
  EXPECT_EQ(notches::CutNotchRefNote(List({Line({0, 20}, {1, 20}), seamCopy}), notes_), 1);
  const int16_t before = store::WorkFileSlot(1).elementCount;
  notches::SeparateNotchFollow(0, notes_);
  int16_t made = 0;
  for (int16_t n = before + 1; n <= store::WorkFileSlot(1).elementCount; ++n)
    if (Keys(n).kind == notches::kNotchDefKind) made = n;
  ASSERT_GT(made, 0);
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(made, r));
  EXPECT_EQ(r.blockCount, 1);
  EXPECT_EQ(r.blocks[0].chain[0], seamCopy);
  EXPECT_EQ(r.blocks[0].forward[0], markCopy);
  EXPECT_EQ(r.blocks[0].ReferenceElement(), crossingCopy);
  // The old definition is as it was.
  notches::NotchRecord old;
  ASSERT_TRUE(notches::NotchRecordRead(def, old));
  EXPECT_EQ(old.blocks[0].chain[0], seam);
  EXPECT_EQ(old.blocks[0].ReferenceElement(), crossing);
}

// ---- seam lines before design edits ------------------------------------------

TEST_F(DesignCutRefsTest, APickOfAnEdgeWithItsSeamLineKeepsTheEdge) {
  const Piece piece = Rectangle();
  const int16_t edge = piece.edges.at(1)[0], line = piece.seamLines.at(1)[0];
  const int16_t otherLine = piece.seamLines.at(1)[1];
  ValueHandle out[notches::kPickDropMax];
  notches::PickSeamLinesDrop(List({edge, line, otherLine}), out);
  EXPECT_EQ(seams::SeamElementOf(out[0]), edge);
  EXPECT_TRUE(store::ValueIsEmpty(out[1]));
  EXPECT_EQ(seams::SeamElementOf(out[2]), otherLine);
  // More picks than the array holds: the rest is left alone.
  std::vector<int16_t> many(notches::kPickDropMax + 5, edge);
  ValueHandle room[notches::kPickDropMax + 1];
  room[notches::kPickDropMax] = Ref(line);
  notches::PickSeamLinesDrop(List(many), room);
  EXPECT_EQ(seams::SeamElementOf(room[notches::kPickDropMax]), line);
}

TEST_F(DesignCutRefsTest, EditsAskBeforeTheSeamAllowancesOnTheirEdgesGo) {
  for (bool ok : {true, false}) {
    const Piece piece = Rectangle(ok ? 0.0f : 40.0f, 0);
    const std::vector<int16_t>& e = piece.edges.at(1);
    gAnswer = ok;
    gBoxes.clear();
    EXPECT_EQ(notches::PieceSeamLinesAskDelete(List({e[0], e[2]})), ok ? 0 : 1);
    EXPECT_EQ(gBoxes, std::vector<std::string>{"numes12"});
    EXPECT_EQ(Live(piece.record), !ok);
    for (int16_t l : piece.seamLines.at(1)) EXPECT_EQ(Live(l), !ok);
  }
  // Edges without seam lines pass without a question.
  gBoxes.clear();
  EXPECT_EQ(notches::PieceSeamLinesAskDelete(List({Line({0, 50}, {5, 50})})), 0);
  EXPECT_TRUE(gBoxes.empty());
}

}  // namespace
