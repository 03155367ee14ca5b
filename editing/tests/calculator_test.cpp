// The measurement calculator: the items on the last value, the refusals,
// the radians left in the number step, the register names file byte for
// byte, storing and recalling through the register form, and the panel's
// keys (operators, entry, division by a tiny B, measuring).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "editing/calculator.h"
#include "store/environment/environment_records.h"
#include "store/elements/last_value.h"
#include "store/files/par_file.h"
#include "platform/ui/app.h"
#include "platform/ui/script.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

// Exercises the calculator from its arithmetic outwards: the bare operation, the commands working
// on the stored last value, the register names file, the register form, and the keys of the panel.
// Nothing waits for a user: form answers are queued and picks come from an input double, both set
// up before the call that consumes them. The last value, the registers and the names file outlive
// a single call, so the fixture resets them around each test. In the table below, refused rows
// expect -1, the value result is given beforehand, which shows that a refusal leaves it unwritten.
TEST(CalculatorApply, ItemsAndRefusals) {
  struct Case {
    int16_t item;
    float a, x;
    int16_t status;
    float result;
  } cases[] = {
      {1, 10, 4, 0, 14},    {2, 10, 4, 0, 6},  {3, 10, 4, 0, 40},    {4, 10, 4, 0, 2.5f},
      {5, 10, 4, 0, 10000}, {6, 10, 16, 0, 4}, {7, 10, 30, 0, 0.5f}, {8, 0, 60, 0, 0.5f},
      {9, 0, 45, 0, 1},     {4, 10, 0, 1, -1}, {5, 10, 0, 1, -1},    {6, 10, -1, 1, -1},
      {13, 10, 1, 1, -1},
  };
  for (const Case& c : cases) {
    float result = -1;
    EXPECT_EQ(editing::CalculatorApply(c.item, c.a, c.x, result), c.status) << c.item;
    EXPECT_NEAR(result, c.result, 1e-5f) << c.item << " " << c.x;
  }
}

// Gives each test a fresh value heap, no queued form answers, no last value, eight zero registers
// and no names file. These are reached through global functions, so anything left behind would
// leak into the next test.
class Calculator : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    display::PanelDialogScriptReset();
    store::LastValueClear();
    std::fill(store::CalculatorRegisters(), store::CalculatorRegisters() + 8, 0.0f);
    // Fills path_, which the removal here, the one in TearDown and the file checks in the tests
    // rely on.
    store::SettingsPathBuild("$$regist", ".par", path_);
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    // PanelMeasures installs callbacks that refer to its local variables; they must be gone before
    // anything could call them after the test body has ended.
    storetest::TestInputRemove();
    display::PanelDialogScriptReset();
    store::LastValueClear();
    std::filesystem::remove(path_);
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  static float Last() {
    float v = 0;
    store::LastValueGet(v);
    return v;
  }
  // Wraps the number in a list and drops the handle; a test that wants to see what the command did
  // to the number has to build its own array, as the sine check does.
  static int16_t Run(int16_t item, float x) {
    const ValueHandle values[1] = {store::ValueListCombine(store::ValueNumberMake(x))};
    return editing::CalculatorRun(item, values);
  }
  char path_[store::kPathMax] = {};
};

TEST_F(Calculator, ItemsWorkOnTheLastValue) {
  store::LastValueSet(10);
  EXPECT_EQ(Run(1, 4), 0);
  EXPECT_FLOAT_EQ(Last(), 14);
  store::LastValueSet(10);
  EXPECT_EQ(Run(4, 0), 1);
  EXPECT_EQ(Run(5, 0), 1);
  EXPECT_FLOAT_EQ(Last(), 10) << "refused items leave the value";

  const ValueHandle number = store::ValueNumberMake(30);
  const ValueHandle values[1] = {number};
  // The item turns the 30 degrees into radians within the value it was handed, 30 * pi / 180 =
  // 0.5236, and leaves the sine, 0.5, as the last value.
  ASSERT_EQ(editing::CalculatorRun(7, values), 0);
  EXPECT_NEAR(Last(), 0.5f, 1e-6f);
  EXPECT_NEAR(store::ValueNumberGet(number), 0.52359877f, 1e-7f) << "the step holds radians";
  EXPECT_EQ(editing::CalculatorRun(1, nullptr), 1) << "no number, nothing done";
}

