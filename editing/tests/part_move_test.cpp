// The layout part move's pieces: the plot frames of each size, the frame
// under a point found in the shown sizes, the handled state and the bound; a
// click on an empty place moves nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/tests/display_test_support.h"
#include "editing/transform/part_move.h"
#include "editing/tests/graded_test_lines.h"
#include "platform/ui/script.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_work.h"
#include "store/values/value_lists.h"
#include "store/environment/drawing_attributes.h"

namespace {

using geometry::PointF;

// Exercises the two kinds of data a layout move relies on. Elements are grouped into
// margin-widened frames, kept per size in the plot work file, where they can be counted, found by
// a point and marked as handled. Named areas live in a main table and layout frames in a second
// one; moving a part shifts the area under the picked point, or copies a layout frame into the
// main table. Questions and messages are answered from a script that has to be filled before the
// call that opens the box.
class PartMove : public disptest::DrawingTest {
 protected:
  // The box of the drawing's area of that name; empty when there is none
  // (the table also holds the views' "before" entry).
  static std::vector<float> AreaBox(const char* name) {
    // Compares just the length of the given name, because stored names are padded with blanks. The
    // first match wins, so \"part1\" would also match a \"part10\" placed before it.
    const store::AreaTable& t = store::AreaTableMain();
    for (int i = 0; i < t.count; ++i)
      if (std::strncmp(t.names[i], name, std::strlen(name)) == 0)
        return std::vector<float>(t.boxes[i], t.boxes[i] + 4);
    return {};
  }
  static int Named() {
    int n = 0;
    for (int i = 0; i < store::AreaTableMain().count; ++i)
      if (!display::AreaIsPrevious(store::AreaTableMain().names[i])) ++n;
    return n;
  }
  // The count comes back through the item argument; the record is merely a required buffer here.
  static int16_t Count(int16_t size) {
    int16_t item = 0;
    plot::PlotWorkItem rec;
    plot::PlotWorkFileAccess(plot::kWorkCount, size, item, rec);
    return item;
  }
  static bool Found(PointF p, int16_t& size, plot::PlotWorkItem& rec) {
    int16_t item = 0;
    // The box is used both ways: its first two values carry the point in, and after a hit the
    // whole box holds the frame found, so the point must be set again before every search.
    rec.box[0] = p.x;
    rec.box[1] = p.y;
    return plot::PlotWorkFileAccess(plot::kWorkFindFree, size, item, rec) == 0;
  }
};

TEST_F(PartMove, ElementsOfASizeMakeFramesWithAMargin) {
  gradedtest::LineStore({0, 0, 10, 0}, 1);
  gradedtest::LineStore({10, 0, 10, 5}, 1);
  gradedtest::LineStore({10.1f, 5, 20, 5}, 1);  // 0.1 away: within the tolerance 0.2
  gradedtest::LineStore({50, 50, 60, 50}, 1);
  gradedtest::LineStore({0, 0, 10, 0}, 2);
  const store::ValueHandle margin = store::ValueNumberMake(1.0f);
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 0);
  // The first three lines chain into one part and the line at (50, 50) forms the second.
  EXPECT_EQ(Count(1), 2);
  EXPECT_EQ(Count(2), 1);

  // Size 2 also has a frame over (5, 0), so hiding it makes the size found below unambiguous.
  display::ViewSizesShow(1, 0, 1, 1);
  int16_t size = 0;
  plot::PlotWorkItem rec;
  ASSERT_TRUE(Found({5, 0}, size, rec));
  EXPECT_EQ(size, 1) << "only size 1 is shown";
  // The joined lines span (0, 0) to (20, 5); the margin of 1 widens that on each side to (-1, -1)
  // and (21, 6).
  EXPECT_EQ(std::vector<float>(rec.box, rec.box + 4), (std::vector<float>{-1, -1, 21, 6}));
  EXPECT_FALSE(Found({30, 30}, size, rec)) << "between the parts";

  // Marked handled, the frame is found no more.
  int16_t item = 0;
  ASSERT_TRUE(Found({5, 0}, size, rec));
  rec.box[0] = 5;
  rec.box[1] = 0;
  // The search is made directly because the helper drops the item number, and the write below
  // needs it to mark the right frame.
  ASSERT_EQ(plot::PlotWorkFileAccess(plot::kWorkFindFree, size, item, rec), 0);
  rec.state = plot::kFramePlaced;
  plot::PlotWorkFileAccess(plot::kWorkWrite, size, item, rec);
  EXPECT_FALSE(Found({5, 0}, size, rec));

