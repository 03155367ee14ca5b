// Value labels: the stored form decoded and encoded back, the stored size,
// counts out of range, the number format, and the lines drawn per size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/operation_services.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/draw/stroke_font.h"
#include "display/tests/display_test_support.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "store/environment/environment_settings.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "display/draw/segment_batch.h"

namespace {

namespace ui = platform::ui;

// A stored label as the store hands it over: counts and texts, then points
// and per-size values.
struct StoredLabel {
  int16_t record[store::kElementAuxShorts] = {};
  float data[store::kElementRecFloats] = {};

  StoredLabel(int16_t kind, const std::vector<geometry::PointF>& points,
              const std::vector<std::vector<float>>& rows, const std::vector<std::string>& texts,
              const std::vector<int16_t>& flags = {}) {
    const int n = static_cast<int>(rows.size());
    const int m = n > 0 ? static_cast<int>(rows[0].size()) : 0;
    record[0] = static_cast<int16_t>(points.size());
    record[1] = kind;
    record[3] = 7;
    record[4] = static_cast<int16_t>(n);
    record[5] = static_cast<int16_t>(m);
    char* bytes = reinterpret_cast<char*>(record + 6 + 3 * n);
    for (int r = 0; r < n; ++r) {
      record[6 + r] = static_cast<int16_t>(r + 1);
      record[6 + n + r] = r < static_cast<int>(flags.size()) ? flags[r] : 0;
      const std::string t = r < static_cast<int>(texts.size()) ? texts[r] : "";
      record[6 + 2 * n + r] = static_cast<int16_t>(t.size());
      std::memcpy(bytes, t.data(), t.size());
      bytes += t.size();
    }
    int at = 0;
    for (const geometry::PointF& p : points) {
      data[at++] = p.x;
      data[at++] = p.y;
    }
    for (const auto& row : rows)
      for (float v : row) data[at++] = v;
  }
};

TEST(ValueNumberFormat, DropsAtMostTwoTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{1.5f, "  1.5"},
                        {2.0f, "  2.0"},
                        {-0.25f, " -0.25"},
                        {1.234f, "  1.234"},
                        {1234.5f, "1234.5"},
                        // Exact decimal rounding of the stored binary value,
                        // as printf's "%7.3f" rounds: 0.0625 is a tie and
                        // goes to the even digit, 0.0005f lies just above.
                        {0.0625f, "  0.062"},
                        {0.0005f, "  0.001"},
                        {-0.0001f, " -0.0"},
                        {9999.0f, "9999.0"},
                        // A text beyond 31 characters is cut there first.
                        {1e30f, "100000001504746621987668885504"}};
  for (const Case& c : cases) {
    char out[32];
    const int16_t len = display::ValueNumberFormat(c.value, out);
    EXPECT_EQ(std::string(out, len), c.text);
  }
}

// Texts are kept by value between calls: every value formatted again, in a
// different order, among thousands sharing the kept slots, still reads as
// printf writes it.
TEST(ValueNumberFormat, SameTextWhenFormattedAgain) {
  std::vector<float> values;
  for (int i = -3000; i <= 3000; ++i) values.push_back(static_cast<float>(i) * 0.0125f);
  values.insert(values.end(), {-0.0f, 0.0f, 1e-7f, 123456.789f, -9999.0f});
  auto expected = [](float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%7.3f", static_cast<double>(v));
    std::string t(text);
    for (int dropped = 0; dropped < 2 && t.size() >= 3 && t.back() == '0'; ++dropped) t.pop_back();
    return t;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < values.size(); ++k) {
      const float v = pass == 0 ? values[k] : values[values.size() - 1 - k];
      char out[32];
      const int16_t len = display::ValueNumberFormat(v, out);
      ASSERT_EQ(std::string(out, len), expected(v)) << v << " pass " << pass;
      ASSERT_EQ(out[len], '\0');
    }
  }
}