TEST_F(Calculator, RegisterNamesFileByteForByte) {
  editing::RegisterNames names;
  // With no file the read reports 1 but still fills all names with six blanks, so they can be used
  // straight away.
  EXPECT_EQ(editing::RegisterNamesRead(names), 1);
  for (const auto& n : names.name) EXPECT_EQ(std::string(n, 6), "      ");
  editing::RegisterNameSet(names, 0, "Waist", 5);
  editing::RegisterNameSet(names, 7, "Armhole depth", 13);  // cut to its record
  ASSERT_EQ(editing::RegisterNamesWrite(names), 0);
  std::ifstream in(path_, std::ios::binary);
  // Stream buffer iterators copy every byte, whereas formatted reading would skip the blanks that
  // pad the names.
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Eight names of six bytes with no separators or terminators: name 7 starts at 7 * 6 = 42, and
  // "Armhole depth" keeps just its first six characters.
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes.substr(0, 6), "Waist ");
  EXPECT_EQ(bytes.substr(6, 6), "      ");
  EXPECT_EQ(bytes.substr(42, 6), "Armhol");
  editing::RegisterNames back;
  EXPECT_EQ(editing::RegisterNamesRead(back), 0);
  EXPECT_EQ(std::memcmp(&back, &names, sizeof names), 0);
}

TEST_F(Calculator, StoreAndRecallThroughTheRegisterForm) {
  store::LastValueSet(42.5f);
  // The queued answer picks register 3, which is index 2 of the array.
  display::PanelDialogScriptPush({"sys$memo ", 3, {}, {}});
  EXPECT_EQ(editing::CalculatorRun(10, nullptr), 0);
  EXPECT_FLOAT_EQ(store::CalculatorRegisters()[2], 42.5f);
  // A different last value makes it visible whether the recall wrote anything: it stays 1 after
  // the cancel and becomes 42.5 after the real pick.
  store::LastValueSet(1);
  display::PanelDialogScriptPush({"sys$memo ", 1, {{0, 1}}, {}});  // the cancel panel
  EXPECT_EQ(editing::CalculatorRun(11, nullptr), 1);
  EXPECT_FLOAT_EQ(Last(), 1);
  display::PanelDialogScriptPush({"sys$memo ", 3, {}, {}});
  EXPECT_EQ(editing::CalculatorRun(11, nullptr), 0);
  EXPECT_FLOAT_EQ(Last(), 42.5f);
  EXPECT_TRUE(std::filesystem::exists(path_)) << "the names are written back";

  // Registers never set (all bits one) start from 0.
  uint32_t ones = 0xFFFFFFFFu;
  std::memcpy(store::CalculatorRegisters(), &ones, 4);
  // Only the first register holds the unset pattern, yet recalling register 6 must give 0 and not
  // this 9: finding the pattern there resets this one too.
  store::CalculatorRegisters()[5] = 9;
  display::PanelDialogScriptPush({"sys$memo ", 6, {}, {}});
  EXPECT_EQ(editing::CalculatorRun(11, nullptr), 0);
  EXPECT_FLOAT_EQ(Last(), 0);
}

