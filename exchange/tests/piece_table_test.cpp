// The export piece table: pieces named from their area names (with and
// without a suffix, numbered, with the prefix), categories and quantities,
// duplicates; a size record sorting the elements of one size into its
// contours, grade points, special lines, texts and inner-line chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/piece_table.h"
#include "exchange/export_params.h"
#include "display/draw_attrs.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "exchange/tests/exchange_test_support.h"
#include "geometry/outlines/piece_outline.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/elements/element_records.h"

namespace exchange {
namespace {

using geometry::PointF;

// Stores small drawings in work file 1 and checks how the export sorts their elements into pieces
// and size records. Most tests draw with Store and its helpers, pass the element numbers to Build
// and read the record it returns; the last one goes the whole way from frames and shown sizes to
// the finished table. The sorting depends on the owner code, partner, pen and line type given when
// an element is stored. The outline method, the join tolerance and the view accessor are shared by
// the whole program, so SetUp puts the tolerance and accessor in place before anything is built.
class PieceTableTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    // The TIIP defaults are only a starting point; tests change single options in run before they
    // build.
    run.options = ExportOptionsFrom(kFlavourTiip, ExportSettingDefaults(kFlavourTiip), 1.0f,
                                    DxfExportOptions{});
    run.baseSize = 1;
    // Every view row shows work file 1, as the display's windows do.
    store::ViewWorkFileAccessorSet([](int16_t mode, int16_t, int16_t row) -> int16_t {
      // Mode 4 is answered by row, and rows count from 1, so row 0 shows no file.
      if (mode == 4) return row >= 1 ? 1 : 0;
      return mode == 5 ? 1 : 0;
    });
    // The tolerance has to be set before the refresh, which carries it over to the piece outlines.
    // The check distance test relies on finding 0.2 there.
    store::Environment().joinTolerance = 0.2f;
    geometry::PieceJoinToleranceRefresh();
  }
  void TearDown() override {
    // The accessor is taken out again so that it does not answer for a later test.
    store::ViewWorkFileAccessorSet(nullptr);
    ExchangeStoreTest::TearDown();
  }
  // Callers give just the leading values of a record; the rest is padded with zeros to its full
  // length. The size comes from size_, so that must be changed before the call. The aux values
  // stay zero, so kinds that need them, such as curves and texts, are stored directly instead.
  int16_t Store(int16_t kind, std::vector<float> rec, int16_t owner = 0, int16_t partner = 0,
                int16_t lineKind = 1, int16_t pen = 1) {
    rec.resize(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {};
    int16_t attrs[store::kAttrCount] = {size_, 7, pen, lineKind, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux, &made), 0);
    // Owner code and partner can only be written once the element has its number. They are two
    // separate fields, and 0 here means that nothing is written.
    if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &owner);
    if (partner != 0) store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwner, &partner);
    return made;
  }
  int16_t Line(float x1, float y1, float x2, float y2, int16_t owner = 0, int16_t partner = 0,
               int16_t lineKind = 1) {
    return Store(store::kKindLine, {x1, y1, x2, y2}, owner, partner, lineKind);
  }
  int16_t Text(float x, float y, const std::string& text) {
    float rec[store::kElementRecFloats] = {x, y, 1, 1, 1};
    int16_t aux[store::kElementAuxShorts] = {0, 1, 1, 1};
    // The length is counted in bytes and the characters follow packed two to a short, so a text
    // must fit in what is left of aux after its first five entries.
    aux[4] = static_cast<int16_t>(text.size());
    std::memcpy(aux + 5, text.data(), text.size());
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 1, 0};
    int16_t made = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindText, attrs, rec, aux, &made), 0);
    return made;
  }
  // Four lines run counter-clockwise from the lower left corner, each starting where the last one
  // ended. The numbers come back in that order.
  std::vector<int16_t> Square(float x0, float y0, float side) {
    return {Line(x0, y0, x0 + side, y0), Line(x0 + side, y0, x0 + side, y0 + side),
            Line(x0 + side, y0 + side, x0, y0 + side), Line(x0, y0 + side, x0, y0)};
  }
  // The piece is cleared first because texts write its name and category, which would otherwise
  // stay from an earlier call. The element list is taken by value, so the caller can go on adding
  // to its own list whatever the builder does with this one.
  DxfExportSizeRecord Build(std::vector<int16_t> elements, int16_t flavour = kFlavourTiip) {
    piece = DxfExportPiece{};
    EXPECT_TRUE(DxfSizeRecordBuild(run, flavour, settings, piece, false, 1, elements));
    return piece.sizes.back();
  }

  ExportRun run;
  PointListSettings settings;
  DxfExportPiece piece;
  int16_t size_ = 1;
};

