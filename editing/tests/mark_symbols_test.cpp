// Mark symbols stored through the test's result stage: the parts each type
// stores, their owner codes and records, what goes to the collected list,
// and the inputs that are refused with nothing stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editing/marks/grain_lines.h"
#include "editing/marks/mark_symbols.h"
#include "editing/tests/mark_fixture.h"

namespace {

using geometry::PointF;
using marktest::Grain;
using marktest::Part;
using store::ValueHandle;

// Calls MarkSymbolMake with a type number and an argument array, then compares what was stored
// with ends and radii worked out by hand. A test notes the next free element number, makes the
// symbol, and reads the parts from that number on, so their order is also the order of storing.
// The collected list is checked apart from the stored parts, since some types store elements
// without handing them over. Any line used as an argument must be stored before the number is
// noted, or it would be counted as part of the symbol.
class Marks : public Grain {
 protected:
  static int16_t Next() { return static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1); }
  static ValueHandle Points(std::initializer_list<PointF> ps) {
    ValueHandle list = store::ValueEmpty();
    for (const PointF p : ps) list = store::ValueListAppend(list, Pt(p.x, p.y));
    return list;
  }
  static ValueHandle Number(float x) { return store::ValueNumberMake(x); }
  // A line picked at (px, py).
  static ValueHandle PickedLine(float x1, float y1, float x2, float y2, float px, float py) {
    // The reference from Line carries the line's first end as its pick point. A second reference
    // to the same element is made with the wanted pick, which the band test needs to place the
    // band along the line.
    const ValueHandle ref = Line(x1, y1, x2, y2);
    int16_t file = 0, n = 0;
    store::ValueElementRef(ref, file, n);
    return geometry::ElementRefValueMake(1, 0, n, px, py);
  }
  static bool Near(PointF p, float x, float y, float tolerance = 1e-3f) {
    return std::fabs(p.x - x) <= tolerance && std::fabs(p.y - y) <= tolerance;
  }
  // The line part with these ends, in either direction.
  static const Part* LineOf(const std::vector<Part>& parts, float x1, float y1, float x2,
                            float y2) {
    // The kind is tested first because for an arc the second point of a Part holds its radius, not
    // an end. The pointer returned points into the caller's vector and lasts as long as that does.
    for (const Part& p : parts)
      if (p.kind == store::kKindLine &&
          ((Near(p.a, x1, y1) && Near(p.b, x2, y2)) || (Near(p.a, x2, y2) && Near(p.b, x1, y1))))
        return &p;
    return nullptr;
  }
};

TEST_F(Marks, HoleMarkFromItsDiameter) {
  const int16_t from = Next();
  ValueHandle collected;
  // A diameter of 0.1 gives a circle of radius 0.05, strokes reaching 0.15 from the centre, thus
  // from 4.85 to 5.15, and an outer circle of radius 0.06.
  const ValueHandle args[2] = {Number(0.1f), Pt(5, 5)};
  ASSERT_EQ(editing::MarkSymbolMake(5, args, &collected), 0);
  const std::vector<Part> parts = Parts(from);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(store::ValueCount(collected), 4) << "circle, two strokes, outer circle";
  EXPECT_EQ(parts[0].kind, store::kKindArc);
  EXPECT_NEAR(parts[0].radius, 0.05f, 1e-5f);
  EXPECT_EQ(parts[0].record, editing::kMarkPartMain);
  EXPECT_NE(LineOf(parts, 4.85f, 5, 5.15f, 5), nullptr);
  EXPECT_NE(LineOf(parts, 5, 4.85f, 5, 5.15f), nullptr);
  EXPECT_EQ(parts[3].kind, store::kKindArc);
  EXPECT_NEAR(parts[3].radius, 0.06f, 1e-5f);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].owner, editing::kOwnerHole);
    // The first circle is the main part, checked above; the strokes and the outer circle share the
    // other record.
    if (i > 0) {
      EXPECT_EQ(parts[i].record, editing::kMarkPartOther);
    }
  }
}