TEST(ValueLabelDecode, StoredSizeAndRoundTrip) {
  StoredLabel s(1, {{1, 1}, {2, 2}, {3, 1}},
                {std::vector<float>(10, 1.0f), std::vector<float>(10, 2.0f)}, {"WAIS", "LENGTH"});
  EXPECT_EQ(display::ValueLabelDecode(3, s.data, s.record, nullptr), 138);

  display::ValueLabel label;
  ASSERT_EQ(display::ValueLabelDecode(1, s.data, s.record, &label), 0);
  EXPECT_EQ(label.pointCount, 3);
  EXPECT_EQ(label.rowCount, 2);
  EXPECT_EQ(label.valuesPerRow, 10);
  EXPECT_EQ(std::string(label.rowText[1], label.rowTextLength[1]), "LENGTH");
  EXPECT_FLOAT_EQ(label.values[1][9], 2.0f);

  StoredLabel back(0, {}, {}, {});
  display::ValueLabelDecode(2, back.data, back.record, &label);
  EXPECT_EQ(std::memcmp(back.record, s.record, 2 * (6 + 6) + 10), 0);
  EXPECT_EQ(std::memcmp(back.data, s.data, 4 * (6 + 20)), 0);
}

TEST(ValueLabelDecode, TableLabelWithOneRowEncodesTwo) {
  StoredLabel s(4, {{1, 1}}, {std::vector<float>(3, 1.0f)}, {"A"});
  display::ValueLabel label;
  display::ValueLabelDecode(1, s.data, s.record, &label);
  EXPECT_EQ(label.rowCount, 2);
  StoredLabel back(0, {}, {}, {});
  display::ValueLabelDecode(2, back.data, back.record, &label);
  EXPECT_EQ(back.record[4], 2);
  EXPECT_EQ(back.data[2 + 3], 0.0f);  // the second row is all zero
}

TEST(ValueLabelDecode, CountsOutOfRangeAreRefused) {
  // A stored label is outside input: counts beyond its tables mark it
  // damaged, and nothing is read past them.
  StoredLabel s(1, {{1, 1}}, {{1.0f}}, {"X"});
  s.record[0] = 900;    // points
  s.record[4] = 77;     // rows
  s.record[5] = 30000;  // values per row
  display::ValueLabel label;
  EXPECT_EQ(display::ValueLabelDecode(1, s.data, s.record, &label), display::kLabelDamaged);
  EXPECT_EQ(label.pointCount, 0);
  EXPECT_EQ(label.rowCount, 0);
  EXPECT_EQ(label.valuesPerRow, 0);

  StoredLabel negative(1, {{1, 1}}, {{1.0f}}, {"X"});
  negative.record[0] = -3;
  negative.record[6 + 2] = -40;  // text length
  EXPECT_EQ(display::ValueLabelDecode(1, negative.data, negative.record, &label),
            display::kLabelDamaged);
  EXPECT_EQ(label.pointCount, 0);
  EXPECT_EQ(label.rowTextLength[0], 0);
}

class ValueLabelDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = ui::WindowClassRegister("ValueLabelTest", ui::WindowProcDefault) != 0;
    (void)registered;
    store::ScreenServicesReset();
    // The environment's font size and language decide whether a label's
    // texts are drawn at all; earlier tests of the program change them.
    store::EnvironmentSettingsReset();
    display::ViewTableReset();
    display::DrawAttrsReset();
    display::PickStateReset();
    display::ElementDrawReset();
    disptest::GradingLabelsRegister();
    files::SizeSettingsReset();
    files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    sizes.first = 1;
    sizes.last = 3;
    std::memcpy(sizes.names[0], "S     ", 6);
    std::memcpy(sizes.names[1], "M     ", 6);
    std::memcpy(sizes.names[2], "L     ", 6);
    window_ = ui::WindowCreate("ValueLabelTest", "labels", ui::Rect{0, 0, 400, 300});
    ASSERT_NE(window_, 0u);
    store::ScreenWindowSet(window_);
    display::RubberBandMode(-1);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.currentSlot = t.drawSlot = 1;
    t.rect[1] = display::ViewRect{0, 0, 400, 300};
    t.world[1] = geometry::BoundBox{0, 0, 40, 30};
    t.scale[1] = 0.1f;
    display::DrawModeSet(0);
  }
  void TearDown() override {
    display::RubberBandMode(-1);
    display::RubberPenSelect(-1, 0, 0);
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window_);
    files::SizeSettingsReset();
  }

  // The texts the label draws: every text the text drawing lays out passes
  // through its line split.
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
  static int16_t SplitSeen(const char* text, int32_t length, int16_t* lines, int16_t* counts,
                           int16_t maxLines) {
    Seen().emplace_back(text, static_cast<size_t>(length));
    return disptest::TestLinesSplit(text, length, lines, counts, maxLines);
  }
  template <class Draw>
  static std::vector<std::string> Texts(Draw draw) {
    display::TextDrawServices spy;
    spy.linesSplit = SplitSeen;
    display::TextDrawServicesSet(spy);
    Seen().clear();
    draw();
    disptest::TextServicesRegister();
    return Seen();
  }

  ui::Hwnd window_ = 0;
};

