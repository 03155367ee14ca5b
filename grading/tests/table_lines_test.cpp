// Grading lines from a size table: the table's defaults, fill and paging,
// its parameter file byte for byte, the set-name check, the guide points,
// the amount rules and the storing of a line, the constructions of the four
// kinds on a fixture piece, and the settings screen run through its forms
// as the tools page runs it (the forms answered by scripted answers, the
// picks by the test input).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/tests/point_record.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/tables/table_lines.h"
#include "grading/tables/table_lines_forms.h"
#include "grading/tests/check_item_test_support.h"
#include "grading/tests/graded_piece.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using grading::GradedPairState;
using store::ValueHandle;

// A stored generated line as read back.
struct Stored {
  // The record's kind, compared with kGeneratedX and kGeneratedY to tell the two directions of
  // line apart.
  int16_t type = 0;
  std::vector<PointF> points;
  // keys and rows run in parallel: keys[i] is the number of the record's point that rows[i]
  // belongs to, and rows[i][s - 1] is the amount for size s, so index 6 is size 7.
  std::vector<int16_t> keys;
  std::vector<std::vector<float>> rows;
  // Gives the first row with this key, or null when the line was stored without one. The pointer
  // leads into this object, so the vector holding the line must outlive it; tests that dereference
  // it directly count on the row being there.
  const std::vector<float>* Row(int16_t key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &rows[i];
    return nullptr;
  }
};

// Walks work file 1 in ascending element number and copies out each grading point, so a line
// stored later comes later in the result. The tests rely on that order when they speak of
// lines[0], lines[1] and so on.
std::vector<Stored> StoredLines() {
  std::vector<Stored> out;
  store::ElementScratchBuffers sc;
  // Element numbers start at 1, hence the inclusive upper bound.
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    // The edges of the test piece are elements of the same file; the kind check drops them before
    // anything is loaded.
    if (grading::ElementKindRead(n, sc) != store::kKindValueLabel) continue;
    if (grading::GradingPointLoad(n, gradingtest::PointRecord()) != grading::kPointRead) continue;
    // This is the one shared record, overwritten by the next load, so everything needed is copied
    // into s within this pass.
    const grading::GradingPointRecord& r = gradingtest::PointRecord();
    Stored s;
    s.type = r.kind;
    for (int i = 0; i < r.pointCount; ++i) s.points.push_back(r.points[i]);
    for (int i = 0; i < r.rowCount; ++i) {
      s.keys.push_back(r.rowPoint[i]);
      // The row is copied at the record's own length, which can be less than 100 values; the
      // oracle test reads the absent sizes as 0.
      s.rows.emplace_back(r.values[i], r.values[i] + r.valuesPerRow);
    }
    out.push_back(s);
  }
  return out;
}

// Runs each test on a work file with scripted input. Prompts are answered from points_, and the
// prompt and message texts are kept in order for the test to look at. Form answers go through the
// dialog script instead, so a test of the screen fills both before it starts the operation.
class TableLinesTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    display::PanelDialogScriptReset();
    // The size table is shared by the whole program, so each test sets it again: sizes 1 to 30
    // named S1 to S30. The paging and the size window are clamped to this range.
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t.first = 1;
    t.last = 30;
    t.groupWidth = 0;
    for (int s = 1; s <= 30; ++s) std::snprintf(t.names[s - 1], 6, "S%d", s);
    // A parameter file left on disk would change the course of the screen: without one the setup
    // form comes first, with one the table form does. They are removed here as well as in
    // TearDown, so a run that was broken off does not affect the next.
    for (int k = 1; k <= grading::kPairKinds; ++k) std::remove(grading::GradedPairPath(k).c_str());
    std::remove(grading::GradedPairSetPath("A").c_str());
    storetest::InputDouble& in = storetest::TestInputFresh();
    // Answers one prompt with the whole front entry of points_, however many points it holds; the
    // count asked for is ignored. A box is therefore one entry with two corners, not two entries.
    in.point = [this](const char* prompt, int16_t count) {
      prompts_.push_back(prompt);
      (void)count;
      // With nothing queued the prompt gets an empty value, so an unexpected prompt cannot wait
      // for a user; it still shows up in prompts_.
      if (points_.empty()) return store::ValueEmpty();
      // Copied before the pop, which destroys the front entry.
      const std::vector<PointF> a = points_.front();
      points_.pop_front();
      ValueHandle list = store::ValueEmpty();
      for (const PointF& p : a)
        list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
      return list;
    };
    in.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.push_back(text);
      return 1;
    };
    store::DrawAttrsCurrent().size = 5;
  }
  // The input double's callbacks hold a pointer to this fixture, so they are removed first, while
  // the fixture is still whole. The base class, set up first, is torn down last.
  void TearDown() override {
    storetest::TestInputRemove();
    display::PanelDialogScriptReset();
    for (int k = 1; k <= grading::kPairKinds; ++k) std::remove(grading::GradedPairPath(k).c_str());
    std::remove(grading::GradedPairSetPath("A").c_str());
    WorkValueTest::TearDown();
  }

  // A six-sided piece in size 5: (0,0) (60,0) (60,50) (45,70) (10,72)
  // (0,60); its box (0,0)-(60,72).
  std::vector<int16_t> Piece() {
    // The index (i + 1) % 6 closes the outline by joining the last corner to the first. The edge
    // from (60, 50) to (45, 70) has sides 15 and 20, hence the length 25 that the measured row is
    // checked against.
    const PointF p[6] = {{0, 0}, {60, 0}, {60, 50}, {45, 70}, {10, 72}, {0, 60}};
    std::vector<int16_t> out;
    for (int i = 0; i < 6; ++i)
      out.push_back(gradingtest::Line(p[i].x, p[i].y, p[(i + 1) % 6].x, p[(i + 1) % 6].y, 5));
    // Set after the lines are made, so the caller starts from current size 5 whatever making them
    // left behind.
    store::DrawAttrsCurrent().size = 5;
    return out;
  }

  // An empty drawing in work file 1 for the next case.
  static bool FreshDrawing() {
    // Closes the work file and creates it anew; only the result of the creation counts. Element
    // numbers from before the call are no longer valid, so callers make the piece again
    // afterwards.
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    return store::WorkFileOpenClose(1, store::kWorkFileCreate, " ", store::kSystemWorkStem) == 0;
  }

  // Reference size 5, sizes 1 to 10 marked, every value 0.
  static GradedPairState Table() {
    // With a reference row of zeros, a value written into a marked size is its own difference:
    // V(7, 4) = 2 gives Δ4 = 2 in size 7. The tests below use this to set amounts directly.
    GradedPairState st;
    st.Reference() = 5;
    for (int s = 1; s <= 10; ++s) st.Mark(s) = 1;
    return st;
  }

  std::vector<std::string> prompts_, boxes_;
  // One entry for each expected prompt, taken from the front.
  std::deque<std::vector<PointF>> points_;
};

