// Grain lines turned to point downwards: which shafts turn, which heads go
// with them, and the single-head case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editing/marks/grain_lines.h"
#include "editing/marks/grain_turn.h"
#include "editing/tests/mark_fixture.h"

namespace {

using geometry::PointF;
using marktest::Grain;
using marktest::Part;
using store::ValueHandle;

// Builds grain lines by hand as stored lines with a grain owner code and part record, runs the
// owner marks tool over the whole pattern, and reads the same element numbers back. The tool works
// in place, so a test finds its parts again by the numbers Store returned or by the first number
// it noted before storing. Comparison is by ordered ends, because swapping a shaft's ends is the
// effect under test. The later tests vary the scale: thousands of lines, packed and distant ones,
// and a window whose picture must match a full redraw.
struct Seg {
  PointF a, b;
  // Becomes the first drawing attribute in Store. A case that leaves it out gets size 1, and Same
  // never compares it, so the expected lists need not repeat a size of 2.
  int16_t size = 1;
};

class GrainTurn : public Grain {
 protected:
  // Writes the line first and tags it second, since the owner code and record can only be attached
  // once the element has a number. Going around GrainLineMake lets a case combine arms and shafts
  // that the normal command would not produce.
  static int16_t Store(const Seg& s, int16_t record) {
    int16_t attrs[store::kAttrCount] = {s.size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    const float rec[4] = {s.a.x, s.a.y, s.b.x, s.b.y};
    std::copy(rec, rec + 4, sc.rec);
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    geometry::ElementListAttributeSet(editing::kOwnerGrainLine, record,
                                      geometry::ElementRefValueMake(1, 0, n, 0, 0));
    return n;
  }
  // Compares start with start and end with end. A line lying in the right place but running the
  // other way fails, which is what tells a turned shaft from an untouched one.
  static bool Same(const Part& p, const Seg& s) {
    return std::fabs(p.a.x - s.a.x) < 1e-4f && std::fabs(p.a.y - s.a.y) < 1e-4f &&
           std::fabs(p.b.x - s.b.x) < 1e-4f && std::fabs(p.b.y - s.b.y) < 1e-4f;
  }
};

TEST_F(GrainTurn, UpwardShaftsTurnWithTheHeadAtTheirTop) {
  // A turned shaft takes its top arms through a half turn about its middle. For the shaft (0,0) to
  // (0,10) a point (x, y) goes to (-x, 10 - y), so the arm end (-0.5, 8) lands on (0.5, 2). Arms
  // of another size, arms already at the lower end, and arms without a common tip stay where they
  // are while the shaft still turns.
  struct Case {
    const char* what;
    Seg shaft;
    std::vector<Seg> heads;
    Seg shaftAfter;
    std::vector<Seg> headsAfter;
  };
  // The rise that makes a shaft turn is bounded from both sides: 0.19 leaves it alone and 0.2
  // turns it.
  const Case cases[] = {
      {"up with both arms at the top",
       {{0, 0}, {0, 10}},
       {{{0, 10}, {-0.5f, 8}}, {{0, 10}, {0.5f, 8}}},
       {{0, 10}, {0, 0}},
       {{{0, 0}, {0.5f, 2}}, {{0, 0}, {-0.5f, 2}}}},
      {"drawn downwards",
       {{0, 10}, {0, 0}},
       {{{0, 0}, {-0.5f, 2}}, {{0, 0}, {0.5f, 2}}},
       {{0, 10}, {0, 0}},
       {{{0, 0}, {-0.5f, 2}}, {{0, 0}, {0.5f, 2}}}},
      {"level, rising less than 0.2", {{0, 0}, {10, 0.19f}}, {}, {{0, 0}, {10, 0.19f}}, {}},
      {"rising exactly 0.2", {{0, 0}, {10, 0.2f}}, {}, {{10, 0.2f}, {0, 0}}, {}},
      {"heads of another size",
       {{0, 0}, {0, 10}},
       {{{0, 10}, {-0.5f, 8}, 2}, {{0, 10}, {0.5f, 8}, 2}},
       {{0, 10}, {0, 0}},
       {{{0, 10}, {-0.5f, 8}}, {{0, 10}, {0.5f, 8}}}},
      {"arms at the lower end pointing down",
       {{0, 0}, {0, 10}},
       {{{0, 0}, {-0.5f, 2}}, {{0, 0}, {0.5f, 2}}},
       {{0, 10}, {0, 0}},
       {{{0, 0}, {-0.5f, 2}}, {{0, 0}, {0.5f, 2}}}},
      {"a single arm at the top",
       {{0, 0}, {0, 10}},
       {{{0, 10}, {-0.5f, 8}}},
       {{0, 10}, {0, 0}},
       {{{0, 0}, {0.5f, 2}}}},
      {"four arms at the top, all following the turn",
       {{0, 0}, {0, 10}},
       {{{0, 10}, {-0.5f, 8}}, {{0, 10}, {0.5f, 8}}, {{0, 10}, {-1, 9}}, {{0, 10}, {1, 9}}},
       {{0, 10}, {0, 0}},
       {{{0, 0}, {0.5f, 2}}, {{0, 0}, {-0.5f, 2}}, {{0, 0}, {1, 1}}, {{0, 0}, {-1, 1}}}},
      {"arms that do not meet at one tip",
       {{0, 0}, {0, 10}},
       {{{0, 10}, {-0.5f, 8}}, {{0, 5}, {0.5f, 4}}},
       {{0, 10}, {0, 0}},
       {{{0, 10}, {-0.5f, 8}}, {{0, 5}, {0.5f, 4}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number the next stored element will get. The shaft is stored first, so it comes back as
    // parts[0] and head i as parts[i + 1].
    const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    Store(c.shaft, editing::kGrainPartShaft);
    for (const Seg& h : c.heads) Store(h, editing::kGrainPartBarb);
    // The answer is 0 even for the level and the downward shaft, where nothing moves; finding a
    // shaft is enough.
    EXPECT_EQ(editing::ToolOwnerMarksRun(), 0);
    const std::vector<Part> parts = Parts(from);
    // Must stop the test on a mismatch, because the lines below index parts by the number of
    // heads.
    ASSERT_EQ(parts.size(), 1 + c.heads.size());
    EXPECT_TRUE(Same(parts[0], c.shaftAfter))
        << parts[0].a.x << "," << parts[0].a.y << " " << parts[0].b.x << "," << parts[0].b.y;
    for (size_t i = 0; i < c.headsAfter.size(); ++i)
      EXPECT_TRUE(Same(parts[i + 1], c.headsAfter[i]))
          << i << ": " << parts[i + 1].a.x << "," << parts[i + 1].a.y << " " << parts[i + 1].b.x
          << "," << parts[i + 1].b.y;
    // Later cases start from a pattern without these.
    for (int16_t n = from; n <= store::WorkFileSlot(1).elementCount; ++n)
      store::ElementDelete(1, n);
  }
}

// Makes 5100 shafts with one arm apiece, 10200 elements in all, which still fits the 16-bit
// element numbers.
TEST_F(GrainTurn, MoreThanFiveThousandGrainLinesAreAllTurned) {
  constexpr int kLines = 5100;
  std::vector<int16_t> shafts, heads;
  for (int i = 0; i < kLines; ++i) {
    // Integer division gives the row: number 5099 stands at x = 297, y = 1000. Rows are 20 apart
    // and shafts 10 tall, so a tip stays 10 away from the foot of the shaft above it.
    const float x = 3.0f * static_cast<float>(i % 100), y = 20.0f * static_cast<float>(i / 100);
    shafts.push_back(Store({{x, y}, {x, y + 10}}, editing::kGrainPartShaft));
    heads.push_back(Store({{x, y + 10}, {x + 0.5f, y + 8}}, editing::kGrainPartBarb));
  }
  EXPECT_EQ(editing::ToolOwnerMarksRun(), 0);
  // Looks at the first and the last grain line; a limit on how many are gathered or turned would
  // leave the last one pointing up.
  for (const size_t i : {size_t{0}, size_t{kLines - 1}}) {
    // Parts returns everything from that number on, so the wanted element is the first entry.
    const std::vector<Part> shaft = Parts(shafts[i]);
    ASSERT_FALSE(shaft.empty());
    EXPECT_GT(shaft[0].a.y, shaft[0].b.y) << i << ": runs down";
    const std::vector<Part> head = Parts(heads[i]);
    // The arm's first end is its tip. It was stored at y + 10 with the other end at y + 8; after
    // the turn the tip is at y and the other end at y + 2.
    EXPECT_LT(head[0].a.y, head[0].b.y) << i << ": its arm at the bottom";
  }
}

// Heads are found near their shafts whatever the spread of the pattern:
// grain lines packed close (the heads of a neighbour within a unit), a few
// far off in every direction, and some at coordinates that make the
// neighbourhood coarse; each shaft takes exactly its own two arms.
TEST_F(GrainTurn, PackedAndFarFlungGrainLinesEachTurnWithTheirOwnArms) {
  std::vector<PointF> at;
  for (int i = 0; i < 600; ++i)
    at.push_back({0.7f * static_cast<float>(i % 30), 10.5f * static_cast<float>(i / 30)});
  // Near 90000 neighbouring floats are 1/128 apart, about 0.008, so an offset such as 0.3 is
  // already rounded when it is stored.
  for (const PointF far : {PointF{-90000, 3}, PointF{90000, -70000}, PointF{5, 80000},
                           PointF{-5, -20}, PointF{400, 5}})
    at.push_back(far);
  struct Line3 {
    int16_t shaft, left, right;
  };
  std::vector<Line3> made;
  for (const PointF& p : at) {
    // In the packed block shafts stand 0.7 apart and arms reach 0.3 to each side, so the arm ends
    // of neighbours come within 0.1. A row's tips also lie just 0.5 below the feet of the next
    // row.
    const int16_t shaft = Store({{p.x, p.y}, {p.x, p.y + 10}}, editing::kGrainPartShaft);
    const int16_t left = Store({{p.x, p.y + 10}, {p.x - 0.3f, p.y + 8}}, editing::kGrainPartBarb);
    const int16_t right = Store({{p.x, p.y + 10}, {p.x + 0.3f, p.y + 8}}, editing::kGrainPartBarb);
    made.push_back({shaft, left, right});
  }
  EXPECT_EQ(editing::ToolOwnerMarksRun(), 0);
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "grain line at " << at[i].x << "," << at[i].y);
    const PointF p = at[i];
    const Seg shaft{{p.x, p.y + 10}, {p.x, p.y}};
    // The half turn swaps sides: the arm stored to the left of the shaft must end up on its right,
    // at x + 0.3.
    const Seg left{{p.x, p.y}, {p.x + 0.3f, p.y + 2}}, right{{p.x, p.y}, {p.x - 0.3f, p.y + 2}};
    // Far out a float holds a few decimals: ends are compared to 0.01.
    auto same = [](int16_t n, const Seg& want) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      // Reads one element by number, where Parts would walk the rest of the pattern for each of
      // the 1815 elements. An element that cannot be read counts as a mismatch.
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return false;
      return std::fabs(sc.rec[0] - want.a.x) < 0.01f && std::fabs(sc.rec[1] - want.a.y) < 0.01f &&
             std::fabs(sc.rec[2] - want.b.x) < 0.01f && std::fabs(sc.rec[3] - want.b.y) < 0.01f;
    };
    EXPECT_TRUE(same(made[i].shaft, shaft));
    EXPECT_TRUE(same(made[i].left, left));
    EXPECT_TRUE(same(made[i].right, right));
  }
}

TEST_F(GrainTurn, APatternWithoutShaftsAnswersOne) {
  Store({{0, 10}, {-0.5f, 8}}, editing::kGrainPartBarb);
  // An upward line without an owner code, which must not be taken for a shaft.
  Line(0, 0, 0, 10);
  EXPECT_EQ(editing::ToolOwnerMarksRun(), 1);
}

// Record 0 is gathered as a shaft, records 1 and 3 as heads, and the untagged line between them is
// skipped. The second shaft comes after both heads, so the two lists are filled from a mixed
// order.
TEST_F(GrainTurn, GathersShaftsAndHeadsInElementOrder) {
  const int16_t a = Store({{0, 0}, {0, 10}}, 0);
  const int16_t b = Store({{0, 10}, {1, 8}}, 1);
  Line(5, 5, 6, 6);
  const int16_t c = Store({{0, 10}, {-1, 8}}, 3);
  const int16_t d = Store({{20, 0}, {20, 10}}, 0);
  const editing::GrainParts parts = editing::GrainPartsGather();
  EXPECT_EQ(parts.shafts, (std::vector<int16_t>{a, d}));
  EXPECT_EQ(parts.heads, (std::vector<int16_t>{b, c}));
}

// Enough grain lines turned that the window follows by one redraw of the
// part they cover: it shows, pixel for pixel, what a redraw of the whole
// window shows, lines crossing the turned parts included.
TEST_F(GrainTurn, ManyTurnedShowWhatAFullRedrawShows) {
  namespace ui = platform::ui;
  disptest::DisplayStateReset();
  ui::WindowClassRegister("GrainTurnTest", ui::WindowProcDefault);
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const ui::Hwnd window =
      ui::WindowCreate("GrainTurnTest", "grain", {0, 0, m.clientWidth, m.clientHeight});
  ASSERT_NE(window, 0u);
  store::ScreenWindowSet(window);
  display::ViewLayoutArrange(1);
  // Holds the whole grid of grain lines, which spans x from 3.5 to 224.5 and y from 0 to 140, with
  // a margin around it.
  float box[4] = {-10, -10, 260, 170}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);