TEST_F(ValueLabelDrawTest, ListShowsOneLinePerSizeInRange) {
  // Four sizes stored, three in the size list; size 2 has no value.
  StoredLabel s(1, {{10, 10}, {20, 10}}, {{1.5f, 9999.0f, -0.25f, 4.0f}}, {"WAIST"});
  const auto texts = Texts([&] { EXPECT_LT(display::ElementDraw(4, s.data, s.record), 2); });
  EXPECT_EQ(texts, (std::vector<std::string>{"S:  1.5", "L: -0.25"}));

  // With the cut-line display off only the guide polyline is drawn.
  disptest::GradingLabels().cutDisplay = 0;
  EXPECT_TRUE(Texts([&] { display::ElementDraw(4, s.data, s.record); }).empty());
}

TEST_F(ValueLabelDrawTest, TableJoinsTwoRowsAndSkipsEmptySizes) {
  StoredLabel s(4, {{10, 20}}, {{1.0f, 0.0f, 2.0f}, {0.5f, 0.0f, 0.0f}}, {"A", "B"});
  const auto texts = Texts([&] { display::ElementDraw(4, s.data, s.record); });
  EXPECT_EQ(texts, (std::vector<std::string>{"S:  1.0/  0.5", "L:  2.0/  0.0", "7"}));
}