// ---- the table ----

TEST_F(TableLinesTest, NewTablesTakeTheKindsDefaultOptionsAndClearTheValues) {
  const struct {
    int16_t kind;
    int16_t o[7];
  } cases[] = {{1, {1, 2, 2, 1, 1, 1, 0}},
               {2, {1, 0, 1, 0, 0, 0, 0}},
               {3, {1, 2, 0, 1, 5, 0, 0}},
               {4, {1, 0, 1, 1, 0, 0, 0}}};
  for (const auto& c : cases) {
    GradedPairState st;
    // Values and marks are filled in first, so that the zeros below prove the start cleared them
    // and did not merely find them empty.
    st.V(3, 4) = 9.0f;
    st.Mark(7) = 1;
    st.Setup(21) = 0.5f;
    grading::GradedPairStart(c.kind, 12, st);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(st.Option(i), c.o[i]) << "kind " << c.kind << " o" << i;
    EXPECT_EQ(st.Reference(), 12);
    EXPECT_EQ(st.V(3, 4), 0.0f);
    EXPECT_EQ(st.Mark(7), 0);
    EXPECT_EQ(st.Setup(21), 0.5f) << "the steps stay";
  }
}

TEST_F(TableLinesTest, LinearFillStepsFromTheReferenceSizeInMarkedSizesOnly) {
  GradedPairState st;
  // Setup(21) is the step of column 1, so a marked size s gets 80 + (s - 5) x 0.5: size 3 gives 79
  // and size 8 gives 81.5. Size 4 is not marked and loses its 33 instead of keeping it.
  st.Reference() = 5;
  st.V(5, 1) = 80.0f;
  st.V(4, 1) = 33.0f;
  st.Setup(21) = 0.5f;
  st.Mark(3) = st.Mark(8) = 1;
  grading::GradedPairLinearFill(st);
  EXPECT_FLOAT_EQ(st.V(3, 1), 79.0f);
  EXPECT_FLOAT_EQ(st.V(8, 1), 81.5f);
  EXPECT_EQ(st.V(4, 1), 0.0f) << "unmarked";
  EXPECT_FLOAT_EQ(st.V(5, 1), 80.0f);
  EXPECT_FLOAT_EQ(st.Setup(1), 80.0f) << "the reference row copied";
}

