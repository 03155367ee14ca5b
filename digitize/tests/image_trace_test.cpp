// The image-trace command's refusals; its hooks while the mode is off (the
// callers call every hook unconditionally, so each must answer -1 and change
// nothing); its memory drawing surface.
#include "digitize/image_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "digitize/tests/digitizer_test_support.h"
#include "digitize/trace_screen.h"
#include "geometry/values/value_constructors.h"
#include "store/environment/drawing_attributes.h"

namespace digitize {
namespace {

class ImageTraceOff : public digitizetest::DigitizerTest {};

TEST_F(ImageTraceOff, HooksAnswerMinusOneAndChangeNothing) {
  ASSERT_EQ(ImageTraceModeFlag(), 0);
  const store::DrawAttrs attrs = store::DrawAttrsCurrent();
  const int16_t at[2] = {100, 100};
  const std::vector<std::pair<std::string, int16_t>> answers = {
      {"left button", ImageTraceOnLeftButton(at)},
      {"is picking", ImageTraceIsPicking()},
      {"menu tool", ImageTraceMenuTool()},
      {"erase check", ImageTraceViewEraseCheck(1)},
      {"paint", ImageTraceViewPaint(1)},
      {"finish", ImageTraceViewFinish(1)},
      {"is active", ImageTraceIsActive()},
      {"suspend", ImageTraceSuspend()},
      {"resume", ImageTraceResume()},
  };
  for (const auto& [hook, answer] : answers) EXPECT_EQ(answer, -1) << hook;
  ImageTraceOnMouseMove(at);
  ImageTraceOnRightButton(at);
  ImageTraceOnChar(8);
  EXPECT_EQ(ImageTraceModeFlag(), 0);
  EXPECT_EQ(store::DrawAttrsCurrent().size, attrs.size);
  EXPECT_EQ(store::DrawAttrsCurrent().colour, attrs.colour);
  EXPECT_EQ(store::DrawAttrsCurrent().lineStyle, attrs.lineStyle);
}

TEST_F(ImageTraceOff, ACancelledBasePointOrSizeLeavesTheModeOff) {
  struct Case {
    const char* what;
    bool point;    // a point is given
    int16_t size;  // the size panel's answer
    int sizeAsked;
  };
  for (const Case c : {Case{"no base point", false, 5, 0}, Case{"size panel closed", true, 0, 1},
                       Case{"size out of range", true, 300, 1}}) {
    SCOPED_TRACE(c.what);
    int asked = 0;
    bool toolbarTouched = false;
    input_.point = [&](const char*, int16_t) {
      return c.point ? geometry::PointValueMake(3.0f, 4.0f) : store::ValueEmpty();
    };
    input_.sizeChoose = [&](int16_t mode) {
      EXPECT_EQ(mode, -4);  // the panel's image-trace form
      ++asked;
      return c.size;
    };
    input_.toolbar = [&](int16_t) { toolbarTouched = true; };
    EXPECT_EQ(ImageTraceRun(kTraceFromFiles), 1);
    EXPECT_EQ(asked, c.sizeAsked);
    EXPECT_FALSE(toolbarTouched);  // the screen was never switched
    EXPECT_EQ(ImageTraceModeFlag(), 0);
  }
}

}  // namespace
}  // namespace digitize

namespace digitize {
namespace {

// The memory drawing surface takes pens only while it exists, and a second
// making replaces the first rather than leaking it.
TEST_F(ImageTraceOff, TheMemorySurfaceTakesPensOnlyWhileItLives) {
  EXPECT_EQ(TraceMemorySurface(), 0);
  EXPECT_EQ(TraceMemoryPenSet(platform::ui::Rgb(255, 0, 0), 2), -1);
  TraceMemorySurfaceMake();
  TraceMemorySurfaceMake();
  ASSERT_NE(TraceMemorySurface(), 0);
  EXPECT_EQ(TraceMemoryPenSet(platform::ui::Rgb(255, 0, 0), 2), 0);
  EXPECT_EQ(TraceMemoryPenSet(platform::ui::Rgb(0, 0, 255), 1), 0);
  TraceMemorySurfaceFree();
  EXPECT_EQ(TraceMemorySurface(), 0);
  EXPECT_EQ(TraceMemoryPenSet(platform::ui::Rgb(255, 0, 0), 2), -1);
}

}  // namespace
}  // namespace digitize