  int16_t colour = 1;
  // Stores an untagged line that stays put, with the second attribute cycling from 1 to 7 and back
  // to 1. Half of these lines are stored before the grain lines and half after, so a partial
  // redraw must get the overlaps right on both sides.
  auto crossing = [&](float x1, float y1, float x2, float y2) {
    const int16_t attrs[store::kAttrCount] = {1, colour, 1, 1, 0, 0};
    colour = static_cast<int16_t>(colour % 7 + 1);
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  };
  for (int i = 0; i < 12; ++i) crossing(-10, 3.0f + 13 * i, 260, 9.0f + 13 * i);
  for (int i = 0; i < 60; ++i) {
    const float x = 4.0f + 20 * (i % 12), y = 30.0f * (i / 12);
    Store({{x, y}, {x, y + 20}}, editing::kGrainPartShaft);
    Store({{x, y + 20}, {x - 0.5f, y + 18}}, editing::kGrainPartBarb);
    Store({{x, y + 20}, {x + 0.5f, y + 18}}, editing::kGrainPartBarb);
  }
  for (int i = 0; i < 12; ++i) crossing(10.0f + 21 * i, -10, 3.0f + 21 * i, 170);

  // Saves the window's buffer and returns the file's bytes, so two pictures can be compared as
  // strings. The process number in the name keeps test runs side by side from overwriting each
  // other.
  auto picture = [&](const char* name) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (std::string(name) + "-" + std::to_string(::getpid()) + ".png");
    EXPECT_EQ(ui::WindowBufferSave(window, path.string()), 0);
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
  };
  display::ViewRedraw(1, 0, nullptr, 0);
  const std::string before = picture("grain-before");
  ASSERT_EQ(editing::ToolOwnerMarksRun(), 0);
  // Has to be taken before the next full redraw, or the test would compare a full redraw with
  // itself.
  const std::string turned = picture("grain-turned");
  display::ViewRedraw(1, 0, nullptr, 0);
  // Without this the equality below would also hold if the run had changed nothing on the window.
  EXPECT_NE(turned, before);
  EXPECT_EQ(turned, picture("grain-full"));

  // Detaches the window from the store before it is destroyed, so no handle to a dead window stays
  // behind.
  store::ScreenWindowSet(0);
  ui::WindowDestroy(window);
  disptest::DisplayStateReset();
}

}  // namespace