TEST_F(TableLinesTest, PagingClampsToTheSizeRange) {
  // Moves 1 and 2 go back and forward by a page, 3 and 4 by one size. A width of 0 means nine
  // sizes to a page. From 25 a page forward would be 34, but the last full page of 30 sizes starts
  // at 30 - 8 = 22; from 3 a page back would be -6 and stops at the lowest size, 2.
  const struct {
    int16_t first, move, lo, hi, width, want;
  } cases[] = {
      {25, 2, 1, 30, 0, 22},  // the page ends at 30
      {10, 2, 1, 30, 0, 19}, {10, 1, 1, 30, 0, 1},  {5, 3, 1, 30, 0, 4},
      {5, 4, 1, 30, 0, 6},   {10, 2, 1, 30, 4, 14},  // a page of 4 sizes
      {3, 1, 2, 30, 0, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(grading::GradedPairPage(c.first, c.move, c.lo, c.hi, c.width), c.want)
        << c.first << " move " << c.move;
}

TEST_F(TableLinesTest, TheParameterFileIsThreeRawBlocksOf4776Bytes) {
  // Each block gets a value in its first or last place, so that a shift of a block or a wrong row
  // length moves at least one of them away from its expected offset.
  GradedPairState st;
  st.V(1, 1) = 1.5f;
  st.V(100, 11) = 2.5f;
  st.V(grading::kPairMeasuredRow, 1) = 99.0f;  // never saved
  st.Setup(40) = 3.5f;
  st.Mark(1) = 1;
  st.Reference() = 5;
  st.Option(6) = 7;
  const std::string path = grading::GradedPairPath(3);
  ASSERT_EQ(grading::GradedPairFileIo(grading::kParWrite, path, st), 0);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  // 100 rows of 11 floats take 4400 bytes, 40 setup floats 160, and 108 two-byte integers 216:
  // together 4776. The integers are the 100 marks, the reference size and the seven options, in
  // that order.
  ASSERT_EQ(b.size(), 4776u);
  // The bytes are copied into a float because a position in the buffer need not be aligned for
  // one.
  const auto f = [&](size_t at) {
    float v;
    std::memcpy(&v, &b[at], 4);
    return v;
  };
  // Puts the integer together from its low byte first, whatever the byte order of the machine
  // running the test.
  const auto s = [&](size_t at) { return static_cast<int16_t>(b[at] | (b[at + 1] << 8)); };
  EXPECT_EQ(f(0), 1.5f);
  // Rows lie one after the other, so V(100, 11) has index 99 x 11 + 10 = 1099, the last of the
  // first block.
  EXPECT_EQ(f(4 * 1099), 2.5f);
  EXPECT_EQ(f(4400 + 4 * 39), 3.5f);
  EXPECT_EQ(s(4560), 1);
  EXPECT_EQ(s(4560 + 2 * 100), 5);
  EXPECT_EQ(s(4560 + 2 * 107), 7);
  EXPECT_NE(path.find("$$ptemp.par"), std::string::npos);
  GradedPairState back;
  ASSERT_EQ(grading::GradedPairFileIo(grading::kParRead, path, back), 0);
  EXPECT_EQ(back.V(100, 11), 2.5f);
  // The measured row lies outside the 100 saved rows, so the 99 set above does not come back.
  EXPECT_EQ(back.V(grading::kPairMeasuredRow, 1), 0.0f);
  EXPECT_EQ(back.Option(6), 7);
  // A missing file reads as a cleared table.
  EXPECT_EQ(grading::GradedPairFileIo(grading::kParRead, path + "x", back), 1);
  // back still held the values of the successful read, so these zeros show that the failed read
  // itself clears the state.
  EXPECT_EQ(back.V(100, 11), 0.0f);
  EXPECT_EQ(back.Reference(), 0);
}

TEST_F(TableLinesTest, ASetNameMustBeAPlainFileName) {
  // The form hands the name over padded with blanks to ten characters. The padding is cut while a
  // blank inside the name stays. A slash, a backslash or a colon refuses the whole name; it is not
  // cut down to its last part.
  const struct {
    const char* field;
    bool ok;
    const char* name;
  } cases[] = {{"A         ", true, "A"},  {"shirt 1   ", true, "shirt 1"},
               {"../x      ", false, ""},  {"a/b       ", false, ""},
               {"a\\b       ", false, ""}, {"c:x       ", false, ""}};
  for (const auto& c : cases) {
    std::string name;
    EXPECT_EQ(grading::GradedPairSetNameTake(c.field, name), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(name, c.name);
    }
  }
  EXPECT_NE(grading::GradedPairSetPath("A").find("$A.par"), std::string::npos);
}

// ---- guide points ----

TEST_F(TableLinesTest, GuidePointsTakeTheBoxGridOrTheNearestEndPoint) {
  // The piece is passed to the first call only. That call collects the end points and the box into
  // c, and the later calls pass an empty list and work from c.
  const std::vector<int16_t> piece = Piece();
  grading::GuideCandidates c;
  PointF at{};
  ASSERT_EQ(grading::GradingGuidePointFind(0, 0, c, piece, at), 0);
  // Six lines have twelve ends, but neighbours share their corners, so six candidates remain.
  EXPECT_EQ(c.points.size(), 6u);
  EXPECT_FLOAT_EQ(c.box.xmax, 60.0f);
  EXPECT_FLOAT_EQ(c.box.ymax, 72.0f);
  // The numbers 1 to 7 divide the box side into six steps: across 60 the number 4 is 3 x 10 = 30,
  // and up 72 the number 6 is 5 x 12 = 60. A negative number takes that grid coordinate itself, a
  // positive one takes the coordinate of the end nearest the grid point. The two axes can differ,
  // but the nearest end is searched from the full grid point.
  const struct {
    int16_t cx, cy;
    PointF want;
  } cases[] = {
      {-1, -1, {0, 0}},                       // the box's low corner itself
      {7, 7, {45, 70}},                       // the end nearest (60, 72)
      {-7, 6, {60, 50}},                      // the right edge, the y of the end nearest (60, 60)
      {-4, -4, {30, 36}}, {1, -7, {10, 72}},  // x of the end nearest (0, 72): (10, 72)
  };
  for (const auto& k : cases) {
    ASSERT_EQ(grading::GradingGuidePointFind(k.cx, k.cy, c, {}, at), 0);
    EXPECT_NEAR(at.x, k.want.x, 1e-4) << k.cx << "," << k.cy;
    EXPECT_NEAR(at.y, k.want.y, 1e-4) << k.cx << "," << k.cy;
  }
  // 99 keeps the coordinate in the output for the grid.
  at = {59, 1};
  grading::GradingGuidePointFind(99, 99, c, {}, at);
  // From (59, 1) the nearest end is the corner (60, 0), and both coordinates are taken from it.
  EXPECT_NEAR(at.x, 60.0f, 1e-4);
  EXPECT_NEAR(at.y, 0.0f, 1e-4);
}

TEST_F(TableLinesTest, EndsCloserThanATenthOfAMillimetreAreOneCandidate) {
  // The two lines have four ends, two of them the gap apart. Below 0.001 those two merge and three
  // candidates remain; above it all four stay.
  const struct {
    float gap;
    size_t want;
  } cases[] = {{0.0009f, 3}, {0.0011f, 4}};
  // Both passes draw into the same file, but only the elements handed over are searched, so the
  // lines of the first pass do not count in the second.
  for (const auto& k : cases) {
    const int16_t a = gradingtest::Line(0, 0, 10, 0, 5);
    const int16_t b = gradingtest::Line(10 + k.gap, 0, 20, 5, 5);
    grading::GuideCandidates c;
    PointF at{};
    ASSERT_EQ(grading::GradingGuidePointFind(0, 0, c, {a, b}, at), 0);
    EXPECT_EQ(c.points.size(), k.want) << k.gap;
  }
  grading::GuideCandidates c;
  PointF at{};
  EXPECT_EQ(grading::GradingGuidePointFind(0, 0, c, {}, at), 1) << "no element";
}

// ---- amounts and storing ----

TEST_F(TableLinesTest, TheSizeRuleTurnsSizesBelowTheReferenceAndTheStoreThoseBelowTheCurrent) {
  // Two separate sign changes meet here. The computation compares a size with the reference size,
  // the store compares it with the current size, and an amount below both comes out with its first
  // sign again.
  GradedPairState st = Table();
  st.V(3, 4) = -2.0f;  // Δ4 = -2 in size 3
  grading::LineAmounts a;
  grading::GradingLineAmountsCompute(6, 3, {2, 1, 0, 0}, st, a);  // kind 4, line 3: x = Δ4
  EXPECT_FLOAT_EQ(a.x[2], 2.0f) << "turned below the reference";
  // Size 3 holds 2 after the computation. With current size 5 it lies below and is stored as -2;
  // with current size 2 it does not and stays 2.
  for (const int16_t current : {5, 2}) {
    // The count before the store gives the new element's number, because the line is added at the
    // end.
    const int first = store::WorkFileSlot(1).elementCount;
    store::DrawAttrsCurrent().size = current;
    ASSERT_EQ(grading::GeneratedGradingLineStore(grading::kLineStore, st, grading::kGeneratedX,
                                                 {0, 0}, {0, 10}, {0, 3}, a, 1.0f),
              1);
    ASSERT_EQ(
        grading::GradingPointLoad(static_cast<int16_t>(first + 1), gradingtest::PointRecord()),
        grading::kPointRead);
    const grading::GradingPointRecord& r = gradingtest::PointRecord();
    EXPECT_FLOAT_EQ(r.values[0][2], current == 5 ? -2.0f : 2.0f) << "current " << current;
  }
}

TEST_F(TableLinesTest, StoredLinesExtendTheirEndsAndKeepRowsByTheRules) {
  GradedPairState st = Table();
  grading::LineAmounts a;
  // Amounts are indexed from 0, so size s stands at s - 1.
  a.x[6] = 1.5f;  // size 7: x only
  // The last argument carries both ends outwards along the line: 0 - 2 = -2 and 10 + 2 = 12. The
  // third point is the middle position; it is not moved, and it is stored between the two ends
  // although it is passed after them.
  ASSERT_EQ(grading::GeneratedGradingLineStore(grading::kLineStore, st, grading::kGeneratedY,
                                               {0, 0}, {10, 0}, {3, 0}, a, 2.0f),
            1);
  std::vector<Stored> lines = StoredLines();
  ASSERT_EQ(lines.size(), 1u);
  const Stored& s = lines[0];
  EXPECT_EQ(s.type, grading::kGeneratedY);
  ASSERT_EQ(s.points.size(), 3u);
  EXPECT_NEAR(s.points[0].x, -2.0f, 1e-5);
  EXPECT_NEAR(s.points[1].x, 3.0f, 1e-5);
  EXPECT_NEAR(s.points[2].x, 12.0f, 1e-5);
  // Rows 1, 2 and 3 carry the x, y and z amounts. A missing y row is a proper result, so a reader
  // has to test for null before using it.
  EXPECT_EQ(s.Row(2), nullptr) << "no y amount, no middle row";
  ASSERT_NE(s.Row(3), nullptr);
  EXPECT_FLOAT_EQ((*s.Row(1))[6], 1.5f);
  EXPECT_FLOAT_EQ((*s.Row(3))[6], 1.5f) << "z all 0 takes x";
  // A floored result: counts as zero when stored, keeps z from taking x.
  grading::LineAmounts b;
  // 0.001 lies on the limit and not above it, so x is written as 0. The line is stored all the
  // same because z has a real amount.
  b.x[6] = 0.001f;
  b.y[6] = 0.001f;
  b.z[6] = 2.0f;
  ASSERT_EQ(grading::GeneratedGradingLineStore(grading::kLineStore, st, grading::kGeneratedX,
                                               {0, 0}, {0, 10}, {0, 3}, b, 1.0f),
            1);
  lines = StoredLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ((*lines[1].Row(1))[6], 0.0f);
  EXPECT_FLOAT_EQ((*lines[1].Row(3))[6], 2.0f);
  // Nothing above 0.001, a non-finite amount or position, mode 0: nothing.
  grading::LineAmounts c;
  c.x[6] = 0.001f;
  EXPECT_EQ(grading::GeneratedGradingLineStore(1, st, 1, {0, 0}, {0, 10}, {0, 3}, c, 1.0f), 0);
  c.x[6] = NAN;
  EXPECT_EQ(grading::GeneratedGradingLineStore(1, st, 1, {0, 0}, {0, 10}, {0, 3}, c, 1.0f), 0);
  // The amounts of a were stored without trouble above, so here and in the next call it is only
  // the infinite position and the mode that keep the line out.
  EXPECT_EQ(grading::GeneratedGradingLineStore(1, st, 1, {0, 0}, {0, INFINITY}, {0, 3}, a, 1.0f),
            0);
  EXPECT_EQ(grading::GeneratedGradingLineStore(0, st, 1, {0, 0}, {0, 10}, {0, 3}, a, 1.0f), 0);
  // The count is still that of the two good stores: none of the four refused calls left an element
  // behind.
  EXPECT_EQ(StoredLines().size(), 2u);
}

TEST_F(TableLinesTest, AFormulaResultBelowATenthOfAMillimetreIsFlooredThenStoredAsZero) {
  GradedPairState st = Table();
  // The floor here is a smallest amount and not a rounding down: half of 0.001 is 0.0005, which is
  // raised to 0.001.
  st.V(7, 1) = 0.001f;  // kind 3, piece 1, line 1: x = y = floor(Δ1 / 2) = floor(0.0005)
  st.V(7, 5) = 4.0f;    // z = floor(Δ5 / 2) = 2
  grading::LineAmounts a;
  grading::GradingLineAmountsCompute(4, 1, {1, 0, 1, 0}, st, a);
  EXPECT_FLOAT_EQ(a.x[6], 0.001f);
  EXPECT_FLOAT_EQ(a.y[6], 0.001f);
  EXPECT_FLOAT_EQ(a.z[6], 2.0f);
  // Size 6 is marked but equals the reference row. A zero difference must stay 0; if it were
  // raised to the floor as well, every unchanged size would seem to grade.
  EXPECT_EQ(a.x[5], 0.0f) << "no difference: (0, 0, 0)";
  // Now z has no difference either, and x and y would hold only floored values, which are not
  // worth a line. The same a is passed again, so the zeros also show that the earlier results are
  // overwritten.
  st.V(7, 5) = 0.0f;
  grading::GradingLineAmountsCompute(4, 1, {1, 0, 1, 0}, st, a);
  EXPECT_EQ(a.x[6], 0.0f) << "only floored amounts: (0, 0, 0)";
  EXPECT_EQ(a.z[6], 0.0f);
}

// ---- the constructions ----

TEST_F(TableLinesTest, Kind1WithOnlyColumn4ChangedStoresLines1And2) {
  const std::vector<int16_t> piece = Piece();
  GradedPairState st = Table();
  // Δ4 = 2 in size 7 alone, and each line takes half of it, with opposite signs. Size 7 lies above
  // both the reference and the current size 5, so neither sign change applies.
  st.V(7, 4) = 2.0f;
  grading::PairPiece p;
  p.c = {1, 1, 1, 1};
  ASSERT_EQ(grading::GradingLinesKind1Build(piece, p, st), 0);
  const std::vector<Stored> lines = StoredLines();
  ASSERT_EQ(lines.size(), 2u);
  const float want[2] = {1.0f, -1.0f};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].type, grading::kGeneratedX);
    EXPECT_FLOAT_EQ((*lines[i].Row(1))[6], want[i]) << "line " << i + 1;
    // Every other size must stay at 0, marked or not; only index 6, size 7, may carry an amount.
    for (int s = 0; s < 30; ++s)
      if (s != 6) {
        EXPECT_EQ((*lines[i].Row(1))[s], 0.0f);
      }
  }
  // The measured row: M1 = |P4.x - P0.x|, M7 = |P3P4|.
  EXPECT_FLOAT_EQ(st.V(grading::kPairMeasuredRow, 1), 60.0f);
  // The build writes its measurements into the table it was given, which is why st is read after
  // the call.
  EXPECT_FLOAT_EQ(st.V(grading::kPairMeasuredRow, 7), 25.0f);
}

