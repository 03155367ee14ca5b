// Changes gathered while a scope is open and shown by redrawing only the
// part of the windows they touch: the windows then show, pixel for pixel,
// what a redraw of every window shows; a change that gives no box falls
// back to that redraw.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <iterator>
#include <string>

#include "display/views/store_listener.h"
#include "store/files/undo_journal.h"
#include "display/tests/display_test_support.h"

namespace {

// Checks partial redraws by comparing saved pictures of the window. A ChangeBoxesGathered collects
// the changes made while it is open, and a ChangeDrawsDeferred nested inside it holds back their
// individual drawing. Once the deferral has closed, GatheredChangesRedraw shows the changes, and a
// ViewRedraw after it supplies the picture to compare with. The fixture's helpers make and move
// lines through the store, whose announcements are what the display reacts to.
class ChangeGatherTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    float box[4] = {0, 0, 1096, 660}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
  }

  static int16_t Line(float x1, float y1, float x2, float y2, int16_t colour, int16_t size = 1) {
    const int16_t attrs[store::kAttrCount] = {size, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static void Move(int16_t n, float dx, float dy) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    // Both end points shift by the same amount, so the line keeps its length and slope.
    sc.rec[0] += dx, sc.rec[1] += dy, sc.rec[2] += dx, sc.rec[3] += dy;
    int16_t number = n;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux), 0);
  }
  // Returns the bytes of the saved file, so equal strings mean equal pictures. A repeated name
  // overwrites the earlier file, but strings already returned keep their content.
  std::string Picture(const std::string& name) {
    const std::string path = folder_ + "/" + name + ".png";
    EXPECT_EQ(platform::ui::WindowBufferSave(window_, path), 0);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ChangeGatherTest, GatheredChangesShowWhatAFullRedrawShows) {
  enum class Change { Move, MoveDrawnAtOnce, MoveInRuns, StoreAndDelete, Retire, NoScope };
  const struct {
    const char* what;
    Change change;
    int16_t redrawn;  // 1: only part of the window, 0: all of it
  } cases[] = {
      {"lines moved, their drawing deferred", Change::Move, 1},
      {"lines moved and drawn one by one as they change", Change::MoveDrawnAtOnce, 1},
      {"lines moved together, announced once a run", Change::MoveInRuns, 1},
      {"a line stored and one deleted", Change::StoreAndDelete, 1},
      {"a line retired, which can no longer be read", Change::Retire, 0},
      {"no gathering open", Change::NoScope, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty drawing, so the window box and the selection made in SetUp
    // are set again below.
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    display::PickStateReset();
    float box[4] = {0, 0, 1096, 660}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
    // Long lines under and over the short ones that change.
    for (int i = 0; i < 20; ++i) Line(0, 12.0f + 31 * i, 1096, 20.0f + 31 * i, int16_t(1 + i % 7));
    int16_t shorts[6];
    for (int i = 0; i < 6; ++i)
      shorts[i] = Line(100.0f + 90 * i, 200, 130.0f + 90 * i, 260, int16_t(1 + (i + 2) % 7));
    // These are stored after the short lines and cross them, as the earlier long lines do. A
    // partial redraw that painted just the changed lines would therefore leave wrong pixels at the
    // crossings.
    for (int i = 0; i < 20; ++i)
      Line(15.0f + 53 * i, 0, 25.0f + 53 * i, 660, int16_t(1 + (i + 4) % 7));
    display::ViewRedraw(1, 0, nullptr, 0);
    const std::string before = Picture("before");

    int16_t redrawn = -1;
    if (c.change == Change::NoScope) {
      Move(shorts[0], 40, 30);
      // Without a gathering there are no boxes to work from, so the null argument asks for the
      // redraw of everything, reported as 0.
      redrawn = display::GatheredChangesRedraw(nullptr);
    } else {
      // Declared outside the inner block so that it outlives the deferral: the redraw below needs
      // the boxes, but must run after drawing is allowed again.
      display::ChangeBoxesGathered gathered;
      {
        // The optional lets one case leave the deferral out while all cases share the block whose
        // end closes it.
        std::optional<display::ChangeDrawsDeferred> deferred;
        if (c.change != Change::MoveDrawnAtOnce) deferred.emplace();
        switch (c.change) {
          case Change::Move:
          case Change::MoveDrawnAtOnce:
            for (int i = 0; i < 6; ++i) Move(shorts[i], 150.0f - 20 * i, 180);
            break;
          case Change::MoveInRuns: {
            store::ElementScratchBuffers sc;
            float recs[6][4];
            store::ElementGeometry items[6];
            for (int i = 0; i < 6; ++i) {
              int16_t kind = 0;
              ASSERT_EQ(store::ElementGet(1, shorts[i], &kind, sc.attrs, sc.extent, sc.rec, sc.aux),
                        0);
              // Even k is an x and odd k a y, giving the same shifts as the Move case: for i = 2,
              // x grows by 150 - 40 = 110 and y by 180.
              for (int k = 0; k < 4; ++k)
                recs[i][k] = sc.rec[k] + (k % 2 ? 180.0f : 150.0f - 20 * i);
              // Each item points into recs and the shared sc.aux, so both have to live until the
              // update call returns.
              items[i] = {shorts[i], recs[i], sc.aux};
            }
            // Runs are made only with undo off.
            const int16_t levels = store::UndoLevels();
            store::UndoControl(store::kUndoLevelsSet, -1);
            const int16_t updated = store::ElementsGeometryUpdateInRuns(1, items, 6);
            if (levels > 0) store::UndoControl(store::kUndoLevelsSet, levels);
            // Checked only after the undo levels are restored, since a failing ASSERT would return
            // at once and leave undo switched off.
            ASSERT_EQ(updated, 0);
            break;
          }
          case Change::StoreAndDelete:
            Line(700, 500, 760, 540, 3);
            ASSERT_EQ(store::ElementDelete(1, shorts[2]), 0);
            break;
          case Change::Retire: store::ElementRetire(1, shorts[4], 0); break;
          case Change::NoScope: break;
        }
      }
      redrawn = display::GatheredChangesRedraw(&gathered);
    }
    const std::string shown = Picture("shown");
    display::ViewRedraw(1, 0, nullptr, 0);
    EXPECT_EQ(redrawn, c.redrawn);
    // Guards against an empty success: if the change had not altered the window, the comparison
    // with the full redraw would prove nothing.
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, Picture("full"));
  }
}

