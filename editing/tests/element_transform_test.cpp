// The element transform: each command group's geometry on stored elements,
// the decorative width under scaling, the owner fields and grading links of
// copies, the joint stretch over graded copies, the copy into sizes, the
// bounds, and the box pick that drops listed elements.
#include "editing/transform/element_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "display/draw_attrs.h"
#include "display/tests/display_test_support.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/follow_log.h"
#include "notches/notch_regenerate.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

// Owns copies of what ElementGet delivers, so it stays valid after the scratch buffers in Read are
// gone. Kind 0 is what the delete test expects to read for an element that was removed.
struct Stored {
  int16_t kind = 0;
  std::vector<float> rec;
  int16_t attrs[store::kAttrCount] = {};
};

// Runs the transform commands on elements stored in work file 1, with every question to the user
// answered by the members at the end of the class. A test fills those members before it calls a
// command and reads the element back by its number afterwards.
class ElementTransform : public storetest::WorkValueTest {
 protected:
  // The base SetUp runs first. The call log is emptied because it is kept outside the fixture, and
  // the callbacks capture this fixture, which is why TearDown has to take them out again.
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    notches::FollowCallsReset();
    storetest::InputDouble& input = storetest::TestInputFresh();
    // Counts each request as well as answering it, so a test can tell that a joint stretch asked
    // once and not once per graded copy. A test that leaves answerPoint_ unset answers with a
    // default-constructed value, which stands for no point given.
    input.point = [this](const char*, int16_t) {
      ++pointAsks_;
      return answerPoint_;
    };
    input.boxPick = [this](int16_t, ValueHandle, ValueHandle) { return boxList_; };
    // Hands out the scripted sizes in order and then 0, the answer that ends the size loop, so a
    // script that is too short cannot keep the command asking.
    input.sizeChoose = [this](int16_t) -> int16_t {
      if (sizes_.empty()) return 0;
      const int16_t s = sizes_.front();
      sizes_.pop_front();
      return s;
    };
    // Records the current size at the moment the bar is drawn, which shows whether the size had
    // already been put back by then.
    input.sizeBar = [this](int16_t) {
      barDrawnWithSize_.push_back(store::DrawAttrsCurrent().size);
    };
  }
  // The input double goes first because its callbacks point into this fixture; the base teardown
  // follows, in the reverse order of SetUp.
  void TearDown() override {
    storetest::TestInputRemove();
    WorkValueTest::TearDown();
  }

  // Uses EXPECT_EQ because the ASSERT macros only compile in functions returning void. After a
  // failed store the test therefore goes on, with n still 0 unless the store wrote it.
  static int16_t Line(float x1, float y1, float x2, float y2, int16_t size = 1,
                      int16_t lineKind = 1, int16_t width = 0) {
    int16_t attrs[store::kAttrCount] = {size, 7, 1, lineKind, width, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1;
    sc.rec[1] = y1;
    sc.rec[2] = x2;
    sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // A reference picked at (x, y).
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Two(float x1, float y1, float x2, float y2) {
    return store::ValueListCombine(P(x1, y1), P(x2, y2));
  }
  static ValueHandle N(float x) { return store::ValueNumberMake(x); }
  // Copies the first eight numbers of the record whatever the kind is; for a line only the first
  // four are its ends.
  static Stored Read(int16_t n) {
    Stored s;
    store::ElementScratchBuffers sc;
    store::ElementGet(1, n, &s.kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    s.rec.assign(sc.rec, sc.rec + 8);
    for (int i = 0; i < store::kAttrCount; ++i) s.attrs[i] = sc.attrs[i];
    return s;
  }
  // Starts from -1 so that a read that delivers nothing cannot pass for a stored 0, which several
  // tests expect as a real value.
  static int16_t Field(int16_t n, int16_t field) {
    int16_t v = -1;
    store::ElementInfoFieldIo(1, store::kInfoRead, n, field, &v);
    return v;
  }
  static void FieldSet(int16_t n, int16_t field, int16_t v) {
    store::ElementInfoFieldIo(1, store::kInfoWrite, n, field, &v);
  }
  // A wrong kind leaves only this helper, not the calling test. The tolerance of 0.001 absorbs
  // float rounding from turns and scalings, and the element number is printed to tell apart
  // several checks in one test.
  static void ExpectLine(int16_t n, float x1, float y1, float x2, float y2) {
    const Stored s = Read(n);
    ASSERT_EQ(s.kind, store::kKindLine) << n;
    EXPECT_NEAR(s.rec[0], x1, 1e-3) << n;
    EXPECT_NEAR(s.rec[1], y1, 1e-3) << n;
    EXPECT_NEAR(s.rec[2], x2, 1e-3) << n;
    EXPECT_NEAR(s.rec[3], y2, 1e-3) << n;
  }
  static int16_t Count() { return store::WorkFileSlot(1).elementCount; }
  // The first four numbers of a stored element (a line's ends).
  static std::vector<float> Points(int16_t n) {
    const Stored s = Read(n);
    return {s.rec[0], s.rec[1], s.rec[2], s.rec[3]};
  }

  ValueHandle answerPoint_;
  ValueHandle boxList_;
  std::deque<int16_t> sizes_;
  std::vector<int16_t> barDrawnWithSize_;
  int pointAsks_ = 0;
};

TEST_F(ElementTransform, EachGroupMovesTheLineAsItsInputsSay) {
  struct Case {
    const char* name;
    int16_t group, item;
    // The inputs are built by a call, not stored in the table, because some need the number of the
    // line under test and one stores a further line, which must happen while the test runs.
    std::function<void(ValueHandle* v, int16_t n)> inputs;
    int16_t answer;
    float x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"move by two points", 2, 1, [](ValueHandle* v, int16_t) { v[1] = Two(0, 0, 5, 5); }, 0, 5, 5,
       15, 5},
      {"move up", 2, 2, [](ValueHandle* v, int16_t) { v[1] = N(3); }, 0, 0, 3, 10, 3},
      {"move left", 2, 4, [](ValueHandle* v, int16_t) { v[1] = N(3); }, 0, -3, 0, 7, 0},
      {"move along the longer axis", 2, 6,
       [](ValueHandle* v, int16_t) {
         // The y difference 4 outweighs the x difference -1, so the distance 2 is applied along y
         // alone and upwards: y goes from 0 to 2 and x stays.
         v[1] = Two(0, 0, -1, 4);
         v[2] = N(2);
       },
       0, 0, 2, 10, 2},
      {"turn by an angle", 3, 1,
       [](ValueHandle* v, int16_t) {
         v[1] = P(0, 0);
         v[2] = N(90);
       },
       0, 0, 0, 0, 10},
      {"turn by a chord longer than the diameter", 3, 2,
       [](ValueHandle* v, int16_t) {
         // Centre (0, 0) and point (10, 0) give a radius of 10, so no chord can exceed 20. The 25
         // asked for leaves the line where it is, yet the command still answers 0.
         v[1] = P(0, 0);
         v[2] = P(10, 0);
         v[3] = N(25);
         v[4] = P(5, 5);
       },
       0, 0, 0, 10, 0},
      {"turn from one direction to another", 3, 3,
       [](ValueHandle* v, int16_t) {
         // From direction (1, 0) to (0, -1) is a quarter turn clockwise, which takes the end (10,
         // 0) to (0, -10).
         v[1] = P(0, 0);
         v[2] = Two(1, 0, 0, -1);
       },
       0, 0, 0, 0, -10},
      {"mirror across two points", 4, 1, [](ValueHandle* v, int16_t) { v[1] = Two(20, 0, 20, 1); },
       0, 40, 0, 30, 0},
      {"mirror across a vertical", 4, 2, [](ValueHandle* v, int16_t) { v[1] = P(-1, 7); }, 0, -2, 0,
       -12, 0},
      {"mirror across a picked line shorter than 0.001", 4, 4,
       [](ValueHandle* v, int16_t) { v[1] = Ref(Line(3, 3, 3.0005f, 3), 3, 3); }, 1, 0, 0, 10, 0},
      {"fit a segment onto a segment", 5, 1,
       [](ValueHandle* v, int16_t) {
         // The first segment points along x and the second along y, so the line is turned by 90
         // degrees and its start put on (5, 5); its end, 10 away, lands on (5, 15). Both segments
         // have length 1, so this case says nothing about differing lengths.
         v[1] = Two(0, 0, 1, 0);
         v[2] = Two(5, 5, 5, 6);
       },
       0, 5, 5, 5, 15},
      {"stretch: the picked end onto a point, the far end stays", 5, 2,
       [](ValueHandle* v, int16_t) { v[1] = P(0, 20); }, 0, 0, 0, 0, 20},
      {"stand upright on a point", 5, 3,
       [](ValueHandle* v, int16_t n) {
         // The pick at (9, 0) is nearer to the end (10, 0), so that end lands on (2, 2). The other
         // end stands 10 above it at (2, 12), and the order of the stored ends is kept.
         v[1] = Ref(n, 9, 0);
         v[2] = P(2, 2);
       },
       0, 2, 12, 2, 2},
      {"scale about a point", 7, 7,
       [](ValueHandle* v, int16_t) {
         v[1] = P(0, 0);
         v[2] = N(2);
       },
       0, 0, 0, 20, 0},
      {"scale by a factor below 0.0001", 7, 7,
       [](ValueHandle* v, int16_t) {
         // The factor is ignored and the answer is still 0, unlike the mirror line that is too
         // short and the missing input, which both answer 1.
         v[1] = P(0, 0);
         v[2] = N(0.00005f);
       },
       0, 0, 0, 10, 0},
      {"a missing input", 3, 1, [](ValueHandle* v, int16_t) { v[1] = P(0, 0); }, 1, 0, 0, 10, 0},
  };
  // Each case stores a line of its own, so the change made by one case cannot shift the start
  // position of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t n = Line(0, 0, 10, 0);
    ValueHandle v[5] = {};
    // Picked near (10, 0): the stretch keeps that end.
    v[0] = Ref(n, 10, 0);
    c.inputs(v, n);
    EXPECT_EQ(editing::ElementsTransformRun(c.group, c.item, v), c.answer);
    ExpectLine(n, c.x1, c.y1, c.x2, c.y2);
  }
  ValueHandle none[5] = {};
  EXPECT_EQ(editing::ElementsTransformRun(2, 1, none), 1) << "an empty list";
}