TEST_F(TableLinesTest, Kind2MakesFourXLinesAPassAndThreeYLines) {
  // Layout 3 makes two passes and layout 1 one, so the x lines double from 4 to 8 while the three
  // y lines are made once.
  const struct {
    int16_t layout;
    size_t x, y;
  } cases[] = {{3, 8, 3}, {1, 4, 3}};
  for (const auto& k : cases) {
    ASSERT_TRUE(FreshDrawing());
    const std::vector<int16_t> piece = Piece();
    GradedPairState st = Table();
    st.V(7, 1) = st.V(7, 2) = 4.0f;
    st.V(7, 5) = 8.0f;
    st.V(7, 4) = 1.0f;
    st.V(7, 3) = 5.0f;
    st.V(7, 7) = 1.0f;
    grading::PairPiece p;
    p.layout = k.layout;
    p.c = {1, 0, 0, 0};
    ASSERT_EQ(grading::GradingLinesKind2Build(piece, p, st), 0);
    size_t x = 0, y = 0;
    const std::vector<Stored> lines = StoredLines();
    // Whatever is not an x line is counted as a y line.
    for (const Stored& s : lines) (s.type == grading::kGeneratedX ? x : y)++;
    EXPECT_EQ(x, k.x) << "layout " << k.layout;
    EXPECT_EQ(y, k.y) << "layout " << k.layout;
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].points[0].x, lines[0].points[2].x, 1e-4) << "line 1 is vertical";
    // Line 1: x = Δ5 / 4, y = z = Δ1 / 4 in size 7.
    EXPECT_FLOAT_EQ((*lines[0].Row(1))[6], 2.0f);
    EXPECT_FLOAT_EQ((*lines[0].Row(2))[6], 1.0f);
  }
}

