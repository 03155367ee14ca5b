// What stored elements look like on the screen after the store's operations,
// read from the drawing log: the group colours, name labels and named
// elements in a redraw, and a line kind changed to a decorative one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/tests/display_test_support.h"
#include "store/elements/element_ops.h"
#include "display/draw/segment_batch.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "display/element_names.h"
#include "display/views/store_listener.h"
#include "display/value_codes.h"

namespace {

namespace ui = platform::ui;

// World (x, y) is pixel (8 + x, 732 - y) in the drawing of DrawingTest.
constexpr int kLeft = 8;
constexpr int kBottom = 732;

class StoredLooksTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    // Labels are drawn in the stroke font.
    disptest::StrokeFontOpenFromProgram();
  }
  void TearDown() override {
    display::StrokeFontReset();
    display::ElementNameQuery(-1, nullptr, nullptr, 0, nullptr);
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    DrawingTest::TearDown();
  }

  int16_t Store(int16_t kind, const std::vector<float>& geometry, int16_t colour = 7,
                int16_t group = 0, int16_t count = 0) {
    store::ElementScratchBuffers s;
    std::copy(geometry.begin(), geometry.end(), s.rec);
    s.aux[0] = count;
    const int16_t attrs[6] = {43, colour, 1, 1, 0, group};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, s.rec, s.aux, &n), 0);
    return n;
  }
  static void Name(int16_t n, const char* name) {
    char names[8] = {};
    std::memset(names, ' ', 6);
    std::memcpy(names, name, std::strlen(name));
    display::ElementNameQuery(2, names, &n, 0, nullptr);
  }
  // Everything drawn by the call, the pending batch included.
  template <class Draw>
  static std::vector<ui::DrawRecord> Logged(Draw draw) {
    ui::DrawLogStart();
    draw();
    display::RubberBandErase(1);
    std::vector<ui::DrawRecord> out = ui::DrawLogTake();
    ui::DrawLogStop();
    return out;
  }
  // The strokes (lines and polylines) whose points all lie on pixel row y.
  static std::vector<ui::DrawRecord> StrokesOnRow(const std::vector<ui::DrawRecord>& all, int y) {
    std::vector<ui::DrawRecord> out;
    for (const ui::DrawRecord& r : all) {
      if (r.kind != ui::DrawKind::Line && r.kind != ui::DrawKind::Polyline) continue;
      bool on = !r.points.empty();
      for (const ui::Point& p : r.points) on = on && std::abs(p.y - y) <= 1;
      if (on) out.push_back(r);
    }
    return out;
  }
  // The strokes of a name label drawn at (x, y): what the label drawing
  // leaves at that place (in colour 5).
  static std::vector<std::vector<ui::Point>> LabelAt(float x, float y, const char* name) {
    return Shapes(Logged([&] {
      display::ViewLabelDraw(0, x, y, 1, 1, 16, name, static_cast<int16_t>(std::strlen(name)), 5);
    }));
  }
  static std::vector<std::vector<ui::Point>> Shapes(const std::vector<ui::DrawRecord>& all) {
    std::vector<std::vector<ui::Point>> out;
    for (const ui::DrawRecord& r : all)
      if (r.penColour == display::PaletteColour(5 + 8)) out.push_back(r.points);
    return out;
  }
  static bool Contains(const std::vector<std::vector<ui::Point>>& all,
                       const std::vector<std::vector<ui::Point>>& part) {
    for (const auto& shape : part)
      if (std::find(all.begin(), all.end(), shape) == all.end()) return false;
    return !part.empty();
  }
};

TEST_F(StoredLooksTest, GroupColoursComeFromTheFixedPalette) {
  Store(2, {100, 50, 300, 50}, 7, 0);
  Store(2, {100, 100, 300, 100}, 7, 3);
  Store(2, {100, 150, 300, 150}, 7, 14);
  int16_t group = 0;
  const auto drawn = Logged([&] { display::ElementGroupControl(6, group, store::ValueEmpty()); });
  struct Case {
    int y;
    ui::ColorRef colour;
  } cases[] = {
      {kBottom - 50, display::PaletteColour(7 + 8)},  // no group: colour 7
      {kBottom - 100, display::PaletteColour(3 + 19)},
      {kBottom - 150, display::PaletteColour(4 + 19)},
  };
  for (const Case& c : cases) {
    const auto strokes = StrokesOnRow(drawn, c.y);
    ASSERT_FALSE(strokes.empty()) << c.y;
    for (const ui::DrawRecord& r : strokes) EXPECT_EQ(r.penColour, c.colour) << c.y;
  }
  EXPECT_EQ(display::DrawAttrsCurrent().colour, 7) << "the current colour is given back";
}