TEST_F(ElementTransform, ScalingADecorativeLineScalesItsWidthWithinBounds) {
  // Kind 150 has its width scaled and held between 1 and 255: 10 x 0.01 would be 0.1 and becomes
  // 1, 10 x 100 would be 1000 and becomes 255. A stored width of 0 is not simply multiplied, since
  // factor 0.5 must give 10. Kind 1 keeps its 10.
  const struct {
    int16_t lineKind, width;
    float factor;
    int16_t expected;
  } cases[] = {{150, 10, 0.01f, 1}, {150, 10, 100.0f, 255}, {150, 0, 0.5f, 10}, {1, 10, 2.0f, 10}};
  for (const auto& c : cases) {
    const int16_t n = Line(0, 0, 10, 0, 1, c.lineKind, c.width);
    ValueHandle v[5] = {Ref(n, 0, 0), P(0, 0), N(c.factor)};
    ASSERT_EQ(editing::ElementsTransformRun(7, 7, v), 0);
    EXPECT_EQ(Read(n).attrs[store::kAttrLineWidth], c.expected)
        << c.lineKind << " " << c.width << " x" << c.factor;
  }
}

TEST_F(ElementTransform, CopiesTakeOwnerCodesAndRecordsAsTheirSourcesGiveThem) {
  // All three become their own masters below, so a master of 0 on a copy shows that the link was
  // cleared and not merely absent from the source.
  const int16_t seamLine = Line(0, 0, 10, 0), mark = Line(0, 2, 1, 2), arrow = Line(0, 4, 5, 4);
  const struct {
    int16_t n, code, record;
  } owners[] = {{seamLine, 21, 6}, {mark, 33, 9}, {arrow, 4, 3}};
  for (const auto& o : owners) {
    FieldSet(o.n, store::kInfoOwnerCode, o.code);
    FieldSet(o.n, store::kInfoOwner, o.record);
    FieldSet(o.n, store::kInfoMaster, o.n);
  }
  const ValueHandle all =
      store::ValueListCombine(Ref(seamLine, 0, 0), Ref(mark, 0, 2), Ref(arrow, 0, 4));
  const int16_t before = Count();
  // Only the list is given, so these are copies in place. The new elements are numbered on from
  // the old count in list order, which is how the loop below pairs each copy with its source.
  ValueHandle plain[5] = {all};
  ASSERT_EQ(editing::ElementsTransformRun(6, 11, plain), 0);
  const struct { int16_t code, record; } expected[] = {{0, 0}, {33, 0}, {4, 3}};
  for (int16_t k = 0; k < 3; ++k) {
    const int16_t copy = static_cast<int16_t>(before + 1 + k);
    EXPECT_EQ(Field(copy, store::kInfoOwnerCode), expected[k].code) << k;
    EXPECT_EQ(Field(copy, store::kInfoOwner), expected[k].record) << k;
    EXPECT_EQ(Field(copy, store::kInfoMaster), 0) << k;
  }

  // A moved copy keeps the seam line's owner code and hands the seam
  // records its old and new numbers.
  ValueHandle moved[5] = {all, Two(0, 0, 0, 10)};
  // The three plain copies already took before + 1 to before + 3, so the first moved copy is
  // before + 4. The displacement (0, 10) applies to the copy alone; the source must stay at y = 0.
  ASSERT_EQ(editing::ElementsTransformRun(2, 11, moved), 0);
  const int16_t first = static_cast<int16_t>(before + 4);
  EXPECT_EQ(Field(first, store::kInfoOwnerCode), 21);
  EXPECT_EQ(Field(first, store::kInfoOwner), 0);
  ExpectLine(first, 0, 10, 10, 10);
  ExpectLine(seamLine, 0, 0, 10, 0);
  // No record stood behind the sources (6 and 9 are no records): the
  // carry-over only makes each copy of a master a master of its own.
  for (int16_t k = 0; k < 3; ++k) {
    const int16_t copy = static_cast<int16_t>(first + k);
    EXPECT_EQ(Field(copy, store::kInfoMaster), copy) << k;
  }
}