TEST_F(TableLinesTest, Kind3SpreadsColumn7OverAtMostTenLinesNumber9) {
  // The number of lines asked for is held between 1 and 10: 12 becomes 10 and 0 becomes 1.
  const struct {
    int16_t n;
    size_t want;
  } cases[] = {{12, 10}, {0, 1}, {4, 4}};
  for (const auto& k : cases) {
    ASSERT_TRUE(FreshDrawing());
    const std::vector<int16_t> piece = Piece();
    GradedPairState st = Table();
    st.V(7, 7) = 6.0f;
    grading::PairPiece p;
    p.c = {k.n, 2, 1, 0};
    ASSERT_EQ(grading::GradingLinesKind3Build(piece, p, st), 0);
    const std::vector<Stored> lines = StoredLines();
    ASSERT_EQ(lines.size(), k.want) << "n " << k.n;
    // The whole difference of 6 is shared out evenly, so the sum stays the same for any number of
    // lines: 0.6 each for ten, 1.5 for four, 6 for one.
    const float each = 6.0f / static_cast<float>(k.want);
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].type, grading::kGeneratedY);
      EXPECT_NEAR((*lines[i].Row(1))[6], each, 1e-5);
      // The lines follow each other upwards, never more than 5 apart; when many have to fit they
      // may lie closer.
      if (i > 0) {
        const float step = lines[i].points[0].y - lines[i - 1].points[0].y;
        EXPECT_LE(step, 5.0f + 1e-4);
        EXPECT_GT(step, 0.0f);
      }
    }
  }
}

TEST_F(TableLinesTest, Kind4PlainMakesThreeXAndThreeYLines) {
  const std::vector<int16_t> piece = Piece();
  GradedPairState st = Table();
  st.V(7, 1) = 2.0f;
  st.V(7, 2) = 2.0f;
  grading::PairPiece p;
  p.c = {2, 1, 0, 0};
  ASSERT_EQ(grading::GradingLinesKind4Build(piece, p, st), 0);
  const std::vector<Stored> lines = StoredLines();
  ASSERT_EQ(lines.size(), 6u);
  // Lines 6 (x and y) carry Δ2 / √2 - Δ1 / 2.
  EXPECT_NEAR((*lines[1].Row(1))[6], 2.0f / std::sqrt(2.0f) - 1.0f, 1e-5);
  EXPECT_NEAR((*lines[2].Row(3))[6], 2.0f - 2.0f / std::sqrt(2.0f), 1e-5);
  EXPECT_EQ(grading::GradingLinesKind4Build({}, p, st), 1) << "no element";
}

TEST_F(TableLinesTest, Kind4ShapedUsesTheRatio1WhenTheSideIsNotShorter) {
  const std::vector<int16_t> piece = Piece();
  GradedPairState st = Table();
  st.V(7, 1) = 2.0f;
  grading::PairPiece p;
  // The first option is 1 here, where the plain case above has 2; together with the extra point it
  // leads to the shaped construction.
  p.c = {1, 1, 0, 0};
  p.hasExtraPoint = true;
  p.extraPoint = {30, 40};  // d1 = 40 from P0, d2 = 40 from P4: ratio 1
  ASSERT_EQ(grading::GradingLinesKind4Build(piece, p, st), 0);
  EXPECT_FLOAT_EQ(st.V(grading::kPairMeasuredRow, 11), 1.0f);
  p.extraPoint = {30, 10};  // d1 = 10, d2 = 10
  // The lines of this build are added to those of the first. Only the ratio in the measured row is
  // read, and each build writes it anew.
  grading::GradingLinesKind4Build(piece, p, st);
  EXPECT_FLOAT_EQ(st.V(grading::kPairMeasuredRow, 11), 1.0f);
}

// ---- against the oracle ----