  plot::PlotItemsRegister(plot::kItemsClear, nullptr);
  EXPECT_EQ(Count(1), 0) << "released";
}

TEST_F(PartMove, MoreThanFifteenHundredPartsInASizeAreRefused) {
  for (int i = 0; i < 1501; ++i) {
    // Fifty lines to a row, 10 apart. Each is 1 long and its margin 0.5, so a frame ends at x +
    // 1.5 and the next begins at x + 9.5; none can merge and lower the count.
    const float x = 10.0f * (i % 50), y = 10.0f * (i / 50);
    gradedtest::LineStore({x, y, x + 1, y}, 1);
  }
  platform::ui::ScriptAppend("box OK");
  const store::ValueHandle margin = store::ValueNumberMake(0.5f);
  EXPECT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 1);
  // The refusal leaves no partial set of frames behind.
  EXPECT_EQ(Count(1), 0);
  std::vector<std::string> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.text);
  EXPECT_EQ(boxes, std::vector<std::string>{"Too many pieces in one size."});
}

TEST_F(PartMove, AClickOnAnEmptyPlaceMovesNothing) {
  // Stored in the current size so that the line could be picked, which leaves the clicked position
  // as the reason nothing moves.
  const int16_t line = gradedtest::LineStore({0, 0, 10, 0}, display::DrawAttrsCurrent().size);
  EXPECT_EQ(editing::PartMoveRun(1, 900, 500), 1);
  EXPECT_EQ(editing::PartMoveRun(0, 900, 500), 1);
  gradedtest::LineExpect(line, {0, 0, 10, 0}, "the line");
}

TEST_F(PartMove, NamedAreasAtThePointFollowAMove) {
  float front[4] = {0, 0, 10, 10}, back[4] = {50, 50, 60, 60};
  char frontName[] = "front", backName[] = "back";
  ASSERT_EQ(display::AreaTableAccess(2, frontName, nullptr, nullptr, front), 0);
  ASSERT_EQ(display::AreaTableAccess(2, backName, nullptr, nullptr, back), 0);
  // The point (5, 5) lies inside the first box alone, so that one moves by 20 in x and the other
  // keeps its place.
  editing::PartAreasFollow({5, 5}, {20, 0});
  EXPECT_EQ(AreaBox("front"), (std::vector<float>{20, 0, 30, 10}));
  EXPECT_EQ(AreaBox("back"), (std::vector<float>{50, 50, 60, 60}));
}

// A part frame of the layout moved by the drag becomes the drawing's named
// area of its name; an existing one takes it only on Yes.
TEST_F(PartMove, LayoutFramesBecomeNamedAreas) {
  store::AreaTable& frames = store::AreaTableSecond();
  frames.count = 1;
  // Twelve characters padded with blanks and copied without a terminator, the form in which the
  // table keeps its names.
  std::memcpy(frames.names[0], "part1       ", 12);
  const float frame[4] = {0, 0, 10, 10};
  std::copy(frame, frame + 4, frames.boxes[0]);
  editing::PartFramesFollow({5, 5}, {20, 0});
  ASSERT_EQ(Named(), 1);
  EXPECT_EQ(AreaBox("part1"), (std::vector<float>{20, 0, 30, 10})) << "added";

  platform::ui::ScriptAppend("box NO");
  editing::PartFramesFollow({5, 5}, {40, 0});
  EXPECT_EQ(AreaBox("part1"), (std::vector<float>{20, 0, 30, 10})) << "kept on No";
  platform::ui::ScriptAppend("box YES");
  // The new box is the layout frame's own (0, 0, 10, 10) plus 40, not the area's earlier position
  // plus 40: the earlier calls left the frame where it was.
  editing::PartFramesFollow({5, 5}, {40, 0});
  EXPECT_EQ(AreaBox("part1"), (std::vector<float>{40, 0, 50, 10})) << "taken on Yes";
  // Yes replaces the box of the existing entry, so no second area of that name appears.
  EXPECT_EQ(Named(), 1);
  std::vector<std::string> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.title + ": " + e.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Part move: An area of this name exists. Move it?",
                                             "Part move: An area of this name exists. Move it?"}));
}

}  // namespace