TEST_F(ElementTransform, JointStretchMovesEveryGradedCopyByTheSameDisplacement) {
  // The master in size 1 ends at the joint (10, 0); its copies in sizes 2
  // to 4 lie above it, the last one with the highest number of the file.
  const int16_t master = Line(0, 0, 10, 0, 1);
  // The joint ends differ from size to size, at (11, 1), (12, 2) and (13, 3). Moving every end to
  // the same point would therefore fail the checks below, while adding the same displacement
  // passes.
  const int16_t copies[3] = {Line(0, 1, 11, 1, 2), Line(0, 2, 12, 2, 3), Line(0, 3, 13, 3, 4)};
  FieldSet(master, store::kInfoMaster, master);
  for (int16_t c : copies) FieldSet(c, store::kInfoMaster, master);
  ASSERT_EQ(Count(), copies[2]);
  // Picked on the copy at its joint end (11, 1): the joint moves by (2, 1).
  answerPoint_ = P(13, 2);
  // The box pick returns only the master and the command is started from a copy, so the other
  // copies can be reached only through their master links.
  boxList_ = store::ValueListCombine(Ref(master, 10, 0));
  ValueHandle v[5] = {Ref(copies[0], 11, 1)};
  ASSERT_EQ(editing::ElementsTransformRun(5, 4, v), 0);
  EXPECT_EQ(pointAsks_, 1);
  EXPECT_EQ(Field(master, store::kInfoMaster), master);
  ExpectLine(master, 0, 0, 12, 1);
  // For k = 2 the end (13, 3) plus (2, 1) gives (15, 4), which is 13 + k and k + 2; the start
  // stays at (0, 3).
  for (int k = 0; k < 3; ++k) ExpectLine(copies[k], 0, k + 1.0f, 13.0f + k, k + 2.0f);
}