TEST_F(ChangeGatherTest, ChangesInSizesNoWindowShowsLeaveTheScreenAlone) {
  // Size 7 falls outside the mask set below, so moving this line must not alter a pixel. The next
  // line has the default size 1 and stays visible.
  const int16_t hidden = Line(100, 100, 300, 300, 2, 7);
  Line(0, 200, 1096, 210, 4);
  display::ViewTable& t = display::ViewTableCurrent();
  t.sizesShown[display::ViewSlotOf(1)][0] = 1u << 1;  // size 1 alone
  display::ViewRedraw(1, 0, nullptr, 0);
  const std::string before = Picture("before");
  {
    display::ChangeBoxesGathered gathered;
    {
      const display::ChangeDrawsDeferred deferred;
      Move(hidden, 50, 0);
    }
    // The result is still 1: a change that nothing shows does not force the redraw of everything.
    EXPECT_EQ(display::GatheredChangesRedraw(&gathered), 1);
  }
  EXPECT_EQ(Picture("after"), before);
}

// Gatherings nest: each holds what changed while it was open, and the
// display's listener is the one before once they close.
TEST_F(ChangeGatherTest, NestedGatheringsEachHoldWhatChangedWhileOpen) {
  Line(0, 200, 1096, 210, 4);
  const int16_t first = Line(100, 100, 160, 150, 2);
  const int16_t second = Line(600, 300, 660, 350, 3);
  display::ViewRedraw(1, 0, nullptr, 0);
  {
    display::ChangeBoxesGathered outer;
    {
      const display::ChangeDrawsDeferred deferred;
      Move(first, 40, 0);
    }
    // Marks where the outer list stood before the inner gathering opens, so that the later
    // additions can be counted.
    const size_t outerBoxes = outer.boxes.size();
    EXPECT_GT(outerBoxes, 0u);
    {
      display::ChangeBoxesGathered inner;
      {
        const display::ChangeDrawsDeferred deferred;
        Move(second, 0, 40);
      }
      EXPECT_GT(outer.boxes.size(), outerBoxes) << "the outer gathering hears the inner's changes";
      EXPECT_EQ(inner.boxes.size(), outer.boxes.size() - outerBoxes)
          << "the inner holds only what changed while it was open";
      // Redrawing from the inner gathering also empties its list, while the outer one keeps its
      // boxes.
      EXPECT_EQ(display::GatheredChangesRedraw(&inner), 1);
      EXPECT_TRUE(inner.boxes.empty());
    }
    // The first line's move is still only on the outer's list.
    const std::string partial = Picture("partial");
    display::ViewRedraw(1, 0, nullptr, 0);
    EXPECT_NE(partial, Picture("full")) << "the first move is not shown yet";
    display::ViewRedraw(1, 0, nullptr, 0);
  }
  // Closed: changes are drawn one by one again, and nothing gathers them.
  const std::string before = Picture("before");
  // No deferral is open here, so the picture changes without any redraw call; the shift of -40
  // takes the line back to where it was stored.
  Move(second, 0, -40);
  const std::string drawn = Picture("drawn");
  EXPECT_NE(drawn, before) << "the move is drawn as it happens";
}

}  // namespace