// Every stored line of a construction against the lines that the oracle
// (tests/oracle/table_lines_oracle.py, numpy) works out from the written
// rules for the same piece, table and options: positions and amounts of
// every size within 1e-4.
TEST_F(TableLinesTest, TheConstructionsMatchTheOracle) {
  // One construction to compare: its kind and choices, an optional extra point and the current
  // size. The reference is 6 throughout, so the current sizes 3 and 8 separate the two sign
  // changes: size 7 lies below 8 but not below the reference, and size 5 below the reference but
  // not below 3.
  struct Case {
    int16_t kind, piece, layout;
    grading::PairOptions c;
    bool extra;
    PointF at;
    int16_t current;
  };
  const Case cases[] = {
      {1, 1, 1, {1, 1, 1, 1}, false, {}, 6},      {1, 1, 1, {2, 2, 2, 2}, true, {2, 40}, 8},
      {1, 1, 1, {3, 1, 2, 2}, false, {}, 6},      {1, 2, 2, {1, 1, 2, 2}, false, {}, 3},
      {2, 1, 1, {1, 0, 0, 0}, false, {}, 6},      {2, 1, 3, {1, 0, 0, 0}, false, {}, 8},
      {2, 1, 3, {2, 0, 0, 0}, false, {}, 6},      {2, 1, 4, {2, 0, 0, 0}, false, {}, 6},
      {3, 1, 1, {5, 0, 1, 0}, false, {}, 6},      {3, 1, 1, {3, 0, 2, 0}, false, {}, 8},
      {3, 1, 1, {1, 0, 3, 0}, true, {5, 45}, 6},  {3, 2, 2, {4, 0, 1, 0}, false, {}, 6},
      {4, 1, 1, {2, 1, 0, 0}, false, {}, 6},      {4, 1, 1, {1, 1, 0, 0}, true, {30, 35}, 8},
      {4, 1, 2, {1, 2, 0, 0}, true, {30, 35}, 6}, {4, 1, 2, {2, 2, 0, 0}, false, {}, 6},
  };
  const PointF corners[6] = {{0, 0}, {60, 0}, {60, 50}, {45, 70}, {10, 72}, {0, 60}};
  for (const Case& k : cases) {
    const std::string what = "kind " + std::to_string(k.kind) + " layout " +
                             std::to_string(k.layout) + " c1 " + std::to_string(k.c[0]) + " c3 " +
                             std::to_string(k.c[2]);
    ASSERT_TRUE(FreshDrawing());
    // Each input is built twice side by side, as objects for the code and as text for the script.
    // A change to one side must be made to the other, or the two work on different problems.
    std::ostringstream in;
    in << "kind " << k.kind << " piece " << k.piece << " layout " << k.layout << " unit 1 current "
       << k.current << " reference 6\noptions " << k.c[0] << " " << k.c[1] << " " << k.c[2] << " "
       << k.c[3] << "\n";
    std::vector<int16_t> piece;
    for (int i = 0; i < 6; ++i) {
      const PointF a = corners[i], b = corners[(i + 1) % 6];
      piece.push_back(gradingtest::Line(a.x, a.y, b.x, b.y, 6));
      in << "line " << a.x << " " << a.y << " " << b.x << " " << b.y << "\n";
    }
    grading::PairPiece p;
    p.piece = k.piece;
    p.layout = k.layout;
    p.c = k.c;
    p.hasExtraPoint = k.extra;
    p.extraPoint = k.at;
    if (k.extra) in << "extra " << k.at.x << " " << k.at.y << "\n";
    // Kind 2's curves: two lines picked near their first ends.
    const float el[2][4] = {{100, 0, 130, 40}, {100, 50, 140, 80}};
    for (int j = 0; j < 2; ++j) {
      const int16_t n = gradingtest::Line(el[j][0], el[j][1], el[j][2], el[j][3], 6);
      // The pick point lies 1 away from the first end in x and in y, so it is that end and not the
      // far one that the pick points to.
      p.extraElement[j] = geometry::ElementRefValueMake(1, 0, n, el[j][0] + 1, el[j][1] + 1);
      in << "element " << el[j][0] << " " << el[j][1] << " " << el[j][2] << " " << el[j][3] << " "
         << el[j][0] + 1 << " " << el[j][1] + 1 << "\n";
    }
    store::DrawAttrsCurrent().size = k.current;
    GradedPairState st;
    st.Reference() = 6;
    for (int s = 1; s <= 12; ++s) {
      // Size 4 still receives values below, so a construction that ignored the marks would give it
      // an amount and differ from the oracle.
      if (s == 4) continue;  // unmarked
      st.Mark(s) = 1;
      in << "mark " << s << "\n";
    }
    for (int s = 1; s <= 12; ++s)
      for (int c = 1; c <= grading::kPairColumns; ++c) {
        // At the reference size the value is 10 + c, and each column steps by its own amount. The
        // term with s % 3 makes the steps uneven, so a row or column mixed up shows. For size 7,
        // column 1 it gives 11 + 0.4 + 0.05 = 11.45, a difference of 0.45.
        float v = 10.0f + c + (s - 6) * (0.3f + 0.1f * c) + 0.05f * (s % 3);
        // Columns 10 and 11 get values of another order, near 1 and 2: size 7 has 1.1 and 1.9.
        if (c == 10 || c == 11) v = c == 10 ? 1.0f + 0.1f * (s - 6) : 2.0f - 0.1f * (s - 6);
        // The text form has nine significant digits, enough for the script to read back exactly
        // this float.
        st.V(s, c) = v;
        in << "value " << s << " " << c << " " << std::setprecision(9) << v << "\n";
      }
    const std::string input = ::testing::TempDir() + "table_lines_oracle.txt";
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the script reads it.
    std::ofstream(input) << in.str();
    switch (k.kind) {
      case 1: grading::GradingLinesKind1Build(piece, p, st); break;
      case 2: grading::GradingLinesKind2Build(piece, p, st); break;
      case 3: grading::GradingLinesKind3Build(piece, p, st); break;
      default: grading::GradingLinesKind4Build(piece, p, st); break;
    }
    const std::vector<Stored> got = StoredLines();
    std::vector<Stored> want;
    // The script prints a "stored" line with the type and three points, followed by one "row" line
    // for each of its rows: the key and 100 amounts. A row belongs to the last stored line before
    // it.
    for (const std::string& line :
         itemtest::CommandLines(std::string("/usr/bin/python3 ") + GRADING_ORACLE_DIR +
                                "/table_lines_oracle.py < '" + input + "'")) {
      std::istringstream w(line);
      std::string tag;
      w >> tag;
      if (tag == "stored") {
        Stored s;
        w >> s.type;
        for (int i = 0; i < 3; ++i) {
          PointF q{};
          w >> q.x >> q.y;
          s.points.push_back(q);
        }
        want.push_back(s);
      } else if (tag == "row" && !want.empty()) {
        int16_t key = 0;
        w >> key;
        std::vector<float> row(100);
        for (float& v : row) w >> v;
        want.back().keys.push_back(key);
        want.back().rows.push_back(row);
      }
    }
    // A script that could not run prints nothing, and an empty answer would agree with a
    // construction that stored nothing.
    ASSERT_FALSE(want.empty()) << what;
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, want[i].type) << what << " line " << i;
      ASSERT_EQ(got[i].points.size(), 3u);
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(got[i].points[j].x, want[i].points[j].x, 1e-4) << what << " line " << i;
        EXPECT_NEAR(got[i].points[j].y, want[i].points[j].y, 1e-4) << what << " line " << i;
      }
      EXPECT_EQ(got[i].keys, want[i].keys) << what << " line " << i;
      // A differing set of keys is already reported above; the smaller count keeps the comparison
      // inside both lists.
      for (size_t r = 0; r < std::min(got[i].rows.size(), want[i].rows.size()); ++r)
        for (size_t s = 0; s < 100; ++s) {
          // The oracle always gives 100 sizes. Where the stored row is shorter, the amount counts
          // as 0.
          const float g = s < got[i].rows[r].size() ? got[i].rows[r][s] : 0.0f;
          EXPECT_NEAR(g, want[i].rows[r][s], 1e-4)
              << what << " line " << i << " key " << want[i].keys[r] << " size " << s + 1;
        }
    }
  }
}