TEST_F(PieceTableTest, PiecesAreNamedFromTheirAreaNames) {
  // The letter of an area suffix picks one of these names: A the first, B the second.
  const char layers[10][9] = {"SHELL", "LINING", "", "", "", "", "", "", "", ""};
  struct Case {
    const char* area;
    int16_t naming, category, addPrefix;
    const char* textName;  // found in the texts, or empty
    const char* name;
    const char* categoryName;
    int32_t quantity;
    int counterAfter;
  };
  // In a suffix such as B3X the letter chooses the category, here LINING, and the digit the
  // quantity, 3. It counts only when exactly three characters follow the colon; otherwise the name
  // falls back to the counter, the suffix gives no category and the quantity is 1. The counter
  // moves on by one when a piece uses it, even if both name and category take the number, and
  // stays where it is when neither does.
  const Case cases[] = {
      {"FRONT:A2X", 1, 1, 2, "", "FRONT", "SHELL", 2, 5},
      {"FRONT:B3X", 1, 1, 1, "", "parts_FRONT", "LINING", 3, 5},
      {"FRONT:Z1X", 1, 1, 2, "", "FRONT", "SHELL", 1, 5},  // other letters are A
      {"FRONT:AXX", 1, 1, 2, "", "FRONT", "SHELL", 0, 5},  // not a digit
      {"FRONT:A2X", 2, 1, 2, "", "5", "SHELL", 2, 6},
      {"FRONT:A2X", 2, 1, 1, "", "parts_5", "SHELL", 2, 6},
      {"FRONT:A2", 1, 1, 2, "", "5", "", 1, 6},  // two characters: no suffix
      {"FRONT:A2XY", 1, 1, 2, "", "5", "", 1, 6},
      {"FRONT", 1, 2, 1, "", "parts_5", "5", 1, 6},
      {"FRONT:A2X", 3, 3, 2, "  SLEEVE", "  SLEEVE", "", 2, 5},
      {"FRONT:A2X", 3, 2, 2, "", "5", "5", 2, 6},
  };
  for (const Case& c : cases) {
    DxfExportOptions& o = run.options;
    o.pieceNaming = c.naming;
    o.categorySource = c.category;
    o.addPrefix = c.addPrefix;
    DxfExportPiece p;
    // A name found in the texts is already in the piece when it gets named. Naming 3 keeps it,
    // blanks included, and takes the counter if it is empty.
    std::strcpy(p.name, c.textName);
    int counter = 5;
    ExportPieceName(run.options, p, c.area, layers, &counter);
    EXPECT_STREQ(p.name, c.name) << c.area << " naming " << c.naming;
    EXPECT_STREQ(p.category, c.categoryName) << c.area << " category " << c.category;
    EXPECT_EQ(p.quantity, c.quantity) << c.area;
    EXPECT_EQ(counter, c.counterAfter) << c.area;
  }
}

TEST_F(PieceTableTest, TheSecondPieceOfANameIsADuplicate) {
  std::vector<DxfExportPiece> table(3);
  std::strcpy(table[0].name, "BACK");
  std::strcpy(table[1].name, "FRONT");
  std::strcpy(table[2].name, "BACK");
  // Only entries before k make it a duplicate, so the first BACK stays unmarked although another
  // one follows.
  for (size_t k = 0; k < 3; ++k) ExportPieceDuplicateMark(table, k);
  EXPECT_EQ(table[0].duplicate, 0);
  EXPECT_EQ(table[1].duplicate, 0);
  EXPECT_EQ(table[2].duplicate, 1);
}

