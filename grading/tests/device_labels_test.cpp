// What the cut-line display and the size-difference rows decide when value
// labels and graded-point marks are drawn on a device: the mark of pen kind
// 11 (a square and "G") only while the display is on, and the lines of the
// labels' tables and lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/tests/display_test_support.h"
#include "display/draw/text_element.h"
#include "files/size_settings.h"
#include "grading/grading_settings.h"
#include "grading/handlers_register.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"

namespace {

namespace ui = platform::ui;
using display::DevDrawContext;

// The texts laid out (every one passes the line split).
std::vector<std::string>& Seen() {
  // One list serves the whole test program, so texts stay in it until someone clears it; a test
  // that checks it has to clear it before it draws.
  static std::vector<std::string> seen;
  return seen;
}
// Stands in for the line split: it notes the text, then hands the same arguments to the test
// split, so the layout goes on with a real result. The text is copied by its length and needs no
// closing zero.
int16_t SplitSeen(const char* text, int32_t length, int16_t* lines, int16_t* counts,
                  int16_t maxLines) {
  Seen().emplace_back(text, static_cast<size_t>(length));
  return disptest::TestLinesSplit(text, length, lines, counts, maxLines);
}

class DeviceLabelsTest : public disptest::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    grading::GradingSettingsReset();
    grading::HandlersRegister(true);
    disptest::StrokeFontOpenFromProgram();
    files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    sizes.first = 1;
    sizes.last = 3;
    // Exactly six characters are copied, the name padded with blanks and no closing zero. The
    // labels are expected to show it without the padding, as "S:".
    std::memcpy(sizes.names[0], "S     ", 6);
    std::memcpy(sizes.names[1], "M     ", 6);
    std::memcpy(sizes.names[2], "L     ", 6);
    dc_ = ui::RecordingDcCreate(2000, 1000);
    c_.dc = dc_;
    c_.kind = display::kDevPrinter;
    c_.unitDivisor = 1;
    c_.scaleX = c_.scaleY = 100;
    c_.mirrorHeight = 1000;
    display::TextDrawServices spy;
    spy.linesSplit = SplitSeen;
    display::TextDrawServicesSet(spy);
  }
  void TearDown() override {
    ui::DcDelete(dc_);
    display::StrokeFontReset();
    grading::HandlersRegister(false);
    grading::GradingSettingsReset();
    DisplayTest::TearDown();
  }
  std::vector<ui::DrawRecord> Take() { return ui::RecordingTake(dc_); }

  ui::Hdc dc_ = 0;
  DevDrawContext c_;
};

TEST_F(DeviceLabelsTest, GradedPointMarkOnlyWithTheCutLineDisplay) {
  display::DrawAttrsCurrent().penKind = 11;
  grading::GradingSettingsCurrent().level = 0;
  display::DevPointMarkDraw(c_, geometry::PointF{5, 5});
  EXPECT_TRUE(Take().empty()) << "nothing, not even the square";
  grading::GradingSettingsCurrent().level = 1;
  display::DevPointMarkDraw(c_, geometry::PointF{5, 5});
  int squares = 0;
  std::vector<std::string> letters;
  for (const ui::DrawRecord& r : Take()) {
    // A square drawn as a closed outline has five points, the first corner repeated at the end;
    // each such polyline adds 1.
    squares += r.kind == ui::DrawKind::Polyline && r.points.size() == 5;
    if (r.kind == ui::DrawKind::Text) letters.push_back(r.text);
  }
  EXPECT_EQ(squares, 1);
  EXPECT_EQ(letters, (std::vector<std::string>{"G"}));
}

TEST_F(DeviceLabelsTest, LinesOfTablesAndLists) {
  struct Case {
    const char* label;
    int16_t kind;
    std::vector<float> first, second;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a table whose values are all 0: one line, for the last size, without its name",
       4,
       {0, 0, 0},
       {0, 0, 0},
       {"  0.0/  0.0", "7"}},
      {"a table of numbers: a line for each size that has one",
       4,
       {1, 0, 2},
       {0.5f, 0, 0},
       {"S:  1.0/  0.5", "L:  2.0/  0.0", "7"}},
      {"a list beside its point: the sizes with a value",
       1,
       {1.5f, 0, -0.25f},
       {},
       {"S:  1.5", "L: -0.25"}},
  };
  // The level is not set here, so the texts expected depend on the settings reset in SetUp leaving
  // the cut-line display on.
  for (const Case& c : cases) {
    const int rows = c.second.empty() ? 1 : 2;
    int16_t counts[64] = {};
    float points[64] = {};
    // Two points, the label's kind, the number 7 that the tables show as their last text, then the
    // rows and the three sizes.
    counts[0] = 2, counts[1] = c.kind, counts[3] = 7, counts[4] = static_cast<int16_t>(rows),
    counts[5] = 3;
    for (int r = 0; r < rows; ++r) counts[6 + r] = 1;
    points[0] = 10, points[1] = 10, points[2] = 14, points[3] = 10;
    // The values follow the two points' four coordinates, one row after the other. The second case
    // puts 1, 0, 2 at 4 to 6 and 0.5, 0, 0 at 7 to 9: M is 0 in both rows and gets no line, while
    // L keeps its 0.0 because its first value is 2.
    for (int s = 0; s < 3; ++s) {
      points[4 + s] = c.first[s];
      if (rows == 2) points[7 + s] = c.second[s];
    }
    Seen().clear();
    display::DevValueLabelDraw(c_, points, counts);
    Take();
    EXPECT_EQ(Seen(), c.texts) << c.label;
  }
  // With the cut-line display off a label shows no texts.
  grading::GradingSettingsCurrent().level = 0;
  Seen().clear();
  // The same layout with one row of kind 1. S and L have values, 1.5 and 2, so an empty list can
  // only come from the level.
  int16_t counts[64] = {2, 1, 0, 7, 1, 3, 1};
  float points[64] = {10, 10, 14, 10, 1.5f, 0, 2};
  display::DevValueLabelDraw(c_, points, counts);
  Take();
  EXPECT_TRUE(Seen().empty());
}

}  // namespace