TEST_F(StoredLooksTest, ANameLabelSitsAtHalfTheElementsLength) {
  struct Case {
    const char* name;
    int16_t kind;
    std::vector<float> geometry;
    float x, y;  // the point at half its length
  } cases[] = {
      {"LINE", 2, {10, 10, 110, 10}, 60, 10},
      {"ARC", 3, {300, 300, 100, 0, 90}, 300 + 70.710678f, 300 + 70.710678f},
      {"POINT", 1, {500, 100}, 500, 100},
  };
  display::ElementNameQuery(0, nullptr, nullptr, 0, nullptr);
  for (const Case& c : cases) {
    const int16_t n = Store(c.kind, c.geometry);
    Name(n, c.name);
    const auto label = Shapes(Logged([&] { display::ElementNameAssign(1, n, 5); }));
    const auto expected = LabelAt(c.x, c.y, c.name);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(label, expected) << c.name;
  }
}

TEST_F(StoredLooksTest, ARedrawEmphasisesNamedElementsAndDrawsTheirLabels) {
  Store(2, {100, 50, 300, 50});
  const int16_t named = Store(2, {100, 100, 300, 100});
  Name(named, "FRONT");
  display::ElementNameQuery(0, nullptr, nullptr, 0, nullptr);
  const auto drawn = Logged([] { display::ViewDrawElements(display::kDrawEverything, 0, 0, -1); });

  const auto plain = StrokesOnRow(drawn, kBottom - 50);
  ASSERT_FALSE(plain.empty());
  for (const ui::DrawRecord& r : plain) {
    EXPECT_EQ(r.penColour, display::PaletteColour(7 + 8));
    EXPECT_EQ(r.penWidth, 1);
  }
  const auto emphasised = StrokesOnRow(drawn, kBottom - 100);
  ASSERT_FALSE(emphasised.empty());
  for (const ui::DrawRecord& r : emphasised) {
    EXPECT_EQ(r.penColour, display::PaletteColour(1 + 8));
    EXPECT_GE(r.penWidth, 2);
  }
  EXPECT_TRUE(Contains(Shapes(drawn), LabelAt(200, 100, "FRONT"))) << "its label, mid-line";
  EXPECT_EQ(store::ScreenPenWidth(), 1) << "the pen width is given back";

  // With the names hidden the same element is drawn like any other.
  display::ElementNameQuery(-1, nullptr, nullptr, 0, nullptr);
  const auto hidden = Logged([] { display::ViewDrawElements(display::kDrawEverything, 0, 0, -1); });
  for (const ui::DrawRecord& r : StrokesOnRow(hidden, kBottom - 100))
    EXPECT_EQ(r.penColour, display::PaletteColour(7 + 8));
  EXPECT_TRUE(Shapes(hidden).empty());
}

TEST_F(StoredLooksTest, ADecorativeLineKindTakesTheCurrentDecorativeSubStyle) {
  // A polyline in colour 3; the current pen kind is a point-mark kind (12)
  // and the decorative sub-style 2.
  const int16_t n = Store(8, {100, 100, 200, 100, 300, 100}, 3, 0, 3);
  display::DrawAttrsCurrent().penKind = 12;
  display::DrawDecorSubStyle() = 2;
  store::ElementScratchBuffers s;
  int16_t number = n;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateLineKind, 1, 0, &number, 150, s.rec, s.aux), 0);
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux), 0);
  EXPECT_EQ(s.attrs[store::kAttrLineKind], 150);
  EXPECT_EQ(s.attrs[store::kAttrPenKind], 2);

  // A pen kind of 10 or more would draw the polyline's colour as a palette
  // index; the sub-style leaves it in colour 3.
  const auto drawn = Logged([&] { display::ViewDrawElements(display::kDrawElement, 0, n, -1); });
  const auto strokes = StrokesOnRow(drawn, kBottom - 100);
  ASSERT_FALSE(strokes.empty());
  for (const ui::DrawRecord& r : strokes) EXPECT_EQ(r.penColour, display::PaletteColour(3 + 8));
}

TEST_F(StoredLooksTest, DeferredChangeDrawsLeaveEveryChangeToTheClosingRedraw) {
  // Stored, recoloured and deleted elements are drawn as the store announces
  // them, but not while a scope (nested or not) defers them; after the last
  // one closes they are drawn again.
  const std::vector<float> line = {10, 10, 60, 10};
  auto changes = [&] {
    return Logged([&] {
      int16_t n = Store(store::kKindLine, line);
      store::ElementUpdate(store::kUpdateColour, 1, 1, &n, 3, nullptr, nullptr);
      store::ElementDelete(1, n);
    });
  };
  EXPECT_FALSE(StrokesOnRow(changes(), kBottom - 10).empty());
  {
    const display::ChangeDrawsDeferred outer;
    EXPECT_TRUE(StrokesOnRow(changes(), kBottom - 10).empty());
    {
      const display::ChangeDrawsDeferred inner;
      EXPECT_TRUE(StrokesOnRow(changes(), kBottom - 10).empty());
    }
    EXPECT_TRUE(StrokesOnRow(changes(), kBottom - 10).empty());
  }
  EXPECT_FALSE(StrokesOnRow(changes(), kBottom - 10).empty());
}

