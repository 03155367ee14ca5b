// Value labels: the stored form decoded and encoded back, the stored size,
// counts out of range, the number format, and the lines drawn per size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/tests/display_test_support.h"
#include "display/text_element.h"
#include "display/view.h"
#include "files/size_settings.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "store/environment_settings.h"
#include "store/element_records.h"
#include "store/screen_services.h"
#include "display/segment_batch.h"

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

}  // namespace