TEST_F(ElementTransform, StretchingSeamEdgesRemakesTheirSeamLines) {
  // A seam-allowance record of two edges with their seam lines.
  seams::SeamWorkReset();
  // A reference into the shared seam work, so the element numbers filled in here are the ones
  // SeamRecordStore receives and the ones used for the picks below.
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.Clear();
  r.size = 1;
  r.count = 2;
  r.edge[0] = Line(0, 0, 10, 0);
  r.seamLine[0] = Line(0, -1, 10, -1);
  r.edge[1] = Line(10, 0, 10, 10);
  r.seamLine[1] = Line(11, 0, 11, 10);
  r.direction[0] = r.direction[1] = 1;
  const int16_t record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  ASSERT_GT(record, 0);
  ValueHandle v[5] = {store::ValueListCombine(Ref(r.edge[0], 0, 0), Ref(r.edge[1], 10, 10)),
                      P(12, 0)};
  // Taken after the record is stored and before the stretch, so a difference afterwards can only
  // come from the command. The test asks for a change, not for particular positions.
  const std::vector<float> before0 = Points(r.seamLine[0]), before1 = Points(r.seamLine[1]);
  ASSERT_EQ(editing::ElementsTransformRun(5, 2, v), 0);
  // The seam lines were made again along the stretched edges.
  EXPECT_NE(Points(r.seamLine[0]), before0);
  EXPECT_NE(Points(r.seamLine[1]), before1);
}