// A label whose point lies outside the view is still drawn while its
// characters reach into it; one too far off to reach it draws nothing.
TEST_F(StoredLooksTest, LabelsJustOutsideTheViewAreDrawnWhereTheyReachIn) {
  const display::ViewTable& t = display::ViewTableCurrent();
  const geometry::BoundBox w =
      t.world[std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax)];
  const float h = 16.0f * t.scale[std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax)];
  const float midX = (w.xmin + w.xmax) / 2, midY = (w.ymin + w.ymax) / 2;
  struct Case {
    float x, y;
    bool drawn;
  } cases[] = {
      {w.xmin - 2 * h, midY, true},     // left of the view, the text runs into it
      {w.xmin - 12 * h, midY, false},   // too far left for six characters
      {midX, w.ymin - 0.3f * h, true},  // its top within the view
      {midX, w.ymax + 4 * h, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!LabelAt(c.x, c.y, "ABCDEF").empty(), c.drawn) << c.x << " " << c.y;
}

// What a label leaves: the drawing calls (kind, pen colour, points) and the
// pixels of the region it is drawn in, on a cleared window.
struct LabelDrawing {
  std::vector<std::tuple<int, ui::ColorRef, std::vector<ui::Point>>> calls;
  std::vector<ui::ColorRef> pixels;
  bool operator==(const LabelDrawing& o) const { return calls == o.calls && pixels == o.pixels; }
};

struct LabelCase {
  float x, y;
  const char* text;
  int16_t colour;
};

class KeptLabelTest : public StoredLooksTest {
 protected:
  // Drawn with the calls logged, or (logged false) straight into the
  // window's pixels, as a redraw draws.
  LabelDrawing Drawn(const LabelCase& c, bool logged = true) {
    display::ScreenRectFill(0, 0, 700, 500, 0);
    LabelDrawing d;
    auto draw = [&] {
      display::ViewLabelDraw(0, c.x, c.y, 1, 1, 16, c.text,
                             static_cast<int16_t>(std::strlen(c.text)), c.colour);
    };
    if (logged) {
      for (const ui::DrawRecord& r : Logged(draw))
        d.calls.emplace_back(static_cast<int>(r.kind), r.penColour, r.points);
    } else {
      draw();
      display::RubberBandErase(1);
    }
    const ui::Hdc dc = ui::WindowDcGet(window_);
    for (int y = 0; y < 500; y += 1)
      for (int x = 0; x < 700; x += 1) d.pixels.push_back(ui::PixelGet(dc, x, y));
    ui::WindowDcRelease(window_, dc);
    return d;
  }
  static void ViewBox(float xmin, float ymin, float xmax, float ymax) {
    float box[4] = {xmin, ymin, xmax, ymax}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
  }
};

// A label drawn again in the same view makes the calls and leaves the pixels
// of its first drawing (it is then drawn from what was kept of it, and
// unlogged from the pixels taken of that): inside the view, cut by its left
// edge, in two lines.
TEST_F(KeptLabelTest, ALabelDrawnAgainDrawsWhatItDrewFirst) {
  const LabelCase cases[] = {
      {300, 300, "S:  0.125", 5}, {-20, 300, "ABCDEF", 6}, {400, 330, "A1\nB-2", 3}};
  for (const LabelCase& c : cases) {
    disptest::TextServicesRegister();  // nothing kept
    const LabelDrawing first = Drawn(c);
    EXPECT_FALSE(first.calls.empty()) << c.text;
    EXPECT_TRUE(Drawn(c) == first) << c.text;
    // Unlogged, the kept strokes' pixels are taken once and filled again.
    for (int again = 0; again < 2; ++again)
      EXPECT_TRUE(Drawn(c, false).pixels == first.pixels) << c.text << " " << again;
  }
}

// A label kept from one drawing is laid out again once its view, its colour
// or the font changed: it draws what a label never drawn before draws.
TEST_F(KeptLabelTest, AKeptLabelFollowsTheViewColourAndFont) {
  const LabelCase label{300, 300, "M:  2.5", 5};
  struct Change {
    const char* what;
    void (*apply)(LabelCase&);
  };
  const Change changes[] = {
      {"view moved", [](LabelCase&) { ViewBox(-37, -21, 1059, 639); }},
      {"view zoomed", [](LabelCase&) { ViewBox(0, 0, 548, 330); }},
      {"colour", [](LabelCase& c) { c.colour = 6; }},
      {"font closed", [](LabelCase&) { display::StrokeFontReset(); }},
  };
  for (const Change& change : changes) {
    ViewBox(0, 0, 1096, 660);
    disptest::StrokeFontOpenFromProgram();
    disptest::TextServicesRegister();
    LabelCase c = label;
    const LabelDrawing first = Drawn(c);
    change.apply(c);
    const LabelDrawing kept = Drawn(c);
    disptest::TextServicesRegister();  // nothing kept
    const LabelDrawing fresh = Drawn(c);
    EXPECT_TRUE(kept == fresh) << change.what;
    EXPECT_FALSE(fresh == first) << change.what;
  }
}

}  // namespace