// The contour walk takes outlines of lines, arcs and curves, and passes
// inner lines lying inside.
TEST_F(PieceTableTest, TheContourWalkTracesOutlinesOfEveryKind) {
  store::Environment().outlineMethod = 1;
  // The arc has its centre at (0, 10) and radius 10 and runs from 90 to 270 degrees, so it joins
  // (0, 20) to (0, 0) on the left. The right side comes last in the list, so the walk has to find
  // the next element by its ends and not by its place.
  std::vector<int16_t> elements = {Line(0, 0, 20, 0), Store(store::kKindArc, {0, 10, 10, 90, 270}),
                                   Line(20, 20, 0, 20), Line(20, 0, 20, 20)};
  DxfExportSizeRecord r = Build(elements);
  EXPECT_EQ(r.contours.outerStatus, 0) << "arc";
  {
    // The right side again, now a curve through (20, 0), (21, 10) and (20, 20). Its number of
    // points is in the first aux value, which Store leaves at zero, so it is stored by hand.
    std::vector<float> rec = {20, 0, 21, 10, 20, 20, 0, 0};
    rec.resize(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {3};
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 1, 0};
    int16_t curve = 0;
    store::ElementStore(1, store::kKindCurve, attrs, rec.data(), aux, &curve);
    elements = {Line(0, 0, 20, 0), Store(store::kKindArc, {0, 10, 10, 90, 270}),
                Line(20, 20, 0, 20), curve};
    r = Build(elements);
    EXPECT_EQ(r.contours.outerStatus, 0) << "curve";
  }
  elements = Square(40, 0, 10);
  elements.push_back(Line(43, 3, 43, 7));
  r = Build(elements);
  EXPECT_EQ(r.contours.outerStatus, 0) << "inner line";
}

TEST_F(PieceTableTest, AnOutlineAloneIsAlsoTheInnerContour) {
  // With the contour walk and with the piece outline assembly.
  for (const int16_t method : {int16_t{1}, int16_t{2}}) {
    store::Environment().outlineMethod = method;
    const DxfExportSizeRecord r = Build(Square(0, 0, 10));
    EXPECT_EQ(r.contours.outerStatus, 0) << method;
    // A status other than 0 says that no separate inner contour was found. The inner contour is
    // filled all the same, as a copy of the outer one, so its status must be read before its
    // elements are taken for a seam line.
    EXPECT_NE(r.contours.innerStatus, 0) << method;
  }
  // The loop leaves the outline method at 2, so this record comes from the piece outline assembly.
  const DxfExportSizeRecord r = Build(Square(0, 0, 10));
  EXPECT_EQ(r.contours.outerStatus, 0);
  EXPECT_NE(r.contours.innerStatus, 0);
  ASSERT_EQ(r.contours.outer.elements.size(), 4u);
  EXPECT_EQ(r.contours.inner.elements, r.contours.outer.elements);
  ASSERT_EQ(r.contours.inner.entries.size(), 4u);
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(r.contours.inner.entries[k].count, r.contours.outer.entries[k].count);
}