TEST_F(ElementTransform, JointStretchWithoutAPointChangesNothing) {
  const int16_t n = Line(0, 0, 10, 0);
  boxList_ = store::ValueListCombine(Ref(n, 10, 0));
  // answerPoint_ is left unset here, so the command gets no target although its list and its box
  // pick are both filled.
  ValueHandle v[5] = {Ref(n, 10, 0)};
  EXPECT_EQ(editing::ElementsTransformRun(5, 4, v), 1);
  ExpectLine(n, 0, 0, 10, 0);
}

TEST_F(ElementTransform, CopyIntoSizesAsksAgainForDoneSizesAndRestoresTheCurrentSize) {
  store::DrawAttrsCurrent().size = 1;
  const int16_t n = Line(0, 0, 10, 0, 1);
  // The current size again and a size above 100 are asked again; 0 ends.
  sizes_ = {1, 5, 5, 150, 7, 0};
  ValueHandle v[5] = {Ref(n, 0, 0)};
  EXPECT_EQ(editing::ElementsTransformRun(6, 12, v), 1);
  EXPECT_TRUE(sizes_.empty());
  EXPECT_EQ(store::DrawAttrsCurrent().size, 1);
  // The size bar is drawn again once, with the current size put back.
  EXPECT_EQ(barDrawnWithSize_, std::vector<int16_t>{1});
  ASSERT_EQ(Count(), n + 2);
  EXPECT_EQ(Read(static_cast<int16_t>(n + 1)).attrs[store::kAttrSize], 5);
  EXPECT_EQ(Read(static_cast<int16_t>(n + 2)).attrs[store::kAttrSize], 7);
  // The source became the master of both copies.
  EXPECT_EQ(Field(n, store::kInfoMaster), n);
  EXPECT_EQ(Field(static_cast<int16_t>(n + 1), store::kInfoMaster), n);
  EXPECT_EQ(Field(static_cast<int16_t>(n + 2), store::kInfoMaster), n);
}

TEST_F(ElementTransform, CopiesBeyondTheCopyTablesAreRefusedBeforeAnyChange) {
  const int16_t n = Line(0, 0, 10, 0);
  // One reference more than the limit, all to the same element: the limit counts list entries, not
  // distinct elements.
  std::vector<ValueHandle> refs(editing::kTransformListMax + 1, Ref(n, 0, 0));
  const ValueHandle list =
      store::ValueListAppendArray(store::ValueEmpty(), refs.data(), static_cast<int>(refs.size()));
  ValueHandle v[5] = {list, Two(0, 0, 1, 1)};
  // The answer to the message box is queued before the command that raises it.
  platform::ui::ScriptAppend("box OK");
  const int16_t before = Count();
  EXPECT_EQ(editing::ElementsTransformRun(2, 11, v), 1);
  EXPECT_EQ(Count(), before);
  EXPECT_EQ(BoxTitles(), std::vector<std::string>{"Copy"});
  // A move keeps no copy tables: the element listed 8,001 times moves as often.
  EXPECT_EQ(editing::ElementsTransformRun(2, 1, v), 0);
  ExpectLine(n, 8001, 8001, 8011, 8001);
}

TEST_F(ElementTransform, BoxPickDeleteListedDropsTheListedElements) {
  const int16_t a = Line(0, 0, 1, 0), b = Line(0, 1, 1, 1);
  // The double returns this list for whatever corners it is given, so the points passed below
  // select nothing themselves.
  boxList_ = store::ValueListCombine(Ref(a, 0, 0), Ref(b, 0, 1));
  int16_t count = -1;
  ValueHandle result;
  EXPECT_EQ(editing::BoxPickDeleteListed(P(-1, -1), P(2, 2), store::ValueListCombine(Ref(b, 0, 1)),
                                         count, result),
            0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Read(b).kind, 0) << "the listed element is deleted";
  // Now both picked elements are listed, so nothing remains: the count is 0 and the answer changes
  // from 0 to 1.
  EXPECT_EQ(editing::BoxPickDeleteListed(P(-1, -1), P(2, 2), boxList_, count, result), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Read(a).kind, 0);
}

}  // namespace
