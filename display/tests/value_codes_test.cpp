// Command codes made of wheel, middle-button, key and popup events, and the
// modes and hand-back flag of ValueCommandCode; the screen positions of
// picked values.
#include "display/value_codes.h"

#include <vector>

#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "store/tests/value_test_support.h"

namespace store::testing {
namespace {

// The popup's rows answer as the shell's popup does for these menu ids.
class ValueCodes : public ValueHeapTest {
 protected:
  // The base fixture goes first because the tests build their values on its heap. The display
  // state and the value codes are then cleared, so that a hand-back flag or a window left by
  // another test cannot change a result.
  void SetUp() override {
    ValueHeapTest::SetUp();
    disptest::DisplayStateReset();  // no windows: no view takes a wheel code
    display::ValueCodesReset();
    // Events 20101 to 20105 become rows 1 to 5 by subtracting 20100. Any other event gives row 0,
    // which is why 20999 makes no value in the table below.
    display::CommandCodeActions actions;
    actions.popupRow = [](int16_t event) -> int16_t {
      return event >= 20101 && event <= 20105 ? static_cast<int16_t>(event - 20100) : 0;
    };
    display::CommandCodeActionsSet(actions);
  }
  void TearDown() override {
    display::CommandCodeActionsSet({});
    ValueHeapTest::TearDown();
  }
};

TEST_F(ValueCodes, PicksAndReferencesKeepTheirScreenPosition) {
  std::vector<uint8_t> recs;
  ValueRecord r = ValueRecordFromPoint(7, 8);
  recs.insert(recs.end(), r.begin(), r.end());
  r = ValueRecordFromShorts(120, 45, 0, 0);
  recs.insert(recs.end(), r.begin(), r.end());
  // A pick holds its point record first and the screen position in the first two shorts of the
  // second record. The third argument, 2, comes back as the view.
  const ValueHandle pick = ValueAppend(kValueScreenPick, 0, 2, recs.data(), 2);
  int16_t view = 0, pos[2] = {};
  display::ValuePositionGet(pick, view, pos);
  EXPECT_EQ(view, 2);
  EXPECT_EQ(pos[0], 120);
  EXPECT_EQ(pos[1], 45);

  // A reference has the opposite order: the shorts record leads, with the position in its second
  // and third shorts, after the kind.
  const ValueRecord r1 = ValueRecordFromShorts(kValueElementRef, 30, 40, 17);
  const ValueRecord r2 = ValueRecordFromPoint(1, 2);
  recs.assign(r1.begin(), r1.end());
  recs.insert(recs.end(), r2.begin(), r2.end());
  const ValueHandle ref = ValueAppend(kValueElementRef, 2, 3, recs.data(), 2);
  display::ValuePositionGet(ref, view, pos);
  EXPECT_EQ(view, 3);
  EXPECT_EQ(pos[0], 30);
  EXPECT_EQ(pos[1], 40);
}

TEST_F(ValueCodes, InputEventsBecomeCommandCodes) {
  struct Case {
    int16_t event, key, handBack;
    int16_t made;  // 1 when a value is made
    int16_t code;
  };
  // With event 2, key 6 gives -(100 + 6) = -106, while keys 11 and 5 make nothing. With event 3,
  // key 3 gives -(300 + 3) = -303, but only while the hand-back value is 2. For popup events the
  // row decides, not the key: 20103 is row 3 and gives -140.
  const Case cases[] = {
      {29001, 0, 0, 1, -11},  {29002, 0, 0, 1, -12},  {29003, 0, 0, 1, -13},  {29000, 0, 0, 1, 0},
      {20103, 9, 0, 1, -140}, {20101, 9, 0, 1, -106}, {20105, 9, 0, 1, -121}, {20999, 9, 0, 0, 0},
      {2, 6, 0, 1, -106},     {2, 28, 0, 1, -128},    {2, 11, 0, 0, 0},       {2, 5, 0, 0, 0},
      {3, 3, 2, 1, -303},     {3, 4, 2, 1, -304},     {3, 3, 1, 0, 0},        {1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " key " << c.key);
    display::ValueCommandHandBackSet(c.handBack);
    // Starting from a real point lets the refused events show that they leave the caller's handle
    // untouched.
    ValueHandle out = Point(0, 0);
    const ValueHandle before = out;
    EXPECT_EQ(display::InputEventToValue(c.event, c.key, 4, out), c.made);
    if (c.made) {
      EXPECT_EQ(out.kind, kValueCommandCode);
      EXPECT_EQ(out.tag, 4);
      EXPECT_EQ(display::ValueCommandCode(4, out), c.code);
    } else {
      EXPECT_TRUE(SameHandle(out, before));
    }
  }
}

TEST_F(ValueCodes, CommandCodeModesAndTheHandBackFlag) {
  ValueHandle wheel;
  ASSERT_EQ(display::InputEventToValue(29001, 0, 1, wheel), 1);
  // Mode 1 raises the flag and mode 5 reads it.
  display::ValueCommandCode(1);
  EXPECT_EQ(display::ValueCommandCode(4, wheel), -11);
  EXPECT_EQ(display::ValueCommandCode(5), 1) << "mode 4 leaves the flag";
  EXPECT_EQ(display::ValueCommandCode(6, ValueNumberMake(3)), 0);
  EXPECT_EQ(display::ValueCommandCode(6, wheel), -11);
  // No view took the code: nothing to hand on.
  EXPECT_EQ(display::ValueCommandCode(2, wheel), 0);
  EXPECT_EQ(display::ValueCommandCode(5), 0) << "mode 2 always clears the flag";
  // Raised again, so that the 0 read afterwards can only come from the mode 2 call, here with a
  // value that is no command code.
  display::ValueCommandCode(1);
  EXPECT_EQ(display::ValueCommandCode(2, ValueNumberMake(1)), 0);
  EXPECT_EQ(display::ValueCommandCode(5), 0);

  ValueHandle popup;
  ASSERT_EQ(display::InputEventToValue(20103, 0, 1, popup), 1);
  EXPECT_EQ(display::ValueCommandCode(2, popup), -140);
}

}  // namespace
}  // namespace store::testing