// A composite mark gives a notch for each bar it has, measured by its own
// depth (plus the extra depth) and width rather than by the bar's length.
TEST_F(PieceTableTest, ACompositeMarkGivesANotchForEachOfItsBars) {
  settings.forceInnerNotch = 0;
  for (const int16_t bars : {int16_t{1}, int16_t{0}}) {
    // Two bars, from (3, 1) to (3, 0) and from (7, 1) to (7, 0), both ending on the bottom side of
    // the square. They are 1 long, so a depth taken from the bar would show up as 1.
    std::vector<float> rec = {3, 1, 3, 0, 7, 1, 7, 0};
    rec.resize(store::kElementRecFloats);
    const int16_t types[2] = {2, 1};
    // The bar types are shorts inside the float record, at byte 32 where rec[8] begins, so they
    // have to be copied as bytes. The second bar flag sits the same way at byte 62, in the upper
    // half of rec[15].
    std::memcpy(reinterpret_cast<char*>(rec.data()) + 32, types, sizeof types);
    rec[12] = 0.5f;  // depth
    rec[13] = 0.3f;  // width
    rec[14] = 0.1f;  // extra depth
    std::memcpy(reinterpret_cast<char*>(rec.data()) + 62, &bars, sizeof bars);
    std::vector<int16_t> elements = Square(0, 0, 10);
    elements.push_back(Store(store::kKindCompositeMark, rec));
    const DxfExportSizeRecord r = Build(elements);
    std::vector<DxfNotchRecord> notches = r.contours.outerNotches;
    // Sorted by x so that the checks do not depend on the order in which the outline meets the
    // notches.
    std::sort(notches.begin(), notches.end(), [](const DxfNotchRecord& a, const DxfNotchRecord& b) {
      return a.point.x < b.point.x;
    });
    ASSERT_EQ(notches.size(), bars == 1 ? 2u : 1u);
    EXPECT_EQ(notches[0].kind, 2);
    // The depth is 0.5 plus the extra 0.1. It is negative for this bar of type 2 and positive for
    // the one of type 1.
    EXPECT_NEAR(notches[0].depth, -0.6f, 1e-5f);
    EXPECT_NEAR(notches[0].width, 0.3f, 1e-5f);
    EXPECT_NEAR(notches[0].point.x, 3, 1e-4f);
    EXPECT_NEAR(notches[0].point.y, 0, 1e-4f);
    if (bars != 1) continue;
    EXPECT_EQ(notches[1].kind, 1);
    EXPECT_NEAR(notches[1].depth, 0.6f, 1e-5f);
    EXPECT_NEAR(notches[1].point.x, 7, 1e-4f);
  }
}

TEST_F(PieceTableTest, SpecialLinesGoWhereTheirOwnerCodesSay) {
  std::vector<int16_t> elements = Square(0, 0, 20);
  const int16_t drill = Store(store::kKindArc, {5, 5, 0.3f, 0, 0}, 9);
  const int16_t grain = Line(10, 3, 10, 17, 4);
  Line(12, 3, 12, 17, 4, 7);  // a grain line with a partner link: left out
  const int16_t inner = Line(3, 15, 6, 15);
  // The pen value 19 is what makes this a grade point; the next point has pen 1 and must not be
  // listed.
  const int16_t grade = Store(store::kKindPoint, {3, 3}, 0, 0, 1, 19);
  Store(store::kKindPoint, {4, 3});  // another point style
  // Collects everything stored since the square, including the two elements whose numbers were not
  // kept. This relies on the store giving out consecutive numbers and on the last point being
  // stored right after grade.
  for (int16_t n = static_cast<int16_t>(elements.back() + 1); n <= grade + 1; ++n)
    elements.push_back(n);
  const DxfExportSizeRecord r = Build(elements);
  EXPECT_EQ(r.specialLines, (std::vector<int16_t>{drill, grain}));
  EXPECT_EQ(r.specialCodes, (std::vector<int16_t>{kSpecialDrill, kSpecialGrain}));
  EXPECT_EQ(r.grainLineCount, 1);
  EXPECT_EQ(r.innerLines.elements, (std::vector<int16_t>{inner}));
  EXPECT_EQ(r.gradePoints, (std::vector<int16_t>{grade}));
  ASSERT_EQ(r.gradePointCoordinates.size(), 1u);
  EXPECT_EQ(r.gradePointCoordinates[0].x, 3.0f);
}

TEST_F(PieceTableTest, ALoneDrillCircleIsNoInnerContourButASeamSquareIs) {
  for (const int16_t method : {int16_t{1}, int16_t{2}}) {
    store::Environment().outlineMethod = method;
    std::vector<int16_t> elements = Square(0, 0, 20);
    elements.push_back(Store(store::kKindArc, {5, 5, 0.3f, 0, 0}, 9));
    DxfExportSizeRecord r = Build(elements);
    EXPECT_NE(r.contours.innerStatus, 0) << method;
    EXPECT_EQ(r.specialCodes, (std::vector<int16_t>{kSpecialDrill})) << method;
    elements = Square(30, 0, 20);
    // Inset by 1 on each side of the square of 20, so this one lies wholly inside and becomes the
    // inner contour.
    const std::vector<int16_t> seam = Square(31, 1, 18);
    elements.insert(elements.end(), seam.begin(), seam.end());
    r = Build(elements);
    EXPECT_EQ(r.contours.outerStatus, 0) << method;
    EXPECT_EQ(r.contours.innerStatus, 0) << method;
    std::vector<int16_t> outer, inner;
    // Signs are dropped and the numbers sorted, so neither the direction nor the starting element
    // of a contour matters to the comparison.
    for (const int16_t n : r.contours.outer.elements)
      outer.push_back(static_cast<int16_t>(std::abs(n)));
    for (const int16_t n : r.contours.inner.elements)
      inner.push_back(static_cast<int16_t>(std::abs(n)));
    std::sort(outer.begin(), outer.end());
    std::sort(inner.begin(), inner.end());
    EXPECT_EQ(outer, (std::vector<int16_t>(elements.begin(), elements.begin() + 4))) << method;
    EXPECT_EQ(inner, seam) << method;
  }
}