TEST_F(Marks, RefusedInputsStoreNothing) {
  // This line and the second line of the band case are stored while the table is set up, before
  // any starting number is taken, so they never show up as parts of a refused symbol.
  const ValueHandle element = Line(0, 0, 20, 0);
  struct Case {
    const char* what;
    int16_t type;
    std::vector<ValueHandle> args;
    int16_t answer;
  };
  // The values sit just under the limits: a hole of 0.09 is refused where the test above makes one
  // of 0.1. The second arrow's points are 5 apart, yet it is refused, because its height of 0.05
  // is what counts. Type 9 answers 0 but stores nothing.
  const Case cases[] = {
      {"hole of 0.09", 5, {Number(0.09f), Pt(0, 0)}, 1},
      {"hole without a centre", 5, {Number(1), store::ValueEmpty()}, 1},
      {"arrow of one point", 6, {Points({{0, 0}})}, 1},
      {"arrow shorter than 0.1", 6, {Points({{0, 0}, {5, 0.05f}})}, 1},
      {"arrow curve of two points", 2, {Points({{0, 0}, {5, 5}})}, 1},
      {"band of half-width 0.0005", 4, {element, Line(0, 10, 20, 10), Number(0.0005f)}, 1},
      {"peak on the element", 1, {element, Pt(10, 0.0005f)}, 1},
      {"type 9", 9, {Points({{0, 0}, {4, 2}})}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ValueHandle> args = c.args;
    // Fills the array up to three values with empties, so the call gets the same number of slots
    // whatever the type takes.
    args.resize(3, store::ValueEmpty());
    const int16_t from = Next();
    // Starts out holding a point, so the count of zero below shows that the call clears the list
    // even when it refuses.
    ValueHandle collected = Pt(1, 1);
    EXPECT_EQ(editing::MarkSymbolMake(c.type, args.data(), &collected), c.answer);
    EXPECT_TRUE(Parts(from).empty());
    EXPECT_EQ(store::ValueCount(collected), 0);
  }
}

TEST_F(Marks, VerticalArrowTakesItsHeightFromTheSecondPoint) {
  const int16_t from = Next();
  ValueHandle collected;
  // The second point's x of 5 is ignored: the shaft runs from (0,0) straight up to (0,10).
  const ValueHandle args[1] = {Points({{0, 0}, {5, 10}})};
  ASSERT_EQ(editing::MarkSymbolMake(6, args, &collected), 0);
  const std::vector<Part> parts = Parts(from);
  ASSERT_EQ(parts.size(), 3u) << "two arms, then the shaft";
  EXPECT_EQ(store::ValueCount(collected), 3);
  EXPECT_TRUE(Near(parts[2].a, 0, 0) && Near(parts[2].b, 0, 10));
  EXPECT_EQ(parts[2].owner, editing::kOwnerGrainLine);
  EXPECT_EQ(parts[2].record, editing::kGrainPartShaft);
  for (int i = 0; i < 2; ++i) {
    const Part& arm = parts[static_cast<size_t>(i)];
    // Both arms start at three quarters of the height, 7.5 of 10, rather than at the shaft's end.
    EXPECT_TRUE(Near(arm.a, 0, 7.5f));
    EXPECT_NEAR(arm.length(), 2.0f, 1e-3f);
    // An arm of length 2 at 15 degrees to the shaft drops 2 * cos 15 = 1.93, so it ends at about y
    // = 5.57.
    EXPECT_NEAR(arm.b.y, 7.5f - 2.0f * std::cos(15.0f * 3.14159265f / 180.0f), 1e-3f)
        << "leaning back towards the start: the head points to the end";
    EXPECT_EQ(arm.owner, editing::kOwnerGrainLine);
    EXPECT_EQ(arm.record, editing::kGrainPartBarb);
  }
  // The shaft lies on x = 0, so opposite signs mean the arms mirror each other.
  EXPECT_NEAR(parts[0].b.x, -parts[1].b.x, 1e-3f) << "one arm to each side";
}

TEST_F(Marks, DiagonalArrowCrossesInTheSmallerSideOfTheBox) {
  struct Case {
    int16_t type;
    PointF diagonal[2], start, end;
  };
  // The box from (0,0) to (4,2) has a smaller side of 2, so the cross fits a square of side 2
  // centred on (2,1): x from 1 to 3, y from 0 to 2. Types 7 and 8 mirror each other, and both
  // shafts run downwards.
  const Case cases[] = {
      {7, {{1, 2}, {3, 0}}, {3, 2}, {1, 0}},
      {8, {{3, 2}, {1, 0}}, {1, 2}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int16_t from = Next();
    ValueHandle collected;
    const ValueHandle args[1] = {Points({{0, 0}, {4, 2}})};
    ASSERT_EQ(editing::MarkSymbolMake(c.type, args, &collected), 0);
    const std::vector<Part> parts = Parts(from);
    ASSERT_EQ(parts.size(), 4u) << "diagonal, two arms, shaft";
    EXPECT_TRUE(Near(parts[0].a, c.diagonal[0].x, c.diagonal[0].y) &&
                Near(parts[0].b, c.diagonal[1].x, c.diagonal[1].y));
    // The diagonal carries the barb record although it is no arm of the head, so code that goes by
    // records sees three barbs here.
    EXPECT_EQ(parts[0].record, editing::kGrainPartBarb);
    EXPECT_TRUE(Near(parts[3].a, c.start.x, c.start.y) && Near(parts[3].b, c.end.x, c.end.y));
    EXPECT_EQ(parts[3].record, editing::kGrainPartShaft);
    ASSERT_EQ(store::ValueCount(collected), 3) << "the arms and the shaft, not the diagonal";
    int16_t file = 0, first = 0;
    store::ValueElementRef(store::ValueListItems(collected, 1, 1), file, first);
    // The diagonal is stored first under the number from, so the first collected element must be
    // the next one.
    EXPECT_EQ(first, from + 1);
  }
}

TEST_F(Marks, ArrowCurvesHeadsOutAtTheEndsOrInAHeadInside) {
  struct Case {
    int16_t type;
    float length, size;
  };
  // The arm size is a tenth of the curve's length with a ceiling of 3: length 12 gives 1.2, length
  // 50 gives 3 and not 5.
  for (const Case c :
       {Case{2, 50, 3.0f}, Case{2, 12, 1.2f}, Case{3, 50, 3.0f}, Case{3, 12, 1.2f}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.length);
    const int16_t from = Next();
    ValueHandle collected = Pt(0, 0);
    // Three points on a straight line give a curve of exactly that length.
    const ValueHandle args[1] = {Points({{0, 0}, {c.length / 2, 0}, {c.length, 0}})};
    ASSERT_EQ(editing::MarkSymbolMake(c.type, args, &collected), 0);
    EXPECT_EQ(store::ValueCount(collected), 0);
    const std::vector<Part> parts = Parts(from);
    ASSERT_EQ(parts.size(), 5u) << "the curve and four arms";
    const int16_t owner = c.type == 2 ? editing::kOwnerArrowCurveOut : editing::kOwnerArrowCurveIn;
    EXPECT_EQ(parts[0].kind, store::kKindCurve);
    EXPECT_EQ(parts[0].owner, owner);
    EXPECT_EQ(parts[0].record, 0);
    // Type 2 has its tips on the curve's ends. Type 3 has them one arm size inside, for length 12
    // at 1.2 and 10.8.
    const float tipStart = c.type == 2 ? 0.0f : c.size;
    const float tipEnd = c.type == 2 ? c.length : c.length - c.size;
    // Type 2 arms run inwards from the ends; type 3 arms run outwards.
    const float lean =
        (c.type == 2 ? 1.0f : -1.0f) * c.size * std::cos(15.0f * 3.14159265f / 180.0f);
    for (size_t i = 1; i < 5; ++i) {
      const Part& arm = parts[i];
      EXPECT_EQ(arm.owner, owner);
      EXPECT_EQ(arm.record, 1);
      EXPECT_NEAR(arm.length(), c.size, 2e-3f);
      const bool atStart = i <= 2;
      EXPECT_NEAR(arm.a.x, atStart ? tipStart : tipEnd, 2e-3f);
      // For length 12 the lean is 1.2 * cos 15 = 1.16. Type 2 arms at the start go from 0 to 1.16;
      // type 3 arms there go from 1.2 back to 0.04. At the far end the sign flips.
      EXPECT_NEAR(arm.b.x - arm.a.x, atStart ? lean : -lean, 2e-3f);
    }
  }
}

TEST_F(Marks, BandOfThreeLinesBetweenTwoElements) {
  // The picks at (0,5) and (10,5) fix the centre line at y = 5, and the half-width of 1 puts the
  // side lines at y = 4 and y = 6.
  const ValueHandle args[3] = {PickedLine(0, 0, 0, 20, 0, 5), PickedLine(10, 0, 10, 20, 10, 5),
                               Number(1)};
  const int16_t from = Next();
  ValueHandle collected = Pt(0, 0);
  ASSERT_EQ(editing::MarkSymbolMake(4, args, &collected), 0);
  EXPECT_EQ(store::ValueCount(collected), 0);
  const std::vector<Part> parts = Parts(from);
  ASSERT_EQ(parts.size(), 3u);
  const Part* centre = LineOf(parts, 0, 5, 10, 5);
  ASSERT_NE(centre, nullptr);
  EXPECT_EQ(centre->record, editing::kMarkPartMain);
  for (const float y : {4.0f, 6.0f}) {
    const Part* side = LineOf(parts, 0, y, 10, y);
    ASSERT_NE(side, nullptr) << y;
    EXPECT_EQ(side->record, editing::kMarkPartOther);
  }
  for (const Part& p : parts) EXPECT_EQ(p.owner, editing::kOwnerBand);
}

TEST_F(Marks, BulgeThroughThePeakWithItsOuterCut) {
  const ValueHandle args[2] = {Line(0, 0, 20, 0), Pt(10, 2)};
  const int16_t from = Next();
  // A null list is accepted here; the stored parts are then the sole result to check.
  ASSERT_EQ(editing::MarkSymbolMake(1, args, nullptr), 0);
  const std::vector<Part> parts = Parts(from);
  ASSERT_EQ(parts.size(), 2u);
  ASSERT_EQ(parts[0].kind, store::kKindCurve);
  ASSERT_EQ(parts[0].through.size(), 3u);
  // Parallels of the axis 4 to each side meet the element at x = 6 and 14;
  // the ends rise a tenth of the height from there.
  EXPECT_TRUE(Near(parts[0].through[0], 6, 0.2f) || Near(parts[0].through[0], 14, 0.2f));
  // The middle through-point is the peak itself, whichever end the curve starts from.
  EXPECT_TRUE(Near(parts[0].through[1], 10, 2));
  // The distance from 6 to 14, taken without sign because either end may come first.
  EXPECT_NEAR(std::fabs(parts[0].through[0].x - parts[0].through[2].x), 8, 1e-3f);
  EXPECT_EQ(parts[0].owner, editing::kOwnerBulge);
  EXPECT_EQ(parts[0].record, editing::kMarkPartMain);
  ASSERT_EQ(parts[1].kind, store::kKindCurve);
  EXPECT_EQ(parts[1].owner, editing::kOwnerBulge);
  EXPECT_EQ(parts[1].record, editing::kMarkPartOther);
  // The outer cut lies a fifth of the height beyond the bulge.
  float top = -1e9f;
  // Takes the highest through-point of the outer cut, not the top of the curve between them. With
  // a height of 2 it is expected at 2 + 0.4 = 2.4, and the wide tolerance leaves room for where
  // the points fall.
  for (const PointF p : parts[1].through) top = std::max(top, p.y);
  EXPECT_NEAR(top, 2.4f, 0.05f);
}

TEST_F(Marks, BulgeOnAnElementThatMissesAParallelIsRefused) {
  // A circle of radius 3 and a peak 2 above it: the parallels 4 to each side
  // of the axis never meet the circle.
  store::HighlightModeSet(store::kHighlightStore);
  // The address of the first field is passed on as a run of floats, so this relies on the record's
  // fields lying one after another.
  const geometry::ArcRec circle{0, 0, 3, 0, 0};
  const ValueHandle element =
      store::ResultStageRun(geometry::ValueFromGeometry(store::kValueArc, &circle.cx));
  // Taken after the circle is stored, so the circle does not count as something the refused bulge
  // left behind.
  const int16_t from = Next();
  const ValueHandle args[2] = {store::ValueListItems(element, 1, 1), Pt(0, 5)};
  EXPECT_EQ(editing::MarkSymbolMake(1, args, nullptr), 1);
  EXPECT_TRUE(Parts(from).empty());
}

}  // namespace