// ---- the settings screen and the command ----

// A scripted answer of a form: the item that closes it, the choices
// (0-based slot, item) and the texts (0-based slot, text) left in it.
struct FormAnswer {
  display::PanelDialogAnswer answer;
  std::vector<std::pair<int, std::string>> texts;
};
// Builds the answer for one run of a form. Slots count from 0 while panels and fields count from
// 1, so slot 3 is panel 4 and text slot 0 is field 1.
FormAnswer Answer(const char* form, int16_t item, std::vector<std::pair<int, int16_t>> choices = {},
                  std::vector<std::pair<int, std::string>> texts = {}) {
  FormAnswer a;
  a.answer.form = form;
  a.answer.item = item;
  a.answer.choices = std::move(choices);
  a.texts = std::move(texts);
  return a;
}
// Answers are used up in the order they are pushed, so the pushes of a test spell out the path
// through the forms.
void Push(const FormAnswer& a) { display::PanelDialogScriptPush(a.answer, a.texts); }

// The names of the forms that ran since the last script reset, in order.
std::vector<std::string> FormsRun() {
  std::vector<std::string> out;
  for (const auto& f : display::PanelDialogLog()) out.emplace_back(f.data());
  return out;
}

// The whole file as bytes. A file that cannot be opened gives an empty vector, which the tests use
// to show that nothing was written.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(TableLinesTest, ANamedSetIsSavedWithTheKindsFileAndReadBackFromTheSetupForm) {
  // No file yet: the setup form, a new table, the table form with set A.
  Push(Answer("sys$gim1", 3));
  // The page starts at size 3, two below the current size 5, so row 4 is size 3 + 4 - 1 = 6. Item
  // 2 saves the table and leaves the screen without constructing.
  Push(Answer("sys$gim3", 2, {{3, 1}}, {{0, "A"}}));
  EXPECT_EQ(grading::GradedPairOperation(1), 1);
  EXPECT_EQ(FormsRun(), (std::vector<std::string>{"sys$gim1", "sys$gim3"}));
  const std::vector<uint8_t> own = Bytes(grading::GradedPairPath(1));
  ASSERT_EQ(own.size(), 4776u);
  EXPECT_EQ(Bytes(grading::GradedPairSetPath("A")), own);
  GradedPairState st;
  ASSERT_EQ(grading::GradedPairFileIo(grading::kParRead, grading::GradedPairSetPath("A"), st), 0);
  EXPECT_EQ(st.Reference(), 5) << "the current size";
  EXPECT_EQ(st.Mark(6), 1) << "row 4 from first shown size 3 marked";
  EXPECT_EQ(st.Option(1), 2);

  // The kind's file changed; the setup form reads set A back by item 1.
  st.Option(4) = 2;
  // Only the kind's own file gets the changed option; set A still holds the default 1. Since the
  // file now exists, the next run opens with the table form.
  grading::GradedPairFileIo(grading::kParWrite, grading::GradedPairPath(1), st);
  // Clears the log too, so the comparison below sees only the forms of the second run.
  display::PanelDialogScriptReset();
  // Item 5 leads from the table form back to the setup form, where the set is named.
  Push(Answer("sys$gim3", 5));
  Push(Answer("sys$gim1", 1, {}, {{0, "A"}}));
  Push(Answer("sys$gim3", 2));
  grading::GradedPairOperation(1);
  EXPECT_EQ(FormsRun(), (std::vector<std::string>{"sys$gim3", "sys$gim1", "sys$gim3"}));
  grading::GradedPairFileIo(grading::kParRead, grading::GradedPairPath(1), st);
  EXPECT_EQ(st.Option(4), 1) << "set A's options again";
}

TEST_F(TableLinesTest, ASetNameWithAFolderIsRefusedWithAPlainMessage) {
  Push(Answer("sys$gik1", 3));
  Push(Answer("sys$gik3", 2, {}, {{0, "../x"}}));
  grading::GradedPairOperation(4);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], grading::GradingLine("gitabn1", 1));
  EXPECT_EQ(Bytes(grading::GradedPairPath(4)).size(), 4776u) << "the kind's file still saved";
  // This is the path the name would lead to if it were used as it stands; no bytes there means
  // nothing was written outside the folder for parameter files.
  EXPECT_TRUE(Bytes(grading::GradingParPath("$../x")).empty());
}

TEST_F(TableLinesTest, PagingForwardStopsWhereThePageEndsAtTheLastSize) {
  store::DrawAttrsCurrent().size = 27;  // first shown 25
  Push(Answer("sys$gip1", 3));
  // The four paging commands follow each other, so the second is a page forward. From 25 it would
  // reach 34 and is held at 30 - 8 = 22.
  Push(Answer("sys$gip3", grading::kCommandPageFirst + 1));
  Push(Answer("sys$gip3", 2));
  grading::GradedPairOperation(3);
  EXPECT_EQ(files::SizeWindowFirst(), 22);
  // Paging moves only the window of shown sizes; the current size stays as it was.
  EXPECT_EQ(store::DrawAttrsCurrent().size, 27);
}