TEST_F(PieceTableTest, TiipMarkerLinesArePairedOrLeftAsInnerLines) {
  std::vector<int16_t> elements = Square(0, 0, 20);
  // Crossed at both ends: taken with both partners.
  const int16_t paired = Line(2, 5, 8, 5, 11);
  const int16_t a = Line(2, 4, 2, 6, 11, 1);
  const int16_t b = Line(8, 4, 8, 6, 11, 1);
  // Crossed at one end only: unpaired, written as inner lines.
  const int16_t lone = Line(2, 12, 8, 12, 11);
  const int16_t c = Line(2, 11, 2, 13, 11, 1);
  for (const int16_t n : {paired, a, b, lone, c}) elements.push_back(n);
  const DxfExportSizeRecord r = Build(elements);
  EXPECT_EQ(r.unpairedLineCount, 3);  // the lone line twice, its partner once
  std::vector<int16_t> kept;
  // An entry with code 0 does not count as a special line, so a reader of specialLines has to
  // check the code at the same index.
  for (size_t k = 0; k < r.specialLines.size(); ++k)
    if (r.specialCodes[k] != 0) kept.push_back(r.specialLines[k]);
  EXPECT_EQ(kept, (std::vector<int16_t>{paired, a, b}));
  // Each unpaired line is written once, although the count above has the lone line twice.
  EXPECT_EQ(r.innerLines.elements, (std::vector<int16_t>{lone, c}));
  // In AAMA the marker lines are ordinary inner lines.
  const DxfExportSizeRecord aama = Build(elements, kFlavourAama);
  EXPECT_TRUE(aama.specialLines.empty());
  EXPECT_EQ(aama.innerLines.elements.size(), 5u);
}

TEST_F(PieceTableTest, TextsGiveTheNameCategoryAndComment) {
  run.options.useInnerText = 1;
  run.textChecks.fill(0);
  std::vector<int16_t> elements = Square(0, 0, 20);
  // The lines of one text are read separately and the keyword may be in either case. Blanks after
  // the colon are kept and those at the end are cut, so the name is "  YOKE" and the comment " Cut
  // Twice".
  elements.push_back(Text(2, 2, "PIECE:  YOKE\r\nFABRIC: DENIM\r\ncomment: Cut Twice  "));
  // The first PIECE line found gives the name; this later one does not replace it.
  elements.push_back(Text(2, 4, "PIECE: OTHER"));
  const DxfExportSizeRecord r = Build(elements);
  EXPECT_STREQ(piece.name, "  YOKE");
  EXPECT_STREQ(piece.category, " DENIM");
  EXPECT_STREQ(r.comment, " Cut Twice");
  EXPECT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(run.textChecks[kCheckAnnotations], 0);
  // A line with a double-byte character is flagged.
  elements.push_back(Text(2, 6, "NOTE: \x82\xa0"));
  Build(elements);
  EXPECT_EQ(run.textChecks[kCheckAnnotations], 1);
  run.textChecks.fill(0);
}