TEST_F(Calculator, PanelKeys) {
  float registers[8] = {0, 0, 7, 0, 0, 0, 0, 0};
  editing::CalculatorPanel panel;
  // Presses one key as the form would report it: state is the key's group counted from 1, and the
  // second group keeps showing the pending operator. The callback stands for the register choice
  // and answers 5 each time.
  auto key = [&](int16_t item, int state) {
    int16_t states[5] = {};
    states[1] = panel.pending;
    if (state > 0) states[state - 1] = item;
    return editing::CalculatorPanelKey(panel, item, states, registers, [] { return int16_t{5}; });
  };
  // A beep of the calculator is two simple ones, each logged.
  int beeps = 0;
  platform::ui::UiHeadless();  // the window system logs the beeps once it is up
  platform::ui::ScriptLogTake();
  // Taking the log empties it, so beeps adds up over the whole test and the checks below compare
  // with an earlier total.
  auto beepCount = [&] {
    for (const auto& r : platform::ui::ScriptLogTake()) beeps += r.kind == "beep";
    return beeps / 2;
  };
  // 12 / 0.00005: 0 and a beep.
  for (char c : std::string("12")) key(c, 3);
  key(editing::kCalculatorEntryEnd, 3);
  EXPECT_FLOAT_EQ(panel.a, 12);
  key(4, 2);
  for (char c : std::string(".0000")) key(c, 3);
  const int before = beepCount();
  // The entry already holds the five characters of ".0000"; this one is rejected, so the entry
  // ends as 0 and not as 0.00005.
  key('5', 3);
  EXPECT_EQ(beepCount(), before + 1) << "a sixth character beeps";
  key(editing::kCalculatorEntryEnd, 3);
  EXPECT_FLOAT_EQ(panel.b, 0.0f);
  for (char c : std::string("5e-5")) key(c, 3);
  key(editing::kCalculatorEntryEnd, 3);
  EXPECT_FLOAT_EQ(panel.b, 0.00005f);
  // The true quotient would be 240000, but a B this small is treated like a zero divisor: result 0
  // and one more beep.
  key(editing::kCalculatorEquals, 2);
  EXPECT_EQ(panel.result, 0.0f);
  EXPECT_EQ(beepCount(), before + 2);
  // A bad entry beeps and keeps the operand.
  for (char c : std::string("1..2")) key(c, 3);
  key(editing::kCalculatorEntryEnd, 3);
  EXPECT_EQ(beepCount(), before + 3);
  // Register 3 into A, minus 2, equals; the result into A, stored in 5.
  key(3, 5);
  EXPECT_FLOAT_EQ(panel.a, 7);
  key(2, 2);
  key('2', 3);
  key(editing::kCalculatorEntryEnd, 3);
  key(editing::kCalculatorEquals, 2);
  EXPECT_FLOAT_EQ(panel.result, 5);
  // Item 9 of this group lies past the eight registers and brings the result back into A.
  key(9, 5);
  EXPECT_FLOAT_EQ(panel.a, 5);
  // Stores A in the register the callback names, 5, hence index 4.
  key(1, 4);
  EXPECT_FLOAT_EQ(registers[4], 5);
  EXPECT_EQ(key(1, 1), 1) << "the close key ends the panel";
}

TEST_F(Calculator, PanelMeasures) {
  std::vector<ValueHandle> answers;
  // Picks and points are served from the same queue in order; once it is empty the caller gets an
  // empty value.
  auto next = [&](const char*, int16_t) {
    ValueHandle v = answers.empty() ? ValueHandle{} : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return v;
  };
  storetest::InputDouble& input = storetest::TestInputFresh();
  input.pick = next;
  input.point = next;
  auto points = [](std::vector<std::pair<float, float>> p) {
    ValueHandle list = store::ValueEmpty();
    for (auto [x, y] : p) {
      const ValueHandle v = geometry::PointValueMake(x, y);
      list =
          store::ValueIsEmpty(list) ? store::ValueListCombine(v) : store::ValueListAppend(list, v);
    }
    return list;
  };
  float registers[8] = {};
  int16_t states[5] = {};
  // Points are measured in pairs and the second set is subtracted. In the first row the pairs give
  // 3 + 2 along x, less 1, so 4; along y, 4 + 1 less 1 is also 4. For (0,0) to (3,4), item 5 gives
  // the height 4 and item 6 the straight distance 5.
  struct Case {
    int16_t item;
    std::vector<std::pair<float, float>> first, second;
    float a;
  } cases[] = {
      {4, {{0, 0}, {3, 4}, {10, 0}, {12, 1}}, {{0, 0}, {1, 1}}, 4},
      {5, {{0, 0}, {3, 4}}, {}, 4},
      {6, {{0, 0}, {3, 4}}, {}, 5},
      {6, {{0, 0}, {3, 4}, {1, 1}}, {}, -1},  // an odd count does nothing
  };
  for (const Case& c : cases) {
    editing::CalculatorPanel panel;
    // No row with a valid measure expects -1, so the odd count is seen to leave A alone.
    panel.a = -1;
    answers = {points(c.first), points(c.second)};
    states[0] = c.item;
    editing::CalculatorPanelKey(panel, c.item, states, registers, {});
    EXPECT_FLOAT_EQ(panel.a, c.a) << c.item;
  }
  // Lengths of picked elements: the first set minus the second.
  editing::CalculatorPanel panel;
  // The first set measures 10 + 5 = 15 and the second 5, the long side of a 3-4-5 triangle, which
  // leaves 10.
  answers = {store::ValueListCombine(geometry::LineValueFromCoords(0, 0, 10, 0),
                                     geometry::LineValueFromCoords(0, 0, 0, 5)),
             store::ValueListCombine(geometry::LineValueFromCoords(0, 0, 3, 4))};
  states[0] = 2;
  editing::CalculatorPanelKey(panel, 2, states, registers, {});
  EXPECT_FLOAT_EQ(panel.a, 10);
}

}  // namespace