// A stored label byte for byte as the store hands it over: the record (16-bit
// fields: point count, label kind, one unused field, number, row count,
// values per row, then per row its point, its flag and its text length, then
// the texts) and the point data (the points, then the rows of values).
struct LabelBytes {
  std::vector<uint8_t> record, data;
  void Short(int v) {
    record.push_back(static_cast<uint8_t>(v & 0xFF));
    record.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void Real(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  // Into the buffers the drawing reads.
  void Into(int16_t* shorts, float* reals) const {
    std::memcpy(shorts, record.data(), record.size());
    std::memcpy(reals, data.data(), data.size());
  }
};

TEST_F(ValueLabelDrawTest, ALabelStoredWithoutPointsDrawsNoRows) {
  for (int kind = 1; kind <= 5; ++kind) {
    LabelBytes b;
    for (int v : {0, kind, 0, 7, 1, 3, 1, 0, 2}) b.Short(v);  // no points, one row of 3
    b.record.push_back('W');
    b.record.push_back('L');
    for (float v : {1.5f, 2.0f, 2.5f}) b.Real(v);
    int16_t record[store::kElementAuxShorts] = {};
    float data[store::kElementRecFloats] = {};
    b.Into(record, data);
    EXPECT_TRUE(Texts([&] { display::ElementDraw(4, data, record); }).empty()) << kind;
  }
}

TEST_F(ValueLabelDrawTest, KindsOutsideOneToFiveDrawNothing) {
  for (int16_t kind : {0, 6}) {
    StoredLabel s(kind, {{10, 10}, {20, 10}}, {{1.0f}}, {"X"});
    EXPECT_EQ(display::ValueLabelDraw(0, s.data, s.record), 2);
    ui::DrawLogStart();
    display::ValueLabelDraw(0, s.data, s.record);
    display::RubberBandErase(1);
    EXPECT_TRUE(ui::DrawLogTake().empty()) << kind;
    ui::DrawLogStop();
  }
}

// Labels drawn again in a redraw, with their texts in the stroke font, as
// the grading services give their amounts: what each input is now.
struct LabelInputs {
  int16_t option = 1;
  bool differences = false;  // the amounts shown as differences to the size before
  float formula = 1.0f;      // what the formula rows work out to, a size
  bool parenthesesHidden = false;
};

class KeptValueLabelTest : public ValueLabelDrawTest {
 protected:
  void SetUp() override {
    ValueLabelDrawTest::SetUp();
    disptest::StrokeFontOpenFromProgram();
    In() = LabelInputs{};
    display::GradingLabelServices services;
    services.cutDisplay = [] { return int16_t{1}; };
    services.diffDisplayOption = [] { return In().option; };
    services.diffRow = [](int16_t kind, const float* values, float* difference) {
      const int rows = kind >= 4 ? 2 : 1;
      for (int r = 0; r < rows; ++r)
        for (int s = 0; s < display::kLabelValuesMax; ++s) {
          const float* v = values + r * display::kLabelValuesMax;
          difference[r * display::kLabelValuesMax + s] =
              In().differences && s > 0 ? v[s] - v[s - 1] : v[s];
        }
    };
    services.formulaValues = [](display::ValueLabel& l) {
      for (int r = 0; r < l.rowCount; ++r)
        if (l.rowFlag[r] != 0)
          for (int s = 0; s < l.valuesPerRow; ++s) l.values[r][s] = In().formula * (s + 1);
    };
    display::GradingLabelServicesSet(services);
    Baseline();
  }
  // The inputs as the tests start from, nothing kept.
  static void Baseline() {
    In() = LabelInputs{};
    files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    sizes.last = 3;
    std::memcpy(sizes.names[1], "M     ", 6);
    display::DrawAttrsCurrent().colour = 5;
    display::ViewTable& t = display::ViewTableCurrent();
    t.world[1] = geometry::BoundBox{0, 0, 40, 30};
    t.scale[1] = 0.1f;
    Forget();
  }
  void TearDown() override {
    display::StrokeFontReset();
    disptest::GradingLabelsRegister();
    disptest::TextServicesRegister();
    ValueLabelDrawTest::TearDown();
  }
  static LabelInputs& In() {
    static LabelInputs inputs;
    return inputs;
  }
  // The text services registered again: nothing drawn before is kept.
  static void Forget() {
    display::TextDrawServices services;
    services.linesSplit = disptest::TestLinesSplit;
    services.parenthesisTextsShown = [] {
      return In().parenthesesHidden ? int16_t{0} : int16_t{1};
    };
    display::TextDrawServicesSet(services);
  }
  // The window's pixels after the label is drawn on a cleared window, as a
  // redraw draws it.
  std::vector<ui::ColorRef> Pixels(const StoredLabel& s) {
    display::ScreenRectFill(0, 0, 400, 300, 0);
    display::ElementDraw(4, s.data, s.record);
    display::RubberBandErase(1);
    std::vector<ui::ColorRef> out;
    const ui::Hdc dc = ui::WindowDcGet(window_);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) out.push_back(ui::PixelGet(dc, x, y));
    ui::WindowDcRelease(window_, dc);
    return out;
  }
  static std::vector<ui::DrawRecord> Logged(const StoredLabel& s) {
    ui::DrawLogStart();
    display::ElementDraw(4, s.data, s.record);
    display::RubberBandErase(1);
    std::vector<ui::DrawRecord> out = ui::DrawLogTake();
    ui::DrawLogStop();
    return out;
  }
  static bool SameCalls(const std::vector<ui::DrawRecord>& a,
                        const std::vector<ui::DrawRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].kind != b[i].kind || a[i].penColour != b[i].penColour || a[i].points != b[i].points)
        return false;
    return true;
  }
  static size_t Lit(const std::vector<ui::ColorRef>& pixels) {
    const ui::ColorRef background = pixels.front();
    return static_cast<size_t>(std::count_if(pixels.begin(), pixels.end(),
                                             [&](ui::ColorRef c) { return c != background; }));
  }
};