TEST_F(TableLinesTest, TheFillAndConstructOfTheTableFormGradeThePiece) {
  const std::vector<int16_t> piece = Piece();
  // A new kind-4 table made plain: option o2 (panel 13) item 2; size 7 (row 5) marked
  // and size 5 the reference (row 3); step 1 for column 1, filled; then
  // construct in a box round the piece.
  FormAnswer setup = Answer("sys$gik1", 3);
  // Number slot 20 is setup value 21, the step of column 1.
  setup.answer.numbers = {{20, 1.0f}};
  Push(setup);
  Push(Answer("sys$gik3", 3, {{4, 1}, {9, 3}, {12, 2}}));    // fill
  // Paging between the fill and the construction moves size 7 from row 5 to row 4. The amounts
  // below still land on size 7, because marks and values belong to the size and not to the row
  // shown.
  Push(Answer("sys$gik3", grading::kCommandPageFirst + 3));  // +1 size
  Push(Answer("sys$gik3", 1));                               // construct
  // One entry for the one prompt: both corners of a box lying 1 outside the piece on every side,
  // so that all six lines are inside.
  points_ = {{{-1, -1}, {61, 73}}};
  EXPECT_EQ(grading::GradedPairOperation(4), 0);
  // A single prompt, for the box: the plain construction asks for no extra point.
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(prompts_[0], grading::GradingLine("gitabl14", 1));
  GradedPairState st;
  grading::GradedPairFileIo(grading::kParRead, grading::GradedPairPath(4), st);
  EXPECT_FLOAT_EQ(st.V(7, 1), 2.0f) << "filled: 0 + (7 - 5) x 1";
  // Δ1 = 2: lines x 5 (Δ1 / 2), x 6 (-Δ1 / 2), x 7 (Δ1 / 2), y 5, 6, 7.
  const std::vector<Stored> lines = StoredLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_FLOAT_EQ((*lines[0].Row(1))[6], 1.0f);
  EXPECT_FLOAT_EQ((*lines[1].Row(1))[6], -1.0f);
}

// ---- the compiled forms ----

struct FormItems {
  // The item numbers found in a compiled form, as sets, so the order of the records in the file
  // does not matter.
  std::set<int> numbers, texts, commands;
  std::map<int, std::set<int>> panels;
};

// Reads a compiled form from disk and gathers the item numbers of its fields and choice panels. A
// file that is missing or too short is reported as a failure and gives empty sets.
FormItems Decode(const std::string& name) {
  FormItems out;
  const std::vector<uint8_t> bytes = Bytes(std::string(QUELMAR_BIN_DIR) + "/" + name + ".ptn");
  EXPECT_GT(bytes.size(), static_cast<size_t>(2 * display::kPanelDefPage)) << name;
  // The expectation above only records the failure and lets the function run on; this return keeps
  // the header from being read beyond the end of the data.
  if (bytes.size() <= static_cast<size_t>(2 * display::kPanelDefPage)) return out;
  display::PanelDefHeader h;
  display::PanelDefHeaderDecode(bytes.data() + display::kPanelDefPage, h);
  // Runs f over the records of one category. Categories count from 1 and the header's counts from
  // 0; a negative position means the record does not lie in the file, and the walk stops there.
  const auto each = [&](int category, const auto& f) {
    for (int k = 0; k < h.counts[category - 1]; ++k) {
      const int32_t at = display::PanelDefRecordPosition(
          h, category, k, display::kPanelDefRecordBytes, static_cast<int32_t>(bytes.size()));
      if (at < 0) break;
      display::PanelDefRecord r;
      display::PanelDefRecordDecode(bytes.data() + at, r);
      f(r);
    }
  };
  each(display::kDefNumberFields,
       [&](const display::PanelDefRecord& r) { out.numbers.insert(r.index); });
  // The sign of a text field's index tells the two uses apart: a negative one is a command, any
  // other a text entry.
  each(display::kDefTextFields, [&](const display::PanelDefRecord& r) {
    (r.index < 0 ? out.commands : out.texts).insert(std::abs(r.index));
  });
  for (int p = 1; p <= 18; ++p)
    each(display::kDefFirstChoice + p - 1,
         [&](const display::PanelDefRecord& r) { out.panels[p].insert(std::abs(r.index)); });
  return out;
}

TEST(TableLinesForms, TheCompiledFormsHoldTheFieldsAndAnswersTheScreenReads) {
  // The letters follow the kinds 1 to 4 and make up the form names: kind 1 has sys$gim1 for the
  // setup and sys$gim3 for the table.
  const char* kinds = "mspk";
  for (int k = 0; k < 4; ++k) {
    const std::string c(1, kinds[k]);
    const FormItems setup = Decode("sys$gi" + c + "1");
    EXPECT_EQ(setup.texts, (std::set<int>{1})) << c;
    // One field for each of the 40 setup values; the count and the highest number together show
    // that none is missing or doubled.
    EXPECT_EQ(setup.numbers.size(), 40u) << c;
    EXPECT_EQ(*setup.numbers.rbegin(), 40) << c;
    EXPECT_EQ(setup.panels.at(1), (std::set<int>{1, 2, 3, 11, 12})) << c;
    const FormItems table = Decode("sys$gi" + c + "3");
    EXPECT_EQ(table.texts, (std::set<int>{1})) << c;
    // Nine rows of eleven columns make the 99 value fields of a page.
    EXPECT_EQ(table.numbers.size(), 99u) << c;
    EXPECT_EQ(*table.numbers.rbegin(), 99) << c;
    std::set<int> commands{1, 2, 3, 4, 5, 21, 22, 23, 24};
    // Only kinds 1 and 2 offer the measuring command.
    if (k < 2) commands.insert(grading::kCommandMeasure);
    EXPECT_EQ(table.panels.at(18), commands) << c;
    // Panels 1 to 9 mark the nine rows shown, and panel 10 chooses which of those rows is the
    // reference.
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(table.panels.at(p), (std::set<int>{1, 2})) << c << p;
    EXPECT_EQ(table.panels.at(10), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << c;
    // Every kind chooses its layout (o0, panel 11) and the option of its
    // constructions' first choice.
    EXPECT_TRUE(table.panels.count(11)) << c;
  }
  EXPECT_EQ(Decode("sys$gis3").panels.at(11), (std::set<int>{1, 2, 3, 4}));
  // Option o0 is panel 11, so panel 15 is o4, whose default for this kind is 5; its ten items
  // match the upper limit the construction keeps.
  EXPECT_EQ(Decode("sys$gip3").panels.at(15).size(), 10u) << "kind 3: up to 10 lines 9";
}

}  // namespace
