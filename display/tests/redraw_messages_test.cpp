// A redraw of the whole window, or of a damaged part of it, lets the
// window's waiting messages through now and then while it reads the
// elements, and draws every element it reads after such a message as that
// message left it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "display/draw/damage_redraw.h"
#include "display/tests/display_test_support.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;

// Asks the receiver to give element wParam colour lParam.
constexpr unsigned kRecolour = ui::WM_USER + 7;

int& Handled() {
  static int handled = 0;
  return handled;
}

std::intptr_t ReceiverProc(ui::Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  if (msg != kRecolour) return ui::WindowProcDefault(hwnd, msg, wParam, lParam);
  ++Handled();
  int16_t number = static_cast<int16_t>(wParam);
  store::ElementUpdate(store::kUpdateColour, 1, 0, &number, static_cast<int16_t>(lParam), nullptr,
                       nullptr);
  return 0;
}

class RedrawMessagesTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    static const bool registered =
        ui::WindowClassRegister("RedrawMessagesReceiver", ReceiverProc) != 0;
    (void)registered;
    receiver_ = ui::WindowCreate("RedrawMessagesReceiver", "receiver", {0, 0, 40, 40});
    ASSERT_NE(receiver_, 0u);
    Handled() = 0;
  }
  void TearDown() override {
    if (receiver_ != 0) ui::WindowDestroy(receiver_);
    DrawingTest::TearDown();
  }

  static int16_t Line(float x1, float y1, float x2, float y2, int16_t colour) {
    const int16_t attrs[store::kAttrCount] = {1, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // Six hundred short lines in colour 1 across the drawing, all of whose
  // entries one block read brings; the number of the last.
  static int16_t ShortLines() {
    int16_t last = 0;
    for (int i = 0; i < 600; ++i) {
      const float x = 10.0f + 35 * (i % 30), y = 10.0f + 32 * (i / 30);
      last = Line(x, y, x + 20, y + 20, 1);
    }
    return last;
  }

  ui::Hwnd receiver_ = 0;
};

TEST_F(RedrawMessagesTest, MessagesWaitingAreHandledAndWhatTheyChangedIsDrawn) {
  // The last of the short lines is recoloured by the message.
  const int16_t last = ShortLines();
  ASSERT_EQ(last, 600);
  ASSERT_EQ(ui::MessagePost(receiver_, kRecolour, static_cast<std::uintptr_t>(last), 2), 0);
  // Messages go through a few milliseconds apart at most (and now and then
  // a turn is passed by): a pause before each redraw lets the first chance
  // of the next one take it.
  std::string during;
  for (int attempt = 0; attempt < 3 && Handled() == 0; ++attempt) {
    ::usleep(8000);
    display::ViewRedraw(1, 0, nullptr, 0);
    during = disptest::WindowPicture(window_, "redraw-messages-during");
  }
  ASSERT_EQ(Handled(), 1) << "the redraw let no waiting message through";

  // The message was handled before the last line was read: the line shows
  // in its new colour, as a redraw after the change draws it.
  display::ViewRedraw(1, 0, nullptr, 0);
  const std::string after = disptest::WindowPicture(window_, "redraw-messages-after");
  EXPECT_TRUE(during == after) << "the recoloured line was drawn as it was before the message";
  // And the change shows: the picture differs from the lines all in colour 1.
  int16_t number = last;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateColour, 1, 0, &number, 1, nullptr, nullptr), 0);
  display::ViewRedraw(1, 0, nullptr, 0);
  EXPECT_FALSE(disptest::WindowPicture(window_, "redraw-messages-unchanged") == during)
      << "the new colour does not show";
}

TEST_F(RedrawMessagesTest, ARedrawOfADamagedPartLetsWaitingMessagesThroughToo) {
  const int16_t last = ShortLines();
  ASSERT_EQ(last, 600);
  display::ViewRedraw(1, 0, nullptr, 0);
  ASSERT_EQ(ui::MessagePost(receiver_, kRecolour, static_cast<std::uintptr_t>(last), 2), 0);
  // The damaged part: every line of the drawing, as a grain turn of the
  // whole pattern gives it.
  const std::vector<geometry::BoundBox> damaged = {{0, 0, 1100, 700}};
  for (int attempt = 0; attempt < 3 && Handled() == 0; ++attempt) {
    ::usleep(8000);
    display::ViewRedrawDamaged(damaged);
  }
  EXPECT_EQ(Handled(), 1) << "the partial redraw let no waiting message through";
}

}  // namespace