TEST_F(PieceTableTest, AClosedLoopOfInnerLinesChangingLineTypeGivesTwoOpenChains) {
  const std::vector<int16_t> loop = {Line(5, 5, 10, 5, 0, 0, 1), Line(10, 5, 10, 10, 0, 0, 1),
                                     Line(10, 10, 5, 10, 0, 0, 2), Line(5, 10, 5, 5, 0, 0, 2)};
  std::vector<int16_t> lines = loop;
  DxfInnerLineChains chains;
  // The lines are put in chain order in place, and each chain is a range from first up to but not
  // including end. The line type changes twice around the loop, so it breaks into two chains of
  // two lines and neither counts as closed.
  DxfInnerLineChainsBuild(run.options, 1, lines, chains);
  ASSERT_EQ(chains.Count(), 2u);
  EXPECT_EQ(chains.closed, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(chains.first[0], 0);
  EXPECT_EQ(chains.end[1], 4);
  EXPECT_EQ(lines.size(), 4u);
}

// Inner lines join by the export's check distance, whatever the drawing's
// join tolerance (0.2 here): ends 0.05 apart join at 0.1, not at 0.01.
TEST_F(PieceTableTest, InnerLinesJoinByTheCheckDistance) {
  const std::vector<int16_t> two = {Line(5, 5, 10, 5), Line(10.05f, 5, 15, 5)};
  for (const float check : {0.1f, 0.01f}) {
    run.options.innerCheckDistance = check;
    // Each pass starts from a fresh copy because the call rewrites the list it is given.
    std::vector<int16_t> lines = two;
    DxfInnerLineChains chains;
    DxfInnerLineChainsBuild(run.options, 1, lines, chains);
    EXPECT_EQ(chains.Count(), check > 0.05f ? 1u : 2u) << check;
    EXPECT_EQ(lines.size(), 2u);
  }
  // The builder works with its own distance for a while and must put the shared tolerance back, or
  // later outline work would join by the wrong one.
  EXPECT_FLOAT_EQ(geometry::PieceJoinTolerance(), 0.2f) << "given back";
}

// Two frames over the store: a size with one element in a frame and a size
// hidden in the view get no record; a frame with nothing in it no records
// and no name.
TEST_F(PieceTableTest, SizeRecordsComeFromShownSizesWithTwoElementsOrMore) {
  for (const int16_t size : {1, 3, 4}) {
    size_ = size;
    Square(0, 0, 10);
  }
  size_ = 1;
  Line(20, 0, 30, 0);  // the second frame's size 1: a single element
  run.baseSize = 3;
  run.sizeFlags.fill(0);
  // Size 2 is switched on as well but has no elements, so it gets no record. Size 4 has a square
  // and is switched on, and only the view keeps it out.
  for (const int16_t s : {1, 2, 3, 4}) run.sizeFlags[static_cast<size_t>(s)] = 1;
  // One window showing sizes 1 to 3.
  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  display::ViewSizesShow(display::kSizesShowOnly, 0, 1, 3);
  Exchange().frameCount = 0;
  // Each box is left, bottom, right, top. The first lies 1 outside the squares, the second holds
  // only the single line and the third holds nothing.
  const float first[4] = {-1, -1, 11, 11}, second[4] = {19, -1, 31, 1}, empty[4] = {50, 50, 60, 60};
  DxfFrameAdd(1, first, "FRONT:A1X", 0);
  DxfFrameAdd(2, second, "BACK", 0);
  DxfFrameAdd(3, empty, "NONE", 0);
  ASSERT_EQ(DxfExportPiecesBuild(run, kFlavourTiip), 0);
  const std::vector<DxfExportPiece>& table = run.pieces;
  ASSERT_EQ(table.size(), 3u);
  std::vector<int16_t> sizes;
  for (const DxfExportSizeRecord& r : table[0].sizes) sizes.push_back(r.size);
  EXPECT_EQ(sizes, (std::vector<int16_t>{1, 3}));  // size 4 is hidden
  EXPECT_STREQ(table[0].name, "FRONT");
  EXPECT_TRUE(table[1].sizes.empty());
  // BACK has no suffix, so the piece takes the number 1 from the counter. It gets a name although
  // its one element is too few for a record.
  EXPECT_STREQ(table[1].name, "1");
  EXPECT_TRUE(table[2].sizes.empty());
  EXPECT_STREQ(table[2].name, "");
  // An unknown flavour is refused, and so is a run without frames.
  EXPECT_EQ(DxfExportPiecesBuild(run, 0), -1);
  Exchange().frameCount = 0;
  EXPECT_EQ(DxfExportPiecesBuild(run, kFlavourAama), -1);
  display::ViewTableReset();
}

}  // namespace
}  // namespace exchange