// Each label drawn again leaves the pixels of its first drawing (its lines
// then filled from the pixels they drew), and drawn with the calls logged,
// where nothing can be filled, makes the calls a label never drawn before
// makes.
TEST_F(KeptValueLabelTest, ALabelDrawnAgainDrawsWhatItDrewFirst) {
  const StoredLabel labels[] = {
      StoredLabel(2, {{8, 24}, {14, 24}}, {{1.5f, 2.25f, -0.5f}, {0, 0, 0}}, {"", "(W)/2"}, {0, 1}),
      StoredLabel(4, {{20, 26}}, {{1.0f, 0.0f, 2.0f}, {0.5f, 0.25f, 0.0f}}, {"A", "B"}),
      StoredLabel(1, {{30, 12}, {30, 20}}, {{0.125f, 9999.0f, 4.0f}}, {"X"}),
  };
  for (size_t i = 0; i < std::size(labels); ++i) {
    Forget();
    const std::vector<ui::ColorRef> first = Pixels(labels[i]);
    EXPECT_GT(Lit(first), 100u) << i;  // the lines' glyphs, not only the guide line
    for (int again = 0; again < 2; ++again)
      EXPECT_TRUE(Pixels(labels[i]) == first) << i << " " << again;
    const std::vector<ui::DrawRecord> kept = Logged(labels[i]);
    Forget();
    const std::vector<ui::DrawRecord> fresh = Logged(labels[i]);
    EXPECT_FALSE(fresh.empty()) << i;
    EXPECT_TRUE(SameCalls(kept, fresh)) << i;
  }
}

// A label kept from a redraw is drawn again from its inputs once any of
// them changed: it draws what a label never drawn before draws, which is
// not what it drew before.
TEST_F(KeptValueLabelTest, AKeptLabelFollowsEveryInputOfItsLines) {
  struct Change {
    const char* what;
    int16_t option;  // before the change
    void (*apply)(StoredLabel&);
  };
  const Change changes[] = {
      {"an amount", 1, [](StoredLabel& s) { s.data[4 + 1] = 3.0f; }},
      {"a row's text", 1,
       [](StoredLabel& s) { reinterpret_cast<char*>(s.record + 6 + 3 * 2)[3] = '4'; }},
      {"the display option", 1, [](StoredLabel&) { In().option = 3; }},
      {"the formula data", 2, [](StoredLabel&) { In().formula = 2.0f; }},
      {"differences shown", 1, [](StoredLabel&) { In().differences = true; }},
      {"the size range", 1, [](StoredLabel&) { files::SizeCodeTableCurrent().last = 2; }},
      {"a size name", 1,
       [](StoredLabel&) { std::memcpy(files::SizeCodeTableCurrent().names[1], "XL    ", 6); }},
      {"the colour", 1, [](StoredLabel&) { display::DrawAttrsCurrent().colour = 6; }},
      {"texts in brackets hidden", 1, [](StoredLabel&) { In().parenthesesHidden = true; }},
      {"the view zoomed", 1,
       [](StoredLabel&) {
         display::ViewTable& t = display::ViewTableCurrent();
         t.world[1] = geometry::BoundBox{0, 0, 28, 21};
         t.scale[1] = 0.07f;
       }},
  };
  for (const Change& change : changes) {
    Baseline();
    In().option = change.option;
    // Two points, an amounts row at the first and a formula row at the
    // second.
    StoredLabel s(2, {{8, 24}, {14, 24}}, {{1.5f, 2.25f, -0.5f}, {0, 0, 0}}, {"", "(W)/2"}, {0, 1});
    const std::vector<ui::ColorRef> before = Pixels(s);
    ASSERT_TRUE(Pixels(s) == before) << change.what;
    change.apply(s);
    const std::vector<ui::ColorRef> after = Pixels(s);
    Forget();
    const std::vector<ui::ColorRef> fresh = Pixels(s);
    EXPECT_TRUE(after == fresh) << change.what;
    EXPECT_FALSE(fresh == before) << change.what;
  }
}
}  // namespace
